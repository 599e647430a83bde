/*
 * Gives access to the open document's tables in AppState's DocumentDataList, by table name or by
 * "TABLE.FIELD" path. Every lookup goes through DocumentTable, which throws for a missing table.
 * The name-based helpers forward to the dataset overloads of TableAccess. AddLogEntry and
 * StampVersion append one row and fill it; on any failure they cancel a half-made row and swallow
 * the error.
 */
#include "document/DocumentAccess.h"

#include "document/AppState.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "platform/Error.h"

namespace dotarix {

namespace {

struct FieldPath {
    QString table;
    QString field;
};

FieldPath SplitPath(const QString& path)
{
    // Only the first dot splits. "PROJECT.A.B" gives table PROJECT and field "A.B", and a path
    // without a dot gives the whole path as the table with an empty field.
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return { path, QString() };
    return { path.left(dot), path.mid(dot + 1) };
}

} // namespace

Dataset& DocumentTable(const QString& table)
{
    Dataset* dataset = AppState::Instance().DocumentDataList().Find(table);
    if (!dataset)
        throw Error(QStringLiteral("Tabulka %1 v dokumentu neexistuje.").arg(table));
    return *dataset;
}

QVariant GetDocumentValue(const QString& path)
{
    const FieldPath parts = SplitPath(path);
    // Reads the field in the table's current row.
    return DocumentTable(parts.table).FieldByName(parts.field)->Value();
}

void SetDocumentValue(const QString& path, const QVariant& value)
{
    const FieldPath parts = SplitPath(path);
    Dataset& table = DocumentTable(parts.table);
    // An empty table has no current row to edit.
    if (table.IsEmpty())
        return;
    table.Edit();
    try {
        table.FieldByName(parts.field)->SetValue(value);
    } catch (...) {
        table.Cancel();
        throw;
    }
    // PostOrCancel finishes the edit.
    PostOrCancel(table);
}

Field* DocumentField(const QString& path)
{
    const FieldPath parts = SplitPath(path);
    return DocumentTable(parts.table).FieldByName(parts.field);
}

void ApplyFilter(const QString& table, const QString& filter)
{
    ApplyFilter(DocumentTable(table), filter);
}

void SetFieldInAllRows(
    const QString& table, const QString& filter, const QString& fieldName, const QVariant& value)
{
    SetFieldInAllRows(DocumentTable(table), filter, fieldName, value);
}

void DeleteRows(const QString& table, const QString& filter)
{
    DeleteRows(DocumentTable(table), filter);
}

double MaxKeyValue(const QString& table, const QString& field, double floor)
{
    return MaxKeyValue(DocumentTable(table), field, floor);
}

double AppendWithNextKey(const QString& table, const QString& keyField, double key, double floor)
{
    return AppendWithNextKey(DocumentTable(table), keyField, key, floor);
}

void AddLogEntry(const QString& operation, const QString& value, bool withIdentifiers)
{
    try {
        Dataset& log = DocumentTable(QStringLiteral("VERSION_LOG"));
        // The appended row is then edited and posted below.
        AppendWithNextKey(log, QStringLiteral("ID"), -1, 0);
        QString text = value;
        if (withIdentifiers) {
            const ProgrammeConfiguration& configuration = AppState::Instance().Configuration();
            text += QStringLiteral(" (StaticDataUID=%1, WindowDefsUID=%2, OPName=%3)")
                        .arg(configuration.StaticDataUID, configuration.WindowDefsUID, configuration.OPName);
        }
        // Edit puts the appended row into edit state before the fields are set.
        log.Edit();
        log.FieldByName(QStringLiteral("LOG_DATE"))->SetValue(QDateTime::currentDateTime());
        log.FieldByName(QStringLiteral("OPERATION"))->SetValue(operation);
        log.FieldByName(QStringLiteral("VALUE"))->SetValue(text);
        log.Post();
    } catch (...) {
        // The cleanup cancels only an active table that is not browsing. Its own errors are
        // swallowed too, so nothing escapes AddLogEntry.
        try {
            Dataset* log = AppState::Instance().DocumentDataList().Find(QStringLiteral("VERSION_LOG"));
            if (log && log->State() != DatasetState::Browse && log->Active())
                log->Cancel();
        } catch (...) {
        }
    }
}

void StampVersion()
{
    // Uses the process-wide version text set by the application.
    StampVersion(AppState::Instance().VersionText);
}

void StampVersion(const QString& versionText)
{
    try {
        Dataset& version = DocumentTable(QStringLiteral("VERSION"));
        AppendWithNextKey(version, QStringLiteral("ID"), -1, 0);
        const ProgrammeConfiguration& configuration = AppState::Instance().Configuration();
        version.Edit();
        // STREAM_NAME holds the programme's OPName.
        version.FieldByName(QStringLiteral("STREAM_NAME"))->SetValue(configuration.OPName);
        version.FieldByName(QStringLiteral("APP_NAME"))->SetValue(configuration.AppName);
        version.FieldByName(QStringLiteral("APP_VERSION"))->SetValue(versionText);
        version.Post();
    } catch (...) {
        // The cleanup is the same as in AddLogEntry: a half-made VERSION row is cancelled, and no
        // error escapes.
        try {
            Dataset* version = AppState::Instance().DocumentDataList().Find(QStringLiteral("VERSION"));
            if (version && version->Active() && version->State() != DatasetState::Browse)
                version->Cancel();
        } catch (...) {
        }
    }
}

} // namespace dotarix
