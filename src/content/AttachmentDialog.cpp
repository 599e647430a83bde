/*
 * Edits one attachment of the open document. On save, the dialog reads a chosen file into the
 * APPENDIX table's DATA field; to open a stored file, it writes the file to a temporary copy and
 * waits for the outside program. The path edit and the pathChanged_ flag carry state between the
 * handlers: choosing and opening a file put a path there, and SizeText and SaveData read it back.
 * While a file is open, ModalState disables the other windows and QuitWatch holds back a quit so
 * it can be replayed after the wait. The size limit is checked when a file is chosen and again
 * while it is read.
 */
#include "content/AttachmentDialog.h"

#include "controls/NaxCheckBox.h"
#include "controls/NaxContracts.h"
#include "controls/NaxEdit.h"
#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/FormShell.h"
#include "forms/ToolkitComponents.h"
#include "platform/BusyCursor.h"
#include "platform/Error.h"
#include "platform/FileOpener.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>

namespace dotarix {

namespace {

// Files are read one mebibyte at a time, so the progress bar can move and pending events can run
// between chunks.
constexpr qint64 kReadChunk = 1024 * 1024;

// Every DATA, PATH and flag read or write below goes through this table's current row.
Dataset& Appendices()
{
    return DocumentTable(QStringLiteral("APPENDIX"));
}

bool IsNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// A null or invalid value reads as false, whatever toBool would give for it.
bool BooleanValue(const QVariant& value)
{
    return !IsNull(value) && value.toBool();
}

// The Czech locale writes a decimal comma: 1572864 bytes is 1.5 MB, shown as "1,5 MB".
QString MegabytesText(qint64 bytes)
{
    return QLocale(QLocale::Czech).toString(double(bytes) / (1024.0 * 1024.0), 'f', 1)
        + QStringLiteral(" MB");
}

// Watches for a request to quit the application while an attachment is open elsewhere:
// the request is held back, so that the dialog and then the main window close the normal
// way, each with its question about unsaved changes.
class QuitWatch : public QObject {
public:
    // The filter is installed on the application, so it sees the events of every object, not only
    // those of this dialog.
    QuitWatch() { qApp->installEventFilter(this); }
    ~QuitWatch() override { qApp->removeEventFilter(this); }
    bool Requested() const { return requested_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A quit sent to the application is swallowed and only remembered, so the wait below can
        // end and replay it.
        if (event->type() == QEvent::Quit && watched == qApp) {
            requested_ = true;
            return true;
        }
        // The main window is looked up at each event because the shell may not provide one; a
        // close sent to it is refused and remembered the same way as a quit.
        QWidget* main = FormShell().mainWindow ? FormShell().mainWindow() : nullptr;
        if (event->type() == QEvent::Close && main && watched == main) {
            requested_ = true;
            event->ignore();
            return true;
        }
        return false;
    }

private:
    bool requested_ = false;
};

// Disables every other window of the application while the edit is on, and enables
// exactly those again.
class ModalState {
public:
    // Only windows that were shown and enabled are touched, so a window that was already disabled
    // stays disabled afterwards.
    explicit ModalState(QWidget* except)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != except && window->isVisible() && window->isEnabled()) {
                window->setEnabled(false);
                disabled_.append(window);
            }
        }
    }
    ~ModalState()
    {
        // QPointer skips any window that was destroyed while the edit ran.
        for (const QPointer<QWidget>& window : disabled_)
            if (window)
                window->setEnabled(true);
    }
    ModalState(const ModalState&) = delete;
    ModalState& operator=(const ModalState&) = delete;

private:
    QList<QPointer<QWidget>> disabled_;
};

} // namespace

// Gives the per-file limit in whole MB and the current stored total, for example "max. 64 MB na
// soubor, přílohy dokumentu celkem 3,2 MB".
QString AttachmentLimitText()
{
    return QStringLiteral("max. %1 MB na soubor, přílohy dokumentu celkem %2")
        .arg(kMaxAttachmentBytes / (1024 * 1024))
        .arg(MegabytesText(DocumentAttachmentBytes()));
}

QString AttachmentSizeText(qint64 bytes)
{
    // Under the default rounding mode, half-way values go to the even neighbour: 1536 bytes is 1.5
    // and gives "2 KB", and 2560 bytes is 2.5 and also gives "2 KB".
    return QString::number(static_cast<qint64>(std::nearbyint(double(bytes) / 1024.0)))
        + QStringLiteral(" KB");
}

qint64 DocumentAttachmentBytes()
{
    Dataset* table = AppState::Instance().DocumentDataList().Find(QStringLiteral("APPENDIX"));
    Field* data = table ? table->FindField(QStringLiteral("DATA")) : nullptr;
    // A document without the table, without the DATA field, or with the table closed counts as 0
    // bytes.
    if (!data || !table->Active())
        return 0;
    const int column = int(table->Fields().indexOf(data));
    qint64 total = 0;
    // Counted over the rows as stored, whatever the page's filter shows.
    const bool filtered = table->Filtered();
    // An empty table has no row to come back to, so no bookmark is taken.
    const Bookmark kept = table->IsEmpty() ? Bookmark() : table->GetBookmark();
    table->SetFiltered(false);
    for (int row = 0; row < table->RecordCount(); ++row)
        total += table->RecordValue(row, column).toByteArray().size();
    table->SetFiltered(filtered);
    // The cursor goes back only to a row that still exists, so counting leaves the page's position
    // as it was.
    if (!table->IsEmpty() && table->BookmarkValid(kept))
        table->GotoBookmark(kept);
    return total;
}

QByteArray ReadAttachmentFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Soubor \"%1\" nelze otevřít: %2").arg(path, file.errorString()));
    // The size on disk is checked before reading; the loop checks again in case the file grew
    // after it was opened.
    const qint64 size = file.size();
    if (size > kMaxAttachmentBytes)
        throw Error(QStringLiteral("Soubor \"%1\" má %2, příloha smí mít nejvýše %3 MB.")
                        .arg(path, MegabytesText(size))
                        .arg(kMaxAttachmentBytes / (1024 * 1024)));
    QByteArray content;
    content.reserve(size);
    const auto& shell = FormShell();
    if (shell.showProgress)
        shell.showProgress();
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kReadChunk);
        // An empty chunk with no error simply ends at atEnd. With an error the loop stops, and the
        // error is thrown after the progress bar is hidden.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            break;
        content.append(chunk);
        // Reading stops as soon as the content passes the limit, so a file that grew after the
        // size check is never read whole.
        if (content.size() > kMaxAttachmentBytes)
            break;
        if (shell.setProgress && size > 0)
            shell.setProgress(int(content.size() * 100 / size));
        // Events run between chunks so the progress bar repaints during a long read.
        ProcessPendingEvents();
    }
    if (shell.hideProgress)
        shell.hideProgress();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Soubor \"%1\" nelze přečíst: %2").arg(path, file.errorString()));
    if (content.size() > kMaxAttachmentBytes)
        throw Error(QStringLiteral("Soubor \"%1\" je větší než %2 MB.")
                        .arg(path)
                        .arg(kMaxAttachmentBytes / (1024 * 1024)));
    return content;
}

TEditInfo::TEditInfo(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("EditInfo"));
    // The notice is centred on the owner's frame: for a frame centre at (500, 400) the window
    // moves to (407, 375).
    setFixedSize(186, 51);
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(0, 0, 186, 51);
    auto* text = new QLabel(QStringLiteral("Probíhá editace souboru"), panel);
    text->setAlignment(Qt::AlignCenter);
    text->setGeometry(0, 0, 186, 51);
    if (owner) {
        const QRect area = owner->frameGeometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
}

TAPPENDIX::TAPPENDIX(QWidget* owner)
    : TDotarixDetail(owner)
{
}

TAPPENDIX::~TAPPENDIX()
{
    RemoveTemporaryCopies();
}

TNaxEdit* TAPPENDIX::PathEdit() const
{
    return Component<TNaxEdit>(QStringLiteral("APPENDIX_PATH"));
}

QString TAPPENDIX::PathText() const
{
    TNaxEdit* edit = PathEdit();
    return edit ? edit->text() : QString();
}

void TAPPENDIX::SetPathText(const QString& text)
{
    if (TNaxEdit* edit = PathEdit()) {
        // The text is set only when it differs, but the change handler runs either way, so every
        // call marks the path as changed.
        if (edit->text() != text)
            edit->setText(text);
    }
    APPENDIX_PATHChange(PathEdit());
}

QString TAPPENDIX::SizeText() const
{
    if (PathText().isEmpty())
        return QString();
    // A changed path names a file that has not been read yet, so its size stays unknown until
    // save.
    if (pathChanged_)
        return QStringLiteral("? KB");
    Dataset& table = Appendices();
    // A new row has nothing stored yet and shows 0 KB.
    if (table.IsEmpty() || FormMode() == OpenMode::New)
        return AttachmentSizeText(0);
    return AttachmentSizeText(table.FieldByName(QStringLiteral("DATA"))->AsBytes().size());
}

void TAPPENDIX::UpdateSizeLabel()
{
    if (auto* label = Component<QLabel>(QStringLiteral("lSize")))
        label->setText(SizeText());
}

void TAPPENDIX::FormShow(QObject* sender)
{
    TDotarixDetail::FormShow(sender);
    // The change handler sets up the Open button and the size label; the flag it raises is then
    // cleared, because the path shown is the stored one.
    APPENDIX_PATHChange(PathEdit());
    pathChanged_ = false;
    UpdateSizeLabel();
    if (auto* limit = Component<QLabel>(QStringLiteral("lLimit")))
        limit->setText(AttachmentLimitText());
}

void TAPPENDIX::APPENDIX_PATHChange(QObject*)
{
    pathChanged_ = true;
    if (auto* open = Component<QPushButton>(QStringLiteral("bOpen")))
        open->setEnabled(!PathText().isEmpty());
    UpdateSizeLabel();
}

void TAPPENDIX::APPENDIX_SELECTClick(QObject*)
{
    auto* dialog = Component<TOpenDialog>(QStringLiteral("odAppendix"));
    std::optional<QString> chosen;
    // The open-dialog component supplies only the title and filter; the file itself is chosen
    // through the prompts service, with the limit text added to the title.
    const QString title = (dialog && !dialog->property("Title").toString().isEmpty()
                                  ? dialog->property("Title").toString()
                                  : QStringLiteral("Vyberte soubor přílohy"))
        + QStringLiteral(" (") + AttachmentLimitText() + QStringLiteral(")");
    const QString filter = dialog ? TOpenDialog::ConvertFilter(dialog->property("Filter").toString())
                                  : QStringLiteral("Všechny soubory (*)");
    chosen = Prompts::Current().OpenFile(title, QString(), filter);
    if (!chosen || chosen->isEmpty())
        return;
    const qint64 size = QFileInfo(*chosen).size();
    // Refused at once, before the user fills in the rest.
    if (size > kMaxAttachmentBytes) {
        Prompts::Current().ErrorBox(QString(),
            QStringLiteral("Soubor \"%1\" má %2, příloha smí mít nejvýše %3 MB.")
                .arg(*chosen, MegabytesText(size))
                .arg(kMaxAttachmentBytes / (1024 * 1024)));
        return;
    }
    // An absolute native path always contains a separator, which is how bOpenClick tells a file on
    // disk from a stored name.
    SetPathText(QDir::toNativeSeparators(QFileInfo(*chosen).absoluteFilePath()));
}

void TAPPENDIX::bDeleteClick(QObject*)
{
    // Clearing the path marks it as changed, so the next save writes an empty PATH and a null
    // DATA.
    SetPathText(QString());
    if (auto* label = Component<QLabel>(QStringLiteral("lSize")))
        label->setText(QString());
}

void TAPPENDIX::APPENDIX_PAGESChange(QObject*)
{
    auto* pages = Component<TNaxNumEdit>(QStringLiteral("APPENDIX_PAGES"));
    auto* petition = Component<TNaxCheckBox>(QStringLiteral("tchbPETITION"));
    // The petition box follows the page count and is checked for any count above 0.
    if (pages && petition)
        petition->SetChecked(pages->Value() > 0);
}

void TAPPENDIX::LoadData()
{
    TDotarixDetail::LoadData();
    Dataset& table = Appendices();
    // Rows that come from a predefined attachment (ID_DEF_APPENDIX set) keep their order and name
    // fixed; all other rows stay fully editable.
    if (table.IsEmpty() || IsNull(table.FieldByName(QStringLiteral("ID_DEF_APPENDIX"))->Value()))
        return;
    for (const char* name : { "APPENDIX_ORDER", "APPENDIX_NAME" }) {
        if (auto* control = Component<QWidget>(QLatin1String(name))) {
            if (auto* readOnly = dynamic_cast<INaxReadOnly*>(control))
                readOnly->SetReadOnly(true);
            control->setFocusPolicy(Qt::NoFocus);
        }
    }
    // A required file may not be replaced or removed, so both the choose and delete buttons are
    // disabled.
    const bool fileRequired = BooleanValue(table.FieldByName(QStringLiteral("TEMP_FILE_REQUIRED"))->Value());
    for (const char* name : { "APPENDIX_SELECT", "bDelete" })
        if (auto* button = Component<QWidget>(QLatin1String(name)))
            button->setEnabled(!fileRequired);
}

QString TAPPENDIX::WriteTemporaryCopy(const QString& storedName)
{
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("dotarix-XXXXXX")));
    if (!folder.isValid())
        throw Error(
            QStringLiteral("Dočasnou složku pro přílohu nelze vytvořit: %1").arg(folder.errorString()));
    // The folder is kept after this function returns so the outside program can still open the
    // file; it is listed at once so RemoveTemporaryCopies deletes it later.
    folder.setAutoRemove(false);
    temporaryFolders_.append(folder.path());
    // Only the name part of what the document says; a stored "../x" stays inside the folder.
    QString name = QFileInfo(QString(storedName).replace(u'\\', u'/')).fileName();
    // After backslashes are turned into slashes, "docs\plan.pdf" and "../plan.pdf" both give
    // "plan.pdf". An empty name or a bare dot name falls back to "priloha".
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("priloha");
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Přílohu nelze uložit do dočasného souboru \"%1\": %2")
                        .arg(path, file.errorString()));
    const QByteArray data = Appendices().FieldByName(QStringLiteral("DATA"))->AsBytes();
    // A short write or a failed flush raises the error; the copy is listed only once it has been
    // written in full.
    if (file.write(data) != data.size() || !file.flush())
        throw Error(QStringLiteral("Přílohu nelze uložit do dočasného souboru \"%1\": %2")
                        .arg(path, file.errorString()));
    file.close();
    temporaryCopies_.append(path);
    return path;
}

void TAPPENDIX::RemoveTemporaryCopies()
{
    // Files are removed first because rmdir removes only an empty folder; a folder still holding
    // anything else stays.
    for (const QString& path : std::as_const(temporaryCopies_))
        QFile::remove(path);
    for (const QString& folder : std::as_const(temporaryFolders_))
        QDir().rmdir(folder);
    temporaryCopies_.clear();
    temporaryFolders_.clear();
}

void TAPPENDIX::bOpenClick(QObject*)
{
    const QString text = PathText();
    if (text.isEmpty())
        return;
    Dataset& table = Appendices();
    // A stored row with no data has nothing to open, while a new row may still open a file the
    // user chose.
    if (FormMode() != OpenMode::New
        && (table.IsEmpty() || table.FieldByName(QStringLiteral("DATA"))->AsBytes().isEmpty()))
        return;
    // A path the user gave in this dialog is a file on disk; anything the document says is
    // a stored name, written out to a copy whatever folders it may name.
    const bool onDisk = pathChanged_ && (text.contains(u'/') || text.contains(u'\\'));
    const QString file = onDisk ? text : WriteTemporaryCopy(text);

    QuitWatch quit;
    bool started = false;
    {
        QPointer<TEditInfo> info = new TEditInfo(this);
        ModalState modal(info);
        info->show();
        // The callback lets the wait end early once a quit or main-window close has been held
        // back.
        started = FileOpener::Current().OpenAndWait(file, [&quit] { return quit.Requested(); });
        // The notice is deleted inside this block, before ModalState's destructor re-enables the
        // other windows at the block's end.
        delete info.data();
    }
    // After an edit, the path edit points at the opened file, which marks it as changed, so the
    // next save reads the edited copy back. For example, a stored "plan.pdf" is replaced by the
    // full path of plan.pdf inside its temporary folder; View mode leaves the row as it was.
    if (started && FormMode() != OpenMode::View)
        SetPathText(QDir::toNativeSeparators(file));
    if (quit.Requested()) {
        // The dialog closes first, with its question about the edited file, then the
        // main window, with its question about the document.
        QPointer<TAPPENDIX> self(this);
        // The dialog's own unsaved-changes question may refuse the close; self becomes null if the
        // dialog is deleted on close.
        close();
        if (!self || !isVisible()) {
            if (QWidget* main = FormShell().mainWindow ? FormShell().mainWindow() : nullptr)
                QMetaObject::invokeMethod(main, "close", Qt::QueuedConnection);
        }
    }
}

void TAPPENDIX::DotarixFormClose(QObject*)
{
    // Only copies this dialog wrote; a file the user chose from the temporary folder stays.
    RemoveTemporaryCopies();
}

bool TAPPENDIX::SaveData()
{
    const QString path = PathText();
    // A file is read only when the path was changed to something non-empty; a changed but empty
    // path clears the stored file.
    const bool storeFile = pathChanged_ && !path.isEmpty();
    if (storeFile && !QFileInfo(path).isFile()) {
        Prompts::Current().MessageBox(QString(), QStringLiteral("Zadaný soubor neexistuje!"),
            PromptIcon::Error, PromptButton::Ok, PromptButton::Ok);
        return false;
    }
    // Read before any row is appended: a file that cannot be read leaves the list as it was.
    QByteArray content;
    if (storeFile) {
        try {
            content = ReadAttachmentFile(path);
        } catch (const Error& error) {
            Prompts::Current().ErrorBox(QString(), error.Message());
            return false;
        }
    }
    if (FormMode() == OpenMode::New)
        AppendWithNextKey(QStringLiteral("APPENDIX"), QStringLiteral("ID_APPENDIX"), -1, 0);
    Dataset& table = Appendices();
    if (pathChanged_) {
        table.Edit();
        table.FieldByName(QStringLiteral("PATH"))
            ->SetValue(storeFile ? QFileInfo(QString(path).replace(u'\\', u'/')).fileName() : QString());
        if (storeFile)
            table.FieldByName(QStringLiteral("DATA"))->SetAsBytes(content);
        else
            table.FieldByName(QStringLiteral("DATA"))->SetValue(QVariant());
        // The row is marked as edited whether a file was stored or cleared.
        table.FieldByName(QStringLiteral("TEMP_DATA_EDITED"))->SetValue(true);
        table.Post();
    }
    // The local copy of the file is no longer needed once the field holds it, so it is released
    // before the base save runs.
    content.clear();
    if (!TDotarixDetail::SaveData())
        return false;
    // The row is tied to the current payment application only after the base save has succeeded;
    // -1 means there is none.
    const qint64 payment = AppState::Instance().CurrentPaymentId;
    if (payment != -1) {
        table.Edit();
        table.FieldByName(QStringLiteral("ID_PAYMENT_APPLICATION"))->SetValue(double(payment));
        table.Post();
    }
    return true;
}

} // namespace dotarix
