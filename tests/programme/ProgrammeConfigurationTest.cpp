/*
 * Tests the programme configuration layer: ProgrammeIniFile parsing, the folder search for .opini
 * files, LoadProgrammeConfiguration with its required keys and path rules, and the helpers on
 * ProgrammeConfiguration. Each loader test writes ini text into a fresh temporary Folder and loads
 * it from disk. Most tests start from CompleteOpInfo and add or remove keys. The
 * window-definitions callback passed to the loader shows whether loading got that far: it gets the
 * WindowDefs path and may throw to end the load.
 */
#include "platform/Error.h"
#include "platform/Windows1250.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "programme/ProgrammeIniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace dotarix;

namespace {

// Holds the seven keys of the op info section; MissingRequiredKeyNamesTheFile expects each one to
// be required.
const char* const CompleteOpInfo = "[op info]\n"
                                   "Name=OPRLZ-GP\n"
                                   "StaticData=StaticData.dsl\n"
                                   "WindowDefs=WindowDefs.dwd\n"
                                   "ReportMain=Report.rtp\n"
                                   "ReportPayment=Payment.rtp\n"
                                   "FileExt=.dtx\n"
                                   "HelpFileName=napoveda.hlp\n";

// Temporary folder that lives as long as the object; files written into it are removed with it.
class Folder {
public:
    Folder() { EXPECT_TRUE(dir_.isValid()); }

    QString Write(const QString& relative, const QByteArray& content)
    {
        const QString path = dir_.filePath(relative);
        // Creates parent folders first, so nested paths such as "b/deeper/second.opini" can be
        // written in one call.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Returns the absolute path, because the loader results are compared against absolute
        // paths.
        return QFileInfo(path).absoluteFilePath();
    }

    QString Path(const QString& relative = {}) const
    {
        // With no argument this gives the folder itself, the root passed to the search.
        return relative.isEmpty() ? dir_.path() : dir_.filePath(relative);
    }

private:
    QTemporaryDir dir_;
};

// Drops every line beginning with exactly key followed by "=", case-sensitively. The empty piece
// after the final newline survives the split, so the result still ends with a newline. For
// example, "FileExt" removes only "FileExt=.dtx".
QByteArray Without(const char* text, const QByteArray& key)
{
    QByteArrayList lines = QByteArray(text).split('\n');
    lines.removeIf([&](const QByteArray& line) { return line.startsWith(key + '='); });
    return lines.join('\n');
}

// Configuration with only the code and validation string set, enough for the pure helper methods
// tested below.
ProgrammeConfiguration WithCode(const QString& code, const QString& validations = {})
{
    ProgrammeConfiguration config;
    config.OPName = code;
    config.Validations = validations;
    return config;
}

} // namespace

TEST(ProgrammeIniFile, NamesCaseInsensitiveCommentsAndFirstKeyWins)
{
    ProgrammeIniFile ini;
    // Covers CRLF line ends, a ";" comment line, spaces around key and value, a repeated key in
    // another case, and a quoted value.
    ini.Parse("; comment=ignored\r\n[OP Info]\r\n  Name = JPD2 \r\nname=second\r\n"
              "Validations=KontrolaA;KontrolaB(12);\r\nPath=C:\\data\\x, y\r\n[grant "
              "schemas]\r\ngs1=\"A*b.dsl*K\"\r\n");
    // Section and key lookups ignore case, values are trimmed, and the first "Name" wins over the
    // later "name=second".
    EXPECT_EQ(ini.Value("op info", "NAME"), "JPD2");
    EXPECT_EQ(ini.Value("OP INFO", "validations"), "KontrolaA;KontrolaB(12);");
    EXPECT_EQ(ini.Value("op info", "path"), "C:\\data\\x, y"); // commas and backslashes survive
    EXPECT_EQ(ini.Value("Grant Schemas", "GS1"), "A*b.dsl*K");
    EXPECT_EQ(ini.Value("op info", "missing", "def"), "def");
    // The commented-out key belongs to no section and is not read.
    EXPECT_EQ(ini.Value("", "comment"), "");
}

TEST(ProgrammeIniFile, DecodesUtf8OrWindows1250)
{
    const QString title = QString::fromUtf8("Žádost o podporu – ěščřžýáíé");
    const QByteArray head = "[op info]\nWindowTitle=";
    for (const QByteArray& file :
        { head + title.toUtf8(), "\xEF\xBB\xBF" + head + title.toUtf8(), head + ToWindows1250(title) }) {
        ProgrammeIniFile ini;
        ini.Parse(file + "\n");
        EXPECT_EQ(ini.Value("op info", "WindowTitle"), title) << file.toHex().constData();
    }
}

TEST(FindProgrammeConfigurations, SubfoldersFirstSameNamesKeptNamelessSkipped)
{
    Folder root;
    // The top-level file uses a lower-case key, and its value "EQUAL" comes back as written.
    const QString top = root.Write("top.opini", "[op info]\nname=EQUAL\n");
    const QString a = root.Write("a/first.opini", "[op info]\nName=SROP\n");
    const QString b = root.Write("b/deeper/second.opini", "[OP INFO]\nNAME=SROP\n");
    // Of these three, one has no Name key, one has the wrong extension and one is empty; none of
    // them appears in the result.
    root.Write("b/nameless.opini", "[op info]\nApp=Dotarix\n");
    root.Write("b/other.ini", "[op info]\nName=JPD2\n");
    root.Write("b/empty.opini", "");

    const QStringList found = FindProgrammeConfigurations(root.Path());
    // Entries read "NAME=absolute path". Files in subfolders come before the top-level file, and
    // both SROP files are kept despite sharing a name.
    EXPECT_EQ(found, QStringList({ "SROP=" + a, "SROP=" + b, "EQUAL=" + top }));

    // A link back up the tree is not followed, so the search ends and lists nothing twice.
    ASSERT_TRUE(QFile::link(root.Path(), root.Path("a/loop")));
    EXPECT_EQ(FindProgrammeConfigurations(root.Path()).size(), 3);

    Folder onlyNameless;
    // A Name key with an empty value counts as nameless.
    onlyNameless.Write("x.opini", "[op info]\nName=\n");
    EXPECT_TRUE(FindProgrammeConfigurations(onlyNameless.Path()).isEmpty());
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(FindProgrammeConfigurations(root.Path("does-not-exist")).isEmpty());
}

TEST(LoadProgrammeConfiguration, ResolvesBareNamesAgainstTheIniFolder)
{
    Folder root;
    QByteArray text = CompleteOpInfo;
    // Three path forms: a relative path with a folder, an absolute path, and a Windows-style
    // relative path.
    text.replace("WindowDefs=WindowDefs.dwd", "WindowDefs=defs/WindowDefs.dwd");
    text.replace("ReportMain=Report.rtp", "ReportMain=/opt/reports/Report.rtp");
    text.replace("HelpFileName=napoveda.hlp", "HelpFileName=help\\napoveda.hlp");
    const QString ini = root.Write("prog/x.opini", text);
    const QString folder = QFileInfo(ini).absolutePath();

    const ProgrammeConfiguration config = LoadProgrammeConfiguration(ini);
    // A bare file name is placed in the ini file's folder.
    EXPECT_EQ(config.StaticDataPath, folder + "/StaticData.dsl");
    EXPECT_EQ(config.WindowDefsPath, "defs/WindowDefs.dwd"); // relative folder: used as written
    EXPECT_EQ(config.ReportMainPath, "/opt/reports/Report.rtp");
    EXPECT_EQ(config.ReportPaymentPath, folder + "/Payment.rtp");
    // Backslashes become "/", and the result then has a folder part, so it stays relative.
    EXPECT_EQ(config.HelpFile, "help/napoveda.hlp");
    EXPECT_EQ(config.OPName, "OPRLZ-GP");
    EXPECT_EQ(config.FileExt, ".dtx");
    EXPECT_TRUE(config.GrantSchemas.isEmpty());
    EXPECT_TRUE(config.LogoPath.isEmpty());
}

TEST(LoadProgrammeConfiguration, TitleAndCaption)
{
    struct Case {
        QByteArray extra;
        QString expected;
    };
    // No extras gives plain "Dotarix". App replaces that base, and WindowTitle is appended after "
    // - ".
    const Case cases[] = {
        { "", "Dotarix" },
        { "App=Dotarix\nWindowTitle=2006\n", "Dotarix - 2006" },
        { "App=Žádost\n", QString::fromUtf8("Žádost") },
        { "WindowTitle=Výzva 3\n", QString::fromUtf8("Dotarix - Výzva 3") },
    };
    for (const Case& c : cases) {
        Folder root;
        const ProgrammeConfiguration config
            = LoadProgrammeConfiguration(root.Write("x.opini", CompleteOpInfo + c.extra));
        // Both fields are expected to hold the same caption in every case.
        EXPECT_EQ(config.BaseCaption, c.expected) << c.extra.constData();
        EXPECT_EQ(config.ApplicationTitle, c.expected);
    }
}

TEST(LoadProgrammeConfiguration, MissingRequiredKeyNamesTheFile)
{
    for (const QByteArray key :
        { "Name", "StaticData", "WindowDefs", "ReportMain", "ReportPayment", "FileExt", "HelpFileName" }) {
        Folder root;
        const QString ini = root.Write("x.opini", Without(CompleteOpInfo, key));
        bool windowDefsLoaded = false;
        try {
            // The callback only records whether the window definitions were reached.
            LoadProgrammeConfiguration(ini, [&](const QString&) { windowDefsLoaded = true; });
            ADD_FAILURE() << "loaded without " << key.constData();
        } catch (const Error& error) {
            // The message names the ini file's path, whichever key is missing.
            EXPECT_EQ(error.Message(), QString::fromUtf8("Chybný ini soubor: ") + ini) << key.constData();
        }
        // A missing key must stop the load before the window definitions are read.
        EXPECT_FALSE(windowDefsLoaded);
    }
    Folder root;
    const QString missing = root.Path("none.opini");
    // An ini file that does not exist also ends in an Error.
    EXPECT_THROW(LoadProgrammeConfiguration(missing), Error);
}

TEST(LoadProgrammeConfiguration, MonitoringNeedsNoPaymentReport)
{
    Folder root;
    QByteArray text = Without(CompleteOpInfo, "ReportPayment");
    // The MONITORING code is the one case where ReportPayment may be missing; the payment path
    // then stays empty.
    text.replace("Name=OPRLZ-GP", "Name=MONITORING");
    QString windowDefs;
    const ProgrammeConfiguration config = LoadProgrammeConfiguration(
        root.Write("m.opini", text), [&](const QString& path) { windowDefs = path; });
    EXPECT_EQ(config.OPName, "MONITORING");
    EXPECT_TRUE(config.ReportPaymentPath.isEmpty());
    // The callback receives the same window-definitions path that the configuration stores.
    EXPECT_EQ(windowDefs, config.WindowDefsPath);
}

TEST(LoadProgrammeConfiguration, WindowDefinitionErrorEndsTheLoad)
{
    Folder root;
    const QString ini = root.Write("x.opini", CompleteOpInfo);
    // An Error thrown by the callback propagates out of the loader.
    EXPECT_THROW(LoadProgrammeConfiguration(ini, [](const QString&) { throw Error("read error"); }), Error);
}

TEST(LoadProgrammeConfiguration, GrantSchemasStopAtTheFirstGap)
{
    struct Case {
        QByteArray section;
        QList<QStringList> expected; // name, file, key
    };
    // gs4 after the missing gs3 is ignored. A list without gs1 is empty. Empty fields and keys are
    // allowed. Only the first two "*" split a value, so "K*navíc" stays whole as the key.
    const Case cases[] = {
        { "gs1=Schéma A*a.dsl*DotarixOUT\ngs2=Schéma B*b.dsl\ngs4=D*d.dsl*K\n",
            { { "Schéma A", "a.dsl", "DotarixOUT" }, { "Schéma B", "b.dsl", "" } } },
        { "gs2=B*b.dsl*K\n", {} },
        { "GS1=Jen název\ngs2=*c.dsl*\n", { { "Jen název", "", "" }, { "", "c.dsl", "" } } },
        { "gs1=A*a.dsl*K*navíc\n", { { "A", "a.dsl", "K*navíc" } } },
    };
    for (const Case& c : cases) {
        Folder root;
        const ProgrammeConfiguration config = LoadProgrammeConfiguration(
            root.Write("x.opini", CompleteOpInfo + QByteArray("[grant schemas]\n") + c.section));
        ASSERT_EQ(config.GrantSchemas.size(), c.expected.size()) << c.section.constData();
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(config.GrantSchemas[i].Name, c.expected[i][0]);
            EXPECT_EQ(config.GrantSchemas[i].FileName, c.expected[i][1]);
            EXPECT_EQ(config.GrantSchemas[i].KeyName, c.expected[i][2]);
        }
    }

    // gs1 to gs101 with no gap, to test the upper limit on the number of schemas.
    QByteArray hundredAndOne = "[grant schemas]\n";
    for (int i = 1; i <= 101; ++i)
        hundredAndOne += QByteArray("gs") + QByteArray::number(i) + "=S" + QByteArray::number(i) + "*s.dsl\n";
    Folder root;
    // Only 100 of the 101 entries are kept.
    EXPECT_EQ(
        LoadProgrammeConfiguration(root.Write("x.opini", CompleteOpInfo + hundredAndOne)).GrantSchemas.size(),
        100);
}

TEST(LoadProgrammeConfiguration, LogosAndScales)
{
    Folder root;
    const QString ini = root.Write("x.opini",
        CompleteOpInfo
            + QByteArray(
                "LogoMetafile=logo.svg\nLogo2Metafile=img/emblem.svg\nLogoScale=0.75\nLogo2Scale=1,5\n"));
    const ProgrammeConfiguration config = LoadProgrammeConfiguration(ini);
    // Logo paths follow the same rules as other files: a bare name is placed in the ini folder,
    // and a path with a folder is kept.
    EXPECT_EQ(config.LogoPath, QFileInfo(ini).absolutePath() + "/logo.svg");
    EXPECT_EQ(config.Logo2Path, "img/emblem.svg");
    EXPECT_DOUBLE_EQ(config.LogoScale, 0.75);
    EXPECT_DOUBLE_EQ(config.Logo2Scale, 1.0); // "," is not the separator here: not a number
}

TEST(LoadProgrammeConfiguration, GrantSchemaFilesLiveBesideTheStaticData)
{
    Folder root;
    const QString ini = root.Write("srop/x.opini",
        CompleteOpInfo
            + QByteArray("[grant schemas]\ngs1=A*GS-A.dsl*Dotarix05\ngs2=B*GS-B.dsl*DotarixOUT\n"));
    ProgrammeConfiguration config = LoadProgrammeConfiguration(ini);
    const QString folder = QFileInfo(ini).absolutePath();
    // Each schema file is placed in the folder of the current StaticDataPath, not the ini folder.
    EXPECT_EQ(GrantSchemaStaticDataPath(config, config.GrantSchemas[0]), folder + "/GS-A.dsl");
    // Pointing StaticDataPath at a schema file in the same folder leaves the next schema's result
    // unchanged.
    config.StaticDataPath = GrantSchemaStaticDataPath(config, config.GrantSchemas[0]);
    EXPECT_EQ(GrantSchemaStaticDataPath(config, config.GrantSchemas[1]), folder + "/GS-B.dsl");

    config.StaticDataPath = "data/StaticData.dsl";
    // A relative static-data folder gives a relative schema path.
    EXPECT_EQ(GrantSchemaStaticDataPath(config, config.GrantSchemas[1]), "data/GS-B.dsl");
}

TEST(ParseLogoScale, DotSeparatorAndFallback)
{
    // Only dot-decimal text is accepted, after trimming spaces. Empty text, words, comma decimals,
    // nan and inf all fall back to 1.0.
    const std::pair<const char*, double> cases[] = {
        { "1", 1.0 },
        { "0.9", 0.9 },
        { " 0.5 ", 0.5 },
        { "", 1.0 },
        { "abc", 1.0 },
        { "0,9", 1.0 },
        { "nan", 1.0 },
        { "inf", 1.0 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(ParseLogoScale(QString::fromUtf8(text)), expected) << text;
}

TEST(IsOPName, ExactCodesAndTheI3AWildcard)
{
    struct Case {
        const char* code;
        QStringList codes;
        bool expected;
    };
    // Matching is exact and case-sensitive, and a code never matches a shorter code it starts
    // with. "I3A-All" in the list matches the upper-case "I3A-" codes shown here, but not
    // lower-case ones or MONITORING. An empty list matches nothing.
    const Case cases[] = {
        { "I3A-Sasko_DF", { "I3A-All" }, true },
        { "i3a-sasko_df", { "I3A-All" }, false },
        { "i3a-sasko_df", { "I3A-Sasko_DF" }, false },
        { "I3A-Polsko", { "JPD2", "I3A-All" }, true },
        { "OPRLZ-GP", { "OPRLZ" }, false },
        { "OPRLZ-GP", { "OPRLZ", "OPRLZ-GP" }, true },
        { "JPD2-AKCE", { "JPD2" }, false },
        { "JPD2", {}, false },
        { "", {}, false },
        { "KRAJ_JC_SROP", { "KRAJ_JC" }, false },
        { "MONITORING", { "I3A-All" }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithCode(c.code).IsOPName(c.codes), c.expected)
            << c.code << " in " << c.codes.join(',').toStdString();
    // Callers write the codes as literals.
    EXPECT_TRUE(WithCode("I3A-Bavorsko").IsOPName({ "SROP", "I3A-All" }));
    EXPECT_TRUE(WithCode("JPD2-AKCE").IsOPName({ "JPD2", "JPD2-AKCE" }));
    EXPECT_FALSE(WithCode("KRAJ_JC").IsOPName({ "KRAJ_JC_SROP" }));
}

TEST(Validations, SwitchesAndBracketParameters)
{
    struct Case {
        const char* validations;
        const char* name;
        bool on;
        const char* parameter;
    };
    // Entries are separated by ";" and matched by name without regard to case. A parameter is
    // returned only when ")" is followed by ";". An unclosed or empty bracket still switches the
    // check on. An empty name or an empty validation string switches nothing on.
    const Case cases[] = {
        { "KontrolaA;KontrolaB(12);", "KontrolaB", true, "12" },
        { "KontrolaA;KontrolaB(12);", "kontrolab", true, "12" },
        { "KontrolaA;KontrolaB(12)", "KontrolaB", true, "" }, // no ";" after the bracket
        { "KontrolaA;KontrolaB(12);", "KontrolaA", true, "" },
        { "KontrolaA;KontrolaB(12);", "KontrolaC", false, "" },
        { "AKCE;MaxDelka(24);X", "MaxDelka", true, "24" },
        { "B();", "B", true, "" },
        { "B);", "B", true, "" },
        { "AKCE", "", false, "" },
        { "", "AKCE", false, "" },
    };
    for (const Case& c : cases) {
        const ProgrammeConfiguration config = WithCode("SROP", c.validations);
        EXPECT_EQ(config.IsValidationOn(c.name), c.on) << c.validations << " / " << c.name;
        EXPECT_EQ(config.ValidationParameter(c.name), QString(c.parameter))
            << c.validations << " / " << c.name;
    }
}

TEST(ProgrammeFolders, DataRootByProgramme)
{
    const ProgrammeConfiguration region = WithCode("KRAJ_JC");
    const ProgrammeConfiguration other = WithCode("KRAJ_JC_SROP");
    // Only the exact code KRAJ_JC uses the MIRT root. KRAJ_JC_SROP, which only begins with it,
    // uses the Dotarix root.
    EXPECT_TRUE(region.DataRootFolder().endsWith("/MIRT/"));
    EXPECT_TRUE(other.DataRootFolder().endsWith("/Dotarix/"));
    // The document folder is the data root plus "Data/", the code and a closing "/", with no
    // doubled slash.
    EXPECT_EQ(other.DocumentFolder(), other.DataRootFolder() + "Data/KRAJ_JC_SROP/");
    EXPECT_FALSE(other.DataRootFolder().contains("//"));
}

TEST(RequestStateName, Texts)
{
    EXPECT_EQ(RequestStateName(DocumentState::InProgress), QString::fromUtf8("Rozpracovaná"));
    EXPECT_EQ(RequestStateName(DocumentState::FinallySaved), QString::fromUtf8("Finálně uložená"));
    // The cast value 2 has no text and gives an empty string.
    EXPECT_EQ(RequestStateName(static_cast<DocumentState>(2)), QString());
}
