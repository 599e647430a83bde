/*
 * Drives the detail form for one INDICATOR_VALUE row, where an indicator is chosen in the OIN_NAME
 * lookup and the OIN_UNITS lookup follows it. AfterDefinition switches the value controls between
 * monitoring and application layouts. PrepareLookups connects the name lookup's changes to the
 * unit refresh. FormShow filters the indicator list by the main form's priority and measures, by
 * indicator kind, and by the indicators other valid rows already use. SaveData appends a row on a
 * new form, runs the base save, and then copies the indicator's assignment and unit name into the
 * row.
 */
#include "content/IndicatorDialog.h"

#include "content/MainForm.h"
#include "content/ScheduleDialogs.h"
#include "content/ScheduleRules.h"
#include "controls/NaxDBLookupComboBox.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "programme/ProgrammeFamilies.h"

#include <QSet>

namespace dotarix {

namespace {

// Returns null when the form has no such component; callers check for it.
TNaxDBLookupComboBox* Lookup(const TDotarixForm& form, const char* name)
{
    return form.Component<TNaxDBLookupComboBox>(QLatin1String(name));
}

// The indicators that valid rows of the project already use.
QSet<qint64> UsedIndicators()
{
    // Saves filter text, filtered flag and bookmark, walks every row with filtering off, and
    // restores them in that order. A row counts as valid only when TEMP_VALIDITY is non-null and
    // true. Keys are read as floats and truncated to qint64.
    QSet<qint64> used;
    Dataset& values = DocumentTable(QStringLiteral("INDICATOR_VALUE"));
    const QString filter = values.Filter();
    const bool filtered = values.Filtered();
    const bool hadRows = !values.IsEmpty();
    const Bookmark kept = hadRows ? values.GetBookmark() : Bookmark();
    values.SetFiltered(false);
    Field* indicator = values.FieldByName(QStringLiteral("ID_INDICATOR"));
    Field* validity = values.FieldByName(QStringLiteral("TEMP_VALIDITY"));
    for (values.First(); !values.Eof(); values.Next()) {
        if (!indicator->IsNull() && !validity->IsNull() && validity->AsBoolean())
            used.insert(qint64(indicator->AsFloat()));
    }
    values.SetFilter(filter);
    values.SetFiltered(filtered);
    if (hadRows && values.BookmarkValid(kept))
        values.GotoBookmark(kept);
    return used;
}

} // namespace

TINDICATOR::TINDICATOR(QWidget* owner)
    : TDotarixDetail(owner)
{
}

// Null when the OIN_NAME lookup or its list source is absent.
Dataset* TINDICATOR::IndicatorList() const
{
    TNaxDBLookupComboBox* names = Lookup(*this, "OIN_NAME");
    return names && names->ListSource() ? names->ListSource()->DataSet() : nullptr;
}

// In monitoring mode the initial and planned value controls are hidden. The base AfterDefinition
// runs after these layout changes.
void TINDICATOR::AfterDefinition()
{
    // A monitoring report states the value reached, an application the initial and planned
    // ones, as the grids of the form show them.
    const bool monitoring = IsMonitoring(Config());
    for (const char* name :
        { "OIN_DEFAULT_VALUE", "lOIN_DEFAULT_VALUE", "OIN_PLANNED_VALUE", "lOIN_PLANNED_VALUE" }) {
        if (auto* control = Component<QWidget>(QLatin1String(name)))
            control->setVisible(!monitoring);
    }
    // Each pair names a control and the control whose vertical position it takes in monitoring
    // mode.
    const QPair<const char*, const char*> moves[]
        = { { "IND_ACTUAL_VALUE", "OIN_DEFAULT_VALUE" }, { "Label1", "lOIN_DEFAULT_VALUE" } };
    for (const auto& [name, place] : moves) {
        auto* control = Component<QWidget>(QLatin1String(name));
        if (!control)
            continue;
        control->setVisible(monitoring);
        // The value reached takes the row of the values an application states.
        if (auto* free = Component<QWidget>(QLatin1String(place)); monitoring && free)
            control->move(control->x(), free->y());
    }
    TDotarixDetail::AfterDefinition();
}

void TINDICATOR::PrepareLookups()
{
    // The base call runs first, then a change of OIN_NAME's key value refreshes the unit.
    TDotarixDetail::PrepareLookups();
    if (TNaxDBLookupComboBox* names = Lookup(*this, "OIN_NAME")) {
        connect(names, &TNaxDBLookupComboBox::KeyValueChanged, this, [this] { dsOIN_NAMEDataChange(this); });
        if (Dataset* list = IndicatorList(); list && list->Active())
            list->First();
    }
}

// Looks up ID_JEDNOTKA_UKAZ for the chosen ID_UKAZATEL in the list. A null or invalid key clears
// the unit. The sender is not used.
void TINDICATOR::dsOIN_NAMEDataChange(QObject*)
{
    TNaxDBLookupComboBox* names = Lookup(*this, "OIN_NAME");
    TNaxDBLookupComboBox* units = Lookup(*this, "OIN_UNITS");
    Dataset* list = IndicatorList();
    if (!names || !units || !list || !list->Active())
        return;
    const QVariant key = names->KeyValue();
    const QVariant unit = key.isValid() && !key.isNull()
        ? list->Lookup(QStringLiteral("ID_UKAZATEL"), key, QStringLiteral("ID_JEDNOTKA_UKAZ"))
        : QVariant();
    units->SetKeyValue(unit);
}

void TINDICATOR::FormShow(QObject* sender)
{
    TDotarixDetail::FormShow(sender);
    Dataset* list = IndicatorList();
    TNaxDBLookupComboBox* names = Lookup(*this, "OIN_NAME");
    if (!list || !names || !list->Active())
        return;
    const TMainForm* form = OwningApplicationForm(this);
    QString filter;
    // Without an owning application form, AssignmentFilter gets three null keys.
    if (form)
        filter = AssignmentFilter(ChosenKey(*form, QStringLiteral("PRG_PRIORITY_NUMBER")),
            ChosenKey(*form, QStringLiteral("PRG_MEASURE_NUMBER")),
            ChosenKey(*form, QStringLiteral("PRG_SUB_MEASURE_NUMBER")));
    else
        filter = AssignmentFilter(QVariant(), QVariant(), QVariant());
    // Outside JPD2 and JPD2-AKCE, the filter is narrowed by indicator kind taken from the window
    // code. Example: code "ResIndicator" upper-cases to RESINDICATOR, giving "ID_TYP_UKAZATELE=2
    // AND " in front of the assignment filter.
    if (!Config().IsOPName({ QStringLiteral("JPD2"), QStringLiteral("JPD2-AKCE") })) {
        const QString code = WindowCode().toUpper();
        const int kind = code == QLatin1String("OUTINDICATOR") ? 3
            : code == QLatin1String("RESINDICATOR")            ? 2
                                                               : 1;
        filter = QStringLiteral("ID_TYP_UKAZATELE=%1 AND ").arg(kind) + filter;
    }
    list->SetIndexFieldNames(QStringLiteral("NAZEV_C"));
    const QVariant current = names->KeyValue();
    // A form without a chosen indicator uses 0, which the list's null IDs also read as.
    const qint64 own = current.isValid() && !current.isNull() ? qint64(current.toDouble()) : 0;

    // An indicator the project already uses is not offered again; the row being edited
    // keeps its own.
    QString exclusions;
    const QSet<qint64> used = UsedIndicators();
    // The list is walked unfiltered so every indicator can be tested against the used set.
    list->SetFiltered(false);
    Field* id = list->FieldByName(QStringLiteral("ID_UKAZATEL"));
    for (list->First(); !list->Eof(); list->Next()) {
        const qint64 indicator = id->IsNull() ? 0 : qint64(id->AsFloat());
        if (indicator != own && used.contains(indicator))
            exclusions += QStringLiteral(" ID_UKAZATEL <> %1 AND ").arg(indicator);
    }
    if (!exclusions.isEmpty()) {
        // chop(5) removes the trailing " AND ". Example: used {4, 9} with own 4 leaves "
        // ID_UKAZATEL <> 9", and the filter gains " AND ( ID_UKAZATEL <> 9)".
        exclusions.chop(5);
        filter += QStringLiteral(" AND (") + exclusions + QStringLiteral(")");
    }
    list->SetFilter(filter);
    list->SetFiltered(true);
    list->First();

    Dataset& values = DocumentTable(QStringLiteral("INDICATOR_VALUE"));
    Field* indicator = values.FieldByName(QStringLiteral("ID_INDICATOR"));
    // Makes the INDICATOR_VALUE row of the shown indicator current when another row is.
    if (own != 0 && (values.IsEmpty() || indicator->IsNull() || qint64(indicator->AsFloat()) != own))
        values.Locate(QStringLiteral("ID_INDICATOR"), own);
    // The shown key may have gone from the list and come back; its unit follows it.
    names->SetKeyValue(current);
    dsOIN_NAMEDataChange(this);
    // The key and unit set just above are the form's starting state, not an edit by the user.
    SetModified(false);
}

bool TINDICATOR::SaveData()
{
    // On a new form, a row gets the next ID_INDICATOR_VALUE, with 1000 as the lower bound, before
    // the base save writes the controls into it.
    if (FormMode() == OpenMode::New)
        AppendWithNextKey(QStringLiteral("INDICATOR_VALUE"), QStringLiteral("ID_INDICATOR_VALUE"), -1, 1000);
    // If the base save fails, false is returned and none of the extra fields are written.
    if (!TDotarixDetail::SaveData())
        return false;
    // The assignment of the chosen indicator, looked up by its key: the list's current row
    // need not be the chosen one after the list was re-filtered.
    Dataset* list = IndicatorList();
    TNaxDBLookupComboBox* names = Lookup(*this, "OIN_NAME");
    const QVariant key = names ? names->KeyValue() : QVariant();
    if (list && list->Active() && key.isValid() && !key.isNull()) {
        const QVariant assignment = list->Lookup(
            QStringLiteral("ID_UKAZATEL"), key, QStringLiteral("ID_PRIORITA;ID_OPATRENI;ID_PODOPATRENI"));
        const QVariantList parts = assignment.toList();
        // The three requested fields come back as a list; the values are copied only when exactly
        // three parts arrive.
        if (parts.size() == 3) {
            SetDocumentValue(QStringLiteral("INDICATOR_VALUE.ID_PRIORITY"), parts.at(0));
            SetDocumentValue(QStringLiteral("INDICATOR_VALUE.ID_MEASURE"), parts.at(1));
            SetDocumentValue(QStringLiteral("INDICATOR_VALUE.ID_SUB_MEASURE"), parts.at(2));
        }
    }
    // A row without a project gets project 1.
    if (GetDocumentValue(QStringLiteral("INDICATOR_VALUE.ID_PROJECT")).isNull())
        SetDocumentValue(QStringLiteral("INDICATOR_VALUE.ID_PROJECT"), 1);
    if (TNaxDBLookupComboBox* units = Lookup(*this, "OIN_UNITS"))
        SetDocumentValue(QStringLiteral("INDICATOR_VALUE.TEMP_UNIT_NAME"), TextToValue(units->Text()));
    return true;
}

} // namespace dotarix
