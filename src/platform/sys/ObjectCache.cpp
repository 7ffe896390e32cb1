/*
 * Puts a memory cache in front of a disk cache and keeps both in a shared State that does the real
 * work. The synchronous methods use State directly on the caller's thread; the asynchronous ones
 * pass a closure to enqueue(), which runs it on the serial queue and then delivers the callback it
 * returns. Synchronous calls do not wait for queued work, so object() straight after
 * setObjectAsync() may still give the older value.
 */
#include "sys/ObjectCache.h"

#include "sys/AppHome.h"
#include "sys/Crypto.h"
#include "sys/DiskCache.h"
#include "sys/Dispatch.h"
#include "sys/KeyedArchive.h"
#include "sys/MemoryCache.h"
#include "sys/SerialQueue.h"

#include <QPointer>
#include <QRegularExpression>

namespace sys {

namespace {

QString folderName(const QString &name)
{
    // The name becomes a single path component, so "a/b" is hashed; "." and ".." are too, because
    // they would point at the folder shared by all caches or above it.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,100}$"));
    if (plain.match(name).hasMatch() && name != QStringLiteral(".") && name != QStringLiteral(".."))
        return name;
    return Crypto::sha256Hex(name);
}

}  // namespace

struct ObjectCache::State {
    QString name;
    MemoryCache memory;
    DiskCache disk;
    std::function<qint64(const Value &)> costOf;

    State(QString n, const QString &folder) : name(std::move(n)), disk(folder) { }

    Value object(const QString &key)
    {
        Value v = memory.object(key);
        if (!v.isNil())
            return v;
        if (auto bytes = disk.data(key)) {
            // Bytes that unarchive to nil count as a miss but stay on disk, so contains() can be
            // true for a key whose object() is nil.
            v = KeyedArchive::unarchive(*bytes);
            if (!v.isNil())
                memory.setObject(key, v, costOf ? costOf(v) : 0);
        }
        return v;
    }

    void setObject(const QString &key, const Value &v, qint64 cost)
    {
        if (v.isNil()) {
            remove(key);
            return;
        }
        memory.setObject(key, v, cost);
        const QByteArray bytes = KeyedArchive::archive(v);
        if (bytes.isEmpty())
            disk.remove(key);  // an older archived value must not come back
        else
            disk.setData(key, bytes);
    }

    void remove(const QString &key)
    {
        memory.remove(key);
        disk.remove(key);
    }
};

ObjectCache::ObjectCache(const QString &name)
    : _state(std::make_shared<State>(
        name, AppHome::caches() + QStringLiteral("/ObjectCache/") + folderName(name))),
      _queue(std::make_unique<SerialQueue>(QStringLiteral("ObjectCache-") + name))
{ }

ObjectCache::~ObjectCache()
{
    _queue.reset();
}

const QString &ObjectCache::name() const
{
    return _state->name;
}

QString ObjectCache::diskPath() const
{
    return _state->disk.path();
}

MemoryCache &ObjectCache::memoryCache() const
{
    return _state->memory;
}

DiskCache &ObjectCache::diskCache() const
{
    return _state->disk;
}

void ObjectCache::setCostOfValue(std::function<qint64(const Value &)> costOf)
{
    // Stored without a lock although disk hits on other threads read it, which is why it has to be
    // set before the first use.
    _state->costOf = std::move(costOf);
}

Value ObjectCache::object(const QString &key) const
{
    return _state->object(key);
}

bool ObjectCache::contains(const QString &key) const
{
    return _state->memory.contains(key) || _state->disk.contains(key);
}

void ObjectCache::setObject(const QString &key, const Value &v, qint64 cost)
{
    _state->setObject(key, v, cost);
}

void ObjectCache::remove(const QString &key)
{
    _state->remove(key);
}

void ObjectCache::removeAll()
{
    _state->memory.removeAll();
    _state->disk.removeAll();
}

void ObjectCache::enqueue(
    QObject *context, std::function<std::function<void()>(State &)> work) const
{
    // The guard is taken here, on the caller's thread, and only read back on the main
    // thread: a context deleted meanwhile is never touched.
    const bool toMain = context != nullptr;
    QPointer<QObject> guard(context);
    _queue->async([state = _state, work = std::move(work), toMain, guard] {
        // Runs on the queue's thread; an empty closure in return means that there is no callback
        // to deliver.
        std::function<void()> deliver = work(*state);
        if (!deliver)
            return;
        if (!toMain) {
            deliver();
            return;
        }
        dispatchMain(guard, std::move(deliver));
    });
}

void ObjectCache::objectAsync(const QString &key, QObject *context, Callback done) const
{
    enqueue(context, [key, done = std::move(done)](State &s) -> std::function<void()> {
        // Read even without a callback, so such a call can bring a disk value into memory ahead of
        // its use.
        Value v = s.object(key);
        if (!done)
            return {};
        return [done, key, v] { done(key, v); };
    });
}

void ObjectCache::containsAsync(
    const QString &key, QObject *context, std::function<void(const QString &, bool)> done) const
{
    enqueue(context, [key, done = std::move(done)](State &s) -> std::function<void()> {
        const bool found = s.memory.contains(key) || s.disk.contains(key);
        if (!done)
            return {};
        return [done, key, found] { done(key, found); };
    });
}

void ObjectCache::setObjectAsync(
    const QString &key, const Value &v, QObject *context, Callback done, qint64 cost)
{
    enqueue(context, [key, v, cost, done = std::move(done)](State &s) -> std::function<void()> {
        s.setObject(key, v, cost);
        if (!done)
            return {};
        // Hands back the value as it was passed in, not a fresh read; a nil one has removed the
        // key.
        return [done, key, v] { done(key, v); };
    });
}

void ObjectCache::removeAsync(const QString &key, QObject *context, Callback done)
{
    enqueue(context, [key, done = std::move(done)](State &s) -> std::function<void()> {
        // Read before the removal, and only for a callback, which otherwise spares the disk read.
        // The copy that object() may put back into memory is cleared by the next line.
        Value old = done ? s.object(key) : Value();
        s.remove(key);
        if (!done)
            return {};
        return [done, key, old] { done(key, old); };
    });
}

void ObjectCache::removeAllAsync(QObject *context, std::function<void()> done)
{
    enqueue(context, [done = std::move(done)](State &s) -> std::function<void()> {
        s.memory.removeAll();
        s.disk.removeAll();
        // The callback is itself the delivery; when it is empty, enqueue() stops there.
        return done;
    });
}

}  // namespace sys
