#pragma once

#include "engines/report/ReportEngine.h"
#include "print/PdfFilter.h"
#include "print/ReportTextMeasure.h"

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace dotarix {

class TReportDataModule;

// Runs one report template on the report datasets of the open document: as a modal
// preview from which the user prints or saves, or straight into a PDF file. From Create
// to destruction the report font files of the installation are registered and every
// text object of the template uses their family.
class TReport {
public:
    TReport();
    ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    // Prepares the report data (the payment form's when paymentId > 0, else the project
    // form's) and loads the template; a missing template file leaves the report empty.
    void Create(const QString& templatePath, bool skipFonts, double paymentId);
    // Prepares the pages and shows them in a modal preview.
    void Preview(QWidget* parent = nullptr);
    // Prepares the pages and writes them as a PDF file; write failures throw.
    void ExportPdf(const QString& path);

    TReportEngine& Engine() { return engine_; }
    TNaxPDFFilter& PdfFilter() { return filter_; }
    bool FontsRegistered() const { return fontsRegistered_; }

    // Lays out the pages with the PDF filter's font table and screen density.
    const TPreparedReport& PrepareReport();

private:
    void BindModule(const TReportDataModule& module);
    void SetProgrammeTests();
    void RegisterFonts();
    void UnregisterFonts();
    void SwitchTemplateFonts();

    TReportEngine engine_;
    TNaxPDFFilter filter_;
    std::unique_ptr<TNaxReportTextMeasure> measure_;
    bool fontsRegistered_ = false;
    QStringList registeredPaths_;
};

// The report data modules of the last run; each run replaces the one it needs.
const TReportDataModule* LastReportModule();
const TReportDataModule* LastReport2Module();
const TReportDataModule* LastPaymentReportModule();

} // namespace dotarix
