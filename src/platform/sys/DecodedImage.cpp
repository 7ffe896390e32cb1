#include "sys/DecodedImage.h"

#include "sys/ImageFormat.h"

#include <QBuffer>
#include <QImageReader>

namespace sys {

namespace {

// A hostile file cannot make us decode forever...
constexpr int kMaxFrames = 2000;
// ...nor hold more than this many pixels for all its frames together (128 MB as 32-bit pixels,
// a little beyond the memory cache's whole limit). One still frame alone is bounded by Qt's
// allocation limit, so a large photo decodes as before.
constexpr qint64 kMaxPixels = 32LL * 1024 * 1024;
// An animation's frames are no photos: beyond 2048 x 2048 each, the file is refused like a
// broken one. Qt's GIF reader hands every frame back at the full logical size and spends time
// in proportion to it, so a few hundred bytes claiming a huge screen would otherwise cost
// seconds and gigabytes.
constexpr qint64 kMaxAnimatedFramePixels = 2048LL * 2048;

qint64 pixelsOf(const QImage &image)
{
    return qint64(image.width()) * qint64(image.height());
}

// What a picture claims before a pixel of it is decoded.
struct Claim {
    qint64 framePixels = 0;  // each frame's, 0 when the header does not tell
    int frames = 1;  // 0 when the reader cannot count them
};

Claim claimOf(QImageReader &reader, const QByteArray &bytes)
{
    Claim claim;
    // Qt answers a GIF's first image's size, while every frame comes back at the logical
    // screen's: that is read from the header itself.
    QSize size;
    if ((bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) && bytes.size() >= 10) {
        const auto le16 = [&bytes](int at) {
            return int(quint8(bytes[at])) | (int(quint8(bytes[at + 1])) << 8);
        };
        size = QSize(le16(6), le16(8));
    } else {
        size = reader.size();
    }
    if (size.isValid())
        claim.framePixels = qint64(size.width()) * qint64(size.height());
    // Counting a GIF's frames walks its blocks without decoding them.
    claim.frames = reader.supportsAnimation() ? reader.imageCount() : 1;
    return claim;
}

bool refused(const Claim &claim)
{
    return claim.frames > 1 && claim.framePixels > kMaxAnimatedFramePixels;
}

}  // namespace

bool DecodedImage::isRefused(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!nameImageFormat(reader, bytes))
        reader.setDecideFormatFromContent(true);
    return refused(claimOf(reader, bytes));
}

DecodedImagePtr DecodedImage::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Detection loads and asks every image plug-in: only for bytes that name no format.
    if (!nameImageFormat(reader, bytes))
        reader.setDecideFormatFromContent(true);
    auto out = std::make_shared<DecodedImage>();
    // What the picture will cost is known before a frame is decoded: its frames' logical size
    // and their count come from the header.
    const Claim claim = claimOf(reader, bytes);
    if (refused(claim))
        return nullptr;
    // An animation beyond the budget shows its first frame only (as a still).
    bool firstOnly = claim.framePixels > 0 && claim.frames > 1
        && (claim.frames > kMaxFrames || claim.framePixels * claim.frames > kMaxPixels);
    qint64 pixels = 0;
    while (out->_frames.size() < kMaxFrames) {
        // The next frame is asked for only when it fits what is left of the budget (counted
        // by its logical size when the header told one, else by the frames so far).
        const qint64 expected = claim.framePixels > 0 ? claim.framePixels
            : out->_frames.isEmpty()                  ? 0
                                                      : pixelsOf(out->_frames.last());
        if (!out->_frames.isEmpty() && pixels + expected > kMaxPixels) {
            firstOnly = true;
            out->_frames.resize(1);
            out->_delays.resize(1);
            break;
        }
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        pixels += pixelsOf(frame);
        out->_frames << frame;
        // Asked after read(): the delay that belongs to the frame just read.
        out->_delays << qMax(0, reader.nextImageDelay());
        if (firstOnly || !reader.supportsAnimation() || !reader.canRead())
            break;
    }
    if (out->_frames.isEmpty())
        return nullptr;
    if (firstOnly)
        out->_delays.first() = 0;
    out->_data = bytes;
    return out;
}

DecodedImagePtr DecodedImage::fromImage(const QImage &image)
{
    if (image.isNull())
        return nullptr;
    auto out = std::make_shared<DecodedImage>();
    out->_frames << image;
    out->_delays << 0;
    return out;
}

qint64 DecodedImage::cost() const
{
    qint64 total = 0;
    for (const QImage &f : _frames)
        total += f.sizeInBytes();
    return total;
}

}  // namespace sys
