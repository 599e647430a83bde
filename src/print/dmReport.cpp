/*
 * Builds the named datasets that report templates read. TdmReport copies the static code lists and
 * the open document's tables, filtered and ordered by programme code, adds lookup fields and
 * master-detail links, then computes summary and listing datasets from packet copies of source
 * tables so the shared tables keep their filter and cursor. TdmReport2 adds code lists with a
 * selection mark, a NUTS summary and a few more copies, and TdmReportPayment copies only the
 * tables of one payment application. Each constructor ends by binding its datasets by name in a
 * fixed order. The steps of TdmReport's constructor depend on one another, because lookups read
 * the copied datasets and later computed datasets read lookup fields.
 */
#include "print/dmReport.h"

#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeFamilies.h"

#include <QSet>

#include <cmath>
#include <map>

namespace dotarix {

namespace {

bool Op(std::initializer_list<QString> codes)
{
    return Config().IsOPName(codes);
}

// The codes and each of them with "_DF" appended.
bool OpDf(std::initializer_list<QString> codes)
{
    return IsProgrammeOrShortened(Config(), codes);
}

double Number(const Field* field)
{
    // A missing field or a null value counts as 0.
    return field == nullptr || field->IsNull() ? 0.0 : field->AsFloat();
}

// Creates an empty dataset with the given fields ("NAME:type" with type s, i, f, b).
void CreateFields(Dataset& dataset, const QStringList& fields)
{
    // Closed first so the field definitions can be replaced on a dataset that was open.
    dataset.Close();
    dataset.FieldDefs().Clear();
    for (const QString& column : fields) {
        const QString name = column.section(QLatin1Char(':'), 0, 0);
        const QString type = column.section(QLatin1Char(':'), 1, 1);
        // Any type letter other than i, f and b, or none at all, gives a 1000-character string
        // field.
        if (type == QLatin1String("i"))
            dataset.FieldDefs().Add(name, FieldType::Integer);
        else if (type == QLatin1String("f"))
            dataset.FieldDefs().Add(name, FieldType::Float);
        else if (type == QLatin1String("b"))
            dataset.FieldDefs().Add(name, FieldType::Boolean);
        else
            dataset.FieldDefs().Add(name, FieldType::String, 1000);
    }
    // Left open and empty; callers append their rows after this.
    dataset.CreateDataSet();
}

// Fills target with the code list's rows plus an integer column markField that is 1 on the row
// whose idField equals selected, else 0. Works on a copy so the shared code list keeps its cursor.
void CopyMarkingSelected(Dataset& codeList, Dataset& target, const QString& idField, const QString& markField,
    const QVariant& selected)
{
    Dataset copy;
    // A round trip through a packet gives a separate dataset, so walking it moves no cursor of the
    // code list.
    copy.LoadFromPacket(codeList.SaveToPacket());
    FieldDefs defs;
    // Only data fields are copied; lookup and other non-data fields are left out of the target.
    for (const Field* field : copy.Fields())
        if (field->IsData())
            defs.Add(field->FieldName(), field->DataType(), field->Size());
    defs.Add(markField, FieldType::Integer);
    target.Close();
    target.FieldDefs() = defs;
    target.CreateDataSet();
    ForEachRow(copy, [&] {
        QVariantList values;
        for (const Field* field : copy.Fields())
            if (field->IsData())
                values << field->Value();
        const QVariant id = copy.FieldByName(idField)->Value();
        // An invalid selected value marks no row; ids compare as 64-bit integers, so 5 and 5.0
        // match.
        values << ((selected.isValid() && id.isValid() && id.toLongLong() == selected.toLongLong()) ? 1 : 0);
        target.AppendRecord(values);
    });
    target.First();
}

} // namespace

// --- TdmReport ---------------------------------------------------------------------------

TdmReport::TdmReport()
{
    // The order matters: lookups refer to the copied code lists and document datasets, and the
    // computed datasets below read fields the lookups add.
    CreateCodeLists();
    CreateDocumentDatasets();
    CreateLookups();
    LinkDetails();
    CreateOprlzCosts();
    CreateIndicators();
    CreateKeyActivityTimetable();
    // In other programmes dsPARTNER_COSTS_SUM is not built here.
    if (IsHumanResourcesProgramme(Config()))
        CreatePartnerCostSums();
    CreateTemp();
    CreatePeriodSums();
    CreateIndicatorSubSums();
    CreateBudgetListings();

    // Binding order of the templates' datasets.
    static const char* const bound[] = { "dsPROJECT", "dsADDRESS", "dsADDRESS_STAT", "dsADDRESS_TRES",
        "dsADDRESS_PART", "dsFUNDING_SUMMARY", "dsSUBJECT_MAIN", "dsSUBJECT_PART", "dsSUBJECT_PART2",
        "dsSUBJECT_PART3", "dsSUBJECT_PART4", "dsPERSONS", "dsPERSONS_KON", "dsPERSONS_RADA", "dsMICROREGION",
        "dsMICROREGION_TOWN", "dsPROJECT_MEASURE", "dsPROJECT_SUBMEASURE", "dsPROJECT_NUTS",
        "dsPROJECT_ADDRESS", "dsPROJECT_LEG_PODKLADY", "dsPROJECT_FOI", "dsPROJECT_DESCRIPTION", "dsPOVOLENI",
        "dsSTA_INTERVENTION", "dsCOMPETITION", "dsECDB", "dsAPPLICATION", "dsREALIZATION_GROUP",
        "dsPAYMENT_APPLICATION", "dsINDICATOR_OPRLZ", "dsOTHER_PROJECTS", "dsAPPENDIX", "dsPERIOD",
        "dsPERIOD_ACCEPTABLE_COSTS", "dsMILESTONE", "dsOPRLZ_COST", "dsINDICATOR_VALUE",
        "dsINDICATOR_VALUE_OUT", "dsINDICATOR_VALUE_DOP", "dsKEY_ACTIVITY", "dsKEY_ACTIVITY_TIMETABLE",
        "dsPRJ_DSC_GOAL_GROUPS", "dsPRJ_DSC_ACTIVITIES", "dsTEMP", "dsTEMP_COSTS", "dsTEMP_COSTS2",
        "dsTEMP_COSTS3", "dsTEMP_COSTS4", "dsACTION", "dsACTION1", "dsGOAL_RP", "dsGOAL_RP_AKCE1",
        "dsWORKING_PROGRAM", "dsIND_VAL_SUBSUM", "dsPARTNER_COSTS_SUM", "sdsFONDY" };
    for (const char* name : bound)
        Bind(QLatin1String(name));
}

void TdmReport::CreateCodeLists()
{
    static const char* const codeLists[] = { "UZN_VYDAJE", "STATY", "FUNKCE_OSOB", "PROGRAM", "PRIORITA",
        "OPATRENI", "PODOPATRENI", "VYZVA", "OBLASTI_POMOCI", "HOSP_PRAV_FORMY", "GRANT_SCHEMA", "SEKTORY",
        "PODSEKTORY", "VELIKOST_FIRMY", "ZAMERENI_PROJ", "ZAMERENI_PROJ_OBLAST", "CINNOSTI", "CILOVE_SKUPINY",
        "DOPROVODNA_OPATRENI", "JEDNOTKA_UKAZ", "UKAZATEL", "MISTO_ZRC_PRJ", "POPISEK", "PREDMET_PODPORY",
        "TYP_KP_SROP", "FONDY", "STAV", "DOT_TITUL", "OKEC" };
    // Each code list X is copied under the name sdsX, STATY as sdsSTATY for example, the names the
    // lookups below refer to.
    for (const char* codeList : codeLists)
        CopyCodeList(QStringLiteral("sds") + QLatin1String(codeList), QLatin1String(codeList));
}

QString TdmReport::CzechStateId() const
{
    const Dataset* states = AppState::Instance().StaticDataList().Find(QStringLiteral("STATY"));
    // A missing or closed code list, or no row with code CZE, gives -1, so the ID_STATE filters
    // below always receive a number.
    if (states == nullptr || !states->Active())
        return QStringLiteral("-1");
    const QVariant id
        = states->Lookup(QStringLiteral("KOD_STATU"), QStringLiteral("CZE"), QStringLiteral("ID_STATY"));
    return id.isValid() ? id.toString() : QStringLiteral("-1");
}

void TdmReport::CreateDocumentDatasets()
{
    // all is an empty filter string, passed by the branches that add no condition.
    const QString all;
    const QString cze = CzechStateId();
    // Partner subjects have ID_SUBJECT from 1000 and application type 2; dsSUBJECT_MAIN takes
    // ID_SUBJECT 1 instead.
    const QString partnerBase = QStringLiteral("ID_SUBJECT>=1000 AND ID_APPLICATION_TYPE=2");
    const QString partnerCze = partnerBase + QStringLiteral(" AND ID_STATE=") + cze;

    CopyDocument(QStringLiteral("dsPERSONS"), QStringLiteral("PERSONS"));
    // OpDf matches each listed code and the same code with _DF appended, Op only the codes as
    // listed; so I3A-Polsko and I3A-Polsko_DF both get the empty filter here.
    CopyDocument(QStringLiteral("dsADDRESS"), QStringLiteral("ADDRESS"),
        OpDf({ QStringLiteral("I3A-Polsko") }) || Op({ QStringLiteral("EQUAL") })
            ? all
            : QStringLiteral("ID_ADDRESS=1"));
    // For the listed codes only the persons of address 1 with MAIN='A', otherwise every person of
    // address 1.
    CopyDocument(QStringLiteral("dsPERSONS_KON"), QStringLiteral("PERSONS"),
        Op({ QStringLiteral("OPRLZ"), QStringLiteral("EQUAL"), QStringLiteral("EQUAL-TA") })
                || OpDf({ QStringLiteral("I3A-Rakousko"), QStringLiteral("I3A-Bavorsko"),
                    QStringLiteral("I3A-Polsko") })
            ? QStringLiteral("ID_ADDRESS=1 AND MAIN='A'")
            : QStringLiteral("ID_ADDRESS=1"));
    for (const char* table :
        { "PROJECT_LEG_PODKLADY", "PROJECT_MEASURE", "PROJECT_SUBMEASURE", "PROJECT_FOI" })
        CopyDocument(QStringLiteral("ds") + QLatin1String(table), QLatin1String(table));
    CopyDocument(QStringLiteral("dsADDRESS_STAT"), QStringLiteral("ADDRESS"),
        OpDf({ QStringLiteral("I3A-Polsko") }) ? QStringLiteral("TYPE='S' AND ID_SUBJECT = 1")
                                               : QStringLiteral("TYPE='S'"));
    // Address 1 alone for the four listed I3A codes and their _DF forms, addresses 1 to 3
    // otherwise.
    CopyDocument(QStringLiteral("dsADDRESS_TRES"), QStringLiteral("ADDRESS"),
        OpDf({ QStringLiteral("I3A-Rakousko"), QStringLiteral("I3A-Bavorsko"),
            QStringLiteral("I3A-Slovensko"), QStringLiteral("I3A-Polsko") })
            ? QStringLiteral("ID_ADDRESS=1")
            : QStringLiteral("ID_ADDRESS>=1 AND ID_ADDRESS<=3"));
    CopyDocument(QStringLiteral("dsADDRESS_PART"), QStringLiteral("ADDRESS"),
        OpDf({ QStringLiteral("I3A-Polsko") }) ? QStringLiteral("TYPE='A' AND ID_SUBJECT > 1000") : all);
    CopyDocument(QStringLiteral("dsFUNDING_SUMMARY"), QStringLiteral("FUNDING_SUMMARY"));
    CopyDocument(QStringLiteral("dsSUBJECT_MAIN"), QStringLiteral("SUBJECT"), QStringLiteral("ID_SUBJECT=1"));

    QString partFilter = partnerBase;
    // For the listed codes the first partner list keeps only partners in the state from
    // CzechStateId; for the I3A-Bavorsko codes only rows with BAVARIAN='A'.
    if (OpDf(
            { QStringLiteral("I3A-Rakousko"), QStringLiteral("I3A-Slovensko"), QStringLiteral("I3A-Polsko") })
        || Op({ QStringLiteral("I3A-Sasko") }))
        partFilter = partnerCze;
    else if (OpDf({ QStringLiteral("I3A-Bavorsko") }))
        partFilter = partnerBase + QStringLiteral(" AND BAVARIAN='A'");
    // Both partner lists and their detail copies share this order.
    const QString partOrder
        = Op({ QStringLiteral("JPD3-GP") }) ? QStringLiteral("NUM") : QStringLiteral("ID_SUBJECT");
    CopyDocument(QStringLiteral("dsSUBJECT_PART"), QStringLiteral("SUBJECT"), partFilter, partOrder);
    QString part2Filter = partnerBase;
    // Unlike the first list, the I3A-Bavorsko codes here narrow to the state rather than to
    // BAVARIAN.
    if (OpDf({ QStringLiteral("I3A-Rakousko"), QStringLiteral("I3A-Bavorsko"), QStringLiteral("I3A-Polsko") })
        || Op({ QStringLiteral("I3A-Sasko") }))
        part2Filter = partnerCze;
    CopyDocument(QStringLiteral("dsSUBJECT_PART2"), QStringLiteral("SUBJECT"), part2Filter, partOrder);
    // dsSUBJECT_PART3 and dsSUBJECT_PART4 take the partners outside that state; with the -1
    // fallback the condition reads ID_STATE<>-1.
    const QString foreign = partnerBase + QStringLiteral(" AND ID_STATE<>") + cze;
    CopyDocument(QStringLiteral("dsSUBJECT_PART3"), QStringLiteral("SUBJECT"), foreign);
    CopyDocument(QStringLiteral("dsSUBJECT_PART4"), QStringLiteral("SUBJECT"), foreign);

    for (const char* table : { "MICROREGION", "MICROREGION_TOWN", "PROJECT_NUTS", "PROJECT_ADDRESS" })
        CopyDocument(QStringLiteral("ds") + QLatin1String(table), QLatin1String(table));
    CopyDocument(QStringLiteral("dsAPPENDIX"), QStringLiteral("APPENDIX"), ProjectAppendixFilter(),
        QStringLiteral("ORDER"));
    CopyDocument(QStringLiteral("dsPAYMENT_APPLICATION"), QStringLiteral("PAYMENT_APPLICATION"));
    CopyDocument(QStringLiteral("dsPERIOD_ACCEPTABLE_COSTS"), QStringLiteral("PERIOD_ACCEPTABLE_COSTS"),
        QStringLiteral("TEMP_VALIDITY = TRUE"));
    // PERIOD_END ordering applies to the plain I3A-Slovensko code, since this test uses Op.
    CopyDocument(QStringLiteral("dsPERIOD"), QStringLiteral("PERIOD"), all,
        Op({ QStringLiteral("I3A-Slovensko") }) ? QStringLiteral("PERIOD_END") : QString());
    CopyDocument(QStringLiteral("dsINDICATOR_OPRLZ"), QStringLiteral("INDICATOR_OPRLZ"));
    CopyDocument(QStringLiteral("dsPROJECT"), QStringLiteral("PROJECT"));
    for (const char* table : { "PROJECT_DESCRIPTION", "POVOLENI", "STA_INTERVENTION", "COMPETITION" })
        CopyDocument(QStringLiteral("ds") + QLatin1String(table), QLatin1String(table));
    // Key activities are ordered by NUM for the listed JPD3 and OPRLZ codes, by id otherwise.
    CopyDocument(QStringLiteral("dsKEY_ACTIVITY"), QStringLiteral("KEY_ACTIVITY"), all,
        Op({ QStringLiteral("JPD3-GP"), QStringLiteral("JPD3-SP"), QStringLiteral("JPD3-TA"),
            QStringLiteral("OPRLZ-GP"), QStringLiteral("OPRLZ-SP"), QStringLiteral("OPRLZ-TA") })
            ? QStringLiteral("NUM")
            : QStringLiteral("ID_KEY_ACTIVITY"));
    CopyDocument(QStringLiteral("dsPRJ_DSC_GOAL_GROUPS"), QStringLiteral("PRJ_DSC_GOAL_GROUPS"),
        QStringLiteral("TEMP_VALIDITY = TRUE"));
    CopyDocument(QStringLiteral("dsPRJ_DSC_ACTIVITIES"), QStringLiteral("PRJ_DSC_ACTIVITIES"),
        QStringLiteral("TEMP_VALIDITY = TRUE"));
    CopyDocument(QStringLiteral("dsACTION"), QStringLiteral("ACTION"),
        Op({ QStringLiteral("EQUAL"), QStringLiteral("EQUAL-TA") }) ? QStringLiteral("NAME = 'Akce 1'")
                                                                    : all);
    // Every action not named 'Akce 1', the rows the EQUAL filter above leaves out.
    CopyDocument(QStringLiteral("dsACTION1"), QStringLiteral("ACTION"), QStringLiteral("NAME <> 'Akce 1'"));
    CopyDocument(QStringLiteral("dsGOAL_RP"), QStringLiteral("GOAL_RP"));
    CopyDocument(
        QStringLiteral("dsGOAL_RP_AKCE1"), QStringLiteral("GOAL_RP"), QStringLiteral("ID_ACTION = 1"));
    CopyDocument(QStringLiteral("dsECDB"), QStringLiteral("ECDB"));
    CopyDocument(
        QStringLiteral("dsPERSONS_RADA"), QStringLiteral("PERSONS"), QStringLiteral("BOARD_TRUST = 'A'"));
    CopyDocument(QStringLiteral("dsWORKING_PROGRAM"), QStringLiteral("WORKING_PROGRAM"), all,
        QStringLiteral("ID_SUBJECT_PART"));
    CopyDocument(QStringLiteral("dsAPPLICATION"), QStringLiteral("APPLICATION"));
    CopyDocument(QStringLiteral("dsMILESTONE"), QStringLiteral("MILESTONE"), all,
        OpDf({ QStringLiteral("I3A-Slovensko") }) ? QStringLiteral("DATE") : QString());
    CopyDocument(QStringLiteral("dsREALIZATION_GROUP"), QStringLiteral("REALIZATION_GROUP"));
    CopyDocument(QStringLiteral("dsOTHER_PROJECTS"), QStringLiteral("OTHER_PROJECT"));
}

void TdmReport::CreateLookups()
{
    // Each listed project field gets a txt field with the POPIS_C text of its sdsPOPISEK row;
    // ENVIRONMENTAL_FACTS is added apart because its txt name differs from the field name.
    const QString popisek = QStringLiteral("sdsPOPISEK");
    for (const char* field : { "PROJECT_TYPE", "MONITOR_TYPE", "DEMAND", "RESULTS", "INTEGRATION",
             "FIN_STRUCTURE", "PARTNERSHIP", "LINK_STRATEGY", "PRG_CORRESPONDENCE", "BONUS", "EQUAL_CHANCES",
             "FIN_EFFICIENCY", "REALIZATION_TIME", "INF_SOCIETY" })
        AddLookup(QStringLiteral("dsPROJECT"), QStringLiteral("txt") + QLatin1String(field),
            QLatin1String(field), popisek, QStringLiteral("ID_POPISEK"), QStringLiteral("POPIS_C"));
    AddLookup(QStringLiteral("dsPROJECT"), QStringLiteral("txtENVIROMENTAL_FACTS"),
        QStringLiteral("ENVIRONMENTAL_FACTS"), popisek, QStringLiteral("ID_POPISEK"),
        QStringLiteral("POPIS_C"));

    // The members hold AddLookup's six arguments in order: dataset, new field, key field, lookup
    // dataset, its key field, result field.
    struct Lookup {
        const char* dataset;
        const char* field;
        const char* key;
        const char* lookup;
        const char* lookupKey;
        const char* result;
    };
    // Some entries chain through other lookups: dsPROJECT's txtCISLO_OPATRENI reads
    // dsPROJECT_MEASURE's txtCISLO_OPATRENI, itself read from sdsOPATRENI. The code-list copies
    // sdsPODSEKTORY and sdsUKAZATEL also gain txt fields here.
    static const Lookup lookups[] = {
        { "dsPROJECT_MEASURE", "txtCISLO_OPATRENI", "ID_MEASURE", "sdsOPATRENI", "ID_OPATRENI",
            "CISLO_OPATRENI" },
        { "dsPROJECT_MEASURE", "txtNAZEV_OPATRENI", "ID_MEASURE", "sdsOPATRENI", "ID_OPATRENI", "NAZEV_C" },
        { "dsPROJECT_SUBMEASURE", "txtPODOPATRENI_NAZEV", "ID_SUBMEASURE", "sdsPODOPATRENI", "ID_PODOPATRENI",
            "NAZEV_C" },
        { "dsPROJECT_SUBMEASURE", "txtPODOPATRENI_CISLO", "ID_SUBMEASURE", "sdsPODOPATRENI", "ID_PODOPATRENI",
            "CISLO_OPATRENI" },
        { "dsPROJECT_FOI", "txtNAZEV_OBLASTI_POMOCI", "ID_FIELDS_OF_INTERVENTION", "sdsOBLASTI_POMOCI",
            "ID_OBLASTI_POMOCI", "NAZEV_C" },
        { "sdsPODSEKTORY", "txtSEKTOR_NAZEV", "ID_SEKTORY", "sdsSEKTORY", "ID_SEKTORY", "NAZEV_C" },
        { "dsPROJECT", "txtCISLO_PROGRAMU", "ID_PROGRAMME", "sdsPROGRAM", "ID_PROGRAM", "CISLO_PROGRAMU" },
        { "dsPROJECT", "txtNAZEV_PROGRAMU", "ID_PROGRAMME", "sdsPROGRAM", "ID_PROGRAM", "NAZEV_C" },
        { "dsPROJECT", "txtCISLO_PRIORITY", "TEMP_ID_PRIORITY", "sdsPRIORITA", "ID_PRIORITA",
            "CISLO_PRIORITY" },
        { "dsPROJECT", "txtNAZEV_PRIORITY", "TEMP_ID_PRIORITY", "sdsPRIORITA", "ID_PRIORITA", "NAZEV_C" },
        { "dsPROJECT", "txtCISLO_OPATRENI", "ID_PROJECT", "dsPROJECT_MEASURE", "ID_PROJECT",
            "txtCISLO_OPATRENI" },
        { "dsPROJECT", "txtNAZEV_OPATRENI", "ID_PROJECT", "dsPROJECT_MEASURE", "ID_PROJECT",
            "txtNAZEV_OPATRENI" },
        { "dsPROJECT", "txtCISLO_VYZVY", "ID_CALL", "sdsVYZVA", "ID_VYZVA", "CISLO_VYZVY" },
        { "dsPROJECT", "txtNAZEV_VYZVY", "ID_CALL", "sdsVYZVA", "ID_VYZVA", "NAZEV_C" },
        { "dsPROJECT", "txtNAZEV_OBLASTI_POMOCI", "ID_PROJECT", "dsPROJECT_FOI", "ID_PROJECT",
            "txtNAZEV_OBLASTI_POMOCI" },
        { "dsPROJECT", "txtGRANT_SCHEMA_CISLO", "ID_GRANT_SCHEMA", "sdsGRANT_SCHEMA", "ID_GRANT_SCHEMA",
            "CISLO_GRANT_SCHEMA" },
        { "dsPROJECT", "txtGRANT_SCHEMA_NAZEV", "ID_GRANT_SCHEMA", "sdsGRANT_SCHEMA", "ID_GRANT_SCHEMA",
            "NAZEV_C" },
        { "dsPROJECT", "txtPODSEKTOR", "ID_SEGMENT", "sdsPODSEKTORY", "ID_PODSEKTORY", "NAZEV_C" },
        { "dsPROJECT", "txtSEKTOR", "ID_SEGMENT2", "sdsSEKTORY", "ID_SEKTORY", "NAZEV_C" },
        { "dsPROJECT", "txtMISTO_ZRC_PRJ", "ID_MISTO_ZRC_PRJ", "sdsMISTO_ZRC_PRJ", "ID_MISTO_ZRC_PRJ",
            "NAZEV" },
        { "dsPROJECT", "txtPREDMET_PODPORY", "ID_PREDMET_PODPORY", "sdsPREDMET_PODPORY", "ID_PREDMET_PODPORY",
            "NAZEV" },
        { "dsPROJECT", "txtID_MAIN_GOAL_GROUP", "ID_MAIN_GOAL_GROUP", "sdsCILOVE_SKUPINY",
            "ID_CILOVE_SKUPINY", "NAZEV_C" },
        { "dsPROJECT", "txtFOND", "ID_FOND", "sdsFONDY", "ID_FOND", "NAZEV_C" },
        { "dsPROJECT", "txtSTATE", "ID_STATE", "sdsSTAV", "ID_STAV", "NAZEV_C" },
        { "dsPROJECT", "txtGRANT_TITLE", "ID_GRANT_TITLE", "sdsDOT_TITUL", "ID_TITUL", "NAZEV_C" },
        { "dsPROJECT_DESCRIPTION", "txtPREV_REGIONAL_FORCE", "PREV_REGIONAL_FORCE", "sdsPOPISEK",
            "ID_POPISEK", "POPIS_C" },
        { "dsPROJECT_DESCRIPTION", "txtREGIONAL_FORCE", "REGIONAL_FORCE", "sdsPOPISEK", "ID_POPISEK",
            "POPIS_C" },
        { "dsPROJECT_DESCRIPTION", "txtLEG_PUBLIC", "LEG_PUBLIC", "sdsPOPISEK", "ID_POPISEK", "POPIS_C" },
        { "dsPROJECT_DESCRIPTION", "txtZAMERENI_PROJ", "ID_PROJECT_FOCUS", "sdsZAMERENI_PROJ",
            "ID_ZAMERENI_PROJ", "NAZEV_C" },
        { "dsPROJECT_DESCRIPTION", "txtZAMERENI_PROJ_OBLAST", "ID_GOAL_AREA", "sdsZAMERENI_PROJ_OBLAST",
            "ID_ZAMERENI_PROJ_OBLAST", "NAZEV_C" },
        { "dsPROJECT_DESCRIPTION", "txtCILOVA_SKUPINA", "ID_GOAL_GROUP", "sdsCILOVE_SKUPINY",
            "ID_CILOVE_SKUPINY", "NAZEV_C" },
        { "dsPROJECT_DESCRIPTION", "txtCINNOST", "ID_ACTIVITIES", "sdsCINNOSTI", "ID_CINNOSTI", "NAZEV_C" },
        { "dsPROJECT_DESCRIPTION", "txtDOPROVODNA_OPATRENI", "ID_ATTENDANT_MEASURES",
            "sdsDOPROVODNA_OPATRENI", "ID_DOPROVODNA_OPATRENI", "NAZEV_C" },
        { "dsPERSONS", "txtFUNKCE_OSOBY", "ID_PERSON_POSITION", "sdsFUNKCE_OSOB", "ID_FUNKCE_OSOB",
            "NAZEV_C" },
        { "dsPERSONS_KON", "txtFUNKCE", "ID_PERSON_POSITION", "sdsFUNKCE_OSOB", "ID_FUNKCE_OSOB", "NAZEV_C" },
        { "dsPERSONS_KON", "txtSTREET", "ID_ADDRESS", "dsADDRESS", "ID_ADDRESS", "STREET" },
        { "dsPERSONS_KON", "txtBUILDING_NAME", "ID_ADDRESS", "dsADDRESS", "ID_ADDRESS", "BUILDING_NAME" },
        { "dsPERSONS_KON", "txtTOWN", "ID_ADDRESS", "dsADDRESS", "ID_ADDRESS", "TOWN" },
        { "dsPERSONS_KON", "txtPSC", "ID_ADDRESS", "dsADDRESS", "ID_ADDRESS", "PSC" },
        { "dsPERSONS_KON", "txtKRAJ", "ID_ADDRESS", "dsADDRESS", "ID_ADDRESS", "KRAJ" },
        { "dsPERSONS_KON", "txtOKRES", "ID_ADDRESS", "dsADDRESS", "ID_ADDRESS", "NUTS_IV" },
        { "dsSUBJECT_MAIN", "txtHOSP_PRAV_FORM", "ID_LOCAL_AUTHORITY_CLASS", "sdsHOSP_PRAV_FORMY",
            "ID_HOSP_PRAV_FORMY", "NAZEV_C" },
        { "dsSUBJECT_MAIN", "txtVELIKOST_FIRMY", "ID_FIRM_GREATNESS", "sdsVELIKOST_FIRMY",
            "ID_VELIKOST_FIRMY", "POPIS_C" },
        { "dsSUBJECT_MAIN", "txtEQ_VELIKOST_FIRMY", "SIZE_ORGANIZATION", "sdsPOPISEK", "ID_POPISEK",
            "POPIS_C" },
        { "dsSUBJECT_MAIN", "txtSTAT", "ID_STATE", "sdsSTATY", "ID_STATY", "NAZEV_C" },
        { "dsSUBJECT_MAIN", "txtPOPISEK_TYPORG", "TYP_ORG", "sdsPOPISEK", "ID_POPISEK", "POPIS_C" },
        { "dsSUBJECT_MAIN", "txtREGIONAL_FORCE", "REGIONAL_FORCE", "sdsPOPISEK", "ID_POPISEK", "POPIS_C" },
        { "dsSUBJECT_MAIN", "txtOKEC", "ID_OKEC", "sdsOKEC", "ID_OKEC", "NAZEV" },
        { "dsSUBJECT_MAIN", "txtOKEC_KOD", "ID_OKEC", "sdsOKEC", "ID_OKEC", "KOD" },
        { "dsSUBJECT_MAIN", "txtTYP_KP_SROP", "ID_TYP_KP_SROP", "sdsTYP_KP_SROP", "ID_TYP_KP_SROP", "NAZEV" },
        { "dsPERIOD_ACCEPTABLE_COSTS", "txtTYP_VYDAJE", "ID_ACCEPTABLE_COSTS", "sdsUZN_VYDAJE",
            "ID_UZN_VYDAJE", "NAZEV_C" },
        { "sdsUKAZATEL", "txtJEDNOTKA", "ID_JEDNOTKA_UKAZ", "sdsJEDNOTKA_UKAZ", "ID_JEDNOTKA_UKAZ",
            "NAZEV_C" },
        { "dsWORKING_PROGRAM", "txtCIL", "ID_GOAL_RP", "dsGOAL_RP", "ID_GOAL_RP", "NAME" },
        { "dsWORKING_PROGRAM", "txtAKTIVITA", "ID_KEY_ACTIVITY", "dsKEY_ACTIVITY", "ID_KEY_ACTIVITY",
            "NAME" },
    };
    // The measure's lookups first: the project's own read through them.
    for (const Lookup& l : lookups)
        if (QLatin1String(l.dataset) != QLatin1String("dsPROJECT"))
            AddLookup(QLatin1String(l.dataset), QLatin1String(l.field), QLatin1String(l.key),
                QLatin1String(l.lookup), QLatin1String(l.lookupKey), QLatin1String(l.result));
    for (const Lookup& l : lookups)
        if (QLatin1String(l.dataset) == QLatin1String("dsPROJECT"))
            AddLookup(QLatin1String(l.dataset), QLatin1String(l.field), QLatin1String(l.key),
                QLatin1String(l.lookup), QLatin1String(l.lookupKey), QLatin1String(l.result));

    // Addresses show their contact person and state.
    static const char* const personFields[]
        = { "NAME", "SURNAME", "TITLE", "TITLE_AFTER", "TEL", "TEL_MOBIL", "FAX", "EMAIL" };
    for (const char* address : { "dsADDRESS", "dsADDRESS_STAT", "dsADDRESS_TRES", "dsADDRESS_PART" }) {
        for (const char* field : personFields)
            AddLookup(QLatin1String(address), QStringLiteral("txt") + QLatin1String(field),
                QStringLiteral("ID_ADDRESS"), QStringLiteral("dsPERSONS"), QStringLiteral("ID_ADDRESS"),
                QLatin1String(field));
        AddLookup(QLatin1String(address), QStringLiteral("txtSTAT"), QStringLiteral("ID_STATE"),
            QStringLiteral("sdsSTATY"), QStringLiteral("ID_STATY"), QStringLiteral("NAZEV_C"));
    }
    for (const char* field : { "FUNCTION", "OCCUPATION", "YEARS_DIRECTION", "SEX", "MAIN" })
        AddLookup(QStringLiteral("dsADDRESS"), QStringLiteral("txt") + QLatin1String(field),
            QStringLiteral("ID_ADDRESS"), QStringLiteral("dsPERSONS"), QStringLiteral("ID_ADDRESS"),
            QLatin1String(field));
    AddLookup(QStringLiteral("dsADDRESS_STAT"), QStringLiteral("txtSIGNATURE"), QStringLiteral("ID_ADDRESS"),
        QStringLiteral("dsPERSONS"), QStringLiteral("ID_ADDRESS"), QStringLiteral("POWER_SIGNATURE"));
    AddLookup(QStringLiteral("dsADDRESS_STAT"), QStringLiteral("txtFUNCTION"), QStringLiteral("ID_ADDRESS"),
        QStringLiteral("dsPERSONS"), QStringLiteral("ID_ADDRESS"), QStringLiteral("FUNCTION"));
    // txtFUNKCE_OSOBY is a lookup added in the table pass above, so this chained lookup must come
    // after it.
    AddLookup(QStringLiteral("dsADDRESS_PART"), QStringLiteral("txtFUNCTION"), QStringLiteral("ID_ADDRESS"),
        QStringLiteral("dsPERSONS"), QStringLiteral("ID_ADDRESS"), QStringLiteral("txtFUNKCE_OSOBY"));

    // Partners show their own address and contact.
    static const char* const addressFields[][2] = { { "txtADR_TOWN", "TOWN" }, { "txtADR_KRAJ", "KRAJ" },
        { "txtADR_NUTS_IV", "NUTS_IV" }, { "txtADR_PSC", "PSC" }, { "txtADR_STREET", "STREET" },
        { "txtADR_BUILDING_AUX", "BUILDING_AUX" }, { "txtADR_BUILDING_NAME", "BUILDING_NAME" },
        { "txtKON_NAME", "txtNAME" }, { "txtKON_SURNAME", "txtSURNAME" }, { "txtKON_TITLE", "txtTITLE" },
        { "txtKON_TITLE_AFTER", "txtTITLE_AFTER" }, { "txtKON_TEL", "txtTEL" },
        { "txtKON_TEL_MOBIL", "txtTEL_MOBIL" }, { "txtKON_FAX", "txtFAX" }, { "txtKON_EMAIL", "txtEMAIL" } };
    // All four partner lists get the same lookups, those of addressFields keyed by ID_SUBJECT into
    // dsADDRESS_PART.
    for (const char* part : { "dsSUBJECT_PART", "dsSUBJECT_PART2", "dsSUBJECT_PART3", "dsSUBJECT_PART4" }) {
        const QString name = QLatin1String(part);
        AddLookup(name, QStringLiteral("txtHOSP_PRAV_FORM"), QStringLiteral("ID_LOCAL_AUTHORITY_CLASS"),
            QStringLiteral("sdsHOSP_PRAV_FORMY"), QStringLiteral("ID_HOSP_PRAV_FORMY"),
            QStringLiteral("NAZEV_C"));
        AddLookup(name, QStringLiteral("txtSTAT"), QStringLiteral("ID_STATE"), QStringLiteral("sdsSTATY"),
            QStringLiteral("ID_STATY"), QStringLiteral("NAZEV_C"));
        AddLookup(name, QStringLiteral("txtVELIKOST_FIRMY"), QStringLiteral("ID_FIRM_GREATNESS"),
            QStringLiteral("sdsVELIKOST_FIRMY"), QStringLiteral("ID_VELIKOST_FIRMY"),
            QStringLiteral("POPIS_C"));
        AddLookup(name, QStringLiteral("txtOKEC"), QStringLiteral("ID_OKEC"), QStringLiteral("sdsOKEC"),
            QStringLiteral("ID_OKEC"), QStringLiteral("NAZEV"));
        AddLookup(name, QStringLiteral("txtREGIONAL_FORCE"), QStringLiteral("REGIONAL_FORCE"),
            QStringLiteral("sdsPOPISEK"), QStringLiteral("ID_POPISEK"), QStringLiteral("POPIS_C"));
        for (const auto& field : addressFields)
            AddLookup(name, QLatin1String(field[0]), QStringLiteral("ID_SUBJECT"),
                QStringLiteral("dsADDRESS_PART"), QStringLiteral("ID_SUBJECT"), QLatin1String(field[1]));
    }
    // The first partner list also shows the size class, web address, contact's function and
    // public-law form; the third the contact's function.
    const QString part = QStringLiteral("dsSUBJECT_PART");
    AddLookup(part, QStringLiteral("txtEQ_VELIKOST_FIRMY"), QStringLiteral("SIZE_ORGANIZATION"),
        QStringLiteral("sdsPOPISEK"), QStringLiteral("ID_POPISEK"), QStringLiteral("POPIS_C"));
    AddLookup(part, QStringLiteral("txtLEG_PUBLIC"), QStringLiteral("LEG_PUBLIC"),
        QStringLiteral("sdsPOPISEK"), QStringLiteral("ID_POPISEK"), QStringLiteral("POPIS_C"));
    AddLookup(part, QStringLiteral("txtADR_WWW"), QStringLiteral("ID_SUBJECT"),
        QStringLiteral("dsADDRESS_PART"), QStringLiteral("ID_SUBJECT"), QStringLiteral("WWW_HOME_PAGE"));
    AddLookup(part, QStringLiteral("txtFUNCTION"), QStringLiteral("ID_SUBJECT"),
        QStringLiteral("dsADDRESS_PART"), QStringLiteral("ID_SUBJECT"), QStringLiteral("txtFUNCTION"));
    AddLookup(QStringLiteral("dsSUBJECT_PART3"), QStringLiteral("txtKON_FUNCTION"),
        QStringLiteral("ID_SUBJECT"), QStringLiteral("dsADDRESS_PART"), QStringLiteral("ID_SUBJECT"),
        QStringLiteral("txtFUNCTION"));
}

void TdmReport::LinkDetails()
{
    const QString subject = QStringLiteral("ID_SUBJECT");
    LinkDetail(QStringLiteral("dsSUBJECT_PART2"), QStringLiteral("dsSUBJECT_PART"), subject, subject);
    LinkDetail(QStringLiteral("dsSUBJECT_PART4"), QStringLiteral("dsSUBJECT_PART3"), subject, subject);
    LinkDetail(QStringLiteral("dsPERIOD_ACCEPTABLE_COSTS"), QStringLiteral("dsPERIOD"),
        QStringLiteral("ID_PERIOD"), QStringLiteral("ID_PERIOD"));
    // For the I3A-Slovensko codes milestones are not linked to periods; CopyDocument orders them
    // by DATE instead.
    if (!OpDf({ QStringLiteral("I3A-Slovensko") }))
        LinkDetail(QStringLiteral("dsMILESTONE"), QStringLiteral("dsPERIOD"), QStringLiteral("ID_PERIOD"),
            QStringLiteral("ID_PERIOD"));
    // The key field is named differently on each side: ID_SUBJECT on the partner, ID_SUBJECT_PART
    // on the working programme.
    LinkDetail(QStringLiteral("dsWORKING_PROGRAM"), QStringLiteral("dsSUBJECT_PART"), subject,
        QStringLiteral("ID_SUBJECT_PART"));
}

void TdmReport::CreateOprlzCosts()
{
    // Each category becomes five columns of the single result row.
    static const char* const categories[] = { "STAFF", "ASSISTSTAFF", "FORSTAFF", "INTER", "COMP", "LOCAL",
        "OTHER_VZ", "DHM", "BUILD", "AMOR", "USED", "MAINT", "PROG", "SCIE", "OPER_MK", "OFFICE", "CAR",
        "OTHER_MK", "INKASO", "OPER_NS", "SPEC", "CONT", "BANKFEES", "CONFER", "OTHER_NS", "RENOV", "SALARY",
        "TRAVEL", "ACCOM", "CHILD", "OTHER_PP", "OTHER_JN", "LOCSTAFF" };
    struct Source {
        const char* type;
        int id;
        const char* suffix;
    };
    // The four source rows, picked by OPRLZ_COST_TYPE and ID_OPRLZ_COST; their order gives the _P,
    // _C, _R1 and _R2 columns.
    static const Source sources[] = { { "P", 1, "P" }, { "C", 2, "C" }, { "R", 3, "R1" }, { "R", 4, "R2" } };
    Trap(QStringLiteral("dsOPRLZ_COST"), [&] {
        Dataset copy;
        // Filtered on a packet copy, so the shared OPRLZ_COST table keeps its own filter.
        copy.LoadFromPacket(ReportSourceTable(QStringLiteral("OPRLZ_COST")).SaveToPacket());
        // values[source][category]; Null where the source row or value is missing
        std::vector<std::vector<QVariant>> values(4, std::vector<QVariant>(std::size(categories)));
        for (std::size_t s = 0; s < std::size(sources); ++s) {
            copy.SetFilter(QStringLiteral("OPRLZ_COST_TYPE = '%1' AND ID_OPRLZ_COST=%2")
                               .arg(QLatin1String(sources[s].type))
                               .arg(sources[s].id));
            copy.SetFiltered(true);
            copy.First();
            // A missing source row leaves that source's values null, which count as 0 in the sums
            // below.
            if (copy.Eof())
                continue;
            for (std::size_t k = 0; k < std::size(categories); ++k)
                if (const Field* field = copy.FindField(QLatin1String(categories[k])))
                    values[s][k] = field->Value();
        }
        // Field list in row order: _P, _C, _R1, _R2 and _TOTAL for each of the 33 categories, then
        // TOTAL_TOTAL, TOTAL_R1 and TOTAL_R2, 168 columns in all.
        QStringList fields;
        for (const char* category : categories)
            for (const char* suffix : { "_P", "_C", "_R1", "_R2", "_TOTAL" })
                fields << QLatin1String(category) + QLatin1String(suffix) + QStringLiteral(":f");
        fields << QStringLiteral("TOTAL_TOTAL:f") << QStringLiteral("TOTAL_R1:f")
               << QStringLiteral("TOTAL_R2:f");
        Dataset& costs = Named(QStringLiteral("dsOPRLZ_COST"));
        CreateFields(costs, fields);
        QVariantList row;
        double total = 0;
        double totalR1 = 0;
        double totalR2 = 0;
        for (std::size_t k = 0; k < std::size(categories); ++k) {
            for (std::size_t s = 0; s < 4; ++s)
                row << values[s][k];
            // A category's total is its P value times its C value: 2 and 1500 give 3000; R1 and R2
            // values only add to their own sums.
            const double product = values[0][k].toDouble() * values[1][k].toDouble();
            row << product;
            total += product;
            totalR1 += values[2][k].toDouble();
            totalR2 += values[3][k].toDouble();
        }
        row << total << totalR1 << totalR2;
        // The whole table is this one row.
        costs.AppendRecord(row);
    });
}

void TdmReport::CreateIndicators()
{
    struct Kind {
        const char* name;
        int type;
    };
    static const Kind kinds[]
        = { { "dsINDICATOR_VALUE", 3 }, { "dsINDICATOR_VALUE_OUT", 2 }, { "dsINDICATOR_VALUE_DOP", 1 } };
    // May be null; then no row has a type and every kind's dataset ends up empty.
    const Dataset* indicators = Find(QStringLiteral("sdsUKAZATEL"));
    for (const Kind& kind : kinds) {
        const QString name = QLatin1String(kind.name);
        Trap(name, [&] {
            Dataset& source = ReportSourceTable(QStringLiteral("INDICATOR_VALUE"));
            Dataset& target = Named(name);
            target.Close();
            // Starts from a full copy of INDICATOR_VALUE filtered to valid rows; the same dataset
            // is then rebuilt as the result.
            target.LoadFromPacket(source.SaveToPacket());
            target.SetFilter(QStringLiteral("TEMP_VALIDITY = TRUE"));
            target.SetFiltered(true);
            // The valid rows of the type go to a plain table with the indicator's type, unit and name.
            Dataset& result = target;
            // The definitions are taken from the data fields before the dataset is closed.
            FieldDefs defs;
            for (const Field* field : target.Fields())
                if (field->IsData())
                    defs.Add(field->FieldName(), field->DataType(), field->Size());
            defs.Add(QStringLiteral("_ID_TYP_UKAZATELE"), FieldType::Integer);
            defs.Add(QStringLiteral("txtJEDNOTKA"), FieldType::String, 1000);
            defs.Add(QStringLiteral("txtUKAZATEL"), FieldType::String, 1000);
            std::vector<QVariantList> rows;
            ForEachRow(target, [&] {
                const QVariant id = target.FieldByName(QStringLiteral("ID_INDICATOR"))->Value();
                QVariant type;
                QVariant unit;
                QVariant title;
                if (indicators != nullptr && indicators->Active() && id.isValid()) {
                    type = indicators->Lookup(
                        QStringLiteral("ID_UKAZATEL"), id, QStringLiteral("ID_TYP_UKAZATELE"));
                    title = indicators->Lookup(QStringLiteral("ID_UKAZATEL"), id, QStringLiteral("NAZEV_C"));
                    // txtJEDNOTKA on sdsUKAZATEL is a lookup added in CreateLookups, which
                    // therefore must run first; without it the unit stays null.
                    if (indicators->FindField(QStringLiteral("txtJEDNOTKA")))
                        unit = indicators->Lookup(
                            QStringLiteral("ID_UKAZATEL"), id, QStringLiteral("txtJEDNOTKA"));
                }
                // Rows whose indicator has no type, or another type, are left out:
                // dsINDICATOR_VALUE keeps type 3, _OUT type 2, _DOP type 1.
                if (!type.isValid() || type.toInt() != kind.type)
                    return;
                QVariantList values;
                for (const Field* field : target.Fields())
                    if (field->IsData())
                        values << field->Value();
                values << type << unit << title;
                rows.push_back(values);
            });
            // The rows were gathered first because result is target: closing it earlier would lose
            // the rows being read.
            result.Close();
            result.FieldDefs() = defs;
            result.CreateDataSet();
            for (const QVariantList& values : rows)
                result.AppendRecord(values);
            // Ordered by indicator name.
            result.SetIndexFieldNames(QStringLiteral("txtUKAZATEL"));
            result.First();
        });
    }
}

void TdmReport::CreateKeyActivityTimetable()
{
    static const char* const months[]
        = { "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII" };
    const QString name = QStringLiteral("dsKEY_ACTIVITY_TIMETABLE");
    Trap(name, [&] {
        Dataset& source = ReportSourceTable(QStringLiteral("KEY_ACTIVITY_TIMETABLE"));
        FieldDefs defs;
        for (const Field* field : source.Fields())
            if (field->IsData())
                defs.Add(field->FieldName(), field->DataType(), field->Size());
        // txtNAZEV and the flags CH_I to CH_XII follow the source's data fields, in the order the
        // values are appended below.
        defs.Add(QStringLiteral("txtNAZEV"), FieldType::String, 1000);
        for (const char* month : months)
            defs.Add(QStringLiteral("CH_") + QLatin1String(month), FieldType::Integer);
        Dataset copy;
        copy.LoadFromPacket(source.SaveToPacket());
        // dsKEY_ACTIVITY is copied earlier by CreateDocumentDatasets; when it is missing or
        // closed, txtNAZEV stays null.
        const Dataset* activities = Find(QStringLiteral("dsKEY_ACTIVITY"));
        Dataset& result = Named(name);
        result.Close();
        result.FieldDefs() = defs;
        result.CreateDataSet();
        ForEachRow(copy, [&] {
            QVariantList values;
            for (const Field* field : copy.Fields())
                if (field->IsData())
                    values << field->Value();
            QVariant activity;
            if (activities != nullptr && activities->Active())
                activity = activities->Lookup(QStringLiteral("ID_KEY_ACTIVITY"),
                    copy.FieldByName(QStringLiteral("ID_KEY_ACTIVITY"))->Value(), QStringLiteral("NAME"));
            values << activity;
            for (const char* month : months) {
                const QString text = copy.FieldByName(QLatin1String(month))->AsString();
                // A month counts as marked when its text is non-empty and not N in either case:
                // 'A' gives 1, 'n' and '' give 0.
                values << ((!text.isEmpty() && text.toUpper() != QLatin1String("N")) ? 1 : 0);
            }
            result.AppendRecord(values);
        });
        // Rows come out by YEAR, then TEMP_NUM.
        result.SetIndexFieldNames(QStringLiteral("YEAR;TEMP_NUM"));
        result.First();
    });
}

void TdmReport::CreateTemp()
{
    Trap(QStringLiteral("dsTEMP"), [&] {
        Dataset& temp = Named(QStringLiteral("dsTEMP"));
        CreateFields(temp, { QStringLiteral("HLAVNI_KON_OSOBA:s") });
        // A single space when no person has MAIN='A'; with several, the last one read wins, as
        // SURNAME NAME.
        QString contact = QStringLiteral(" ");
        Dataset persons;
        persons.LoadFromPacket(ReportSourceTable(QStringLiteral("PERSONS")).SaveToPacket());
        ForEachRow(persons, [&] {
            if (persons.FieldByName(QStringLiteral("MAIN"))->AsString() == QLatin1String("A"))
                contact = persons.FieldByName(QStringLiteral("SURNAME"))->AsString() + QLatin1Char(' ')
                    + persons.FieldByName(QStringLiteral("NAME"))->AsString();
        });
        temp.AppendRecord({ contact });
    });
}

void TdmReport::CreatePeriodSums()
{
    Trap(QStringLiteral("dsPROJECT_DESCRIPTION"), [&] {
        Dataset* description = Find(QStringLiteral("dsPROJECT_DESCRIPTION"));
        // With no description row there is nowhere to store the sums, so the dataset is left as
        // copied.
        if (description == nullptr || !description->Active() || description->IsEmpty())
            return;
        double cost = 0;
        double disclaimed = 0;
        Dataset periods;
        periods.LoadFromPacket(ReportSourceTable(QStringLiteral("PERIOD")).SaveToPacket());
        ForEachRow(periods, [&] {
            // Sums every row of the PERIOD table, null values as 0.
            cost += Number(periods.FindField(QStringLiteral("PERIOD_COST")));
            disclaimed += Number(periods.FindField(QStringLiteral("PERIOD_DISCLAIMED")));
        });
        // The sums are stored values of the copy, so that templates read them as any field.
        // Values go back by field name: lookup fields sit among the data fields, so positions
        // of the old and the new field list do not match.
        FieldDefs defs = description->FieldDefs();
        QList<QList<std::pair<QString, QVariant>>> rows;
        ForEachRow(*description, [&] {
            QList<std::pair<QString, QVariant>> values;
            for (const Field* field : description->Fields())
                if (field->IsData())
                    values.append({ field->FieldName(), field->Value() });
            rows << values;
        });
        description->Close();
        // Added only when missing, so definitions that already hold them get no duplicates.
        if (defs.IndexOf(u"_ETAPY1") < 0)
            defs.Add(QStringLiteral("_ETAPY1"), FieldType::Float);
        if (defs.IndexOf(u"_ETAPY2") < 0)
            defs.Add(QStringLiteral("_ETAPY2"), FieldType::Float);
        description->FieldDefs() = defs;
        description->CreateDataSet();
        for (int i = 0; i < rows.size(); ++i) {
            QList<std::pair<QString, QVariant>> values = rows[i];
            // Only the first row carries the sums; later rows leave _ETAPY1 and _ETAPY2 null.
            if (i == 0)
                values << std::pair { QStringLiteral("_ETAPY1"), QVariant(cost) }
                       << std::pair { QStringLiteral("_ETAPY2"), QVariant(disclaimed) };
            description->Append();
            try {
                for (const auto& [name, value] : values)
                    description->FieldByName(name)->SetValue(value);
                description->Post();
            } catch (...) {
                // Cancelling before rethrowing leaves no half-filled record pending.
                description->Cancel();
                throw;
            }
        }
        description->First();
    });
}

void TdmReport::CreateIndicatorSubSums()
{
    // Indicator titles matched exactly against NAZEV_C; entry i fills VAL(i + 1).
    static const char* const names[] = { "Počet časově omezených zaj. míst - celkem",
        "Počet časově omezených zaj. míst - ženy", "Počet časově omezených bezpr. míst - celkem",
        "Počet časově omezených bezpr. míst - ženy", "Počet trvalých zaj. pracovních míst - celkem",
        "Počet trvalých zaj. pracovních míst - ženy", "Počet trvalých bezpr. pracovních míst - celkem",
        "Počet trvalých bezpr. pracovních míst - ženy", "Počet osob dosažitelných tímto projektem",
        "Počet žen dosažitelných tímto projektem", "Počet osob (14-18 let) dosažitelných projektem",
        "Počet osob (19-27 let) dosažitelných projektem", "Snížení emisí CO2", "Snížení emisí SO2",
        "Délka vybudované/rekonstruované infrastruktury" };
    Trap(QStringLiteral("dsIND_VAL_SUBSUM"), [&] {
        Dataset& sums = Named(QStringLiteral("dsIND_VAL_SUBSUM"));
        QStringList fields;
        for (int i = 1; i <= 15; ++i)
            fields << QStringLiteral("VAL%1:f").arg(i, 2, 10, QLatin1Char('0'));
        CreateFields(sums, fields);
        QVariantList values;
        for (int i = 0; i < 15; ++i)
            values << QVariant();
        const Dataset* indicators = AppState::Instance().StaticDataList().Find(QStringLiteral("UKAZATEL"));
        Dataset source;
        source.LoadFromPacket(ReportSourceTable(QStringLiteral("INDICATOR_VALUE")).SaveToPacket());
        source.SetFilter(QStringLiteral("TEMP_VALIDITY = TRUE"));
        source.SetFiltered(true);
        ForEachRow(source, [&] {
            // Without the UKAZATEL code list every value stays null.
            if (indicators == nullptr || !indicators->Active())
                return;
            const QString title = indicators
                                      ->Lookup(QStringLiteral("ID_UKAZATEL"),
                                          source.FieldByName(QStringLiteral("ID_INDICATOR"))->Value(),
                                          QStringLiteral("NAZEV_C"))
                                      .toString();
            for (int i = 0; i < 15; ++i) {
                if (title != QString::fromUtf8(names[i]))
                    continue;
                const double planned = Number(source.FieldByName(QStringLiteral("PLANNED_VALUE")));
                const double base = Number(source.FieldByName(QStringLiteral("DEFAULT_VALUE")));
                // Entries 12 and 13 (VAL13, VAL14) take base minus planned, the others planned
                // minus base: base 50 and planned 30 give 20 and -20. A later row with the same
                // title overwrites an earlier one; titles with no row stay null.
                values[i] = (i == 12 || i == 13) ? base - planned : planned - base;
            }
        });
        sums.AppendRecord(values);
    });
}

void TdmReport::CreatePartnerCostSums()
{
    // Seven source types feed VAL01 to VAL07; VAL08 has no type and stays 0.
    static const char* const sourceTypes[] = { "OS_NAKLADY", "CESTOVNE", "ZARIZENI_VYB", "KANCELAR", "SLUZBY",
        "STAVEB_UPRAVY", "PRIMA_PODPORA" };
    Trap(QStringLiteral("dsPARTNER_COSTS_SUM"), [&] {
        Dataset& sums = Named(QStringLiteral("dsPARTNER_COSTS_SUM"));
        QStringList fields;
        for (int i = 1; i <= 8; ++i)
            fields << QStringLiteral("VAL%1:f").arg(i, 2, 10, QLatin1Char('0'));
        fields << QStringLiteral("PARTNER_NAME:s") << QStringLiteral("ID_PARTNER:i")
               << QStringLiteral("TOTAL_COSTS:f") << QStringLiteral("OWN_COSTS:f");
        CreateFields(sums, fields);
        Dataset subjects;
        subjects.LoadFromPacket(ReportSourceTable(QStringLiteral("SUBJECT")).SaveToPacket());
        // Every subject except ID 1, in table order.
        subjects.SetFilter(QStringLiteral("ID_SUBJECT <> 1"));
        subjects.SetFiltered(true);
        std::map<qint64, std::vector<double>> partnerVals;
        std::vector<std::pair<qint64, QVariantList>> partners;
        ForEachRow(subjects, [&] {
            const qint64 id = subjects.FieldByName(QStringLiteral("ID_SUBJECT"))->AsLargeInt();
            partners.push_back({ id,
                { subjects.FieldByName(QStringLiteral("SUBJECT_NAME"))->Value(), id,
                    subjects.FieldByName(QStringLiteral("TEMP_TOTAL_COSTS"))->Value(),
                    subjects.FieldByName(QStringLiteral("TEMP_OWN_COST"))->Value() } });
            // Zeroed sums per partner; a repeated ID_SUBJECT resets them, and both of its rows
            // later read the same vector.
            partnerVals[id] = std::vector<double>(8, 0.0);
        });
        Dataset costs;
        costs.LoadFromPacket(ReportSourceTable(QStringLiteral("PARTNER_COSTS")).SaveToPacket());
        ForEachRow(costs, [&] {
            const auto it = partnerVals.find(costs.FieldByName(QStringLiteral("ID_PARTNER"))->AsLargeInt());
            // Cost rows of subjects not listed above are ignored.
            if (it == partnerVals.end())
                return;
            const QString type = costs.FieldByName(QStringLiteral("SOURCE_TYPE"))->AsString();
            for (int i = 0; i < 7; ++i)
                if (type == QLatin1String(sourceTypes[i]))
                    it->second[static_cast<std::size_t>(i)]
                        += Number(costs.FieldByName(QStringLiteral("TOTAL_COSTS")));
        });
        // Rows follow the subjects' order, not the map's id order.
        for (const auto& [id, tail] : partners) {
            QVariantList values;
            for (double v : partnerVals[id])
                values << v;
            // Row layout: VAL01 to VAL08, then name, id, total and own costs as read from the
            // subject.
            values << tail;
            sums.AppendRecord(values);
        }
        sums.First();
    });
}

void TdmReport::CreateBudgetListings()
{
    // The I3A-Rakousko codes number the top-level items of every listing from 2.
    const bool rakousko = OpDf({ QStringLiteral("I3A-Rakousko") });
    // Cost groups of the listings per programme; the first listing without one takes the whole tree.
    QStringList groups;
    // The first matching branch wins; because the I3A-Polsko test uses Op, I3A-Polsko_DF reaches
    // its own one-group branch. A programme matching none keeps an empty list.
    if (Op({ QStringLiteral("EQUAL"), QStringLiteral("EQUAL-TA") }))
        groups = { QStringLiteral("Akce 1"), QStringLiteral("Akce 2"), QStringLiteral("Akce 3") };
    else if (OpDf({ QStringLiteral("I3A-Bavorsko") }))
        groups = { QStringLiteral("I3A_BAV Vydaje"), QStringLiteral("I3A_BAV NeprNaklady"),
            QStringLiteral("I3A_BAV Zdroje"), QStringLiteral("I3A_BAV Roky") };
    else if (rakousko)
        groups = { QStringLiteral("I3A_RAK Vydaje"), QStringLiteral("I3A_RAK Roky") };
    else if (Op({ QStringLiteral("I3A-Sasko") }))
        groups = { QStringLiteral("I3A_SAS Vydaje"), QStringLiteral("I3A_SAS ZpuVydaje"),
            QStringLiteral("I3A_SAS Roky") };
    else if (OpDf({ QStringLiteral("I3A-Slovensko") }))
        groups = { QStringLiteral("I3A_SLO Vydaje"), QStringLiteral("I3A_SLO Roky") };
    else if (Op({ QStringLiteral("I3A-Polsko") }))
        groups = { QStringLiteral("I3A_POL Vydaje"), QStringLiteral("I3A_POL Roky") };
    else if (Op({ QStringLiteral("I3A-Polsko_DF") }))
        groups = { QStringLiteral("I3A_POL Vydaje") };
    else if (Op({ QStringLiteral("OPRLZ") }))
        groups = { QStringLiteral("OPRLZ Naklady") };

    // At least one listing, at most four: with no groups dsTEMP_COSTS gets the whole tree, since
    // groups.value(i) gives an empty group past the list's end. Later listings are dsTEMP_COSTS2
    // to dsTEMP_COSTS4.
    const int count = qMax<int>(1, static_cast<int>(groups.size()));
    for (int i = 0; i < count && i < 4; ++i) {
        const QString name
            = i == 0 ? QStringLiteral("dsTEMP_COSTS") : QStringLiteral("dsTEMP_COSTS%1").arg(i + 1);
        Trap(name, [&] { BuildBudgetListing(Named(name), groups.value(i), rakousko); });
    }
    // A second pass over the first listing, only for the I3A-Slovensko codes and I3A-Polsko_DF.
    Trap(QStringLiteral("dsTEMP_COSTS"), [&] {
        const bool slovensko = OpDf({ QStringLiteral("I3A-Slovensko") });
        if (!slovensko && !Op({ QStringLiteral("I3A-Polsko_DF") }))
            return;
        Dataset& listing = Named(QStringLiteral("dsTEMP_COSTS"));
        // A listing that is not open is left alone.
        if (!listing.Active())
            return;
        // Totals become the sums of the children's totals, bottom up; the listing is in tree order.
        struct Row {
            int level;
            double total;
            qint64 id;
        };
        std::vector<Row> rows;
        ForEachRow(listing, [&] {
            rows.push_back({ listing.FieldByName(QStringLiteral("LEVEL"))->AsInteger(),
                Number(listing.FieldByName(QStringLiteral("TOTAL_COSTS"))),
                listing.FieldByName(QStringLiteral("ID_PROJECT_COSTS"))->AsLargeInt() });
        });
        std::vector<bool> keep(rows.size(), true);
        if (slovensko)
            for (std::size_t k = 0; k < rows.size(); ++k)
                keep[k] = rows[k].id < 100001;
        // Walks backwards so each row's children already hold their summed totals: with A (level
        // 0) over B (level 1, 10) and C (level 1) over D (5) and E (7), C becomes 12, then A
        // becomes 22.
        for (std::size_t k = rows.size(); k-- > 0;) {
            if (!keep[k])
                continue;
            double sum = 0;
            bool hasChild = false;
            // A row's subtree is the run of following rows with a higher level; only its kept
            // direct children, one level deeper, are added.
            for (std::size_t c = k + 1; c < rows.size() && rows[c].level > rows[k].level; ++c) {
                if (rows[c].level == rows[k].level + 1 && keep[c]) {
                    sum += rows[c].total;
                    hasChild = true;
                }
            }
            // A row with no kept child keeps its own total.
            if (hasChild)
                rows[k].total = sum;
        }
        listing.First();
        // rows was read in listing order, so row k is the current record; a deleted record is not
        // followed by Next, the others get the summed total and the cursor moves on.
        for (std::size_t k = 0; k < rows.size() && !listing.Eof(); ++k) {
            if (!keep[k]) {
                listing.Delete();
                continue;
            }
            listing.Edit();
            listing.FieldByName(QStringLiteral("TOTAL_COSTS"))->SetAsFloat(rows[k].total);
            listing.Post();
            listing.Next();
        }
        listing.First();
    });
}

// Fills listing with the PROJECT_COSTS tree, restricted to one cost group by its TYPE when group
// is not empty, as one row per item with a numbered, indented label; numberFromTwo starts the
// top-level numbers at 2.
void BuildBudgetListing(Dataset& listing, const QString& group, bool numberFromTwo)
{
    struct Item {
        qint64 id;
        QVariant parent;
        QVariant group;
        QVariantList values; // SOURCE_TYPE, UNIT, NAME, ITEMS_COUNT, ITEM_COSTS, TOTAL_COSTS, YEAR01..05
    };
    Dataset source;
    source.LoadFromPacket(ReportSourceTable(QStringLiteral("PROJECT_COSTS")).SaveToPacket());
    // Indexed by ID_PROJECT_COSTS, so siblings are listed in id order.
    source.SetIndexFieldNames(QStringLiteral("ID_PROJECT_COSTS"));
    QVariant groupId;
    if (!group.isEmpty()) {
        Dataset groups;
        groups.LoadFromPacket(ReportSourceTable(QStringLiteral("GROUP_COSTS_RLZ")).SaveToPacket());
        groupId = groups.Lookup(QStringLiteral("TYPE"), group, QStringLiteral("ID_GROUP_COSTS_RLZ"));
        if (!groupId.isValid())
            groupId = -1; // a group the document lacks selects nothing
    }
    static const char* const columns[] = { "SOURCE_TYPE", "UNIT", "NAME", "ITEMS_COUNT", "ITEM_COSTS",
        "TOTAL_COSTS", "YEAR01", "YEAR02", "YEAR03", "YEAR04", "YEAR05" };
    std::vector<Item> items;
    ForEachRow(source, [&] {
        Item item;
        item.id = source.FieldByName(QStringLiteral("ID_PROJECT_COSTS"))->AsLargeInt();
        item.parent = source.FieldByName(QStringLiteral("PARENT_ITEM"))->Value();
        if (const Field* g = source.FindField(QStringLiteral("ID_GROUP_COSTS_RLZ")))
            item.group = g->Value();
        for (const char* column : columns) {
            const Field* field = source.FindField(QLatin1String(column));
            // A column the table lacks stays null, keeping the eleven positions fixed.
            item.values << (field ? field->Value() : QVariant());
        }
        items.push_back(std::move(item));
    });

    // values[0] to values[17] below fill these fields in this order.
    CreateFields(listing,
        { QStringLiteral("LABEL:s"), QStringLiteral("UNIT:s"), QStringLiteral("ITEMS_COUNT:f"),
            QStringLiteral("ITEM_COSTS:f"), QStringLiteral("TOTAL_COSTS:f"), QStringLiteral("YEAR01:f"),
            QStringLiteral("YEAR02:f"), QStringLiteral("YEAR03:f"), QStringLiteral("YEAR04:f"),
            QStringLiteral("YEAR05:f"), QStringLiteral("ID_PROJECT_COSTS:i"), QStringLiteral("LEVEL:i"),
            QStringLiteral("SORT:i"), QStringLiteral("TEMP_AUTOINC:i"), QStringLiteral("SOURCE_TYPE:s"),
            QStringLiteral("ROOT_ID:i"), QStringLiteral("ROOT_TOTAL:f"), QStringLiteral("CHILDREN:i") });

    int sequence = 0;
    QSet<qint64> visited; // a damaged tree whose parents form a cycle is listed once
    // ROOT_ID and ROOT_TOTAL: the item at level 0 a row belongs to and its total, so that a
    // template can print each cost group of the tree as its own table under the group's total;
    // CHILDREN: how many rows lie below a row (an empty group can be left out).
    std::function<void(const QVariant&, int, const QString&, qint64, const QVariant&)> visit
        = [&](const QVariant& parent, int level, const QString& prefix, qint64 root,
              const QVariant& rootTotal) {
              // Children of parent, or the roots when parent is null; with a group set, an item of
              // another group or of none is left out together with its whole subtree.
              std::vector<const Item*> children;
              for (const Item& item : items) {
                  const bool isChild = parent.isValid()
                      ? (item.parent.isValid() && item.parent.toLongLong() == parent.toLongLong())
                      : !item.parent.isValid();
                  if (!isChild
                      || (groupId.isValid()
                          && (!item.group.isValid() || item.group.toLongLong() != groupId.toLongLong())))
                      continue;
                  children.push_back(&item);
              }
              // With numberFromTwo the top level runs 2., 3., ...; deeper levels and other
              // listings start at 1, giving 2.1., 2.2.
              int position = (numberFromTwo && level == 0) ? 1 : 0;
              for (const Item* item : children) {
                  // An item reached twice is skipped and takes no number.
                  if (visited.contains(item->id))
                      continue;
                  visited.insert(item->id);
                  ++position;
                  // SORT is taken before the recursion, so it follows tree order, parent before
                  // children, while rows are appended after their children; the SORT index set at
                  // the end restores tree order. TEMP_AUTOINC repeats SORT.
                  const int sort = ++sequence;
                  const QString number = prefix + QString::number(position) + QLatin1Char('.');
                  const int before = listing.RecordCount();
                  const qint64 rootId = level == 0 ? item->id : root;
                  const QVariant groupTotal = level == 0 ? item->values[5] : rootTotal;
                  // Descendants are appended first; the rows they add tell whether this item is a
                  // leaf and, for CHILDREN, how many rows lie below it.
                  visit(item->id, level + 1, number, rootId, groupTotal);
                  const bool leaf = listing.RecordCount() == before;
                  QVariantList values(18);
                  // Two spaces per level before the number: an item at level 1 reads '  2.1. '
                  // followed by its NAME.
                  values[0] = QString(level * 2, QLatin1Char(' ')) + number + QLatin1Char(' ')
                      + item->values[2].toString();
                  values[1] = item->values[1];
                  // Only leaves get count, unit cost and their product as TOTAL_COSTS: 3 and 250
                  // give 750; with one of the two null it counts as 0, with both null TOTAL_COSTS
                  // stays null.
                  if (leaf) {
                      values[2] = item->values[3];
                      values[3] = item->values[4];
                      values[4] = item->values[4].isValid() || item->values[3].isValid()
                          ? QVariant(item->values[4].toDouble() * item->values[3].toDouble())
                          : QVariant();
                  }
                  // Top-level rows take TOTAL_COSTS and YEAR01 to YEAR05 as stored instead; rows
                  // in between keep them null.
                  if (level == 0) {
                      values[4] = item->values[5];
                      for (int y = 0; y < 5; ++y)
                          values[5 + y] = item->values[6 + y];
                  }
                  values[10] = item->id;
                  values[11] = level;
                  values[12] = sort;
                  values[13] = sort;
                  values[14] = item->values[0];
                  values[15] = rootId;
                  values[16] = groupTotal;
                  // All descendants, not only direct children: a root with two children, one of
                  // them over three leaves, gets 5.
                  values[17] = listing.RecordCount() - before;
                  listing.AppendRecord(values);
              }
          };
    // Starts at the roots, level 0, with no prefix; ROOT_ID and ROOT_TOTAL come from each
    // top-level item.
    visit(QVariant(), 0, QString(), 0, QVariant());
    listing.SetIndexFieldNames(QStringLiteral("SORT"));
    listing.First();
}

// --- TdmReport2 ----------------------------------------------------------------------------

TdmReport2::TdmReport2()
{
    // The code list with PRJ_SEL 1 on the row that PROJECT.ID_MISTO_ZRC_PRJ names.
    Trap(QStringLiteral("sdsMISTO_ZRC_PRJ"), [&] {
        Dataset& codeList = ActiveCodeList(QStringLiteral("MISTO_ZRC_PRJ"));
        const QVariant selected = GetDocumentValue(QStringLiteral("PROJECT.ID_MISTO_ZRC_PRJ"));
        CopyMarkingSelected(codeList, Named(QStringLiteral("sdsMISTO_ZRC_PRJ")),
            QStringLiteral("ID_MISTO_ZRC_PRJ"), QStringLiteral("PRJ_SEL"), selected);
    });
    Trap(QStringLiteral("sdsHOSP_PRAV_FORMY_APPLICANT"), [&] {
        Dataset& codeList = ActiveCodeList(QStringLiteral("HOSP_PRAV_FORMY"));
        // The class of subject 1 sets APPLICANT_SEL; without such a subject no row is marked.
        const QVariant applicantClass
            = ReportSourceTable(QStringLiteral("SUBJECT"))
                  .Lookup(QStringLiteral("ID_SUBJECT"), 1, QStringLiteral("ID_LOCAL_AUTHORITY_CLASS"));
        CopyMarkingSelected(codeList, Named(QStringLiteral("sdsHOSP_PRAV_FORMY_APPLICANT")),
            QStringLiteral("ID_HOSP_PRAV_FORMY"), QStringLiteral("APPLICANT_SEL"), applicantClass);
    });
    CreateNutsSummary();
    CopyDocument(QStringLiteral("dsVERSION"), QStringLiteral("VERSION"));
    CopyDocument(QStringLiteral("dsACTIVITY_AIM"), QStringLiteral("ACTIVITY_AIM"),
        QStringLiteral("TEMP_VALIDITY=TRUE"));
    CopyDocument(QStringLiteral("dsADDRESS_MAIN"), QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS=1"));
    CopyDocument(QStringLiteral("dsADDRESS_TAX"), QStringLiteral("ADDRESS"),
        QStringLiteral("ID_ADDRESS=4 AND TYPE='P'"));
    CopyDocument(QStringLiteral("dsMANAGERS"), QStringLiteral("MANAGERS"));
    CopyDocument(QStringLiteral("dsMICROREGIONS"), QStringLiteral("MICROREGIONS"));
    for (const char* name : { "sdsMISTO_ZRC_PRJ", "sdsHOSP_PRAV_FORMY_APPLICANT", "sdsTEMP_NUTS", "dsVERSION",
             "dsACTIVITY_AIM", "dsADDRESS_MAIN", "dsADDRESS_TAX", "dsMANAGERS", "dsMICROREGIONS" })
        Bind(QLatin1String(name));
}

void TdmReport2::CreateNutsSummary()
{
    try {
        BuildNutsSummary();
    } catch (const std::exception& error) {
        // The one preparation step whose failure the user is told about.
        Named(QStringLiteral("sdsTEMP_NUTS")).Close();
        // The summary stays closed; the message appears only when a prompt handler exists, under
        // the configured application name or Dotarix.
        if (Prompts* prompts = Prompts::CurrentOrNull()) {
            const QString caption = Config().AppName.isEmpty() ? QStringLiteral("Dotarix") : Config().AppName;
            prompts->ErrorBox(caption, ErrorMessage(error));
        }
    }
}

void TdmReport2::BuildNutsSummary()
{
    Dataset& summary = Named(QStringLiteral("sdsTEMP_NUTS"));
    CreateFields(summary,
        { QStringLiteral("TEMP_OBEC:s"), QStringLiteral("TEMP_OKRES:s"), QStringLiteral("TEMP_JIHOCESKY:i"),
            QStringLiteral("TEMP_PLZENSKY:i"), QStringLiteral("TEMP_KARLOVARSKY:i") });
    QVariant town;
    QVariant district;
    int south = 0;
    int pilsen = 0;
    int carlsbad = 0;
    Dataset nuts;
    nuts.LoadFromPacket(ReportSourceTable(QStringLiteral("PROJECT_NUTS")).SaveToPacket());
    ForEachRow(nuts, [&] {
        const QString level = nuts.FieldByName(QStringLiteral("TEMP_NUTS_LEVEL"))->AsString();
        const QVariant name = nuts.FieldByName(QStringLiteral("TEMP_NUTS_NAME"))->Value();
        // The last Obec and Okres rows read supply TEMP_OBEC and TEMP_OKRES; null when there are
        // none.
        if (level == QLatin1String("Obec"))
            town = name;
        else if (level == QLatin1String("Okres"))
            district = name;
        const QString code = nuts.FieldByName(QStringLiteral("TEMP_NUTS_CODE"))->AsString();
        // Each flag becomes 1 once any row has that NUTS code, and stays 1.
        south |= code == QLatin1String("CZ031");
        pilsen |= code == QLatin1String("CZ032");
        carlsbad |= code == QLatin1String("CZ041");
    });
    summary.AppendRecord({ town, district, south, pilsen, carlsbad });
}

// --- TdmReportPayment ------------------------------------------------------------------------

TdmReportPayment::TdmReportPayment(double paymentId)
{
    // Rounded to a whole number for the filters: 12.0 gives 12, 7.6 gives 8.
    const QString id = QString::number(std::llround(paymentId));
    CopyDocument(QStringLiteral("dsVERSION"), QStringLiteral("VERSION"));
    CopyDocument(QStringLiteral("dsPROJECT"), QStringLiteral("PROJECT"));
    CopyDocument(QStringLiteral("dsPAYMENT_APPLICATION"), QStringLiteral("PAYMENT_APPLICATION"),
        QStringLiteral("ID_PAYMENT_APPLICATION = ") + id);
    CopyDocument(QStringLiteral("dsSUBJECT"), QStringLiteral("SUBJECT"), QStringLiteral("ID_SUBJECT=1"));
    CopyDocument(QStringLiteral("dsAPPENDIX"), QStringLiteral("APPENDIX"),
        QStringLiteral("ID_PAYMENT_APPLICATION = ") + id);
    // A payment report binds only these five datasets.
    for (const char* name : { "dsVERSION", "dsPROJECT", "dsPAYMENT_APPLICATION", "dsSUBJECT", "dsAPPENDIX" })
        Bind(QLatin1String(name));
}

} // namespace dotarix
