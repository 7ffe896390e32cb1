#include "chat/LoadLocalImageOperation.h"

#include "chat/LocalImageCache.h"
#include "chat/core/IMLinshiTool.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "sys/AppHome.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "ui/ImageView.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QSaveFile>

namespace {
const char *const kLoadLocalImageOperationLog = "LocalImageCache";
}

LoadLocalImageOperation::LoadLocalImageOperation(
    const QUrl &fileUrl, const ui::Size &size, ui::ImageView *imageView, quint64 request)
    : _fileUrl(fileUrl), _size(size), _imageView(imageView), _request(request)
{ }

QString LoadLocalImageOperation::cacheKey(const QString &picturePath, const ui::Size &size)
{
    // Relative to the app home, so a moved home (the platform renames the data container's
    // folder) keeps finding the same cache file.
    QString path = QDir::cleanPath(picturePath);
    const QString root = QDir::cleanPath(sys::AppHome::root());
    if (!root.isEmpty() && path.startsWith(root + QLatin1Char('/')))
        path = path.mid(root.size());
    return QStringLiteral("%1/%2/%3")
        .arg(path)
        .arg(size.width(), 0, 'f', 6)
        .arg(size.height(), 0, 'f', 6);
}

QString LoadLocalImageOperation::cachePath(const QString &picturePath, const ui::Size &size)
{
    return ZQChatFileCacheManager::imageCachePathWithName(
        getStringWithStringByMD5(cacheKey(picturePath, size)) + QStringLiteral(".jpg"));
}

QImage LoadLocalImageOperation::getNewImage(const QString &path, const ui::Size &size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage full = reader.read();
    if (full.isNull())
        return QImage();
    // A hairline picture asks for a huge strip (37 / height x 120 points wide); the bitmap is
    // held to kMaxSide pixels on its longer side, in the same proportions.
    double w = std::max(1.0, size.width() * 2);
    double h = std::max(1.0, size.height() * 2);
    const double shrink = std::min(1.0, kMaxSide / std::max(w, h));
    w *= shrink;
    h *= shrink;
    const QSize pixels(std::max(1, int(w)), std::max(1, int(h)));
    return full.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

void LoadLocalImageOperation::main()
{
    const QString picture = _fileUrl.toLocalFile();
    const QString cached = cachePath(picture, _size);
    QImage image;
    if (ifExistFile(cached))
        image.load(cached);
    if (image.isNull()) {
        image = getNewImage(picture, _size);
        if (image.isNull()) {
            // Nothing is cached for a picture that cannot be read: a later display tries again.
            sys::logWarning(kLoadLocalImageOperationLog, "unreadable picture %@", picture);
        } else {
            QSaveFile file(cached);
            if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPG", 100)
                || !file.commit())
                sys::logWarning(kLoadLocalImageOperationLog, "cannot write %@", cached);
        }
    }
    if (image.isNull() || isCancelled())
        return;
    sys::dispatchMain(_imageView, [view = _imageView, request = _request, image] {
        // A reused row may show another message by now (or a picture of another kind).
        if (view && LocalImageCache::wants(view, request))
            view->setImage(ui::Image(image, 1));
    });
}

QString LoadLocalImageOperation::getStringWithStringByMD5(const QString &text)
{
    return IMLinshiTool::getStringWithStringByMD5(text);
}

bool LoadLocalImageOperation::ifExistFile(const QString &path)
{
    return IMLinshiTool::ifExistFile(path);
}

bool LoadLocalImageOperation::ifExistDircory(const QString &path)
{
    return IMLinshiTool::ifExistDircory(path);
}

bool LoadLocalImageOperation::createDirectory(const QString &path)
{
    return IMLinshiTool::createDirectory(path);
}

QString LoadLocalImageOperation::getDocumnetsDirectory()
{
    return IMLinshiTool::getDocumnetsDirectory();
}
