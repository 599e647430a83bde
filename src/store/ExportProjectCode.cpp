/*
 * Builds the project code string from the document's PROJECT tables and the code lists. Each part
 * is read from a document field and used as the key of a code-list row. The row's number field is
 * then trimmed and joined into "programme/priority.measure.schema.call/project code". A missing
 * document table or field, or an inactive code list, gives an empty part rather than an error.
 */
#include "store/ExportProjectCode.h"

#include "engines/dataset/Dataset.h"
#include "store/AppState.h"
#include "store/DocumentAccess.h"

namespace dotarix {

namespace {

// A value of a code-list row over all its rows: forms filter code lists for their
// lookups, and a filtered-out row must still count here.
QString CodeListText(
    const QString& table, const QString& keyField, const QVariant& key, const QString& resultField)
{
    if (!key.isValid())
        return {};
    Dataset* codeList = AppState::Instance().StaticDataList().Find(table);
    if (!codeList || !codeList->Active() || !codeList->FindField(keyField)
        || !codeList->FindField(resultField))
        return {};
    // The filter is restored on both the normal path and the exception path, so a lookup that
    // throws leaves the code list filtered as the form set it.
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

QVariant DocumentValueOrNull(const QString& path)
{
    // The path has the form "TABLE.FIELD": the text before the first dot names the table, and the
    // rest names the field.
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    Dataset* table = AppState::Instance().DocumentDataList().Find(path.left(dot));
    // An absent, inactive or empty table, or a missing field, gives an invalid QVariant.
    // CodeListText turns that into an empty text.
    if (!table || !table->Active() || table->IsEmpty()
        || !table->FindField(path.mid(dot + 1)))
        return {};
    return GetDocumentValue(path);
}

// Keeps only the last character once the dots are removed: "1.2" gives "2", and an empty text
// stays empty.
QString LastCharacterWithoutDots(QString text)
{
    text.remove(QLatin1Char('.'));
    return text.right(1);
}

} // namespace

QString ProjectCode()
{
    // Without a project code the whole result is empty, rather than a code made of empty parts.
    const QVariant projectCode = DocumentValueOrNull(QStringLiteral("PROJECT.PROJECT_CODE"));
    if (!projectCode.isValid())
        return {};

    const QString programme = CodeListText(QStringLiteral("PROGRAM"), QStringLiteral("ID_PROGRAM"),
        DocumentValueOrNull(QStringLiteral("PROJECT.ID_PROGRAMME")), QStringLiteral("CISLO_PROGRAMU"));
    const QString priority = CodeListText(QStringLiteral("PRIORITA"), QStringLiteral("ID_PRIORITA"),
        DocumentValueOrNull(QStringLiteral("PROJECT.TEMP_ID_PRIORITY")), QStringLiteral("CISLO_PRIORITY"));
    const QString measure = CodeListText(QStringLiteral("OPATRENI"), QStringLiteral("ID_OPATRENI"),
        DocumentValueOrNull(QStringLiteral("PROJECT_MEASURE.ID_MEASURE")), QStringLiteral("CISLO_OPATRENI"));
    QString schema = CodeListText(QStringLiteral("GRANT_SCHEMA"), QStringLiteral("ID_GRANT_SCHEMA"),
        DocumentValueOrNull(QStringLiteral("PROJECT.ID_GRANT_SCHEMA")), QStringLiteral("CISLO_GRANT_SCHEMA"));
    const QString call = CodeListText(QStringLiteral("VYZVA"), QStringLiteral("ID_VYZVA"),
        DocumentValueOrNull(QStringLiteral("PROJECT.ID_CALL")), QStringLiteral("CISLO_VYZVY"));

    schema = schema.isEmpty() ? QStringLiteral("00") : schema.right(2);
    return programme + QLatin1Char('/') + LastCharacterWithoutDots(priority) + QLatin1Char('.')
        + LastCharacterWithoutDots(measure) + QLatin1Char('.') + schema + QLatin1Char('.')
        + LastCharacterWithoutDots(call) + QLatin1Char('/') + projectCode.toString();
}

} // namespace dotarix
