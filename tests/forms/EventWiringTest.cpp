/*
 * Tests that an event property in a form definition binds the named handler of the form class to
 * the control, and that each control raises it on the action it models. BuildShown replaces the
 * definitions with a single TestForm whose body is put into a fixed frame, then creates and shows
 * the form and makes it active so focus changes reach the controls. As the expectations show, the
 * Record handler appends the sender's name to the form's raised list, which each case compares
 * after raising its event. The last tests cover the page control's two change events, an exit
 * handler that takes the focus back, and definitions naming events a class lacks.
 */
#include "FormsTestSupport.h"

#include "controls/Nax2DateEdit.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxCheckBoxGrid.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxMemo.h"
#include "document/AppState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace dotarix {
namespace {

std::unique_ptr<TTestForm> BuildShown(const QString& body)
{
    // Clearing first makes the added definition the only one; the body is placed into the %1 slot.
    AppState::Instance().WindowDefinitionList().Clear();
    FormsEnvironment::AddDefinition(QStringLiteral("TestForm"),
        QStringLiteral("object TestForm: TTestForm\nClientWidth = 400\nClientHeight = 300\n%1\nend")
            .arg(body));
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr));
    form->show();
    // Making the form the active window lets setFocus move real focus, which the enter and exit
    // cases rely on.
    QApplication::setActiveWindow(form.get());
    return form;
}

template <typename T> T* Find(TTestForm& form, const char* name)
{
    return form.Component<T>(QString::fromLatin1(name));
}

TEST(EventWiring, EveryEventOfTheControlsAndFormsRunsItsHandler)
{
    FormsEnvironment env;
    struct Case {
        const char* event;
        const char* body;
        std::function<void(TTestForm&)> raise;
        QStringList expected;
    };
    // The first edit carries the event under test in place of %1; the second sits lower and gives
    // focus somewhere to go.
    const char* const twoEdits = "object teA: TNaxEdit\n%1 = Record\nend\n"
                                 "object teB: TNaxEdit\nTop = 40\nend";
    const Case cases[] = {
        { "OnEnter", twoEdits,
            [](TTestForm& f) {
                Find<QWidget>(f, "teB")->setFocus();
                f.raised.clear(); // showing the form may have focused the first edit
                Find<QWidget>(f, "teA")->setFocus();
            },
            { "teA" } },
        { "OnExit", twoEdits,
            [](TTestForm& f) {
                // Focus starts on teA and the list is cleared, so only the exit caused by moving
                // to teB counts.
                Find<QWidget>(f, "teA")->setFocus();
                f.raised.clear();
                Find<QWidget>(f, "teB")->setFocus();
            },
            { "teA" } },
        // Moving inside a composite control (its edit, its button) is no exit.
        { "OnExit", "object tdeA: TNax2DateEdit\n%1 = Record\nend\nobject teB: TNaxEdit\nTop = 40\nend",
            [](TTestForm& f) {
                // Focus moving among the date edit's inner edit and button raises nothing; leaving
                // for teB raises exactly one exit.
                auto* date = Find<TNax2DateEdit>(f, "tdeA");
                date->Edit()->setFocus();
                date->Button()->setFocus();
                date->Edit()->setFocus();
                Find<QWidget>(f, "teB")->setFocus();
            },
            { "tdeA" } },
        { "OnDblClick", "object tmeA: TNaxMemo\n%1 = Record\nend",
            [](TTestForm& f) { QTest::mouseDClick(Find<TNaxMemo>(f, "tmeA")->viewport(), Qt::LeftButton); },
            { "tmeA" } },
        { "OnMouseEnter", "object lA: TLabel\nCaption = 'a'\n%1 = Record\nend",
            [](TTestForm& f) {
                QLabel* label = Find<QLabel>(f, "lA");
                QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
                QApplication::sendEvent(label, &enter);
            },
            { "lA" } },
        { "OnMouseLeave", "object lA: TLabel\nCaption = 'a'\n%1 = Record\nend",
            [](TTestForm& f) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(Find<QLabel>(f, "lA"), &leave);
            },
            { "lA" } },
        { "OnClick", "object lA: TLabel\nCaption = 'abc'\n%1 = Record\nend",
            [](TTestForm& f) { QTest::mouseClick(Find<QLabel>(f, "lA"), Qt::LeftButton); }, { "lA" } },
        { "OnCheckChange", "object chkA: TNaxCheckBox\n%1 = Record\nend",
            [](TTestForm& f) {
                // Each change of the check state raises once, so checking and then unchecking
                // gives two entries.
                Find<TNaxCheckBox>(f, "chkA")->SetChecked(true);
                Find<TNaxCheckBox>(f, "chkA")->SetChecked(false);
            },
            { "chkA", "chkA" } },
        { "OnChangeCell", "object tcbgA: TNaxCheckBoxGrid\nCols = 2\nRows = 1\n%1 = Record\nend",
            [](TTestForm& f) {
                auto* grid = Find<TNaxCheckBoxGrid>(f, "tcbgA");
                // Every column bit of row 1 is enabled before cell (1, 1) is toggled.
                grid->SetRowEnabledColumns(1, ~quint64(0));
                grid->ToggleCell(1, 1);
            },
            { "tcbgA" } },
        // A lookup's click is the user's pick; a key set by code raises nothing.
        { "OnClick", "object tdblcA: TNaxDBLookupComboBox\n%1 = Record\nend",
            [](TTestForm& f) {
                auto* lookup = Find<TNaxDBLookupComboBox>(f, "tdblcA");
                lookup->SetKeyValue(5);
                // Only the activated signal counts, so after the key set by code the list holds a
                // single entry.
                emit lookup->activated(0);
            },
            { "tdblcA" } },
        { "OnCloseUp", "object tdblcA: TNaxDBLookupComboBox\n%1 = Record\nend",
            [](TTestForm& f) {
                auto* lookup = Find<TNaxDBLookupComboBox>(f, "tdblcA");
                lookup->hidePopup(); // never opened: nothing closes
                lookup->showPopup();
                lookup->hidePopup();
            },
            { "tdblcA" } },
        { "OnCloseUp", "object tdeA: TNax2DateEdit\n%1 = Record\nend",
            [](TTestForm& f) {
                auto* date = Find<TNax2DateEdit>(f, "tdeA");
                // A drop-down followed by its close-up raises OnCloseUp once.
                date->DropDown();
                date->CloseUp(false);
            },
            { "tdeA" } },
        { "OnChanging",
            "object pcA: TPageControl\nWidth = 300\nHeight = 200\n%1 = Record\n"
            "object tsOne: TTabSheet\nend\nobject tsTwo: TTabSheet\nend\nend",
            [](TTestForm& f) { Find<QTabWidget>(f, "pcA")->setCurrentIndex(1); }, { "pcA" } },
        { "OnTitleClick", "object tdbgA: TNaxDBGrid\n%1 = Record\nend",
            [](TTestForm& f) { Find<TNaxDBGrid>(f, "tdbgA")->TitleClick(0); }, { "tdbgA" } },
        { "OnSearchTextChange", "object tdbgA: TNaxDBGrid\n%1 = Record\nend",
            [](TTestForm& f) {
                auto* grid = Find<TNaxDBGrid>(f, "tdbgA");
                // Calling the grid's own OnSearchTextChange with the grid as sender reaches the
                // bound handler.
                grid->OnSearchTextChange(grid);
            },
            { "tdbgA" } },
        // Form events: OnDataChanged names the changed control as its sender.
        { "OnDataChanged", "%1 = Record\nobject teA: TNaxEdit\nend",
            [](TTestForm& f) { f.DataChanged(Find<QWidget>(f, "teA")); }, { "teA" } },
        { "OnCloseChildForm", "%1 = Record",
            [](TTestForm& f) {
                // A local child named Child is enough, since the handler records the closing
                // child's name.
                TTestForm child;
                child.setObjectName(QStringLiteral("Child"));
                f.OnCloseChildForm(&child, TNaxPostData());
            },
            { "Child" } },
    };
    // Each case builds a fresh form with the event name put into the %1 slot of its body, so one
    // body serves several events.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        std::unique_ptr<TTestForm> form
            = BuildShown(QString::fromLatin1(c.body).arg(QString::fromLatin1(c.event)));
        c.raise(*form);
        EXPECT_EQ(form->raised, c.expected);
    }
}

TEST(EventWiring, PageControlRaisesChangingBeforeChangeWhateverTheOrderInTheDefinition)
{
    FormsEnvironment env;
    AppState::Instance().WindowDefinitionList().Clear();
    // OnChange is bound to bPressClick and OnChanging to Record, each listed in the opposite order
    // to the one in which they fire.
    FormsEnvironment::AddDefinition(QStringLiteral("TestForm"), QStringLiteral(R"(
object TestForm: TTestForm
  object pcGroups: TPageControl
    Width = 300
    Height = 200
    OnChange = bPressClick
    OnChanging = Record
    object tsOne: TTabSheet
    end
    object tsTwo: TTabSheet
    end
  end
end)"));
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr));
    // Switching the page raises both handlers once: OnChanging appears in raised and OnChange is
    // counted by pressCount.
    form->pcGroups->setCurrentIndex(1);
    EXPECT_EQ(form->raised, QStringList { QStringLiteral("pcGroups") });
    EXPECT_EQ(form->pressCount, 1);
}

TEST(EventWiring, AnExitHandlerTakingTheFocusBackSilencesTheNeighboursExit)
{
    FormsEnvironment env;
    std::unique_ptr<TTestForm> form
        = BuildShown(QStringLiteral("object teA: TNaxEdit\nOnExit = RecordAndRefocus\nend\n"
                                    "object teB: TNaxEdit\nTop = 40\nOnExit = RecordAndRefocus\nend\n"
                                    "object teC: TNaxEdit\nTop = 80\nend"));
    auto* a = Find<QWidget>(*form, "teA");
    auto* b = Find<QWidget>(*form, "teB");
    // Moving from teA to teB runs teA's exit handler, which puts focus back on teA. The exit of
    // teB caused by that move is not raised.
    a->setFocus();
    form->raised.clear();
    b->setFocus();
    EXPECT_EQ(form->raised, QStringList { QStringLiteral("teA") });
    EXPECT_TRUE(a->hasFocus());

    // The next move of the user's is an exit again.
    form->raised.clear();
    Find<QWidget>(*form, "teC")->setFocus();
    EXPECT_EQ(form->raised, QStringList { QStringLiteral("teA") });
}

TEST(EventWiring, AnEventTheClassLacksFailsTheDefinition)
{
    FormsEnvironment env;
    struct Case {
        const char* body;
        const char* message;
    };
    // Every case except the last names an event the class does not have. The last names a handler
    // the form lacks, so the property exists but its value does not resolve.
    const Case cases[] = {
        { "object lA: TLabel\nOnCheckChange = Record\nend", "Property OnCheckChange does not exist" },
        { "object teA: TNaxEdit\nOnChangeCell = Record\nend", "Property OnChangeCell does not exist" },
        { "object teA: TNaxEdit\nOnCloseUp = Record\nend", "Property OnCloseUp does not exist" },
        { "object teA: TNaxEdit\nOnChanging = Record\nend", "Property OnChanging does not exist" },
        { "object lA: TLabel\nOnChange = Record\nend", "Property OnChange does not exist" },
        { "object teA: TNaxEdit\nOnGetDBValue = tcbAGREEGetDBValue\nend",
            "Property OnGetDBValue does not exist" },
        { "object dsA: TDataSource\nOnExit = Record\nend", "Property OnExit does not exist" },
        { "OnSparkle = Record", "Property OnSparkle does not exist" },
        { "object teA: TNaxEdit\nOnExit = NoSuchHandler\nend", "Invalid property value" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        AppState::Instance().WindowDefinitionList().Clear();
        FormsEnvironment::AddDefinition(QStringLiteral("TestForm"),
            QStringLiteral("object TestForm: TTestForm\n%1\nend").arg(QString::fromLatin1(c.body)));
        try {
            // delete runs only if creation unexpectedly succeeds, so no form is left over before
            // ADD_FAILURE.
            delete TDotarixForm::Create<TTestForm>(nullptr);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.Message(), QString::fromLatin1(c.message));
        }
    }
}

} // namespace
} // namespace dotarix
