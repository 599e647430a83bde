/*
 * Writes and reads the XML Encryption envelope around an exchange document's cipher value.
 * WriteEnvelope streams EncryptedData with its method, key name and cipher value, letting a
 * callback append the Base64 directly into the output bytes. ParseEnvelope makes one pass with a
 * stream reader, tracking depth and the current child of the document element to capture the key
 * name and cipher value. ReadEnvelope adds the algorithm and completeness checks, and its device
 * overload first collects the bytes within the size limit.
 */
#include "exchange/Envelope.h"

#include "platform/Error.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace dotarix {

namespace {

[[noreturn]] void TooLarge()
{
    throw EnvelopeFormatError(
        QStringLiteral("Šifrovaný XML soubor je příliš velký (nejvýše %1 bajtů).").arg(kMaxEnvelopeSize));
}

// Collects the text of one element and its descendants while the stream passes by.
struct TextCapture {
    // Only depth 3 is ever captured, so a nonzero depth always means an element directly under
    // KeyInfo or CipherData.
    int depth = 0; // depth of the captured element, 0 when idle
    QString text;
};

} // namespace

QByteArray WriteEnvelope(const QString& keyName, QByteArrayView base64CipherValue)
{
    // Adapts a ready Base64 value to the callback overload.
    return WriteEnvelope(keyName, [&](QByteArray& out) { out.append(base64CipherValue); });
}

QByteArray WriteEnvelope(const QString& keyName, const std::function<void(QByteArray&)>& writeCipherValue)
{
    const QString encryption = QLatin1String(kXmlEncryptionNamespace);
    const QString signature = QLatin1String(kXmlSignatureNamespace);

    QByteArray out;
    // The writer and the callback both end up in out: the writer through the buffer, the callback
    // by appending directly.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeDefaultNamespace(encryption);
    writer.writeStartElement(encryption, QStringLiteral("EncryptedData"));

    writer.writeStartElement(encryption, QStringLiteral("EncryptionMethod"));
    writer.writeAttribute(QStringLiteral("Algorithm"), QLatin1String(kAes256CbcAlgorithm));
    writer.writeEndElement();

    // Switching the default namespace makes KeyInfo and KeyName unprefixed elements of the
    // signature namespace.
    writer.writeDefaultNamespace(signature);
    writer.writeStartElement(signature, QStringLiteral("KeyInfo"));
    writer.writeTextElement(signature, QStringLiteral("KeyName"), keyName);
    writer.writeEndElement();

    writer.writeStartElement(encryption, QStringLiteral("CipherData"));
    writer.writeStartElement(encryption, QStringLiteral("CipherValue"));
    // Closes the start tag. The Base64 alphabet needs no escaping, so the value goes
    // straight to the buffer instead of through the writer's per-character escaping,
    // which would dominate the cost of a large export.
    writer.writeCharacters(QString());
    // The callback appends after the closed start tag, past the buffer's current position.
    writeCipherValue(out);
    // The buffer's position still marks the end before the callback; without this seek the closing
    // tags would overwrite the cipher value.
    buffer.seek(out.size());
    writer.writeEndElement();
    writer.writeEndElement();

    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

EnvelopeContent ParseEnvelope(QByteArrayView xml)
{
    if (xml.size() > kMaxEnvelopeSize)
        TooLarge();

    QXmlStreamReader reader;
    // Wraps the caller's bytes without copying; they stay alive for the reader's whole use inside
    // this function.
    reader.addData(QByteArray::fromRawData(xml.data(), xml.size()));
    reader.setNamespaceProcessing(true);

    EnvelopeContent content;
    int depth = 0;
    QStringView section; // name of the current child of the document element
    bool keyNameTaken = false;
    bool cipherValueTaken = false;
    TextCapture keyName;
    TextCapture cipherValue;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // Refusing any DTD keeps entity declarations and their expansion out of reach.
        case QXmlStreamReader::DTD:
            throw EnvelopeFormatError(
                QStringLiteral("XML dokument s definicí typu dokumentu (DTD) nelze zpracovat."));
        case QXmlStreamReader::StartElement: {
            ++depth;
            // Checked on every start tag, so no element deeper than the limit is ever processed.
            if (depth > kMaxEnvelopeDepth)
                throw EnvelopeFormatError(QStringLiteral("XML dokument je příliš hluboce vnořený."));
            const QStringView name = reader.name();
            if (depth == 1) {
                // Any name is recorded; whether it is EncryptedData is for the caller to judge.
                content.RootName = name.toString();
            } else if (depth == 2) {
                if (name == u"EncryptionMethod") {
                    section = u"EncryptionMethod";
                    // A missing Algorithm attribute reads as empty and also counts as unsupported;
                    // one such EncryptionMethod marks the whole envelope.
                    if (reader.attributes().value(QStringLiteral("Algorithm"))
                        != QLatin1String(kAes256CbcAlgorithm))
                        content.UnsupportedMethod = true;
                } else if (name == u"KeyInfo") {
                    section = u"KeyInfo";
                    // A later KeyInfo clears the earlier one, so the first KeyName of the last
                    // KeyInfo section wins; CipherData below works the same way.
                    keyNameTaken = false;
                    keyName.text.clear();
                } else if (name == u"CipherData") {
                    section = u"CipherData";
                    cipherValueTaken = false;
                    cipherValue.text.clear();
                } else {
                    section = {};
                }
            } else if (depth == 3) {
                // Only the first KeyName directly under KeyInfo is captured; later siblings are
                // ignored.
                if (section == u"KeyInfo" && name == u"KeyName" && !keyNameTaken) {
                    keyNameTaken = true;
                    keyName.depth = depth;
                } else if (section == u"CipherData" && name == u"CipherValue" && !cipherValueTaken) {
                    cipherValueTaken = true;
                    cipherValue.depth = depth;
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Capture stops when the element at the captured depth closes; text of nested
            // descendants is captured meanwhile because the depth stays set.
            if (keyName.depth == depth)
                keyName.depth = 0;
            if (cipherValue.depth == depth)
                cipherValue.depth = 0;
            if (depth == 2)
                section = {};
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // The two captures are never active together, as they belong to different sections.
            if (keyName.depth != 0)
                keyName.text += reader.text();
            else if (cipherValue.depth != 0)
                cipherValue.text += reader.text();
            break;
        default:
            break;
        }
    }
    // Covers every parse error, including a document that ends before its elements are closed.
    if (reader.hasError()) {
        throw EnvelopeFormatError(QStringLiteral("Soubor není platný XML dokument (řádek %1, sloupec %2): %3")
                                      .arg(reader.lineNumber())
                                      .arg(reader.columnNumber())
                                      .arg(reader.errorString()));
    }
    content.KeyName = keyName.text;
    // Base64 is ASCII, so Latin-1 conversion keeps it as it is.
    content.CipherValue = cipherValue.text.toLatin1();
    content.HasCipherValue = cipherValueTaken;
    return content;
}

EnvelopeContent ReadEnvelope(QByteArrayView xml, const EmptyCipherValueAllowed& emptyAllowed)
{
    EnvelopeContent content = ParseEnvelope(xml);
    // Checked before completeness, so an envelope with another algorithm reports the method even
    // when data is missing.
    if (content.UnsupportedMethod)
        throw Error(QStringLiteral("Unsupported encrypt method."));
    // An empty value passes only if the element exists and the callback is given and accepts the
    // key name; without a callback it always fails. A value of blanks counts as non-empty here.
    const bool cipherValueComplete = !content.CipherValue.isEmpty()
        || (content.HasCipherValue && emptyAllowed && emptyAllowed(content.KeyName));
    if (content.KeyName.isEmpty() || !cipherValueComplete)
        throw Error(QStringLiteral("Uncomplete data."));
    return content;
}

EnvelopeContent ReadEnvelope(QIODevice& device, const EmptyCipherValueAllowed& emptyAllowed)
{
    // Random-access devices are refused from the bytes remaining; sequential ones are checked
    // while reading.
    if (!device.isSequential() && device.size() - device.pos() > kMaxEnvelopeSize)
        TooLarge();
    // Read in pieces: a sequential device tells no size, and a file may grow meanwhile.
    constexpr qint64 kPiece = 1 << 20;
    QByteArray xml;
    while (true) {
        // An empty read means the end or a read error; either one ends the loop.
        const QByteArray piece = device.read(kPiece);
        if (piece.isEmpty())
            break;
        // Checked before appending, so xml never exceeds the limit.
        if (xml.size() + piece.size() > kMaxEnvelopeSize)
            TooLarge();
        xml += piece;
    }
    return ReadEnvelope(QByteArrayView(xml), emptyAllowed);
}

} // namespace dotarix
