/*
 * Runs the common data checks of an application over the form's controls and the document's stored
 * tables, and sends every finding to the shared CheckRun. RunCommonChecks walks a fixed table of
 * member checks in order and wraps each in Guarded, so an exception becomes one report and the
 * remaining checks still run. Checks read controls through run_, where a fill state of 2 counts as
 * filled, and read stored rows through TableRows. Identifiers are validated with the Validators
 * functions. Programme-specific exemptions come from Is, which matches the configured programme
 * name.
 */
#include "content/ApplicationChecks.h"

#include "content/CheckToday.h"
#include "content/MainForm.h"
#include "content/Validators.h"
#include "controls/NaxContracts.h"
#include "document/AppState.h"
#include "document/DocumentCountries.h"
#include "platform/Error.h"
#include "programme/ProgrammeConfiguration.h"

#include <QHash>

namespace dotarix {

// Holds a reference, so the CheckRun must outlive this object: every check reports through it.
ApplicationChecks::ApplicationChecks(CheckRun& run)
    : run_(run)
{
}

// True when the configured programme name is one of the given codes. The checks use it both to
// exempt programme families and to single them out.
bool ApplicationChecks::Is(std::initializer_list<QString> codes) const
{
    return AppState::Instance().Configuration().IsOPName(codes);
}

QDate ApplicationChecks::ProjectStart()
{
    // Reads the stored value from row 0 of PROJECT, not the form control. CheckMaxProjectEnd
    // therefore judges what the document holds.
    return TableRows(QStringLiteral("PROJECT"), { QStringLiteral("PROJECT_START") })
        .Date(0, QStringLiteral("PROJECT_START"));
}

QDate ApplicationChecks::ProjectEnd()
{
    // Same as ProjectStart, for PROJECT_END in row 0.
    return TableRows(QStringLiteral("PROJECT"), { QStringLiteral("PROJECT_END") })
        .Date(0, QStringLiteral("PROJECT_END"));
}

void ApplicationChecks::ReportIdentifier(
    const QString& control, const QString& caption, const QString& message)
{
    // Passes everything straight to the run. The identifier checks share this single reporting
    // point.
    run_.Report(control, caption, message);
}

void ApplicationChecks::RunCommonChecks()
{
    using Check = void (ApplicationChecks::*)();
    // The checks run in the order of this table. The name string serves only to label a failure
    // report from Guarded.
    static const std::pair<const char*, Check> checks[] = {
        { "CheckStartAgainstToday", &ApplicationChecks::CheckStartAgainstToday },
        { "CheckEndAgainstToday", &ApplicationChecks::CheckEndAgainstToday },
        { "CheckStartBeforeEnd", &ApplicationChecks::CheckStartBeforeEnd },
        { "CheckAddressBlocks", &ApplicationChecks::CheckAddressBlocks },
        { "CheckBankAccountComplete", &ApplicationChecks::CheckBankAccountComplete },
        { "CheckCurrency", &ApplicationChecks::CheckCurrency },
        { "CheckStoredHouseNumbers", &ApplicationChecks::CheckStoredHouseNumbers },
        { "CheckApplicantIdentifiers", &ApplicationChecks::CheckApplicantIdentifiers },
        { "CheckPartnerCompanyNumbers", &ApplicationChecks::CheckPartnerCompanyNumbers },
        { "CheckTaxNumbers", &ApplicationChecks::CheckTaxNumbers },
        { "CheckPhoneNumbers", &ApplicationChecks::CheckPhoneNumbers },
        { "CheckAccountNumbers", &ApplicationChecks::CheckAccountNumbers },
        { "CheckLegalForms", &ApplicationChecks::CheckLegalForms },
        { "CheckEconomicYear", &ApplicationChecks::CheckEconomicYear },
        { "CheckIndicatorDuplicates", &ApplicationChecks::CheckIndicatorDuplicates },
        { "CheckMaxProjectEnd", &ApplicationChecks::CheckMaxProjectEnd },
    };
    // The member pointer is copied into the lambda with check = check, because C++17 does not
    // allow a structured binding to be captured directly.
    for (const auto& [name, check] : checks)
        Guarded(QLatin1String(name), [this, check = check] { (this->*check)(); });
}

void ApplicationChecks::Guarded(const QString& name, const std::function<void()>& check)
{
    try {
        // A throwing check gives one report with an empty control name that names the check. The
        // loop in RunCommonChecks then carries on with the next entry.
        check();
    } catch (const std::exception& error) {
        // A check that cannot finish must not let the document pass unseen.
        run_.Report(QString(), QStringLiteral("Kontrola dat"),
            QStringLiteral("Kontrolu %1 se nepodařilo dokončit: %2").arg(name, ErrorMessage(error)));
    } catch (...) {
        // Exceptions not derived from std::exception get the same report, just without an error
        // text.
        run_.Report(QString(), QStringLiteral("Kontrola dat"),
            QStringLiteral("Kontrolu %1 se nepodařilo dokončit.").arg(name));
    }
}

void ApplicationChecks::CheckStartAgainstToday()
{
    const QString start = QStringLiteral("PRJ_PROJECT_START");
    // The check runs only when its switch is on and the start control is filled. A date that does
    // not parse is skipped below.
    if (!CheckSwitches::StartAgainstToday() || run_.FillState(start) != 2)
        return;
    const QDate date = run_.Date(start);
    const QDate today = CheckToday();
    if (!date.isValid())
        return;
    // These programme families are exempt from the rule that the start must lie after today.
    const bool excluded
        = Is({ QStringLiteral("I3A-Rakousko"), QStringLiteral("I3A-Rakousko_DF"), QStringLiteral("JPD2"),
            QStringLiteral("JPD2-AKCE"), QStringLiteral("JPD2-TA"), QStringLiteral("I3A-Bavorsko"),
            QStringLiteral("I3A-Bavorsko_DF"), QStringLiteral("I3A-Sasko"), QStringLiteral("I3A-Sasko_DF"),
            QStringLiteral("SROP"), QStringLiteral("KRAJ_JC"), QStringLiteral("SROP-TA"),
            QStringLiteral("JPD3-GP"), QStringLiteral("JPD3-TA"), QStringLiteral("OPRLZ-GP"),
            QStringLiteral("OPRLZ-TA"), QStringLiteral("I3A-Slovensko"), QStringLiteral("I3A-Slovensko_DF"),
            QStringLiteral("I3A-Polsko"), QStringLiteral("I3A-Polsko_DF"), QStringLiteral("OPRLZ-SP"),
            QStringLiteral("JPD3-SP"), QStringLiteral("EQUAL"), QStringLiteral("EQUAL-TA") });
    // The comparison is strict: a start equal to today is reported, and only a start from tomorrow
    // on passes.
    if (!excluded && today >= date)
        run_.ReportField(start, QStringLiteral("Datum zahájení projektu musí být mladší než dnešní datum"));
    // These four cross-border families require the opposite, a start strictly before today. They
    // are also in the exempt list above, so for them only this second message can appear.
    if (Is({ QStringLiteral("I3A-Rakousko"), QStringLiteral("I3A-Bavorsko"), QStringLiteral("I3A-Sasko"),
            QStringLiteral("I3A-Slovensko") })
        && date >= today)
        run_.ReportField(start,
            QStringLiteral(
                "Nesprávné datum zahájení projektu. Tímto datem se rozumí datum zahájení přípravy "
                "projektu (projektové žádosti, příloh) a musí tudíž předcházet datu finálního uložení "
                "žádosti"));
}

void ApplicationChecks::CheckEndAgainstToday()
{
    const QString end = QStringLiteral("PRJ_PROJECT_END");
    // Skipped for the two technical-assistance families, and whenever the end control is not
    // filled.
    if (Is({ QStringLiteral("JPD2-TA"), QStringLiteral("SROP-TA") }) || run_.FillState(end) != 2)
        return;
    const QDate date = run_.Date(end);
    // An end equal to today is reported, because the end must be strictly later than today.
    if (date.isValid() && CheckToday() >= date)
        run_.ReportField(end, QStringLiteral("Datum ukončení projektu musí být mladší než dnešní datum"));
}

void ApplicationChecks::CheckStartBeforeEnd()
{
    const QString start = QStringLiteral("PRJ_PROJECT_START");
    const QString end = QStringLiteral("PRJ_PROJECT_END");
    // Both controls must be filled, and both dates must parse.
    if (run_.FillState(start) != 2 || run_.FillState(end) != 2)
        return;
    const QDate from = run_.Date(start);
    const QDate to = run_.Date(end);
    // Equal dates pass, so a project that starts and ends on the same day is accepted.
    if (from.isValid() && to.isValid() && to < from)
        run_.ReportField(
            start, QStringLiteral("Datum zahájení projektu musí být starší než datum ukončení projektu"));
}

void ApplicationChecks::CheckAddressBlocks()
{
    // The four blocks tied to an address edit. For these, the region, district, municipality and
    // post code parts from the address dialog are also required.
    CheckAddressBlock(QStringLiteral("ADDRESS"), QStringLiteral("PRJ_STREET"),
        QStringLiteral("PRJ_BUILDING_NAME"), QStringLiteral("ePROJECT_ADDRESS"),
        QStringLiteral("PRJ_BUILDING_AUX"));
    CheckAddressBlock(QStringLiteral("APL_ADDRESS"), QStringLiteral("APL_STREET"),
        QStringLiteral("APL_BUILDING_NAME"), QStringLiteral("eADDRESS_APL"),
        QStringLiteral("APL_BUILDING_AUX"));
    CheckAddressBlock(QStringLiteral("APL_OFFICE_ADDRESS"), QStringLiteral("APL_OFFICE_ADR_STREET"),
        QStringLiteral("APL_OFFICE_ADR_BUILDING_NAME"), QStringLiteral("eADDRESS_APL_OFFICE"),
        QStringLiteral("APL_OFFICE_ADR_BUILDING_AUX"));
    CheckAddressBlock(QStringLiteral("APL_DELIV_ADDRESS"), QStringLiteral("APL_DELIV_ADR_STREET"),
        QStringLiteral("APL_DELIV_ADR_BUILDING_NAME"), QStringLiteral("eADDRESS_APL_DELIV"),
        QStringLiteral("APL_DELIV_ADR_BUILDING_AUX"));
    // The bank block has no address edit. Its four parts stay empty and the last branch of
    // CheckAddressBlock never applies to it.
    CheckAddressBlock(QStringLiteral("gbBankAddress"), QStringLiteral("teBANK_STR"),
        QStringLiteral("teBANK_BUILDING_NAME"), QString(), QStringLiteral("teBANK_BUILDING_AUX"));
}

void ApplicationChecks::CheckAddressBlock(const QString& group, const QString& street,
    const QString& building, const QString& addressEdit, const QString& houseNumber)
{
    if (!run_.Form().FindComponent(street))
        return; // the definition has no such block
    QStringList parts;
    // The parts are read from the edit's ExtendedProperties list, which the address dialog writes
    // on OK. Without an edit, all four parts are empty strings.
    QObject* edit = addressEdit.isEmpty() ? nullptr : run_.Form().FindComponent(addressEdit);
    const QStringList lines = edit ? edit->property("ExtendedProperties").toStringList() : QStringList();
    for (const char* part : { "ADDRESS_KRAJ", "ADDRESS_OKRES", "ADDRESS_OBEC", "ADDRESS_PSC" })
        parts.append(edit ? ExtendedProperty(lines, QLatin1String(part)).trimmed() : QString());
    // Any non-empty dialog part counts as starting the block, even when every control is empty.
    bool anyPart = false;
    for (const QString& part : parts)
        anyPart = anyPart || !part.isEmpty();
    // An empty control name, such as the bank block's missing edit, never counts as filled.
    const auto filled = [this](const QString& name) { return !name.isEmpty() && run_.FillState(name) == 2; };
    if (!(filled(street) || filled(building) || filled(houseNumber) || filled(addressEdit) || anyPart))
        return;
    // Only the first gap is reported, in this order: street, then building name (not required in
    // the KRAJ_JC families), then a malformed house number, then a missing dialog part or an empty
    // edit. For example, a filled street with an empty building name outside KRAJ_JC gives exactly
    // one report, on the building control.
    if (!filled(street)) {
        run_.ReportAddress(street, group);
    } else if (!filled(building) && !Is({ QStringLiteral("KRAJ_JC"), QStringLiteral("KRAJ_JC_SROP") })) {
        run_.ReportAddress(building, group);
    } else if (filled(houseNumber) && !IsHouseNumber(run_.Text(houseNumber).trimmed())) {
        run_.ReportHouseNumber(houseNumber, run_.Text(houseNumber).trimmed(), group);
    } else if (!addressEdit.isEmpty() && (parts.contains(QString()) || !filled(addressEdit))) {
        run_.ReportAddress(addressEdit, group);
    }
}

void ApplicationChecks::CheckBankAccountComplete()
{
    // The check applies only while the bank group is shown.
    if (!run_.Shown(QStringLiteral("GroupBox6")))
        return;
    const auto filled = [this](const char* name) { return run_.FillState(QLatin1String(name)) == 2; };
    if (!(filled("eIBAN") || filled("eABO1") || filled("eABO2") || filled("eCURRENCY")
            || filled("APL_BANK_CODE")))
        return;
    // An account is complete when IBAN or either domestic number field is filled, together with
    // both currency and bank code. For example, a currency alone is reported. The report always
    // lands on the bank code control.
    if (!(filled("eIBAN") || filled("eABO1") || filled("eABO2")) || !filled("eCURRENCY")
        || !filled("APL_BANK_CODE"))
        run_.ReportField(QStringLiteral("APL_BANK_CODE"),
            QStringLiteral(
                "Je-li vyplněna nějaká položka účtu (číslo účtu, kód banky, měna), musí být vyplněny i "
                "všechny zbývající položky"));
}

void ApplicationChecks::CheckCurrency()
{
    const QString name = QStringLiteral("eCURRENCY");
    if (!run_.Shown(name))
        return;
    const QString currency = run_.Text(name).trimmed();
    // An empty currency passes here. The comparison ignores case, so "eur" is accepted.
    if (!currency.isEmpty() && currency.compare(QLatin1String("CZK"), Qt::CaseInsensitive) != 0
        && currency.compare(QLatin1String("EUR"), Qt::CaseInsensitive) != 0)
        run_.ReportField(name, QStringLiteral("Měna účtu může být pouze CZK nebo EUR"));
}

void ApplicationChecks::CheckStoredHouseNumbers()
{
    // Checks house numbers already stored in ADDRESS rows rather than on controls, and attributes
    // each bad value to the grid and group of its owner.
    const TableRows addresses(QStringLiteral("ADDRESS"),
        { QStringLiteral("TYPE"), QStringLiteral("ID_SUBJECT"), QStringLiteral("BUILDING_AUX") });
    struct Kind {
        QString type; // empty: any address of a partner
        QString group;
        QString grid;
    };
    const QList<Kind> kinds = { { QStringLiteral("S"), QStringLiteral("APL_STATUTORY_GROUP"),
                                    QStringLiteral("APL_STATUTORY_GRID") },
        { QStringLiteral("J"), QStringLiteral("GroupBox1"), QStringLiteral("tdbgContactPerson") },
        { QString(), QStringLiteral("PAR_GROUP"), QStringLiteral("PARTNER_GRID") } };
    for (const Kind& kind : kinds) {
        for (int row = 0; row < addresses.Count(); ++row) {
            const double subject = addresses.Number(row, QStringLiteral("ID_SUBJECT"));
            // Applicant rows have ID_SUBJECT 1 and are split by TYPE into statutory ('S') and
            // contact person ('J'). Any row above 1 is a partner's. The three kinds are disjoint,
            // so a bad number is reported at most once.
            const bool belongs = kind.type.isEmpty()
                ? subject > 1
                : subject == 1 && addresses.Text(row, QStringLiteral("TYPE")) == kind.type;
            const QString number = addresses.Text(row, QStringLiteral("BUILDING_AUX")).trimmed();
            if (belongs && !number.isEmpty() && !IsHouseNumber(number))
                run_.ReportHouseNumber(kind.grid, number, kind.group);
        }
    }
}

void ApplicationChecks::CheckApplicantIdentifiers()
{
    const QString rc = QStringLiteral("APL_RC");
    // The applicant's birth number and company number are each checked only when their control is
    // filled. The trimmed text is both validated and shown in the message.
    if (run_.FillState(rc) == 2 && !IsBirthNumber(run_.Text(rc).trimmed()))
        ReportIdentifier(rc, QStringLiteral("Rodné číslo není platné"),
            QStringLiteral(
                "Vyplněné rodné číslo \"%1\" není platné (Prvních 6 číslic musí tvořit datum, devítimístné "
                "číslo se musí po vydělení 11 rovnat desáté číslici).")
                .arg(run_.Text(rc).trimmed()));
    const QString ico = QStringLiteral("APL_ICO");
    if (run_.FillState(ico) == 2 && !IsCompanyNumber(run_.Text(ico).trimmed()))
        ReportIdentifier(ico, QStringLiteral("IČ není platné"),
            QStringLiteral(
                "Vyplněné IČ \"%1\" není platné (Musí obsahovat 8 číslic a odpovídat kontrolnímu vzorci).")
                .arg(run_.Text(ico).trimmed()));
}

namespace {

// Partners with a domestic seat: their rows of SUBJECT.
TableRows Partners()
{
    // Returns every SUBJECT row with the columns the partner checks read. IsDomesticPartner
    // decides per row which rows count.
    return TableRows(QStringLiteral("SUBJECT"),
        { QStringLiteral("ID_SUBJECT"), QStringLiteral("ID_STATE"), QStringLiteral("ICO"),
            QStringLiteral("DIC"), QStringLiteral("SUBJECT_NAME") });
}

bool IsDomesticPartner(const TableRows& subjects, int row)
{
    const QVariant state = subjects.Value(row, QStringLiteral("ID_STATE"));
    // A row counts only as a partner (ID_SUBJECT above 1) with a non-null state key that the
    // document's country list calls domestic. The null test comes first, so no number is taken
    // from an empty state.
    return subjects.Number(row, QStringLiteral("ID_SUBJECT")) > 1 && !state.isNull() && state.isValid()
        && DocumentCountries().IsDomestic(qint64(subjects.Number(row, QStringLiteral("ID_STATE"))));
}

} // namespace

void ApplicationChecks::CheckPartnerCompanyNumbers()
{
    const TableRows subjects = Partners();
    for (int row = 0; row < subjects.Count(); ++row) {
        const QString ico = subjects.Text(row, QStringLiteral("ICO")).trimmed();
        // Foreign partners and empty numbers are skipped. Each invalid number gets its own report
        // on the partner grid, naming the partner.
        if (IsDomesticPartner(subjects, row) && !ico.isEmpty() && !IsCompanyNumber(ico))
            ReportIdentifier(QStringLiteral("PARTNER_GRID"), QStringLiteral("IČ není platné"),
                QStringLiteral(
                    "Vyplněné IČ \"%1\" partnera \"%2\" není platné (Musí obsahovat 8 číslic a odpovídat "
                    "kontrolnímu vzorci).")
                    .arg(ico, subjects.Text(row, QStringLiteral("SUBJECT_NAME"))));
    }
}

void ApplicationChecks::CheckTaxNumbers()
{
    const QString dic = QStringLiteral("APL_DIC");
    // Same pattern as company numbers: the applicant's control first, then every domestic partner
    // row.
    if (run_.FillState(dic) == 2 && !IsTaxNumber(run_.Text(dic).trimmed()))
        ReportIdentifier(dic, QStringLiteral("DIČ není platné"),
            QStringLiteral("Vyplněné DIČ \"%1\" není platné. (DIČ uvádějte bez mezer, pomlček či lomítek)")
                .arg(run_.Text(dic).trimmed()));
    const TableRows subjects = Partners();
    for (int row = 0; row < subjects.Count(); ++row) {
        const QString value = subjects.Text(row, QStringLiteral("DIC")).trimmed();
        if (IsDomesticPartner(subjects, row) && !value.isEmpty() && !IsTaxNumber(value))
            ReportIdentifier(QStringLiteral("PARTNER_GRID"), QStringLiteral("DIČ není platné"),
                QStringLiteral(
                    "Vyplněné DIČ \"%1\" partnera \"%2\" není platné. (DIČ uvádějte bez mezer, pomlček či "
                    "lomítek)")
                    .arg(value, subjects.Text(row, QStringLiteral("SUBJECT_NAME"))));
    }
}

void ApplicationChecks::CheckPhoneNumbers()
{
    const TableRows addresses(
        QStringLiteral("ADDRESS"), { QStringLiteral("ID_ADDRESS"), QStringLiteral("ID_SUBJECT") });
    // Maps each address key to its subject key, so that each person's numbers can be attributed to
    // a partner or to the applicant.
    QHash<qint64, double> subjectOfAddress;
    for (int row = 0; row < addresses.Count(); ++row)
        subjectOfAddress.insert(qint64(addresses.Number(row, QStringLiteral("ID_ADDRESS"))),
            addresses.Number(row, QStringLiteral("ID_SUBJECT")));
    const TableRows persons(QStringLiteral("PERSONS"),
        { QStringLiteral("ID_ADDRESS"), QStringLiteral("SURNAME"), QStringLiteral("TEL"),
            QStringLiteral("FAX"), QStringLiteral("TEL_MOBIL") });
    for (int row = 0; row < persons.Count(); ++row) {
        // A person whose address key is missing from ADDRESS gets 0. That person is treated as the
        // applicant's and reported against the statutory grid.
        const bool partner
            = subjectOfAddress.value(qint64(persons.Number(row, QStringLiteral("ID_ADDRESS"))), 0) > 1;
        // The three numbers are checked separately, so one person can produce up to three reports.
        for (const char* field : { "TEL", "FAX", "TEL_MOBIL" }) {
            const QString number = persons.Text(row, QLatin1String(field)).trimmed();
            if (!number.isEmpty() && !IsPhoneNumber(number))
                ReportIdentifier(
                    partner ? QStringLiteral("PARTNER_GRID") : QStringLiteral("APL_STATUTORY_GRID"),
                    QStringLiteral(
                        "Telefonní/faxové číslo není platné (Číslo uvádějte bez mezer, pomlček či lomítek)"),
                    QStringLiteral("Vyplněné telefonní/faxové číslo \"%1\" osoby \"%2\" není platné. (Číslo "
                                   "uvádějte bez "
                                   "mezer, pomlček či lomítek)")
                        .arg(number, persons.Text(row, QStringLiteral("SURNAME"))));
        }
    }
}

void ApplicationChecks::CheckAccountNumbers()
{
    const QString iban = QStringLiteral("eIBAN");
    // Spaces are removed before validation, so an IBAN typed in spaced groups is checked as one
    // string. The check runs only if the IBAN control exists.
    const QString ibanText = run_.Text(iban).remove(QLatin1Char(' '));
    if (run_.Form().FindComponent(iban) && !ibanText.trimmed().isEmpty() && !IsIban(ibanText.trimmed()))
        ReportIdentifier(iban, QStringLiteral("Číslo účtu není platné"),
            QStringLiteral("Vyplněné číslo účtu \"%1\" není platné (Musí být ve formátu IBAN)")
                .arg(ibanText.trimmed()));
    const QString prefix = run_.Text(QStringLiteral("eABO1")).trimmed();
    const QString number = run_.Text(QStringLiteral("eABO2")).trimmed();
    // Filling either part triggers the domestic check. The message shows both parts joined with a
    // hyphen, so an empty prefix appears as a leading hyphen.
    if ((!prefix.isEmpty() || !number.isEmpty()) && !IsDomesticAccount(prefix, number))
        ReportIdentifier(QStringLiteral("eABO1"), QStringLiteral("Číslo účtu není platné"),
            QStringLiteral("Vyplněné číslo účtu \"%1\" není platné (musí být ve formátu ABO).")
                .arg(prefix + QLatin1Char('-') + number));
}

void ApplicationChecks::CheckLegalForms()
{
    const TableRows forms = TableRows::CodeList(
        QStringLiteral("HOSP_PRAV_FORMY"), { QStringLiteral("ID_HOSP_PRAV_FORMY"), QStringLiteral("TYPE") });
    // Maps each legal-form key to its TYPE from the code list.
    QHash<qint64, int> typeOf;
    for (int row = 0; row < forms.Count(); ++row)
        typeOf.insert(qint64(forms.Number(row, QStringLiteral("ID_HOSP_PRAV_FORMY"))),
            int(forms.Number(row, QStringLiteral("TYPE"))));
    const TableRows subjects(QStringLiteral("SUBJECT"),
        { QStringLiteral("ID_SUBJECT"), QStringLiteral("ID_LOCAL_AUTHORITY_CLASS"), QStringLiteral("RC"),
            QStringLiteral("ICO"), QStringLiteral("NAME"), QStringLiteral("SURNAME"),
            QStringLiteral("SUBJECT_NAME") });
    // The list is indexed by type. Index 0 is never read, because type is clamped to 1..4 above.
    static const QStringList typeNames = { QString(), QStringLiteral("fyzická osoba nepodnikající"),
        QStringLiteral("fyzická osoba podnikající"), QStringLiteral("právnická osoba"),
        QStringLiteral("ostatní") };
    for (int row = 0; row < subjects.Count(); ++row) {
        const QVariant key = subjects.Value(row, QStringLiteral("ID_LOCAL_AUTHORITY_CLASS"));
        int type = 4;
        // A subject with no legal-form key, an unknown key, or a type outside 1..4 is treated as
        // type 4, "ostatní".
        if (!key.isNull() && key.isValid())
            type = typeOf.value(qint64(subjects.Number(row, QStringLiteral("ID_LOCAL_AUTHORITY_CLASS"))), 4);
        if (type < 1 || type > 4)
            type = 4;
        const auto empty
            = [&](const char* field) { return subjects.Text(row, QLatin1String(field)).trimmed().isEmpty(); };
        QString missing;
        // Each type names its first missing required field. Type 1 needs birth number, first name
        // and surname. Type 2 needs a birth number or company number, then name, first name and
        // surname. Type 3 needs company number and name. Type 4 only needs a first name or a
        // surname, and a gap is reported as the surname.
        switch (type) {
        case 1:
            missing = empty("RC")  ? QStringLiteral("Rodné číslo")
                : empty("NAME")    ? QStringLiteral("Jméno")
                : empty("SURNAME") ? QStringLiteral("Příjmení")
                                   : QString();
            break;
        case 2:
            missing = empty("RC") && empty("ICO") ? QStringLiteral("Rodné číslo nebo IČO")
                : empty("SUBJECT_NAME")           ? QStringLiteral("Název")
                : empty("NAME")                   ? QStringLiteral("Jméno")
                : empty("SURNAME")                ? QStringLiteral("Příjmení")
                                                  : QString();
            break;
        case 3:
            missing = empty("ICO")      ? QStringLiteral("IČO")
                : empty("SUBJECT_NAME") ? QStringLiteral("Název")
                                        : QString();
            break;
        default:
            missing = empty("NAME") && empty("SURNAME") ? QStringLiteral("Příjmení") : QString();
            break;
        }
        if (missing.isEmpty())
            continue;
        // The applicant's row reports on the applicant name control and every other row on the
        // partner grid. The missing field's label goes as the second part of the pair.
        const bool applicant = subjects.Number(row, QStringLiteral("ID_SUBJECT")) == 1;
        run_.ReportFieldPair(applicant ? QStringLiteral("APL_SUBJECT_NAME") : QStringLiteral("PARTNER_GRID"),
            QStringLiteral("Pro daný typ právní formy (%1) musí být vyplněno povinné pole: ")
                .arg(typeNames.at(type)),
            missing);
    }
}

void ApplicationChecks::CheckEconomicYear()
{
    const QString name = QStringLiteral("ECO_LAST_YEAR");
    if (run_.FillState(name) != 2)
        return;
    const double year = run_.Number(name);
    // The bounds are inclusive: 2000 and 2050 pass, 1999 and 2051 are reported.
    if (year < 2000 || year > 2050)
        run_.ReportField(name, QStringLiteral("Rok musí být v rozmezí 2000-2050"));
}

void ApplicationChecks::CheckMaxProjectEnd()
{
    const QDate latest = CheckSwitches::MaxProjectEnd();
    const QDate end = ProjectEnd();
    // The stored PROJECT end is compared, not the control. The check is skipped when no limit is
    // configured (an invalid date). An end one day past the limit is reported, while an end equal
    // to it passes.
    if (latest.isValid() && end.isValid() && end > latest)
        run_.ReportField(QStringLiteral("PRJ_PROJECT_END"),
            QStringLiteral("Datum ukončení projektu nesmí být pozdější než %1")
                .arg(latest.toString(QStringLiteral("dd.MM.yyyy"))));
}

} // namespace dotarix
