#pragma once

#include "engines/report/PreparedReport.h"
#include "engines/report/ReportDataSource.h"
#include "engines/report/ReportLayout.h"
#include "engines/report/ReportTemplate.h"
#include "engines/report/TextLayout.h"

#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class QPainter;

namespace dotarix {

class Dataset;
class TReportExportFilter;

// The banded report engine: a template, the named data sources it reads, and the pages it
// lays out from them. The prepared pages go to an export filter or onto a QPainter alike,
// so that every output shows the same layout.
class TReportEngine {
public:
    TReportEngine();
    ~TReportEngine();
    TReportEngine(const TReportEngine&) = delete;
    TReportEngine& operator=(const TReportEngine&) = delete;

    // A file that does not exist leaves the template empty; a malformed one throws.
    void LoadFromFile(const QString& path);
    void LoadFromText(const QString& text);
    TReportTemplate& Template() { return template_; }
    const TReportTemplate& Template() const { return template_; }

    // A source replaces an earlier one of the same name (letter case ignored).
    void AddDataSource(std::unique_ptr<TReportDataSource> source);
    void BindDataset(const QString& name, Dataset* dataset);
    void ClearDataSources();
    const TReportDataSource* FindDataSource(const QString& name) const;
    int DataSourceCount() const { return static_cast<int>(sources_.size()); }

    // The measure of text used for line breaks and heights; Qt's fonts unless set. The
    // engine does not own it.
    void SetTextMeasure(const TReportTextMeasure* measure);

    // Variables and functions the template's expressions may use besides the engine's own.
    TReportEnvironment& Environment() { return environment_; }

    // Lays out the pages anew from the current data.
    const TPreparedReport& PrepareReport();
    const TPreparedReport& Prepared() const { return prepared_; }
    // Pages prepared elsewhere (a saved report loaded again) in place of these.
    void SetPrepared(TPreparedReport report) { prepared_ = std::move(report); }

    // Hands the prepared pages to a filter; false when the filter declined.
    bool Export(TReportExportFilter& filter, QIODevice& output) const;
    // Paints one prepared page; the painter's unit must be one report unit.
    void PaintPage(int index, QPainter& painter) const;

private:
    TReportTemplate template_;
    std::vector<std::unique_ptr<TReportDataSource>> sources_;
    const TReportTextMeasure* measure_ = nullptr;
    TQtTextMeasure qtMeasure_;
    TPreparedReport prepared_;
    TReportEnvironment environment_;
};

} // namespace dotarix
