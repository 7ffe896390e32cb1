// Codes read out of frames: QR codes drawn by libqrencode and barcode pictures from the
// fixtures, inside and outside the part of the frame that is read.
#include "sys/BarcodeDecoder.h"

#include <qrencode.h>

#include <QPainter>

#include <gtest/gtest.h>

using sys::BarcodeDecoder;

// Declared outside the unnamed namespace so that it refers to the global symbol; inside, it would
// name a different, internal one. It holds the folder of the barcode pictures.
extern const char kOrbiloSysTestFixtures[];

namespace {

// A QR code of `text` (UTF-8, 8-bit mode), `module` pixels a module.
QImage barcodeTestQr(const QString &text, int module)
{
    const QByteArray bytes = text.toUtf8();
    // Takes a byte count, so multi-byte text goes in unchanged. Version 0 lets the library pick
    // the smallest code that fits, so the width depends on the text.
    QRcode *code = QRcode_encodeData(int(bytes.size()),
        reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_M);
    // A failed encoding gives a null image, which the frame helper leaves undrawn; a case that
    // expects text then fails on finding no symbol.
    if (!code)
        return QImage();
    QImage image(code->width * module, code->width * module, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Each module is one byte, row by row, and only its lowest bit says dark or light, hence the
    // mask.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect(x * module, y * module, module, module, Qt::black);
    QRcode_free(code);
    return image;
}

// A picture that cannot be loaded comes back as a null image too.
QImage barcodeTestFixture(const char *name)
{
    return QImage(
        QString::fromUtf8(kOrbiloSysTestFixtures) + QLatin1Char('/') + QString::fromLatin1(name));
}

// A white 640 x 1136 frame with `code` centred on (cx, cy).
QImage barcodeTestFrame(const QImage &code, int cx, int cy)
{
    QImage frame(640, 1136, QImage::Format_RGB32);
    frame.fill(Qt::white);
    // With a null code the frame stays white, which is what the "no code" case uses.
    if (!code.isNull()) {
        QPainter painter(&frame);
        painter.drawImage(cx - code.width() / 2, cy - code.height() / 2, code);
    }
    return frame;
}

// An empty `expected` means nothing may be read, and `symbology` is then not looked at.
struct BarcodeCase {
    const char *name;
    QImage code;
    int cx;
    int cy;
    std::optional<QString> expected;
    BarcodeDecoder::Symbology symbology;
};

}  // namespace

TEST(BarcodeDecoder, ReadsOnlyCodesInsideTheCrop)
{
    // The 120 extra letters make a much denser code, drawn at 3 pixels a module instead of 6.
    const QString longUrl = QStringLiteral("https://m.orbilo.cn/activity/summer-2026/landing.html"
                                           "?org=100238&channel=poster&campaign=")
        + QString(120, u'x');
    // The square a 320 x 568 screen reads: 30..290 across, 122..382 down, in frame terms.
    const QRectF crop(0.09375, 0.2421, 0.8125, 0.4577);
    // On the 640 x 1136 frame the crop covers 60..580 across and about 275..795 down. Codes
    // centred on (320, 568) lie inside. The "corner" code is 21 modules of 6 pixels, 126 in all,
    // so at (100, 100) it ends at row 163, above the crop.
    const BarcodeCase cases[] = {
        {"ascii", barcodeTestQr(QStringLiteral("orbilo:login:7f3a"), 6), 320, 568,
            QStringLiteral("orbilo:login:7f3a"), BarcodeDecoder::Symbology::QRCode},
        {"chinese", barcodeTestQr(QStringLiteral("扫码登录：机构版"), 6), 320, 568,
            QStringLiteral("扫码登录：机构版"), BarcodeDecoder::Symbology::QRCode},
        {"long url", barcodeTestQr(longUrl, 3), 320, 568, longUrl,
            BarcodeDecoder::Symbology::QRCode},
        {"ean-13", barcodeTestFixture("ean13-6901234567892.png"), 320, 568,
            QStringLiteral("6901234567892"), BarcodeDecoder::Symbology::EAN13},
        {"code 128", barcodeTestFixture("code128-ORB-2026-0057.png"), 320, 568,
            QStringLiteral("ORB-2026-0057"), BarcodeDecoder::Symbology::Code128},
        {"outside the crop", barcodeTestQr(QStringLiteral("corner"), 6), 100, 100, std::nullopt,
            BarcodeDecoder::Symbology::QRCode},
        {"no code", QImage(), 0, 0, std::nullopt, BarcodeDecoder::Symbology::QRCode},
    };
    const BarcodeDecoder decoder;
    for (const BarcodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage frame = barcodeTestFrame(c.code, c.cx, c.cy);
        const std::optional<BarcodeDecoder::Symbol> symbol = decoder.decode(frame, crop);
        // Stops on a mismatch, so a symbol found below always has an expected text to dereference.
        ASSERT_EQ(symbol.has_value(), c.expected.has_value());
        if (symbol) {
            EXPECT_EQ(symbol->text, *c.expected);
            EXPECT_EQ(symbol->symbology, c.symbology);
        }
    }
    // The corner code is there to be read once the whole frame is.
    const QImage corner = barcodeTestFrame(barcodeTestQr(QStringLiteral("corner"), 6), 100, 100);
    ASSERT_TRUE(decoder.decode(corner).has_value());
    EXPECT_EQ(decoder.decode(corner)->text, QStringLiteral("corner"));
}

TEST(BarcodeDecoder, LeavesOutKindsNotAsked)
{
    // One frame serves both decoders, so the kinds asked for are the only difference.
    const QImage frame = barcodeTestFrame(barcodeTestFixture("ean13-6901234567892.png"), 320, 568);
    EXPECT_FALSE(BarcodeDecoder({BarcodeDecoder::Symbology::QRCode}).decode(frame).has_value());
    EXPECT_TRUE(BarcodeDecoder({BarcodeDecoder::Symbology::EAN13}).decode(frame).has_value());
}

TEST(BarcodeDecoder, PixelCropRoundsOutwardsAndClips)
{
    // A null rectangle stands for the whole frame.
    EXPECT_EQ(BarcodeDecoder::pixelCrop(QSize(640, 1136), QRectF()), QRect(0, 0, 640, 1136));
    // Across, 10.5 rounds down to 10 and 60.5 up to 61, so the width is 51. Down, 20 to 50 is
    // exact.
    EXPECT_EQ(BarcodeDecoder::pixelCrop(QSize(100, 100), QRectF(0.105, 0.2, 0.5, 0.3)),
        QRect(10, 20, 51, 30));
    // 90 to 140 is cut at the frame's edge of 100, which leaves 10 pixels each way.
    EXPECT_EQ(BarcodeDecoder::pixelCrop(QSize(100, 100), QRectF(0.9, 0.9, 0.5, 0.5)),
        QRect(90, 90, 10, 10));
}
