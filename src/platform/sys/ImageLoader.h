// Asynchronous image loader with a memory and a disk cache: loads a picture by URL, decodes
// it off the main thread and delivers on the main thread.
#pragma once

#include "sys/DecodedImage.h"
#include "sys/Error.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace sys {

class DiskCache;
class MemoryCache;

// Errors of a load are sys::Error in this domain.
inline const QString kImageLoaderErrorDomain = QStringLiteral("ImageLoaderErrorDomain");
enum ImageLoaderErrorCode : qint64 {
    kImageErrorInvalidUrl = 1,
    kImageErrorFailedBefore = 2,  // the URL failed earlier and RetryFailed was not asked
    kImageErrorFileRefused = 3,  // a file:// URL outside the app home
    kImageErrorFileUnreadable = 4,
    kImageErrorNetwork = 5,
    kImageErrorNotAnImage = 6,
};

// Where a delivered picture came from. None: no cache (a file read) or no picture at all.
enum class ImageSource { None, Disk, Memory, Network };

// What the loader needs from an HTTP client; the default is HttpImageFetcher over the shared
// HttpClient.
class ImageFetcher {
public:
    using Progress = std::function<void(qint64 received, qint64 expected)>;
    using Done = std::function<void(const QByteArray &body, const Error &error)>;
    virtual ~ImageFetcher();
    // Calls back on the main thread, dropped when `context` is gone. Answers an id for cancel.
    virtual quint64 fetch(const QUrl &url, QObject *context, Progress progress, Done done) = 0;
    // A cancelled fetch calls nothing back.
    virtual void cancel(quint64 id) = 0;
};

class ImageLoader : public QObject {
    Q_OBJECT
public:
    enum Option : int {
        RetryFailed = 1,  // try again a URL that failed before
        RefreshCached = 2,  // skip both caches and fetch again
    };
    using Options = int;
    using Progress = std::function<void(qint64 received, qint64 expected)>;
    using Completion = std::function<void(
        const DecodedImagePtr &image, const Error &error, ImageSource from, const QUrl &url)>;

    // The app's shared loader (caches under <caches>/ImageCache/default).
    static ImageLoader &shared();
    explicit ImageLoader(const QString &name, QObject *parent = nullptr);
    ~ImageLoader() override;

    void setFetcher(std::shared_ptr<ImageFetcher> fetcher);

    // Loads `url`. A memory hit completes before the call returns; everything else completes
    // later on the main thread. Callbacks are dropped when `context` is gone (nullptr: the
    // loader). Answers an id for cancel (0 when already complete).
    quint64 loadImage(const QUrl &url, Options options, QObject *context, Progress progress,
        Completion completion);
    // The cancelled load calls nothing back.
    void cancel(quint64 id);

    // Binds a load to `target`: shows `placeholder` at once through `show` (unless the memory
    // cache has the picture), then the picture; a new load into the same target replaces the
    // previous one, and the load ends with the target.
    quint64 setImageWithUrl(QObject *target, const QUrl &url, const DecodedImagePtr &placeholder,
        Options options, std::function<void(const DecodedImagePtr &)> show,
        Progress progress = nullptr, Completion completion = nullptr);
    void cancelImageLoad(QObject *target);

    QString cacheKeyForUrl(const QUrl &url) const;
    void setCacheKeyFilter(std::function<QString(const QUrl &)> filter);

    DecodedImagePtr imageFromMemoryCache(const QString &key) const;
    // Reads and decodes on the calling thread (a hit is kept in memory too).
    DecodedImagePtr imageFromDiskCache(const QString &key) const;
    bool diskImageExists(const QString &key) const;
    void diskImageExistsAsync(
        const QString &key, QObject *context, std::function<void(bool)> done) const;
    void queryDiskAsync(const QString &key, QObject *context,
        std::function<void(const DecodedImagePtr &, ImageSource)> done) const;
    // Stores encoded bytes under `key` on disk and their picture in memory.
    bool storeImageData(const QByteArray &bytes, const QString &key);

    void clearMemory();
    void clearDisk(QObject *context = nullptr, std::function<void()> done = nullptr);
    qint64 diskSize() const;
    MemoryCache &memoryCache() const;
    DiskCache &diskCache() const;
    bool hasFailed(const QUrl &url) const;

    struct Caches;

private:
    struct Load;
    void finish(quint64 id, const DecodedImagePtr &image, const Error &error, ImageSource from);
    // Ends a load after decoding: no picture fails with `failure` and marks the URL failed; a
    // picture clears the mark.
    void finishDecoded(quint64 id, const QString &key, const DecodedImagePtr &image,
        const Error &failure, ImageSource from);
    void startFetch(const std::shared_ptr<Load> &load);
    void onFetched(quint64 id, const QByteArray &bytes, const Error &error);
    // Runs `work` on a pool thread, then `then` on the main thread while this loader lives.
    void inBackground(std::function<DecodedImagePtr()> work,
        std::function<void(const DecodedImagePtr &)> then) const;

    std::shared_ptr<Caches> _caches;
    std::shared_ptr<ImageFetcher> _fetcher;
    QHash<quint64, std::shared_ptr<Load>> _loads;
    QHash<QObject *, quint64> _targets;
    QSet<QString> _failed;
    std::function<QString(const QUrl &)> _keyFilter;
};

}  // namespace sys
