/*
 * Shared helpers for the dataset tests: a gtest printer for QString, a five-row address-like
 * table, a reader that lists one column over the current view, and a counter of signal emissions.
 * Column walks the cursor through the view and puts it back afterwards if its bookmark is still
 * valid. SignalCounter keeps its connection only for its own lifetime.
 */
#pragma once

#include "engines/dataset/Dataset.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <ostream>

// Lets gtest print QString values in failure messages as quoted UTF-8 text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace dotarix::testing {

// ADDRESS-like table: ID_ADDRESS, TYPE, ID_SUBJECT, NAME, TEMP_VALIDITY, VALID_FROM,
// AMOUNT (BCD), ID_PAYMENT_APPLICATION.
inline std::unique_ptr<Dataset> MakeAddresses()
{
    auto ds = std::make_unique<Dataset>();
    auto& defs = ds->FieldDefs();
    defs.Add(QStringLiteral("ID_ADDRESS"), FieldType::Integer);
    defs.Add(QStringLiteral("TYPE"), FieldType::String, 1);
    defs.Add(QStringLiteral("ID_SUBJECT"), FieldType::Integer);
    defs.Add(QStringLiteral("NAME"), FieldType::String, 50);
    defs.Add(QStringLiteral("TEMP_VALIDITY"), FieldType::Boolean);
    defs.Add(QStringLiteral("VALID_FROM"), FieldType::Date);
    defs.Add(QStringLiteral("AMOUNT"), FieldType::BCD);
    defs.Add(QStringLiteral("ID_PAYMENT_APPLICATION"), FieldType::Integer);
    ds->CreateDataSet();
    const QVariant null;
    // The rows cover TYPE values S, J and P, subjects 1 and 2, an all-Null tail in row 3, a
    // negative and a zero AMOUNT, and names that differ in case, Praha and pražská.
    ds->AppendRecord({ 1, "S", 1, "Akce 1", true, QDate(2005, 1, 1), 10.5, null });
    ds->AppendRecord({ 2, "J", 1, "Praha", false, QDate(2005, 6, 30), 20, 7 });
    ds->AppendRecord({ 3, "S", 2, "Brno", null, null, null, null });
    ds->AppendRecord({ 4, "P", 1, "pražská", true, QDate(2006, 12, 31), -1.25, 7 });
    ds->AppendRecord({ 5, "S", 1, "Ostrava", true, QDate(2004, 3, 15), 0, null });
    // The cursor is left on the first row.
    ds->First();
    return ds;
}

// Values of one field over the visible view, in view order, as text.
inline QStringList Column(Dataset& ds, const QString& field)
{
    QStringList values;
    // The position is saved first because the loop below leaves the cursor at Eof.
    const Bookmark where = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next())
        values.append(
            ds.FieldByName(field)->IsNull() ? QStringLiteral("<null>") : ds.FieldByName(field)->AsString());
    // If the saved row no longer exists, the cursor stays at Eof.
    if (ds.BookmarkValid(where))
        ds.GotoBookmark(where);
    return values;
}

// Counts emissions of a signal (QtTest is kept out of these tests).
class SignalCounter {
public:
    template <typename Sender, typename Signal> SignalCounter(Sender* sender, Signal signal)
    {
        // The lambda ignores the signal's arguments, so a signal of any signature can be counted.
        connection_ = QObject::connect(sender, signal, [this] { ++count_; });
    }
    // Disconnecting in the destructor keeps a later emission from touching a destroyed counter.
    ~SignalCounter() { QObject::disconnect(connection_); }
    int count() const { return count_; }

private:
    QMetaObject::Connection connection_;
    int count_ = 0;
};

} // namespace dotarix::testing
