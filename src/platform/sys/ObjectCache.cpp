#include "ObjectCache.h"

#include "AppHome.h"
#include "Crypto.h"
#include "DiskCache.h"
#include "MemoryCache.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

namespace sys {

namespace {

QString folderName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,100}$"));
    if (plain.match(name).hasMatch() && name != QStringLiteral(".") && name != QStringLiteral(".."))
        return name;
    return Crypto::sha256Hex(name);
}

// ---- interim archive of values (nil objects and models are not archived) ----

constexpr quint32 kMagic = 0x4f424331;  // "OBC1"

bool writeValue(QDataStream &out, const Value &v)
{
    out << quint8(v.type());
    switch (v.type()) {
    case Value::Type::Nil:
    case Value::Type::Null:
        return true;
    case Value::Type::Bool:
        out << v.toBool();
        return true;
    case Value::Type::Int:
        out << qint64(v.toInt());
        return true;
    case Value::Type::Double:
        out << v.toDouble();
        return true;
    case Value::Type::String:
        out << v.toString();
        return true;
    case Value::Type::Bytes:
        out << v.toBytes();
        return true;
    case Value::Type::Date:
        out << v.toDate();
        return true;
    case Value::Type::Dictionary: {
        auto d = v.dictionary();
        out << bool(d->isMutable()) << quint32(d->count());
        for (const auto &[k, item] : d->items()) {
            out << k;
            if (!writeValue(out, item))
                return false;
        }
        return true;
    }
    case Value::Type::Array: {
        auto a = v.array();
        out << bool(a->isMutable()) << quint32(a->count());
        for (const auto &item : a->items())
            if (!writeValue(out, item))
                return false;
        return true;
    }
    case Value::Type::Object:
        return false;
    }
    return false;
}

bool readValue(QDataStream &in, Value &v, int depth)
{
    if (depth > 512)
        return false;
    quint8 type = 0;
    in >> type;
    switch (Value::Type(type)) {
    case Value::Type::Nil:
        v = Value();
        break;
    case Value::Type::Null:
        v = Value::null();
        break;
    case Value::Type::Bool: {
        bool b = false;
        in >> b;
        v = b;
        break;
    }
    case Value::Type::Int: {
        qint64 i = 0;
        in >> i;
        v = i;
        break;
    }
    case Value::Type::Double: {
        double d = 0;
        in >> d;
        v = d;
        break;
    }
    case Value::Type::String: {
        QString s;
        in >> s;
        v = s;
        break;
    }
    case Value::Type::Bytes: {
        QByteArray b;
        in >> b;
        v = Value::bytes(b);
        break;
    }
    case Value::Type::Date: {
        double d = 0;
        in >> d;
        v = Value::date(d);
        break;
    }
    case Value::Type::Dictionary: {
        bool isMutable = true;
        quint32 n = 0;
        in >> isMutable >> n;
        auto d = Dictionary::create();
        for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
            QString k;
            Value item;
            in >> k;
            if (!readValue(in, item, depth + 1))
                return false;
            d->set(k, item);
        }
        if (!isMutable)
            d->freeze();
        v = d;
        break;
    }
    case Value::Type::Array: {
        bool isMutable = true;
        quint32 n = 0;
        in >> isMutable >> n;
        auto a = Array::create();
        for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
            Value item;
            if (!readValue(in, item, depth + 1))
                return false;
            a->append(item);
        }
        if (!isMutable)
            a->freeze();
        v = a;
        break;
    }
    default:
        return false;
    }
    return in.status() == QDataStream::Ok;
}

QByteArray archive(const Value &v)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic;
    if (!writeValue(out, v))
        return {};
    return bytes;
}

Value unarchive(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    in >> magic;
    Value v;
    if (magic != kMagic || !readValue(in, v, 0))
        return Value();
    return v;
}

}  // namespace

struct ObjectCache::State {
    QString name;
    MemoryCache memory;
    DiskCache disk;

    State(QString n, const QString &folder) : name(std::move(n)), disk(folder) { }

    Value object(const QString &key)
    {
        Value v = memory.object(key);
        if (!v.isNil())
            return v;
        if (auto bytes = disk.data(key)) {
            v = unarchive(*bytes);
            if (!v.isNil())
                memory.setObject(key, v);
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
        const QByteArray bytes = archive(v);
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

// The cache's serial queue: one thread running work items in order.
struct ObjectCache::Queue {
    QThread thread;
    QObject *worker = nullptr;

    explicit Queue(const QString &name)
    {
        thread.setObjectName(name);
        worker = new QObject;
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
    }

    ~Queue()
    {
        // Queued after every pending item, so those run first.
        QMetaObject::invokeMethod(
            worker, [this] { thread.quit(); }, Qt::QueuedConnection);
        thread.wait();
    }

    void async(std::function<void()> fn)
    {
        QMetaObject::invokeMethod(worker, std::move(fn), Qt::QueuedConnection);
    }
};

ObjectCache::ObjectCache(const QString &name)
    : _state(std::make_shared<State>(
        name, AppHome::caches() + QStringLiteral("/ObjectCache/") + folderName(name))),
      _queue(std::make_unique<Queue>(QStringLiteral("ObjectCache-") + name))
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
        std::function<void()> deliver = work(*state);
        if (!deliver)
            return;
        if (!toMain) {
            deliver();
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, deliver] {
                if (guard)
                    deliver();
            },
            Qt::QueuedConnection);
    });
}

void ObjectCache::objectAsync(const QString &key, QObject *context, Callback done) const
{
    enqueue(context, [key, done = std::move(done)](State &s) -> std::function<void()> {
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
        return [done, key, v] { done(key, v); };
    });
}

void ObjectCache::removeAsync(const QString &key, QObject *context, Callback done)
{
    enqueue(context, [key, done = std::move(done)](State &s) -> std::function<void()> {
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
        return done;
    });
}

}  // namespace sys
