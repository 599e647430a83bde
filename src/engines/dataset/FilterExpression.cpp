/*
 * Compiles a textual filter condition against a dataset into a tree of nodes, then tests records
 * with that tree. Parser reads one token ahead and descends by precedence: OR, AND, NOT,
 * comparison, additive, multiplicative, unary, primary. Field names are resolved through a
 * callback, either into nodes that read a record slot directly or into nodes that call the
 * dataset's ReadValue. A comparison between a data field and a constant becomes a specialised node
 * that reads the stored QVariant without building a Val; all other comparisons go through Val and
 * CompareVals. Every node carries a StaticKind, used for checks at compile time, and a depth that
 * is capped at kMaxDepth, while nesting_ caps the parser's recursion.
 */
#include "engines/dataset/FilterExpression.h"

#include "engines/dataset/Dataset.h"
#include "engines/dataset/Record.h"
#include "engines/dataset/ValueConversion.h"

#include <cmath>
#include <functional>
#include <vector>

namespace dotarix {

namespace detail {

// A value met while evaluating. Texts either view stored data (s) or own their
// characters (own, when owned is set).
struct Val {
    // Date values keep a day number in n, just as Num keeps its number. This lets dates take part
    // in ordering and arithmetic with plain numbers.
    enum Kind : quint8 { Null, Bool, Num, Str, Date };
    Kind kind = Null;
    bool owned = false;
    bool b = false;
    double n = 0;
    // s only points at characters held elsewhere, such as a record's stored QString or a constant
    // node's text, so a View is valid only while that holder lives. Computed texts use own
    // instead.
    QStringView s;
    QString own;

    QStringView Text() const { return owned ? QStringView(own) : s; }
    static Val Boolean(bool value)
    {
        Val v;
        v.kind = Bool;
        v.b = value;
        return v;
    }
    static Val Number(double value, Kind kind = Num)
    {
        Val v;
        v.kind = kind;
        v.n = value;
        return v;
    }
    static Val Owned(QString text)
    {
        Val v;
        v.kind = Str;
        v.owned = true;
        v.own = std::move(text);
        return v;
    }
    static Val View(QStringView text)
    {
        Val v;
        v.kind = Str;
        v.s = text;
        return v;
    }
};

// What a node is known to yield before evaluation.
enum class StaticKind { Unknown, Null, Bool, Num, Str, Date };

// Eval gives a node's value. Test decides whether a record passes, and by default only a Bool that
// is true passes, so Null or a non-boolean result rejects the record. Every boolean node overrides
// Test to skip building a Val, and its Eval simply wraps Test.
class FilterNode {
public:
    // Leaves get depth 1. Inner nodes receive their children's maximum depth plus one.
    explicit FilterNode(StaticKind kind, int depth = 1)
        : kind_(kind)
        , depth_(depth)
    {
    }
    virtual ~FilterNode() = default;
    virtual Val Eval(const Record& record) const = 0;
    virtual bool Test(const Record& record) const
    {
        const Val v = Eval(record);
        return v.kind == Val::Bool && v.b;
    }
    StaticKind Kind() const { return kind_; }
    int Depth() const { return depth_; }

private:
    StaticKind kind_;
    int depth_;
};

} // namespace detail

using detail::FilterNode;
using detail::Record;
using detail::StaticKind;
using detail::Val;

namespace {

using NodePtr = std::shared_ptr<const FilterNode>;

// One limit serves two purposes. Checked compares it with a tree's height, and nesting_ compares
// it with the number of open parentheses, function calls and prefix operators during parsing.
constexpr int kMaxDepth = 200;

// Gives one more than the deepest child. For example, children of depth 1 and 3 give 4.
int DepthOf(std::initializer_list<const NodePtr*> nodes)
{
    int depth = 0;
    for (const NodePtr* node : nodes)
        depth = std::max(depth, (*node)->Depth());
    return depth + 1;
}

// --- values ---------------------------------------------------------------------

Val FromVariant(const QVariant& value, FieldType type)
{
    // Converts by the field's declared type rather than the variant's own type. Null becomes a
    // Null Val. Blob values are always Null, so they never compare, and Date, Time and DateTime
    // all become day numbers of kind Date.
    if (!value.isValid())
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return Val::Owned(value.toString());
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
        return Val::Number(value.toDouble());
    case FieldType::BCD:
        // Calculated BCD values come as double, stored ones as scaled integers.
        return Val::Number(value.typeId() == QMetaType::LongLong
                ? double(value.toLongLong()) / detail::kBcdScale
                : value.toDouble());
    case FieldType::Boolean:
        return Val::Boolean(value.toBool());
    case FieldType::Date:
        return Val::Number(detail::DayNumber(value.toDate()), Val::Date);
    case FieldType::Time:
        return Val::Number(detail::DayNumber(value.toTime()), Val::Date);
    case FieldType::DateTime:
        return Val::Number(detail::DayNumber(value.toDateTime()), Val::Date);
    case FieldType::Blob:
        return {};
    }
    return {};
}

// Predicts at compile time the same kind that FromVariant and DataFieldNode produce at run time.
// Blob is statically Null because its values always evaluate to Null.
StaticKind KindOf(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return StaticKind::Str;
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::BCD:
        return StaticKind::Num;
    case FieldType::Boolean:
        return StaticKind::Bool;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return StaticKind::Date;
    case FieldType::Blob:
        return StaticKind::Null;
    }
    return StaticKind::Unknown;
}

// Tries a full date or date-time parse first and then a time on its own. Text that is neither
// gives nullopt. This is used both when coercing constants at compile time and when comparing at
// run time.
std::optional<double> TextToDay(QStringView text)
{
    if (const auto dt = detail::ParseDateTime(text))
        return detail::DayNumber(*dt);
    if (const auto t = detail::ParseTime(text))
        return detail::DayNumber(*t);
    return std::nullopt;
}

enum class CmpOp { Eq, Ne, Lt, Le, Gt, Ge };

// Turns a three-way result into the truth of the operator. For example, Le holds for -1 and 0.
bool Holds(CmpOp op, int c)
{
    switch (op) {
    case CmpOp::Eq:
        return c == 0;
    case CmpOp::Ne:
        return c != 0;
    case CmpOp::Lt:
        return c < 0;
    case CmpOp::Le:
        return c <= 0;
    case CmpOp::Gt:
        return c > 0;
    case CmpOp::Ge:
        return c >= 0;
    }
    return false;
}

// Uses only operator<, so it works for bool (false orders before true) as well as for double.
template <typename T> int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Orders two values; nullopt when they cannot be compared (a Null among them).
std::optional<int> CompareVals(const Val& a, const Val& b)
{
    // Null on either side makes the values incomparable, and every caller treats that as not
    // holding. So both x = NULL and x <> NULL fail; IS NULL is the test for Null.
    if (a.kind == Val::Null || b.kind == Val::Null)
        return std::nullopt;
    // Two texts compare by UTF-16 code unit and are case-sensitive. The result is reduced to -1, 0
    // or 1 so that Holds can read it.
    if (a.kind == Val::Str && b.kind == Val::Str) {
        const int c = a.Text().compare(b.Text());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // If either side is boolean, both are read as booleans: a number is true when it is nonzero,
    // and text goes through ParseBoolean. For example, a Boolean field = 1 compares true with true
    // and gives 0. Text that does not parse makes the pair incomparable.
    if (a.kind == Val::Bool || b.kind == Val::Bool) {
        auto asBool = [](const Val& v) -> std::optional<bool> {
            if (v.kind == Val::Bool)
                return v.b;
            if (v.kind == Val::Num)
                return v.n != 0;
            if (v.kind == Val::Str)
                return detail::ParseBoolean(v.Text());
            return std::nullopt;
        };
        const auto x = asBool(a);
        const auto y = asBool(b);
        if (!x || !y)
            return std::nullopt;
        return Order(*x, *y);
    }
    // Otherwise the comparison is numeric. If either side is a Date, text on the other side is
    // parsed as a date or time by TextToDay; otherwise it is parsed with ParseNumber. A Bool
    // cannot reach this point.
    auto asNumber = [](const Val& v, bool asDate) -> std::optional<double> {
        if (v.kind == Val::Num || v.kind == Val::Date)
            return v.n;
        if (v.kind == Val::Str)
            return asDate ? TextToDay(v.Text()) : detail::ParseNumber(v.Text());
        return std::nullopt;
    };
    // For example, a Date value against the text '2020-01-01' parses that text into a day number
    // before ordering.
    const bool dates = a.kind == Val::Date || b.kind == Val::Date;
    const auto x = asNumber(a, dates);
    const auto y = asNumber(b, dates);
    if (!x || !y)
        return std::nullopt;
    return Order(*x, *y);
}

// '_' matches exactly one character, '%' matches any run including an empty one, and every other
// character must match exactly, case-sensitively. The whole text must be consumed. For example,
// "abc" against "a%c" matches 'a', records the star, fails 'b' against 'c', lets the star absorb
// 'b', then matches 'c'.
bool Like(QStringView text, QStringView pattern)
{
    // Greedy wildcard match with one backtracking point: linear for the patterns
    // filters use, never worse than quadratic.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < text.size()) {
        // A literal or '_' match advances both positions. The '%' test stops a literal '%' in the
        // text from being matched by a '%' in the pattern through this branch.
        if (p < pattern.size() && (pattern[p] == QLatin1Char('_') || pattern[p] == text[t])
            && pattern[p] != QLatin1Char('%')) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            // Remembers where the latest '%' sits and where in the text it began to match,
            // initially matching nothing.
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            // On a mismatch after a star, the star absorbs one more text character and matching
            // resumes just after the star. Only the latest star is retried.
            p = starP + 1;
            t = ++starT;
        } else {
            // A mismatch with no earlier '%' cannot be recovered.
            return false;
        }
    }
    // Trailing '%' characters match the empty remainder, so "ab" matches "ab%%".
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

// --- nodes --------------------------------------------------------------------

class ConstNode final : public FilterNode {
public:
    // The static kind follows the constant's own kind, so a constant made from a Num or a Date
    // stays numeric or date-typed for coercion and the fast paths.
    explicit ConstNode(Val value)
        : FilterNode(value.kind == Val::Null ? StaticKind::Null
                : value.kind == Val::Bool    ? StaticKind::Bool
                : value.kind == Val::Str     ? StaticKind::Str
                : value.kind == Val::Date    ? StaticKind::Date
                                             : StaticKind::Num)
        , value_(std::move(value))
    {
    }
    // A text constant returns a view onto its own stored copy instead of copying it, so evaluating
    // it allocates nothing. The view is valid for as long as the node.
    Val Eval(const Record&) const override
    {
        Val v = value_;
        if (v.kind == Val::Str) {
            v.owned = false;
            v.own.clear();
            v.s = value_.Text();
        }
        return v;
    }
    const Val& Value() const { return value_; }

private:
    Val value_;
};

class DataFieldNode final : public FilterNode {
public:
    DataFieldNode(int slot, FieldType type)
        : FilterNode(KindOf(type))
        , slot_(slot)
        , type_(type)
    {
    }
    Val Eval(const Record& record) const override
    {
        // slot_ indexes the record's stored values. HasValue decides what counts as Null.
        const QVariant& v = record.values[size_t(slot_)];
        if (!detail::HasValue(v))
            return {};
        // Reads the payload through constData, with no conversion, for the common types. This
        // needs the slot to hold exactly the representation ToStored produces: QString, qint32,
        // qint64, double, or qint64 scaled by kBcdScale for BCD.
        switch (type_) {
        case FieldType::String:
        case FieldType::Memo:
            return Val::View(*static_cast<const QString*>(v.constData()));
        case FieldType::Integer:
            return Val::Number(*static_cast<const qint32*>(v.constData()));
        case FieldType::LargeInt:
            return Val::Number(double(*static_cast<const qint64*>(v.constData())));
        case FieldType::Float:
            return Val::Number(*static_cast<const double*>(v.constData()));
        case FieldType::BCD:
            return Val::Number(double(*static_cast<const qint64*>(v.constData())) / detail::kBcdScale);
        // Boolean, date, time and blob values take the slower, general conversion.
        default:
            return FromVariant(v, type_);
        }
    }
    int Slot() const { return slot_; }
    FieldType Type() const { return type_; }

private:
    int slot_;
    FieldType type_;
};

// Used for fields that are not data fields. read_ is called on every evaluation, so the cost of
// the dataset's ReadValue is paid once per record tested.
class ComputedFieldNode final : public FilterNode {
public:
    ComputedFieldNode(std::function<QVariant(const Record&)> read, FieldType type)
        : FilterNode(KindOf(type))
        , read_(std::move(read))
        , type_(type)
    {
    }
    Val Eval(const Record& record) const override { return FromVariant(read_(record), type_); }

private:
    std::function<QVariant(const Record&)> read_;
    FieldType type_;
};

class CompareNode final : public FilterNode {
public:
    CompareNode(CmpOp op, NodePtr left, NodePtr right)
        : FilterNode(StaticKind::Bool, DepthOf({ &left, &right }))
        , op_(op)
        , left_(std::move(left))
        , right_(std::move(right))
    {
    }
    Val Eval(const Record& record) const override { return Val::Boolean(Test(record)); }
    // Compares the two evaluated operands in their original order. An incomparable pair, such as
    // one with a Null or text that does not parse, fails every operator, including Ne.
    bool Test(const Record& record) const override
    {
        const auto c = CompareVals(left_->Eval(record), right_->Eval(record));
        return c && Holds(op_, *c);
    }

private:
    CmpOp op_;
    NodePtr left_;
    NodePtr right_;
};

// A text field against a constant text: the common filter, kept free of copies.
class TextFieldCompareNode final : public FilterNode {
public:
    // The fixed depth of 2 matches the field-plus-constant pair this node replaces.
    TextFieldCompareNode(CmpOp op, int slot, QString constant)
        : FilterNode(StaticKind::Bool, 2)
        , op_(op)
        , slot_(slot)
        , constant_(std::move(constant))
    {
    }
    Val Eval(const Record& record) const override { return Val::Boolean(Test(record)); }
    // A Null field fails every operator, including Ne, just as CompareVals does. Eq and Ne use
    // plain string equality; the ordering operators use QString::compare, which is case-sensitive
    // like the general path.
    bool Test(const Record& record) const override
    {
        const QVariant& v = record.values[size_t(slot_)];
        if (!detail::HasValue(v))
            return false;
        const QString& text = *static_cast<const QString*>(v.constData());
        if (op_ == CmpOp::Eq)
            return text == constant_;
        if (op_ == CmpOp::Ne)
            return text != constant_;
        return Holds(op_, QString::compare(text, constant_));
    }

private:
    CmpOp op_;
    int slot_;
    QString constant_;
};

// A numeric field against a constant number.
class NumberFieldCompareNode final : public FilterNode {
public:
    // The constant has already been coerced to a plain number, and the field's stored value is
    // brought into the same units before ordering.
    NumberFieldCompareNode(CmpOp op, int slot, FieldType type, double constant)
        : FilterNode(StaticKind::Bool, 2)
        , op_(op)
        , slot_(slot)
        , type_(type)
        , constant_(constant)
    {
    }
    Val Eval(const Record& record) const override { return Val::Boolean(Test(record)); }
    bool Test(const Record& record) const override
    {
        const QVariant& v = record.values[size_t(slot_)];
        if (!detail::HasValue(v))
            return false;
        double x;
        switch (type_) {
        case FieldType::Integer:
            x = *static_cast<const qint32*>(v.constData());
            break;
        case FieldType::LargeInt:
            x = double(*static_cast<const qint64*>(v.constData()));
            break;
        case FieldType::BCD:
            // Stored BCD is a scaled integer, so it is divided by kBcdScale before it is compared
            // with the constant.
            x = double(*static_cast<const qint64*>(v.constData())) / detail::kBcdScale;
            break;
        // Only Float reaches the default case, since the parser builds this node only for Integer,
        // LargeInt, BCD and Float.
        default:
            x = *static_cast<const double*>(v.constData());
            break;
        }
        return Holds(op_, Order(x, constant_));
    }

private:
    CmpOp op_;
    int slot_;
    FieldType type_;
    double constant_;
};

class LogicNode final : public FilterNode {
public:
    // All terms of one unbroken AND or OR chain sit in a single node. The caller passes the
    // deepest term's depth plus one.
    LogicNode(bool isAnd, std::vector<NodePtr> terms, int depth)
        : FilterNode(StaticKind::Bool, depth)
        , isAnd_(isAnd)
        , terms_(std::move(terms))
    {
    }
    Val Eval(const Record& record) const override { return Val::Boolean(Test(record)); }
    // Short-circuits on the first term that decides the result. For AND that is the first false
    // term, which returns false; for OR it is the first true term, which returns true. For
    // example, a OR b OR c with b true never evaluates c.
    bool Test(const Record& record) const override
    {
        for (const NodePtr& term : terms_) {
            if (term->Test(record) != isAnd_)
                return !isAnd_;
        }
        return isAnd_;
    }

private:
    bool isAnd_;
    std::vector<NodePtr> terms_;
};

class NotNode final : public FilterNode {
public:
    explicit NotNode(NodePtr operand)
        : FilterNode(StaticKind::Bool, DepthOf({ &operand }))
        , operand_(std::move(operand))
    {
    }
    Val Eval(const Record& record) const override { return Val::Boolean(Test(record)); }
    // Works on Test, not Eval, so NOT turns a failed comparison into a pass. NOT (x = 1) therefore
    // passes for a record where x is Null.
    bool Test(const Record& record) const override { return !operand_->Test(record); }

private:
    NodePtr operand_;
};

class IsNullNode final : public FilterNode {
public:
    IsNullNode(NodePtr operand, bool negated)
        : FilterNode(StaticKind::Bool, DepthOf({ &operand }))
        , operand_(std::move(operand))
        , negated_(negated)
    {
    }
    Val Eval(const Record& record) const override { return Val::Boolean(Test(record)); }
    bool Test(const Record& record) const override
    {
        // Only a Null result counts as null. negated_ flips the answer for IS NOT NULL.
        return (operand_->Eval(record).kind == Val::Null) != negated_;
    }

private:
    NodePtr operand_;
    bool negated_;
};

class LikeNode final : public FilterNode {
public:
    LikeNode(NodePtr text, NodePtr pattern, bool negated)
        : FilterNode(StaticKind::Bool, DepthOf({ &text, &pattern }))
        , text_(std::move(text))
        , pattern_(std::move(pattern))
        , negated_(negated)
    {
    }
    Val Eval(const Record& record) const override { return Val::Boolean(Test(record)); }
    bool Test(const Record& record) const override
    {
        const Val text = text_->Eval(record);
        const Val pattern = pattern_->Eval(record);
        // Both sides must be text when evaluated. A Null or a number on either side fails even
        // under NOT LIKE.
        if (text.kind != Val::Str || pattern.kind != Val::Str)
            return false;
        return Like(text.Text(), pattern.Text()) != negated_;
    }

private:
    NodePtr text_;
    NodePtr pattern_;
    bool negated_;
};

class InNode final : public FilterNode {
public:
    InNode(NodePtr operand, std::vector<NodePtr> items, bool negated, int depth)
        : FilterNode(StaticKind::Bool, depth)
        , operand_(std::move(operand))
        , items_(std::move(items))
        , negated_(negated)
    {
    }
    Val Eval(const Record& record) const override { return Val::Boolean(Test(record)); }
    // A Null operand fails both IN and NOT IN. Each item is compared in list order and the first
    // equal one decides the result; items that cannot be compared are passed over.
    bool Test(const Record& record) const override
    {
        const Val value = operand_->Eval(record);
        if (value.kind == Val::Null)
            return false;
        for (const NodePtr& item : items_) {
            const auto c = CompareVals(value, item->Eval(record));
            if (c && *c == 0)
                return !negated_;
        }
        return negated_;
    }

private:
    NodePtr operand_;
    std::vector<NodePtr> items_;
    bool negated_;
};

class ArithmeticNode final : public FilterNode {
public:
    ArithmeticNode(QChar op, NodePtr left, NodePtr right, StaticKind kind)
        : FilterNode(kind, DepthOf({ &left, &right }))
        , op_(op.unicode())
        , left_(std::move(left))
        , right_(std::move(right))
    {
    }
    // Null on either side gives Null, so the outcome is rejected unless it is tested with IS NULL.
    Val Eval(const Record& record) const override
    {
        const Val a = left_->Eval(record);
        const Val b = right_->Eval(record);
        if (a.kind == Val::Null || b.kind == Val::Null)
            return {};
        // Concatenation happens only when both sides are text at run time. With any other mix,
        // text operands are parsed as numbers, and text that does not parse gives Null.
        if (op_ == u'+' && a.kind == Val::Str && b.kind == Val::Str)
            return Val::Owned(a.Text().toString().append(b.Text()));
        auto number = [](const Val& v) -> std::optional<double> {
            if (v.kind == Val::Num || v.kind == Val::Date)
                return v.n;
            if (v.kind == Val::Str)
                return detail::ParseNumber(v.Text());
            return std::nullopt;
        };
        const auto x = number(a);
        const auto y = number(b);
        if (!x || !y)
            return {};
        // A date moved by days stays a date; the difference of two dates is days.
        const Val::Kind kind = (a.kind == Val::Date) != (b.kind == Val::Date) && op_ != u'*' && op_ != u'/'
            ? Val::Date
            : Val::Num;
        // Exactly one Date side under + or - gives a Date. For example, a date plus 7 is a date
        // seven days later, while a date minus a date is a number of days. * and / always give
        // Num.
        switch (op_) {
        case u'+':
            return Val::Number(*x + *y, kind);
        case u'-':
            return Val::Number(*x - *y, kind);
        case u'*':
            return Val::Number(*x * *y);
        // The default case is '/'. Dividing by zero gives Null rather than infinity.
        default:
            if (*y == 0)
                return {};
            return Val::Number(*x / *y);
        }
    }

private:
    char16_t op_;
    NodePtr left_;
    NodePtr right_;
};

class NegateNode final : public FilterNode {
public:
    explicit NegateNode(NodePtr operand)
        : FilterNode(StaticKind::Num, DepthOf({ &operand }))
        , operand_(std::move(operand))
    {
    }
    Val Eval(const Record& record) const override
    {
        // Only numbers and numeric text can be negated. Dates, booleans and Null give Null.
        // Negative number constants never reach this node because ParseUnary folds them.
        const Val v = operand_->Eval(record);
        if (v.kind == Val::Num)
            return Val::Number(-v.n);
        if (v.kind == Val::Str) {
            if (const auto d = detail::ParseNumber(v.Text()))
                return Val::Number(-*d);
        }
        return {};
    }

private:
    NodePtr operand_;
};

enum class Function { Upper, Lower, Trim, Substring };

class FunctionNode final : public FilterNode {
public:
    FunctionNode(Function function, std::vector<NodePtr> args, int depth)
        : FilterNode(StaticKind::Str, depth)
        , function_(function)
        , args_(std::move(args))
    {
    }
    Val Eval(const Record& record) const override
    {
        // The first argument is turned into text: Null stays Null, Bool becomes "True" or "False",
        // and numbers and day numbers are formatted through FormatVariant.
        const Val text = args_[0]->Eval(record);
        if (text.kind == Val::Null)
            return {};
        const QString s = text.kind == Val::Str ? text.Text().toString() : Textual(text);
        switch (function_) {
        case Function::Upper:
            return Val::Owned(s.toUpper());
        case Function::Lower:
            return Val::Owned(s.toLower());
        case Function::Trim:
            return Val::Owned(s.trimmed());
        case Function::Substring: {
            // substring takes a 1-based start and an optional length. A start or length that does
            // not evaluate to a number gives Null.
            const Val startVal = args_[1]->Eval(record);
            if (startVal.kind != Val::Num)
                return {};
            // Clamping before llround keeps huge or infinite values inside the qint64 range.
            qint64 start = qint64(std::llround(std::clamp(startVal.n, -1e15, 1e15)));
            qint64 length = qint64(s.size());
            if (args_.size() > 2) {
                const Val lengthVal = args_[2]->Eval(record);
                if (lengthVal.kind != Val::Num)
                    return {};
                length = qint64(std::llround(std::clamp(lengthVal.n, -1e15, 1e15)));
            }
            // A start before 1 shortens the length by the positions cut off. For example,
            // substring('abcdef', 0, 3) becomes start 1 with length 2 and gives "ab";
            // substring('abc', 2) gives "bc".
            if (start < 1) {
                length += start - 1;
                start = 1;
            }
            // A non-positive length or a start past the end gives empty text, not Null.
            if (length <= 0 || start > s.size())
                return Val::Owned(QString());
            return Val::Owned(s.mid(qsizetype(start - 1), qsizetype(std::min<qint64>(length, s.size()))));
        }
        }
        return {};
    }

private:
    // Dates reach this point as bare day numbers, so they are formatted as numbers.
    static QString Textual(const Val& v)
    {
        if (v.kind == Val::Bool)
            return v.b ? QStringLiteral("True") : QStringLiteral("False");
        return detail::FormatVariant(QVariant(v.n));
    }

    Function function_;
    std::vector<NodePtr> args_;
};

// --- lexer and parser -------------------------------------------------------------

enum class Tok { End, Ident, Number, String, Symbol, LParen, RParen, Comma };

struct Token {
    Tok kind = Tok::End;
    QString text;
    double number = 0;
    qsizetype pos = 0;
    bool quoted = false; // a field name in [] or "", never a keyword
};

// Keeps exactly one token of lookahead in token_, and Advance replaces it. text_ is held by
// reference, so the parsed text must outlive the parser, which it does inside Compile.
class Parser {
public:
    Parser(const QString& text, std::function<NodePtr(const QString&, qsizetype)> resolveField)
        : text_(text)
        , resolveField_(std::move(resolveField))
    {
        Advance();
    }

    // The whole input must be consumed, and the root must be boolean or of unknown kind. So text
    // left after a complete expression is rejected, and so are bare values such as 1 + 2.
    NodePtr ParseAll()
    {
        NodePtr root = ParseOr();
        if (token_.kind != Tok::End)
            Fail(token_.pos, QStringLiteral("nadbytečný text '%1'").arg(token_.text));
        if (root->Kind() != StaticKind::Bool && root->Kind() != StaticKind::Unknown)
            Fail(0, QStringLiteral("výraz není podmínka"));
        return root;
    }

private:
    [[noreturn]] void Fail(qsizetype pos, const QString& what) const
    {
        // Positions are shown 1-based. Every syntax error ends compilation with a DatasetError.
        throw DatasetError(QStringLiteral("Chyba ve filtru na pozici %1: %2").arg(pos + 1).arg(what));
    }

    // Builders pass each composite node through this check, so a tree deeper than kMaxDepth fails
    // as soon as it is built.
    NodePtr Checked(NodePtr node, qsizetype pos) const
    {
        if (node->Depth() > kMaxDepth)
            Fail(pos, QStringLiteral("výraz je příliš složitý"));
        return node;
    }

    bool IsKeyword(const char* word) const
    {
        // Quoted identifiers never count as keywords, so [AND] or "NULL" names a field. Keywords
        // match without regard to letter case.
        return token_.kind == Tok::Ident && !token_.quoted
            && token_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    bool IsSymbol(const char* symbol) const
    {
        return token_.kind == Tok::Symbol && token_.text == QLatin1String(symbol);
    }

    void Advance()
    {
        // Whitespace is skipped before every token, and pos records where the token starts, for
        // error messages.
        while (at_ < text_.size() && text_[at_].isSpace())
            ++at_;
        token_ = Token();
        token_.pos = at_;
        if (at_ >= text_.size())
            return;
        const QChar c = text_[at_];
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = at_;
            // After the first character, an identifier may also contain digits and dots, so a.b is
            // read as a single name.
            while (at_ < text_.size()
                && (text_[at_].isLetterOrNumber() || text_[at_] == QLatin1Char('_')
                    || text_[at_] == QLatin1Char('.')))
                ++at_;
            token_.kind = Tok::Ident;
            token_.text = text_.mid(start, at_ - start);
            return;
        }
        // A number starts with a digit, or with a dot followed by a digit. Digits and dots are
        // collected without checking how many dots there are, and an exponent is taken only when a
        // digit follows the 'e' and its optional sign.
        if (c.isDigit() || (c == QLatin1Char('.') && at_ + 1 < text_.size() && text_[at_ + 1].isDigit())) {
            const qsizetype start = at_;
            while (at_ < text_.size() && (text_[at_].isDigit() || text_[at_] == QLatin1Char('.')))
                ++at_;
            if (at_ < text_.size() && (text_[at_] == QLatin1Char('e') || text_[at_] == QLatin1Char('E'))) {
                qsizetype exp = at_ + 1;
                if (exp < text_.size() && (text_[exp] == QLatin1Char('+') || text_[exp] == QLatin1Char('-')))
                    ++exp;
                if (exp < text_.size() && text_[exp].isDigit()) {
                    at_ = exp;
                    while (at_ < text_.size() && text_[at_].isDigit())
                        ++at_;
                }
            }
            token_.kind = Tok::Number;
            token_.text = text_.mid(start, at_ - start);
            bool ok = false;
            // The C locale always treats '.' as the decimal point. Text such as "1.2.3", and
            // values that overflow to infinity, are rejected.
            token_.number = QLocale::c().toDouble(token_.text, &ok);
            if (!ok || !std::isfinite(token_.number))
                Fail(start, QStringLiteral("'%1' není platné číslo").arg(token_.text));
            return;
        }
        if (c == QLatin1Char('\'')) {
            QString value;
            qsizetype i = at_ + 1;
            for (;;) {
                if (i >= text_.size())
                    Fail(at_, QStringLiteral("neukončený řetězec"));
                if (text_[i] == QLatin1Char('\'')) {
                    // Inside a literal, a doubled quote stands for one quote, so 'it''s' becomes
                    // it's. Reaching the end of the text without a closing quote is an error.
                    if (i + 1 < text_.size() && text_[i + 1] == QLatin1Char('\'')) {
                        value.append(QLatin1Char('\''));
                        i += 2;
                        continue;
                    }
                    break;
                }
                value.append(text_[i++]);
            }
            at_ = i + 1;
            token_.kind = Tok::String;
            token_.text = value;
            return;
        }
        if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            // A bracketed or double-quoted name ends at the first matching close character and has
            // no escapes, so a name cannot contain its own closing character.
            const qsizetype end = text_.indexOf(close, at_ + 1);
            if (end < 0)
                Fail(at_, QStringLiteral("neukončený název pole"));
            token_.kind = Tok::Ident;
            token_.text = text_.mid(at_ + 1, end - at_ - 1);
            token_.quoted = true;
            at_ = end + 1;
            return;
        }
        ++at_;
        switch (c.unicode()) {
        case u'(':
            token_.kind = Tok::LParen;
            token_.text = c;
            return;
        case u')':
            token_.kind = Tok::RParen;
            token_.text = c;
            return;
        case u',':
            token_.kind = Tok::Comma;
            token_.text = c;
            return;
        case u'=':
        case u'+':
        case u'-':
        case u'*':
        case u'/':
            token_.kind = Tok::Symbol;
            token_.text = c;
            return;
        // These characters can take a second one, forming <=, >=, <> or !=. A lone '!' is
        // rejected.
        case u'<':
        case u'>':
        case u'!':
            token_.kind = Tok::Symbol;
            token_.text = c;
            if (at_ < text_.size()
                && (text_[at_] == QLatin1Char('=')
                    || (c == QLatin1Char('<') && text_[at_] == QLatin1Char('>')))) {
                token_.text.append(text_[at_]);
                ++at_;
            }
            if (token_.text == QLatin1String("!"))
                Fail(token_.pos, QStringLiteral("neočekávaný znak '!'"));
            return;
        default:
            Fail(token_.pos, QStringLiteral("neočekávaný znak '%1'").arg(c));
        }
    }

    NodePtr ParseOr() { return ParseLogic(false); }

    // The OR level calls this same function with isAnd set for the AND level, so AND binds
    // tighter. For example, a OR b AND c parses as OR(a, AND(b, c)).
    NodePtr ParseLogic(bool isAnd)
    {
        const qsizetype pos = token_.pos;
        std::vector<NodePtr> terms;
        terms.push_back(isAnd ? ParseNot() : ParseLogic(true));
        while (IsKeyword(isAnd ? "AND" : "OR")) {
            Advance();
            terms.push_back(isAnd ? ParseNot() : ParseLogic(true));
        }
        // A single term is returned as it is, without a one-element LogicNode.
        if (terms.size() == 1)
            return terms.front();
        int depth = 0;
        for (const NodePtr& term : terms)
            depth = std::max(depth, term->Depth());
        return Checked(std::make_shared<LogicNode>(isAnd, std::move(terms), depth + 1), pos);
    }

    // Prefix operators recurse once per operator, so a long run of them is limited as
    // deeply nested parentheses are, before the stack runs out rather than after.
    void Enter(qsizetype pos)
    {
        if (++nesting_ > kMaxDepth)
            Fail(pos, QStringLiteral("výraz je příliš složitý"));
    }

    NodePtr ParseNot()
    {
        // NOT can repeat, so NOT NOT x is accepted. Enter counts each level so that a long run of
        // NOTs hits the limit.
        if (IsKeyword("NOT")) {
            const qsizetype pos = token_.pos;
            Advance();
            Enter(pos);
            NodePtr operand = ParseNot();
            --nesting_;
            return Checked(std::make_shared<NotNode>(std::move(operand)), pos);
        }
        return ParseComparison();
    }

    static std::optional<CmpOp> ComparisonOf(const QString& symbol)
    {
        if (symbol == QLatin1String("="))
            return CmpOp::Eq;
        if (symbol == QLatin1String("<>") || symbol == QLatin1String("!="))
            return CmpOp::Ne;
        if (symbol == QLatin1String("<"))
            return CmpOp::Lt;
        if (symbol == QLatin1String("<="))
            return CmpOp::Le;
        if (symbol == QLatin1String(">"))
            return CmpOp::Gt;
        if (symbol == QLatin1String(">="))
            return CmpOp::Ge;
        return std::nullopt;
    }

    // A text constant compared with a date or number is read as one when compiling.
    NodePtr Coerced(const NodePtr& constant, StaticKind target, qsizetype pos) const
    {
        // Only text constants change. An unparseable text against a Date or Num fails at compile
        // time, not during evaluation. For example, [Born] > '2020-01-01' gets a Date constant,
        // and [Qty] = '5' gets the number 5.
        const auto* node = dynamic_cast<const ConstNode*>(constant.get());
        if (!node || node->Value().kind != Val::Str)
            return constant;
        if (target == StaticKind::Date) {
            const auto day = TextToDay(node->Value().Text());
            if (!day)
                Fail(pos, QStringLiteral("'%1' není platné datum").arg(node->Value().Text()));
            return std::make_shared<ConstNode>(Val::Number(*day, Val::Date));
        }
        if (target == StaticKind::Num) {
            const auto number = detail::ParseNumber(node->Value().Text());
            if (!number)
                Fail(pos, QStringLiteral("'%1' není platné číslo").arg(node->Value().Text()));
            return std::make_shared<ConstNode>(Val::Number(*number));
        }
        return constant;
    }

    NodePtr MakeComparison(CmpOp op, NodePtr left, NodePtr right, qsizetype leftPos, qsizetype rightPos) const
    {
        // The right side is coerced to the left side's kind first, then the left to the right's,
        // so a text constant on either side adapts to the field it faces.
        right = Coerced(right, left->Kind(), rightPos);
        left = Coerced(left, right->Kind(), leftPos);
        // Field against constant, in either order, without the general machinery.
        const auto* field = dynamic_cast<const DataFieldNode*>(left.get());
        const auto* constant = dynamic_cast<const ConstNode*>(right.get());
        CmpOp fieldOp = op;
        // When the field is on the right, the operator is mirrored for the fast path. For example,
        // 5 < [Qty] becomes [Qty] > 5. Eq and Ne keep their meaning.
        if (!field || !constant) {
            field = dynamic_cast<const DataFieldNode*>(right.get());
            constant = dynamic_cast<const ConstNode*>(left.get());
            switch (op) {
            case CmpOp::Lt:
                fieldOp = CmpOp::Gt;
                break;
            case CmpOp::Le:
                fieldOp = CmpOp::Ge;
                break;
            case CmpOp::Gt:
                fieldOp = CmpOp::Lt;
                break;
            case CmpOp::Ge:
                fieldOp = CmpOp::Le;
                break;
            default:
                break;
            }
        }
        // The fast path applies only to a text field against a text constant and a numeric field
        // against a number constant. Every other pair, including dates and booleans, uses
        // CompareNode with the original operator and operand order.
        if (field && constant) {
            const Val& value = constant->Value();
            const FieldType type = field->Type();
            if ((type == FieldType::String || type == FieldType::Memo) && value.kind == Val::Str)
                return std::make_shared<TextFieldCompareNode>(
                    fieldOp, field->Slot(), value.Text().toString());
            const bool numeric = type == FieldType::Integer || type == FieldType::LargeInt
                || type == FieldType::Float || type == FieldType::BCD;
            if (numeric && value.kind == Val::Num)
                return std::make_shared<NumberFieldCompareNode>(fieldOp, field->Slot(), type, value.n);
        }
        return Checked(std::make_shared<CompareNode>(op, std::move(left), std::move(right)), leftPos);
    }

    NodePtr ParseComparison()
    {
        const qsizetype leftPos = token_.pos;
        NodePtr left = ParseAdditive();
        // A single comparison is taken. In a = b = c, the second '=' is left over and ParseAll
        // rejects it as extra text.
        if (token_.kind == Tok::Symbol) {
            if (const auto op = ComparisonOf(token_.text)) {
                Advance();
                const qsizetype rightPos = token_.pos;
                NodePtr right = ParseAdditive();
                return MakeComparison(*op, std::move(left), std::move(right), leftPos, rightPos);
            }
        }
        if (IsKeyword("IS")) {
            Advance();
            bool negated = false;
            if (IsKeyword("NOT")) {
                negated = true;
                Advance();
            }
            if (!IsKeyword("NULL"))
                Fail(token_.pos, QStringLiteral("očekáváno NULL"));
            Advance();
            return Checked(std::make_shared<IsNullNode>(std::move(left), negated), leftPos);
        }
        bool negated = false;
        // NOT at this level must be followed by LIKE or IN. Otherwise it would clash with the NOT
        // prefix handled by ParseNot.
        if (IsKeyword("NOT")) {
            negated = true;
            Advance();
            if (!IsKeyword("LIKE") && !IsKeyword("IN"))
                Fail(token_.pos, QStringLiteral("očekáváno LIKE nebo IN"));
        }
        if (IsKeyword("LIKE")) {
            Advance();
            NodePtr pattern = ParseAdditive();
            return Checked(std::make_shared<LikeNode>(std::move(left), std::move(pattern), negated), leftPos);
        }
        // The list needs at least one item. Each item is coerced to the operand's static kind, so
        // [Born] IN ('2020-01-01') turns the text into a date when compiling.
        if (IsKeyword("IN")) {
            Advance();
            if (token_.kind != Tok::LParen)
                Fail(token_.pos, QStringLiteral("očekávána '('"));
            Advance();
            std::vector<NodePtr> items;
            int depth = left->Depth();
            for (;;) {
                const qsizetype itemPos = token_.pos;
                NodePtr item = Coerced(ParseAdditive(), left->Kind(), itemPos);
                depth = std::max(depth, item->Depth());
                items.push_back(std::move(item));
                if (token_.kind == Tok::Comma) {
                    Advance();
                    continue;
                }
                if (token_.kind != Tok::RParen)
                    Fail(token_.pos, QStringLiteral("očekávána ')'"));
                Advance();
                break;
            }
            return Checked(
                std::make_shared<InNode>(std::move(left), std::move(items), negated, depth + 1), leftPos);
        }
        return left;
    }

    NodePtr ParseAdditive()
    {
        const qsizetype pos = token_.pos;
        NodePtr left = ParseMultiplicative();
        while (IsSymbol("+") || IsSymbol("-")) {
            const QChar op = token_.text[0];
            Advance();
            NodePtr right = ParseMultiplicative();
            StaticKind kind = StaticKind::Num;
            // The static result kind is text when either side of + is text, a date when exactly
            // one side is a date, and unknown when either side is unknown; anything else is
            // numeric.
            if (op == QLatin1Char('+')
                && (left->Kind() == StaticKind::Str || right->Kind() == StaticKind::Str))
                kind = StaticKind::Str;
            else if ((left->Kind() == StaticKind::Date) != (right->Kind() == StaticKind::Date))
                kind = StaticKind::Date;
            else if (left->Kind() == StaticKind::Unknown || right->Kind() == StaticKind::Unknown)
                kind = StaticKind::Unknown;
            left
                = Checked(std::make_shared<ArithmeticNode>(op, std::move(left), std::move(right), kind), pos);
        }
        return left;
    }

    NodePtr ParseMultiplicative()
    {
        const qsizetype pos = token_.pos;
        NodePtr left = ParseUnary();
        while (IsSymbol("*") || IsSymbol("/")) {
            const QChar op = token_.text[0];
            Advance();
            NodePtr right = ParseUnary();
            left = Checked(
                std::make_shared<ArithmeticNode>(op, std::move(left), std::move(right), StaticKind::Num),
                pos);
        }
        return left;
    }

    NodePtr ParseUnary()
    {
        // Unary plus is dropped. Unary minus on a number constant is folded into a new constant,
        // so -5 is a single ConstNode.
        if (IsSymbol("-") || IsSymbol("+")) {
            const bool negate = token_.text == QLatin1String("-");
            const qsizetype pos = token_.pos;
            Advance();
            Enter(pos);
            NodePtr operand = ParseUnary();
            --nesting_;
            if (!negate)
                return operand;
            if (const auto* constant = dynamic_cast<const ConstNode*>(operand.get());
                constant && constant->Value().kind == Val::Num) {
                return std::make_shared<ConstNode>(Val::Number(-constant->Value().n));
            }
            return Checked(std::make_shared<NegateNode>(std::move(operand)), pos);
        }
        return ParsePrimary();
    }

    NodePtr ParsePrimary()
    {
        const Token token = token_;
        switch (token.kind) {
        // Fail never returns, so there is no fall-through into the next case.
        case Tok::End:
            Fail(token.pos, QStringLiteral("očekáván výraz"));
        case Tok::Number:
            Advance();
            return std::make_shared<ConstNode>(Val::Number(token.number));
        case Tok::String:
            Advance();
            return std::make_shared<ConstNode>(Val::Owned(token.text));
        case Tok::LParen: {
            Advance();
            ++nesting_;
            if (nesting_ > kMaxDepth)
                Fail(token.pos, QStringLiteral("výraz je příliš složitý"));
            NodePtr inner = ParseOr();
            --nesting_;
            if (token_.kind != Tok::RParen)
                Fail(token_.pos, QStringLiteral("očekávána ')'"));
            Advance();
            return inner;
        }
        case Tok::Ident: {
            const bool quoted = token.quoted;
            Advance();
            // TRUE, FALSE, NULL and function calls are recognised only in unquoted names. An
            // unquoted name directly followed by '(' is a function call.
            if (!quoted) {
                if (token.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
                    return std::make_shared<ConstNode>(Val::Boolean(true));
                if (token.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
                    return std::make_shared<ConstNode>(Val::Boolean(false));
                if (token.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                    return std::make_shared<ConstNode>(Val());
                if (token_.kind == Tok::LParen)
                    return ParseFunction(token);
            }
            // Any other name is a field. The resolver throws for names the dataset does not know.
            return resolveField_(token.text, token.pos);
        }
        default:
            Fail(token.pos, QStringLiteral("neočekávaný symbol '%1'").arg(token.text));
        }
    }

    NodePtr ParseFunction(const Token& name)
    {
        static const struct {
            const char* name;
            Function function;
            int minArgs;
            int maxArgs;
        } functions[] = {
            { "upper", Function::Upper, 1, 1 },
            { "lower", Function::Lower, 1, 1 },
            { "trim", Function::Trim, 1, 1 },
            { "substring", Function::Substring, 2, 3 },
        };
        // Function names match case-insensitively against this fixed table. The argument count is
        // checked only after the closing parenthesis, and the error points at the function name.
        const auto* it = std::find_if(std::begin(functions), std::end(functions), [&](const auto& f) {
            return name.text.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0;
        });
        if (it == std::end(functions))
            Fail(name.pos, QStringLiteral("neznámá funkce '%1'").arg(name.text));
        Advance(); // (
        ++nesting_;
        if (nesting_ > kMaxDepth)
            Fail(name.pos, QStringLiteral("výraz je příliš složitý"));
        std::vector<NodePtr> args;
        int depth = 0;
        if (token_.kind != Tok::RParen) {
            for (;;) {
                // Each argument is a full expression, so a comparison can be passed; its boolean
                // result is then turned into text.
                NodePtr arg = ParseOr();
                depth = std::max(depth, arg->Depth());
                args.push_back(std::move(arg));
                if (token_.kind != Tok::Comma)
                    break;
                Advance();
            }
        }
        if (token_.kind != Tok::RParen)
            Fail(token_.pos, QStringLiteral("očekávána ')'"));
        Advance();
        --nesting_;
        if (int(args.size()) < it->minArgs || int(args.size()) > it->maxArgs)
            Fail(name.pos, QStringLiteral("nesprávný počet argumentů funkce '%1'").arg(name.text));
        return Checked(std::make_shared<FunctionNode>(it->function, std::move(args), depth + 1), name.pos);
    }

    const QString& text_;
    std::function<NodePtr(const QString&, qsizetype)> resolveField_;
    qsizetype at_ = 0;
    Token token_;
    // Counts open parentheses, function calls and prefix operators. The recursion fails once this
    // count passes kMaxDepth.
    int nesting_ = 0;
};

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(const FilterExpression&) = default;
FilterExpression& FilterExpression::operator=(const FilterExpression&) = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

// The text is always kept, but empty or whitespace-only text yields an expression without a root,
// which Evaluate treats as matching every record.
FilterExpression FilterExpression::Compile(const QString& text, const Dataset& dataset)
{
    FilterExpression result;
    result.text_ = text;
    if (text.trimmed().isEmpty())
        return result;
    auto resolveField = [&dataset, &text](const QString& name, qsizetype pos) -> NodePtr {
        const Field* field = dataset.FindField(name);
        if (!field) {
            throw DatasetError(
                QStringLiteral("Chyba ve filtru na pozici %1: neznámé pole '%2'").arg(pos + 1).arg(name));
        }
        Q_UNUSED(text);
        // Data fields read their stored slot directly. Other fields capture the dataset and the
        // field pointer and go through ReadValue, so the compiled expression relies on those
        // fields staying alive.
        if (field->IsData())
            return std::make_shared<DataFieldNode>(field->slot_, field->DataType());
        const Dataset* owner = &dataset;
        return std::make_shared<ComputedFieldNode>(
            [owner, field](const Record& record) { return owner->ReadValue(*field, record); },
            field->DataType());
    };
    Parser parser(text, resolveField);
    result.root_ = parser.ParseAll();
    return result;
}

bool FilterExpression::Evaluate(const Record& record) const
{
    // With no root every record passes; otherwise only a Test that returns true does.
    return !root_ || root_->Test(record);
}

bool FilterExpression::Matches(const Dataset& dataset) const
{
    const Record* record = dataset.ActiveRecord();
    // With no active record, no record matches.
    return record && Evaluate(*record);
}

} // namespace dotarix
