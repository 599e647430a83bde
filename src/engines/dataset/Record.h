#pragma once

#include <QVariant>

#include <vector>

namespace dotarix::detail {

// QVariant::isValid() goes through an out-of-line call; the hot loops ask this.
inline bool HasValue(const QVariant& value)
{
    return value.data_ptr().typeInterface() != nullptr;
}

// One row. Stored values are kept in the representation of Field::ToStored, one
// per data field; an invalid QVariant is Null.
struct Record {
    quint64 bookmark = 0;
    qint64 rank = 0; // grows along the insertion order
    std::vector<QVariant> values;
    // Calculated values, valid while calcValid holds.
    mutable std::vector<QVariant> calc;
    mutable bool calcValid = false;
};

} // namespace dotarix::detail
