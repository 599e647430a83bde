// Feeds the same bytes to every reader of the object stream: the dataset list, the stream
// list, the object tree reader and the document header. Any failure must be an Error.
#include "platform/Error.h"
#include "store/DocumentHeader.h"
#include "store/ObjectStreamReader.h"
#include "store/TNaxClientDatasetList.h"
#include "store/TNaxStreamList.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

template <typename Read> void Try(Read read)
{
    try {
        read();
    } catch (const dotarix::Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    Try([&] {
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        dotarix::TNaxClientDatasetList list;
        list.LoadFromStream(&device);
        // A second container may follow the first one.
        list.LoadFromStream(&device);
    });
    Try([&] {
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        dotarix::TNaxMemoryStreamList list;
        list.LoadFromStream(&device);
        for (int i = 0; i < list.Count(); ++i)
            dotarix::ObjectStreamReader::ReadObject(list.Content(i));
    });
    Try([&] { dotarix::ObjectStreamReader::ReadObject(bytes); });
    Try([&] {
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        dotarix::DocumentHeader::Read(&device);
        dotarix::TNaxClientDatasetList tables;
        tables.LoadFromStream(&device);
    });
    return 0;
}
