// The URL cache's answers read back from its file ("urlcache.db"), which anything on the device
// may have written: a row with fuzzed headers, extra values and body is read by a cache that
// starts empty, as after a restart. The first byte picks the lookup's cache policy and the
// row's age in days; the rest is the headers' JSON, the extra values' JSON and the body, split
// at the first two newlines. A row reads without a crash, as its body, at most one header per
// element of its headers, with the date it was stored; what is read, stored again and read by
// the next start reads the same; a request with a policy of its own never gets an answer older
// than a week.
#include "api/CustomURLCache.h"
#include "fuzz/FuzzSupport.h"
#include "sys/Clock.h"
#include "sys/Database.h"
#include "sys/Json.h"

#include <QCoreApplication>

namespace {

std::unique_ptr<QTemporaryDir> g_folder;
QString g_path;
const QUrl kUrl(QStringLiteral("https://api.example/app/home/banner.do?page=1"));

std::optional<CachedURLResponse> readAfterRestart(const URLRequest &request)
{
    CustomURLCache cache(CustomURLCache::kMemoryCapacity, CustomURLCache::kDiskCapacity, g_path);
    return cache.cachedResponseForRequest(request);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    g_folder = fuzzsupport::memoryFolder();
    g_path = g_folder->filePath(CustomURLCache::kDiskPath);
    // The cache makes its table on first use.
    URLRequest request;
    request.url = kUrl;
    (void)readAfterRestart(request);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    URLRequest request;
    request.url = kUrl;
    request.cachePolicy = URLRequestCachePolicy(data[0] % 4);
    const double ageDays = data[0] / 4 % 16;
    const QList<QByteArray> parts = fuzzsupport::bytes(data + 1, size - 1).split('\n');
    const QByteArray headers = parts.value(0);
    const QByteArray userInfo = parts.value(1);
    const QByteArray body = parts.size() > 2
        ? fuzzsupport::bytes(data + 1, size - 1).mid(headers.size() + userInfo.size() + 2)
        : QByteArray();
    // An hour past whole days: the cache reads its clock a little later than this, so a row
    // stored exactly a week ago would already be older than a week when it is looked up.
    const double age = ageDays * 86400 + 3600;
    const double storedAt = sys::Clock::now() - age;
    {
        sys::Database db;
        FUZZ_CHECK(db.open(g_path));
        FUZZ_CHECK(db.execute(QStringLiteral("DELETE FROM cached_response")));
        FUZZ_CHECK(db.execute(
            QStringLiteral("INSERT INTO cached_response (key, url, status, headers, user_info, "
                           "data, stored_at, size) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {CustomURLCache::urlKeyFromRequest(request).toString(QUrl::FullyEncoded),
                kUrl.toString(), qint64(200), sys::Value::bytes(headers),
                sys::Value::bytes(userInfo), sys::Value::bytes(body), storedAt,
                qint64(body.size())}));
    }

    const std::optional<CachedURLResponse> read = readAfterRestart(request);
    const bool stale = request.cachePolicy != URLRequestCachePolicy::UseProtocolCachePolicy
        && age > CustomURLCache::kMaxAge;
    FUZZ_CHECK(bool(read) == !stale);
    if (!read)
        return 0;
    FUZZ_CHECK(read->data == body);
    const sys::ArrayPtr list = sys::Json::parse(headers).array();
    FUZZ_CHECK(read->headers.size() <= (list ? list->count() : 0));
    FUZZ_CHECK(read->userInfo.isDictionary());
    FUZZ_CHECK(read->userInfo[CustomURLCache::kExpirationKey].toDate() == storedAt);

    // Stored again (as an answer that came anew) and read by the next start.
    {
        CustomURLCache cache(
            CustomURLCache::kMemoryCapacity, CustomURLCache::kDiskCapacity, g_path);
        cache.storeCachedResponse(*read, request);
    }
    const std::optional<CachedURLResponse> again = readAfterRestart(request);
    FUZZ_CHECK(again && again->data == read->data && again->headers == read->headers
        && again->statusCode == read->statusCode);
    return 0;
}
