/*
 * Renders a document's application form, or one of its payment applications, into a PDF file
 * without a window. Execute parses the arguments and derives the output path when -o is absent. It
 * selects the programme named in the document header, loads the document into AppState's lists,
 * picks the main or payment report template and exports it through TReport. CurrentPaymentId is
 * set only while a payment report is made and is reset to -1 both after success and on any
 * exception.
 */
#include "app/cli/PdfCommand.h"

#include "app/cli/DocumentFileCheck.h"
#include "app/cli/ExchangeCommand.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "platform/Error.h"
#include "print/ReportFonts.h"
#include "print/TReport.h"
#include "store/DocumentHeader.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace dotarix {

int PdfCommand::Execute(const QStringList& arguments, CliContext& context)
{
    QString path;
    QString output;
    std::optional<qint64> paymentId;
    bool usage = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if ((argument == QLatin1String("-o") || argument == QLatin1String("--output"))
            && i + 1 < arguments.size()) {
            output = arguments.at(++i);
        } else if (argument == QLatin1String("--payment") && i + 1 < arguments.size()) {
            bool ok = false;
            paymentId = arguments.at(++i).toLongLong(&ok);
            // A value that is not a number, or is zero or below, marks usage; the loop still reads
            // the remaining arguments.
            usage = usage || !ok || *paymentId <= 0;
        } else if (path.isEmpty() && !argument.startsWith(QLatin1String("-"))) {
            path = argument;
        } else {
            usage = true;
        }
    }
    if (usage || path.isEmpty()) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }
    if (output.isEmpty()) {
        const QFileInfo info(path);
        // The default output sits beside the document: for "d/zadost.x" with --payment 7 it is
        // "d/zadost_platba7.pdf", and without --payment it is "d/zadost.pdf".
        output = info.dir().filePath(info.completeBaseName()
            + (paymentId ? QStringLiteral("_platba%1").arg(*paymentId) : QString()) + QStringLiteral(".pdf"));
    }
    AppState& state = AppState::Instance();
    try {
        // Absolute paths are compared so that a relative spelling of the document cannot make the
        // export overwrite it.
        if (QFileInfo(output).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
            throw Error(QStringLiteral("Výstupní soubor PDF nesmí být sám dokument žádosti."));
        UseProgrammeOfDocument(context.InstallationFolder, ReadDocumentHeaderChecked(path));
        LoadDocumentChecked(path, state.DocumentDataList(), state.StaticDataList());
        QString templatePath = state.Configuration().ReportMainPath;
        double payment = -1;
        if (paymentId) {
            if (state.Configuration().ReportPaymentPath.isEmpty())
                throw Error(QStringLiteral("Program %1 nemá tiskovou sestavu žádosti o platbu.")
                                .arg(state.Configuration().OPName));
            Dataset& payments = DocumentTable(QStringLiteral("PAYMENT_APPLICATION"));
            // The filter leaves only the requested payment's row; an empty result means the
            // document has no such payment.
            ApplyFilter(payments, QStringLiteral("ID_PAYMENT_APPLICATION=") + QString::number(*paymentId));
            if (payments.IsEmpty())
                throw Error(QStringLiteral("Žádost o platbu %1 v dokumentu není.").arg(*paymentId));
            templatePath = state.Configuration().ReportPaymentPath;
            payment = static_cast<double>(*paymentId);
            state.CurrentPaymentId = *paymentId;
        }
        if (!QFileInfo::exists(templatePath))
            throw Error(QStringLiteral("Tisková sestava %1 není nainstalována.").arg(templatePath));
        SetReportFontFolder(QDir(context.InstallationFolder).filePath(QStringLiteral("fonty")));
        {
            // The report is destroyed at the closing brace, before CurrentPaymentId is reset
            // below.
            TReport report;
            report.Create(templatePath, false, payment);
            report.ExportPdf(output);
        }
        state.CurrentPaymentId = -1;
        context.Out << output << '\n';
        context.Out.flush();
        return 0;
    } catch (const std::exception& error) {
        state.CurrentPaymentId = -1;
        context.Err << OneLine(ErrorMessage(error)) << '\n';
        return 1;
    }
}

} // namespace dotarix
