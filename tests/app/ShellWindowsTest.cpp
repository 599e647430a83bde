#include "ShellTestSupport.h"

#include "app/AboutDialog.h"
#include "app/AppSettings.h"
#include "app/ChoiceDialogs.h"
#include "app/HelpBundle.h"
#include "app/HelpViewer.h"
#include "app/MainWindow.h"
#include "app/ScaleFormToScreen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QUrlQuery>

using namespace dotarix;
using namespace dotarix::test;

TEST(ShellDialogs, ProgrammeChoiceListsNamesFirstSelected)
{
    const QStringList entries { QStringLiteral("OPRLZ-GP=/x/a/OPRLZ-GP.opini"),
        QStringLiteral("OPRLZ-GP=/x/b/OPRLZ-GP.opini"), QStringLiteral("SROP=/x/SROP.opini") };
    TProgrammeChoice dialog(entries);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Výběr OP"));
    ASSERT_EQ(dialog.List()->count(), 3);
    EXPECT_EQ(dialog.List()->item(1)->text(), QStringLiteral("OPRLZ-GP"));
    EXPECT_EQ(dialog.SelectedIndex(), 0);
    dialog.show();
    dialog.grab().save(QStringLiteral("/tmp/dotarix-startup-choice.png"));
    dialog.List()->setCurrentRow(1);
    EXPECT_EQ(dialog.SelectedIndex(), 1) << "the same name twice stays two choices";
}

TEST(ShellDialogs, GrantSchemaChoiceCaptionByProgramme)
{
    const QList<GrantSchemaEntry> schemas { { QStringLiteral("GS 1"), QStringLiteral("a.dsl"),
                                                QStringLiteral("Dotarix05") },
        { QStringLiteral("GS 2"), QStringLiteral("b.dsl"), QString() } };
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
    for (const auto& c : cases) {
        ProgrammeConfiguration config;
        config.AppName = QString::fromUtf8(c.app);
        config.OPName = QString::fromUtf8(c.op);
        TAboutBox about(config, QStringLiteral("1.2.3"));
        EXPECT_EQ(about.windowTitle(), QStringLiteral("O aplikaci"));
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
        { 3, 120, 96, 4 }, { 0, 120, 96, 0 }, { 100, 72, 96, 75 } };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleToScreen(c.value, c.screen, c.design), c.scaled) << c.value << '@' << c.screen;

    QWidget form;
    form.resize(400, 200);
    auto* child = new QPushButton(&form);
    child->setGeometry(10, 20, 100, 30);
    ScaleFormToDensity(&form, 120, 96);
    EXPECT_EQ(form.size(), QSize(500, 250));
    EXPECT_EQ(child->geometry(), QRect(13, 25, 125, 38));
}

TEST(Help, BundleAndViewer)
{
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
    EXPECT_FALSE(viewer.ShowTopic(4711));
    EXPECT_EQ(viewer.CurrentTopic(), 1000);

    const HelpBundle installed
        = HelpBundle::Load(InstallationFolder() + QStringLiteral("/oprlz-jpd3/napoveda.hlp"));
    EXPECT_NE(installed.Topic(HelpBundle::kContentsTopic), nullptr);
    EXPECT_TRUE(HelpBundle::Load(QStringLiteral("/nonexistent/napoveda.hlp")).IsEmpty());
}

TEST(Settings, DefaultsAndRoundTrip)
{
    TemporaryHome home;
    QCoreApplication::setOrganizationName(QStringLiteral("dotarix-test"));
    QCoreApplication::setApplicationName(QStringLiteral("dotarix-settings-test"));
    EXPECT_TRUE(AppSettings::MultiLinePageControl());
    EXPECT_EQ(AppSettings::RequiredFieldsColor(), 0xC1FFFF);
    AppSettings::SetMultiLinePageControl(false);
    AppSettings::SetRequiredFieldsColor(0x00FFFF);
    EXPECT_FALSE(AppSettings::MultiLinePageControl());
    EXPECT_EQ(AppSettings::RequiredFieldsColor(), 0x00FFFF);
}

TEST(StartUp, WithoutConfigurationsTheMenuStaysDisabled)
{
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
