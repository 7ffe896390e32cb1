// The common module's URL action router: turns a URL of its scheme into a named event and
// calls the listeners registered for that name with the event's payload.
#pragma once

#include "common/ActionListeners.h"
#include "common/ActionRouterBase.h"

#include <functional>
#include <vector>

class ZQAction : public ActionRouterBase {
public:
    using Listener = std::function<void(QObject *target, const sys::Value &payload)>;

    ZQAction() = default;
    static ZQAction *shareInstance();

    // Appends the listener to the name's list. With a context, the listener is dropped once
    // the context is gone, so a closed screen is never called.
    void on(const QString &name, Listener listener, QObject *context = nullptr);
    void off(const QString &name);
    // Listeners of the name still alive.
    qsizetype listenerCount(const QString &name) const;

protected:
    void callListeners(const QString &name, QObject *target, const sys::Value &payload) override;

private:
    ActionListeners<Listener> _listeners;
};
