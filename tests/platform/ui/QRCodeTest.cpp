// QR codes drawn by the encoder and read back by zbar.
#include "ui/QRCode.h"

#include <zbar.h>

#include <QImage>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The first QR symbol zbar finds in `image`, laid on a white border of four modules as a
// printed code has around it.
QByteArray qrCodeRead(const QImage &image, int module)
{
    // In C++ the header puts zbar's C interface in its namespace.
    using namespace zbar;
    const int border = 4 * module;
    const int side = image.width() + 2 * border;
    QByteArray data(side * side, char(255));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                data[(y + border) * side + x + border] = 0;
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    // Raw bytes back, not zbar's guess at a character set.
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t *zimage = zbar_image_create();
    zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage, unsigned(side), unsigned(side));
    zbar_image_set_data(zimage, data.constData(), unsigned(data.size()), nullptr);
    QByteArray out;
    if (zbar_scan_image(scanner, zimage) > 0) {
        const zbar_symbol_t *symbol = zbar_image_first_symbol(zimage);
        out = QByteArray(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
    }
    zbar_image_destroy(zimage);
    zbar_image_scanner_destroy(scanner);
    return out;
}

struct Span {
    int first = -1;
    int last = -1;
};

// The columns (or rows) that hold a black pixel.
Span qrCodeInk(const QImage &image, bool columns)
{
    Span span;
    for (int i = 0; i < image.width(); ++i)
        for (int j = 0; j < image.height(); ++j) {
            const QRgb px = columns ? image.pixel(i, j) : image.pixel(j, i);
            if (qGray(px) < 128) {
                if (span.first < 0)
                    span.first = i;
                span.last = i;
                break;
            }
        }
    return span;
}

}  // namespace

TEST(QRCodeImage, RoundTripsThroughAReaderWithWholePixelModules)
{
    QString longUrl = QStringLiteral("https://m.orbilo.cn/course/detail?id=");
    while (longUrl.size() < 1000)
        longUrl += QStringLiteral("0123456789");
    longUrl.truncate(1000);
    const struct {
        QString text;
        int pixels;
    } cases[] = {
        {QStringLiteral("https://m.orbilo.cn/course/1024"), 168},
        {QStringLiteral("扫一扫上面的二维码，查看课程详情"), 168},
        {longUrl, 168},
        {QStringLiteral("odd leftover"), 170},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        const int modules = QRCode::moduleCount(c.text);
        ASSERT_GT(modules, 0);
        const Image image = QRCode::image(c.text, c.pixels);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixels().size(), QSize(c.pixels, c.pixels));
        EXPECT_EQ(image.scale(), 1.0);
        const int module = c.pixels / modules;
        const int leftover = c.pixels - module * modules;
        // The finder patterns put ink on the first and last module of both axes, so the ink
        // spans exactly the code: whole modules, the leftover split around it.
        for (bool columns : {true, false}) {
            const Span ink = qrCodeInk(image.pixels(), columns);
            EXPECT_EQ(ink.last - ink.first + 1, module * modules);
            EXPECT_EQ(ink.first, leftover / 2);
            EXPECT_EQ(c.pixels - 1 - ink.last, leftover - leftover / 2);
        }
        EXPECT_EQ(QString::fromUtf8(qrCodeRead(image.pixels(), module)), c.text);
    }
    // The longer the text, the higher the version and the smaller the modules.
    EXPECT_GT(QRCode::moduleCount(longUrl), QRCode::moduleCount(cases[0].text));
    EXPECT_EQ(QRCode::image(longUrl, 168).pixels().size(), QSize(168, 168));
}

TEST(QRCodeImage, EmptyAndTooLongTextsGiveNoImage)
{
    EXPECT_EQ(QRCode::moduleCount(QString()), 0);
    EXPECT_TRUE(QRCode::image(QString(), 168).isNull());
    EXPECT_TRUE(QRCode::image(QStringLiteral(""), 168).isNull());
    // Level H holds at most 1,273 bytes in the largest version.
    const QString tooLong(1274, u'a');
    EXPECT_EQ(QRCode::moduleCount(tooLong), 0);
    EXPECT_TRUE(QRCode::image(tooLong, 400).isNull());
    EXPECT_EQ(QRCode::moduleCount(QString(1273, u'a')), 177);
    // Fewer pixels than modules cannot give whole-pixel modules.
    EXPECT_TRUE(QRCode::image(QStringLiteral("abc"), 20).isNull());
    EXPECT_FALSE(QRCode::image(QStringLiteral("abc"), 21).isNull());
}
