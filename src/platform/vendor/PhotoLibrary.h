// The photo library: the folder "PhotoLibrary" in the app home. Saved pictures become files
// there, named by asset URLs of the form "assets-library://asset/asset.JPG?id=<id>&ext=JPG".
#pragma once

#include "sys/Error.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace vendor {

struct PhotoAsset {
    QUrl url;
    QString path;
    // The picture at its full size (what the phone calls the full-screen image).
    QImage fullScreenImage() const;
};

class PhotoLibrary {
public:
    static inline const QString kErrorDomain = QStringLiteral("ALAssetsLibraryErrorDomain");
    // The platform's codes: access denied, write failed, asset not found.
    enum ErrorCode { AccessDenied = -3311, WriteFailed = -3301, AssetNotFound = -3300 };
    static inline const QString kFolderName = QStringLiteral("PhotoLibrary");

    using SaveCompletion = std::function<void(const QUrl &assetUrl, const sys::Error &error)>;
    using AssetResult = std::function<void(const PhotoAsset &asset)>;
    using AssetFailure = std::function<void(const sys::Error &error)>;
    // Called for each group, then once with an empty name at the end, unless `stop` is set.
    using GroupVisitor = std::function<void(const QString &groupName, bool *stop)>;
    // The one group the folder forms.
    static inline const QString kCameraRollName = QStringLiteral("相机胶卷");

    virtual ~PhotoLibrary() = default;
    static PhotoLibrary &shared();
    static void setShared(std::unique_ptr<PhotoLibrary> library);

    // The library folder (0700), made when missing.
    static QString folder();
    // The id of an asset URL: scheme compared case-insensitively, host "asset", an "id" of
    // letters, digits and "-" only; empty otherwise.
    static QString assetIdOf(const QUrl &url);
    static QUrl assetUrlFor(const QString &id);

    // Needs photo access (asked first when not determined); completes once on the main thread.
    virtual void saveImage(const QImage &image, QObject *context, SaveCompletion completion) = 0;
    // Answers through exactly one of the two callbacks, on the main thread.
    virtual void assetForUrl(
        const QUrl &url, QObject *context, AssetResult result, AssetFailure failure)
        = 0;
    // Walks the groups of every type. Needs photo access (asked first when not determined):
    // refused, `failure` gets AccessDenied instead. Answers on the main thread.
    virtual void enumerateGroups(QObject *context, GroupVisitor visit, AssetFailure failure);
};

// The folder-backed library of the desktop.
class FolderPhotoLibrary final : public PhotoLibrary {
public:
    void saveImage(const QImage &image, QObject *context, SaveCompletion completion) override;
    void assetForUrl(
        const QUrl &url, QObject *context, AssetResult result, AssetFailure failure) override;
};

}  // namespace vendor
