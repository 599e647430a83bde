/*
 * Writes a PDF 1.3 file as the report is exported, building on the base filter's page records.
 * BeginDocument writes the header, the catalog and a shared encoding object. Each page reserves
 * numbers for its page, content and length objects. At EndPage it renders its records into a
 * content stream, followed by its image objects. EndDocument writes the page tree, the shared
 * resources, the fonts, the document information, the cross-reference table and the trailer. Write
 * counts every byte in length_, and WriteObject records each object's offset in xref_, so objects
 * can be written in any order.
 */
#include "print/PdfFilter.h"

#include "platform/BusyCursor.h"
#include "platform/Error.h"
#include "platform/Windows1250.h"
#include "print/FontKey.h"
#include "print/FontTable.h"
#include "print/JpegEncoder.h"
#include "print/PdfFormat.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dotarix {

namespace {

constexpr int CatalogObject = 1;
constexpr int PageTreeObject = 2;
constexpr int InfoObject = 3;
constexpr int ProcSetObject = 4;
constexpr int ResourcesObject = 5;
// NextObject hands out counter_ plus one, so objects 1 to 5 stay reserved for the fixed objects
// above.
constexpr int FirstFreeObject = 5; // the counter's start: 6 is the first number handed out
constexpr int EncodingObject = 6;

QByteArray Num(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray Ref(int number)
{
    return Num(number) + " 0 R";
}

// A string of the document information, delimiters included. Readers take the bytes of
// these strings as PDFDocEncoding, not as the fonts' Windows-1250, so a text beyond ASCII
// goes as UTF-16BE behind its byte-order mark, written in hexadecimal so that no byte of
// it can be read as a line end.
QByteArray InfoString(const QString& text)
{
    // ASCII text stays a literal string. Any other character switches the whole string to the
    // hexadecimal UTF-16 form.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return '(' + PdfEscape(text.toLatin1()) + ')';
    QByteArray utf16 = "\xFE\xFF";
    for (const QChar c : text) {
        // Each UTF-16 code unit is written high byte first; characters outside the BMP arrive as
        // their two surrogates.
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xFF);
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

// Rows are copied without the scanline padding of the image, giving exactly width × 3 bytes per
// row as the image dictionary declares.
QByteArray RawRgb(const QImage& bitmap)
{
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
    QByteArray data;
    data.reserve(rowBytes * rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        data.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rowBytes);
    return data;
}

} // namespace

const QString TNaxPDFFilter::Description = QStringLiteral("Adobe Acrobat Document (*.pdf)");
const QString TNaxPDFFilter::Mask = QStringLiteral("*.pdf");

TNaxPDFFilter::TNaxPDFFilter() = default;
TNaxPDFFilter::~TNaxPDFFilter() = default;

// PDF's origin is the bottom-left corner, so y is measured down from the page height. With no page
// height, y is passed through unflipped.
double TNaxPDFFilter::Flip(double y) const
{
    const double height = Pt(pageHeight_);
    return height == 0 ? Pt(y) : height - Pt(y);
}

void TNaxPDFFilter::Write(const QByteArray& bytes)
{
    // A short write raises an error. Otherwise length_ stays the exact file offset that the
    // cross-reference table relies on.
    if (output_->write(bytes) != bytes.size())
        throw Error(output_->errorString());
    length_ += bytes.size();
}

void TNaxPDFFilter::WriteObject(int number, QByteArray body, bool keepOpen)
{
    // Multi-line bodies are dictionaries and get their delimiters here. One-line bodies, such as
    // numbers, arrays or an already delimited dictionary, are written as they are.
    if (body.contains("\r\n"))
        body = "<<\r\n" + body + "\r\n>>";
    // The offset is taken before writing, so it points at the "N 0 obj" line.
    xref_[number] = length_;
    QByteArray text = Num(number) + " 0 obj\r\n" + body + "\r\n";
    // keepOpen leaves the object unterminated so the caller can append a stream and endobj itself.
    if (!keepOpen)
        text += "endobj\r\n";
    Write(text);
}

void TNaxPDFFilter::BeginDocument(const TPreparedReport& report, QIODevice& output)
{
    TNaxExportFilter::BeginDocument(report, output);
    length_ = 0;
    counter_ = FirstFreeObject;
    xref_.clear();
    kids_.clear();
    fonts_.clear();
    fontIndex_.clear();
    images_.clear();
    imageNames_.clear();
    anyText_ = false;
    created_ = CreationDate.isValid() ? CreationDate : QDateTime::currentDateTime();

    Write("%PDF-1.3\r\n");
    WriteObject(CatalogObject, "/Type /Catalog\r\n/Pages 2 0 R");
    const int encoding = NextObject();
    // Every font dictionary refers to the encoding as object 6, so it must receive that number.
    Q_ASSERT(encoding == EncodingObject);
    WriteObject(encoding,
        "/Type/Encoding/Differences \r\n[128 " + Windows1250Differences()
            + "]\r\n/BaseEncoding/WinAnsiEncoding");
}

void TNaxPDFFilter::BeginPage(const TPreparedPage& page, int pageIndex)
{
    TNaxExportFilter::BeginPage(page, pageIndex);
    content_.clear();
    imageBuffer_.clear();
    pageImages_.clear();
    // Each page has its own content stream, where character spacing starts at 0 again.
    currentTc_ = 0;
    pageObject_ = NextObject();
    contentObject_ = NextObject();
    lengthObject_ = NextObject();
    // Kids gathers every page reference, with a leading space that EndDocument trims.
    kids_ += " " + Ref(pageObject_);
}

QByteArray TNaxPDFFilter::FrameBlock(const TNaxDataRec& record) const
{
    const QByteArray x = PdfNumber(Pt(record.X));
    const double top = Flip(record.Y);
    // Height in points is pixels / DPI × 72; for example, 48 pixels at 96 DPI is 36 points, so the
    // bottom edge is top − 36.
    const double h = record.DY / ScreenDpi() * 72.0;
    const double w = Pt(record.DX);
    const QByteArray y = PdfNumber(top);
    const QByteArray bottom = PdfNumber(top - h);
    const QByteArray right = PdfNumber(Pt(record.X) + w);
    const QByteArray width = PdfNumber(w);
    const QByteArray height = PdfNumber(h);

    QByteArray block;
    // A valid fill colour paints the rectangle first. Without a fill, the line width is set to 0
    // in its place.
    if (record.FillColor.isValid())
        block += PdfColour(record.FillColor) + " rg\r" + x + ' ' + bottom + ' ' + width + ' ' + height
            + " re f";
    else
        block += "0 w\r";
    block += "\r" + PdfNumber(Pt(record.FrameWidth)) + " w " + PdfColour(record.FrameColor) + " RG";
    const auto side
        = [&](const QByteArray& x1, const QByteArray& y1, const QByteArray& x2, const QByteArray& y2) {
              block += "\r" + x1 + ' ' + y1 + " m " + x2 + ' ' + y2 + " l S\r";
          };
    // A full frame is stroked as one rectangle. Partial frames draw each side as its own line,
    // going clockwise from the top.
    if ((record.FrameSides & frAll) == frAll) {
        block += "\r" + x + ' ' + bottom + ' ' + width + ' ' + height + " re\rS\r";
    } else {
        if (record.FrameSides & frTop)
            side(x, y, right, y);
        if (record.FrameSides & frRight)
            side(right, y, right, bottom);
        if (record.FrameSides & frBottom)
            side(right, bottom, x, bottom);
        if (record.FrameSides & frLeft)
            side(x, bottom, x, y);
    }
    // q/Q keep the colours and line width of this block from leaking into later drawing.
    return "q\r" + block + "\rQ\r\n";
}

QByteArray TNaxPDFFilter::CheckMarkBlock(const TNaxDataRec& record) const
{
    const double w = Pt(record.DX);
    const double h = record.DY / ScreenDpi() * 72.0;
    // The mark is inset by a fifth of the box on every side. Its line width is an eighth of the
    // box height but no thinner than 0.75; for example, a 40-point box gets width 5.
    const double left = Pt(record.X) + w / 5;
    const double right = Pt(record.X) + w * 4 / 5;
    const double top = Flip(record.Y) - h / 5;
    const double bottom = Flip(record.Y) - h * 4 / 5;
    const auto point = [](double x, double y) { return PdfNumber(x) + ' ' + PdfNumber(y); };
    QByteArray block = "q\r" + PdfNumber(qMax(0.75, h / 8)) + " w " + PdfColour(record.MarkColor) + " RG\r";
    if (record.CheckMark == CheckMarkCross) {
        block += point(left, top) + " m " + point(right, bottom) + " l S\r";
        block += point(right, top) + " m " + point(left, bottom) + " l S\r";
    } else {
        // The tick runs from the middle of the left edge down to the bottom, one third of the way
        // across, then up to the top-right corner.
        block += point(left, (top + bottom) / 2) + " m " + point(left + (right - left) / 3, bottom) + " l "
            + point(right, top) + " l S\r";
    }
    return block + "Q\r\n";
}

// Fonts are keyed by name, bold and italic only, so every size of a face shares one entry, and its
// metrics come from the first use. The index is the entry's position in fonts_ and becomes the
// resource name /F<index>.
int TNaxPDFFilter::FontIndex(const TNaxFontInfo& font)
{
    const QString key = FontKey(font.name, font.Bold(), font.Italic());
    const auto found = fontIndex_.constFind(key);
    if (found != fontIndex_.constEnd())
        return found.value();
    FontEntry entry;
    entry.key = key;
    entry.metrics = CreateMetrics(FontTable(), font.name, font.size, font.style, font.charset, ScreenDpi());
    // Object numbers for the font and its descriptor are reserved now but written only in
    // EndDocument.
    entry.metrics.fontObject = NextObject();
    entry.metrics.descriptorObject = NextObject();
    fonts_.push_back(std::move(entry));
    const int index = static_cast<int>(fonts_.size()) - 1;
    fontIndex_.insert(key, index);
    return index;
}

QByteArray TNaxPDFFilter::TextBlock(const TNaxTextRec& text)
{
    anyText_ = true;
    const int fontIndex = FontIndex(text.Font);
    const TNaxFontMetrics& metrics = fonts_[fontIndex].metrics;
    const double x = Pt(text.X);
    const double yt = Flip(text.Y);
    const double lh = text.Height / ScreenDpi() * 72.0;
    const int size = text.Font.size;
    const QByteArray colour = PdfColour(text.Font.color);

    double tc = 0;
    if (!text.Text.isEmpty()) {
        // The natural width is the sum of the glyph widths, in thousandths of an em, scaled by the
        // point size. The gap to the measured width is spread over the characters. For example, 10
        // bytes summing to 5000 at size 10 give 50 points; a measured 55 points gives Tc 0.5.
        double natural = 0;
        for (const char c : text.Text)
            natural += metrics.Width(static_cast<unsigned char>(c));
        natural = natural * size / 1000.0;
        tc = Pt(text.Width) - natural;
        if (tc != 0)
            tc /= text.Text.size();
    }

    char fontLine[48];
    std::snprintf(fontLine, sizeof fontLine, "/F%d %d Tf", fontIndex, size);
    QByteArray block = "BT\r" + colour + " rg\r" + fontLine + "\r";
    // Character spacing outlives the text object, so a line that needs none must undo
    // what an earlier line of the page set.
    if (tc != 0 || currentTc_ != 0) {
        block += PdfNumber(tc) + " Tc\r";
        currentTc_ = tc;
    }
    // The text is positioned at the line's left and at its flipped top minus the line height,
    // raised by 3 points.
    block += PdfNumber(x) + ' ' + PdfNumber(yt - lh + 3) + " Td (" + PdfEscape(text.Text) + ") Tj\rET";

    const TNaxLineMetrics lines = metrics.LinesForSize(size);
    // Underline and strike-out are stroked as lines across the measured width, in the text colour.
    const auto line = [&](int thickness, double yl) {
        block += "\r" + colour + " RG\r" + Num(thickness) + " w " + PdfNumber(x) + ' ' + PdfNumber(yl)
            + " m\r" + PdfNumber(x + Pt(text.Width)) + ' ' + PdfNumber(yl) + " l\rS";
    };
    if (text.Font.Underline())
        line(lines.underlineThickness, yt - (text.Height + lines.underlinePosition) + 2);
    if (text.Font.StrikeOut())
        line(lines.strikeoutThickness, yt - (lh / 2 + lines.strikeoutPosition) + 2);
    return block + "\r\n";
}

int TNaxPDFFilter::WriteImage(const TNaxDataRec& record)
{
    if (BeforeSaveGraphic) {
        bool unique = true;
        int index = -1;
        // The callback may set unique to false to reuse an earlier image. An out-of-range index is
        // replaced by the first earlier image with the same name. If no earlier image is found, a
        // new one is written.
        BeforeSaveGraphic(record.Name, unique, index);
        if (!unique) {
            if (index < 0 || index >= static_cast<int>(images_.size())) {
                index = -1;
                for (std::size_t i = 0; i < imageNames_.size(); ++i)
                    if (imageNames_[i] == record.Name) {
                        index = static_cast<int>(i);
                        break;
                    }
            }
            if (index >= 0) {
                if (AfterSaveGraphic)
                    AfterSaveGraphic(record.Name, index);
                return index;
            }
        }
    }

    const int number = NextObject();
    images_.push_back(number);
    imageNames_.push_back(record.Name);
    const int index = static_cast<int>(images_.size()) - 1;

    QByteArray data;
    // JPEG is used only when it is requested and the encoding yields bytes; otherwise the raw RGB
    // pixels are stored uncompressed.
    bool jpeg = ExportImageFormat() == ifJPG;
    if (jpeg) {
        data = EncodeJpeg(record.Bitmap, JPEGQuality);
        jpeg = !data.isEmpty();
    }
    if (!jpeg)
        data = RawRgb(record.Bitmap);

    // Images are buffered, and their offsets are kept relative to the buffer. The real file offset
    // is only known once the page's content has been written.
    pageImages_.emplace_back(number, imageBuffer_.size());
    imageBuffer_ += Num(number) + " 0 obj\r\n<< /Type/XObject/Subtype/Image/Name/Img" + Num(index) + "/Width "
        + Num(record.Bitmap.width()) + "/Height " + Num(record.Bitmap.height())
        + "/BitsPerComponent 8/ColorSpace/DeviceRGB" + (jpeg ? "/Filter/DCTDecode" : "") + "/Length "
        + Num(data.size()) + "\r\n>>\r\nstream\r\n";
    imageBuffer_ += data;
    imageBuffer_ += "\r\nendstream\r\nendobj\r\n";
    if (AfterSaveGraphic)
        AfterSaveGraphic(record.Name, index);
    return index;
}

void TNaxPDFFilter::EndPage()
{
    for (const TNaxDataRec& record : dataRecs_) {
        // Records are emitted in order. Text records follow all data records, so text is painted
        // over frames, marks and images.
        ProcessPendingEvents();
        if (ExportFrames)
            content_ += FrameBlock(record);
        if (record.CheckMark != 0)
            content_ += CheckMarkBlock(record);
        if (record.PlainRichText) {
            for (const TNaxTextRec& text : record.RichTextLines)
                content_ += TextBlock(text);
        } else if (!record.Bitmap.isNull()) {
            const int index = WriteImage(record);
            const double top = Flip(record.Y);
            const double h = record.DY / ScreenDpi() * 72.0;
            // The cm matrix stretches the image's unit square to the display size, with its
            // bottom-left corner at the record's bottom-left.
            content_ += "q\r" + PdfNumber(Pt(record.DisplayWidth)) + " 0 0 "
                + PdfNumber(Pt(record.DisplayHeight)) + ' ' + PdfNumber(Pt(record.X)) + ' '
                + PdfNumber(top - h) + " cm\r/Img" + Num(index) + " Do\rQ\r\n";
        }
    }
    for (const TNaxTextRec& text : textRecs_) {
        ProcessPendingEvents();
        content_ += TextBlock(text);
    }

    WriteObject(pageObject_, "/Type /Page\r\n/Parent 2 0 R\r\n/Contents " + Ref(contentObject_));
    // The content object is left open for its stream. Its length is written as a separate object
    // afterwards, holding the content size.
    WriteObject(contentObject_, "<< /Length " + Ref(lengthObject_) + " >>", true);
    Write("stream\r\n" + content_ + "\r\nendstream\r\nendobj\r\n");
    WriteObject(lengthObject_, Num(content_.size()));
    for (const auto& [number, offset] : pageImages_)
        xref_[number] = length_ + offset;
    Write(imageBuffer_);

    content_.clear();
    imageBuffer_.clear();
    pageImages_.clear();
    TNaxExportFilter::EndPage();
}

QByteArray TNaxPDFFilter::InfoBody() const
{
    // The bias is the zone's standard offset in minutes with its sign inverted; for example, UTC+1
    // gives −60. Daylight saving is not applied to it.
    const int bias = -TimeZone.standardTimeOffset(created_) / 60;
    const QDateTime local = created_.toTimeZone(TimeZone);
    // An explicit Title wins; otherwise the report's title is used, and with no report the title
    // is empty.
    const QString title = !Title.isEmpty() ? Title : (report_ ? report_->title : QString());
    QByteArray body = "/Author " + InfoString(Author)
        + "\r\n/CreationDate (D:" + local.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
        + PdfTimeZone(bias) + ")\r\n/Keywords " + InfoString(Keywords) + "\r\n/Creator " + InfoString(Creator)
        + "\r\n/Title " + InfoString(title) + "\r\n";
    if (!Subject.isEmpty())
        body += "/Subject " + InfoString(Subject) + "\r\n";
    // The inner parentheses are escaped with backslashes so they stay inside the literal string.
    body += "/Producer (NaxExportFilters V1.24 for ReportEngine \\(www.dotarix.cz\\))";
    return body;
}

void TNaxPDFFilter::EndDocument()
{
    const int pageCount = report_ ? static_cast<int>(report_->pages.size()) : 0;
    // All pages share one MediaBox, which is the size of the last page begun, and inherit the
    // shared resources object.
    WriteObject(PageTreeObject,
        "/Type /Pages\r\n/Count " + Num(pageCount) + "\r\n/MediaBox [0 0 " + PdfNumber(Pt(pageWidth_)) + ' '
            + PdfNumber(Pt(pageHeight_)) + "]\r\n/Kids [" + kids_.trimmed() + "]\r\n/Resources 5 0 R");

    // A document without text still gets one registered font, so the font dictionary of the
    // resources is never empty.
    if (!anyText_) {
        TNaxFontInfo arial;
        arial.name = QStringLiteral("Arial");
        arial.size = 10;
        arial.charset = 1;
        FontIndex(arial);
    }

    QByteArray resources = "/Font <<\r\n";
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        resources += "/F" + Num(qint64(i)) + ' ' + Ref(fonts_[i].metrics.fontObject) + "\r\n";
    resources += ">>\r\n/ProcSet 4 0 R";
    if (!images_.empty()) {
        resources += "\r\n/XObject <<";
        for (std::size_t i = 0; i < images_.size(); ++i)
            resources += "\r\n/Img" + Num(qint64(i)) + ' ' + Ref(images_[i]);
        resources += " >>";
    }
    WriteObject(ResourcesObject, resources);
    WriteObject(ProcSetObject, ExportImages ? "[/PDF /Text /ImageC]" : "[/PDF /Text]");

    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        const FontEntry& font = fonts_[i];
        const TNaxFontMetrics& m = font.metrics;
        // A font without a file is described but not embedded; no object number is taken
        // for it, so the cross-reference table never points at an object that is not there.
        const std::optional<QByteArray> file = FontTable().FindFontFile(font.key);
        // The file object number is taken only when the font file exists.
        const int fileObject = file ? NextObject() : 0;
        const QByteArray key = PdfName(ToWindows1250(font.key));

        QByteArray widths;
        // Widths cover the codes 32 to 255, which is 224 entries matching FirstChar and LastChar.
        for (int code = 32; code < 256; ++code) {
            if (code > 32)
                widths += ' ';
            widths += Num(m.Width(static_cast<unsigned char>(code)));
        }
        WriteObject(m.fontObject,
            "/Type /Font\r\n/Subtype /TrueType\r\n/Name /F" + Num(qint64(i)) + "\r\n/BaseFont /" + key
                + "\r\n/Encoding 6 0 R\r\n/FirstChar 32\r\n/LastChar 255\r\n/Widths [" + widths
                + "]\r\n/FontDescriptor " + Ref(m.descriptorObject));

        char box[96];
        std::snprintf(
            box, sizeof box, "/FontBBox [%d %d %d %d]", m.BBoxLeft, m.BBoxBottom, m.BBoxRight, m.BBoxTop);
        QByteArray descriptor = "/Type /FontDescriptor\r\n/FontName /" + key + "\r\n/Flags " + Num(m.Flags)
            + "\r\n" + box + "\r\n/Ascent " + Num(m.Ascent) + "\r\n/Descent " + Num(m.Descent)
            + "\r\n/CapHeight " + Num(m.CapHeight) + "\r\n/AvgWidth " + Num(m.AvgWidth) + "\r\n/MaxWidth "
            + Num(m.MaxWidth) + "\r\n/StemV " + Num(m.StemV) + "\r\n/ItalicAngle " + Num(m.ItalicAngle);
        if (file)
            descriptor += "\r\n/FontFile2 " + Ref(fileObject);
        WriteObject(m.descriptorObject, descriptor);

        if (file) {
            xref_[fileObject] = length_;
            // The file is embedded uncompressed, so Length and Length1 are both its size.
            Write(Num(fileObject) + " 0 obj\r\n<</Length " + Num(file->size()) + " /Length1 "
                + Num(file->size()) + " >>\r\nstream\n");
            Write(*file);
            Write("\nendstream\r\nendobj\r\n");
        }
    }

    WriteObject(InfoObject, InfoBody());

    const qint64 xrefOffset = length_;
    // The table covers objects 0 to counter_, with object 0 as the head of the free list. Numbers
    // that were never written are listed as free with generation 65535.
    QByteArray table = "xref\r\n0 " + Num(counter_ + 1) + "\r\n0000000000 65535 f\r\n";
    for (int number = 1; number <= counter_; ++number) {
        const auto entry = xref_.find(number);
        char line[32];
        if (entry != xref_.end())
            std::snprintf(
                line, sizeof line, "%.10lld %.5d %s\r\n", static_cast<long long>(entry->second), 0, "n");
        else
            std::snprintf(line, sizeof line, "%.10d %.5d %s\r\n", 0, 65535, "f");
        table += line;
    }
    Write(table);
    Write("trailer\r\n<<\r\n/Root 1 0 R\r\n/Info 3 0 R\r\n/Size " + Num(counter_ + 1)
        + "\r\n>>\r\nstartxref\r\n" + Num(xrefOffset) + "\r\n%%EOF");

    // Font, image and offset state is dropped, so a later BeginDocument starts from empty lists.
    fonts_.clear();
    fontIndex_.clear();
    images_.clear();
    imageNames_.clear();
    xref_.clear();
    TNaxExportFilter::EndDocument();
}

} // namespace dotarix
