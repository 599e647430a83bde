#pragma once

#include "engines/dataset/Dataset.h"

#include <QPointer>
#include <QString>

#include <vector>

namespace dotarix {

class TNaxClientDatasetList;

// A walk over the whole document must see every row, whatever filter the forms left on a
// table (the application form shows only ADDRESS row 1, for one). Switches every table's
// filter off and, when it goes, puts each table's filter, ordering and current row back.
class UnfilteredTables {
public:
    explicit UnfilteredTables(TNaxClientDatasetList& tables);
    ~UnfilteredTables();

    UnfilteredTables(const UnfilteredTables&) = delete;
    UnfilteredTables& operator=(const UnfilteredTables&) = delete;

private:
    struct Saved {
        QPointer<Dataset> table;
        QString filter;
        bool filtered = false;
        QString indexFieldNames;
        QString indexName;
        Bookmark current = 0;
    };
    std::vector<Saved> saved_;
};

} // namespace dotarix
