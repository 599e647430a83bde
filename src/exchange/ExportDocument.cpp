/*
 * Builds the unencrypted EXPIMP XML text of a project, monitoring or payment export from the
 * document's tables. DescribeExport fixes the kind, file name and namespace; BuildExport gathers
 * the facts shared by all records into an ExportContext, writes the root element's attributes,
 * then walks the tables in list order, filtering each, and writes one TABLE record per row through
 * AppendRecord, IsExportable and SpecialElements. MainContactAddressType changes one address row
 * for the duration of the build and puts it back when BuildExport returns or throws.
 */
#include "exchange/ExportDocument.h"

#include "engines/dataset/Dataset.h"
#include "exchange/EncryptDocumentCipher.h"
#include "exchange/EncryptDocumentKeys.h"
#include "exchange/ExportProjectCode.h"
#include "exchange/ExportSource.h"
#include "exchange/ExportValueFormat.h"
#include "platform/Error.h"
#include "programme/ProgrammeConfiguration.h"
#include "programme/ProgrammeFamilies.h"
#include "store/TNaxClientDatasetList.h"
#include "store/TableAccess.h"
#include "store/UnfilteredTables.h"

#include <QFile>

namespace dotarix {

namespace {

// Built once, during static initialisation, and shared by every export.
const QString kAppendixFilter = ProjectAppendixFilter();
const QString kValidRowsFilter = QStringLiteral("TEMP_VALIDITY = TRUE");

// Reads the dataset's current row without moving the cursor. An invalid QVariant stands for a
// missing, inactive or empty table or a missing field.
QVariant ValueOfFirstRow(const ExportSource& source, const QString& table, const QString& field)
{
    Dataset* dataset = source.DocumentTables.Find(table);
    if (!dataset || !dataset->Active() || dataset->IsEmpty() || !dataset->FindField(field))
        return {};
    return dataset->FieldByName(field)->Value();
}

QDateTime ToDateTime(const QVariant& value)
{
    // A date becomes midnight of that day, a time is placed on a fixed base date, and anything
    // else goes through toDateTime.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    default:
        return value.toDateTime();
    }
}

// Inserts text as given, with no escaping; callers pass escaped free text, as with
// EscapeExportText for the project code.
QString Element(const QString& name, const QString& text)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + text + QLatin1String("</") + name + QLatin1Char('>');
}

QString Attribute(const QString& name, const QString& value)
{
    // The values (file, application and programme names) never hold markup characters
    // in practice; escaping keeps the document well-formed if one ever does.
    return QLatin1Char(' ') + name + QLatin1String("=\"") + EscapeExportText(value) + QLatin1Char('"');
}

bool IsNull(const Dataset& table, const QString& field)
{
    // A missing field counts as null, so a table without TEMP_NEW_RECORD is treated as holding
    // existing rows.
    const Field* f = table.FindField(field);
    return !f || f->IsNull();
}

// Everything about the export that stays the same from record to record.
struct ExportContext {
    // Escaped once and repeated in every record.
    QString uid; // escaped
    bool payment = false;
    bool monitoring = false;
    bool monitorType701 = false;
    bool buildingNameShowsZero = false;
    QString projectCode;
    QString monitorDate; // formatted
};

bool IsBlankCheckedField(const QString& f)
{
    // These fields are left out when they hold only blanks, so an ICO of "  " is omitted.
    static const QStringList names = { QStringLiteral("ICO"), QStringLiteral("DIC"), QStringLiteral("RC"),
        QStringLiteral("BANK_PSC"), QStringLiteral("ACCOUNT_IBAN"), QStringLiteral("ACCOUNT_ABO1"),
        QStringLiteral("ACCOUNT_ABO2") };
    return names.contains(f);
}

bool IsExportable(const ExportContext& context, const QString& t, const QString& f, const Field& field)
{
    // The checks run in order: the two TEMP_ fields must be accepted before the general TEMP_
    // rule, which would otherwise drop them. f arrives upper-cased.
    if (field.IsNull())
        return false;
    if (f == u"TEMP_REALIZATION_LOCATION" || f == u"TEMP_PETITION")
        return true;
    if (f == u"UID" || f == u"ID_PROJECT" || f == u"ID_PROJECT_FOI" || f.contains(QLatin1String("TEMP_")))
        return false;
    // ID_MICROREGION goes out only from the MICROREGIONS table itself.
    if (f == u"ID_MICROREGION" && t != u"MICROREGIONS")
        return false;
    if (IsBlankCheckedField(f) && field.AsString().trimmed().isEmpty())
        return false;
    if (context.monitoring) {
        // The project's own PROJECT_CODE is dropped because SpecialElements writes the computed
        // code before ID_PROGRAMME.
        if (t == u"PROJECT" && f == u"PROJECT_CODE")
            return false;
        // For monitoring type 701 these values leave as FINAL_DATE and FINAL_VALUE instead,
        // written by SpecialElements.
        if (context.monitorType701 && t == u"INDICATOR_VALUE" && (f == u"DATE" || f == u"ACTUAL_VALUE"))
            return false;
    }
    return true;
}

// Elements the monitoring system expects just before a field's own element.
QString SpecialElements(
    const ExportContext& context, const QString& t, const QString& f, const Dataset& table)
{
    // Called only for exportable fields, so when ID_PROGRAMME is null, PROJECT_CODE is missing as
    // well.
    QString out;
    if (t == u"PROJECT_COSTS" && f == u"ID_PROJECT_COSTS") {
        // The _SOREL identifier goes out only for rows whose TEMP_NEW_RECORD is null or absent.
        if (IsNull(table, QStringLiteral("TEMP_NEW_RECORD")))
            out += Element(
                QStringLiteral("ID_PROJECT_COSTS_SOREL"), FormatExportFieldValue(*table.FieldByName(f)));
    } else if (t == u"PROJECT_NUTS" && f == u"ID_NUTS") {
        const Field* code = table.FindField(QStringLiteral("TEMP_NUTS_CODE"));
        // A NUTS code starting with "AT" gives "Z"; any other or missing code gives "P".
        const bool abroad = code && code->AsString().startsWith(QLatin1String("AT"));
        out += Element(QStringLiteral("TYP_PN"), abroad ? QStringLiteral("Z") : QStringLiteral("P"));
    } else if (t == u"POVOLENI" && f == u"ID_POVOLENI") {
        if (IsNull(table, QStringLiteral("TEMP_NEW_RECORD")))
            out += Element(
                QStringLiteral("ID_POVOLENI_SOREL"), FormatExportFieldValue(*table.FieldByName(f)));
    } else if (t == u"PROJECT_ADDRESS" && f == u"STREET") {
        if (context.buildingNameShowsZero)
            out += Element(QStringLiteral("BUILDING_NAME"), QStringLiteral("0"));
    } else if (t == u"PROJECT" && f == u"ID_PROGRAMME") {
        if (context.monitoring)
            out += Element(QStringLiteral("PROJECT_CODE"), EscapeExportText(context.projectCode));
    } else if (t == u"INDICATOR_VALUE" && f == u"ID_INDICATOR" && context.monitoring) {
        if (context.monitorType701) {
            const Field* actual = table.FindField(QStringLiteral("ACTUAL_VALUE"));
            // A null ACTUAL_VALUE still gives an empty FINAL_VALUE element.
            out += Element(QStringLiteral("FINAL_VALUE"),
                actual && !actual->IsNull() ? FormatExportNumber(actual->AsFloat()) : QString());
            out += Element(QStringLiteral("FINAL_DATE"), context.monitorDate);
        }
        // Written for every INDICATOR_VALUE record of a monitoring export, whatever the monitoring
        // type.
        out += Element(QStringLiteral("KOD_PROJEKTU"), EscapeExportText(context.projectCode));
    }
    return out;
}

QString Record(const ExportContext& context, const QString& t, const QString& fields)
{
    // Each record repeats the project UID before its fields.
    return QLatin1String("<TABLE><") + t + QLatin1String("><UID>") + context.uid + QLatin1String("</UID>")
        + fields + QLatin1String("</") + t + QLatin1String("></TABLE>");
}

// Appends the current row as a record; false when none of its fields is exportable.
bool AppendRecord(QString& out, const ExportContext& context, const QString& t, const Dataset& table)
{
    QString fields;
    bool any = false;
    for (const Field* field : table.Fields()) {
        // Upper-cased so the name comparisons hold whatever case the dataset uses; fields appear
        // in the dataset's order.
        const QString f = field->FieldName().toUpper();
        if (!IsExportable(context, t, f, *field))
            continue;
        any = true;
        fields += SpecialElements(context, t, f, table);
        // In POVOLENI the field POVOLENI is written under the element POVOLENO.
        const QString name = (t == u"POVOLENI" && f == u"POVOLENI") ? QStringLiteral("POVOLENO") : f;
        fields += Element(name, FormatExportFieldValue(*field));
    }
    // A row without exportable fields adds nothing to out.
    if (any)
        out += Record(context, t, fields);
    return any;
}

QString Base64Text(const QByteArray& bytes)
{
    QByteArray base64;
    AppendBase64(bytes, base64);
    // Base64 is ASCII, so the Latin-1 conversion is exact.
    return QString::fromLatin1(base64);
}

// The records that precede the attachments of a project export: the document file for
// the programmes that send it, and the print of the application. Each is optional; a
// failure leaves it out.
void AppendAttachmentExtras(QString& out, const ExportSource& source, const ExportContext& context,
    const ExportOptions& options, const QString& exportFileName)
{
    // Each extra has its own try block, so an exception drops only that record and the export
    // continues.
    try {
        if (IsHumanResourcesProgramme(source.Configuration)) {
            QFile file(options.DocumentPath);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray document = file.readAll();
                // A read error drops the document record entirely.
                if (file.error() == QFileDevice::NoError) {
                    out += QLatin1String("<TABLE><DTXFILE><UID>") + context.uid + QLatin1String("</UID>")
                        + Element(QStringLiteral("DATA"), Base64Text(document))
                        + QLatin1String("</DTXFILE></TABLE>");
                }
            }
        }
    } catch (...) {
    }
    try {
        // The print record is numbered 0 and its path is the export's own name with a PDF
        // extension.
        if (options.PdfPrint) {
            const QString fields = Element(QStringLiteral("ID_APPENDIX"), QStringLiteral("0"))
                + Element(QStringLiteral("ORDER"), QStringLiteral("0"))
                + Element(QStringLiteral("NAME"), QStringLiteral("TISKOVÁ SESTAVA FINÁLNĚ ULOŽENÉ ŽÁDOSTI"))
                + Element(QStringLiteral("PATH"), EscapeExportText(ExportPdfFileName(exportFileName)))
                + Element(QStringLiteral("DATA"), Base64Text(*options.PdfPrint));
            out += Record(context, QStringLiteral("APPENDIX"), fields);
        }
    } catch (...) {
    }
}

// The main contact person's address is exported with the type "A" for the receiving
// system; its own type is put back afterwards, whatever happens in between.
class MainContactAddressType {
public:
    // If a table, field, main person or address is missing, addresses_ stays null and the
    // destructor does nothing. The Locate calls move both cursors as a side effect.
    explicit MainContactAddressType(const TNaxClientDatasetList& tables)
    {
        Dataset* persons = tables.Find(QStringLiteral("PERSONS"));
        Dataset* addresses = tables.Find(QStringLiteral("ADDRESS"));
        if (!persons || !addresses || !persons->Active() || !addresses->Active()
            || !persons->FindField(QStringLiteral("MAIN"))
            || !persons->FindField(QStringLiteral("ID_ADDRESS"))
            || !addresses->FindField(QStringLiteral("ID_ADDRESS"))
            || !addresses->FindField(QStringLiteral("TYPE")))
            return;
        if (!persons->Locate(QStringLiteral("MAIN"), QStringLiteral("A")))
            return;
        const QVariant addressId = persons->FieldByName(QStringLiteral("ID_ADDRESS"))->Value();
        if (!addressId.isValid() || !addresses->Locate(QStringLiteral("ID_ADDRESS"), addressId))
            return;
        // The row and its old type are noted before the edit so the destructor can find the same
        // row and restore it.
        bookmark_ = addresses->GetBookmark();
        previous_ = addresses->FieldByName(QStringLiteral("TYPE"))->Value();
        addresses->Edit();
        addresses->FieldByName(QStringLiteral("TYPE"))->SetValue(QStringLiteral("A"));
        addresses->Post();
        // Set only after Post succeeds, so the destructor restores only a change that was made.
        addresses_ = addresses;
    }

    ~MainContactAddressType()
    {
        if (!addresses_)
            return;
        // Exceptions are swallowed because the destructor may run during unwinding, and a throw
        // escaping it would terminate the program.
        try {
            // An edit left open by the build is cancelled so the Edit below starts from a browse
            // state.
            if (addresses_->State() == DatasetState::Edit || addresses_->State() == DatasetState::Insert)
                addresses_->Cancel();
            // The bookmark is invalid when an export filter hides the row; lifting the filter lets
            // GotoBookmark reach it.
            if (!addresses_->BookmarkValid(bookmark_))
                addresses_->SetFiltered(false);
            addresses_->GotoBookmark(bookmark_);
            addresses_->Edit();
            addresses_->FieldByName(QStringLiteral("TYPE"))->SetValue(previous_);
            addresses_->Post();
        } catch (...) {
        }
    }

    // A copy would restore the same row twice.
    MainContactAddressType(const MainContactAddressType&) = delete;
    MainContactAddressType& operator=(const MainContactAddressType&) = delete;

private:
    Dataset* addresses_ = nullptr;
    Bookmark bookmark_ = 0;
    QVariant previous_;
};

} // namespace

// "ABC.xml" becomes "ABC.PDF" because the extension test ignores case; "ABC" also becomes
// "ABC.PDF".
QString ExportPdfFileName(const QString& exportFileName)
{
    QString name = exportFileName;
    if (name.endsWith(QLatin1String(".XML"), Qt::CaseInsensitive))
        name.chop(4);
    return name + QLatin1String(".PDF");
}

Dataset& ExportTable(const ExportSource& source, const QString& table)
{
    // Raises an error naming the table instead of returning null.
    Dataset* dataset = source.DocumentTables.Find(table);
    if (!dataset)
        throw Error(QStringLiteral("Tabulka %1 v dokumentu neexistuje.").arg(table));
    return *dataset;
}

ExportResult DescribeExport(const ExportSource& source, bool payment)
{
    ExportResult result;
    QString hash;
    if (payment) {
        result.Kind = ExportKind::Payment;
        Dataset& payments = ExportTable(source, QStringLiteral("PAYMENT_APPLICATION"));
        // The filter stays applied to the dataset; the hash comes from the current row, or is
        // empty when no row matches.
        ApplyFilter(payments, QStringLiteral("ID_PAYMENT_APPLICATION=") + QString::number(source.PaymentId));
        hash = payments.IsEmpty() ? QString() : payments.FieldByName(QStringLiteral("HASH"))->AsString();
    } else {
        // Outside payment exports the programme configuration decides between monitoring and
        // project.
        result.Kind = IsMonitoring(source.Configuration) ? ExportKind::Monitoring : ExportKind::Project;
        hash = ExportTable(source, QStringLiteral("PROJECT"))
                   .FieldByName(QStringLiteral("HASH"))
                   ->Value()
                   .toString();
    }
    // Project values are the default, replaced only for monitoring and payment exports.
    const char* code = "PRJ";
    const char* path = "/sorel/importPrj/v_1.4.0";
    if (result.Kind == ExportKind::Monitoring) {
        code = "UKA";
        path = "/sorel/importUka/v_1.4.0";
    } else if (result.Kind == ExportKind::Payment) {
        code = "FAK";
        path = "/sorel/importFak/v_1.4.0";
    }
    // For application name "APP" and hash "H1", a project export is named "APP-1-4_I_PRJ_H1.XML".
    result.FileName = source.Configuration.AppName + QLatin1String("-1-4_I_") + QLatin1String(code)
        + QLatin1Char('_') + hash + QLatin1String(".XML");
    result.NamespaceUri = QLatin1String(kMonitoringSchemaHost) + QLatin1String(path);
    return result;
}

ExportResult BuildExport(const ExportSource& source, const ExportOptions& options)
{
    const ProgrammeConfiguration& configuration = source.Configuration;

    ExportContext context;
    context.uid = EscapeExportText(ExportTable(source, QStringLiteral("PROJECT"))
                                       .FieldByName(QStringLiteral("UID"))
                                       ->Value()
                                       .toString());
    ExportResult result = DescribeExport(source, options.Payment);
    context.payment = options.Payment;
    context.monitoring = IsMonitoring(source.Configuration);
    context.buildingNameShowsZero = options.BuildingNameShowsZero;
    if (context.monitoring) {
        // Only a MONITOR_TYPE equal to 701 switches on the FINAL_VALUE and FINAL_DATE handling.
        context.monitorType701 = ValueToNumber(ValueOfFirstRow(
                                     source, QStringLiteral("PROJECT"), QStringLiteral("MONITOR_TYPE")))
            == 701;
        context.projectCode = ProjectCode(source);
        const QVariant monitorDate
            = ValueOfFirstRow(source, QStringLiteral("PROJECT"), QStringLiteral("TEMP_MONITOR_DATE"));
        // Without a monitoring date the text stays empty, and FINAL_DATE elements are written
        // empty.
        if (monitorDate.isValid())
            context.monitorDate = FormatExportDateTime(ToDateTime(monitorDate));
    }
    // The same case-insensitive comparison as ExchangeKeyForHeader, so the schema location and the
    // key choice agree.
    const bool outKey
        = options.HeaderKeyName.compare(QLatin1String(kExchangeKeyDotarixOut), Qt::CaseInsensitive) == 0;

    const QString schemaFile = result.Kind == ExportKind::Monitoring
        ? QStringLiteral("sorelImportUka_cf_v_1_4_0.xsd")
        : result.Kind == ExportKind::Payment ? QStringLiteral("sorelImportFak_cf_v_1_4_0.xsd")
                                             : QStringLiteral("sorelImportPrj_cf_v_1_4_0.xsd");
    // A version given in the options replaces the one from the source.
    const QString version = options.ProgramVersion.isEmpty() ? source.VersionText : options.ProgramVersion;
    const QString paymentFilter
        = QStringLiteral("ID_PAYMENT_APPLICATION=") + QString::number(source.PaymentId);

    // Every table goes out whole (or through the export's own filters below), never through
    // a filter a form left on it; the forms get their filters back afterwards.
    const UnfilteredTables unfiltered(source.DocumentTables);
    // Constructed after unfiltered and so destroyed before it; the address type is restored first.
    const MainContactAddressType mainContactAddress(source.DocumentTables);

    QString out = QStringLiteral("<EXPIMP");
    out += Attribute(QStringLiteral("VERSION"), QStringLiteral("1.4"));
    // Day and month are written without leading zeros.
    out += Attribute(QStringLiteral("DATE"), options.Today.toString(QStringLiteral("d.M.yyyy")));
    out += Attribute(QStringLiteral("FILE"), result.FileName);
    out += Attribute(QStringLiteral("APP"), configuration.AppName + QLatin1Char(' ') + version);
    out += Attribute(QStringLiteral("STREAM"), configuration.OPName);
    out += Attribute(QStringLiteral("xmlns"), result.NamespaceUri);
    out += Attribute(
        QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    // The schema location is added only for exports under the out key or for monitoring.
    if (outKey || context.monitoring) {
        out += Attribute(QStringLiteral("xsi:schemaLocation"),
            result.NamespaceUri + QLatin1Char(' ') + result.NamespaceUri + QLatin1Char('/') + schemaFile);
    }
    out += QLatin1Char('>');

    TNaxClientDatasetList& tables = source.DocumentTables;
    // The list order decides the order of tables in the output.
    for (int i = 0; i < tables.Count(); ++i) {
        Dataset& table = *tables.Items(i);
        const QString t = tables.Names(i).toUpper();
        if (!table.Active())
            continue;
        if (options.Payment) {
            // A payment export carries only these two tables, both filtered to the payment's
            // identifier.
            if (t != u"PAYMENT_APPLICATION" && t != u"APPENDIX")
                continue;
            ApplyFilter(table, paymentFilter);
        } else {
            if (t == u"PAYMENT_APPLICATION" || t == u"PARTNER_COSTS")
                continue;
            if (t == u"APPENDIX") {
                ApplyFilter(table, kAppendixFilter);
            } else if (t == u"INDICATOR_VALUE" || t == u"PERIOD_ACCEPTABLE_COSTS"
                || t == u"PRJ_DSC_ACTIVITIES" || t == u"PRJ_DSC_GOAL_GROUPS" || t == u"ACTIVITY_AIM") {
                ApplyFilter(table, kValidRowsFilter);
            } else if (t == u"PROJECT_COSTS") {
                // Cost rows are ordered by parent item, then by identifier.
                table.SetIndexFieldNames(QStringLiteral("PARENT_ITEM;ID_PROJECT_COSTS"));
            }
            // The extras precede the APPENDIX rows and are written only for project exports under
            // the standard key.
            if (t == u"APPENDIX" && !outKey && !context.monitoring)
                AppendAttachmentExtras(out, source, context, options, result.FileName);
        }

        // Walks the rows passing the current filter; RecordWritten is called only for rows that
        // produced a record.
        for (table.First(); !table.Eof(); table.Next()) {
            if (AppendRecord(out, context, t, table) && options.RecordWritten)
                options.RecordWritten();
        }
    }
    out += QLatin1String("</EXPIMP>");
    // Moved rather than copied, as the text of a large export may be big.
    result.Text = std::move(out);
    return result;
}

} // namespace dotarix
