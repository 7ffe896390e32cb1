/*
 * Loads, caches, alters and paints pictures held as premultiplied ARGB pixels together with a
 * scale, an orientation, cap insets and a rendering mode. named() looks through the search folders
 * and remembers what it finds, while fromFile() and fromData() read one given picture. Orientation
 * is only recorded on loading and is applied to the pixels later, by orientedPixels(). The search
 * folders, the device scale and the name cache are shared by the whole process, and setting either
 * of the first two empties the cache.
 */
#include "ui/Image.h"

#include "sys/AppHome.h"
#include "sys/Bundle.h"
#include "sys/DecodedImage.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/ImageFormat.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

namespace {
QStringList g_searchPaths;
// Tells folders set by a caller from the default ones; setting an empty list brings the defaults
// back.
bool g_searchPathsSet = false;
double g_deviceScale = 0;  // 0: the device profile's scale
// Keyed by the name exactly as it was asked for, so "logo" and "logo.png" are two entries.
QHash<QString, Image> g_cache;

QStringList defaultSearchPaths()
{
    // The bundle's resources, as every other resource is found: $ORBILO_ASSETS, beside the
    // executable or the source tree's. A bare relative "assets" found nothing when a test binary
    // ran outside its build folder, and every picture then compared equal as null.
    return {sys::Bundle::resourcePath() + QStringLiteral("/images")};
}

QString stripExtension(const QString &name, QString *ext)
{
    // Only the comparison is in lower case; the parts are cut from the original, so "Logo.PNG"
    // gives "Logo" and ".PNG". Without a known extension, ext is left untouched.
    const QString lower = name.toLower();
    for (const char *e : {".png", ".jpg", ".jpeg", ".svg", ".gif"}) {
        if (lower.endsWith(QLatin1String(e))) {
            *ext = name.right(int(qstrlen(e)));
            return name.left(name.size() - int(qstrlen(e)));
        }
    }
    return name;
}

// A drawing's pixels at a scale are kept in the caches folder, under a name made of the file's
// path, size, time of change and the scale, as a small header and the premultiplied ARGB rows:
// reading them back costs a fraction of parsing and drawing the drawing again at every start.
constexpr char kRenderedMagic[8] = {'O', 'R', 'B', 'S', 'V', 'G', '1', '\0'};

QString renderedFolder()
{
    return sys::AppHome::caches() + QStringLiteral("/RenderedDrawings");
}

QString renderedPath(const QFileInfo &file, double scale)
{
    // An edited drawing or another scale hashes to a different name, so a kept file never has to
    // be compared with its source.
    const QByteArray key = file.absoluteFilePath().toUtf8() + '\n' + QByteArray::number(file.size())
        + '\n' + QByteArray::number(file.lastModified().toMSecsSinceEpoch()) + '\n'
        + QByteArray::number(scale);
    return renderedFolder() + u'/'
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".argb");
}

QImage readRendered(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    char magic[sizeof kRenderedMagic];
    // Width, then height, in the machine's own byte order, as keepRendered() writes them.
    qint32 size[2];
    if (file.read(magic, sizeof magic) != qint64(sizeof magic)
        || std::memcmp(magic, kRenderedMagic, sizeof magic) != 0
        || file.read(reinterpret_cast<char *>(size), sizeof size) != qint64(sizeof size))
        return {};
    // A file that does not hold exactly the rows its header names is not used.
    if (size[0] <= 0 || size[1] <= 0 || size[0] > 8192 || size[1] > 8192
        || file.size() != qint64(sizeof magic + sizeof size) + qint64(size[0]) * size[1] * 4)
        return {};
    QImage pixels(size[0], size[1], QImage::Format_ARGB32_Premultiplied);
    // The rows are read as one block, which works only if the image has no padding between them.
    if (pixels.isNull() || pixels.bytesPerLine() != size[0] * 4)
        return {};
    const qint64 bytes = qint64(pixels.sizeInBytes());
    if (file.read(reinterpret_cast<char *>(pixels.bits()), bytes) != bytes)
        return {};
    return pixels;
}

void keepRendered(const QString &path, const QImage &pixels)
{
    // Keeping the pixels is optional: if the folder cannot be made, the drawing is just rendered
    // again next time.
    if (pixels.bytesPerLine() != pixels.width() * 4 || !QDir().mkpath(renderedFolder()))
        return;
    QByteArray bytes(kRenderedMagic, sizeof kRenderedMagic);
    const qint32 size[2] = {pixels.width(), pixels.height()};
    bytes.append(reinterpret_cast<const char *>(size), sizeof size);
    bytes.append(reinterpret_cast<const char *>(pixels.constBits()), pixels.sizeInBytes());
    sys::FileWriteQueue::shared().write(path, std::move(bytes));
}

Image loadSvg(const QString &path)
{
    const double scale = Image::deviceScale();
    const QFileInfo file(path);
    const QString rendered = renderedPath(file, scale);
    // The drawing is parsed only when no usable kept copy exists.
    if (const QImage kept = readRendered(rendered); !kept.isNull())
        return Image(kept, scale);
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return Image();
    QSize size = renderer.defaultSize();
    // A 24 by 24 drawing at scale 3 becomes 72 by 72 pixels, and size() still gives 24 by 24
    // points. Fractions round up so that no edge is cut off.
    QImage pixels(
        QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
        QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show wherever the drawing paints nothing.
    pixels.fill(Qt::transparent);
    QPainter p(&pixels);
    renderer.render(&p, QRectF(QPointF(0, 0), pixels.size()));
    // Painting has to be finished before the pixels are written out and shared.
    p.end();
    keepRendered(rendered, pixels);
    return Image(pixels, scale);
}

Image::Orientation orientationOf(QImageIOHandler::Transformations t)
{
    using O = Image::Orientation;
    // Mirror, flip and the quarter turn are flags that combine; the seven combinations have a case
    // each, and the default is a picture stored upright.
    switch (int(t)) {
    case QImageIOHandler::TransformationMirror:
        return O::UpMirrored;
    case QImageIOHandler::TransformationRotate180:
        return O::Down;
    case QImageIOHandler::TransformationFlip:
        return O::DownMirrored;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return O::LeftMirrored;
    case QImageIOHandler::TransformationRotate90:
        return O::Right;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return O::RightMirrored;
    case QImageIOHandler::TransformationRotate270:
        return O::Left;
    default:
        return O::Up;
    }
}

Image readOriented(QImageReader &reader, double scale)
{
    // Left on, the reader could turn the pixels itself, and the orientation recorded below would
    // turn them a second time. A failed read gives null pixels and so a null Image.
    reader.setAutoTransform(false);
    const QImage pixels = reader.read();
    const QImageIOHandler::Transformations t = reader.transformation();
    return Image(pixels, scale).withOrientation(orientationOf(t));
}

bool sideways(Image::Orientation o)
{
    using O = Image::Orientation;
    // These four include a quarter turn, so width and height change places.
    return o == O::Left || o == O::Right || o == O::LeftMirrored || o == O::RightMirrored;
}

// The best file for the device scale first, then the others from sharpest down.
QList<std::pair<QString, double>> candidates(const QString &base, double deviceScale)
{
    QList<std::pair<QString, double>> list;
    const int preferred = deviceScale >= 3 ? 3 : deviceScale >= 2 ? 2 : 1;
    // At device scale 2 the order is 2, 3, 1, so "logo" is tried as "logo@2x", "logo@3x" and then
    // "logo", which counts as scale 1.
    QList<int> order = {preferred};
    for (int s : {3, 2, 1})
        if (s != preferred)
            order << s;
    for (int s : order)
        list.append({s == 1 ? base : base + QStringLiteral("@%1x").arg(s), double(s)});
    return list;
}
}  // namespace

Image::Image(const QImage &pixels, double scale)
{
    // Null pixels leave d unset, and the other methods test for that before they use it.
    if (pixels.isNull())
        return;
    d = new Data;
    // One pixel format throughout spares the other methods a case for each format a file can have.
    d->pixels = pixels.format() == QImage::Format_ARGB32_Premultiplied
        ? pixels
        : pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A QImage can carry a pixel ratio of its own; held at 1, it leaves the scale below as the
    // only link between pixels and points.
    d->pixels.setDevicePixelRatio(1.0);
    d->scale = scale > 0 ? scale : 1.0;
}

void Image::setSearchPaths(const QStringList &folders)
{
    g_searchPaths = folders;
    g_searchPathsSet = !folders.isEmpty();
    // The same name may now lead to another file.
    g_cache.clear();
}

QStringList Image::searchPaths()
{
    return g_searchPathsSet ? g_searchPaths : defaultSearchPaths();
}

void Image::clearCache()
{
    g_cache.clear();
}

double Image::deviceScale()
{
    // A scale set by setDeviceScale() goes before the device's own, and 2 serves when the device
    // gives none.
    if (g_deviceScale > 0)
        return g_deviceScale;
    const double s = sys::Device::current().screenScale();
    return s > 0 ? s : 2.0;
}

void Image::setDeviceScale(double scale)
{
    // Zero or less counts as 1 and does not bring the device's own scale back.
    g_deviceScale = scale > 0 ? scale : 1.0;
    g_cache.clear();
}

Image Image::named(const QString &name)
{
    // Refusing ".." keeps a name from climbing to a parent of the search folders.
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return Image();
    if (auto it = g_cache.constFind(name); it != g_cache.constEnd())
        return *it;
    QString ext;
    const QString base = stripExtension(name, &ext);
    Image found;
    // The folder counts before the format or scale: any match in an earlier folder wins. Within a
    // folder bitmaps come first, then a drawing, then an animation.
    for (const QString &folder : searchPaths()) {
        for (const auto &[file, scale] : candidates(base, deviceScale())) {
            for (const QString &e : {QStringLiteral(".png"), QStringLiteral(".jpg")}) {
                const QString path = folder + QLatin1Char('/') + file + e;
                if (QFileInfo::exists(path)) {
                    QImage pixels(path);
                    // A file that exists but cannot be decoded does not end the search; the next
                    // candidate is tried.
                    if (!pixels.isNull()) {
                        found = Image(pixels, scale);
                        break;
                    }
                }
            }
            // The break above leaves only the loop over extensions; without this one, a less
            // suitable scale would replace the picture just found.
            if (!found.isNull())
                break;
        }
        if (found.isNull() && QFileInfo::exists(folder + QLatin1Char('/') + base + ".svg"))
            found = loadSvg(folder + QLatin1Char('/') + base + ".svg");
        if (found.isNull() && QFileInfo::exists(folder + QLatin1Char('/') + base + ".gif")) {
            QFile f(folder + QLatin1Char('/') + base + ".gif");
            if (f.open(QIODevice::ReadOnly))
                found = animatedFromData(f.readAll());
        }
        if (!found.isNull())
            break;
    }
    // Misses are not remembered, so a file added later is found, at the price of a new search for
    // each call.
    if (!found.isNull())
        g_cache.insert(name, found);
    return found;
}

Image Image::fromFile(const QString &path)
{
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return loadSvg(path);
    const QString base = QFileInfo(path).completeBaseName();
    double scale = 1;
    if (base.endsWith(QLatin1String("@2x")))
        scale = 2;
    else if (base.endsWith(QLatin1String("@3x")))
        scale = 3;
    QImageReader reader(path);
    return readOriented(reader, scale);
}

Image Image::fromData(const QByteArray &data, double scale)
{
    // A picture whose header claims more than a decoded picture may cost is not read at all.
    if (sys::DecodedImage::isRefused(data))
        return Image();
    // The reader pulls its bytes from this buffer, so the buffer must be open first and outlive
    // it.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    sys::nameImageFormat(reader, data);
    return readOriented(reader, scale);
}

Image Image::animated(const QList<Image> &frames, double duration)
{
    if (frames.isEmpty() || frames.first().isNull())
        return Image();
    // The result is the first frame with the list added, so code that knows nothing of animation
    // shows a still picture. The duration is in seconds for the whole run.
    Image img = frames.first();
    img.d->frames = frames;
    img.d->duration = duration;
    return img;
}

Image Image::animatedFromData(const QByteArray &data, double scale)
{
    // Decoded as every fetched picture is, within what one picture may cost: an animation beyond
    // that budget comes back as its first frame.
    const sys::DecodedImagePtr decoded = sys::DecodedImage::decode(data);
    if (!decoded)
        return Image();
    QList<Image> frames;
    // Only the total is kept, not each frame's share: delays of 0, 40 and 120 ms add up to 0.1 +
    // 0.04 + 0.12 = 0.26 s.
    double duration = 0;
    for (qsizetype i = 0; i < decoded->frames().size(); ++i) {
        const int delay = decoded->frameDelays().at(i);
        // Browsers and the platform treat very short GIF delays as 0.1 s.
        duration += (delay <= 10 ? 100 : delay) / 1000.0;
        frames << Image(decoded->frames().at(i), scale);
    }
    // A single frame comes back as a plain picture without a frame list.
    if (frames.size() == 1)
        return frames.first();
    return animated(frames, duration);
}

Image Image::solid(const Color &color, const Size &size, double scale)
{
    QImage pixels(
        QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
        QImage::Format_ARGB32_Premultiplied);
    pixels.fill(color.toQColor());
    return Image(pixels, scale);
}

Size Image::size() const
{
    if (isNull())
        return Size(0, 0);
    // In points, as displayed: 300 by 200 pixels at scale 2 give 150 by 100, or 100 by 150 when
    // the picture lies sideways.
    const Size stored(d->pixels.width() / d->scale, d->pixels.height() / d->scale);
    return sideways(d->orientation) ? Size(stored.height(), stored.width()) : stored;
}

Image Image::withOrientation(Orientation orientation) const
{
    Image img = *this;
    if (img.d && img.d->orientation != orientation)
        img.d->orientation = orientation;
    return img;
}

QImage Image::orientedPixels() const
{
    if (isNull() || d->orientation == Orientation::Up)
        return pixels();
    using O = Orientation;
    const O o = d->orientation;
    // Mirror or flip first, then a quarter turn clockwise where one is needed (EXIF's order).
    const bool mirror = o == O::UpMirrored || o == O::Down || o == O::RightMirrored;
    const bool flip = o == O::DownMirrored || o == O::Down || o == O::LeftMirrored;
    // Down sets both flags, which together make a half turn.
    QImage out = d->pixels.mirrored(mirror, flip);
    // Left sets neither flag and takes its 270 degrees from the stored pixels; the other sideways
    // ones turn the mirrored result by 90.
    if (o == O::Left)
        out = d->pixels.transformed(QTransform().rotate(270));
    else if (sideways(o))
        out = out.transformed(QTransform().rotate(90));
    // Mirroring and turning may return another format, so the usual one is restored.
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QImage &Image::pixels() const
{
    // The method returns a reference, so the empty picture has to outlive the call.
    static const QImage kNull;
    return d ? d->pixels : kNull;
}

Image Image::withScale(double scale) const
{
    Image img = *this;
    if (img.d && scale > 0)
        img.d->scale = scale;
    return img;
}

Image Image::resizable(const EdgeInsets &capInsets, ResizingMode mode) const
{
    Image img = *this;
    if (img.d) {
        img.d->capInsets = capInsets;
        img.d->resizing = mode;
    }
    return img;
}

Image Image::stretchable(double leftCap, double topCap) const
{
    if (isNull())
        return *this;
    const Size s = size();
    const double onePixel = 1.0 / scale();
    // The far caps leave exactly one pixel to stretch: 30 points wide at scale 2 with a left cap
    // of 14 gives a right cap of 30 - 14 - 0.5 = 15.5. A cap of 0 leaves that whole axis
    // stretchable.
    EdgeInsets caps{topCap, leftCap, topCap > 0 ? s.height() - topCap - onePixel : 0,
        leftCap > 0 ? s.width() - leftCap - onePixel : 0};
    return resizable(caps, ResizingMode::Stretch);
}

Image Image::withRenderingMode(RenderingMode mode) const
{
    Image img = *this;
    if (img.d)
        img.d->mode = mode;
    return img;
}

Image Image::tinted(const Color &color) const
{
    if (isNull())
        return *this;
    QImage out = d->pixels.copy();
    QPainter p(&out);
    // SourceIn replaces the colour but keeps the shape, multiplying the tint by the alpha already
    // there.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color.toQColor());
    p.end();
    Image img = *this;
    img.d->pixels = out;
    // The colour is now in the pixels, so draw() must not tint them again.
    img.d->mode = RenderingMode::Original;
    return img;
}

Image Image::grey() const
{
    if (isNull())
        return *this;
    // Premultiplied channels are darkened by their alpha, so the grey is worked out on plain ones.
    // Opaque red gives 255 * 11 / 32 = 87 in each channel.
    QImage out = d->pixels.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    Image img = *this;
    img.d->pixels = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return img;
}

void Image::draw(QPainter &painter, const Rect &target, const Color *tint) const
{
    if (isNull() || target.isEmpty())
        return;
    const QImage src = (tint && d->mode == RenderingMode::Template) ? tinted(*tint).pixels()
        : d->orientation == Orientation::Up                         ? d->pixels
                                                                    : orientedPixels();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Without resizing caps, the whole picture is stretched over the target in one go.
    if (!isResizable()) {
        painter.drawImage(target, src, QRectF(src.rect()));
        painter.restore();
        return;
    }
    const EdgeInsets c = d->capInsets;
    const double s = d->scale;
    // Cut lines for a grid of three by three, in source pixels here and in target points below. A
    // picture 20 points wide at scale 2 with side caps of 8 is cut at 0, 16, 24 and 40; on a
    // target 100 wide from 0 these land at 0, 8, 92 and 100.
    const double sx[4] = {0, c.left * s, src.width() - c.right * s, double(src.width())};
    const double sy[4] = {0, c.top * s, src.height() - c.bottom * s, double(src.height())};
    // Caps larger than the target shrink proportionally rather than overlap.
    const double fx = std::min(1.0, target.width() / std::max(1e-9, c.left + c.right));
    // Caps of 8 and 8 on a target 12 high give 12 / 16 = 0.75, so each takes 6 and the middle
    // vanishes. The tiny minimum avoids a division by zero when there are no caps.
    const double fy = std::min(1.0, target.height() / std::max(1e-9, c.top + c.bottom));
    double tx[4] = {
        target.left(), target.left() + c.left * fx, target.right() - c.right * fx, target.right()};
    double ty[4] = {
        target.top(), target.top() + c.top * fy, target.bottom() - c.bottom * fy, target.bottom()};
    // Two pieces meeting inside a device pixel each cover part of it and blend into a lighter
    // seam: the inner edges go to whole device pixels (the outer ones stay as laid out).
    const QTransform device = painter.deviceTransform();
    // Snapping makes sense only while the axes stay parallel to the device's and are not mirrored;
    // under a rotation the edges stay as computed.
    if (device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0) {
        // Rounds in device pixels and converts back: at scale 2 without offset, 8.3 becomes 16.6,
        // then 17, then 8.5. The clamp below keeps the result within the outer edges.
        const auto snap = [](double v, double scale, double offset) {
            return (std::round(v * scale + offset) - offset) / scale;
        };
        for (int i = 1; i < 3; ++i) {
            tx[i] = std::clamp(snap(tx[i], device.m11(), device.dx()), tx[0], tx[3]);
            ty[i] = std::clamp(snap(ty[i], device.m22(), device.dy()), ty[0], ty[3]);
        }
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF from(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const QRectF to(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]);
            // A cap of 0 or a middle squeezed to nothing gives an empty piece.
            if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0)
                continue;
            // Corners are never tiled, and a strip only one pixel across looks the same stretched.
            const bool middle = row == 1 || col == 1;
            if (middle && d->resizing == ResizingMode::Tile && from.width() > 1
                && from.height() > 1) {
                QImage tile = src.copy(from.toRect());
                // With this ratio the tile repeats at its size in points: 40 pixels at scale 2
                // repeat every 20 points.
                tile.setDevicePixelRatio(s);
                painter.save();
                painter.setClipRect(to, Qt::IntersectClip);
                painter.drawTiledPixmap(to, QPixmap::fromImage(tile));
                painter.restore();
            } else {
                painter.drawImage(to, src, from);
            }
        }
    }
    painter.restore();
}

QByteArray Image::pngData() const
{
    QByteArray out;
    if (isNull())
        return out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The turn is put into the pixels, so a reader needs no orientation tag to show the picture
    // upright.
    orientedPixels().save(&buffer, "PNG");
    return out;
}

QByteArray Image::jpegData(double quality) const
{
    QByteArray out;
    if (isNull())
        return out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, hence the opaque format. The quality runs from 0 to 1 here and to
    // 100 in Qt, so 0.5 becomes 50.
    orientedPixels()
        .convertToFormat(QImage::Format_RGB32)
        .save(&buffer, "JPEG", int(quality * 100));
    return out;
}

bool Image::savePng(const QString &path) const
{
    return !isNull() && orientedPixels().save(path, "PNG");
}

bool Image::operator==(const Image &o) const
{
    // Two null pictures are equal, and a null one never equals a real one.
    if (isNull() || o.isNull())
        return isNull() == o.isNull();
    // The cheap fields come first, so the pixels are compared only when those agree.
    return d->scale == o.d->scale && d->capInsets == o.d->capInsets && d->mode == o.d->mode
        && d->pixels == o.d->pixels;
}

}  // namespace ui
