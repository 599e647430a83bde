/*
 * Tests the shell's windows and start-up helpers: the programme and grant-schema choice dialogs,
 * the about box, scaling forms to screen density, the help bundle and viewer, persisted settings,
 * failing start-ups, and the Czech translation of Qt's own dialogs. Each test builds its object
 * directly and checks visible texts, geometry or stored values. Several tests reset AppState,
 * ControlSettings or the default locale, because these persist across tests.
 */
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "app/AboutDialog.h"
#include "app/AppSettings.h"
#include "app/ChoiceDialogs.h"
#include "app/EditorApplication.h"
#include "app/HelpBundle.h"
#include "app/HelpViewer.h"
#include "app/MainWindow.h"
#include "controls/ControlSettings.h"
#include "forms/ControlLayout.h"
#include "forms/ScaleFormToScreen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTranslator>
#include <QUrlQuery>

using namespace dotarix;
using namespace dotarix::test;

TEST(ShellDialogs, ProgrammeChoiceListsNamesFirstSelected)
{
    const QStringList entries { QStringLiteral("OPRLZ-GP=/x/a/OPRLZ-GP.opini"),
        QStringLiteral("OPRLZ-GP=/x/b/OPRLZ-GP.opini"), QStringLiteral("SROP=/x/SROP.opini") };
    // Two entries share the name OPRLZ-GP with different paths. The list shows only the part
    // before '=' and starts on the first row.
    TProgrammeChoice dialog(entries);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Výběr OP"));
    ASSERT_EQ(dialog.List()->count(), 3);
    EXPECT_EQ(dialog.List()->item(1)->text(), QStringLiteral("OPRLZ-GP"));
    EXPECT_EQ(dialog.SelectedIndex(), 0);
    dialog.show();
    // The rendered dialog is saved as an image under /tmp; nothing is checked against it.
    dialog.grab().save(QStringLiteral("/tmp/dotarix-startup-choice.png"));
    dialog.List()->setCurrentRow(1);
    EXPECT_EQ(dialog.SelectedIndex(), 1) << "the same name twice stays two choices";
}

TEST(ShellDialogs, GrantSchemaChoiceCaptionByProgramme)
{
    const QList<GrantSchemaEntry> schemas { { QStringLiteral("GS 1"), QStringLiteral("a.dsl"),
                                                QStringLiteral("Dotarix05") },
        { QStringLiteral("GS 2"), QStringLiteral("b.dsl"), QString() } };
    // The second flag switches the title from grant schema to grant programme. The grid's second
    // column holds the file name.
    TGrantSchemaChoice plain(schemas, false);
    TGrantSchemaChoice regional(schemas, true);
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Výběr grantového schématu"));
    EXPECT_EQ(regional.windowTitle(), QStringLiteral("Výběr grantového programu"));
    EXPECT_EQ(plain.Grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Soubor matriční základny"));
    EXPECT_EQ(plain.Grid()->item(1, 1)->text(), QStringLiteral("b.dsl"));
    EXPECT_EQ(plain.SelectedIndex(), 0);
}

TEST(ShellDialogs, AboutBoxByApplicationAndProgramme)
{
    const struct {
        const char* app;
        const char* op;
        const char* name;
        const char* description;
    } cases[] = {
        { "Dotarix", "OPRLZ-GP", "Dotarix",
            "aplikace pro zadávání žádostí o pomoc ze strukturálních fondů EU" },
        { "KALU", "KRAJ_JC", "KALU (Dotarix)",
            "aplikace pro zadávání žádostí o pomoc z rozpočtu Jihočeského kraje" },
    };
    // For each case, a configuration holding only the application and programme names drives the
    // displayed name, version, description and support link. The link's subject and body are
    // compared after URL decoding.
    for (const auto& c : cases) {
        ProgrammeConfiguration config;
        config.AppName = QString::fromUtf8(c.app);
        config.OPName = QString::fromUtf8(c.op);
        TAboutBox about(config, QStringLiteral("1.2.3"));
        EXPECT_EQ(about.windowTitle(), QStringLiteral("O aplikaci"));
        // KALU is shown as "KALU (Dotarix)", so the displayed name depends on the application
        // name.
        EXPECT_EQ(about.NameText(), QString::fromUtf8(c.name));
        EXPECT_EQ(
            about.VersionLabelText(), QStringLiteral("Verze: ") + config.AppName + QStringLiteral(" 1.2.3"));
        EXPECT_EQ(about.DescriptionText(), QString::fromUtf8(c.description));
        const QUrlQuery query(QUrl(about.SupportLink()));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
            QStringLiteral("Zprava z aplikace ") + config.AppName + QStringLiteral(" (") + config.OPName
                + u')');
        EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
            QStringLiteral("Verze: ") + about.VersionLabelText() + QStringLiteral(", Stream: ")
                + config.OPName);
    }
}

TEST(ShellDialogs, ScaleToScreenRounding)
{
    const struct {
        int value, screen, design, scaled;
    } cases[] = { { 625, 96, 96, 625 }, { 625, 120, 96, 781 }, { 10, 144, 96, 15 }, { 1, 120, 96, 1 },
        { 3, 120, 96, 4 }, { 0, 120, 96, 0 }, { 100, 72, 96, 75 },
        // Negative values (controls left of or above their container) truncate towards zero.
        { -11, 120, 96, -13 }, { -1, 120, 96, 0 }, { -10, 144, 96, -14 } };
    // Positive values round to nearest: at 120/96, 625 becomes 781.25 → 781, 3 becomes 3.75 → 4
    // and 1 becomes 1.25 → 1. At 72/96 the factor is below one, so 100 → 75.
    for (const auto& c : cases)
        EXPECT_EQ(ScaleToScreen(c.value, c.screen, c.design), c.scaled) << c.value << '@' << c.screen;
}

TEST(ShellDialogs, ScaleFormKeepsAlignmentAnchorsEditHeightsAndScalesFontsAndColumns)
{
    QWidget form;
    form.resize(400, 200);
    QFont pixels = form.font();
    pixels.setPixelSize(11);
    form.setFont(pixels);

    auto* button = new QPushButton(&form);
    button->setGeometry(10, 20, 100, 30);
    auto* top = new QWidget(&form);
    top->setGeometry(0, 0, 400, 30);
    ControlLayout::SetAlign(top, ControlAlign::Top);
    auto* stretched = new QPushButton(&form);
    stretched->setGeometry(10, 50, 380, 25);
    ControlLayout::SetAnchors(stretched, AnchorLeft | AnchorRight);
    auto* rightBound = new QPushButton(&form);
    rightBound->setGeometry(300, 160, 90, 25);
    ControlLayout::SetAnchors(rightBound, AnchorRight | AnchorBottom);
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 100, 120, 21);
    auto* bold = new QLabel(&form);
    QFont boldFont = pixels;
    boldFont.setPixelSize(16);
    bold->setFont(boldFont);
    auto* plain = new QLabel(&form);
    auto* points = new QLabel(&form);
    QFont pointFont = form.font();
    pointFont.setPointSize(9);
    points->setFont(pointFont);
    auto* grid = new QTableWidget(1, 3, &form);
    grid->setGeometry(10, 130, 200, 60);
    grid->horizontalHeader()->resizeSection(0, 100);
    grid->horizontalHeader()->resizeSection(1, 50);
    grid->setColumnHidden(2, true);

    // At 120 over 96 the factor is 1.25. The form grows from 400×200 to 500×250, and the button
    // from (10, 20, 100, 30) to (13, 25, 125, 38), with 12.5 and 37.5 rounding up.
    ScaleFormToDensity(&form, 120, 96);

    EXPECT_EQ(form.size(), QSize(500, 250));
    EXPECT_EQ(button->geometry(), QRect(13, 25, 125, 38));
    EXPECT_EQ(top->geometry(), QRect(0, 0, 500, 38)) << "aligned: the edge, its own height scaled";
    // For the stretched button, left 10 → 13, top 50 → 63 and the right gap 10 → 13, so the width
    // is 500 − 13 − 13 = 474; the height goes 25 → 31.
    EXPECT_EQ(stretched->geometry(), QRect(13, 63, 474, 31))
        << "both sides anchored: scaled gap to the right";
    // The right-and-bottom-anchored button keeps scaled gaps to the far edges: 10 → 13 on the
    // right and 15 → 19 at the bottom.
    EXPECT_EQ(rightBound->geometry().right(), 500 - 13 - 1);
    EXPECT_EQ(rightBound->geometry().bottom(), 250 - 19 - 1);
    EXPECT_EQ(edit->geometry(), QRect(13, 125, 150, 21)) << "single-line edits keep their height";
    // Pixel fonts scale 11 → 13.75 → 14 and 16 → 20. Grid sections scale 100 → 125 and 50 → 63,
    // and the hidden column stays hidden.
    EXPECT_EQ(form.font().pixelSize(), 14);
    EXPECT_EQ(bold->font().pixelSize(), 20);
    EXPECT_EQ(plain->font().pixelSize(), 14) << "an inherited font is scaled once, through its parent";
    EXPECT_EQ(points->font().pointSize(), 9) << "point sizes follow the screen already";
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), 125);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), 63);
    EXPECT_TRUE(grid->isColumnHidden(2));

    ScaleFormToDensity(&form, 96, 96);
    EXPECT_EQ(form.size(), QSize(500, 250)) << "the design density changes nothing";
}

TEST(Help, BundleAndViewer)
{
    // The sample mixes CRLF and LF lines, a comment line and a topic with a non-numeric id that
    // yields no topic, so only 1000 and 1020 remain. Texts come out with LF line ends, and titles
    // come out trimmed.
    const HelpBundle bundle = HelpBundle::Parse(
        QStringLiteral("# komentář\r\n[topic 1000] Obsah\r\nÚvod.\r\n\r\nDruhý odstavec.\r\n[topic 1020]  "
                       "Projekt \nText projektu.\n[topic x] špatně\n"));
    ASSERT_NE(bundle.Topic(1000), nullptr);
    EXPECT_EQ(bundle.Topic(1000)->Text, QStringLiteral("Úvod.\n\nDruhý odstavec."));
    EXPECT_EQ(bundle.Topic(1020)->Title, QStringLiteral("Projekt"));
    EXPECT_EQ(bundle.Topics().size(), 2);

    THelpViewer viewer(QStringLiteral("Dotarix"), bundle);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("O IS Dotarix"));
    EXPECT_TRUE(viewer.ShowTopic(1020));
    EXPECT_TRUE(viewer.CurrentText().contains(QStringLiteral("Text projektu.")));
    // An unknown topic is refused. Afterwards the current topic is 1000, not the 1020 shown just
    // before.
    EXPECT_FALSE(viewer.ShowTopic(4711));
    EXPECT_EQ(viewer.CurrentTopic(), 1000);

    // Keywords lead to the topic titled with them first, then to one whose text holds them.
    const struct {
        const char* keyword;
        int topic;
    } keywords[]
        = { { "projekt", 1020 }, { "odstavec", 1000 }, { "PROJEKTU", 1020 }, { "nikde", 0 }, { " ", 0 } };
    // Matching ignores case. "PROJEKTU" can only match the text of 1020, because the title
    // "Projekt" is shorter. A blank keyword and an unknown word both give 0.
    for (const auto& k : keywords)
        EXPECT_EQ(bundle.KeywordTopic(QString::fromUtf8(k.keyword)), k.topic) << k.keyword;

    const HelpBundle installed
        = HelpBundle::Load(InstallationFolder() + QStringLiteral("/oprlz-jpd3/napoveda.hlp"));
    EXPECT_NE(installed.Topic(HelpBundle::kContentsTopic), nullptr);
    // A missing file yields an empty bundle rather than an error.
    EXPECT_TRUE(HelpBundle::Load(QStringLiteral("/nonexistent/napoveda.hlp")).IsEmpty());
}

TEST(Settings, DefaultsAndRoundTrip)
{
    TemporaryHome home;
    // The organisation and application names decide where QSettings stores its values. The
    // multi-line page control defaults to on, and a written false reads back.
    QCoreApplication::setOrganizationName(QStringLiteral("dotarix-test"));
    QCoreApplication::setApplicationName(QStringLiteral("dotarix-settings-test"));
    EXPECT_TRUE(AppSettings::MultiLinePageControl());
    AppSettings::SetMultiLinePageControl(false);
    EXPECT_FALSE(AppSettings::MultiLinePageControl());
}

TEST(Settings, StartUpTakesTheRequiredFieldColourAndWritesItWhenMissing)
{
    TemporaryHome home;
    QCoreApplication::setOrganizationName(QStringLiteral("dotarix-test"));
    QCoreApplication::setApplicationName(QStringLiteral("dotarix-colour-test"));
    const QString key = QStringLiteral("Settings/RequiredFieldsColor");
    ASSERT_FALSE(QSettings().contains(key));
    // On first start, PrepareProcessState writes 0xC1FFFF, which reads as red FF, green FF, blue
    // C1; it also sets CurrentPaymentId to -1.
    PrepareProcessState();
    EXPECT_EQ(QSettings().value(key).toInt(), 0xC1FFFF) << "written on the first start";
    EXPECT_EQ(ControlSettings::Instance().RequiredFieldsColor(), QColor(0xFF, 0xFF, 0xC1));
    EXPECT_EQ(AppState::Instance().CurrentPaymentId, -1);

    // A stored value wins over the default: 0x00EEFF gives red FF, green EE, blue 00.
    // ControlSettings and AppState are reset afterwards because both are process-wide instances.
    QSettings().setValue(key, 0x00EEFF);
    PrepareProcessState();
    EXPECT_EQ(ControlSettings::Instance().RequiredFieldsColor(), QColor(0xFF, 0xEE, 0x00))
        << "blue-green-red";
    ControlSettings::Instance().Reset();
    AppState::Reset();
}

TEST(StartUp, WithoutConfigurationsTheMenuStaysDisabled)
{
    // An empty folder has no .opini files, so StartUp must throw, and the menu bar and tool bar
    // stay disabled.
    QTemporaryDir empty;
    AppState::Reset();
    TMainWindow window(empty.path());
    try {
        window.StartUp();
        FAIL() << "no configuration must stop the start";
    } catch (const Error& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Nenalezen žadný správný *.opini soubor."));
    }
    EXPECT_FALSE(window.menuBar()->isEnabled());
    EXPECT_FALSE(window.ToolBarPanel()->isEnabled());
}

TEST(StartUp, FaultyConfigurationNamesTheFile)
{
    QTemporaryDir folder;
    QFile ini(folder.filePath(QStringLiteral("X.opini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // A file with only a name under [op info] is rejected, and the error message ends with that
    // file's path.
    ini.write("[op info]\nName=X\n");
    ini.close();
    AppState::Reset();
    TMainWindow window(folder.path());
    try {
        window.StartUp();
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Chybný ini soubor: ") + ini.fileName());
    }
    EXPECT_FALSE(window.menuBar()->isEnabled());
}

TEST(StartUp, QtsOwnDialogsSpeakCzech)
{
    // The default locale is saved, set to C so that the switch to Czech is observable, and
    // restored at the end. The translators installed by UseCzech are removed afterwards.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(UseCzech(*QCoreApplication::instance())) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(QLocale().language(), QLocale::Czech);
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1\u00A0234,5"));
    QDialogButtonBox buttons(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Zrušit"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Ano"));
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(translator);
    QLocale::setDefault(previous);
}
