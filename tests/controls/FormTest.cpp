/*
 * Tests the form base class and the edit control: construction defaults, finding and walking
 * controls, read-only modes, routing of change notifications to the right form, close handling,
 * warnings, help lookup, and the edit's look and value exchange. SampleForm builds a small form
 * with a visible and a hidden tab sheet, used by the lookup, walk, read-only and help tests.
 * TOkDialog copies the detail dialogs, which enable OK on the first change, to show that a change
 * in an owned dialog marks only that dialog. Several tests clear the fixture's notification
 * counter, so the default routing to a form is what they exercise.
 */
#include "ControlsTestSupport.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxEdit.h"
#include "controls/NaxForm.h"
#include "controls/NaxHelp.h"
#include "controls/NaxRadioGroup.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace dotarix::test {
namespace {

class FormTest : public ControlsTest { };

// Exposes the base constructors under another class name for the construction test.
class TSampleForm : public TNaxForm {
public:
    using TNaxForm::TNaxForm;
};

// A form with two tab sheets, the second one hidden, and a few controls on each.
struct SampleForm {
    SampleForm()
    {
        // Every widget below is owned by form, directly or through the tab widget, so deleting
        // form in the destructor frees them all.
        form = new TNaxForm();
        auto* layout = new QVBoxLayout(form);
        label = new QLabel(QStringLiteral("Název"), form);
        edit = new TNaxEdit(form);
        edit->setObjectName(QStringLiteral("teNAZEV"));
        tabs = new QTabWidget(form);
        auto* first = new QWidget();
        first->setObjectName(QStringLiteral("tsFirst"));
        radio = new TNaxRadioGroup(first);
        radio->setObjectName(QStringLiteral("rgKind"));
        radio->SetItems({ QStringLiteral("A"), QStringLiteral("B") });
        button = new QPushButton(QStringLiteral("Nový"), first);
        auto* second = new QWidget();
        second->setObjectName(QStringLiteral("tsSecond"));
        hiddenEdit = new TNaxEdit(second);
        hiddenEdit->setObjectName(QStringLiteral("teHidden"));
        tabs->addTab(first, QStringLiteral("První"));
        tabs->addTab(second, QStringLiteral("Druhá"));
        // The second sheet is hidden, so its edit exists but is not visible.
        tabs->setTabVisible(1, false);
        layout->addWidget(label);
        layout->addWidget(edit);
        layout->addWidget(tabs);
        grid = new TNaxDBGrid(form);
        layout->addWidget(grid);
    }
    ~SampleForm() { delete form; }
    TNaxForm* form;
    QLabel* label;
    TNaxEdit* edit;
    QTabWidget* tabs;
    TNaxRadioGroup* radio;
    QPushButton* button;
    TNaxEdit* hiddenEdit;
    TNaxDBGrid* grid;
};

TEST_F(FormTest, ConstructionDefaults)
{
    // Arguments are owner, record key, open mode and auxiliary value.
    auto* form = new TSampleForm(nullptr, 12, OpenMode::Edit, 7);
    EXPECT_FALSE(form->Modified());
    EXPECT_TRUE(form->CheckValidateForReadOnlyFields());
    EXPECT_EQ(form->AuxiliaryValue(), 7);
    EXPECT_EQ(form->RecordKey(), 12);
    EXPECT_EQ(form->FormMode(), OpenMode::Edit);
    EXPECT_TRUE(form->ExtendedProperties().isEmpty());
    delete form;
    TNaxForm plain;
    // A form built without arguments has -1 as its auxiliary value, and its window code is its
    // class name.
    EXPECT_EQ(plain.AuxiliaryValue(), -1);
    EXPECT_EQ(plain.WindowCode(), QStringLiteral("TNaxForm"));
    // A text given as the fourth argument becomes the window code instead.
    TNaxForm coded(nullptr, 1, OpenMode::View, QStringLiteral("OUTINDICATOR"));
    EXPECT_EQ(coded.WindowCode(), QStringLiteral("OUTINDICATOR"));
}

TEST_F(FormTest, FindControlByNameSearchesHiddenSheetsIgnoringCase)
{
    SampleForm sample;
    // The lookup ignores case, reaches controls on the hidden sheet, and returns null for an
    // unknown or empty name.
    EXPECT_EQ(sample.form->FindControlByName(QStringLiteral("TEHIDDEN")), sample.hiddenEdit);
    EXPECT_EQ(sample.form->FindControlByName(QStringLiteral("rgkind")), sample.radio);
    EXPECT_EQ(sample.form->FindControlByName(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(sample.form->FindControlByName(QString()), nullptr);
}

TEST_F(FormTest, VisibleWalkSkipsHiddenSheetsAndStopsOnAResult)
{
    SampleForm sample;
    ControlList visited;
    // The callback returns 0 to go on; each visited control is added to the list passed in.
    sample.form->ForEachVisibleControl(
        sample.form, visited, [](TNaxForm*, QWidget* control, ControlList& list) {
            list.append(control);
            return 0;
        });
    EXPECT_TRUE(visited.contains(sample.edit));
    EXPECT_TRUE(visited.contains(sample.radio));
    EXPECT_FALSE(visited.contains(sample.hiddenEdit));
    // The inner parts of composite controls are not controls of the form.
    for (QWidget* control : visited)
        EXPECT_NE(control->parentWidget(), sample.radio);

    sample.edit->hide();
    ControlList none;
    // A nonzero return from the callback stops the walk and becomes the walk's result; the control
    // hidden just before must not be visited.
    const int result = sample.form->ForEachVisibleControl(
        sample.form, none, [&](TNaxForm*, QWidget* control, ControlList&) {
            EXPECT_NE(control, sample.edit);
            return control == sample.radio ? 42 : 0;
        });
    EXPECT_EQ(result, 42);
}

TEST_F(FormTest, ReadOnlyFormKeepsEditsEnabledAndDisablesTheRest)
{
    SampleForm sample;
    sample.form->SetFormReadOnly();
    EXPECT_TRUE(sample.edit->isEnabled());
    EXPECT_TRUE(sample.edit->GetReadOnly());
    EXPECT_TRUE(sample.edit->isReadOnly());
    // Edits stay enabled but become read-only, shown in the read-only text colour. Other input
    // controls are disabled, while labels, tabs and the grid stay usable.
    EXPECT_EQ(sample.edit->palette().color(QPalette::Text), ControlSettings::Instance().ReadOnlyTextColor());
    EXPECT_FALSE(sample.radio->isEnabled());
    EXPECT_FALSE(sample.button->isEnabled());
    EXPECT_TRUE(sample.label->isEnabled());
    EXPECT_TRUE(sample.tabs->isEnabled());
    EXPECT_TRUE(sample.tabs->tabBar()->isEnabled());
    EXPECT_TRUE(sample.grid->isEnabled()); // lists can still be browsed

    // Controls in the exception list stay as read-only left them, so the button remains disabled.
    sample.form->SetFormEditable({ sample.button });
    EXPECT_FALSE(sample.edit->GetReadOnly());
    EXPECT_TRUE(sample.radio->isEnabled());
    EXPECT_FALSE(sample.button->isEnabled());
}

TEST_F(FormTest, SetControlsReadOnlyUsesTheContractOrDisables)
{
    SampleForm sample;
    // Null entries are skipped. An edit becomes read-only, while a control without a read-only
    // mode is disabled instead; controls not listed are untouched.
    sample.form->SetControlsReadOnly({ sample.edit, sample.radio, nullptr });
    EXPECT_TRUE(sample.edit->GetReadOnly());
    EXPECT_TRUE(sample.edit->isEnabled());
    EXPECT_FALSE(sample.radio->isEnabled());
    EXPECT_TRUE(sample.button->isEnabled());
}

TEST_F(FormTest, ReadOnlyTextColorLightensTheWindowText)
{
    // The expected values fit 90 added to each channel and capped at 255: 0 gives 90, 200 and 170
    // give 255, and 10 gives 100.
    EXPECT_EQ(ControlSettings::ComputeReadOnlyTextColor(QColor(0, 0, 0)), QColor(90, 90, 90));
    EXPECT_EQ(ControlSettings::ComputeReadOnlyTextColor(QColor(200, 10, 170)), QColor(255, 100, 255));
}

// A dialog in the manner of the detail dialogs: its OK button comes alive with the first change.
class TOkDialog : public TNaxForm {
public:
    explicit TOkDialog(QWidget* owner)
        : TNaxForm(owner, 1, OpenMode::Edit)
    {
        auto* layout = new QVBoxLayout(this);
        auto* box = new QGroupBox(QStringLiteral("Osoba"), this);
        edit = new TNaxEdit(box);
        (new QVBoxLayout(box))->addWidget(edit);
        ok = new QPushButton(QStringLiteral("&OK"), this);
        ok->setEnabled(false);
        layout->addWidget(box);
        layout->addWidget(ok);
    }
    // Calls the base class first so the form is marked modified, then enables OK.
    void DataChanged(QObject* sender) override
    {
        TNaxForm::DataChanged(sender);
        ok->setEnabled(true);
    }
    TNaxEdit* edit;
    QPushButton* ok;
};

TEST_F(FormTest, TypingInAnOwnedDialogMarksTheDialogNotItsOwner)
{
    // Clears the fixture's counter so that changes reach forms through the default routing.
    SetChangeNotification({});
    SampleForm owner;
    owner.form->show();
    auto* dialog = new TOkDialog(owner.form);
    auto* subDialog = new TOkDialog(dialog);
    dialog->show();
    QList<QObject*> ownerSenders;
    owner.form->OnDataChanged = [&ownerSenders](QObject* sender) { ownerSenders.append(sender); };

    // Typing in the dialog marks only the dialog, and the owner's OnDataChanged never fires.
    QTest::keyClicks(dialog->edit, QStringLiteral("Novak"));
    EXPECT_TRUE(dialog->Modified());
    EXPECT_TRUE(dialog->ok->isEnabled());
    EXPECT_FALSE(owner.form->Modified());
    EXPECT_TRUE(ownerSenders.isEmpty());

    // A dialog opened from a dialog keeps its changes to itself as well.
    dialog->SetModified(false);
    subDialog->show();
    QTest::keyClicks(subDialog->edit, QStringLiteral("x"));
    EXPECT_TRUE(subDialog->Modified());
    EXPECT_TRUE(subDialog->ok->isEnabled());
    EXPECT_FALSE(dialog->Modified());
    EXPECT_FALSE(owner.form->Modified());

    // The owner's own controls still mark the owner alone.
    subDialog->SetModified(false);
    // The owner's handler receives only the owner's own edit as sender.
    owner.edit->setText(QStringLiteral("y"));
    EXPECT_TRUE(owner.form->Modified());
    EXPECT_EQ(ownerSenders, QList<QObject*> { owner.edit });
    EXPECT_FALSE(dialog->Modified());
    EXPECT_FALSE(subDialog->Modified());
}

TEST_F(FormTest, DefaultNotificationGoesToTheFormOfTheControlsWindow)
{
    SetChangeNotification({});
    TNaxForm top;
    auto* topEdit = new TNaxEdit(&top);
    auto* dialog = new TNaxForm(&top);
    auto* dialogEdit = new TNaxEdit(new QGroupBox(new QWidget(dialog)));
    // A form docked into a window that is not a form, and one docked into a form.
    QWidget plainHost;
    auto* docked = new TNaxForm();
    // Qt::Widget makes the form a child widget inside the host window rather than a window of its
    // own.
    docked->setParent(&plainHost, Qt::Widget);
    auto* dockedEdit = new TNaxEdit(docked);
    TNaxForm formHost;
    auto* dockedInForm = new TNaxForm();
    dockedInForm->setParent(&formHost, Qt::Widget);
    auto* dockedInFormEdit = new TNaxEdit(dockedInForm);
    QWidget noForm;
    auto* strayEdit = new TNaxEdit(&noForm);
    auto* loneEdit = new TNaxEdit();

    const QList<TNaxForm*> forms { &top, dialog, docked, &formHost, dockedInForm };
    const struct {
        const char* where;
        QWidget* control;
        TNaxForm* expected;
    } cases[] = {
        { "on a top-level form", topEdit, &top },
        { "deep in an owned dialog", dialogEdit, dialog },
        { "the dialog itself", dialog, dialog },
        { "on a form docked in a plain window", dockedEdit, nullptr },
        { "on a form docked in a form", dockedInFormEdit, &formHost },
        { "in a window without a form", strayEdit, nullptr },
        { "alone", loneEdit, nullptr },
        { "none", nullptr, nullptr },
    };
    for (const auto& [where, control, expected] : cases) {
        // Every form is cleared before each case, so exactly one form, or none, may be marked.
        for (TNaxForm* form : forms)
            form->SetModified(false);
        ChangeNotification(control);
        for (TNaxForm* form : forms)
            EXPECT_EQ(form->Modified(), form == expected) << "a control " << where;
    }
    // The lone edit has no parent to delete it, so it is freed here.
    delete loneEdit;
}

TEST_F(FormTest, ChildCloseNoticeArrivesAfterTheChildsOwnCloseHandling)
{
    auto* owner = new TNaxForm();
    auto* child = new TNaxForm(owner, 15, OpenMode::Edit, 4);
    QStringList events;
    child->OnClose = [&events](TCloseAction& action) {
        events.append(QStringLiteral("close"));
        // The default close action passed to OnClose is caFree.
        EXPECT_EQ(action, TCloseAction::caFree);
    };
    TNaxPostData received;
    TNaxForm* closedForm = nullptr;
    owner->OnCloseChildForm = [&](TNaxForm* form, const TNaxPostData& data) {
        events.append(QStringLiteral("notice"));
        closedForm = form;
        received = data;
    };
    QPointer<TNaxForm> watch(child);
    child->show();
    child->close();
    // At close, only the child's own handler has run; the owner's notice comes later.
    EXPECT_EQ(events, QStringList { QStringLiteral("close") });
    Flush();
    // processEvents does not run deferred deletions outside an event loop, so they are sent
    // explicitly; the notice arrives with the child's deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(events, (QStringList { QStringLiteral("close"), QStringLiteral("notice") }));
    EXPECT_EQ(closedForm, static_cast<TNaxForm*>(child));
    // The notice carries the child's mode, key and auxiliary value from its constructor, a result
    // of 0 and an empty text.
    EXPECT_EQ(received.Mode, OpenMode::Edit);
    EXPECT_EQ(received.Key, 15);
    EXPECT_EQ(received.Aux, 4);
    EXPECT_EQ(received.Result, 0);
    EXPECT_TRUE(received.Text.isEmpty());
    EXPECT_TRUE(watch.isNull()); // freed after its owner was told
    delete owner;
}

TEST_F(FormTest, CloseActionNoneKeepsTheFormOpen)
{
    auto* form = new TNaxForm();
    form->OnClose = [](TCloseAction& action) { action = TCloseAction::caNone; };
    form->show();
    form->close();
    // caNone keeps the form open for both close() and accept(); after the handler switches to
    // caHide, accept() hides it.
    EXPECT_TRUE(form->isVisible());
    form->accept();
    EXPECT_TRUE(form->isVisible());
    form->OnClose = [](TCloseAction& action) { action = TCloseAction::caHide; };
    form->accept();
    EXPECT_FALSE(form->isVisible());
    Flush();
    delete form;
}

TEST_F(FormTest, ShowWarningUsesTheApplicationTitle)
{
    ControlSettings::Instance().SetApplicationTitle(QStringLiteral("Dotarix"));
    prompts_.AnswerButton(PromptButton::Ok);
    TNaxForm form;
    form.ShowWarning(QStringLiteral("Pozor"));
    ASSERT_EQ(prompts_.Calls().size(), 1);
    // The caption is the application title set in the settings, and the icon is a warning.
    EXPECT_EQ(prompts_.LastCall().caption, QStringLiteral("Dotarix"));
    EXPECT_EQ(prompts_.LastCall().text, QStringLiteral("Pozor"));
    EXPECT_EQ(prompts_.LastCall().icon, PromptIcon::Warning);
}

TEST_F(FormTest, HelpGoesToTheNearestContextOrTheFormsHandler)
{
    SampleForm sample;
    sample.tabs->setProperty("HelpContext", 120);
    sample.form->SetHelpFile(QStringLiteral("form.hlp"));
    QList<HelpRequest> requests;
    const HelpHandler previous = SetHelpHandler([&requests](const HelpRequest& request) {
        requests.append(request);
        return true;
    });
    // The radio group has no help of its own, so the walk goes up to the tab widget's context 120,
    // which is sent with the form's help file.
    sample.form->RequestHelp(sample.radio);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().kind, HelpRequest::Kind::Context);
    EXPECT_EQ(requests.first().context, 120);
    EXPECT_EQ(requests.first().helpFile, QStringLiteral("form.hlp"));

    sample.edit->setProperty("HelpKeyword", QStringLiteral("nazev"));
    // A keyword on the control itself is used before any context above it.
    sample.form->RequestHelp(sample.edit);
    EXPECT_EQ(requests.last().kind, HelpRequest::Kind::Keyword);
    EXPECT_EQ(requests.last().keyword, QStringLiteral("nazev"));

    // A stated help type offers only its kind of help; the walk goes on up otherwise.
    const struct {
        const char* type;
        HelpRequest::Kind kind;
        int context;
    } types[] = {
        { "htKeyword", HelpRequest::Kind::Keyword, 0 },
        { "htContext", HelpRequest::Kind::Contents,
            0 }, // its keyword does not count, nothing above it has help
    };
    // With HelpType set, the control offers only that kind. For htContext with context 0, its
    // keyword is ignored; the edit sits directly on the form, so the request falls back to
    // contents with context 0.
    for (const auto& t : types) {
        sample.edit->setProperty("HelpType", QLatin1String(t.type));
        sample.edit->setProperty("HelpContext", 0);
        sample.form->RequestHelp(sample.edit);
        EXPECT_EQ(requests.last().kind, t.kind) << t.type;
        EXPECT_EQ(requests.last().context, t.context) << t.type;
    }
    sample.edit->setProperty("HelpType", QStringLiteral("htKeyword"));
    sample.edit->setProperty("HelpContext", 77);
    sample.form->RequestHelp(sample.edit);
    EXPECT_EQ(requests.last().kind, HelpRequest::Kind::Keyword) << "a keyword control ignores its context";
    // Clearing the properties stops them from affecting the handler checks below.
    sample.edit->setProperty("HelpType", QVariant());
    sample.edit->setProperty("HelpContext", QVariant());
    const qsizetype asked = requests.size();

    // A form OnHelp handler that returns true handles the request, so the global handler is not
    // called.
    sample.form->OnHelp = [](QWidget*) { return true; };
    sample.form->RequestHelp(sample.edit);
    EXPECT_EQ(requests.size(), asked);

    sample.form->ShowHelpContents();
    EXPECT_EQ(requests.last().kind, HelpRequest::Kind::Contents);
    EXPECT_EQ(requests.last().context, HelpCommandContents);
    // Puts back the handler in use before the test.
    SetHelpHandler(previous);
}

class EditTest : public ControlsTest { };

TEST_F(EditTest, DisabledEditStaysReadableInGreyAndIgnoresClicks)
{
    QWidget window;
    auto* edit = new TNaxEdit(&window);
    edit->setText(QStringLiteral("Praha"));
    window.show();
    edit->SetEnabled(false);
    // The control's own disabled flag leaves the Qt widget enabled, but text is drawn in the
    // disabled colour.
    EXPECT_TRUE(edit->isEnabled()); // the window itself stays enabled
    EXPECT_FALSE(edit->GetEnabled());
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text),
        QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    edit->setCursorPosition(0);
    // Neither a click nor a double click may move the cursor, select text or take focus, and
    // typing is ignored.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 5, edit->height() / 2));
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(10, edit->height() / 2));
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_FALSE(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->text(), QStringLiteral("Praha"));
    // Still selectable by keyboard.
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(edit->hasSelectedText());

    edit->SetEnabled(true);
    // Once enabled again, the typed "x" replaces that selection.
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
}

TEST_F(EditTest, TruncatedTextBecomesTheHint)
{
    TNaxEdit edit;
    edit.resize(100, 22);
    edit.setText(QString(40, QLatin1Char('x')));
    // Forty characters do not fit in 100 pixels, so the full text becomes the hint. An explicit
    // tooltip suppresses the hint, and so does text that fits.
    EXPECT_EQ(edit.TruncatedHint(), edit.text());
    edit.setToolTip(QStringLiteral("vlastní"));
    EXPECT_TRUE(edit.TruncatedHint().isEmpty());
    edit.setToolTip(QString());
    edit.setText(QStringLiteral("ok"));
    EXPECT_TRUE(edit.TruncatedHint().isEmpty());
}

TEST_F(EditTest, RequiredLookFollowsTheProcessWideColour)
{
    TNaxEdit edit;
    edit.SetRequiredField(true);
    // The default required colour is applied, and changing the setting recolours an edit that is
    // already required; turning the flag off restores the application's base colour.
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC1));
    ControlSettings::Instance().SetRequiredFieldsColor(QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x00));
    edit.SetRequiredField(false);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

TEST_F(EditTest, ValueExchange)
{
    TNaxEdit edit;
    EXPECT_FALSE(edit.GetDBValue().isValid());
    EXPECT_TRUE(edit.IsEmpty());
    edit.SetDBValue(QVariant(42));
    // A number is stored as its text, and a null value empties the edit.
    EXPECT_EQ(edit.GetDBValue(), QVariant(QStringLiteral("42")));
    edit.SetDBValue(QVariant());
    EXPECT_TRUE(edit.text().isEmpty());
    // The binder finds the value through the user property.
    EXPECT_STREQ(edit.metaObject()->userProperty().name(), "DBValue");
}

TEST_F(EditTest, ExtendedPropertiesReadByNameIgnoringCase)
{
    const QStringList lines { QStringLiteral("DATASET=PROJECT"), QStringLiteral("field=NAZEV"),
        QStringLiteral("ONLY_SAVE=true"), QStringLiteral("broken line") };
    // Lines have the form NAME=value, and names match regardless of case; a line without "="
    // yields nothing, and neither does a missing name.
    EXPECT_EQ(ExtendedProperty(lines, QStringLiteral("FIELD")), QStringLiteral("NAZEV"));
    EXPECT_EQ(ExtendedProperty(lines, QStringLiteral("only_save")), QStringLiteral("true"));
    EXPECT_TRUE(ExtendedProperty(lines, QStringLiteral("TEXTFIELD")).isEmpty());
    QStringList edited = lines;
    // Setting a value replaces the matching line in place, so the number of lines stays the same.
    SetExtendedProperty(edited, QStringLiteral("Field"), QStringLiteral("KOD"));
    EXPECT_EQ(ExtendedProperty(edited, QStringLiteral("FIELD")), QStringLiteral("KOD"));
    EXPECT_EQ(edited.size(), lines.size());
}

} // namespace
} // namespace dotarix::test
