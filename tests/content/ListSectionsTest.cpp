/*
 * Tests of the list sections of the application form and of derived description fields. Most tests
 * open a bundled document, drive a detail dialog through Fill, Type and WhenModal, then read the
 * document tables back through Column to check keys and copied values. Fill shows the dialog and
 * lets its events run before the test types into it. WhenModal is armed before the command that
 * opens a modal dialog, because that command blocks in the dialog's loop until the dialog closes.
 * The last test builds a main form from object text and checks values derived in its handlers.
 */
#include "ContentTestSupport.h"
#include "MainFormTestSupport.h"
#include "support/LayoutCheck.h"

#include "content/ListDialogs.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxEdit.h"
#include "controls/NaxMemo.h"
#include "controls/NaxNumEdit.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/FormClasses.h"
#include "forms/MemoDetailForm.h"
#include "store/TableAccess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace dotarix::test {
namespace {

// Opens a dialog of a list on the current row, shows it, lets fill() type into it and
// presses OK.
template <typename Detail>
Detail* Fill(TMainForm& owner, OpenMode mode, const std::function<void(Detail&)>& fill, bool ok = true)
{
    // The caller gets the raw pointer and owns nothing. Tests that keep it hold it in a QPointer,
    // so a dialog destroyed after closing reads as null.
    Detail* dialog = TDotarixForm::Create<Detail>(&owner, -1, mode);
    dialog->show();
    // Lets the events queued by show() run before fill() touches the controls.
    QCoreApplication::processEvents();
    fill(*dialog);
    // With ok false, fill() must close the dialog itself. The Actions tests do this with close()
    // after scripting the answer to the save question.
    if (ok)
        dialog->bOK->click();
    return dialog;
}

void Type(TDotarixForm& form, const char* name, const QString& text)
{
    // Finds the line edit by object name. The ASSERT returns only from this helper, so the calling
    // test carries on after a missing control and fails on its later checks.
    auto* edit = form.Component<QLineEdit>(QLatin1String(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

// Runs act on the next modal dialog of the class as soon as it is up (building a dialog lets
// pending events run, so a plain zero timer could come too early).
template <typename Modal> void WhenModal(const std::function<void(Modal&)>& act)
{
    // Parented to qApp so it outlives the caller's frame. It polls every 5 ms until the active
    // modal widget is a visible Modal.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
            modal && modal->isVisible()) {
            // Stopped before act runs, because act may click OK and spin more events; a
            // still-running timer could then fire again and act a second time.
            timer->stop();
            timer->deleteLater();
            act(*modal);
        }
    });
    timer->start(5);
}

QList<QVariant> Column(const QString& table, const QString& field)
{
    // Unfiltered, so every row is read and not only those of the current master. The table is left
    // unfiltered with its cursor past the last row, so callers that need a current row must move
    // there first.
    Dataset& data = DocumentTable(table);
    data.SetFiltered(false);
    QList<QVariant> values;
    for (data.First(); !data.Eof(); data.Next())
        values << data.FieldByName(field)->Value();
    return values;
}

// For each bundled programme, creates every listed dialog class by name in New mode on a new
// document. Each dialog must have a window title and a layout with no reported problems.
TEST(ListSections, EveryDialogIsRegisteredAndBuildsFromEachFamilysDefinitions)
{
    // Registration comes first because CreateFormByName looks classes up by these names.
    RegisterContentDialogs();
    struct Case {
        const char* opini;
        QStringList classes;
    };
    const Case cases[] = {
        { "jpd2/JPD2.opini",
            { "TAPPENDIX", "TCOMPETITION", "TACTIONDetail", "TGOAL_RPDetail", "TZadostDetail",
                "TOTHER_PROJECTSDetail" } },
        { "equal/EQUAL.opini", { "TAPPENDIX", "TZadostDetail", "TOTHER_PROJECTSDetail", "TZapojeniDetail" } },
        { "i3a/I3A-Sasko.opini", { "TAPPENDIX", "TCOMPETITION", "TLegPodkladDetail", "TActivityAimDetail" } },
        { "monitoring/MONITORING.opini", { "TAPPENDIX" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opini);
        BundledDocument doc(QString::fromLatin1(c.opini));
        ASSERT_TRUE(doc.created);
        for (const QString& name : c.classes) {
            std::unique_ptr<TDotarixForm> form(CreateFormByName(name, doc.form.get(), -1, OpenMode::New));
            ASSERT_NE(form, nullptr) << name.toStdString();
            EXPECT_FALSE(form->windowTitle().isEmpty()) << name.toStdString();
            form->show();
            QCoreApplication::processEvents();
            // LayoutProblems is run a second time only to build the failure message.
            EXPECT_TRUE(LayoutProblems(form.get()).isEmpty())
                << name.toStdString() << ": " << LayoutProblems(form.get()).join(u'\n').toStdString();
            // Clears the modified flag the New dialog may have picked up, before the unique_ptr
            // destroys the form at the end of the loop body.
            form->SetModified(false);
        }
    }
}

// Keys differ per table. Two applications get 0 and 1, the first other project gets 0, and the
// first competition gets 1001.
TEST(ListSections, KeysOfNewRows)
{
    BundledDocument doc(QStringLiteral("jpd2/JPD2.opini"));
    ASSERT_TRUE(doc.created);
    // The names are UTF-8 literals, so they go through fromUtf8 below.
    for (const char* name : { "první", "druhá" }) {
        Fill<TZadostDetail>(*doc.form, OpenMode::New, [name](TZadostDetail& d) {
            Type(d, "teZAD_NAME", QString::fromUtf8(name));
            d.Component<TNaxMemo>(QStringLiteral("meZAD_SOURCE"))->SetText(QStringLiteral("obec"));
        });
    }
    QList<QVariant> keys = Column(QStringLiteral("APPLICATION"), QStringLiteral("ID_APPLICATION"));
    // The dataset order is not the key order, so the keys are sorted numerically before they are
    // compared.
    std::sort(
        keys.begin(), keys.end(), [](const QVariant& a, const QVariant& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(keys, (QList<QVariant> { 0, 1 }));
    // The memo text reaches the TEMP_SOURCE column of the application row.
    EXPECT_EQ(
        Column(QStringLiteral("APPLICATION"), QStringLiteral("TEMP_SOURCE")).last().toString(), u"obec");

    Fill<TOTHER_PROJECTSDetail>(*doc.form, OpenMode::New,
        [](TOTHER_PROJECTSDetail& d) { Type(d, "teOTH_PRJ_NAME", QStringLiteral("Jiný")); });
    EXPECT_EQ(
        Column(QStringLiteral("OTHER_PROJECT"), QStringLiteral("ID_OTHER_PROJECT")), (QList<QVariant> { 0 }));

    Fill<TCOMPETITION>(*doc.form, OpenMode::New,
        [](TCOMPETITION& d) { Type(d, "teKIND_OF_COMPETITION", QStringLiteral("Stavební práce")); });
    EXPECT_EQ(
        Column(QStringLiteral("COMPETITION"), QStringLiteral("ID_COMPETITION")), (QList<QVariant> { 1001 }));
}

TEST(ListSections, LegalDocumentAlreadyListedClosesWithoutChange)
{
    BundledDocument doc(QStringLiteral("i3a/I3A-Sasko.opini"));
    ASSERT_TRUE(doc.created);
    // Both dialogs pick lookup key 1. The second pick of an already listed document adds no row,
    // leaves no visible dialog and raises no prompt.
    auto choose = [](TLegPodkladDetail& d) {
        d.Component<TNaxDBLookupComboBox>(QStringLiteral("tdblcLEG_PODKLAD"))->SetKeyValue(1);
    };
    Fill<TLegPodkladDetail>(*doc.form, OpenMode::New, choose);
    QPointer<TLegPodkladDetail> second = Fill<TLegPodkladDetail>(*doc.form, OpenMode::New, choose);
    EXPECT_EQ(Column(QStringLiteral("PROJECT_LEG_PODKLADY"), QStringLiteral("ID_LEG_PODKLADU")),
        (QList<QVariant> { 1001 }));
    // TEMP_NAZEV holds the name shown for the chosen lookup entry.
    EXPECT_EQ(Column(QStringLiteral("PROJECT_LEG_PODKLADY"), QStringLiteral("TEMP_NAZEV")).first().toString(),
        QStringLiteral("Územní rozhodnutí"));
    EXPECT_TRUE(!second || !second->isVisible());
    EXPECT_TRUE(doc.prompts.Calls().isEmpty());
    // Only the Saxon programme has the list.
    EXPECT_FALSE(doc.form->Component<QWidget>(QStringLiteral("gbLEG_PODKLADY"))->isHidden());
    // The first form is destroyed before the second document is built. Only the group box
    // visibility of the second programme is checked.
    doc.form.reset();
    BundledDocument other(QStringLiteral("i3a/I3A-Polsko.opini"));
    EXPECT_TRUE(other.form->Component<QWidget>(QStringLiteral("gbLEG_PODKLADY"))->isHidden());
}

TEST(ListSections, SupplierHasNoSubjectAndIsListedAsDodavatel)
{
    BundledDocument doc(QStringLiteral("equal/EQUAL.opini"));
    ASSERT_TRUE(doc.created);
    // All the checks on the subject lookup run inside the dialog, before OK saves the member.
    Fill<TZapojeniDetail>(*doc.form, OpenMode::New, [](TZapojeniDetail& d) {
        auto* subject = d.Component<TNaxDBLookupComboBox>(QStringLiteral("tldbcbREA_GRP_SUBJECT"));
        auto* supplier = d.Component<TNaxCheckBox>(QStringLiteral("REA_GRP_SUPPLIER"));
        // A new member has no subject yet, so it starts as a supplier.
        EXPECT_TRUE(supplier->Checked());
        EXPECT_FALSE(subject->isEnabled());
        supplier->SetChecked(false);
        // The test calls the check handler itself after each SetChecked, so the enabled and
        // required states checked next come from that handler.
        d.REA_GRP_SUPPLIERCheckChange(supplier);
        EXPECT_TRUE(subject->isEnabled());
        EXPECT_TRUE(subject->RequiredField());
        supplier->SetChecked(true);
        d.REA_GRP_SUPPLIERCheckChange(supplier);
        EXPECT_FALSE(subject->isEnabled());
        EXPECT_FALSE(subject->RequiredField());
        // Going back to supplier empties any subject key chosen.
        EXPECT_TRUE(subject->KeyValue().isNull());
        Type(d, "teREA_GRP_ROLE_IN_TEAM", QStringLiteral("Stavbyvedoucí"));
        d.Component<TNaxMemo>(QStringLiteral("meREA_GRP_PARTICIPATION"))->SetText(QStringLiteral("dozor"));
    });
    EXPECT_EQ(Column(QStringLiteral("REALIZATION_GROUP"), QStringLiteral("ID_REALIZATION_GROUP")),
        (QList<QVariant> { 0 }));
    // With no subject, the member's subject name column reads "Dodavatel".
    EXPECT_EQ(
        GetDocumentValue(QStringLiteral("REALIZATION_GROUP.TEMP_NAZEV_SUBJEKTU")).toString(), u"Dodavatel");
    EXPECT_EQ(GetDocumentValue(QStringLiteral("REALIZATION_GROUP.TEMP_PARTICIPATION")).toString(), u"dozor");
}

// Each test gets a fresh JPD2 document, built as a member before SetUp, which only asserts it was
// created.
class Actions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(doc.created); }
    // A saved action with one goal.
    void AddActionWithGoal()
    {
        Fill<TACTIONDetail>(*doc.form, OpenMode::New, [](TACTIONDetail& d) {
            Type(d, "teNAME", QStringLiteral("Akce"));
            // Armed before the New goal click: that click opens the goal dialog modally and
            // returns only after the timer has filled it and pressed OK.
            WhenModal<TGOAL_RPDetail>([](TGOAL_RPDetail& goal) {
                Type(goal, "teNAME", QStringLiteral("Cíl"));
                goal.bOK->click();
            });
            d.Component<QPushButton>(QStringLiteral("bGOAL_RP_New"))->click();
        });
    }
    BundledDocument doc { QStringLiteral("jpd2/JPD2.opini") };
};

TEST_F(Actions, GoalsAreSettledByTheActionsSaveOrCancel)
{
    AddActionWithGoal();
    // The first action gets key 1001, and its goal row points back at it through ID_ACTION.
    EXPECT_EQ(Column(QStringLiteral("ACTION"), QStringLiteral("ID_ACTION")), (QList<QVariant> { 1001 }));
    EXPECT_EQ(Column(QStringLiteral("GOAL_RP"), QStringLiteral("ID_ACTION")), (QList<QVariant> { 1001 }));
    const QVariant goalKey = Column(QStringLiteral("GOAL_RP"), QStringLiteral("ID_GOAL_RP")).first();
    EXPECT_FALSE(goalKey.isNull());

    // Deleting the goal and cancelling gives it back.
    QPointer<TACTIONDetail> dialog = Fill<TACTIONDetail>(
        *doc.form, OpenMode::Edit,
        [this](TACTIONDetail& d) {
            // Delete is enabled because the action already has a goal.
            EXPECT_TRUE(d.Component<QWidget>(QStringLiteral("bGOAL_RP_Delete"))->isEnabled());
            // Yes is queued before the click so it answers the delete confirmation.
            doc.prompts.AnswerButton(PromptButton::Yes);
            d.bGOAL_RP_DeleteClick(&d);
            EXPECT_TRUE(DocumentTable(QStringLiteral("GOAL_RP")).IsEmpty());
            // close() on the changed dialog asks whether to save; No drops the deletion.
            doc.prompts.AnswerButton(PromptButton::No); // do not save
            d.close();
        },
        false);
    // Cancelling restores the goal with its link to the action.
    EXPECT_EQ(Column(QStringLiteral("GOAL_RP"), QStringLiteral("ID_ACTION")), (QList<QVariant> { 1001 }));
    EXPECT_FALSE(DocumentTable(QStringLiteral("GOAL_RP")).Filtered());

    // A goal added in a cancelled dialog goes.
    Fill<TACTIONDetail>(
        *doc.form, OpenMode::Edit,
        [this](TACTIONDetail& d) {
            WhenModal<TGOAL_RPDetail>([](TGOAL_RPDetail& goal) {
                Type(goal, "teNAME", QStringLiteral("Navíc"));
                goal.bOK->click();
            });
            // Here the handler is called directly instead of clicking the button, with the modal
            // timer armed first as before.
            d.bGOAL_RP_NewClick(&d);
            doc.prompts.AnswerButton(PromptButton::No);
            d.close();
        },
        false);
    EXPECT_EQ(Column(QStringLiteral("GOAL_RP"), QStringLiteral("NAME")),
        (QList<QVariant> { QStringLiteral("Cíl") }));

    // Nor does a goal added and deleted again in a cancelled dialog come back with it.
    Fill<TACTIONDetail>(
        *doc.form, OpenMode::Edit,
        [this](TACTIONDetail& d) {
            WhenModal<TGOAL_RPDetail>([](TGOAL_RPDetail& goal) {
                Type(goal, "teNAME", QStringLiteral("Hned smazaný"));
                goal.bOK->click();
            });
            d.bGOAL_RP_NewClick(&d);
            // Locate puts the goals cursor on the new goal, which the delete handler then removes.
            Dataset& goals = DocumentTable(QStringLiteral("GOAL_RP"));
            ASSERT_TRUE(goals.Locate(QStringLiteral("NAME"), QStringLiteral("Hned smazaný")));
            doc.prompts.AnswerButton(PromptButton::Yes);
            d.bGOAL_RP_DeleteClick(&d);
            doc.prompts.AnswerButton(PromptButton::No);
            d.close();
        },
        false);
    // Only the goal saved with the action is left.
    EXPECT_EQ(Column(QStringLiteral("GOAL_RP"), QStringLiteral("NAME")),
        (QList<QVariant> { QStringLiteral("Cíl") }));

    // A goal the working programme uses stays, and the working programme is not left filtered.
    Dataset& program = DocumentTable(QStringLiteral("WORKING_PROGRAM"));
    // Builds a working programme row whose ID_GOAL_RP refers to the saved goal, so that goal is in
    // use.
    AppendWithNextKey(program, QStringLiteral("ID_WORKING_PROGRAM"), -1, 0);
    program.Edit();
    program.FieldByName(QStringLiteral("ID_GOAL_RP"))->SetValue(goalKey);
    program.Post();
    Fill<TACTIONDetail>(
        *doc.form, OpenMode::Edit,
        [this](TACTIONDetail& d) {
            // Ok answers the refusal message, whose caption is checked next.
            doc.prompts.AnswerButton(PromptButton::Ok);
            d.bGOAL_RP_DeleteClick(&d);
            EXPECT_EQ(doc.prompts.LastCall().caption, QStringLiteral("Nelze smazat záznam"));
            EXPECT_FALSE(DocumentTable(QStringLiteral("GOAL_RP")).IsEmpty());
            d.close();
        },
        false);
    // The in-use check leaves the working programme table unfiltered.
    EXPECT_FALSE(program.Filtered());

    // Deleting the action takes its goals and the working programme's references to them.
    DocumentTable(QStringLiteral("ACTION")).First();
    doc.prompts.AnswerButton(PromptButton::Yes);
    doc.form->bACTION_DeleteClick(doc.form.get());
    EXPECT_TRUE(Column(QStringLiteral("GOAL_RP"), QStringLiteral("ID_GOAL_RP")).isEmpty());
    // The working programme row stays, but its goal reference is set to null.
    EXPECT_TRUE(Column(QStringLiteral("WORKING_PROGRAM"), QStringLiteral("ID_GOAL_RP")).first().isNull());
}

// Uses the Slovak I3A document with measure 9411 chosen.
TEST(ListSections, ActivityAimOfTheMeasureWithItsNumber)
{
    BundledDocument doc(QStringLiteral("i3a/I3A-Slovensko.opini"));
    ASSERT_TRUE(doc.created);
    doc.ChooseMeasure(9411);
    // AimFilter with a measure only gives "(ID_OPATRENI = 9411)". With a null measure and
    // sub-measure 94111 it gives "(ID_OPATRENI = 0) OR (ID_PODOPATRENI = 94111)".
    EXPECT_EQ(TActivityAimDetail::AimFilter(9411, QVariant()), QStringLiteral("(ID_OPATRENI = 9411)"));
    EXPECT_EQ(TActivityAimDetail::AimFilter(QVariant(), 94111),
        QStringLiteral("(ID_OPATRENI = 0) OR (ID_PODOPATRENI = 94111)"));
    auto choose = [](TActivityAimDetail& d) {
        auto* lookup = d.Component<TNaxDBLookupComboBox>(QStringLiteral("tdblcActivityAim"));
        // Picking an aim fills the read-only number edit at once, before OK.
        lookup->SetKeyValue(941102);
        EXPECT_EQ(d.Component<QLineEdit>(QStringLiteral("tneNUMBER"))->text(), QStringLiteral("1.1.2"));
    };
    Fill<TActivityAimDetail>(*doc.form, OpenMode::New, choose);
    Fill<TActivityAimDetail>(*doc.form, OpenMode::New, choose); // the same aim again: no row
    EXPECT_EQ(Column(QStringLiteral("ACTIVITY_AIM"), QStringLiteral("ID_ACTIVITY_AIM")),
        (QList<QVariant> { 1001 }));
    // The saved row carries the number, the measure, a true validity flag and project 1.
    EXPECT_EQ(GetDocumentValue(QStringLiteral("ACTIVITY_AIM.TEMP_NUMBER")).toString(), u"1.1.2");
    EXPECT_EQ(GetDocumentValue(QStringLiteral("ACTIVITY_AIM.ID_OPATRENI")).toInt(), 9411);
    EXPECT_TRUE(GetDocumentValue(QStringLiteral("ACTIVITY_AIM.TEMP_VALIDITY")).toBool());
    EXPECT_EQ(GetDocumentValue(QStringLiteral("ACTIVITY_AIM.ID_PROJECT")).toInt(), 1);
}

TEST(ListSections, DialogMemoOpensTheTextZoomInTheDialogsMode)
{
    BundledDocument doc(QStringLiteral("jpd2/JPD2.opini"));
    ASSERT_TRUE(doc.created);
    // Double-clicking the dialog's memo opens the text zoom in the dialog's own mode, here
    // editing.
    Fill<TCOMPETITION>(*doc.form, OpenMode::New, [](TCOMPETITION& d) {
        Type(d, "teKIND_OF_COMPETITION", QStringLiteral("Služby"));
        auto* memo = d.Component<TNaxMemo>(QStringLiteral("tmCOMPETITION_NOTE"));
        memo->SetText(QStringLiteral("dvanáct znak"));
        // Queued before the double-click handler opens the zoom modally, so it runs inside the
        // zoom's loop.
        QTimer::singleShot(0, [] {
            TMemoDetailForm* zoom = TMemoDetailForm::Current();
            ASSERT_NE(zoom, nullptr);
            // "dvanáct znak" has 12 characters; the title shows them against the field's limit of
            // 4000.
            EXPECT_EQ(zoom->windowTitle(),
                QStringLiteral("Detail textového pole (editace) - znaků celkem: 12 z 4000"));
            // The zoom's OK writes the new text back to the memo, and the dialog's OK then stores
            // it in COMPETITION_NOTE.
            zoom->m->SetText(QStringLiteral("delší poznámka"));
            zoom->bOK->click();
        });
        d.tmCOMPETITION_NOTEDblClick(memo);
    });
    EXPECT_EQ(GetDocumentValue(QStringLiteral("COMPETITION.COMPETITION_NOTE")).toString(), u"delší poznámka");
}

TEST(DescriptionFields, DerivedValues)
{
    // Builds an OPRLZ-GP main form from object text with only the controls and handlers this test
    // needs.
    MainFormFixture fixture(QStringLiteral("OPRLZ-GP"));
    QString body;
    // Four intervention edits share one OnChange handler, which keeps the sum edit up to date.
    for (int i = 1; i <= 4; ++i)
        body += QStringLiteral(
            "object tneSTA_INTERVENTION_%1: TNaxNumEdit\nOnChange = tneSTA_INTERVENTION_Change\nend\n")
                    .arg(i);
    body += QStringLiteral("object tneSTA_INTERVENTION_SUM: TNaxNumEdit\nend\n")
        + BoxEntry(QStringLiteral("STA_RECIPIENT_LAST_3_YEARS"),
            QStringLiteral("STA_RECIPIENT_LAST_3_YEARSCheckChange"))
        + MemoEntry(QStringLiteral("OTA_OTHER_PROJECTS"), false, QStringLiteral("OTA_OTHER_PROJECTSChange"))
        + BoxEntry(QStringLiteral("OTA_OTHER_EXISTS"), QStringLiteral("DSC_JPD2CheckChange"))
        + QStringLiteral("object teNAME_RP_CZ: TNaxEdit\nOnExit = teNAME_RP_CZExit\nend\n"
                         "object teNAME_RP_LAT: TNaxEdit\nOnExit = teNAME_RP_LATExit\nend\n");
    TMainForm& form = fixture.Build(body);
    form.SetEditValue(QStringLiteral("tneSTA_INTERVENTION_2"), 1500);
    form.SetEditValue(QStringLiteral("tneSTA_INTERVENTION_4"), 250);
    // 1500 + 250 gives 1750. A non-zero sum checks the recipient box, and a sum back at 0 unchecks
    // it.
    EXPECT_EQ(form.EditValue(QStringLiteral("tneSTA_INTERVENTION_SUM")), 1750);
    EXPECT_TRUE(fixture.Box(QStringLiteral("STA_RECIPIENT_LAST_3_YEARS"))->Checked());
    form.SetEditValue(QStringLiteral("tneSTA_INTERVENTION_2"), 0);
    form.SetEditValue(QStringLiteral("tneSTA_INTERVENTION_4"), 0);
    EXPECT_FALSE(fixture.Box(QStringLiteral("STA_RECIPIENT_LAST_3_YEARS"))->Checked());

    form.Component<TNaxMemo>(QStringLiteral("OTA_OTHER_PROJECTS"))->SetText(QStringLiteral("projekt"));
    EXPECT_TRUE(fixture.Box(QStringLiteral("OTA_OTHER_EXISTS"))->Checked());
    // Text of blanks only counts as empty and unchecks the box.
    form.Component<TNaxMemo>(QStringLiteral("OTA_OTHER_PROJECTS"))->SetText(QStringLiteral("  "));
    EXPECT_FALSE(fixture.Box(QStringLiteral("OTA_OTHER_EXISTS"))->Checked());

    // The Czech name gives the Latin one while that is empty: accents folded, blanks kept,
    // and a long name is not cut to the length of a file name.
    auto* czech = form.Component<QLineEdit>(QStringLiteral("teNAME_RP_CZ"));
    auto* latin = form.Component<QLineEdit>(QStringLiteral("teNAME_RP_LAT"));
    czech->setText(QStringLiteral("Přeshraniční spolupráce měst Žatec a Čáslav"));
    form.teNAME_RP_CZExit(czech);
    EXPECT_EQ(latin->text(), QStringLiteral("Preshranicni spoluprace mest Zatec a Caslav"));
    czech->setText(QStringLiteral("Jiný"));
    // A second Czech name leaves the Latin name alone, because it is no longer empty.
    form.teNAME_RP_CZExit(czech);
    EXPECT_EQ(latin->text(), QStringLiteral("Preshranicni spoluprace mest Zatec a Caslav"));
    latin->setText(QStringLiteral("Nový_název: č. 2"));
    form.teNAME_RP_LATExit(latin);
    // Leaving the Latin edit cleans it as well: "Nový_název: č. 2" becomes "Novy nazev c. 2". The
    // accents are folded, the underscore becomes a blank and the colon is dropped.
    EXPECT_EQ(latin->text(), QStringLiteral("Novy nazev c. 2"));
}

} // namespace
} // namespace dotarix::test
