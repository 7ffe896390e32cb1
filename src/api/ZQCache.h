// Key-value store of plain values per signed-in profile ("ZQCache-<person id>") over the
// system's memory-and-disk object cache; keys are compared by their description text. The
// memory layer keeps the most recently used values within kMemoryCostLimit (an estimate of
// their size in bytes) and kMemoryCountLimit entries; the disk keeps them all.
#pragma once

#include "sys/Value.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace sys {
class MemoryCache;
class ObjectCache;
}  // namespace sys

class ZQCache {
public:
    // Runs on the cache's own queue, not the main thread. The cache is null once destroyed.
    using Block = std::function<void(ZQCache *cache, const QString &key, const sys::Value &object)>;

    static constexpr const char *kNameFormat = "ZQCache-%1";
    static constexpr qint64 kMemoryCostLimit = 4LL * 1024 * 1024;
    static constexpr qint64 kMemoryCountLimit = 256;

    // The same object for the same person for the life of the process.
    static ZQCache *cacheOfProfileNumber(qint64 personId);
    // The cache of the main account's person (0 when there is none).
    static ZQCache *cacheOfCurrentProfile();
    // Names of the caches made so far.
    static QStringList cacheNames();
    // Empties every cache made so far, in memory and on disk.
    static void removeAllObjects();

    // initWithName:
    explicit ZQCache(const QString &name);
    ~ZQCache();
    ZQCache(const ZQCache &) = delete;
    ZQCache &operator=(const ZQCache &) = delete;

    // Declared but never set, as the name of the inner cache carries it.
    const QString &name() const { return _name; }
    const QString &innerName() const { return _innerName; }
    static QString innerKey(const sys::Value &key);

    // Memory first, then disk; blocks the caller until found. Nil when absent.
    sys::Value objectForKey(const sys::Value &key) const;
    void objectForKey(const sys::Value &key, Block block) const;
    // Only plain value trees are kept (no model objects), so a file on disk never names a
    // class to rebuild. Anything else is refused with a warning and the block gets nil.
    void setObject(const sys::Value &object, const sys::Value &key, Block block = nullptr);
    void removeObjectForKey(const sys::Value &key, Block block = nullptr);
    // Waits for the work queued before it.
    void removeAll();

    // The same on cacheOfCurrentProfile.
    static sys::Value objectForKeyOfCurrentProfile(const sys::Value &key);
    static void objectForKeyOfCurrentProfile(const sys::Value &key, Block block);
    static void setObjectOfCurrentProfile(
        const sys::Value &object, const sys::Value &key, Block block = nullptr);
    static void removeObjectForKeyOfCurrentProfile(const sys::Value &key, Block block = nullptr);

    static bool isPlainValue(const sys::Value &value);
    // What a value costs in memory: about its size in bytes (texts as UTF-16, containers with
    // their entries).
    static qint64 costOf(const sys::Value &value);
    // The memory layer (limits and what it holds).
    [[nodiscard]] sys::MemoryCache &memoryCache() const;

private:
    QString _name;
    QString _innerName;
    // Cleared first when this cache goes, so late blocks get null instead of a dead cache.
    std::shared_ptr<std::atomic<ZQCache *>> _self;
    std::unique_ptr<sys::ObjectCache> _innerCache;
};
