/*
 * Fills the shared fixture tables with one project, one address and three persons, then opens the
 * test form in both modes and a detail dialog. Each is passed to Save, which flushes pending
 * events, asks test::LayoutProblems for placement faults and writes a grab into the temp folder.
 * The last test drives LayoutProblems directly, placing a label and a button case by case on a
 * bare 300 by 60 widget. It then hides both controls and expects no problems at all.
 */
#include "../support/LayoutCheck.h"
#include "FormsTestSupport.h"

#include "engines/dataset/Dataset.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace dotarix {
namespace {

// The fixture forms as a person would see them: checked for controls outside their parent,
// overlapping or too small for their text, and saved as pictures for looking at.
class ScreenshotTest : public ::testing::Test {
protected:
    // gtest builds the fixture before calling SetUp, so this environment exists before the records
    // below are added and lives until the test ends.
    FormsEnvironment env;

    void SetUp() override
    {
        Dataset& project = FormsEnvironment::Table(QStringLiteral("PROJECT"));
        // Values follow the PROJECT column order. The description holds a \r\n break, so the
        // pictures include text spread over two lines.
        project.AppendRecord({ 1, QStringLiteral("Rekonstrukce cyklostezky podél řeky Lužnice"), 1250000.5, 3,
            QStringLiteral(
                "Rekonstrukce 4,5 km cyklostezky mezi Táborem a Sezimovým Ústím\r\nvčetně odpočívek."),
            QDate(2005, 4, 1), QStringLiteral("00252794"), QStringLiteral("A"), 0,
            QStringLiteral("Investiční"), QStringLiteral("2.1") });
        Dataset& address = FormsEnvironment::Table(QStringLiteral("ADDRESS"));
        // The bare QVariant() leaves that address column Null.
        address.AppendRecord({ 1, QStringLiteral("Žižkovo náměstí 2"), QStringLiteral("Jihočeský"),
            QStringLiteral("CZ031"), QStringLiteral("Tábor"), QStringLiteral("CZ0317"),
            QStringLiteral("Tábor"), QStringLiteral("552046"), QVariant(), QStringLiteral("390 01") });
        Dataset& persons = FormsEnvironment::Table(QStringLiteral("PERSONS"));
        persons.AppendRecord({ 1, QStringLiteral("Ing. Jana Nováková"), QStringLiteral("starostka") });
        persons.AppendRecord({ 2, QStringLiteral("Petr Svoboda"), QStringLiteral("kontaktní osoba") });
        persons.AppendRecord(
            { 3, QStringLiteral("Mgr. Eva Dvořáková"), QStringLiteral("finanční manažerka") });
    }

    // Checks what a person sees (every control whole, inside its parent and apart from the
    // others) and keeps the picture for looking at.
    static void Save(QWidget* widget, const QString& name)
    {
        // Pending events are handled first, so geometry changes from show() or setCurrentIndex are
        // in place before the layout is checked and grabbed.
        QCoreApplication::processEvents();
        const QStringList problems = test::LayoutProblems(widget);
        // The failure message starts with the picture name, followed by one problem per line.
        EXPECT_TRUE(problems.isEmpty()) << name.toStdString() << ":\n" << problems.join(u'\n').toStdString();
        const QPixmap picture = widget->grab();
        EXPECT_EQ(picture.size(), widget->size());
        // The picture lands in the system temp folder under the given name, and the .png suffix
        // picks the format. A failed write fails the test but does not stop it.
        EXPECT_TRUE(picture.save(QDir::temp().filePath(name)));
    }
};

TEST_F(ScreenshotTest, TestFormInEditAndViewMode)
{
    // Each mode gets a fresh form. Pages 0 to 2 of pcGroups are shown in turn, giving six files
    // from forms-edit-1.png to forms-view-3.png.
    for (const OpenMode mode : { OpenMode::Edit, OpenMode::View }) {
        std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, mode));
        form->show();
        const QString suffix = mode == OpenMode::Edit ? QStringLiteral("edit") : QStringLiteral("view");
        for (int page = 0; page < 3; ++page) {
            // Switching the page before Save makes each picture and layout check cover a different
            // group of controls.
            form->pcGroups->setCurrentIndex(page);
            Save(form.get(), QStringLiteral("forms-%1-%2.png").arg(suffix).arg(page + 1));
        }
    }
}

TEST_F(ScreenshotTest, DetailDialog)
{
    // Both goal rows carry 1 in their second column, the same value as the activity id and the id
    // the dialog is opened with.
    Dataset& activities = FormsEnvironment::Table(QStringLiteral("ACTIVITY"));
    activities.AppendRecord({ 1, QStringLiteral("Školení koordinátorů") });
    Dataset& goals = FormsEnvironment::Table(QStringLiteral("GOAL"));
    goals.AppendRecord({ 1, 1, QStringLiteral("Vyškolit 20 koordinátorů") });
    goals.AppendRecord({ 2, 1, QStringLiteral("Příručka pro koordinátory") });
    std::unique_ptr<TACTIVITYDetail> dialog(
        TDotarixForm::Create<TACTIVITYDetail>(nullptr, 1, OpenMode::Edit));
    // With WA_DeleteOnClose on, Qt could delete the dialog when it closes while the unique_ptr
    // still owns it. Turning it off leaves the unique_ptr as the only owner.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->show();
    Save(dialog.get(), QStringLiteral("forms-detail.png"));
}

TEST(LayoutCheck, FindsWhatAPersonWouldSeeWrong)
{
    // Each case places the label and button on the 300 by 60 form. In "outside the parent", the
    // button spans x 250 to 350, past the 300 edge. In "overlapping", the label spans 10 to 170
    // and the button starts at 150. In the cut-off cases, a 20 pixel width is too narrow for the
    // text. A non-empty expected names either a phrase or the object name of the faulty control.
    const struct {
        const char* what;
        QRect label;
        const char* text;
        QRect button;
        const char* expected; // part of the one problem found, empty for none
    } cases[] = {
        { "apart and whole", { 10, 10, 120, 20 }, "Název:", { 150, 10, 100, 24 }, "" },
        { "outside the parent", { 10, 10, 120, 20 }, "Název:", { 250, 10, 100, 24 }, "lies outside" },
        { "overlapping", { 10, 10, 160, 20 }, "Název:", { 150, 10, 100, 24 }, "overlaps" },
        { "label cut off", { 10, 10, 20, 20 }, "Název projektu:", { 150, 10, 100, 24 }, "lText" },
        { "button cut off", { 10, 10, 120, 20 }, "Název:", { 150, 10, 20, 24 }, "bPress" },
    };
    for (const auto& c : cases) {
        // Failures inside the loop are labelled with the case name.
        SCOPED_TRACE(c.what);
        // A fresh parent for each case. The label and button are its children and are deleted with
        // it at the end of the iteration.
        QWidget form;
        form.setObjectName(QStringLiteral("Form"));
        form.resize(300, 60);
        auto* label = new QLabel(QString::fromUtf8(c.text), &form);
        label->setObjectName(QStringLiteral("lText"));
        label->setGeometry(c.label);
        auto* button = new QPushButton(QStringLiteral("Vybrat obec"), &form);
        button->setObjectName(QStringLiteral("bPress"));
        button->setGeometry(c.button);
        const QStringList problems = test::LayoutProblems(&form);
        // An empty expected string is recognised by its first character being the terminating
        // zero.
        if (*c.expected == 0) {
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        } else {
            // ASSERT returns from the whole test, so a wrong count also skips the cases that
            // follow.
            ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
            EXPECT_TRUE(problems.front().contains(QLatin1String(c.expected)))
                << problems.front().toStdString();
        }
        // Once both controls are hidden, even the faulty placements must produce no problems.
        label->hide();
        button->hide();
        EXPECT_TRUE(test::LayoutProblems(&form).isEmpty()) << "hidden controls are not seen";
    }
}

} // namespace
} // namespace dotarix
