// Broadcasts named notifications to the observers registered for them, on the posting thread.
#pragma once

#include "sys/Value.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace sys {

struct Notification {
    QString name;
    const void *sender = nullptr;
    Value userInfo;
};

using ObserverId = quint64;

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    // An empty name observes every name, a null sender every sender. The observer goes away
    // with its context (when given). Observers added during a post miss that post.
    ObserverId addObserver(
        QObject *context, const QString &name, const void *sender, Handler handler);
    // Once this returns, a post on this thread no longer calls the observer (even a post that
    // is under way); a call already running on another thread may still finish.
    void removeObserver(ObserverId id);
    // Every observer of `context`, or only those registered for `name`.
    void removeObserver(QObject *context, const QString &name = {});

    // Calls the matching observers in the order they were added, synchronously, on this
    // thread. No lock is held while they run: they may post, add and remove.
    void post(const QString &name, const void *sender = nullptr, const Value &userInfo = {});
    void post(const Notification &notification);

    [[nodiscard]] qsizetype observerCount() const;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace sys
