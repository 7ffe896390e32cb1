// The QR bitmap of exactly the asked size: whole-pixel modules, a transparent margin split
// evenly with the odd pixel at the bottom and right, and a code that reads back.
#include "framework/ZQCreateQRImage.h"

#include "sys/BarcodeDecoder.h"
#include "ui/QRCode.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct QRImageCase {
    int length;  // of a text of "A"s
    int modules;
    int module;  // pixels per module at 200
    int lead;  // transparent rows and columns at the top and left
    int trail;  // at the bottom and right
};

// Reads the code after laying it on white, as a printed code has a quiet zone around it.
QString createQRImageRead(const QImage &image)
{
    QImage page(image.width() + 80, image.height() + 80, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(40, 40, image);
    const auto symbol = sys::BarcodeDecoder({sys::BarcodeDecoder::Symbology::QRCode}).decode(page);
    return symbol ? symbol->text : QString();
}

TEST(CreateQRImageTest, ModulesAndMarginsAtTwoHundredPixels)
{
    const QRImageCase cases[] = {
        {10, 25, 8, 0, 0},
        {20, 29, 6, 13, 13},
        {40, 37, 5, 7, 8},
    };
    for (const QRImageCase &c : cases) {
        SCOPED_TRACE(c.modules);
        const QString text(c.length, u'A');
        const ui::QRCode::Matrix matrix = ui::QRCode::modules(text);
        ASSERT_EQ(matrix.side, c.modules);
        ASSERT_EQ(ui::QRCode::moduleCount(text), c.modules);
        const auto image = ZQCreateQRImage::createImageWithStr(text, 200.9);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), 1);
        const QImage px = image->pixels();
        ASSERT_EQ(px.size(), QSize(200, 200));
        // Every pixel: transparent in the margin, else the colour of its module, opaque.
        int wrong = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                const QRgb p = px.pixel(x, y);
                const bool inside
                    = x >= c.lead && y >= c.lead && x < 200 - c.trail && y < 200 - c.trail;
                if (!inside) {
                    wrong += qAlpha(p) != 0;
                    continue;
                }
                const bool dark = matrix.isDark((x - c.lead) / c.module, (y - c.lead) / c.module);
                wrong += qAlpha(p) != 255 || p != (dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(createQRImageRead(px), text);
    }
}

TEST(CreateQRImageTest, NothingOrAllMargin)
{
    EXPECT_FALSE(ZQCreateQRImage::createImageWithStr(QString(), 200));
    EXPECT_FALSE(ZQCreateQRImage::createImageWithStr(QStringLiteral(""), 200));
    EXPECT_FALSE(ZQCreateQRImage::createImageWithStr(QStringLiteral("abc"), -1));
    // Smaller than the symbol: the whole image is margin.
    const auto tiny = ZQCreateQRImage::createImageWithStr(QString(20, u'A'), 28);
    ASSERT_TRUE(tiny);
    const QImage px = tiny->pixels();
    ASSERT_EQ(px.size(), QSize(28, 28));
    bool clear = true;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x)
            clear = clear && qAlpha(px.pixel(x, y)) == 0;
    EXPECT_TRUE(clear);
}

}  // namespace
