/*
 * Draws a prepared page by painting each of its objects in list order.
 */
#include "engines/report/PreparedReport.h"

#include <QPainter>

namespace dotarix {

void TPreparedPage::Paint(QPainter& painter) const
{
    for (const auto& object : objects) {
        // Bands and subreports are skipped; for the other objects PaintFrame runs first and Paint
        // then draws over it.
        if (object->Kind() == TReportObjectKind::Band || object->Kind() == TReportObjectKind::SubReport)
            continue;
        object->PaintFrame(painter, object->bounds);
        object->Paint(painter, object->bounds);
    }
}

} // namespace dotarix
