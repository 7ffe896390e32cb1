// An immutable bitmap with a scale (points = pixels / scale), cap insets and a rendering mode.
#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"

#include <QImage>
#include <QList>
#include <QSharedDataPointer>
#include <QString>

class QPainter;

namespace ui {

class Image {
public:
    enum class RenderingMode { Automatic, Original, Template };
    enum class ResizingMode { Tile, Stretch };
    // How the stored pixels are turned to be seen upright (a camera photo's EXIF orientation).
    enum class Orientation {
        Up,
        Down,
        Left,
        Right,
        UpMirrored,
        DownMirrored,
        LeftMirrored,
        RightMirrored
    };

    Image() = default;  // null
    Image(const QImage &pixels, double scale = 1.0);

    // Loads "name" from the asset folders: name@3x/@2x/plain PNG or JPEG (the best for the
    // device scale first), or name.svg rendered at the device scale. Null when missing.
    static Image named(const QString &name);
    // Raster files keep their EXIF orientation rather than turning the pixels.
    static Image fromFile(const QString &path);
    static Image fromData(const QByteArray &data, double scale = 1.0);
    // An animated image: frames shown in turn over `duration` seconds.
    static Image animated(const QList<Image> &frames, double duration);
    // The frames of a GIF (or any multi-frame format) with their total duration; null when the
    // data is not an image.
    static Image animatedFromData(const QByteArray &data, double scale = 1.0);
    static Image solid(const Color &color, const Size &size = Size(1, 1), double scale = 1.0);

    // Folders Image::named looks in, first match wins; the default is the images folder
    // of the bundle's resources ($ORBILO_ASSETS when set); an empty list restores it.
    static void setSearchPaths(const QStringList &folders);
    static QStringList searchPaths();
    static void clearCache();
    // The points-to-pixels factor (the device profile's, 2 for the default phone) that picks
    // @2x or @3x files; tests may set another.
    static double deviceScale();
    static void setDeviceScale(double scale);

    bool isNull() const { return !d || d->pixels.isNull(); }
    Size size() const;  // in points, as seen upright
    Orientation orientation() const { return d ? d->orientation : Orientation::Up; }
    Image withOrientation(Orientation orientation) const;
    // The stored pixels turned upright (the pixels themselves for an up image).
    QImage orientedPixels() const;
    double scale() const { return d ? d->scale : 1.0; }
    const QImage &pixels() const;

    Image withScale(double scale) const;
    EdgeInsets capInsets() const { return d ? d->capInsets : EdgeInsets(); }
    ResizingMode resizingMode() const { return d ? d->resizing : ResizingMode::Tile; }
    bool isResizable() const { return d && !d->capInsets.isZero(); }
    Image resizable(const EdgeInsets &capInsets, ResizingMode mode = ResizingMode::Tile) const;
    // The older form: left and top caps; the right and bottom caps leave one pixel in between.
    Image stretchable(double leftCap, double topCap) const;

    RenderingMode renderingMode() const { return d ? d->mode : RenderingMode::Automatic; }
    Image withRenderingMode(RenderingMode mode) const;
    // The alpha shape filled with one colour.
    Image tinted(const Color &color) const;
    Image grey() const;

    QList<Image> frames() const { return d ? d->frames : QList<Image>(); }
    double duration() const { return d ? d->duration : 0; }

    // Draws into `target` (points), stretching or tiling the middle of a resizable image;
    // a template image is drawn in `tint` when one is given.
    void draw(QPainter &painter, const Rect &target, const Color *tint = nullptr) const;

    // Encoded upright.
    QByteArray pngData() const;
    QByteArray jpegData(double quality) const;
    bool savePng(const QString &path) const;

    // Same pixels, scale, caps and mode.
    bool operator==(const Image &o) const;

private:
    struct Data : QSharedData {
        QImage pixels;
        double scale = 1.0;
        EdgeInsets capInsets;
        ResizingMode resizing = ResizingMode::Tile;
        RenderingMode mode = RenderingMode::Automatic;
        Orientation orientation = Orientation::Up;
        QList<Image> frames;
        double duration = 0;
    };
    QSharedDataPointer<Data> d;
};

}  // namespace ui
