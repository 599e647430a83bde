/*
 * Keeps an ordered list of named datasets that it owns and moves it to and from a container object
 * stream. Add and CheckNewName guard every name, and Find looks names up ignoring case. Reading
 * refills the list through ReadDatasets, which inflates each packet straight into a fresh dataset.
 * TakeFrom moves in the datasets of another list, so a stream can be read into a scratch list
 * first.
 */
#include "store/TNaxClientDatasetList.h"

#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "platform/BusyCursor.h"
#include "store/ContainerStream.h"
#include "store/ObjectStreamError.h"
#include "store/ObjectStreamReader.h"
#include "store/ObjectStreamWriter.h"
#include "store/ZlibCodec.h"
#include "store/ZlibPacketSource.h"

#include <QFile>

namespace dotarix {

TNaxClientDatasetList::TNaxClientDatasetList(QObject* owner)
    : QObject(owner)
{
}

TNaxClientDatasetList::~TNaxClientDatasetList()
{
    // Going through Clear makes destruction remove the datasets last first as well.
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
    // Throws before anything is made, so a rejected name leaves the list as it was.
    CheckNewName(name);
    auto dataset = std::make_unique<Dataset>();
    dataset->setObjectName(name);
    Dataset* raw = dataset.get();
    // The dataset moves into the entry; the raw pointer returned stays valid until that entry is
    // removed, whatever the vector does to its storage.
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

void TNaxClientDatasetList::ReadDatasets(ObjectStreamReader& reader)
{
    // Checked before Clear, so a Datasets value that is not a list leaves the current tables
    // untouched.
    if (reader.ReadValueTag() != ValueTag::List)
        throw ObjectStreamError::InvalidPropertyValue();
    Clear();
    while (!reader.EndOfList()) {
        const PackedEntryView entry = ReadPackedEntryInPlace(reader);
        // Checked here as well as in Add, so that a bad or repeated name fails before any packet
        // is inflated.
        CheckNewName(entry.Name);
        // Inflated while it is read: the packet is never held whole beside the table.
        ZlibPacketSource packet(entry.Packed, entry.Size);
        Dataset* dataset = Add(entry.Name);
        try {
            dataset->LoadFromPacket(packet);
        } catch (...) {
            // A table that did not load is not kept half-made.
            entries_.pop_back();
            throw;
        }
    }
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
    // Without this, Clear would drop this list's own datasets before they could be moved.
    if (&other == this)
        return;
    Clear();
    entries_ = std::move(other.entries_);
    // A moved-from vector is valid but unspecified, so it is cleared to leave other surely empty.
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
    // Stored before writing, so HighCompression afterwards tells how the last save packed its
    // tables.
    highCompression_ = highCompression;
    const int level = highCompression ? 9 : 1;
    ContainerStreamInfo info;
    info.ObjectName = objectName();
    WriteContainerStream(device, QStringLiteral("TNaxClientDatasetList"), QStringLiteral("Datasets"), info,
        !entries_.empty(), [this, level](ObjectStreamWriter& writer) {
            for (const Entry& entry : entries_) {
                // Each dataset is saved to a whole packet first and then compressed, unlike
                // reading, which inflates as it goes.
                WritePackedEntry(writer, entry.name, entry.dataset->SaveToPacket(), level);
            }
        });
}

} // namespace dotarix
