/*
 * Runs the built command-line program as a child process and checks its verbs end to end: hash,
 * encrypt, decrypt, export and final-save. Dotarix starts each run with a fixed UTF-8 locale and
 * the installation folder, feeds optional standard input, and collects the exit code and both
 * output streams. The first two tests need no document. The last builds documents in-process
 * through DocumentFixture, then checks the program's output against the in-process cipher, header
 * reader and IdentificationHash, so the verbs and the library must agree on keys, hashes and file
 * names.
 */
#include "FinalSaveSupport.h"

#include "document/FinalSave.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"
#include "exchange/Envelope.h"
#include "exchange/IdentificationHash.h"
#include "store/DocumentFile.h"

#include <QProcess>
#include <QXmlStreamReader>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Outcome of one child run. exitCode stays -1 when the process crashed or was killed instead of
// exiting normally, so a crash never matches an expected 0, 1 or 2.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The install-dir option always comes first, so the child reads the same installation as the
// in-process fixture. Input is written and the write channel closed before waiting, so a verb that
// reads standard input to its end gets end of file instead of blocking until the 60-second limit.
ProcessRun Dotarix(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The locale is fixed so that how the child decodes the Czech arguments and encodes its
    // messages does not depend on the machine running the suite.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DOTARIX_EXECUTABLE),
        QStringList { QStringLiteral("--install-dir"), InstallationFolder() } + arguments);
    // A failed start or a timeout is recorded as a failure, but the function still returns what
    // was read, so the caller's own checks add their diagnostics.
    EXPECT_TRUE(process.waitForStarted(10000));
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    ProcessRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The text of the first element of that name.
QString ElementText(const QString& xml, const QString& element, QString* parseError)
{
    QXmlStreamReader reader(xml);
    QString text;
    // Reading goes on past the first match to the end, so a malformed tail is still reported. The
    // isEmpty test means an element with empty text does not count, and a later element of that
    // name can still supply the text.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == element && text.isEmpty())
            text = reader.readElementText();
    }
    // parseError is written only on error, so callers start it empty, and a later clean parse
    // never clears an earlier error.
    if (reader.hasError())
        *parseError = reader.errorString();
    return text;
}

// Adds a temporary folder that lives as long as the test, so export targets and stamped files stay
// until the test ends.
class CommandLine : public DocumentFixture {
protected:
    QTemporaryDir dir;
};

} // namespace

// Table-driven. Each case fixes the exit code and the exact standard output, and requires a
// fragment somewhere in standard error; an empty fragment matches any error text. Here 2 goes with
// the usage text and the unknown key, and 1 goes with a well-formed decrypt that cannot be carried
// out.
TEST(CommandLineVerbs, AnswersAndRefusals)
{
    const QString czech = QStringLiteral("Žádost č. 1");
    QTemporaryDir dir;
    const QString notEnvelope = dir.filePath(QStringLiteral("text.xml"));
    WriteBytes(notEnvelope, "<a>text</a>");
    // An envelope whose header names a key the program does not register, so decrypt must refuse
    // it by that name.
    const QString foreignKey = dir.filePath(QStringLiteral("foreign.xml"));
    WriteBytes(foreignKey,
        WriteEnvelope(QStringLiteral("Cizi"), QByteArray("QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUE=")));

    const struct {
        QStringList arguments;
        int exitCode;
        QByteArray out; // exact standard output
        const char* errContains;
    } cases[] = {
        { { "hash", "abc" }, 0, "kx4uzB\n", "" },
        { { "hash", "" }, 0, "AAAAAA\n", "" },
        { { "hash", czech }, 0, IdentificationHash(czech).toUtf8() + '\n', "" },
        { { "hash" }, 2, "", "Použití" },
        { { "encrypt", "--key", "Dotarix5", notEnvelope }, 2, "", "Neznámý klíč" },
        { { "encrypt", notEnvelope }, 2, "", "Použití" },
        { { "decrypt", notEnvelope }, 1, "", "Uncomplete data." },
        { { "decrypt", foreignKey }, 1, "", "neznámým klíčem Cizi" },
        { { "decrypt", dir.filePath(QStringLiteral("chybi.xml")) }, 1, "", "nelze otevřít" },
        { { "export" }, 2, "", "Použití" },
        { { "final-save", notEnvelope }, 2, "", "Použití" },
    };
    for (const auto& c : cases) {
        // Failures are labelled with the argument list, because all cases share one loop body.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProcessRun run = Dotarix(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        // Standard error is shown on failure, so the whole message is visible when the fragment is
        // missing.
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.errContains)))
            << run.err.toStdString();
    }
}

// Each of three key names is used with a file argument and with standard input. The envelope
// header must name the chosen key, the in-process cipher must open it, and decrypt, given no key,
// must pick one from the header alone.
TEST(CommandLineVerbs, EncryptAndDecryptRoundTripUnderEveryKey)
{
    QTemporaryDir dir;
    const QByteArray plain
        = QStringLiteral("<EXPIMP>Příliš žluťoučký kůň &amp; 16 bajtů\n</EXPIMP>").toUtf8();
    const QString plainPath = dir.filePath(QStringLiteral("plain.xml"));
    WriteBytes(plainPath, plain);
    for (const char* key : { "Dotarix", "Dotarix05", "DotarixOUT" }) {
        for (const bool fromFile : { true, false }) {
            SCOPED_TRACE(std::string(key) + (fromFile ? " file" : " stdin"));
            const ProcessRun encrypted = fromFile
                ? Dotarix(
                    { QStringLiteral("encrypt"), QStringLiteral("--key"), QLatin1String(key), plainPath })
                : Dotarix({ QStringLiteral("encrypt"), QStringLiteral("--key"), QLatin1String(key) }, plain);
            ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err.toStdString();
            EXPECT_EQ(ReadEnvelope(encrypted.out).KeyName, QLatin1String(key));

            // The program's own reader agrees with the verb.
            TEncryptDocumentDotarixSorel cipher;
            // Only the keys that ExchangeKeyForHeader returns for these two names are registered.
            // The envelopes made under all three key names are expected to open with just these.
            for (const char* name : { "Dotarix05", "DotarixOUT" }) {
                const ExchangeKey registered = ExchangeKeyForHeader(QLatin1String(name));
                cipher.AddKey(registered.Name, registered.Passphrase);
            }
            EXPECT_EQ(cipher.DecryptEnvelope(encrypted.out).toUtf8(), plain);

            const ProcessRun decrypted = Dotarix({ QStringLiteral("decrypt") }, encrypted.out);
            EXPECT_EQ(decrypted.exitCode, 0) << decrypted.err.toStdString();
            // The output is compared byte for byte, so decrypt must neither add a trailing newline
            // nor re-encode the Czech text.
            EXPECT_EQ(decrypted.out, plain);
        }
        // Lengths around the cipher block; the empty text under the monitoring key has an
        // empty cipher value, which is still a complete envelope.
        for (const int length : { 0, 1, 15, 16, 17 }) {
            SCOPED_TRACE(std::string(key) + " length " + std::to_string(length));
            // The input is plain 'x' bytes. Decrypt must return exactly these, so any padding
            // added for 1, 15 or 17 bytes has to be stripped, and nothing may be left over for 0
            // or 16.
            const QByteArray text(length, 'x');
            const ProcessRun encrypted
                = Dotarix({ QStringLiteral("encrypt"), QStringLiteral("--key"), QLatin1String(key) }, text);
            ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err.toStdString();
            const ProcessRun decrypted = Dotarix({ QStringLiteral("decrypt") }, encrypted.out);
            EXPECT_EQ(decrypted.exitCode, 0) << decrypted.err.toStdString();
            EXPECT_EQ(decrypted.out, text);
        }
    }
}

// Under the default programme, builds one document that is finally saved and exported in-process,
// one draft, and one carrier; then builds a complete monitoring report. The export and final-save
// verbs are run against these through the child process.
TEST_F(CommandLine, ExportAndFinalSaveOfDocumentFiles)
{
    // One document finally saved in the process, one still in progress, one carrier.
    const QString finalPath = SavedDocument(QStringLiteral("Hotova"), QStringLiteral("R&D <5%>"));
    // Scripted answers for the in-process final save: the export folder, then the button for the
    // message that follows.
    prompts.AnswerText(dir.path()).AnswerButton(PromptButton::Ok);
    DocumentFinalSave finalSave(*life, view);
    ASSERT_EQ(finalSave.FinalSave(false).Outcome, FinalSaveOutcome::Exported);
    // UID and HASH are read while the finally saved document is still the open one; the
    // SavedDocument calls below replace it.
    const QString uid = Value("PROJECT.UID");
    const QString hash = Value("PROJECT.HASH");
    const QString draftPath = SavedDocument(QStringLiteral("Rozpracovana"), QStringLiteral("Koncept"));
    const QString carrierPath = SavedDocument(QStringLiteral("Nosna"), QStringLiteral("Nosná"));
    // A carrier is made by stamping the header as finally saved with the DummyPayment kind marker
    // and saving again; no final save is run on it.
    life->Header().State = DocumentState::FinallySaved;
    life->Header().KindMarker = QStringLiteral("DummyPayment");
    ASSERT_TRUE(life->SaveDocument(carrierPath, false));

    // export prints the plain XML of a finally saved document to standard output. The ampersand
    // and angle brackets of the project name must come back as written once the XML is parsed.
    const ProcessRun exported = Dotarix({ QStringLiteral("export"), finalPath });
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QString parseError;
    EXPECT_EQ(ElementText(QString::fromUtf8(exported.out), QStringLiteral("UID"), &parseError), uid);
    EXPECT_EQ(ElementText(QString::fromUtf8(exported.out), QStringLiteral("NAME_CZ"), &parseError),
        QStringLiteral("R&D <5%>"));
    EXPECT_EQ(parseError, QString());
    EXPECT_TRUE(exported.out.startsWith("<EXPIMP VERSION=\"1.4\""));

    // A draft is refused with 1, not 2, because the call itself is well formed.
    const ProcessRun notFinal = Dotarix({ QStringLiteral("export"), draftPath });
    EXPECT_EQ(notFinal.exitCode, 1);
    EXPECT_TRUE(notFinal.err.contains("není finálně uložená"));

    // A monitoring report complete enough for its data check.
    UseProgramme(QStringLiteral("monitoring/MONITORING.opini"));
    // A new DocumentLifeCycle is built as in SetUp, so the next document belongs to the monitoring
    // programme and is checked by its rules.
    life = std::make_unique<DocumentLifeCycle>(view, InstallationFolder());
    prompts.AnswerText(QStringLiteral("Kompletni"));
    ASSERT_TRUE(life->NewDocument());
    SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), QStringLiteral("Projekt"));
    SetDocumentValue(QStringLiteral("SUBJECT.SUBJECT_NAME"), QStringLiteral("Obec Lhota"));
    SetDocumentValue(QStringLiteral("SUBJECT.SURNAME"), QStringLiteral("Novák"));
    ASSERT_TRUE(life->SaveDocument(life->CurrentPath(), false));
    prompts.Clear();
    const QString validPath = life->CurrentPath();

    // Refusals stamp nothing and print the first message.
    const struct {
        const char* name;
        QString document;
        QString folder;
        const char* errContains;
    } refusals[] = {
        { "missing folder", validPath, dir.filePath(QStringLiteral("chybi")), "neexistuje" },
        { "carrier", carrierPath, dir.path(), "nelze finálně uložit" },
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        const QByteArray before = FileBytes(r.document);
        const ProcessRun run
            = Dotarix({ QStringLiteral("final-save"), r.document, QStringLiteral("--to"), r.folder });
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(r.errContains)) << run.err.toStdString();
        EXPECT_EQ(FileBytes(r.document), before);
    }

    // The draft fails the data check: every problem on its own line, nothing stamped.
    {
        // The draft's bytes are kept so the check can show that a failed data check writes nothing
        // back.
        const QByteArray before = FileBytes(draftPath);
        const ProcessRun run
            = Dotarix({ QStringLiteral("final-save"), draftPath, QStringLiteral("--to"), dir.path() });
        // Each failed rule appears on its own line of standard error, with a tab before the grid
        // name and a tab before the message, as the expected lines show.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(
            run.err.contains("\tAPL_STATUTORY_GRID\tMusí být zadán alespoň jeden statutární zástupce!\n"))
            << run.err.toStdString();
        EXPECT_TRUE(
            run.err.contains("\tKEY_ACTIVITY_GRID\tMusí být zadána alespoň jedna klíčová aktivita!\n"));
        EXPECT_EQ(FileBytes(draftPath), before);
    }

    // A fresh folder, so the file written there belongs to this run. Standard output carries its
    // path, trimmed of the trailing newline.
    QTemporaryDir target;
    const ProcessRun saved
        = Dotarix({ QStringLiteral("final-save"), validPath, QStringLiteral("--to"), target.path() });
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    const QString exportPath = QString::fromUtf8(saved.out).trimmed();
    // The export lands directly in the --to folder, not in a subfolder.
    EXPECT_EQ(QFileInfo(exportPath).absolutePath(), QFileInfo(target.path()).absoluteFilePath());
    const DocumentHeader header = DocumentFile::ReadHeader(validPath);
    EXPECT_EQ(header.State, DocumentState::FinallySaved);
    // The export is opened under the key named in the document header, read back from disk after
    // the child's run, using the plain TEncryptDocument class.
    TEncryptDocument cipher;
    const ExchangeKey key = ExchangeKeyForHeader(header.KeyName);
    cipher.AddKey(key.Name, key.Passphrase);
    const QString xml = cipher.DecryptEnvelope(FileBytes(exportPath));
    const QString draftHash = ElementText(xml, QStringLiteral("HASH"), &parseError);
    EXPECT_EQ(parseError, QString());
    // HASH in the export must be the IdentificationHash of its own UID, must name the file with
    // the UKA kind, and must differ from the first document's hash, so the command-line final save
    // gave this report its own identity.
    EXPECT_EQ(draftHash, IdentificationHash(ElementText(xml, QStringLiteral("UID"), &parseError)));
    EXPECT_EQ(QFileInfo(exportPath).fileName(), QStringLiteral("Dotarix-1-4_I_UKA_") + draftHash + ".XML");
    EXPECT_NE(draftHash, hash);
}
