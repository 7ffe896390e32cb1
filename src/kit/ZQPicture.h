// One photo of the photo browser: where it comes from (an image in memory, a photo-library
// asset, a file in the app home or a network URL), its full image loaded on demand and kept until
// it is unloaded. Every report reaches the caller on the main thread, after the load call has
// returned. Made with photoWithImage / photoWithURL and shared by the browser, its pages and
// the screens that open it.
#pragma once

#include "sys/Error.h"
#include "ui/Image.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class ZQPicture;
using ZQPicturePtr = std::shared_ptr<ZQPicture>;

class ZQPicture : public std::enable_shared_from_this<ZQPicture> {
public:
    // The fraction loaded, 0 to 1.
    using Progress = std::function<void(double progress)>;
    // The item's image at the moment of the call (null when none), the error, and whether the
    // load ran to its end.
    using Completion
        = std::function<void(const ui::Image &image, const sys::Error &error, bool finished)>;

    static ZQPicturePtr photoWithImage(const ui::Image &image);
    static ZQPicturePtr photoWithURL(const QUrl &url);
    // Owned through a shared pointer (a running load keeps its item alive): make one with the
    // two functions above or std::make_shared.
    explicit ZQPicture(const ui::Image &image);
    explicit ZQPicture(const QUrl &url);

    // The same as the local-only form with the flag off.
    void loadUnderlyingImageProgress(Progress progress, Completion completion);
    // With `onlyLocal` a network URL is answered from the image loader's caches (memory or
    // disk) and nothing is downloaded; only a download reports progress.
    void loadUnderlyingImageOnlyLocal(bool onlyLocal, Progress progress, Completion completion);
    // Whether the full image can be had without the network. A network URL counts only when
    // the loader's disk cache holds it: a copy only in the loader's memory does not count.
    [[nodiscard]] bool imageExist() const;
    void unloadUnderlyingImage();
    // Kept for the photo-item interface; the item has nothing to do here.
    void loadLocalImageAndNotify();
    // Stops the running download, when a network load started one; other loads go on.
    void cancelAnyLoading();

    [[nodiscard]] ui::Image underlyingImage() const { return _underlyingImage; }
    void setUnderlyingImage(const ui::Image &image) { _underlyingImage = image; }
    [[nodiscard]] QString caption() const { return _caption; }
    void setCaption(const QString &caption) { _caption = caption; }
    [[nodiscard]] ui::Image image() const { return _image; }
    [[nodiscard]] QUrl photoURL() const { return _photoURL; }
    // Whether a download started by a network load is still running.
    [[nodiscard]] bool isDownloading() const { return _webImageOperation != 0; }

    // The scheme of photo-library asset URLs, compared without regard to case.
    static inline const QString kAssetScheme = QStringLiteral("assets-library");

private:
    // Queues the completion on the main thread; it reads the item's image when it runs.
    void imageLoadingComplete(Completion completion, const sys::Error &error, bool finished);
    [[nodiscard]] bool isAssetURL() const;
    void loadAsset(Completion completion);
    void loadFile(Completion completion);
    void loadFromCache(Completion completion);
    void download(Progress progress, Completion completion);

    quint64 _webImageOperation = 0;
    ui::Image _underlyingImage;
    QString _caption;
    ui::Image _image;
    QUrl _photoURL;
};
