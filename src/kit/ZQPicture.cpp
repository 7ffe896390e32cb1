/*
 * Loads the image of one photo from a ready image, the photo library, a file in the app home, the
 * disk cache or the network. loadUnderlyingImageOnlyLocal picks the route; each route leaves its
 * result in _underlyingImage and ends in imageLoadingComplete, which posts the caller's completion
 * to the main thread. A held image answers further loads until unloadUnderlyingImage drops it.
 * Pending work keeps the item alive through shared_from_this, so an item must be owned by a
 * shared_ptr before it is asked to load.
 */
#include "kit/ZQPicture.h"

#include "sys/AppHome.h"
#include "sys/ConcurrentQueue.h"
#include "sys/Dispatch.h"
#include "sys/ImageLoader.h"
#include "sys/UrlError.h"
#include "ui/ImageView.h"
#include "vendor/PhotoLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// A file is read only when its resolved path lies in the app home: photo URLs come from chat
// and review data, and must not reach the rest of the disk.
ui::Image zqPictureReadHomeFile(const QString &path)
{
    // The canonical path has symbolic links and ".." resolved, so a link inside the home that
    // points elsewhere is judged by its target and refused. It is empty for a file that does not
    // exist, which also gives a null image.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty() || !sys::AppHome::contains(resolved))
        return ui::Image();
    return ui::Image::fromFile(resolved);
}

}  // namespace

ZQPicturePtr ZQPicture::photoWithImage(const ui::Image &image)
{
    return std::make_shared<ZQPicture>(image);
}

ZQPicturePtr ZQPicture::photoWithURL(const QUrl &url)
{
    return std::make_shared<ZQPicture>(url);
}

ZQPicture::ZQPicture(const ui::Image &image) : _image(image) { }

ZQPicture::ZQPicture(const QUrl &url) : _photoURL(url) { }

void ZQPicture::loadUnderlyingImageProgress(Progress progress, Completion completion)
{
    loadUnderlyingImageOnlyLocal(false, std::move(progress), std::move(completion));
}

bool ZQPicture::isAssetURL() const
{
    return _photoURL.scheme().compare(kAssetScheme, Qt::CaseInsensitive) == 0;
}

void ZQPicture::loadUnderlyingImageOnlyLocal(
    bool onlyLocal, Progress progress, Completion completion)
{
    if (!_underlyingImage.isNull()) {
        imageLoadingComplete(std::move(completion), sys::Error(), true);
        return;
    }
    // The image given at construction survives unloadUnderlyingImage, so such an item can be
    // filled again without any source.
    if (!_image.isNull()) {
        _underlyingImage = _image;
        imageLoadingComplete(std::move(completion), sys::Error(), true);
        return;
    }
    // The completion receives a null image and a null error here; only the finished flag, false,
    // tells that nothing was loaded.
    if (_photoURL.isEmpty()) {
        // Nothing to load from (a review photo whose address was no URL).
        imageLoadingComplete(std::move(completion), sys::Error(), false);
        return;
    }
    // onlyLocal makes a difference for remote URLs alone, since assets and files are local anyway.
    // Progress is reported by the download route only.
    if (isAssetURL()) {
        loadAsset(std::move(completion));
    } else if (_photoURL.isLocalFile()) {
        loadFile(std::move(completion));
    } else if (onlyLocal) {
        loadFromCache(std::move(completion));
    } else {
        download(std::move(progress), std::move(completion));
    }
}

void ZQPicture::loadAsset(Completion completion)
{
    ZQPicturePtr self = shared_from_this();
    vendor::PhotoLibrary::shared().assetForUrl(
        _photoURL, QCoreApplication::instance(),
        [self, completion](const vendor::PhotoAsset &asset) {
            // Decoded off the main thread; the item itself is only touched on the main thread.
            sys::ConcurrentQueue::global().async([self, completion, asset]() mutable {
                const QImage pixels = asset.fullScreenImage();
                const ui::Image image = pixels.isNull() ? ui::Image() : ui::Image(pixels, 1.0);
                // Moving self leaves the worker without a reference. If this was the last one, the
                // item is then destroyed on the main thread and not on the worker.
                sys::dispatchMain(nullptr, [self = std::move(self), completion, image] {
                    self->_underlyingImage = image;
                    self->imageLoadingComplete(completion, sys::Error(), true);
                });
            });
        },
        [self, completion](const sys::Error &error) {
            self->_underlyingImage = ui::Image();
            self->imageLoadingComplete(completion, error, false);
        });
}

void ZQPicture::loadFile(Completion completion)
{
    // The path is taken before the switch of threads, so the worker never reads the item's fields.
    const QString path = _photoURL.toLocalFile();
    sys::ConcurrentQueue::global().async(
        [self = shared_from_this(), completion = std::move(completion), path]() mutable {
            const ui::Image image = zqPictureReadHomeFile(path);
            sys::dispatchMain(nullptr, [self = std::move(self), completion, image] {
                self->_underlyingImage = image;
                // Reported as finished with no error even when the file was refused or unreadable,
                // so a caller has to test the image itself.
                self->imageLoadingComplete(completion, sys::Error(), true);
            });
        });
}

void ZQPicture::loadFromCache(Completion completion)
{
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    const QUrl url = _photoURL;
    loader.queryDiskAsync(loader.cacheKeyForUrl(url), nullptr,
        [self = shared_from_this(), completion, url](
            const sys::DecodedImagePtr &decoded, sys::ImageSource from) {
            if (decoded && from != sys::ImageSource::None) {
                self->_underlyingImage
                    = ui::ImageView::imageFromDecoded(decoded, ui::ImageView::scaleOfUrl(url));
                self->imageLoadingComplete(completion, sys::Error(), true);
                return;
            }
            // A miss ends in an error instead of falling back to a download, which is what lets
            // the browser's opening avoid waiting for the network.
            self->imageLoadingComplete(completion,
                sys::UrlError::make(sys::UrlError::kFileDoesNotExist,
                    QStringLiteral("The image is not in the local cache")),
                false);
        });
}

void ZQPicture::download(Progress progress, Completion completion)
{
    const QUrl url = _photoURL;
    const QString scheme = url.scheme().toLower();
    // An ftp address is turned away by its scheme, an http one without a host by the empty host.
    // Both complete with an error without reaching the loader.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // The loader cannot start a download for this URL.
        _webImageOperation = 0;
        // User name and password are stripped from the URL before it goes into the error text.
        imageLoadingComplete(std::move(completion),
            sys::Error(sys::UrlError::kDomain, sys::UrlError::kBadUrl,
                QStringLiteral("unsupported URL"),
                QStringLiteral("Cannot download an image from \"%1\"")
                    .arg(url.toString(QUrl::RemoveUserInfo))),
            false);
        return;
    }
    auto onProgress = [progress](qint64 received, qint64 expected) {
        // An expected size below 1 means there is no usable total, so no fraction is reported and
        // the division by zero is avoided. With 512 of 2048 bytes received the caller gets 0.25.
        if (!progress || expected < 1)
            return;
        const float fraction = float(received) / float(expected);
        sys::dispatchMain(nullptr, [progress, fraction] { progress(double(fraction)); });
    };
    auto onDone = [self = shared_from_this(), completion](const sys::DecodedImagePtr &decoded,
                      const sys::Error &error, sys::ImageSource, const QUrl &from) {
        self->_webImageOperation = 0;
        self->_underlyingImage = decoded
            ? ui::ImageView::imageFromDecoded(decoded, ui::ImageView::scaleOfUrl(from))
            : ui::Image();
        // The loader delivers whole images only, so each of its reports is a finished one.
        self->imageLoadingComplete(completion, error, true);
    };
    // onDone may run inside this call and clear the operation id, after which the assignment below
    // writes it once more. The 0 returned for a memory hit keeps it cleared.
    const quint64 id = sys::ImageLoader::shared().loadImage(
        url, 0, nullptr, std::move(onProgress), std::move(onDone));
    // A memory hit has completed already and answers 0.
    _webImageOperation = id;
}

// The image is read when the posted call runs, not when it is posted, so an unload in between
// hands the caller a null image. An empty completion is allowed.
void ZQPicture::imageLoadingComplete(Completion completion, const sys::Error &error, bool finished)
{
    sys::dispatchMain(
        nullptr, [self = shared_from_this(), completion = std::move(completion), error, finished] {
            if (completion)
                completion(self->_underlyingImage, error, finished);
        });
}

// A quick test that loads nothing. Assets and files count as present without a look at the source,
// so true does not promise that a load will bring an image; only remote URLs are checked, against
// the disk cache.
bool ZQPicture::imageExist() const
{
    if (!_image.isNull())
        return true;
    if (_photoURL.isEmpty())
        return false;
    if (isAssetURL() || _photoURL.isLocalFile())
        return true;
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    return loader.diskImageExists(loader.cacheKeyForUrl(_photoURL));
}

// Drops only the loaded image. The source stays, so the next load fetches it again.
void ZQPicture::unloadUnderlyingImage()
{
    _underlyingImage = ui::Image();
}

void ZQPicture::loadLocalImageAndNotify() { }

// Only downloads have an operation id, with 0 meaning none; asset, file and cache loads run to
// their end. Resetting the id makes a second call do nothing.
void ZQPicture::cancelAnyLoading()
{
    if (_webImageOperation == 0)
        return;
    sys::ImageLoader::shared().cancel(_webImageOperation);
    _webImageOperation = 0;
}
