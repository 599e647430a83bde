#pragma once

#include <QString>
#include <QVariant>

namespace dotarix {

struct ProgrammeConfiguration;

// The rows of the applicant, its people and the partners in the document tables SUBJECT,
// ADDRESS and PERSONS, and what hangs on a partner (PARTNER_COSTS, WORKING_PROGRAM).
//
// Keys: the applicant is subject 1 with the fixed addresses 1 seat 'A', 2 office 'M',
// 3 delivery 'D' and 4 tax administrator 'P'; every other subject and address, and the
// persons of statutory representatives and partners, are numbered above 1000; contact
// persons of the applicant from 1. Every helper leaves the filters of the tables it touched
// as they were.

constexpr double kSubjectKeyFloor = 1000;
constexpr double kContactPersonKeyFloor = 0;
constexpr double kApplicantKey = 1;
constexpr double kApplicantSeatKey = 1;
constexpr double kTaxAdministratorKey = 4;
constexpr int kApplicantType = 1;
constexpr int kPartnerType = 2;

// I3A-Polsko and its shortened variant give every contact person an address 'J' of its own
// and the partner a statutory ('S') and contact ('J') address block.
bool ContactPersonsHaveOwnAddress(const ProgrammeConfiguration& config);
// The OPRLZ/JPD3 grant schemes whose partners carry a share of the costs.
bool HasPartnerCostShares(const ProgrammeConfiguration& config);

// A statutory representative of the applicant: a new address 'S' of subject 1 with one
// person on it (not the main contact). Returns the address key.
double AppendStatutory();
// Removes the persons on the address and the address.
void DeleteStatutory(double addressKey);
// The person on an address; -1 when there is none.
double PersonOnAddress(double addressKey);

// A contact person of the applicant (on the seat, or on an address 'J' of its own).
// Returns the person key.
double AppendContactPerson(bool ownAddress);
// Removes the person and, when it has an address of its own, that address.
void DeleteContactPerson(double personKey);

// The candidates for the main contact are the persons on the seat, or those on the
// applicant's 'J' addresses where contact persons have their own.
QString MainContactCandidateFilter(bool ownAddress);
// The person marked main (MAIN 'A') among the candidates; null when none is.
QVariant MainContactPerson(bool ownAddress);
// Marks the person as the only main contact among the candidates; null unmarks all.
void SetMainContactPerson(const QVariant& personKey, bool ownAddress);

// The address row of the tax administrator: the existing row 4 is reused, never a second
// one inserted. Returns its key.
double EnsureTaxAdministratorAddress();

// A partner: SUBJECT (type 2), its seat 'A' with one person, and for the programmes that
// have them a statutory 'S' address with its person and a contact 'J' or delivery 'D'
// address. Returns the subject key.
struct PartnerRows {
    double subject = -1;
    double seat = -1;
    double seatPerson = -1;
    double statutory = -1;
    double statutoryPerson = -1;
    double second = -1; // the 'J' or 'D' address
};
PartnerRows AppendPartner(const ProgrammeConfiguration& config);
// The rows of an existing partner, the missing ones made (a document written by an older
// version may lack its person or an address block).
PartnerRows EnsurePartnerRows(double subjectKey, const ProgrammeConfiguration& config);
// The keys of the rows a partner owns (-1 for each it lacks).
PartnerRows FindPartnerRows(double subjectKey, const ProgrammeConfiguration& config);
// Removes the partner's working programme, the persons on each of its addresses, its
// addresses, its cost shares and finally the subject.
void DeletePartner(double subjectKey);
// SUBJECT.NAME, SURNAME, TITLE and TITLE_AFTER of the subject from the person.
void CopyPersonIntoSubject(double subjectKey, double personKey);

// The temporary cost-share rows of a partner being created (ID_PARTNER -1), one per
// top-level cost row of SEZNAM_DEF_NAKL_RLZ that is neither eligible nor ineligible costs
// as a whole; old temporary rows go first.
void CreateTemporaryPartnerCosts();
void AdoptTemporaryPartnerCosts(double partnerKey);
void RemoveTemporaryPartnerCosts();

// The account number as written into SUBJECT.ACCOUNT_NO: the IBAN when filled, else
// prefix-number with the missing part as zeros, else empty.
QString ComposeAccountNumber(const QString& iban, const QString& prefix, const QString& number);

// What the application form settles on every save after its controls were written back
// (not for MONITORING): the applicant's name from the main contact, its type and home state,
// the measure of PROJECT_FOI, the kinds of OPRLZ_COST, the micro-region and state-aid keys,
// and the removal of empty rows from small tables (never the template's single rows).
void NormaliseApplicantOnSave(qint64 homeState);
// The tables whose single row the empty document starts with; they are never emptied.
bool IsTemplateSingletonTable(const QString& table);

// EQUAL: the partners' activity text from their answers about the second round.
void ComposePartnerActivities();

} // namespace dotarix
