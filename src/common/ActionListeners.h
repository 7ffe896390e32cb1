// The listeners of a router's events by name, each optionally bound to a context object whose
// death silences it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

template <class Listener> class ActionListeners {
public:
    void on(const QString &name, Listener listener, QObject *context)
    {
        if (!listener)
            return;
        _entries[name].push_back(Entry{std::move(listener), context, context != nullptr});
    }

    void off(const QString &name) { _entries.erase(name); }

    qsizetype count(const QString &name) const
    {
        const auto it = _entries.find(name);
        if (it == _entries.end())
            return 0;
        return std::count_if(
            it->second.begin(), it->second.end(), [](const Entry &e) { return e.isAlive(); });
    }

    // Calls every live listener of the name with `args`.
    template <class... Args> void call(const QString &name, const Args &...args) const
    {
        const auto it = _entries.find(name);
        if (it == _entries.end())
            return;
        // A copy: a listener may register or remove listeners while the list runs.
        const std::vector<Entry> entries = it->second;
        for (const Entry &e : entries) {
            if (e.isAlive())
                e.listener(args...);
        }
    }

private:
    struct Entry {
        Listener listener;
        QPointer<QObject> context;
        bool hasContext = false;
        bool isAlive() const { return !hasContext || context; }
    };
    std::map<QString, std::vector<Entry>> _entries;
};
