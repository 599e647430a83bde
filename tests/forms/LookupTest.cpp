/*
 * Tests how TestForm's lookup combo boxes get their list datasets. Shared lists point at the code
 * list itself and move with its cursor, while copies are separate snapshots. Filtered copies use
 * the environment's programme code, document tables back both lists and grids, and a missing table
 * fails only when a copy is asked for. Each test gets a fresh FormsEnvironment through env and
 * creates the form as new, with key -1.
 */
#include "FormsTestSupport.h"

#include "document/AppState.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"

#include <gtest/gtest.h>

#include <QFile>

namespace dotarix {
namespace {

class LookupTest : public ::testing::Test {
protected:
    FormsEnvironment env;

    static TNaxDBLookupComboBox* Lookup(TDotarixForm& form, const char* name)
    {
        auto* lookup = form.Component<TNaxDBLookupComboBox>(QLatin1String(name));
        // A non-fatal check: the failure names the control, but the pointer, null or not, is still
        // returned to the caller.
        EXPECT_NE(lookup, nullptr) << name;
        return lookup;
    }
    static Dataset* ListOf(TDotarixForm& form, const char* name)
    {
        DataSource* source = Lookup(form, name)->ListSource();
        // A lookup with no list source gives null rather than a dataset.
        return source ? source->DataSet() : nullptr;
    }
};

TEST_F(LookupTest, SharedListsFollowOneRowAndCopiesKeepTheirOwn)
{
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::New));
    Dataset& measures = FormsEnvironment::CodeList(QStringLiteral("OPATRENI"));
    // Both shared lists get the code list object itself, not an equal copy.
    EXPECT_EQ(ListOf(*form, "tdblcOPATRENI"), &measures);
    EXPECT_EQ(ListOf(*form, "tdblcOPATRENI2"), &measures);

    // A copy asked for together with a filter is not filtered.
    Dataset* copy = ListOf(*form, "tdblcOPATRENI_COPY");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &measures);
    EXPECT_FALSE(copy->Filtered());
    EXPECT_EQ(copy->RecordCount(), 4);

    // The shared list is the same object, so moving measures to row 2 moves it too, while the copy
    // stays on row 1.
    measures.First();
    copy->First();
    measures.Next();
    EXPECT_EQ(ListOf(*form, "tdblcOPATRENI2")->RecNo(), 2);
    EXPECT_EQ(copy->RecNo(), 1);

    // Rows added to the source later do not reach the snapshot.
    measures.AppendRecord({ QStringLiteral("3.1"), QStringLiteral("Nové"), QStringLiteral("JPD2") });
    // The source now has 5 rows, but the copy still has the 4 it started with.
    EXPECT_EQ(copy->RecordCount(), 4);

    // Each list has a data source named after the code list and the control.
    auto* source = form->findChild<DataSource*>(QStringLiteral("OPATRENI__tdblcOPATRENI_COPYDataSource"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->DataSet(), copy);
}

TEST_F(LookupTest, FilteredCopiesUseTheProgrammeCodeAndSelectTheFirstRow)
{
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::New));
    Dataset* filtered = ListOf(*form, "tdblcOPATRENI_OP");
    ASSERT_NE(filtered, nullptr);
    // The filter text is built from OPName set by the environment; it keeps 2 of the 4 rows.
    EXPECT_EQ(filtered->Filter(), QStringLiteral("OPNAME='JPD2'"));
    EXPECT_EQ(filtered->RecordCount(), 2);
    // The first row left after filtering is selected, so the key is "2.1" without any user choice.
    EXPECT_EQ(Lookup(*form, "tdblcOPATRENI_OP")->KeyValue().toString(), QStringLiteral("2.1"));

    // A filter that keeps no row leaves the key unset.
    Dataset* none = ListOf(*form, "tdblcOPATRENI_NONE");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->RecordCount(), 0);
    EXPECT_FALSE(Lookup(*form, "tdblcOPATRENI_NONE")->KeyValue().isValid());
    EXPECT_TRUE(Lookup(*form, "tdblcOPATRENI_NONE")->IsEmpty());
}

TEST_F(LookupTest, DocumentListsAndGridsShowTheOpenDocument)
{
    Dataset& persons = FormsEnvironment::Table(QStringLiteral("PERSONS"));
    // Rows are added before the form is created, in the order ID_PERSON, NAME, FUNCTION.
    persons.AppendRecord({ 1, QStringLiteral("Jana Nováková"), QStringLiteral("statutární zástupce") });
    persons.AppendRecord({ 2, QStringLiteral("Petr Svoboda"), QStringLiteral("kontaktní osoba") });
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::New));
    EXPECT_EQ(ListOf(*form, "tdblcPERSON"), &persons);
    // Key 2 matches the second row, so the displayed text is that row's name.
    Lookup(*form, "tdblcPERSON")->SetKeyValue(2);
    EXPECT_EQ(Lookup(*form, "tdblcPERSON")->Text(), QStringLiteral("Petr Svoboda"));

    auto* grid = form->Component<TNaxDBGrid>(QStringLiteral("tdbgPersons"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->DataSet(), &persons);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    // The column title comes from the form definition, not from the field name NAME.
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Jméno"));
}

TEST_F(LookupTest, MissingSourcesFailOnlyWhenACopyIsAsked)
{
    // The raw fixture text is read so each case can register an altered TestForm.
    QFile file(QStringLiteral(DOTARIX_TEST_DATA_DIR "/TestForm.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    struct Case {
        const char* from;
        const char* to;
        bool fails;
    };
    // Each case swaps one fragment of the text. The second fragment has to match the fixture's
    // line breaks and indentation exactly, or the contains assertion stops the test.
    const Case cases[] = {
        // The shared list of a missing table is merely empty.
        { "'STATICDATA=PERSONS'", "'STATICDATA=NIKDE'", false },
        { "'STATICDATA=OPATRENI'\n          'STATICCOLUMN=NAZEV'\n          'STATICID=ID'\n          "
          "'STATICDATACOPY=TRUE'",
            "'STATICDATA=NIKDE'\n'STATICCOLUMN=NAZEV'\n'STATICID=ID'\n'STATICDATACOPY=TRUE'", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // Clearing the list lets the altered text be registered under TestForm, the name the
        // environment already used.
        AppState::Instance().WindowDefinitionList().Clear();
        QString changed = text;
        ASSERT_TRUE(changed.contains(QLatin1String(c.from)));
        changed.replace(QLatin1String(c.from), QLatin1String(c.to));
        FormsEnvironment::AddDefinition(QStringLiteral("TestForm"), changed);
        // If creation succeeds, the case must not be one expected to fail. If Error is thrown, the
        // case must be one that fails, and the message must name the missing table.
        try {
            std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::New));
            EXPECT_FALSE(c.fails);
        } catch (const Error& error) {
            EXPECT_TRUE(c.fails) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QStringLiteral("NIKDE")));
        }
    }
}

} // namespace
} // namespace dotarix
