/*
 * Collects one page of a report as flat records in screen pixels, which a derived writer turns
 * into a file when the page ends. The engine calls BeginDocument, then BeginPage, ShowObject,
 * ShowText and EndPage for each page. Every Begin and End clears both record lists, so records
 * never outlive their page. Objects become data records that carry the frame, the fill and, where
 * needed, a rendered bitmap, a drawn mark or plain rich-text lines. Memo lines and font-drawn
 * check marks become text records. Text is measured at the screen resolution, either by a caller's
 * measurer or by a TrueType one built on demand.
 */
#include "print/NaxExportFilter.h"

#include "engines/report/ReportObjects.h"
#include "platform/Windows1250.h"
#include "print/FontTable.h"
#include "print/TextMeasurer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace dotarix {

namespace {

// Bitmaps larger than this are rendered at a lower resolution instead.
constexpr double MaxBitmapPixels = 8.0 * 1024 * 1024;

// The DPI is read only in a GUI application that has a primary screen, rounded and kept at least
// 1. Otherwise 96 is used.
int StartupScreenDpi()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qMax(1, qRound(screen->logicalDotsPerInchY()));
    return 96;
}

// Built once on first use and shared by every filter.
const TReportFont& CheckMarkFont()
{
    static const TReportFont font = [] {
        TReportFont f;
        f.name = QStringLiteral("Wingdings");
        f.charset = 1;
        return f;
    }();
    return font;
}

} // namespace

TNaxExportFilter::TNaxExportFilter()
{
    // The static means the screen is queried once per process; later filters reuse that value
    // unless SetScreenDpi overrides it.
    static const int startupDpi = StartupScreenDpi();
    dpi_ = startupDpi;
}

TNaxExportFilter::~TNaxExportFilter() = default;

void TNaxExportFilter::SetExportImageFormat(TExportImageFormat format)
{
    if (format != ifGIF)
        imageFormat_ = format;
}

// A non-positive DPI is ignored. The cached measurer is still dropped, so the next Measure
// rebuilds it from the current DPI and font table.
void TNaxExportFilter::SetScreenDpi(int dpi)
{
    if (dpi > 0)
        dpi_ = dpi;
    defaultMeasurer_.reset();
}

const TNaxFontTable& TNaxExportFilter::FontTable() const
{
    return table_ != nullptr ? *table_ : TNaxFontTable::Instance();
}

void TNaxExportFilter::SetFontTable(const TNaxFontTable* table)
{
    table_ = table;
    defaultMeasurer_.reset();
}

void TNaxExportFilter::SetTextMeasurer(const TNaxTextMeasurer* measurer)
{
    measurer_ = measurer;
}

// A caller-supplied measurer takes precedence. Otherwise a TrueType measurer is created on first
// use and kept, through the mutable member, until the DPI or font table changes.
QSize TNaxExportFilter::Measure(const TNaxFontInfo& font, const QByteArray& text) const
{
    if (measurer_ != nullptr)
        return measurer_->Extent(font, text);
    if (!defaultMeasurer_)
        defaultMeasurer_ = std::make_unique<TNaxTrueTypeMeasurer>(FontTable(), dpi_);
    return defaultMeasurer_->Extent(font, text);
}

void TNaxExportFilter::BeginDocument(const TPreparedReport& report, QIODevice& output)
{
    report_ = &report;
    output_ = &output;
    dataRecs_.clear();
    textRecs_.clear();
}

void TNaxExportFilter::BeginPage(const TPreparedPage& page, int)
{
    dataRecs_.clear();
    textRecs_.clear();
    // Page sizes are converted to pixels, and negative sizes are clamped to 0.
    pageWidth_ = Pixels(qMax(0.0, page.size.width()));
    pageHeight_ = Pixels(qMax(0.0, page.size.height()));
}

// Renders the object on a white, alpha-free bitmap at ImageDPI, or at the screen DPI when ImageDPI
// is -1. Scale is DPI/96 per report unit.
QImage TNaxExportFilter::RenderBitmap(const TReportObject& object) const
{
    const double width = object.bounds.width();
    const double height = object.bounds.height();
    // The negated tests also reject NaN sizes.
    if (!(width > 0) || !(height > 0))
        return {};
    double scale = (ImageDPI == -1 ? dpi_ : ImageDPI) / 96.0;
    if (!(scale > 0))
        return {};
    const double pixels = width * scale * height * scale;
    // Oversized bitmaps are shrunk by the square root of the excess, so the area lands at the cap.
    // For example, a 2000×2000 object at scale 2 needs 16,000,000 pixels. The factor is
    // sqrt(8388608/16000000) ≈ 0.724, which gives scale 1.448 and a 2896×2896 bitmap.
    if (pixels > MaxBitmapPixels)
        scale *= std::sqrt(MaxBitmapPixels / pixels);
    const int bitmapWidth = static_cast<int>(std::lround(width * scale));
    const int bitmapHeight = static_cast<int>(std::lround(height * scale));
    if (bitmapWidth <= 0 || bitmapHeight <= 0)
        return {};
    QImage bitmap(bitmapWidth, bitmapHeight, QImage::Format_RGB888);
    if (bitmap.isNull())
        return {};
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    // The painter scale maps the object's own units onto the rounded bitmap size exactly, so
    // rounding never clips or leaves a margin.
    painter.scale(bitmapWidth / width, bitmapHeight / height);
    object.Paint(painter, QRectF(0, 0, width, height));
    painter.end();
    return bitmap;
}

void TNaxExportFilter::ShowObject(const TReportObject& object, QPointF position)
{
    const TReportObjectKind kind = object.Kind();
    // Subreports and bands produce no record of their own.
    if (kind == TReportObjectKind::SubReport || kind == TReportObjectKind::Band)
        return;

    TNaxDataRec record;
    record.X = Pixels(position.x());
    record.Y = Pixels(position.y());
    record.DX = Pixels(object.bounds.width());
    record.DY = Pixels(object.bounds.height());
    record.FrameSides = object.frameSides & frAll;
    record.FrameWidth = Pixels(object.frameWidth);
    record.FrameColor = object.frameColor;
    record.FillColor = object.fillColor;
    record.Kind = kind;
    record.ClassName = object.ClassName();
    record.Name = object.name;

    const bool unrotatedMemo
        = kind == TReportObjectKind::Memo && static_cast<const TReportMemo&>(object).rotation == 0;
    const bool richText = kind == TReportObjectKind::RichText;
    // A tick is drawn with lines only when the box is checked and the symbol font is missing. With
    // the font present, ShowText adds the mark as text instead.
    const bool drawnCheckMark = kind == TReportObjectKind::CheckBox && !CheckMarkFontAvailable()
        && static_cast<const TReportCheckBox&>(object).Checked();
    if (drawnCheckMark) {
        const auto& box = static_cast<const TReportCheckBox&>(object);
        record.CheckMark = box.markStyle == TCheckMarkStyle::Cross ? CheckMarkCross : CheckMarkTick;
        record.MarkColor = box.markColor;
    } else if (richText && ExportRichText && RichTextEncodingType == rtPlainText) {
        AddPlainRichText(record, object);
    } else if (ExportImages && kind != TReportObjectKind::CheckBox && kind != TReportObjectKind::Line
        && !unrotatedMemo && !(richText && !ExportRichText)) {
        record.Bitmap = RenderBitmap(object);
        record.DisplayWidth = std::round(record.DX);
        // Display size is the object's pixel size rounded, independent of the bitmap's own
        // resolution.
        record.DisplayHeight = std::round(record.DY);
        // A picture that cannot be seen is not worth an image object.
        if (record.Bitmap.isNull() || record.DisplayWidth <= 0 || record.DisplayHeight <= 0)
            return;
    }
    dataRecs_.push_back(std::move(record));
}

// Lays the rich text's plain lines top-down in a fixed 10-point Arial, each line advancing by its
// measured height.
void TNaxExportFilter::AddPlainRichText(TNaxDataRec& record, const TReportObject& object) const
{
    record.PlainRichText = true;
    TNaxFontInfo font;
    font.name = QStringLiteral("Arial");
    font.size = 10;
    const QRectF clip(record.X, record.Y, record.DX, record.DY);
    double y = record.Y;
    for (const QString& line : static_cast<const TReportRichText&>(object).plainLines) {
        TNaxTextRec text;
        text.Text = ToWindows1250(line);
        const QSize extent = Measure(font, text.Text);
        text.X = record.X;
        text.Y = y;
        text.Width = extent.width();
        text.Height = extent.height();
        text.Font = font;
        text.DrawRect = clip;
        y += extent.height();
        // A line is dropped, together with all lines after it, once more than a fifth of its
        // height falls below the object. For example, with a bottom at 100, a line at Y 90 and
        // height 15 reaches 102 at its 80% mark, so it stops the loop.
        if (clip.bottom() < text.Y + 0.8 * text.Height)
            break;
        record.RichTextLines.push_back(std::move(text));
    }
}

bool TNaxExportFilter::CheckMarkFontAvailable() const
{
    return FontTable().FindRecord(CheckMarkFont().name) != nullptr;
}

void TNaxExportFilter::AddCheckMark(const TReportObject& object)
{
    const auto& box = static_cast<const TReportCheckBox&>(object);
    if (!box.Checked())
        return;
    TNaxTextRec text;
    text.Font = CheckMarkFont();
    text.Font.color = box.markColor;
    const double boxHeight = Pixels(box.bounds.height());
    // The mark's point size follows the box height. For example, 20 pixels at 96 DPI gives 15
    // points. The size is never below 1.
    text.Font.size = qMax(1, static_cast<int>(std::lround(boxHeight * 72.0 / dpi_)));
    text.Text = QByteArray(
        1, static_cast<char>(box.markStyle == TCheckMarkStyle::Cross ? CheckMarkCross : CheckMarkTick));
    const QSize extent = Measure(text.Font, text.Text);
    text.Width = extent.width();
    text.Height = extent.height();
    // The glyph is centred horizontally and sits on the box's bottom edge.
    text.X = Pixels(box.bounds.left()) + (Pixels(box.bounds.width()) - text.Width) / 2;
    text.Y = Pixels(box.bounds.bottom()) - text.Height;
    text.DrawRect
        = QRectF(Pixels(box.bounds.left()), Pixels(box.bounds.top()), Pixels(box.bounds.width()), boxHeight);
    textRecs_.push_back(std::move(text));
}

void TNaxExportFilter::ShowText(
    const QRectF& clip, QPointF position, const QString& line, const TReportObject& object)
{
    // Check boxes never become memo text. Their mark is added only when the symbol font exists;
    // otherwise ShowObject already recorded a drawn mark.
    if (object.Kind() == TReportObjectKind::CheckBox) {
        if (CheckMarkFontAvailable())
            AddCheckMark(object);
        return;
    }
    if (object.Kind() != TReportObjectKind::Memo)
        return;
    const auto& memo = static_cast<const TReportMemo&>(object);
    if (memo.rotation != 0)
        return;

    TNaxTextRec text;
    text.X = Pixels(position.x());
    text.Y = Pixels(position.y());
    text.DrawRect
        = QRectF(Pixels(clip.left()), Pixels(clip.top()), Pixels(clip.width()), Pixels(clip.height()));
    text.Text = ToWindows1250(line);
    QSize extent = Measure(memo.font, text.Text);
    // A line is skipped when the clip's top lies more than half a line below the line's top, or
    // when the clip's bottom cuts off more than a fifth of it.
    if (text.DrawRect.top() > text.Y + 0.5 * extent.height()
        || text.DrawRect.bottom() < text.Y + 0.8 * extent.height())
        return;
    text.Font = memo.font;

    // Room is measured from the line's start to the memo's right edge, in pixels.
    const double available = Pixels(memo.bounds.right()) - text.X;
    if (extent.width() > available) {
        // The longest start of the line that fits; widths grow with length.
        qsizetype fits = 0;
        qsizetype tooLong = text.Text.size();
        // Binary search with fits always fitting and tooLong never fitting, until they are
        // adjacent. For 10 bytes the first probe is 5. If not even one byte fits, the line is kept
        // empty.
        while (tooLong - fits > 1) {
            const qsizetype middle = fits + (tooLong - fits) / 2;
            if (Measure(memo.font, text.Text.left(middle)).width() <= available)
                fits = middle;
            else
                tooLong = middle;
        }
        text.Text.truncate(fits);
        extent = Measure(memo.font, text.Text);
    }
    text.Width = extent.width();
    text.Height = extent.height();
    textRecs_.push_back(std::move(text));
}

void TNaxExportFilter::EndPage()
{
    // Records are discarded here because a derived writer must consume them in its own EndPage
    // before calling this one.
    dataRecs_.clear();
    textRecs_.clear();
}

void TNaxExportFilter::EndDocument()
{
    dataRecs_.clear();
    textRecs_.clear();
    // Pointers to the report and device are dropped, so nothing refers to them after the export.
    report_ = nullptr;
    output_ = nullptr;
}

} // namespace dotarix
