/*
 * Detail dialogs for the applicant's subjects: the statutory representative, contact persons, the
 * tax administrator and managers, plus the registration of dialogs by class name. Before the base
 * class loads or saves, each dialog points its bound controls at the ADDRESS and PERSONS rows, or
 * the MANAGERS row, of its record. Saving an existing record first checks that its row is still in
 * the document. Saving a new one first appends the rows, stores the new key and switches the
 * dialog to edit mode, so a second save updates the same rows.
 */
#include "content/SubjectDialogs.h"

#include "programme/ProgrammeFamilies.h"

#include "content/AddressDialog.h"
#include "content/PartnerDialog.h"
#include "content/SubjectControls.h"
#include "content/SubjectRows.h"
#include "content/ValidatorsOnExit.h"
#include "controls/NaxDBLookupComboBox.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ChildRecords.h"
#include "forms/FieldBinding.h"
#include "forms/FormClasses.h"
#include "forms/ScaleFormToScreen.h"
#include "platform/Prompts.h"

#include <QLineEdit>

namespace dotarix {

namespace {

const QString kAddress = QStringLiteral("ADDRESS");
const QString kPersons = QStringLiteral("PERSONS");
const QString kIdAddress = QStringLiteral("ID_ADDRESS");
const QString kIdPerson = QStringLiteral("ID_PERSON");

// Only line-edit senders are checked; the value comes from ValueForCheck, and the result is
// reported on the edit.
void CheckEdit(QObject* sender, ValidationResult (*check)(const QString&))
{
    if (auto* edit = qobject_cast<QLineEdit*>(sender))
        ReportOnEdit(edit, check(ValueForCheck(edit)));
}

// The person key of an address, made when the address has none yet.
double EnsurePersonOnAddress(double addressKey, double floor)
{
    // A negative key from PersonOnAddress means the address has no person yet. The new person row
    // is linked to the address, marked not main ("N") and posted.
    const double person = PersonOnAddress(addressKey);
    if (person >= 0)
        return person;
    Dataset& persons = DocumentTable(kPersons);
    const double key = AppendWithNextKey(persons, kIdPerson, -1, floor);
    persons.Edit();
    persons.FieldByName(kIdAddress)->SetValue(static_cast<qint64>(addressKey));
    persons.FieldByName(QStringLiteral("MAIN"))->SetValue(QStringLiteral("N"));
    PostOrCancel(persons);
    return key;
}

QVariant PersonField(double personKey, const char* field)
{
    // The lookup runs unfiltered so that a filter left on PERSONS by the bound controls cannot
    // hide the row; the filter text and state are put back afterwards.
    Dataset& persons = DocumentTable(kPersons);
    const QString filter = persons.Filter();
    const bool filtered = persons.Filtered();
    persons.SetFiltered(false);
    const QVariant value = persons.Lookup(kIdPerson, static_cast<qint64>(personKey), QLatin1String(field));
    persons.SetFilter(filter);
    persons.SetFiltered(filtered);
    return value;
}

} // namespace

// Combo index 0 maps to "M" and 1 to "Ž", and SexIndex maps them back. Any other index gives null,
// and any other or null value gives -1.
QVariant SexValue(int itemIndex)
{
    switch (itemIndex) {
    case 0:
        return QStringLiteral("M");
    case 1:
        return QStringLiteral("Ž");
    default:
        return QVariant();
    }
}

int SexIndex(const QVariant& value)
{
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    if (text == u"M")
        return 0;
    if (text == u"Ž")
        return 1;
    return -1;
}

bool EditedRowExists(const QString& table, const QString& keyField, double key)
{
    // A negative key counts as missing. The warning asks the user to close the window with Cancel,
    // and returning false stops the save.
    if (key >= 0 && CountRows(table, KeyFilter(keyField, key)) > 0)
        return true;
    Prompts::Current().MessageBox(QStringLiteral("Uložení záznamu"),
        QStringLiteral("Záznam už v žádosti není, změny nelze uložit. Zavřete prosím okno tlačítkem Storno."),
        PromptIcon::Warning, PromptButton::Ok, PromptButton::Ok);
    return false;
}

bool ChooseAddress(TDotarixForm& form, QLineEdit* edit)
{
    // False when the edit is missing or the address dialog is not accepted.
    return edit && ShowAddressDialog(form, edit, true, true) == QDialog::Accepted;
}

// --- statutory representative ------------------------------------------------------------

TAPL_STATUTORY::TAPL_STATUTORY(QWidget* owner)
    : TDotarixDetail(owner)
{
}

void TAPL_STATUTORY::LoadData()
{
    // The record key is the address key. The person controls go to the person on that address,
    // which is a negative key when there is none. Binding comes before the base load so the
    // controls read these rows.
    const double address = RecordKey();
    BindControlsToRow(*this, kAddress, kIdAddress, address);
    BindControlsToRow(*this, kPersons, kIdPerson, PersonOnAddress(address));
    TDotarixDetail::LoadData();
}

bool TAPL_STATUTORY::SaveData()
{
    double address = RecordKey();
    // Order matters: the existence check runs only for existing records, and a new record gets its
    // address row from AppendStatutory. The person row is made if missing before the base save
    // writes the controls into both rows.
    if (FormMode() != OpenMode::New && !EditedRowExists(kAddress, kIdAddress, address))
        return false;
    if (FormMode() == OpenMode::New) {
        address = AppendStatutory();
        SetRecordKey(address);
        // Switching to edit mode keeps a second save from appending another representative.
        SetFormMode(OpenMode::Edit);
    }
    BindControlsToRow(*this, kAddress, kIdAddress, address);
    BindControlsToRow(*this, kPersons, kIdPerson, EnsurePersonOnAddress(address, kSubjectKeyFloor));
    return TDotarixDetail::SaveData();
}

QVariant TAPL_STATUTORY::tcbSEXGetDBValue(QObject*, const QStringList&, int itemIndex)
{
    return SexValue(itemIndex);
}

int TAPL_STATUTORY::tcbSEXSetDBValue(QObject*, const QStringList&, int, const QVariant& value)
{
    return SexIndex(value);
}

void TAPL_STATUTORY::bAddressClick(QObject*)
{
    ChooseAddress(*this, Component<QLineEdit>(QStringLiteral("eAddress")));
}

void TAPL_STATUTORY::CheckOrientNo(QObject* sender)
{
    CheckEdit(sender, CheckHouseNumber);
}

void TAPL_STATUTORY::CheckPIN(QObject* sender)
{
    CheckEdit(sender, CheckBirthNumber);
}

void TAPL_STATUTORY::CheckPhone(QObject* sender)
{
    CheckEdit(sender, CheckPhoneNumber);
}

// --- contact person ----------------------------------------------------------------------

TContactPerson::TContactPerson(QWidget* owner)
    : TDotarixDetail(owner)
{
}

void TContactPerson::LoadData()
{
    const double person = RecordKey();
    BindControlsToRow(*this, kPersons, kIdPerson, person);
    // The contact person's address comes from its ID_ADDRESS; a null value binds the address
    // controls to -1.
    const QVariant address = PersonField(person, "ID_ADDRESS");
    BindControlsToRow(
        *this, kAddress, kIdAddress, address.isValid() && !address.isNull() ? address.toDouble() : -1);
    TDotarixDetail::LoadData();
}

bool TContactPerson::SaveData()
{
    // Whether contact persons have addresses of their own comes from the configuration; FormShow
    // uses the same test for the address block.
    const bool ownAddress = ContactPersonsHaveOwnAddress(Config());
    double person = RecordKey();
    if (FormMode() != OpenMode::New && !EditedRowExists(kPersons, kIdPerson, person))
        return false;
    if (FormMode() == OpenMode::New) {
        person = AppendContactPerson(ownAddress);
        SetRecordKey(person);
        SetFormMode(OpenMode::Edit);
    }
    BindControlsToRow(*this, kPersons, kIdPerson, person);
    const QVariant address = PersonField(person, "ID_ADDRESS");
    const double addressKey = address.isValid() && !address.isNull() ? address.toDouble() : -1;
    // The seat belongs to the applicant's page; a contact person writes only an address of
    // its own.
    BindControlsToRow(*this, kAddress, kIdAddress, addressKey);
    // Without own addresses, or when the person points at the applicant's seat, every
    // address-bound control is marked ONLY_LOAD TRUE to keep the base save from writing it. The
    // mark stays on the controls for later saves.
    if (!ownAddress || addressKey == kApplicantSeatKey) {
        for (QObject* component : Components()) {
            if (auto* properties = dynamic_cast<INaxExtendedProperties*>(component)) {
                QStringList lines = properties->GetExtendedProperties();
                if (ExtendedProperty(lines, QStringLiteral("DATASET")).compare(kAddress, Qt::CaseInsensitive)
                        == 0
                    && ExtendedProperty(lines, QStringLiteral("ONLY_LOAD")) != QLatin1String("TRUE")) {
                    SetExtendedProperty(lines, QStringLiteral("ONLY_LOAD"), QStringLiteral("TRUE"));
                    component->setProperty("ExtendedProperties", lines);
                }
            }
        }
    }
    return TDotarixDetail::SaveData();
}

void TContactPerson::FormShow(QObject* sender)
{
    // Only a contact person with an address of its own shows one.
    if (QWidget* block = Component<QWidget>(QStringLiteral("gbAddress")))
        block->setVisible(ContactPersonsHaveOwnAddress(Config()));
    TDotarixDetail::FormShow(sender);
}

QVariant TContactPerson::tcbSEXGetDBValue(QObject*, const QStringList&, int itemIndex)
{
    return SexValue(itemIndex);
}

int TContactPerson::tcbSEXSetDBValue(QObject*, const QStringList&, int, const QVariant& value)
{
    return SexIndex(value);
}

void TContactPerson::bAddressClick(QObject*)
{
    ChooseAddress(*this, Component<QLineEdit>(QStringLiteral("eAddress")));
}

void TContactPerson::CheckOrientNo(QObject* sender)
{
    CheckEdit(sender, CheckHouseNumber);
}

void TContactPerson::CheckPhone(QObject* sender)
{
    CheckEdit(sender, CheckPhoneNumber);
}

// --- tax administrator -------------------------------------------------------------------

TTaxAdministrator::TTaxAdministrator(QWidget* owner)
    : TDotarixDetail(owner)
{
}

void TTaxAdministrator::LoadData()
{
    // The tax administrator always uses the one fixed address key; SaveData makes sure that row
    // exists before binding and saving.
    BindControlsToRow(*this, kAddress, kIdAddress, kTaxAdministratorKey);
    TDotarixDetail::LoadData();
}

bool TTaxAdministrator::SaveData()
{
    EnsureTaxAdministratorAddress();
    BindControlsToRow(*this, kAddress, kIdAddress, kTaxAdministratorKey);
    return TDotarixDetail::SaveData();
}

void TTaxAdministrator::FormShow(QObject* sender)
{
    // The word in the title is replaced only before the first show and only for the I3A-Polsko_DF
    // programme, so it is never replaced twice.
    if (!Shown() && Config().IsOPName({ QStringLiteral("I3A-Polsko_DF") }))
        setWindowTitle(windowTitle().replace(QStringLiteral("daně"), QStringLiteral("FMP")));
    TDotarixDetail::FormShow(sender);
}

void TTaxAdministrator::bAddressClick(QObject*)
{
    ChooseAddress(*this, Component<QLineEdit>(QStringLiteral("eAddress")));
}

void TTaxAdministrator::CheckOrientNo(QObject* sender)
{
    CheckEdit(sender, CheckHouseNumber);
}

// --- managers ----------------------------------------------------------------------------

namespace {

const QString kManagers = QStringLiteral("MANAGERS");

TNaxDBLookupComboBox* ManagerLookup(const TDotarixForm& form)
{
    return form.Component<TNaxDBLookupComboBox>(QStringLiteral("tdblcMANAGER"));
}

// The manager list is the lookup's list-source dataset; null when the lookup or its source is
// missing.
Dataset* ManagerList(const TDotarixForm& form)
{
    TNaxDBLookupComboBox* lookup = ManagerLookup(form);
    DataSource* source = lookup ? lookup->ListSource() : nullptr;
    return source ? source->DataSet() : nullptr;
}

QVariant ManagerValue(double key, const char* field)
{
    // Reads one field of the MANAGERS row with this key, unfiltered and with the filter put back;
    // null when the table is missing.
    Dataset* managers = AppState::Instance().DocumentDataList().Find(kManagers);
    if (!managers)
        return QVariant();
    const QString filter = managers->Filter();
    const bool filtered = managers->Filtered();
    managers->SetFiltered(false);
    const QVariant value
        = managers->Lookup(QStringLiteral("ID_MANAGER"), static_cast<qint64>(key), QLatin1String(field));
    managers->SetFilter(filter);
    managers->SetFiltered(filtered);
    return value;
}

} // namespace

TMANAGER::TMANAGER(QWidget* owner)
    : TDotarixDetail(owner)
{
}

void TMANAGER::LoadData()
{
    TDotarixDetail::LoadData();
    // The lookup is set from the stored ID_MANAGER_SOREL after the base load, and the modified
    // flag is then cleared so that this is not taken for a user change.
    if (TNaxDBLookupComboBox* lookup = ManagerLookup(*this))
        lookup->SetKeyValue(ManagerValue(RecordKey(), "ID_MANAGER_SOREL"));
    SetModified(false);
}

void TMANAGER::FormShow(QObject* sender)
{
    Dataset* list = ManagerList(*this);
    TNaxDBLookupComboBox* lookup = ManagerLookup(*this);
    // The list is pruned once, on the first show.
    if (list && lookup && !Shown()) {
        // The kind is the window's code for a new manager, or the stored CODE of an edited one
        // when it has one.
        QString kind = WindowCode();
        if (FormMode() != OpenMode::New) {
            const QVariant code = ManagerValue(RecordKey(), "CODE");
            if (code.isValid() && !code.isNull())
                kind = code.toString();
        }
        // The list is the dialog's own copy: drop the other kind and the managers chosen.
        QList<QVariant> chosen;
        if (Dataset* managers = AppState::Instance().DocumentDataList().Find(kManagers)) {
            const QString filter = managers->Filter();
            const bool filtered = managers->Filtered();
            managers->SetFiltered(false);
            for (managers->First(); !managers->Eof(); managers->Next()) {
                // An edited manager's own row is skipped, so its current choice stays in the list.
                if (FormMode() != OpenMode::New
                    && managers->FieldByName(QStringLiteral("ID_MANAGER"))->AsFloat() == RecordKey())
                    continue;
                chosen.append(managers->FieldByName(QStringLiteral("ID_MANAGER_SOREL"))->Value());
            }
            managers->SetFilter(filter);
            managers->SetFiltered(filtered);
        }
        const QVariant key = lookup->KeyValue();
        list->SetFiltered(false);
        list->First();
        // Next runs only for kept rows, so the loop relies on Delete making the following row
        // current. Example: with kind A and manager 5 already chosen, every row of another kind
        // and the row with MANAGER_ID 5 are dropped.
        while (!list->Eof()) {
            const bool otherKind = list->FieldByName(QStringLiteral("MANAGER_KOD"))->AsString() != kind;
            const QVariant id = list->FieldByName(QStringLiteral("MANAGER_ID"))->Value();
            const bool taken = std::any_of(chosen.cbegin(), chosen.cend(),
                [&id](const QVariant& c) { return c.toDouble() == id.toDouble(); });
            if (otherKind || taken)
                list->Delete();
            else
                list->Next();
        }
        list->First();
        // The key read before pruning is set again on the pruned list.
        lookup->SetKeyValue(key);
    }
    TDotarixDetail::FormShow(sender);
}

bool TMANAGER::SaveData()
{
    Dataset* list = ManagerList(*this);
    TNaxDBLookupComboBox* lookup = ManagerLookup(*this);
    Dataset& managers = DocumentTable(kManagers);
    if (!list || !lookup)
        return false;
    const QVariant chosen = lookup->KeyValue();
    // The save fails without a chosen manager, or with one not in the pruned list. Locate also
    // makes the chosen row current for the copies below.
    if (!chosen.isValid() || chosen.isNull() || !list->Locate(QStringLiteral("MANAGER_ID"), chosen))
        return false;
    double key = RecordKey();
    if (FormMode() != OpenMode::New && !EditedRowExists(kManagers, QStringLiteral("ID_MANAGER"), key))
        return false;
    if (FormMode() == OpenMode::New) {
        key = AppendWithNextKey(managers, QStringLiteral("ID_MANAGER"), -1, kSubjectKeyFloor);
        SetRecordKey(key);
        SetFormMode(OpenMode::Edit);
    }
    // Only the record's row stays visible for the edit; an empty result means the row is gone, and
    // the save fails.
    ApplyFilter(managers, KeyFilter(QStringLiteral("ID_MANAGER"), key));
    if (managers.IsEmpty())
        return false;
    managers.Edit();
    // The list's id, code and names are copied into the row; on any error the edit is cancelled
    // before the error goes on.
    try {
        managers.FieldByName(QStringLiteral("ID_MANAGER_SOREL"))
            ->SetValue(list->FieldByName(QStringLiteral("MANAGER_ID"))->Value());
        managers.FieldByName(QStringLiteral("CODE"))
            ->SetValue(list->FieldByName(QStringLiteral("MANAGER_KOD"))->Value());
        managers.FieldByName(QStringLiteral("TEMP_NAME"))
            ->SetValue(list->FieldByName(QStringLiteral("MANAGER_NAME"))->Value());
        managers.FieldByName(QStringLiteral("TEMP_CODE_NAME"))
            ->SetValue(list->FieldByName(QStringLiteral("MANAGER_KOD_NAME"))->Value());
    } catch (...) {
        managers.Cancel();
        throw;
    }
    PostOrCancel(managers);
    // After posting, the filter is switched off again and the dialog is marked unmodified.
    managers.SetFiltered(false);
    SetModified(false);
    return true;
}

void RegisterSubjectDialogs()
{
    // Each dialog is registered under its own class name.
    RegisterFormClass<TAPL_STATUTORY>(QStringLiteral("TAPL_STATUTORY"));
    RegisterFormClass<TContactPerson>(QStringLiteral("TContactPerson"));
    RegisterFormClass<TTaxAdministrator>(QStringLiteral("TTaxAdministrator"));
    RegisterFormClass<TMANAGER>(QStringLiteral("TMANAGER"));
    RegisterFormClass<TPARTNER>(QStringLiteral("TPARTNER"));
    RegisterFormClass<TWORKING_PROGRAMDetail>(QStringLiteral("TWORKING_PROGRAMDetail"));
}

} // namespace dotarix
