/*
 * Keeps the subjects part of the main form in step with the document. It covers the applicant's
 * statutory representatives and contact persons, the main contact choice, the tax administrator,
 * area managers and specialists, and copying the seat address to further addresses. It also covers
 * partners and what goes back into SUBJECT on save. Each list shows a document table's rows picked
 * by a filter, and its buttons are enabled from the form mode and whether a row is current.
 * Commands open a watched detail dialog, raise DataChanged when the dialog wrote to the document,
 * then refresh the page and the lists. LoadSubjects and SaveSubjects do nothing in monitoring
 * mode, and the main contact combo is fed by a form-owned dataset refilled from the contact
 * persons on each RefreshApplicantPeople.
 */
#include "content/MainForm.h"

#include "programme/ProgrammeFamilies.h"

#include "content/PartnerDialog.h"
#include "content/SubjectControls.h"
#include "content/SubjectDialogs.h"
#include "content/SubjectRows.h"
#include "controls/NaxContracts.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxDBLookupComboBox.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentCountries.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ChildRecords.h"
#include "forms/DocumentWriteWatch.h"
#include "forms/FieldBinding.h"
#include "forms/ListCommands.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace dotarix {

namespace {

// Name of the combo box that holds the main contact person.
const QString kMainContact = QStringLiteral("tdblMainContactPerson");
// MANAGERS CODE values of the two manager kinds; they also choose the grid and button names.
const QString kAreaManager = QStringLiteral("MNG_UZEMI");
const QString kSpecialist = QStringLiteral("MNG_SPEC");

// The configuration decides whether contact persons keep their own address; the result is passed
// to the main contact helpers.
bool OwnContactAddresses()
{
    return ContactPersonsHaveOwnAddress(Config());
}

// The statutory representatives are the persons on the applicant's addresses 'S'.
QString StatutoryPersonsFilter()
{
    Dataset* address = AppState::Instance().DocumentDataList().Find(QStringLiteral("ADDRESS"));
    // ID_ADDRESS=-1 is the filter used when ADDRESS is missing or the applicant has no S address.
    if (!address)
        return QStringLiteral("ID_ADDRESS=-1");
    // The filter ADDRESS had before is saved and put back after the walk.
    const QString filter = address->Filter();
    const bool filtered = address->Filtered();
    ApplyFilter(*address, QStringLiteral("(ID_SUBJECT=1) AND (TYPE='S')"));
    QStringList parts;
    Field* key = address->FieldByName(QStringLiteral("ID_ADDRESS"));
    // Example: S addresses with keys 4 and 9 give the KeyFilter of 4 in brackets, OR, the
    // KeyFilter of 9 in brackets.
    for (address->First(); !address->Eof(); address->Next())
        parts << QLatin1Char('(') + KeyFilter(QStringLiteral("ID_ADDRESS"), key->AsFloat())
                + QLatin1Char(')');
    address->SetFilter(filter);
    address->SetFiltered(filtered);
    return parts.isEmpty() ? QStringLiteral("ID_ADDRESS=-1") : parts.join(QLatin1String(" OR "));
}

QString ManagerFilter(const QString& kind)
{
    // Example: MNG_UZEMI gives CODE='MNG_UZEMI'.
    return QStringLiteral("CODE='%1'").arg(kind);
}

QString ManagerPrefix(const QString& kind)
{
    // Any kind other than the area manager maps to the specialist names.
    return kind == kAreaManager ? QStringLiteral("bMAN_AREA_") : QStringLiteral("bMAN_SPEC_");
}

QString ManagerGrid(const QString& kind)
{
    return kind == kAreaManager ? QStringLiteral("tdbgMAN_AREA") : QStringLiteral("tdbgMAN_SPEC");
}

// -1 for an invalid or null key; callers treat a negative result as no current row.
double KeyOf(const QVariant& key)
{
    return key.isValid() && !key.isNull() ? key.toDouble() : -1;
}

} // namespace

// --- refresh -------------------------------------------------------------------------------

void TMainForm::RefreshApplicant()
{
    // The applicant refresh covers only the people lists.
    RefreshApplicantPeople();
}

void TMainForm::RefreshApplicantPeople()
{
    const bool viewing = FormMode() == OpenMode::View;
    // Sets the New, Edit, View and Delete buttons, in that order in names, from the form mode and
    // whether the grid has a current ID_PERSON; New then stays enabled only when allowNew is true
    // and the form is not in View mode.
    const auto buttons = [this, viewing](const QString& grid, const QStringList& names, bool allowNew) {
        const bool hasRow = CurrentGridKey(*this, grid, QStringLiteral("ID_PERSON")).isValid();
        UpdateListButtons(FormMode(), hasRow, Component<QWidget>(names.at(0)),
            Component<QWidget>(names.at(1)), Component<QWidget>(names.at(2)),
            Component<QWidget>(names.at(3)));
        if (QWidget* add = Component<QWidget>(names.at(0)))
            add->setEnabled(allowNew && !viewing);
    };
    // Statutory representatives are the PERSONS rows on the applicant's S addresses, as built by
    // StatutoryPersonsFilter.
    ShowRowsInGrid(*this, QStringLiteral("APL_STATUTORY_GRID"), QStringLiteral("PERSONS"),
        StatutoryPersonsFilter(), QStringLiteral("ID_PERSON"));
    buttons(QStringLiteral("APL_STATUTORY_GRID"),
        { QStringLiteral("APL_STATUTORY_NEW"), QStringLiteral("APL_STATUTORY_EDIT"),
            QStringLiteral("APL_STATUTORY_VIEW"), QStringLiteral("APL_STATUTORY_DELETE") },
        true);
    const QString candidates = MainContactCandidateFilter(OwnContactAddresses());
    // The contacts dataset returned here is the source for the main contact candidates below.
    Dataset* contacts = ShowRowsInGrid(*this, QStringLiteral("tdbgContactPerson"), QStringLiteral("PERSONS"),
        candidates, QStringLiteral("ID_PERSON"));
    buttons(QStringLiteral("tdbgContactPerson"),
        { QStringLiteral("bContactPersonNew"), QStringLiteral("bContactPersonEdit"),
            QStringLiteral("bContactPersonView"), QStringLiteral("bContactPersonDelete") },
        true);

    // The main contact is chosen among the contact persons: surname and name.
    if (auto* lookup = Component<TNaxDBLookupComboBox>(kMainContact)) {
        // The candidate list is created once as a direct child of the form and found again by
        // object name later. The combo's key field, list field and source are set only when it is
        // created.
        auto* list = findChild<Dataset*>(QStringLiteral("MainContactCandidates"), Qt::FindDirectChildrenOnly);
        if (!list) {
            list = new Dataset(this);
            list->setObjectName(QStringLiteral("MainContactCandidates"));
            list->FieldDefs().Add(QStringLiteral("ID_PERSON"), FieldType::Integer);
            // TEMP_NAME is the surname cut or padded to 14 characters, a space, then at most 8
            // characters of the name. Example: "Lee" and "Ann" give "Lee" plus 11 spaces, a space,
            // "Ann".
            list->FieldDefs().Add(QStringLiteral("TEMP_NAME"), FieldType::String, 24);
            list->CreateDataSet();
            auto* source = new DataSource(this);
            source->SetDataSet(list);
            lookup->SetKeyField(QStringLiteral("ID_PERSON"));
            lookup->SetListField(QStringLiteral("TEMP_NAME"));
            lookup->SetListSource(source);
        }
        // Bound controls are disabled while the list is emptied and refilled.
        list->DisableControls();
        list->EmptyDataSet();
        if (contacts) {
            // The contacts cursor is bookmarked before the walk and returned to afterwards while
            // the bookmark is still valid, so the grid keeps its current row.
            const Bookmark kept = contacts->IsEmpty() ? Bookmark() : contacts->GetBookmark();
            for (contacts->First(); !contacts->Eof(); contacts->Next()) {
                const QString surname = contacts->FieldByName(QStringLiteral("SURNAME"))->AsString();
                const QString name = contacts->FieldByName(QStringLiteral("NAME"))->AsString();
                list->AppendRecord({ contacts->FieldByName(QStringLiteral("ID_PERSON"))->Value(),
                    surname.left(14).leftJustified(14) + QLatin1Char(' ') + name.left(8) });
            }
            if (!contacts->IsEmpty() && contacts->BookmarkValid(kept))
                contacts->GotoBookmark(kept);
        }
        list->EnableControls();
        // The modified flag is saved and restored, so showing the stored main contact does not
        // count as an edit.
        const bool modified = Modified();
        lookup->SetKeyValue(MainContactPerson(OwnContactAddresses()));
        SetModified(modified);
    }
    if (QWidget* administrator = Component<QWidget>(QStringLiteral("teTAX_ADMINISTRATOR"))) {
        // Same for reloading the tax administrator control.
        const bool modified = Modified();
        LoadControl(*this, administrator);
        SetModified(modified);
    }
}

void TMainForm::RefreshManagers()
{
    // Both kinds come from MANAGERS, split by CODE; each has its own grid and buttons, and the
    // area manager's New stays enabled only while none exists and the form is not in View mode.
    for (const QString& kind : { kAreaManager, kSpecialist }) {
        ShowRowsInGrid(*this, ManagerGrid(kind), QStringLiteral("MANAGERS"), ManagerFilter(kind),
            QStringLiteral("ID_MANAGER"));
        const QString prefix = ManagerPrefix(kind);
        const bool hasRow = CurrentGridKey(*this, ManagerGrid(kind), QStringLiteral("ID_MANAGER")).isValid();
        UpdateListButtons(FormMode(), hasRow, Component<QWidget>(prefix + QStringLiteral("NEW")),
            Component<QWidget>(prefix + QStringLiteral("EDIT")),
            Component<QWidget>(prefix + QStringLiteral("VIEW")),
            Component<QWidget>(prefix + QStringLiteral("DELETE")));
        // One area manager at most.
        if (QWidget* add = Component<QWidget>(prefix + QStringLiteral("NEW")); add && kind == kAreaManager)
            add->setEnabled(FormMode() != OpenMode::View
                && CountRows(QStringLiteral("MANAGERS"), ManagerFilter(kind)) == 0);
    }
}

void TMainForm::LoadSubjects()
{
    // In monitoring mode the subject lists are not loaded.
    if (IsMonitoring(Config()))
        return;
    RefreshApplicantPeople();
    RefreshManagers();
}

// --- statutory representatives and contact persons ------------------------------------------

void TMainForm::OpenStatutory(OpenMode mode)
{
    // A definition without the list has no statutory representatives to edit.
    if (!FindComponent(QStringLiteral("APL_STATUTORY_GRID")))
        return;
    // -1 opens a new record; for Edit and View a grid without a current row does nothing. The
    // statutory grid is keyed by ID_ADDRESS although its rows come from PERSONS.
    double key = -1;
    if (mode != OpenMode::New) {
        key = KeyOf(
            CurrentGridKey(*this, QStringLiteral("APL_STATUTORY_GRID"), QStringLiteral("ID_ADDRESS")));
        if (key < 0)
            return;
    }
    // DataChanged only when the watched dialog reports a write to the document; the page and lists
    // are refreshed either way.
    if (RunDetailDialogWatched<TAPL_STATUTORY>(this, key, mode))
        DataChanged(this);
    RefreshActivePage();
    RefreshApplicantPeople();
}

void TMainForm::APL_STATUTORY_NEWClick(QObject*)
{
    OpenStatutory(OpenMode::New);
}

void TMainForm::APL_STATUTORY_EDITClick(QObject*)
{
    // Edit opens in View when the whole form is read-only.
    OpenStatutory(FormMode() == OpenMode::View ? OpenMode::View : OpenMode::Edit);
}

void TMainForm::APL_STATUTORY_VIEWClick(QObject*)
{
    OpenStatutory(OpenMode::View);
}

void TMainForm::APL_STATUTORY_DELETEClick(QObject*)
{
    const double key
        = KeyOf(CurrentGridKey(*this, QStringLiteral("APL_STATUTORY_GRID"), QStringLiteral("ID_ADDRESS")));
    // Deletion is refused in View mode, without a current row, or without confirmation.
    if (key < 0 || FormMode() == OpenMode::View || !ConfirmDeleteRecord())
        return;
    DeleteStatutory(key);
    DataChanged(this);
    RefreshActivePage();
    RefreshApplicantPeople();
}

void TMainForm::OpenContactPerson(OpenMode mode)
{
    if (!FindComponent(QStringLiteral("tdbgContactPerson")))
        return;
    double key = -1;
    if (mode != OpenMode::New) {
        // Same key rule as OpenStatutory, on the contact persons grid and ID_PERSON.
        key = KeyOf(CurrentGridKey(*this, QStringLiteral("tdbgContactPerson"), QStringLiteral("ID_PERSON")));
        if (key < 0)
            return;
    }
    if (RunDetailDialogWatched<TContactPerson>(this, key, mode))
        DataChanged(this);
    RefreshActivePage();
    RefreshApplicantPeople();
}

void TMainForm::bContactPersonNewClick(QObject*)
{
    OpenContactPerson(OpenMode::New);
}

void TMainForm::bContactPersonEditClick(QObject*)
{
    OpenContactPerson(FormMode() == OpenMode::View ? OpenMode::View : OpenMode::Edit);
}

void TMainForm::bContactPersonViewClick(QObject*)
{
    OpenContactPerson(OpenMode::View);
}

void TMainForm::bContactPersonDeleteClick(QObject*)
{
    const double key
        = KeyOf(CurrentGridKey(*this, QStringLiteral("tdbgContactPerson"), QStringLiteral("ID_PERSON")));
    if (key < 0 || FormMode() == OpenMode::View || !ConfirmDeleteRecord())
        return;
    DeleteContactPerson(key);
    DataChanged(this);
    RefreshActivePage();
    RefreshApplicantPeople();
}

void TMainForm::StoreMainContact()
{
    // Nothing is stored without the combo or in View mode.
    auto* lookup = Component<TNaxDBLookupComboBox>(kMainContact);
    if (!lookup || FormMode() == OpenMode::View)
        return;
    const QVariant chosen = lookup->KeyValue();
    const QVariant stored = MainContactPerson(OwnContactAddresses());
    // Keys are compared through KeyOf, so null and invalid both count as -1 and switching between
    // them stores nothing.
    if (KeyOf(chosen) == KeyOf(stored))
        return;
    // DataChanged follows only an actual change of the stored main contact.
    SetMainContactPerson(chosen, OwnContactAddresses());
    DataChanged(lookup);
}

void TMainForm::tdblMainContactPersonCloseUp(QObject*)
{
    // Both closing the drop-down and leaving the combo store the choice; StoreMainContact skips
    // unchanged values.
    StoreMainContact();
}

void TMainForm::tdblMainContactPersonExit(QObject*)
{
    StoreMainContact();
}

// --- tax administrator ----------------------------------------------------------------------

void TMainForm::bAdministratorClick(QObject*)
{
    if (!FindComponent(QStringLiteral("teTAX_ADMINISTRATOR")))
        return;
    // The tax administrator is the ADDRESS row with the fixed key kTaxAdministratorKey. The dialog
    // opens in Edit when it exists and in New when not, or in View on a read-only form.
    const bool exists
        = CountRows(QStringLiteral("ADDRESS"), KeyFilter(QStringLiteral("ID_ADDRESS"), kTaxAdministratorKey))
        > 0;
    OpenMode mode = FormMode() == OpenMode::View ? OpenMode::View : exists ? OpenMode::Edit : OpenMode::New;
    if (RunDetailDialogWatched<TTaxAdministrator>(this, kTaxAdministratorKey, mode))
        DataChanged(this);
    RefreshActivePage();
    RefreshApplicantPeople();
}

// --- managers -------------------------------------------------------------------------------

void TMainForm::OpenManager(const QString& kind, OpenMode mode)
{
    // Same key rule as the other lists, on the grid of the given kind.
    if (!FindComponent(ManagerGrid(kind)))
        return;
    double key = -1;
    if (mode != OpenMode::New) {
        key = KeyOf(CurrentGridKey(*this, ManagerGrid(kind), QStringLiteral("ID_MANAGER")));
        if (key < 0)
            return;
    } else if (kind == kAreaManager && CountRows(QStringLiteral("MANAGERS"), ManagerFilter(kind)) > 0) {
        return;
    }
    // The dialog gets the kind as well; it is held by QPointer and deleted after exec, and any
    // document write seen while it was open raises DataChanged.
    QPointer<TMANAGER> dialog = TDotarixForm::Create<TMANAGER>(this, key, mode, kind);
    DocumentWriteWatch watch; // also a save on the way out counts
    dialog->exec();
    if (watch.Written())
        DataChanged(this);
    delete dialog.data();
    RefreshActivePage();
    RefreshManagers();
}

void TMainForm::DeleteManager(const QString& kind)
{
    const double key = KeyOf(CurrentGridKey(*this, ManagerGrid(kind), QStringLiteral("ID_MANAGER")));
    if (key < 0 || FormMode() == OpenMode::View || !ConfirmDeleteRecord())
        return;
    // Removes the MANAGERS rows with the chosen ID_MANAGER.
    DeleteRecordsWithKey({ QStringLiteral("MANAGERS") }, QStringLiteral("ID_MANAGER"), key);
    DataChanged(this);
    RefreshActivePage();
    RefreshManagers();
}

void TMainForm::bMAN_AREA_NEWClick(QObject*)
{
    OpenManager(kAreaManager, OpenMode::New);
}

void TMainForm::bMAN_AREA_EDITClick(QObject*)
{
    OpenManager(kAreaManager, FormMode() == OpenMode::View ? OpenMode::View : OpenMode::Edit);
}

void TMainForm::bMAN_AREA_VIEWClick(QObject*)
{
    OpenManager(kAreaManager, OpenMode::View);
}

void TMainForm::bMAN_AREA_DELETEClick(QObject*)
{
    DeleteManager(kAreaManager);
}

void TMainForm::bMAN_SPEC_NEWClick(QObject*)
{
    OpenManager(kSpecialist, OpenMode::New);
}

void TMainForm::bMAN_SPEC_EDITClick(QObject*)
{
    OpenManager(kSpecialist, FormMode() == OpenMode::View ? OpenMode::View : OpenMode::Edit);
}

void TMainForm::bMAN_SPEC_VIEWClick(QObject*)
{
    OpenManager(kSpecialist, OpenMode::View);
}

void TMainForm::bMAN_SPEC_DELETEClick(QObject*)
{
    DeleteManager(kSpecialist);
}

// --- further addresses of the applicant ---------------------------------------------------

void TMainForm::CopySeatAddress(const QString& prefix, const QString& addressEdit)
{
    // Nothing is copied in View mode.
    if (FormMode() == OpenMode::View)
        return;
    // Each part control that exists under the target prefix gets the text of its APL_ counterpart,
    // e.g. APL_STREET into APL_OFFICE_ADR_STREET.
    static const char* const parts[] = { "STREET", "BUILDING_NAME", "BUILDING_AUX", "PSC" };
    for (const char* part : parts) {
        const QString target = prefix + QLatin1String(part);
        if (FindComponent(target))
            SetControlText(target, ControlText(QStringLiteral("APL_") + QLatin1String(part)));
    }
    auto* seat = Component<QLineEdit>(QStringLiteral("eADDRESS_APL"));
    auto* target = Component<QLineEdit>(addressEdit);
    if (!target)
        return;
    // Without the seat edit the target's text is left as it was.
    if (seat)
        target->setText(seat->text());
    auto* from = dynamic_cast<INaxExtendedProperties*>(seat);
    auto* to = dynamic_cast<INaxExtendedProperties*>(target);
    // The listed ADDRESS_ entries are copied one by one into the target's extended properties,
    // keeping its other entries, and the target's address parts are shown again.
    if (from && to) {
        const QStringList source = from->GetExtendedProperties();
        QStringList lines = to->GetExtendedProperties();
        for (const char* name : { "ADDRESS_KRAJ_ID", "ADDRESS_KRAJ", "ADDRESS_OKRES_ID", "ADDRESS_OKRES",
                 "ADDRESS_OBEC_ID", "ADDRESS_OBEC", "ADDRESS_STAT_ID", "ADDRESS_PSC" })
            SetExtendedProperty(lines, QLatin1String(name), ExtendedProperty(source, QLatin1String(name)));
        target->setProperty("ExtendedProperties", lines);
        ShowAddressParts(*this, target);
    }
    // Reached whenever the target edit exists, even when only the part controls were filled.
    DataChanged(target);
}

void TMainForm::bCopyAddressOFFICEClick(QObject*)
{
    CopySeatAddress(QStringLiteral("APL_OFFICE_ADR_"), QStringLiteral("eADDRESS_APL_OFFICE"));
}

void TMainForm::bCopyAddressDELIVClick(QObject*)
{
    CopySeatAddress(QStringLiteral("APL_DELIV_ADR_"), QStringLiteral("eADDRESS_APL_DELIV"));
}

// --- partners -------------------------------------------------------------------------------

void TMainForm::ShowPartnerList()
{
    // Partners are the SUBJECT rows with ID_APPLICATION_TYPE 2.
    ShowRowsInGrid(*this, QStringLiteral("PARTNER_GRID"), QStringLiteral("SUBJECT"),
        QStringLiteral("ID_APPLICATION_TYPE=2"), QStringLiteral("ID_SUBJECT"));
}

void TMainForm::OpenPartner(OpenMode mode)
{
    if (!FindComponent(QStringLiteral("PARTNER_GRID")))
        return;
    double key = -1;
    if (mode != OpenMode::New) {
        // The partner list is refreshed before the key is read; keys up to kApplicantKey are
        // refused, so the applicant row and a missing row (-1) never open as a partner.
        RefreshPartners();
        key = KeyOf(CurrentGridKey(*this, QStringLiteral("PARTNER_GRID"), QStringLiteral("ID_SUBJECT")));
        if (key <= kApplicantKey)
            return;
    }
    if (RunDetailDialogWatched<TPARTNER>(this, key, mode))
        DataChanged(this);
    RefreshActivePage();
}

void TMainForm::PARTNER_NEWClick(QObject*)
{
    OpenPartner(OpenMode::New);
}

void TMainForm::PARTNER_EDITClick(QObject*)
{
    OpenPartner(FormMode() == OpenMode::View ? OpenMode::View : OpenMode::Edit);
}

void TMainForm::PARTNER_VIEWClick(QObject*)
{
    OpenPartner(OpenMode::View);
}

void TMainForm::PARTNER_DELETEClick(QObject*)
{
    // Same refresh and key rule as OpenPartner, so the applicant cannot be deleted here.
    RefreshPartners();
    const double key
        = KeyOf(CurrentGridKey(*this, QStringLiteral("PARTNER_GRID"), QStringLiteral("ID_SUBJECT")));
    if (key <= kApplicantKey || FormMode() == OpenMode::View || !ConfirmDeleteRecord())
        return;
    DeletePartner(key);
    DataChanged(this);
    RefreshActivePage();
    RefreshPartners();
}

// --- save -----------------------------------------------------------------------------------

void TMainForm::SaveSubjects()
{
    const ProgrammeConfiguration& config = Config();
    if (IsMonitoring(config))
        return;
    Dataset* subject = AppState::Instance().DocumentDataList().Find(QStringLiteral("SUBJECT"));
    // The account number is composed only when one of the IBAN or ABO edits exists and SUBJECT has
    // ACCOUNT_NO.
    const bool accountEdits = FindComponent(QStringLiteral("eIBAN")) || FindComponent(QStringLiteral("eABO1"))
        || FindComponent(QStringLiteral("eABO2"));
    if (subject && accountEdits && subject->FindField(QStringLiteral("ACCOUNT_NO"))) {
        const QString account = ComposeAccountNumber(ControlText(QStringLiteral("eIBAN")),
            ControlText(QStringLiteral("eABO1")), ControlText(QStringLiteral("eABO2")));
        if (FindComponent(QStringLiteral("APL_ACCOUNT_NO")))
            SetControlText(QStringLiteral("APL_ACCOUNT_NO"), account);
        // The applicant row is selected by filtering SUBJECT to kApplicantKey; an empty result
        // skips the write.
        ApplyFilter(*subject, KeyFilter(QStringLiteral("ID_SUBJECT"), kApplicantKey));
        if (!subject->IsEmpty()) {
            subject->Edit();
            // An empty account clears ACCOUNT_NO and, where present, ACCOUNT_ID_STATE; otherwise
            // ACCOUNT_ID_STATE is set to 0.
            subject->FieldByName(QStringLiteral("ACCOUNT_NO"))
                ->SetValue(account.isEmpty() ? QVariant() : QVariant(account));
            if (Field* state = subject->FindField(QStringLiteral("ACCOUNT_ID_STATE")))
                state->SetValue(account.isEmpty() ? QVariant() : QVariant(0));
            PostOrCancel(*subject);
        }
    }
    // For EQUAL the applicant's ACTIVITY is four CRLF-separated lines: the first round caption,
    // its text, the finance round caption, its text; a missing label gives an empty line.
    if (config.IsOPName({ QStringLiteral("EQUAL") })) {
        const auto caption = [this](const char* name) {
            auto* label = Component<QLabel>(QLatin1String(name));
            return label ? label->text() : QString();
        };
        if (FindComponent(QStringLiteral("TEMP_FORM_II_ROUND"))
            || FindComponent(QStringLiteral("TEMP_FINANCE_II_ROUND"))) {
            const QString activity = caption("lTEMP_FORM_II_ROUND") + QStringLiteral("\r\n")
                + ControlText(QStringLiteral("TEMP_FORM_II_ROUND")) + QStringLiteral("\r\n")
                + caption("lTEMP_FINANCE_II_ROUND") + QStringLiteral("\r\n")
                + ControlText(QStringLiteral("TEMP_FINANCE_II_ROUND"));
            if (subject) {
                ApplyFilter(*subject, KeyFilter(QStringLiteral("ID_SUBJECT"), kApplicantKey));
                if (!subject->IsEmpty()) {
                    subject->Edit();
                    subject->FieldByName(QStringLiteral("ACTIVITY"))->SetValue(activity);
                    PostOrCancel(*subject);
                }
            }
        }
        ComposePartnerActivities();
    }
    NormaliseApplicantOnSave(DocumentCountries().Cze);
}

} // namespace dotarix
