#include "store/TNaxClientDatasetList.h"

#include "engines/dataset/DataPacket.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "platform/BusyCursor.h"
#include "store/ContainerStream.h"
#include "store/ObjectStreamError.h"
#include "store/ObjectStreamReader.h"
#include "store/ObjectStreamWriter.h"
#include "store/SideBySide.h"
#include "store/ZlibCodec.h"
#include "store/ZlibPacketSource.h"

#include <QFile>

#include <algorithm>
#include <exception>

namespace dotarix {

TNaxClientDatasetList::TNaxClientDatasetList(QObject* owner)
    : QObject(owner)
{
}

TNaxClientDatasetList::~TNaxClientDatasetList()
{
    Clear();
}

void TNaxClientDatasetList::CheckNewName(const QString& name) const
{
    if (!IsValidIdentifier(name))
        throw Error(QStringLiteral("'%1' is not a valid component name").arg(name));
    if (Find(name))
        throw Error(QStringLiteral("A component named %1 already exists").arg(name));
}

Dataset* TNaxClientDatasetList::Add(const QString& name)
{
    CheckNewName(name);
    auto dataset = std::make_unique<Dataset>();
    dataset->setObjectName(name);
    Dataset* raw = dataset.get();
    entries_.push_back(Entry { name, std::move(dataset) });
    return raw;
}

void TNaxClientDatasetList::Clear()
{
    // Last first, so that details linked to earlier masters go before them.
    while (!entries_.empty())
        entries_.pop_back();
}

Dataset* TNaxClientDatasetList::Items(int index) const
{
    return entries_.at(static_cast<size_t>(index)).dataset.get();
}

const QString& TNaxClientDatasetList::Names(int index) const
{
    return entries_.at(static_cast<size_t>(index)).name;
}

Dataset* TNaxClientDatasetList::Find(const QString& name) const
{
    for (const Entry& entry : entries_) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return entry.dataset.get();
    }
    return nullptr;
}

namespace {

// Containers whose packets declare less than this are read on the calling thread alone:
// starting helpers would cost more than they save.
constexpr qint64 kSideBySideFrom = 4 * 1024 * 1024;

// One entry of the stream on its way to a table.
struct PendingTable {
    PackedEntryView entry;
    ParsedPacket packet;
    std::exception_ptr error;
};

void Parse(PendingTable& table)
{
    try {
        // Inflated while it is read: the packet is never held whole beside the table.
        ZlibPacketSource source(table.entry.Packed, table.entry.Size);
        table.packet = DataPacket::Parse(source);
    } catch (...) {
        table.error = std::current_exception();
    }
}

// Parses every packet, the largest first when they are read side by side, so that one large
// table does not start last and keep the others waiting.
void ParseAll(std::vector<PendingTable>& tables)
{
    qint64 declared = 0;
    for (const PendingTable& table : tables)
        declared += std::max<qint64>(0, table.entry.Size);
    if (tables.size() < 2 || declared < kSideBySideFrom) {
        for (PendingTable& table : tables)
            Parse(table);
        return;
    }
    std::vector<PendingTable*> largestFirst;
    for (PendingTable& table : tables)
        largestFirst.push_back(&table);
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
        [](const PendingTable* a, const PendingTable* b) { return a->entry.Size > b->entry.Size; });
    RunSideBySide(largestFirst.size(), [&](size_t i) { Parse(*largestFirst[i]); });
}

} // namespace

void TNaxClientDatasetList::ReadDatasets(ObjectStreamReader& reader)
{
    if (reader.ReadValueTag() != ValueTag::List)
        throw ObjectStreamError::InvalidPropertyValue();
    Clear();
    // First every entry is located (its packed bytes stay where the reader holds them) and
    // its empty table named; a stream that fails on the way keeps the entries before it.
    std::vector<PendingTable> pending;
    std::exception_ptr streamError;
    try {
        while (!reader.EndOfList()) {
            PackedEntryView entry = ReadPackedEntryInPlace(reader);
            Add(entry.Name);
            pending.push_back(PendingTable { std::move(entry), {}, {} });
        }
    } catch (...) {
        streamError = std::current_exception();
    }
    ParseAll(pending);
    // Then the tables are filled in the stream's order, up to the first that failed: as when
    // they are read one after another, the tables before it stay and it and those after go.
    for (size_t i = 0; i < pending.size(); ++i) {
        try {
            if (pending[i].error)
                std::rethrow_exception(pending[i].error);
            DataPacket::Apply(*entries_[i].dataset, std::move(pending[i].packet));
        } catch (...) {
            while (entries_.size() > i)
                entries_.pop_back();
            throw;
        }
    }
    if (streamError)
        std::rethrow_exception(streamError);
}

void TNaxClientDatasetList::LoadFromStream(QIODevice* device)
{
    BusyCursor busy;
    ContainerStreamInfo info;
    info.ObjectName = objectName();
    ReadContainerStream(device, QStringLiteral("Datasets"), info,
        [this](ObjectStreamReader& reader) { ReadDatasets(reader); });
    setObjectName(info.ObjectName);
}

void TNaxClientDatasetList::TakeFrom(TNaxClientDatasetList& other)
{
    if (&other == this)
        return;
    Clear();
    entries_ = std::move(other.entries_);
    other.entries_.clear();
    highCompression_ = other.highCompression_;
    setObjectName(other.objectName());
}

void TNaxClientDatasetList::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    LoadFromStream(&file);
}

void TNaxClientDatasetList::SaveToStream(QIODevice* device, bool highCompression)
{
    highCompression_ = highCompression;
    const int level = highCompression ? 9 : 1;
    ContainerStreamInfo info;
    info.ObjectName = objectName();
    WriteContainerStream(device, QStringLiteral("TNaxClientDatasetList"), QStringLiteral("Datasets"), info,
        !entries_.empty(), [this, level](ObjectStreamWriter& writer) {
            for (const Entry& entry : entries_) {
                WritePackedEntry(writer, entry.name, entry.dataset->SaveToPacket(), level);
            }
        });
}

} // namespace dotarix
