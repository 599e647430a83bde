/*
 * Event handlers on the main form for project and applicant addresses, chosen places,
 * micro-regions and a measure's goal groups and activities. Each handler opens a modal dialog,
 * then refreshes the active page and, where the document changed, raises a change notification so
 * the form knows it has unsaved edits. RunChoiceWindow wraps the two-list dialogs and reports a
 * failed build instead of letting the exception escape. RefreshMicroregions recomputes the
 * micro-region page from the document's MICROREGION_TOWN rows and the static ZUJ table.
 */
#include "content/MainForm.h"

#include "content/AddressDialog.h"
#include "content/MICROREGION33.h"
#include "controls/ChangeNotification.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "forms/DotarixTwoListWindow.h"
#include "forms/PrjDscGoalGroups.h"
#include "platform/Error.h"
#include "platform/Prompts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <cmath>
#include <functional>

namespace dotarix {

namespace {

// Null when the open document holds no table of that name, so every caller checks before use.
Dataset* DocumentTableOrNull(const QString& name)
{
    return AppState::Instance().DocumentDataList().Find(name);
}

// Opens a two-list window modally; a window that cannot be built (a code list missing from
// the installation) is reported and nothing changes. True when the window was shown.
bool RunChoiceWindow(const std::function<TwoListWindow*()>& create)
{
    // A guarded pointer, so the catch block can tell whether the window was built before the
    // exception.
    QPointer<TwoListWindow> window;
    try {
        window = create();
        window->exec();
    } catch (const std::exception& error) {
        if (window)
            delete window.data();
        // An empty application name falls back to a fixed caption.
        const QString& caption = AppState::Instance().Configuration().AppName;
        Prompts::Current().ErrorBox(
            caption.isEmpty() ? QStringLiteral("Chyba") : caption, ErrorMessage(error));
        return false;
    }
    return true;
}

} // namespace

void TMainForm::bAdresaClick(QObject*)
{
    // The two trailing flags differ from the applicant address buttons below, which pass true for
    // both.
    ShowAddressDialog(*this, Component<QLineEdit>(QStringLiteral("ePROJECT_ADDRESS")), false, false);
}

void TMainForm::bAddress_APL_OFFICEClick(QObject*)
{
    ShowAddressDialog(*this, Component<QLineEdit>(QStringLiteral("eADDRESS_APL_OFFICE")), true, true);
}

void TMainForm::bADDRESS_APL_DELIVClick(QObject*)
{
    ShowAddressDialog(*this, Component<QLineEdit>(QStringLiteral("eADDRESS_APL_DELIV")), true, true);
}

void TMainForm::bMistRealSelectClick(QObject*)
{
    // A finally saved document keeps its places; the grid shows them. A programme without
    // the places grid has no places.
    if (FormMode() == OpenMode::View || !FindComponent(QStringLiteral("NaxDBGrid1")))
        return;
    // The window takes its caption from the label text, or an empty caption when the form has no
    // such label.
    auto* label = Component<QLabel>(QStringLiteral("Label8"));
    const QString caption = label ? label->text() : QString();
    if (!RunChoiceWindow([this, &caption] { return new TDotarixTwoListWindow(this, caption); }))
        return;
    // After the choice the places table is ordered by the temporary name field, so the grid lists
    // places by name.
    if (Dataset* places = DocumentTableOrNull(QStringLiteral("PROJECT_NUTS")))
        places->SetIndexFieldNames(QStringLiteral("TEMP_NUTS_NAME"));
    RefreshActivePage();
    ChangeNotification(this);
}

void TMainForm::Button1Click(QObject*)
{
    if (FormMode() == OpenMode::View || !FindComponent(QStringLiteral("Button1")))
        return;
    if (!RunChoiceWindow([this] { return new TMicroregion(this); }))
        return;
    ChangeNotification(this);
    RefreshActivePage();
}

void TMainForm::OpenMeasureItems(bool goalGroups)
{
    // Each kind of item needs its own button on the form; a programme without it does nothing
    // here.
    if (!FindComponent(goalGroups ? QStringLiteral("bDSC_GOAL_GROUPS") : QStringLiteral("bDSC_ACTIVITIES")))
        return;
    // The chosen measure's key is handed to the dialog, which offers items for that measure only.
    const QVariant measure = GetDocumentValue(QStringLiteral("PROJECT_MEASURE.ID_MEASURE"));
    const bool view = FormMode() == OpenMode::View;
    const bool shown = RunChoiceWindow([this, goalGroups, view, &measure]() -> TwoListWindow* {
        if (goalGroups)
            return new TPrjDscGoalGroups(this, view, measure);
        return new TPrjDscActivities(this, view, measure);
    });
    // In view mode the dialog is read-only, so the rows need no fix-up and nothing is notified.
    if (!shown || view)
        return;
    // Newly chosen rows belong to the measure shown; rows of other measures keep their state.
    const QString table
        = goalGroups ? QStringLiteral("PRJ_DSC_GOAL_GROUPS") : QStringLiteral("PRJ_DSC_ACTIVITIES");
    if (Dataset* rows = DocumentTableOrNull(table);
        rows && rows->FindField(QStringLiteral("TEMP_VALIDITY"))) {
        const QString filter = rows->Filter();
        const bool filtered = rows->Filtered();
        // Filtering is switched off so that rows hidden by the current filter are also visited;
        // the filter and its on/off state are put back afterwards.
        rows->SetFiltered(false);
        Field* validity = rows->FieldByName(QStringLiteral("TEMP_VALIDITY"));
        for (rows->First(); !rows->Eof(); rows->Next()) {
            // Only rows whose validity is still null are marked valid; a row that already holds
            // true or false keeps its value.
            if (!validity->IsNull())
                continue;
            rows->Edit();
            validity->SetValue(true);
            rows->Post();
        }
        rows->SetFilter(filter);
        rows->SetFiltered(filtered);
        // The cursor ends on the first row of the restored view.
        rows->First();
    }
    RefreshActivePage();
    ChangeNotification(this);
}

void TMainForm::bDSC_GOAL_GROUPSClick(QObject*)
{
    OpenMeasureItems(true);
}

void TMainForm::bDSC_ACTIVITIESClick(QObject*)
{
    OpenMeasureItems(false);
}

void TMainForm::OpenMicroregion(OpenMode mode)
{
    auto* group = Component<QWidget>(QStringLiteral("gbMICROREGIONS33"));
    Dataset* list = DocumentTableOrNull(QStringLiteral("MICROREGIONS"));
    if (!group || !list)
        return;
    QVariant remembered;
    // In Edit mode the current micro-region's key is remembered, but only when the list is visible
    // and not empty, so the same row can be selected again after the refresh.
    if (mode == OpenMode::Edit && group && !group->isHidden() && list && !list->IsEmpty())
        remembered = list->FieldByName(QStringLiteral("ID_MICROREGION"))->Value();
    try {
        QPointer<TMICROREGION33> dialog = TDotarixForm::Create<TMICROREGION33>(this, -1, mode);
        // A dialog that fails to build or run is reported. The refresh below still runs for New
        // and Edit.
        dialog->exec();
    } catch (const std::exception& error) {
        const QString& caption = AppState::Instance().Configuration().AppName;
        Prompts::Current().ErrorBox(
            caption.isEmpty() ? QStringLiteral("Chyba") : caption, ErrorMessage(error));
    }
    // Viewing changes nothing, so no refresh is needed.
    if (mode == OpenMode::View)
        return;
    RefreshActivePage();
    if (remembered.isValid() && !remembered.isNull() && list)
        list->Locate(QStringLiteral("ID_MICROREGION"), remembered);
}

void TMainForm::bMICROREGION33_NEWClick(QObject*)
{
    OpenMicroregion(OpenMode::New);
}

void TMainForm::bMICROREGION33_EDITClick(QObject*)
{
    OpenMicroregion(OpenMode::Edit);
}

void TMainForm::bMICROREGION33_VIEWClick(QObject*)
{
    OpenMicroregion(OpenMode::View);
}

void TMainForm::bMICROREGION33_DELETEClick(QObject*)
{
    if (!FindComponent(QStringLiteral("gbMICROREGIONS33")))
        return;
    // No is the default button, so just confirming the prompt does not delete.
    if (Prompts::Current().MessageBox(QStringLiteral("Smazat záznam?"),
            QStringLiteral("Skutečně chcete smazat záznam?"), PromptIcon::Question,
            PromptButton::Yes | PromptButton::No, PromptButton::No)
        != PromptButton::Yes)
        return;
    auto* group = Component<QWidget>(QStringLiteral("gbMICROREGIONS33"));
    Dataset* list = DocumentTableOrNull(QStringLiteral("MICROREGIONS"));
    if (group && !group->isHidden() && list && !list->IsEmpty()) {
        const QVariant key = list->FieldByName(QStringLiteral("ID_MICROREGION"))->Value();
        // A null key deletes nothing. Otherwise the rows are removed by a filter text, e.g. key 7
        // gives "ID_MICROREGION=7".
        if (key.isValid() && !key.isNull())
            DeleteRows(QStringLiteral("MICROREGIONS"), QStringLiteral("ID_MICROREGION=") + key.toString());
        // The list shows every micro-region again, not only the deleted key's.
        list->SetFiltered(false);
        // Reports the deletion as a change made through the micro-region group.
        DataChanged(group);
    }
    RefreshActivePage();
}

void TMainForm::RefreshMicroregions()
{
    Dataset* towns = DocumentTableOrNull(QStringLiteral("MICROREGION_TOWN"));
    const bool hasTowns = towns && !towns->IsEmpty();
    // The micro-region name becomes required only once at least one municipality is chosen.
    SetRequired(QStringLiteral("teMICROREGION_NAME"), hasTowns);

    // Citizens of the chosen municipalities; a municipality missing from ZUJ adds nothing.
    double citizens = 0;
    Dataset* zuj = AppState::Instance().StaticDataList().Find(QStringLiteral("ZUJ"));
    if (towns && zuj && zuj->Active() && zuj->FindField(QStringLiteral("ID_ZUJ"))
        && zuj->FindField(QStringLiteral("POCET_OBYV")) && towns->FindField(QStringLiteral("ID_NUTS"))) {
        QHash<QString, double> population;
        // Column indexes are looked up once, so the loops can read values by row and column
        // without looking up fields.
        const int key = zuj->FieldByName(QStringLiteral("ID_ZUJ"))->Index();
        const int count = zuj->FieldByName(QStringLiteral("POCET_OBYV"))->Index();
        const bool filtered = zuj->Filtered();
        // The whole ZUJ table is read with its filter off, so municipalities outside the current
        // filter still count; rows without a population are skipped.
        zuj->SetFiltered(false);
        for (int row = 0, rows = zuj->RecordCount(); row < rows; ++row) {
            const QVariant value = zuj->RecordValue(row, count);
            if (value.isValid() && !value.isNull())
                population.insert(zuj->RecordValue(row, key).toString(), value.toDouble());
        }
        zuj->SetFiltered(filtered);
        const int town = towns->FieldByName(QStringLiteral("ID_NUTS"))->Index();
        for (int row = 0, rows = towns->RecordCount(); row < rows; ++row) {
            // Keys are compared as text, since the ID_NUTS of a chosen town is looked up among the
            // ID_ZUJ values.
            const auto found = population.constFind(towns->RecordValue(row, town).toString());
            if (found != population.constEnd())
                citizens += std::round(*found);
        }
    }
    // Written even when nothing could be counted, so the field then shows 0.
    SetEditValue(QStringLiteral("PRJ_CITIZEN_NUMBER_MICROREGION"), citizens);

    // The grid page is refreshed only when the document has the micro-region table; the last
    // argument is the name prefix of the page's New, Edit, View and Delete buttons.
    if (DocumentTableOrNull(QStringLiteral("MICROREGIONS")))
        RefreshGridPage(QStringLiteral("MICROREGIONS"), QStringLiteral("ID_MICROREGION"), QStringLiteral(""),
            QStringLiteral("bMICROREGION33_"));
}

} // namespace dotarix
