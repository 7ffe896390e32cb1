/*
 * Keeps one named cache per profile number, created on first use and held by a process-wide
 * registry. Each ZQCache wraps a sys::ObjectCache, turns keys into text and lets through only
 * plain values, checked both when storing and when reading. Asynchronous calls wrap the caller's
 * block so that it learns which cache answered, or null if that cache is gone. The
 * "OfCurrentProfile" methods first pick the main account's cache and then do the same work.
 */
#include "api/ZQCache.h"

#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "sys/Logger.h"
#include "sys/MemoryCache.h"
#include "sys/ObjectCache.h"
#include "sys/Singleton.h"

#include <QSemaphore>

#include <map>

namespace {

// The process-wide name-to-cache registry (a singleton so that tests can start afresh).
struct ZQCacheRegistry {
    std::map<QString, std::unique_ptr<ZQCache>> caches;
};

ZQCacheRegistry *registry()
{
    return sys::Singleton<ZQCacheRegistry>::instance();
}

// Wraps a block so that the cache pointer is read when the block runs, not when it was queued. The
// wrapper ignores its own first argument, which is why callers here pass nullptr. An empty block
// stays empty, hence their "if (done)" tests.
ZQCache::Block deliver(const std::shared_ptr<std::atomic<ZQCache *>> &self, ZQCache::Block block)
{
    if (!block)
        return nullptr;
    return [self, block = std::move(block)](
               ZQCache *, const QString &key, const sys::Value &v) { block(self->load(), key, v); };
}

}  // namespace

ZQCache *ZQCache::cacheOfProfileNumber(qint64 personId)
{
    const QString name = QString::fromLatin1(kNameFormat).arg(personId);
    auto &caches = registry()->caches;
    auto it = caches.find(name);
    // Entries are not erased by these methods, so the raw pointer handed out lasts as long as the
    // registry keeps its entry.
    if (it == caches.end())
        it = caches.emplace(name, std::make_unique<ZQCache>(name)).first;
    return it->second.get();
}

ZQCache *ZQCache::cacheOfCurrentProfile()
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // With no main account, the cache of profile 0 is used.
    return cacheOfProfileNumber(account ? account->personId() : 0);
}

QStringList ZQCache::cacheNames()
{
    QStringList names;
    for (const auto &entry : registry()->caches)
        names << entry.first;
    return names;
}

// Empties the caches one after another, waiting for each. The registry entries stay, so pointers
// obtained earlier remain usable.
void ZQCache::removeAllObjects()
{
    for (const auto &entry : registry()->caches)
        entry.second->removeAll();
}

ZQCache::ZQCache(const QString &name)
    : _innerName(name),
      _self(std::make_shared<std::atomic<ZQCache *>>(this)),
      _innerCache(std::make_unique<sys::ObjectCache>(name))
{
    _innerCache->memoryCache().setCostLimit(kMemoryCostLimit);
    _innerCache->memoryCache().setCountLimit(kMemoryCountLimit);
    _innerCache->setCostOfValue(&ZQCache::costOf);
}

sys::MemoryCache &ZQCache::memoryCache() const
{
    return _innerCache->memoryCache();
}

// Estimates bytes recursively, counting two for each UTF-16 unit of text. A dictionary holding
// "ab" → "xyz" costs 16 + (16 + 4) + (16 + 6) = 58; a number costs just 16.
qint64 ZQCache::costOf(const sys::Value &value)
{
    // A value's own record, then what it holds.
    constexpr qint64 kEntry = 16;
    if (const sys::DictionaryPtr d = value.dictionary()) {
        qint64 cost = kEntry;
        for (const auto &entry : d->items())
            cost += kEntry + 2 * entry.first.size() + costOf(entry.second);
        return cost;
    }
    if (const sys::ArrayPtr a = value.array()) {
        qint64 cost = kEntry;
        for (const sys::Value &item : a->items())
            cost += costOf(item);
        return cost;
    }
    if (value.isString())
        return kEntry + 2 * value.toString().size();
    if (value.isBytes())
        return kEntry + value.toBytes().size();
    return kEntry;
}

ZQCache::~ZQCache()
{
    // Cleared before the inner cache goes, so a block that runs during or after the teardown gets
    // a null cache. Pending blocks share the atomic, which therefore outlives this object.
    _self->store(nullptr);
    _innerCache.reset();
}

QString ZQCache::innerKey(const sys::Value &key)
{
    return key.description();
}

// One object at any depth disqualifies the whole value. Null values and empty containers count as
// plain.
bool ZQCache::isPlainValue(const sys::Value &value)
{
    if (value.isObject())
        return false;
    if (const sys::DictionaryPtr d = value.dictionary()) {
        for (const auto &entry : d->items()) {
            if (!isPlainValue(entry.second))
                return false;
        }
    } else if (const sys::ArrayPtr a = value.array()) {
        for (const sys::Value &item : a->items()) {
            if (!isPlainValue(item))
                return false;
        }
    }
    return true;
}

sys::Value ZQCache::objectForKey(const sys::Value &key) const
{
    const sys::Value found = _innerCache->object(innerKey(key));
    // A stored value that is not plain is reported like a missing one.
    return isPlainValue(found) ? found : sys::Value();
}

void ZQCache::objectForKey(const sys::Value &key, Block block) const
{
    Block done = deliver(_self, std::move(block));
    _innerCache->objectAsync(innerKey(key), nullptr, [done](const QString &k, const sys::Value &v) {
        if (done)
            done(nullptr, k, isPlainValue(v) ? v : sys::Value());
    });
}

void ZQCache::setObject(const sys::Value &object, const sys::Value &key, Block block)
{
    Block done = deliver(_self, std::move(block));
    if (!isPlainValue(object)) {
        sys::logWarning("app", "ZQCache %@: only plain values are cached", _innerName);
        // The value is refused and whatever is stored under the key stays. This lookup serves only
        // to report back through the cache's asynchronous path, as a successful set does; the real
        // key is captured because the lookup uses an empty one.
        _innerCache->objectAsync(
            QString(), nullptr, [done, k = innerKey(key)](const QString &, const sys::Value &) {
                if (done)
                    done(nullptr, k, sys::Value());
            });
        return;
    }
    // The cost is worked out here, before queuing, and travels with the value.
    _innerCache->setObjectAsync(
        innerKey(key), object, nullptr,
        [done](const QString &k, const sys::Value &v) {
            if (done)
                done(nullptr, k, v);
        },
        costOf(object));
}

void ZQCache::removeObjectForKey(const sys::Value &key, Block block)
{
    Block done = deliver(_self, std::move(block));
    _innerCache->removeAsync(innerKey(key), nullptr, [done](const QString &k, const sys::Value &v) {
        if (done)
            done(nullptr, k, v);
    });
}

void ZQCache::removeAll()
{
    // Through the queue, so that sets still queued before it are emptied too.
    auto done = std::make_shared<QSemaphore>(0);
    _innerCache->removeAllAsync(nullptr, [done] { done->release(); });
    done->acquire();
}

sys::Value ZQCache::objectForKeyOfCurrentProfile(const sys::Value &key)
{
    return cacheOfCurrentProfile()->objectForKey(key);
}

void ZQCache::objectForKeyOfCurrentProfile(const sys::Value &key, Block block)
{
    // The profile is chosen at the time of the call; switching accounts afterwards does not
    // redirect a request already queued.
    cacheOfCurrentProfile()->objectForKey(key, std::move(block));
}

void ZQCache::setObjectOfCurrentProfile(
    const sys::Value &object, const sys::Value &key, Block block)
{
    cacheOfCurrentProfile()->setObject(object, key, std::move(block));
}

void ZQCache::removeObjectForKeyOfCurrentProfile(const sys::Value &key, Block block)
{
    cacheOfCurrentProfile()->removeObjectForKey(key, std::move(block));
}
