/*
 * Forwards registration, removal, counting and calling to this router's own listener list; a
 * separately constructed ZQAction doesn't share listeners with the one from shareInstance.
 */
#include "common/ZQAction.h"

#include "sys/Singleton.h"

ZQAction *ZQAction::shareInstance()
{
    return sys::Singleton<ZQAction>::instance();
}

void ZQAction::on(const QString &name, Listener listener, QObject *context)
{
    _listeners.on(name, std::move(listener), context);
}

void ZQAction::off(const QString &name)
{
    _listeners.off(name);
}

qsizetype ZQAction::listenerCount(const QString &name) const
{
    return _listeners.count(name);
}

void ZQAction::callListeners(const QString &name, QObject *target, const sys::Value &payload)
{
    _listeners.call(name, target, payload);
}
