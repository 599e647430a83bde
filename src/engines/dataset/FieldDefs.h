#pragma once

#include <QList>
#include <QPointer>
#include <QString>

namespace dotarix {

class Dataset;

enum class FieldType : quint8 {
    String = 1, // QString, at most Size characters
    Memo, // QString of any length
    Integer, // qint32
    LargeInt, // qint64
    Float, // double
    BCD, // fixed decimal with up to 4 decimals, kept as qint64 x 10^4; read as double
    Boolean, // bool
    Date, // QDate
    Time, // QTime
    DateTime, // QDateTime (local wall-clock time)
    Blob, // QByteArray
};

enum class FieldKind : quint8 {
    Data, // stored in the records and in the data packet
    Calculated, // computed by the dataset's calc-fields handler, cached per record
    Lookup, // KeyFields of this dataset found in LookupDataSet's LookupKeyFields, showing LookupResultField
};

// Lower-case English name of a type ("string", "integer", ...), used in messages.
QString FieldTypeName(FieldType type);

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters for String; 0 elsewhere
    bool required = false;
    int precision = 0; // digits of a BCD value (informational)
    FieldKind kind = FieldKind::Data;

    // Lookup fields only. Several fields are separated by ';'.
    QString keyFields {};
    QPointer<Dataset> lookupDataSet {};
    QString lookupKeyFields {};
    QString lookupResultField {};

    bool operator==(const FieldDef& other) const = default;
};

// The definitions from which CreateDataSet builds the fields. Names are unique,
// compared without regard to letter case.
class FieldDefs {
public:
    // Appends a definition; a duplicate or empty name throws DatasetError.
    FieldDef& Add(const FieldDef& def);
    FieldDef& Add(const QString& name, FieldType type, int size = 0, bool required = false);

    void Clear() { defs_.clear(); }
    int Count() const { return int(defs_.size()); }
    bool IsEmpty() const { return defs_.isEmpty(); }
    const FieldDef& operator[](int index) const { return defs_[index]; }
    FieldDef& operator[](int index) { return defs_[index]; }
    int IndexOf(QStringView name) const; // -1 when absent
    const FieldDef* Find(QStringView name) const;
    void Remove(int index) { defs_.removeAt(index); }

    QList<FieldDef>::const_iterator begin() const { return defs_.begin(); }
    QList<FieldDef>::const_iterator end() const { return defs_.end(); }

    bool operator==(const FieldDefs& other) const = default;

private:
    QList<FieldDef> defs_;
};

} // namespace dotarix
