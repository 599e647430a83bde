/*
 * Tests of the budget page of the main form across programmes: columns and headers, sums up the
 * cost tree, view mode, and the item commands with their dialog. BudgetForm resets the global
 * application state, loads one programme from the installation, creates a new document with
 * scripted prompts and shows the form on the costs page. Tests type into per-row edits named by
 * prefix and row key and read the PROJECT_COSTS table back through Value. RunDialog drives the
 * modal cost-item dialog by polling from timers while the command blocks in the dialog's loop.
 */
#include "content/ApplicationChecks.h"
#include "content/CheckRun.h"
#include "content/CostTree.h"
#include "content/MainForm.h"
#include "content/ProjectCosts.h"

#include "controls/ControlSettings.h"
#include "controls/NaxNumEdit.h"
#include "controls/NaxRadioGroup.h"
#include "defc/ObjectText.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
#include "engines/dataset/Dataset.h"
#include "forms/FormShell.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "store/ObjectStreamWriter.h"
#include "support/FakeDocumentView.h"
#include "support/LayoutCheck.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace dotarix::test {
namespace {

// A new document of the bundled installation of one programme, with its application form
// showing the budget page.
class BudgetForm {
public:
    // Runs after the members are built, so the temporary home, prompts and life cycle already
    // exist.
    explicit BudgetForm(const QString& code, OpenMode mode = OpenMode::New)
    {
        QString opini;
        for (const QString& entry : FindProgrammeConfigurations(InstallationFolder())) {
            // Entries have the form "code=path"; the last one whose code matches wins. With no
            // match the EXPECT fails, but setup goes on with an empty path.
            if (entry.section(u'=', 0, 0) == code)
                opini = entry.section(u'=', 1);
        }
        EXPECT_FALSE(opini.isEmpty()) << code.toStdString();
        // Global state from earlier tests is cleared before the programme is loaded: application
        // state, control settings and form shell hooks.
        AppState::Reset();
        ControlSettings::Instance().Reset();
        FormShell() = FormShellHooks();
        AppState::Instance().VersionText = QStringLiteral("9.9.9");
        AppState::Instance().Configuration()
            = LoadProgrammeConfiguration(opini, [](const QString& windowDefs) {
                  AppState::Instance().WindowDefinitionList().LoadFromFile(windowDefs);
              });
        // Scripts the text answer used while NewDocument runs. Clear() then empties the record, so
        // tests see only their own prompts.
        prompts.AnswerText(QStringLiteral("Rozpočet ") + code);
        EXPECT_TRUE(life.NewDocument());
        prompts.Clear();
        form.reset(TDotarixForm::Create<TMainForm>(nullptr, -1, mode));
        // A fixed size, so that the layout checks and screenshots do not depend on the default
        // window size.
        form->resize(1000, 640);
        form->show();
        form->PageControl()->setCurrentWidget(form->Component<QWidget>(QStringLiteral("tsCOSTS")));
    }
    ~BudgetForm()
    {
        // The form is destroyed before the global state it was built on is reset; the members are
        // destroyed after this body.
        form.reset();
        AppState::Reset();
    }

    Dataset& Costs() const
    {
        // Assumes the document has a PROJECT_COSTS table; the result of Find is dereferenced
        // unchecked.
        return *AppState::Instance().DocumentDataList().Find(QStringLiteral("PROJECT_COSTS"));
    }
    QVariant Value(qint64 key, const char* field) const
    {
        // Looks the field up by row key. Tests treat an invalid QVariant as a row that is gone.
        return Costs().Lookup(QStringLiteral("ID_PROJECT_COSTS"), key, QLatin1String(field));
    }
    TNaxNumEdit* Edit(const QString& prefix, qint64 key) const
    {
        // For example, kPrice with key 1002 names "tnePC_ITEM_COSTS_1002". It is null where the
        // row has no such edit, as for parents or columns the programme hides.
        return form->Component<TNaxNumEdit>(prefix + QString::number(key));
    }
    void Type(const QString& prefix, qint64 key, double value) const
    {
        TNaxNumEdit* edit = Edit(prefix, key);
        ASSERT_NE(edit, nullptr) << (prefix + QString::number(key)).toStdString();
        edit->SetValue(value);
    }
    void PickGroup(int index) const
    {
        auto* radio = form->Component<TNaxRadioGroup>(QStringLiteral("rbPCActionSel"));
        ASSERT_NE(radio, nullptr);
        // Clicking a button of the group radio switches the cost group the page shows.
        radio->Button(index)->click();
    }
    void Select(qint64 key) const
    {
        // Calls the panel click handler with the row's "L_<key>" label as sender, as a click on
        // that label would.
        form->PROJECT_COSTS_PanelClick(form->FindComponent(QStringLiteral("L_") + QString::number(key)));
    }
    bool Enabled(const char* button) const
    {
        return form->Component<QPushButton>(QLatin1String(button))->isEnabled();
    }
    // Runs the command; the item dialog it opens gets the name and OK (or Storno).
    void RunDialog(const std::function<void()>& command, const QString& name, bool storno = false)
    {
        // The dialog is found once its modal loop runs; a dialog never found fails the test
        // instead of waiting for ever.
        auto answered = std::make_shared<bool>(false);
        auto done = std::make_shared<bool>(false);
        // Shared pointers are used because the callbacks may run from timers after this frame
        // returns.
        auto attempt = std::make_shared<std::function<void(int)>>();
        *attempt = [name, storno, answered, done, weak = std::weak_ptr(attempt)](int tries) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<TProjectCosts*>(window);
                if (!dialog || !dialog->isVisible())
                    continue;
                dialog->Component<QLineEdit>(QStringLiteral("teName"))->setText(name);
                // Storno clicks Cancel. Otherwise OK is clicked when enabled, and the dialog is
                // rejected when it is not, so it closes in every case.
                if (storno)
                    dialog->bCancel->click();
                else if (dialog->bOK->isEnabled())
                    dialog->bOK->click();
                else
                    dialog->reject();
                *answered = true;
                return;
            }
            // Once the command has returned, pending retries stop looking.
            if (tries > 0 && !*done) {
                if (auto self = weak.lock())
                    QTimer::singleShot(20, [self, tries] { (*self)(tries - 1); });
            }
        };
        // The first try comes as soon as the command's modal loop runs events. Up to 500 more
        // follow 20 ms apart, about ten seconds in all.
        QTimer::singleShot(0, [attempt] { (*attempt)(500); });
        command();
        *done = true;
        EXPECT_TRUE(*answered) << "no item dialog";
    }
    void Shoot(const QString& name) const
    {
        QCoreApplication::processEvents();
        // Saves a screenshot of the form as a PNG named after name, for looking at the layout by
        // eye.
        form->grab().save(QStringLiteral("/tmp/dotarix-budget-%1.png").arg(name));
    }

    // Order matters: the prompts must exist before the scope installs them, and the view before
    // the life cycle that uses it. The form is declared last.
    TemporaryHome home;
    ScriptedPrompts prompts;
    ScopedPrompts scope { prompts };
    FakeDocumentView view;
    DocumentLifeCycle life { view, InstallationFolder() };
    std::unique_ptr<TMainForm> form;
};

// Prefixes of the per-row edits; the row key is appended to them.
const QString kCount = QStringLiteral("tnePC_ITEMS_COUNT_");
const QString kPrice = QStringLiteral("tnePC_ITEM_COSTS_");
const QString kTotal = QStringLiteral("tnePC_TOTAL_COSTS_");
const QString kPercent = QStringLiteral("tnePC_PRC_");

// What the rows show per programme and group: year columns and their headers, the count
// edit, the price edit of a leaf, the percentage column.
TEST(BudgetPage, ColumnsAndHeadersFollowTheProgrammeAndGroup)
{
    struct Case {
        const char* code;
        int group;
        // -1 means: take the first top-level row without children in the shown group.
        qint64 topLeaf; // a top-level row without children in that group
        bool years;
        const char* firstHeader;
        bool countShown;
        bool countReadOnly;
        bool priceReadOnly;
        bool percent;
    };
    const Case cases[] = {
        { "OPRLZ-GP", 0, 1038, true, "1. rok", true, false, false, true },
        { "OPRLZ-NROS", 0, 1038, true, "1-6", true, false, false, true },
        { "EQUAL", 0, -1, false, nullptr, true, true, false, false },
        { "I3A-Rakousko", 0, -1, false, nullptr, false, false, false, false },
        { "I3A-Rakousko", 1, -1, true, "2004", false, false, false, false },
        { "I3A-Bavorsko", 0, 1001, false, nullptr, false, false, false, false },
        { "I3A-Bavorsko", 1, -1, true, "2004", false, false, true, false },
        { "I3A-Sasko", 2, 3001, true, "2004", false, false, true, false },
        { "SROP", 0, -1, true, "1. rok", true, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " group " + std::to_string(c.group));
        BudgetForm budget(QLatin1String(c.code));
        TMainForm& form = *budget.form;
        if (c.group > 0)
            budget.PickGroup(c.group);
        const CostTree tree(budget.Costs());
        const QList<const CostItem*> top = tree.Children(std::nullopt, form.CurrentCostGroup());
        ASSERT_FALSE(top.isEmpty());
        qint64 leaf = c.topLeaf;
        for (const CostItem* item : top) {
            // Only an unset leaf is replaced, so the first childless top row wins.
            if (leaf < 0 && !tree.HasChildren(item->key))
                leaf = item->key;
        }
        ASSERT_GE(leaf, 0);
        EXPECT_EQ(form.ControlShown(QStringLiteral("lPC_YEAR1")), c.years);
        // Year columns come as both a header label and a per-row year edit.
        EXPECT_EQ(budget.Edit(QStringLiteral("tnePC_YEAR01_"), leaf) != nullptr, c.years);
        if (c.firstHeader) {
            EXPECT_EQ(
                form.Component<QLabel>(QStringLiteral("lPC_YEAR1"))->text(), QLatin1String(c.firstHeader));
        }
        EXPECT_EQ(form.ControlShown(kCount + QString::number(leaf)), c.countShown);
        if (c.countShown) {
            EXPECT_EQ(budget.Edit(kCount, leaf)->ReadOnly(), c.countReadOnly);
        }
        EXPECT_EQ(budget.Edit(kPrice, leaf)->ReadOnly(), c.priceReadOnly);
        EXPECT_EQ(budget.Edit(kPercent, leaf) != nullptr, c.percent);
        // The group radio is shown exactly when the programme defines cost group codes.
        EXPECT_EQ(form.ControlShown(QStringLiteral("rbPCActionSel")), !CostGroupCodes(Config()).isEmpty());
        const QStringList problems = LayoutProblems(form.Component<QWidget>(QStringLiteral("tsCOSTS")));
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        budget.Shoot(QStringLiteral("%1-%2").arg(QLatin1String(c.code)).arg(c.group));
    }
}

TEST(BudgetPage, YearHeadersFollowTheProjectStart)
{
    BudgetForm budget(QStringLiteral("SROP"));
    TMainForm& form = *budget.form;
    QObject* start = form.FindComponent(QStringLiteral("PRJ_PROJECT_START"));
    ASSERT_NE(start, nullptr);
    // Setting the start date through the control's DBValue property does not rebuild the page, so
    // RefreshActivePage is called next.
    start->setProperty("DBValue", QDate(2006, 3, 15));
    form.RefreshActivePage();
    QStringList headers;
    for (int i = 1; i <= 5; ++i)
        headers << form.Component<QLabel>(QStringLiteral("lPC_YEAR%1").arg(i))->text();
    // A start in March 2006 gives five year headers, 2006 to 2010.
    EXPECT_EQ(headers, QStringList({ "2006", "2007", "2008", "2009", "2010" }));
}

// OPRLZ-GP: amounts go into the table and up the tree, the eligible subtotal row follows its
// seven rows, the group total leaves it out and the shares are of it.
TEST(BudgetPage, AmountsSumUpTheTreeIntoTheSubtotalAndShares)
{
    BudgetForm budget(QStringLiteral("OPRLZ-GP"));
    TMainForm& form = *budget.form;
    // 1002 gives 2 × 100 = 200 and 1003 gives 10 × 30 = 300, so their parent 1001 totals 500. Row
    // 1006 adds 500 more to the eligible sum.
    budget.Type(kCount, 1002, 2);
    budget.Type(kPrice, 1002, 100);
    budget.Type(kCount, 1003, 10);
    budget.Type(kPrice, 1003, 30);
    budget.Type(kCount, 1006, 1);
    budget.Type(kPrice, 1006, 500);
    budget.Type(kCount, 1038, 1);
    budget.Type(kPrice, 1038, 1000); // ineligible, outside the subtotal

    EXPECT_EQ(budget.Value(1002, "TOTAL_COSTS").toDouble(), 200);
    // The parent's total is both stored in the table and shown in its total edit.
    EXPECT_EQ(budget.Value(1001, "TOTAL_COSTS").toDouble(), 500);
    EXPECT_EQ(budget.Edit(kTotal, 1001)->Value(), 500);
    // The eligible subtotal 1037 is 200 + 300 + 500 = 1000, with a count of 1 and a price equal to
    // its total.
    EXPECT_EQ(budget.Value(1037, "TOTAL_COSTS").toDouble(), 1000);
    EXPECT_EQ(budget.Value(1037, "ITEMS_COUNT").toDouble(), 1);
    EXPECT_EQ(budget.Edit(kPrice, 1037)->Value(), 1000);
    // The group total is 1000 eligible plus 1000 from 1038, or 2000. Counting the subtotal row as
    // well would give 3000.
    EXPECT_EQ(form.EditValue(QStringLiteral("tneTOTAL_COSTS")), 2000); // without the subtotal row
    EXPECT_EQ(double(form.GroupTotal()), 2000);
    EXPECT_EQ(double(form.GroupTotalByType(QStringLiteral("OPRLZ Naklady-GP"))), 2000);
    EXPECT_EQ(double(form.SubtreeTotal(1001)), 500);
    EXPECT_EQ(form.CostRowValue(QStringLiteral("OPRLZ Naklady-GP"), QStringLiteral("UZNAT_NAKL"),
                  QStringLiteral("TOTAL_COSTS")),
        1000);
    // Shares are of the eligible subtotal: 500 of 1000 is 50 and 1000 of 1000 is 100.
    EXPECT_EQ(budget.Edit(kPercent, 1001)->Value(), 50);
    EXPECT_EQ(budget.Edit(kPercent, 1038)->Value(), 100);
    // A year of a row adds to the subtotal's year.
    budget.Type(QStringLiteral("tnePC_YEAR01_"), 1001, 300);
    // A year of a row also goes into the same year of the subtotal.
    EXPECT_EQ(budget.Value(1037, "YEAR01").toDouble(), 300);

    // Nothing eligible: the shares shown stay as they were.
    budget.Type(kPrice, 1002, 0);
    budget.Type(kPrice, 1003, 0);
    const double shown = budget.Edit(kPercent, 1038)->Value();
    // With 1002 and 1003 at zero the subtotal is 500, and 1038's share becomes 1000 of 500, which
    // is 200.
    EXPECT_EQ(shown, 200); // 1000 of 500
    budget.Type(kPrice, 1006, 0);
    EXPECT_EQ(budget.Value(1037, "TOTAL_COSTS").toDouble(), 0);
    // With the subtotal at 0 there is nothing to divide by, so the share keeps its last value.
    EXPECT_EQ(budget.Edit(kPercent, 1038)->Value(), shown);
    budget.Shoot(QStringLiteral("oprlz-gp-filled"));
}

// A finally saved document is shown in view mode: the rebuild writes nothing and no amount
// can be typed.
TEST(BudgetPage, ViewModeWritesNothing)
{
    BudgetForm budget(QStringLiteral("OPRLZ-GP"));
    // A parent below the top that still holds amounts of its own.
    ASSERT_TRUE(SetCostField(budget.Costs(), 1001, QStringLiteral("ITEM_COSTS"), 5.0));
    NewCostItem child;
    child.parent = 1002;
    child.group = 1;
    AppendCostItem(budget.Costs(), child);
    ASSERT_TRUE(SetCostField(budget.Costs(), 1002, QStringLiteral("TOTAL_COSTS"), 7.0));
    const QByteArray before = budget.Costs().SaveToPacket();

    // Replacing the form destroys the New-mode form first and builds a View-mode form on the same
    // document.
    budget.form.reset(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::View));
    budget.form->show();
    budget.form->PageControl()->setCurrentWidget(budget.form->Component<QWidget>(QStringLiteral("tsCOSTS")));
    EXPECT_EQ(budget.Costs().SaveToPacket(), before);
    TNaxNumEdit* price = budget.Edit(kPrice, 1003);
    ASSERT_NE(price, nullptr);
    EXPECT_TRUE(price->ReadOnly());
    // In view mode the price edit is read-only and also takes no focus.
    EXPECT_EQ(price->focusPolicy(), Qt::NoFocus);
    budget.Select(1003);
    // Even with a row selected, the add and delete commands stay disabled in view mode.
    EXPECT_FALSE(budget.Enabled("bPCaddRecord"));
    EXPECT_FALSE(budget.Enabled("bPCdeleteRecord"));
}

// Add under a row, edit it, delete its parent: the item commands through the dialog.
TEST(BudgetPage, ItemsAreAddedEditedAndDeletedKeepingChildren)
{
    BudgetForm budget(QStringLiteral("OPRLZ-GP"));
    TMainForm& form = *budget.form;
    // With nothing selected, nothing can be added.
    EXPECT_FALSE(budget.Enabled("bPCaddRecord"));
    budget.Select(1037); // the subtotal row takes no children
    EXPECT_FALSE(budget.Enabled("bPCaddRecord"));
    budget.Select(1002);
    EXPECT_TRUE(budget.Enabled("bPCaddRecord"));
    EXPECT_FALSE(budget.Enabled("bPCEditRecord")); // code-list rows stay as they are
    // The first added item gets key 100001 under the selected row. The selection stays on 1002
    // after the dialog closes.
    budget.RunDialog([&] { form.bPCaddRecordClick(nullptr); }, QStringLiteral("Projektový manažer"));
    EXPECT_EQ(budget.Value(100001, "PARENT_ITEM").toLongLong(), 1002);
    EXPECT_EQ(budget.Value(100001, "ID_GROUP_COSTS_RLZ").toLongLong(), 1);
    EXPECT_EQ(form.SelectedCostItem(), 1002);
    auto* label = form.Component<QLabel>(QStringLiteral("L_100001"));
    ASSERT_NE(label, nullptr);
    // Its label shows the outline number derived from its position, 1.1.1.
    EXPECT_EQ(label->text(), QStringLiteral("1.1.1. Projektový manažer"));
    // 1002 now has a child, so it shows no count edit of its own.
    EXPECT_EQ(budget.Edit(kCount, 1002), nullptr); // a parent now, without amounts

    budget.Select(100001);
    EXPECT_TRUE(budget.Enabled("bPCEditRecord"));
    EXPECT_TRUE(budget.Enabled("bPCdeleteRecord"));
    budget.RunDialog([&] { form.bPCEditRecordClick(nullptr); }, QStringLiteral("Manažer projektu"));
    EXPECT_EQ(budget.Value(100001, "NAME").toString(), QStringLiteral("Manažer projektu"));

    budget.Type(kCount, 100001, 12);
    budget.Type(kPrice, 100001, 1000);
    // 12 × 1000 gives 12000, which sums up into 1001.
    EXPECT_EQ(budget.Value(1001, "TOTAL_COSTS").toDouble(), 12000);

    budget.Select(100001);
    budget.RunDialog([&] { form.bPCaddRecordClick(nullptr); }, QStringLiteral("Mzda"));
    ASSERT_NE(budget.form->FindComponent(QStringLiteral("P_100002")), nullptr);
    budget.Type(kCount, 100002, 1);
    budget.Type(kPrice, 100002, 70);
    // Once 100001 has a child, its own 12000 drops out and only the child's 1 × 70 = 70 reaches
    // 1001.
    EXPECT_EQ(budget.Value(1001, "TOTAL_COSTS").toDouble(), 70);
    // Deleting the middle row keeps its child one level up.
    budget.Select(100001);
    budget.prompts.AnswerButton(PromptButton::Yes);
    // Deleting 100001 moves its child up to 1002. The total stays 70, and the selection is cleared
    // to -1.
    form.bPCdeleteRecordClick(nullptr);
    EXPECT_FALSE(budget.Value(100001, "ID_PROJECT_COSTS").isValid());
    EXPECT_EQ(budget.Value(100002, "PARENT_ITEM").toLongLong(), 1002);
    EXPECT_EQ(budget.Value(1001, "TOTAL_COSTS").toDouble(), 70);
    EXPECT_EQ(form.SelectedCostItem(), -1);
    EXPECT_FALSE(budget.Enabled("bPCdeleteRecord"));

    // A No keeps the row.
    budget.Select(100002);
    budget.prompts.AnswerButton(PromptButton::No);
    form.bPCdeleteRecordClick(nullptr);
    EXPECT_TRUE(budget.Value(100002, "ID_PROJECT_COSTS").isValid());
}

// A new item counts one where the count cannot be typed (the I3A family, EQUAL and EQUAL-TA,
// whose count edit is read-only); elsewhere the count is left to the user.
TEST(BudgetPage, NewItemsCountOneWhereTheCountIsFixed)
{
    // Each pair gives the programme code and whether a new item must get a count of one.
    for (const auto& [code, countOne] : { std::pair { "EQUAL-TA", true }, std::pair { "EQUAL", true },
             std::pair { "I3A-Polsko", true }, std::pair { "SROP", false } }) {
        SCOPED_TRACE(code);
        BudgetForm budget { QString::fromLatin1(code) };
        const CostTree tree(budget.Costs());
        // The first top-level row of the shown group serves as parent.
        const qint64 first = tree.Children(std::nullopt, budget.form->CurrentCostGroup()).first()->key;
        budget.Select(first);
        ASSERT_TRUE(budget.Enabled("bPCaddRecord"));
        budget.RunDialog([&] { budget.form->bPCaddRecordClick(nullptr); }, QStringLiteral("Nová položka"));
        EXPECT_EQ(budget.Value(100001, "NAME").toString(), QStringLiteral("Nová položka"));
        // A null ITEMS_COUNT means the count was left to the user.
        EXPECT_EQ(budget.Value(100001, "ITEMS_COUNT").isNull(), !countOne);
    }
}

// I3A-Sasko: an item added under "I3A_SAS Vydaje" gets a twin at the same outline position
// in "I3A_SAS ZpuVydaje", where nothing may be added; deleting it removes the twin too.
TEST(BudgetPage, SaxonTwinsFollowTheOutlinePosition)
{
    BudgetForm budget(QStringLiteral("I3A-Sasko"));
    TMainForm& form = *budget.form;
    budget.Select(1009); // 3. Investiční výdaje
    // Adding "Stroje" under 1009 makes two rows. 100001 goes under 1009, and its twin 100002 goes
    // under 2009 in group 2 with the same name and a count of 1.
    budget.RunDialog([&] { form.bPCaddRecordClick(nullptr); }, QStringLiteral("Stroje"));
    EXPECT_EQ(budget.Value(100001, "PARENT_ITEM").toLongLong(), 1009);
    EXPECT_EQ(budget.Value(100002, "PARENT_ITEM").toLongLong(), 2009);
    EXPECT_EQ(budget.Value(100002, "ID_GROUP_COSTS_RLZ").toLongLong(), 2);
    EXPECT_EQ(budget.Value(100002, "NAME").toString(), QStringLiteral("Stroje"));
    EXPECT_EQ(budget.Value(100002, "ITEMS_COUNT").toDouble(), 1);
    EXPECT_EQ(budget.Value(1009, "ITEMS_COUNT").toDouble(), 1); // I3A parents count one

    budget.PickGroup(1);
    budget.Select(2009);
    // Nothing may be added in the twin group, not even under the twin's parent.
    EXPECT_FALSE(budget.Enabled("bPCaddRecord"));
    budget.PickGroup(0);
    budget.Select(100001);
    budget.prompts.AnswerButton(PromptButton::Yes);
    form.bPCdeleteRecordClick(nullptr);
    EXPECT_FALSE(budget.Value(100001, "ID_PROJECT_COSTS").isValid());
    EXPECT_FALSE(budget.Value(100002, "ID_PROJECT_COSTS").isValid());
    // Deleting the item removes both rows. 2009 keeps its count of one.
    EXPECT_EQ(budget.Value(2009, "ITEMS_COUNT").toDouble(), 1);
}

// Storno on a changed item dialog asks whether to save; "Ano" saves the item, and the page shows
// it as after OK: its panel is there and the parent, now with a child, lost its own amounts.
TEST(BudgetPage, ItemSavedOnTheWayOutByStornoIsShown)
{
    BudgetForm budget(QStringLiteral("SROP"));
    const CostTree tree(budget.Costs());
    const qint64 first = tree.Children(std::nullopt, budget.form->CurrentCostGroup()).first()->key;
    budget.Select(first);
    ASSERT_TRUE(budget.Enabled("bPCaddRecord"));
    ASSERT_NE(budget.Edit(QStringLiteral("tnePC_ITEM_COSTS_"), first), nullptr);
    // Yes is queued before the dialog opens; it answers the save question that Storno on a changed
    // dialog raises.
    budget.prompts.AnswerButton(PromptButton::Yes);
    budget.RunDialog(
        [&] { budget.form->bPCaddRecordClick(nullptr); }, QStringLiteral("Uloženo Stornem"), true);
    ASSERT_EQ(budget.Value(100001, "NAME").toString(), QStringLiteral("Uloženo Stornem"));
    EXPECT_NE(budget.form->FindComponent(QStringLiteral("P_100001")), nullptr);
    // The parent now has a child, so its own price edit is gone from the page.
    EXPECT_EQ(budget.Edit(QStringLiteral("tnePC_ITEM_COSTS_"), first), nullptr);
}

// I3A-Sasko: an eligible expenditure above the same expenditure shows the eligible group and
// points at that row's price edit.
TEST(BudgetPage, EligibleAboveExpenditurePointsAtTheRowsPrice)
{
    BudgetForm budget(QStringLiteral("I3A-Sasko"));
    Dataset& costs = budget.Costs();
    // Unfiltered, so that rows of both groups can be located and edited.
    costs.SetFiltered(false);
    // Row 1014 gets 100 and row 2014 gets 150.
    for (const auto& [key, total] : { std::pair { 1014, 100.0 }, std::pair { 2014, 150.0 } }) {
        ASSERT_TRUE(costs.Locate(QStringLiteral("ID_PROJECT_COSTS"), key));
        costs.Edit();
        costs.FieldByName(QStringLiteral("TOTAL_COSTS"))->SetValue(total);
        costs.Post();
    }
    // Scripts Ok for the message the failing check shows.
    budget.prompts.AnswerButton(PromptButton::Ok);
    // FirstFailure mode; one problem is expected.
    CheckRun run(*budget.form, CheckMode::FirstFailure);
    ApplicationChecks(run).CheckEligibleNotAboveExpenditure();
    ASSERT_EQ(run.Problems().size(), 1);
    EXPECT_EQ(run.Problems().front().control, QStringLiteral("tnePC_ITEM_COSTS_2014"));
    // Pointing at the row switches the page to group index 1, so the price edit named in the
    // problem exists.
    EXPECT_EQ(budget.form->Component<TNaxRadioGroup>(QStringLiteral("rbPCActionSel"))->ItemIndex(), 1);
    EXPECT_NE(budget.Edit(QStringLiteral("tnePC_ITEM_COSTS_"), 2014), nullptr);
}

// The cost item dialog refuses an item deleted under it and a missing name.
TEST(BudgetPage, ItemDialogRefusesAGoneRowAndAnEmptyName)
{
    BudgetForm budget(QStringLiteral("SROP"));
    const CostTree tree(budget.Costs());
    const qint64 first = tree.Children(std::nullopt, budget.form->CurrentCostGroup()).first()->key;
    std::unique_ptr<TProjectCosts> dialog(
        TDotarixForm::Create<TProjectCosts>(budget.form.get(), double(first), OpenMode::New));
    dialog->show();
    budget.prompts.AnswerButton(PromptButton::Ok);
    // An empty name fails validation; the queued Ok answers its message.
    EXPECT_FALSE(dialog->Validate()); // the name is required
    dialog->Component<QLineEdit>(QStringLiteral("teName"))->setText(QStringLiteral("Nová"));
    // The parent row is deleted while the dialog is still open.
    DeleteCostItem(budget.Costs(), first, false);
    const int rows = budget.Costs().RecordCount();
    budget.prompts.AnswerButton(PromptButton::Ok);
    EXPECT_FALSE(dialog->SaveData());
    // The failed save adds no row, and its message says the row is deleted ("smazána").
    EXPECT_EQ(budget.Costs().RecordCount(), rows);
    ASSERT_FALSE(budget.prompts.Calls().isEmpty());
    EXPECT_TRUE(budget.prompts.LastCall().text.contains(QStringLiteral("smazána")));
}

TEST(BudgetPage, FlatGridComputesItemsChaptersAndTotal)
{
    BudgetForm budget(QStringLiteral("SROP"));
    (void)budget;
    const QString body = [] {
        QString text;
        for (const char* name :
            { "COS_1_STAFF_UCOUNT", "COS_1_STAFF_UPRICE", "COS_1_STAFF_TOTAL", "COS_1_STAFF_COSTS1",
                "COS_1_STAFF_COSTS2", "COS_2_INTER_TOTAL", "COS_1_SUM_TOTAL", "COS_1_SUM_COSTS1",
                "COS_1_SUM_COSTS2", "COS_2_SUM_TOTAL", "COS_TOTAL_SUM_TOTAL", "COS_TOTAL_SUM_COSTS2" })
            text += QStringLiteral("object %1: TNaxNumEdit\nend\n").arg(QLatin1String(name));
        return text;
    }();
    // The edits carry no OnChange entries, so the test calls UnitsChanged and YearsChanged itself.
    const ObjectNode root = ParseObjectText(QStringLiteral("object MainForm: TMainForm\n%1end\n").arg(body));
    // The window definitions are replaced, so the MainForm built next has only these edits.
    AppState::Instance().WindowDefinitionList().Clear();
    AppState::Instance().WindowDefinitionList().AddFrom(
        QStringLiteral("MainForm"), ObjectStreamWriter::ToBytes(root));
    std::unique_ptr<TMainForm> form(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::New));
    form->SetEditValue(QStringLiteral("COS_2_INTER_TOTAL"), 50);
    form->SetEditValue(QStringLiteral("COS_1_STAFF_UCOUNT"), 3);
    form->SetEditValue(QStringLiteral("COS_1_STAFF_UPRICE"), 100);
    form->SetEditValue(QStringLiteral("COS_1_STAFF_COSTS1"), 120);
    form->UnitsChanged(form->FindComponent(QStringLiteral("COS_1_STAFF_UPRICE")));
    // 3 × 100 gives 300. The second year is what is left after the first: 300 − 120 = 180.
    EXPECT_EQ(form->EditValue(QStringLiteral("COS_1_STAFF_TOTAL")), 300);
    EXPECT_EQ(form->EditValue(QStringLiteral("COS_1_STAFF_COSTS2")), 180);
    EXPECT_EQ(form->EditValue(QStringLiteral("COS_1_SUM_TOTAL")), 300);
    // The grand total adds the other chapter's 50 to the 300 of chapter 1, giving 350.
    EXPECT_EQ(form->EditValue(QStringLiteral("COS_TOTAL_SUM_TOTAL")), 350);
    EXPECT_EQ(form->EditValue(QStringLiteral("COS_TOTAL_SUM_COSTS2")), 180);
    form->SetEditValue(QStringLiteral("COS_1_STAFF_COSTS2"), 200);
    form->YearsChanged(form->FindComponent(QStringLiteral("COS_1_STAFF_COSTS2")));
    // Changing the second year to 200 sets the first to 300 − 200 = 100, and the chapter sum
    // follows.
    EXPECT_EQ(form->EditValue(QStringLiteral("COS_1_STAFF_COSTS1")), 100);
    EXPECT_EQ(form->EditValue(QStringLiteral("COS_1_SUM_COSTS1")), 100);
}

} // namespace
} // namespace dotarix::test
