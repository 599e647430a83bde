/*
 * Tests the document register, both ScanDocumentRegister and the TRequestSelect dialog built on a
 * DocumentLifeCycle. They cover which files are listed and in what order, tolerance of damaged
 * files, the deletion rules, the monitoring variant, and the New and open-from-file flows. Each
 * test writes header-only document files under the configured data root of a temporary home. It
 * then inspects the rows, the grid and the calls made to the scripted prompts that answer for the
 * dialog.
 */
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "app/RequestSelect.h"
#include "document/DocumentLifeCycle.h"
#include "document/DocumentRegister.h"
#include "store/DocumentFile.h"
#include "store/DocumentHeader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>

#include <limits>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Creates the parent folders first. ASSERT_TRUE inside a void helper only returns from the helper
// on failure, so the calling test keeps running.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A document file with only the header (the register reads nothing else).
void WriteHeader(const QString& path, const QString& name, const QString& opName, DocumentState state,
    const QDateTime& lastChange, int payments = 0)
{
    DocumentHeader header;
    header.RequestName = name;
    header.OPName = opName;
    header.State = state;
    header.PaymentCount = payments;
    header.SetLastChange(lastChange);
    // The header is followed only by "TPF0". That is enough for the register, but the last test
    // relies on such a file being impossible to open as a document.
    WriteFile(path, header.ToBytes() + QByteArray("TPF0"));
}

// Members are built in declaration order: the view must exist before life takes it, and prompts
// before ScopedPrompts installs them. SetUp loads OPRLZ-GP from the installation and remembers its
// data root. TearDown resets AppState so the next test starts from fresh state.
class Register : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramme(QStringLiteral("oprlz-jpd3/OPRLZ-GP.opini"));
        root = AppState::Instance().Configuration().DataRootFolder();
    }
    void TearDown() override { AppState::Reset(); }

    TemporaryHome home;
    ScriptedPrompts prompts;
    ScopedPrompts scoped { prompts };
    FakeDocumentView view;
    DocumentLifeCycle life { view, InstallationFolder() };
    QString root;
};

} // namespace

// Six files, three listed. The other programme's code, the .txt extension and the lower-case
// programme code are left out. The upper-case .DTX suffix and the deep folder outside Data are
// still found.
TEST_F(Register, ListsOwnDocumentsNewestFirstFromEveryFolder)
{
    const QDateTime base(QDate(2026, 5, 1), QTime(10, 0));
    WriteHeader(root + QStringLiteral("Data/OPRLZ-GP/a.dtx"), QStringLiteral("Stejná"),
        QStringLiteral("OPRLZ-GP"), DocumentState::InProgress, base);
    WriteHeader(root + QStringLiteral("jinde/hluboko/b.DTX"), QStringLiteral("Stejná"),
        QStringLiteral("OPRLZ-GP"), DocumentState::FinallySaved, base.addDays(2), 3);
    WriteHeader(root + QStringLiteral("c.dtx"), QStringLiteral("Nejstarší"), QStringLiteral("OPRLZ-GP"),
        DocumentState::InProgress, base.addDays(-9));
    WriteHeader(root + QStringLiteral("Data/JPD2/cizi.dtx"), QStringLiteral("Cizí"), QStringLiteral("JPD2"),
        DocumentState::InProgress, base.addDays(5));
    WriteHeader(root + QStringLiteral("Data/OPRLZ-GP/jinak.txt"), QStringLiteral("Jiná přípona"),
        QStringLiteral("OPRLZ-GP"), DocumentState::InProgress, base);
    WriteHeader(root + QStringLiteral("d.dtx"), QStringLiteral("Malá písmena"), QStringLiteral("oprlz-gp"),
        DocumentState::InProgress, base);

    TRequestSelect dialog(life);
    const QList<DocumentRegisterRow>& rows = dialog.Rows();
    // Newest first: b at base + 2 days, then a at base, then c at base − 9 days. The JPD2 file at
    // base + 5 is not among them.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).FileName, root + QStringLiteral("jinde/hluboko/b.DTX"));
    EXPECT_EQ(rows.at(0).State, QStringLiteral("Finálně uložená"));
    EXPECT_EQ(rows.at(0).PaymentCount, QVariant(3));
    EXPECT_EQ(rows.at(1).RequestName, QStringLiteral("Stejná"));
    // a was written with the default of 0 payments and shows no count, whereas b's 3 is shown as a
    // number.
    EXPECT_TRUE(rows.at(1).PaymentCount.isNull());
    EXPECT_EQ(rows.at(2).RequestName, QStringLiteral("Nejstarší"));
    // The newest row starts selected, and Edit is the default button.
    EXPECT_EQ(dialog.Grid()->currentRow(), 0);
    EXPECT_EQ(dialog.Grid()->item(0, 3)->text(), QStringLiteral("3"));
    EXPECT_TRUE(dialog.Button(QStringLiteral("bEdit"))->isDefault());
    for (const char* name : { "bEdit", "bNew", "bDelete", "bCancel", "bFromFile", "bCopy" })
        EXPECT_TRUE(dialog.Button(QLatin1String(name))->isEnabled()) << name;
    // The payment-count column stays visible for this programme, unlike for MONITORING below.
    EXPECT_FALSE(dialog.Grid()->isColumnHidden(3));
}

// The scan must not throw on any of these: an empty file, 100 filler bytes, random bytes, a folder
// named like a document, and headers whose date is NaN, infinite or 1e300.
TEST_F(Register, BadFilesNeverBreakTheRegister)
{
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4));
    WriteHeader(root + QStringLiteral("dobra.dtx"), QStringLiteral("Dobrá"), QStringLiteral("OPRLZ-GP"),
        DocumentState::InProgress, when);
    WriteFile(root + QStringLiteral("prazdna.dtx"), QByteArray());
    WriteFile(root + QStringLiteral("kratka.dtx"), QByteArray(100, '\x08'));
    QByteArray noise(4096, Qt::Uninitialized);
    // A fixed seed makes the noise identical on every run.
    QRandomGenerator generator(7);
    for (char& c : noise)
        c = char(generator.bounded(256));
    WriteFile(root + QStringLiteral("sum.dtx"), noise);
    // Headers of this programme whose date is no number or far out of range.
    for (const double bad :
        { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300 }) {
        DocumentHeader header;
        header.OPName = QStringLiteral("OPRLZ-GP");
        header.RequestName = QStringLiteral("Bez data");
        // A known value is written so that its raw eight bytes can be found in the serialised
        // header and overwritten with the bad double. This relies on LastChange being stored as a
        // plain double.
        header.LastChange = 12345.5;
        QByteArray bytes = header.ToBytes();
        const QByteArray known(reinterpret_cast<const char*>(&header.LastChange), sizeof(double));
        const qsizetype at = bytes.indexOf(known);
        ASSERT_GE(at, 0);
        bytes.replace(at, sizeof(double), QByteArray(reinterpret_cast<const char*>(&bad), sizeof(double)));
        WriteFile(root + QStringLiteral("bez-data-%1.dtx").arg(bad), bytes);
    }
    QDir().mkpath(root + QStringLiteral("slozka.dtx"));

    DocumentRegisterScan scan
        = ScanDocumentRegister(root, QStringLiteral(".dtx"), QStringLiteral("OPRLZ-GP"));
    // Only the good file and the three bad-date headers are listed. The valid date sorts first,
    // and the rows with bad dates get an invalid LastUpdate rather than being dropped.
    ASSERT_EQ(scan.Rows.size(), 4);
    EXPECT_EQ(scan.Rows.front().RequestName, QStringLiteral("Dobrá"));
    EXPECT_EQ(scan.Rows.front().LastUpdate, when);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(scan.Rows.at(i).RequestName, QStringLiteral("Bez data"));
        EXPECT_FALSE(scan.Rows.at(i).LastUpdate.isValid());
    }

    // A programme code written over the start of a short file still lists it, with what could be read.
    DocumentHeader header;
    header.OPName = QStringLiteral("OPRLZ-GP");
    header.RequestName = QStringLiteral("Useknutá");
    // Only the first 300 bytes of the header are written, and the row count still grows from 4 to
    // 5.
    WriteFile(root + QStringLiteral("useknuta.dtx"), header.ToBytes().left(300));
    scan = ScanDocumentRegister(root, QStringLiteral(".dtx"), QStringLiteral("OPRLZ-GP"));
    EXPECT_EQ(scan.Rows.size(), 5);
}

// The finally saved file is the newest and so starts selected. Deleting it only shows a refusal,
// and the file stays.
TEST_F(Register, DeletingAskesAndKeepsFinallySavedDocuments)
{
    const QDateTime when = QDateTime::currentDateTime();
    const QString final = root + QStringLiteral("f.dtx");
    const QString draft = root + QStringLiteral("r.dtx");
    WriteHeader(
        final, QStringLiteral("Finální"), QStringLiteral("OPRLZ-GP"), DocumentState::FinallySaved, when);
    WriteHeader(draft, QStringLiteral("Rozpracovaná \"1\""), QStringLiteral("OPRLZ-GP"),
        DocumentState::InProgress, when.addSecs(-60));
    WriteFile(draft + QStringLiteral("_BACKUP"), "zaloha");

    TRequestSelect dialog(life);
    ASSERT_EQ(dialog.Rows().front().FileName, final);
    prompts.AnswerButton(PromptButton::Ok);
    dialog.bDeleteClick();
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Finálně uloženou žádost nelze smazat"));
    EXPECT_TRUE(QFile::exists(final));

    // Declining the confirmation keeps the draft. The name is quoted as it stands, inner quotes
    // included.
    dialog.Grid()->selectRow(1);
    prompts.AnswerButton(PromptButton::No);
    dialog.bDeleteClick();
    EXPECT_EQ(
        prompts.LastCall().text, QStringLiteral("Skutečně chcete smazat žádost \"Rozpracovaná \"1\"\"?"));
    EXPECT_TRUE(QFile::exists(draft));

    // A confirmed deletion removes the file but not its _BACKUP sibling, and drops the row from
    // the grid.
    prompts.AnswerButton(PromptButton::Yes);
    dialog.bDeleteClick();
    EXPECT_FALSE(QFile::exists(draft));
    EXPECT_TRUE(QFile::exists(draft + QStringLiteral("_BACKUP")));
    EXPECT_EQ(dialog.Grid()->rowCount(), 1);

    prompts.AnswerButton(PromptButton::Ok);
    dialog.FileInfoClick();
    // The location text puts CRLF between the label and the path.
    EXPECT_EQ(prompts.LastCall().text, QStringLiteral("Umístění:\r\n") + final);
}

TEST_F(Register, ADocumentThatCannotBeDeletedStaysListed)
{
    const QString stuck = root + QStringLiteral("s.dtx");
    WriteHeader(stuck, QStringLiteral("Zaseklá"), QStringLiteral("OPRLZ-GP"), DocumentState::InProgress,
        QDateTime::currentDateTime());
    TRequestSelect dialog(life);
    ASSERT_EQ(dialog.Grid()->rowCount(), 1);
    // Something the deletion cannot take away stands where the file was listed.
    ASSERT_TRUE(QFile::remove(stuck));
    // A non-empty folder at the listed path makes the removal fail. The two queued answers first
    // confirm the deletion, then acknowledge the error.
    ASSERT_TRUE(QDir().mkpath(stuck + QStringLiteral("/obsah")));
    dialog.Grid()->selectRow(0);
    prompts.AnswerButton(PromptButton::Yes).AnswerButton(PromptButton::Ok);
    dialog.bDeleteClick();
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Žádost nelze smazat"));
    // After the failure, both the grid and the row list still hold the entry.
    EXPECT_EQ(dialog.Grid()->rowCount(), 1);
    EXPECT_EQ(dialog.Rows().size(), 1);
}

TEST_F(Register, MonitoringShowsReportsWithoutPaymentCount)
{
    UseProgramme(QStringLiteral("monitoring/MONITORING.opini"));
    TRequestSelect dialog(life);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Monitorovací indikátory"));
    EXPECT_EQ(dialog.Grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Název zprávy"));
    // Column 0 is 200 + 142 wide here, and column 3, the payment count, is hidden.
    EXPECT_EQ(dialog.Grid()->columnWidth(0), 200 + 142);
    EXPECT_TRUE(dialog.Grid()->isColumnHidden(3));
}

TEST_F(Register, NewAndFromFileCancelledKeepTheRegisterOpen)
{
    TRequestSelect dialog(life);
    // A nullopt answer to the name prompt cancels New; the dialog is not accepted and stays
    // usable.
    prompts.AnswerText(std::nullopt);
    dialog.bNewClick();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.Button(QStringLiteral("bNew"))->isEnabled());

    prompts.AnswerText(std::nullopt);
    dialog.bFromFileClick();
    // The cancelled open still records the file dialog's filter (as detail) and its start folder
    // (as text), and no document gets shown.
    EXPECT_EQ(prompts.LastCall().detail,
        QStringLiteral("Žádosti Dotarix-OPRLZ-GP (*.dtx);;\"Nosná\" žádost z Sorelu (*_E_INI_*.xml)"));
    EXPECT_EQ(prompts.LastCall().text, AppState::Instance().Configuration().DocumentFolder());
    EXPECT_FALSE(view.shown);

    // Once a name is given, New accepts the dialog and shows the document.
    prompts.AnswerText(QStringLiteral("Nová z rejstříku"));
    dialog.bNewClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(view.shown);
}

TEST_F(Register, FailedOrDeclinedOpenKeepsTheOpenDocumentsName)
{
    // A saved document named Otevřená is open before the register is built. The damaged file is
    // dated tomorrow so that it is listed first.
    prompts.AnswerText(QStringLiteral("Otevřená"));
    ASSERT_TRUE(life.NewDocument());
    ASSERT_TRUE(life.SaveDocument(life.CurrentPath(), false));
    const QString open = life.CurrentPath();
    // A file the register lists but that cannot be opened: a header without tables.
    WriteHeader(root + QStringLiteral("Data/OPRLZ-GP/poskozena.dtx"), QStringLiteral("Poškozená"),
        QStringLiteral("OPRLZ-GP"), DocumentState::InProgress, QDateTime::currentDateTime().addDays(1));

    prompts.Clear();
    TRequestSelect dialog(life);
    ASSERT_EQ(dialog.Rows().front().RequestName, QStringLiteral("Poškozená"));
    // No to copying the file of another code-list version, no to its backup.
    prompts.AnswerButton(PromptButton::No).AnswerButton(PromptButton::No);
    dialog.bEditClick();
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Žádost nelze otevřít"));
    // Neither the failed open nor the declined offers replace the open document's header or path.
    EXPECT_EQ(life.Header().RequestName, QStringLiteral("Otevřená"));
    EXPECT_EQ(life.CurrentPath(), open);

    // Saved afterwards, the document keeps its name in the file, so the register still lists it.
    ASSERT_TRUE(life.SaveDocument(life.CurrentPath(), false));
    EXPECT_EQ(DocumentFile::ReadHeader(open).RequestName, QStringLiteral("Otevřená"));
}
