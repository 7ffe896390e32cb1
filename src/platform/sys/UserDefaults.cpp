#include "sys/UserDefaults.h"

#include "sys/AppHome.h"
#include "sys/PropertyList.h"

// The notification centre lands from a parallel branch; until then the Qt signal alone
// announces changes.
#include "sys/Dispatch.h"
#include "sys/NotificationCenter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

#include <map>

Q_LOGGING_CATEGORY(lcDefaults, "orbilo.sys.defaults")

namespace sys {

namespace {

// A file name holds at most 255 bytes, and ".plist" needs 6 of them.
constexpr qsizetype kMaxSuiteNameBytes = 200;

void flushAll();

}  // namespace

// Owns the shared instances. At process exit the pending writes are flushed; the instances
// themselves are left to the system then, because their timers cannot be stopped once the
// application object is gone.
struct UserDefaultsRegistry {
    QMutex mutex;
    // Whole-file writes happen one at a time, in the order their snapshots were taken, so an
    // older snapshot never lands after a newer one. A member, so it outlives the exit flush.
    QMutex writeMutex;
    std::map<QString, UserDefaults *> instances;
    bool postRoutineAdded = false;

    static UserDefaultsRegistry &shared()
    {
        static UserDefaultsRegistry registry;
        return registry;
    }

    ~UserDefaultsRegistry() { flush(); }

    std::vector<UserDefaults *> all()
    {
        QMutexLocker locker(&mutex);
        std::vector<UserDefaults *> out;
        for (const auto &[name, d] : instances)
            out.push_back(d);
        return out;
    }

    void flush()
    {
        for (UserDefaults *d : all())
            d->synchronize();
    }

    UserDefaults *get(const QString &name)
    {
        QMutexLocker locker(&mutex);
        auto it = instances.find(name);
        if (it != instances.end())
            return it->second;
        const QString path = AppHome::preferences() + u'/' + name + QStringLiteral(".plist");
        auto *d = new UserDefaults(name, path);
        if (auto *app = QCoreApplication::instance()) {
            // Timers belong to the thread that runs the event loop, whoever asked first.
            if (d->thread() != app->thread())
                d->moveToThread(app->thread());
            if (!postRoutineAdded) {
                postRoutineAdded = true;
                qAddPostRoutine(flushAll);
            }
        }
        instances.emplace(name, d);
        return d;
    }

    void reset()
    {
        flush();
        std::vector<UserDefaults *> old;
        {
            QMutexLocker locker(&mutex);
            for (const auto &[name, d] : instances)
                old.push_back(d);
            instances.clear();
        }
        for (UserDefaults *d : old)
            delete d;
    }
};

namespace {

void flushAll()
{
    UserDefaultsRegistry::shared().flush();
}

}  // namespace

UserDefaults::UserDefaults(const QString &name, const QString &path)
    : _name(name), _path(path), _values(Dictionary::create()), _registered(Dictionary::create())
{
    load();
}

UserDefaults::~UserDefaults() = default;

UserDefaults &UserDefaults::standard()
{
    return *UserDefaultsRegistry::shared().get(QString::fromLatin1(kStandardSuiteName));
}

UserDefaults *UserDefaults::suite(const QString &name)
{
    if (!isValidSuiteName(name)) {
        qCWarning(lcDefaults, "suite name refused: %s", qUtf8Printable(name));
        return nullptr;
    }
    return UserDefaultsRegistry::shared().get(name);
}

bool UserDefaults::isValidSuiteName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QStringLiteral("..")) && !name.contains(QChar(0))
        && name.toUtf8().size() <= kMaxSuiteNameBytes;
}

void UserDefaults::resetForTesting()
{
    UserDefaultsRegistry::shared().reset();
}

void UserDefaults::load()
{
    if (!QFileInfo::exists(_path))
        return;
    QString error;
    const Value stored = PropertyList::readFile(_path, &error, PropertyList::Containers::Frozen);
    if (!stored.isDictionary()) {
        // Starting empty is the only way forward; the next change replaces the file.
        qCWarning(lcDefaults, "unreadable preferences, starting empty: %s",
            qUtf8Printable(error.isEmpty() ? _path : error));
        return;
    }
    _values = stored.dictionary()->mutableCopy();
}

Value UserDefaults::value(const QString &key) const
{
    QMutexLocker locker(&_mutex);
    const Value v = _values->value(key);
    return v.isNil() ? _registered->value(key) : v;
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const Value v = value(key);
    if (v.isString() || v.isInt() || v.isDouble())
        return v.toString();
    return {};
}

bool UserDefaults::setValue(const QString &key, const Value &value)
{
    Value stored;
    if (!value.isNil()) {
        // Refused now rather than failing at the next write, which would block every later
        // change of the suite from reaching the disk.
        QString error;
        if (PropertyList::write(value, &error).isEmpty()) {
            qCWarning(lcDefaults, "value for \"%s\" refused: %s", qUtf8Printable(key),
                qUtf8Printable(error));
            return false;
        }
        stored = value.deepCopy(false);
    }
    {
        QMutexLocker locker(&_mutex);
        const Value old = _values->value(key);
        if (old.type() == stored.type() && old == stored)
            return true;
        _values->set(key, stored);
        _dirty = true;
    }
    scheduleWrite();
    Q_EMIT didChange();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kDidChangeNotification), this);
    return true;
}

void UserDefaults::registerDefaults(const DictionaryPtr &defaults)
{
    if (!defaults)
        return;
    QMutexLocker locker(&_mutex);
    for (const auto &[key, v] : defaults->items())
        _registered->set(key, v.deepCopy(false));
}

DictionaryPtr UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker locker(&_mutex);
    auto merged = _registered->mutableCopy();
    merged->addEntries(*_values);
    merged->freeze();
    return merged;
}

void UserDefaults::scheduleWrite()
{
    {
        QMutexLocker locker(&_mutex);
        if (_writeScheduled)
            return;
        _writeScheduled = true;
    }
    auto schedule
        = [this] { dispatchAfter(kWriteDelayMs / 1000.0, this, [this] { synchronize(); }); };
    if (QThread::currentThread() == thread()) {
        schedule();
        return;
    }
    QMetaObject::invokeMethod(this, schedule, Qt::QueuedConnection);
}

bool UserDefaults::synchronize()
{
    QMutexLocker writeLocker(&UserDefaultsRegistry::shared().writeMutex);
    Value snapshot;
    {
        QMutexLocker locker(&_mutex);
        _writeScheduled = false;
        if (!_dirty)
            return true;
        _dirty = false;
        snapshot = _values->copy();
    }
    QString error;
    if (PropertyList::writeFile(_path, snapshot, &error))
        return true;
    qCWarning(lcDefaults, "preferences not written: %s", qUtf8Printable(error));
    QMutexLocker locker(&_mutex);
    _dirty = true;
    return false;
}

}  // namespace sys
