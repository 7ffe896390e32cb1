// Grey scale, the 3 x 3 smoothing, the Gaussian blur and the frosted glass.
#include "framework/ImagePixelFilters.h"
#include "framework/UIImageGrayscale.h"
#include "framework/UIImageZQUIImage.h"
#include "framework/UIImagenuvo.h"
#include "framework/UIImageutils.h"
#include "sys/Logger.h"
#include "ui/Screen.h"

#include "support/LogCapture.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace ui;

namespace {
Image onePixel(QRgb colour)
{
    QImage pixels(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixels.setPixel(0, 0, colour);
    return Image(pixels, 1);
}
}  // namespace

TEST(ImageFilters, GreyUsesTheAppsTruncatedWeights)
{
    const std::vector<std::pair<QRgb, int>> cases
        = {{qRgb(255, 0, 0), 76}, {qRgb(0, 255, 0), 150}, {qRgb(0, 0, 255), 28}};
    for (const auto &[colour, grey] : cases) {
        const QImage out = UIImageGrayscale::convertToGrayscale(onePixel(colour)).pixels();
        EXPECT_EQ(QColor(out.pixel(0, 0)), QColor(grey, grey, grey)) << grey;
    }
}

TEST(ImageFilters, SmoothingWorksInPlaceOnInnerPixels)
{
    QImage pixels(2, 2, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::white);
    pixels.setPixel(0, 0, qRgb(0, 0, 0));
    const Image tiny(pixels, 1);
    EXPECT_EQ(UIImageZQUIImage::blur(tiny).pixels().convertToFormat(pixels.format()), pixels);

    // One bright pixel in the middle of a 3 x 4 field: the second inner pixel below it sees
    // the first already smoothed.
    std::vector<uint8_t> buf(3 * 4 * 4, 0);
    auto at = [&](int x, int y) { return &buf[(y * 3 + x) * 4]; };
    at(1, 1)[0] = 160;
    at(1, 0)[0] = 16;
    ImagePixelFilters::smooth3x3(buf.data(), 3, 4, 12);
    EXPECT_EQ(at(1, 1)[0], (160 * 4 + 16 * 2) / 16);
    EXPECT_EQ(at(1, 2)[0], (at(1, 1)[0] * 2) / 16);
    EXPECT_EQ(at(1, 0)[0], 16);  // the border keeps its value
}

TEST(ImageFilters, GaussianTapsAndIdentity)
{
    const std::vector<std::pair<double, int>> taps = {{0, 1}, {0.2, 3}, {-1, 7}, {1, 7}, {10, 61}};
    for (const auto &[radius, n] : taps)
        EXPECT_EQ(ImagePixelFilters::gaussianTapCount(radius), n) << radius;
    const Image image = UIImageutils::imageWithColor(Color::red(), Size(4, 4));
    const Image same = UIImageZQUIImage::blur(image, 0);
    EXPECT_EQ(same.pixels().constBits(), image.pixels().constBits());

    // A flat field stays flat (edge taps are weighed up, not padded); an edge softens.
    QImage field(20, 10, QImage::Format_ARGB32_Premultiplied);
    field.fill(QColor(100, 150, 200));
    // Truncation may take one off a weighed sum a hair under the value.
    const QImage flat = UIImageZQUIImage::blur(Image(field, 1), 2).pixels();
    for (const QPoint p : {QPoint(0, 0), QPoint(19, 9), QPoint(10, 5)}) {
        EXPECT_NEAR(qRed(flat.pixel(p)), 100, 1);
        EXPECT_NEAR(qBlue(flat.pixel(p)), 200, 1);
    }
    for (int x = 10; x < 20; ++x)
        for (int y = 0; y < 10; ++y)
            field.setPixel(x, y, qRgb(0, 0, 0));
    const QImage soft = UIImageZQUIImage::blur(Image(field, 1), -1).pixels();
    EXPECT_GT(qRed(soft.pixel(10, 5)), 0);
    EXPECT_LT(qRed(soft.pixel(9, 5)), 100);
    EXPECT_EQ(qAlpha(soft.pixel(9, 5)), 255);
}

// The fast Gaussian (fixed-point weights, whole rows at a time, the edges as the reference
// does them) against the tap-by-tap reference in double precision, over images narrower and
// wider than the kernel: within one level a pass, so two in all (the reference truncates a
// weighed sum a hair under its value, the fast one rounds its weights), alpha untouched, and a
// flat field exactly flat inside.
TEST(ImageFilters, FastGaussianStaysWithinTwoLevelsOfTheTapByTapOne)
{
    struct Case {
        int w, h;
        double radius;
    };
    const std::vector<Case> cases
        = {{1, 1, 1}, {5, 3, 1}, {37, 23, 2}, {64, 64, -3}, {200, 90, 0.2}, {160, 140, 10}};
    QRandomGenerator random(11);
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 r %3").arg(c.w).arg(c.h).arg(c.radius).toStdString());
        std::vector<uint8_t> src(size_t(c.w) * c.h * 4);
        for (uint8_t &b : src)
            b = uint8_t(random.bounded(256));
        std::vector<uint8_t> fast = src;
        std::vector<uint8_t> slow = src;
        ImagePixelFilters::gaussianBlur(fast.data(), c.w, c.h, c.w * 4, c.radius);
        ImagePixelFilters::gaussianBlurByTaps(slow.data(), c.w, c.h, c.w * 4, c.radius);
        int worst = 0;
        for (size_t i = 0; i < src.size(); ++i) {
            if (i % 4 == 3)
                ASSERT_EQ(fast[i], src[i]) << i;
            worst = std::max(worst, std::abs(int(fast[i]) - int(slow[i])));
        }
        EXPECT_LE(worst, 2);
    }
    std::vector<uint8_t> flat(size_t(120) * 80 * 4, 0);
    for (size_t i = 0; i < flat.size(); ++i)
        flat[i] = uint8_t(i % 4 == 0 ? 100 : i % 4 == 1 ? 150 : i % 4 == 2 ? 200 : 255);
    const std::vector<uint8_t> before = flat;
    ImagePixelFilters::gaussianBlur(flat.data(), 120, 80, 120 * 4, 4);
    for (int y = 13; y < 80 - 13; ++y)
        for (int x = 13; x < 120 - 13; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(flat[size_t(y * 120 + x) * 4 + c], before[size_t(y * 120 + x) * 4 + c]);
}

TEST(ImageFilters, RunningSumBoxEqualsTheTapByTapBox)
{
    const int w = 37;
    const int h = 23;
    std::vector<uint8_t> src(w * h * 4);
    QRandomGenerator random(7);
    for (uint8_t &b : src)
        b = uint8_t(random.bounded(256));
    for (int r : {1, 3, 9, 41}) {
        std::vector<uint8_t> fast(src.size());
        std::vector<uint8_t> slow(src.size());
        ImagePixelFilters::boxConvolve(src.data(), fast.data(), w, h, w * 4, r);
        ImagePixelFilters::boxConvolveByTaps(src.data(), slow.data(), w, h, w * 4, r);
        EXPECT_EQ(fast, slow) << r;
    }
}

TEST(FrostedGlass, BoxSizesAndTheSaturationStep)
{
    const std::vector<std::pair<double, int>> sizes = {{1, 187}, {2, 375}, {3, 561}};
    for (const auto &[scale, r] : sizes)
        EXPECT_EQ(ImagePixelFilters::frostedBoxSize(scale), r) << scale;
    EXPECT_FALSE(ImagePixelFilters::needsSaturation(1));
    EXPECT_FALSE(ImagePixelFilters::needsSaturation(1 + 1e-8));
    EXPECT_TRUE(ImagePixelFilters::needsSaturation(1.5));
    EXPECT_TRUE(ImagePixelFilters::needsSaturation(0));
    const auto identity = ImagePixelFilters::saturationMatrix(1);
    EXPECT_EQ(identity[0], 256);
    EXPECT_EQ(identity[1], 0);
    EXPECT_EQ(identity[10], 256);  // 0.2126 + 0.7873 rounds back to 256
    EXPECT_EQ(identity[15], 256);
}

TEST(FrostedGlass, LevelZeroIsGreyAndLevelOneKeepsTheColour)
{
    const Image red = UIImageutils::imageWithColor(Color::red(), Size(20, 10));
    const Image same = UIImagenuvo::blurryImage(red, nullptr, 1);
    ASSERT_FALSE(same.isNull());
    EXPECT_EQ(same.size(), Size(20, 10));
    EXPECT_EQ(same.scale(), Screen::scale());
    // Red under the blurred red and a white veil at 0.3.
    const QColor kept = same.pixels().pixelColor(10, 5);
    EXPECT_NEAR(kept.red(), 255, 1);
    EXPECT_NEAR(kept.green(), 77, 2);
    const QColor grey = UIImagenuvo::blurryImage(red, nullptr, 0).pixels().pixelColor(10, 5);
    EXPECT_NEAR(grey.red(), grey.green(), 2);
    EXPECT_NEAR(grey.green(), grey.blue(), 2);

    // Through a mask that is opaque on the left only, the right keeps the plain picture.
    QImage maskPixels(20, 10, QImage::Format_ARGB32_Premultiplied);
    maskPixels.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            maskPixels.setPixel(x, y, qRgb(0, 0, 0));
    const Image mask(maskPixels, 1);
    const QImage masked = UIImagenuvo::blurryImage(red, &mask, 0).pixels();
    EXPECT_NEAR(masked.pixelColor(2, 5).red(), grey.red(), 2);
    EXPECT_NEAR(masked.pixelColor(37, 5).red(), 255, 1);
}

TEST(FrostedGlass, BadInputLogsAndGivesNothing)
{
    auto capture = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(capture);
    const Image thin = UIImageutils::imageWithColor(Color::red(), Size(0.5, 10));
    EXPECT_TRUE(UIImagenuvo::blurryImage(thin, nullptr, 1).isNull());
    const Image fine = UIImageutils::imageWithColor(Color::red(), Size(4, 4));
    const Image nothing;
    EXPECT_TRUE(UIImagenuvo::blurryImage(fine, &nothing, 1).isNull());
    sys::Logger::shared().removeSink(capture);
    const QStringList lines = capture->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("*** error: invalid size: (0.50 x 10.00)"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("0.5")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("*** error: maskImage must be backed by a CGImage"))
        << lines[1].toStdString();
}
