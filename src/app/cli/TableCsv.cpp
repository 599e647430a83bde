/*
 * Writes a dataset as CSV. CsvCell turns one field value into text according to its type, and
 * Quoted applies CSV quoting to text cells and field names. WriteTableCsv prints the header row of
 * field names, then every record with the dataset's filter switched off.
 */
#include "app/cli/TableCsv.h"

#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTextStream>
#include <QTime>

namespace dotarix {

namespace {

QString Quoted(const QString& text)
{
    // Only text holding a comma, quote or line break is quoted, with inner quotes doubled: a"b
    // becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString escaped = text;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

} // namespace

QString CsvCell(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest round-trip form without locale, so 0.1 prints as 0.1 with "." whatever the
        // default locale is.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toBase64());
    default:
        return Quoted(value.toString());
    }
}

void WriteTableCsv(Dataset& table, QTextStream& out)
{
    QStringList names;
    for (const Field* field : table.Fields())
        names << Quoted(field->FieldName());
    out << names.join(u',') << '\n';
    // An inactive dataset still gets its header row but no data rows.
    if (!table.Active())
        return;
    // The filter is left off and the cursor past the last row after writing.
    table.SetFiltered(false);
    for (table.First(); !table.Eof(); table.Next()) {
        QStringList cells;
        for (const Field* field : table.Fields())
            cells << CsvCell(field->Value());
        out << cells.join(u',') << '\n';
    }
}

} // namespace dotarix
