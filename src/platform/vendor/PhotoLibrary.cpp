#include "vendor/PhotoLibrary.h"

#include "sys/AppHome.h"
#include "sys/Dispatch.h"
#include "vendor/Permissions.h"
#include "vendor/ServiceSlot.h"
#include "vendor/VendorFiles.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QUuid>

namespace vendor {

namespace {

sys::Error accessDenied()
{
    return sys::Error(PhotoLibrary::kErrorDomain, PhotoLibrary::AccessDenied,
        QStringLiteral("User denied access"), QStringLiteral("没有访问照片的权限"));
}

void writeImage(const QImage &image, const QPointer<QObject> &context,
    const PhotoLibrary::SaveCompletion &completion)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString path = PhotoLibrary::folder() + QStringLiteral("/%1.JPG").arg(id);
    QUrl url;
    sys::Error error;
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

PhotoLibrary &PhotoLibrary::shared()
{
    std::unique_ptr<PhotoLibrary> &library = serviceSlot<PhotoLibrary>();
    if (!library)
        library = std::make_unique<FolderPhotoLibrary>();
    return *library;
}

void PhotoLibrary::setShared(std::unique_ptr<PhotoLibrary> library)
{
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
    return safeId.match(id).hasMatch() ? id : QString();
}

QUrl PhotoLibrary::assetUrlFor(const QString &id)
{
    return QUrl(QStringLiteral("assets-library://asset/asset.JPG?id=%1&ext=JPG").arg(id));
}

void PhotoLibrary::enumerateGroups(QObject *context, GroupVisitor visit, AssetFailure failure)
{
    QPointer<QObject> guard(context);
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

void FolderPhotoLibrary::saveImage(const QImage &image, QObject *context, SaveCompletion completion)
{
    QPointer<QObject> guard(context);
    const PermissionStatus status = Permissions::shared().status(PermissionKind::Photos);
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
        if (result)
            result(PhotoAsset{url, path});
    });
}

}  // namespace vendor
