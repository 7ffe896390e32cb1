#include "ZQAction.h"

#include "Singleton.h"

ZQAction *ZQAction::shareInstance()
{
    return sys::Singleton<ZQAction>::instance();
}

void ZQAction::on(const QString &name, Listener listener, QObject *context)
{
    if (!listener)
        return;
    _listeners[name].push_back(Entry{std::move(listener), context, context != nullptr});
}

void ZQAction::off(const QString &name)
{
    _listeners.erase(name);
}

qsizetype ZQAction::listenerCount(const QString &name) const
{
    const auto it = _listeners.find(name);
    if (it == _listeners.end())
        return 0;
    return std::count_if(it->second.begin(), it->second.end(),
        [](const Entry &e) { return !e.hasContext || e.context; });
}

void ZQAction::callListeners(const QString &name, QObject *target, const sys::Value &payload)
{
    const auto it = _listeners.find(name);
    if (it == _listeners.end())
        return;
    // A copy: a listener may register or remove listeners while the list runs.
    const std::vector<Entry> entries = it->second;
    for (const Entry &e : entries) {
        if (e.hasContext && !e.context)
            continue;
        e.listener(target, payload);
    }
}
