/*
 * Holds the list of field definitions and gives type names for messages. Add enforces non-blank
 * names that are unique without regard to letter case, and IndexOf and Find look names up with the
 * same case-insensitive comparison. Definitions are kept in insertion order, which is the order
 * callers iterate over.
 */
#include "engines/dataset/FieldDefs.h"

#include "engines/dataset/DatasetError.h"

namespace dotarix {

// Covers every enumerator. The trailing "unknown" is reached only by a value cast from outside the
// enum.
QString FieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return QStringLiteral("string");
    case FieldType::Memo:
        return QStringLiteral("memo");
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::LargeInt:
        return QStringLiteral("large integer");
    case FieldType::Float:
        return QStringLiteral("floating point");
    case FieldType::BCD:
        return QStringLiteral("BCD");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::Time:
        return QStringLiteral("time");
    case FieldType::DateTime:
        return QStringLiteral("date and time");
    case FieldType::Blob:
        return QStringLiteral("blob");
    }
    return QStringLiteral("unknown");
}

// A name made only of whitespace counts as missing. A duplicate is detected case-insensitively, so
// adding "Name" after "NAME" throws. The returned reference points into the list and is only good
// until the list next changes.
FieldDef& FieldDefs::Add(const FieldDef& def)
{
    if (def.name.trimmed().isEmpty())
        throw DatasetError(QStringLiteral("Field name missing"));
    if (IndexOf(def.name) >= 0)
        throw DatasetError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    defs_.append(def);
    return defs_.last();
}

// Builds a Data-kind definition with no lookup settings and routes it through the checked Add.
FieldDef& FieldDefs::Add(const QString& name, FieldType type, int size, bool required)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.required = required;
    return Add(def);
}

// A linear scan that returns the first case-insensitive match. Because Add rejects duplicates, at
// most one entry can match.
int FieldDefs::IndexOf(QStringView name) const
{
    for (int i = 0; i < defs_.size(); ++i) {
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const FieldDef* FieldDefs::Find(QStringView name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &defs_[index];
}

} // namespace dotarix
