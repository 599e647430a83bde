/*
 * Dialog for one budget cost item. It hides the unit fields for the Bavarian programme and puts
 * PROJECT_COSTS on the keyed row before the bound edits load. On save it either writes the edits
 * back to that row or appends a child row under it. Saving builds a CostTree over the whole table
 * to confirm the keyed item still exists and to read its group. A new child takes the parent's
 * group and, for I3A-Sasko under an "I3A_SAS Vydaje" group, also gets a twin row at the same
 * outline path in "I3A_SAS ZpuVydaje". savedKey_ records the row written.
 */
#include "content/ProjectCosts.h"

#include "content/CostTree.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "forms/FormClasses.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeFamilies.h"

#include <QLineEdit>

namespace dotarix {

namespace {

// Registers the class by name during static initialisation, so a form definition can create this
// dialog by name; the constructor's Q_UNUSED only references the flag.
const bool registered = [] {
    RegisterFormClass<TProjectCosts>(QStringLiteral("TProjectCosts"));
    return true;
}();

// Returns null when the document has no table of that name; SaveData treats that as a failed save.
Dataset* Table(const QString& name)
{
    return AppState::Instance().DocumentDataList().Find(name);
}

// Shown when the key matches no row any more, so the user is not left editing another item.
void ItemGone()
{
    Prompts::Current().MessageBox(QStringLiteral("Položka rozpočtu"),
        QStringLiteral("Položka rozpočtu mezitím byla smazána. Zavřete prosím okno a vyberte položku znovu."),
        PromptIcon::Warning, PromptButton::Ok, PromptButton::Ok);
}

// A missing edit yields an empty string instead of failing.
QString Text(const TDotarixForm& form, const char* name)
{
    auto* edit = form.Component<QLineEdit>(QLatin1String(name));
    return edit ? edit->text() : QString();
}

} // namespace

TProjectCosts::TProjectCosts(QWidget* owner)
    : TDotarixDetail(owner)
{
    Q_UNUSED(registered);
}

void TProjectCosts::AfterDefinition()
{
    // The Bavarian budgets have no units.
    if (IsProgrammeOrShortened(Config(), QStringLiteral("I3A-Bavorsko"))) {
        for (const char* name : { "lUnit", "teUnit" }) {
            if (auto* widget = Component<QWidget>(QLatin1String(name)))
                widget->hide();
        }
    }
    TDotarixDetail::AfterDefinition();
}

void TProjectCosts::LoadData()
{
    // The bound edits show the current row: the item of the key, whatever filter the
    // budget left on the table.
    if (Dataset* costs = Table(QStringLiteral("PROJECT_COSTS")); costs && costs->Active()) {
        // Filtering is turned off so Locate can reach a row that the budget's filter hides; a key
        // not found is collected as a load error and the base load still runs.
        costs->SetFiltered(false);
        if (!costs->Locate(QStringLiteral("ID_PROJECT_COSTS"), qint64(RecordKey())))
            AppendLoadError(QStringLiteral("Položka rozpočtu %1 neexistuje.").arg(qint64(RecordKey())));
    }
    TDotarixDetail::LoadData();
}

bool TProjectCosts::SaveData()
{
    Dataset* costs = Table(QStringLiteral("PROJECT_COSTS"));
    Dataset* groups = Table(QStringLiteral("GROUP_COSTS_RLZ"));
    if (!costs || !groups)
        return false;
    // In both modes the key names an existing item: the one to edit, or the parent of the new
    // child.
    const qint64 key = qint64(RecordKey());
    const CostTree tree(*costs);
    const CostItem* item = tree.Item(key);
    if (!item) {
        ItemGone();
        return false;
    }
    // The bound edits write to the current row, so the table is put back on the key, unfiltered,
    // before the base save.
    if (FormMode() != OpenMode::New) {
        costs->SetFiltered(false);
        if (!costs->Locate(QStringLiteral("ID_PROJECT_COSTS"), key)) {
            ItemGone();
            return false;
        }
        if (!TDotarixDetail::SaveData())
            return false;
        savedKey_ = key;
        return true;
    }
    // EQUAL-TA keeps the count of its items read-only as EQUAL does, so its new items count
    // one as well; without it their total could never be more than nothing.
    const bool countOne
        = IsI3AFamily(Config()) || Config().IsOPName({ QStringLiteral("EQUAL"), QStringLiteral("EQUAL-TA") });
    // The child takes the parent's key and group; its name and unit come later from the edits.
    NewCostItem added;
    added.parent = key;
    added.group = item->group;
    added.countOne = countOne;
    // From here savedKey_ holds the new child's key, not the parent's.
    savedKey_ = AppendCostItem(*costs, added);
    // Name and unit come through the bound edits, into the row just added.
    if (!TDotarixDetail::SaveData())
        return false;
    if (Config().IsOPName({ QStringLiteral("I3A-Sasko") })
        && CostGroupType(*groups, item->group) == QLatin1String("I3A_SAS Vydaje")) {
        const qint64 twinGroup = CostGroupKey(*groups, QStringLiteral("I3A_SAS ZpuVydaje"));
        // PathOf gives the item's outline position and RowAtPath finds the row at that position in
        // the twin group; a negative result from either lookup skips the twin without a message.
        const qint64 twinParent = tree.RowAtPath(tree.PathOf(key), twinGroup);
        if (twinGroup >= 0 && twinParent >= 0) {
            NewCostItem twin;
            twin.parent = twinParent;
            twin.group = twinGroup;
            // The twin takes its name and unit from the edits just saved.
            twin.name = Text(*this, "teName");
            twin.unit = Text(*this, "teUnit");
            twin.countOne = true;
            AppendCostItem(*costs, twin);
            // Appending the twin moves the table; locating savedKey_ again leaves the new item as
            // the current row.
            costs->Locate(QStringLiteral("ID_PROJECT_COSTS"), savedKey_);
        }
    }
    return true;
}

} // namespace dotarix
