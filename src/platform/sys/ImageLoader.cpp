/*
 * Finds a picture for a URL in the memory cache, then in the disk cache, then through the fetcher,
 * and keeps what it decodes for the next request. A pending request is a record in _loads under
 * its id; finish and cancel both take the record out, so whichever comes first ends the load and a
 * later result finds nothing. Reading and decoding run on the ConcurrentQueue with a shared hold
 * on the caches, and results return through dispatchMain. The maps _loads, _targets and _failed
 * have no lock, so background work must not touch them.
 */
#include "sys/ImageLoader.h"

#include "sys/AppHome.h"
#include "sys/ConcurrentQueue.h"
#include "sys/Crypto.h"
#include "sys/DiskCache.h"
#include "sys/Dispatch.h"
#include "sys/HttpImageFetcher.h"
#include "sys/MemoryCache.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <atomic>

namespace sys {

namespace {

// 104857600, in the unit that DecodedImage::cost() reports.
constexpr qint64 kDefaultMemoryCostLimit = 100LL * 1024 * 1024;

Error imageError(qint64 code, const QString &message)
{
    return Error(kImageLoaderErrorDomain, code, message);
}

// The first id is 1, which leaves 0 free to mean that no load is pending. The counter is shared by
// all loaders, so ids do not repeat between them.
quint64 nextLoadId()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

// Drops the const only to fit the type Value holds; imageFromMemoryCache hands the picture out as
// a DecodedImagePtr again.
Value asValue(const DecodedImagePtr &image)
{
    return Value(ObjectPtr(std::const_pointer_cast<DecodedImage>(image)));
}

}  // namespace

ImageFetcher::~ImageFetcher() = default;

// Held by shared_ptr and copied into background work, so both caches outlive the loader for as
// long as such work still runs.
struct ImageLoader::Caches {
    MemoryCache memory;
    DiskCache disk;

    explicit Caches(const QString &folder) : disk(folder)
    {
        memory.setCostLimit(kDefaultMemoryCostLimit);
    }

    void keep(const QString &key, const DecodedImagePtr &image)
    {
        memory.setObject(key, asValue(image), image->cost());
    }

    // Reads and decodes on the calling thread, and puts a hit into memory so that the next lookup
    // skips the disk. A missing entry and bytes that do not decode both give null, which loadImage
    // answers with a fetch.
    DecodedImagePtr fromDisk(const QString &key)
    {
        auto bytes = disk.data(key);
        if (!bytes)
            return nullptr;
        DecodedImagePtr image = DecodedImage::decode(*bytes);
        if (image)
            keep(key, image);
        return image;
    }
};

struct ImageLoader::Load {
    quint64 id = 0;
    QUrl url;
    QString key;
    Options options = 0;
    QPointer<QObject> context;
    Progress progress;
    Completion completion;
    std::function<void(const DecodedImagePtr &)> show;
    QObject *target = nullptr;  // a key only, never dereferenced
    // Non-zero only between the start of a fetch and its reply, the time in which the fetcher has
    // something to cancel.
    quint64 fetchId = 0;
};

// The application object must exist before the first call: it becomes the parent and deletes the
// loader, so the reference must not be used after that.
ImageLoader &ImageLoader::shared()
{
    static ImageLoader *loader = new ImageLoader(QStringLiteral("default"), qApp);
    return *loader;
}

// The name becomes a folder under ImageCache, so one with other characters, such as "a/b", is
// replaced by its SHA-256 hex. "." and ".." pass the pattern but would point at ImageCache itself
// or its parent, hence the separate tests.
ImageLoader::ImageLoader(const QString &name, QObject *parent)
    : QObject(parent),
      _caches(std::make_shared<Caches>(AppHome::caches() + QStringLiteral("/ImageCache/")
          + (QRegularExpression(QStringLiteral("^[A-Za-z0-9_.-]{1,100}$")).match(name).hasMatch()
                      && name != QStringLiteral(".") && name != QStringLiteral("..")
                  ? name
                  : Crypto::sha256Hex(name)))),
      _fetcher(std::make_shared<HttpImageFetcher>())
{ }

ImageLoader::~ImageLoader()
{
    for (const auto &load : std::as_const(_loads))
        if (load->fetchId)
            _fetcher->cancel(load->fetchId);
}

// Null puts the default fetcher back, so startFetch and cancel can use _fetcher without a check.
void ImageLoader::setFetcher(std::shared_ptr<ImageFetcher> fetcher)
{
    _fetcher = fetcher ? std::move(fetcher) : std::make_shared<HttpImageFetcher>();
}

// The same key serves memory, disk and the set of failed URLs, so URLs that the filter maps to one
// key share their picture and also their failure.
QString ImageLoader::cacheKeyForUrl(const QUrl &url) const
{
    if (_keyFilter)
        return _keyFilter(url);
    return url.toString(QUrl::FullyEncoded);
}

void ImageLoader::setCacheKeyFilter(std::function<QString(const QUrl &)> filter)
{
    _keyFilter = std::move(filter);
}

// A memory hit calls the completion before returning and gives 0. Otherwise the id returned can be
// passed to cancel, even for a request that is refused.
quint64 ImageLoader::loadImage(
    const QUrl &url, Options options, QObject *context, Progress progress, Completion completion)
{
    auto load = std::make_shared<Load>();
    load->id = nextLoadId();
    load->url = url;
    load->key = cacheKeyForUrl(url);
    load->options = options;
    // Falls back to the loader, so a null context in finish can only mean that the object was
    // destroyed.
    load->context = context ? context : this;
    load->progress = std::move(progress);
    load->completion = std::move(completion);

    const QString scheme = url.scheme().toLower();
    const bool known = scheme == u"http" || scheme == u"https" || scheme == u"file";
    Error early;
    if (!url.isValid() || url.isEmpty() || !known)
        early = imageError(kImageErrorInvalidUrl, QStringLiteral("Not an image URL"));
    else if (_failed.contains(load->key) && !(options & RetryFailed))
        early = imageError(kImageErrorFailedBefore, QStringLiteral("The URL failed before"));
    else if (url.isLocalFile() && !AppHome::contains(url.toLocalFile()))
        early = imageError(kImageErrorFileRefused, QStringLiteral("File outside the app home"));

    // RefreshCached skips the lookups in memory and on disk, but the fetched picture is still
    // stored in both.
    if (early.isNull() && !(options & RefreshCached)) {
        if (DecodedImagePtr hit = imageFromMemoryCache(load->key)) {
            if (load->completion)
                load->completion(hit, Error(), ImageSource::Memory, url);
            return 0;
        }
    }

    // Must come before any step below, since their results look the record up by id.
    _loads.insert(load->id, load);
    const quint64 id = load->id;
    if (!early.isNull()) {
        dispatchMain(QPointer<ImageLoader>(this),
            [this, id, early] { finish(id, nullptr, early, ImageSource::None); });
        return id;
    }

    // Copies for the background work, which must use neither the loader nor the record.
    const QString key = load->key;
    auto caches = _caches;
    // A local file is kept in memory only; its bytes are not copied to the disk cache.
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        inBackground(
            [caches, key, path]() -> DecodedImagePtr {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    return nullptr;
                DecodedImagePtr image = DecodedImage::decode(file.readAll());
                if (image)
                    caches->keep(key, image);
                return image;
            },
            [this, id, key](const DecodedImagePtr &image) {
                finishDecoded(id, key, image,
                    imageError(kImageErrorFileUnreadable,
                        QStringLiteral("The file is missing or no picture")),
                    ImageSource::None);
            });
        return id;
    }

    if (options & RefreshCached) {
        startFetch(load);
        return id;
    }
    inBackground([caches, key] { return caches->fromDisk(key); },
        [this, id](const DecodedImagePtr &image) {
            // The load may have been cancelled during the disk read; looking it up again keeps a
            // miss from starting a fetch nobody waits for.
            auto pending = _loads.value(id);
            if (!pending)
                return;
            if (image)
                finish(id, image, Error(), ImageSource::Disk);
            else
                startFetch(pending);
        });
    return id;
}

void ImageLoader::startFetch(const std::shared_ptr<Load> &load)
{
    const quint64 id = load->id;
    QPointer<QObject> context = load->context;
    // The progress callback is copied because the record can be gone while the fetch runs, and the
    // context is tested at each call because it can be destroyed in between.
    load->fetchId = _fetcher->fetch(
        load->url, this,
        [context, progress = load->progress](qint64 received, qint64 expected) {
            if (context && progress)
                progress(received, expected);
        },
        [this, id](const QByteArray &body, const Error &error) { onFetched(id, body, error); });
}

void ImageLoader::onFetched(quint64 id, const QByteArray &bytes, const Error &error)
{
    auto load = _loads.value(id);
    if (!load)
        return;
    // The fetch is over, so a cancel during decoding must not pass its id to the fetcher.
    load->fetchId = 0;
    const QString key = load->key;
    if (!error.isNull()) {
        // Any fetch error marks the key, and later loads of it are refused unless they carry
        // RetryFailed.
        _failed.insert(key);
        finish(id, nullptr, error, ImageSource::None);
        return;
    }
    auto caches = _caches;
    inBackground(
        [caches, key, bytes]() -> DecodedImagePtr {
            // Decoding comes before storing, so a reply that is no picture, such as an HTML error
            // page, does not reach the disk cache. The bytes are stored as received. This runs to
            // its end even if the load is cancelled meanwhile, and the picture is then cached all
            // the same.
            DecodedImagePtr image = DecodedImage::decode(bytes);
            if (image) {
                caches->disk.setData(key, bytes);
                caches->keep(key, image);
            }
            return image;
        },
        [this, id, key](const DecodedImagePtr &image) {
            finishDecoded(id, key, image,
                imageError(kImageErrorNotAnImage, QStringLiteral("The reply is no picture")),
                ImageSource::Network);
        });
}

// Takes the key as an argument because the record may already be gone: the failed set is updated
// for a cancelled load too, and finish then does nothing.
void ImageLoader::finishDecoded(quint64 id, const QString &key, const DecodedImagePtr &image,
    const Error &failure, ImageSource from)
{
    if (!image) {
        _failed.insert(key);
        finish(id, nullptr, failure, ImageSource::None);
        return;
    }
    _failed.remove(key);
    finish(id, image, Error(), from);
}

void ImageLoader::finish(
    quint64 id, const DecodedImagePtr &image, const Error &error, ImageSource from)
{
    // Taking the record out before any callback runs means a callback may start or cancel loads
    // without meeting this one again.
    auto load = _loads.take(id);
    if (!load)
        return;
    // A newer load may have claimed the target by now; its entry must stay.
    if (load->target && _targets.value(load->target) == id)
        _targets.remove(load->target);
    if (!load->context)
        return;
    // A failure does not call show, so the placeholder stays in place. On success the picture is
    // shown before the completion hears of it.
    if (load->show && image)
        load->show(image);
    if (load->completion)
        load->completion(image, error, from, load->url);
}

// Ends the load without calling its completion. The record goes first, so if the fetcher still
// reports back, onFetched ignores it. An unknown id, or 0, has no effect.
void ImageLoader::cancel(quint64 id)
{
    auto load = _loads.take(id);
    if (!load)
        return;
    if (load->fetchId)
        _fetcher->cancel(load->fetchId);
    if (load->target && _targets.value(load->target) == id)
        _targets.remove(load->target);
}

quint64 ImageLoader::setImageWithUrl(QObject *target, const QUrl &url,
    const DecodedImagePtr &placeholder, Options options,
    std::function<void(const DecodedImagePtr &)> show, Progress progress, Completion completion)
{
    if (!target)
        return 0;
    // The target's earlier load is dropped first; otherwise a slow old picture could replace the
    // new one.
    cancelImageLoad(target);
    if (!_targets.contains(target))
        connect(target, &QObject::destroyed, this, [this, target] { cancelImageLoad(target); });

    // Looked up before the placeholder is shown, so a picture in memory appears without a flicker.
    if (!(options & RefreshCached)) {
        if (DecodedImagePtr hit = imageFromMemoryCache(cacheKeyForUrl(url))) {
            if (show)
                show(hit);
            if (completion)
                completion(hit, Error(), ImageSource::Memory, url);
            return 0;
        }
    }
    // The placeholder may be null, so show has to accept a null picture.
    if (show)
        show(placeholder);
    // With the target as context, finish makes no callback once the target is destroyed.
    const quint64 id = loadImage(url, options, target, std::move(progress), std::move(completion));
    if (auto load = _loads.value(id)) {
        load->show = std::move(show);
        load->target = target;
        _targets.insert(target, id);
    }
    return id;
}

// Uses the pointer only as a map key, which is why it can be called from the target's destroyed
// signal.
void ImageLoader::cancelImageLoad(QObject *target)
{
    auto it = _targets.find(target);
    if (it == _targets.end())
        return;
    const quint64 id = it.value();
    _targets.erase(it);
    cancel(id);
}

DecodedImagePtr ImageLoader::imageFromMemoryCache(const QString &key) const
{
    return _caches->memory.object(key).objectAs<DecodedImage>();
}

// Blocks the caller for the read and the decoding; queryDiskAsync does the same work in the
// background.
DecodedImagePtr ImageLoader::imageFromDiskCache(const QString &key) const
{
    return _caches->fromDisk(key);
}

bool ImageLoader::diskImageExists(const QString &key) const
{
    return _caches->disk.contains(key);
}

void ImageLoader::diskImageExistsAsync(
    const QString &key, QObject *context, std::function<void(bool)> done) const
{
    auto caches = _caches;
    // Without a context the loader itself guards the callback; the cast is needed because
    // QPointer<QObject> takes no const object.
    QPointer<QObject> guard(context ? context : const_cast<ImageLoader *>(this));
    ConcurrentQueue::global().async([caches, key, guard, done] {
        const bool found = caches->disk.contains(key);
        dispatchMain(guard, [done, found] {
            if (done)
                done(found);
        });
    });
}

// Memory is asked first despite the name, and the source passed to done tells which cache
// answered. A miss in both gives a null picture with ImageSource::None.
void ImageLoader::queryDiskAsync(const QString &key, QObject *context,
    std::function<void(const DecodedImagePtr &, ImageSource)> done) const
{
    auto caches = _caches;
    QPointer<QObject> guard(context ? context : const_cast<ImageLoader *>(this));
    if (DecodedImagePtr hit = imageFromMemoryCache(key)) {
        dispatchMain(guard, [done, hit] {
            if (done)
                done(hit, ImageSource::Memory);
        });
        return;
    }
    ConcurrentQueue::global().async([caches, key, guard, done] {
        DecodedImagePtr image = caches->fromDisk(key);
        dispatchMain(guard, [done, image] {
            if (done)
                done(image, image ? ImageSource::Disk : ImageSource::None);
        });
    });
}

// False means either that the bytes are no picture, and nothing was stored, or that the disk write
// failed, in which case the picture is still in memory.
bool ImageLoader::storeImageData(const QByteArray &bytes, const QString &key)
{
    DecodedImagePtr image = DecodedImage::decode(bytes);
    if (!image)
        return false;
    _caches->keep(key, image);
    return _caches->disk.setData(key, bytes);
}

void ImageLoader::clearMemory()
{
    _caches->memory.removeAll();
}

// Pictures in memory stay and are still found there; clearMemory drops those.
void ImageLoader::clearDisk(QObject *context, std::function<void()> done)
{
    auto caches = _caches;
    QPointer<QObject> guard(context ? context : this);
    ConcurrentQueue::global().async([caches, guard, done] {
        caches->disk.removeAll();
        dispatchMain(guard, [done] {
            if (done)
                done();
        });
    });
}

qint64 ImageLoader::diskSize() const
{
    return _caches->disk.totalSize();
}

MemoryCache &ImageLoader::memoryCache() const
{
    return _caches->memory;
}

DiskCache &ImageLoader::diskCache() const
{
    return _caches->disk;
}

bool ImageLoader::hasFailed(const QUrl &url) const
{
    return _failed.contains(cacheKeyForUrl(url));
}

// Runs work on the queue, then passes its result, null included, to then through dispatchMain with
// a guard on the loader. Only then may use the loader; work has to live on what it captured.
void ImageLoader::inBackground(
    std::function<DecodedImagePtr()> work, std::function<void(const DecodedImagePtr &)> then) const
{
    QPointer<const ImageLoader> guard(this);
    ConcurrentQueue::global().async([work = std::move(work), then = std::move(then), guard] {
        DecodedImagePtr image = work();
        dispatchMain(guard, [then, image] { then(image); });
    });
}

}  // namespace sys
