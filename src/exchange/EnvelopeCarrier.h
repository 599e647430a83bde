#pragma once

#include <QByteArrayView>
#include <QString>

namespace dotarix {

// Carrier files: the monitoring system's description of a running project, from which
// a carrier application is made. Plain XML or an exchange envelope under "Dotarix05".

// The plain text of a carrier file's bytes. When the text mentions "Dotarix05" it must be
// an envelope (document element EncryptedData), which is decrypted; anything else that
// mentions the key, or XML that does not parse, gives the empty text. Errors of a
// recognised envelope ("Unsupported encrypt method.", "Uncomplete data.", damaged Base64)
// raise.
QString CarrierText(QByteArrayView fileBytes);

// The elements every carrier text must have.
bool HasCarrierStructure(const QString& text);

// The text between the first opening and the first closing tag of element (letter case
// ignored), with the five predefined entities resolved, "&amp;" last; the
// empty text when a tag is missing.
QString CarrierElementValue(const QString& text, const QString& element);

struct CarrierValues {
    QString UID;
    QString HASH;
    QString NAME_CZ;
    QString ID_MEASURE;
    QString ID_PRIORITY;
    QString MEASURE_NO;
    QString MEASURE_NAME;
    QString APPLICANT;
    QString NAME;
    QString SURNAME;
    QString TITLE;
    QString TITLE_AFTER;
};

CarrierValues ReadCarrierValues(const QString& text);

} // namespace dotarix
