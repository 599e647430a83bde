/*
 * Drives CreateCarrierApplication, which reads a carrier XML file, either plain or wrapped in an
 * encrypted envelope, and then confirms the import and asks for a request name through prompts.
 * When accepted, it builds a new document from the XML and saves it finally. The fixture, derived
 * from DocumentFixture, supplies the document lifecycle (life), the view and a scripted prompt
 * queue. Each test queues its answers before calling Create, and then checks the outcome, the
 * prompts shown, the document values and the files on disk. The refusal tests also take a snapshot
 * of the previously open document and require it to be left untouched.
 */
#include "FinalSaveSupport.h"

#include "document/CarrierApplication.h"
#include "document/DocumentNaming.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"
#include "exchange/Envelope.h"
#include "store/DocumentFile.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <csignal>

#include <sys/resource.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Builds a one-row INI_DTX export. %1 is inserted unescaped, so the entity text in the tests
// reaches the reader as written. The default measure 1111 is the one the Created cases accept;
// 9999 or a non-numeric value yields OtherMeasure.
QString CarrierXml(const QString& projectName, const QString& measure = QStringLiteral("1111"))
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<EXPIMP VERSION=\"1.4\" STREAM=\"OPRLZ-GP\">\n<TABLE><INI_DTX>"
        "<UID>{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}</UID><HASH>Ab#@9D</HASH>"
        "<NAME_CZ>%1</NAME_CZ><ID_MEASURE>%2</ID_MEASURE><ID_PRIORITY>111</ID_PRIORITY>"
        "<MEASURE_NO>1.1</MEASURE_NO><MEASURE_NAME>Aktivní politika</MEASURE_NAME>"
        "<APPLICANT>Obec Lhota</APPLICANT><NAME>Jan</NAME><SURNAME>Novák</SURNAME>"
        "<TITLE>Ing.</TITLE><TITLE_AFTER>Ph.D.</TITLE_AFTER></INI_DTX></TABLE>\n</EXPIMP>\n")
        .arg(projectName, measure);
}

class CarrierFixture : public DocumentFixture {
protected:
    // Writes under a fixed default name, because the expected prompt captions quote
    // "Projekt_E_INI_1.xml".
    QString CarrierFile(const QByteArray& bytes, const QString& name = QStringLiteral("Projekt_E_INI_1.xml"))
    {
        const QString path = files.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
    CarrierResult Create(const QString& path) { return CreateCarrierApplication(*life, view, path); }

    QTemporaryDir files;
};

} // namespace

// Entities are decoded in a single pass with &amp; handled last. "&amp;lt;" therefore becomes
// "&lt;" and not "<", and "a &amp;amp; b" loses only one level, becoming "a &amp; b".
TEST_F(CarrierFixture, ValuesAreReadWithTheAmpersandEntityResolvedLast)
{
    const struct {
        const char16_t* inFile;
        const char16_t* read;
    } cases[] = {
        { u"R&amp;D", u"R&D" },
        { u"&amp;lt;", u"&lt;" },
        { u"&lt;b&gt; &quot;x&apos;", u"<b> \"x'" },
        { u"a &amp;amp; b", u"a &amp; b" },
        { u"Škola Žďár", u"Škola Žďár" },
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString inFile = QString::fromUtf16(c.inFile);
        SCOPED_TRACE(inFile.toStdString());
        // Each case gets a distinct request name ("Nosna 1", "Nosna 2", ...), so the
        // name-already-exists check does not refuse the later cases.
        const QString name = QStringLiteral("Nosna %1").arg(++n);
        prompts.Clear();
        // Answers are consumed in order: Yes for the confirmation box, then the text for the name
        // prompt.
        prompts.AnswerButton(PromptButton::Yes).AnswerText(name);
        const CarrierResult result = Create(CarrierFile(CarrierXml(inFile).toUtf8()));
        ASSERT_EQ(result.Outcome, CarrierOutcome::Created);
        EXPECT_TRUE(result.Saved);
        EXPECT_EQ(Value("PROJECT.NAME_CZ"), QString::fromUtf16(c.read));
        // The confirmation text joins its lines with "\r\n", puts the contact's surname before the
        // given name, and writes the measure as number, " - ", name.
        EXPECT_EQ(prompts.Calls().front().caption,
            QStringLiteral("Skutečně chcete vytvořit žádost ze souboru \"Projekt_E_INI_1.xml\"?"));
        EXPECT_EQ(prompts.Calls().front().text,
            QStringLiteral("Název projektu: ") + QString::fromUtf16(c.read)
                + QStringLiteral("\r\nNázev žadatele: Obec Lhota\r\nJméno kontaktní osoby: Novák Jan\r\n"
                                 "Číslo a název opatření: 1.1 - Aktivní politika"));
    }
}

TEST_F(CarrierFixture, PlainAndEnvelopedCarriersMakeAFinallySavedCarrierDocument)
{
    const QString xml = CarrierXml(QStringLiteral("Projekt"));
    const struct {
        const char* kind;
        QByteArray bytes;
    } cases[] = {
        { "plain", xml.toUtf8() },
        { "enveloped", EncryptExportDocument(QStringLiteral("Dotarix05"), xml) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString name = QStringLiteral("Nosna ") + QLatin1String(c.kind);
        prompts.Clear();
        prompts.AnswerButton(PromptButton::Yes).AnswerText(name);
        const CarrierResult result = Create(CarrierFile(c.bytes));
        ASSERT_EQ(result.Outcome, CarrierOutcome::Created);
        ASSERT_TRUE(result.Saved);
        EXPECT_EQ(life->CurrentPath(), result.DocumentPath);

        const DocumentHeader header = DocumentFile::ReadHeader(result.DocumentPath);
        EXPECT_EQ(header.State, DocumentState::FinallySaved);
        EXPECT_EQ(header.KindMarker, QStringLiteral("DummyPayment"));
        EXPECT_EQ(header.KeyName, QStringLiteral("Dotarix05"));
        EXPECT_EQ(header.RequestName, name);
        // The new document is opened in View mode with the payments command enabled.
        EXPECT_EQ(view.lastMode, OpenMode::View);
        EXPECT_TRUE(view.commands.value(DocumentCommand::Payments));

        EXPECT_EQ(Value("PROJECT.UID"), QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
        EXPECT_EQ(Value("PROJECT.HASH"), QStringLiteral("Ab#@9D"));
        // These values are read through GetDocumentValue and converted to numbers;
        // TEMP_ID_PRIORITY receives the XML's ID_PRIORITY.
        EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.TEMP_ID_PRIORITY")).toInt(), 111);
        EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT_MEASURE.ID_MEASURE")).toInt(), 1111);
        // One row each: the empty document already has the project's measure row.
        for (const char* table : { "PROJECT", "PROJECT_MEASURE", "SUBJECT", "ADDRESS", "PERSONS" })
            EXPECT_EQ(DocumentTable(QLatin1String(table)).RecordCount(), 1) << table;
        EXPECT_EQ(Value("SUBJECT.SUBJECT_NAME"), QStringLiteral("Obec Lhota"));
        EXPECT_EQ(Value("SUBJECT.SURNAME"), QStringLiteral("Novák"));
        EXPECT_EQ(Value("PERSONS.TITLE_AFTER"), QStringLiteral("Ph.D."));
        EXPECT_EQ(Value("PERSONS.MAIN"), QStringLiteral("A"));
        EXPECT_EQ(GetDocumentValue(QStringLiteral("ADDRESS.ID_SUBJECT")).toInt(), 1);
        // The final save date holds only the day, with the time at midnight.
        EXPECT_EQ(GetDocumentValue(QStringLiteral("VERSION.FINAL_SAVE_DATE")).toDateTime(),
            QDateTime(QDate::currentDate(), QTime(0, 0)));
        EXPECT_TRUE(LogOperations().contains(QStringLiteral("New dummy request")));
        EXPECT_FALSE(DocumentTable(QStringLiteral("PROJECT_COSTS")).IsEmpty());
    }
}

// A saved document is open first. Its header, path, file bytes and the listing of the document
// folder are recorded, and every refused case must leave all of them unchanged.
TEST_F(CarrierFixture, BadCarrierInputIsRefusedAndTheOpenDocumentStaysAsItWas)
{
    const QString openPath = SavedDocument(QStringLiteral("Puvodni"), QStringLiteral("Původní projekt"));
    const DocumentHeader openHeader = life->Header();
    const QByteArray openFile = FileBytes(openPath);
    const QString documentFolder = AppState::Instance().Configuration().DocumentFolder();
    const QStringList documents = QDir(documentFolder).entryList(QDir::Files);

    const QString xml = CarrierXml(QStringLiteral("Projekt"));
    const QByteArray envelope = EncryptExportDocument(QStringLiteral("Dotarix05"), xml);
    QByteArray random(4096, Qt::Uninitialized);
    // A fixed seed makes the "random" input the same on every run.
    QRandomGenerator generator(1234);
    for (char& byte : random)
        byte = char(generator.bounded(256));
    TEncryptDocumentDotarixSorel monitoring;
    const QByteArray monitoringEnvelope = monitoring.EncryptToEnvelope(QStringLiteral("Dotarix"), xml);
    const QString loadError = QStringLiteral("Chyba při načítání nosné XML žádosti \"Projekt_E_INI_1.xml\"");
    const QString otherMeasure
        = QStringLiteral("Nosná žádost \"Projekt_E_INI_1.xml\" je určena pro jiné opatření");

    const struct {
        const char* name;
        std::function<QString()> file; // the carrier file to open
        QList<PromptButton> buttons; // answers to the boxes in order
        std::optional<QString> requestName;
        CarrierOutcome outcome;
        QString lastCaption;
        PromptIcon lastIcon;
    } cases[] = {
        { "random bytes", [&] { return CarrierFile(random); }, { PromptButton::Ok }, {},
            CarrierOutcome::Refused, loadError, PromptIcon::Error },
        { "truncated envelope", [&] { return CarrierFile(envelope.left(envelope.size() * 3 / 5)); },
            { PromptButton::Ok }, {}, CarrierOutcome::Refused, loadError, PromptIcon::Error },
        { "Base64 garbage",
            [&] {
                return CarrierFile(
                    WriteEnvelope(QStringLiteral("Dotarix05"), QByteArray("@@@ není base64 ***")));
            },
            { PromptButton::Ok }, {}, CarrierOutcome::Refused, loadError, PromptIcon::Error },
        { "wrong key name",
            [&] { return CarrierFile(EncryptExportDocument(QStringLiteral("DotarixOUT"), xml)); },
            { PromptButton::Ok }, {}, CarrierOutcome::Refused, loadError, PromptIcon::Error },
        { "monitoring key", [&] { return CarrierFile(monitoringEnvelope); }, { PromptButton::Ok }, {},
            CarrierOutcome::Refused, loadError, PromptIcon::Error },
        { "missing element",
            [&] { return CarrierFile(QString(xml).remove(QStringLiteral("</HASH>")).toUtf8()); },
            { PromptButton::Ok }, {}, CarrierOutcome::Refused, loadError, PromptIcon::Error },
        { "200 MB file",
            [&] {
                const QString path = CarrierFile(xml.toUtf8());
                QFile file(path);
                // resize pads the valid XML with zeros up to 200 MiB, so the size alone has to
                // lead to refusal.
                file.resize(qint64(200) * 1024 * 1024);
                return path;
            },
            { PromptButton::Ok }, {}, CarrierOutcome::Refused, loadError, PromptIcon::Error },
        { "missing file", [&] { return files.filePath(QStringLiteral("Projekt_E_INI_1.xml")); },
            { PromptButton::Ok }, {}, CarrierOutcome::Refused, loadError, PromptIcon::Error },
        { "declined", [&] { return CarrierFile(xml.toUtf8()); }, { PromptButton::No }, {},
            CarrierOutcome::Refused,
            QStringLiteral("Skutečně chcete vytvořit žádost ze souboru \"Projekt_E_INI_1.xml\"?"),
            PromptIcon::Question },
        { "name of an existing request", [&] { return CarrierFile(xml.toUtf8()); },
            { PromptButton::Yes, PromptButton::Ok }, QStringLiteral("Puvodni"), CarrierOutcome::Refused,
            QStringLiteral("Žádost se zadaným názvem již existuje"), PromptIcon::Error },
        { "measure not installed",
            [&] {
                return CarrierFile(CarrierXml(QStringLiteral("Projekt"), QStringLiteral("9999")).toUtf8());
            },
            { PromptButton::Yes, PromptButton::Ok }, QStringLiteral("Nova"), CarrierOutcome::OtherMeasure,
            otherMeasure, PromptIcon::Warning },
        { "measure as an expression",
            [&] {
                // A measure value that is not a plain number gets the same OtherMeasure warning as
                // an unknown number.
                return CarrierFile(
                    CarrierXml(QStringLiteral("Projekt"), QStringLiteral("0 OR ID_OPATRENI &gt; 0"))
                        .toUtf8());
            },
            { PromptButton::Yes, PromptButton::Ok }, QStringLiteral("Nova"), CarrierOutcome::OtherMeasure,
            otherMeasure, PromptIcon::Warning },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Clear();
        const QString path = c.file();
        // The name text is queued right after the first button, matching the order confirmation,
        // name prompt, then message box.
        for (int i = 0; i < c.buttons.size(); ++i) {
            prompts.AnswerButton(c.buttons.at(i));
            if (i == 0 && c.requestName)
                prompts.AnswerText(*c.requestName);
        }
        const CarrierResult result = Create(path);
        EXPECT_EQ(result.Outcome, c.outcome);
        ASSERT_FALSE(prompts.Calls().isEmpty());
        EXPECT_EQ(prompts.LastCall().caption, c.lastCaption);
        EXPECT_EQ(prompts.LastCall().icon, c.lastIcon);
        // Every queued answer must be used up, which shows no expected box was skipped.
        EXPECT_EQ(prompts.PendingAnswers(), 0);

        EXPECT_EQ(life->Header(), openHeader);
        EXPECT_EQ(life->CurrentPath(), openPath);
        EXPECT_EQ(Value("PROJECT.NAME_CZ"), QStringLiteral("Původní projekt"));
        EXPECT_EQ(FileBytes(openPath), openFile);
        EXPECT_EQ(QDir(documentFolder).entryList(QDir::Files), documents);
        // Deleted so that each case starts from an empty folder; the missing-file case depends on
        // this.
        QFile::remove(path);
    }
}

TEST_F(CarrierFixture, CarrierWhoseSaveFailsNeverTakesThePreviousDocumentsFile)
{
    const QString openPath = SavedDocument(QStringLiteral("Puvodni"), QStringLiteral("Původní projekt"));
    // Open as the view of an older version: read-only.
    const QString installedData = AppState::Instance().Configuration().StaticDataUID;
    AppState::Instance().Configuration().StaticDataUID = QStringLiteral("OPRLZ-GP-2007.1");
    prompts.Clear();
    prompts.AnswerButton(PromptButton::No);
    ASSERT_TRUE(life->OpenDocument(openPath, false));
    ASSERT_TRUE(life->ReadOnly());
    AppState::Instance().Configuration().StaticDataUID = installedData;
    const QByteArray openFile = FileBytes(openPath);
    const QString carrier = CarrierFile(CarrierXml(QStringLiteral("Projekt")).toUtf8());
    const QString name = QStringLiteral("Nosna neulozena");

    // Every write beyond 4 KiB is refused, so the carrier's save stops half way.
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ is ignored so that a write past the size limit fails with an error instead of ending
    // the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    prompts.Clear();
    // The answers are Yes to confirm, the name, and Ok for the error box about the failed save.
    prompts.AnswerButton(PromptButton::Yes).AnswerText(name).AnswerButton(PromptButton::Ok);
    const CarrierResult result = Create(carrier);
    // A plain save of the unsaved carrier must go to its own place, never over the previous document.
    prompts.AnswerButton(PromptButton::Ok);
    const bool savedAgain = life->SaveDocument(life->CurrentPath(), false);
    // The limit and the signal handler are restored before any ASSERT, because an assertion that
    // returns early would otherwise leave them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(result.Outcome, CarrierOutcome::Created);
    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(life->CurrentPath(), result.DocumentPath);
    EXPECT_NE(life->CurrentPath(), openPath);
    EXPECT_FALSE(savedAgain);
    EXPECT_EQ(FileBytes(openPath), openFile);
    // The new carrier document must not inherit the read-only state of the document that was open
    // before it.
    EXPECT_FALSE(life->ReadOnly()) << "the new carrier is not the old document's read-only view";
}
