#include "DatabaseQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace sys {

struct DatabaseQueue::State {
    Database db;
    DatabaseError openError;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Work> work;
    bool stopping = false;
    std::thread::id threadId;
    std::thread thread;

    void run()
    {
        {
            std::lock_guard lock(mutex);
            threadId = std::this_thread::get_id();
        }
        for (;;) {
            Work next;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !work.empty(); });
                if (work.empty())
                    break;
                next = std::move(work.front());
                work.pop_front();
            }
            next(db);
        }
        db.close();
    }
};

DatabaseQueue::DatabaseQueue(const QString &path) : _path(path), _state(std::make_shared<State>())
{
    State *s = _state.get();
    {
        std::lock_guard lock(s->mutex);
        s->work.push_back([s, path](Database &db) {
            if (!db.open(path))
                s->openError = db.lastError();
        });
    }
    // The thread keeps the state alive, so a queue destroyed from its own work can finish.
    s->thread = std::thread([keep = _state] { keep->run(); });
}

DatabaseQueue::~DatabaseQueue()
{
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
    }
    _state->wake.notify_one();
    if (_state->thread.joinable()) {
        if (isCurrent())
            _state->thread.detach();
        else
            _state->thread.join();
    }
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

DatabaseError DatabaseQueue::openError() const
{
    DatabaseError error;
    // The open is the first work of the queue, so this waits for it.
    const_cast<DatabaseQueue *>(this)->sync(
        [&error, s = _state.get()](Database &) { error = s->openError; });
    return error;
}

bool DatabaseQueue::isCurrent() const
{
    std::lock_guard lock(_state->mutex);
    return std::this_thread::get_id() == _state->threadId;
}

int DatabaseQueue::pendingCount() const
{
    std::lock_guard lock(_state->mutex);
    return int(_state->work.size());
}

void DatabaseQueue::sync(const Work &work)
{
    if (isCurrent()) {
        work(_state->db);
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    async([&](Database &db) {
        work(db);
        std::lock_guard lock(doneMutex);
        done = true;
        doneWake.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneWake.wait(lock, [&done] { return done; });
}

bool DatabaseQueue::syncTransaction(const std::function<bool(Database &)> &work)
{
    bool committed = false;
    sync([&committed, &work](Database &db) { committed = db.transaction(work); });
    return committed;
}

void DatabaseQueue::async(Work work)
{
    {
        std::lock_guard lock(_state->mutex);
        _state->work.push_back(std::move(work));
    }
    _state->wake.notify_one();
}

void DatabaseQueue::postToMain(std::function<void()> fn)
{
    if (QObject *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

}  // namespace sys
