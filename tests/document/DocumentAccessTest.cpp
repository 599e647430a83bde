/*
 * Tests the helpers that reach the AppState document tables through "TABLE.FIELD" paths or table
 * names, and the key, filter, log and version helpers built on them. The DocumentAccess fixture
 * builds a fresh document for each test: PROJECT with one row, empty VERSION and VERSION_LOG
 * tables, and ADDRESS with four rows, of which keys 1, 3 and 4 have TYPE 'S'. AppState::Reset runs
 * before and after each test, because the tables and configuration live in a process-wide
 * singleton. The DocumentValues and AppStateReset tests do not use the fixture.
 */
#include "document/DocumentAccess.h"
#include "document/AppState.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

class DocumentAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes first so that tables or configuration left by an earlier test cannot collide
        // with the tables added below.
        AppState::Reset();
        TNaxClientDatasetList& document = AppState::Instance().DocumentDataList();
        Dataset* project = document.Add(QStringLiteral("PROJECT"));
        project->FieldDefs().Add(QStringLiteral("ID_PROJECT"), FieldType::Integer);
        project->FieldDefs().Add(QStringLiteral("UID"), FieldType::String, 38);
        project->FieldDefs().Add(QStringLiteral("HASH"), FieldType::String, 6);
        project->CreateDataSet();
        // AppendRecord fills fields in definition order, so HASH stays null until the set-value
        // test writes it.
        project->AppendRecord({ 1, QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}") });

        Dataset* version = document.Add(QStringLiteral("VERSION"));
        version->FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
        version->FieldDefs().Add(QStringLiteral("STREAM_NAME"), FieldType::String, 50);
        version->FieldDefs().Add(QStringLiteral("APP_NAME"), FieldType::String, 100);
        version->FieldDefs().Add(QStringLiteral("APP_VERSION"), FieldType::String, 30);
        version->FieldDefs().Add(QStringLiteral("FINAL_SAVE_DATE"), FieldType::DateTime);
        version->FieldDefs().Add(QStringLiteral("DTX_FILENAME"), FieldType::String, 255);
        version->CreateDataSet();

        Dataset* log = document.Add(QStringLiteral("VERSION_LOG"));
        log->FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
        log->FieldDefs().Add(QStringLiteral("LOG_DATE"), FieldType::DateTime);
        log->FieldDefs().Add(QStringLiteral("OPERATION"), FieldType::String, 50);
        log->FieldDefs().Add(QStringLiteral("VALUE"), FieldType::Memo);
        log->CreateDataSet();

        Dataset* address = document.Add(QStringLiteral("ADDRESS"));
        address->FieldDefs().Add(QStringLiteral("ID_ADDRESS"), FieldType::Integer);
        address->FieldDefs().Add(QStringLiteral("TYPE"), FieldType::String, 1);
        address->FieldDefs().Add(QStringLiteral("TEMP_VALIDITY"), FieldType::Boolean);
        address->CreateDataSet();
        // The TYPE values are laid out so that the filter TYPE = 'S' selects keys 1, 3 and 4 and
        // hides key 2. The filter tests depend on exactly this layout.
        address->AppendRecord({ 1, QStringLiteral("S"), false });
        address->AppendRecord({ 2, QStringLiteral("J"), false });
        address->AppendRecord({ 3, QStringLiteral("S"), false });
        address->AppendRecord({ 4, QStringLiteral("S"), false });
    }
    void TearDown() override { AppState::Reset(); }

    Dataset& Table(const char* name) { return DocumentTable(QString::fromLatin1(name)); }
};

// Walks table from First to Eof in its current index and filter and collects field as an integer
// from each visible row. The cursor is left at Eof.
QList<int> Keys(Dataset& table, const char* field)
{
    QList<int> keys;
    for (table.First(); !table.Eof(); table.Next())
        keys.append(table.FieldByName(QString::fromLatin1(field))->AsInteger());
    return keys;
}

} // namespace

TEST_F(DocumentAccess, PathsIgnoreLetterCaseOfTheTable)
{
    // The table part of a path matches in any letter case. An unknown field raises DatasetError
    // and an unknown table raises Error.
    EXPECT_EQ(GetDocumentValue(QStringLiteral("project.uid")).toString(),
        QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    EXPECT_EQ(DocumentField(QStringLiteral("Project.ID_PROJECT"))->AsInteger(), 1);
    EXPECT_THROW(GetDocumentValue(QStringLiteral("PROJECT.NO_SUCH_FIELD")), DatasetError);
    EXPECT_THROW(GetDocumentValue(QStringLiteral("NO_TABLE.UID")), Error);
}

TEST_F(DocumentAccess, SetDocumentValueOnAnEmptyTableDoesNothing)
{
    // VERSION has no rows. The write must not throw and must not append a row, and the table must
    // stay in Browse state. On PROJECT, which has a row, the value is posted and the table returns
    // to Browse.
    EXPECT_NO_THROW(
        SetDocumentValue(QStringLiteral("VERSION.FINAL_SAVE_DATE"), QDateTime::currentDateTime()));
    EXPECT_TRUE(Table("VERSION").IsEmpty());
    EXPECT_EQ(Table("VERSION").State(), DatasetState::Browse);

    SetDocumentValue(QStringLiteral("PROJECT.HASH"), QStringLiteral("A1B2C3"));
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.HASH")).toString(), QStringLiteral("A1B2C3"));
    EXPECT_EQ(Table("PROJECT").State(), DatasetState::Browse);
}

TEST_F(DocumentAccess, AppendWithNextKeySeesRowsHiddenByTheFilter)
{
    Dataset& log = Table("VERSION_LOG");
    // Passing -1 as the value makes AppendWithNextKey choose the key itself. Here it gives 1 on
    // the empty log, while an explicit 7 is stored as given.
    EXPECT_EQ(AppendWithNextKey(log, QStringLiteral("ID"), -1, 0), 1);
    AppendWithNextKey(log, QStringLiteral("ID"), 7, 0);
    ApplyFilter(log, QStringLiteral("ID < 5"));
    ASSERT_EQ(log.RecordCount(), 1);
    // Only row 1 is visible, yet the key is 8. The maximum is therefore taken over every row,
    // including those the filter hides, and the filter is switched off.
    EXPECT_EQ(AppendWithNextKey(QStringLiteral("version_log"), QStringLiteral("ID"), -1, 0), 8);
    EXPECT_FALSE(log.Filtered());
    EXPECT_EQ(log.FieldByName(QStringLiteral("ID"))->AsInteger(), 8); // the new row is current
    // The last argument is a floor: with rows up to 8 and a floor of 1000, the next key is 1000 +
    // 1 = 1001.
    EXPECT_EQ(AppendWithNextKey(log, QStringLiteral("ID"), -1, 1000), 1001);
}

TEST_F(DocumentAccess, MaxKeyValueTakesTheFloorWhenLarger)
{
    struct Case {
        const char* table;
        double floor;
        double expected;
    };
    // ADDRESS keys reach 4, so a floor of 0 gives 4 and a floor of 999 gives 999. The empty
    // VERSION_LOG returns the floor itself, including a negative one.
    const Case cases[] = {
        { "ADDRESS", 0, 4 },
        { "ADDRESS", 999, 999 },
        { "VERSION_LOG", 0, 0 },
        { "VERSION_LOG", -5, -5 },
    };
    for (const Case& c : cases) {
        const QString field = QLatin1String(c.table) == QLatin1String("ADDRESS")
            ? QStringLiteral("ID_ADDRESS")
            : QStringLiteral("ID");
        EXPECT_EQ(MaxKeyValue(QString::fromLatin1(c.table), field, c.floor), c.expected)
            << c.table << c.floor;
    }
    // This filter hides every ADDRESS row, and the maximum is still 4, so MaxKeyValue reads hidden
    // rows too.
    ApplyFilter(QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS = -1"));
    EXPECT_EQ(MaxKeyValue(QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS"), 0), 4);
}

TEST_F(DocumentAccess, SetFieldInAllRowsKeepsTheFilterAndReachesEveryRow)
{
    Dataset& address = Table("ADDRESS");
    // SetFieldInAllRows applies the filter, writes the value into each selected row and leaves
    // that filter on the table. The unfiltered walk below shows that only the 'J' row (key 2)
    // keeps false.
    SetFieldInAllRows(address, QStringLiteral("TYPE = 'S'"), QStringLiteral("TEMP_VALIDITY"), true);
    EXPECT_TRUE(address.Filtered());
    EXPECT_EQ(address.Filter(), QStringLiteral("TYPE = 'S'"));
    EXPECT_EQ(Keys(address, "ID_ADDRESS"), (QList<int> { 1, 3, 4 }));
    address.SetFiltered(false);
    QList<bool> validity;
    for (address.First(); !address.Eof(); address.Next())
        validity.append(address.FieldByName(QStringLiteral("TEMP_VALIDITY"))->AsBoolean());
    EXPECT_EQ(validity, (QList<bool> { true, false, true, true }));

    // The new value takes each row out of the filter: still every row changes.
    SetFieldInAllRows(address, QStringLiteral("TYPE = 'S'"), QStringLiteral("TYPE"), QStringLiteral("A"));
    // After the update no row matches TYPE = 'S', so the still-filtered table looks empty. The
    // unfiltered walk shows that rows 1, 3 and 4 all became "A".
    EXPECT_TRUE(address.IsEmpty());
    address.SetFiltered(false);
    QStringList types;
    for (address.First(); !address.Eof(); address.Next())
        types.append(address.FieldByName(QStringLiteral("TYPE"))->AsString());
    EXPECT_EQ(types, (QStringList { "A", "J", "A", "A" }));

    // An empty filter string reaches every row and leaves the table unfiltered.
    SetFieldInAllRows(QStringLiteral("ADDRESS"), QString(), QStringLiteral("TEMP_VALIDITY"), false);
    EXPECT_FALSE(address.Filtered());
}

TEST_F(DocumentAccess, DeleteRowsDeletesWhatTheFilterSelects)
{
    // DeleteRows leaves its filter on the table. Once unfiltered, only key 2, which never matched,
    // remains.
    DeleteRows(QStringLiteral("ADDRESS"), QStringLiteral("TYPE = 'S'"));
    Dataset& address = Table("ADDRESS");
    EXPECT_TRUE(address.Filtered());
    EXPECT_TRUE(address.IsEmpty());
    address.SetFiltered(false);
    EXPECT_EQ(Keys(address, "ID_ADDRESS"), (QList<int> { 2 }));
}

TEST_F(DocumentAccess, LogEntriesCarryTheIdentifierSuffixOnlyWhenAsked)
{
    AppState::Instance().Configuration().OPName = QStringLiteral("OPRLZ-GP");
    // AddLogEntry appends a VERSION_LOG row with the next ID, the current time, the operation and
    // the value. When the last argument is true, the value gets a suffix with StaticDataUID,
    // WindowDefsUID and OPName, here empty, empty and the configured name.
    AddLogEntry(QStringLiteral("Save as (old file:)"), QStringLiteral("/data/old.dtx"), false);
    AddLogEntry(QStringLiteral("Request rename"), QString::fromUtf8("Nová škola"), true);
    Dataset& log = Table("VERSION_LOG");
    // Indexing on ID makes Keys and First/Next visit the two entries in key order.
    log.SetIndexFieldNames(QStringLiteral("ID"));
    EXPECT_EQ(Keys(log, "ID"), (QList<int> { 1, 2 }));
    log.First();
    EXPECT_EQ(
        log.FieldByName(QStringLiteral("OPERATION"))->AsString(), QStringLiteral("Save as (old file:)"));
    EXPECT_EQ(log.FieldByName(QStringLiteral("VALUE"))->AsString(), QStringLiteral("/data/old.dtx"));
    EXPECT_LT(
        qAbs(log.FieldByName(QStringLiteral("LOG_DATE"))->AsDateTime().secsTo(QDateTime::currentDateTime())),
        5);
    log.Next();
    EXPECT_EQ(log.FieldByName(QStringLiteral("VALUE"))->AsString(),
        QString::fromUtf8("Nová škola (StaticDataUID=, WindowDefsUID=, OPName=OPRLZ-GP)"));

    // Clearing the document list removes VERSION_LOG. AddLogEntry must then absorb the failure
    // instead of throwing.
    AppState::Instance().DocumentDataList().Clear();
    EXPECT_NO_THROW(AddLogEntry(QStringLiteral("Unlock"), QString(), false)); // swallowed
}

TEST_F(DocumentAccess, StampVersionAppendsTheVersionRow)
{
    AppState::Instance().Configuration().OPName = QStringLiteral("JPD2-AKCE");
    AppState::Instance().Configuration().AppName = QString::fromUtf8("Žádost JPD2");
    AppState::Instance().VersionText = QStringLiteral("1.2.3");
    // StampVersion appends a VERSION row with ID 1 and copies the configured OPName, AppName and
    // VersionText into STREAM_NAME, APP_NAME and APP_VERSION.
    StampVersion();
    Dataset& version = Table("VERSION");
    ASSERT_EQ(version.RecordCount(), 1);
    EXPECT_EQ(version.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
    EXPECT_EQ(version.FieldByName(QStringLiteral("STREAM_NAME"))->AsString(), QStringLiteral("JPD2-AKCE"));
    EXPECT_EQ(version.FieldByName(QStringLiteral("APP_NAME"))->AsString(), QString::fromUtf8("Žádost JPD2"));
    EXPECT_EQ(version.FieldByName(QStringLiteral("APP_VERSION"))->AsString(), QStringLiteral("1.2.3"));
}

TEST(DocumentValues, TextAndNumberConversions)
{
    // Empty or whitespace-only text becomes an invalid QVariant. Any other text is kept exactly,
    // including its surrounding spaces.
    EXPECT_FALSE(TextToValue(QString()).isValid());
    EXPECT_FALSE(TextToValue(QStringLiteral("  \t ")).isValid());
    EXPECT_EQ(TextToValue(QStringLiteral(" a ")), QVariant(QStringLiteral(" a ")));

    struct Case {
        QVariant value;
        double number;
    };
    const Case cases[] = {
        { QVariant(), 0 },
        { QVariant(42), 42 },
        { QVariant(2.5), 2.5 },
        { QVariant(QStringLiteral("1,25")), 1.25 }, // the Czech locale of the tests
        { QVariant(QStringLiteral("1.25")), 1.25 },
    };
    // ValueToNumber maps an invalid value to 0, passes numbers through and parses text with either
    // a comma or a dot as the decimal separator. Text that is no number raises Error.
    for (const Case& c : cases)
        EXPECT_EQ(ValueToNumber(c.value), c.number) << c.value.toString().toStdString();
    EXPECT_THROW(ValueToNumber(QVariant(QStringLiteral("abc"))), Error);
}

TEST(AppStateReset, PutsEveryValueBack)
{
    AppState& state = AppState::Instance();
    // Every value set here differs from its default; CheckBoxChecked is set to "X" so that the
    // reset back to "A" is observable.
    state.CurrentPaymentId = 12;
    state.Closing = true;
    state.CheckBoxChecked = QStringLiteral("X");
    state.Configuration().OPName = QStringLiteral("EQUAL");
    state.StaticDataList().Add(QStringLiteral("OPATRENI"));
    state.WindowDefinitionList().Add(QStringLiteral("MainForm"));
    // Reset must restore each changed value: the payment id to -1, Closing to false, the three
    // check-box letters, an empty OPName, and no entries in the code-list or window-definition
    // lists.
    AppState::Reset();
    EXPECT_EQ(state.CurrentPaymentId, -1);
    EXPECT_FALSE(state.Closing);
    EXPECT_EQ(state.CheckBoxUnchecked, QStringLiteral("N"));
    EXPECT_EQ(state.CheckBoxChecked, QStringLiteral("A"));
    EXPECT_EQ(state.CheckBoxGrayed, QStringLiteral("S"));
    EXPECT_TRUE(state.Configuration().OPName.isEmpty());
    EXPECT_EQ(state.StaticDataList().Count(), 0);
    EXPECT_EQ(state.WindowDefinitionList().Count(), 0);
}
