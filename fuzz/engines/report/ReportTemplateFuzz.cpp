// Report templates as an installation carries them: the template text is read and the
// report prepared over one small table, with text measured at a fixed width per character
// so that the run does not depend on the fonts of the machine. Faults are an Error; a
// template that reads must lay out in bounded pages.

#include "engines/dataset/Dataset.h"
#include "engines/report/ReportEngine.h"
#include "engines/report/TextLayout.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>

namespace {

class FixedMeasure : public dotarix::TReportTextMeasure {
public:
    double Width(const dotarix::TReportFont&, const QString& text) const override
    {
        return 6.0 * text.size();
    }
    double LineHeight(const dotarix::TReportFont&) const override { return 12.0; }
};

dotarix::Dataset& Items()
{
    static dotarix::Dataset* items = [] {
        auto* dataset = new dotarix::Dataset;
        dataset->FieldDefs().Add("ID", dotarix::FieldType::Integer);
        dataset->FieldDefs().Add("NAME", dotarix::FieldType::String, 40);
        dataset->FieldDefs().Add("AMOUNT", dotarix::FieldType::BCD);
        dataset->CreateDataSet();
        dataset->AppendRecord({ 1, QStringLiteral("Položka"), 12.5 });
        dataset->AppendRecord({ 2, QVariant(), QVariant() });
        return dataset;
    }();
    return *items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    static const FixedMeasure measure;
    dotarix::TReportEngine engine;
    engine.SetTextMeasure(&measure);
    try {
        engine.LoadFromText(text);
        engine.BindDataset(QStringLiteral("dsITEMS"), &Items());
        (void)engine.PrepareReport();
    } catch (const dotarix::Error&) {
    }
    return 0;
}
