#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace dotarix {

// What an expression reads while it is evaluated: the current row of the report's data
// sources, the engine's variables (PAGE#, LINE#, DATE ...), functions registered by the
// caller, and aggregates over the rows of a data source.
class TReportExpressionScope {
public:
    virtual ~TReportExpressionScope() = default;
    // found false for a data source or field that is not bound.
    virtual QVariant FieldValue(const QString& dataset, const QString& field, bool& found) const = 0;
    virtual QVariant Variable(const QString& name, bool& found) const = 0;
    virtual QVariant CallFunction(const QString& name, const QVariantList& arguments, bool& found) const = 0;
    // Visits the rows an aggregate over the data source runs over: visit sees each row as
    // the current one of that source.
    virtual void ForEachScopeRow(const QString& dataset, const std::function<void()>& visit) const = 0;
};

class TReportExpressionNode;

// A parsed expression of a report template. The language:
//   literals     12, 1.5, "text" or 'text', TRUE, FALSE, NULL
//   fields       dsNAME.FIELD or dsNAME."FIELD"
//   variables    PAGE#, TOTALPAGES#, LINE#, DATE, TIME and those of the engine
//   operators    OR, AND, NOT, = <> < > <= >=, x IN (a, b, ...), + - * /, & (joins texts)
//   functions    IF(c, a, b), EMPTY(x), COUNT(dsNAME [, c]), SUM(dsNAME.FIELD [, c]),
//                TRIM(x), UPPER(x) and those the caller registers (an OP(...) test of the
//                programme, for example)
// Null is empty text in comparisons and joins and 0 in arithmetic; a comparison of two
// numbers compares them as numbers, anything else compares texts.
class TReportExpression {
public:
    TReportExpression();
    ~TReportExpression();
    TReportExpression(TReportExpression&&) noexcept;
    TReportExpression& operator=(TReportExpression&&) noexcept;

    // Empty when the text is not an expression of the language (an error message says why).
    static TReportExpression Parse(const QString& text, QString* error = nullptr);

    bool IsValid() const { return root_ != nullptr; }
    // ok false when the expression names a data source, field, variable or function the
    // scope does not know; the value is then Null.
    QVariant Evaluate(const TReportExpressionScope& scope, bool& ok) const;

private:
    std::shared_ptr<const TReportExpressionNode> root_;
};

// Whether a value counts as true in a condition: true, a number other than 0, or a text
// such as "A", "Ano", "True" (see ReportTextIsTrue).
bool ReportValueIsTrue(const QVariant& value);

} // namespace dotarix
