#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace dotarix {

struct ExportSource;

// Host of the monitoring system's schema namespaces; the paths name the schema version.
inline constexpr char kMonitoringSchemaHost[] = "http://schemas.sorel.cz";

enum class ExportKind {
    Project, // the application of every programme but MONITORING
    Monitoring, // the application of the programme MONITORING (a monitoring report)
    Payment, // the payment application being edited
};

struct ExportOptions {
    bool Payment = false;
    // The document header's exchange key name.
    QString HeaderKeyName;
    // The saved document file; the programmes that send their document along read it
    // from here (a file that cannot be read is left out).
    QString DocumentPath;
    // The print of the application made for this export, if there is one.
    std::optional<QByteArray> PdfPrint;
    // The application form shows 0 in its building number (PRJ_BUILDING_NAME).
    bool BuildingNameShowsZero = false;
    QDate Today = QDate::currentDate();
    // The program's four-part file version; empty takes the source's version text.
    QString ProgramVersion;
    // Called after every written record, e.g. to step a progress bar and let pending
    // events run.
    std::function<void()> RecordWritten;
};

struct ExportResult {
    ExportKind Kind = ExportKind::Project;
    QString FileName; // App + "-1-4_I_PRJ_" + hash + ".XML" and the like
    QString NamespaceUri;
    QString Text; // the XML data document
};

// Which export the open document makes, and its file name and namespace; the caller
// names the PDF print after the file name before building the export.
ExportResult DescribeExport(const ExportSource& source, bool payment);

// The PDF print's file name for an export file name: ".XML" replaced by ".PDF".
QString ExportPdfFileName(const QString& exportFileName);

// Builds the XML data document of the source's document for the monitoring
// system. Tables are read unfiltered (or through the export's own filters) and get their
// filters, ordering and current rows back afterwards; the main contact address's TYPE,
// changed for the duration of the export, is restored also when the export fails.
ExportResult BuildExport(const ExportSource& source, const ExportOptions& options);

} // namespace dotarix
