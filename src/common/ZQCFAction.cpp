/*
 * Routes named events to listeners that can answer through a reply block. Direct sends and the
 * base router's callListeners meet in callWithReply, so both reach the same list.
 */
#include "common/ZQCFAction.h"

#include "sys/Singleton.h"

ZQCFAction *ZQCFAction::shareInstance()
{
    return sys::Singleton<ZQCFAction>::instance();
}

void ZQCFAction::on(const QString &name, Listener listener, QObject *context)
{
    _listeners.on(name, std::move(listener), context);
}

void ZQCFAction::off(const QString &name)
{
    _listeners.off(name);
}

qsizetype ZQCFAction::listenerCount(const QString &name) const
{
    return _listeners.count(name);
}

bool ZQCFAction::sendTotarget(QObject *target, const QString &name, const sys::Value &payload)
{
    return sendTotarget(target, name, payload, Reply());
}

bool ZQCFAction::sendTotarget(
    QObject *target, const QString &name, const sys::Value &payload, const Reply &callback)
{
    // Only null is refused; an empty but non-null name is passed on.
    if (name.isNull())
        return false;
    callWithReply(name, target, payload, callback);
    return true;
}

void ZQCFAction::callListeners(const QString &name, QObject *target, const sys::Value &payload)
{
    // Listeners get an empty Reply here and must test it first, since calling an empty
    // std::function throws.
    callWithReply(name, target, payload, Reply());
}

void ZQCFAction::callWithReply(
    const QString &name, QObject *target, const sys::Value &payload, const Reply &reply)
{
    _listeners.call(name, target, payload, reply);
}
