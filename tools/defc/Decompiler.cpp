#include "defc/Decompiler.h"

#include "defc/CodeListCsv.h"
#include "defc/DefcError.h"
#include "defc/ObjectText.h"
#include "engines/dataset/Dataset.h"
#include "store/DocumentHeader.h"
#include "store/ObjectStreamReader.h"
#include "store/TNaxClientDatasetList.h"
#include "store/TNaxStreamList.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>

namespace dotarix::defc {

namespace {

// Bytes per output line in hexadecimal dumps. They are written as upper-case pairs separated by
// spaces.
constexpr int kHexLineBytes = 32;

// The class name of the root object, or nothing when the bytes are no object stream.
std::optional<QString> RootClassName(const QByteArray& bytes)
{
    // A stream with the signature but an unreadable prefix gives an empty name, not nullopt. It is
    // then not tried as a document and falls through to the object-text path.
    if (!bytes.startsWith("TPF0"))
        return std::nullopt;
    try {
        ObjectStreamReader reader(bytes);
        reader.ReadSignature();
        reader.ReadPrefix();
        return reader.ReadShortString();
    } catch (const Error&) {
        return QString();
    }
}

QString HexBlock(const QByteArray& bytes)
{
    QString text;
    for (qsizetype at = 0; at < bytes.size(); at += kHexLineBytes)
        text += QString::fromLatin1(bytes.mid(at, kHexLineBytes).toHex(' ').toUpper()) + u'\n';
    return text;
}

// Reads one list from the device's current position. Two calls in a row therefore read two
// consecutive lists, which DocumentText relies on.
QString DatasetListText(QIODevice& device)
{
    TNaxClientDatasetList list;
    list.LoadFromStream(&device);
    QString text;
    for (int i = 0; i < list.Count(); ++i)
        text += QStringLiteral("# ") + list.Names(i) + u'\n' + DatasetToCsv(*list.Items(i));
    return text;
}

QString DatasetListText(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return DatasetListText(buffer);
}

bool IsDocument(const QByteArray& bytes)
{
    // The size must exceed the header, so at least one byte follows it before the signature is
    // compared.
    return bytes.size() > DocumentHeader::kSize && bytes.mid(DocumentHeader::kSize, 4) == "TPF0";
}

// A document: its header, then the document tables and the code lists it was edited with.
QString DocumentText(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The header is read first; this leaves the buffer at the document tables, and the code lists
    // follow them.
    const DocumentHeader header = DocumentHeader::Read(&buffer);
    QString text = QStringLiteral("## hlavička dokumentu\n");
    text += QStringLiteral("RequestName = %1\n").arg(header.RequestName);
    text += QStringLiteral("LastChange = %1\n").arg(header.LastChangeDateTime().toString(Qt::ISODate));
    // The state is written as its integer value.
    text += QStringLiteral("State = %1\n").arg(static_cast<int>(header.State));
    text += QStringLiteral("OPName = %1\n").arg(header.OPName);
    text += QStringLiteral("PaymentCount = %1\n").arg(header.PaymentCount);
    text += QStringLiteral("StaticDataUID = %1\n").arg(header.StaticDataUID);
    text += QStringLiteral("WindowDefsUID = %1\n").arg(header.WindowDefsUID);
    text += QStringLiteral("KeyName = %1\n").arg(header.KeyName);
    text += QStringLiteral("KindMarker = %1\n").arg(header.KindMarker);
    text += QStringLiteral("## tabulky dokumentu\n") + DatasetListText(buffer);
    text += QStringLiteral("## číselníky dokumentu\n") + DatasetListText(buffer);
    return text;
}

QString StreamListText(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TNaxMemoryStreamList list;
    list.LoadFromStream(&buffer);
    QString text;
    for (int i = 0; i < list.Count(); ++i) {
        const QByteArray content = list.Content(i);
        text += QStringLiteral("# ") + list.Names(i) + u'\n';
        // Entries are sniffed one by one, so a list can mix object streams and raw data.
        text += content.startsWith("TPF0") ? ObjectBinaryToText(content) : HexBlock(content);
    }
    return text;
}

} // namespace

QString DecompileBytes(const QByteArray& bytes, const QString& fileName)
{
    const std::optional<QString> className = RootClassName(bytes);
    // The bytes are neither an object stream nor a document.
    if (!className && !IsDocument(bytes))
        throw DefcError(
            fileName, 0, QStringLiteral("soubor není zkompilovaný soubor definic (nezačíná podpisem TPF0)"));
    try {
        if (!className)
            return DocumentText(bytes);
        // The class name is compared case-insensitively. Any class whose name ends in StreamList
        // is read as a stream list.
        if (className->compare(QLatin1String("TNaxClientDatasetList"), Qt::CaseInsensitive) == 0)
            return DatasetListText(bytes);
        if (className->endsWith(QLatin1String("StreamList"), Qt::CaseInsensitive))
            return StreamListText(bytes);
        return ObjectBinaryToText(bytes);
    } catch (const Error& error) {
        throw DefcError(
            fileName, 0, QStringLiteral("soubor je poškozený a nelze jej přečíst (%1)").arg(error.Message()));
    }
}

QString DecompileFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DefcError(path, 0, QStringLiteral("soubor nelze otevřít: %1").arg(file.errorString()));
    return DecompileBytes(file.readAll(), path);
}

} // namespace dotarix::defc
