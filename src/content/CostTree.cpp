/*
 * Reads the cost rows of a dataset into a CostTree snapshot and edits those rows. The constructor
 * indexes rows by key, lists the children of each parent in key order, and maps each (group,
 * SOURCE_TYPE) pair to its first row. Sums, root walks and outline paths then answer from the
 * snapshot and stop after kMaxDepth steps. The free functions scan or locate rows inside an
 * UnfilteredScope, which turns filtering off and restores the filtered flag and current row on
 * exit. DeleteCostItem builds one tree before deleting, to re-parent the children, and a second
 * one afterwards, to recompute the root's total.
 */
#include "content/CostTree.h"

#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "programme/ProgrammeConfiguration.h"
#include "programme/ProgrammeFamilies.h"
#include "store/TableAccess.h"

#include <algorithm>
#include <limits>

namespace dotarix {

namespace {

// Key in children_ under which rows without PARENT_ITEM are listed; it is the smallest qint64, so
// a real row key would have to equal it to mix with them.
constexpr qint64 kTopLevel = std::numeric_limits<qint64>::min();
// Deeper than any budget a person builds; a walk that goes on is running in a circle.
constexpr int kMaxDepth = 1000;
// Lower bound passed to AppendWithNextKey for the keys of rows a user appends.
constexpr double kFirstUserKey = 100000;

// Filtering off for the scope; the filtered flag and the current row come back afterwards.
class UnfilteredScope {
public:
    // The bookmark is taken before SetFiltered(false), so it marks the row that was current under
    // the filter. An empty table has no current row to keep, so hadRow_ stays false.
    explicit UnfilteredScope(Dataset& table)
        : table_(table)
        , filtered_(table.Filtered())
    {
        if (!table.IsEmpty()) {
            kept_ = table.GetBookmark();
            hadRow_ = true;
        }
        table.SetFiltered(false);
    }
    // The flag is restored before the jump to the bookmark. Any exception is swallowed because a
    // destructor that throws during stack unwinding ends the program.
    ~UnfilteredScope()
    {
        try {
            table_.SetFiltered(filtered_);
            if (hadRow_ && table_.BookmarkValid(kept_))
                table_.GotoBookmark(kept_);
        } catch (...) {
            // The row kept may be gone; the cursor then stays where the table put it.
        }
    }
    // Copying is deleted because two copies would each restore the table when destroyed.
    UnfilteredScope(const UnfilteredScope&) = delete;
    UnfilteredScope& operator=(const UnfilteredScope&) = delete;

private:
    Dataset& table_;
    bool filtered_;
    Bookmark kept_ {};
    bool hadRow_ = false;
};

// Returns -1 for a missing field; callers that need the field test for a value below 0.
int FieldIndex(const Dataset& table, const char* name)
{
    const Field* field = table.FindField(QLatin1String(name));
    return field ? field->Index() : -1;
}

// A value that does not convert to an integer gives nullopt rather than 0, so text in a key column
// cannot pose as key 0.
std::optional<qint64> KeyOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 key = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(key) : std::nullopt;
}

// Sums accumulate in long double; this only widens the result of ValueToNumber.
long double Number(const QVariant& value)
{
    return static_cast<long double>(ValueToNumber(value));
}

} // namespace

// The JPD3 family is tested before the table. The table is then scanned in order and the groups of
// the first code that IsOPName accepts are returned; a programme matching no code gets an empty
// list.
QStringList CostGroupCodes(const ProgrammeConfiguration& config)
{
    if (IsOprlzJpd3Family(config))
        return { QStringLiteral("OPRLZ Naklady-GP") };
    struct Entry {
        const char* code;
        QStringList groups;
    };
    static const Entry table[] = {
        { "OPRLZ", { QStringLiteral("OPRLZ Naklady") } },
        { "EQUAL", { QStringLiteral("Akce 3") } },
        { "EQUAL-TA", { QStringLiteral("Akce 1") } },
        { "I3A-Rakousko", { QStringLiteral("I3A_RAK Vydaje"), QStringLiteral("I3A_RAK Roky") } },
        { "I3A-Rakousko_DF", { QStringLiteral("I3A_RAK Vydaje") } },
        { "I3A-Bavorsko",
            { QStringLiteral("I3A_BAV Vydaje"), QStringLiteral("I3A_BAV Roky"),
                QStringLiteral("I3A_BAV NeprNaklady"), QStringLiteral("I3A_BAV Zdroje") } },
        { "I3A-Bavorsko_DF",
            { QStringLiteral("I3A_BAV Vydaje"), QStringLiteral("I3A_BAV NeprNaklady"),
                QStringLiteral("I3A_BAV Zdroje") } },
        { "I3A-Sasko",
            { QStringLiteral("I3A_SAS Vydaje"), QStringLiteral("I3A_SAS ZpuVydaje"),
                QStringLiteral("I3A_SAS Roky") } },
        { "I3A-Sasko_DF", { QStringLiteral("I3A_SAS Vydaje") } },
        { "I3A-Slovensko", { QStringLiteral("I3A_SLO Vydaje"), QStringLiteral("I3A_SLO Roky") } },
        { "I3A-Slovensko_DF", { QStringLiteral("I3A_SLO Vydaje") } },
        { "I3A-Polsko", { QStringLiteral("I3A_POL Vydaje"), QStringLiteral("I3A_POL Roky") } },
        { "I3A-Polsko_DF", { QStringLiteral("I3A_POL Vydaje") } },
    };
    for (const Entry& entry : table) {
        if (config.IsOPName({ QLatin1String(entry.code) }))
            return entry.groups;
    }
    return {};
}

// If the dataset is inactive or has no ID_PROJECT_COSTS field, the tree stays empty, so Item gives
// null, Root and FindBySource give -1, and sums give 0.
CostTree::CostTree(Dataset& costs)
{
    if (!costs.Active())
        return;
    UnfilteredScope scope(costs);
    const int key = FieldIndex(costs, "ID_PROJECT_COSTS");
    if (key < 0)
        return;
    const int parent = FieldIndex(costs, "PARENT_ITEM");
    const int group = FieldIndex(costs, "ID_GROUP_COSTS_RLZ");
    const int sourceType = FieldIndex(costs, "SOURCE_TYPE");
    const int name = FieldIndex(costs, "NAME");
    const int unit = FieldIndex(costs, "UNIT");
    const int allow = FieldIndex(costs, "ALLOW_CHILDS");
    const int temp = FieldIndex(costs, "TEMP_NEW_RECORD");
    const int count = FieldIndex(costs, "ITEMS_COUNT");
    const int price = FieldIndex(costs, "ITEM_COSTS");
    const int total = FieldIndex(costs, "TOTAL_COSTS");
    const int year[5] = { FieldIndex(costs, "YEAR01"), FieldIndex(costs, "YEAR02"),
        FieldIndex(costs, "YEAR03"), FieldIndex(costs, "YEAR04"), FieldIndex(costs, "YEAR05") };
    // RecordCount and RecordValue run inside the scope, so they also cover rows the filter hides.
    const int rows = costs.RecordCount();
    items_.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const std::optional<qint64> own = KeyOf(costs.RecordValue(row, key));
        // For a duplicated key, only the first row in dataset order is kept.
        if (!own || index_.contains(*own))
            continue; // a row without a key, or a second row of one key, cannot be addressed
        CostItem item;
        item.key = *own;
        item.parent = KeyOf(costs.RecordValue(row, parent));
        // A row without a group gets -1, the same value as CostItem's default.
        item.group = KeyOf(costs.RecordValue(row, group)).value_or(-1);
        item.sourceType = costs.RecordValue(row, sourceType).toString();
        item.name = costs.RecordValue(row, name).toString();
        item.unit = costs.RecordValue(row, unit).toString();
        item.allowChilds = costs.RecordValue(row, allow).toString();
        item.tempNewRecord = costs.RecordValue(row, temp).toBool();
        item.count = costs.RecordValue(row, count);
        item.price = costs.RecordValue(row, price);
        item.total = costs.RecordValue(row, total);
        for (int i = 0; i < 5; ++i)
            item.years[i] = costs.RecordValue(row, year[i]);
        index_.insert(item.key, int(items_.size()));
        items_.push_back(std::move(item));
    }
    // items_ stays in dataset order; only this list of positions is sorted by key. Example: rows
    // with keys 7, 3, 5 under one parent give the list [position of 3, position of 5, position of
    // 7].
    std::vector<int> order(items_.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [this](int a, int b) { return items_[a].key < items_[b].key; });
    for (int i : order) {
        const CostItem& item = items_[i];
        // One list holds the children of all groups; Children filters them by group when asked.
        children_[item.parent.value_or(kTopLevel)].append(i);
        const QPair<qint64, QString> source(item.group, item.sourceType);
        // Rows with an empty SOURCE_TYPE are not indexed. Because rows come in key order, the
        // lowest key wins for a repeated pair.
        if (!item.sourceType.isEmpty() && !bySource_.contains(source))
            bySource_.insert(source, item.key);
    }
}

// The pointer points into items_, which is not changed after construction, so it stays valid as
// long as the tree exists.
const CostItem* CostTree::Item(qint64 key) const
{
    const auto it = index_.constFind(key);
    return it == index_.constEnd() ? nullptr : &items_[*it];
}

QList<const CostItem*> CostTree::Children(std::optional<qint64> parent, qint64 group) const
{
    QList<const CostItem*> result;
    const auto it = children_.constFind(parent.value_or(kTopLevel));
    if (it == children_.constEnd())
        return result;
    for (int i : *it) {
        if (items_[i].group == group)
            result.append(&items_[i]);
    }
    return result;
}

// Counts children of any group, unlike Children, which filters by group.
bool CostTree::HasChildren(qint64 key) const
{
    const auto it = children_.constFind(key);
    return it != children_.constEnd() && !it->isEmpty();
}

// Example: key 12 with parent 5, where 5 has no parent, returns 5. A parent key with no row makes
// Item null, and a circle uses up kMaxDepth steps; both give -1.
qint64 CostTree::Root(qint64 key) const
{
    const CostItem* item = Item(key);
    for (int depth = 0; item && depth < kMaxDepth; ++depth) {
        if (!item->parent)
            return item->key;
        item = Item(*item->parent);
    }
    return -1;
}

long double CostTree::SubtreeTotal(qint64 key) const
{
    return SubtreeTotal(key, 0);
}

// A childless row adds nothing itself, because its parent's loop already adds its total. The
// exception is a childless top-level row with a non-null ITEMS_COUNT, which gives its own total.
// Example: root R with childless children A (total 4) and B (total 6) gives 0+4 + 0+6 = 10. R's
// own total is not part of the sum.
long double CostTree::SubtreeTotal(qint64 key, int depth) const
{
    const CostItem* item = Item(key);
    // The depth cap stops the recursion on a circle of parents.
    if (!item || depth > kMaxDepth)
        return 0;
    const auto it = children_.constFind(key);
    if (it == children_.constEnd() || it->isEmpty()) {
        const bool counted = !item->parent && item->count.isValid() && !item->count.isNull();
        return counted ? Number(item->total) : 0;
    }
    long double sum = 0;
    for (int i : *it)
        sum += SubtreeTotal(items_[i].key, depth + 1) + Number(items_[i].total);
    return sum;
}

// Children(std::nullopt, group) yields the group's top-level rows. An empty skipSourceType skips
// nothing.
long double CostTree::TopLevelTotal(qint64 group, const QString& skipSourceType) const
{
    long double sum = 0;
    for (const CostItem* item : Children(std::nullopt, group)) {
        if (skipSourceType.isEmpty() || item->sourceType != skipSourceType)
            sum += Number(item->total);
    }
    return sum;
}

qint64 CostTree::FindBySource(qint64 group, const QString& sourceType) const
{
    return bySource_.value(QPair<qint64, QString>(group, sourceType), -1);
}

// Example: "YEAR03" reads years[2]. "YEAR06", "YEAR0x" or any other field name give an invalid
// QVariant.
QVariant CostTree::Amount(const CostItem& item, const QString& field)
{
    if (field == QLatin1String("ITEMS_COUNT"))
        return item.count;
    if (field == QLatin1String("ITEM_COSTS"))
        return item.price;
    if (field == QLatin1String("TOTAL_COSTS"))
        return item.total;
    if (field.size() == 6 && field.startsWith(QLatin1String("YEAR0"))) {
        const int year = field.at(5).digitValue();
        if (year >= 1 && year <= 5)
            return item.years[year - 1];
    }
    return {};
}

// An unknown pair makes FindBySource return -1, which normally finds no item, so the result is 0.
double CostTree::SourceValue(qint64 group, const QString& sourceType, const QString& field) const
{
    const CostItem* item = Item(FindBySource(group, sourceType));
    return item ? ValueToNumber(Amount(*item, field)) : 0;
}

// Each number picks, 1-based and in key order, among the group's children of the previous pick.
// Example: [2, 1] is the first child of the group's second top-level row. A number below 1 or past
// the last sibling gives -1.
qint64 CostTree::RowAtPath(const QList<int>& path, qint64 group) const
{
    if (path.isEmpty())
        return -1;
    std::optional<qint64> parent;
    qint64 found = -1;
    for (int n : path) {
        const QList<const CostItem*> rows = Children(parent, group);
        if (n < 1 || n > rows.size())
            return -1;
        found = rows.at(n - 1)->key;
        parent = found;
    }
    return found;
}

// Climbs toward the top and prepends the row's 1-based place among its siblings of the same group.
// A missing parent row makes Item null, which ends the loop with an empty path.
QList<int> CostTree::PathOf(qint64 key) const
{
    QList<int> path;
    const CostItem* item = Item(key);
    for (int depth = 0; item && depth <= kMaxDepth; ++depth) {
        const int at = int(Children(item->parent, item->group).indexOf(item));
        if (at < 0)
            return {};
        path.prepend(at + 1);
        if (!item->parent)
            return path;
        item = Item(*item->parent);
    }
    return {}; // a parent without its row, or a circle
}

// Returns the first row in dataset order whose TYPE matches. Its key is returned, or -1 if that
// key is null.
qint64 CostGroupKey(Dataset& groups, const QString& type)
{
    if (!groups.Active())
        return -1;
    const int typeField = FieldIndex(groups, "TYPE");
    const int keyField = FieldIndex(groups, "ID_GROUP_COSTS_RLZ");
    if (typeField < 0 || keyField < 0)
        return -1;
    UnfilteredScope scope(groups);
    for (int row = 0; row < groups.RecordCount(); ++row) {
        if (groups.RecordValue(row, typeField).toString() == type)
            return KeyOf(groups.RecordValue(row, keyField)).value_or(-1);
    }
    return -1;
}

QString CostGroupType(Dataset& groups, qint64 key)
{
    if (!groups.Active())
        return {};
    const int typeField = FieldIndex(groups, "TYPE");
    const int keyField = FieldIndex(groups, "ID_GROUP_COSTS_RLZ");
    if (typeField < 0 || keyField < 0)
        return {};
    UnfilteredScope scope(groups);
    for (int row = 0; row < groups.RecordCount(); ++row) {
        // Comparing an optional with a qint64 is false for nullopt, so rows with a null key never
        // match.
        if (KeyOf(groups.RecordValue(row, keyField)) == key)
            return groups.RecordValue(row, typeField).toString();
    }
    return {};
}

// Unlike FindBySource, this scans the live dataset and takes the first match in dataset order, not
// key order.
double CostRowValue(Dataset& costs, Dataset& groups, const QString& groupType, const QString& sourceType,
    const QString& field)
{
    const qint64 group = CostGroupKey(groups, groupType);
    if (group < 0 || !costs.Active())
        return 0;
    const Field* wanted = costs.FindField(field);
    const int keyField = FieldIndex(costs, "ID_PROJECT_COSTS");
    const int groupField = FieldIndex(costs, "ID_GROUP_COSTS_RLZ");
    const int sourceField = FieldIndex(costs, "SOURCE_TYPE");
    if (!wanted || keyField < 0 || groupField < 0 || sourceField < 0)
        return 0;
    UnfilteredScope scope(costs);
    for (int row = 0; row < costs.RecordCount(); ++row) {
        if (KeyOf(costs.RecordValue(row, groupField)) == group
            && costs.RecordValue(row, sourceField).toString() == sourceType)
            return ValueToNumber(costs.RecordValue(row, wanted->Index()));
    }
    return 0;
}

namespace {

// With filtering off, makes the row of the key current.
bool LocateKey(Dataset& costs, qint64 key)
{
    // Locate moves the current row, so callers wrap this in an UnfilteredScope to get the row back
    // afterwards.
    return costs.Active() && costs.FindField(QStringLiteral("ID_PROJECT_COSTS"))
        && costs.Locate(QStringLiteral("ID_PROJECT_COSTS"), key);
}

// Two nulls count as equal, and one null against a value counts as different. Two values that both
// convert to double compare as numbers, so integer 5 and 5.0 are equal. Anything else falls back
// to QVariant equality.
bool SameValue(const QVariant& a, const QVariant& b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    if (aNumber && bNumber)
        return x == y;
    return a == b;
}

// Edits the current row: only fields whose value changes are written.
void WriteCurrent(Dataset& costs, const QList<QPair<QString, QVariant>>& values)
{
    // Edit is called only before the first value that differs, so a list with no changes neither
    // edits nor posts. Unknown field names are skipped.
    bool editing = false;
    for (const auto& [name, value] : values) {
        Field* field = costs.FindField(name);
        if (!field || SameValue(field->Value(), value))
            continue;
        if (!editing) {
            costs.Edit();
            editing = true;
        }
        field->SetValue(value);
    }
    if (editing)
        PostOrCancel(costs);
}

} // namespace

bool SetCostField(Dataset& costs, qint64 key, const QString& field, const QVariant& value)
{
    // The field check runs before the scope, so a missing field returns false without touching the
    // filter. The result is true even if the value was already equal and nothing was written.
    if (!costs.Active() || !costs.FindField(field))
        return false;
    UnfilteredScope scope(costs);
    if (!LocateKey(costs, key))
        return false;
    WriteCurrent(costs, { { field, value } });
    return true;
}

CostDeletion DeleteCostItem(Dataset& costs, qint64 key, bool countOneOnChildless)
{
    CostDeletion result;
    if (!costs.Active())
        return result;
    // The tree is built before the delete: the root and the children of the removed row can only
    // be found while it still exists.
    const CostTree before(costs);
    const CostItem* item = before.Item(key);
    if (!item)
        return result;
    const qint64 root = before.Root(key);
    result.parent = item->parent;
    {
        UnfilteredScope scope(costs);
        // The key != key test leaves out a row that names itself as parent.
        const auto it = std::find_if(before.Items().begin(), before.Items().end(),
            [key](const CostItem& c) { return c.parent == key && c.key != key; });
        if (it != before.Items().end()) {
            for (const CostItem& child : before.Items()) {
                if (child.parent == key && child.key != key && LocateKey(costs, child.key))
                    WriteCurrent(costs,
                        { { QStringLiteral("PARENT_ITEM"),
                            item->parent ? QVariant(*item->parent) : QVariant() } });
            }
        }
        // The key is located again because re-parenting the children moved the current row.
        if (!LocateKey(costs, key))
            return result;
        costs.Delete();
    }
    result.deleted = true;
    // The second tree sees the removed row gone and its children under the new parent. Example:
    // deleting B, whose parent is A and root is R, moves B's children under A and writes
    // after.SubtreeTotal(R) into R.
    const CostTree after(costs);
    // A removed top-level row was its own root: nothing is left to sum into.
    if (root >= 0 && root != key && after.Item(root))
        SetCostField(costs, root, QStringLiteral("TOTAL_COSTS"), double(after.SubtreeTotal(root)));
    // item still points into before, which lives until the function returns, so it stays readable
    // after the row is deleted.
    if (countOneOnChildless && item->parent && after.Item(*item->parent) && !after.HasChildren(*item->parent))
        SetCostField(costs, *item->parent, QStringLiteral("ITEMS_COUNT"), 1.0);
    return result;
}

qint64 AppendCostItem(Dataset& costs, const NewCostItem& item)
{
    // The values below are written by WriteCurrent into the current row, which is the one just
    // appended. No scope is opened here, so the filter stays as it is.
    const qint64 key
        = qint64(AppendWithNextKey(costs, QStringLiteral("ID_PROJECT_COSTS"), -1, kFirstUserKey));
    // An empty name or unit and a negative group are written as null. TEMP_NEW_RECORD and
    // ALLOW_CHILDS "A" are set on every appended row.
    QList<QPair<QString, QVariant>> values = {
        { QStringLiteral("PARENT_ITEM"), item.parent ? QVariant(*item.parent) : QVariant() },
        { QStringLiteral("ID_GROUP_COSTS_RLZ"), item.group >= 0 ? QVariant(item.group) : QVariant() },
        { QStringLiteral("NAME"), item.name.isEmpty() ? QVariant() : QVariant(item.name) },
        { QStringLiteral("UNIT"), item.unit.isEmpty() ? QVariant() : QVariant(item.unit) },
        { QStringLiteral("TEMP_NEW_RECORD"), true },
        { QStringLiteral("ALLOW_CHILDS"), QStringLiteral("A") },
    };
    if (item.countOne)
        values.append({ QStringLiteral("ITEMS_COUNT"), 1.0 });
    WriteCurrent(costs, values);
    return key;
}

} // namespace dotarix
