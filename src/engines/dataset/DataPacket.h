#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace dotarix {

class Dataset;
class PacketReader;

// A packet delivered piece by piece (e.g. while it is being inflated), so that it never has
// to be held whole in memory beside the table made from it.
class PacketSource {
public:
    virtual ~PacketSource() = default;
    // Up to max bytes of the packet into `into`; 0 once it has ended. Throws on damage.
    virtual qsizetype Read(char* into, qsizetype max) = 0;
    // The size the packet declares. It bounds what is read; allocations never trust it.
    virtual quint64 DeclaredSize() const = 0;
};

// A packet read and checked, not yet given to a dataset. Reading one touches no dataset and
// nothing shared, so the packets of a container can be read side by side on several threads;
// handing them over (DataPacket::Apply) belongs to the datasets' thread.
class ParsedPacket {
public:
    ParsedPacket();
    ~ParsedPacket();
    ParsedPacket(ParsedPacket&&) noexcept;
    ParsedPacket& operator=(ParsedPacket&&) noexcept;

private:
    friend class DataPacket;
    struct Content;
    std::unique_ptr<Content> content_;
};

// Writer and reader of the binary data packet of a dataset.
class DataPacket {
public:
    static QByteArray Save(const Dataset& dataset);
    // Parses the whole packet before it touches the dataset, so a damaged packet
    // leaves the dataset as it was.
    static void Load(Dataset& dataset, QByteArrayView packet);
    static void Load(Dataset& dataset, PacketSource& packet);

    // Load in two steps: Parse throws on damage, Apply replaces the dataset's data fields and
    // records with the parsed ones (the packet is left empty).
    static ParsedPacket Parse(PacketSource& packet);
    static void Apply(Dataset& dataset, ParsedPacket&& packet);

private:
    static ParsedPacket Parse(PacketReader& in);
};

} // namespace dotarix
