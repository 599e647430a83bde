/*
 * Row-level helpers over one Dataset: posting with a cancel on failure, filtering, setting a field
 * or deleting over the filtered rows, inserting with the next key, and turning texts and variants
 * into values and numbers. Several helpers change the table's filter and leave it so;
 * ScopedFilterRestore puts the filter text and flag back when it goes out of scope.
 */
#include "store/TableAccess.h"

#include "engines/dataset/Dataset.h"
#include "platform/Error.h"

#include <QLocale>

#include <cmath>

namespace dotarix {

namespace {

QVariant KeyVariant(double key)
{
    // Integral keys go in as integers, so that integer key fields take them as they are.
    if (std::trunc(key) == key && std::fabs(key) < 9.0e15)
        return QVariant(static_cast<qint64>(key));
    return QVariant(key);
}

} // namespace

void PostOrCancel(Dataset& table)
{
    try {
        table.Post();
    } catch (...) {
        // Without Cancel the table would stay in edit or insert state holding the rejected values.
        table.Cancel();
        throw;
    }
}

void ApplyFilter(Dataset& table, const QString& filter)
{
    table.SetFilter(filter);
    table.SetFiltered(true);
}

void SetFieldInAllRows(Dataset& table, const QString& filter, const QString& fieldName, const QVariant& value)
{
    if (filter.isEmpty())
        table.SetFiltered(false);
    else
        ApplyFilter(table, filter);
    Field* field = table.FieldByName(fieldName);
    // Rows are visited by bookmark: a row that the new value takes out of the filter must not
    // make the walk skip the row after it.
    QList<Bookmark> rows;
    for (table.First(); !table.Eof(); table.Next())
        rows.append(table.GetBookmark());
    for (const Bookmark row : rows) {
        // A bookmark that is no longer valid is passed over rather than gone to.
        if (!table.BookmarkValid(row))
            continue;
        table.GotoBookmark(row);
        table.Edit();
        try {
            field->SetValue(value);
        } catch (...) {
            // The edit that could not take the value is cancelled, so the table leaves edit mode
            // before the error goes on.
            table.Cancel();
            throw;
        }
        PostOrCancel(table);
    }
}

void DeleteRows(Dataset& table, const QString& filter)
{
    ApplyFilter(table, filter);
    const int rows = table.RecordCount();
    // Always deletes the first row of what is left; the count taken beforehand caps the loop, so
    // it ends even when a row stays in view.
    for (int i = 0; i < rows && !table.IsEmpty(); ++i) {
        table.First();
        table.Delete();
    }
}

double MaxKeyValue(Dataset& table, const QString& field, double floor)
{
    table.SetFiltered(false);
    const int column = table.FieldByName(field)->Index();
    // Example: keys 3, Null and 7 with floor 0 give 7; with floor 10 they give 10.
    double result = floor;
    const int rows = table.RecordCount();
    for (int row = 0; row < rows; ++row) {
        const QVariant key = table.RecordValue(row, column);
        if (key.isValid() && !key.isNull())
            result = std::max(result, key.toDouble());
    }
    return result;
}

ScopedFilterRestore::ScopedFilterRestore(Dataset& table)
    : table_(table)
    , filter_(table.Filter())
    , filtered_(table.Filtered())
{
}

ScopedFilterRestore::~ScopedFilterRestore()
{
    // Filtering goes off before the saved text is set, so the text goes in while no filter applies
    // and the saved flag then decides whether it does.
    try {
        table_.SetFiltered(false);
        table_.SetFilter(filter_);
        table_.SetFiltered(filtered_);
    } catch (...) {
        // The filter was valid when it was taken; a destructor lets nothing out.
    }
}

double AppendWithNextKey(Dataset& table, const QString& keyField, double key, double floor)
{
    if (key == -1)
        key = MaxKeyValue(table, keyField, floor) + 1;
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

QVariant TextToValue(const QString& text)
{
    // A text of only spaces becomes Null too; any other text is kept with its spaces.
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
        double number = QLocale().toDouble(text, &ok);
        // A text the current locale does not accept is tried again with the C locale, where '.' is
        // the decimal point.
        if (!ok)
            number = QLocale::c().toDouble(text, &ok);
        if (!ok)
            throw Error(QStringLiteral("Could not convert variant of type (String) into type (Double)"));
        return number;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("Could not convert variant of type (%1) into type (Double)")
                        .arg(QString::fromLatin1(value.typeName())));
    return number;
}

QString ProjectAppendixFilter()
{
    return QStringLiteral(
        "(ID_PAYMENT_APPLICATION IS NULL) AND ((ID_DEF_APPENDIX IS NULL) OR ((ID_DEF_APPENDIX IS "
        "NOT NULL) AND (TEMP_VALIDITY = TRUE)))");
}

} // namespace dotarix
