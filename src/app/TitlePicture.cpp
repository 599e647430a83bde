/*
 * Builds the faint title picture from one or two logo files. Each logo is first rendered 1024
 * pixels wide onto the key colour. Compose turns the logos back into transparent layers, fits them
 * into fixed areas of the lower right canvas, and keys the result again. Blend then mixes every
 * logo pixel with the page background and replaces key pixels with the background. Build chains
 * these steps and returns a null image when there is no first logo or the colour depth is 8 or
 * less.
 */
#include "app/TitlePicture.h"

#include "platform/Error.h"

#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace dotarix::TitlePicture {

namespace {

constexpr int Margin = 14; // 1024 / 75, rounded
constexpr int MaxLogoHeight = 8 * Width; // a degenerate aspect ratio must not allocate a huge bitmap

int Round(double value)
{
    return static_cast<int>(std::lround(value));
}

// Renders into a transparent layer first and only then onto the key colour: anti-aliased edges
// would otherwise mix with the key colour and leave a tinted fringe after the blend.
QImage KeyOut(const QImage& layer)
{
    QImage result(layer.size(), QImage::Format_RGB32);
    const QImage plain = layer.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < plain.width(); ++x) {
            // Pixels that are at least half opaque become solid logo colour without their alpha.
            // Everything else becomes the key colour.
            if (qAlpha(in[x]) < 128) {
                out[x] = KeyColour;
                continue;
            }
            QRgb colour = qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
            if (colour == KeyColour) // a logo pixel that happens to be the key colour stays visible
                colour = qRgb(0xCB, 0x00, 0xFD);
            out[x] = colour;
        }
    }
    return result;
}

// The key-coloured image back as a transparent layer, for smooth scaling.
QImage Layer(const QImage& keyed)
{
    QImage layer = keyed.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < layer.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            // The alpha byte is forced to FF, so the test matches the key colour whatever alpha
            // the pixel carries.
            if ((line[x] | 0xFF000000) == KeyColour)
                line[x] = 0;
        }
    }
    return layer;
}

} // namespace

QImage RenderLogo(const QString& path, double scale)
{
    QSvgRenderer svg;
    QImage picture;
    QSizeF natural;
    // An SVG file that fails to load or is invalid is not rejected here. It is passed to
    // QImageReader, and a read failure there throws.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) && svg.load(path) && svg.isValid()) {
        natural = svg.viewBoxF().size();
        if (natural.isEmpty())
            natural = svg.defaultSize();
    } else {
        QImageReader reader(path);
        picture = reader.read();
        if (picture.isNull())
            throw Error(QStringLiteral("Nelze načíst obrázek %1: %2").arg(path, reader.errorString()));
        natural = picture.size();
    }
    if (natural.width() <= 0 || natural.height() <= 0)
        throw Error(QStringLiteral("Nelze načíst obrázek %1: prázdný obrázek").arg(path));

    // Scales far outside 0..2 draw nothing or only a magnified corner; keep the arithmetic sane.
    scale = std::clamp(scale, 0.0, 16.0);
    // The height keeps the aspect ratio at a width of 1024. For example, a 200 x 100 logo gives
    // 512.
    const int height = std::clamp(Round(natural.height() * Width / natural.width()), 1, MaxLogoHeight);
    // The margin is applied on both sides. With scale 0.8 and height 512, the margins are 205 and
    // 102, so the target is 614 x 308. Any scale of 0.5 or less leaves an empty target.
    const int marginX = Round(Width - Width * scale);
    const int marginY = Round(height - height * scale);
    const QRect target(QPoint(marginX, marginY), QPoint(Width - marginX - 1, height - marginY - 1));

    QImage layer(Width, height, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // When the target is empty, nothing is drawn and the whole layer becomes key colour.
    if (target.isValid()) {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (picture.isNull())
            svg.render(&painter, QRectF(target));
        else
            painter.drawImage(target, picture);
    }
    return KeyOut(layer);
}

QRect FirstLogoArea(bool withSecondLogo)
{
    // Without a second logo, the area runs from (526, 304) to (1009, 565).
    if (!withSecondLogo)
        return QRect(
            QPoint(Width / 2 + Margin, Height / 2 + Margin), QPoint(Width - Margin - 1, Height - Margin - 1));
    // With a second logo, the area from x 355 to 1010 is split into two halves 14 pixels apart:
    // the first half spans x 355 to 674 and the second spans 689 to 1009, both from y 372.
    const int left = Width / 3 + Margin;
    const int right = Width - Margin;
    return QRect(QPoint(left, (Height / 3) * 2 - Margin),
        QPoint(left + (right - left) / 2 - Margin / 2 - 1, Height - Margin - 1));
}

QRect SecondLogoArea()
{
    const int left = Width / 3 + Margin;
    const int right = Width - Margin;
    return QRect(QPoint(left + (right - left) / 2 + Margin / 2, (Height / 3) * 2 - Margin),
        QPoint(right - 1, Height - Margin - 1));
}

QRect FitCentred(const QSize& size, const QRect& area)
{
    // An empty size or area gives a null rectangle, which draws nothing.
    if (size.isEmpty() || area.isEmpty())
        return {};
    // Example: a 1024 x 512 logo in a 484 x 262 area fits as 484 x 242 with a vertical offset of
    // 10.
    const QSize fitted = size.scaled(area.size(), Qt::KeepAspectRatio);
    const QPoint offset((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2);
    return QRect(area.topLeft() + offset, fitted);
}

QImage Compose(const QImage& logo, const QImage& logo2)
{
    QImage canvas(Width, Height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The presence of a second logo decides which area the first logo uses, even when the
        // first logo is null.
        const bool two = !logo2.isNull();
        if (!logo.isNull())
            painter.drawImage(FitCentred(logo.size(), FirstLogoArea(two)), Layer(logo));
        if (two)
            painter.drawImage(FitCentred(logo2.size(), SecondLogoArea()), Layer(logo2));
    }
    return KeyOut(canvas);
}

QImage Blend(const QImage& composition, const QColor& background)
{
    const QRgb bg = background.rgb();
    QImage result = composition.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x] | 0xFF000000;
            if (pixel == KeyColour) {
                line[x] = bg;
                continue;
            }
            // The weights sum to 255, and dividing by 256 slightly darkens the result. Example:
            // logo channel 0 over background 255 gives 185 * 255 / 256 = 184.
            line[x] = qRgb((70 * qRed(pixel) + 185 * qRed(bg)) / 256,
                (70 * qGreen(pixel) + 185 * qGreen(bg)) / 256, (70 * qBlue(pixel) + 185 * qBlue(bg)) / 256);
        }
    }
    return result;
}

QImage Build(const QString& logoPath, double logoScale, const QString& logo2Path, double logo2Scale,
    const QColor& background, int colourDepth)
{
    // A second logo path that is empty simply leaves logo2 null, and Compose then places the first
    // logo alone.
    if (colourDepth <= 8 || logoPath.isEmpty())
        return {};
    const QImage logo = RenderLogo(logoPath, logoScale);
    const QImage logo2 = logo2Path.isEmpty() ? QImage() : RenderLogo(logo2Path, logo2Scale);
    return Blend(Compose(logo, logo2), background);
}

} // namespace dotarix::TitlePicture
