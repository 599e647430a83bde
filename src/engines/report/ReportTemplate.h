#pragma once

#include "engines/report/ReportFont.h"
#include "engines/report/ReportObjects.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace dotarix {

enum class TBandKind {
    ReportTitle, // once, at the top of the first page
    PageHeader, // at the top of every page
    Header, // before the rows of a data band (repeatable on every page it continues on)
    MasterData, // once per row of its dataset, or once without a dataset
    DetailData, // per row of its dataset that matches the master's current row
    GroupHeader, // before the first row of each run of equal condition values
    GroupFooter, // after the last row of such a run
    Footer, // after the rows of a data band
    PageFooter, // at the bottom of every page
    ReportSummary, // once, after everything else
};

// One object of a band as the template describes it. Bounds are relative to the band.
struct TTemplateObject {
    TReportObjectKind kind = TReportObjectKind::Memo;
    QString name;
    QRectF bounds;
    int frameSides = 0;
    double frameWidth = 1.0;
    QColor frameColor = Qt::black;
    QColor fillColor;

    // Text objects: text with [expressions], the default format of their values.
    QString text;
    QString format;
    TReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    bool stretch = false; // grows with its text inside a stretching band
    // Text with [expressions]; when it comes out as a true value the highlight colours apply.
    QString highlight;
    QColor highlightColor;
    QColor highlightFill;

    // Check boxes: the value expression; pictures: "dataset.field" of the image bytes.
    QString source;
    TCheckMarkStyle markStyle = TCheckMarkStyle::Tick;
    QColor markColor = Qt::black;
    bool keepAspect = true;

    TShapeKind shape = TShapeKind::Rectangle;
    // An expression: the object is left out of its band unless it is true.
    QString when;
};

struct TTemplateBand {
    TBandKind kind = TBandKind::MasterData;
    QString name;
    double height = 0;
    bool stretch = false;
    bool startNewPage = false; // begins on a fresh page
    bool repeatOnNewPage = false; // headers and group headers: repeated when the rows go on on a new page
    // Data bands: the row with its detail bands moves whole to the next page rather than
    // being split, unless it starts on a fresh page.
    bool keepTogether = false;
    // An expression (see ReportExpression.h): the band prints only when it is true; on a data
    // band it chooses the rows, and headers and footers of a band without rows do not print.
    QString when;
    QString dataset; // data bands
    QString master; // detail bands: the master band's name
    QString masterFields; // ';'-separated, matched in order with detailFields
    QString detailFields;
    QString condition; // group bands
    QString owner; // headers, footers and group bands: the data band they belong to
    std::vector<TTemplateObject> objects;
};

struct TReportTemplate {
    QString title;
    QSizeF pageSize { 794, 1123 };
    QMarginsF margins { 38, 38, 38, 38 };
    std::vector<TTemplateBand> bands;

    bool IsEmpty() const { return bands.empty(); }
};

} // namespace dotarix
