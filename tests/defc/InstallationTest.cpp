/*
 * Checks the installed tree against the source tree. Every programme configuration in the source
 * must load from the installation together with all the files it names, and the template and fonts
 * must be in place. Each installed code-list file must hold its manifest's tables, and each table
 * must print back as its CSV source. Paths come from the DOTARIX_INSTALL_TREE and
 * DOTARIX_SOURCE_DIR build macros.
 */
#include "DefcTestSupport.h"

#include "defc/CodeListCsv.h"
#include "defc/Manifest.h"
#include "engines/dataset/Dataset.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "store/TNaxClientDatasetList.h"
#include "store/TNaxStreamList.h"

#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

const QString kInstallTree = QStringLiteral(DOTARIX_INSTALL_TREE);

// Counts .opini files under the source programmes folder, subfolders included, because the
// installation must expose the same number of configurations.
int SourceConfigurationCount()
{
    int count = 0;
    QDirIterator it(QStringLiteral(DOTARIX_SOURCE_DIR "/programmes"), { QStringLiteral("*.opini") },
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

void ExpectDatasetList(const QString& path)
{
    // An ASSERT here returns only from this helper, so a missing file stops the check of this one
    // list but not the calling test.
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(QFileInfo::exists(path));
    TNaxClientDatasetList list;
    EXPECT_NO_THROW(list.LoadFromFile(path));
    EXPECT_GT(list.Count(), 0);
}

} // namespace

TEST(Installation, EveryBundledConfigurationLoadsWithTheFilesItNames)
{
    const QStringList entries = FindProgrammeConfigurations(kInstallTree);
    const int sources = SourceConfigurationCount();
    // Guards against a wrong source path, since a count of zero on both sides would otherwise
    // pass.
    ASSERT_GT(sources, 0);
    EXPECT_EQ(entries.size(), sources);

    for (const QString& entry : entries) {
        // Each entry has the form "key=path", and the path is taken after the first '='. If there
        // is no '=', indexOf gives -1 and mid(0) keeps the whole entry.
        const QString path = entry.mid(entry.indexOf(u'=') + 1);
        SCOPED_TRACE(entry.toStdString());
        bool windowDefinitionsLoaded = false;
        ProgrammeConfiguration configuration;
        // The callback receives the window-definitions path. Loading it under ASSERT_NO_THROW
        // makes a missing or unreadable file fail the test, and the flag proves the callback was
        // called at all.
        ASSERT_NO_THROW(configuration = LoadProgrammeConfiguration(path, [&](const QString& windowDefs) {
            TNaxMemoryStreamList list;
            list.LoadFromFile(windowDefs);
            windowDefinitionsLoaded = true;
        }));
        EXPECT_TRUE(windowDefinitionsLoaded);
        ExpectDatasetList(configuration.StaticDataPath);
        // A grant schema's code lists sit in the folder of the StaticData file.
        const QDir staticDataFolder = QFileInfo(configuration.StaticDataPath).absoluteDir();
        for (const GrantSchemaEntry& schema : configuration.GrantSchemas)
            ExpectDatasetList(staticDataFolder.filePath(schema.FileName));
        EXPECT_TRUE(QFileInfo::exists(configuration.HelpFile)) << configuration.HelpFile.toStdString();
        // Logos are optional, so a logo must exist only when one is named.
        if (!configuration.LogoPath.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(configuration.LogoPath)) << configuration.LogoPath.toStdString();
        }
        if (!configuration.Logo2Path.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(configuration.Logo2Path)) << configuration.Logo2Path.toStdString();
        }
    }
}

TEST(Installation, TemplateAndFontsAreLaidOut)
{
    TNaxClientDatasetList templateList;
    ASSERT_NO_THROW(templateList.LoadFromFile(kInstallTree + QStringLiteral("/defs/AppData.dsl")));
    EXPECT_NE(templateList.Find(QStringLiteral("PROJECT")), nullptr);
    EXPECT_NE(templateList.Find(QStringLiteral("VERSION_LOG")), nullptr);

    const QStringList fonts
        = QDir(QStringLiteral(DOTARIX_SOURCE_DIR "/programmes/fonty")).entryList(QDir::Files);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts) {
        // Fonts must be copied byte for byte.
        EXPECT_EQ(ReadBytes(kInstallTree + QStringLiteral("/fonty/") + font),
            ReadBytes(QStringLiteral(DOTARIX_SOURCE_DIR "/programmes/fonty/") + font))
            << font.toStdString();
    }
}

// Every installed code-list file holds exactly its manifest's tables, and each table prints
// back as its source (blob cells written as file references print as base64 instead).
TEST(Installation, CodeListFilesPrintBackAsTheirSources)
{
    QDirIterator it(QStringLiteral(DOTARIX_SOURCE_DIR "/programmes"),
        { QStringLiteral("StaticData.manifest") }, QDir::Files, QDirIterator::Subdirectories);
    int compared = 0;
    while (it.hasNext()) {
        const QString manifest = it.next();
        // The name of the folder holding the manifest is the family, and each section's file is
        // looked for under that family in the installation.
        const QString family = QFileInfo(manifest).absoluteDir().dirName();
        for (const defc::ManifestSection& section : defc::ReadManifest(manifest)) {
            const QString installed = kInstallTree + u'/' + family + u'/' + section.fileName;
            SCOPED_TRACE(installed.toStdString());
            TNaxClientDatasetList list;
            ASSERT_NO_THROW(list.LoadFromFile(installed));
            // Index i is matched to csvFiles[i], so the tables must appear in the order the
            // manifest lists their CSV files.
            ASSERT_EQ(list.Count(), section.csvFiles.size());
            for (int i = 0; i < list.Count(); ++i) {
                const QString source
                    = ReadText(section.csvFiles[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                EXPECT_EQ(list.Names(i), QFileInfo(section.csvFiles[i]).completeBaseName());
                if (source.contains(QStringLiteral(",file:")))
                    continue;
                EXPECT_EQ(defc::DatasetToCsv(*list.Items(i)), source) << section.csvFiles[i].toStdString();
                ++compared;
            }
        }
    }
    // Guards against passing when no manifest was found or every table was skipped.
    EXPECT_GT(compared, 0);
}
