/*
 * Turns a carrier file's bytes into text: plain text is returned as it is, an envelope under the
 * carrier key is decrypted, anything else becomes empty text. The remaining functions work on that
 * text by plain substring searches rather than XML parsing: checking the required tags and reading
 * element values with entities resolved.
 */
#include "exchange/EnvelopeCarrier.h"

#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"
#include "exchange/Envelope.h"

namespace dotarix {

QString CarrierText(QByteArrayView fileBytes)
{
    // Too large a file gives empty text instead of raising.
    if (fileBytes.size() > kMaxEnvelopeSize)
        return {};
    const QString text = QString::fromUtf8(fileBytes);
    // Text without the carrier key name is taken as a plain carrier.
    if (!text.contains(QLatin1String(kExchangeKeyDotarix05)))
        return text;

    EnvelopeContent content;
    try {
        // Only malformed XML is turned into empty text; other exceptions propagate.
        content = ParseEnvelope(fileBytes);
    } catch (const EnvelopeFormatError&) {
        return {};
    }
    if (content.RootName != u"EncryptedData")
        return {};
    const ExchangeKey key = CarrierExchangeKey();
    TEncryptDocumentDotarixSorel decryptor;
    decryptor.AddKey(key.Name, key.Passphrase);
    // DecryptEnvelope receives the raw bytes and reads the envelope again itself.
    return decryptor.DecryptEnvelope(fileBytes);
}

bool HasCarrierStructure(const QString& text)
{
    // "<EXPIMP" has no closing bracket so the tag may carry attributes; every other tag must match
    // exactly, in this letter case, anywhere and in any order.
    static const char* const required[] = { "<EXPIMP", "</EXPIMP>", "<INI_DTX>", "<UID>", "<HASH>", "</HASH>",
        "<ID_MEASURE>", "</ID_MEASURE>", "<ID_PRIORITY>", "</ID_PRIORITY>", "<NAME_CZ>", "</NAME_CZ>" };
    for (const char* part : required) {
        if (!text.contains(QLatin1String(part)))
            return false;
    }
    return true;
}

QString CarrierElementValue(const QString& text, const QString& element)
{
    // Searching without regard to case rather than in an upper-cased copy: upper-casing
    // may change the length of a text (ß) and would shift every position after it.
    const QString opening = QLatin1Char('<') + element + QLatin1Char('>');
    const QString closing = QLatin1String("</") + element + QLatin1Char('>');
    // Both tags are found independently from the start; if the closing tag comes first, end does
    // not exceed from and the value is empty. "<NAME>" does not match "<NAME_CZ>" because the
    // bracket is part of the search.
    const qsizetype start = text.indexOf(opening, 0, Qt::CaseInsensitive);
    const qsizetype end = text.indexOf(closing, 0, Qt::CaseInsensitive);
    if (start < 0 || end < 0)
        return {};
    const qsizetype from = start + opening.size();
    QString value = end > from ? text.mid(from, end - from) : QString();
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&apos;"), QLatin1String("'"));
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // Resolved last, so "&amp;lt;" becomes "&lt;" rather than "<".
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

CarrierValues ReadCarrierValues(const QString& text)
{
    // Each missing element leaves its member empty.
    const auto value = [&](const char* element) { return CarrierElementValue(text, QLatin1String(element)); };
    CarrierValues values;
    values.UID = value("UID");
    values.HASH = value("HASH");
    values.NAME_CZ = value("NAME_CZ");
    values.ID_MEASURE = value("ID_MEASURE");
    values.ID_PRIORITY = value("ID_PRIORITY");
    values.MEASURE_NO = value("MEASURE_NO");
    values.MEASURE_NAME = value("MEASURE_NAME");
    values.APPLICANT = value("APPLICANT");
    values.NAME = value("NAME");
    values.SURNAME = value("SURNAME");
    values.TITLE = value("TITLE");
    values.TITLE_AFTER = value("TITLE_AFTER");
    return values;
}

} // namespace dotarix
