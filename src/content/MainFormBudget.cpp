// The budget page (tsCOSTS): the cost groups, the item rows built at run time in sbCOSTS,
// amounts with their sums up the tree, the summary rows per programme, and the item commands.
#include "content/CostTree.h"
#include "content/MainForm.h"
#include "content/ProjectCosts.h"

#include "controls/ChangeNotification.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxNumEdit.h"
#include "controls/NaxRadioGroup.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/FormControls.h"
#include "forms/ListCommands.h"
#include "forms/ScaleFormToScreen.h"
#include "programme/ProgrammeFamilies.h"
#include "store/TableAccess.h"

#include <QAbstractButton>
#include <QDate>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace dotarix {

namespace {

// Builds and runs the budget page. The cost rows of one cost group are read from the PROJECT_COSTS
// table through CostTree and laid out as nested panels inside the sbCOSTS scroll area, each panel
// holding numeric edits named by a column prefix plus the row key. RefreshBudget picks the group,
// places the headers and rebuilds every row, and each edit change goes through ePC_EDITChange,
// which stores one field, recomputes the row and root totals and then reapplies the per-programme
// summary rules and percentage shares. costGroup_, selectedCost_ and selectedCostPath_ carry the
// current group and row between these calls, while costsBuilding_ and costSummaryRunning_ keep
// handlers idle during a build or a summary pass. A flat grid of COS_ edits keeps its own row and
// chapter sums at the end.
const QString kCountPrefix = QStringLiteral("tnePC_ITEMS_COUNT_");
const QString kPricePrefix = QStringLiteral("tnePC_ITEM_COSTS_");
const QString kTotalPrefix = QStringLiteral("tnePC_TOTAL_COSTS_");
const QString kYearPrefix = QStringLiteral("tnePC_YEAR0");
const QString kPercentPrefix = QStringLiteral("tnePC_PRC_");
// Source type of the row that the OPRLZ/JPD3 summary rule fills and that RefreshCostPercentages
// divides by.
const QString kSubtotalRow = QStringLiteral("UZNAT_NAKL");
// Group type used by the OPRLZ/JPD3 summary rule and by the percentage base.
const QString kOprlzGroup = QStringLiteral("OPRLZ Naklady-GP");

// Row geometry: numeric edits 70 px wide, one column every 72 px from the right edge.
constexpr int kEditWidth = 70;
// Column i of n starts at width - 4 - 72 * (n - i). With width 800 and three columns that gives
// 580, 652 and 724, so the last edit ends 6 px from the right edge and neighbouring edits keep a 2
// px gap.
constexpr int kColumnStep = 72;
constexpr int kEditHeight = 21;
constexpr int kUnitWidth = 50;
constexpr int kRightMargin = 4;
// A name too long for the room left of the columns takes a line of its own above them.
constexpr int kLabelLineHeight = 18;

// Callers here treat a null result as "no such table" and return early.
Dataset* Table(const QString& name)
{
    return AppState::Instance().DocumentDataList().Find(name);
}

// True as soon as one code matches the configured programme name. An empty list gives false.
bool OneOf(std::initializer_list<const char*> codes)
{
    for (const char* code : codes) {
        if (Config().IsOPName({ QLatin1String(code) }))
            return true;
    }
    return false;
}

// I3A programmes whose price is the sum of the years while the year columns show.
bool PriceFromYears()
{
    return OneOf({ "I3A-Bavorsko", "I3A-Bavorsko_DF", "I3A-Sasko", "I3A-Sasko_DF", "I3A-Slovensko",
        "I3A-Slovensko_DF", "I3A-Polsko", "I3A-Polsko_DF" });
}

// I3A programmes whose year edit recomputes the price of its row.
bool YearsSetPrice()
{
    return OneOf({ "I3A-Rakousko", "I3A-Bavorsko", "I3A-Bavorsko_DF", "I3A-Sasko", "I3A-Sasko_DF",
        "I3A-Slovensko", "I3A-Polsko", "I3A-Polsko_DF" });
}

// The row panels live in the scroll area's inner widget. The result is null when the form has no
// sbCOSTS or the area has no widget yet.
QWidget* CostContent(const TMainForm& form)
{
    auto* box = form.Component<QScrollArea>(QStringLiteral("sbCOSTS"));
    return box ? box->widget() : nullptr;
}

// Clicks on a row panel or its label select the row.
class CostRowClicks : public QObject {
public:
    // Parented to the form, so the form owns and deletes it. The object name is how Of finds it
    // again.
    explicit CostRowClicks(TMainForm& form)
        : QObject(&form)
        , form_(form)
    {
        setObjectName(QStringLiteral("_dotarix_cost_row_clicks"));
    }

    // Returns the form's single filter and creates it on first use, so every panel, label and unit
    // label built later shares one object.
    static CostRowClicks& Of(TMainForm& form)
    {
        if (auto* clicks = form.findChild<CostRowClicks*>(
                QStringLiteral("_dotarix_cost_row_clicks"), Qt::FindDirectChildrenOnly))
            return *clicks;
        return *new CostRowClicks(form);
    }

protected:
    // A left press on any watched widget selects the row that contains it. Returning false lets
    // the widget still receive the press.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            form_.PROJECT_COSTS_PanelClick(watched);
        return false;
    }

private:
    TMainForm& form_;
};

// Walks up from the sender to the first widget that has a Tag property and a name starting with
// P_. An edit, label or unit inside a row therefore resolves to its panel, and anything outside
// the rows gives null.
QWidget* PanelOf(QObject* sender)
{
    for (auto* widget = qobject_cast<QWidget*>(sender); widget; widget = widget->parentWidget()) {
        if (widget->property("Tag").isValid() && widget->objectName().startsWith(QLatin1String("P_")))
            return widget;
    }
    return nullptr;
}

// An invalid QVariant and a null one both count as an empty amount.
bool IsNullValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Writes the fields whose value differs from the snapshot; the table is searched only then.
void SetCostFields(Dataset& costs, const CostItem& item, const QList<QPair<QString, QVariant>>& values)
{
    for (const auto& [field, value] : values) {
        const QVariant now = CostTree::Amount(item, field);
        // Two empties are equal. An empty value and a number differ even when the number is 0, and
        // two numbers compare as doubles: a stored null against a new 0.0 is written, a stored 5
        // against a new 5.0 is not.
        const bool same = IsNullValue(now) || IsNullValue(value) ? IsNullValue(now) == IsNullValue(value)
                                                                 : now.toDouble() == value.toDouble();
        // BuildCostRows calls this for every parent row on each rebuild, so rows already cleared
        // cost no table writes.
        if (!same)
            SetCostField(costs, item.key, field, value);
    }
}

QString FormatYearHeader(int year)
{
    return QString::number(year);
}

} // namespace

// --- operations other pages use ----------------------------------------------------

long double TMainForm::GroupTotal() const
{
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    // Zero when the table is not loaded or no group has been chosen yet.
    if (!costs || costGroup_ < 0)
        return 0;
    // For the OPRLZ/JPD3 family the UZNAT_NAKL source type is passed to TopLevelTotal. Other
    // programmes pass an empty string.
    return CostTree(*costs).TopLevelTotal(costGroup_, IsOprlzJpd3Family(Config()) ? kSubtotalRow : QString());
}

long double TMainForm::GroupTotalByType(const QString& groupType) const
{
    // Same sum as GroupTotal, but for the group named by its type rather than the group on screen.
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    Dataset* groups = Table(QStringLiteral("GROUP_COSTS_RLZ"));
    if (!costs || !groups)
        return 0;
    const qint64 group = CostGroupKey(*groups, groupType);
    // A type with no group row gives 0.
    if (group < 0)
        return 0;
    return CostTree(*costs).TopLevelTotal(group, IsOprlzJpd3Family(Config()) ? kSubtotalRow : QString());
}

long double TMainForm::SubtreeTotal(qint64 key) const
{
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    return costs ? CostTree(*costs).SubtreeTotal(key) : 0;
}

double TMainForm::CostRowValue(
    const QString& groupType, const QString& sourceType, const QString& field) const
{
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    Dataset* groups = Table(QStringLiteral("GROUP_COSTS_RLZ"));
    if (!costs || !groups)
        return 0;
    // The namespace-level CostRowValue does the lookup. This wrapper only supplies the two tables
    // and answers 0 without them.
    return dotarix::CostRowValue(*costs, *groups, groupType, sourceType, field);
}

// Finds the row of a source type within the group of a type. Gives -1 when either table, the group
// or the row is missing.
qint64 TMainForm::CostRowKey(const QString& groupType, const QString& sourceType) const
{
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    Dataset* groups = Table(QStringLiteral("GROUP_COSTS_RLZ"));
    if (!costs || !groups)
        return -1;
    const qint64 group = CostGroupKey(*groups, groupType);
    return group < 0 ? -1 : CostTree(*costs).FindBySource(group, sourceType);
}

void TMainForm::SetCostRowEdit(
    const QString& groupType, const QString& sourceType, double value, const QString& editPrefix)
{
    const qint64 key = CostRowKey(groupType, sourceType);
    // Edits are named by prefix plus row key, so the key alone locates the edit. Nothing happens
    // when the row does not exist.
    if (key >= 0)
        SetEditValue(editPrefix + QString::number(key), value);
}

QString TMainForm::CostRowPriceEditName(const QString& groupType, const QString& sourceType) const
{
    const qint64 key = CostRowKey(groupType, sourceType);
    // Empty when no such row exists, so a caller can test the name before looking the edit up.
    return key < 0 ? QString() : kPricePrefix + QString::number(key);
}

qint64 TMainForm::MapCostItemToGroup(qint64 groupKey) const
{
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    if (!costs)
        return -1;
    // Asks CostTree for the row at the selected row's outline path in another group. For example,
    // row 2.3. has the path [2, 3].
    return CostTree(*costs).RowAtPath(selectedCostPath_, groupKey);
}

// --- page build --------------------------------------------------------------------

int TMainForm::CostGroupIndex() const
{
    Dataset* groups = Table(QStringLiteral("GROUP_COSTS_RLZ"));
    if (!groups || costGroup_ < 0)
        return -1;
    // indexOf gives -1 when the shown group's type is not among the programme's codes, so the
    // radio group and CostYearsShown see no index.
    return int(CostGroupCodes(Config()).indexOf(CostGroupType(*groups, costGroup_)));
}

bool TMainForm::CostYearsShown() const
{
    const int index = CostGroupIndex();
    // The programme checks run in this order and the first match decides. I3A-Rakousko shows years
    // in every group but the first; I3A-Sasko shows them only in the third.
    if (OneOf({ "EQUAL", "EQUAL-TA", "I3A-Rakousko_DF", "I3A-Bavorsko_DF" }))
        return false;
    if (OneOf({ "I3A-Rakousko" }))
        return index != 0;
    if (OneOf({ "I3A-Bavorsko", "I3A-Slovensko", "I3A-Slovensko_DF", "I3A-Polsko", "I3A-Polsko_DF" }))
        return index == 1;
    if (OneOf({ "I3A-Sasko", "I3A-Sasko_DF" }))
        return index == 2;
    // Programmes not named above show the years in every group.
    return true;
}

void TMainForm::RefreshCostGroups()
{
    Dataset* groups = Table(QStringLiteral("GROUP_COSTS_RLZ"));
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    if (!groups || !costs)
        return;
    // A default is picked only while no group is chosen. After that, the choice made in the radio
    // group stands.
    if (costGroup_ < 0 && groups->Active()) {
        // The group with the lowest key; without one, the group of the current cost row.
        const Field* key = groups->FindField(QStringLiteral("ID_GROUP_COSTS_RLZ"));
        bool found = false;
        qint64 lowest = 0;
        if (key) {
            for (int row = 0; row < groups->RecordCount(); ++row) {
                const QVariant value = groups->RecordValue(row, key->Index());
                // Null keys are skipped, and the first non-null key seeds the lowest value.
                if (value.isValid() && !value.isNull() && (!found || value.toLongLong() < lowest)) {
                    lowest = value.toLongLong();
                    found = true;
                }
            }
        }
        // The fallback reads the current PROJECT_COSTS record only when the table has rows and the
        // field is set. Otherwise costGroup_ stays -1 and the build and totals return early.
        if (found) {
            costGroup_ = lowest;
        } else if (Field* group = costs->FindField(QStringLiteral("ID_GROUP_COSTS_RLZ"));
                   group && !costs->IsEmpty() && !group->IsNull()) {
            costGroup_ = group->Value().toLongLong();
        }
    }
    // Without the selector a group is still chosen, just not shown.
    auto* radio = Component<TNaxRadioGroup>(QStringLiteral("rbPCActionSel"));
    if (!radio)
        return;
    const QStringList codes = CostGroupCodes(Config());
    QStringList items;
    // There is one item per programme code, in code order, so an item index equals the
    // CostGroupIndex of that group. A group missing from the table, or one without a NAME, shows
    // its code.
    for (const QString& code : codes) {
        const qint64 key = CostGroupKey(*groups, code);
        QVariant name;
        if (key >= 0)
            name = groups->Lookup(QStringLiteral("ID_GROUP_COSTS_RLZ"), key, QStringLiteral("NAME"));
        items.append(name.isValid() && !name.isNull() ? name.toString() : code);
    }
    // Holding costsBuilding_ makes rbPCActionSelClick ignore any click that the item changes
    // raise.
    const QScopedValueRollback<bool> building(costsBuilding_, true);
    // Showing the group chosen is no change of the document.
    const ChangeNotificationProc notify = SetChangeNotification([](QWidget*) {});
    // The previous notifier is restored on both the normal and the exception path, so a throw from
    // the radio group cannot leave the no-op notifier in place.
    try {
        // Items are reset only when they differ, so a plain refresh leaves the control alone. One
        // column per item lays the groups out side by side.
        if (radio->Items() != items) {
            radio->SetItems(items);
            radio->SetColumns(std::max<int>(1, int(items.size())));
        }
        radio->SetItemIndex(CostGroupIndex());
    } catch (...) {
        SetChangeNotification(notify);
        throw;
    }
    SetChangeNotification(notify);
    // A programme with one unnamed group has nothing to choose.
    radio->setVisible(!items.isEmpty());
}

void TMainForm::RefreshCostHeaders()
{
    const bool years = CostYearsShown();
    const bool i3a = IsI3AFamily(Config());
    QStringList captions;
    // Each branch yields exactly five captions, one for each year label.
    if (i3a) {
        captions = { QStringLiteral("2004"), QStringLiteral("2005"), QStringLiteral("2006"),
            QStringLiteral("2007"), QStringLiteral("2008") };
    } else if (OneOf({ "OPRLZ-NROS", "JPD3-NROS" })) {
        captions = { QStringLiteral("1-6"), QStringLiteral("7-12"), QStringLiteral("13-18"),
            QStringLiteral("19-24"), QStringLiteral("25-30") };
    } else {
        // Other programmes number the years from the project start: a start in year Y gives Y to
        // Y+4. Without a valid start the headers read 1. rok to 5. rok.
        QObject* start = FindComponent(QStringLiteral("PRJ_PROJECT_START"));
        const QVariant value = start ? start->property("DBValue") : QVariant();
        QDate date;
        // A DBValue that is a date is used as is. Any other value is taken as a day count from the
        // base date in the code.
        if (value.isValid() && !value.isNull())
            date = value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime
                ? value.toDate()
                : QDate(1899, 12, 30).addDays(qint64(value.toDouble()));
        for (int i = 0; i < 5; ++i)
            captions.append(
                date.isValid() ? FormatYearHeader(date.year() + i) : QStringLiteral("%1. rok").arg(i + 1));
    }
    auto* box = Component<QScrollArea>(QStringLiteral("sbCOSTS"));
    QWidget* content = CostContent(*this);
    // Headers stand over their columns: the columns are counted from the right edge of the
    // rows, so the headers are placed the same way.
    const bool percent = IsOprlzJpd3Family(Config());
    // The list order is the column order: count, price, total, the five years when shown, then the
    // percentage. The last entry therefore takes the rightmost column, just as the percent edit in
    // BuildCostRows does.
    QStringList columns = { QStringLiteral("lPC_ITEMS_COUNT"), QStringLiteral("lPC_ITEM_COSTS"),
        QStringLiteral("lPC_TOTAL_COSTS") };
    if (years) {
        for (int i = 1; i <= 5; ++i)
            columns.append(QStringLiteral("lPC_YEAR%1").arg(i));
    }
    if (percent)
        columns.append(QStringLiteral("lPrc"));
    // BuildCostRows places its edits by costColumns_, so the headers must be refreshed before the
    // rows are built.
    costColumns_ = int(columns.size());
    // Year labels are hidden rather than removed when years are off, but their captions are still
    // kept current.
    for (int i = 1; i <= 5; ++i) {
        if (auto* label = Component<QLabel>(QStringLiteral("lPC_YEAR%1").arg(i))) {
            label->setText(captions.at(i - 1));
            label->setVisible(years);
        }
    }
    if (auto* label = Component<QLabel>(QStringLiteral("lYears")))
        label->setVisible(years && !OneOf({ "I3A-Polsko", "I3A-Polsko_DF" }));
    if (auto* label = Component<QLabel>(QStringLiteral("lPrc")))
        label->setVisible(percent);
    if (auto* label = Component<QLabel>(QStringLiteral("lPC_UNIT")))
        label->setVisible(!i3a);
    // The I3A rows show their amount in the price column: no count, no total.
    if (auto* label = Component<QLabel>(QStringLiteral("lPC_ITEMS_COUNT")))
        label->setVisible(!i3a);
    if (auto* label = Component<QLabel>(QStringLiteral("lPC_TOTAL_COSTS")))
        label->setVisible(!i3a);
    // Visibility is settled even without the scroll area; only the placement needs it.
    if (!box || !content)
        return;
    // Rows are placed in content coordinates while the headers sit in the box's parent. This
    // origin, taken at refresh time and including any scroll offset, converts one into the other.
    const QPoint origin = content->mapTo(box->parentWidget(), QPoint(0, 0));
    const int rowWidth = content->width();
    for (int i = 0; i < columns.size(); ++i) {
        auto* label = Component<QLabel>(columns.at(i));
        if (!label)
            continue;
        // With rowWidth 800 and three columns, the headers land at 580, 652 and 724, the same x
        // values the row edits get.
        const int x = rowWidth - kRightMargin - kColumnStep * (int(columns.size()) - i);
        label->setGeometry(origin.x() + x, label->y(), kEditWidth, label->height());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (auto* unit = Component<QLabel>(QStringLiteral("lPC_UNIT"))) {
        // The unit header sits 4 px left of the first column, as the unit labels in the rows do.
        const int x = rowWidth - kRightMargin - kColumnStep * int(columns.size()) - kUnitWidth - 4;
        unit->setGeometry(origin.x() + x, unit->y(), kUnitWidth, unit->height());
    }
    if (auto* caption = Component<QLabel>(QStringLiteral("lYears")); caption && years) {
        // The caption starts at column 3 and is 358 px wide: four 72 px steps plus the last 70 px
        // edit cover all five year columns.
        const int first = rowWidth - kRightMargin - kColumnStep * (int(columns.size()) - 3);
        caption->setGeometry(origin.x() + first, caption->y(), kColumnStep * 5 - 2, caption->height());
        caption->setAlignment(Qt::AlignCenter);
    }
}

void TMainForm::RefreshBudget()
{
    auto* box = Component<QScrollArea>(QStringLiteral("sbCOSTS"));
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    if (!box || !box->widget() || !costs)
        return;
    // The group must be settled first, because the headers, rows and totals below all read
    // costGroup_.
    RefreshCostGroups();
    QWidget* content = box->widget();
    // Keeping the bar on means the viewport width measured below does not change when the rows
    // grow taller than the page.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    {
        const QScopedValueRollback<bool> building(costsBuilding_, true);
        // Rows made on a hidden page are shown in one go at the end, instead of each asking
        // to be laid out and painted on its own.
        const bool shown = !content->isHidden();
        content->hide();
        // Old rows go at once, so that their names are free for the new ones.
        const QList<QWidget*> old = content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Deleting a panel also deletes the labels and edits that are its children.
        for (QWidget* panel : old)
            delete panel;
        // BuildCostRows refills the key list and advances the running bottom as it places each
        // row.
        costRowKeys_.clear();
        costRowsBottom_ = 0;
        const int viewport = box->viewport()->width();
        const bool percent = IsOprlzJpd3Family(Config());
        // Counted here as in RefreshCostHeaders, because costColumns_ is set only there.
        const int columns = 3 + (CostYearsShown() ? 5 : 0) + (percent ? 1 : 0);
        // Room for the columns and the unit; a name that finds no room beside them takes a
        // line of its own.
        content->resize(std::max(viewport, kColumnStep * columns + kUnitWidth + 12), content->height());
        // The headers come after the resize because they place themselves from the content width.
        // Nine columns need 72*9+50+12 = 710 px, so a 600 px viewport gets 710 px and a horizontal
        // scroll.
        RefreshCostHeaders();
        const CostTree tree(*costs);
        // The build starts at the top level: no parent, depth 0 and an empty outline prefix.
        BuildCostRows(tree, std::nullopt, 0, QString());
        // The height is the bottom of the last row, but never less than the viewport.
        content->resize(content->width(), std::max(costRowsBottom_, box->viewport()->height()));
        // Restores the visibility from before, so a page that was hidden stays hidden.
        content->setVisible(shown);
    }
    // The rebuilt panels are new widgets, so the old selection is dropped and the three item
    // buttons are disabled until a row is clicked.
    selectedCost_ = -1;
    selectedCostPath_.clear();
    UpdateCostButtons();
    SetEditValue(QStringLiteral("tneTOTAL_COSTS"), double(GroupTotal()));
    ApplyCostSummaryRules();
    // Percentages come last because they read the totals the edits now hold.
    RefreshCostPercentages();
}

void TMainForm::BuildCostRows(
    const CostTree& tree, std::optional<qint64> parent, int depth, const QString& prefix)
{
    QWidget* content = CostContent(*this);
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    if (!content || !costs || costGroup_ < 0)
        return;
    const bool i3a = IsI3AFamily(Config());
    const bool viewing = FormMode() == OpenMode::View;
    const bool years = CostYearsShown();
    const bool percent = IsOprlzJpd3Family(Config());
    const bool countFixed = OneOf({ "EQUAL", "EQUAL-TA" });
    const int width = content->width();
    // Falls back to three columns when the headers have not been counted yet.
    const int columns = costColumns_ > 0 ? costColumns_ : 3;
    // Column 0 is the count, 1 the price, 2 the total and 3 to 7 the years. The percent edit takes
    // columns - 1.
    const auto columnX = [&](int column) { return width - kRightMargin - kColumnStep * (columns - column); };
    const int unitX = columnX(0) - kUnitWidth - 4;
    CostRowClicks& clicks = CostRowClicks::Of(*this);
    QFont boldFont = content->font();
    boldFont.setBold(true);
    // Top-level names are bold, so they are measured in bold when deciding whether they fit on one
    // line.
    const QFontMetrics metrics(depth == 0 ? boldFont : content->font());
    const QFontMetrics unitMetrics(content->font());

    const QList<const CostItem*> rows = tree.Children(parent, costGroup_);
    for (int n = 0; n < rows.size(); ++n) {
        const CostItem& item = *rows.at(n);
        const QString key = QString::number(item.key);
        // Outline numbers extend the parent's: the third child under 2. gets 2.3., which the panel
        // stores as the path [2, 3].
        const QString outline = prefix + QString::number(n + 1) + QLatin1Char('.');
        const QList<const CostItem*> children = tree.Children(item.key, costGroup_);
        const bool leaf = children.isEmpty();

        auto* panel = new QFrame(content);
        // PanelOf and AfterCostDialog look panels up by this P_ plus key name, and Tag carries the
        // key itself.
        panel->setObjectName(QStringLiteral("P_") + key);
        panel->setProperty("Tag", item.key);
        QVariantList path;
        for (const QString& part : outline.split(QLatin1Char('.'), Qt::SkipEmptyParts))
            path.append(part.toInt());
        panel->setProperty("OutlinePath", path);
        // Click focus lets a selected panel take focus without joining the Tab order.
        panel->setFocusPolicy(Qt::ClickFocus);
        panel->installEventFilter(&clicks);
        AddComponent(panel);

        auto* label = new QLabel(panel);
        label->setObjectName(QStringLiteral("L_") + key);
        const QString text = outline + QLatin1Char(' ') + item.name;
        if (depth == 0)
            label->setFont(boldFont);
        label->installEventFilter(&clicks);
        AddComponent(label);

        // What the row shows (the Part's table of row kinds).
        const bool showTotal = depth == 0 || leaf;
        // Totals show on top-level rows and on leaves. Years and percentages show only on
        // top-level rows, and units only on leaves outside I3A, so a middle row shows its name
        // alone.
        const bool showYears = depth == 0 && years;
        const bool showPercent = depth == 0 && percent;
        const bool showUnit = !i3a && leaf;

        const int indent = depth * 10 + 2;
        // The name may run up to 4 px before the unit label, or before the first column when there
        // is no unit, less an indent of 10 px per level.
        const int nameRoom = (showUnit ? unitX : columnX(0)) - 4 - indent;
        // A name wider than that room moves to a line of its own. editTop then becomes 20 and the
        // panel 43 px tall instead of 25.
        const bool twoLines = metrics.horizontalAdvance(text) > nameRoom;
        const int editTop = twoLines ? kLabelLineHeight + 2 : 2;
        const int height = editTop + kEditHeight + 2;
        panel->setGeometry(0, 0, width, height);
        // On its own line the name may use the whole width up to the right margin. It is elided
        // only if even that is too short, and the full text then goes to the tooltip.
        const int labelWidth = twoLines ? width - kRightMargin - indent : nameRoom;
        label->setText(metrics.elidedText(text, Qt::ElideRight, labelWidth));
        if (label->text() != text)
            label->setToolTip(text);
        // On two lines the label keeps above the edits; on one it is centred on them.
        label->setGeometry(indent, twoLines ? 1 : editTop + (kEditHeight - metrics.height()) / 2, labelWidth,
            std::min(metrics.height(), twoLines ? kLabelLineHeight - 2 : kEditHeight));

        if (showUnit) {
            auto* unit = new QLabel(panel);
            unit->setObjectName(QStringLiteral("lPC_UNIT_") + key);
            // Units wider than 50 px are elided to fit.
            unit->setText(unitMetrics.elidedText(item.unit, Qt::ElideRight, kUnitWidth));
            unit->setGeometry(unitX, editTop + (kEditHeight - metrics.height()) / 2, kUnitWidth,
                std::min(metrics.height(), kEditHeight));
            // The unit label is filtered too, so a click on it selects the row.
            unit->installEventFilter(&clicks);
        }

        // Each edit is named prefix plus row key, so ePC_EDITChange tells the field from the
        // prefix and the row from the enclosing panel.
        const auto makeEdit = [&](const QString& prefixName, int column, const QVariant& value,
                                  bool readOnly) {
            auto* edit = new TNaxNumEdit(panel);
            edit->setObjectName(prefixName + key);
            edit->SetDecimals(2);
            edit->setGeometry(columnX(column), editTop, kEditWidth, kEditHeight);
            // The value is set before the change handler is connected, and costsBuilding_ is held
            // throughout the build, so filling the edits writes nothing back.
            edit->SetDBValue(value);
            // In view mode every edit is read-only and takes no focus, whatever the row kind.
            if (readOnly || viewing)
                edit->SetReadOnly(true);
            if (viewing)
                edit->setFocusPolicy(Qt::NoFocus);
            AddComponent(edit);
            connect(edit, &TNaxCustomEdit::DBValueChanged, this, [this, edit] { ePC_EDITChange(edit); });
            return edit;
        };
        // In OPRLZ/JPD3 the UZNAT_NAKL row is filled by the summary rules, so its count, price and
        // years are read-only.
        const bool subtotal = percent && item.sourceType == kSubtotalRow;
        // Made in column order, which is the order the Tab key takes them in.
        if (leaf) {
            TNaxNumEdit* count = makeEdit(kCountPrefix, 0, item.count, countFixed || subtotal);
            count->setVisible(!i3a);
            // The price is read-only when it comes from the years, which is in the PriceFromYears
            // programmes while the year columns show.
            makeEdit(kPricePrefix, 1, item.price, subtotal || (PriceFromYears() && years));
        }
        if (showTotal) {
            // Totals cannot be typed. A leaf's total is set from count × price, and a top-level
            // total from its subtree.
            TNaxNumEdit* total = makeEdit(kTotalPrefix, 2, item.total, true);
            total->setVisible(!i3a);
        }
        if (showYears) {
            for (int y = 0; y < 5; ++y)
                makeEdit(
                    kYearPrefix + QString::number(y + 1) + QLatin1Char('_'), 3 + y, item.years[y], subtotal);
        }
        // The share starts at 0 and is filled by RefreshCostPercentages once the build ends.
        if (showPercent)
            makeEdit(kPercentPrefix, columns - 1, 0.0, true);

        // Rows stack in the order they are made: parents above their children.
        panel->move(0, costRowsBottom_);
        costRowsBottom_ += height;
        costRowKeys_.append(item.key);
        panel->show();

        // Children are built right after their parent's panel is placed, so depth-first order
        // gives outline order on screen.
        BuildCostRows(tree, item.key, depth + 1, outline);

        // Only in edit or new mode: a parent's amounts are cleared after its children are built,
        // whatever values the table held.
        if (!leaf) {
            if (!viewing) {
                // A row with children holds no amounts of its own.
                QList<QPair<QString, QVariant>> cleared;
                // Deeper parents lose every amount. Top-level parents keep their total and years
                // and lose count and price, except that I3A sets the count to 1.
                if (depth > 0) {
                    cleared = { { QStringLiteral("ITEMS_COUNT"), QVariant() },
                        { QStringLiteral("ITEM_COSTS"), QVariant() },
                        { QStringLiteral("TOTAL_COSTS"), QVariant() } };
                    for (int y = 1; y <= 5; ++y)
                        cleared.append({ QStringLiteral("YEAR0%1").arg(y), QVariant() });
                } else {
                    cleared = { { QStringLiteral("ITEMS_COUNT"), i3a ? QVariant(1.0) : QVariant() },
                        { QStringLiteral("ITEM_COSTS"), QVariant() } };
                }
                SetCostFields(*costs, item, cleared);
            }
        } else if (depth > 0 && !viewing) {
            // Years belong to the top level only.
            QList<QPair<QString, QVariant>> cleared;
            // Leaves below the top level keep count, price and total; only their years are
            // cleared.
            for (int y = 1; y <= 5; ++y)
                cleared.append({ QStringLiteral("YEAR0%1").arg(y), QVariant() });
            SetCostFields(*costs, item, cleared);
        }
    }
}

// --- editing -----------------------------------------------------------------------

void TMainForm::ePC_EDITChange(QObject* sender)
{
    auto* edit = qobject_cast<TNaxNumEdit*>(sender);
    QWidget* panel = PanelOf(sender);
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    // Amounts are stored only from a form that may change the document.
    if (costsBuilding_ || !edit || !panel || !costs || FormMode() == OpenMode::View)
        return;
    // The row key comes from the panel's Tag, not from the edit's name.
    const qint64 key = panel->property("Tag").toLongLong();
    const QString name = edit->objectName();
    QVariant value;
    try {
        value = edit->GetDBValue();
    } catch (const Error&) {
        return; // a half-typed number is stored when it is one
    }
    const QString suffix = QLatin1Char('_') + QString::number(key);
    QString field;
    // Prefixes are matched without case and the first match wins. tnePC_YEAR03_57 gives YEAR03
    // from the digit after the prefix, and a percent edit matches none, so its changes are never
    // stored.
    if (name.startsWith(kCountPrefix, Qt::CaseInsensitive))
        field = QStringLiteral("ITEMS_COUNT");
    else if (name.startsWith(kPricePrefix, Qt::CaseInsensitive))
        field = QStringLiteral("ITEM_COSTS");
    else if (name.startsWith(kTotalPrefix, Qt::CaseInsensitive))
        field = QStringLiteral("TOTAL_COSTS");
    else if (name.startsWith(kYearPrefix, Qt::CaseInsensitive))
        field = QStringLiteral("YEAR0") + name.mid(kYearPrefix.size(), 1);
    if (field.isEmpty())
        return;
    SetCostField(*costs, key, field, value);

    // A count or price change sets the row's total to price × count (3 × 120 gives 360). The total
    // of the row's top-level ancestor is then set to the sum of its whole subtree.
    if (field == QLatin1String("ITEMS_COUNT") || field == QLatin1String("ITEM_COSTS")) {
        const CostTree tree(*costs);
        if (const CostItem* item = tree.Item(key)) {
            const long double total
                = static_cast<long double>(ValueToNumber(item->price)) * ValueToNumber(item->count);
            SetEditValue(kTotalPrefix + QString::number(key), double(total));
        }
        const CostTree after(*costs);
        const qint64 root = after.Root(key);
        if (root >= 0)
            SetEditValue(kTotalPrefix + QString::number(root), double(after.SubtreeTotal(root)));
    } else if (field == QLatin1String("TOTAL_COSTS")) {
        // A total change refreshes only the page's grand total.
        SetEditValue(QStringLiteral("tneTOTAL_COSTS"), double(GroupTotal()));
    } else if (YearsSetPrice()) {
        // Otherwise a year changed. In the YearsSetPrice programmes the row's price becomes the
        // sum of its five years.
        const CostTree tree(*costs);
        if (const CostItem* item = tree.Item(key)) {
            long double sum = 0;
            for (const QVariant& year : item->years)
                sum += ValueToNumber(year);
            SetEditValue(kPricePrefix + QString::number(key), double(sum));
        }
    }
    // The summary rules set edits that come back through this handler. The flag keeps those nested
    // calls from running the rules and percentages again.
    if (!costSummaryRunning_) {
        ApplyCostSummaryRules();
        RefreshCostPercentages();
    }
}

void TMainForm::ApplyCostSummaryRules()
{
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    Dataset* groups = Table(QStringLiteral("GROUP_COSTS_RLZ"));
    if (costSummaryRunning_ || !costs || !groups)
        return;
    // The flag is released on every return, including the early returns inside the branches.
    const QScopedValueRollback<bool> running(costSummaryRunning_, true);
    // One reading of the table serves the whole rule; a row computed from another computed
    // row takes the value just computed.
    const CostTree tree(*costs);
    // group is shared by the lambdas below, and use sets it before any sum or edit is made.
    qint64 group = -1;
    const auto sum = [&tree, &group](std::initializer_list<const char*> rows,
                         const QString& field = QStringLiteral("TOTAL_COSTS")) {
        long double total = 0;
        for (const char* row : rows)
            total += tree.SourceValue(group, QLatin1String(row), field);
        return total;
    };
    const auto edit = [this, &tree, &group](const char* row, long double value, const QString& prefix) {
        const qint64 key = tree.FindBySource(group, QLatin1String(row));
        if (key >= 0)
            SetEditValue(prefix + QString::number(key), double(value));
    };
    // A summary row gets its amount as total and, counting 1, as price.
    const auto write = [&edit](const char* row, long double value) {
        edit(row, value, kTotalPrefix);
        edit(row, value, kPricePrefix);
    };
    // Selects the group of that type. A false result ends the rule when the programme has no such
    // group.
    const auto use = [&group, groups](const QString& type) {
        group = CostGroupKey(*groups, type);
        return group >= 0;
    };
    // Only one branch runs, chosen by programme in this order.
    if (IsOprlzJpd3Family(Config())) {
        if (!use(kOprlzGroup))
            return;
        const auto parts = { "OS_NAKLADY", "CESTOVNE", "ZARIZENI_VYB", "KANCELAR", "SLUZBY", "STAVEB_UPRAVY",
            "PRIMA_PODPORA" };
        // The subtotal row counts 1, so its price and total both equal the sum, and each of its
        // year columns sums the same rows' years.
        edit("UZNAT_NAKL", 1, kCountPrefix);
        write("UZNAT_NAKL", sum(parts));
        for (int y = 1; y <= 5; ++y)
            edit("UZNAT_NAKL", sum(parts, QStringLiteral("YEAR0%1").arg(y)),
                kYearPrefix + QString::number(y) + QLatin1Char('_'));
    } else if (IsProgrammeOrShortened(Config(), QStringLiteral("I3A-Slovensko"))) {
        if (!use(QStringLiteral("I3A_SLO Vydaje")))
            return;
        const long double eligible = sum({ "OS_VYDAJE", "VECNE_VYDAJE", "VEC_VYDAJE", "EXT_SLUZBY", "INVEST",
            "VYDAJE_PRIP_PROJ", "VYDAJE_PUBLICITA", "OSTAT_VYDAJE", "OSTAT_VYDAJ" });
        write("ZPUS_VYDAJE", eligible);
        write("CELKOVE_VYDAJE", eligible + sum({ "NEZPUS_VYDAJE" }));
        // Eligible 1000, NEZPUS_VYDAJE 200 and OCEKAVANE_PRIJMY 150 give 1000, 1200 and 850.
        write("ZAKLAD_ERDF", eligible - sum({ "OCEKAVANE_PRIJMY" }));
    } else if (OneOf({ "I3A-Sasko_DF" })) {
        if (!use(QStringLiteral("I3A_SAS Vydaje")))
            return;
        const long double eligible = sum({ "VEC_VYDAJE", "INVEST_VYDAJE", "OSOB_VYDAJE" });
        write("CELKOVE_ZPUSOBILE", eligible);
        write("NAKL_FINANC", eligible - sum({ "OCEKAVANE_PRIJMY" }));
    } else if (OneOf({ "I3A-Bavorsko_DF" })) {
        if (!use(QStringLiteral("I3A_BAV Vydaje")))
            return;
        const long double all = sum({ "PROJ_PRIPRAVA", "PERSONAL_VYDAJE", "VEC_VYDAJE", "OSTAT_VYDAJ" });
        // Rows summing to 1000 with NEZPUS_VYDAJE 100 and OCEKAVANE_PRIJMY 50 give 1000, 900 and
        // 850.
        const long double eligible = all - sum({ "NEZPUS_VYDAJE" });
        write("CELKOVE_VYDAJE", all);
        write("CELKOVE_ZPUSOBILE", eligible);
        write("ZPUS_VYDAJE", eligible - sum({ "OCEKAVANE_PRIJMY" }));
    } else if (IsProgrammeOrShortened(Config(), QStringLiteral("I3A-Polsko"))) {
        if (!use(QStringLiteral("I3A_POL Vydaje")))
            return;
        const long double eligible = sum({ "PERS_VYDAJE", "OS_VYDAJE", "VEC_VYDAJE", "EXTERNI_SLUZBY",
            "EXT_SLUZBY", "INVESTICE", "PUBLICITA", "VYDAJE_PRIPRAVA" });
        write("ZPUS_VYDAJE", eligible);
        write("CELKOVE_ZPUSOBILE", eligible - sum({ "OCEKAVANE_PRIJMY" }));
    } else if (IsProgrammeOrShortened(Config(), QStringLiteral("I3A-Rakousko"))) {
        if (!use(QStringLiteral("I3A_RAK Vydaje")))
            return;
        // This branch writes to page-level edits instead of rows: the group's top-level total, and
        // that total less the expected revenue.
        const double total = double(tree.TopLevelTotal(group));
        const double revenue = EditValue(QStringLiteral("tnePROJECT_GUESS_REVENUE"));
        const bool viewing = FormMode() == OpenMode::View;
        // In view mode the amounts are still written, but no control changes its enabled state.
        const auto enable = [this, viewing](const char* name, bool enabled) {
            if (viewing)
                return;
            if (auto* widget = qobject_cast<QWidget*>(FindComponent(QLatin1String(name))))
                SetControlEnabled(widget, enabled);
        };
        // The _DF variant always fills the WITH pair, whatever the check box says.
        if (OneOf({ "I3A-Rakousko_DF" })) {
            SetEditValue(QStringLiteral("tnePROJECT_TOTAL_COSTS_WITH"), total);
            SetEditValue(QStringLiteral("tneTOTAL_MINUS_WITH"), total - revenue);
        } else if (auto* vat = Component<TNaxCheckBox>(QStringLiteral("tchbPROJECT_COSTS_VAT"));
                   vat && vat->Checked()) {
            SetEditValue(QStringLiteral("tnePROJECT_TOTAL_COSTS_WITH"), total);
            enable("tnePROJECT_TOTAL_COSTS_WITH", false);
            SetEditValue(QStringLiteral("tnePROJECT_TOTAL_COSTS_WITHOUT"), 0);
            enable("tnePROJECT_TOTAL_COSTS_WITHOUT", true);
            SetEditValue(QStringLiteral("tneTOTAL_MINUS_WITH"), total - revenue);
            SetEditValue(QStringLiteral("tneTOTAL_MINUS_WITHOUT"), 0);
        } else {
            // Unchecked, the same holds mirrored: the WITHOUT pair carries the amounts and the
            // WITH pair is zeroed.
            SetEditValue(QStringLiteral("tnePROJECT_TOTAL_COSTS_WITH"), 0);
            enable("tnePROJECT_TOTAL_COSTS_WITH", true);
            SetEditValue(QStringLiteral("tnePROJECT_TOTAL_COSTS_WITHOUT"), total);
            enable("tnePROJECT_TOTAL_COSTS_WITHOUT", false);
            SetEditValue(QStringLiteral("tneTOTAL_MINUS_WITH"), 0);
            SetEditValue(QStringLiteral("tneTOTAL_MINUS_WITHOUT"), total - revenue);
        }
    }
}

void TMainForm::RefreshCostPercentages()
{
    if (!IsOprlzJpd3Family(Config()))
        return;
    // The base is the total of the UZNAT_NAKL row in the OPRLZ group. Each share is the row's
    // total edit × 100 / base, so 250 of 1000 shows 25.
    const double eligible = CostRowValue(kOprlzGroup, kSubtotalRow, QStringLiteral("TOTAL_COSTS"));
    // With nothing eligible there is no share to show; the shares shown stay.
    if (eligible <= 0)
        return;
    // Only rows that got a percent edit, the top-level ones, are updated.
    for (qint64 key : std::as_const(costRowKeys_)) {
        const QString suffix = QString::number(key);
        if (FindComponent(kPercentPrefix + suffix))
            SetEditValue(kPercentPrefix + suffix, EditValue(kTotalPrefix + suffix) * 100 / eligible);
    }
}

// --- selection and the item commands ------------------------------------------------

void TMainForm::rbPCActionSelClick(QObject* sender)
{
    // Ignores the clicks raised while RefreshCostGroups sets the items.
    if (costsBuilding_)
        return;
    auto* radio = qobject_cast<TNaxRadioGroup*>(sender);
    Dataset* groups = Table(QStringLiteral("GROUP_COSTS_RLZ"));
    if (!radio || !groups)
        return;
    const QStringList codes = CostGroupCodes(Config());
    const int index = radio->ItemIndex();
    // The item index is a position in the programme's code list, as RefreshCostGroups built it.
    if (index < 0 || index >= codes.size())
        return;
    const qint64 group = CostGroupKey(*groups, codes.at(index));
    // Choosing the group already shown does nothing. Otherwise the group changes and the active
    // page is refreshed.
    if (group < 0 || group == costGroup_)
        return;
    costGroup_ = group;
    RefreshActivePage();
}

void TMainForm::PROJECT_COSTS_PanelClick(QObject* sender)
{
    QWidget* panel = PanelOf(sender);
    if (!panel)
        return;
    if (QWidget* content = CostContent(*this)) {
        // Only one panel is marked at a time: any other panel with a filled background loses the
        // fill and gets a default palette.
        for (QWidget* other : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other->autoFillBackground() && other != panel) {
                other->setAutoFillBackground(false);
                other->setPalette(QPalette());
            }
        }
    }
    QPalette marked = panel->palette();
    marked.setColor(QPalette::Window, QColor(0xC8, 0xDC, 0xF0));
    panel->setPalette(marked);
    // The filled background both shows the selection and is what the loop above looks for.
    panel->setAutoFillBackground(true);
    selectedCost_ = panel->property("Tag").toLongLong();
    selectedCostPath_.clear();
    // The outline path is kept alongside the key so that MapCostItemToGroup can find the matching
    // row in another group.
    for (const QVariant& n : panel->property("OutlinePath").toList())
        selectedCostPath_.append(n.toInt());
    UpdateCostButtons();
}

void TMainForm::UpdateCostButtons()
{
    bool add = false;
    bool edit = false;
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    // Nothing is enabled without a selected row, in view mode, or when the selected key is not in
    // the tree.
    if (selectedCost_ >= 0 && costs && FormMode() != OpenMode::View) {
        const CostTree tree(*costs);
        if (const CostItem* item = tree.Item(selectedCost_)) {
            // Children can be added only under a row whose allowChilds is A. Edit and delete are
            // enabled only for rows with tempNewRecord set.
            add = item->allowChilds == QLatin1String("A");
            edit = item->tempNewRecord;
        }
        // In I3A-Sasko the rows of the second group take no commands.
        if (IsProgrammeOrShortened(Config(), QStringLiteral("I3A-Sasko")) && CostGroupIndex() == 1) {
            add = false;
            edit = false;
        }
    }
    const auto enable = [this](const char* name, bool enabled) {
        if (auto* button = Component<QAbstractButton>(QLatin1String(name)))
            button->setEnabled(enabled);
    };
    enable("bPCaddRecord", add);
    enable("bPCEditRecord", edit);
    enable("bPCdeleteRecord", edit);
}

void TMainForm::bPCaddRecordClick(QObject*)
{
    if (selectedCost_ < 0 || FormMode() == OpenMode::View)
        return;
    // The key is held locally so AfterCostDialog gets the row that was selected when the dialog
    // opened.
    const qint64 selected = selectedCost_;
    // The selected key is passed to the dialog as a double, in New mode. The unique_ptr deletes
    // the dialog once it closes.
    std::unique_ptr<TProjectCosts> dialog(
        TDotarixForm::Create<TProjectCosts>(this, double(selected), OpenMode::New));
    ScaleFormToScreen(dialog.get());
    // Also after Storno: answering "Ano" to saving the changes on the way out saves the item.
    dialog->exec();
    AfterCostDialog(selected);
}

void TMainForm::bPCEditRecordClick(QObject*)
{
    if (selectedCost_ < 0 || FormMode() == OpenMode::View)
        return;
    const qint64 selected = selectedCost_;
    std::unique_ptr<TProjectCosts> dialog(
        TDotarixForm::Create<TProjectCosts>(this, double(selected), OpenMode::Edit));
    ScaleFormToScreen(dialog.get());
    // Also after Storno: answering "Ano" to saving the changes on the way out saves the item.
    dialog->exec();
    AfterCostDialog(selected);
}

void TMainForm::AfterCostDialog(qint64 focusKey)
{
    auto* box = Component<QScrollArea>(QStringLiteral("sbCOSTS"));
    // The scroll position is read before the refresh and restored after it, so the page does not
    // jump back to the top.
    const int scrolled = box ? box->verticalScrollBar()->value() : 0;
    RefreshActivePage();
    if (Dataset* costs = Table(QStringLiteral("PROJECT_COSTS")); costs && FormMode() != OpenMode::View) {
        const CostTree tree(*costs);
        // The top-level total of the edited branch is set again from a fresh reading of the table.
        const qint64 root = tree.Root(focusKey);
        if (root >= 0)
            SetEditValue(kTotalPrefix + QString::number(root), double(tree.SubtreeTotal(root)));
    }
    if (box)
        box->verticalScrollBar()->setValue(scrolled);
    // The row is selected again only if a panel with that key exists after the refresh.
    if (auto* panel
        = qobject_cast<QWidget*>(FindComponent(QStringLiteral("P_") + QString::number(focusKey)))) {
        panel->setFocus();
        PROJECT_COSTS_PanelClick(panel);
    }
}

void TMainForm::bPCdeleteRecordClick(QObject*)
{
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    Dataset* groups = Table(QStringLiteral("GROUP_COSTS_RLZ"));
    if (selectedCost_ < 0 || !costs || !groups || FormMode() == OpenMode::View)
        return;
    if (!ConfirmDeleteRecord())
        return;
    const bool i3a = IsI3AFamily(Config());
    // The twin is found before the tree changes.
    qint64 twin = -1;
    // In I3A-Sasko, a delete in the I3A_SAS Vydaje group also removes the row at the same outline
    // path in I3A_SAS ZpuVydaje.
    if (Config().IsOPName({ QStringLiteral("I3A-Sasko") })
        && CostGroupType(*groups, costGroup_) == QLatin1String("I3A_SAS Vydaje")) {
        twin = MapCostItemToGroup(CostGroupKey(*groups, QStringLiteral("I3A_SAS ZpuVydaje")));
    }
    // The result carries the parent key of the deleted row, which is used after the refresh below.
    const CostDeletion deletion = DeleteCostItem(*costs, selectedCost_, i3a);
    if (twin >= 0) {
        try {
            DeleteCostItem(*costs, twin, true);
        } catch (const Error&) {
            // The twin is a copy; the deletion the user asked for stands without it.
        }
    }
    RefreshActivePage();
    // For I3A the parent's price edit, if shown, goes through ePC_EDITChange. That stores its
    // value, recomputes the parent's total and root total, and reapplies the summary rules.
    if (i3a && deletion.parent) {
        const QString price = kPricePrefix + QString::number(*deletion.parent);
        if (ControlShown(price))
            ePC_EDITChange(FindComponent(price));
    }
}

// --- flat cost grid ------------------------------------------------------------------

namespace {

QString GridItemBase(const QString& name)
{
    // COS_<chapter>_<item>_<suffix>: the name without its last part.
    const int cut = int(name.lastIndexOf(QLatin1Char('_')));
    // COS_1_STAFF_UCOUNT gives COS_1_STAFF. A name with no underscore past its first character is
    // returned whole.
    return cut > 0 ? name.left(cut) : name;
}

// For each suffix, each chapter's item edits are added into COS_<n>_SUM<suffix>, and the eight
// chapter sums into COS_TOTAL_SUM<suffix>.
void GridSums(TMainForm& form)
{
    struct Chapter {
        int number;
        std::initializer_list<const char*> items;
    };
    // The item lists give the names read: chapter 2 with _TOTAL reads COS_2_INTER_TOTAL and
    // COS_2_LOCAL_TOTAL.
    static const Chapter chapters[] = {
        { 1, { "STAFF", "ASSISTSTAFF", "FORSTAFF", "LOCSTAFF" } },
        { 2, { "INTER", "LOCAL" } },
        { 3, { "COMP", "OTHER", "DHM", "BUILD", "AMOR", "USED", "MAINT", "PROG", "SCIE" } },
        { 4, { "OPER", "OFFICE", "CAR", "INKASO", "OTHER" } },
        { 5, { "OPER", "SPEC", "CONT", "BANKFEES", "CONFER", "OTHER" } },
        { 6, { "RENOV" } },
        { 7, { "SALARY", "TRAVEL", "ACCOM", "CHILD", "OTHER" } },
        { 8, { "OTHER" } },
    };
    for (const char* suffix : { "_TOTAL", "_COSTS1", "_COSTS2" }) {
        double grand = 0;
        for (const Chapter& chapter : chapters) {
            const QString sumName
                = QStringLiteral("COS_%1_SUM%2").arg(chapter.number).arg(QLatin1String(suffix));
            // A chapter whose sum edit does not exist is skipped.
            if (!form.FindComponent(sumName))
                continue;
            double sum = 0;
            for (const char* item : chapter.items)
                sum += form.EditValue(QStringLiteral("COS_%1_%2%3")
                                          .arg(chapter.number)
                                          .arg(QLatin1String(item), QLatin1String(suffix)));
            form.SetEditValue(sumName, sum);
        }
        // The grand total reads the sum edits by chapter number, so it adds whatever values they
        // hold.
        for (int c = 1; c <= 8; ++c)
            grand += form.EditValue(QStringLiteral("COS_%1_SUM%2").arg(c).arg(QLatin1String(suffix)));
        form.SetEditValue(QStringLiteral("COS_TOTAL_SUM") + QLatin1String(suffix), grand);
    }
}

} // namespace

void TMainForm::UnitsChanged(QObject* sender)
{
    if (!sender)
        return;
    const QString base = GridItemBase(sender->objectName());
    // The row total is count × unit price, so 4 × 25 gives 100. _COSTS2 takes what _COSTS1 leaves
    // of it, and every sum is then redone.
    const double total
        = EditValue(base + QStringLiteral("_UCOUNT")) * EditValue(base + QStringLiteral("_UPRICE"));
    SetEditValue(base + QStringLiteral("_TOTAL"), total);
    SetEditValue(base + QStringLiteral("_COSTS2"), total - EditValue(base + QStringLiteral("_COSTS1")));
    GridSums(*this);
}

void TMainForm::YearsChanged(QObject* sender)
{
    if (!sender)
        return;
    const QString name = sender->objectName();
    const QString base = GridItemBase(name);
    const double total = EditValue(base + QStringLiteral("_TOTAL"));
    // Editing a name ending in 1 moves the difference into _COSTS2, and any other name moves it
    // into _COSTS1. A total of 100 with _COSTS1 at 30 sets _COSTS2 to 70.
    if (name.endsWith(QLatin1Char('1')))
        SetEditValue(base + QStringLiteral("_COSTS2"), total - EditValue(base + QStringLiteral("_COSTS1")));
    else
        SetEditValue(base + QStringLiteral("_COSTS1"), total - EditValue(base + QStringLiteral("_COSTS2")));
    GridSums(*this);
}

} // namespace dotarix
