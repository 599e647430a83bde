#pragma once

#include "engines/report/ReportObject.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace dotarix {

// One laid-out page: its size and its objects in z order, all in report units (1/96 inch).
struct TPreparedPage {
    QSizeF size { 794, 1123 }; // A4
    std::vector<std::unique_ptr<TReportObject>> objects;

    template <class T> T& Add()
    {
        objects.push_back(std::make_unique<T>());
        return static_cast<T&>(*objects.back());
    }

    // Paints the whole page (fills, frames and contents) with the painter's unit being one report unit.
    void Paint(QPainter& painter) const;
};

struct TPreparedReport {
    QString title;
    std::vector<TPreparedPage> pages;

    TPreparedPage& AddPage(QSizeF size = { 794, 1123 })
    {
        pages.emplace_back();
        pages.back().size = size;
        return pages.back();
    }
};

} // namespace dotarix
