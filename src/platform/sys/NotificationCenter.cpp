/*
 * Keeps a list of observers behind one mutex and delivers each posted notification to those whose
 * name and sender match. A post copies the matching entries under the lock and calls them after
 * releasing it, so a handler may come back into the centre without deadlock. Because the copies
 * outlive a removal, each entry carries a `removed` flag that the post reads just before calling
 * it. The context watches hold the state weakly, so a context that dies after the centre finds
 * nothing to do.
 */
#include "sys/NotificationCenter.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <mutex>
#include <vector>

namespace sys {

namespace {

struct Observer {
    ObserverId id = 0;
    const QObject *contextKey = nullptr;  // for removal by context; never dereferenced
    QPointer<QObject> context;
    QString name;
    const void *sender = nullptr;
    NotificationCenter::Handler handler;
    QMetaObject::Connection contextWatch;
    std::atomic<bool> removed{false};
};

}  // namespace

struct NotificationCenter::State {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Observer>> observers;
    // Starts at 1 because addObserver() answers 0 for an empty handler, so removing id 0 matches
    // nothing.
    ObserverId nextId = 1;
    // Receiver of the context watches; they disconnect when the centre goes.
    QObject watcher;

    // With the mutex held; the handlers are handed back so that they are destroyed unlocked.
    template <class Pred> std::vector<NotificationCenter::Handler> removeLocked(Pred pred)
    {
        std::vector<NotificationCenter::Handler> released;
        std::erase_if(observers, [&](const std::shared_ptr<Observer> &o) {
            if (!pred(*o))
                return false;
            // A post under way holds its own copies of the entry and the handler, so erasing them
            // here would not stop the call; this flag does.
            o->removed = true;
            QObject::disconnect(o->contextWatch);
            released.push_back(std::move(o->handler));
            return true;
        });
        return released;
    }
};

NotificationCenter::NotificationCenter() : _state(std::make_shared<State>()) { }

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: observers may still be removed while static objects are torn down.
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

ObserverId NotificationCenter::addObserver(
    QObject *context, const QString &name, const void *sender, Handler handler)
{
    if (!handler)
        return 0;
    auto observer = std::make_shared<Observer>();
    observer->contextKey = context;
    observer->context = context;
    observer->name = name;
    observer->sender = sender;
    observer->handler = std::move(handler);
    std::lock_guard lock(_state->mutex);
    observer->id = _state->nextId++;
    if (context) {
        // Direct: the context's destruction removes the observer at once, on whatever thread
        // it dies.
        std::weak_ptr<State> weak = _state;
        observer->contextWatch = QObject::connect(
            context, &QObject::destroyed, &_state->watcher,
            [weak, id = observer->id] {
                if (auto state = weak.lock()) {
                    std::vector<Handler> released;
                    std::lock_guard lock(state->mutex);
                    released = state->removeLocked([id](const Observer &o) { return o.id == id; });
                }
            },
            Qt::DirectConnection);
    }
    _state->observers.push_back(observer);
    return observer->id;
}

void NotificationCenter::removeObserver(ObserverId id)
{
    // Declared before the lock and so destroyed after it: a handler's captures may run destructors
    // that call the centre again, which would deadlock on this non-recursive mutex.
    std::vector<Handler> released;
    std::lock_guard lock(_state->mutex);
    released = _state->removeLocked([id](const Observer &o) { return o.id == id; });
}

void NotificationCenter::removeObserver(QObject *context, const QString &name)
{
    if (!context)
        return;
    std::vector<Handler> released;
    std::lock_guard lock(_state->mutex);
    released = _state->removeLocked([context, &name](const Observer &o) {
        return o.contextKey == context && (name.isEmpty() || o.name == name);
    });
}

void NotificationCenter::post(const QString &name, const void *sender, const Value &userInfo)
{
    post(Notification{name, sender, userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    std::vector<std::pair<std::shared_ptr<Observer>, Handler>> matching;
    {
        std::lock_guard lock(_state->mutex);
        for (const auto &o : _state->observers) {
            // With observers A (any name), B ("x") and C ("y"), all for any sender, a post of "x"
            // collects A and then B.
            if ((o->name.isEmpty() || o->name == notification.name)
                && (!o->sender || o->sender == notification.sender))
                matching.emplace_back(o, o->handler);
        }
    }
    for (const auto &[observer, handler] : matching) {
        if (observer->removed)
            continue;
        // A context was given but has died since; its handler could otherwise run on a deleted
        // object before the watch has removed the entry.
        if (observer->contextKey && !observer->context)
            continue;
        handler(notification);
    }
}

qsizetype NotificationCenter::observerCount() const
{
    std::lock_guard lock(_state->mutex);
    return qsizetype(_state->observers.size());
}

}  // namespace sys
