#include "store/ContainerStream.h"
#include "store/ObjectStreamReader.h"
#include "store/ObjectStreamWriter.h"
#include "store/ZlibCodec.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

// A device that cannot seek back, as a pipe.
class Pipe : public QIODevice {
public:
    bool isSequential() const override { return true; }
    QByteArray bytes;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 count) override
    {
        bytes.append(data, count);
        return count;
    }
};

// The entry as packed whole, for comparison.
QByteArray Reference(const QByteArray& content)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        ObjectStreamWriter writer(&buffer);
        writer.WriteByte(0x5a);
        writer.WriteString(QStringLiteral("APPENDIX"));
        writer.WriteInteger(content.size());
        writer.WriteBinary(ZlibCompress(content, 1));
    }
    return buffer.data();
}

void Write(QIODevice& device, const QByteArray& content)
{
    ObjectStreamWriter writer(&device);
    writer.WriteByte(0x5a); // something before the entry, as in a container
    WritePackedEntry(writer, QStringLiteral("APPENDIX"), content, 1);
}

} // namespace

// The entry streamed into a seekable device, its length written afterwards, is byte for byte
// the entry packed whole, and reads back.
TEST(PackedEntry, StreamedIntoAFileEqualsPackedWhole)
{
    QByteArray random(300 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    for (const QByteArray& content :
        { QByteArray(), QByteArray("krátký"), random, QByteArray(2 << 20, 'a') }) {
        SCOPED_TRACE(content.size());
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        Write(file, content);
        file.seek(0);
        const QByteArray streamed = file.readAll();
        Pipe pipe;
        ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
        Write(pipe, content);
        EXPECT_EQ(streamed, Reference(content));
        EXPECT_EQ(pipe.bytes, Reference(content));

        ObjectStreamReader reader(streamed.mid(1));
        const PackedEntry entry = ReadPackedEntry(reader);
        EXPECT_EQ(entry.Name, QStringLiteral("APPENDIX"));
        EXPECT_EQ(ZlibDecompress(entry.Packed, entry.Size), content);
    }
}
