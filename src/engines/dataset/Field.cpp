/*
 * Reads and writes one column's value through its owning dataset and converts between the values
 * callers pass and the representation the dataset stores. Reads go through Value(), which asks the
 * dataset for its active record and its ReadValue. Writes go through SetValue, which hands the
 * value to the dataset's WriteValue. The typed getters send the current value through the shared
 * conversion helpers and map Null to an empty default. BCD values are the one type whose stored
 * form differs from the form callers see.
 */
#include "engines/dataset/Field.h"

#include "engines/dataset/Dataset.h"
#include "engines/dataset/DatasetError.h"
#include "engines/dataset/ValueConversion.h"

namespace dotarix {

namespace {

// Shared by ToStored and the typed getters, so a failed setter and a failed typed read give the
// same message: the offending value formatted as text, the target type's English name, and the
// field name.
[[noreturn]] void ThrowConversion(const QVariant& value, FieldType type, const QString& fieldName)
{
    throw DatasetError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                           .arg(detail::FormatVariant(value), FieldTypeName(type), fieldName));
}

} // namespace

// Only Dataset, a friend, builds fields. The index is the position among all fields, and slot
// indexes either the stored values or the calculated values, depending on the kind.
Field::Field(Dataset* dataset, const FieldDef& def, int index, int slot)
    : dataset_(dataset)
    , def_(def)
    , index_(index)
    , slot_(slot)
{
}

Dataset* Field::LookupDataSet() const
{
    return def_.lookupDataSet.data();
}

// The conversion uses the definition's type and size. An empty optional means the value cannot be
// converted, and that throws. A valid optional holding Null is returned as it is.
QVariant Field::ToStored(const QVariant& value) const
{
    const auto stored = detail::ConvertToStored(value, def_.type, def_.size);
    if (!stored)
        ThrowConversion(value, def_.type, def_.name);
    return *stored;
}

// BCD is the only type transformed here: the stored qint64 is divided by kBcdScale and returned as
// a double. Null BCD values and every other type pass through unchanged.
QVariant Field::FromStored(const QVariant& stored) const
{
    if (def_.type == FieldType::BCD && stored.isValid())
        return QVariant(double(stored.toLongLong()) / double(detail::kBcdScale));
    return stored;
}

// A negative index marks a field whose dataset has been closed, so reading throws instead of
// consulting the dataset. A dataset with no active record yields Null rather than an error.
QVariant Field::Value() const
{
    if (index_ < 0)
        throw DatasetError(QStringLiteral("Field '%1' belongs to a closed dataset").arg(def_.name));
    const detail::Record* record = dataset_->ActiveRecord();
    if (!record)
        return {};
    return dataset_->ReadValue(*this, *record);
}

void Field::SetValue(const QVariant& value)
{
    if (index_ < 0)
        throw DatasetError(QStringLiteral("Field '%1' belongs to a closed dataset").arg(def_.name));
    dataset_->WriteValue(*this, value);
}

bool Field::IsNull() const
{
    return !Value().isValid();
}

QString Field::AsString() const
{
    const QVariant value = Value();
    // BCD text is formatted with four decimals without group separators, then trailing zeros and a
    // bare decimal point are removed. For example, 12.5 becomes "12.5000" and then "12.5", and 3
    // becomes "3.0000" and then "3".
    if (def_.type == FieldType::BCD && value.isValid()) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QString text = locale.toString(value.toDouble(), 'f', 4);
        const QString point = locale.decimalPoint();
        if (text.contains(point)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(point))
                text.chop(point.size());
        }
        return text;
    }
    return detail::FormatVariant(value);
}

namespace {

// Converts the current value to the requested type with no size limit, whatever the field's own
// type is. Null, or a conversion that yields Null, gives the caller's empty default. A value that
// does not convert throws, naming the requested type rather than the field's.
template <typename T> T Converted(const Field& field, FieldType as, T empty)
{
    const QVariant value = field.Value();
    if (!value.isValid())
        return empty;
    const auto stored = detail::ConvertToStored(value, as, 0);
    if (!stored)
        ThrowConversion(value, as, field.FieldName());
    if (!stored->isValid())
        return empty;
    return stored->value<T>();
}

} // namespace

qint32 Field::AsInteger() const
{
    return Converted<qint32>(*this, FieldType::Integer, 0);
}

qint64 Field::AsLargeInt() const
{
    return Converted<qint64>(*this, FieldType::LargeInt, 0);
}

double Field::AsFloat() const
{
    return Converted<double>(*this, FieldType::Float, 0.0);
}

bool Field::AsBoolean() const
{
    return Converted<bool>(*this, FieldType::Boolean, false);
}

QDateTime Field::AsDateTime() const
{
    return Converted<QDateTime>(*this, FieldType::DateTime, QDateTime());
}

// A Null value gives an invalid QDateTime, whose date() is an invalid QDate.
QDate Field::AsDate() const
{
    return AsDateTime().date();
}

// Byte-array values are returned as they are. Any other value is turned into its AsString text and
// encoded as UTF-8, so a BCD value yields its trimmed decimal text.
QByteArray Field::AsBytes() const
{
    const QVariant value = Value();
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return AsString().toUtf8();
}

// Passes the text on unchanged, so parsing it into the field's type happens in the same write path
// as every other setter.
void Field::SetAsString(const QString& value)
{
    SetValue(value);
}

} // namespace dotarix
