/*
 * Keeps the rows of the document tables that describe the applicant, its statutory and contact
 * persons, its tax administrator and its partners. Addresses link to a subject by ID_SUBJECT plus
 * a TYPE letter, and persons link to an address by ID_ADDRESS. The functions that touch tables
 * each put them under KeptState guards, so a caller's filter and current row come back after the
 * function filters, appends or deletes. FindPartnerRows looks up a partner's rows, and
 * EnsurePartnerRows adds only the ones missing. Temporary partner cost rows carry ID_PARTNER -1
 * until they are adopted or removed. NormaliseApplicantOnSave settles the applicant subject, then
 * copies keys, then removes empty rows.
 */
#include "content/SubjectRows.h"

#include "programme/ProgrammeConfiguration.h"
#include "programme/ProgrammeFamilies.h"

#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ChildRecords.h"

#include <QList>

#include <algorithm>

namespace dotarix {

namespace {

// Names of the document tables used below.
const QString kSubject = QStringLiteral("SUBJECT");
const QString kAddress = QStringLiteral("ADDRESS");
const QString kPersons = QStringLiteral("PERSONS");
const QString kPartnerCosts = QStringLiteral("PARTNER_COSTS");
const QString kWorkingProgram = QStringLiteral("WORKING_PROGRAM");

// Returns null when the document has no table of that name, so every caller of an optional table
// such as PARTNER_COSTS or WORKING_PROGRAM tests the pointer first.
Dataset* Table(const QString& name)
{
    return AppState::Instance().DocumentDataList().Find(name);
}

// Restores a table's filter and, where it is still there, its current row.
class KeptState {
public:
    // A bookmark is taken only when the table has a row; hadRow_ keeps the destructor from going
    // to a bookmark of an empty table.
    explicit KeptState(Dataset& table)
        : table_(table)
        , filter_(table.Filter())
        , filtered_(table.Filtered())
        , row_(table.IsEmpty() ? Bookmark() : table.GetBookmark())
        , hadRow_(!table.IsEmpty())
    {
    }
    // An edit or insert still open when the scope ends, for example after an exception, is
    // cancelled before the filter is restored, so the unfinished row is not kept.
    ~KeptState()
    {
        // Everything is swallowed because a destructor that throws while an exception is already
        // unwinding ends the program.
        try {
            if (table_.State() == DatasetState::Edit || table_.State() == DatasetState::Insert)
                table_.Cancel();
            table_.SetFilter(filter_);
            table_.SetFiltered(filtered_);
            // The row may have been deleted inside the scope, so its bookmark is used only while
            // it is still valid.
            if (hadRow_ && table_.BookmarkValid(row_))
                table_.GotoBookmark(row_);
        } catch (...) {
        }
    }
    // Two copies would restore the same table twice, the second time over the first one's work.
    KeptState(const KeptState&) = delete;
    KeptState& operator=(const KeptState&) = delete;

private:
    Dataset& table_;
    QString filter_;
    bool filtered_;
    Bookmark row_;
    bool hadRow_;
};

// Keys are held as double but stored as a 64-bit integer; the cast truncates, so 12.0 becomes 12
// and 3.7 becomes 3.
QVariant KeyValue(double key)
{
    return QVariant(static_cast<qint64>(key));
}

// Sets fields of the current row and posts it.
void SetFields(Dataset& table, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    // Works on the current row, so callers must position the table first, or have just appended
    // the row.
    table.Edit();
    try {
        for (const auto& [name, value] : values) {
            // A name the table lacks is skipped rather than raising, so one value list can serve
            // tables with and without optional fields.
            if (Field* field = table.FindField(QLatin1String(name)))
                field->SetValue(value);
        }
    } catch (...) {
        // The half-edited row is cancelled and the exception passed on, so the caller sees the
        // failure and no partial row stays in edit.
        table.Cancel();
        throw;
    }
    // Posting comes once, after all fields are set, so the row is written with every value
    // together.
    PostOrCancel(table);
}

// The appended row stays current, so SetFields fills it with its subject and type letter; returns
// the new ID_ADDRESS.
double AppendAddress(Dataset& address, double subject, const char* type)
{
    const double key = AppendWithNextKey(address, QStringLiteral("ID_ADDRESS"), -1, kSubjectKeyFloor);
    SetFields(address, { { "ID_SUBJECT", KeyValue(subject) }, { "TYPE", QString::fromLatin1(type) } });
    return key;
}

// MAIN is set to "N", so a new person is never the main contact until SetMainContactPerson marks
// it 'A'; returns the new ID_PERSON.
double AppendPerson(Dataset& persons, double addressKey, double floor)
{
    const double key = AppendWithNextKey(persons, QStringLiteral("ID_PERSON"), -1, floor);
    SetFields(persons, { { "ID_ADDRESS", KeyValue(addressKey) }, { "MAIN", QStringLiteral("N") } });
    return key;
}

// The keys of the rows the filter selects, in table order.
QList<double> KeysWhere(Dataset& table, const QString& filter, const QString& keyField)
{
    // The filter stays applied and the cursor ends at Eof; callers hold a KeptState that puts both
    // back. Rows with a null key are left out.
    QList<double> keys;
    ApplyFilter(table, filter);
    Field* key = table.FieldByName(keyField);
    for (table.First(); !table.Eof(); table.Next()) {
        if (!key->IsNull())
            keys.append(key->AsFloat());
    }
    return keys;
}

// -1 stands for no row; FindPartnerRows and EnsurePartnerRows test for it with < 0 and >= 0.
double FirstKeyWhere(Dataset& table, const QString& filter, const QString& keyField)
{
    const QList<double> keys = KeysWhere(table, filter, keyField);
    return keys.isEmpty() ? -1 : keys.first();
}

// For subject 5 and type "S" this gives "(" + KeyFilter(ID_SUBJECT, 5) + ") AND (TYPE='S')".
QString AddressOf(double subject, const char* type)
{
    return QStringLiteral("(%1) AND (TYPE='%2')")
        .arg(KeyFilter(QStringLiteral("ID_SUBJECT"), subject), QLatin1String(type));
}

// Null counts as blank, as does a string or memo holding only whitespace; any non-null value of
// another type, zero included, counts as data.
bool IsBlankValue(const Field& field)
{
    if (field.IsNull())
        return true;
    if (field.DataType() == FieldType::String || field.DataType() == FieldType::Memo)
        return field.AsString().trimmed().isEmpty();
    return false;
}

} // namespace

// Contact persons get their own 'J' addresses only under this programme; elsewhere they point to
// the applicant's seat.
bool ContactPersonsHaveOwnAddress(const ProgrammeConfiguration& config)
{
    return IsProgrammeOrShortened(config, QStringLiteral("I3A-Polsko"));
}

bool HasPartnerCostShares(const ProgrammeConfiguration& config)
{
    return config.IsOPName({ QStringLiteral("OPRLZ-GP"), QStringLiteral("OPRLZ-SP"),
        QStringLiteral("JPD3-GP"), QStringLiteral("JPD3-SP") });
}

// Adds an 'S' address of the applicant with one person on it and returns the address key, which
// keys the statutory representative.
double AppendStatutory()
{
    Dataset& address = DocumentTable(kAddress);
    Dataset& persons = DocumentTable(kPersons);
    KeptState keptAddress(address);
    KeptState keptPersons(persons);
    const double key = AppendAddress(address, kApplicantKey, "S");
    AppendPerson(persons, key, kSubjectKeyFloor);
    return key;
}

// Persons go before their address, so no person is left pointing to a deleted address.
void DeleteStatutory(double addressKey)
{
    Dataset& address = DocumentTable(kAddress);
    Dataset& persons = DocumentTable(kPersons);
    KeptState keptAddress(address);
    KeptState keptPersons(persons);
    DeleteRows(persons, KeyFilter(QStringLiteral("ID_ADDRESS"), addressKey));
    DeleteRows(address, KeyFilter(QStringLiteral("ID_ADDRESS"), addressKey));
}

// Returns -1 when nobody lives on the address.
double PersonOnAddress(double addressKey)
{
    Dataset& persons = DocumentTable(kPersons);
    KeptState kept(persons);
    return FirstKeyWhere(
        persons, KeyFilter(QStringLiteral("ID_ADDRESS"), addressKey), QStringLiteral("ID_PERSON"));
}

// Without an own address the person points to the applicant's seat key; with one, a new 'J'
// address is added first. Returns the person key.
double AppendContactPerson(bool ownAddress)
{
    Dataset& persons = DocumentTable(kPersons);
    KeptState keptPersons(persons);
    double addressKey = kApplicantSeatKey;
    if (ownAddress) {
        Dataset& address = DocumentTable(kAddress);
        KeptState keptAddress(address);
        addressKey = AppendAddress(address, kApplicantKey, "J");
    }
    return AppendPerson(persons, addressKey, kContactPersonKeyFloor);
}

// Removes the person and, when they had an address of their own that is now unused, that address
// too.
void DeleteContactPerson(double personKey)
{
    Dataset& persons = DocumentTable(kPersons);
    Dataset& address = DocumentTable(kAddress);
    KeptState keptPersons(persons);
    KeptState keptAddress(address);
    // Whatever filter a dialog left on the persons, the one deleted is found.
    persons.SetFiltered(false);
    const QVariant addressKey
        = persons.Lookup(QStringLiteral("ID_PERSON"), KeyValue(personKey), QStringLiteral("ID_ADDRESS"));
    DeleteRows(persons, KeyFilter(QStringLiteral("ID_PERSON"), personKey));
    // The seat is shared by every person without an own address, so it is never deleted here.
    if (addressKey.isValid() && !addressKey.isNull() && addressKey.toDouble() != kApplicantSeatKey) {
        // The address is the person's own only while nobody else lives on it.
        ApplyFilter(persons, KeyFilter(QStringLiteral("ID_ADDRESS"), addressKey.toDouble()));
        // After the filter, IsEmpty means no remaining person lives on that address, so the
        // address can go.
        if (persons.IsEmpty())
            DeleteRows(address, KeyFilter(QStringLiteral("ID_ADDRESS"), addressKey.toDouble()));
    }
}

// For 'J' addresses 7 and 9 this gives "(K7) OR (K9)", K being KeyFilter on ID_ADDRESS. With no
// 'J' address it returns a filter on key -1 rather than an empty string, which callers would wrap
// into "() AND (MAIN='A')".
QString MainContactCandidateFilter(bool ownAddress)
{
    if (!ownAddress)
        return KeyFilter(QStringLiteral("ID_ADDRESS"), kApplicantSeatKey);
    Dataset& address = DocumentTable(kAddress);
    KeptState kept(address);
    const QList<double> keys
        = KeysWhere(address, AddressOf(kApplicantKey, "J"), QStringLiteral("ID_ADDRESS"));
    if (keys.isEmpty())
        return QStringLiteral("ID_ADDRESS=-1");
    QStringList parts;
    for (const double key : keys)
        parts << QLatin1Char('(') + KeyFilter(QStringLiteral("ID_ADDRESS"), key) + QLatin1Char(')');
    return parts.join(QLatin1String(" OR "));
}

// Returns the key of the first candidate marked MAIN='A', or an invalid QVariant when there is
// none.
QVariant MainContactPerson(bool ownAddress)
{
    const QString candidates = MainContactCandidateFilter(ownAddress);
    Dataset& persons = DocumentTable(kPersons);
    KeptState kept(persons);
    const double key = FirstKeyWhere(
        persons, QStringLiteral("(%1) AND (MAIN='A')").arg(candidates), QStringLiteral("ID_PERSON"));
    return key < 0 ? QVariant() : KeyValue(key);
}

// All candidates are first reset to 'N', so afterwards at most the chosen person is marked 'A'
// among them; an invalid or null key only clears the mark.
void SetMainContactPerson(const QVariant& personKey, bool ownAddress)
{
    const QString candidates = MainContactCandidateFilter(ownAddress);
    Dataset& persons = DocumentTable(kPersons);
    KeptState kept(persons);
    SetFieldInAllRows(persons, candidates, QStringLiteral("MAIN"), QStringLiteral("N"));
    if (personKey.isValid() && !personKey.isNull())
        SetFieldInAllRows(persons, KeyFilter(QStringLiteral("ID_PERSON"), personKey.toDouble()),
            QStringLiteral("MAIN"), QStringLiteral("A"));
}

// The row with the fixed key is reused when present and appended otherwise. TYPE and ID_SUBJECT
// are written in both cases, so an existing row with other values is corrected too.
double EnsureTaxAdministratorAddress()
{
    Dataset& address = DocumentTable(kAddress);
    KeptState kept(address);
    ApplyFilter(address, KeyFilter(QStringLiteral("ID_ADDRESS"), kTaxAdministratorKey));
    if (address.IsEmpty())
        AppendWithNextKey(address, QStringLiteral("ID_ADDRESS"), kTaxAdministratorKey, 0);
    else
        address.First();
    SetFields(address, { { "TYPE", QStringLiteral("P") }, { "ID_SUBJECT", KeyValue(kApplicantKey) } });
    return kTaxAdministratorKey;
}

// Adds a subject with the partner type and then its address and person rows through
// EnsurePartnerRows.
PartnerRows AppendPartner(const ProgrammeConfiguration& config)
{
    Dataset& subject = DocumentTable(kSubject);
    KeptState keptSubject(subject);
    const double key = AppendWithNextKey(subject, QStringLiteral("ID_SUBJECT"), -1, kSubjectKeyFloor);
    SetFields(subject, { { "ID_APPLICATION_TYPE", kPartnerType } });
    return EnsurePartnerRows(key, config);
}

// Only rows found missing (key < 0) are added, so calling it again once all exist changes nothing.
PartnerRows EnsurePartnerRows(double subjectKey, const ProgrammeConfiguration& config)
{
    PartnerRows rows = FindPartnerRows(subjectKey, config);
    Dataset& address = DocumentTable(kAddress);
    Dataset& persons = DocumentTable(kPersons);
    KeptState keptAddress(address);
    KeptState keptPersons(persons);
    if (rows.seat < 0)
        rows.seat = AppendAddress(address, subjectKey, "A");
    if (rows.seatPerson < 0)
        rows.seatPerson = AppendPerson(persons, rows.seat, kSubjectKeyFloor);
    const bool polish = ContactPersonsHaveOwnAddress(config);
    // Under either programme a partner also gets a statutory 'S' address with its person, and a
    // second address of type 'J' or 'D'; that second address gets no person here.
    if (polish || config.IsOPName({ QStringLiteral("EQUAL") })) {
        if (rows.statutory < 0)
            rows.statutory = AppendAddress(address, subjectKey, "S");
        if (rows.statutoryPerson < 0)
            rows.statutoryPerson = AppendPerson(persons, rows.statutory, kSubjectKeyFloor);
        if (rows.second < 0)
            rows.second = AppendAddress(address, subjectKey, polish ? "J" : "D");
    }
    return rows;
}

// Each address key is -1 when missing; person keys are looked up only for addresses that exist.
PartnerRows FindPartnerRows(double subjectKey, const ProgrammeConfiguration& config)
{
    Dataset& address = DocumentTable(kAddress);
    KeptState kept(address);
    PartnerRows rows;
    rows.subject = subjectKey;
    rows.seat = FirstKeyWhere(address, AddressOf(subjectKey, "A"), QStringLiteral("ID_ADDRESS"));
    rows.statutory = FirstKeyWhere(address, AddressOf(subjectKey, "S"), QStringLiteral("ID_ADDRESS"));
    rows.second
        = FirstKeyWhere(address, AddressOf(subjectKey, ContactPersonsHaveOwnAddress(config) ? "J" : "D"),
            QStringLiteral("ID_ADDRESS"));
    if (rows.seat >= 0)
        rows.seatPerson = PersonOnAddress(rows.seat);
    if (rows.statutory >= 0)
        rows.statutoryPerson = PersonOnAddress(rows.statutory);
    return rows;
}

// Deletes everything hanging on the partner, ending with the subject row itself.
void DeletePartner(double subjectKey)
{
    Dataset& address = DocumentTable(kAddress);
    Dataset& persons = DocumentTable(kPersons);
    Dataset& subject = DocumentTable(kSubject);
    KeptState keptAddress(address);
    KeptState keptPersons(persons);
    KeptState keptSubject(subject);
    if (Dataset* program = Table(kWorkingProgram)) {
        KeptState kept(*program);
        DeleteRows(*program, KeyFilter(QStringLiteral("ID_SUBJECT_PART"), subjectKey));
    }
    // Address keys are collected first because persons are reached only through ID_ADDRESS, and
    // the addresses are deleted right after.
    const QList<double> addresses = KeysWhere(
        address, KeyFilter(QStringLiteral("ID_SUBJECT"), subjectKey), QStringLiteral("ID_ADDRESS"));
    for (const double key : addresses)
        DeleteRows(persons, KeyFilter(QStringLiteral("ID_ADDRESS"), key));
    DeleteRows(address, KeyFilter(QStringLiteral("ID_SUBJECT"), subjectKey));
    if (Dataset* costs = Table(kPartnerCosts)) {
        KeptState kept(*costs);
        DeleteRows(*costs, KeyFilter(QStringLiteral("ID_PARTNER"), subjectKey));
    }
    DeleteRows(subject, KeyFilter(QStringLiteral("ID_SUBJECT"), subjectKey));
}

// Copies the name and titles of a person into a subject. A negative key or a missing person writes
// null values, which clears the subject's names; a missing subject leaves everything as it was.
void CopyPersonIntoSubject(double subjectKey, double personKey)
{
    Dataset& subject = DocumentTable(kSubject);
    Dataset& persons = DocumentTable(kPersons);
    KeptState keptSubject(subject);
    KeptState keptPersons(persons);
    ApplyFilter(subject, KeyFilter(QStringLiteral("ID_SUBJECT"), subjectKey));
    if (subject.IsEmpty())
        return;
    ApplyFilter(persons, KeyFilter(QStringLiteral("ID_PERSON"), personKey));
    const bool found = personKey >= 0 && !persons.IsEmpty();
    const auto value = [&](const char* name) {
        return found ? persons.FieldByName(QLatin1String(name))->Value() : QVariant();
    };
    SetFields(subject,
        { { "NAME", value("NAME") }, { "SURNAME", value("SURNAME") }, { "TITLE", value("TITLE") },
            { "TITLE_AFTER", value("TITLE_AFTER") } });
}

// With no cost table nothing happens; with no list only the old temporary rows are removed.
void CreateTemporaryPartnerCosts()
{
    Dataset* costs = Table(kPartnerCosts);
    Dataset* list = AppState::Instance().StaticDataList().Find(QStringLiteral("SEZNAM_DEF_NAKL_RLZ"));
    if (!costs)
        return;
    KeptState kept(*costs);
    // Old temporary rows go first, so calling this again does not duplicate them.
    DeleteRows(*costs, QStringLiteral("ID_PARTNER=-1"));
    if (!list)
        return;
    KeptState keptList(*list);
    list->SetFiltered(false);
    Field* parent = list->FieldByName(QStringLiteral("ID_NADRIZENE_POLOZKY"));
    Field* source = list->FieldByName(QStringLiteral("ZDROJ_NAKL"));
    Field* name = list->FieldByName(QStringLiteral("NAZEV_C"));
    Field* id = list->FieldByName(QStringLiteral("ID_SEZNAM_DEF_NAKL_RLZ"));
    for (list->First(); !list->Eof(); list->Next()) {
        const QString kind = source->IsNull() ? QString() : source->AsString();
        // Only top-level items (null parent) are copied, and not those of source kind UZNAT_NAKL
        // or NEUZNAT_NAKL.
        if (!parent->IsNull() || kind == u"UZNAT_NAKL" || kind == u"NEUZNAT_NAKL")
            continue;
        AppendWithNextKey(*costs, QStringLiteral("ID_PARTNER_COSTS"), -1, 0);
        SetFields(*costs,
            { { "ID_PARTNER", -1 }, { "TEMP_COST_NAME", name->Value() }, { "ID_PROJECT_COST", id->Value() },
                { "SOURCE_TYPE", source->Value() } });
    }
}

// Hands every temporary cost row (ID_PARTNER -1) to the given partner.
void AdoptTemporaryPartnerCosts(double partnerKey)
{
    if (Dataset* costs = Table(kPartnerCosts)) {
        KeptState kept(*costs);
        SetFieldInAllRows(
            *costs, QStringLiteral("ID_PARTNER=-1"), QStringLiteral("ID_PARTNER"), KeyValue(partnerKey));
    }
}

void RemoveTemporaryPartnerCosts()
{
    if (Dataset* costs = Table(kPartnerCosts)) {
        KeptState kept(*costs);
        DeleteRows(*costs, QStringLiteral("ID_PARTNER=-1"));
    }
}

// A non-blank IBAN wins. Otherwise the missing part is padded: prefix "" and number "123" give
// "000000-123", prefix "19" and number "" give "19-0000000000", and both blank give an empty
// string.
QString ComposeAccountNumber(const QString& iban, const QString& prefix, const QString& number)
{
    const QString ibanText = iban.trimmed();
    if (!ibanText.isEmpty())
        return ibanText;
    const QString prefixText = prefix.trimmed();
    const QString numberText = number.trimmed();
    if (prefixText.isEmpty() && numberText.isEmpty())
        return QString();
    return (prefixText.isEmpty() ? QStringLiteral("000000") : prefixText) + QLatin1Char('-')
        + (numberText.isEmpty() ? QStringLiteral("0000000000") : numberText);
}

// Compared case-insensitively; RemoveEmptyRows leaves these tables alone.
bool IsTemplateSingletonTable(const QString& table)
{
    static const QStringList singletons = { QStringLiteral("PROJECT"), QStringLiteral("PROJECT_MEASURE"),
        QStringLiteral("PROJECT_SUBMEASURE"), QStringLiteral("PROJECT_FOI"),
        QStringLiteral("PROJECT_DESCRIPTION"), QStringLiteral("SUBJECT"), QStringLiteral("FUNDING_SUMMARY"),
        QStringLiteral("ECDB"), QStringLiteral("VERSION"), QStringLiteral("VERSION_LOG") };
    return singletons.contains(table, Qt::CaseInsensitive);
}

namespace {

// The applicant's names come from the main contact or, when none is marked, from the seat person
// with the smallest key. The subject then gets the applicant type, and ID_STATE only while it is
// null and homeState is not negative.
void SettleApplicantSubject(qint64 homeState)
{
    Dataset& subject = DocumentTable(kSubject);
    const bool ownAddress = ContactPersonsHaveOwnAddress(AppState::Instance().Configuration());
    QVariant main = MainContactPerson(ownAddress);
    if (!main.isValid()) {
        Dataset& persons = DocumentTable(kPersons);
        KeptState kept(persons);
        // The first person is the one entered first, whatever the order of the rows.
        const QList<double> keys = KeysWhere(
            persons, KeyFilter(QStringLiteral("ID_ADDRESS"), kApplicantSeatKey), QStringLiteral("ID_PERSON"));
        if (!keys.isEmpty())
            main = KeyValue(*std::min_element(keys.cbegin(), keys.cend()));
    }
    if (main.isValid())
        CopyPersonIntoSubject(kApplicantKey, main.toDouble());
    KeptState kept(subject);
    ApplyFilter(subject, KeyFilter(QStringLiteral("ID_SUBJECT"), kApplicantKey));
    if (subject.IsEmpty())
        return;
    SetFields(subject, { { "ID_APPLICATION_TYPE", kApplicantType } });
    Field* state = subject.FindField(QStringLiteral("ID_STATE"));
    if (state && state->IsNull() && homeState >= 0)
        SetFields(subject, { { "ID_STATE", homeState } });
}

// Both paths are "TABLE.FIELD"; "PROJECT_MEASURE.ID_MEASURE" splits into table PROJECT_MEASURE and
// field ID_MEASURE. Nothing is copied when either table is absent or empty or lacks the field.
void CopyOneValue(const QString& from, const QString& to)
{
    Dataset* source = Table(from.section(QLatin1Char('.'), 0, 0));
    Dataset* target = Table(to.section(QLatin1Char('.'), 0, 0));
    if (!source || !target || source->IsEmpty() || target->IsEmpty()
        || !source->FindField(from.section(QLatin1Char('.'), 1))
        || !target->FindField(to.section(QLatin1Char('.'), 1)))
        return;
    SetDocumentValue(to, GetDocumentValue(from));
}

void SettleKeys()
{
    CopyOneValue(QStringLiteral("PROJECT_MEASURE.ID_MEASURE"), QStringLiteral("PROJECT_FOI.ID_MEASURE"));
    CopyOneValue(
        QStringLiteral("PROJECT_SUBMEASURE.ID_SUBMEASURE"), QStringLiteral("PROJECT_FOI.ID_SUBMEASURE"));
    if (Dataset* costs = Table(QStringLiteral("OPRLZ_COST"))) {
        KeptState kept(*costs);
        // Cost rows 1 to 4 get the types P, C, R and R in that order.
        static const char* const kinds[] = { "P", "C", "R", "R" };
        for (int key = 1; key <= 4; ++key)
            SetFieldInAllRows(*costs, KeyFilter(QStringLiteral("ID_OPRLZ_COST"), key),
                QStringLiteral("OPRLZ_COST_TYPE"), QString::fromLatin1(kinds[key - 1]));
    }
    if (Dataset* microregion = Table(QStringLiteral("MICROREGION"))) {
        KeptState kept(*microregion);
        // An empty filter is passed here, so it reaches every row of MICROREGION.
        SetFieldInAllRows(*microregion, QString(), QStringLiteral("ID_MICROREGION"), 1);
    }
    if (Dataset* aid = Table(QStringLiteral("STA_INTERVENTION"))) {
        KeptState kept(*aid);
        aid->SetFiltered(false);
        Field* key = aid->FieldByName(QStringLiteral("ID_STA_INTERVENTION"));
        // Each row's ID_SOURCE is set to that row's own key, and its subject to the applicant.
        for (aid->First(); !aid->Eof(); aid->Next())
            SetFields(*aid, { { "ID_SOURCE", key->Value() }, { "ID_SUBJECT", KeyValue(kApplicantKey) } });
    }
}

// Only active, non-singleton tables with one or two rows are checked; a table with three rows is
// left whole.
void RemoveEmptyRows()
{
    TNaxClientDatasetList& tables = AppState::Instance().DocumentDataList();
    for (int i = 0; i < tables.Count(); ++i) {
        Dataset* table = tables.Items(i);
        if (!table || !table->Active() || IsTemplateSingletonTable(tables.Names(i)))
            continue;
        KeptState kept(*table);
        table->SetFiltered(false);
        const int rows = table->RecordCount();
        if (rows < 1 || rows > 2)
            continue;
        QList<Bookmark> empty;
        for (table->First(); !table->Eof(); table->Next()) {
            bool blank = true;
            // Fields that are not data fields are ignored; the row is blank only when every data
            // field is blank.
            for (const Field* field : table->Fields())
                blank = blank && (!field->IsData() || IsBlankValue(*field));
            if (blank)
                empty.append(table->GetBookmark());
        }
        // Bookmarks are gathered before deleting, because deleting while walking would move the
        // cursor under the loop.
        for (const Bookmark row : empty) {
            table->GotoBookmark(row);
            table->Delete();
        }
    }
}

} // namespace

// The order matters: the applicant's names and type are filled before the empty-row check looks at
// what is left.
void NormaliseApplicantOnSave(qint64 homeState)
{
    SettleApplicantSubject(homeState);
    SettleKeys();
    RemoveEmptyRows();
}

// Each partner (application type 2) gets ACTIVITY built from fixed question text and the two
// temporary answers, joined by CRLF. Nothing happens when either temporary field is missing.
void ComposePartnerActivities()
{
    Dataset& subject = DocumentTable(kSubject);
    KeptState kept(subject);
    ApplyFilter(subject, QStringLiteral("ID_APPLICATION_TYPE=2"));
    Field* form = subject.FindField(QStringLiteral("TEMP_FORM_II_ROUND"));
    Field* finance = subject.FindField(QStringLiteral("TEMP_FINANCE_II_ROUND"));
    if (!form || !finance)
        return;
    for (subject.First(); !subject.Eof(); subject.Next()) {
        const QString text = QStringLiteral("Podával partner přihlášku do II. kola Iniciativy Společenství "
                                            "EQUAL? Pokud, ano tak ve kterém RP?\r\n")
            + form->AsString() + QStringLiteral("\r\n")
            + QStringLiteral("Je/byl partner financován v II. kole Iniciativy Společenství EQUAL? Pokud ano, "
                             "tak ve kterém RP?")
            + QStringLiteral("\r\n") + finance->AsString();
        SetFields(subject, { { "ACTIVITY", text } });
    }
}

} // namespace dotarix
