// The data check from the command line over a document of the bundled installation: every
// problem listed, corrected in the document, then the final save that runs the same check.
#include "support/FakeDocumentView.h"
#include "support/FileBytes.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "exchange/EncryptDocument.h"
#include "exchange/EncryptDocumentKeys.h"
#include "store/DocumentFile.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <initializer_list>

using namespace dotarix;
using namespace dotarix::test;

namespace {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun Dotarix(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the verb chooses the offscreen platform itself
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DOTARIX_EXECUTABLE),
        QStringList { QStringLiteral("--install-dir"), InstallationFolder() } + arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

void AddRow(const QString& table, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    Dataset& data = DocumentTable(table);
    data.SetFiltered(false);
    data.Append();
    for (const auto& [field, value] : values)
        data.FieldByName(QLatin1String(field))->SetValue(value);
    data.Post();
}

TEST(CheckCommand, ListsEveryProblemUntilTheDocumentPassesAndFinalSaveRunsTheSameCheck)
{
    // Each test runs under its own temporary home, and every prompt the life cycle raises is
    // answered from the scripted queue while ScopedPrompts is alive.
    TemporaryHome home;
    ScriptedPrompts prompts;
    ScopedPrompts scoped(prompts);
    UseProgramme(QStringLiteral("oprlz-jpd3/JPD3.opini"));
    FakeDocumentView view;
    DocumentLifeCycle life(view, InstallationFolder());
    // The new-document step asks for the request name, and this queued answer supplies it.
    prompts.AnswerText(QStringLiteral("Kontrola"));
    ASSERT_TRUE(life.NewDocument());
    SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), QStringLiteral("Rekonstrukce lávky"));
    SetDocumentValue(QStringLiteral("PROJECT.PROJECT_START"), QDate(2027, 3, 1));
    SetDocumentValue(QStringLiteral("PROJECT.PROJECT_END"), QDate(2031, 6, 30));
    AddRow(QStringLiteral("PERSONS"),
        { { "ID_PERSON", 1 }, { "ID_ADDRESS", 1 }, { "SURNAME", QStringLiteral("Nová") },
            { "TEL", QStringLiteral("12 34") } });
    // The child process reads only what is on disk, so the document has to be saved before the
    // first command-line check.
    ASSERT_TRUE(life.SaveDocument(life.CurrentPath(), false));
    const QString path = life.CurrentPath();

    // --today fixes the date that the date rules compare with, so the result is the same on
    // whatever day the test runs.
    const CliRun first
        = Dotarix({ QStringLiteral("check"), path, QStringLiteral("--today"), QStringLiteral("1.2.2027") });
    // Exit code 1 is what a run that found problems returns; standard error is printed only to
    // explain a failure.
    EXPECT_EQ(first.exitCode, 1) << first.err.toStdString();
    // Every problem on its own line, the required field first; the page column stays empty
    // for a control the definition lacks. The check names the applicant after the first person
    // on its address (Nová), as a save does, so its legal form asks for no surname.
    const QStringList lines = first.out.split(u'\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        QStringLiteral("Žadatel\tAPL_SUBJECT_NAME\tNevyplněná povinná položka! (Název žadatele)"),
        QStringLiteral("Osoby žadatele\tAPL_STATUTORY_GRID\tVyplněné telefonní/faxové číslo \"12 34\" osoby "
                       "\"Nová\" není "
                       "platné. (Číslo uvádějte bez mezer, pomlček či lomítek)"),
        QStringLiteral(
            "Projekt\tPRJ_PROJECT_END\tDatum ukončení projektu nesmí být pozdější než 31.12.2030!"),
        QStringLiteral(
            "Osoby žadatele\tAPL_STATUTORY_GRID\tMusí být zadán alespoň jeden statutární zástupce!"),
    };
    // The whole list is compared at once, so both the order of the problems and their count
    // matter.
    EXPECT_EQ(lines, expected) << first.out.toStdString();

    // The start lies after "today" for JPD3 only when today is later.
    const CliRun late
        = Dotarix({ QStringLiteral("check"), path, QStringLiteral("--today"), QStringLiteral("1.3.2027") });
    // The trailing newline in the expected text shows that the message ends its own line.
    EXPECT_TRUE(late.out.contains(
        QStringLiteral("PRJ_PROJECT_START\tDatum zahájení projektu musí být mladší než dnešní datum!\n")));

    // An impossible calendar day is refused as a usage error with exit code 2, and the complaint
    // goes to standard error.
    const CliRun badDay
        = Dotarix({ QStringLiteral("check"), path, QStringLiteral("--today"), QStringLiteral("31.2.2027") });
    EXPECT_EQ(badDay.exitCode, 2);
    EXPECT_TRUE(badDay.err.contains(QStringLiteral("není platné")));
    // A path that does not exist also gives exit code 2 and leaves standard output empty.
    const CliRun noFile = Dotarix({ QStringLiteral("check"), path + QStringLiteral(".chybi") });
    EXPECT_EQ(noFile.exitCode, 2);
    EXPECT_TRUE(noFile.out.isEmpty());

    // Corrected: the applicant named, a statutory representative, a valid phone, an end
    // within the programme.
    SetDocumentValue(QStringLiteral("PROJECT.PROJECT_END"), QDate(2029, 6, 30));
    // The applicant record ID_SUBJECT 1 must be found before editing, otherwise Edit and Post
    // would change whichever record is current.
    Dataset& subject = DocumentTable(QStringLiteral("SUBJECT"));
    subject.SetFiltered(false);
    ASSERT_TRUE(subject.Locate(QStringLiteral("ID_SUBJECT"), 1));
    subject.Edit();
    subject.FieldByName(QStringLiteral("SUBJECT_NAME"))->SetValue(QStringLiteral("Obec Lhota"));
    subject.FieldByName(QStringLiteral("SURNAME"))->SetValue(QStringLiteral("Starosta"));
    subject.Post();
    // Adds an address of type S to subject 1, which is one of the corrections the comment above
    // lists.
    AddRow(QStringLiteral("ADDRESS"),
        { { "ID_ADDRESS", 5 }, { "ID_SUBJECT", 1 }, { "TYPE", QStringLiteral("S") },
            { "BUILDING_AUX", QStringLiteral("7b") } });
    Dataset& persons = DocumentTable(QStringLiteral("PERSONS"));
    persons.SetFiltered(false);
    // The person's phone is replaced by a digits-only number, which the earlier message asked for.
    ASSERT_TRUE(persons.Locate(QStringLiteral("ID_PERSON"), 1));
    persons.Edit();
    persons.FieldByName(QStringLiteral("TEL"))->SetValue(QStringLiteral("387123456"));
    persons.Post();
    // Saving to the same path again lets the next child run see the corrected data.
    ASSERT_TRUE(life.SaveDocument(path, false));

    const CliRun passed
        = Dotarix({ QStringLiteral("check"), path, QStringLiteral("--today"), QStringLiteral("1.2.2027") });
    // Exit code 0 together with empty output means the check found nothing.
    EXPECT_EQ(passed.exitCode, 0) << passed.out.toStdString();
    EXPECT_TRUE(passed.out.isEmpty());

    QTemporaryDir target;
    // final-save writes its export into the --to folder and prints the path of the export on its
    // first output line, which is read below.
    const CliRun saved
        = Dotarix({ QStringLiteral("final-save"), path, QStringLiteral("--to"), target.path() });
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    const QString exportPath = saved.out.section(u'\n', 0, 0).trimmed();
    // The header on disk must now record the finally saved state, and its key name selects the key
    // that decrypts the export.
    const DocumentHeader header = DocumentFile::ReadHeader(path);
    EXPECT_EQ(header.State, DocumentState::FinallySaved);
    TEncryptDocument cipher;
    const ExchangeKey key = ExchangeKeyForHeader(header.KeyName);
    cipher.AddKey(key.Name, key.Passphrase);
    const QString xml = cipher.DecryptEnvelope(FileBytes(exportPath));
    // The decrypted XML must carry the project name and the applicant name typed in this test.
    EXPECT_TRUE(xml.contains(QStringLiteral("Rekonstrukce lávky")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Obec Lhota")));

    // A finally saved document passes the check without one.
    const CliRun again = Dotarix({ QStringLiteral("check"), path });
    EXPECT_EQ(again.exitCode, 0);
}

} // namespace
