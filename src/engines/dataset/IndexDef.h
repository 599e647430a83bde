#pragma once

#include <QString>

namespace dotarix {

// A named ordering of a dataset. Field lists are separated by ';'; descFields and
// caseInsensitiveFields name fields of `fields` that sort descending or ignore
// letter case.
struct IndexDef {
    QString name;
    QString fields;
    QString descFields;
    QString caseInsensitiveFields;

    bool operator==(const IndexDef& other) const = default;
};

} // namespace dotarix
