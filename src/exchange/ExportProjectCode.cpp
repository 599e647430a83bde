/*
 * Assembles the project registration code from the open document's PROJECT and PROJECT_MEASURE
 * rows and five code lists. DocumentValueOrNull reads a TABLE.FIELD value from a document table's
 * current row. CodeListText turns such a key into a code-list column, lifting the list's filter
 * for the lookup. ProjectCode joins the parts with '/' and '.'. An unknown or inactive table, an
 * empty document table or a missing field gives an invalid value or empty text instead of an
 * error, so that part simply comes out empty.
 */
#include "exchange/ExportProjectCode.h"

#include "engines/dataset/Dataset.h"
#include "exchange/ExportSource.h"
#include "store/TNaxClientDatasetList.h"

namespace dotarix {

namespace {

// A value of a code-list row over all its rows: forms filter code lists for their
// lookups, and a filtered-out row must still count here.
QString CodeListText(const ExportSource& source, const QString& table, const QString& keyField,
    const QVariant& key, const QString& resultField)
{
    // An invalid key, which DocumentValueOrNull returns when the table or field is missing, yields
    // empty text without touching the code list.
    if (!key.isValid())
        return {};
    Dataset* codeList = source.CodeLists.Find(table);
    if (!codeList || !codeList->Active() || !codeList->FindField(keyField)
        || !codeList->FindField(resultField))
        return {};
    // The filter is lifted only for the lookup and put back on both paths, so the form's filtered
    // view of the list survives; on an exception it is restored before rethrowing.
    const bool filtered = codeList->Filtered();
    if (filtered)
        codeList->SetFiltered(false);
    QVariant value;
    try {
        value = codeList->Lookup(keyField, key, resultField);
    } catch (...) {
        if (filtered)
            codeList->SetFiltered(true);
        throw;
    }
    if (filtered)
        codeList->SetFiltered(true);
    return value.toString();
}

QVariant DocumentValueOrNull(const ExportSource& source, const QString& path)
{
    // The path is split at its first dot, e.g. PROJECT.ID_CALL gives table PROJECT and field
    // ID_CALL, and the value comes from that table's current row.
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    Dataset* table = source.DocumentTables.Find(path.left(dot));
    if (!table || !table->Active() || table->IsEmpty() || !table->FindField(path.mid(dot + 1)))
        return {};
    return table->FieldByName(path.mid(dot + 1))->Value();
}

QString LastCharacterWithoutDots(QString text)
{
    // Dots are removed before taking the last character, so a trailing dot does not become the
    // part: "1.2." gives "2".
    text.remove(QLatin1Char('.'));
    return text.right(1);
}

} // namespace

QString ProjectCode(const ExportSource& source)
{
    // Without a project code there is no registration code at all, and the code lists are not even
    // consulted.
    const QVariant projectCode = DocumentValueOrNull(source, QStringLiteral("PROJECT.PROJECT_CODE"));
    if (!projectCode.isValid())
        return {};

    const QString programme = CodeListText(source, QStringLiteral("PROGRAM"), QStringLiteral("ID_PROGRAM"),
        DocumentValueOrNull(source, QStringLiteral("PROJECT.ID_PROGRAMME")),
        QStringLiteral("CISLO_PROGRAMU"));
    const QString priority = CodeListText(source, QStringLiteral("PRIORITA"), QStringLiteral("ID_PRIORITA"),
        DocumentValueOrNull(source, QStringLiteral("PROJECT.TEMP_ID_PRIORITY")),
        QStringLiteral("CISLO_PRIORITY"));
    const QString measure = CodeListText(source, QStringLiteral("OPATRENI"), QStringLiteral("ID_OPATRENI"),
        DocumentValueOrNull(source, QStringLiteral("PROJECT_MEASURE.ID_MEASURE")),
        QStringLiteral("CISLO_OPATRENI"));
    QString schema = CodeListText(source, QStringLiteral("GRANT_SCHEMA"), QStringLiteral("ID_GRANT_SCHEMA"),
        DocumentValueOrNull(source, QStringLiteral("PROJECT.ID_GRANT_SCHEMA")),
        QStringLiteral("CISLO_GRANT_SCHEMA"));
    const QString call = CodeListText(source, QStringLiteral("VYZVA"), QStringLiteral("ID_VYZVA"),
        DocumentValueOrNull(source, QStringLiteral("PROJECT.ID_CALL")), QStringLiteral("CISLO_VYZVY"));

    // The grant schema contributes its last two characters, e.g. "0317" gives "17"; without a
    // schema row it becomes "00", whereas the other parts are then left empty.
    schema = schema.isEmpty() ? QStringLiteral("00") : schema.right(2);
    return programme + QLatin1Char('/') + LastCharacterWithoutDots(priority) + QLatin1Char('.')
        + LastCharacterWithoutDots(measure) + QLatin1Char('.') + schema + QLatin1Char('.')
        + LastCharacterWithoutDots(call) + QLatin1Char('/') + projectCode.toString();
}

} // namespace dotarix
