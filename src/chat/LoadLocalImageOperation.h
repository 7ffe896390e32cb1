// One request of the local chat image loader: reads (or makes once) the reduced copy of a
// picture at a display size and sets it on an image view on the main thread.
#pragma once

#include "sys/Operation.h"
#include "ui/Geometry.h"

#include <QImage>
#include <QPointer>
#include <QUrl>

namespace ui {
class ImageView;
}

class LoadLocalImageOperation final : public sys::Operation {
public:
    // The longest side of a reduced copy, in pixels.
    static constexpr double kMaxSide = 4096;

    // `imageView` is held weakly and read only on the main thread. The picture is set only
    // while the view still wants `request` (LocalImageCache::wants).
    LoadLocalImageOperation(
        const QUrl &fileUrl, const ui::Size &size, ui::ImageView *imageView, quint64 request = 0);

    const QUrl &fileUrl() const { return _fileUrl; }
    const ui::Size &size() const { return _size; }
    // The weak reference, compared by the loader on the main thread.
    const QPointer<ui::ImageView> &imageView() const { return _imageView; }
    quint64 request() const { return _request; }

    // The cache key "%@/%f/%f" of the picture's path relative to the app home, and the file
    // named by its MD5 in the chat image cache.
    static QString cacheKey(const QString &picturePath, const ui::Size &size);
    static QString cachePath(const QString &picturePath, const ui::Size &size);
    // The picture drawn into twice the size in pixels (at most kMaxSide on a side), filling it
    // (scale 1). An unreadable picture gives a null image.
    static QImage getNewImage(const QString &path, const ui::Size &size);

    // The chat's file and digest helpers, under the names the loader's callers know.
    static QString getStringWithStringByMD5(const QString &text);
    static bool ifExistFile(const QString &path);
    static bool ifExistDircory(const QString &path);
    static bool createDirectory(const QString &path);
    static QString getDocumnetsDirectory();

protected:
    void main() override;

private:
    const QUrl _fileUrl;
    const ui::Size _size;
    const QPointer<ui::ImageView> _imageView;
    const quint64 _request;
};
