/*
 * Tests the title-picture pipeline one stage at a time and then as a whole. RenderLogo draws an
 * SVG, or a raster image as fallback, into an image 1024 pixels wide whose height keeps the source
 * aspect, and a scale below one leaves margins in KeyColour. FitCentred places a size inside one
 * of the fixed logo areas, and Compose puts one or two rendered logos on a 1024 x 580 canvas.
 * Blend swaps KeyColour for the background, Build runs all of these from file paths and a colour
 * depth, and unreadable files make RenderLogo throw Error.
 */
#include "app/TitlePicture.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace dotarix;

namespace {

const QString Square = QStringLiteral(DOTARIX_TEST_DATA_DIR "/square-red.svg");
const QString Wide = QStringLiteral(DOTARIX_TEST_DATA_DIR "/wide-blue.svg");
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;

struct PixelCase {
    int x;
    int y;
    QRgb expected;
};

// Each probe is ORed with an opaque alpha so that a pixel read from a format carrying alpha still
// equals the opaque Red, Blue and KeyColour values; the coordinates go into the failure message.
void ExpectPixels(const QImage& image, std::initializer_list<PixelCase> cases)
{
    for (const PixelCase& c : cases)
        EXPECT_EQ(image.pixel(c.x, c.y) | 0xFF000000, c.expected) << c.x << "," << c.y;
}

} // namespace

TEST(TitlePicture, LogoBitmapWidthAspectAndScaleMargins)
{
    const QImage full = TitlePicture::RenderLogo(Square, 1.0);
    EXPECT_EQ(full.size(), QSize(1024, 1024));
    ExpectPixels(full, { { 2, 2, Red }, { 512, 512, Red }, { 1021, 1021, Red } });

    // Scale 0.75: 256 pixels of margin on every side.
    const QImage scaled = TitlePicture::RenderLogo(Square, 0.75);
    // The probes sit a few pixels either side of the drawn span from 256 to 768, away from its
    // antialiased edges.
    ExpectPixels(scaled,
        { { 250, 512, TitlePicture::KeyColour }, { 262, 512, Red }, { 512, 250, TitlePicture::KeyColour },
            { 760, 760, Red }, { 775, 512, TitlePicture::KeyColour } });

    const QImage wide = TitlePicture::RenderLogo(Wide, 1.0);
    EXPECT_EQ(wide.size(), QSize(1024, 512));

    // Below one half the margins cross: nothing is drawn, nothing breaks.
    const QImage none = TitlePicture::RenderLogo(Square, 0.25);
    ExpectPixels(none, { { 512, 512, TitlePicture::KeyColour } });
}

TEST(TitlePicture, AreasAndCentredFit)
{
    EXPECT_EQ(TitlePicture::FirstLogoArea(false), QRect(QPoint(526, 304), QPoint(1009, 565)));
    EXPECT_EQ(TitlePicture::FirstLogoArea(true), QRect(QPoint(355, 372), QPoint(674, 565)));
    EXPECT_EQ(TitlePicture::SecondLogoArea(), QRect(QPoint(689, 372), QPoint(1009, 565)));

    struct Case {
        QSize size;
        QRect area;
        QRect expected;
    };
    // Each fit keeps the aspect and centres the spare room: 200 x 100 in a 100 x 100 area at (10,
    // 10) scales to 100 x 50 at y 10 + (100 - 50) / 2 = 35, and a 1024 square in the 484 x 262
    // first area becomes 262 x 262 at x 526 + (484 - 262) / 2 = 637. A zero side gives a null
    // rectangle.
    const Case cases[] = {
        { { 100, 100 }, QRect(0, 0, 200, 100), QRect(50, 0, 100, 100) },
        { { 200, 100 }, QRect(10, 10, 100, 100), QRect(10, 35, 100, 50) },
        { { 1024, 1024 }, QRect(526, 304, 484, 262), QRect(637, 304, 262, 262) },
        { { 0, 100 }, QRect(0, 0, 10, 10), QRect() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitlePicture::FitCentred(c.size, c.area), c.expected);
}

TEST(TitlePicture, ComposeOneAndTwoLogos)
{
    const QImage square = TitlePicture::RenderLogo(Square, 1.0);
    // With a null second image the first logo takes the wide area alone, so the red square spans x
    // 637 to 898 and y 304 to 565, which the probes bracket.
    const QImage one = TitlePicture::Compose(square, QImage());
    EXPECT_EQ(one.size(), QSize(1024, 580));
    // One logo: a 262 x 262 square centred in the lower right quarter.
    ExpectPixels(one,
        { { 768, 435, Red }, { 640, 306, Red }, { 895, 563, Red }, { 630, 435, TitlePicture::KeyColour },
            { 905, 435, TitlePicture::KeyColour }, { 768, 300, TitlePicture::KeyColour },
            { 10, 10, TitlePicture::KeyColour } });

    const QImage two = TitlePicture::Compose(square, TitlePicture::RenderLogo(Wide, 1.0));
    // The square fills the height of the left half (194 x 194 at x 418); the wide logo is
    // limited by the width of the right half (321 x 160, centred vertically at y 389).
    ExpectPixels(two,
        { { 515, 469, Red }, { 410, 469, TitlePicture::KeyColour }, { 630, 469, TitlePicture::KeyColour },
            { 849, 469, Blue }, { 849, 380, TitlePicture::KeyColour }, { 849, 560, TitlePicture::KeyColour },
            { 692, 469, Blue }, { 682, 469, TitlePicture::KeyColour } });
}

TEST(TitlePicture, BlendOntoBackground)
{
    const QColor background(240, 240, 240);
    QImage composition(2, 1, QImage::Format_RGB32);
    composition.setPixel(0, 0, TitlePicture::KeyColour);
    composition.setPixel(1, 0, Red);
    const QImage blended = TitlePicture::Blend(composition, background);
    EXPECT_EQ(blended.pixel(0, 0), background.rgb());
    // (70 * 255 + 185 * 240) / 256 = 243, (70 * 0 + 185 * 240) / 256 = 173
    EXPECT_EQ(blended.pixel(1, 0), qRgb(243, 173, 173));
}

TEST(TitlePicture, BuildNeedsColoursAndAFirstLogo)
{
    const QColor background(Qt::white);
    // Depth 8 gives a null picture even with both logos, and a missing first logo does too at
    // depth 32. The red centre then blends as (70 * 255 + 185 * 255) / 256 = 254 red and 185 * 255
    // / 256 = 184 green and blue.
    EXPECT_TRUE(TitlePicture::Build(Square, 1.0, Wide, 1.0, background, 8).isNull());
    EXPECT_TRUE(TitlePicture::Build(QString(), 1.0, Wide, 1.0, background, 32).isNull());
    const QImage picture = TitlePicture::Build(Square, 1.0, QString(), 1.0, background, 24);
    ASSERT_EQ(picture.size(), QSize(1024, 580));
    EXPECT_EQ(picture.pixel(10, 10), background.rgb());
    EXPECT_EQ(picture.pixel(768, 435), qRgb((70 * 255 + 185 * 255) / 256, 184, 184));
}

TEST(TitlePicture, RasterFallbackAndUnreadableFiles)
{
    QTemporaryDir dir;
    QImage green(40, 20, QImage::Format_RGB32);
    green.fill(qRgb(0, 128, 0));
    const QString png = dir.filePath("logo.png");
    ASSERT_TRUE(green.save(png));
    const QImage logo = TitlePicture::RenderLogo(png, 1.0);
    // The 40 x 20 PNG keeps its 2:1 aspect, so it fills 1024 x 512 like the wide SVG.
    EXPECT_EQ(logo.size(), QSize(1024, 512));
    ExpectPixels(logo, { { 512, 256, qRgb(0, 128, 0) } });

    QFile broken(dir.filePath("broken.svg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<svg");
    broken.close();
    for (const QString& path :
        { dir.filePath("missing.svg"), broken.fileName(), dir.filePath("missing.png") })
        EXPECT_THROW(TitlePicture::RenderLogo(path, 1.0), Error) << path.toStdString();
}
