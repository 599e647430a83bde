/*
 * Writes the unencrypted export XML of a finally saved document to stdout. Execute parses the path
 * and an optional numeric --payment id, then checks from the header alone that the document is
 * finally saved. It activates the document's programme and loads the tables and code lists into
 * AppState's lists before building the export. With a payment id, that id becomes the current
 * payment, and its application row must exist and carry a HASH. Usage errors end with 2, all other
 * failures with 1.
 */
#include "app/cli/ExportCommand.h"

#include "app/cli/DocumentFileCheck.h"
#include "app/cli/ExchangeCommand.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "exchange/ExportDocument.h"
#include "platform/Error.h"
#include "store/DocumentHeader.h"

#include <QTextStream>

namespace dotarix {

namespace {

// Exports only what the final save would have exported: a payment application must carry
// the HASH of its own final save.
void CheckPaymentFinallySaved(qint64 paymentId)
{
    // The document's PAYMENT_APPLICATION table is filtered to the requested id, so an empty result
    // means the id is not in the document.
    Dataset& payments = DocumentTable(QStringLiteral("PAYMENT_APPLICATION"));
    ApplyFilter(payments, QStringLiteral("ID_PAYMENT_APPLICATION=") + QString::number(paymentId));
    if (payments.IsEmpty())
        throw Error(QStringLiteral("Žádost o platbu %1 v dokumentu není.").arg(paymentId));
    // First moves to the matching row so that HASH is read from the requested payment application.
    payments.First();
    if (payments.FieldByName(QStringLiteral("HASH"))->IsNull())
        throw Error(QStringLiteral("Žádost o platbu %1 není finálně uložená.").arg(paymentId));
}

} // namespace

int ExportCommand::Execute(const QStringList& arguments, CliContext& context)
{
    QString path;
    std::optional<qint64> paymentId;
    bool usage = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--payment") && i + 1 < arguments.size()) {
            bool ok = false;
            // A non-numeric id such as "12a" sets usage, so the 0 stored in paymentId is never
            // used.
            paymentId = arguments.at(++i).toLongLong(&ok);
            usage = usage || !ok;
        } else if (path.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            path = argument;
        } else {
            usage = true;
        }
    }
    if (usage || path.isEmpty()) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }
    AppState& state = AppState::Instance();
    try {
        const DocumentHeader header = ReadDocumentHeaderChecked(path);
        // The state is read from the header before anything is loaded, so a document in any other
        // state fails without a load.
        if (header.State != DocumentState::FinallySaved)
            throw Error(QStringLiteral("Žádost %1 není finálně uložená.").arg(path));
        UseProgrammeOfDocument(context.InstallationFolder, header);
        // Unlike dump, the tables go into AppState's document and static lists rather than local
        // ones, and the export is built after this load.
        LoadDocumentChecked(path, state.DocumentDataList(), state.StaticDataList());
        ExportOptions options;
        options.HeaderKeyName = header.KeyName;
        options.DocumentPath = path;
        if (paymentId) {
            // CurrentPaymentId is set before CheckPaymentFinallySaved and BuildExport run.
            state.CurrentPaymentId = *paymentId;
            CheckPaymentFinallySaved(*paymentId);
            options.Payment = true;
        }
        context.Out << BuildExport(OpenDocumentExportSource(), options).Text;
        context.Out.flush();
        return 0;
    } catch (const std::exception& error) {
        context.Err << OneLine(ErrorMessage(error)) << '\n';
        return 1;
    }
}

} // namespace dotarix
