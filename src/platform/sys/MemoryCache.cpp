/*
 * Keeps values by key up to a total cost and a count, dropping the least recently used first. A
 * list holds the entries, newest in front, and an index maps each key to its list position; both
 * and the running cost change together under one mutex. A limit of 0 means no limit.
 */
#include "sys/MemoryCache.h"

namespace sys {

void MemoryCache::setCostLimit(qint64 limit)
{
    std::lock_guard lock(_mutex);
    _costLimit = qMax<qint64>(0, limit);
    trimLocked();
}

void MemoryCache::setCountLimit(qint64 limit)
{
    std::lock_guard lock(_mutex);
    _countLimit = qMax<qint64>(0, limit);
    trimLocked();
}

qint64 MemoryCache::costLimit() const
{
    std::lock_guard lock(_mutex);
    return _costLimit;
}

qint64 MemoryCache::countLimit() const
{
    std::lock_guard lock(_mutex);
    return _countLimit;
}

Value MemoryCache::object(const QString &key)
{
    std::lock_guard lock(_mutex);
    auto found = _index.find(key);
    if (found == _index.end())
        return Value();
    // Splicing moves the node without invalidating its iterator, so the index stays correct.
    _lru.splice(_lru.begin(), _lru, found.value());
    return _lru.front().value;
}

// Unlike object(), this leaves the order of use alone.
bool MemoryCache::contains(const QString &key) const
{
    std::lock_guard lock(_mutex);
    return _index.contains(key);
}

void MemoryCache::setObject(const QString &key, const Value &v, qint64 cost)
{
    std::lock_guard lock(_mutex);
    auto found = _index.find(key);
    if (found != _index.end())
        removeLocked(found.value());
    cost = qMax<qint64>(0, cost);
    // The old value is already gone, so storing nil or something too costly leaves the key absent.
    if (v.isNil() || (_costLimit > 0 && cost > _costLimit))
        return;
    _lru.push_front(Entry{key, v, cost});
    _index.insert(key, _lru.begin());
    _totalCost += cost;
    trimLocked();
}

void MemoryCache::remove(const QString &key)
{
    std::lock_guard lock(_mutex);
    auto found = _index.find(key);
    if (found != _index.end())
        removeLocked(found.value());
}

void MemoryCache::removeAll()
{
    // The values die after the lock is dropped: a value's destructor may use this cache.
    List old;
    std::lock_guard lock(_mutex);
    old.swap(_lru);
    _index.clear();
    _totalCost = 0;
}

qint64 MemoryCache::totalCost() const
{
    std::lock_guard lock(_mutex);
    return _totalCost;
}

qint64 MemoryCache::totalCount() const
{
    std::lock_guard lock(_mutex);
    return qint64(_index.size());
}

void MemoryCache::removeLocked(List::iterator it)
{
    _totalCost -= it->cost;
    // The key lives in the list node, so the erase comes last.
    _index.remove(it->key);
    _lru.erase(it);
}

void MemoryCache::trimLocked()
{
    // With a cost limit of 100, a total of 120 drops entries from the back until it is 100 or
    // less.
    while (!_lru.empty()
        && ((_costLimit > 0 && _totalCost > _costLimit)
            || (_countLimit > 0 && qint64(_index.size()) > _countLimit)))
        removeLocked(std::prev(_lru.end()));
}

}  // namespace sys
