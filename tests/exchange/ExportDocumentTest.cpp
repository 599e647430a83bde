/*
 * Checks the XML export of the open document in two ways. The number and text formatters are
 * checked directly, and BuildExport is run over a document built in memory from datasets in the
 * application state, with its text parsed back into records. The helpers create each table from
 * field definitions and append rows by field name. Parse turns the export into the root attributes
 * and a flat, ordered list of records, each a list of element name and text pairs. The fixture
 * resets the global AppState before and after each test, and several tests also check that the
 * export leaves filters, orders, current rows and field values as it found them.
 */
#include "exchange/ExportDocument.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "exchange/ExportProjectCode.h"
#include "exchange/ExportValueFormat.h"
#include "platform/Error.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <exception>

using namespace dotarix;

namespace {

using Row = std::initializer_list<std::pair<const char*, QVariant>>;

// Adds a named table, defines its fields in the given order and opens it empty; the expected
// element lists below follow this definition order, minus the fields the export drops.
Dataset& AddTable(TNaxClientDatasetList& list, const char* name, std::initializer_list<FieldDef> fields)
{
    Dataset* table = list.Add(QString::fromLatin1(name));
    for (const FieldDef& field : fields)
        table->FieldDefs().Add(field);
    // Called once, after every field definition has been added.
    table->CreateDataSet();
    return *table;
}

// Appends one row and sets only the listed fields; fields left out are never set here, which
// several rows rely on, such as the first MILESTONE row without ID_MILESTONE.
void AddRow(Dataset& table, Row values)
{
    table.Append();
    for (const auto& [name, value] : values)
        table.FieldByName(QString::fromLatin1(name))->SetValue(value);
    table.Post();
}

// Size defaults to 0, which the Int helper and every non-string definition use.
FieldDef Def(const char* name, FieldType type, int size = 0)
{
    FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    def.size = size;
    return def;
}

FieldDef Text(const char* name)
{
    // Every text field is a string of size 100, long enough for each value put in below.
    return Def(name, FieldType::String, 100);
}
FieldDef Int(const char* name)
{
    return Def(name, FieldType::Integer);
}

// One exported record: its table and its elements in order.
struct ExportedRecord {
    QString table;
    // Element name and text pairs in document order, so a record's Names() can be compared against
    // an exact sequence.
    QList<QPair<QString, QString>> elements;

    // Returns the text of the first element with this name, or the marker "<missing>" when no
    // element has it.
    QString Value(const QString& name) const
    {
        for (const auto& element : elements) {
            if (element.first == name)
                return element.second;
        }
        return QStringLiteral("<missing>");
    }
    // An element that exists with empty text still counts as present.
    bool Has(const QString& name) const { return Value(name) != QStringLiteral("<missing>"); }
    // Names in document order with duplicates kept, which lets a check count how often an element
    // appears.
    QStringList Names() const
    {
        QStringList names;
        for (const auto& element : elements)
            names << element.first;
        return names;
    }
};

struct ParsedExport {
    // Attributes of the EXPIMP root, read once at depth 1.
    QXmlStreamAttributes root;
    // Every record in the order it appeared, across all TABLE sections.
    QList<ExportedRecord> records;

    // Records of one table in export order; an absent table gives an empty list, and value(0) on
    // it gives a default record whose lookups all report missing.
    QList<ExportedRecord> Of(const QString& table) const
    {
        QList<ExportedRecord> found;
        for (const ExportedRecord& record : records) {
            if (record.table == table)
                found << record;
        }
        return found;
    }
};

// Parses the export as the monitoring system would; any XML error fails the test.
ParsedExport Parse(const QString& text)
{
    ParsedExport parsed;
    QXmlStreamReader reader(text);
    // Counts open elements: 1 is EXPIMP, 2 a TABLE, 3 a record named after its table, 4 a field
    // element inside that record.
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                EXPECT_EQ(reader.name(), u"EXPIMP");
                parsed.root = reader.attributes();
            } else if (depth == 2) {
                EXPECT_EQ(reader.name(), u"TABLE");
            } else if (depth == 3) {
                // A record element starts a new entry whose table is the element's own name.
                parsed.records.append({ reader.name().toString(), {} });
            } else if (depth == 4) {
                const QString name = reader.name().toString();
                // readElementText returns the text with entities resolved, so Value compares
                // against plain text rather than the escaped form.
                parsed.records.back().elements.append({ name, reader.readElementText() });
                // readElementText consumes the field's end tag, so no EndElement token reaches the
                // loop for it; decrementing here keeps depth in step for the next sibling.
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // EXPECT rather than ASSERT, so the caller still gets whatever was parsed; the reader's error
    // string is printed with the failure.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return parsed;
}

// Written to the PROJECT row and the first MILESTONE row and expected back on every exported
// record.
const QString kUid = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");

class ExportDocument : public testing::Test {
protected:
    void SetUp() override
    {
        // Reset first so each test starts from an empty AppState; the app name, programme name and
        // version set next are what the expected APP and STREAM attributes and the file names are
        // built from.
        AppState::Reset();
        state().Configuration().AppName = QStringLiteral("Dotarix");
        state().Configuration().OPName = QStringLiteral("SROP");
        state().VersionText = QStringLiteral("1.0.6.822");
    }
    // Reset again so tables and settings a test changes never reach the next test through the
    // singleton.
    void TearDown() override { AppState::Reset(); }

    static AppState& state() { return AppState::Instance(); }
    // The document's datasets, which each test fills before calling OpenDocumentExportSource.
    static TNaxClientDatasetList& document() { return AppState::Instance().DocumentDataList(); }

    // A small application: the project, its applicant with the main contact person, a
    // few rows that test the record and field rules.
    void BuildApplication()
    {
        // PROJECT mixes fields the export drops (ID_PROJECT, UID and the TEMP_ fields other than
        // TEMP_PETITION) with ones it writes; MONITOR_TYPE and TEMP_MONITOR_DATE stay unset here
        // and are set by the monitoring test.
        Dataset& project = AddTable(document(), "PROJECT",
            { Int("ID_PROJECT"), Text("NAME_CZ"), Text("UID"), Text("HASH"),
                Def("APPLICATION_DATE", FieldType::DateTime), Text("TEMP_PETITION"),
                Def("TEMP_VALIDITY", FieldType::Boolean), Int("ID_PROGRAMME"), Text("PROJECT_CODE"),
                Int("TEMP_ID_PRIORITY"), Int("ID_GRANT_SCHEMA"), Int("ID_CALL"), Int("MONITOR_TYPE"),
                Def("TEMP_MONITOR_DATE", FieldType::Date) });
        // NAME_CZ and TEMP_PETITION carry XML special characters and diacritics; HASH becomes the
        // file name suffix; ID_PROGRAMME 7, TEMP_ID_PRIORITY 31, ID_GRANT_SCHEMA 17 and ID_CALL 5
        // match the rows in BuildCodeLists.
        AddRow(project,
            { { "ID_PROJECT", 1 }, { "NAME_CZ", QStringLiteral("R&D <5%>") }, { "UID", kUid },
                { "HASH", "kx4uzB" }, { "APPLICATION_DATE", QDateTime(QDate(2006, 3, 1), QTime(14, 5, 9)) },
                { "TEMP_PETITION", QStringLiteral("Žádáme o \"podporu\"") }, { "TEMP_VALIDITY", true },
                { "ID_PROGRAMME", 7 }, { "PROJECT_CODE", "123" }, { "TEMP_ID_PRIORITY", 31 },
                { "ID_GRANT_SCHEMA", 17 }, { "ID_CALL", 5 } });

        Dataset& subject = AddTable(document(), "SUBJECT",
            { Int("ID_SUBJECT"), Int("ID_PROJECT"), Text("SUBJECT_NAME"), Text("ICO"), Text("DIC"),
                Text("ACCOUNT_IBAN"), Text("ACCOUNT_ABO1"), Def("PODIL", FieldType::Float),
                Def("CASTKA", FieldType::BCD), Def("PLATCE_DPH", FieldType::Boolean),
                Def("LOGO", FieldType::Blob) });
        // Covers the per-type value rules: a blank ICO that is left out, account numbers whose
        // spaces are removed, 0.1 + 0.2 written as 0.3, a BCD amount, a false Boolean written as
        // "False", and a three-byte blob written in base64.
        AddRow(subject,
            { { "ID_SUBJECT", 1 }, { "ID_PROJECT", 1 },
                { "SUBJECT_NAME", QStringLiteral("Obec Lhota & syn 'a'") }, { "ICO", "   " },
                { "DIC", "CZ00012345" }, { "ACCOUNT_IBAN", "CZ12 3456 7890 1234 5678 9012" },
                { "ACCOUNT_ABO1", "19-2000145399 / 0800" }, { "PODIL", 0.1 + 0.2 }, { "CASTKA", 1250000.5 },
                { "PLATCE_DPH", false }, { "LOGO", QByteArray("\x00\xFF\x10", 3) } });

        Dataset& address
            = AddTable(document(), "ADDRESS", { Int("ID_ADDRESS"), Int("ID_SUBJECT"), Text("TYPE") });
        // Two addresses of one subject; address 2 belongs to the main contact person, so the
        // export writes its TYPE as "A" while the table keeps "J".
        AddRow(address, { { "ID_ADDRESS", 1 }, { "ID_SUBJECT", 1 }, { "TYPE", "S" } });
        AddRow(address, { { "ID_ADDRESS", 2 }, { "ID_SUBJECT", 1 }, { "TYPE", "J" } });

        Dataset& persons
            = AddTable(document(), "PERSONS", { Int("ID_PERSON"), Int("ID_ADDRESS"), Text("MAIN") });
        AddRow(persons, { { "ID_PERSON", 1 }, { "ID_ADDRESS", 1 }, { "MAIN", "N" } });
        // Person 2 with MAIN "A" is the main contact and links to address 2; person 1 is not main.
        AddRow(persons, { { "ID_PERSON", 2 }, { "ID_ADDRESS", 2 }, { "MAIN", "A" } });

        Dataset& milestone = AddTable(document(), "MILESTONE",
            { Int("ID_MILESTONE"), Text("UID"), Int("ID_PROJECT"), Text("TEMP_NAME"),
                Def("DATE", FieldType::Date), Def("TIME_OF_DAY", FieldType::Time) });
        // This row sets only UID, ID_PROJECT and a TEMP_ field, so the export leaves the whole row
        // out; the next row has an ID, a Date and a Time value.
        AddRow(milestone, { { "UID", kUid }, { "ID_PROJECT", 1 }, { "TEMP_NAME", "only kept for forms" } });
        AddRow(milestone,
            { { "ID_MILESTONE", 2 }, { "DATE", QDate(2006, 3, 1) }, { "TIME_OF_DAY", QTime(8, 30) } });

        Dataset& indicators = AddTable(document(), "INDICATOR_VALUE",
            { Int("ID_INDICATOR_VALUE"), Int("ID_INDICATOR"), Def("ACTUAL_VALUE", FieldType::Float),
                Def("DATE", FieldType::Date), Def("TEMP_VALIDITY", FieldType::Boolean) });
        // Indicator 1 is valid and exported; indicator 2 has TEMP_VALIDITY false and stays out.
        // ACTUAL_VALUE and DATE are the fields a type 701 monitoring report renames.
        AddRow(indicators,
            { { "ID_INDICATOR_VALUE", 1 }, { "ID_INDICATOR", 11 }, { "ACTUAL_VALUE", 2.5 },
                { "DATE", QDate(2007, 1, 31) }, { "TEMP_VALIDITY", true } });
        AddRow(
            indicators, { { "ID_INDICATOR_VALUE", 2 }, { "ID_INDICATOR", 12 }, { "TEMP_VALIDITY", false } });

        Dataset& costs = AddTable(document(), "PROJECT_COSTS",
            { Int("ID_PROJECT_COSTS"), Int("PARENT_ITEM"), Text("NAZEV"), Text("TEMP_NEW_RECORD") });
        // Cost items are appended out of key order, 5, 3, 1, and expected out as 1, 3, 5; item 5,
        // marked TEMP_NEW_RECORD "A", goes out without ID_PROJECT_COSTS_SOREL, while item 1
        // carries it with its own key.
        AddRow(costs,
            { { "ID_PROJECT_COSTS", 5 }, { "PARENT_ITEM", 1 }, { "NAZEV", "b" },
                { "TEMP_NEW_RECORD", "A" } });
        AddRow(costs, { { "ID_PROJECT_COSTS", 3 }, { "PARENT_ITEM", 1 }, { "NAZEV", "a" } });
        AddRow(costs, { { "ID_PROJECT_COSTS", 1 }, { "PARENT_ITEM", 0 }, { "NAZEV", "root" } });

        Dataset& payments = AddTable(document(), "PAYMENT_APPLICATION",
            { Int("ID_PAYMENT_APPLICATION"), Text("HASH"), Text("NAZEV") });
        // Written only by a payment export, where the HASH of the row matching CurrentPaymentId
        // names the file.
        AddRow(payments, { { "ID_PAYMENT_APPLICATION", 1 }, { "HASH", "PAYaaA" }, { "NAZEV", "první" } });
        AddRow(payments, { { "ID_PAYMENT_APPLICATION", 2 }, { "HASH", "PAYbbB" }, { "NAZEV", "druhá" } });

        Dataset& partnerCosts = AddTable(document(), "PARTNER_COSTS", { Int("ID_PARTNER_COSTS") });
        // Has a row, yet never appears in a project export.
        AddRow(partnerCosts, { { "ID_PARTNER_COSTS", 1 } });

        Dataset& appendix = AddTable(document(), "APPENDIX",
            { Int("ID_APPENDIX"), Int("ID_DEF_APPENDIX"), Def("ID_PAYMENT_APPLICATION", FieldType::Float),
                Text("NAME"), Def("TEMP_VALIDITY", FieldType::Boolean) });
        // Appendix 1 has neither a definition nor a payment, 2 is valid, 3 is marked invalid, and
        // 4 and 5 belong to payments 2 and 1. A project export keeps 1 and 2; a payment export for
        // payment 2 keeps only 4, although ID_PAYMENT_APPLICATION is defined as Float here.
        AddRow(appendix, { { "ID_APPENDIX", 1 }, { "NAME", "volná příloha" } });
        AddRow(appendix,
            { { "ID_APPENDIX", 2 }, { "ID_DEF_APPENDIX", 4 }, { "NAME", "platná" },
                { "TEMP_VALIDITY", true } });
        AddRow(appendix,
            { { "ID_APPENDIX", 3 }, { "ID_DEF_APPENDIX", 5 }, { "NAME", "jiné opatření" },
                { "TEMP_VALIDITY", false } });
        AddRow(appendix, { { "ID_APPENDIX", 4 }, { "ID_PAYMENT_APPLICATION", 2 }, { "NAME", "k platbě 2" } });
        AddRow(appendix, { { "ID_APPENDIX", 5 }, { "ID_PAYMENT_APPLICATION", 1 }, { "NAME", "k platbě 1" } });
    }

    void BuildCodeLists()
    {
        // Code lists live in StaticDataList, apart from the document's own tables.
        TNaxClientDatasetList& codeLists = state().StaticDataList();
        // Rows that ProjectCode reads: programme 7, priority 31, measure 312, grant schema 17 and
        // call 5, each with its number text; the PROJECT_MEASURE row adds the project-to-measure
        // link, which goes into the document list instead.
        AddRow(AddTable(codeLists, "PROGRAM", { Int("ID_PROGRAM"), Text("CISLO_PROGRAMU") }),
            { { "ID_PROGRAM", 7 }, { "CISLO_PROGRAMU", "12" } });
        AddRow(AddTable(codeLists, "PRIORITA", { Int("ID_PRIORITA"), Text("CISLO_PRIORITY") }),
            { { "ID_PRIORITA", 31 }, { "CISLO_PRIORITY", "3.1." } });
        Dataset& measures = AddTable(codeLists, "OPATRENI", { Int("ID_OPATRENI"), Text("CISLO_OPATRENI") });
        AddRow(measures, { { "ID_OPATRENI", 312 }, { "CISLO_OPATRENI", "3.1.2" } });
        AddRow(AddTable(codeLists, "GRANT_SCHEMA", { Int("ID_GRANT_SCHEMA"), Text("CISLO_GRANT_SCHEMA") }),
            { { "ID_GRANT_SCHEMA", 17 }, { "CISLO_GRANT_SCHEMA", "0017" } });
        AddRow(AddTable(codeLists, "VYZVA", { Int("ID_VYZVA"), Text("CISLO_VYZVY") }),
            { { "ID_VYZVA", 5 }, { "CISLO_VYZVY", "05" } });
        AddRow(AddTable(document(), "PROJECT_MEASURE", { Int("ID_PROJECT"), Int("ID_MEASURE") }),
            { { "ID_PROJECT", 1 }, { "ID_MEASURE", 312 } });
        // Forms filter code lists for their lookups; the code must not depend on that.
        measures.SetFilter(QStringLiteral("ID_OPATRENI = 1"));
        // The filter hides measure 312, so the expected project code is only reached if the code
        // list is read without it.
        measures.SetFiltered(true);
    }

    static ExportOptions Options()
    {
        // A fixed key name and today keep the header's DATE attribute and the schemaLocation
        // choice the same on every run.
        ExportOptions options;
        options.HeaderKeyName = QStringLiteral("Dotarix05");
        options.Today = QDate(2026, 12, 8);
        return options;
    }
};

} // namespace

// Negative zero prints as 0; results keep 15 significant digits, so 0.1 + 0.2 gives 0.3 and 1/3
// gives fifteen 3s. A 15-digit integer stays plain while 1e15 switches to E form with no plus sign
// or padding, and 1.5e-7 uses E form while 0.0001 does not.
TEST(ExportValues, Numbers)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        { 0.0, "0" },
        { -0.0, "0" },
        { 1.5, "1.5" },
        { -2.25, "-2.25" },
        { 0.1 + 0.2, "0.3" },
        { 1.0 / 3.0, "0.333333333333333" },
        { 123456789012345.0, "123456789012345" },
        { 1e15, "1E15" },
        { 1.5e-7, "1.5E-7" },
        { 0.0001, "0.0001" },
        { 1250000.5, "1250000.5" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatExportNumber(c.value), QLatin1String(c.text)) << c.text;
}

// The five XML special characters become entities, CR, LF and tab pass through, and control
// characters that XML 1.0 cannot carry are dropped.
TEST(ExportValues, Escaping)
{
    struct Case {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        { "R&D <5%>", "R&amp;D &lt;5%&gt;" }, { "\"a\" 'b'", "&quot;a&quot; &apos;b&apos;" },
        { "&lt;", "&amp;lt;" }, // an entity in the text stays text
        { "line\r\nnext\ttab", "line\r\nnext\ttab" },
        { "bell\x07 and \x0B vertical tab", "bell and  vertical tab" }, // no XML 1.0 form exists
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeExportText(QString::fromUtf8(c.text)), QString::fromUtf8(c.escaped)) << c.text;
}

// A project export end to end: kind, file name, the exact opening tag, then the parsed content of
// each table.
TEST_F(ExportDocument, ProjectApplication)
{
    BuildApplication();
    const ExportResult result = BuildExport(OpenDocumentExportSource(), Options());
    EXPECT_EQ(result.Kind, ExportKind::Project);
    EXPECT_EQ(result.FileName, QStringLiteral("Dotarix-1-4_I_PRJ_kx4uzB.XML"));
    // Compared as text, since attribute order and both namespace declarations are part of the
    // expected header; on failure the first 400 characters are printed.
    EXPECT_TRUE(result.Text.startsWith(
        QStringLiteral("<EXPIMP VERSION=\"1.4\" DATE=\"8.12.2026\" "
                       "FILE=\"Dotarix-1-4_I_PRJ_kx4uzB.XML\" APP=\"Dotarix 1.0.6.822\" "
                       "STREAM=\"SROP\" xmlns=\"http://schemas.sorel.cz/sorel/importPrj/v_1.4.0\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">")))
        << result.Text.left(400).toStdString();
    EXPECT_TRUE(result.Text.endsWith(QStringLiteral("</EXPIMP>")));

    const ParsedExport parsed = Parse(result.Text);
    // With key name Dotarix05 and programme SROP no schemaLocation attribute is written.
    EXPECT_FALSE(parsed.root.hasAttribute(
        QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("schemaLocation")));
    // Every record carries the project's UID, including records of tables with no UID field of
    // their own.
    for (const ExportedRecord& record : parsed.records)
        EXPECT_EQ(record.Value(QStringLiteral("UID")), kUid) << record.table.toStdString();

    QStringList tables;
    for (const ExportedRecord& record : parsed.records)
        tables << record.table;
    // Payment and partner cost tables stay out of a project export.
    EXPECT_FALSE(tables.contains(QStringLiteral("PAYMENT_APPLICATION")));
    EXPECT_FALSE(tables.contains(QStringLiteral("PARTNER_COSTS")));

    // value(0) gives an empty record if PROJECT is absent, so the checks below fail rather than
    // crash.
    const ExportedRecord project = parsed.Of(QStringLiteral("PROJECT")).value(0);
    // Not written: the UID field, ID_PROJECT and the TEMP_ fields but TEMP_PETITION.
    EXPECT_EQ(project.Names(),
        QStringList({ "UID", "NAME_CZ", "HASH", "APPLICATION_DATE", "TEMP_PETITION", "ID_PROGRAMME",
            "PROJECT_CODE", "ID_GRANT_SCHEMA", "ID_CALL" }));
    EXPECT_EQ(project.Value(QStringLiteral("NAME_CZ")), QStringLiteral("R&D <5%>"));
    // The parsed value is already unescaped, so the raw text is searched for the escaped form as
    // well.
    EXPECT_TRUE(result.Text.contains(QStringLiteral("<NAME_CZ>R&amp;D &lt;5%&gt;</NAME_CZ>")));
    // A DateTime goes out in ISO 8601 form without fraction or time zone.
    EXPECT_EQ(project.Value(QStringLiteral("APPLICATION_DATE")), QStringLiteral("2006-03-01T14:05:09"));
    EXPECT_EQ(project.Value(QStringLiteral("TEMP_PETITION")), QString::fromUtf8("Žádáme o \"podporu\""));

    const ExportedRecord subject = parsed.Of(QStringLiteral("SUBJECT")).value(0);
    EXPECT_FALSE(subject.Has(QStringLiteral("ICO"))); // blank
    EXPECT_FALSE(subject.Has(QStringLiteral("ID_PROJECT")));
    // Account numbers lose every space, including those around the slash.
    EXPECT_EQ(subject.Value(QStringLiteral("ACCOUNT_IBAN")), QStringLiteral("CZ1234567890123456789012"));
    EXPECT_EQ(subject.Value(QStringLiteral("ACCOUNT_ABO1")), QStringLiteral("19-2000145399/0800"));
    EXPECT_EQ(subject.Value(QStringLiteral("SUBJECT_NAME")), QStringLiteral("Obec Lhota & syn 'a'"));
    EXPECT_EQ(subject.Value(QStringLiteral("PODIL")), QStringLiteral("0.3"));
    EXPECT_EQ(subject.Value(QStringLiteral("CASTKA")), QStringLiteral("1250000.5"));
    // Booleans are written as "False" or "True".
    EXPECT_EQ(subject.Value(QStringLiteral("PLATCE_DPH")), QStringLiteral("False"));
    EXPECT_EQ(subject.Value(QStringLiteral("LOGO")), QStringLiteral("AP8Q"));

    // The main contact person's address goes out as "A" and keeps its own type.
    const QList<ExportedRecord> addresses = parsed.Of(QStringLiteral("ADDRESS"));
    ASSERT_EQ(addresses.size(), 2);
    EXPECT_EQ(addresses[0].Value(QStringLiteral("TYPE")), QStringLiteral("S"));
    EXPECT_EQ(addresses[1].Value(QStringLiteral("TYPE")), QStringLiteral("A"));
    // The dataset itself is unchanged: address 2 still has TYPE "J" after the export, so the "A"
    // appears only in the output.
    Dataset* address = document().Find(QStringLiteral("ADDRESS"));
    ASSERT_TRUE(address->Locate(QStringLiteral("ID_ADDRESS"), 2));
    EXPECT_EQ(address->FieldByName(QStringLiteral("TYPE"))->AsString(), QStringLiteral("J"));

    // A row of only UID, ID_PROJECT and TEMP_ fields is left out, the next one is not.
    const QList<ExportedRecord> milestones = parsed.Of(QStringLiteral("MILESTONE"));
    // Only the second milestone row is exported.
    ASSERT_EQ(milestones.size(), 1);
    EXPECT_EQ(milestones[0].Value(QStringLiteral("ID_MILESTONE")), QStringLiteral("2"));
    // A Date field goes out as midnight of that day; a Time field goes out with a fixed base date
    // in front of the time.
    EXPECT_EQ(milestones[0].Value(QStringLiteral("DATE")), QStringLiteral("2006-03-01T00:00:00"));
    EXPECT_EQ(milestones[0].Value(QStringLiteral("TIME_OF_DAY")), QStringLiteral("1899-12-30T08:30:00"));

    // Rows of another measure stay home; TEMP_VALIDITY itself is never written.
    const QList<ExportedRecord> indicators = parsed.Of(QStringLiteral("INDICATOR_VALUE"));
    // Indicator 2 is invalid and left out; indicator 1 is written with UID first and without
    // TEMP_VALIDITY.
    ASSERT_EQ(indicators.size(), 1);
    EXPECT_EQ(indicators[0].Names(),
        QStringList({ "UID", "ID_INDICATOR_VALUE", "ID_INDICATOR", "ACTUAL_VALUE", "DATE" }));

    const QList<ExportedRecord> costs = parsed.Of(QStringLiteral("PROJECT_COSTS"));
    ASSERT_EQ(costs.size(), 3);
    // Costs come out by key, and ID_PROJECT_COSTS_SOREL sits right after UID, ahead of the table's
    // own fields.
    EXPECT_EQ(costs[0].Names(),
        QStringList({ "UID", "ID_PROJECT_COSTS_SOREL", "ID_PROJECT_COSTS", "PARENT_ITEM", "NAZEV" }));
    EXPECT_EQ(costs[0].Value(QStringLiteral("ID_PROJECT_COSTS_SOREL")), QStringLiteral("1"));
    EXPECT_EQ(costs[1].Value(QStringLiteral("ID_PROJECT_COSTS")), QStringLiteral("3"));
    EXPECT_EQ(costs[2].Value(QStringLiteral("ID_PROJECT_COSTS")), QStringLiteral("5"));
    EXPECT_FALSE(costs[2].Has(QStringLiteral("ID_PROJECT_COSTS_SOREL"))); // a new budget item

    QStringList appendixNames;
    for (const ExportedRecord& record : parsed.Of(QStringLiteral("APPENDIX")))
        appendixNames << record.Value(QStringLiteral("NAME"));
    // Appendix 3 is invalid and 4 and 5 belong to payments, so only 1 and 2 remain.
    EXPECT_EQ(
        appendixNames, QStringList({ QString::fromUtf8("volná příloha"), QString::fromUtf8("platná") }));
}

// schemaLocation appears for a key name other than Dotarix05 or empty, and under MONITORING even
// with Dotarix05; its value is the namespace URI, a space, then that URI with the schema file name
// for the export kind.
TEST_F(ExportDocument, SchemaLocationByKeyNameAndProgramme)
{
    BuildApplication();
    struct Case {
        const char* programme;
        const char* keyName;
        bool schemaLocation;
    };
    const Case cases[] = {
        { "SROP", "Dotarix05", false },
        { "SROP", "", false },
        { "SROP", "dotarixOUT", true },
        { "MONITORING", "Dotarix05", true },
    };
    for (const Case& c : cases) {
        // OPName changes on the shared state for each case; TearDown resets it after the loop.
        state().Configuration().OPName = QString::fromLatin1(c.programme);
        ExportOptions options = Options();
        options.HeaderKeyName = QString::fromLatin1(c.keyName);
        const ExportResult result = BuildExport(OpenDocumentExportSource(), options);
        const QXmlStreamAttributes root = Parse(result.Text).root;
        const QString location = root.value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                                         QStringLiteral("schemaLocation"))
                                     .toString();
        if (c.schemaLocation) {
            EXPECT_EQ(location,
                result.NamespaceUri + QLatin1Char(' ') + result.NamespaceUri + QLatin1Char('/')
                    + (c.programme == QLatin1String("MONITORING") ? "sorelImportUka_cf_v_1_4_0.xsd"
                                                                  : "sorelImportPrj_cf_v_1_4_0.xsd"))
                << c.programme << " " << c.keyName;
        } else {
            EXPECT_TRUE(location.isEmpty()) << c.programme << " " << c.keyName;
        }
    }
}

TEST_F(ExportDocument, MonitoringReportOfType701)
{
    // With programme MONITORING and MONITOR_TYPE 701, the kind, file name and namespace switch to
    // the monitoring form, PROJECT gets the composed project code, and indicator values are
    // renamed.
    BuildApplication();
    BuildCodeLists();
    state().Configuration().OPName = QStringLiteral("MONITORING");
    Dataset* project = document().Find(QStringLiteral("PROJECT"));
    // Moves to the only project row and changes it in place, so the export reads the new
    // monitoring type and date.
    project->First();
    project->Edit();
    project->FieldByName(QStringLiteral("MONITOR_TYPE"))->SetValue(701);
    project->FieldByName(QStringLiteral("TEMP_MONITOR_DATE"))->SetValue(QDate(2007, 6, 30));
    project->Post();

    // The composed code comes out the same although the OPATRENI list is still filtered.
    EXPECT_EQ(ProjectCode(OpenDocumentExportSource()), QStringLiteral("12/1.2.17.5/123"));

    const ExportResult result = BuildExport(OpenDocumentExportSource(), Options());
    EXPECT_EQ(result.Kind, ExportKind::Monitoring);
    EXPECT_EQ(result.FileName, QStringLiteral("Dotarix-1-4_I_UKA_kx4uzB.XML"));
    EXPECT_EQ(result.NamespaceUri, QStringLiteral("http://schemas.sorel.cz/sorel/importUka/v_1.4.0"));
    const ParsedExport parsed = Parse(result.Text);

    const ExportedRecord projectRecord = parsed.Of(QStringLiteral("PROJECT")).value(0);
    const QStringList projectNames = projectRecord.Names();
    // PROJECT_CODE appears once: the composed code replaces the field's own value and sits just
    // before ID_PROGRAMME, ahead of its place in the definition order.
    EXPECT_EQ(projectNames.count(QStringLiteral("PROJECT_CODE")), 1); // only the special element
    EXPECT_EQ(projectNames.indexOf(QStringLiteral("PROJECT_CODE")) + 1,
        projectNames.indexOf(QStringLiteral("ID_PROGRAMME")));
    EXPECT_EQ(projectRecord.Value(QStringLiteral("PROJECT_CODE")), QStringLiteral("12/1.2.17.5/123"));

    const QList<ExportedRecord> indicators = parsed.Of(QStringLiteral("INDICATOR_VALUE"));
    ASSERT_EQ(indicators.size(), 1);
    // For type 701, ACTUAL_VALUE and DATE move up as FINAL_VALUE and FINAL_DATE and KOD_PROJEKTU
    // comes before ID_INDICATOR; FINAL_DATE takes the project's TEMP_MONITOR_DATE rather than the
    // row's own DATE.
    EXPECT_EQ(indicators[0].Names(),
        QStringList(
            { "UID", "ID_INDICATOR_VALUE", "FINAL_VALUE", "FINAL_DATE", "KOD_PROJEKTU", "ID_INDICATOR" }));
    EXPECT_EQ(indicators[0].Value(QStringLiteral("FINAL_VALUE")), QStringLiteral("2.5"));
    EXPECT_EQ(indicators[0].Value(QStringLiteral("FINAL_DATE")), QStringLiteral("2007-06-30T00:00:00"));

    // Another monitoring type keeps the values under their own names.
    project->Edit();
    // The cursor is still on the project row edited above, so no First is needed.
    project->FieldByName(QStringLiteral("MONITOR_TYPE"))->SetValue(702);
    project->Post();
    const ExportedRecord indicator = Parse(BuildExport(OpenDocumentExportSource(), Options()).Text)
                                         .Of(QStringLiteral("INDICATOR_VALUE"))
                                         .value(0);
    EXPECT_EQ(indicator.Names(),
        QStringList({ "UID", "ID_INDICATOR_VALUE", "KOD_PROJEKTU", "ID_INDICATOR", "ACTUAL_VALUE", "DATE" }));
}

// Checks ProjectCode with parts missing: a cleared grant schema gives "00", a call id with no code
// list row leaves its part empty after the dot, and a cleared PROJECT_CODE gives an empty code.
TEST_F(ExportDocument, ProjectCodeParts)
{
    BuildApplication();
    BuildCodeLists();
    EXPECT_EQ(ProjectCode(OpenDocumentExportSource()), QStringLiteral("12/1.2.17.5/123"));

    // The cursor stays on the only project row for both edits.
    Dataset* project = document().Find(QStringLiteral("PROJECT"));
    project->Edit();
    project->FieldByName(QStringLiteral("ID_GRANT_SCHEMA"))->Clear(); // no schema: "00"
    project->FieldByName(QStringLiteral("ID_CALL"))->SetValue(99); // no such call
    project->Post();
    EXPECT_EQ(ProjectCode(OpenDocumentExportSource()), QStringLiteral("12/1.2.00./123"));

    project->Edit();
    project->FieldByName(QStringLiteral("PROJECT_CODE"))->Clear();
    project->Post();
    EXPECT_EQ(ProjectCode(OpenDocumentExportSource()), QString());
}

TEST_F(ExportDocument, PaymentApplication)
{
    BuildApplication();
    // Selects payment 2, whose HASH names the file and whose rows alone are exported.
    state().CurrentPaymentId = 2;
    ExportOptions options = Options();
    options.Payment = true;
    options.PdfPrint = QByteArray("%PDF-1.4");
    const ExportResult result = BuildExport(OpenDocumentExportSource(), options);
    EXPECT_EQ(result.Kind, ExportKind::Payment);
    EXPECT_EQ(result.FileName, QStringLiteral("Dotarix-1-4_I_FAK_PAYbbB.XML"));

    const ParsedExport parsed = Parse(result.Text);
    // Exactly two records: the payment and its appendix; the PdfPrint given in the options adds no
    // record to this payment export.
    ASSERT_EQ(parsed.records.size(), 2);
    EXPECT_EQ(parsed.records[0].table, QStringLiteral("PAYMENT_APPLICATION"));
    EXPECT_EQ(parsed.records[0].Value(QStringLiteral("NAZEV")), QString::fromUtf8("druhá"));
    EXPECT_EQ(parsed.records[1].table, QStringLiteral("APPENDIX"));
    EXPECT_EQ(parsed.records[1].Value(QStringLiteral("NAME")), QStringLiteral("k platbě 2"));
}

// Checks that, depending on programme and key name, the document file (DTXFILE) and the PDF print
// go out ahead of the document's own appendices. In the cases below OPRLZ-GP with Dotarix05 writes
// both, SROP only the print, and DotarixOUT or MONITORING neither.
TEST_F(ExportDocument, DocumentFileAndPrintPrecedeAttachments)
{
    BuildApplication();
    // The document file lives in a temporary directory that is removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString documentPath = dir.filePath(QStringLiteral("zadost.dtx"));
    QFile file(documentPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("DTX document bytes");
    file.close();

    struct Case {
        const char* programme;
        const char* keyName;
        bool documentFile;
        bool print;
    };
    const Case cases[] = {
        { "OPRLZ-GP", "Dotarix05", true, true },
        { "SROP", "Dotarix05", false, true },
        { "OPRLZ-GP", "DotarixOUT", false, false },
        { "MONITORING", "Dotarix05", false, false },
    };
    for (const Case& c : cases) {
        state().Configuration().OPName = QString::fromLatin1(c.programme);
        ExportOptions options = Options();
        options.HeaderKeyName = QString::fromLatin1(c.keyName);
        options.DocumentPath = documentPath;
        options.PdfPrint = QByteArray("%PDF-1.4 print");
        const ExportResult result = BuildExport(OpenDocumentExportSource(), options);
        const ParsedExport parsed = Parse(result.Text);

        // The first DTXFILE or APPENDIX record; the optional records and then appendix 1 must
        // follow from there in order.
        qsizetype firstAppendix = -1;
        for (qsizetype i = 0; i < parsed.records.size() && firstAppendix < 0; ++i) {
            if (parsed.records[i].table == u"APPENDIX" || parsed.records[i].table == u"DTXFILE")
                firstAppendix = i;
        }
        ASSERT_GE(firstAppendix, 0) << c.programme;
        qsizetype next = firstAppendix;
        if (c.documentFile) {
            const ExportedRecord& dtx = parsed.records[next++];
            EXPECT_EQ(dtx.table, QStringLiteral("DTXFILE")) << c.programme;
            // The file record holds only UID and the file's bytes in base64.
            EXPECT_EQ(dtx.Names(), QStringList({ "UID", "DATA" }));
            EXPECT_EQ(
                QByteArray::fromBase64(dtx.Value(QStringLiteral("DATA")).toLatin1()), "DTX document bytes");
        }
        if (c.print) {
            const ExportedRecord& print = parsed.records[next++];
            EXPECT_EQ(print.table, QStringLiteral("APPENDIX")) << c.programme;
            // The print is an APPENDIX with its own element set, a fixed name, a path and the PDF
            // bytes in base64.
            EXPECT_EQ(print.Names(), QStringList({ "UID", "ID_APPENDIX", "ORDER", "NAME", "PATH", "DATA" }));
            EXPECT_EQ(print.Value(QStringLiteral("NAME")),
                QString::fromUtf8("TISKOVÁ SESTAVA FINÁLNĚ ULOŽENÉ ŽÁDOSTI"));
            // PATH comes from the export file name through ExportPdfFileName and ends with the
            // project HASH and a PDF extension.
            EXPECT_EQ(print.Value(QStringLiteral("PATH")), ExportPdfFileName(result.FileName));
            EXPECT_TRUE(print.Value(QStringLiteral("PATH")).endsWith(QStringLiteral("_kx4uzB.PDF")));
            EXPECT_EQ(
                QByteArray::fromBase64(print.Value(QStringLiteral("DATA")).toLatin1()), "%PDF-1.4 print");
        }
        // After the optional records comes appendix 1, the first of the document's own appendices.
        EXPECT_EQ(parsed.records[next].Value(QStringLiteral("NAME")), QString::fromUtf8("volná příloha"))
            << c.programme;
    }

    // A document file that cannot be read is left out without a word.
    state().Configuration().OPName = QStringLiteral("OPRLZ-GP");
    // OPRLZ-GP would write a DTXFILE, so its absence shows that an unreadable path is skipped
    // rather than raising an error.
    ExportOptions options = Options();
    options.DocumentPath = dir.filePath(QStringLiteral("missing.dtx"));
    EXPECT_FALSE(BuildExport(OpenDocumentExportSource(), options).Text.contains(QStringLiteral("<DTXFILE>")));
}

TEST_F(ExportDocument, MainContactTypeRestoredWhenExportFails)
{
    BuildApplication();
    // A table that the export must filter but that lacks the field of the filter.
    AddRow(AddTable(document(), "ACTIVITY_AIM", { Int("ID_ACTIVITY_AIM") }), { { "ID_ACTIVITY_AIM", 1 } });
    EXPECT_ANY_THROW(BuildExport(OpenDocumentExportSource(), Options()));
    Dataset* address = document().Find(QStringLiteral("ADDRESS"));
    ASSERT_TRUE(address->Locate(QStringLiteral("ID_ADDRESS"), 2));
    // Address 2 is back to "J" after the throw, so the temporary "A" for the main contact is
    // undone on the failure path too.
    EXPECT_EQ(address->FieldByName(QStringLiteral("TYPE"))->AsString(), QStringLiteral("J"));
}

// Filters, orders and cursor positions left by the forms must not narrow the export, and each must
// be back in place afterwards.
TEST_F(ExportDocument, FiltersTheFormsLeftOnDoNotNarrowTheExportAndAreRestored)
{
    BuildApplication();
    // What the application form leaves behind: ADDRESS and PERSONS narrowed to the applicant's
    // rows, an indicator filter and an ordering of its own.
    const struct {
        const char* table;
        const char* filter;
        const char* order;
        // Value of the first field on the row the cursor must be on after the export.
        int currentKey;
    } forms[] = {
        { "ADDRESS", "ID_ADDRESS=1", "", 1 },
        { "PERSONS", "ID_PERSON=1", "", 1 },
        { "INDICATOR_VALUE", "ID_INDICATOR=12", "", 2 },
        { "PROJECT_COSTS", "", "NAZEV", 5 },
    };
    for (const auto& f : forms) {
        Dataset& table = *document().Find(QLatin1String(f.table));
        // An empty filter string leaves the table unfiltered.
        if (*f.filter) {
            table.SetFilter(QLatin1String(f.filter));
            table.SetFiltered(true);
        }
        // An empty string keeps the default order; ordered by NAZEV the costs run 3, 5, 1, so
        // First and then the Next below leave the cursor on 5.
        table.SetIndexFieldNames(QLatin1String(f.order));
        table.First();
    }
    document().Find(QStringLiteral("PROJECT_COSTS"))->Next();

    const ParsedExport parsed = Parse(BuildExport(OpenDocumentExportSource(), Options()).Text);
    const QList<ExportedRecord> addresses = parsed.Of(QStringLiteral("ADDRESS"));
    // Both addresses appear despite the ID_ADDRESS=1 filter, and the main contact's address still
    // goes out as "A".
    ASSERT_EQ(addresses.size(), 2);
    EXPECT_EQ(addresses[1].Value(QStringLiteral("ID_ADDRESS")), QStringLiteral("2"));
    EXPECT_EQ(addresses[1].Value(QStringLiteral("TYPE")), QStringLiteral("A"))
        << "the main contact's address";
    EXPECT_EQ(parsed.Of(QStringLiteral("PERSONS")).size(), 2);
    // Indicator 11 is exported although the form's filter showed only 12, which is invalid and
    // stays out.
    ASSERT_EQ(parsed.Of(QStringLiteral("INDICATOR_VALUE")).size(), 1)
        << "valid rows, whatever the form showed";
    EXPECT_EQ(parsed.Of(QStringLiteral("INDICATOR_VALUE"))[0].Value(QStringLiteral("ID_INDICATOR")),
        QStringLiteral("11"));
    // All three cost items are written despite the NAZEV order.
    EXPECT_EQ(parsed.Of(QStringLiteral("PROJECT_COSTS")).size(), 3);

    for (const auto& f : forms) {
        SCOPED_TRACE(f.table);
        const Dataset& table = *document().Find(QLatin1String(f.table));
        // Filter text, filtered flag, order and current row all match the setup above.
        EXPECT_EQ(table.Filter(), QLatin1String(f.filter));
        EXPECT_EQ(table.Filtered(), *f.filter != 0);
        EXPECT_EQ(table.IndexFieldNames(), QLatin1String(f.order));
        EXPECT_EQ(table.Fields().front()->Value().toInt(), f.currentKey);
    }
    Dataset& address = *document().Find(QStringLiteral("ADDRESS"));
    // Unfiltering is needed to reach address 2, which the restored filter hides.
    address.SetFiltered(false);
    ASSERT_TRUE(address.Locate(QStringLiteral("ID_ADDRESS"), 2));
    EXPECT_EQ(address.FieldByName(QStringLiteral("TYPE"))->AsString(), QStringLiteral("J"));
}
