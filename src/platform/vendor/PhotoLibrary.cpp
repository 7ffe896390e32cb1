/*
 * Keeps pictures as JPEG files in one folder and ties each file name to an asset URL. Saving
 * checks the photo permission, writes the file under a fresh id and reports its URL; looking up a
 * URL runs the same mapping backwards to a path. Both take the folder from folder(), which also
 * makes it, and hand results over through sys::dispatchMain. Walking the albums is different: it
 * runs on the calling thread and returns its error directly, without asking for permission. The
 * shared library sits in a service slot and is a FolderPhotoLibrary unless another was set.
 */
#include "vendor/PhotoLibrary.h"

#include "sys/AppHome.h"
#include "sys/Dispatch.h"
#include "vendor/Permissions.h"
#include "vendor/ServiceSlot.h"
#include "vendor/VendorFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

namespace vendor {

namespace {

sys::Error accessDenied()
{
    return sys::Error(PhotoLibrary::kErrorDomain, PhotoLibrary::AccessDenied,
        QStringLiteral("User denied access"), QStringLiteral("没有访问照片的权限"));
}

// Encodes and writes on the calling thread; only the answer is posted. The id is upper-case
// because assetForUrl() upper-cases the id it looks for: a lower-case file name would not be found
// on a file system that tells case apart.
void writeImage(const QImage &image, const QPointer<QObject> &context,
    const PhotoLibrary::SaveCompletion &completion)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString path = PhotoLibrary::folder() + QStringLiteral("/%1.JPG").arg(id);
    QUrl url;
    sys::Error error;
    // A null image never reaches the disk. A save that fails midway can leave part of a file, so
    // the path is removed before the error is reported.
    if (image.isNull() || !image.save(path, "JPG", 95)) {
        QFile::remove(path);
        error = sys::Error(PhotoLibrary::kErrorDomain, PhotoLibrary::WriteFailed,
            QStringLiteral("Write failed"), QStringLiteral("保存图片失败"));
    } else {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        url = PhotoLibrary::assetUrlFor(id);
    }
    sys::dispatchMain(context, [completion, url, error] {
        if (completion)
            completion(url, error);
    });
}
}  // namespace

QImage PhotoAsset::fullScreenImage() const
{
    return QImage(path);
}

QImage PhotoAsset::thumbnail(const QSize &size) const
{
    // A video has no thumbnail here, so the image reader is not even opened on it.
    if (isVideo)
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // The scaled size is set before reading so that the decoder delivers the small picture:
    // 4000x3000 asked for at 200x200 is read as 200x150. Smaller pictures are enlarged in the same
    // way. If the file does not tell its size, or `size` is invalid, the picture is read unscaled.
    if (full.isValid() && size.isValid())
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio));
    return reader.read();
}

QString PhotoAsset::fileName() const
{
    return QFileInfo(path).fileName();
}

PhotoLibrary &PhotoLibrary::shared()
{
    std::unique_ptr<PhotoLibrary> &library = serviceSlot<PhotoLibrary>();
    if (!library)
        library = std::make_unique<FolderPhotoLibrary>();
    return *library;
}

void PhotoLibrary::setShared(std::unique_ptr<PhotoLibrary> library)
{
    // The slot owns the library, so the previous one is destroyed here and references taken from
    // shared() before must not be used again. Setting null makes the next shared() build a
    // FolderPhotoLibrary.
    serviceSlot<PhotoLibrary>() = std::move(library);
}

QString PhotoLibrary::folder()
{
    const QString path = sys::AppHome::root() + QLatin1Char('/') + kFolderName;
    VendorFiles::makePrivateFolder(path);
    return path;
}

QString PhotoLibrary::assetIdOf(const QUrl &url)
{
    static const QRegularExpression safeId(QStringLiteral("^[A-Za-z0-9-]+$"));
    if (url.scheme().compare(QStringLiteral("assets-library"), Qt::CaseInsensitive) != 0
        || url.host().compare(QStringLiteral("asset"), Qt::CaseInsensitive) != 0)
        return QString();
    const QString id = QUrlQuery(url).queryItemValue(QStringLiteral("id"));
    // The id becomes part of a file path in assetForUrl(), so one with a slash or a dot is turned
    // down: "id=../x" gives an empty string, "id=3F2A-01" gives "3F2A-01".
    return safeId.match(id).hasMatch() ? id : QString();
}

QUrl PhotoLibrary::assetUrlFor(const QString &id)
{
    return QUrl(QStringLiteral("assets-library://asset/asset.JPG?id=%1&ext=JPG").arg(id));
}

void PhotoLibrary::enumerateGroups(QObject *context, GroupVisitor visit, AssetFailure failure)
{
    QPointer<QObject> guard(context);
    // Serves both ways to an answer: called at once when the status is already settled, or by the
    // permission request later. It posts to the main thread itself, so neither way has to.
    auto answer = [guard, visit, failure](bool granted) {
        sys::dispatchMain(guard, [granted, visit, failure] {
            if (!granted) {
                if (failure)
                    failure(accessDenied());
                return;
            }
            if (!visit)
                return;
            bool stop = false;
            visit(kCameraRollName, &stop);
            if (!stop)
                visit(QString(), &stop);
        });
    };
    const PermissionStatus status = Permissions::shared().status(PermissionKind::Photos);
    if (status != PermissionStatus::NotDetermined) {
        answer(isGranted(status));
        return;
    }
    Permissions::shared().request(PermissionKind::Photos, context, answer);
}

bool PhotoLibrary::isVideoFile(const QString &path)
{
    // Builds the same form as the pattern list: "Clip.MOV" becomes "*.mov" and is found. A name
    // without a suffix gives "*.", which is not in the list.
    const QString pattern = QStringLiteral("*.") + QFileInfo(path).suffix().toLower();
    return kVideoPatterns.contains(pattern);
}

sys::Error PhotoLibrary::enumerateAlbumAssets(const AlbumAssetVisitor &visit)
{
    const QString root = folder();
    const QStringList patterns = kPhotoPatterns + kVideoPatterns;
    const QDir::Filters files = QDir::Files | QDir::Readable;
    const QDir rootDir(root);
    // Direct subfolders only: a file two levels down, such as "a/b/x.jpg", appears in the album of
    // all photos but in no album of its own.
    const QStringList subfolders = rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Every folder is checked before anything is visited: a refusal shows no album at all.
    QStringList folders{root};
    for (const QString &sub : subfolders)
        folders << rootDir.filePath(sub);
    for (const QString &path : folders) {
        const QFileInfo info(path);
        // Entering a folder takes the execute right as well as the read right. Without this check
        // a closed folder would just look empty.
        if (!info.isDir() || !info.isReadable() || !info.isExecutable())
            return accessDenied();
    }
    auto assetAt = [&rootDir](const QString &path) {
        // The path relative to the library folder is what gets hashed, so an id does not change
        // when the app home moves. "trip/A1.jpg" is hashed for its slash and "IMG_1.jpg" for its
        // underscore, while "A1.jpg" at the top keeps "A1".
        const QString relative = rootDir.relativeFilePath(path);
        const QString base = QFileInfo(path).completeBaseName();
        // A file the library saved keeps its own id; any other is named by its place.
        const QString id = assetIdOf(assetUrlFor(base)).isEmpty() || relative.contains('/')
            ? QString::fromLatin1(
                QCryptographicHash::hash(relative.toUtf8(), QCryptographicHash::Md5).toHex())
                  .toUpper()
            : base;
        return PhotoAsset{assetUrlFor(id), path, isVideoFile(path)};
    };
    QStringList all;
    QDirIterator it(root, patterns, files, QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next();
    // The iterator promises no order; sorting by full path makes each walk of the same files come
    // out alike.
    std::sort(all.begin(), all.end());
    // Without a visitor the call still tells whether the folders can be read.
    if (!visit)
        return sys::Error();
    for (const QString &path : all)
        visit(kAllPhotosName, assetAt(path));
    for (const QString &sub : subfolders) {
        const QDir dir(rootDir.filePath(sub));
        for (const QString &name : dir.entryList(patterns, files, QDir::Name))
            visit(sub, assetAt(dir.filePath(name)));
    }
    return sys::Error();
}

void FolderPhotoLibrary::saveImage(const QImage &image, QObject *context, SaveCompletion completion)
{
    QPointer<QObject> guard(context);
    const PermissionStatus status = Permissions::shared().status(PermissionKind::Photos);
    // Only Authorized itself writes at once. Any other settled status is refused below without
    // asking the user again.
    if (status == PermissionStatus::Authorized) {
        writeImage(image, guard, completion);
        return;
    }
    if (status != PermissionStatus::NotDetermined) {
        sys::dispatchMain(guard, [completion] {
            if (completion)
                completion(QUrl(), accessDenied());
        });
        return;
    }
    Permissions::shared().request(
        PermissionKind::Photos, context, [image, guard, completion](bool granted) {
            if (granted) {
                writeImage(image, guard, completion);
            } else if (completion) {
                completion(QUrl(), accessDenied());
            }
        });
}

void FolderPhotoLibrary::assetForUrl(
    const QUrl &url, QObject *context, AssetResult result, AssetFailure failure)
{
    // Ids are made upper-case; a URL may carry them in either case.
    const QString id = assetIdOf(url).toUpper();
    const QString path = id.isEmpty() ? QString() : folder() + QStringLiteral("/%1.JPG").arg(id);
    QPointer<QObject> guard(context);
    if (path.isEmpty() || !QFile::exists(path)) {
        sys::dispatchMain(guard, [failure, url] {
            if (failure)
                failure(sys::Error(PhotoLibrary::kErrorDomain, PhotoLibrary::AssetNotFound,
                    QStringLiteral("Asset not found: %1").arg(url.toString())));
        });
        return;
    }
    sys::dispatchMain(guard, [result, url, path] {
        // The asset carries the URL as the caller gave it, not one rebuilt with the upper-case id.
        // isVideo stays false, since the path looked up ends in ".JPG".
        if (result)
            result(PhotoAsset{url, path});
    });
}

}  // namespace vendor
