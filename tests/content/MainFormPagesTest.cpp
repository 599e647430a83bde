/*
 * Tests of the main form's page behaviour, each building the form from definition text in the
 * object/end format for a given programme code. Page, PageControl and Buttons put that text
 * together; MainFormFixture turns it into a TMainForm. Show switches the page control's current
 * page, which is the event these tests use to run a page's refresh step. Each test then reads the
 * controls, the document tables and the form's Modified flag, or the prompts recorded by the
 * fixture, to check what the step left behind.
 */
#include "MainFormTestSupport.h"

#include "controls/NaxCheckBoxGrid.h"
#include "controls/NaxNumEdit.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dotarix::test {
namespace {

// Builds a tab sheet whose object name and caption are both the given name, with the content
// nested before its end. For example, Page("X") gives "object X: TTabSheet\nCaption = 'X'\nend\n".
QString Page(const QString& name, const QString& content = QString())
{
    return QStringLiteral("object %1: TTabSheet\nCaption = '%1'\n%2end\n").arg(name, content);
}

// The page control is always named pcGroups and names the pcGroupsChange and pcGroupsChanging
// handlers, so switching pages in these tests goes through the form's own page-change handlers.
QString PageControl(const QString& pages)
{
    return QStringLiteral("object pcGroups: TPageControl\nWidth = 600\nHeight = 400\n"
                          "OnChange = pcGroupsChange\nOnChanging = pcGroupsChanging\n%1end\n")
        .arg(pages);
}

// Emits four buttons named prefix plus suffix. For example, "bACTION" yields bACTION_NEW,
// bACTION_EDIT, bACTION_VIEW and bACTION_DELETE, the names the grid pages enable and disable.
QString Buttons(const QString& prefix)
{
    QString text;
    for (const char* suffix : { "_NEW", "_EDIT", "_VIEW", "_DELETE" })
        text += QStringLiteral("object %1%2: TButton\nend\n").arg(prefix, QLatin1String(suffix));
    return text;
}

// Finds the page by object name and makes it the current tab, so the form's change handler runs as
// if the user had clicked the tab.
void Show(TMainForm& form, const QString& page)
{
    form.PageControl()->setCurrentWidget(qobject_cast<QWidget*>(form.FindComponent(page)));
}

// QWidget::isEnabled is also false when a parent is disabled, so this reads the state the user
// would actually see.
bool Enabled(TMainForm& form, const QString& name)
{
    return form.Component<QWidget>(name)->isEnabled();
}

// Shows that the value helpers tolerate a name with no control behind it, and that ControlShown
// counts a control on a tab with TabVisible = False as hidden.
TEST(MainFormPages, HelpersAnswerForMissingControlsToo)
{
    MainFormFixture fixture(QStringLiteral("SROP"));
    TMainForm& form = fixture.Build(
        PageControl(Page(QStringLiteral("PROGRAM_"), QStringLiteral("object tneA: TNaxNumEdit\nend\n"))
            + QStringLiteral("object HIDDEN_: TTabSheet\nTabVisible = False\n"
                             "object tneB: TNaxNumEdit\nend\nend\n")));
    EXPECT_EQ(form.EditValue(QStringLiteral("tneMissing")), 0);
    form.SetEditValue(QStringLiteral("tneMissing"), 5); // nothing to do, no error
    EXPECT_FALSE(form.ControlShown(QStringLiteral("tneMissing")));
    EXPECT_TRUE(form.ControlShown(QStringLiteral("tneA")));
    EXPECT_FALSE(form.ControlShown(QStringLiteral("tneB"))); // on a hidden tab

    form.SetModified(false);
    form.SetEditValue(QStringLiteral("tneA"), 0); // shows 0 already: no change raised
    EXPECT_FALSE(form.Modified());
    // 12.5 differs from the 0 shown, so this write counts as a user change and sets Modified.
    form.SetEditValue(QStringLiteral("tneA"), 12.5);
    EXPECT_EQ(form.EditValue(QStringLiteral("tneA")), 12.5);
    EXPECT_TRUE(form.Modified());
}

// The timetable grids head their first column with a year label. The number in brackets is the
// year of the programme's start date plus the year index minus one, and it is left out when that
// date is empty.
TEST(MainFormPages, TimetableHeadersCarryTheYearOfTheProjectStart)
{
    // start and start1 are ISO dates for PRJ_PROJECT_START and PRJ_PROJECT_START1, or empty for no
    // date. first and fifth are the expected heads of column 0 in the grids for years 1 and 5.
    struct Case {
        const char* code;
        const char* start;
        const char* start1;
        const char* first;
        const char* fifth;
    };
    // OPRLZ-GP takes its year from PRJ_PROJECT_START (2005 gives 2005 up to 2009), while
    // OPRLZ-NROS takes it from PRJ_PROJECT_START1 (2007 gives 2007 up to 2011). In the JPD3 cases
    // the year is dropped, whether or not a start date is given.
    const Case cases[] = {
        { "OPRLZ-GP", "2005-03-01", "2009-01-01", "Klíčová aktivita / 1. rok (2005)",
            "Klíčová aktivita / 5. rok (2009)" },
        { "OPRLZ-NROS", "2005-03-01", "2007-01-01", "Klíčová aktivita / 1. rok (2007)",
            "Klíčová aktivita / 5. rok (2011)" },
        { "JPD3-NROS", "2005-03-01", "", "Klíčová aktivita / 1. rok", "Klíčová aktivita / 5. rok" },
        { "JPD3-TA", "", "", "Klíčová aktivita / 1. rok", "Klíčová aktivita / 5. rok" },
    };
    // Five grids of 12 columns and 1 row, named YEAR1 to YEAR5. Only the first and last are
    // checked below.
    QString grids;
    for (int i = 1; i <= 5; ++i)
        grids += QStringLiteral(
            "object tcbgKEY_ACTIVITY_TIMETABLE_YEAR%1: TNaxCheckBoxGrid\nCols = 12\nRows = 1\nend\n")
                     .arg(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MainFormFixture fixture(QString::fromLatin1(c.code));
        TMainForm& form
            = fixture.Build(PageControl(Page(QStringLiteral("PROJECT"),
                                            QStringLiteral("object PRJ_PROJECT_START: TNax2DateEdit\nend\n"
                                                           "object PRJ_PROJECT_START1: TNax2DateEdit\nend\n"))
                + Page(QStringLiteral("tsKEY_ACTIVITY_TIMETABLE"), grids)));
        for (const auto& [name, text] :
            { std::pair { "PRJ_PROJECT_START", c.start }, std::pair { "PRJ_PROJECT_START1", c.start1 } }) {
            // An empty string does not parse, so the edit gets a null DBValue rather than an
            // invalid date.
            const QDate date = QDate::fromString(QLatin1String(text), Qt::ISODate);
            form.FindComponent(QLatin1String(name))
                ->setProperty("DBValue", date.isValid() ? QVariant(date) : QVariant());
        }
        Show(form, QStringLiteral("tsKEY_ACTIVITY_TIMETABLE"));
        EXPECT_EQ(form.Component<TNaxCheckBoxGrid>(QStringLiteral("tcbgKEY_ACTIVITY_TIMETABLE_YEAR1"))
                      ->ColHead()
                      .value(0),
            QString::fromUtf8(c.first));
        EXPECT_EQ(form.Component<TNaxCheckBoxGrid>(QStringLiteral("tcbgKEY_ACTIVITY_TIMETABLE_YEAR5"))
                      ->ColHead()
                      .value(0),
            QString::fromUtf8(c.fifth));
    }

    // A definition of these programmes without their own start edit shows the project start.
    MainFormFixture fixture(QStringLiteral("OPRLZ-NROS"));
    // With no PRJ_PROJECT_START1 control in this definition, the NROS heading falls back to the
    // 2005 of PRJ_PROJECT_START.
    TMainForm& form = fixture.Build(PageControl(
        Page(QStringLiteral("PROJECT"), QStringLiteral("object PRJ_PROJECT_START: TNax2DateEdit\nend\n"))
        + Page(QStringLiteral("tsKEY_ACTIVITY_TIMETABLE"), grids)));
    form.FindComponent(QStringLiteral("PRJ_PROJECT_START"))->setProperty("DBValue", QDate(2005, 3, 1));
    Show(form, QStringLiteral("tsKEY_ACTIVITY_TIMETABLE"));
    EXPECT_EQ(form.Component<TNaxCheckBoxGrid>(QStringLiteral("tcbgKEY_ACTIVITY_TIMETABLE_YEAR1"))
                  ->ColHead()
                  .value(0),
        QStringLiteral("Klíčová aktivita / 1. rok (2005)"));
}

// Each case gives the open mode, whether ACTION has rows, and the expected enabling of the New,
// Edit/Delete and View buttons. Edit mode always allows New. Edit, Delete and View need a row, and
// View mode leaves only View usable.
TEST(MainFormPages, GridPagesKeepTheRowAndLetOnlyViewButtonsWorkWhenViewing)
{
    struct Case {
        OpenMode mode;
        bool rows;
        bool newEnabled;
        bool editEnabled;
        bool viewEnabled;
    };
    const Case cases[] = {
        { OpenMode::Edit, false, true, false, false },
        { OpenMode::Edit, true, true, true, true },
        { OpenMode::View, true, false, false, true },
        { OpenMode::View, false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "mode " << static_cast<int>(c.mode) << (c.rows ? " with rows" : " empty"));
        MainFormFixture fixture(QStringLiteral("SROP"));
        // The rows are added after the fixture exists and before Build, so the form sees them when
        // it is created.
        Dataset& actions = DocumentTable(QStringLiteral("ACTION"));
        if (c.rows) {
            for (int key : { 7, 8, 9 })
                AppendWithNextKey(actions, QStringLiteral("ID_ACTION"), key, 0);
            // The cursor is left on the middle row so that the check below can tell that showing
            // the page did not move it.
            actions.Locate(QStringLiteral("ID_ACTION"), 8);
        }
        TMainForm& form
            = fixture.Build(PageControl(Page(QStringLiteral("PROGRAM_"))
                                + Page(QStringLiteral("tsACTION"), Buttons(QStringLiteral("bACTION")))),
                c.mode);
        Show(form, QStringLiteral("tsACTION"));
        EXPECT_EQ(Enabled(form, QStringLiteral("bACTION_NEW")), c.newEnabled);
        EXPECT_EQ(Enabled(form, QStringLiteral("bACTION_EDIT")), c.editEnabled);
        EXPECT_EQ(Enabled(form, QStringLiteral("bACTION_DELETE")), c.editEnabled);
        EXPECT_EQ(Enabled(form, QStringLiteral("bACTION_VIEW")), c.viewEnabled);
        if (c.rows) {
            EXPECT_EQ(actions.FieldByName(QStringLiteral("ID_ACTION"))->Value().toInt(), 8);
        }
    }
}

// Rows are added to PERIOD, SUBJECT and OTHER_PROJECT before Build. Each Show below is followed by
// checks on that page only.
TEST(MainFormPages, EveryPageRunsItsOwnStep)
{
    // One form with every page the refresh knows; each row shows the page and checks what its
    // step leaves behind.
    MainFormFixture fixture(QStringLiteral("OPRLZ-GP"));
    Dataset& periods = DocumentTable(QStringLiteral("PERIOD"));
    for (double cost : { 100.0, 250.5 }) {
        // Only the row whose returned key is 1 gets a disclaimed amount. The HARMONOGRAM sums are
        // therefore 100 + 250.5 = 350.5 for cost and 10 for disclaimed, with the null row adding
        // nothing.
        const double key = AppendWithNextKey(periods, QStringLiteral("ID_PERIOD"), -1, 0);
        SetDocumentValue(QStringLiteral("PERIOD.PERIOD_COST"), cost);
        SetDocumentValue(QStringLiteral("PERIOD.PERIOD_DISCLAIMED"), key == 1 ? QVariant(10) : QVariant());
    }
    for (int key : { 1001, 1002 }) { // the applicant's row 1 comes with the template
        AppendWithNextKey(QStringLiteral("SUBJECT"), QStringLiteral("ID_SUBJECT"), key, 0);
        // Together with the template's row, SUBJECT then holds three rows. After PARTNERS is
        // shown, both the label and the table's record count are expected to read 2.
        SetDocumentValue(QStringLiteral("SUBJECT.ID_APPLICATION_TYPE"), 2);
    }
    AppendWithNextKey(QStringLiteral("OTHER_PROJECT"), QStringLiteral("ID_OTHER_PROJECT"), 1, 0);
    // Each page carries the controls its step works on, set up opposite to the expected outcome.
    // The description buttons start disabled, OTA_APPLICATIONS starts checked, and
    // REALIZATION_GROUP starts hidden. PRJ_NAME_CZ is bound through its extended properties to
    // PROJECT.NAME_CZ.
    const QString pages = Page(QStringLiteral("PROGRAM_"))
        + Page(QStringLiteral("PROJECT_DESCRIPTION"),
            QStringLiteral("object bDSC_ACTIVITIES: TButton\nEnabled = False\nend\n"
                           "object bDSC_GOAL_GROUPS: TButton\nEnabled = False\nend\n"))
        + Page(QStringLiteral("HARMONOGRAM"),
            QStringLiteral("object tnePeriodCostSUM: TNaxNumEdit\nDecimals = 2\nend\n"
                           "object tnePeriodDisclaimedSUM: TNaxNumEdit\nDecimals = 2\nend\n")
                + Buttons(QStringLiteral("PERIOD")))
        + Page(QStringLiteral("PARTNERS"),
            QStringLiteral("object lSubjCount: TLabel\nend\n") + Buttons(QStringLiteral("PARTNER")))
        + Page(QStringLiteral("OTHER_APPLICATIONS"),
            QStringLiteral("object OTA_APPLICATIONS: TNaxCheckBox\nChecked = True\nend\n"
                           "object OTA_OTHER_EXISTS: TNaxCheckBox\nend\n"))
        + Page(QStringLiteral("CHARACTERISTIC"),
            QStringLiteral("object REALIZATION_GROUP: TGroupBox\nVisible = False\nend\n"
                           "object PRJ_NAME_CZ: TNaxEdit\nExtendedProperties.Strings = ('DATASET=PROJECT' "
                           "'FIELD=NAME_CZ')\nend\n"))
        + Page(QStringLiteral("tsCOSTS")) + Page(QStringLiteral("INDICATORS"))
        + Page(QStringLiteral("tsMANAGER"));
    TMainForm& form = fixture.Build(PageControl(pages));

    Show(form, QStringLiteral("PROJECT_DESCRIPTION"));
    EXPECT_TRUE(Enabled(form, QStringLiteral("bDSC_ACTIVITIES")));
    EXPECT_TRUE(Enabled(form, QStringLiteral("bDSC_GOAL_GROUPS")));

    Show(form, QStringLiteral("HARMONOGRAM"));
    EXPECT_EQ(form.EditValue(QStringLiteral("tnePeriodCostSUM")), 350.5);
    EXPECT_EQ(form.EditValue(QStringLiteral("tnePeriodDisclaimedSUM")), 10);
    // PERIOD_EDIT comes from Buttons("PERIOD"). It is enabled because PERIOD now has rows.
    EXPECT_TRUE(Enabled(form, QStringLiteral("PERIOD_EDIT")));

    Show(form, QStringLiteral("PARTNERS"));
    EXPECT_EQ(form.Component<QLabel>(QStringLiteral("lSubjCount"))->text(), QStringLiteral("2"));
    EXPECT_EQ(DocumentTable(QStringLiteral("SUBJECT")).RecordCount(), 2);

    Show(form, QStringLiteral("OTHER_APPLICATIONS"));
    // With one OTHER_PROJECT row present, the step is expected to uncheck OTA_APPLICATIONS and
    // check OTA_OTHER_EXISTS.
    EXPECT_FALSE(fixture.Box(QStringLiteral("OTA_APPLICATIONS"))->Checked());
    EXPECT_TRUE(fixture.Box(QStringLiteral("OTA_OTHER_EXISTS"))->Checked());

    // Committing the page into the tables is no save: the document stays modified.
    form.Component<QLineEdit>(QStringLiteral("PRJ_NAME_CZ"))->setText(QStringLiteral("Nový projekt"));
    ASSERT_TRUE(form.Modified());
    Show(form, QStringLiteral("CHARACTERISTIC"));
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.NAME_CZ")).toString(), QStringLiteral("Nový projekt"));
    EXPECT_TRUE(form.Modified());
    // The CHARACTERISTIC step is also expected to bring back the group that the definition hides.
    EXPECT_FALSE(form.Component<QWidget>(QStringLiteral("REALIZATION_GROUP"))->isHidden());
}

// With the AutoGenUka validation on for MONITORING, entering INDICATORS while a required field on
// PROGRAM_ is empty shows one warning and returns to PROGRAM_.
TEST(MainFormPages, IndicatorsOfMonitoringSendTheUserBackToTheProgrammePage)
{
    MainFormFixture fixture(QStringLiteral("MONITORING"));
    AppState::Instance().Configuration().Validations = QStringLiteral("AutoGenUka;");
    const QString pages
        = Page(QStringLiteral("PROGRAM_"),
              QStringLiteral("object PRG_MEASURE_NUMBER: TNaxEdit\nRequiredField = True\nend\n"
                             "object PRJ_PROJECT_NAME: TNaxEdit\nOnExit = PRJ_PROJECT_NAMEExit\nend\n"))
        + Page(QStringLiteral("INDICATORS"));
    TMainForm& form = fixture.Build(PageControl(pages));
    // The answer is queued before Show, because the warning is raised during the page change.
    fixture.prompts.AnswerButton(PromptButton::Ok);
    Show(form, QStringLiteral("INDICATORS"));
    ASSERT_EQ(fixture.prompts.Calls().size(), 1);
    EXPECT_EQ(fixture.prompts.LastCall().caption, QStringLiteral("Upozornění"));
    EXPECT_EQ(fixture.prompts.LastCall().text,
        QStringLiteral("Nejprve prosím vyplňte všechny povinné položky na záložce PROGRAM_"));
    EXPECT_EQ(form.PageControl()->currentWidget()->objectName(), QStringLiteral("PROGRAM_"));

    // Filled, the page shows without a word.
    form.Component<QLineEdit>(QStringLiteral("PRG_MEASURE_NUMBER"))->setText(QStringLiteral("1.1"));
    Show(form, QStringLiteral("INDICATORS"));
    // Still one call: no new prompt was raised on the second visit.
    EXPECT_EQ(fixture.prompts.Calls().size(), 1);
    EXPECT_EQ(form.PageControl()->currentWidget()->objectName(), QStringLiteral("INDICATORS"));
}

// Each case gives the programme code, the state of the VAT box and the expected totals after
// FINANCIAL_FUNDS is shown, with the totals starting at 5 and 7 and the co-financing at 1000.
TEST(MainFormPages, FinancingOfTheAustrianProgrammeFollowsTheVatSwitch)
{
    struct Case {
        const char* code;
        bool vat;
        double with;
        double without;
    };
    // I3A-Rakousko puts the 1000 into the total that matches the VAT box and zeroes the other.
    // I3A-Rakousko_DF, with VAT off, fills only FIF_TOTAL_WITH and leaves 7 in FIF_TOTAL_WITHOUT.
    // I3A-Sasko changes neither total.
    const Case cases[] = {
        { "I3A-Rakousko", true, 1000, 0 },
        { "I3A-Rakousko", false, 0, 1000 },
        { "I3A-Rakousko_DF", false, 1000, 7 },
        { "I3A-Sasko", true, 5, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MainFormFixture fixture(QString::fromLatin1(c.code));
        TMainForm& form = fixture.Build(PageControl(Page(QStringLiteral("PROGRAM_"))
            + Page(QStringLiteral("FINANCIAL_FUNDS"),
                QStringLiteral("object FIF_COFINANCIAL_COSTS: TNaxNumEdit\nend\n"
                               "object FIF_TOTAL_WITH: TNaxNumEdit\nend\n"
                               "object FIF_TOTAL_WITHOUT: TNaxNumEdit\nend\n")
                    + BoxEntry(QStringLiteral("tchbPROJECT_COSTS_VAT"),
                        QStringLiteral("tchbPROJECT_COSTS_VATCheckChange")))));
        // The values are set before the box is switched and before the page is shown, so the
        // expected totals come from the page step and the check-change handler.
        form.SetEditValue(QStringLiteral("FIF_TOTAL_WITH"), 5);
        form.SetEditValue(QStringLiteral("FIF_TOTAL_WITHOUT"), 7);
        form.SetEditValue(QStringLiteral("FIF_COFINANCIAL_COSTS"), 1000);
        fixture.Box(QStringLiteral("tchbPROJECT_COSTS_VAT"))->SetChecked(c.vat);
        Show(form, QStringLiteral("FINANCIAL_FUNDS"));
        EXPECT_EQ(form.EditValue(QStringLiteral("FIF_TOTAL_WITH")), c.with);
        EXPECT_EQ(form.EditValue(QStringLiteral("FIF_TOTAL_WITHOUT")), c.without);
    }
}

// Runs over all programme codes, and over both an empty definition and one holding every page with
// no controls inside.
TEST(MainFormPages, EverySwitchRunsOnADefinitionWithoutItsControls)
{
    // A programme's definition may lack any control a rule names: every handler and every
    // page's refresh then does nothing, for every programme code.
    const QStringList pageNames = { "PROGRAM_", "tsKEY_ACTIVITY_TIMETABLE", "MULTIPLICATIVE_EFFECTS",
        "tsCROSS_BORDER", "PROJECT", "PROJECT_DESCRIPTION", "PROJECT_DESCRIPTION_2", "PROJECT_2", "PARTNERS",
        "APPENDIXES", "APPLICANT", "APPLICANT_2", "INDICATORS", "HARMONOGRAM", "ECONOMIC_DATA",
        "PUBLIC_PROCUREMENT", "tsKEY_ACTIVITYS", "tsCOSTS", "FINANCIAL_FUNDS", "tsZdrojeFinancovani2",
        "tsACTION", "tsInfoRP", "CHARACTERISTIC", "OTHER_APPLICATIONS", "LOCAL_INITIATIVES", "tsMANAGER" };
    QString pages;
    for (const QString& name : pageNames)
        pages += Page(name);
    const QStringList codes = { "JPD2", "JPD2-AKCE", "JPD2-TA", "JPD3", "JPD3-GP", "JPD3-TA", "JPD3-NROS",
        "JPD3-SP", "OPRLZ", "OPRLZ-GP", "OPRLZ-TA", "OPRLZ-NROS", "OPRLZ-SP", "EQUAL", "EQUAL-TA", "SROP",
        "SROP-TA", "KRAJ_JC", "KRAJ_JC_SROP", "OPI", "I3A-Rakousko", "I3A-Rakousko_DF", "I3A-Bavorsko",
        "I3A-Bavorsko_DF", "I3A-Sasko", "I3A-Sasko_DF", "I3A-Slovensko", "I3A-Slovensko_DF", "I3A-Polsko",
        "I3A-Polsko_DF", "MONITORING" };
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        MainFormFixture fixture(code);
        // Both validation flags are switched on so that the rules guarded by them run too.
        AppState::Instance().Configuration().Validations = QStringLiteral("AutoGenUka;AKCE;");
        // An empty QString gives a form with no page control at all. The second body has every
        // page but none of their controls.
        for (const QString& body : { QString(), PageControl(pages) }) {
            TMainForm& form = fixture.Build(body);
            const QMetaObject* meta = form.metaObject();
            // Starting at methodOffset limits the loop to methods declared by the form's own
            // class, leaving out those inherited from base classes.
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                // Only slots taking exactly one QObject* are called, in the shape of a handler
                // that receives its sender; bAddress_APLClick is left out.
                if (method.methodType() != QMetaMethod::Slot || method.parameterCount() != 1
                    || method.parameterMetaType(0).id() != QMetaType::QObjectStar
                    || method.name() == QByteArrayLiteral("bAddress_APLClick"))
                    continue;
                SCOPED_TRACE(method.name().toStdString());
                // Each handler is called once with a null sender and once with the form as sender.
                for (QObject* sender : { static_cast<QObject*>(nullptr), static_cast<QObject*>(&form) }) {
                    // Bool-returning slots need Q_RETURN_ARG for invoke to find them. invoke
                    // returns false when the call cannot be dispatched.
                    if (method.returnMetaType().id() == QMetaType::Bool) {
                        bool result = false;
                        EXPECT_TRUE(method.invoke(&form, Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                            Q_ARG(QObject*, sender)));
                    } else {
                        EXPECT_TRUE(method.invoke(&form, Qt::DirectConnection, Q_ARG(QObject*, sender)));
                    }
                }
            }
            // PageControl is null for the empty body, so tabs are visited only when one exists.
            // Each index change runs that page's step.
            if (QTabWidget* tabs = form.PageControl()) {
                for (int i = 0; i < tabs->count(); ++i)
                    tabs->setCurrentIndex(i);
            }
            EXPECT_NO_THROW(form.SaveData());
            // None of the handlers, page steps or the save may raise a prompt here.
            EXPECT_TRUE(fixture.prompts.Calls().isEmpty());
        }
    }
}

} // namespace
} // namespace dotarix::test
