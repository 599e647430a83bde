#pragma once

#include "engines/report/ReportExportFilter.h"
#include "engines/report/ReportFont.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>

#include <memory>
#include <vector>

namespace dotarix {

class TNaxFontTable;
class TNaxTextMeasurer;

using TNaxFontInfo = TReportFont;

// One visible line of text; positions and sizes in screen pixels.
struct TNaxTextRec {
    double X = 0;
    double Y = 0;
    QByteArray Text; // Windows-1250
    double Width = 0;
    double Height = 0;
    TNaxFontInfo Font;
    QRectF DrawRect;
};

// One report object; positions and sizes in screen pixels.
struct TNaxDataRec {
    double X = 0;
    double Y = 0;
    double DX = 0;
    double DY = 0;
    int FrameSides = 0;
    double FrameWidth = 0;
    QColor FrameColor;
    QColor FillColor; // invalid: no fill
    TReportObjectKind Kind = TReportObjectKind::Memo;
    QString ClassName;
    QString Name;
    QImage Bitmap;
    double DisplayWidth = 0;
    double DisplayHeight = 0;
    int CheckMark = 0; // a mark to draw as lines: CheckMarkTick or CheckMarkCross
    QColor MarkColor;
    bool PlainRichText = false;
    std::vector<TNaxTextRec> RichTextLines;
};

// Characters of the symbol font for the two mark styles of a check box.
constexpr int CheckMarkTick = 252;
constexpr int CheckMarkCross = 251;

enum TRichTextEncodingType { rtImage, rtPlainText };
enum TExportImageFormat { ifGIF, ifJPG, ifBMP };
enum TImagePixelFormat { pf24bit };

// Turns the engine's calls into text and object records of one page at a time; a
// writer derived from it turns them into a file when the page ends.
class TNaxExportFilter : public TReportExportFilter {
public:
    TNaxExportFilter();
    ~TNaxExportFilter() override;

    bool ExportImages = true;
    bool ExportFrames = true;
    bool ExportRichText = true;
    TRichTextEncodingType RichTextEncodingType = rtImage;
    int JPEGQuality = 100;
    int ImageDPI = -1;
    TImagePixelFormat ImagePixelFormat = pf24bit;
    int CompressionMethod = 9;
    bool UseCompression = true;

    TExportImageFormat ExportImageFormat() const { return imageFormat_; }
    // GIF is not written by this filter; asking for it changes nothing.
    void SetExportImageFormat(TExportImageFormat format);

    // Pixels per inch of the screen the report is measured on.
    int ScreenDpi() const { return dpi_; }
    void SetScreenDpi(int dpi);

    // The fonts to measure and embed; the process-wide table unless set.
    const TNaxFontTable& FontTable() const;
    void SetFontTable(const TNaxFontTable* table);
    // Replaces the measuring of text lines (the filter does not own it); nullptr restores the default.
    void SetTextMeasurer(const TNaxTextMeasurer* measurer);

    void BeginDocument(const TPreparedReport& report, QIODevice& output) override;
    void BeginPage(const TPreparedPage& page, int pageIndex) override;
    void ShowObject(const TReportObject& object, QPointF position) override;
    void ShowText(
        const QRectF& clip, QPointF position, const QString& line, const TReportObject& object) override;
    void EndPage() override;
    void EndDocument() override;

    const std::vector<TNaxDataRec>& DataRecords() const { return dataRecs_; }
    const std::vector<TNaxTextRec>& TextRecords() const { return textRecs_; }

protected:
    double Pixels(double reportUnits) const { return reportUnits / 96.0 * dpi_; }
    QSize Measure(const TNaxFontInfo& font, const QByteArray& text) const;

    const TPreparedReport* report_ = nullptr;
    QIODevice* output_ = nullptr;
    double pageWidth_ = 0; // pixels
    double pageHeight_ = 0;
    std::vector<TNaxDataRec> dataRecs_;
    std::vector<TNaxTextRec> textRecs_;

private:
    QImage RenderBitmap(const TReportObject& object) const;
    // The mark of a ticked box is a glyph of the symbol font when one is installed; without
    // it the mark is drawn with lines instead of showing a wrong character.
    bool CheckMarkFontAvailable() const;
    void AddCheckMark(const TReportObject& object);
    void AddPlainRichText(TNaxDataRec& record, const TReportObject& object) const;

    TExportImageFormat imageFormat_ = ifBMP;
    int dpi_ = 96;
    const TNaxFontTable* table_ = nullptr;
    const TNaxTextMeasurer* measurer_ = nullptr;
    mutable std::unique_ptr<TNaxTextMeasurer> defaultMeasurer_;
};

} // namespace dotarix
