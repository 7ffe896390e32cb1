#include "sys/DatabaseQueue.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>

namespace sys {

DatabaseQueue::DatabaseQueue(const QString &path)
    : _path(path),
      _db(std::make_shared<Database>()),
      _openError(std::make_shared<Error>()),
      _queue(QStringLiteral("db.") + QFileInfo(path).fileName())
{
    // Work holds the connection by shared pointer, so a queue destroyed from its own work
    // leaves the connection to that work until it ends.
    _queue.async([db = _db, error = _openError, path] {
        if (!db->open(path))
            *error = db->lastError();
    });
}

DatabaseQueue::~DatabaseQueue()
{
    _queue.async([db = _db] { db->close(); });
}

std::shared_ptr<DatabaseQueue> DatabaseQueue::forPath(const QString &path)
{
    static std::mutex mutex;
    static std::map<QString, std::weak_ptr<DatabaseQueue>> queues;
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    std::lock_guard lock(mutex);
    if (auto existing = queues[key].lock())
        return existing;
    auto queue = std::make_shared<DatabaseQueue>(key);
    queues[key] = queue;
    return queue;
}

Error DatabaseQueue::openError() const
{
    Error error;
    // The open is the queue's first work, so this waits for it.
    const_cast<SerialQueue &>(_queue).sync([&error, e = _openError] { error = *e; });
    return error;
}

bool DatabaseQueue::isCurrent() const
{
    return _queue.isCurrent();
}

int DatabaseQueue::pendingCount() const
{
    return int(_queue.pendingCount());
}

void DatabaseQueue::sync(const Work &work)
{
    // The connection outlives the wait, so a plain pointer: the call then fits in the
    // function's own storage, with no allocation and no count to change per call.
    _queue.sync([&work, db = _db.get()] { work(*db); });
}

bool DatabaseQueue::syncTransaction(const std::function<bool(Database &)> &work)
{
    bool committed = false;
    sync([&committed, &work](Database &db) { committed = db.transaction(work); });
    return committed;
}

void DatabaseQueue::async(Work work)
{
    _queue.async([work = std::move(work), db = _db] { work(*db); });
}

}  // namespace sys
