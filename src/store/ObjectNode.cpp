/*
 * Holds the values and the object tree of the object stream. PropertyValue pairs a ValueTag with a
 * variant payload. The factory functions choose the tag, and the To... accessors check it and
 * throw InvalidPropertyValue on a mismatch, so a payload is only read under a tag that stores it.
 * ObjectNode carries a class name, a name, flag bits, named properties and child nodes, and names
 * are matched without regard to case.
 */
#include "store/ObjectNode.h"

#include "store/ObjectStreamError.h"

#include <algorithm>

namespace dotarix {

bool IsIntegerTag(ValueTag tag)
{
    return tag == ValueTag::Int8 || tag == ValueTag::Int16 || tag == ValueTag::Int32
        || tag == ValueTag::Int64;
}

bool IsStringTag(ValueTag tag)
{
    return tag == ValueTag::String || tag == ValueTag::LString || tag == ValueTag::WString
        || tag == ValueTag::Utf8String;
}

PropertyValue::PropertyValue(ValueTag tag, Payload payload)
    : tag_(tag)
    , payload_(std::move(payload))
{
}

// Picks the narrowest integer tag that holds the value: 100 → Int8, 200 → Int16, 40000 → Int32,
// 2^40 → Int64. The payload is a qint64 in every case.
PropertyValue PropertyValue::Integer(qint64 value)
{
    ValueTag tag = ValueTag::Int64;
    if (value >= -128 && value <= 127)
        tag = ValueTag::Int8;
    else if (value >= -32768 && value <= 32767)
        tag = ValueTag::Int16;
    else if (value >= INT32_MIN && value <= INT32_MAX)
        tag = ValueTag::Int32;
    return PropertyValue(tag, value);
}

// Keeps the caller's integer tag instead of the narrowest one. A tag that is not an integer tag
// throws.
PropertyValue PropertyValue::IntegerWithTag(qint64 value, ValueTag tag)
{
    if (!IsIntegerTag(tag))
        throw ObjectStreamError::InvalidPropertyValue();
    return PropertyValue(tag, value);
}

PropertyValue PropertyValue::Extended(long double value)
{
    return PropertyValue(ValueTag::Extended, value);
}

PropertyValue PropertyValue::String(const QString& text)
{
    return PropertyValue(ValueTag::String, text);
}

PropertyValue PropertyValue::WideString(const QString& text)
{
    return PropertyValue(ValueTag::WString, text);
}

PropertyValue PropertyValue::Utf8String(const QString& text)
{
    return PropertyValue(ValueTag::Utf8String, text);
}

// Works like the other string factories, except that the caller chooses the tag. Only the four
// string tags are accepted.
PropertyValue PropertyValue::StringWithTag(const QString& text, ValueTag tag)
{
    if (!IsStringTag(tag))
        throw ObjectStreamError::InvalidPropertyValue();
    return PropertyValue(tag, text);
}

PropertyValue PropertyValue::Ident(const QString& identifier)
{
    return PropertyValue(ValueTag::Ident, identifier);
}

PropertyValue PropertyValue::Boolean(bool value)
{
    // A boolean is carried by the tag alone, and the payload is empty.
    return PropertyValue(value ? ValueTag::True : ValueTag::False, std::monostate {});
}

PropertyValue PropertyValue::Binary(const QByteArray& bytes)
{
    return PropertyValue(ValueTag::Binary, bytes);
}

PropertyValue PropertyValue::Set(const QStringList& elements)
{
    return PropertyValue(ValueTag::Set, elements);
}

PropertyValue PropertyValue::Nil()
{
    return PropertyValue(ValueTag::Nil, std::monostate {});
}

PropertyValue PropertyValue::List(const std::vector<PropertyValue>& items)
{
    return PropertyValue(ValueTag::List, items);
}

PropertyValue PropertyValue::Collection(const std::vector<CollectionItem>& items)
{
    return PropertyValue(ValueTag::Collection, items);
}

PropertyValue PropertyValue::Single(float value)
{
    return PropertyValue(ValueTag::Single, value);
}

// Stores the amount times 10000 as an integer, so 12.3456 is passed as 123456.
PropertyValue PropertyValue::Currency(qint64 scaledBy10000)
{
    return PropertyValue(ValueTag::Currency, scaledBy10000);
}

PropertyValue PropertyValue::Date(double daysSince18991230)
{
    return PropertyValue(ValueTag::Date, daysSince18991230);
}

qint64 PropertyValue::ToInteger() const
{
    if (!IsInteger())
        throw ObjectStreamError::InvalidPropertyValue();
    return std::get<qint64>(payload_);
}

long double PropertyValue::ToExtended() const
{
    // Widens every numeric tag to long double. Integers keep their value, currency is divided by
    // 10000 (123456 → 12.3456), and a date gives its day count. Any other tag throws.
    switch (tag_) {
    case ValueTag::Extended:
        return std::get<long double>(payload_);
    case ValueTag::Int8:
    case ValueTag::Int16:
    case ValueTag::Int32:
    case ValueTag::Int64:
        return static_cast<long double>(std::get<qint64>(payload_));
    case ValueTag::Single:
        return std::get<float>(payload_);
    case ValueTag::Currency:
        return static_cast<long double>(std::get<qint64>(payload_)) / 10000.0L;
    case ValueTag::Date:
        return std::get<double>(payload_);
    default:
        throw ObjectStreamError::InvalidPropertyValue();
    }
}

QString PropertyValue::ToString() const
{
    if (!IsString())
        throw ObjectStreamError::InvalidPropertyValue();
    return std::get<QString>(payload_);
}

QString PropertyValue::ToIdent() const
{
    // Besides real identifiers, the tags that carry no payload are returned under their spelled
    // names. This lets a Boolean, nil or Null value be read where an identifier is expected.
    switch (tag_) {
    case ValueTag::Ident:
        return std::get<QString>(payload_);
    case ValueTag::False:
        return QStringLiteral("False");
    case ValueTag::True:
        return QStringLiteral("True");
    case ValueTag::Nil:
        return QStringLiteral("nil");
    case ValueTag::Null:
        return QStringLiteral("Null");
    default:
        throw ObjectStreamError::InvalidPropertyValue();
    }
}

bool PropertyValue::ToBoolean() const
{
    if (!IsBoolean())
        throw ObjectStreamError::InvalidPropertyValue();
    // The result comes from the tag alone, since there is no payload to read.
    return tag_ == ValueTag::True;
}

// Returns a reference into the payload, which stays valid only while this value is alive and
// unchanged.
const QByteArray& PropertyValue::ToBinary() const
{
    if (tag_ != ValueTag::Binary)
        throw ObjectStreamError::InvalidPropertyValue();
    return std::get<QByteArray>(payload_);
}

const QStringList& PropertyValue::ToSet() const
{
    if (tag_ != ValueTag::Set)
        throw ObjectStreamError::InvalidPropertyValue();
    return std::get<QStringList>(payload_);
}

const std::vector<PropertyValue>& PropertyValue::ToList() const
{
    if (tag_ != ValueTag::List)
        throw ObjectStreamError::InvalidPropertyValue();
    return std::get<std::vector<PropertyValue>>(payload_);
}

const std::vector<CollectionItem>& PropertyValue::ToCollection() const
{
    if (tag_ != ValueTag::Collection)
        throw ObjectStreamError::InvalidPropertyValue();
    return std::get<std::vector<CollectionItem>>(payload_);
}

float PropertyValue::ToSingle() const
{
    if (tag_ != ValueTag::Single)
        throw ObjectStreamError::InvalidPropertyValue();
    return std::get<float>(payload_);
}

qint64 PropertyValue::ToCurrencyScaled() const
{
    if (tag_ != ValueTag::Currency)
        throw ObjectStreamError::InvalidPropertyValue();
    return std::get<qint64>(payload_);
}

double PropertyValue::ToDate() const
{
    if (tag_ != ValueTag::Date)
        throw ObjectStreamError::InvalidPropertyValue();
    return std::get<double>(payload_);
}

// Gives mutable access to a list's items so that nested values can be edited in place. Other tags
// throw, as in ToList.
std::vector<PropertyValue>& PropertyValue::ListItems()
{
    if (tag_ != ValueTag::List)
        throw ObjectStreamError::InvalidPropertyValue();
    return std::get<std::vector<PropertyValue>>(payload_);
}

std::vector<CollectionItem>& PropertyValue::CollectionItems()
{
    if (tag_ != ValueTag::Collection)
        throw ObjectStreamError::InvalidPropertyValue();
    return std::get<std::vector<CollectionItem>>(payload_);
}

bool PropertyValue::operator==(const PropertyValue& other) const
{
    // Integers and Windows-1250 strings compare by value: their tag is only an encoding.
    const bool sameKind = tag_ == other.tag_ || (IsInteger() && other.IsInteger())
        || ((tag_ == ValueTag::String || tag_ == ValueTag::LString)
            && (other.tag_ == ValueTag::String || other.tag_ == ValueTag::LString));
    // Int8 5 equals Int64 5, and a String equals an LString with the same text. WString and
    // Utf8String match only their own tag.
    if (!sameKind)
        return false;
    if (tag_ == ValueTag::Extended || tag_ == ValueTag::Single || tag_ == ValueTag::Date) {
        // Bitwise, so that NaN payloads and signed zeros count as written.
        const auto bits = [](const Payload& p) {
            QByteArray raw;
            if (const auto* e = std::get_if<long double>(&p)) {
                // Compares only the first ten bytes, the extent of the 80-bit format, or all of it
                // where long double is 8 bytes. Any bytes after the tenth are excluded.
                raw = QByteArray(
                    reinterpret_cast<const char*>(e), std::min<qsizetype>(sizeof(long double), 10));
            } else if (const auto* f = std::get_if<float>(&p)) {
                raw = QByteArray(reinterpret_cast<const char*>(f), sizeof(float));
            } else if (const auto* d = std::get_if<double>(&p)) {
                raw = QByteArray(reinterpret_cast<const char*>(d), sizeof(double));
            }
            return raw;
        };
        // Bitwise comparison makes two NaNs with the same bits equal, and makes 0.0 differ from
        // −0.0.
        return bits(payload_) == bits(other.payload_);
    }
    // Remaining kinds compare payloads with the variant's operator==, which requires the same
    // alternative and equal contents.
    return payload_ == other.payload_;
}

// Returns the first property whose name matches without regard to case, or null. The pointer
// refers into Properties and is only good until that list changes.
const PropertyValue* CollectionItem::Find(const QString& name) const
{
    for (const Property& property : Properties) {
        if (property.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &property.Value;
    }
    return nullptr;
}

void ObjectNode::SetInherited(bool on)
{
    // Sets or clears only this one bit and leaves the other flags as they were.
    Flags = on ? (Flags | ObjectInherited) : (Flags & ~ObjectInherited);
}

void ObjectNode::SetInline(bool on)
{
    Flags = on ? (Flags | ObjectInline) : (Flags & ~ObjectInline);
}

// The flag and the position change together. With a position, the flag is set and the value
// stored; without one, the flag is cleared and the position reset to 0.
void ObjectNode::SetChildPosition(std::optional<qint64> position)
{
    if (position) {
        Flags |= ObjectChildPosition;
        ChildPosition = *position;
    } else {
        Flags &= ~ObjectChildPosition;
        ChildPosition = 0;
    }
}

const PropertyValue* ObjectNode::Find(const QString& propertyName) const
{
    for (const Property& property : Properties) {
        if (property.Name.compare(propertyName, Qt::CaseInsensitive) == 0)
            return &property.Value;
    }
    return nullptr;
}

// Replaces the value of the first property that matches without regard to case, keeping that
// property's spelling and place. A new name is appended at the end.
void ObjectNode::Set(const QString& propertyName, const PropertyValue& value)
{
    for (Property& property : Properties) {
        if (property.Name.compare(propertyName, Qt::CaseInsensitive) == 0) {
            property.Value = value;
            return;
        }
    }
    Append(propertyName, value);
}

// Does not check for an existing name, so a property can appear twice. Find and Set then use the
// first one.
void ObjectNode::Append(const QString& propertyName, const PropertyValue& value)
{
    Properties.push_back(Property { propertyName, value });
}

// Removes every property that matches without regard to case, and reports whether any was removed.
bool ObjectNode::Remove(const QString& propertyName)
{
    const auto before = Properties.size();
    std::erase_if(Properties, [&](const Property& property) {
        return property.Name.compare(propertyName, Qt::CaseInsensitive) == 0;
    });
    return Properties.size() != before;
}

// The returned reference points to the element stored in Children, so changes made through it
// reach the tree.
ObjectNode& ObjectNode::AddChild(const QString& className, const QString& name)
{
    ObjectNode child;
    child.ClassName = className;
    child.Name = name;
    Children.push_back(std::move(child));
    return Children.back();
}

// Searches depth first in the order of Children, checking each child before that child's own
// children, and returns the first name that matches without regard to case. This node's own name
// is not checked.
const ObjectNode* ObjectNode::FindChild(const QString& name) const
{
    for (const ObjectNode& child : Children) {
        if (child.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &child;
        if (const ObjectNode* found = child.FindChild(name))
            return found;
    }
    return nullptr;
}

ObjectNode* ObjectNode::FindChild(const QString& name)
{
    // Reuses the const search and removes const from the result, which is valid because this node
    // itself is not const.
    return const_cast<ObjectNode*>(std::as_const(*this).FindChild(name));
}

} // namespace dotarix
