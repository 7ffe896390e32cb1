/*
 * Keeps answers in two layers under one normalised key: a least-recently-used map in memory and a
 * database table that survives restarts. storeLoadedAnswer() filters what was loaded and hands it
 * to storeCachedResponse(), which writes memory first and then, where the policy allows, the disk.
 * A lookup tries memory, then the disk, and copies a disk hit back into memory. The instance mutex
 * guards both layers; openDisk() and removeKey() do not lock and expect the caller to hold it.
 * Loaded answers are kept only once a shared cache has been installed.
 */
#include "api/CustomURLCache.h"

#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/Database.h"
#include "sys/Json.h"
#include "sys/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <list>
#include <map>

namespace {

// Signatures and timestamps vary between otherwise equal requests and would give each its own key.
// Names are compared after percent-decoding, with exact case.
const QStringList kDroppedKeys = {
    QStringLiteral("os"),
    QStringLiteral("platform"),
    QStringLiteral("signature"),
    QStringLiteral("timestamp"),
    // Two accounts asking the same thing share an entry; replies of signed-in requests stay in
    // memory and the cache is emptied at sign-out.
    QStringLiteral("auth_token"),
};

const QString kTable = QStringLiteral("cached_response");

// Borrowed: replacing it does not delete the previous cache.
CustomURLCache *g_shared = nullptr;

// The size charged against both the memory and the disk capacity. URL characters count as two
// bytes each and userInfo is not counted: a 1000-byte body, a 40-character URL and a header of 4 +
// 6 bytes cost 1090.
qint64 costOf(const CachedURLResponse &response)
{
    qint64 cost = response.data.size() + response.url.toString().size() * 2;
    for (const auto &[name, value] : response.headers)
        cost += name.size() + value.size();
    return cost;
}

// An array of pairs rather than an object keeps the order and repeated names. Latin-1 maps each
// byte to one character, so headersFromJson() gets the same bytes back.
QByteArray headersToJson(const sys::HttpHeaders &headers)
{
    auto array = sys::Array::create(true);
    for (const auto &[name, value] : headers) {
        array->append(
            sys::Array::create({QString::fromLatin1(name), QString::fromLatin1(value)}, true));
    }
    return sys::Json::serialize(array);
}

sys::HttpHeaders headersFromJson(const QByteArray &json)
{
    sys::HttpHeaders headers;
    const sys::Value parsed = sys::Json::parse(json);
    if (auto array = parsed.array()) {
        for (const auto &pair : array->items())
            headers.append({pair.at(0).toString().toLatin1(), pair.at(1).toString().toLatin1()});
    }
    return headers;
}

// True only for a token with a value: "auth_token=x" counts, while "auth_token=" and a bare
// "auth_token" do not.
bool signedIn(const QUrl &url)
{
    const QStringList parts = url.query(QUrl::FullyEncoded).split(u'&');
    for (const QString &part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq) == QLatin1String("auth_token") && eq + 1 < part.size())
            return true;
    }
    return false;
}

}  // namespace

// Each entry in memory has one node in recency, and memoryUsage is the sum of the entries' costs.
// Changes to one of the three must be matched in the others.
struct CustomURLCache::Private {
    struct Entry {
        CachedURLResponse response;
        qint64 cost = 0;
        // List iterators stay valid while other nodes come and go and when their own node is
        // spliced, so the position can be stored here.
        std::list<QString>::iterator order;
    };
    std::map<QString, Entry> memory;
    std::list<QString> recency;  // most recent first
    qint64 memoryUsage = 0;
    std::unique_ptr<sys::Database> disk;
    // Set after a failed open, so that later calls do not try again; this object then works from
    // memory only.
    bool diskFailed = false;

    void forget(const QString &key)
    {
        const auto it = memory.find(key);
        if (it == memory.end())
            return;
        memoryUsage -= it->second.cost;
        // The key passed in may be a reference to this very node, as when remember() evicts the
        // back. It must not be read after this line, which is why the map entry is erased by
        // iterator.
        recency.erase(it->second.order);
        memory.erase(it);
    }

    void remember(const QString &key, const CachedURLResponse &response, qint64 capacity)
    {
        // Dropping the old entry first keeps its cost from being counted twice. It also means that
        // an answer too large to keep still displaces the outdated one.
        forget(key);
        const qint64 cost = costOf(response);
        if (cost > capacity)
            return;
        recency.push_front(key);
        memory[key] = Entry{response, cost, recency.begin()};
        memoryUsage += cost;
        // The new entry is at the front and fits by itself, so eviction stops before reaching it.
        // With a capacity of 100 and entries of 60 (oldest) and 30, adding 50 makes 140; dropping
        // the 60 leaves 80.
        while (memoryUsage > capacity && !recency.empty())
            forget(recency.back());
    }
};

CustomURLCache *CustomURLCache::standardURLCache()
{
    // Made on the first call and not deleted. Making it does not install it as the shared cache.
    static CustomURLCache *cache = new CustomURLCache(kMemoryCapacity, kDiskCapacity, kDiskPath);
    return cache;
}

CustomURLCache *CustomURLCache::sharedURLCache()
{
    return g_shared;
}

void CustomURLCache::setSharedURLCache(CustomURLCache *cache)
{
    g_shared = cache;
}

// Opens no file; the database is opened when an operation first needs it.
CustomURLCache::CustomURLCache(qint64 memoryCapacity, qint64 diskCapacity, const QString &diskPath)
    : _d(std::make_unique<Private>()),
      _memoryCapacity(memoryCapacity),
      _diskCapacity(diskCapacity),
      _diskPath(diskPath)
{ }

// Defined here because Private is an incomplete type in the header, where unique_ptr could not
// delete it.
CustomURLCache::~CustomURLCache() = default;

// Only the query is rewritten: "?b=2&os=x&a=1" becomes "?a=1&b=2". Storing, looking up and
// removing all go through this, so changing the rule orphans the rows already on disk.
QUrl CustomURLCache::urlKeyFromRequest(const URLRequest &request)
{
    QUrl key = request.url;
    const QString query = request.url.query(QUrl::FullyEncoded);
    // Later keys replace earlier ones; the map also gives the ascending key order.
    std::map<QString, std::optional<QString>> entries;
    if (!query.isEmpty()) {
        // Splitting the still encoded query keeps an escaped "&" or "=" inside a value from acting
        // as a separator.
        for (const QString &part : query.split(u'&')) {
            const QStringList pieces = part.split(u'=');
            if (pieces.size() > 2)
                continue;
            const QString name = QUrl::fromPercentEncoding(pieces.at(0).toUtf8());
            std::optional<QString> value;
            // "a=" and "a" are treated alike, both as a name without a value.
            if (pieces.size() == 2 && !pieces.at(1).isEmpty())
                value = QUrl::fromPercentEncoding(pieces.at(1).toUtf8());
            entries[name] = value;
        }
    }
    for (const QString &dropped : kDroppedKeys)
        entries.erase(dropped);
    QStringList pairs;
    for (const auto &[name, value] : entries) {
        // Encoding anew gives one spelling to equal texts, so "%7E" and "~" lead to the same key.
        const QString encodedName = QString::fromLatin1(QUrl::toPercentEncoding(name));
        pairs << (value ? encodedName + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(*value))
                        : encodedName);
    }
    // A null query removes the "?" as well, so a URL whose parameters were all dropped has the
    // same key as one without a query.
    key.setQuery(pairs.isEmpty() ? QString() : pairs.join(u'&'), QUrl::StrictMode);
    return key;
}

// Call with the mutex held. True means that _d->disk is open and its table exists; a disk capacity
// of zero or less turns the disk layer off.
bool CustomURLCache::openDisk()
{
    if (_d->disk)
        return true;
    if (_d->diskFailed || _diskCapacity <= 0)
        return false;
    const QString path = QFileInfo(_diskPath).isAbsolute()
        ? _diskPath
        : QDir(sys::AppHome::caches()).filePath(_diskPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto db = std::make_unique<sys::Database>();
    // Rows from earlier runs are kept, since the table is created only if it is absent.
    const bool ready = db->open(path)
        && db->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS cached_response ("
                                      "key TEXT PRIMARY KEY, url TEXT NOT NULL, status INTEGER, "
                                      "headers BLOB, user_info BLOB, data BLOB, "
                                      "stored_at REAL NOT NULL, size INTEGER NOT NULL)"));
    if (!ready) {
        sys::logError("app", "urlcache: cannot open the disk cache: %@", db->lastError().message);
        _d->diskFailed = true;
        return false;
    }
    _d->disk = std::move(db);
    return true;
}

// Call with the mutex held: std::mutex is not recursive, so locking here would deadlock the
// callers.
void CustomURLCache::removeKey(const QString &key)
{
    _d->forget(key);
    if (openDisk())
        _d->disk->execute(QStringLiteral("DELETE FROM cached_response WHERE key = ?"), {key});
}

std::optional<CachedURLResponse> CustomURLCache::cachedResponseForRequest(const URLRequest &request)
{
    const QString key = urlKeyFromRequest(request).toString(QUrl::FullyEncoded);
    std::lock_guard lock(_mutex);
    std::optional<CachedURLResponse> found;
    const auto it = _d->memory.find(key);
    if (it != _d->memory.end()) {
        found = it->second.response;
        // Moves the node to the front without invalidating the iterator stored in the entry.
        _d->recency.splice(_d->recency.begin(), _d->recency, it->second.order);
    } else if (openDisk()) {
        auto rows = _d->disk->query(
            QStringLiteral("SELECT url, status, headers, user_info, data, stored_at FROM "
                           "cached_response WHERE key = ?"),
            {key});
        if (rows && !rows->empty()) {
            const sys::Dictionary &row = *rows->front();
            CachedURLResponse response;
            response.url = QUrl(row.value(QStringLiteral("url")).toString());
            response.statusCode = int(row.value(QStringLiteral("status")).toInt());
            response.headers = headersFromJson(row.value(QStringLiteral("headers")).toBytes());
            response.data = row.value(QStringLiteral("data")).toBytes();
            const sys::Value info = sys::Json::parse(
                row.value(QStringLiteral("user_info")).toBytes(), {.mutableContainers = true});
            auto infoDict = info.dictionary() ? info.dictionary() : sys::Dictionary::create(true);
            // The date is not part of the stored user_info, so it is put back from stored_at. The
            // age check below needs it for answers from either layer.
            infoDict->set(kExpirationKey,
                sys::Value::date(row.value(QStringLiteral("stored_at")).toDouble()));
            response.userInfo = infoDict;
            // May keep nothing if the answer exceeds the memory capacity; the caller still gets
            // its own copy.
            _d->remember(key, response, _memoryCapacity);
            found = response;
        }
    }
    if (!found)
        return std::nullopt;
    // Requests with the default policy get an answer of any age. For the others, one stored eight
    // days ago is 691200 seconds old, over the limit of 604800, so it is removed from both layers
    // and reported as absent.
    if (request.cachePolicy != URLRequestCachePolicy::UseProtocolCachePolicy) {
        const double storedAt = found->userInfo[kExpirationKey].toDate();
        if (sys::Clock::now() - storedAt > kMaxAge) {
            removeKey(key);
            return std::nullopt;
        }
    }
    return found;
}

void CustomURLCache::storeLoadedAnswer(
    const sys::HttpRequest &request, const sys::HttpResponse &response)
{
    CustomURLCache *cache = sharedURLCache();
    if (!cache || request.method != sys::HttpMethod::Get || response.status != 200
        || !response.error.isNull() || !response.filePath.isEmpty())
        return;
    for (const auto &[name, value] : response.headers) {
        // Header name and directive are matched without regard to case, and the directive may
        // stand among others, as in "private, No-Store".
        if (name.compare("Cache-Control", Qt::CaseInsensitive) == 0
            && value.toLower().contains("no-store"))
            return;
    }
    // With the standard capacity the limit is 10485760 / 20 = 524288 bytes; a body of exactly that
    // size is still stored.
    if (response.body.size() > cache->_diskCapacity / 20)
        return;
    URLRequest key;
    key.url = request.fullUrl();
    key.timeoutInterval = request.timeoutSeconds;
    CachedURLResponse answer;
    // The answer keeps the URL it came from, while the key is built from the URL that was asked,
    // so the same request finds it again.
    answer.url = response.url.isEmpty() ? key.url : response.url;
    answer.statusCode = response.status;
    answer.headers = response.headers;
    answer.data = response.body;
    cache->storeCachedResponse(answer, key);
}

void CustomURLCache::storeCachedResponse(
    const CachedURLResponse &response, const URLRequest &request)
{
    if (response.storagePolicy == URLCacheStoragePolicy::NotAllowed)
        return;
    const QString key = urlKeyFromRequest(request).toString(QUrl::FullyEncoded);
    // One reading of the clock dates both layers, so an answer has the same age wherever it is
    // found.
    const double now = sys::Clock::now();
    CachedURLResponse copy = response;
    // Works on a copy, so the caller's dictionary does not gain the date.
    auto info = response.userInfo.dictionary() ? response.userInfo.dictionary()->mutableCopy()
                                               : sys::Dictionary::create(true);
    info->set(kExpirationKey, sys::Value::date(now));
    copy.userInfo = info;
    // Tests the request's own URL, because the key has already lost its auth_token.
    if (signedIn(request.url))
        copy.storagePolicy = URLCacheStoragePolicy::AllowedInMemoryOnly;

    std::lock_guard lock(_mutex);
    _d->remember(key, copy, _memoryCapacity);
    // The policy is tested first, so a memory-only answer does not open the database.
    if (copy.storagePolicy != URLCacheStoragePolicy::Allowed || !openDisk())
        return;
    const qint64 size = costOf(copy);
    sys::Database &db = *_d->disk;
    if (size > _diskCapacity) {
        // Removes the older row, which would otherwise be served again once memory has let the new
        // answer go.
        db.execute(QStringLiteral("DELETE FROM cached_response WHERE key = ?"), {key});
        return;
    }
    auto diskInfo = info->mutableCopy();
    diskInfo->remove(kExpirationKey);
    const QByteArray infoJson = sys::Json::serialize(diskInfo);
    // Inserting and evicting share one transaction, and the function returns false as soon as a
    // statement fails.
    db.transaction([&](sys::Database &tx) {
        if (!tx.execute(QStringLiteral("INSERT OR REPLACE INTO cached_response (key, url, status, "
                                       "headers, user_info, data, stored_at, size) VALUES "
                                       "(?, ?, ?, ?, ?, ?, ?, ?)"),
                {key, copy.url.toString(), qint64(copy.statusCode),
                    sys::Value::bytes(headersToJson(copy.headers)),
                    infoJson.isEmpty() ? sys::Value() : sys::Value::bytes(infoJson),
                    sys::Value::bytes(copy.data), now, size}))
            return false;
        // Oldest answers go first until the disk part fits its capacity again.
        qint64 total = tx.scalar(QStringLiteral("SELECT TOTAL(size) FROM cached_response")).toInt();
        // The new row fits by itself and carries the latest date, so while the clock moves forward
        // older rows go before it. A total of 10500000 with an oldest row of 20000 falls to
        // 10480000, which fits 10485760.
        while (total > _diskCapacity) {
            auto oldest = tx.query(QStringLiteral(
                "SELECT key, size FROM cached_response ORDER BY stored_at ASC LIMIT 1"));
            // Without a row to delete the total could not shrink, and the loop would not end.
            if (!oldest || oldest->empty())
                break;
            const QString doomed = oldest->front()->value(QStringLiteral("key")).toString();
            total -= oldest->front()->value(QStringLiteral("size")).toInt();
            if (!tx.execute(QStringLiteral("DELETE FROM cached_response WHERE key = ?"), {doomed}))
                return false;
        }
        return true;
    });
}

void CustomURLCache::removeCachedResponseForRequest(const URLRequest &request)
{
    const QString key = urlKeyFromRequest(request).toString(QUrl::FullyEncoded);
    std::lock_guard lock(_mutex);
    removeKey(key);
}

void CustomURLCache::removeAllCachedResponses()
{
    std::lock_guard lock(_mutex);
    _d->memory.clear();
    _d->recency.clear();
    _d->memoryUsage = 0;
    // Opens the database even if this run has not used it yet, so answers left by earlier runs are
    // deleted too.
    if (openDisk())
        _d->disk->execute(QStringLiteral("DELETE FROM cached_response"));
}

qint64 CustomURLCache::currentMemoryUsage() const
{
    std::lock_guard lock(_mutex);
    return _d->memoryUsage;
}

// Not const, since it may have to open the database. The result is the sum of the recorded sizes,
// not the size of the file, and is 0 when the disk layer is unavailable.
qint64 CustomURLCache::currentDiskUsage()
{
    std::lock_guard lock(_mutex);
    if (!openDisk())
        return 0;
    return _d->disk->scalar(QStringLiteral("SELECT TOTAL(size) FROM cached_response")).toInt();
}
