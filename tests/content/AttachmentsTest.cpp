/*
 * Tests the handling of a document's APPENDIX rows (its attachments). They cover the required rows
 * derived from the chosen measure, the attachment dialog's file choice, size and page rules,
 * opening a file through a replaceable opener, delete protection, and the data check that stops at
 * an incomplete attachment. Each fixture test loads a bundled document, installs FakeOpener so no
 * real program starts, and keeps its files in a fresh temporary folder. Open and AddFile drive the
 * TAPPENDIX dialog as a person would, with doc.prompts answers set before the click that raises
 * the prompt. The plain tests at the end check the size text and how a desktop entry's command
 * line is built.
 */
#include "ContentTestSupport.h"

#include "content/ApplicationChecks.h"
#include "content/AttachmentDialog.h"
#include "content/CheckRun.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxEdit.h"
#include "controls/NaxNumEdit.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "platform/FileOpener.h"
#include "store/ObjectStreamReader.h"
#include "store/ObjectStreamWriter.h"
#include "store/TableAccess.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace dotarix::test {
namespace {

// The document's APPENDIX table. Every helper and test works on this one dataset, so a filter or
// current row set by one step stays in place for the next.
Dataset& Appendices()
{
    return DocumentTable(QStringLiteral("APPENDIX"));
}

// Reads the field from whichever row is current, so callers Locate or MoveToRow first.
QVariant Value(const char* field)
{
    return Appendices().FieldByName(QLatin1String(field))->Value();
}

// ASSERT_TRUE in a void helper only returns from this helper on failure; the calling test goes on
// and fails later on the missing file.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Stands in for the desktop: remembers what it opened, lets the test edit the file as the
// other program would, and can ask to quit the application meanwhile.
class FakeOpener : public FileOpener {
public:
    // Records the path and whether the file existed at that moment, then acts as the outside
    // program. It returns false when starts is cleared, as if nothing could be launched. Otherwise
    // it writes newContent over the file before returning, so the dialog finds a changed file once
    // the program "ends".
    bool OpenAndWait(const QString& file, const std::function<bool()>& stopWaiting) override
    {
        opened << file;
        existedWhileOpen = QFileInfo::exists(file);
        if (!starts)
            return false;
        if (!newContent.isEmpty())
            WriteFile(file, newContent);
        // Posts a Quit event and pumps events up to 100 times until stopWaiting reports that the
        // waiting should end. stoppedByQuit then tells the test whether the quit reached the
        // dialog.
        if (quit) {
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
            for (int i = 0; i < 100 && !stopWaiting(); ++i)
                QCoreApplication::processEvents();
            stoppedByQuit = stopWaiting();
        }
        return true;
    }
    QStringList opened;
    // Left empty, the opened file is not touched.
    QByteArray newContent;
    // Cleared, the opener behaves as a program that failed to start.
    bool starts = true;
    bool quit = false;
    bool existedWhileOpen = false;
    bool stoppedByQuit = false;
};

class Attachments : public ::testing::Test {
protected:
    // An ASSERT in SetUp stops the test before the body runs, so no test works on a document that
    // failed to load.
    void SetUp() override
    {
        ASSERT_TRUE(doc.created);
        ASSERT_NE(doc.form, nullptr);
    }

    // A dialog on the current APPENDIX row, shown as a person would see it.
    TAPPENDIX* Open(OpenMode mode)
    {
        // Held in a QPointer, so dialog reads null once Qt deletes the window.
        dialog = TDotarixForm::Create<TAPPENDIX>(doc.form.get(), -1, mode);
        dialog->show();
        // Lets show-time handlers run before the test inspects the controls.
        QCoreApplication::processEvents();
        return dialog;
    }
    // Finds a named child of the dialog opened last, so Open must come first.
    template <typename T> T* Control(const char* name) { return dialog->Component<T>(QLatin1String(name)); }
    QString SizeLabel() { return Control<QLabel>("lSize")->text(); }
    // New attachment with a file from disk, saved with OK.
    void AddFile(const QString& name, const QString& path)
    {
        Open(OpenMode::New);
        Control<TNaxEdit>("APPENDIX_NAME")->setText(name);
        // The path answer is set before the click, so the file prompt raised by APPENDIX_SELECT
        // takes it.
        doc.prompts.AnswerText(path);
        Control<QPushButton>("APPENDIX_SELECT")->click();
        dialog->bOK->click();
    }

    // The attachment page of a measure with required attachments and one of the user's own.
    void ShowRequiredAndOwnAttachment()
    {
        // Measure 5111 is the one the tests expect four required rows for.
        doc.ChooseMeasure(5111);
        const QString source = files.filePath(QStringLiteral("vlastni.pdf"));
        WriteFile(source, "%PDF vlastní");
        AddFile(QStringLiteral("Vlastní příloha"), source);
        // Switching to the APPENDIXES page lets the page's delete button and its refresh act on
        // the attachment list.
        doc.form->PageControl()->setCurrentWidget(doc.form->Component<QWidget>(QStringLiteral("APPENDIXES")));
        QCoreApplication::processEvents();
    }

    // Members are built in declaration order: installed comes after opener and is destroyed before
    // it.
    BundledDocument doc { QStringLiteral("equal/EQUAL.opini") };
    FakeOpener opener;
    ScopedFileOpener installed { opener };
    // A fresh folder for each test, removed with its contents afterwards.
    QTemporaryDir files;
    QPointer<TAPPENDIX> dialog;
};

TEST_F(Attachments, RequiredRowsFollowTheMeasureAndKeepTheirContent)
{
    // DEF_PRILOHY is a code list shared with other users. It gets a filter of its own here, to
    // prove the refresh leaves that filter as it found it.
    Dataset& definitions = *AppState::Instance().StaticDataList().Find(QStringLiteral("DEF_PRILOHY"));
    definitions.SetFilter(QStringLiteral("PRO_ZAD_FAK = 'A'"));
    definitions.SetFiltered(true);
    const int paymentDefinitions = definitions.RecordCount();

    // No measure: nothing required, and no malformed filter.
    doc.form->RefreshRequiredAttachments();
    // Unfiltered, so that rows the current filter would hide are counted too.
    Appendices().SetFiltered(false);
    EXPECT_EQ(Appendices().RecordCount(), 0);

    doc.ChooseMeasure(5111);
    doc.form->RefreshRequiredAttachments();
    ApplyFilter(Appendices(), ProjectAppendixFilter());
    ASSERT_EQ(Appendices().RecordCount(), 4);
    // The shared code list is left as its other users had it.
    EXPECT_EQ(definitions.Filter(), QStringLiteral("PRO_ZAD_FAK = 'A'"));
    EXPECT_TRUE(definitions.Filtered());
    EXPECT_EQ(definitions.RecordCount(), paymentDefinitions);

    ASSERT_TRUE(Appendices().Locate(QStringLiteral("ID_DEF_APPENDIX"), 511102));
    EXPECT_EQ(Value("ORDER").toInt(), 2);
    EXPECT_EQ(Value("NAME").toString(), QStringLiteral("Čestné prohlášení žadatele o bezdlužnosti"));
    EXPECT_EQ(Value("PATH").toString(), QStringLiteral("cestne-prohlaseni.rtf"));
    EXPECT_FALSE(Value("DATA").toByteArray().isEmpty());
    EXPECT_TRUE(Value("TEMP_FILE_REQUIRED").toBool());
    // A note entered by the user; the later refreshes must keep it on the same row.
    Appendices().Edit();
    Appendices().FieldByName(QStringLiteral("NOTE"))->SetValue(QStringLiteral("vyplněno"));
    Appendices().Post();

    // Under 5112 the rows of 5111 leave the project filter but stay in the table, as the count of
    // 8 below shows.
    doc.ChooseMeasure(5112);
    doc.form->RefreshRequiredAttachments();
    ApplyFilter(Appendices(), ProjectAppendixFilter());
    EXPECT_FALSE(Appendices().Locate(QStringLiteral("ID_DEF_APPENDIX"), 511102));

    doc.ChooseMeasure(5111);
    doc.form->RefreshRequiredAttachments();
    Appendices().SetFiltered(false);
    EXPECT_EQ(Appendices().RecordCount(), 8); // four of each measure, none made twice
    ApplyFilter(Appendices(), ProjectAppendixFilter());
    EXPECT_EQ(Appendices().RecordCount(), 4);
    ASSERT_TRUE(Appendices().Locate(QStringLiteral("ID_DEF_APPENDIX"), 511102));
    EXPECT_EQ(Value("NOTE").toString(), QStringLiteral("vyplněno"));

    // The definition with a sub-measure applies only with that sub-measure, the others only
    // without one.
    doc.ChooseSubMeasure(51111);
    doc.form->RefreshRequiredAttachments();
    ApplyFilter(Appendices(), ProjectAppendixFilter());
    EXPECT_EQ(Appendices().RecordCount(), 1);
    EXPECT_TRUE(Appendices().Locate(QStringLiteral("ID_DEF_APPENDIX"), 511107));
}

// A payment application's attachment of a definition that the project needs as well is the
// payment's: the project gets its own row and the payment's row is left as it was.
TEST_F(Attachments, PaymentRowsAreNotTakenForTheProjectsRequiredOnes)
{
    doc.ChooseMeasure(5111);
    Dataset& appendices = Appendices();
    appendices.SetFiltered(false);
    // A row owned by payment application 1, for the same definition 511102, added before the
    // refresh.
    AppendWithNextKey(appendices, QStringLiteral("ID_APPENDIX"), -1, 0);
    appendices.Edit();
    appendices.FieldByName(QStringLiteral("ID_DEF_APPENDIX"))->SetValue(511102);
    appendices.FieldByName(QStringLiteral("ID_PAYMENT_APPLICATION"))->SetValue(1);
    appendices.FieldByName(QStringLiteral("NAME"))->SetValue(QStringLiteral("Prohlášení k platbě"));
    appendices.Post();

    doc.form->RefreshRequiredAttachments();
    ApplyFilter(appendices, ProjectAppendixFilter());
    ASSERT_TRUE(appendices.Locate(QStringLiteral("ID_DEF_APPENDIX"), 511102));
    EXPECT_EQ(Value("NAME").toString(), QStringLiteral("Čestné prohlášení žadatele o bezdlužnosti"));
    ApplyFilter(appendices, QStringLiteral("ID_PAYMENT_APPLICATION = 1"));
    ASSERT_EQ(appendices.RecordCount(), 1);
    EXPECT_EQ(Value("NAME").toString(), QStringLiteral("Prohlášení k platbě"));
    // A null TEMP_VALIDITY shows the refresh did not touch the payment's row.
    EXPECT_TRUE(Value("TEMP_VALIDITY").isNull());
}

// Refreshing the page keeps the attachment the user stands on, also one of the user's own.
TEST_F(Attachments, PageRefreshKeepsTheCurrentAttachment)
{
    ShowRequiredAndOwnAttachment();
    // One row of the user's own and one required row, each of which must still be current after
    // the refresh.
    for (const QString& name :
        { QStringLiteral("Vlastní příloha"), QStringLiteral("Čestné prohlášení žadatele o bezdlužnosti") }) {
        ASSERT_TRUE(Appendices().Locate(QStringLiteral("NAME"), name));
        doc.form->RefreshActivePage();
        EXPECT_EQ(Value("NAME").toString(), name);
    }
}

TEST_F(Attachments, DeleteButtonAndHandlerSpareRequiredRows)
{
    ShowRequiredAndOwnAttachment();
    auto* remove = doc.form->Component<QPushButton>(QStringLiteral("APPENDIX_DELETE"));
    ASSERT_NE(remove, nullptr);

    // Definition 511101 is a required row, so the button is off.
    ASSERT_TRUE(Appendices().Locate(QStringLiteral("ID_DEF_APPENDIX"), 511101));
    EXPECT_FALSE(remove->isEnabled());
    doc.prompts.Clear();
    const int rows = Appendices().RecordCount();
    // Calling the handler directly gets past the disabled button, so the handler itself must
    // refuse. Prompts were cleared, so any question it asked would show in Calls.
    doc.form->APPENDIX_DELETEClick(remove); // refused without a question
    EXPECT_EQ(Appendices().RecordCount(), rows);
    EXPECT_TRUE(doc.prompts.Calls().isEmpty());

    ASSERT_TRUE(Appendices().Locate(QStringLiteral("NAME"), QStringLiteral("Vlastní příloha")));
    EXPECT_TRUE(remove->isEnabled());
    // Yes answers the confirmation raised by the click.
    doc.prompts.AnswerButton(PromptButton::Yes);
    remove->click();
    EXPECT_EQ(doc.prompts.LastCall().text, QStringLiteral("Skutečně chcete smazat záznam?"));
    EXPECT_EQ(Appendices().RecordCount(), rows - 1);
    EXPECT_TRUE(doc.form->Modified());
}

TEST_F(Attachments, FileIsReadOnSaveAndStoredByItsBareName)
{
    const QString path = files.filePath(QStringLiteral("rozpočet.xlsx"));
    // 1536 bytes is 1.5 KB, so the rounding of the size shows later.
    WriteFile(path, QByteArray(1536, 'x'));
    Open(OpenMode::New);
    // Nothing can be opened before a file is chosen.
    EXPECT_FALSE(Control<QPushButton>("bOpen")->isEnabled());
    EXPECT_TRUE(Control<QLabel>("lLimit")->text().startsWith(QStringLiteral("max. 64 MB")));
    Control<TNaxEdit>("APPENDIX_NAME")->setText(QStringLiteral("Rozpočet"));
    doc.prompts.AnswerText(path);
    Control<QPushButton>("APPENDIX_SELECT")->click();
    EXPECT_TRUE(doc.prompts.LastCall().caption.contains(QStringLiteral("max. 64 MB")));
    // The size is unknown after the choice because the file is only read on save.
    EXPECT_EQ(SizeLabel(), QStringLiteral("? KB"));
    EXPECT_TRUE(Control<QPushButton>("bOpen")->isEnabled());
    // Pages 1 ticks the petition box, 0 clears it.
    Control<TNaxNumEdit>("APPENDIX_PAGES")->SetValue(1);
    EXPECT_TRUE(Control<TNaxCheckBox>("tchbPETITION")->Checked());
    Control<TNaxNumEdit>("APPENDIX_PAGES")->SetValue(0);
    EXPECT_FALSE(Control<TNaxCheckBox>("tchbPETITION")->Checked());
    dialog->bOK->click();

    ASSERT_EQ(Appendices().RecordCount(), 1);
    EXPECT_EQ(Value("ID_APPENDIX").toInt(), 1); // the largest key or 0, plus one
    EXPECT_EQ(Value("PATH").toString(), QStringLiteral("rozpočet.xlsx"));
    // DATA holds the file's bytes, and PATH (checked above) holds the bare name with no folder.
    EXPECT_EQ(Value("DATA").toByteArray(), QByteArray(1536, 'x'));
    EXPECT_TRUE(Value("TEMP_DATA_EDITED").toBool());
    EXPECT_TRUE(Value("ID_PAYMENT_APPLICATION").isNull());

    Open(OpenMode::Edit);
    EXPECT_EQ(Control<TNaxEdit>("APPENDIX_PATH")->text(), QStringLiteral("rozpočet.xlsx"));
    EXPECT_EQ(SizeLabel(), QStringLiteral("2 KB")); // 1.5 rounds to the even 2
    // Removing the file empties the size label; after OK, DATA and PATH are both empty.
    Control<QPushButton>("bDelete")->click();
    EXPECT_EQ(SizeLabel(), QString());
    dialog->bOK->click();
    EXPECT_TRUE(Value("DATA").toByteArray().isEmpty());
    EXPECT_TRUE(Value("PATH").toString().isEmpty());
}

TEST_F(Attachments, BadFilesAreRefusedWithoutAnEmptyRow)
{
    // prepare sets up the file's condition at the given path and returns that path. message is a
    // fragment of the expected error. atSelect tells whether the refusal comes when the file is
    // chosen (size) or only on OK (existence, readability).
    struct Case {
        const char* name;
        std::function<QString(const QString&)> prepare;
        const char* message;
        bool atSelect;
    };
    const Case cases[] = {
        { "missing", [](const QString& p) { return p; }, "Zadaný soubor neexistuje!", false },
        { "unreadable",
            [](const QString& p) {
                WriteFile(p, "tajné");
                // Empty permissions make the file unreadable for any user but root.
                QFile::setPermissions(p, QFileDevice::Permissions());
                return p;
            },
            "nelze otevřít", false },
        { "too large",
            [](const QString& p) {
                QFile file(p);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                // One byte over kMaxAttachmentBytes, so the size check refuses it.
                file.resize(kMaxAttachmentBytes + 1); // sparse, nothing really written
                return p;
            },
            "nejvýše 64 MB", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skipped for root, whose reads would not fail.
        if (QString::fromLatin1(c.name) == u"unreadable" && ::geteuid() == 0)
            continue; // root reads anything
        // The file is named after the case with spaces made underscores, for example "too large"
        // becomes "too_large".
        const QString path = c.prepare(files.filePath(QString::fromLatin1(c.name).replace(u' ', u'_')));
        Open(OpenMode::New);
        Control<TNaxEdit>("APPENDIX_NAME")->setText(QStringLiteral("Příloha"));
        if (c.atSelect) {
            doc.prompts.AnswerText(path);
            // Ok dismisses the error message.
            doc.prompts.AnswerButton(PromptButton::Ok);
            Control<QPushButton>("APPENDIX_SELECT")->click();
            EXPECT_TRUE(doc.prompts.LastCall().text.contains(QString::fromUtf8(c.message)));
            EXPECT_TRUE(Control<TNaxEdit>("APPENDIX_PATH")->text().isEmpty());
        } else {
            // Typing the path bypasses the checks made at selection, so the refusal must come from
            // OK.
            Control<TNaxEdit>("APPENDIX_PATH")->setText(path);
            doc.prompts.AnswerButton(PromptButton::Ok);
            dialog->bOK->click();
            EXPECT_TRUE(doc.prompts.LastCall().text.contains(QString::fromUtf8(c.message)));
            EXPECT_EQ(doc.prompts.LastCall().icon, PromptIcon::Error);
            EXPECT_TRUE(dialog->isVisible()); // the input stays
        }
        // Counting unfiltered rows shows that a refusal leaves no half-made row behind.
        Appendices().SetFiltered(false);
        EXPECT_EQ(Appendices().RecordCount(), 0);
        // Cleared so that closing asks nothing. If close already deleted the window, data() is
        // null and deleting null does nothing.
        dialog->SetModified(false);
        dialog->close();
        delete dialog.data();
    }
}

TEST_F(Attachments, SuppliedFormIsOpenedEditedAndStoredBackAndItsCopyRemoved)
{
    doc.ChooseMeasure(5111);
    doc.form->RefreshRequiredAttachments();
    // Definition 511104 comes with a supplied file in DATA.
    ASSERT_TRUE(Appendices().Locate(QStringLiteral("ID_DEF_APPENDIX"), 511104));
    const QByteArray supplied = Value("DATA").toByteArray();

    // The cancelled pass runs first. The final checks then show that only the saved pass's content
    // was kept.
    for (const bool save : { false, true }) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        Open(OpenMode::Edit);
        // A supplied form can be opened, but neither replaced nor removed.
        EXPECT_FALSE(Control<QPushButton>("APPENDIX_SELECT")->isEnabled());
        EXPECT_FALSE(Control<QPushButton>("bDelete")->isEnabled());
        EXPECT_TRUE(Control<TNaxEdit>("APPENDIX_NAME")->ReadOnly());
        // Each pass writes different content, so the stored DATA tells which pass was kept.
        opener.newContent = save ? QByteArray("{\\rtf vyplněný}") : QByteArray("{\\rtf zahozený}");
        Control<QPushButton>("bOpen")->click();
        ASSERT_FALSE(opener.opened.isEmpty());
        const QString copy = opener.opened.last();
        // The copy was on disk while the opener ran; it is named from the stored PATH.
        EXPECT_TRUE(opener.existedWhileOpen);
        EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("rozpocet.rtf"));
        // While the copy is open, the path field shows the copy's full path.
        EXPECT_EQ(Control<TNaxEdit>("APPENDIX_PATH")->text(), copy);
        if (save) {
            dialog->bOK->click();
        } else {
            // No answers the question about saving, so the edited copy is dropped.
            doc.prompts.AnswerButton(PromptButton::No); // do not save the changes
            dialog->close();
        }
        // Whether saved or cancelled, the copy and its folder are removed.
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).path())); // its own folder goes too
    }
    EXPECT_EQ(Value("DATA").toByteArray(), QByteArray("{\\rtf vyplněný}"));
    EXPECT_NE(Value("DATA").toByteArray(), supplied);
    EXPECT_EQ(Value("PATH").toString(), QStringLiteral("rozpocet.rtf"));
    EXPECT_TRUE(Value("TEMP_DATA_EDITED").toBool());
}

TEST_F(Attachments, StoredNameCannotLeaveItsTemporaryFolderAndChosenFilesStay)
{
    // A document may say anything in PATH; the copy stays inside a fresh folder of its own.
    AppendWithNextKey(Appendices(), QStringLiteral("ID_APPENDIX"), -1, 0);
    Appendices().Edit();
    Appendices().FieldByName(QStringLiteral("NAME"))->SetValue(QStringLiteral("Cizí"));
    // A stored name with parent-folder parts and backslashes; only its last part, "passwd", names
    // the copy.
    Appendices().FieldByName(QStringLiteral("PATH"))->SetValue(QStringLiteral("..\\..\\etc\\passwd"));
    Appendices().FieldByName(QStringLiteral("DATA"))->SetValue(QByteArray("obsah"));
    Appendices().Post();
    Open(OpenMode::View);
    Control<QPushButton>("bOpen")->click();
    ASSERT_EQ(opener.opened.size(), 1);
    const QFileInfo copy(opener.opened.first());
    EXPECT_EQ(copy.fileName(), QStringLiteral("passwd"));
    EXPECT_TRUE(copy.path().startsWith(QDir::tempPath() + QStringLiteral("/dotarix-")));
    // Viewing keeps the stored name; the copy goes on close all the same.
    EXPECT_EQ(Control<TNaxEdit>("APPENDIX_PATH")->text(), QStringLiteral("..\\..\\etc\\passwd"));
    dialog->close();
    EXPECT_FALSE(copy.exists());

    // A file the user chose from the temporary folder is the user's.
    QTemporaryDir userFolder(QDir::temp().filePath(QStringLiteral("uzivatel-XXXXXX")));
    const QString chosen = userFolder.filePath(QStringLiteral("moje.txt"));
    WriteFile(chosen, "moje");
    Open(OpenMode::New);
    Control<TNaxEdit>("APPENDIX_NAME")->setText(QStringLiteral("Moje"));
    doc.prompts.AnswerText(chosen);
    Control<QPushButton>("APPENDIX_SELECT")->click();
    Control<QPushButton>("bOpen")->click();
    // After OK the chosen file is still there, and its bytes are stored.
    dialog->bOK->click();
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(Value("DATA").toByteArray(), QByteArray("moje"));
}

TEST_F(Attachments, QuitWhileEditingAsksAboutTheAttachmentInsteadOfDroppingIt)
{
    const QString path = files.filePath(QStringLiteral("plan.txt"));
    WriteFile(path, "původní");
    AddFile(QStringLiteral("Plán"), path);
    Open(OpenMode::Edit);
    // The opener edits the file and then asks the application to quit while the dialog waits.
    opener.newContent = "upravený";
    opener.quit = true;
    // Yes answers the save question that the quit raises.
    doc.prompts.AnswerButton(PromptButton::Yes); // save the changes of the attachment
    Control<QPushButton>("bOpen")->click();
    EXPECT_TRUE(opener.stoppedByQuit);
    EXPECT_EQ(doc.prompts.LastCall().text, QStringLiteral("Chcete před zavřením okna uložit změny?"));
    // The edited file was read back into DATA before the window closed.
    EXPECT_EQ(Value("DATA").toByteArray(), QByteArray("upravený"));
    // The application is still running; the main window's own close comes next.
    QCoreApplication::processEvents();
}

TEST_F(Attachments, AttachmentOfAPaymentCarriesItsKey)
{
    const QString path = files.filePath(QStringLiteral("faktura.pdf"));
    WriteFile(path, "faktura");
    // With a current payment id set, new attachments are given that key.
    AppState::Instance().CurrentPaymentId = 7;
    AddFile(QStringLiteral("Faktura"), path);
    EXPECT_EQ(Value("ID_PAYMENT_APPLICATION").toDouble(), 7.0);

    // The application form puts the project back in charge when it is made.
    std::unique_ptr<TMainForm> again(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::Edit));
    EXPECT_EQ(AppState::Instance().CurrentPaymentId, -1);
}

TEST(AttachmentSize, RoundsHalvesToEven)
{
    // 512 bytes is 0.5 KB and rounds to 0; 2560 is 2.5 and also rounds to the even 2.
    EXPECT_EQ(AttachmentSizeText(512), QStringLiteral("0 KB"));
    EXPECT_EQ(AttachmentSizeText(1536), QStringLiteral("2 KB"));
    EXPECT_EQ(AttachmentSizeText(2560), QStringLiteral("2 KB"));
    EXPECT_EQ(AttachmentSizeText(0), QStringLiteral("0 KB"));
}

TEST(DesktopFileOpener, CommandOfADesktopEntry)
{
    struct Case {
        const char* exec;
        QStringList command;
    };
    // The space in the name shows the difference between a URL field code, which encodes it as
    // %20, and a plain path.
    const QString file = QStringLiteral("/tmp/a b.odt");
    // %f and %F give the plain path, %U a file URL, and %i is dropped. A quoted program keeps its
    // space, an entry with no field code gets the path appended, and an empty entry gives no
    // command.
    const Case cases[] = {
        { "libre --writer %U", { "libre", "--writer", "file:///tmp/a%20b.odt" } },
        { "editor %f", { "editor", "/tmp/a b.odt" } },
        { "\"/opt/my app/run\" --new %i %F", { "/opt/my app/run", "--new", "/tmp/a b.odt" } },
        { "viewer", { "viewer", "/tmp/a b.odt" } },
        { "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopFileOpener::ExecCommand(QString::fromUtf8(c.exec), file), c.command) << c.exec;
}

// An installation whose attachment dialog makes the page count a required field: the
// check of the attachments applies only then.
void RequirePageCount()
{
    // The APPENDIX window definition is parsed into a tree. APPENDIX_PAGES is marked as a required
    // field in it, and the tree is written back into the same buffer.
    QBuffer* stream = AppState::Instance().WindowDefinitionList().FindBuffer(QStringLiteral("APPENDIX"));
    ASSERT_NE(stream, nullptr);
    ObjectNode root = ObjectStreamReader::ReadObject(stream->data());
    // Depth-first search that stops at the first node with that name.
    std::function<bool(ObjectNode&)> mark = [&](ObjectNode& node) {
        if (node.Name == u"APPENDIX_PAGES") {
            node.Properties.push_back({ QStringLiteral("RequiredField"), PropertyValue::Boolean(true) });
            return true;
        }
        for (ObjectNode& child : node.Children)
            if (mark(child))
                return true;
        return false;
    };
    ASSERT_TRUE(mark(root));
    // Closed before setData because QBuffer ignores setData while open; reopened afterwards for
    // later readers.
    stream->close();
    stream->setData(ObjectStreamWriter::ToBytes(root));
    stream->open(QIODevice::ReadWrite);
}

TEST_F(Attachments, DataCheckOpensTheAttachmentItStopsAt)
{
    // Run before any dialog is made, so the check sees pages as required.
    RequirePageCount();
    doc.ChooseMeasure(5111);
    doc.form->RefreshRequiredAttachments();
    ApplyFilter(Appendices(), ProjectAppendixFilter());
    ASSERT_GE(Appendices().RecordCount(), 2);
    // Every attachment has its pages and an edited file but the second, which has no pages.
    for (int row = 0; row < Appendices().RecordCount(); ++row) {
        Appendices().MoveToRow(row);
        Appendices().Edit();
        Appendices().FieldByName(QStringLiteral("PAGES"))->SetValue(row == 1 ? 0 : 3);
        Appendices().FieldByName(QStringLiteral("TEMP_DATA_EDITED"))->SetValue(true);
        Appendices().Post();
    }
    // The check starts on row 0, so reaching row 1 shows that it moved to the failing row.
    Appendices().MoveToRow(0);

    // The dialog opens modally; it is closed as soon as it shows, remembering its row.
    QString shownName;
    int shownRow = -1;
    // The modal dialog blocks the test inside its own event loop. A timer polling every 10 ms runs
    // in that loop, records the row and closes the dialog.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        if (auto* modal = qobject_cast<TAPPENDIX*>(QApplication::activeModalWidget())) {
            shownName = modal->Component<TNaxEdit>(QStringLiteral("APPENDIX_NAME"))->text();
            shownRow = Appendices().CurrentRow();
            // reject ends the modal loop; the timer stops and deletes itself so it fires no more.
            modal->reject();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);

    // Ok dismisses the message about the missing page count.
    doc.prompts.AnswerButton(PromptButton::Ok);
    // FirstFailure stops at the first problem and opens its attachment.
    CheckRun run(*doc.form, CheckMode::FirstFailure);
    ApplicationChecks checks(run);
    checks.CheckAttachments();
    EXPECT_FALSE(run.Ok());
    EXPECT_EQ(doc.prompts.LastCall().text, QStringLiteral("Nezadán počet listů."));
    EXPECT_EQ(shownRow, 1);
    Appendices().MoveToRow(1);
    EXPECT_EQ(shownName, Value("NAME").toString());

    // Listing every problem opens nothing.
    CheckRun listing(*doc.form, CheckMode::AllProblems);
    ApplicationChecks all(listing);
    all.CheckAttachments();
    EXPECT_EQ(listing.Problems().size(), 1);
}

} // namespace
} // namespace dotarix::test
