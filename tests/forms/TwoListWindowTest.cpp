/*
 * Tests the territory level and district helpers and three two-list selection windows: places of
 * realisation, microregion towns and goal groups. Before each test, the TwoLists fixture resets
 * AppState and sets the programme to SROP. It then fills the static code lists NUTS, NUTS_IV and
 * CILOVE_SKUPINY, plus empty or seeded document tables. TearDown resets AppState again, so no test
 * sees another test's tables. The windows offer rows from a code list and show chosen rows from a
 * document table. The tests check that changes are written back only on OK or a Yes answer.
 * ScriptedPrompts records each prompt and answers with the button set through AnswerButton.
 */
#include "controls/NaxDBGrid.h"
#include "controls/NaxEdit.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "forms/DotarixTwoListWindow.h"
#include "forms/PrjDscGoalGroups.h"
#include "forms/TerritoryRows.h"
#include "platform/Error.h"
#include "store/TNaxClientDatasetList.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>

using namespace dotarix;

namespace {

// One field definition for AddTable. The size is a string length and 0 for other types.
struct Column {
    const char* name;
    FieldType type;
    int size;
};

// Defines the fields, creates the dataset, then appends the rows in the given order. It returns
// the dataset the list added, positioned on its first record.
Dataset* AddTable(TNaxClientDatasetList& list, const char* name, const QList<Column>& columns,
    const QList<QVariantList>& rows)
{
    Dataset* table = list.Add(QLatin1String(name));
    for (const Column& column : columns)
        table->FieldDefs().Add(QLatin1String(column.name), column.type, column.size);
    table->CreateDataSet();
    for (const QVariantList& row : rows)
        table->AppendRecord(row);
    table->First();
    return table;
}

// The NUTS code list: id, name, territory code and programme id.
const QList<Column> kNuts = { { "ID_NUTS", FieldType::Integer, 0 }, { "NAZEV_C", FieldType::String, 50 },
    { "KOD_NUTS", FieldType::String, 12 }, { "ID_PROGRAM", FieldType::Integer, 0 } };
// The shape of a chosen-place table. Its TEMP_ columns carry the name, code, level and district
// copied from the code list.
const QList<Column> kChosenNuts = { { "ID_NUTS", FieldType::Integer, 0 },
    { "TEMP_NUTS_NAME", FieldType::String, 50 }, { "TEMP_NUTS_CODE", FieldType::String, 12 },
    { "TEMP_ID_PROGRAM", FieldType::Integer, 0 }, { "TEMP_NUTS_LEVEL", FieldType::String, 20 },
    { "TEMP_NUTS_OKRES", FieldType::String, 50 }, { "ID_PROJECT", FieldType::Integer, 0 } };
// Goal-group rows. TEMP_ID_OPATRENI ties a row to a measure, and TEMP_VALIDITY is what the
// document filter tests.
const QList<Column> kMeasureItems = { { "ID_PRJ_DSC_GOAL_GROUPS", FieldType::Integer, 0 },
    { "TEMP_DESCRIPTION", FieldType::String, 255 }, { "TEMP_ID_OPATRENI", FieldType::Integer, 0 },
    { "TEMP_VALIDITY", FieldType::Boolean, 0 }, { "ID_PROJECT", FieldType::Integer, 0 } };

// Reads rows by position from 0 to RecordCount. The tests rely on it returning only the rows the
// current filter and index leave visible.
QStringList Names(Dataset* dataset, const char* field)
{
    QStringList names;
    const int index = dataset->FieldByName(QLatin1String(field))->Index();
    for (int row = 0; row < dataset->RecordCount(); ++row)
        names << dataset->RecordValue(row, index).toString();
    return names;
}

class TwoLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting first discards any tables and configuration a previous test left behind.
        AppState::Reset();
        AppState::Instance().Configuration().OPName = QStringLiteral("SROP");
        TNaxClientDatasetList& codeLists = AppState::Instance().StaticDataList();
        // Code lengths 5, 6 and 12 give the levels Kraj, Okres and Obec, so six rows (ids 4 to 9)
        // are municipalities. Rows 7 to 9 contain a quote, a percent sign and a shared "Sto"
        // prefix, which the filter tests use.
        AddTable(codeLists, "NUTS", kNuts,
            { { 1, "Praha", "CZ010", 1 }, { 2, "Praha-západ", "CZ0209", 1 }, { 3, "Prachatice", "CZ0315", 1 },
                { 4, "Prachatice", "CZ0315550736", 1 }, { 5, "PRAŽMO", "CZ0802598968", 1 },
                { 6, "Volary", "CZ0315550850", 1 }, { 7, "O'Brien", "CZ0315000001", 1 },
                { 8, "Sto%", "CZ0315000002", 1 }, { 9, "Stodůlky", "CZ0315000003", 1 } });
        // Districts by code. A municipality such as Volary, CZ0315550850, gets its OKRES from the
        // CZ0315 row.
        AddTable(codeLists, "NUTS_IV",
            { { "ID_NUTS_IV", FieldType::Integer, 0 }, { "NAZEV_C", FieldType::String, 50 },
                { "KOD_NUTS", FieldType::String, 12 } },
            { { 315, "Prachatice", "CZ0315" }, { 802, "Frýdek-Místek", "CZ0802" } });
        // Measure 1 has Mládež and Senioři, and measure 2 has Zemědělci.
        AddTable(codeLists, "CILOVE_SKUPINY",
            { { "ID_CILOVE_SKUPINY", FieldType::Integer, 0 }, { "NAZEV_C", FieldType::String, 255 },
                { "ID_OPATRENI", FieldType::Integer, 0 } },
            { { 11, "Mládež", 1 }, { 12, "Senioři", 1 }, { 21, "Zemědělci", 2 } });
        TNaxClientDatasetList& document = AppState::Instance().DocumentDataList();
        AddTable(document, "PROJECT_NUTS", kChosenNuts, {});
        // The first six columns of kChosenNuts, so this table has no ID_PROJECT column.
        AddTable(document, "MICROREGION_TOWN", kChosenNuts.mid(0, 6), {});
        // One row per measure: Zemědělci, invalid, for measure 2 and Mládež, valid, for measure 1.
        Dataset* groups = AddTable(document, "PRJ_DSC_GOAL_GROUPS", kMeasureItems,
            { { 21, "Zemědělci", 2, false, 1 }, { 11, "Mládež", 1, true, 1 } });
        // Only valid rows are visible. The goal-group test checks that this filter is still in
        // place after saving.
        groups->SetFilter(QStringLiteral("TEMP_VALIDITY = TRUE"));
        groups->SetFiltered(true);
    }
    void TearDown() override { AppState::Reset(); }

    // Appends one character at a time, so each step triggers the edit's text change the way typing
    // would, rather than a single setText.
    static void Type(TNaxEdit* edit, const QString& text)
    {
        for (const QChar c : text)
            edit->setText(edit->text() + c);
    }

    // Declared before scoped, which takes it by reference. Members are destroyed in reverse order,
    // so scoped is released first.
    ScriptedPrompts prompts;
    ScopedPrompts scoped { prompts };
};

} // namespace

TEST(TerritoryRows, LevelNamesByCodeShapeAndProgramme)
{
    ProgrammeConfiguration configuration;
    // Under SROP, the level follows the code length: 3 characters give NUTS 1, 4 give NUTS 2, 5
    // Kraj, 6 Okres and 12 Obec. A trailing space in an Austrian code still yields nuts3. A
    // 12-character Polish code with a name starting in spaces is Gmina under I3A-Polsko but Powiat
    // under I3A-Polsko_DF.
    const struct {
        const char* programme;
        const char* code;
        const char* name;
        const char* level;
    } cases[] = {
        { "SROP", "CZ010", "Praha", "Kraj" },
        { "SROP", "CZ0100", "Praha", "Okres" },
        { "SROP", "CZ0100554782", "Praha", "Obec" },
        { "SROP", "CZ01", "Praha", "NUTS 2" },
        { "SROP", "CZ0", "Česko", "NUTS 1" },
        { "I3A-Sasko", "DED12", "Dresden", "Kraj" }, // German codes follow the generic rule
        { "I3A-Rakousko", "AT1", "Ostösterreich", "R nuts1" },
        { "I3A-Rakousko", "AT12", "Niederösterreich", "R nuts2" },
        { "I3A-Rakousko", "AT124 ", "Waldviertel", "R nuts3" },
        { "I3A-Polsko", "PL51", "Dolnośląskie", "NTS II" },
        { "I3A-Polsko", "PL515", "Jeleniogórski", "NTS III" },
        { "I3A-Polsko", "PL5151", "Powiat x", "Powiat" },
        { "I3A-Polsko", "PL5151000001", "Gmina y", "Gmina" },
        { "I3A-Polsko", "PL5151000001", "  powiat z", "Gmina" },
        { "I3A-Polsko_DF", "PL5151000001", "  powiat z", "Powiat" },
    };
    for (const auto& c : cases) {
        configuration.OPName = QLatin1String(c.programme);
        EXPECT_EQ(TerritoryLevel(QString::fromUtf8(c.code), QString::fromUtf8(c.name), configuration),
            QString::fromUtf8(c.level))
            << c.programme << " " << c.code;
    }
    // A municipality code finds its district through its six-character prefix. A district code
    // itself, or a prefix not in the hash, gives an empty string.
    const QHash<QString, QString> districts { { QStringLiteral("CZ0315"), QStringLiteral("Prachatice") } };
    EXPECT_EQ(TerritoryDistrict(QStringLiteral("CZ0315550850"), districts), QStringLiteral("Prachatice"));
    EXPECT_TRUE(TerritoryDistrict(QStringLiteral("CZ0315"), districts).isEmpty());
    EXPECT_TRUE(TerritoryDistrict(QStringLiteral("CZ0999000001"), districts).isEmpty());
}

TEST(TerritoryRows, PlacesOfferedPerProgramme)
{
    // No programme below offers a unit whose flag is set. CZ0201000001 sits under the flagged
    // CZ0201 and is offered by none either.
    const QVector<TerritoryUnit> units = {
        { QStringLiteral("CZ010"), false },
        { QStringLiteral("CZ020"), true },
        { QStringLiteral("CZ0100"), false },
        { QStringLiteral("CZ0201"), true },
        { QStringLiteral("CZ0201000001"), false }, // below an excluded district
        { QStringLiteral("CZ0100000001"), false },
        { QStringLiteral("CZ0202"), false },
    };
    const struct {
        const char* programme;
        QVector<bool> offered;
    } cases[] = {
        { "OPRLZ-NROS", { true, false, false, false, false, false, false } },
        { "JPD3-NROS", { false, false, true, false, false, false, false } },
        { "SROP", { true, false, true, false, false, true, true } },
        { "JPD2", { true, false, true, false, false, true, true } },
    };
    ProgrammeConfiguration configuration;
    for (const auto& c : cases) {
        configuration.OPName = QLatin1String(c.programme);
        EXPECT_EQ(OfferedPlaces(units, configuration), c.offered) << c.programme;
    }
}

TEST_F(TwoLists, FilterEditsNarrowByPrefixInAnyCaseAndQuoteTheirText)
{
    auto window = std::make_unique<TDotarixTwoListWindow>(nullptr, QStringLiteral("Místa realizace:"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Místa realizace:"));
    window->show();
    Dataset* available = window->Available();
    // PROJECT_NUTS is empty, so all nine NUTS rows are offered.
    ASSERT_EQ(available->RecordCount(), 9);
    // The rows are ordered by name, and O sorts before P, S and V.
    EXPECT_EQ(Names(available, "NAZEV_C").first(), QStringLiteral("O'Brien")) << "sorted by name";
    const QStringList levels = Names(available, "LEVEL");
    EXPECT_TRUE(levels.contains(QStringLiteral("Kraj")));
    EXPECT_TRUE(Names(available, "OKRES").contains(QStringLiteral("Prachatice")));

    // false gives the edits above the available list. The next test uses true for the chosen list.
    const QVector<TNaxEdit*>& filters = window->FilterEdits(false);
    ASSERT_EQ(filters.size(), 3);
    EXPECT_FALSE(filters[0]->isHidden());
    // A case-insensitive prefix: "pra" keeps both Praha rows, both Prachatice rows and PRAŽMO,
    // which makes five.
    Type(filters[0], QStringLiteral("pra"));
    window->grab().save(QStringLiteral("/tmp/dotarix-places-window.png"));
    EXPECT_EQ(available->RecordCount(), 5) << "Praha, Praha-západ, Prachatice twice, PRAŽMO";
    // The second edit matches the OKRES column. The district row CZ0315 has no district of its
    // own, so only the municipality Prachatice stays.
    Type(filters[1], QStringLiteral("PRACH"));
    EXPECT_EQ(Names(available, "NAZEV_C"), QStringList({ "Prachatice" })) << "the district narrows further";
    filters[1]->clear();
    filters[0]->clear();
    EXPECT_EQ(available->RecordCount(), 9) << "no text, no filter";

    const struct {
        const char* text;
        QStringList names;
    } literal[] = { { "o'", { "O'Brien" } }, { "sto%", { "Sto%" } }, { "st_", {} } };
    for (const auto& c : literal) {
        filters[0]->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(Names(available, "NAZEV_C"), c.names) << c.text;
    }
    // Quotes in the text are doubled, a % is appended for the prefix match, and both sides are
    // compared in upper case.
    EXPECT_EQ(TwoListWindow::FilterClause(QStringLiteral("NAZEV_C"), QStringLiteral("o'b")),
        QStringLiteral("upper(NAZEV_C) like upper('o''b%')"));
}

TEST_F(TwoLists, MovingAndSavingReplacesTheDocumentTable)
{
    Dataset* places = AppState::Instance().DocumentDataList().Find(QStringLiteral("PROJECT_NUTS"));
    // Volary is chosen before the window opens, so it must be left out of the offer.
    places->AppendRecord({ 6, "Volary", "CZ0315550850", 1, "Obec", "Prachatice", 1 });
    auto window = std::make_unique<TDotarixTwoListWindow>(nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Výběr míst realizace"));
    window->show();
    EXPECT_EQ(window->Available()->RecordCount(), 8) << "the chosen Volary is not offered";
    EXPECT_EQ(window->Chosen()->RecordCount(), 1);

    window->FilterEdits(false)[0]->setText(QStringLiteral("praha"));
    // Under the "praha" filter, bAddAll moves only the two visible rows, so one chosen row becomes
    // three. The filtered available list is then empty, which disables bAdd.
    window->Button("bAddAll")->click();
    EXPECT_EQ(window->Chosen()->RecordCount(), 3) << ">> moves the rows the list shows";
    EXPECT_FALSE(window->Button("bAdd")->isEnabled());
    window->FilterEdits(true)[0]->setText(QStringLiteral("vol"));
    // The "vol" filter on the chosen list leaves only Volary, so bRem returns it to the available
    // list.
    window->Button("bRem")->click();
    window->FilterEdits(true)[0]->setText(QStringLiteral("praha-"));
    EXPECT_TRUE(window->Button("bOK")->isEnabled());
    // OK saves without a prompt, even though the "praha-" filter now hides Praha.
    window->Button("bOK")->click();

    EXPECT_TRUE(prompts.Calls().isEmpty());
    EXPECT_FALSE(window->isVisible());
    places->SetIndexFieldNames(QStringLiteral("TEMP_NUTS_NAME"));
    EXPECT_EQ(Names(places, "TEMP_NUTS_NAME"), QStringList({ "Praha", "Praha-západ" }))
        << "rows the chosen list's own filter hides are chosen all the same";
    places->First();
    // Praha's code CZ010 has five characters, so its stored level is Kraj. The window leaves
    // ID_PROJECT Null.
    EXPECT_EQ(places->FieldByName(QStringLiteral("TEMP_NUTS_LEVEL"))->AsString(), QStringLiteral("Kraj"));
    EXPECT_TRUE(places->FieldByName(QStringLiteral("ID_PROJECT"))->IsNull());
}

TEST_F(TwoLists, ClosingAsksOnlyAfterAChange)
{
    auto untouched = std::make_unique<TMicroregion>(nullptr);
    untouched->show();
    // Only the six 12-character codes, ids 4 to 9, are municipalities.
    EXPECT_EQ(Names(untouched->Available(), "NAZEV_C").size(), 6) << "municipalities only";
    untouched->close();
    EXPECT_FALSE(untouched->isVisible());
    EXPECT_TRUE(prompts.Calls().isEmpty()) << "Storno without a touch closes silently";

    auto scrolled = std::make_unique<TMicroregion>(nullptr);
    scrolled->show();
    // Merely moving the cursor in the offer counts as a change, so closing now asks.
    scrolled->Available()->Next();
    // The scripted Cancel answer leaves the window open.
    prompts.AnswerButton(PromptButton::Cancel);
    scrolled->Button("bCancel")->click();
    EXPECT_EQ(prompts.LastCall().text, QStringLiteral("Chcete před zavřením okna uložit změny?"));
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Uložit změny?"));
    EXPECT_TRUE(scrolled->isVisible()) << "Cancel keeps the window";

    scrolled->Button("bAdd")->click();
    // Adding a row and answering Yes on close writes the single chosen town to MICROREGION_TOWN.
    prompts.AnswerButton(PromptButton::Yes);
    scrolled->close();
    EXPECT_FALSE(scrolled->isVisible());
    EXPECT_EQ(
        AppState::Instance().DocumentDataList().Find(QStringLiteral("MICROREGION_TOWN"))->RecordCount(), 1)
        << "Yes saves";
}

TEST_F(TwoLists, GoalGroupsKeepOtherMeasuresAndViewModeMovesNothing)
{
    Dataset* groups = AppState::Instance().DocumentDataList().Find(QStringLiteral("PRJ_DSC_GOAL_GROUPS"));
    // Not in view mode, for measure 1. Mládež is already chosen there, so only Senioři remains to
    // offer.
    auto window = std::make_unique<TPrjDscGoalGroups>(nullptr, false, QVariant(1));
    window->show();
    EXPECT_EQ(Names(window->Available(), "NAZEV_C"), QStringList({ "Senioři" }));
    EXPECT_EQ(Names(window->Chosen(), "TEMP_DESCRIPTION"), QStringList({ "Mládež" }));
    window->Button("bAdd")->click();
    window->Button("bOK")->click();
    // Saving restores the document filter. Unfiltered, the table holds Zemědělci from measure 2
    // plus Mládež and Senioři.
    EXPECT_EQ(groups->Filter(), QStringLiteral("TEMP_VALIDITY = TRUE"));
    EXPECT_TRUE(groups->Filtered());
    groups->SetFiltered(false);
    EXPECT_EQ(groups->RecordCount(), 3) << "the other measure's row stays";
    EXPECT_TRUE(Names(groups, "TEMP_DESCRIPTION").contains(QStringLiteral("Zemědělci")));

    auto none = std::make_unique<TPrjDscGoalGroups>(nullptr, false, QVariant());
    none->show();
    EXPECT_EQ(none->Available()->RecordCount(), 0) << "no measure, no items";

    // In view mode, the move buttons are disabled and OK is hidden. Closing after moving the
    // cursor asks nothing.
    auto view = std::make_unique<TPrjDscGoalGroups>(nullptr, true, QVariant(2));
    view->show();
    for (const char* name : { "bAdd", "bAddAll", "bRem", "bRemAll" })
        EXPECT_FALSE(view->Button(name)->isEnabled()) << name;
    EXPECT_TRUE(view->Button("bOK")->isHidden());
    view->Available()->Next();
    view->close();
    EXPECT_TRUE(prompts.Calls().isEmpty());
}

TEST_F(TwoLists, AMissingCodeListIsReportedInCzech)
{
    // The reset removes the NUTS code list, so building the window must throw Error. Reaching FAIL
    // means nothing was thrown.
    AppState::Reset();
    try {
        TMicroregion window(nullptr);
        FAIL() << "built without its code list";
    } catch (const Error& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Číselník NUTS není k dispozici, výběr nelze otevřít."));
    }
}
