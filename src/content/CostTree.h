#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

namespace dotarix {

class Dataset;
struct ProgrammeConfiguration;

// The budget of an application: the cost items of PROJECT_COSTS as a tree per cost group
// (GROUP_COSTS_RLZ), its sums and the row operations of the budget page. Nothing here
// knows a widget.

// The cost groups a programme offers on its budget page, in the order of the group radio.
// Empty for the programmes that show the single group of their code list without a choice.
QStringList CostGroupCodes(const ProgrammeConfiguration& config);

struct CostItem {
    qint64 key = -1;
    std::optional<qint64> parent;
    qint64 group = -1;
    QString sourceType;
    QString name;
    QString unit;
    QString allowChilds;
    bool tempNewRecord = false;
    QVariant count;
    QVariant price;
    QVariant total;
    std::array<QVariant, 5> years;
};

// A snapshot of PROJECT_COSTS read in one pass with filtering off: the sums and walks of a
// page rebuild need no search in the dataset per row. Rows whose chain of parents runs in a
// circle are never reached from the top level, and every walk stops at them.
class CostTree {
public:
    CostTree() = default;
    explicit CostTree(Dataset& costs);

    const CostItem* Item(qint64 key) const;
    const std::vector<CostItem>& Items() const { return items_; }
    // Rows of the group under `parent` (none: the top level), in key order.
    QList<const CostItem*> Children(std::optional<qint64> parent, qint64 group) const;
    bool HasChildren(qint64 key) const;
    // Follows PARENT_ITEM up to a top-level row; -1 for an unknown key or a circle.
    qint64 Root(qint64 key) const;
    // Sum over the descendants of `key`; a childless top-level row with a count gives its own
    // total. Null amounts count as 0; no rounding.
    long double SubtreeTotal(qint64 key) const;
    // Sum of TOTAL_COSTS over the top-level rows of the group; `skipSourceType` names a row
    // left out (a subtotal of the others).
    long double TopLevelTotal(qint64 group, const QString& skipSourceType = QString()) const;
    // The row of the group with the SOURCE_TYPE (the first in key order); -1 when there is none.
    qint64 FindBySource(qint64 group, const QString& sourceType) const;
    // An amount field of a row (ITEMS_COUNT, ITEM_COSTS, TOTAL_COSTS, YEAR01 … YEAR05).
    static QVariant Amount(const CostItem& item, const QString& field);
    // The amount field of the row of the group with the SOURCE_TYPE; missing or null is 0.
    double SourceValue(qint64 group, const QString& sourceType, const QString& field) const;
    // The row at the outline position `path` (1-based numbers per level, as the labels show
    // them) in the group; -1 when the group has no row there.
    qint64 RowAtPath(const QList<int>& path, qint64 group) const;
    // The outline position of a row inside its group (empty for an unknown row or a circle).
    QList<int> PathOf(qint64 key) const;

private:
    long double SubtreeTotal(qint64 key, int depth) const;

    std::vector<CostItem> items_;
    QHash<qint64, int> index_;
    // Children of a key in key order over all groups; the top level under kTopLevel.
    QHash<qint64, QList<int>> children_;
    QHash<QPair<qint64, QString>, qint64> bySource_;
};

// Key of the group with TYPE = type in GROUP_COSTS_RLZ, -1 when there is none.
qint64 CostGroupKey(Dataset& groups, const QString& type);
// TYPE of the group with the key (empty when there is none).
QString CostGroupType(Dataset& groups, qint64 key);

// A field of the row of the group (by TYPE) with the SOURCE_TYPE; a missing row, field or
// null value reads as 0. The table's filter and filtered flag are kept.
double CostRowValue(Dataset& costs, Dataset& groups, const QString& groupType, const QString& sourceType,
    const QString& field);

// Writes one field of the row with the key, found with filtering off; the filter, its flag
// and the current row stay as they were. False when the row or field does not exist.
bool SetCostField(Dataset& costs, qint64 key, const QString& field, const QVariant& value);

// Removes a cost row and keeps its children: they move up to the row's parent (top-level
// rows when it had none) under their own keys. The root of the removed row then gets its
// sum as TOTAL_COSTS; a removed top-level row leaves nothing to sum, its promoted children
// are roots with their own totals. With `countOneOnChildless` a parent left without
// children gets ITEMS_COUNT 1. Returns the former parent, or nullopt when the row did not
// exist.
struct CostDeletion {
    bool deleted = false;
    std::optional<qint64> parent;
};
CostDeletion DeleteCostItem(Dataset& costs, qint64 key, bool countOneOnChildless);

// Appends a user's row under `parent` with the next key above 100000 in the parent's group.
// Returns its key.
struct NewCostItem {
    std::optional<qint64> parent;
    qint64 group = -1;
    QString name;
    QString unit;
    bool countOne = false;
};
qint64 AppendCostItem(Dataset& costs, const NewCostItem& item);

} // namespace dotarix
