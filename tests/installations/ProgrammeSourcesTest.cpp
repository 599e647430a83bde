/*
 * Checks the programme installations under the source tree against what the application expects of
 * them. Once per suite, the fixture loads every programme configuration, finds its family
 * directory and reads that directory's manifest. From the manifest it keeps a map from code-list
 * table name to CSV path for the configuration's static-data file. Each test then reads those CSVs
 * through a shared parse cache and checks them against tables of expected names: document tables
 * in the schema template, code lists every installation must carry, and budget groups per
 * programme. Other tests check structural links between code lists, territory code nesting and
 * particular rows that rules look up.
 */
#include "ProgrammeSources.h"

#include "programme/ProgrammeConfigurationLoader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

#include <QFileInfo>
#include <QSet>
#include <map>

using namespace dotarix;

namespace {

// Root of all programme installations, built by adjacent-literal concatenation with the
// build-supplied source directory, so it is an absolute path into the source tree and not into an
// installed copy.
const QString Programmes = QStringLiteral(DOTARIX_SOURCE_DIR "/programmes");

// One table name with the field names the tests require it to have; an empty list requires only
// that the table exists.
struct TableFields {
    const char* table;
    QStringList fields;
};

// Every document table and field the program addresses by name.
const TableFields DocumentNames[] = {
    { "PROJECT",
        { "ID_PROJECT", "NAME_CZ", "PROJECT_START", "PROJECT_END", "PROJECT_DURATION", "MENA", "UID", "HASH",
            "APPLICATION_DATE", "TEMP_ID_PRIORITY", "TEMP_MONITOR_DATE", "MONITOR_TYPE", "PROJECT_CODE",
            "ID_PROGRAMME", "ID_GRANT_SCHEMA", "ID_CALL", "ID_MISTO_ZRC_PRJ", "ID_SEGMENT", "ID_SEGMENT2",
            "ID_PREDMET_PODPORY", "ID_MAIN_GOAL_GROUP", "ID_FOND", "ID_STATE", "ID_GRANT_TITLE",
            "ENVIRONMENTAL_FACTS", "TEMP_REALIZATION_LOCATION" } },
    { "PROJECT_MEASURE", { "ID_PROJECT", "ID_MEASURE" } },
    { "PROJECT_SUBMEASURE", { "ID_SUBMEASURE" } },
    { "PROJECT_FOI", { "ID_MEASURE", "ID_SUBMEASURE", "ID_FIELDS_OF_INTERVENTION", "ID_PROJECT_FOI" } },
    { "PROJECT_DESCRIPTION",
        { "PREV_REGIONAL_FORCE", "REGIONAL_FORCE", "LEG_PUBLIC", "ID_PROJECT_FOCUS", "ID_GOAL_AREA",
            "ID_GOAL_GROUP", "ID_ACTIVITIES", "ID_ATTENDANT_MEASURES" } },
    { "SUBJECT",
        { "ID_SUBJECT", "ID_APPLICATION_TYPE", "SUBJECT_NAME", "NAME", "SURNAME", "TITLE", "TITLE_AFTER",
            "RC", "ICO", "DIC", "ID_STATE", "ID_LOCAL_AUTHORITY_CLASS", "ACCOUNT_ID_STATE", "ACTIVITY", "NUM",
            "ACCOUNT_IBAN", "ACCOUNT_ABO1", "ACCOUNT_ABO2", "ACCOUNT_CURRENCY", "BANK_NAME", "BANK_CODE",
            "BANK_PSC", "ID_FIRM_GREATNESS", "SIZE_ORGANIZATION", "TYP_ORG", "ID_OKEC", "ID_TYP_KP_SROP",
            "BAVARIAN", "TEMP_OWN_COST", "TEMP_TOTAL_COSTS", "TEMP_FORM_II_ROUND",
            "TEMP_FINANCE_II_ROUND" } },
    { "ADDRESS",
        { "ID_ADDRESS", "ID_SUBJECT", "TYPE", "NAME", "STREET", "TOWN", "BUILDING_AUX", "BUILDING_NAME",
            "KRAJ", "ID_KRAJ", "NUTS_IV", "ID_NUTS_IV", "ID_TOWN", "ID_STATE", "PSC", "WWW_HOME_PAGE" } },
    { "PERSONS",
        { "ID_PERSON", "ID_ADDRESS", "NAME", "SURNAME", "TITLE", "TITLE_AFTER", "TEL", "TEL_MOBIL", "FAX",
            "EMAIL", "MAIN", "SEX", "ID_PERSON_POSITION", "POWER_SIGNATURE", "BOARD_TRUST" } },
    { "PARTNER_COSTS", { "ID_PARTNER", "ID_PROJECT_COST", "SOURCE_TYPE", "TEMP_COST_NAME", "TOTAL_COSTS" } },
    { "WORKING_PROGRAM", { "ID_WORKING_PROGRAM", "ID_SUBJECT_PART", "ID_KEY_ACTIVITY", "ID_GOAL_RP" } },
    { "REALIZATION_GROUP",
        { "ID_REALIZATION_GROUP", "PARTICIPATION", "TEMP_NAZEV_SUBJEKTU", "TEMP_PARTICIPATION" } },
    { "PROJECT_COSTS",
        { "ID_PROJECT_COSTS", "PARENT_ITEM", "ID_GROUP_COSTS_RLZ", "SOURCE_TYPE", "CODE", "NAME", "UNIT",
            "ITEMS_COUNT", "ITEM_COSTS", "TOTAL_COSTS", "YEAR01", "YEAR02", "YEAR03", "YEAR04", "YEAR05",
            "ALLOW_CHILDS", "TEMP_NEW_RECORD" } },
    { "GROUP_COSTS_RLZ", { "ID_GROUP_COSTS_RLZ", "TYPE", "NAME" } },
    { "OPRLZ_COST", { "ID_OPRLZ_COST", "OPRLZ_COST_TYPE", "STAFF", "LOCSTAFF", "OTHER_JN", "RENOV" } },
    { "FUNDING_SUMMARY", { "PERC_EU", "PERC_SR", "PERC_NRP" } },
    { "PERIOD",
        { "ID_PERIOD", "PERIOD_NUMBER", "PERIOD_NAME", "PERIOD_START", "PERIOD_END", "PERIOD_REPAYMENT_DATE",
            "PERIOD_COST", "PERIOD_DISCLAIMED", "PERIOD_BUDGET" } },
    { "MILESTONE", { "ID_MILESTONE", "ID_PERIOD", "NAME", "DATE" } },
    { "PERIOD_ACCEPTABLE_COSTS",
        { "ID_PERIOD_ACCEPTABLE_COSTS", "ID_PERIOD", "ID_ACCEPTABLE_COSTS", "ACCEPTABLE_COSTS_VALUE",
            "TEMP_VALIDITY" } },
    { "INDICATOR_VALUE",
        { "ID_INDICATOR_VALUE", "ID_INDICATOR", "ID_PRIORITY", "ID_MEASURE", "ID_SUB_MEASURE", "ID_PROJECT",
            "DEFAULT_VALUE", "PLANNED_VALUE", "ACTUAL_VALUE", "DATE", "TEMP_VALIDITY", "TEMP_UNIT_NAME" } },
    { "INDICATOR_OPRLZ",
        { "ID_INDICATOR_OPRLZ", "ID_PROJECT", "SUPPORTED_MAN_CLIENTS_M", "SUPPORTED_INS",
            "SUPPORTED_INS_DIRECTION_OTHERS", "OTHERS", "SUPPORTED_CLIENTS_POS_UNE_LP_F" } },
    { "PROJECT_NUTS",
        { "ID_NUTS", "TEMP_NUTS_NAME", "TEMP_NUTS_OKRES", "TEMP_NUTS_LEVEL", "TEMP_NUTS_CODE" } },
    { "PROJECT_ADDRESS", { "STREET", "TOWN", "BUILDING_NAME" } },
    { "MICROREGION", { "ID_MICROREGION" } },
    { "MICROREGIONS", { "ID_MICROREGION", "ID_MICROREGION_SOREL", "TEMP_NAME" } },
    { "MICROREGION_TOWN", { "ID_NUTS" } },
    { "APPENDIX",
        { "ID_APPENDIX", "ID_DEF_APPENDIX", "ID_PAYMENT_APPLICATION", "ORDER", "NAME", "NAME_EN", "PAGES",
            "COPIES", "NOTE", "NOTE_EN", "TEMP_PETITION", "PATH", "DATA", "TEMP_VALIDITY", "TEMP_DATA_EDITED",
            "TEMP_FILE_REQUIRED" } },
    { "PAYMENT_APPLICATION",
        { "ID_PAYMENT_APPLICATION", "ID_SUBJECT", "APPLICATION_NO", "APPLICATION_DATE", "HASH",
            "TEMP_FINAL_DATE", "ACCOUNT_ID_STATE", "CONTRACT_NO", "ACCOUNT_NO", "SPECIFIC_SYMBOL",
            "CONSTANT_SYMBOL", "VARIABLE_SYMBOL", "BANK_NAME", "BANK_CODE", "TO_BE_PAID",
            "APPLICATION_REASON", "ACCOUNT_CURRENCY", "CLAIM_CURRENCY" } },
    { "PRJ_DSC_ACTIVITIES", { "ID_PRJ_DSC_ACTIVITIES", "TEMP_VALIDITY", "TEMP_DESCRIPTION" } },
    { "PRJ_DSC_GOAL_GROUPS", { "ID_PRJ_DSC_GOAL_GROUPS", "TEMP_VALIDITY", "TEMP_DESCRIPTION" } },
    { "ACTION", { "ID_ACTION", "NAME", "LENGTH", "TOTAL_COSTS" } },
    { "GOAL_RP", { "ID_GOAL_RP", "ID_ACTION", "NAME" } },
    { "KEY_ACTIVITY", { "ID_KEY_ACTIVITY", "NUM", "NAME", "TOTAL_COSTS", "TEMP_DESCRIPTION" } },
    { "KEY_ACTIVITY_TIMETABLE",
        { "ID_KEY_ACTIVITY_TIMETABLE", "ID_KEY_ACTIVITY", "YEAR", "I", "II", "III", "IV", "V", "VI", "VII",
            "VIII", "IX", "X", "XI", "XII", "TEMP_NUM" } },
    { "ACTIVITY_AIM",
        { "ID_ACTIVITY_AIM", "TEMP_NAZEV_C", "TEMP_NUMBER", "ID_PROJECT", "TEMP_VALIDITY", "ID_OPATRENI",
            "ID_PODOPATRENI" } },
    { "APPLICATION", { "ID_APPLICATION", "SOURCE", "TEMP_SOURCE" } },
    { "OTHER_PROJECT", { "ID_OTHER_PROJECT", "SOURCE", "TEMP_SOURCE" } },
    { "COMPETITION", { "ID_COMPETITION", "PRICE", "COMPETITION_NOTE" } },
    { "POVOLENI", { "ID_POVOLENI", "NAZEV", "ZAZADANI", "POVOLENI", "TEMP_NEW_RECORD" } },
    { "PROJECT_LEG_PODKLADY", { "ID_LEG_PODKLADU", "TEMP_NAZEV" } },
    { "STA_INTERVENTION", { "ID_STA_INTERVENTION", "ID_SOURCE", "ID_SUBJECT" } },
    { "MANAGERS", { "ID_MANAGER", "ID_MANAGER_SOREL", "CODE", "TEMP_NAME", "TEMP_CODE_NAME" } },
    { "ECDB", { "TRANS_PREF" } },
    { "VERSION", { "ID", "STREAM_NAME", "APP_NAME", "APP_VERSION", "FINAL_SAVE_DATE", "DTX_FILENAME" } },
    { "VERSION_LOG", { "ID", "LOG_DATE", "OPERATION", "VALUE" } },
};

// Every code list the program reads, with the fields it reads; every family carries them all.
const TableFields CodeListNames[] = {
    { "KRAJE", { "ID_KRAJE", "NAZEV_C", "KOD_NUTS" } },
    { "NUTS_IV", { "ID_NUTS_IV", "NAZEV_C", "KOD_NUTS" } },
    { "ZUJ", { "ID_ZUJ", "NAZEV_C", "KOD_NUTS", "POCET_OBYV" } },
    { "STATY", { "ID_STATY", "NAZEV_C", "KOD_STATU" } },
    { "NUTS", { "ID_NUTS", "NAZEV_C", "KOD_NUTS", "ID_PROGRAM" } },
    { "PROGRAM", { "ID_PROGRAM", "CISLO_PROGRAMU", "NAZEV_C" } },
    { "PRIORITA", { "ID_PRIORITA", "CISLO_PRIORITY", "NAZEV_C" } },
    { "OPATRENI", { "ID_OPATRENI", "ID_PRIORITA", "CISLO_OPATRENI", "NAZEV_C" } },
    { "PODOPATRENI", { "ID_PODOPATRENI", "ID_OPATRENI", "CISLO_OPATRENI", "NAZEV_C" } },
    { "VYZVA", { "ID_VYZVA", "CISLO_VYZVY", "NAZEV_C" } },
    { "GRANT_SCHEMA", { "ID_GRANT_SCHEMA", "CISLO_GRANT_SCHEMA", "NAZEV_C" } },
    { "OBLASTI_POMOCI", { "ID_OBLASTI_POMOCI", "ID_OPATRENI", "ID_PODOPATRENI", "NAZEV_C" } },
    { "PREDMET_PODPORY", { "ID_PREDMET_PODPORY", "ID_OPATRENI", "ID_PODOPATRENI", "NAZEV" } },
    { "POMER_FIN", { "ID_OPATRENI", "PERC_EU", "PERC_SR", "PERC_NRP" } },
    { "SEKTORY", { "ID_SEKTORY", "NAZEV_C" } },
    { "PODSEKTORY", { "ID_PODSEKTORY", "ID_SEKTORY", "NAZEV_C" } },
    { "HOSP_PRAV_FORMY", { "ID_HOSP_PRAV_FORMY", "KOD", "NAZEV_C", "TYPE" } },
    { "UKAZATEL",
        { "ID_UKAZATEL", "NAZEV_C", "ID_TYP_UKAZATELE", "ID_JEDNOTKA_UKAZ", "ID_PRIORITA", "ID_OPATRENI",
            "ID_PODOPATRENI" } },
    { "JEDNOTKA_UKAZ", { "ID_JEDNOTKA_UKAZ", "NAZEV_C" } },
    { "DEF_PRILOHY",
        { "ID_DEF_PRILOHY", "ID_OPATRENI", "ID_PODOPATRENI", "CISLO", "NAZEV_C", "PRILOHA", "FYZICKE_JMENO",
            "PRO_ZAD_PRJ", "PRO_ZAD_FAK" } },
    { "UZN_VYDAJE", { "ID_UZN_VYDAJE", "ID_OPATRENI", "NAZEV_C" } },
    { "SEZNAM_DEF_NAKL_RLZ", { "ID_SEZNAM_DEF_NAKL_RLZ", "ZDROJ_NAKL", "NAZEV_C" } },
    { "SKUPINA_NAKL_RLZ", {} },
    { "CINNOSTI", { "ID_CINNOSTI", "NAZEV_C", "ID_OPATRENI" } },
    { "CILOVE_SKUPINY", { "ID_CILOVE_SKUPINY", "NAZEV_C", "ID_OPATRENI" } },
    { "ZAMERENI_AKTIVIT", { "NAZEV_C", "CISLO", "ID_OPATRENI", "ID_PODOPATRENI" } },
    { "FUNKCE_OSOB", { "ID_FUNKCE_OSOB", "NAZEV_C" } },
    { "VELIKOST_FIRMY", { "POPIS_C" } },
    { "ZAMERENI_PROJ", { "NAZEV_C" } },
    { "ZAMERENI_PROJ_OBLAST", { "NAZEV_C" } },
    { "DOPROVODNA_OPATRENI", { "NAZEV_C" } },
    { "MISTO_ZRC_PRJ", { "ID_MISTO_ZRC_PRJ", "NAZEV" } },
    { "POPISEK", { "ID_POPISEK", "POPIS_C" } },
    { "TYP_KP_SROP", { "NAZEV" } },
    { "FONDY", { "NAZEV_C" } },
    { "STAV", { "ID_STAV", "NAZEV_C" } },
    { "DOT_TITUL", { "ID_TITUL", "NAZEV_C" } },
    { "OKEC", { "NAZEV", "KOD" } },
    { "MIKROREGION", { "ID_MIKROREGION", "NAZEV_C" } },
    { "MANAGER", { "MANAGER_ID", "MANAGER_KOD", "MANAGER_NAME", "MANAGER_KOD_NAME" } },
};

// The budget groups each programme shows, in radio order, and the row codes its rules read.
struct BudgetCase {
    // Programme code, used as the OPName key into the fixture's installations; a code with no
    // installation gets the empty table from CodeList, so its group list comes out empty.
    const char* code;
    // Exact expected contents of the SKUPINA_NAKL_RLZ second column, in order, compared with
    // EXPECT_EQ so extra, missing or reordered groups all fail.
    QStringList groups;
    QList<QPair<QString, QStringList>> rows; // group -> SOURCE_TYPE codes
};

// Shared by every OPRLZ and JPD3 variant below that uses the single "OPRLZ Naklady-GP" group, so a
// row code added here is demanded of all eight of them.
const QStringList GpRows = { "UZNAT_NAKL", "NEUZNAT_NAKL", "OS_NAKLADY", "CESTOVNE", "ZARIZENI_VYB",
    "KANCELAR", "SLUZBY", "STAVEB_UPRAVY", "PRIMA_PODPORA", "VYP_TECHNIKA", "JINE_ZARIZENI", "DHM",
    "NAJEM_LEASING", "NAKLADY_SW", "NAKLADY_VYZKUM", "NAJEM_KANCELAR", "NAKLADY_ENERGIE", "JINE_KANCELAR",
    "CEST_UBYT_STRAVNE", "PRISPEVEK_DITE", "JINE_PRIMA_PODPORA", "PUBLIKACE", "ODBORNE_SLUZBY",
    "NAKLADY_KURZY", "STAVEB_UPRAVA" };
// Used twice for I3A-Sasko, once for each of its two spending groups, so both groups must list
// every code.
const QStringList SaskoRows = { "VYZKUM_CINNOST", "NEPL_DOBR_PRACE", "ODPISY_NEMOV", "NAKL_FINANC", "DANE",
    "LEASING", "VEREJNA", "POZEM", "NEMOV", "VYBAV", "NOV_MATERIAL", "POU_MATERIAL" };
// I3A-Bavorsko checks only the first four of these codes via mid(0, 4); its _DF variant checks all
// nine.
const QStringList BavorskoRows = { "PROJ_PRIPRAVA", "PERSONAL_VYDAJE", "VEC_VYDAJE", "OSTAT_VYDAJ",
    "CELKOVE_VYDAJE", "NEZPUS_VYDAJE", "CELKOVE_ZPUSOBILE", "OCEKAVANE_PRIJMY", "ZPUS_VYDAJE" };
const QStringList SlovenskoRows = { "OS_VYDAJE", "VECNE_VYDAJE", "EXT_SLUZBY", "INVEST", "ZPUS_VYDAJE",
    "NEZPUS_VYDAJE", "CELKOVE_VYDAJE", "OCEKAVANE_PRIJMY", "ZAKLAD_ERDF" };
const QStringList PolskoRows = { "PERS_VYDAJE", "VEC_VYDAJE", "VYDAJE_PRIPRAVA", "ZPUS_VYDAJE",
    "CELKOVE_ZPUSOBILE", "OCEKAVANE_PRIJMY", "CELKOVE_VYDAJE" };

// Programmes listed with an empty rows list have only their group names checked; programme codes
// absent from this array get no budget check at all.
const BudgetCase Budgets[] = {
    { "OPRLZ", { "OPRLZ Naklady" }, {} },
    { "OPRLZ-GP", { "OPRLZ Naklady-GP" }, { { "OPRLZ Naklady-GP", GpRows } } },
    { "OPRLZ-TA", { "OPRLZ Naklady-GP" }, { { "OPRLZ Naklady-GP", GpRows } } },
    { "OPRLZ-NROS", { "OPRLZ Naklady-GP" }, { { "OPRLZ Naklady-GP", GpRows } } },
    { "OPRLZ-SP", { "OPRLZ Naklady-GP" }, { { "OPRLZ Naklady-GP", GpRows } } },
    { "JPD3-GP", { "OPRLZ Naklady-GP" }, { { "OPRLZ Naklady-GP", GpRows } } },
    { "JPD3-TA", { "OPRLZ Naklady-GP" }, { { "OPRLZ Naklady-GP", GpRows } } },
    { "JPD3-NROS", { "OPRLZ Naklady-GP" }, { { "OPRLZ Naklady-GP", GpRows } } },
    { "JPD3-SP", { "OPRLZ Naklady-GP" }, { { "OPRLZ Naklady-GP", GpRows } } },
    { "EQUAL", { "Akce 3" }, {} },
    { "EQUAL-TA", { "Akce 1" }, {} },
    { "I3A-Rakousko", { "I3A_RAK Vydaje", "I3A_RAK Roky" }, {} },
    { "I3A-Rakousko_DF", { "I3A_RAK Vydaje" }, {} },
    { "I3A-Bavorsko", { "I3A_BAV Vydaje", "I3A_BAV Roky", "I3A_BAV NeprNaklady", "I3A_BAV Zdroje" },
        { { "I3A_BAV Vydaje", BavorskoRows.mid(0, 4) } } },
    { "I3A-Bavorsko_DF", { "I3A_BAV Vydaje", "I3A_BAV NeprNaklady", "I3A_BAV Zdroje" },
        { { "I3A_BAV Vydaje", BavorskoRows } } },
    { "I3A-Sasko", { "I3A_SAS Vydaje", "I3A_SAS ZpuVydaje", "I3A_SAS Roky" },
        { { "I3A_SAS Vydaje", SaskoRows }, { "I3A_SAS ZpuVydaje", SaskoRows } } },
    { "I3A-Sasko_DF", { "I3A_SAS Vydaje" },
        { { "I3A_SAS Vydaje",
            { "VEC_VYDAJE", "INVEST_VYDAJE", "OSOB_VYDAJE", "CELKOVE_ZPUSOBILE", "OCEKAVANE_PRIJMY",
                "NAKL_FINANC", "ZPUS_VYDAJE", "CELKOVE_VYDAJE" } } } },
    { "I3A-Slovensko", { "I3A_SLO Vydaje", "I3A_SLO Roky" },
        { { "I3A_SLO Vydaje", SlovenskoRows }, { "I3A_SLO Roky", { "ROKY" } } } },
    { "I3A-Slovensko_DF", { "I3A_SLO Vydaje" }, { { "I3A_SLO Vydaje", SlovenskoRows } } },
    { "I3A-Polsko", { "I3A_POL Vydaje", "I3A_POL Roky" }, { { "I3A_POL Vydaje", PolskoRows } } },
    { "I3A-Polsko_DF", { "I3A_POL Vydaje" }, { { "I3A_POL Vydaje", PolskoRows } } },
};

// All state is static and built once per suite, so the tests share one parse of each CSV and must
// not modify the installations or cached tables.
class ProgrammeSourcesTest : public testing::Test {
protected:
    // What the tests need of one installation: the parsed configuration, the absolute directory
    // holding its configuration file, and its static-data manifest entry.
    struct Installation {
        ProgrammeConfiguration config;
        QString family;
        // Empty when the manifest has no entry for the configuration's static-data file name,
        // which ConfigurationsNameExistingSources reports.
        QMap<QString, QString> staticData; // table -> CSV
    };

    // Each entry from FindProgrammeConfigurations is split at the first '=' and its second part is
    // taken as the configuration file path. The manifest read error is not checked here;
    // ConfigurationsNameExistingSources re-reads it and asserts it is empty. Two configurations
    // with the same OPName would leave only the later one in the map, since QMap::insert replaces.
    static void SetUpTestSuite()
    {
        // Allocated here rather than as a static map object so that the suite's teardown decides
        // when the parsed tables are freed.
        cache_ = new std::map<QString, sources::Table>;
        for (const QString& entry : FindProgrammeConfigurations(Programmes)) {
            const QString path = entry.section(u'=', 1);
            Installation installation;
            installation.config = LoadProgrammeConfiguration(path);
            // Strictly the directory containing the configuration file; the manifest, help and
            // other per-family files are resolved relative to it.
            installation.family = QFileInfo(path).absolutePath();
            QString error;
            const sources::Manifest manifest = sources::ReadManifest(installation.family, &error);
            installation.staticData
                = manifest.value(QFileInfo(installation.config.StaticDataPath).fileName());
            installations_.insert(installation.config.OPName, installation);
        }
    }

    // Runs after the last test; Csv must not be called after this, because cache_ is null.
    static void TearDownTestSuite()
    {
        delete cache_;
        cache_ = nullptr;
        installations_.clear();
    }

    // Parses a CSV on first request and returns the cached table afterwards, so a file read by
    // several tests or installations is parsed once per suite; a failed parse is cached too, with
    // its error set.
    static const sources::Table& Csv(const QString& path)
    {
        auto it = cache_->find(path);
        if (it == cache_->end())
            it = cache_->emplace(path, sources::ReadCsv(path)).first;
        return it->second;
    }

    static const sources::Table& CodeList(const QString& code, const QString& table)
    {
        // Shared empty table returned when no path is known; its path and rows are empty, which is
        // how EveryInstallationHasEveryCodeList tells a missing code list from a present one.
        static const sources::Table missing;
        // Empty when the programme code has no installation or the installation's manifest lacks
        // the table; QMap::value yields default values in both cases.
        const QString path = installations_.value(code).staticData.value(table);
        return path.isEmpty() ? missing : Csv(path);
    }

    // Keyed by configuration OPName, which is also the programme code the tests pass to CodeList.
    static inline QMap<QString, Installation> installations_;
    // Node-based, so references handed out stay valid while later tables are added.
    static inline std::map<QString, sources::Table>* cache_ = nullptr;
};

} // namespace

// The found names are sorted and compared with a sorted copy of the expected list, so order does
// not matter but a duplicate, extra or absent configuration does.
TEST_F(ProgrammeSourcesTest, EveryProgrammeCodeHasOneConfiguration)
{
    const QStringList codes = { "JPD2", "JPD2-AKCE", "JPD2-TA", "JPD3", "JPD3-GP", "JPD3-TA", "JPD3-NROS",
        "JPD3-SP", "OPRLZ", "OPRLZ-GP", "OPRLZ-TA", "OPRLZ-NROS", "OPRLZ-SP", "EQUAL", "EQUAL-TA", "SROP",
        "SROP-TA", "KRAJ_JC", "KRAJ_JC_SROP", "OPI", "I3A-Rakousko", "I3A-Rakousko_DF", "I3A-Bavorsko",
        "I3A-Bavorsko_DF", "I3A-Sasko", "I3A-Sasko_DF", "I3A-Slovensko", "I3A-Slovensko_DF", "I3A-Polsko",
        "I3A-Polsko_DF", "MONITORING" };
    const QStringList found = FindProgrammeConfigurations(Programmes);
    QStringList names;
    // Keeps the part before the first '=', which is the programme code that the fixture also uses.
    for (const QString& entry : found)
        names << entry.section(u'=', 0, 0);
    names.sort();
    QStringList expected = codes;
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST_F(ProgrammeSourcesTest, ConfigurationsNameExistingSources)
{
    // std::as_const stops the range-for from detaching the static QMap.
    for (const Installation& installation : std::as_const(installations_)) {
        const ProgrammeConfiguration& config = installation.config;
        SCOPED_TRACE(config.OPName.toStdString());
        const QDir family(installation.family);
        EXPECT_EQ(config.AppName, "Dotarix");
        EXPECT_EQ(config.FileExt, ".dtx");
        EXPECT_FALSE(config.BaseCaption.isEmpty());
        // Both UIDs are limited to forty characters; an empty UID passes.
        EXPECT_LE(config.StaticDataUID.size(), 40);
        EXPECT_LE(config.WindowDefsUID.size(), 40);
        // Only MONITORING may leave the payment report path empty, and it must; any other
        // programme with an empty path, or MONITORING with one, fails.
        EXPECT_EQ(config.ReportPaymentPath.isEmpty(), config.OPName == "MONITORING");
        // The help text is checked inside the family directory, while the configured help file is
        // checked by file name only.
        EXPECT_TRUE(QFileInfo::exists(family.filePath("help/napoveda.txt")));
        EXPECT_EQ(QFileInfo(config.HelpFile).fileName(), "napoveda.hlp");
        EXPECT_TRUE(QFileInfo::exists(config.LogoPath)) << config.LogoPath.toStdString();
        EXPECT_TRUE(QFileInfo::exists(config.Logo2Path)) << config.Logo2Path.toStdString();
        EXPECT_FALSE(installation.staticData.isEmpty()) << config.StaticDataPath.toStdString();

        QString error;
        const sources::Manifest manifest = sources::ReadManifest(installation.family, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        for (const GrantSchemaEntry& schema : config.GrantSchemas) {
            EXPECT_TRUE(manifest.contains(schema.FileName)) << schema.FileName.toStdString();
            // Key names are compared without regard to case, so both spellings pass.
            EXPECT_TRUE(schema.KeyName.compare("Dotarix05", Qt::CaseInsensitive) == 0
                || schema.KeyName.compare("DotarixOUT", Qt::CaseInsensitive) == 0);
        }
        // Switches are written "name(value);" so that their values can be read.
        for (const QString& entry : config.Validations.split(u';', Qt::SkipEmptyParts)) {
            if (entry.contains(u'(')) {
                EXPECT_FALSE(config.ValidationParameter(entry.section(u'(', 0, 0)).isEmpty())
                    << entry.toStdString();
            }
        }
    }
    // Spot checks on two programmes whose switch and parameter the application is known to read.
    EXPECT_TRUE(installations_.value("MONITORING").config.IsValidationOn("AutoGenUka"));
    EXPECT_EQ(installations_.value("OPRLZ-GP").config.ValidationParameter("NaklSluzby"), "49");

    // Across all installations, at least two must carry grant schemas and at least one schema must
    // use the DotarixOUT key; this key comparison, unlike the one above, is case-sensitive.
    int schemaProgrammes = 0;
    bool outKey = false;
    for (const Installation& installation : std::as_const(installations_)) {
        schemaProgrammes += installation.config.GrantSchemas.isEmpty() ? 0 : 1;
        for (const GrantSchemaEntry& schema : installation.config.GrantSchemas)
            outKey = outKey || schema.KeyName == "DotarixOUT";
    }
    EXPECT_GE(schemaProgrammes, 2);
    EXPECT_TRUE(outKey);
}

TEST_F(ProgrammeSourcesTest, EveryCodeListFileParses)
{
    // Walks every CSV under the programmes root recursively, including files that no manifest
    // names, and each parse lands in the shared cache for the tests that follow.
    QDirIterator it(Programmes, { QStringLiteral("*.csv") }, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const sources::Table& table = Csv(it.next());
        ++files;
        EXPECT_TRUE(table.error.isEmpty()) << table.path.toStdString() << ": " << table.error.toStdString();
        // Keys in the first column are unique.
        if (!table.columns.isEmpty() && table.columns[0].type == u"integer") {
            const QStringList keys = table.Values(table.columns[0].name);
            // Uniqueness is judged by set size against list size: keys 1, 2, 2 give a set of two
            // against a list of three and fail.
            EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size())
                << table.path.toStdString();
        }
    }
    // Guards against a wrong root path, which would otherwise pass with zero files checked.
    EXPECT_GT(files, 0);
}

TEST_F(ProgrammeSourcesTest, TemplateHasEveryDocumentTableAndField)
{
    // The schema template from which new documents are created; a read error stops this test,
    // since every later lookup would fail.
    const sources::Schema schema = sources::ReadSchema(Programmes + "/defs/AppData.schema");
    ASSERT_TRUE(schema.error.isEmpty()) << schema.error.toStdString();
    for (const TableFields& expected : DocumentNames) {
        const sources::SchemaTable* table = schema.Find(expected.table);
        // ASSERT rather than EXPECT because the next lines dereference the table.
        ASSERT_NE(table, nullptr) << expected.table;
        for (const QString& field : expected.fields)
            EXPECT_TRUE(table->Has(field)) << expected.table << "." << field.toStdString();
    }
    // The project comes first: the export writes PROJECT.UID into every record.
    EXPECT_EQ(schema.tables.first().name, "PROJECT");
    // The template must seed exactly one PROJECT row with key 1 and nothing else.
    EXPECT_EQ(schema.Find("PROJECT")->rows, QStringList({ "ID_PROJECT=1" }));
}

TEST_F(ProgrammeSourcesTest, CopiedCodeListsLineUpWithTheirDocumentTables)
{
    const sources::Schema schema = sources::ReadSchema(Programmes + "/defs/AppData.schema");
    // A code list whose rows are copied into a document table column by column, so column
    // positions and not names must line up.
    struct Copy {
        const char* codeList;
        const char* table;
        int count; // fields copied by position; -1 = all of the code list's
    };
    const Copy copies[] = {
        { "SEZNAM_DEF_NAKL_RLZ", "PROJECT_COSTS", -1 },
        { "SKUPINA_NAKL_RLZ", "GROUP_COSTS_RLZ", 3 },
        { "POVOLENI", "POVOLENI", -1 },
        { "NUTS", "PROJECT_NUTS", -1 },
        { "NUTS", "MICROREGION_TOWN", -1 },
        { "CINNOSTI", "PRJ_DSC_ACTIVITIES", -1 },
        { "CILOVE_SKUPINY", "PRJ_DSC_GOAL_GROUPS", -1 },
    };
    // Installations whose manifest lacks a given code list skip that copy here;
    // EveryInstallationHasEveryCodeList reports such gaps.
    for (const Installation& installation : std::as_const(installations_)) {
        for (const Copy& copy : copies) {
            const QString path = installation.staticData.value(copy.codeList);
            if (path.isEmpty())
                continue;
            const sources::Table& list = Csv(path);
            const sources::SchemaTable* table = schema.Find(copy.table);
            ASSERT_NE(table, nullptr);
            // With -1 every code-list column is compared, so the document table needs at least as
            // many fields; SKUPINA_NAKL_RLZ compares only its first three columns with the first
            // three fields of GROUP_COSTS_RLZ.
            const int count = copy.count < 0 ? list.columns.size() : copy.count;
            ASSERT_LE(count, table->fields.size()) << copy.codeList;
            for (int i = 0; i < count; ++i) {
                const QString from = list.columns[i].type;
                const QString to = table->fields[i].type;
                // Integer and float may be copied into each other in either direction, and a
                // string may go into a memo, but no other type change is allowed.
                const bool numeric
                    = (from == u"integer" || from == u"float") && (to == u"integer" || to == u"float");
                EXPECT_TRUE(from == to || numeric || (from == u"string" && to == u"memo"))
                    << copy.codeList << "." << list.columns[i].name.toStdString() << " -> " << copy.table
                    << "." << table->fields[i].name.toStdString();
                // Only string to string is checked for width, since a memo has no declared size; a
                // code-list column wider than its target would not fit.
                if (from == u"string" && to == u"string") {
                    EXPECT_LE(list.columns[i].size, table->fields[i].size)
                        << list.columns[i].name.toStdString();
                }
            }
        }
    }
}

TEST_F(ProgrammeSourcesTest, EveryInstallationHasEveryCodeList)
{
    for (const Installation& installation : std::as_const(installations_)) {
        const QString code = installation.config.OPName;
        for (const TableFields& expected : CodeListNames) {
            // Every installation must carry every listed code list, with rows and with each named
            // column; a missing code list stops this test at the first gap.
            const sources::Table& table = CodeList(code, expected.table);
            ASSERT_FALSE(table.path.isEmpty()) << code.toStdString() << ": " << expected.table;
            EXPECT_FALSE(table.rows.isEmpty()) << code.toStdString() << ": " << expected.table;
            for (const QString& field : expected.fields)
                EXPECT_GE(table.ColumnIndex(field), 0)
                    << code.toStdString() << ": " << expected.table << "." << field.toStdString();
        }
    }
    // The template has a POVOLENI table copied from this code list, and at least this programme
    // must supply rows for it.
    EXPECT_FALSE(CodeList("I3A-Rakousko", "POVOLENI").rows.isEmpty());
}

TEST_F(ProgrammeSourcesTest, BudgetGroupsAndRowCodesOfEachProgramme)
{
    for (const BudgetCase& c : Budgets) {
        SCOPED_TRACE(c.code);
        const sources::Table& groups = CodeList(c.code, "SKUPINA_NAKL_RLZ");
        const sources::Table& items = CodeList(c.code, "SEZNAM_DEF_NAKL_RLZ");
        // Group names are read from the second column, and keys from the first, by position, since
        // value() returns a default column with an empty name when the table has fewer columns.
        QStringList types = groups.Values(groups.columns.value(1).name);
        EXPECT_EQ(types, c.groups); // nothing else: a new document copies every group and row
        const QStringList groupKeys = groups.Values(groups.columns.value(0).name);
        for (const auto& [group, codes] : c.rows) {
            // If the expected group is absent, indexOf gives -1 and value() gives an empty key, so
            // only item rows whose third column is empty would match; the group comparison above
            // has already failed in that case.
            const QString key = groupKeys.value(types.indexOf(group));
            QStringList present;
            // Items are matched to their group by the third column and their SOURCE_TYPE code is
            // read from the fourth, both by position.
            for (const QStringList& row : items.rows) {
                if (row.value(2) == key)
                    present << row.value(3);
            }
            for (const QString& source : codes)
                EXPECT_TRUE(present.contains(source))
                    << group.toStdString() << " lacks " << source.toStdString();
        }
        // Rows of the code list keep keys below those a user's rows get.
        for (const QString& id : items.Values("ID_SEZNAM_DEF_NAKL_RLZ"))
            EXPECT_LT(id.toInt(), 100000);
    }
}

TEST_F(ProgrammeSourcesTest, ProgrammeStructureIsConsistent)
{
    for (const Installation& installation : std::as_const(installations_)) {
        const QString code = installation.config.OPName;
        SCOPED_TRACE(code.toStdString());
        // Builds the three levels of programme structure by key and checks that each measure names
        // an existing priority and each sub-measure an existing measure.
        const QStringList priorities = CodeList(code, "PRIORITA").Values("ID_PRIORITA");
        const QStringList measures = CodeList(code, "OPATRENI").Values("ID_OPATRENI");
        const QStringList subMeasures = CodeList(code, "PODOPATRENI").Values("ID_PODOPATRENI");
        for (const QString& parent : CodeList(code, "OPATRENI").Values("ID_PRIORITA"))
            EXPECT_TRUE(priorities.contains(parent));
        for (const QString& parent : CodeList(code, "PODOPATRENI").Values("ID_OPATRENI"))
            EXPECT_TRUE(measures.contains(parent));

        // Every measure has a funding ratio adding up to 100 % and indicators of all three kinds.
        const sources::Table& ratios = CodeList(code, "POMER_FIN");
        const sources::Table& indicators = CodeList(code, "UKAZATEL");
        for (const QString& measure : measures) {
            // Each measure must have a ratio row; ASSERT ends this installation's checks if one is
            // absent, because the row index is used at once.
            const int row = ratios.Values("ID_OPATRENI").indexOf(measure);
            ASSERT_GE(row, 0) << measure.toStdString();
            const QStringList& r = ratios.rows[row];
            // EXPECT_DOUBLE_EQ allows only a few units of rounding, so for example 75 + 15 + 10
            // passes, while 75 + 15 + 9.9 fails.
            EXPECT_DOUBLE_EQ(r[ratios.ColumnIndex("PERC_EU")].toDouble()
                    + r[ratios.ColumnIndex("PERC_SR")].toDouble()
                    + r[ratios.ColumnIndex("PERC_NRP")].toDouble(),
                100.0);
            // Collects the distinct indicator types assigned to this measure; the set must be
            // exactly the three types, so a fourth type fails as well as a missing one.
            QSet<QString> kinds;
            for (const QStringList& ind : indicators.rows) {
                if (ind[indicators.ColumnIndex("ID_OPATRENI")] == measure)
                    kinds << ind[indicators.ColumnIndex("ID_TYP_UKAZATELE")];
            }
            EXPECT_EQ(kinds, QSet<QString>({ "1", "2", "3" })) << measure.toStdString();
        }
        const QStringList units = CodeList(code, "JEDNOTKA_UKAZ").Values("ID_JEDNOTKA_UKAZ");
        // Every unit referenced by an indicator must exist in the units code list.
        for (const QString& unit : indicators.Values("ID_JEDNOTKA_UKAZ"))
            EXPECT_TRUE(units.contains(unit));
        // Assignments point at real rows of the structure.
        for (const char* table :
            { "UKAZATEL", "DEF_PRILOHY", "OBLASTI_POMOCI", "PREDMET_PODPORY", "ZAMERENI_AKTIVIT" }) {
            const sources::Table& list = CodeList(code, table);
            // An empty reference means the row is not tied to a measure or sub-measure and is
            // accepted; any non-empty key must exist.
            for (const QString& m : list.Values("ID_OPATRENI"))
                EXPECT_TRUE(m.isEmpty() || measures.contains(m)) << table << " " << m.toStdString();
            for (const QString& s : list.Values("ID_PODOPATRENI"))
                EXPECT_TRUE(s.isEmpty() || subMeasures.contains(s)) << table << " " << s.toStdString();
        }
        for (const QString& p : indicators.Values("ID_PRIORITA"))
            EXPECT_TRUE(p.isEmpty() || priorities.contains(p));
        // Required attachments for project and payment applications, with a supplied form.
        const sources::Table& attachments = CodeList(code, "DEF_PRILOHY");
        // At least one attachment definition must be required for project applications and one for
        // payment applications.
        EXPECT_TRUE(attachments.Values("PRO_ZAD_PRJ").contains("A"));
        EXPECT_TRUE(attachments.Values("PRO_ZAD_FAK").contains("A"));
        // At least one attachment definition must name a physical file, judged by a file name
        // containing a dot.
        EXPECT_FALSE(attachments.Values("FYZICKE_JMENO").filter(".").isEmpty());
    }
}

TEST_F(ProgrammeSourcesTest, TerritoryCodesNest)
{
    for (const Installation& installation : std::as_const(installations_)) {
        const QString code = installation.config.OPName;
        SCOPED_TRACE(code.toStdString());
        const sources::Table& nuts = CodeList(code, "NUTS");
        const QStringList regions = CodeList(code, "KRAJE").Values("KOD_NUTS");
        const QStringList districts = CodeList(code, "NUTS_IV").Values("KOD_NUTS");
        const QStringList towns = CodeList(code, "ZUJ").Values("ID_ZUJ");
        // The test fixes the number of regions at 14 and districts at 77 for every installation,
        // since all families share these lists.
        EXPECT_EQ(regions.size(), 14);
        EXPECT_EQ(districts.size(), 77);
        // A district code is six characters and its first five must be a region code.
        for (const QString& district : districts)
            EXPECT_TRUE(district.size() == 6 && regions.contains(district.left(5))) << district.toStdString();
        int municipalities = 0;
        bool foreign = false;
        // NUTS rows are classified by code length: twelve characters is a municipality, whose
        // first six must be a district; other Czech codes must be four characters long or match a
        // region or district.
        for (const QStringList& row : nuts.rows) {
            const QString kod = row[nuts.ColumnIndex("KOD_NUTS")];
            // Any code not starting with CZ counts as foreign and is not checked further; only the
            // I3A programmes may have such rows, and they must have at least one.
            if (!kod.startsWith("CZ")) {
                foreign = true;
                continue;
            }
            if (kod.size() == 12) {
                ++municipalities;
                EXPECT_TRUE(districts.contains(kod.left(6))) << kod.toStdString();
                // The municipality's key is its ZUJ key, so the population lookup finds it.
                EXPECT_TRUE(kod.endsWith(row[nuts.ColumnIndex("ID_NUTS")]));
            } else {
                EXPECT_TRUE(kod.size() == 4 || regions.contains(kod) || districts.contains(kod))
                    << kod.toStdString();
            }
        }
        // Each twelve-character NUTS row pairs with one ZUJ row, so the two counts must match.
        EXPECT_EQ(municipalities, towns.size());
        EXPECT_EQ(foreign, code.startsWith("I3A"));
    }
    const sources::Table& staty = CodeList("SROP", "STATY");
    for (const char* state : { "CZE", "AUT", "DEU", "SVK", "POL" })
        EXPECT_TRUE(staty.Values("KOD_STATU").contains(state)) << state;
    // Finds the KOD_STATU in the row whose ID_STATY is "4"; if no such row exists, indexOf gives
    // -1, value() gives an empty string and the check fails.
    EXPECT_EQ(staty.Values("KOD_STATU").value(staty.Values("ID_STATY").indexOf("4")), "CZE");
}

TEST_F(ProgrammeSourcesTest, ListsTheRulesLookFor)
{
    // Specific codes and rows that validation rules look up by value; each check picks one
    // programme whose data the rule is known to read.
    EXPECT_TRUE(CodeList("JPD2", "HOSP_PRAV_FORMY").Values("KOD").contains("801"));
    for (const QString& type : CodeList("JPD2", "HOSP_PRAV_FORMY").Values("TYPE"))
        EXPECT_TRUE(QStringList({ "1", "2", "3", "4" }).contains(type));
    const QStringList costTypes = CodeList("KRAJ_JC", "UZN_VYDAJE").Values("NAZEV_C");
    EXPECT_TRUE(std::any_of(costTypes.begin(), costTypes.end(), [](const QString& name) {
        // Lower-casing the list entry lets it match regardless of capitalisation, as long as the
        // literal stays lower-case.
        return name.toLower() == QString::fromUtf8("náklady na publicitu projektu");
    }));
    const QStringList managers = CodeList("KRAJ_JC_SROP", "MANAGER").Values("MANAGER_KOD");
    EXPECT_TRUE(managers.contains("MNG_UZEMI") && managers.contains("MNG_SPEC"));
    const QStringList descriptions = CodeList("I3A-Polsko_DF", "POPISEK").Values("ID_POPISEK");
    for (const char* relation : { "674", "675", "677" })
        EXPECT_TRUE(descriptions.contains(relation));
    EXPECT_TRUE(CodeList("MONITORING", "POPISEK").Values("ID_POPISEK").contains("701"));
    const QStringList jpd2Indicators = CodeList("JPD2", "UKAZATEL").Values("NAZEV_C");
    EXPECT_TRUE(jpd2Indicators.contains(QString::fromUtf8("Snížení emisí CO2")));
}
