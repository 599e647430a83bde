#pragma once

#include "engines/dataset/FieldDefs.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace dotarix {

class Dataset;

// One column of an active dataset. Fields are created and owned by their dataset
// (CreateDataSet, AddField) and live until it is closed.
//
// Value() and the As... getters read the dataset's current record (the record being
// edited in Edit/Insert state, the record being calculated or filtered inside those
// handlers). Null is an invalid QVariant. Setters convert to the field's type and
// throw DatasetError naming the field when the value does not convert; texts are
// read and written in the default QLocale, and reading also accepts '.' decimals
// and ISO dates. A String value longer than Size is cut to Size characters.
class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset* DataSet() const { return dataset_; }
    const QString& FieldName() const { return def_.name; }
    FieldType DataType() const { return def_.type; }
    FieldKind Kind() const { return def_.kind; }
    int Size() const { return def_.size; }
    int Precision() const { return def_.precision; }
    bool Required() const { return def_.required; }
    void SetRequired(bool required) { def_.required = required; }
    bool IsData() const { return def_.kind == FieldKind::Data; }
    bool IsCalculated() const { return def_.kind == FieldKind::Calculated; }
    bool IsLookup() const { return def_.kind == FieldKind::Lookup; }

    // Position in Dataset::Fields().
    int Index() const { return index_; }
    // The definition this field was created from, kind and lookup settings included.
    const FieldDef& Def() const { return def_; }

    const QString& KeyFields() const { return def_.keyFields; }
    Dataset* LookupDataSet() const;
    const QString& LookupKeyFields() const { return def_.lookupKeyFields; }
    const QString& LookupResultField() const { return def_.lookupResultField; }

    // Presentation hints for grids and controls; not stored in the data packet.
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? def_.name : displayLabel_; }
    void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    QVariant Value() const;
    void SetValue(const QVariant& value);
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    // Getters of a Null value give the empty text, 0, false, an invalid date-time
    // and an empty byte array.
    QString AsString() const;
    qint32 AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;
    QByteArray AsBytes() const;

    void SetAsString(const QString& value);
    void SetAsInteger(qint32 value) { SetValue(value); }
    void SetAsLargeInt(qint64 value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(value); }
    void SetAsDateTime(const QDateTime& value) { SetValue(value); }
    void SetAsDate(const QDate& value) { SetValue(value); }
    void SetAsBytes(const QByteArray& value) { SetValue(value); }

    // The value converted to the representation the dataset keeps for this field
    // (BCD as qint64 x 10^4, String cut to Size); throws DatasetError when it does
    // not convert. Null stays Null.
    QVariant ToStored(const QVariant& value) const;
    // The stored representation as Value() returns it.
    QVariant FromStored(const QVariant& stored) const;

private:
    friend class Dataset;
    friend class FilterExpression;
    friend class DataPacket;
    Field(Dataset* dataset, const FieldDef& def, int index, int slot);

    Dataset* dataset_;
    FieldDef def_;
    int index_;
    int slot_; // position among the stored values (data fields) or the calculated values
    QString displayLabel_;
    bool visible_ = true;
    bool readOnly_ = false;
};

} // namespace dotarix
