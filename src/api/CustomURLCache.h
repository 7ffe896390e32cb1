// The app's URL cache: answers to requests kept in memory and in "urlcache.db", found again by
// a key URL without the per-request parameters, and dropped after seven days for requests that
// choose a cache policy of their own.
#pragma once

#include "sys/HttpRequest.h"
#include "sys/Value.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>
#include <optional>

namespace sys {
class Database;
}

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy = 0,  // the protocol's default
    ReloadIgnoringLocalCacheData = 1,
    ReturnCacheDataElseLoad = 2,
    ReturnCacheDataDontLoad = 3,  // from the cache only, never loads
};

enum class URLCacheStoragePolicy { Allowed, AllowedInMemoryOnly, NotAllowed };

// What a lookup needs of a request.
struct URLRequest {
    QUrl url;
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    double timeoutInterval = 60;
};

// One stored answer.
struct CachedURLResponse {
    QUrl url;
    int statusCode = 200;
    sys::HttpHeaders headers;
    QByteArray data;
    URLCacheStoragePolicy storagePolicy = URLCacheStoragePolicy::Allowed;
    // Extra values of the answer; the cache adds kExpirationKey (the date it was stored).
    sys::Value userInfo;
};

class CustomURLCache {
public:
    static constexpr qint64 kMemoryCapacity = 2097152;
    static constexpr qint64 kDiskCapacity = 10485760;
    static inline const QString kDiskPath = QStringLiteral("urlcache.db");
    static inline const QString kExpirationKey = QStringLiteral("CustomURLCacheExpiration");
    // Answers older than this are not served to requests with a policy of their own.
    static constexpr double kMaxAge = 604800;

    // The shared cache (the capacities and path above), made once.
    static CustomURLCache *standardURLCache();
    // The cache the URL-loading code consults; null until the start-up installs one.
    static CustomURLCache *sharedURLCache();
    static void setSharedURLCache(CustomURLCache *cache);

    // A relative disk path lies in the app's caches folder.
    CustomURLCache(qint64 memoryCapacity, qint64 diskCapacity, const QString &diskPath);
    ~CustomURLCache();
    CustomURLCache(const CustomURLCache &) = delete;
    CustomURLCache &operator=(const CustomURLCache &) = delete;

    // The request's URL with "os", "platform", "signature", "timestamp" and "auth_token" left
    // out of its query and the rest sorted by key.
    static QUrl urlKeyFromRequest(const URLRequest &request);

    std::optional<CachedURLResponse> cachedResponseForRequest(const URLRequest &request);
    // Answers of signed-in requests (an auth token in the query) stay in memory only, so no
    // account's reply outlives the process on disk.
    void storeCachedResponse(const CachedURLResponse &response, const URLRequest &request);
    void removeCachedResponseForRequest(const URLRequest &request);
    // What the URL-loading code does with every answer it receives, so that the same GET asked
    // again (offline, say) finds it: a GET answered with status 200 is stored in the shared
    // cache, if one is installed, unless the server forbids it ("Cache-Control: no-store") or
    // it is larger than a twentieth of the disk capacity.
    static void storeLoadedAnswer(
        const sys::HttpRequest &request, const sys::HttpResponse &response);
    // Everything, memory and disk (sign-out).
    void removeAllCachedResponses();

    qint64 memoryCapacity() const { return _memoryCapacity; }
    qint64 diskCapacity() const { return _diskCapacity; }
    QString diskPath() const { return _diskPath; }
    qint64 currentMemoryUsage() const;
    qint64 currentDiskUsage();

private:
    struct Private;
    bool openDisk();
    void removeKey(const QString &key);
    std::unique_ptr<Private> _d;
    qint64 _memoryCapacity;
    qint64 _diskCapacity;
    QString _diskPath;
    mutable std::mutex _mutex;
};
