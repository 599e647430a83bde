#pragma once

#include <QByteArray>
#include <QByteArrayView>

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

// Writer and reader of the binary data packet of a dataset.
class DataPacket {
public:
    static QByteArray Save(const Dataset& dataset);
    // Parses the whole packet before it touches the dataset, so a damaged packet
    // leaves the dataset as it was.
    static void Load(Dataset& dataset, QByteArrayView packet);
    static void Load(Dataset& dataset, PacketSource& packet);

private:
    static void LoadFrom(Dataset& dataset, PacketReader& in);
};

} // namespace dotarix
