#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

namespace dotarix {

// The template and data of the open document's print: the payment form while a payment
// application is open (the programme has a payment template), else the application form.
struct ReportSelection {
    QString templatePath;
    double paymentId = -1;
};
ReportSelection CurrentReportSelection();

// The print command: prepares the open document's report and shows the modal preview.
void PreviewDocumentReport(QWidget* parent = nullptr);

// The application form as PDF bytes, for the print beside a final export; nothing when it
// cannot be made.
std::optional<QByteArray> PrintApplicationPdf();

} // namespace dotarix
