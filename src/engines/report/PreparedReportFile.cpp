/*
 * Turns a TPreparedReport into bytes and back through QDataStream, with the stream version fixed
 * to Qt_6_0 on both sides. The layout is the signature, the title, a page count, then for each
 * page its size and object count. Each object follows as its kind, the fields common to all
 * objects, and the fields specific to that kind. LoadPreparedReport must read the fields in
 * exactly the order SavePreparedReport writes them. The loader uses Reader, which throws Error on
 * the first failed read, on a count larger than the remaining bytes can hold, on an unknown kind,
 * and on trailing bytes.
 */
#include "engines/report/PreparedReportFile.h"

#include "engines/report/ReportObjects.h"
#include "platform/Error.h"

#include <QDataStream>
#include <QIODevice>

namespace dotarix {

namespace {

constexpr quint32 Signature = 0x44525031; // "DRP1"

// The field order here must match Reader::Font.
void WriteFont(QDataStream& out, const TReportFont& font)
{
    out << font.name << qint32(font.size) << font.color << quint32(font.style) << qint32(font.charset);
}

// Reads with the stream's own checks and fails on the first short or damaged value.
class Reader {
public:
    // bytes_ is declared before in_, so the stream opens over the already-bound reference; the
    // caller's array must outlive the Reader.
    explicit Reader(const QByteArray& bytes)
        : bytes_(bytes)
        , in_(bytes_)
    {
        // This must be the same version SavePreparedReport sets, or values would be decoded with
        // another layout.
        in_.setVersion(QDataStream::Qt_6_0);
    }

    template <class T> T Read()
    {
        T value {};
        in_ >> value;
        Check();
        return value;
    }

    // A count of items that each take at least `least` bytes of what is left.
    quint32 Count(int least)
    {
        // Bounds a count before any loop runs: for example, 1000 pages at a least of 20 bytes need
        // 20000 bytes, so a file with 500 bytes left throws instead of looping.
        const quint32 count = Read<quint32>();
        const qint64 left = bytes_.size() - in_.device()->pos();
        // The product is taken in qint64, so a huge quint32 count cannot overflow it.
        if (qint64(count) * least > left)
            throw Error(QStringLiteral("Soubor sestavy je poškozený (neplatný počet položek)."));
        return count;
    }

    TReportFont Font()
    {
        TReportFont font;
        font.name = Read<QString>();
        font.size = Read<qint32>();
        font.color = Read<QColor>();
        font.style = Read<quint32>();
        font.charset = Read<qint32>();
        return font;
    }

    void Check()
    {
        // Any read that ran short or found bad data leaves the status at something other than Ok,
        // and that read throws here.
        if (in_.status() != QDataStream::Ok)
            throw Error(QStringLiteral("Soubor sestavy je poškozený nebo neúplný."));
    }

    bool AtEnd() const { return in_.atEnd(); }

private:
    const QByteArray& bytes_;
    QDataStream in_;
};

} // namespace

// Line, Band and SubReport fall to the default case, so only their kind and common fields are
// written.
QByteArray SavePreparedReport(const TPreparedReport& report)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << Signature << report.title << quint32(report.pages.size());
    for (const TPreparedPage& page : report.pages) {
        out << page.size << quint32(page.objects.size());
        for (const auto& object : page.objects) {
            // The kind is written first so that the loader can create the matching object before
            // reading the rest.
            out << qint32(object->Kind()) << object->name << object->bounds << qint32(object->frameSides)
                << object->frameWidth << object->frameColor << object->fillColor;
            switch (object->Kind()) {
            case TReportObjectKind::Memo: {
                const auto& memo = static_cast<const TReportMemo&>(*object);
                WriteFont(out, memo.font);
                out << memo.lines << memo.lineHeight << memo.gapX << memo.gapY << qint32(memo.rotation)
                    << memo.lineOffsets;
                break;
            }
            case TReportObjectKind::CheckBox: {
                const auto& box = static_cast<const TReportCheckBox&>(*object);
                out << box.value << qint32(box.markStyle) << box.markColor;
                break;
            }
            case TReportObjectKind::Picture: {
                const auto& picture = static_cast<const TReportPicture&>(*object);
                out << picture.image << picture.keepAspect;
                break;
            }
            case TReportObjectKind::Shape: {
                const auto& shape = static_cast<const TReportShape&>(*object);
                out << qint32(shape.shape) << shape.penColor << shape.penWidth << shape.brushColor;
                break;
            }
            case TReportObjectKind::RichText: {
                const auto& rich = static_cast<const TReportRichText&>(*object);
                out << rich.html << rich.plainLines;
                break;
            }
            default:
                break;
            }
        }
    }
    return bytes;
}

TPreparedReport LoadPreparedReport(const QByteArray& bytes)
{
    Reader in(bytes);
    // The size test gives files shorter than the signature the "not a prepared report" error
    // rather than the "damaged" one from Read.
    if (bytes.size() < 4 || in.Read<quint32>() != Signature)
        throw Error(QStringLiteral("Soubor není připravená sestava."));
    TPreparedReport report;
    report.title = in.Read<QString>();
    // Each page takes at least 20 bytes of what is left; each object checked below takes at least
    // 40.
    const quint32 pages = in.Count(20);
    for (quint32 p = 0; p < pages; ++p) {
        TPreparedPage& page = report.AddPage(in.Read<QSizeF>());
        const quint32 objects = in.Count(40);
        for (quint32 o = 0; o < objects; ++o) {
            const qint32 kind = in.Read<qint32>();
            std::unique_ptr<TReportObject> object;
            // Any kind value outside this list stops the load with an Error that includes the
            // value.
            switch (static_cast<TReportObjectKind>(kind)) {
            case TReportObjectKind::Memo:
                object = std::make_unique<TReportMemo>();
                break;
            case TReportObjectKind::CheckBox:
                object = std::make_unique<TReportCheckBox>();
                break;
            case TReportObjectKind::Line:
                object = std::make_unique<TReportLine>();
                break;
            case TReportObjectKind::Picture:
                object = std::make_unique<TReportPicture>();
                break;
            case TReportObjectKind::Shape:
                object = std::make_unique<TReportShape>();
                break;
            case TReportObjectKind::RichText:
                object = std::make_unique<TReportRichText>();
                break;
            case TReportObjectKind::Band:
                object = std::make_unique<TReportBand>();
                break;
            case TReportObjectKind::SubReport:
                object = std::make_unique<TReportSubReport>();
                break;
            default:
                throw Error(QStringLiteral("Soubor sestavy obsahuje neznámý druh objektu (%1).").arg(kind));
            }
            // The common fields are read in the same order as SavePreparedReport writes them.
            object->name = in.Read<QString>();
            object->bounds = in.Read<QRectF>();
            object->frameSides = in.Read<qint32>();
            object->frameWidth = in.Read<double>();
            object->frameColor = in.Read<QColor>();
            object->fillColor = in.Read<QColor>();
            switch (object->Kind()) {
            case TReportObjectKind::Memo: {
                auto& memo = static_cast<TReportMemo&>(*object);
                memo.font = in.Font();
                memo.lines = in.Read<QStringList>();
                memo.lineHeight = in.Read<double>();
                memo.gapX = in.Read<double>();
                memo.gapY = in.Read<double>();
                memo.rotation = in.Read<qint32>();
                memo.lineOffsets = in.Read<QList<double>>();
                break;
            }
            case TReportObjectKind::CheckBox: {
                auto& box = static_cast<TReportCheckBox&>(*object);
                box.value = in.Read<QString>();
                // Only 1 gives Cross; any other stored value is read as Tick.
                box.markStyle = in.Read<qint32>() == 1 ? TCheckMarkStyle::Cross : TCheckMarkStyle::Tick;
                box.markColor = in.Read<QColor>();
                break;
            }
            case TReportObjectKind::Picture: {
                auto& picture = static_cast<TReportPicture&>(*object);
                picture.image = in.Read<QImage>();
                picture.keepAspect = in.Read<bool>();
                break;
            }
            case TReportObjectKind::Shape: {
                auto& shape = static_cast<TReportShape&>(*object);
                const qint32 kindOfShape = in.Read<qint32>();
                // 1 gives RoundRectangle and 2 Ellipse; any other value falls back to Rectangle.
                shape.shape = kindOfShape == 1
                    ? TShapeKind::RoundRectangle
                    : (kindOfShape == 2 ? TShapeKind::Ellipse : TShapeKind::Rectangle);
                shape.penColor = in.Read<QColor>();
                shape.penWidth = in.Read<double>();
                shape.brushColor = in.Read<QColor>();
                break;
            }
            case TReportObjectKind::RichText: {
                auto& rich = static_cast<TReportRichText&>(*object);
                rich.html = in.Read<QString>();
                rich.plainLines = in.Read<QStringList>();
                break;
            }
            default:
                break;
            }
            // The object is added only after all of its fields are read; if a read throws, the
            // whole report is discarded.
            page.objects.push_back(std::move(object));
        }
    }
    // Bytes left after the last page mean the counts and the data disagree, so the file is
    // refused.
    if (!in.AtEnd())
        throw Error(QStringLiteral("Soubor sestavy je poškozený (data za koncem sestavy)."));
    return report;
}

} // namespace dotarix
