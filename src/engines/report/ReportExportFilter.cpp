/*
 * Walks a prepared report through an export filter's calls in a fixed order: options first, then
 * the document start, then for each page a begin call, each object followed by its text lines, and
 * an end call, and finally the document end.
 */
#include "engines/report/ReportExportFilter.h"

#include "engines/report/ReportObjects.h"

namespace dotarix {

bool ExportReport(const TPreparedReport& report, TReportExportFilter& filter, QIODevice& output)
{
    if (!filter.ShowModal())
        return false;
    filter.BeginDocument(report, output);
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        const TPreparedPage& page = report.pages[i];
        filter.BeginPage(page, static_cast<int>(i));
        for (const auto& object : page.objects) {
            filter.ShowObject(*object, object->bounds.topLeft());
            // A rotated memo gets only its object call, so its text reaches the filter only
            // through ShowObject.
            if (object->Kind() == TReportObjectKind::Memo) {
                const auto& memo = static_cast<const TReportMemo&>(*object);
                if (memo.rotation != 0)
                    continue;
                for (int line = 0; line < memo.lines.size(); ++line)
                    filter.ShowText(memo.bounds, memo.LinePosition(line), memo.lines[line], memo);
            } else if (object->Kind() == TReportObjectKind::CheckBox) {
                const auto& box = static_cast<const TReportCheckBox&>(*object);
                // A check box sends its value as a single text line placed at the box's top-left
                // corner.
                filter.ShowText(box.bounds, box.bounds.topLeft(), box.value, box);
            }
        }
        filter.EndPage();
    }
    filter.EndDocument();
    return true;
}

} // namespace dotarix
