/*
 * Manages the open document's life. It creates one from the installed code lists and template,
 * opens a file, and copies an old document into the current installation. It also saves with a
 * read-back, saves under a new name, renames, and asks before closing. It keeps the header,
 * current path, open mode and read-only flag. The tables and code lists live in AppState's
 * containers, and the view shows them. Loading always fills scratch lists first and moves them
 * into the live containers with TakeFrom only once both are read. Saving runs under SavingGuard
 * and ends by reopening the written file.
 */
#include "document/DocumentLifeCycle.h"

#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentFreeSpace.h"
#include "document/DocumentNaming.h"
#include "document/DocumentRegister.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "platform/BusyCursor.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "programme/ProgrammeFamilies.h"
#include "store/DatasetHelpers.h"
#include "store/DocumentFile.h"
#include "store/TNaxClientDatasetList.h"
#include "store/TableAccess.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <utility>

namespace dotarix {

namespace {

// 32768 bytes (32 KiB) must still be free on the volume after a save.
constexpr qint64 kRequiredSaveSpace = 32768;

// Loads one container from `bytes` at `offset` into a scratch list, read once; a damaged
// stream throws before anything replaces a list in use. Returns the offset after the stream.
qint64 LoadList(TNaxClientDatasetList& scratch, const QByteArray& bytes, qint64 offset)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    // A document file is the header of kSize bytes, then the table stream, then the code list
    // stream. The returned position lets the second load start where the first ended.
    device.seek(offset);
    scratch.LoadFromStream(&device);
    return device.pos();
}

// Everything a document file holds, read and checked before any of it replaces what is open.
struct ReadDocument {
    QByteArray bytes;
    DocumentHeader header;
};

ReadDocument ReadDocumentFile(const QString& path)
{
    ReadDocument result;
    result.bytes = ReadWholeFile(path);
    // The header is parsed from the first kSize bytes. The whole file stays in bytes for the
    // containers and the backup.
    result.header = DocumentHeader::FromBytes(result.bytes.left(DocumentHeader::kSize));
    return result;
}

class SavingGuard {
public:
    explicit SavingGuard(DocumentView& view)
        : view_(view)
    {
        // The Saving flag makes CommitDocument and SaveDocument refuse re-entry.
        State().Saving = true;
        view_.RefreshCommands();
    }
    ~SavingGuard()
    {
        // The flag is cleared on every way out of the scope, including early returns and
        // exceptions.
        State().Saving = false;
        view_.RefreshCommands();
    }
    SavingGuard(const SavingGuard&) = delete;
    SavingGuard& operator=(const SavingGuard&) = delete;

private:
    DocumentView& view_;
};

} // namespace

DocumentLifeCycle::DocumentLifeCycle(DocumentView& view, QString installationFolder)
    : view_(view)
    , installationFolder_(std::move(installationFolder))
{
}

bool DocumentLifeCycle::Saving() const
{
    return State().Saving;
}

QString DocumentLifeCycle::TemplatePath() const
{
    return QDir(installationFolder_).filePath(QStringLiteral("defs/AppData.dsl"));
}

QString DocumentLifeCycle::LastChangeText() const
{
    return QStringLiteral("Poslední změny: ")
        + QLocale().toString(DocumentLastChange(header_), QLocale::ShortFormat);
}

bool DocumentLifeCycle::IsNameFree(const QString& name)
{
    // The path comes from the configuration and the name, so the same name always maps to the same
    // file.
    if (!QFileInfo::exists(DocumentPathForName(Config(), name)))
        return true;
    Prompts::Current().ErrorBox(QStringLiteral("Žádost se zadaným názvem již existuje"),
        QStringLiteral("Žádost se zadaným názvem již existuje - není možno vytvořit více stejně "
                       "pojmenovaných žádostí!"));
    return false;
}

std::optional<QString> DocumentLifeCycle::AskNewName()
{
    const std::optional<QString> name = Prompts::Current().InputBox(
        QStringLiteral("Nová žádost"), QStringLiteral("Název nové žádosti: "), QString());
    // A cancelled, empty or taken name gives nullopt.
    if (!name || name->isEmpty() || !IsNameFree(*name))
        return std::nullopt;
    return name;
}

bool DocumentLifeCycle::ChooseSchema(QString& keyName)
{
    // Cleared so that, without grant schemas, the fallback below picks the default key.
    keyName.clear();
    ProgrammeConfiguration& config = Config();
    if (!config.GrantSchemas.isEmpty()) {
        const std::optional<GrantSchemaEntry> schema = view_.ChooseGrantSchema(config.GrantSchemas);
        if (!schema)
            return false;
        // Unlike the carrier path, the configuration takes the schema's path at once, before
        // anything is loaded.
        config.StaticDataPath = GrantSchemaStaticDataPath(config, *schema);
        keyName = schema->KeyName.left(DocumentHeader::kKeyNameLength);
    }
    // Only the two known exchange keys exist; anything else would give an unreadable export.
    if (keyName.compare(QLatin1String("Dotarix05"), Qt::CaseInsensitive) != 0
        && keyName.compare(QLatin1String("DotarixOUT"), Qt::CaseInsensitive) != 0)
        keyName = QStringLiteral("Dotarix05");
    return true;
}

void DocumentLifeCycle::LoadCodeListsAndTemplate()
{
    TNaxClientDatasetList codeLists;
    TNaxClientDatasetList tables;
    // A throw here leaves the live containers untouched. Both lists are replaced only after both
    // streams have loaded.
    LoadList(codeLists, ReadWholeFile(Config().StaticDataPath), 0);
    LoadList(tables, ReadWholeFile(TemplatePath()), 0);
    State().StaticDataList().TakeFrom(codeLists);
    State().DocumentDataList().TakeFrom(tables);
}

void DocumentLifeCycle::AddInitialRows()
{
    TNaxClientDatasetList& codeLists = State().StaticDataList();
    TNaxClientDatasetList& tables = State().DocumentDataList();
    const auto appendFrom = [&](const QString& codeList, const QString& table, int count) {
        Dataset* source = codeLists.Find(codeList);
        Dataset* target = tables.Find(table);
        if (!source || !target)
            return;
        source->First();
        AppendRecords(*source, *target, count);
    };
    const ProgrammeConfiguration& config = Config();
    Optional([&] {
        appendFrom(QStringLiteral("SEZNAM_DEF_NAKL_RLZ"), QStringLiteral("PROJECT_COSTS"), -1);
        if (SetsNewCostItemsToCountOne(config))
            SetFieldInAllRows(QStringLiteral("PROJECT_COSTS"), QString(), QStringLiteral("ITEMS_COUNT"), 1);
    });
    Optional([&] {
        // POVOLENI rows are copied only for this one programme name.
        if (config.IsOPName({ QStringLiteral("I3A-Rakousko") }))
            appendFrom(QStringLiteral("POVOLENI"), QStringLiteral("POVOLENI"), -1);
    });
    // Each block is separate, so a failure in one does not stop the others.
    Optional([&] { appendFrom(QStringLiteral("SKUPINA_NAKL_RLZ"), QStringLiteral("GROUP_COSTS_RLZ"), 3); });
}

void DocumentLifeCycle::EnableSaveCommands(bool enabled)
{
    view_.SetCommandEnabled(DocumentCommand::Save, enabled);
    view_.SetCommandEnabled(DocumentCommand::SaveAs, enabled);
    view_.SetCommandEnabled(DocumentCommand::UpdateName, enabled);
}

bool DocumentLifeCycle::NewDocument()
{
    const std::optional<QString> name = AskNewName();
    if (!name)
        return false;
    QString keyName;
    if (!ChooseSchema(keyName))
        return false;

    const ProgrammeConfiguration& config = Config();
    // A new document is editable, with export on and payments off.
    readOnly_ = false;
    view_.SetCommandEnabled(DocumentCommand::Payments, false);
    view_.SetCommandEnabled(DocumentCommand::Export, true);
    BusyCursor busy;

    LoadCodeListsAndTemplate();
    AddInitialRows();

    DocumentHeader header;
    header.RequestName = name->left(DocumentHeader::kRequestNameLength);
    header.SetLastChange(QDateTime::currentDateTime());
    header.State = DocumentState::InProgress;
    header.OPName = config.OPName;
    header.KeyName = keyName;
    // These write into the freshly loaded tables, and their failures are swallowed.
    StampVersion();
    AddLogEntry(QStringLiteral("New request"), *name, true);
    header.StaticDataUID = config.StaticDataUID.left(DocumentHeader::kIdentifierLength);
    header.WindowDefsUID = config.WindowDefsUID.left(DocumentHeader::kIdentifierLength);
    header_ = header;

    PlaceNewDocument(*name, true);
    // Save commands are enabled so that closing asks to save the unsaved new document.
    mode_ = OpenMode::New;
    view_.ShowDocument(false, mode_);
    EnableSaveCommands(true);
    return true;
}

bool DocumentLifeCycle::OpenDocument(const QString& rawPath, bool showDirectly)
{
    const QString path = rawPath.trimmed();
    // Carrier files go to the view, and the result is whether a document is shown afterwards.
    if (IsCarrierFileName(path)) {
        view_.CreateCarrierApplication(path);
        return view_.DocumentShown();
    }

    const ProgrammeConfiguration& config = Config();
    // Taken before header_ and currentPath_ change. It is true when the same finally saved file is
    // opened again, as after SaveDocument's read-back, and ShowLoaded then keeps the current view.
    const bool reopenOfSameFinal = header_.State == DocumentState::FinallySaved && path == currentPath_;

    // Opening is a transaction: the open document's header, path, mode, flags and commands stay
    // as they are until the new file is read, checked and accepted. A declined or failed open
    // (a cancelled copy included) must leave a document that still saves to its own file.
    QByteArray bytes;
    try {
        BusyCursor busy;
        ReadDocument read = ReadDocumentFile(path);
        OpenMode mode = OpenMode::Edit;
        bool readOnly = false;

        // Only in-progress documents built on other static data open read-only. Finally saved ones
        // from other data open normally.
        if (read.header.State == DocumentState::InProgress
            && read.header.StaticDataUID != config.StaticDataUID) {
            view_.ShowWarning(
                QStringLiteral("Otevíraná žádost aplikace %1 pochází z jiné verze, než kterou máte aktuálně "
                               "nainstalovánu. Pro umožnění práce s daty vybrané žádosti budete muset žádost "
                               "zkopírovat.")
                    .arg(config.AppName),
                QStringLiteral(
                    "Žádost bude otevřena pouze v náhledu bez možnosti editace dat. Pokud chcete s "
                    "daty žádosti pracovat, musíte ji nejprve vykopírovat do nové žádosti pomocí "
                    "funkce 'Vytvořit kopii staré žádosti'.\r\n\r\nUID dat aktuální aplikace ")
                    + config.AppName + QStringLiteral(": ") + config.StaticDataUID
                    + QStringLiteral("\r\nUID dat otevírané žádosti: ") + read.header.StaticDataUID,
                false);
            mode = OpenMode::View;
            readOnly = true;
            const PromptButton answer = Prompts::Current().MessageBox(
                QStringLiteral("Zkopírovat starou žádost do nové verze?"),
                QStringLiteral("Chcete otevíranou starou žádost zkopírovat do nové verze, aby byla umožněna "
                               "její editace?\r\nPokud ne, žádost bude otevřena pouze v náhledu."),
                PromptIcon::Question, PromptButton::Yes | PromptButton::No, PromptButton::Yes);
            if (answer == PromptButton::Yes)
                return CopyDocument(path);
        }

        // Both containers are read, once, before either replaces the open document's.
        TNaxClientDatasetList tables;
        TNaxClientDatasetList codeLists;
        // The inner call loads the tables after the header and returns the end offset, where the
        // code lists start.
        LoadList(codeLists, read.bytes, LoadList(tables, read.bytes, DocumentHeader::kSize));
        // From here on the open document is replaced. Everything before this point could still
        // throw without harm.
        header_ = read.header;
        currentPath_ = path;
        mode_ = mode;
        readOnly_ = readOnly;
        view_.SetCommandEnabled(DocumentCommand::Export, !readOnly);
        State().DocumentDataList().TakeFrom(tables);
        // A document saved without code lists is shown with the installed ones.
        if (codeLists.Count() > 0)
            State().StaticDataList().TakeFrom(codeLists);
        // Moved out so that the backup below is written from the very bytes that loaded.
        bytes = std::move(read.bytes);
        ShowLoaded(showDirectly, reopenOfSameFinal);
    } catch (const std::exception& error) {
        const PromptButton answer = Prompts::Current().MessageBox(QStringLiteral("Žádost nelze otevřít"),
            QStringLiteral("Žádost se nepodařilo otevřít, soubor je zřejmě poškozen:\r\n")
                + ErrorMessage(error)
                + QStringLiteral("\r\n\r\nChcete otevřít poslední funkční záložní kopii této žádosti? "
                                 "(doporučeno)"),
            PromptIcon::Error, PromptButton::Yes | PromptButton::No, PromptButton::Yes);
        if (answer == PromptButton::Yes)
            return CopyDocument(BackupPathFor(path));
        return false;
    }
    // The backup is refreshed only after a successful open.
    RefreshBackup(path, bytes);
    return true;
}

void DocumentLifeCycle::ShowLoaded(bool showDirectly, bool reopenOfSameFinal)
{
    const ProgrammeConfiguration& config = Config();
    // In monitoring configurations a finally saved document is view-only, without export or
    // payments.
    if (IsMonitoring(config)) {
        if (header_.State == DocumentState::FinallySaved) {
            view_.SetCommandEnabled(DocumentCommand::Export, false);
            view_.SetCommandEnabled(DocumentCommand::Payments, false);
            mode_ = OpenMode::View;
        }
        view_.ShowDocument(false, mode_);
        return;
    }
    view_.SetCommandEnabled(DocumentCommand::Payments, header_.State == DocumentState::FinallySaved);
    if (header_.State == DocumentState::FinallySaved) {
        // showDirectly shows the form in View mode. Otherwise the payment list opens, except on a
        // reopen of the same finally saved file, where the view stays as it is.
        if (showDirectly) {
            mode_ = OpenMode::View;
            view_.ShowDocument(false, mode_);
        } else if (!reopenOfSameFinal) {
            view_.ShowPaymentList();
        }
    } else {
        view_.ShowDocument(false, mode_);
    }
}

void DocumentLifeCycle::RefreshBackup(const QString& path, const QByteArray& bytes)
{
    // The bytes just read back replace the backup only once they are completely on disk, so an
    // interrupted refresh keeps the older backup.
    QSaveFile backup(BackupPathFor(path));
    // QSaveFile writes to a temporary file and replaces the backup only on commit.
    if (backup.open(QIODevice::WriteOnly) && backup.write(bytes) == bytes.size() && backup.commit())
        return;
    const QString reason = backup.errorString();
    // Discards the temporary file so the older backup stays.
    backup.cancelWriting();
    Prompts::Current().ErrorBox(QStringLiteral("Vytvoření záložní kopie žádosti se nezdařilo"),
        QStringLiteral("Vytvoření záložní kopie se nezdařilo z důvodu chyby:\r\n") + reason);
}

void DocumentLifeCycle::UpdateHeaderForSave()
{
    const ProgrammeConfiguration& config = Config();
    header_.SetLastChange(QDateTime::currentDateTime());
    // Every payment application counts, also while the payment form shows only its own.
    Dataset* payments = State().DocumentDataList().Find(QStringLiteral("PAYMENT_APPLICATION"));
    header_.PaymentCount = 0;
    if (payments) {
        // The filter is put back when the block ends, so the payment form keeps showing only its
        // own rows.
        ScopedFilterRestore restore(*payments);
        payments->SetFiltered(false);
        header_.PaymentCount = payments->RecordCount();
    }
    header_.StaticDataUID = config.StaticDataUID.left(DocumentHeader::kIdentifierLength);
    header_.WindowDefsUID = config.WindowDefsUID.left(DocumentHeader::kIdentifierLength);
}

void DocumentLifeCycle::CommitDocument()
{
    if (!view_.DocumentShown() || Saving())
        return;
    SavingGuard saving(view_);
    // The Save command's state is captured and restored, because a commit only moves form data
    // into the tables and does not write the file.
    const bool saveEnabled = view_.CommandEnabled(DocumentCommand::Save);
    BusyCursor busy;
    view_.SaveFormData();
    UpdateHeaderForSave();
    view_.SetProgress(0);
    view_.SetProgress(-1);
    view_.RefreshForm();
    EnableSaveCommands(saveEnabled);
}

bool DocumentLifeCycle::SaveDocument(const QString& path, bool skipCommit)
{
    if (!view_.DocumentShown() || Saving())
        return false;
    bool saved = false;
    {
        SavingGuard saving(view_);
        // Remembered because the read-back rebuilds the form. The tab is selected again
        // afterwards.
        const int activeTab = view_.ActiveTab();
        BusyCursor busy;
        Prompts& prompts = Prompts::Current();

        // With skipCommit the caller has already put the form's data into the tables, as the
        // carrier path does.
        if (!skipCommit) {
            try {
                view_.SaveFormData();
            } catch (const std::exception& error) {
                prompts.ErrorBox(QStringLiteral("Interní uložení žádosti se nezdařilo"),
                    QStringLiteral("Interní uložení žádosti se nezdařilo z důvodu chyby: ")
                        + ErrorMessage(error)
                        + QStringLiteral("\r\n\r\nZkuste prosím žádost uložit do jiného souboru (funkcí "
                                         "Soubor\\Uložit jako)."));
                view_.SetProgress(-1);
                return false;
            }
        }

        UpdateHeaderForSave();
        // Records the target file name in VERSION, and a failure is ignored.
        Optional([&] { SetDocumentValue(QStringLiteral("VERSION.DTX_FILENAME"), path); });
        view_.SetProgress(450);
        ProcessPendingEvents();

        try {
            // Writes the header, the tables and the code lists into one file.
            DocumentFile::Save(path, header_, State().DocumentDataList(), State().StaticDataList());
            view_.SetProgress(-1);
        } catch (const std::exception& error) {
            prompts.ErrorBox(QStringLiteral("Uložení žádosti se nezdařilo"),
                QStringLiteral("Uložení žádosti se nezdařilo z důvodu chyby: ") + ErrorMessage(error)
                    + QStringLiteral("\r\n\r\nOvěřte prosím, zda je na disku dostatek volného místa a zda "
                                     "máte nastavena práva potřebná pro zápis, případně zkuste žádost uložit "
                                     "do jiného souboru (funkcí Soubor\\Uložit jako)."));
            view_.SetProgress(-1);
            return false;
        }

        // The volume is checked after the write. Unless the user forces continuation, the save
        // reports failure and skips the read-back.
        if (!CheckFreeSpace(path, kRequiredSaveSpace, QStringLiteral("Požadovaný prostor   : "),
                [this] { return view_.ForcedContinuation(); }))
            return false;

        view_.SetStatusText(0, LastChangeText());
        view_.RefreshForm();
        // Everything is on disk, so there is nothing left to save.
        view_.SetCommandEnabled(DocumentCommand::Save, false);

        // Reading the file back proves it and rebuilds the form from what is really on disk.
        saved = true;
        // A finally saved document with no docked payment form is shown directly in View mode.
        OpenDocument(path, header_.State == DocumentState::FinallySaved && !view_.PaymentFormDocked());
        view_.SelectTab(activeTab);
        Optional([&] { view_.RefreshForm(); });
    }
    return saved;
}

void DocumentLifeCycle::SaveDocumentAs()
{
    if (!view_.DocumentShown())
        return;
    const ProgrammeConfiguration& config = Config();
    if (header_.State == DocumentState::FinallySaved) {
        view_.ShowWarning(
            QStringLiteral(
                "Upozorňujeme, že se chystáte uložit interní datový soubor aplikace %1 (soubor s "
                "příponou DTX), nikoliv oficiální export žádosti (soubor s příponou XML), který má "
                "být odevzdán a načten zprostředkujícím subjektem pro vyhodnocení žádosti!")
                .arg(config.AppName),
            QStringLiteral("Pokud skutečně chcete uložit žádost pouze v interním formátu, aby mohla být "
                           "zobrazena např. jiným žadatelem v jeho aplikace %1 na jiném počítači, pokračujte "
                           "dále.\r\n\r\nChcete-li ale uložit oficiální export finálně uložené žádosti pro "
                           "odevzdání zprostředkujícímu subjektu (spolu s tištěnou sestavou a přílohami), "
                           "využijte namísto funkce \"Uložit jako\" funkci \"Finální uložení žádosti\".")
                .arg(config.AppName),
            true);
    }
    const QString filter
        = config.AppName + u'-' + config.OPName + QStringLiteral(" (*") + config.FileExt.toLower() + u')';
    const std::optional<QString> chosen
        = Prompts::Current().SaveFile(QStringLiteral("Uložit jako"), currentPath_, filter);
    if (chosen && !chosen->isEmpty())
        SaveDocumentAs(*chosen);
}

void DocumentLifeCycle::SaveDocumentAs(const QString& acceptedPath)
{
    if (!view_.DocumentShown())
        return;
    QString path = acceptedPath;
    const QString& ext = Config().FileExt;
    // The check ignores letter case. With ".dtx", "x.DTX" stays as it is, while "x" becomes
    // "x.dtx".
    if (!path.endsWith(ext, Qt::CaseInsensitive))
        path += ext;
    // The old path is logged before currentPath_ moves to the new file.
    AddLogEntry(QStringLiteral("Save as (old file:)"), currentPath_, false);
    // The new path stays current even if the save below fails.
    currentPath_ = path;
    SaveDocument(currentPath_, false);
}

void DocumentLifeCycle::ChangeRequestName()
{
    if (!view_.DocumentShown())
        return;
    const ProgrammeConfiguration& config = Config();
    const std::optional<QString> answer = Prompts::Current().InputBox(
        QStringLiteral("Změna názvu žádosti"), QStringLiteral("Nový název žádosti: "), header_.RequestName);
    // A cancelled box or an unchanged name does nothing.
    if (!answer || *answer == header_.RequestName)
        return;
    // Truncated to the header's field length.
    header_.RequestName = answer->left(DocumentHeader::kRequestNameLength);
    AddLogEntry(QStringLiteral("Request rename"), header_.RequestName, false);
    view_.SetCaption(config.BaseCaption + QStringLiteral(" - ") + header_.RequestName);
    // The name lives in the header until the next save, which must therefore be possible.
    if (!readOnly_ && mode_ != OpenMode::View)
        view_.SetCommandEnabled(DocumentCommand::Save, true);
    Prompts::Current().Information(config.AppName, QStringLiteral("Název žádosti byl úspěšně změněn."));
}

void DocumentLifeCycle::CopyTables(TNaxClientDatasetList& source)
{
    TNaxClientDatasetList& tables = State().DocumentDataList();
    for (int i = 0; i < source.Count(); ++i) {
        Dataset* from = source.Items(i);
        Dataset* to = tables.Find(source.Names(i));
        // Tables the current template lacks, and empty or inactive source tables, are skipped.
        // Such a target keeps its start rows.
        if (!from || !to || !from->Active() || from->IsEmpty())
            continue;
        // The copied rows replace the rows the empty document starts with; keeping both would
        // give single-row tables such as PROJECT a second row with the same key.
        to->SetFiltered(false);
        to->EmptyDataSet();
        from->SetFiltered(false);
        for (from->First(); !from->Eof(); from->Next()) {
            to->Append();
            for (Field* field : from->Fields()) {
                Field* target = to->FindField(field->FieldName());
                if (!target)
                    continue;
                // Fields are matched by name, so fields the new template lacks are dropped and
                // each value is set on its own.
                Optional([&] { target->SetValue(field->Value()); });
            }
            try {
                to->Post();
            } catch (const std::exception&) {
                // A row that fails to post is cancelled and skipped, and copying goes on with the
                // next one.
                to->Cancel();
            }
        }
    }
}

bool DocumentLifeCycle::CopyDocument(const QString& oldPath)
{
    const std::optional<QString> name = AskNewName();
    if (!name)
        return false;

    const ProgrammeConfiguration& config = Config();
    // Read and load errors propagate to the caller.
    const ReadDocument read = ReadDocumentFile(oldPath);
    TNaxClientDatasetList oldTables;
    {
        QBuffer buffer;
        buffer.setData(read.bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(DocumentHeader::kSize);
        // Only the tables are taken from the old file. The code lists come from the installation.
        oldTables.LoadFromStream(&buffer);
    }
    // A copy from another programme is refused before anything open has changed.
    if (read.header.OPName != config.OPName) {
        Prompts::Current().ErrorBox(QStringLiteral("Oznámení"),
            QStringLiteral("Operační program kopírovaného souboru se liší. Operaci nelze provést."));
        return false;
    }
    QString keyName;
    if (!ChooseSchema(keyName))
        return false;

    readOnly_ = false;
    view_.SetCommandEnabled(DocumentCommand::Payments, false);
    view_.SetCommandEnabled(DocumentCommand::Export, true);
    BusyCursor busy;
    LoadCodeListsAndTemplate();
    CopyTables(oldTables);

    DocumentHeader header = read.header;
    header.KeyName = keyName;
    // The copy keeps the old header's other fields. The kind marker is cleared, so a copied
    // carrier application becomes an ordinary in-progress one.
    header.KindMarker.clear();
    header.RequestName = name->left(DocumentHeader::kRequestNameLength);
    header.SetLastChange(QDateTime::currentDateTime());
    header.State = DocumentState::InProgress;
    header.OPName = config.OPName;
    header_ = header;

    // Without a warning: the name was already checked by AskNewName.
    PlaceNewDocument(*name, false);

    // UID and HASH are cleared so the copy does not carry the old document's identifiers.
    Optional([] { SetDocumentValue(QStringLiteral("PROJECT.UID"), QVariant()); });
    Optional([] { SetDocumentValue(QStringLiteral("PROJECT.HASH"), QVariant()); });
    Optional([] {
        // VERSION is stamped only when the copied document brought no VERSION row.
        if (DocumentTable(QStringLiteral("VERSION")).IsEmpty())
            StampVersion();
    });
    AddLogEntry(QStringLiteral("Copy request"),
        *name + QStringLiteral(" (APP_NAME=") + config.AppName + QStringLiteral(", APP_VERSION=")
            + State().VersionText + QStringLiteral(", STREAM_NAME=") + config.OPName + u')',
        true);

    mode_ = OpenMode::Edit;
    view_.ShowDocument(false, mode_);
    // The copy exists only in memory; the save commands stay usable so that closing asks for it.
    EnableSaveCommands(true);
    return true;
}

bool DocumentLifeCycle::CloseQuery()
{
    // With Save disabled there are no unsaved changes, so closing may go on.
    if (!view_.CommandEnabled(DocumentCommand::Save))
        return true;
    const PromptButton answer = Prompts::Current().MessageBox(Config().AppName,
        QStringLiteral("Žádost byla změněna.\r\nChcete uložit změny?"), PromptIcon::Warning,
        PromptButton::Yes | PromptButton::No | PromptButton::Cancel, PromptButton::Yes);
    switch (answer) {
    case PromptButton::Yes:
        // A failed save must not let the caller drop the unsaved document.
        return SaveDocument(currentPath_, false);
    case PromptButton::No:
        return true;
    default:
        // Cancel, or closing the box, keeps the document open.
        return false;
    }
}

void DocumentLifeCycle::PlaceNewDocument(const QString& requestName, bool warnWhenTaken)
{
    // A new document is never the read-only view of an old one, whatever was open before.
    readOnly_ = false;
    const ProgrammeConfiguration& config = AppState::Instance().Configuration();
    currentPath_ = DocumentPathForName(config, requestName);
    // Creates the document folder so that the first save can write there.
    QDir().mkpath(QFileInfo(currentPath_).absolutePath());
    // This only informs. The path is used even when the file already exists.
    if (warnWhenTaken && QFileInfo::exists(currentPath_)) {
        Prompts::Current().MessageBox(config.AppName,
            QStringLiteral("Žádost s tímto názvem je již uložená - není možno uložit více stejně "
                           "pojmenovaných žádostí!"),
            PromptIcon::None, PromptButton::Ok, PromptButton::Ok);
    }
}

} // namespace dotarix
