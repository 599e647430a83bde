/*
 * Reads and changes tables of the open document by name, through AppState's DocumentDataList,
 * addressing single values as "TABLE.FIELD". Each write follows the same pattern: Edit or Insert,
 * set the value, then post, cancelling on any exception so the table is not left in an edit state.
 * The key helpers find the next key by scanning every row with filtering switched off. Logging and
 * version stamping are built on AppendWithNextKey; they swallow every error after cancelling a
 * pending edit.
 */
#include "store/DocumentAccess.h"

#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "store/AppState.h"

#include <QLocale>

#include <cmath>

namespace dotarix {

namespace {

struct FieldPath {
    QString table;
    QString field;
};

FieldPath SplitPath(const QString& path)
{
    // Splits at the first full stop: "A.B.C" gives table "A" and field "B.C", and a path without a
    // full stop gives an empty field name.
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return { path, QString() };
    return { path.left(dot), path.mid(dot + 1) };
}

QVariant KeyVariant(double key)
{
    // Integral keys go in as integers, so that integer key fields take them as they are.
    if (std::trunc(key) == key && std::fabs(key) < 9.0e15)
        return QVariant(static_cast<qint64>(key));
    return QVariant(key);
}

// A post that fails cancels the edit and rethrows, so the row's unposted changes are discarded.
void PostOrCancel(Dataset& table)
{
    try {
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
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
    PostOrCancel(table);
}

Field* DocumentField(const QString& path)
{
    const FieldPath parts = SplitPath(path);
    return DocumentTable(parts.table).FieldByName(parts.field);
}

void ApplyFilter(Dataset& table, const QString& filter)
{
    // The filter text is set before filtering is switched on.
    table.SetFilter(filter);
    table.SetFiltered(true);
}

void ApplyFilter(const QString& table, const QString& filter)
{
    ApplyFilter(DocumentTable(table), filter);
}

void SetFieldInAllRows(Dataset& table, const QString& filter, const QString& fieldName, const QVariant& value)
{
    // An empty filter switches filtering off instead of applying an empty filter text.
    if (filter.isEmpty())
        table.SetFiltered(false);
    else
        ApplyFilter(table, filter);
    Field* field = table.FieldByName(fieldName);
    // Rows are visited by bookmark: a row that the new value takes out of the filter must not
    // make the walk skip the row after it.
    QList<Bookmark> rows;
    // All bookmarks are collected first, and only then are the rows changed.
    for (table.First(); !table.Eof(); table.Next())
        rows.append(table.GetBookmark());
    for (const Bookmark row : rows) {
        // A row that is no longer valid is passed over.
        if (!table.BookmarkValid(row))
            continue;
        table.GotoBookmark(row);
        table.Edit();
        try {
            field->SetValue(value);
        } catch (...) {
            table.Cancel();
            throw;
        }
        PostOrCancel(table);
    }
}

void SetFieldInAllRows(
    const QString& table, const QString& filter, const QString& fieldName, const QVariant& value)
{
    SetFieldInAllRows(DocumentTable(table), filter, fieldName, value);
}

void DeleteRows(Dataset& table, const QString& filter)
{
    ApplyFilter(table, filter);
    // The count is fixed before any deletion. Each pass deletes the first row, and the IsEmpty
    // check ends the loop early once no rows remain.
    const int rows = table.RecordCount();
    for (int i = 0; i < rows && !table.IsEmpty(); ++i) {
        table.First();
        table.Delete();
    }
}

void DeleteRows(const QString& table, const QString& filter)
{
    DeleteRows(DocumentTable(table), filter);
}

double MaxKeyValue(Dataset& table, const QString& field, double floor)
{
    // Filtering is switched off here and stays off afterwards.
    table.SetFiltered(false);
    const int column = table.FieldByName(field)->Index();
    // For example, keys 3, null and 7 with floor 0 give 7; a table without rows and floor 10 gives
    // 10.
    double result = floor;
    const int rows = table.RecordCount();
    for (int row = 0; row < rows; ++row) {
        const QVariant key = table.RecordValue(row, column);
        if (key.isValid() && !key.isNull())
            result = std::max(result, key.toDouble());
    }
    return result;
}

double MaxKeyValue(const QString& table, const QString& field, double floor)
{
    return MaxKeyValue(DocumentTable(table), field, floor);
}

double AppendWithNextKey(Dataset& table, const QString& keyField, double key, double floor)
{
    // -1 asks for a new key: with a largest key of 7 and floor 0 the new key is 8; with floor 100
    // it is 101.
    if (key == -1)
        key = MaxKeyValue(table, keyField, floor) + 1;
    // Switched off here as well, because MaxKeyValue is called only when the key is -1.
    table.SetFiltered(false);
    table.Insert();
    try {
        table.FieldByName(keyField)->SetValue(KeyVariant(key));
    } catch (...) {
        table.Cancel();
        throw;
    }
    PostOrCancel(table);
    return key;
}

double AppendWithNextKey(const QString& table, const QString& keyField, double key, double floor)
{
    return AppendWithNextKey(DocumentTable(table), keyField, key, floor);
}

QVariant TextToValue(const QString& text)
{
    // Whitespace alone gives a null value; any other text is returned untrimmed.
    if (text.trimmed().isEmpty())
        return QVariant();
    return text;
}

double ValueToNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // The current locale is tried first, then the C locale. In a locale with a decimal comma,
        // "1,5" converts on the first try, while "1.5" converts only through the C locale.
        double number = QLocale().toDouble(text, &ok);
        if (!ok)
            number = QLocale::c().toDouble(text, &ok);
        if (!ok)
            throw Error(QStringLiteral("Could not convert variant of type (String) into type (Double)"));
        return number;
    }
    bool ok = false;
    // Other types go through QVariant's own conversion; one that fails throws an error naming the
    // type.
    const double number = value.toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("Could not convert variant of type (%1) into type (Double)")
                        .arg(QString::fromLatin1(value.typeName())));
    return number;
}

void AddLogEntry(const QString& operation, const QString& value, bool withIdentifiers)
{
    try {
        Dataset& log = DocumentTable(QStringLiteral("VERSION_LOG"));
        // The row is inserted and posted with its new ID first, then edited to fill in the date,
        // operation and text.
        AppendWithNextKey(log, QStringLiteral("ID"), -1, 0);
        QString text = value;
        if (withIdentifiers) {
            const ProgrammeConfiguration& configuration = AppState::Instance().Configuration();
            text += QStringLiteral(" (StaticDataUID=%1, WindowDefsUID=%2, OPName=%3)")
                        .arg(configuration.StaticDataUID, configuration.WindowDefsUID, configuration.OPName);
        }
        log.Edit();
        log.FieldByName(QStringLiteral("LOG_DATE"))->SetValue(QDateTime::currentDateTime());
        log.FieldByName(QStringLiteral("OPERATION"))->SetValue(operation);
        log.FieldByName(QStringLiteral("VALUE"))->SetValue(text);
        log.Post();
    } catch (...) {
        // Cancels any edit still pending. The inner catch swallows failures of this cleanup too.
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
    // Uses the process-wide version text from AppState.
    StampVersion(AppState::Instance().VersionText);
}

void StampVersion(const QString& versionText)
{
    try {
        Dataset& version = DocumentTable(QStringLiteral("VERSION"));
        AppendWithNextKey(version, QStringLiteral("ID"), -1, 0);
        const ProgrammeConfiguration& configuration = AppState::Instance().Configuration();
        version.Edit();
        version.FieldByName(QStringLiteral("STREAM_NAME"))->SetValue(configuration.OPName);
        version.FieldByName(QStringLiteral("APP_NAME"))->SetValue(configuration.AppName);
        version.FieldByName(QStringLiteral("APP_VERSION"))->SetValue(versionText);
        version.Post();
    } catch (...) {
        try {
            Dataset* version = AppState::Instance().DocumentDataList().Find(QStringLiteral("VERSION"));
            if (version && version->Active() && version->State() != DatasetState::Browse)
                version->Cancel();
        } catch (...) {
        }
    }
}

} // namespace dotarix
