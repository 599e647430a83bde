#pragma once

#include <QString>

#include <memory>

namespace dotarix {

class Dataset;

namespace detail {
struct Record;
class FilterNode;
} // namespace detail

// A compiled filter condition. Fields are bound by position when compiling, so an
// expression belongs to the dataset (and the field layout) it was compiled for.
//
// Language (keywords and function names ignore letter case):
//   literals      123  -1  3.0  'text' ('' inside stands for ')  TRUE  FALSE  NULL
//   fields        NAME or [NAME WITH BLANKS]
//   comparisons   =  <>  !=  <  >  <=  >=   x IS [NOT] NULL   x [NOT] LIKE 'a%_'
//                 x [NOT] IN (v1, v2, ...)
//   logic         AND  OR  NOT  ( ... )
//   arithmetic    +  -  *  /  (+ also joins texts)
//   functions     upper(s) lower(s) trim(s) substring(s, start[, length]) (start from 1)
// A date or time field compared with a quoted text compares with the date the text
// names. Any comparison with Null is false (only IS NULL is true); arithmetic with
// Null gives Null; a Null condition counts as false.
class FilterExpression {
public:
    FilterExpression();
    ~FilterExpression();
    FilterExpression(const FilterExpression&);
    FilterExpression& operator=(const FilterExpression&);
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    // Blank text gives an expression that accepts every record. A malformed text
    // throws DatasetError "Chyba ve filtru na pozici N: ..." (N counts characters
    // from 1).
    static FilterExpression Compile(const QString& text, const Dataset& dataset);

    bool IsEmpty() const { return !root_; }
    const QString& Text() const { return text_; }

    // Evaluates the expression for the dataset's current record.
    bool Matches(const Dataset& dataset) const;
    // Evaluates the expression for one stored record of the dataset it was compiled for.
    bool Evaluate(const detail::Record& record) const;

private:
    QString text_;
    std::shared_ptr<const detail::FilterNode> root_;
};

} // namespace dotarix
