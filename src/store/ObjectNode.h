#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace dotarix {

// One-byte value tags of the object stream.
enum class ValueTag : quint8 {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
    Utf8String = 20,
};

constexpr quint8 kMaxValueTag = 20;

bool IsIntegerTag(ValueTag tag);
bool IsStringTag(ValueTag tag);

struct Property;
struct CollectionItem;

// A typed property value. Integers (tags 2, 3, 4, 19) and Windows-1250 strings (tags 6, 12)
// keep the tag they were read with, but a writer chooses the tag again from the value, so a
// value built with Integer() or String() needs no thought about its encoding.
class PropertyValue {
public:
    PropertyValue() = default; // Null

    static PropertyValue Integer(qint64 value);
    static PropertyValue Extended(long double value);
    static PropertyValue String(const QString& text); // tag 6 or 12
    static PropertyValue WideString(const QString& text); // tag 18
    static PropertyValue Utf8String(const QString& text); // tag 20
    static PropertyValue Ident(const QString& identifier);
    static PropertyValue Boolean(bool value);
    static PropertyValue Binary(const QByteArray& bytes);
    static PropertyValue Set(const QStringList& elements);
    static PropertyValue Nil();
    static PropertyValue List(const std::vector<PropertyValue>& items);
    static PropertyValue Collection(const std::vector<CollectionItem>& items);
    static PropertyValue Single(float value);
    static PropertyValue Currency(qint64 scaledBy10000);
    static PropertyValue Date(double daysSince18991230);
    // As read: an integer with tag 2, 3, 4 or 19, a text with tag 6, 12, 18 or 20.
    static PropertyValue IntegerWithTag(qint64 value, ValueTag tag);
    static PropertyValue StringWithTag(const QString& text, ValueTag tag);

    ValueTag Tag() const { return tag_; }
    bool IsNull() const { return tag_ == ValueTag::Null; }
    bool IsInteger() const { return IsIntegerTag(tag_); }
    bool IsString() const { return IsStringTag(tag_); }
    bool IsBoolean() const { return tag_ == ValueTag::False || tag_ == ValueTag::True; }

    // Typed access; each throws "Invalid property value" when the tag does not hold that kind.
    qint64 ToInteger() const;
    long double ToExtended() const; // also from integers, single, currency and date
    double ToDouble() const { return static_cast<double>(ToExtended()); }
    QString ToString() const; // tags 6, 12, 18, 20
    QString ToIdent() const;
    bool ToBoolean() const;
    const QByteArray& ToBinary() const;
    const QStringList& ToSet() const;
    const std::vector<PropertyValue>& ToList() const;
    const std::vector<CollectionItem>& ToCollection() const;
    float ToSingle() const;
    qint64 ToCurrencyScaled() const;
    double ToDate() const;

    // Mutable access for builders (the definition compiler adds to lists and collections).
    std::vector<PropertyValue>& ListItems();
    std::vector<CollectionItem>& CollectionItems();

    bool operator==(const PropertyValue& other) const;
    bool operator!=(const PropertyValue& other) const { return !(*this == other); }

private:
    using Payload = std::variant<std::monostate, qint64, long double, float, double, QString, QByteArray,
        QStringList, std::vector<PropertyValue>, std::vector<CollectionItem>>;
    PropertyValue(ValueTag tag, Payload payload);

    ValueTag tag_ = ValueTag::Null;
    Payload payload_;
};

struct Property {
    QString Name; // may be a dotted path such as "Font.Name"
    PropertyValue Value;

    bool operator==(const Property& other) const = default;
};

// One item of a collection value (a grid column, ...): an optional index and its properties.
struct CollectionItem {
    std::optional<qint64> Index;
    std::vector<Property> Properties;

    const PropertyValue* Find(const QString& name) const;
    bool operator==(const CollectionItem& other) const = default;
};

// Prefix flags of an object entry.
enum ObjectFlag : quint8 {
    ObjectInherited = 1,
    ObjectChildPosition = 2,
    ObjectInline = 4,
};

// One object entry of the stream with its properties in stream order and its children.
struct ObjectNode {
    quint8 Flags = 0;
    qint64 ChildPosition = 0; // meaningful when Flags has ObjectChildPosition
    QString ClassName;
    QString Name;
    std::vector<Property> Properties;
    std::vector<ObjectNode> Children;

    bool IsInherited() const { return Flags & ObjectInherited; }
    bool IsInline() const { return Flags & ObjectInline; }
    bool HasChildPosition() const { return Flags & ObjectChildPosition; }
    void SetInherited(bool on);
    void SetInline(bool on);
    void SetChildPosition(std::optional<qint64> position);

    // Property names compare case-insensitively, as component properties do.
    const PropertyValue* Find(const QString& propertyName) const;
    bool Has(const QString& propertyName) const { return Find(propertyName) != nullptr; }
    // Replaces the value of an existing property or appends a new one.
    void Set(const QString& propertyName, const PropertyValue& value);
    void Append(const QString& propertyName, const PropertyValue& value);
    bool Remove(const QString& propertyName);

    ObjectNode& AddChild(const QString& className, const QString& name);
    // Depth-first search of the children (not this node) by object name, case-insensitive.
    const ObjectNode* FindChild(const QString& name) const;
    ObjectNode* FindChild(const QString& name);

    bool operator==(const ObjectNode& other) const = default;
};

} // namespace dotarix
