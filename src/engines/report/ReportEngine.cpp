/*
 * Holds one report template, a list of named data sources and the last prepared pages.
 * PrepareReport lays out the template through LayOutReport, resolving source names with
 * FindDataSource, and stores the result. Export and PaintPage only read those stored pages, so
 * they show whatever was last prepared or set with SetPrepared, and an empty report before that.
 */
#include "engines/report/ReportEngine.h"

#include "engines/report/ReportExportFilter.h"
#include "engines/report/ReportTemplateReader.h"

#include <QPainter>

namespace dotarix {

TReportEngine::TReportEngine() = default;
TReportEngine::~TReportEngine() = default;

void TReportEngine::LoadFromFile(const QString& path)
{
    // The template is cleared first, so when the loader throws, the engine is left with an empty
    // template rather than the previous one.
    template_ = {};
    template_ = LoadReportTemplate(path);
}

void TReportEngine::LoadFromText(const QString& text)
{
    template_ = {};
    template_ = ReadReportTemplate(text);
}

void TReportEngine::AddDataSource(std::unique_ptr<TReportDataSource> source)
{
    if (!source)
        return;
    // A name that matches while ignoring letter case is replaced in place and keeps its position,
    // so no two sources share a name.
    for (auto& existing : sources_) {
        if (existing->Name().compare(source->Name(), Qt::CaseInsensitive) == 0) {
            existing = std::move(source);
            return;
        }
    }
    sources_.push_back(std::move(source));
}

void TReportEngine::BindDataset(const QString& name, Dataset* dataset)
{
    AddDataSource(std::make_unique<TReportDatasetAdapter>(name, dataset));
}

void TReportEngine::ClearDataSources()
{
    sources_.clear();
}

const TReportDataSource* TReportEngine::FindDataSource(const QString& name) const
{
    for (const auto& source : sources_)
        if (source->Name().compare(name, Qt::CaseInsensitive) == 0)
            return source.get();
    return nullptr;
}

void TReportEngine::SetTextMeasure(const TReportTextMeasure* measure)
{
    measure_ = measure;
}

const TPreparedReport& TReportEngine::PrepareReport()
{
    // A measure set with SetTextMeasure is borrowed and must stay alive while preparing; without
    // one the engine's own Qt measure is used.
    const TReportTextMeasure& measure = measure_ != nullptr ? *measure_ : qtMeasure_;
    prepared_ = LayOutReport(
        template_, [this](const QString& name) { return FindDataSource(name); }, measure, environment_);
    return prepared_;
}

bool TReportEngine::Export(TReportExportFilter& filter, QIODevice& output) const
{
    return ExportReport(prepared_, filter, output);
}

void TReportEngine::PaintPage(int index, QPainter& painter) const
{
    // An index outside the prepared pages paints nothing.
    if (index < 0 || index >= static_cast<int>(prepared_.pages.size()))
        return;
    prepared_.pages[static_cast<std::size_t>(index)].Paint(painter);
}

} // namespace dotarix
