// Serial queue that owns one database connection: all access to that database runs in order on
// the queue's own thread; results come back synchronously or as queued calls on the main thread.
#pragma once

#include "sys/Database.h"
#include "sys/Dispatch.h"
#include "sys/SerialQueue.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace sys {

class DatabaseQueue {
public:
    using Work = std::function<void(Database &)>;

    // Opens the file on the queue's thread; a failure is kept in openError() and every later
    // call finds the connection closed.
    explicit DatabaseQueue(const QString &path);
    // Runs the work already queued, closes the connection and joins the thread.
    ~DatabaseQueue();
    DatabaseQueue(const DatabaseQueue &) = delete;
    DatabaseQueue &operator=(const DatabaseQueue &) = delete;

    // The one queue of a file in this process (paths compared once made absolute and clean),
    // made on first use. Two queues on one file would interleave their transactions.
    static std::shared_ptr<DatabaseQueue> forPath(const QString &path);

    const QString &path() const { return _path; }
    Error openError() const;

    // Runs `work` on the queue and waits for it. Called from the queue's own thread (inside
    // other work) it runs inline on the open connection instead of deadlocking.
    void sync(const Work &work);
    template <class R> R sync(const std::function<R(Database &)> &work)
    {
        R result{};
        sync(Work([&result, &work](Database &db) { result = work(db); }));
        return result;
    }
    // `work` in a transaction (commits when it returns true); answers whether it committed.
    bool syncTransaction(const std::function<bool(Database &)> &work);

    // Queues `work` and returns at once.
    void async(Work work);
    // Queues `work`; `done` then runs on the main thread with its result, unless `context`
    // (null means the application object) is gone by then. Call it from the context's thread,
    // where its weak reference is taken; the worker only carries that reference.
    template <class R>
    void async(std::function<R(Database &)> work, QObject *context, std::function<void(R)> done)
    {
        async(Work([work = std::move(work), done = std::move(done), guard = guardContext(context)](
                       Database &db) mutable {
            auto result = std::make_shared<R>(work(db));
            dispatchMain(guard, [done = std::move(done), result] { done(std::move(*result)); });
        }));
    }

    // True on the queue's thread.
    [[nodiscard]] bool isCurrent() const;
    [[nodiscard]] int pendingCount() const;

private:
    QString _path;
    std::shared_ptr<Database> _db;
    std::shared_ptr<Error> _openError;
    SerialQueue _queue;
};

}  // namespace sys
