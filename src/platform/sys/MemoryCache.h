// Thread-safe in-memory key-value cache with cost and count limits, evicting the least
// recently used entries first.
#pragma once

#include "sys/Value.h"

#include <QHash>
#include <QString>

#include <list>
#include <mutex>

namespace sys {

class MemoryCache {
public:
    MemoryCache() = default;
    MemoryCache(const MemoryCache &) = delete;
    MemoryCache &operator=(const MemoryCache &) = delete;

    // Zero means no limit. Lowering a limit evicts at once.
    void setCostLimit(qint64 limit);
    void setCountLimit(qint64 limit);
    qint64 costLimit() const;
    qint64 countLimit() const;

    // Nil when absent; a hit makes the entry the most recently used.
    Value object(const QString &key);
    bool contains(const QString &key) const;
    // Setting nil removes the key. An entry costlier than the whole limit is not kept.
    void setObject(const QString &key, const Value &v, qint64 cost = 0);
    void remove(const QString &key);
    void removeAll();

    qint64 totalCost() const;
    qint64 totalCount() const;

private:
    struct Entry {
        QString key;
        Value value;
        qint64 cost = 0;
    };
    using List = std::list<Entry>;

    void removeLocked(List::iterator it);
    void trimLocked();

    mutable std::mutex _mutex;
    List _lru;  // most recently used first
    QHash<QString, List::iterator> _index;
    qint64 _totalCost = 0;
    qint64 _costLimit = 0;
    qint64 _countLimit = 0;
};

}  // namespace sys
