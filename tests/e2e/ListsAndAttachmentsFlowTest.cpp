// The attachment page and a project list driven through the real main window of a bundled
// programme: filled, saved, reopened, finally saved, and found in the decrypted export.
#include "ApplicationFill.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "app/MainWindow.h"
#include "content/AttachmentDialog.h"
#include "content/ListDialogs.h"
#include "content/MainForm.h"
#include "controls/ControlSettings.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxContracts.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxEdit.h"
#include "controls/NaxMemo.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"
#include "store/DocumentFile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Polls every 5 ms for the active modal widget. Once a visible one of type Modal appears, the
// timer stops, schedules its own deletion and runs act on that dialog. It must be armed before the
// click that opens the dialog, so that it fires from the event loop while the dialog is shown. If
// no such dialog ever appears, the timer keeps polling, owned by the application object.
template <typename Modal> void WhenModal(const std::function<void(Modal&)>& act)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
            modal && modal->isVisible()) {
            // Stopping before act runs keeps a dialog that is still visible, or one that act
            // opens, from being handled a second time.
            timer->stop();
            timer->deleteLater();
            act(*modal);
        }
    });
    timer->start(5);
}

// Reads the whole file, or returns an empty array when the file cannot be opened, so a missing
// file compares unequal to any content that was written.
QByteArray FileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ListsAndAttachmentsFlow, FilledSavedReopenedAndExported)
{
    QCoreApplication::setOrganizationName(QStringLiteral("dotarix-test"));
    QCoreApplication::setApplicationName(QStringLiteral("dotarix-test"));
    TemporaryHome home;
    ScriptedPrompts prompts;
    ScopedPrompts scoped(prompts);
    AppState::Reset();
    AppState::Instance().VersionText = QStringLiteral("9.9.9");
    RegisterContentDialogs();
    auto window = std::make_unique<TMainWindow>(InstallationFolder());
    // Picks the first programme entry that begins with "OPRLZ-GP="; when there is none, the
    // chooser returns nullopt.
    window->ProgrammeChooser = [](const QStringList& entries) -> std::optional<int> {
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).startsWith(QLatin1String("OPRLZ-GP=")))
                return i;
        return std::nullopt;
    };
    // RegisterRunner is left empty here, whereas the fixture forwards it to onRegister.
    window->RegisterRunner = [] {};
    window->resize(1000, 720);
    window->show();
    window->StartUp();

    // The answer is queued before the trigger, so the text prompt raised by the new-document
    // action receives it.
    prompts.AnswerText(QStringLiteral("Přílohy a seznamy"));
    window->Action(QStringLiteral("aNew"))->trigger();
    ASSERT_TRUE(window->DocumentShown());
    auto* form = qobject_cast<TMainForm*>(window->DockedForm());
    ASSERT_NE(form, nullptr);
    // Switching the tab and then processing events lets the page change take effect before the
    // test touches the page's controls.
    auto page = [&](const char* name) {
        form->PageControl()->setCurrentWidget(form->Component<QWidget>(QLatin1String(name)));
        QCoreApplication::processEvents();
    };
    auto edit = [&](const char* name) { return form->Component<QLineEdit>(QLatin1String(name)); };
    page("PROJECT");
    edit("PRJ_PROJECT_NAME")->setText(QStringLiteral("Projekt s přílohou"));
    page("APPLICANT");
    edit("APL_SUBJECT_NAME")->setText(QStringLiteral("Obec Lhota"));
    edit("APL_STREET")->setText(QStringLiteral("Návesní 1"));

    // An attachment through the page's button and the dialog.
    QTemporaryDir files;
    // The source file is written and closed in its own scope, so its bytes are on disk before the
    // dialog reads them. They are later compared with the stored attachment.
    const QString source = files.filePath(QStringLiteral("studie.pdf"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF studie proveditelnosti");
    }
    page("APPENDIXES");
    // Armed before the APPENDIX_NEW click below. The file prompt opened by APPENDIX_SELECT is
    // answered with the source path queued just before that click. The grabbed image goes to the
    // temporary folder for inspection.
    WhenModal<TAPPENDIX>([&](TAPPENDIX& dialog) {
        dialog.Component<QLineEdit>(QStringLiteral("APPENDIX_NAME"))->setText(QStringLiteral("Studie"));
        prompts.AnswerText(source);
        dialog.Component<QPushButton>(QStringLiteral("APPENDIX_SELECT"))->click();
        dialog.grab().save(QDir::temp().filePath(QStringLiteral("dotarix-appendix-dialog.png")));
        dialog.bOK->click();
    });
    form->Component<QPushButton>(QStringLiteral("APPENDIX_NEW"))->click();
    form->grab().save(QDir::temp().filePath(QStringLiteral("dotarix-appendixes-page.png")));

    // Another application of the applicant.
    page("OTHER_APPLICATIONS");
    WhenModal<TZadostDetail>([&](TZadostDetail& dialog) {
        dialog.Component<QLineEdit>(QStringLiteral("teZAD_NAME"))->setText(QStringLiteral("Chodník"));
        dialog.Component<TNaxMemo>(QStringLiteral("meZAD_SOURCE"))->SetText(QStringLiteral("kraj"));
        dialog.bOK->click();
    });
    form->Component<QPushButton>(QStringLiteral("bZadostiNew"))->click();
    form->grab().save(QDir::temp().filePath(QStringLiteral("dotarix-other-applications-page.png")));
    // The edits made so far must have enabled saving.
    EXPECT_TRUE(window->Action(QStringLiteral("aSave"))->isEnabled());

    // The main contact person, which the final save requires.
    AppendWithNextKey(QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS"), 2, 0);
    SetDocumentValue(QStringLiteral("ADDRESS.ID_SUBJECT"), 1);
    SetDocumentValue(QStringLiteral("ADDRESS.TYPE"), QStringLiteral("K"));
    SetDocumentValue(QStringLiteral("ADDRESS.STREET"), QStringLiteral("Kontaktní 5"));
    AppendWithNextKey(QStringLiteral("PERSONS"), QStringLiteral("ID_PERSON"), -1, 0);
    SetDocumentValue(QStringLiteral("PERSONS.ID_ADDRESS"), 2);
    SetDocumentValue(QStringLiteral("PERSONS.SURNAME"), QStringLiteral("Nováková"));
    SetDocumentValue(QStringLiteral("PERSONS.MAIN"), QStringLiteral("A"));
    FillWhatTheCheckAsks(*form);
    window->Action(QStringLiteral("aSave"))->trigger();
    // The save gives the document its path, and the file must exist there before it is reopened.
    const QString path = window->LifeCycle().CurrentPath();
    ASSERT_TRUE(QFileInfo::exists(path));

    // Reopened: the rows are back, the file inside the document.
    ASSERT_TRUE(window->LifeCycle().OpenDocument(path, true));
    Dataset& appendices = DocumentTable(QStringLiteral("APPENDIX"));
    // The filter is switched off so that Locate searches every APPENDIX row.
    appendices.SetFiltered(false);
    ASSERT_TRUE(appendices.Locate(QStringLiteral("NAME"), QStringLiteral("Studie")));
    // The attachment's bytes are kept in the document and must equal the source file. PATH holds
    // only the file name, not the temporary folder.
    EXPECT_EQ(appendices.FieldByName(QStringLiteral("DATA"))->AsBytes(), FileContent(source));
    EXPECT_EQ(appendices.FieldByName(QStringLiteral("PATH"))->AsString(), QStringLiteral("studie.pdf"));
    // APPLICATION holds the other application entered through TZadostDetail.
    EXPECT_EQ(GetDocumentValue(QStringLiteral("APPLICATION.NAME")).toString(), QStringLiteral("Chodník"));

    // The final save exports them.
    QTemporaryDir target;
    // Earlier queued answers are cleared, so the export's folder prompt gets the target path and
    // its confirmation gets Ok.
    prompts.Clear();
    prompts.AnswerText(target.path()).AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aExportTB"))->trigger();
    const QStringList exported = QDir(target.path()).entryList({ QStringLiteral("*.XML") }, QDir::Files);
    // On failure, the text of the last prompt is printed to show what the window reported.
    ASSERT_EQ(exported.size(), 1) << prompts.LastCall().text.toStdString();
    TEncryptDocumentDotarixSorel cipher;
    // The envelope is decrypted with the key named in the document header, and both names entered
    // above must appear in the XML.
    const ExchangeKey key = ExchangeKeyForHeader(window->LifeCycle().Header().KeyName);
    cipher.AddKey(key.Name, key.Passphrase);
    const QString xml = cipher.DecryptEnvelope(FileContent(target.path() + u'/' + exported.front()));
    EXPECT_TRUE(xml.contains(QStringLiteral("<NAME>Studie</NAME>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<NAME>Chodník</NAME>")));

    // This mirrors the fixture's TearDown. Saving is disabled before the window is destroyed, and
    // the shared state and control settings are reset so later tests start from reset state.
    window->SetCommandEnabled(DocumentCommand::Save, false);
    window.reset();
    AppState::Reset();
    ControlSettings::Instance().Reset();
}
