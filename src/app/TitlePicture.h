#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

namespace dotarix {

// The picture shown faintly behind the programme page of the application form: one or two
// programme logos placed in the lower right part of a 1024 x 580 canvas and blended onto the
// page background.
namespace TitlePicture {

constexpr int Width = 1024;
constexpr int Height = 580;
// Pixels of this colour are "no logo here" in the logo bitmaps and the composition.
inline constexpr QRgb KeyColour = 0xFFCB00FE;

// A logo file (SVG, or any image Qt reads) rendered 1024 pixels wide on the key colour, its
// height following the file's aspect ratio, shrunk inside margins of 1024 - 1024 * scale
// horizontally and h - h * scale vertically. Throws Error when the file cannot be read.
QImage RenderLogo(const QString& path, double scale);

// Where the logos go: both halves of the lower right area with a second logo, otherwise the
// lower right quarter. Rectangles are right/bottom exclusive.
QRect FirstLogoArea(bool withSecondLogo);
QRect SecondLogoArea();

// The largest rectangle of the given size's aspect ratio that fits into area, centred in it.
QRect FitCentred(const QSize& size, const QRect& area);

// The 1024 x 580 key-coloured canvas with the logos placed; logo2 may be null.
QImage Compose(const QImage& logo, const QImage& logo2);

// Every pixel that is not the key colour becomes (70 * logo + 185 * background) / 256 per
// channel; key-coloured pixels take the background.
QImage Blend(const QImage& composition, const QColor& background);

// The whole picture from the configuration's logo files; null when there is no first logo or
// the screen shows no more than 256 colours (the faint blend would be unreadable there).
QImage Build(const QString& logoPath, double logoScale, const QString& logo2Path, double logo2Scale,
    const QColor& background, int colourDepth);

} // namespace TitlePicture

} // namespace dotarix
