// Named memory-and-disk cache of values kept under the app's caches folder: synchronous calls
// from any thread, asynchronous ones in order on the cache's own serial queue.
#pragma once

#include "sys/Value.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace sys {

class SerialQueue;

class MemoryCache;
class DiskCache;

class ObjectCache {
public:
    using Callback = std::function<void(const QString &key, const Value &object)>;

    // The disk part lives in <caches>/ObjectCache/<name>; a name that is not a plain file
    // name is hashed instead.
    explicit ObjectCache(const QString &name);
    // Lets queued work finish; callbacks still due on the main thread keep their context.
    ~ObjectCache();
    ObjectCache(const ObjectCache &) = delete;
    ObjectCache &operator=(const ObjectCache &) = delete;

    const QString &name() const;
    QString diskPath() const;
    // Limits live on the parts (cost and count in memory, bytes on disk).
    MemoryCache &memoryCache() const;
    DiskCache &diskCache() const;
    // The memory cost of a value read back from disk (0 without one; a value set keeps the
    // cost it was given). Set it before the cache is used.
    void setCostOfValue(std::function<qint64(const Value &)> costOf);

    // Memory first, then disk (a disk hit is kept in memory again). Nil when absent.
    Value object(const QString &key) const;
    bool contains(const QString &key) const;
    // Nil removes. Values that cannot be archived stay in memory only.
    void setObject(const QString &key, const Value &v, qint64 cost = 0);
    void remove(const QString &key);
    void removeAll();

    // With a context, the callback runs on the main thread and is dropped when the context
    // is gone; without one (nullptr), it runs on the cache's queue.
    void objectAsync(const QString &key, QObject *context, Callback done) const;
    void containsAsync(const QString &key, QObject *context,
        std::function<void(const QString &, bool)> done) const;
    void setObjectAsync(
        const QString &key, const Value &v, QObject *context, Callback done, qint64 cost = 0);
    // The callback receives the value that was removed (nil when there was none).
    void removeAsync(const QString &key, QObject *context, Callback done);
    void removeAllAsync(QObject *context, std::function<void()> done);

    struct State;

private:
    // Runs `work` on the queue; the closure it returns is the delivery (see the async forms).
    void enqueue(QObject *context, std::function<std::function<void()>(State &)> work) const;

    // Queued work holds the state, so a cache destroyed with work in flight stays valid for it.
    std::shared_ptr<State> _state;
    std::unique_ptr<SerialQueue> _queue;
};

}  // namespace sys
