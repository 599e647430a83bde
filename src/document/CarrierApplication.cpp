/*
 * Creates a carrier application from an exchange file. It reads the file with a size cap, checks
 * its structure, shows its values for confirmation, and asks for a name and a grant schema. It
 * then proves, on scratch copies of the code lists and the template, that the carrier's measure
 * exists in this installation. Only after that does it load the same bytes into the process-wide
 * containers and add the starting rows. It builds a finally saved header, places, shows and
 * commits the document, writes the carrier's values into it and saves. Refusals return before any
 * container, configuration value or command is touched.
 */
#include "document/CarrierApplication.h"

#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
#include "document/DocumentNaming.h"
#include "document/DocumentView.h"
#include "document/FinalSave.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "exchange/EncryptDocumentKeys.h"
#include "exchange/EnvelopeCarrier.h"
#include "platform/BusyCursor.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "programme/ProgrammeFamilies.h"
#include "store/DatasetHelpers.h"
#include "store/DocumentHeader.h"
#include "store/TNaxClientDatasetList.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace dotarix {

namespace {

// Never reads more than the limit, also from a file that grows while it is read.
QByteArray ReadLimited(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString());
    // The reported size is checked first so that a huge file is refused without being read.
    if (file.size() > limit)
        throw Error(QStringLiteral("Soubor je příliš velký (%1 MiB), nosná žádost může mít nejvýše %2 MiB.")
                        .arg(file.size() / (1024 * 1024))
                        .arg(limit / (1024 * 1024)));
    // Reading one byte more than the limit shows whether the file grew after the size check. For
    // example, with a 16 MiB limit, 16 MiB plus one byte read means too large.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        throw Error(file.errorString());
    if (bytes.size() > limit)
        throw Error(QStringLiteral("Soubor je příliš velký, nosná žádost může mít nejvýše %1 MiB.")
                        .arg(limit / (1024 * 1024)));
    return bytes;
}

void LoadList(TNaxClientDatasetList& list, const QByteArray& bytes)
{
    // Wraps the bytes in a read-only in-memory device so the stream-based loader can read them
    // from position 0.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    list.LoadFromStream(&buffer);
}

// Compared as numbers: the key comes from a foreign file and is never put into a filter
// expression, where text such as "1 OR 1=1" would match any row.
bool HasMeasure(TNaxClientDatasetList& codeLists, const QString& measureKey)
{
    bool isNumber = false;
    // Surrounding spaces are ignored. "12" gives 12.0, while "12a" or an empty text fails the
    // conversion and the function returns false.
    const double key = measureKey.trimmed().toDouble(&isNumber);
    Dataset* measures = codeLists.Find(QStringLiteral("OPATRENI"));
    if (!isNumber || !measures)
        return false;
    Field* id = measures->FindField(QStringLiteral("ID_OPATRENI"));
    if (!id)
        return false;
    // The filter is removed so every row of OPATRENI is visited.
    measures->SetFiltered(false);
    for (measures->First(); !measures->Eof(); measures->Next()) {
        // Rows with a null ID_OPATRENI never match.
        if (!id->IsNull() && id->AsFloat() == key)
            return true;
    }
    return false;
}

using FieldValues = std::initializer_list<std::pair<const char*, QVariant>>;

// Writes into the row whose key field is 1, appended when there is none: the empty document
// may already hold that row, and a second one would give the project two measures. A value
// the field does not take stays empty; the carrier's texts come from outside.
void WriteRow(const QString& tableName, const QString& keyField, FieldValues values)
{
    // An unknown table name throws from DocumentTable, and the error leaves to the caller.
    Dataset& table = DocumentTable(tableName);
    table.SetFiltered(false);
    if (table.Locate(keyField, 1)) {
        table.Edit();
    } else {
        table.Append();
        // A new row gets its key of 1 before the other values are written, so the value list may
        // set the key again without harm.
        table.FieldByName(keyField)->SetValue(1);
    }
    for (const auto& entry : values) {
        Field* field = table.FindField(QLatin1String(entry.first));
        if (!field)
            continue;
        // Each value is set on its own, so one value the field refuses does not stop the rest.
        Optional([&] { field->SetValue(entry.second); });
    }
    // A failed Post cancels the edit so the table does not stay in edit or insert state, and the
    // error is then rethrown.
    try {
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
}

void AddInitialRows()
{
    TNaxClientDatasetList& codeLists = State().StaticDataList();
    TNaxClientDatasetList& tables = State().DocumentDataList();
    const auto appendFrom = [&](const QString& codeList, const QString& table, int count) {
        Dataset* source = codeLists.Find(codeList);
        Dataset* target = tables.Find(table);
        // A missing code list or document table skips that copy without an error.
        if (!source || !target)
            return;
        // The source is unfiltered and moved to its first row before copying.
        source->SetFiltered(false);
        source->First();
        AppendRecords(*source, *target, count);
    };
    Optional([&] {
        appendFrom(QStringLiteral("SEZNAM_DEF_NAKL_RLZ"), QStringLiteral("PROJECT_COSTS"), -1);
        // Sets ITEMS_COUNT to 1 in every PROJECT_COSTS row (the empty filter selects all rows),
        // and only for configurations where SetsNewCostItemsToCountOne holds.
        if (SetsNewCostItemsToCountOne(Config()))
            SetFieldInAllRows(QStringLiteral("PROJECT_COSTS"), QString(), QStringLiteral("ITEMS_COUNT"), 1);
    });
    // Kept in its own block so that a failure with the cost items does not stop the cost groups.
    Optional([&] { appendFrom(QStringLiteral("SKUPINA_NAKL_RLZ"), QStringLiteral("GROUP_COSTS_RLZ"), 3); });
}

void FillDocument(const CarrierValues& values)
{
    const auto text = [](const QString& value) { return TextToValue(value); };
    // Every row uses key 1, and the rows point at each other. SUBJECT and ADDRESS carry project 1,
    // ADDRESS points at subject 1, and the person points at address 1.
    WriteRow(QStringLiteral("PROJECT"), QStringLiteral("ID_PROJECT"),
        { { "ID_PROJECT", 1 }, { "TEMP_ID_PRIORITY", text(values.ID_PRIORITY) },
            { "NAME_CZ", text(values.NAME_CZ) }, { "UID", text(values.UID) },
            { "HASH", text(values.HASH) } });
    WriteRow(QStringLiteral("SUBJECT"), QStringLiteral("ID_SUBJECT"),
        { { "ID_PROJECT", 1 }, { "ID_SUBJECT", 1 }, { "SUBJECT_NAME", text(values.APPLICANT) },
            { "NAME", text(values.NAME) }, { "SURNAME", text(values.SURNAME) },
            { "TITLE", text(values.TITLE) }, { "TITLE_AFTER", text(values.TITLE_AFTER) },
            { "ID_APPLICATION_TYPE", 1 } });
    WriteRow(QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS"),
        { { "ID_PROJECT", 1 }, { "ID_ADDRESS", 1 }, { "ID_SUBJECT", 1 } });
    WriteRow(QStringLiteral("PERSONS"), QStringLiteral("ID_PERSON"),
        { { "ID_PERSON", 1 }, { "ID_ADDRESS", 1 }, { "TITLE", text(values.TITLE) },
            { "TITLE_AFTER", text(values.TITLE_AFTER) }, { "NAME", text(values.NAME) },
            { "SURNAME", text(values.SURNAME) }, { "MAIN", QStringLiteral("A") } });
    // PROJECT_MEASURE is keyed by ID_PROJECT, so the project holds one measure row.
    WriteRow(QStringLiteral("PROJECT_MEASURE"), QStringLiteral("ID_PROJECT"),
        { { "ID_PROJECT", 1 }, { "ID_MEASURE", text(values.ID_MEASURE) } });
    Dataset& version = DocumentTable(QStringLiteral("VERSION"));
    version.SetFiltered(false);
    // Only the first VERSION row gets today's date at midnight as FINAL_SAVE_DATE. An empty
    // VERSION table is left empty.
    if (!version.IsEmpty()) {
        version.First();
        version.Edit();
        version.FieldByName(QStringLiteral("FINAL_SAVE_DATE"))
            ->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        version.Post();
    }
}

} // namespace

CarrierResult CreateCarrierApplication(DocumentLifeCycle& life, DocumentView& view, const QString& path)
{
    CarrierResult result;
    Prompts& prompts = Prompts::Current();
    ProgrammeConfiguration& config = State().Configuration();
    const QString fileName = QFileInfo(path).fileName();
    const QString errorCaption = QStringLiteral("Chyba při načítání nosné XML žádosti \"%1\"").arg(fileName);

    QString text;
    try {
        // Read failures, the size limit and errors from CarrierText all land in the same error
        // box.
        text = CarrierText(ReadLimited(path, kMaxCarrierFileSize));
    } catch (const std::exception& error) {
        prompts.ErrorBox(errorCaption,
            QStringLiteral("Otevření souboru se nezdařilo z důvodu chyby:\r\n") + ErrorMessage(error));
        return result;
    }
    if (!HasCarrierStructure(text)) {
        prompts.ErrorBox(errorCaption,
            QStringLiteral(
                "Soubor nemá platnou strukturu.\r\nOvěřte prosím, že se skutečně jedná o XML soubor "
                "pro tvorbu \"nosné\" žádosti z Sorelu."));
        return result;
    }
    const CarrierValues values = ReadCarrierValues(text);
    // For example, number "2.1" and name "Roads" give "2.1 - Roads", which is used in the
    // confirmation and in the warning.
    const QString measure = values.MEASURE_NO + QStringLiteral(" - ") + values.MEASURE_NAME;

    const PromptButton answer = prompts.MessageBox(
        QStringLiteral("Skutečně chcete vytvořit žádost ze souboru \"%1\"?").arg(fileName),
        QStringLiteral("Název projektu: %1\r\nNázev žadatele: %2\r\nJméno kontaktní osoby: %3\r\nČíslo a "
                       "název opatření: %4")
            .arg(values.NAME_CZ, values.APPLICANT, values.SURNAME + u' ' + values.NAME, measure),
        PromptIcon::Question, PromptButton::Yes | PromptButton::No, PromptButton::Yes);
    // Any answer other than Yes, including closing the box, refuses the carrier.
    if (answer != PromptButton::Yes)
        return result;

    const std::optional<QString> name = prompts.InputBox(
        QStringLiteral("Nová nosná žádost"), QStringLiteral("Název nové nosné žádosti: "), QString());
    // A cancelled, empty or taken name refuses. IsNameFree shows its own error for a taken name.
    if (!name || name->isEmpty() || !life.IsNameFree(*name))
        return result;

    QString keyName;
    QString staticDataPath = config.StaticDataPath;
    if (!config.GrantSchemas.isEmpty()) {
        // Cancelling the schema choice refuses. The chosen schema's static data path is only held
        // locally until every check has passed.
        const std::optional<GrantSchemaEntry> schema = view.ChooseGrantSchema(config.GrantSchemas);
        if (!schema)
            return result;
        staticDataPath = GrantSchemaStaticDataPath(config, *schema);
        keyName = schema->KeyName.left(DocumentHeader::kKeyNameLength);
    }
    // Any key other than the two known ones, including the empty key when there are no schemas,
    // becomes the first known key.
    if (keyName.compare(QLatin1String(kExchangeKeyDotarix05), Qt::CaseInsensitive) != 0
        && keyName.compare(QLatin1String(kExchangeKeyDotarixOut), Qt::CaseInsensitive) != 0)
        keyName = QLatin1String(kExchangeKeyDotarix05);

    // Everything that can refuse the carrier is decided on scratch copies, so that a refusal
    // leaves the open document as it was.
    QByteArray codeListBytes;
    QByteArray templateBytes;
    // Each file is read once. The very bytes checked here are the ones loaded into the live
    // containers later.
    try {
        codeListBytes = ReadWholeFile(staticDataPath);
        templateBytes = ReadWholeFile(life.TemplatePath());
        TNaxClientDatasetList scratchTables;
        // The template is loaded only to prove that it can be read. A damaged stream throws into
        // the catch below.
        LoadList(scratchTables, templateBytes);
        TNaxClientDatasetList scratchCodeLists;
        LoadList(scratchCodeLists, codeListBytes);
        if (!HasMeasure(scratchCodeLists, values.ID_MEASURE)) {
            prompts.Warning(QStringLiteral("Nosná žádost \"%1\" je určena pro jiné opatření").arg(fileName),
                QStringLiteral(
                    "Žádost nebyla vytvořena, protože opatření \"%1\" vybrané nosné žádosti neexistuje "
                    "ve vaší instalaci aplikace %2. Obstarejte si prosím instalaci aplikace obsahující "
                    "potřebná data operačního programu, pro který žádost vytváříte.")
                    .arg(measure, config.AppName));
            // The caller ends the program on this outcome, and nothing has changed yet.
            result.Outcome = CarrierOutcome::OtherMeasure;
            return result;
        }
    } catch (const std::exception& error) {
        prompts.ErrorBox(errorCaption, ErrorMessage(error));
        return result;
    }

    // A carrier application serves payment applications, so payments are enabled and export
    // disabled, the opposite of a new ordinary document.
    view.SetCommandEnabled(DocumentCommand::Payments, true);
    view.SetCommandEnabled(DocumentCommand::Export, false);
    BusyCursor busy;
    // The configuration takes the schema's path only now, after nothing can refuse the carrier any
    // more.
    config.StaticDataPath = staticDataPath;
    LoadList(State().StaticDataList(), codeListBytes);
    LoadList(State().DocumentDataList(), templateBytes);
    AddInitialRows();

    DocumentHeader header;
    header.RequestName = name->left(DocumentHeader::kRequestNameLength);
    header.SetLastChange(QDateTime::currentDateTime());
    // Finally saved at once, with the kind marker setting it apart from ordinary finally saved
    // documents.
    header.State = DocumentState::FinallySaved;
    header.OPName = config.OPName;
    header.KeyName = keyName;
    header.KindMarker = QLatin1String(kCarrierKindMarker);
    // StampVersion and AddLogEntry write into the tables just loaded, so they must follow
    // LoadList.
    StampVersion();
    AddLogEntry(QStringLiteral("New dummy request"), *name, true);
    header.StaticDataUID = config.StaticDataUID.left(DocumentHeader::kIdentifierLength);
    header.WindowDefsUID = config.WindowDefsUID.left(DocumentHeader::kIdentifierLength);
    life.Header() = header;

    // The path is derived from the name, and the folder is created if needed.
    life.PlaceNewDocument(*name, true);
    result.DocumentPath = life.CurrentPath();

    view.ShowDocument(false, OpenMode::New);
    // CommitDocument only runs on a shown document, so ShowDocument comes first. The form's data
    // is written into the tables before FillDocument, so the form cannot overwrite the carrier
    // values.
    life.CommitDocument();
    FillDocument(values);
    result.Outcome = CarrierOutcome::Created;
    // skipCommit is true so the save does not write the form's data over the values just filled
    // in. Saved is SaveDocument's own result.
    result.Saved = life.SaveDocument(result.DocumentPath, true);
    return result;
}

} // namespace dotarix
