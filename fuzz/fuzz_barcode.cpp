// Camera frames through the scanner's decoder (sys::BarcodeDecoder), and the text a scan reads
// handed on as the scanner hands it: the blank check, then the platform's scan validation
// ("service/scanValidate.do"), whose answer names a sign-in code or a page to open.
// The first byte picks the kind of input. Raw frames: a width and a height (1 to 160), a crop,
// then grey pixels; whatever is found is one of the kinds asked for, its text the UTF-8 of its
// bytes. QR round trips: the rest as printable text drawn as a QR code (a scale, a margin and a
// crop from the input), which reads back as that text whenever the crop holds the whole code.
// A sign-in code answered by the platform is letters, digits and "-" only; a page is http(s).
#include "api/NSStringURLParam.h"
#include "api/NSStringutils.h"
#include "fuzz/PlatformFuzzSupport.h"
#include "sys/BarcodeDecoder.h"
#include "sys/Json.h"
#include "ui/QRCode.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>

namespace {

platformfuzz::Platform *platform = nullptr;

using sys::BarcodeDecoder;

// The scanner's own decoder reads all four kinds.
const BarcodeDecoder kScanner({BarcodeDecoder::Symbology::EAN13, BarcodeDecoder::Symbology::EAN8,
    BarcodeDecoder::Symbology::Code128, BarcodeDecoder::Symbology::QRCode});

QRectF cropOf(const uint8_t *bytes)
{
    // Corners in 64ths of the frame; an empty crop is the whole frame.
    const double left = bytes[0] % 65 / 64.0;
    const double top = bytes[1] % 65 / 64.0;
    const double right = bytes[2] % 65 / 64.0;
    const double bottom = bytes[3] % 65 / 64.0;
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

// The scanned text as the scanner hands it on.
void handOn(const QString &text)
{
    if (NSStringutils::isBlankString(sys::Value(text)))
        return;
    platformserver::HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/service/scanValidate.do");
    request.rawTarget = request.path.toUtf8();
    request.peerAddress = QStringLiteral("127.0.0.1");
    request.form.append({QStringLiteral("value"), text});
    platformfuzz::signRequest(request, platform->masterToken);
    const platformserver::HttpReply reply = platform->server.handle(request);
    const sys::Value answer = sys::Json::parse(reply.body);
    FUZZ_CHECK(answer.isDictionary());
    const QString value = answer["data"]["value"].toString();
    switch (answer["data"]["type"].toInt()) {
    case 1: {
        static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9-]+$"));
        FUZZ_CHECK(code.match(value).hasMatch());
        break;
    }
    case 2: {
        const QUrl url(value, QUrl::StrictMode);
        FUZZ_CHECK(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
        // The page opens in the in-app web page, which reads its parameters.
        (void)NSStringURLParam::getURLParams(value);
        break;
    }
    default:
        break;
    }
}

void checkFound(const std::optional<BarcodeDecoder::Symbol> &symbol)
{
    if (!symbol)
        return;
    FUZZ_CHECK(symbol->text == QString::fromUtf8(symbol->data));
    handOn(symbol->text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    platform = platformfuzz::openPlatform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 7)
        return 0;
    if (data[0] % 2 == 0) {
        const int width = 1 + data[1] % 160;
        const int height = 1 + data[2] % 160;
        QImage frame(width, height, QImage::Format_Grayscale8);
        frame.fill(255);
        size_t at = 7;
        for (int y = 0; y < height && at < size; ++y) {
            uchar *line = frame.scanLine(y);
            for (int x = 0; x < width && at < size; ++x)
                line[x] = data[at++];
        }
        const QRectF crop = cropOf(data + 3);
        const QRect pixels = BarcodeDecoder::pixelCrop(frame.size(), crop);
        FUZZ_CHECK(QRect(QPoint(0, 0), frame.size()).contains(pixels) || pixels.isEmpty());
        checkFound(kScanner.decode(frame, crop));
        return 0;
    }

    // Printable ASCII, as a code of a desktop sign-in or a link would hold: printable bytes
    // stand for themselves, the others wrap round into that range.
    QString text;
    for (size_t i = 7; i < size && text.size() < 120; ++i)
        text += QChar(0x20 + (data[i] + 63) % 95);
    const ui::QRCode::Matrix matrix = ui::QRCode::modules(text);
    if (matrix.side == 0)
        return 0;
    const int scale = 3 + data[1] % 4;
    const int margin = 4 + data[2] % 8;
    const int side = (matrix.side + 2 * margin) * scale;
    QImage frame(side, side, QImage::Format_Grayscale8);
    frame.fill(255);
    for (int y = 0; y < matrix.side; ++y) {
        for (int x = 0; x < matrix.side; ++x) {
            if (!matrix.isDark(x, y))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                uchar *line = frame.scanLine((margin + y) * scale + dy);
                std::fill_n(line + (margin + x) * scale, scale, uchar(0));
            }
        }
    }
    const QRectF crop = cropOf(data + 3);
    const std::optional<BarcodeDecoder::Symbol> symbol = kScanner.decode(frame, crop);
    const QRect code(margin * scale, margin * scale, matrix.side * scale, matrix.side * scale);
    const QRect area = BarcodeDecoder::pixelCrop(frame.size(), crop);
    // The crop holds the whole code with the quiet zone of four modules a reader needs.
    if (area.contains(code.adjusted(-4 * scale, -4 * scale, 4 * scale, 4 * scale))) {
        FUZZ_CHECK(symbol && symbol->symbology == BarcodeDecoder::Symbology::QRCode);
        FUZZ_CHECK(symbol->text == text);
    }
    checkFound(symbol);
    return 0;
}
