// The photo library: the folder "PhotoLibrary" in the app home. Saved pictures become files
// there, named by asset URLs of the form "assets-library://asset/asset.JPG?id=<id>&ext=JPG".
#pragma once

#include "sys/Error.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace vendor {

struct PhotoAsset {
    QUrl url;
    QString path;
    bool isVideo = false;
    // The picture at its full size (what the phone calls the full-screen image).
    QImage fullScreenImage() const;
    // The picture scaled to fit `size` with its proportions kept, read at that size; null for
    // a video or an unreadable file.
    QImage thumbnail(const QSize &size) const;
    QString fileName() const;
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
    // The album over every photo and video of the folder, its subfolders' included.
    static inline const QString kAllPhotosName = QStringLiteral("所有照片");
    // File patterns of the library's photos and videos (compared without case).
    static inline const QStringList kPhotoPatterns
        = {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
            QStringLiteral("*.gif"), QStringLiteral("*.bmp"), QStringLiteral("*.webp")};
    static inline const QStringList kVideoPatterns = {QStringLiteral("*.mov"),
        QStringLiteral("*.mp4"), QStringLiteral("*.m4v"), QStringLiteral("*.avi"),
        QStringLiteral("*.mkv"), QStringLiteral("*.3gp"), QStringLiteral("*.webm")};
    // (album name, asset) for each asset of each album, in album order then file-name order.
    using AlbumAssetVisitor = std::function<void(const QString &album, const PhotoAsset &asset)>;

    virtual ~PhotoLibrary() = default;
    static PhotoLibrary &shared();
    static void setShared(std::unique_ptr<PhotoLibrary> library);

    // The library folder (0700), made when missing.
    static QString folder();
    // The id of an asset URL: scheme compared case-insensitively, host "asset", an "id" of
    // letters, digits and "-" only; empty otherwise.
    static QString assetIdOf(const QUrl &url);
    static QUrl assetUrlFor(const QString &id);
    static bool isVideoFile(const QString &path);

    // Needs photo access (asked first when not determined); completes once on the main thread.
    virtual void saveImage(const QImage &image, QObject *context, SaveCompletion completion) = 0;
    // Answers through exactly one of the two callbacks, on the main thread.
    virtual void assetForUrl(
        const QUrl &url, QObject *context, AssetResult result, AssetFailure failure)
        = 0;
    // Walks the groups of every type. Needs photo access (asked first when not determined):
    // refused, `failure` gets AccessDenied instead. Answers on the main thread.
    virtual void enumerateGroups(QObject *context, GroupVisitor visit, AssetFailure failure);
    // Album by album on the calling thread (meant for a worker; it blocks while reading): first
    // kAllPhotosName, then one album per subfolder of the folder, so a photo in a subfolder is
    // visited twice. Photos and videos alike; files of other kinds are left out. A folder that
    // cannot be read fails with AccessDenied before any asset is visited. The caller checks
    // the photo permission first, on the main thread.
    virtual sys::Error enumerateAlbumAssets(const AlbumAssetVisitor &visit);
};

// The folder-backed library of the desktop.
class FolderPhotoLibrary final : public PhotoLibrary {
public:
    void saveImage(const QImage &image, QObject *context, SaveCompletion completion) override;
    void assetForUrl(
        const QUrl &url, QObject *context, AssetResult result, AssetFailure failure) override;
};

}  // namespace vendor
