// The pictures and voice files that the seeded chat messages point at: photos of the size their
// path names ("/static/chat/photo-800x600.png", also with the image service's size suffix such
// as "@120w_90h_1o_2x.png", which does not change the picture), drawn here, and voice messages of a
// number of seconds ("/static/chat/voice-7s.mp3"), a soft tone encoded with LAME.
#include "server/core/PlatformServer.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>

#include <lame/lame.h>

#include <cmath>
#include <vector>

namespace platformserver {

namespace {

// The path pattern admits four digits, up to 9999, so this is the real bound. At 2000 by 2000 and
// four bytes a pixel, a picture takes about 16 MB while it is drawn.
constexpr int kChatMediaRoutesMaxSide = 2000;
// The path pattern admits up to 99 seconds; this cuts it to 60, which bounds the sample buffer at
// 960,000 entries.
constexpr int kChatMediaRoutesMaxSeconds = 60;
constexpr int kChatMediaRoutesSampleRate = 16000;

// Draws a simple landscape at the requested size: sky, sun and ground, all placed in proportion to
// the sides.
ApiReply chatMediaRoutesPhoto(const ApiRequest &r)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A/static/chat/photo-(\\d{1,4})x(\\d{1,4})\\.png"
                       "(@[0-9a-z_]{1,40}\\.png)?\\z"));
    const QRegularExpressionMatch match = pattern.match(r.path);
    // A path that does not match yields 0, so it ends in the same 404 as a real zero or an
    // oversized side.
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width <= 0 || height <= 0 || width > kChatMediaRoutesMaxSide
        || height > kChatMediaRoutesMaxSide)
        return ApiReply::error(kCodeNotFound, QStringLiteral("图片不存在"), 404);
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x8E, 0xC5, 0xFC));
    sky.setColorAt(1, QColor(0xE0, 0xF2, 0xFF));
    // A new QImage has undefined pixels, so the sky must cover the whole picture before anything
    // else is drawn.
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xD1, 0x66));
    // The shorter side sets the sun's radius, which keeps it round and in scale. For 800x600 the
    // centre is at (600, 150), the radius is 72, and the ground starts at y = 420.
    const double side = std::min(width, height);
    painter.drawEllipse(QPointF(width * 0.75, height * 0.25), side * 0.12, side * 0.12);
    painter.setBrush(QColor(0x5A, 0xA4, 0x69));
    painter.drawRect(QRectF(0, height * 0.7, width, height * 0.3));
    painter.end();
    return ApiReply::png(image);
}

// Synthesises the samples and encodes them as a mono 32 kbit/s MP3. Returns an empty array when
// LAME fails at any stage, which the voice handler turns into a 500.
QByteArray chatMediaRoutesTone(int seconds)
{
    lame_global_flags *lame = lame_init();
    if (!lame)
        return {};
    lame_set_in_samplerate(lame, kChatMediaRoutesSampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 32);
    // Applies the settings made above, so they have to come before it and the encoding after it.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }
    // Seven seconds give 112,000 samples.
    const int count = seconds * kChatMediaRoutesSampleRate;
    std::vector<short> samples(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kChatMediaRoutesSampleRate;
        // A 440 Hz tone that swells and fades once a second, like speech in a bubble.
        samples[size_t(i)]
            = short(6000 * std::sin(2 * M_PI * 440 * t) * std::abs(std::sin(M_PI * t)));
    }
    // The worst-case output size that LAME gives for one call: 1.25 bytes a sample plus 7200.
    // Seven seconds reserve 147,200 bytes.
    std::vector<unsigned char> out(size_t(1.25 * count + 7200));
    // The same buffer is passed for both channels, since the encoder is set to mono. A negative
    // result is an error code, so the flush is skipped then.
    int written = lame_encode_buffer(
        lame, samples.data(), samples.data(), count, out.data(), int(out.size()));
    if (written >= 0)
        written += lame_encode_flush(lame, out.data() + written, int(out.size()) - written);
    // Must come after the flush, which writes out the frames the encoder still holds.
    lame_close(lame);
    return written > 0 ? QByteArray(reinterpret_cast<const char *>(out.data()), written)
                       : QByteArray();
}

// The tone is made anew for each request, and its length comes from the path alone: "voice-7s.mp3"
// gives seven seconds, while 0 or 61 gives a 404.
ApiReply chatMediaRoutesVoice(const ApiRequest &r)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A/static/chat/voice-(\\d{1,2})s\\.mp3\\z"));
    const QRegularExpressionMatch match = pattern.match(r.path);
    const int seconds = match.hasMatch() ? match.captured(1).toInt() : 0;
    if (seconds <= 0 || seconds > kChatMediaRoutesMaxSeconds)
        return ApiReply::error(kCodeNotFound, QStringLiteral("文件不存在"), 404);
    ApiReply reply;
    reply.body = chatMediaRoutesTone(seconds);
    if (reply.body.isEmpty())
        return ApiReply::error(kCodeServerError, QStringLiteral("文件不存在"), 500);
    reply.contentType = QStringLiteral("audio/mpeg");
    return reply;
}

}  // namespace

void registerChatMediaRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    server.route(
        QStringLiteral("/static/chat/"), A::Public,
        [](ApiRequest &r) {
            // The ending of the path picks the handler. Anything but ".mp3" goes to the photo
            // handler, whose own pattern refuses unknown names.
            return r.path.endsWith(QLatin1String(".mp3")) ? chatMediaRoutesVoice(r)
                                                          : chatMediaRoutesPhoto(r);
        },
        S::None);
}

}  // namespace platformserver
