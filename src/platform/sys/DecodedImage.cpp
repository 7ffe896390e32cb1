#include "sys/DecodedImage.h"

#include "sys/ImageFormat.h"

#include <QBuffer>
#include <QImageReader>

namespace sys {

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
    // Bound the frames so a hostile file cannot make us decode forever.
    constexpr int kMaxFrames = 2000;
    while (out->_frames.size() < kMaxFrames) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        out->_frames << frame;
        // Asked after read(): the delay that belongs to the frame just read.
        out->_delays << qMax(0, reader.nextImageDelay());
        if (!reader.supportsAnimation() || !reader.canRead())
            break;
    }
    if (out->_frames.isEmpty())
        return nullptr;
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
