/*
 * Builds the application form of every bundled programme configuration and checks it, then drives
 * the identifier checks of one built form through real focus changes. LoadInstallation resets the
 * shared AppState, control settings and shell hooks and reloads one configuration, so each form
 * starts from that programme alone. BundledConfigurations supplies the paths, and RuleControls
 * pairs control names with the configurations that must contain them. Each form is made in New and
 * View mode; in New mode every page is shown, the first programme of each family is photographed,
 * and the form is checked by ExpectNoOverlaps and saved.
 */
#include "MainFormTestSupport.h"

#include "programme/ProgrammeFamilies.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

#include <functional>
#include <set>

namespace dotarix::test {
namespace {

// The bundled installation of one programme: its code lists, window definitions and the empty
// document, as the shell loads them for a new request.
void LoadInstallation(const QString& opiniPath)
{
    // The reset comes first so that nothing from the previously loaded programme stays in the
    // shared state; the shell hooks are replaced by default ones for the same reason.
    AppState::Reset();
    ControlSettings::Instance().Reset();
    FormShell() = FormShellHooks();
    AppState& state = AppState::Instance();
    // The window definitions are loaded from inside the configuration loader, through the callback
    // and with the path it passes; the static data below reads a path from the finished
    // configuration, so it must follow this line.
    state.Configuration() = LoadProgrammeConfiguration(opiniPath,
        [&state](const QString& windowDefs) { state.WindowDefinitionList().LoadFromFile(windowDefs); });
    state.StaticDataList().LoadFromFile(state.Configuration().StaticDataPath);
    // The empty document comes from the common defs folder and is the same for every programme.
    state.DocumentDataList().LoadFromFile(InstallationFolder() + QStringLiteral("/defs/AppData.dsl"));
}

QStringList BundledConfigurations()
{
    // Each entry found is cut at its first '=' and only the text after it is kept: an entry
    // "x=dir/a.opini" gives "dir/a.opini", and any later '=' stays in the path.
    QStringList paths;
    for (const QString& entry : FindProgrammeConfigurations(InstallationFolder()))
        paths.append(entry.section(QLatin1Char('='), 1));
    return paths;
}

using Applies = std::function<bool(const ProgrammeConfiguration&)>;

// True when the configuration answers to the single programme code given; the code is read as
// Latin-1.
bool Code(const ProgrammeConfiguration& c, const char* code)
{
    return c.IsOPName({ QString::fromLatin1(code) });
}

// Controls the rules of the form name, and where each rule applies: there the bundled
// definition must have them.
const QList<QPair<QStringList, Applies>>& RuleControls()
{
    // Built once on first use. Each pair holds control names and a predicate on the configuration.
    // A name may appear in more than one group, as EQG_POSITIVE_IMPACT does, which only repeats
    // the same existence check. The first group applies to every programme and the second to all
    // but MONITORING.
    static const QList<QPair<QStringList, Applies>> controls = {
        { { "PRJ_PROJECT_NAME", "PRJ_PROJECT_NAME_SHORT", "APL_SUBJECT_NAME", "APL_SUBJECT_NAME_SHORT",
              "APL_ICO", "APL_DIC", "APL_RC", "APL_BUILDING_AUX", "eADDRESS_APL", "PRJ_PROJECT_START",
              "PRJ_PROJECT_END" },
            [](const ProgrammeConfiguration&) { return true; } },
        { { "eCURRENCY", "eABO1", "eABO2", "eIBAN", "GroupBox6", "tchbZAD_EU_SUPPORT_BEFORE",
              "meZAD_EU_SUPPORT_BEFORE", "tchbZAD_SF_FS_SUPPORT_BEFORE", "meZAD_SF_FS_SUPPORT_BEFORE",
              "EQL_EQUAL_LIVE_FOCUSED", "EQL_POSITIVE_IMPACT", "EQL_NEUTRAL_IMPACT",
              "EQL_APPRECIATION_REQUIRED", "EQL_IMPACT_REASONS", "ELS_NO_IMPACT", "ELS_NATURA2000",
              "ELS_AIR_POLLUTION", "PRL_TOWN_LOCATION", "PRL_NON_DEFINED_LOCATION" },
            [](const ProgrammeConfiguration& c) { return !Code(c, "MONITORING"); } },
        { { "DSC_HAS_MEASURES", "meDSC_MEASURES", "MUL_HAS_EFFECTS", "MUL_DESC", "EQG_EQUAL_GENDER_FOCUSED",
              "EQG_POSITIVE_IMPACT", "EQG_NEUTRAL_IMPACT", "EQG_IMPACT_REASONS", "INS_IMPACT_REASONS",
              "LOI_IMPACT_REASONS", "DEFENSIBLE_PROGRESS_REASONS", "OTA_APPLICATIONS", "OTA_OTHER_EXISTS",
              "COF_NOT_REALIZED" },
            IsOprlzJpd3Family },
        { { "EQG_POSITIVE_IMPACT", "LOI_IMPACT_REASONS", "DEFENSIBLE_PROGRESS_REASONS", "cbTRANS_PREF_BEFR",
              "cbTRANS_PREF_NO", "cbTRANS_PREF_UKNI" },
            [](const ProgrammeConfiguration& c) { return Code(c, "EQUAL"); } },
        { { "tcEQG_EQUAL_GENDER_FOCUSED", "tcEQG_POSITIVE_IMPACT", "tcEQG_NEUTRAL_IMPACT", "NaxMemo2",
              "INS_INFORMATION_SOCIETY_FOCUSED", "INS_IMPACT_REASONS" },
            IsI3AFamily },
        { { "PRJ_GROUP_PROJECT", "techkPRJ_DIFF_PRJ", "APL_ID_MISTO_ZRC_PRJ" },
            [](const ProgrammeConfiguration& c) { return Code(c, "I3A-Rakousko"); } },
        { { "tchbPRJ_DSC_USE_JOINT", "tmePRJ_DESC_TARGET_GROUP", "tmePRJ_DSC_RESULT_USE",
              "tmePRJ_DSC_OUTPUT_USE" },
            [](const ProgrammeConfiguration& c) {
                return IsProgrammeOrShortened(c, QStringLiteral("I3A-Polsko"));
            } },
        { { "tdblcOTHER_COUNTRY_RELATION", "tmePRJ_DESC_NEIGH_PROJECT", "tmePRJ_DESC_NEIGH_PRJ_DESC",
              "tmePRJ_DESC_NEIGH_APPLICANT", "tmePRJ_DESC_DESCRIPTION", "tnePRJ_DESC_NEIGHBOURING_BUDGET" },
            [](const ProgrammeConfiguration& c) { return Code(c, "I3A-Polsko_DF"); } },
        { { "chkBAV_INFORMED", "teBAV_INFORMED_DESC", "chkPRJ_SUPPORT_NET", "mePRJ_SUPPORT_NET" },
            IsI3AFamily },
    };
    return controls;
}

// No two controls the definition places side by side cover each other, and no label is
// narrower than its text.
void ExpectNoOverlaps(const TMainForm& form)
{
    // Controls created from the definition are grouped by parent widget for the pairwise check
    // below; only siblings are compared, because geometries are relative to the parent.
    QHash<const QWidget*, QList<const QWidget*>> siblings;
    for (const QWidget* widget : form.findChildren<QWidget*>()) {
        // Only widgets that carry the definition class property and are not hidden take part. Tab
        // sheets are left out, since the pages of one tab control share the same area.
        if (widget->property("_dotarix_class").isValid() && !widget->isHidden()
            && widget->property("_dotarix_class").toString() != QLatin1String("TTabSheet"))
            siblings[widget->parentWidget()].append(widget);
        // Every label is checked against the width its text needs, with or without the class
        // property.
        if (auto* label = qobject_cast<const QLabel*>(widget)) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
        }
        // Scroll boxes grow with their content; everything else stays inside its parent.
        const QWidget* parent = widget->parentWidget();
        // Children of a scroll area's content widget and of a stacked widget are exempt from the
        // containment check.
        if (widget->property("_dotarix_class").isValid() && !widget->isHidden() && parent
            && parent->objectName() != QLatin1String("qt_scrollarea_content")
            && !qobject_cast<const QStackedWidget*>(parent)) {
            // The child's geometry is in parent coordinates, so it must fit inside the parent's
            // own rect, which starts at 0,0.
            EXPECT_TRUE(parent->rect().contains(widget->geometry()))
                << widget->objectName().toStdString() << " outside " << parent->objectName().toStdString();
        }
    }
    for (const QList<const QWidget*>& group : siblings) {
        for (qsizetype i = 0; i < group.size(); ++i) {
            for (qsizetype j = i + 1; j < group.size(); ++j) {
                const QRect a = group[i]->geometry();
                const QRect b = group[j]->geometry();
                // Nesting is allowed but partial overlap is not: a 100x50 box at 0,0 holding a
                // 20x20 box at 10,10 passes, while two 50x50 boxes at 0,0 and 40,40 share a corner
                // and fail.
                EXPECT_FALSE(a.intersects(b) && !a.contains(b) && !b.contains(a))
                    << group[i]->objectName().toStdString() << " / " << group[j]->objectName().toStdString();
            }
        }
    }
}

TEST(MainFormProgrammes, EveryBundledProgrammeBuildsItsApplicationForm)
{
    TemporaryHome home;
    ScriptedPrompts prompts;
    ScopedPrompts scope(prompts);
    const QStringList configurations = BundledConfigurations();
    // The number of bundled configurations is fixed here, so a configuration added or removed
    // fails the test instead of silently changing how many programmes the loop covers.
    ASSERT_EQ(configurations.size(), 31);
    // Pictures go to a folder under the system temporary directory, which is made if it is
    // missing.
    const QString shots = QDir::temp().filePath(QStringLiteral("dotarix-mainform"));
    QDir().mkpath(shots);
    // Names of all pages shown, checked after the loop against the list of pages the refresh
    // knows.
    std::set<QString> pagesSeen;
    std::set<QString> familiesShot;

    for (const QString& path : configurations) {
        SCOPED_TRACE(path.toStdString());
        LoadInstallation(path);
        const ProgrammeConfiguration& config = AppState::Instance().Configuration();
        // Both modes must build. View mode stops after the rule controls at the continue below, so
        // only New mode is shown, photographed and saved.
        for (OpenMode mode : { OpenMode::New, OpenMode::View }) {
            std::unique_ptr<TMainForm> form;
            // The form is held by the unique_ptr, so it is destroyed at the end of each mode's
            // pass, before the next form is made.
            ASSERT_NO_THROW(form.reset(TDotarixForm::Create<TMainForm>(nullptr, -1, mode)))
                << "mode " << static_cast<int>(mode);
            // A form that was built but logged errors while reading its definition still fails
            // here, and the log is printed.
            EXPECT_TRUE(form->LoadErrorLog().isEmpty()) << form->LoadErrorLog().toStdString();
            QTabWidget* pages = form->PageControl();
            ASSERT_NE(pages, nullptr);
            // Each form opens on the page named PROGRAM_.
            EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("PROGRAM_"));

            for (const auto& [names, applies] : RuleControls()) {
                // Groups whose predicate rejects this configuration are skipped; for the others,
                // every named control must exist.
                if (!applies(config))
                    continue;
                for (const QString& name : names)
                    EXPECT_NE(form->FindComponent(name), nullptr) << name.toStdString();
            }
            if (mode != OpenMode::New)
                continue;

            // Every page shows, refreshes and saves without a word; one programme of each
            // family is photographed page by page for people to look at.
            form->resize(760, 520);
            // The size is set before the form is shown, so the layout checks measure every
            // programme at the same 760 by 520.
            form->show();
            // The family is the name of the folder that holds the configuration file.
            const QString family = QFileInfo(path).dir().dirName();
            // insert() reports true only the first time a family is seen, so of three
            // configurations in one folder only the first is photographed.
            const bool shoot = familiesShot.insert(family).second;
            for (int i = 0; i < pages->count(); ++i) {
                // Switching pages runs that page's refresh; any prompt it raises is recorded and
                // fails the check after the loop.
                pages->setCurrentIndex(i);
                pagesSeen.insert(pages->widget(i)->objectName());
                // Each picture is named after the family and the page, such as
                // "<family>-PROGRAM_.png" in the shots folder.
                if (shoot)
                    form->grab().save(
                        QStringLiteral("%1/%2-%3.png").arg(shots, family, pages->widget(i)->objectName()));
            }
            // No prompt may have been raised while building the form or switching pages; the text
            // of the last prompt is printed if one was.
            EXPECT_TRUE(prompts.Calls().isEmpty()) << prompts.LastCall().text.toStdString();
            ExpectNoOverlaps(*form);
            // Saving the freshly built New form must not throw.
            EXPECT_NO_THROW(form->SaveData());
        }
    }
    // Every page the refresh knows by name is shown by some family.
    for (const char* page :
        { "PROGRAM_", "PROJECT", "PROJECT_2", "PROJECT_DESCRIPTION", "PROJECT_DESCRIPTION_2", "APPLICANT",
            "APPLICANT_2", "PARTNERS", "tsCOSTS", "FINANCIAL_FUNDS", "tsZdrojeFinancovani2", "HARMONOGRAM",
            "tsKEY_ACTIVITYS", "tsKEY_ACTIVITY_TIMETABLE", "INDICATORS", "APPENDIXES", "ECONOMIC_DATA",
            "PUBLIC_PROCUREMENT", "tsACTION", "OTHER_APPLICATIONS", "CHARACTERISTIC",
            "MULTIPLICATIVE_EFFECTS", "tsCROSS_BORDER", "LOCAL_INITIATIVES", "tsMANAGER", "tsInfoRP" })
        EXPECT_TRUE(pagesSeen.count(QLatin1String(page))) << page;
}

TEST(MainFormProgrammes, IdentifierChecksOnExitOfTheBuiltForm)
{
    // Through real focus changes on the bundled form: each edit named on the left is checked
    // when the user moves on, an invalid value keeps the focus.
    struct Case {
        const char* page;
        const char* edit;
        const char* invalid;
        const char* caption;
    };
    // Each value is invalid for its edit, and the caption is the one that edit's check shows; all
    // six cases use the form of the configuration loaded below.
    const Case cases[] = {
        { "APPLICANT", "APL_ICO", "12345678", "IČ není platné" },
        { "APPLICANT", "APL_DIC", "CZ12345678", "DIČ není platné" },
        { "APPLICANT", "APL_RC", "7813329999", "Rodné číslo není platné" },
        { "APPLICANT", "APL_BUILDING_AUX", "0", "Adresa je neúplná" },
        { "APPLICANT_2", "eIBAN", "CZ650800000019200014539", "Číslo účtu není platné" },
        { "APPLICANT_2", "eCURRENCY", "USD", "Měna účtu není platná" },
    };
    TemporaryHome home;
    // Each case starts over with fresh prompts, a reloaded installation and a new form, so a
    // warning or focus left by one case cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        ScriptedPrompts prompts;
        ScopedPrompts scope(prompts);
        LoadInstallation(InstallationFolder() + QStringLiteral("/oprlz-jpd3/OPRLZ-GP.opini"));
        std::unique_ptr<TMainForm> form(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::New));
        form->show();
        // Focus moves only within the active window, so the form is made active before any
        // setFocus call.
        QApplication::setActiveWindow(form.get());
        // The edit's page is made current so that the edit is visible and can take focus.
        form->PageControl()->setCurrentWidget(form->Component<QWidget>(QLatin1String(c.page)));
        auto* edit = form->Component<QLineEdit>(QLatin1String(c.edit));
        ASSERT_NE(edit, nullptr);
        if (QLatin1String(c.edit) == QLatin1String("eIBAN")) {
            // The IBAN is open for a foreign currency only.
            auto* currency = form->Component<QLineEdit>(QStringLiteral("eCURRENCY"));
            // The currency gets focus and EUR first; when the IBAN edit takes focus below, the
            // currency is checked with EUR. That check must pass, because exactly one prompt is
            // allowed in the whole case.
            currency->setFocus();
            currency->setText(QStringLiteral("EUR"));
        }
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        // The text is set while the edit has focus, so the value is checked only when the focus
        // leaves.
        edit->setText(QString::fromUtf8(c.invalid));
        // One Ok answer is queued for the single warning expected.
        prompts.AnswerButton(PromptButton::Ok);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // A Tab key press sent straight to the edit moves focus on as a user would, and that runs
        // the exit check.
        QApplication::sendEvent(edit, &tab);
        // Exactly one prompt means the check fired once and nothing else complained.
        ASSERT_EQ(prompts.Calls().size(), 1);
        EXPECT_EQ(prompts.LastCall().caption, QString::fromUtf8(c.caption));
        // The invalid value keeps the focus, and its text is left as typed.
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.invalid));
    }
}

} // namespace
} // namespace dotarix::test
