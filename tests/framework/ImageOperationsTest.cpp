// Solid, tinted, scaled and cut images, the orientation fix, JPEG size limits and BMP export.
#include "framework/UIImageZQUIImage.h"
#include "framework/UIImagecompressionSize.h"
#include "framework/UIImagenuvo.h"
#include "framework/UIImageutils.h"
#include "framework/__stretch_index.h"
#include "ui/Screen.h"
#include "ui/View.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace ui;

namespace {
// A w x h image whose pixel (x, y) is red 40x, green 40y, blue 255, opaque.
Image coordinates(int w, int h)
{
    // Each colour encodes the pixel's own position, so a moved or swapped pixel can be told from
    // its neighbours. At 3 x 2 the reds are 0, 40, 80 and the greens 0, 40. Keep w and h at 7 or
    // less: 40 * 7 = 280 no longer fits a channel.
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.setPixel(x, y, qRgb(40 * x, 40 * y, 255));
    // At scale 1 points and pixels are the same, so sizes can be compared directly.
    return Image(pixels, 1);
}

// Signed, because the BMP height is stored as a negative number. The caller must leave four bytes
// after `offset`; nothing is checked here.
qint32 int32At(const QByteArray &data, int offset)
{
    return qFromLittleEndian<qint32>(data.constData() + offset);
}

// A JPEG with an EXIF orientation tag of `value` right after its start marker.
QByteArray jpegWithOrientation(const Image &image, int value)
{
    const QByteArray plain = image.jpegData(1.0);
    // The segment length 0x22 = 34 counts its own two bytes plus 6 (Exif mark) + 8 (header) + 2
    // (entry count) + 12 (one entry) + 4 (closing offset). The byte count is passed explicitly
    // because the literal holds zero bytes, at which a plain C string would end.
    QByteArray exif("\xFF\xE1\x00\x22"
                    "Exif\x00\x00"
                    "II\x2A\x00\x08\x00\x00\x00"
                    "\x01\x00"
                    "\x12\x01\x03\x00\x01\x00\x00\x00",
        4 + 6 + 8 + 2 + 8);
    // The value goes in as the low byte of a little-endian field, then four zero bytes say that no
    // further directory follows.
    exif.append(char(value)).append(QByteArray(3, '\0')).append(QByteArray(4, '\0'));
    // The first two bytes are the JPEG start marker; the segment goes between them and the
    // untouched rest.
    return plain.left(2) + exif + plain.mid(2);
}
}  // namespace

TEST(ImageCreation, SolidImagesAndTheirScales)
{
    const Image dot = UIImageutils::imageWithColor(Color::red(), Size(1, 1));
    EXPECT_EQ(dot.size(), Size(1, 1));
    EXPECT_EQ(dot.scale(), Screen::scale());
    EXPECT_EQ(UIImagenuvo::imageWithColor(Color::red(), Size(1, 1)), dot);
    // A side of zero gives a null image rather than an empty bitmap.
    EXPECT_TRUE(UIImageutils::imageWithColor(Color::red(), Size(0, 4)).isNull());
    // Five points and five pixels: this helper works at scale 1, unlike the one above, which takes
    // the screen's scale.
    const Image five = UIImageZQUIImage::imageFromColor(Color::blue());
    EXPECT_EQ(five.size(), Size(5, 5));
    EXPECT_EQ(five.pixels().size(), QSize(5, 5));
    EXPECT_EQ(QColor(five.pixels().pixel(2, 2)), QColor(Qt::blue));
}

TEST(ImageCreation, HighlightDarkensOnlyOpaquePixels)
{
    QImage pixels(2, 1, QImage::Format_ARGB32_Premultiplied);
    pixels.setPixel(0, 0, qRgb(255, 255, 255));
    pixels.setPixel(1, 0, qRgba(0, 0, 0, 0));
    // Scale 2 goes in so that a result falling back to 1 or to the screen's scale would show.
    const Image dark = UIImageutils::highlightImage(Image(pixels, 2));
    EXPECT_EQ(dark.scale(), 2);
    const QColor lit = dark.pixels().pixelColor(0, 0);
    // White keeps 54 percent of its brightness: 255 * 0.54 = 137.7. The tolerance covers rounding
    // in the blend.
    EXPECT_NEAR(lit.red(), 255 * 0.54, 2);
    EXPECT_EQ(lit.alpha(), 255);
    // The darkening must not spill onto the clear pixel, or a cut-out icon would get a grey box.
    EXPECT_EQ(dark.pixels().pixelColor(1, 0).alpha(), 0);
}

TEST(ImageCreation, TintingKeepsTheImageTransparencyInEveryMode)
{
    // Left half opaque grey, right half transparent.
    QImage pixels(4, 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the right half has to be cleared explicitly.
    pixels.fill(Qt::transparent);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            pixels.setPixel(x, y, qRgb(60, 60, 60));
    const Image image(pixels, 1);
    const Color orange = Color::rgb(255, 145, 0);
    // Destination-in alone: a flat silhouette in the colour.
    const QImage flat = UIImagenuvo::imageWithTintColor(image, orange).pixels();
    // The grey 60 of the source leaves no trace here: just its alpha shapes the result.
    EXPECT_EQ(flat.pixelColor(1, 1), QColor(255, 145, 0));
    // Columns are counted from the result's own width, so the check lands in the clear half even
    // if the output has another scale than the input.
    EXPECT_EQ(flat.pixelColor(flat.width() - 1, 1).alpha(), 0);
    // Overlay is drawn and then cut by a second destination-in pass.
    for (BlendMode mode : {BlendMode::Overlay, BlendMode::Multiply, BlendMode::Normal}) {
        const QImage tinted = UIImagenuvo::imageWithTintColor(image, orange, mode).pixels();
        EXPECT_EQ(tinted.pixelColor(tinted.width() - 1, 0).alpha(), 0) << int(mode);
        EXPECT_EQ(tinted.pixelColor(0, 0).alpha(), 255) << int(mode);
    }
    // Unlike the flat silhouette, this variant lets the grey of the source affect the colour, so
    // the two must differ.
    const QImage overlay = UIImagenuvo::imageWithGradientTintColor(image, orange).pixels();
    EXPECT_NE(overlay.pixelColor(0, 0), flat.pixelColor(0, 0));
}

TEST(ImageCreation, TextAndViewSnapshots)
{
    TextAttributes a;
    a.font = Font::system(14);
    a.color = Color::black();
    const Image title
        = UIImagenuvo::imageFromAttributtedText(AttributedString("全部", a), Size(60, 30));
    EXPECT_EQ(title.size(), Size(60, 30));
    EXPECT_EQ(title.scale(), 2);
    EXPECT_EQ(title.renderingMode(), Image::RenderingMode::Original);
    // Centred: the middle row has ink, the corners none.
    const QImage px = title.pixels();
    EXPECT_EQ(px.pixelColor(0, 0).alpha(), 0);
    // One inked pixel anywhere in the middle row is enough, which keeps the test independent of
    // the font's exact glyph shapes.
    bool ink = false;
    for (int x = 0; x < px.width(); ++x)
        ink = ink || px.pixelColor(x, px.height() / 2).alpha() > 0;
    EXPECT_TRUE(ink);

    // The view has no window; the snapshot must work without one and gives one pixel per point.
    View view(Rect(0, 0, 20, 10));
    view.setBackgroundColor(Color::green());
    const Image shot = UIImagenuvo::imageFromView(&view);
    EXPECT_EQ(shot.pixels().size(), QSize(20, 10));
    EXPECT_EQ(UIImagenuvo::zq_imageWithRenderingOriginal(shot).renderingMode(),
        Image::RenderingMode::Original);
}

TEST(ImageCutting, ScalingCuttingAndTheTopLeftPart)
{
    const Image wide = Image::solid(Color::red(), Size(200, 100), 1);
    // All three helpers must agree with each other, and the result has one pixel per point.
    const Image scaled = UIImageZQUIImage::scaleTo(wide, Size(20, 10));
    EXPECT_EQ(scaled.pixels().size(), QSize(20, 10));
    EXPECT_EQ(UIImagecompressionSize::imageToSize(wide, Size(20, 10)), scaled);
    EXPECT_EQ(UIImagenuvo::zq_imageScaleToSize(wide, Size(20, 10)), scaled);

    // 200 x 100 to 50 x 50: scaled to 100 x 50, the left half kept.
    QImage halves(200, 100, QImage::Format_ARGB32_Premultiplied);
    halves.fill(Qt::blue);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            halves.setPixel(x, y, qRgb(255, 0, 0));
    // The larger of the two ratios is used, 50 / 100 = 0.5 rather than 50 / 200 = 0.25, so both
    // sides cover the target. The red source half then fills columns 0 to 49.
    const Image part = UIImageZQUIImage::topAndLeftPartImage(Image(halves, 1), 50, 50);
    EXPECT_EQ(part.size(), Size(50, 50));
    EXPECT_EQ(QColor(part.pixels().pixel(10, 10)), QColor(Qt::red));
    // Column 47 lies close to the colour edge at 50, where smooth scaling may mix in a little
    // blue, hence bounds instead of an exact colour.
    EXPECT_GT(qRed(part.pixels().pixel(47, 40)), 200);
    EXPECT_LT(qBlue(part.pixels().pixel(47, 40)), 60);

    // The offset moves the picture to the right inside a canvas of the asked size. A crop starting
    // at x = 10 would instead have blue at column 0 and a gap at the right.
    const Image cut
        = UIImageZQUIImage::subImage(Image::solid(Color::blue(), Size(30, 30), 1), 10, 0, 30, 30);
    EXPECT_EQ(cut.size(), Size(30, 30));
    EXPECT_EQ(cut.pixels().pixelColor(9, 5).alpha(), 0);
    EXPECT_EQ(cut.pixels().pixelColor(10, 5), QColor(Qt::blue));
}

TEST(ImageOrientation, FixTurnsEveryOrientationUpright)
{
    using O = Image::Orientation;
    // W and H must stay constants known at compile time: the lambdas below use them without
    // capturing them. Unequal sides make a forgotten swap of width and height visible.
    const int W = 3;
    const int H = 2;
    struct Case {
        O orientation;
        // Where stored pixel (x, y) is seen.
        std::function<QPoint(int, int)> seen;
    };
    // The quarter turns swap the axes, so their results are 2 wide and 3 high. For Right, stored
    // (0, 0) is seen at (2 - 1 - 0, 0) = (1, 0), the top right corner.
    const std::vector<Case> cases = {
        {O::UpMirrored, [](int x, int y) { return QPoint(W - 1 - x, y); }},
        {O::Down, [](int x, int y) { return QPoint(W - 1 - x, H - 1 - y); }},
        {O::DownMirrored, [](int x, int y) { return QPoint(x, H - 1 - y); }},
        {O::LeftMirrored, [](int x, int y) { return QPoint(y, x); }},
        {O::Right, [](int x, int y) { return QPoint(H - 1 - y, x); }},
        {O::RightMirrored, [](int x, int y) { return QPoint(H - 1 - y, W - 1 - x); }},
        {O::Left, [](int x, int y) { return QPoint(y, W - 1 - x); }},
    };
    const Image stored = coordinates(W, H);
    for (const Case &c : cases) {
        const Image turned = stored.withOrientation(c.orientation);
        const Image fixed = UIImageZQUIImage::fixOrientation(turned);
        EXPECT_EQ(fixed.orientation(), O::Up);
        // The size seen by the user must not change: the turned image already reports swapped
        // sides for quarter turns, and the redrawn pixels have to match that.
        EXPECT_EQ(fixed.size(), turned.size()) << int(c.orientation);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                EXPECT_EQ(fixed.pixels().pixel(c.seen(x, y)), stored.pixels().pixel(x, y))
                    << int(c.orientation) << " at " << x << "," << y;
    }
    const Image up = stored;
    const Image same = UIImageZQUIImage::fixOrientation(up);
    // The same buffer address proves that an upright image is handed back without redrawing or
    // copying its pixels.
    EXPECT_EQ(same.pixels().constBits(), up.pixels().constBits());
}

TEST(ImageOrientation, JpegExifOrientationIsReadNotApplied)
{
    const Image source = Image::solid(Color::red(), Size(40, 20), 1);
    // Tag value 6 stands for a quarter turn and must map to Right.
    const Image rotated = Image::fromData(jpegWithOrientation(source, 6));
    ASSERT_FALSE(rotated.isNull());
    EXPECT_EQ(rotated.orientation(), Image::Orientation::Right);
    // The pixels stay as stored, 40 x 20, while the size in points is already swapped. Redrawing
    // is left to fixOrientation below.
    EXPECT_EQ(rotated.pixels().size(), QSize(40, 20));
    EXPECT_EQ(rotated.size(), Size(20, 40));
    EXPECT_EQ(UIImageZQUIImage::fixOrientation(rotated).pixels().size(), QSize(20, 40));
    const Image plain = Image::fromData(source.jpegData(1.0));
    EXPECT_EQ(plain.orientation(), Image::Orientation::Up);
    EXPECT_EQ(plain.size(), Size(40, 20));
}

TEST(ImageData, JpegUnderALimitReencodesOnlyAboveIt)
{
    struct Case {
        qint64 length;
        qint64 limit;
        std::optional<double> quality;
    };
    // The length is cut to whole kilobytes before it is compared. With 1023 extra bytes it is
    // still 2048 KB, so not over 2 MB; with 1024 it is 2049 KB and is over. The quality is then
    // limit / length in bytes, here 2097152 / 2098176, about 0.9995.
    const std::vector<Case> cases = {
        // The dropped kilobyte remainder keeps it at 2 megabytes.
        {1048576LL * 2 + 1023, 2, std::nullopt},
        {1048576LL * 2 + 1024, 2, 2.0 * 1048576 / (1048576.0 * 2 + 1024)},
        {1048576LL * 3, 2, 2.0 / 3},
        {500, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto quality = UIImagecompressionSize::recompressionQuality(c.length, c.limit);
        // Must be an ASSERT: it guarantees that both optionals agree before they are dereferenced
        // below.
        ASSERT_EQ(quality.has_value(), c.quality.has_value()) << c.length;
        if (quality) {
            EXPECT_DOUBLE_EQ(*quality, *c.quality) << c.length;
        }
    }
    // A real photo-like image over a limit of 0 comes back at a lower quality.
    QImage noise(300, 300, QImage::Format_RGB32);
    // Fast changing values compress badly, so a drop in quality clearly shows in the size.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            noise.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * x + y) % 256, (y * y) % 256));
    const Image photo(noise, 1);
    const QByteArray best = photo.jpegData(1.0);
    // Below one kilobyte the length would count as 0 and not exceed the limit of 0, and the last
    // check would compare equal data.
    ASSERT_GT(best.size(), 1024);
    EXPECT_EQ(UIImagecompressionSize::zq_jpgDataWithCompressionSize(photo, 1), best);
    EXPECT_LT(UIImagecompressionSize::zq_jpgDataWithCompressionSize(photo, 0).size(), best.size());
}

TEST(ImageData, BmpOfTwoByOne)
{
    QImage pixels(2, 1, QImage::Format_ARGB32_Premultiplied);
    pixels.setPixel(0, 0, qRgb(10, 20, 30));
    pixels.setPixel(1, 0, qRgb(200, 100, 50));
    const QByteArray bmp = UIImageZQUIImage::getBMPImageData(Image(pixels, 1));
    // 14 bytes of file header + 40 of info header + 2 pixels of 4 bytes = 62.
    ASSERT_EQ(bmp.size(), 62);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(int32At(bmp, 2), 62);
    EXPECT_EQ(int32At(bmp, 10), 54);
    EXPECT_EQ(int32At(bmp, 14), 40);
    EXPECT_EQ(int32At(bmp, 18), 2);
    // A negative height marks rows stored from the top down, so no row flipping is needed.
    EXPECT_EQ(int32At(bmp, 22), -1);
    EXPECT_EQ(qFromLittleEndian<quint16>(bmp.constData() + 26), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(bmp.constData() + 28), 32);
    EXPECT_EQ(bmp.mid(30, 24), QByteArray(24, '\0'));
    // Pixels are written blue, green, red, alpha: (10, 20, 30) becomes 1E 14 0A FF.
    EXPECT_EQ(bmp.mid(54), QByteArray("\x1E\x14\x0A\xFF\x32\x64\xC8\xFF", 8));
    // Stretched to another size; nothing for an empty one.
    EXPECT_EQ(UIImageZQUIImage::getBMPImageDataToSize(Image(pixels, 1), Size(4.7, 3)).size(),
        54 + 3 * 16);
    EXPECT_TRUE(UIImageZQUIImage::getBMPImageDataToSize(Image(pixels, 1), Size(0, 3)).isEmpty());
}

TEST(StretchIndex, EqualOnlyToItsOwnClassWithTheSameValues)
{
    // Adds nothing of its own, so the class is the sole difference from an equal base object.
    class Derived : public __stretch_index { };
    __stretch_index a;
    a.setPath("bg_button");
    a.setLeftCapWidth(5);
    a.setTopCapHeight(6);
    __stretch_index b;
    // The path is joined at run time to get a separate string, so equality has to come from the
    // contents.
    b.setPath(QStringLiteral("bg_") + "button");
    b.setLeftCapWidth(5);
    b.setTopCapHeight(6);
    EXPECT_TRUE(a.isEqual(&b));
    b.setTopCapHeight(7);
    EXPECT_FALSE(a.isEqual(&b));
    Derived d;
    d.setPath("bg_button");
    d.setLeftCapWidth(5);
    d.setTopCapHeight(6);
    EXPECT_FALSE(a.isEqual(&d));
    // Null is a valid argument and compares as unequal.
    EXPECT_FALSE(a.isEqual(nullptr));
}
