// A decoded picture: every frame of it with its delay, plus the bytes it was decoded from.
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <memory>

namespace sys {

class DecodedImage;
using DecodedImagePtr = std::shared_ptr<const DecodedImage>;

class DecodedImage : public Object {
public:
    // PNG, JPEG, GIF (all frames) and whatever else Qt's image plug-ins read (WebP when the
    // plug-in is present). Nullptr when the bytes are no picture.
    // Every frame is kept while all of them together stay within a budget of pixels, known
    // from the header before decoding; an animation beyond it comes back as its first frame,
    // and one whose every frame would be huge is refused (nullptr), as isRefused() tells.
    static DecodedImagePtr decode(const QByteArray &bytes);
    // Whether decode() refuses these bytes for what their header claims (no pixel decoded):
    // other readers of outside pictures refuse them too.
    static bool isRefused(const QByteArray &bytes);
    static DecodedImagePtr fromImage(const QImage &image);

    QString className() const override { return QStringLiteral("DecodedImage"); }

    const QImage &image() const { return _frames.first(); }  // the first frame
    const QList<QImage> &frames() const { return _frames; }
    // Milliseconds each frame stays, in frame order (0 for a still picture).
    const QList<int> &frameDelays() const { return _delays; }
    bool isAnimated() const { return _frames.size() > 1; }
    const QByteArray &data() const { return _data; }
    // Memory cost: the pixel bytes of every frame.
    qint64 cost() const;

private:
    QList<QImage> _frames;
    QList<int> _delays;
    QByteArray _data;
};

}  // namespace sys
