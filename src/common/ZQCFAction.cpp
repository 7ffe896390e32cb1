#include "ZQCFAction.h"

#include "Singleton.h"

ZQCFAction *ZQCFAction::shareInstance()
{
    return sys::Singleton<ZQCFAction>::instance();
}

void ZQCFAction::on(const QString &name, Listener listener, QObject *context)
{
    if (!listener)
        return;
    _listeners[name].push_back(Entry{std::move(listener), context, context != nullptr});
}

void ZQCFAction::off(const QString &name)
{
    _listeners.erase(name);
}

qsizetype ZQCFAction::listenerCount(const QString &name) const
{
    const auto it = _listeners.find(name);
    if (it == _listeners.end())
        return 0;
    return std::count_if(it->second.begin(), it->second.end(),
        [](const Entry &e) { return !e.hasContext || e.context; });
}

bool ZQCFAction::sendTotarget(QObject *target, const QString &name, const sys::Value &payload)
{
    return sendTotarget(target, name, payload, Reply());
}

bool ZQCFAction::sendTotarget(
    QObject *target, const QString &name, const sys::Value &payload, const Reply &callback)
{
    if (name.isNull())
        return false;
    callWithReply(name, target, payload, callback);
    return true;
}

void ZQCFAction::callListeners(const QString &name, QObject *target, const sys::Value &payload)
{
    callWithReply(name, target, payload, Reply());
}

void ZQCFAction::callWithReply(
    const QString &name, QObject *target, const sys::Value &payload, const Reply &reply)
{
    const auto it = _listeners.find(name);
    if (it == _listeners.end())
        return;
    // A copy: a listener may register or remove listeners while the list runs.
    const std::vector<Entry> entries = it->second;
    for (const Entry &e : entries) {
        if (e.hasContext && !e.context)
            continue;
        e.listener(target, payload, reply);
    }
}
