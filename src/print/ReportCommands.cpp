/*
 * Picks the report template for the open document and runs it into the modal preview, and
 * separately renders the main application template to PDF bytes through a temporary file.
 */
#include "print/ReportCommands.h"

#include "document/AppState.h"
#include "print/TReport.h"

#include <QFile>
#include <QTemporaryDir>

namespace dotarix {

ReportSelection CurrentReportSelection()
{
    AppState& state = AppState::Instance();
    const ProgrammeConfiguration& config = state.Configuration();
    ReportSelection selection;
    // The payment template is used only when a payment is open (id above zero) and its path is
    // set; otherwise paymentId keeps -1.
    if (state.CurrentPaymentId > 0 && !config.ReportPaymentPath.isEmpty()) {
        selection.templatePath = config.ReportPaymentPath;
        selection.paymentId = static_cast<double>(state.CurrentPaymentId);
    } else {
        selection.templatePath = config.ReportMainPath;
    }
    return selection;
}

void PreviewDocumentReport(QWidget* parent)
{
    const ReportSelection selection = CurrentReportSelection();
    TReport report;
    report.Create(selection.templatePath, false, selection.paymentId);
    report.Preview(parent);
}

std::optional<QByteArray> PrintApplicationPdf()
{
    try {
        QTemporaryDir folder;
        if (!folder.isValid())
            return std::nullopt;
        const QString path = folder.filePath(QStringLiteral("print.pdf"));
        {
            TReport report;
            report.Create(AppState::Instance().Configuration().ReportMainPath, false, -1);
            report.ExportPdf(path);
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace dotarix
