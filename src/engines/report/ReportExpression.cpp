/*
 * Parses report expressions into a tree and evaluates that tree against a scope that supplies
 * fields, variables, functions and row iteration. The recursive-descent Parser reads one token
 * ahead and builds nodes by precedence: OR, AND, NOT, comparisons and IN, additive operators and
 * &, multiplicative operators, unary minus, then primaries. It limits both recursion depth and
 * tree depth. The Evaluator converts values loosely between numbers, text and dates. An unresolved
 * field, variable or function clears its ok flag, and Evaluate then returns null.
 */
#include "engines/report/ReportExpression.h"

#include "engines/report/ReportFormat.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace dotarix {

namespace {

// Node kinds. Literal is the default, so a node whose op is never set simply holds its value; NULL
// is a Literal with an invalid value.
enum class Op {
    Literal,
    Field,
    Variable,
    Call,
    Not,
    Negate,
    And,
    Or,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    In,
    Add,
    Subtract,
    Multiply,
    Divide,
    Join,
};

} // namespace

// One node of the parse tree. It owns its children in operand order: for In the tested value comes
// first, followed by the list items; for Call the children are the arguments.
class TReportExpressionNode {
public:
    Op op = Op::Literal;
    QVariant value; // literals
    QString name; // fields: data source; variables and calls: upper-case name
    QString field;
    std::vector<std::unique_ptr<TReportExpressionNode>> children;
    int depth = 1; // levels of the tree below and including this node
};

namespace {

using Node = TReportExpressionNode;

// Thrown only inside the parser and caught in TReportExpression::Parse, which turns it into error
// text.
struct ParseError {
    QString message;
};

// A Number token keeps both its text and its parsed value. A String token holds its text with the
// quotes removed and doubled quotes collapsed.
struct Token {
    enum Kind { End, Number, String, Word, Symbol } kind = End;
    QString text;
    double number = 0;
};

class Parser {
public:
    // The first token is read at once, so token_ always holds the next unread token.
    explicit Parser(const QString& text)
        : text_(text)
    {
        Next();
    }

    std::unique_ptr<Node> ParseAll()
    {
        auto node = ParseOr();
        // Tokens left over after a complete expression are an error; for example, "a b" parses a
        // and then stops at b.
        if (token_.kind != Token::End)
            throw ParseError { QStringLiteral("nečekané '%1'").arg(token_.text) };
        return node;
    }

private:
    void SkipSpaces()
    {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
    }

    void Next()
    {
        SkipSpaces();
        token_ = {};
        if (pos_ >= text_.size())
            return;
        const QChar c = text_[pos_];
        if (c.isDigit()) {
            const qsizetype start = pos_;
            while (pos_ < text_.size() && (text_[pos_].isDigit() || text_[pos_] == QLatin1Char('.')))
                ++pos_;
            bool ok = false;
            token_.kind = Token::Number;
            token_.text = text_.mid(start, pos_ - start);
            token_.number = token_.text.toDouble(&ok);
            if (!ok)
                throw ParseError { QStringLiteral("neplatné číslo '%1'").arg(token_.text) };
            return;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            ++pos_;
            QString value;
            for (;;) {
                if (pos_ >= text_.size())
                    throw ParseError { QStringLiteral("neukončený řetězec") };
                // Either quote character may delimit a string. Doubling it inside the string
                // stands for one quote, so 'it''s' reads as it's.
                if (text_[pos_] == c) {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == c) {
                        value += c;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                value += text_[pos_++];
            }
            token_.kind = Token::String;
            token_.text = value;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = pos_;
            // After the first character a word may also contain '#', so A#1 is a single word.
            while (pos_ < text_.size()
                && (text_[pos_].isLetterOrNumber() || text_[pos_] == QLatin1Char('_')
                    || text_[pos_] == QLatin1Char('#')))
                ++pos_;
            token_.kind = Token::Word;
            token_.text = text_.mid(start, pos_ - start);
            return;
        }
        // Two-character operators are tried before single ones, so "<=" is not read as '<'
        // followed by '='.
        static const QStringList twoChar { QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
            QStringLiteral("!=") };
        const QString two = text_.mid(pos_, 2);
        token_.kind = Token::Symbol;
        if (twoChar.contains(two)) {
            token_.text = two;
            pos_ += 2;
            return;
        }
        if (QStringLiteral("=<>+-*/&(),.").contains(c)) {
            token_.text = c;
            ++pos_;
            return;
        }
        throw ParseError { QStringLiteral("neznámý znak '%1'").arg(c) };
    }

    bool IsWord(const char* word) const
    {
        return token_.kind == Token::Word
            && token_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool IsSymbol(const char* symbol) const
    {
        return token_.kind == Token::Symbol && token_.text == QLatin1String(symbol);
    }
    void Expect(const char* symbol)
    {
        if (!IsSymbol(symbol))
            throw ParseError { QStringLiteral("očekáváno '%1'").arg(QLatin1String(symbol)) };
        Next();
    }

    // Every binary node is measured as it is built, so the tree-depth limit is checked at each
    // operator.
    static std::unique_ptr<Node> Binary(Op op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>();
        node->op = op;
        node->children.push_back(std::move(left));
        node->children.push_back(std::move(right));
        return Measured(std::move(node));
    }

    // Nesting deeper than any template needs is refused rather than run off the stack.
    static constexpr int MaxDepth = 200;
    // A chain of binary operators is read in a loop but makes a tree one level deeper per
    // operator, and evaluating or freeing the tree recurses through every level: trees
    // deeper than this are refused as well.
    static constexpr int MaxTreeDepth = 1000;

    // A node's depth is one more than its deepest child, and a leaf keeps 1. For example, a+b+c
    // builds Add(Add(a,b),c): the inner Add has depth 2 and the outer Add has depth 3.
    static std::unique_ptr<Node> Measured(std::unique_ptr<Node> node)
    {
        for (const auto& child : node->children)
            node->depth = std::max(node->depth, child->depth + 1);
        if (node->depth > MaxTreeDepth)
            throw ParseError { QStringLiteral("příliš hluboko vnořený výraz") };
        return node;
    }

    // Scope guard that counts active parse frames. The destructor undoes the increment on a normal
    // return and while a ParseError unwinds, so the count stays balanced.
    struct Deeper {
        explicit Deeper(int& depth)
            : depth_(depth)
        {
            if (++depth_ > MaxDepth)
                throw ParseError { QStringLiteral("příliš hluboko vnořený výraz") };
        }
        ~Deeper() { --depth_; }
        int& depth_;
    };

    std::unique_ptr<Node> ParseOr()
    {
        // Only ParseOr, ParseNot and ParseUnary count depth. Parentheses, call and IN arguments,
        // NOT chains and minus chains all recurse through these three.
        const Deeper deeper(depth_);
        auto left = ParseAnd();
        // Operators at one level loop instead of recursing and fold to the left, so "a OR b OR c"
        // becomes (a OR b) OR c.
        while (IsWord("OR")) {
            Next();
            left = Binary(Op::Or, std::move(left), ParseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> ParseAnd()
    {
        auto left = ParseNot();
        while (IsWord("AND")) {
            Next();
            left = Binary(Op::And, std::move(left), ParseNot());
        }
        return left;
    }

    std::unique_ptr<Node> ParseNot()
    {
        const Deeper deeper(depth_);
        // NOT binds more loosely than comparisons, so "NOT a = b" means NOT (a = b).
        if (IsWord("NOT")) {
            Next();
            auto node = std::make_unique<Node>();
            node->op = Op::Not;
            node->children.push_back(ParseNot());
            return Measured(std::move(node));
        }
        return ParseComparison();
    }

    std::unique_ptr<Node> ParseComparison()
    {
        auto left = ParseAdditive();
        struct Pair {
            const char* symbol;
            Op op;
        };
        // Only one comparison is taken. In "a = b = c" the second '=' is left unread and is later
        // refused as a parse error.
        static const Pair pairs[] = { { "=", Op::Equal }, { "<>", Op::NotEqual }, { "!=", Op::NotEqual },
            { "<=", Op::LessEqual }, { ">=", Op::GreaterEqual }, { "<", Op::Less }, { ">", Op::Greater } };
        for (const Pair& pair : pairs) {
            if (IsSymbol(pair.symbol)) {
                Next();
                return Binary(pair.op, std::move(left), ParseAdditive());
            }
        }
        // IN takes a parenthesised list that may be empty, and each item is a full expression, as
        // in x IN (1, 2+1).
        if (IsWord("IN")) {
            Next();
            Expect("(");
            auto node = std::make_unique<Node>();
            node->op = Op::In;
            node->children.push_back(std::move(left));
            if (!IsSymbol(")")) {
                node->children.push_back(ParseOr());
                while (IsSymbol(",")) {
                    Next();
                    node->children.push_back(ParseOr());
                }
            }
            Expect(")");
            return Measured(std::move(node));
        }
        return left;
    }

    std::unique_ptr<Node> ParseAdditive()
    {
        // '&' sits at the same level as + and -, so 'a' & 1 + 2 reads as ('a' & 1) + 2.
        auto left = ParseMultiplicative();
        for (;;) {
            if (IsSymbol("+")) {
                Next();
                left = Binary(Op::Add, std::move(left), ParseMultiplicative());
            } else if (IsSymbol("-")) {
                Next();
                left = Binary(Op::Subtract, std::move(left), ParseMultiplicative());
            } else if (IsSymbol("&")) {
                Next();
                left = Binary(Op::Join, std::move(left), ParseMultiplicative());
            } else {
                return left;
            }
        }
    }

    std::unique_ptr<Node> ParseMultiplicative()
    {
        auto left = ParseUnary();
        for (;;) {
            if (IsSymbol("*")) {
                Next();
                left = Binary(Op::Multiply, std::move(left), ParseUnary());
            } else if (IsSymbol("/")) {
                Next();
                left = Binary(Op::Divide, std::move(left), ParseUnary());
            } else {
                return left;
            }
        }
    }

    std::unique_ptr<Node> ParseUnary()
    {
        const Deeper deeper(depth_);
        // Unary minus binds tighter than * and / and may repeat, so --x becomes Negate(Negate(x)).
        if (IsSymbol("-")) {
            Next();
            auto node = std::make_unique<Node>();
            node->op = Op::Negate;
            node->children.push_back(ParseUnary());
            return Measured(std::move(node));
        }
        return ParsePrimary();
    }

    std::unique_ptr<Node> ParsePrimary()
    {
        auto node = std::make_unique<Node>();
        switch (token_.kind) {
        case Token::Number:
            node->value = token_.number;
            Next();
            return node;
        case Token::String:
            node->value = token_.text;
            Next();
            return node;
        case Token::Symbol:
            // Parentheses return the inner tree itself and add no node and no depth.
            if (IsSymbol("(")) {
                Next();
                auto inner = ParseOr();
                Expect(")");
                return inner;
            }
            throw ParseError { QStringLiteral("nečekané '%1'").arg(token_.text) };
        case Token::End:
            throw ParseError { QStringLiteral("neúplný výraz") };
        case Token::Word:
            break;
        }
        const QString word = token_.text;
        Next();
        // A word followed by '.' is a field reference, source.field. The field part may be a word
        // or a quoted string.
        if (IsSymbol(".")) {
            Next();
            node->op = Op::Field;
            node->name = word;
            if (token_.kind != Token::Word && token_.kind != Token::String)
                throw ParseError { QStringLiteral("za '%1.' chybí název pole").arg(word) };
            node->field = token_.text;
            Next();
            return node;
        }
        // Function, constant and variable names are compared in upper case, so true, True and TRUE
        // are the same. Source and field names keep their case.
        const QString upper = word.toUpper();
        if (IsSymbol("(")) {
            Next();
            node->op = Op::Call;
            node->name = upper;
            if (!IsSymbol(")")) {
                node->children.push_back(ParseOr());
                while (IsSymbol(",")) {
                    Next();
                    node->children.push_back(ParseOr());
                }
            }
            Expect(")");
            return Measured(std::move(node));
        }
        // TRUE and FALSE become bool literals and NULL becomes an empty literal, so these words
        // cannot name variables. The '(' test comes first, so TRUE() would still be parsed as a
        // call.
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
            node->value = upper == QLatin1String("TRUE");
            return node;
        }
        if (upper == QLatin1String("NULL"))
            return node;
        node->op = Op::Variable;
        node->name = upper;
        return node;
    }

    // Only a reference to the caller's text is kept, so the Parser must not outlive that text;
    // Parse keeps both within one scope.
    const QString& text_;
    qsizetype pos_ = 0;
    Token token_;
    int depth_ = 0;
};

bool IsNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Null and blank text count as 0. Text is tried with the current locale first and then in C
// notation, so under a locale with a decimal comma both "1,5" and "1.5" read as 1.5. Dates never
// convert to numbers.
bool NumberOf(const QVariant& v, double& number)
{
    if (IsNull(v)) {
        number = 0;
        return true;
    }
    bool ok = false;
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        if (text.isEmpty()) {
            number = 0;
            return true;
        }
        number = QLocale().toDouble(text, &ok);
        if (!ok)
            number = text.toDouble(&ok);
        return ok;
    }
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return false;
    number = v.toDouble(&ok);
    return ok;
}

// Only real numeric and bool types count here; text that looks numeric does not, so two strings
// are compared as text.
bool IsNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QString TextOf(const QVariant& v)
{
    return FormatReportValue(v, {});
}

// <0, 0, >0
int Compare(const QVariant& a, const QVariant& b)
{
    double x = 0;
    double y = 0;
    // Values compare as numbers when either side is a number and both convert, so 10 vs '9' gives
    // 10 > 9, while '10' vs '9' compares as text and comes out less. Two dates compare as
    // date-times. Anything else compares its formatted text, case-sensitively.
    if ((IsNumeric(a) || IsNumeric(b)) && NumberOf(a, x) && NumberOf(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    const bool dateA = a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime;
    const bool dateB = b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime;
    if (dateA && dateB) {
        const QDateTime p = a.toDateTime();
        const QDateTime q = b.toDateTime();
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    return QString::compare(TextOf(a), TextOf(b), Qt::CaseSensitive);
}

QVariant Arithmetic(Op op, const QVariant& a, const QVariant& b)
{
    double x = 0;
    double y = 0;
    // Null counts as 0, so null + 5 gives 5. When either side is not numeric, + concatenates the
    // two texts and the other operators give null. Division by zero also gives null.
    if (!NumberOf(a, x) || !NumberOf(b, y)) {
        if (op == Op::Add)
            return TextOf(a) + TextOf(b);
        return {};
    }
    switch (op) {
    case Op::Add:
        return x + y;
    case Op::Subtract:
        return x - y;
    case Op::Multiply:
        return x * y;
    case Op::Divide:
        if (y == 0)
            return {};
        return x / y;
    default:
        return {};
    }
}

// Evaluates one tree against a scope. ok starts true, any unresolved name clears it, and nothing
// sets it back.
class Evaluator {
public:
    Evaluator(const TReportExpressionScope& scope)
        : scope_(scope)
    {
    }

    bool ok = true;

    QVariant Eval(const Node& node)
    {
        switch (node.op) {
        case Op::Literal:
            return node.value;
        case Op::Field: {
            bool found = false;
            QVariant value = scope_.FieldValue(node.name, node.field, found);
            // A missing field does not stop evaluation; only the final check in Evaluate discards
            // the result.
            ok = ok && found;
            return value;
        }
        case Op::Variable: {
            bool found = false;
            QVariant value = scope_.Variable(node.name, found);
            ok = ok && found;
            return value;
        }
        case Op::Call:
            return Call(node);
        case Op::Not:
            return !ReportValueIsTrue(Eval(*node.children[0]));
        case Op::Negate: {
            double x = 0;
            if (!NumberOf(Eval(*node.children[0]), x))
                return {};
            return -x;
        }
        case Op::And:
            // And and Or short-circuit through C++ && and ||, so the right side is not evaluated,
            // and cannot clear ok, when the left side already decides.
            return ReportValueIsTrue(Eval(*node.children[0])) && ReportValueIsTrue(Eval(*node.children[1]));
        case Op::Or:
            return ReportValueIsTrue(Eval(*node.children[0])) || ReportValueIsTrue(Eval(*node.children[1]));
        case Op::Equal:
            return Compare(Eval(*node.children[0]), Eval(*node.children[1])) == 0;
        case Op::NotEqual:
            return Compare(Eval(*node.children[0]), Eval(*node.children[1])) != 0;
        case Op::Less:
            return Compare(Eval(*node.children[0]), Eval(*node.children[1])) < 0;
        case Op::Greater:
            return Compare(Eval(*node.children[0]), Eval(*node.children[1])) > 0;
        case Op::LessEqual:
            return Compare(Eval(*node.children[0]), Eval(*node.children[1])) <= 0;
        case Op::GreaterEqual:
            return Compare(Eval(*node.children[0]), Eval(*node.children[1])) >= 0;
        case Op::In: {
            const QVariant left = Eval(*node.children[0]);
            bool found = false;
            // Every list item is evaluated even after a match, so an unresolved name anywhere in
            // the list still clears ok. An empty list gives false.
            for (std::size_t i = 1; i < node.children.size(); ++i)
                found = Compare(left, Eval(*node.children[i])) == 0 || found;
            return found;
        }
        case Op::Add:
        case Op::Subtract:
        case Op::Multiply:
        case Op::Divide:
            return Arithmetic(node.op, Eval(*node.children[0]), Eval(*node.children[1]));
        case Op::Join:
            return TextOf(Eval(*node.children[0])) + TextOf(Eval(*node.children[1]));
        }
        return {};
    }

private:
    QVariant Call(const Node& node)
    {
        const QString& name = node.name;
        const auto& args = node.children;
        // IF evaluates only the chosen branch, so the other branch may refer to names that do not
        // resolve.
        if (name == QLatin1String("IF") && args.size() == 3)
            return ReportValueIsTrue(Eval(*args[0])) ? Eval(*args[1]) : Eval(*args[2]);
        if (name == QLatin1String("EMPTY") && args.size() == 1)
            return TextOf(Eval(*args[0])).trimmed().isEmpty();
        if (name == QLatin1String("TRIM") && args.size() == 1)
            return TextOf(Eval(*args[0])).trimmed();
        if (name == QLatin1String("UPPER") && args.size() == 1)
            return TextOf(Eval(*args[0])).toUpper();
        // COUNT takes a bare variable name as the scope to iterate. Its callback counts each time
        // ForEachScopeRow calls it, re-evaluating the optional condition on every call.
        if (name == QLatin1String("COUNT") && (args.size() == 1 || args.size() == 2)
            && args[0]->op == Op::Variable) {
            int count = 0;
            scope_.ForEachScopeRow(args[0]->name, [&] {
                if (args.size() == 1 || ReportValueIsTrue(Eval(*args[1])))
                    ++count;
            });
            return count;
        }
        // SUM evaluates its field inside the callback, so it reads the value current at each call.
        // Values that do not convert, or that are infinite or NaN, are skipped.
        if (name == QLatin1String("SUM") && (args.size() == 1 || args.size() == 2)
            && args[0]->op == Op::Field) {
            double sum = 0;
            scope_.ForEachScopeRow(args[0]->name, [&] {
                if (args.size() == 2 && !ReportValueIsTrue(Eval(*args[1])))
                    return;
                double x = 0;
                if (NumberOf(Eval(*args[0]), x) && std::isfinite(x))
                    sum += x;
            });
            return sum;
        }
        // Any other name, or a built-in used with a different argument count or form, goes to the
        // scope's functions with all arguments evaluated first.
        QVariantList values;
        for (const auto& arg : args)
            values << Eval(*arg);
        bool found = false;
        QVariant result = scope_.CallFunction(name, values, found);
        ok = ok && found;
        return result;
    }

    const TReportExpressionScope& scope_;
};

} // namespace

TReportExpression::TReportExpression() = default;
TReportExpression::~TReportExpression() = default;
TReportExpression::TReportExpression(TReportExpression&&) noexcept = default;
TReportExpression& TReportExpression::operator=(TReportExpression&&) noexcept = default;

// On a parse error the expression has no tree, so Evaluate returns null with ok false. The error
// text is written only when a pointer is given.
TReportExpression TReportExpression::Parse(const QString& text, QString* error)
{
    TReportExpression expression;
    try {
        Parser parser(text);
        expression.root_ = parser.ParseAll();
    } catch (const ParseError& e) {
        if (error != nullptr)
            *error = e.message;
    }
    return expression;
}

QVariant TReportExpression::Evaluate(const TReportExpressionScope& scope, bool& ok) const
{
    // ok is false both for an expression with no tree and when any name failed to resolve; in both
    // cases the value is null.
    ok = false;
    if (!root_)
        return {};
    Evaluator evaluator(scope);
    QVariant value = evaluator.Eval(*root_);
    ok = evaluator.ok;
    return ok ? value : QVariant();
}

// Null is false and bools are taken as they are. Numbers are true when non-zero, and anything else
// is judged by its formatted text through ReportTextIsTrue.
bool ReportValueIsTrue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (IsNumeric(value))
        return value.toDouble() != 0;
    return ReportTextIsTrue(TextOf(value));
}

} // namespace dotarix
