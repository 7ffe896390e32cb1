// The foundation module's URL action router: the common router whose listeners also take a
// reply block, and which can fire an event by name without a URL.
#pragma once

#include "common/ActionListeners.h"
#include "common/ActionRouterBase.h"

#include <functional>
#include <vector>

class ZQCFAction : public ActionRouterBase {
public:
    // Empty when the sender wants no reply.
    using Reply = std::function<void(const sys::Value &result)>;
    using Listener
        = std::function<void(QObject *target, const sys::Value &payload, const Reply &reply)>;

    ZQCFAction() = default;
    static ZQCFAction *shareInstance();

    // With a context, the listener is dropped once the context is gone.
    void on(const QString &name, Listener listener, QObject *context = nullptr);
    void off(const QString &name);
    qsizetype listenerCount(const QString &name) const;

    // False only for a null name; true also when nobody listens.
    bool sendTotarget(QObject *target, const QString &name, const sys::Value &payload);
    bool sendTotarget(
        QObject *target, const QString &name, const sys::Value &payload, const Reply &callback);
    using ActionRouterBase::sendTotarget;

protected:
    void callListeners(const QString &name, QObject *target, const sys::Value &payload) override;

private:
    void callWithReply(
        const QString &name, QObject *target, const sys::Value &payload, const Reply &reply);

    ActionListeners<Listener> _listeners;
};
