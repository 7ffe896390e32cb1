#include "sys/DecodedImage.h"

#include <QBuffer>
#include <QImageReader>

namespace sys {

namespace {

// A hostile file cannot make us decode forever...
constexpr int kMaxFrames = 2000;
// ...nor hold more than this many pixels for all its frames together (128 MB as 32-bit pixels,
// a little beyond the memory cache's whole limit). One frame alone is bounded by Qt's
// allocation limit, so a large still photo decodes as before.
constexpr qint64 kMaxPixels = 32LL * 1024 * 1024;

qint64 pixelsOf(const QImage &image)
{
    return qint64(image.width()) * qint64(image.height());
}

}  // namespace

DecodedImagePtr DecodedImage::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    auto out = std::make_shared<DecodedImage>();
    // What the picture will cost is known before a frame is decoded: the logical size and the
    // frame count come from its header (a GIF's frames are counted by walking its blocks,
    // without decoding them), and every frame comes back at the full logical size, however
    // small its own part of the file. A few hundred bytes can claim gigabytes.
    const QSize logical = reader.size();
    const qint64 framePixels
        = logical.isValid() ? qint64(logical.width()) * qint64(logical.height()) : 0;
    const int announced = reader.supportsAnimation() ? reader.imageCount() : 1;
    // An animation beyond the budget shows its first frame only (as a still).
    bool firstOnly = framePixels > 0 && announced > 1
        && (announced > kMaxFrames || framePixels * announced > kMaxPixels);
    qint64 pixels = 0;
    while (out->_frames.size() < kMaxFrames) {
        // The next frame is asked for only when it fits what is left of the budget (counted
        // by its logical size when the header told one, else by the frames so far).
        const qint64 expected = framePixels > 0 ? framePixels
            : out->_frames.isEmpty()            ? 0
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
