/*
 * Keeps records in three linked structures: a hash map from key to entry, a list of keys in order
 * of use, and an index from a second text to a key. Each entry holds its place in the use list, so
 * a hit moves to the front without a search. Adding a record replaces the entry under its key,
 * indexes the new one and then evicts from the far end of the list. One mutex covers all three
 * structures; touchLocked, eraseLocked and evictLocked take no lock and rely on their caller
 * holding it.
 */
#include "im/core/IdentityScope.h"

#include <QHashFunctions>

namespace {

// Runs `body` under the scope's lock when asked to, else as is (the caller holds it).
template <class F> auto identityScopeLocked(std::mutex &mutex, bool lock, F &&body)
{
    // In both branches the result is complete before the function returns, so a record pointer is
    // copied out while the lock is still held.
    if (!lock)
        return body();
    std::lock_guard guard(mutex);
    return body();
}

}  // namespace

// The hash only picks a bucket. Key equality also compares the type held, so the number 5 and the
// text "5" are different keys.
std::size_t IdentityScope::KeyHash::operator()(const Key &key) const
{
    if (const qint64 *number = std::get_if<qint64>(&key))
        return qHash(*number);
    // Seeded apart from the numbers, so a text key and a numeric key rarely share a bucket.
    return qHash(std::get<QString>(key), 1);
}

// Every number is a valid key, 0 and negative ones included.
bool IdentityScope::isValidKey(const Key &key)
{
    if (const QString *text = std::get_if<QString>(&key))
        return !text->isEmpty();
    return true;
}

void IdentityScope::setCapacity(std::size_t capacity)
{
    std::lock_guard guard(_myLock);
    _capacity = capacity;
    evictLocked();
}

// The predicate runs later with the lock held, so it must not call back into this scope with
// lock=true. Setting it evicts nothing by itself.
void IdentityScope::setRetain(Predicate retain)
{
    std::lock_guard guard(_myLock);
    _retain = std::move(retain);
}

// Recomputes the index text of records already held. The walk follows the hash map's order, not
// the order of adding, so set this before adding records that may share a text.
void IdentityScope::setIndexText(IndexText indexText)
{
    std::lock_guard guard(_myLock);
    _indexText = std::move(indexText);
    _index.clear();
    for (auto &[key, entry] : _dictionary) {
        entry.indexText = _indexText ? _indexText(*entry.record) : QString();
        if (!entry.indexText.isEmpty())
            _index.insert(entry.indexText, key);
    }
}

std::size_t IdentityScope::capacity() const
{
    std::lock_guard guard(_myLock);
    return _capacity;
}

// splice relinks the list node without copying it, so entry.use stays valid and needs no update.
void IdentityScope::touchLocked(Entry &entry)
{
    _uses.splice(_uses.begin(), _uses, entry.use);
}

void IdentityScope::eraseLocked(Map::iterator it)
{
    Entry &entry = it->second;
    // Another record attached later with the same text owns the index entry now.
    if (!entry.indexText.isEmpty()) {
        // If keys 1 and 2 share the text "m" and 2 came later, the index points to 2, and erasing
        // 1 must leave that in place.
        const auto indexed = _index.constFind(entry.indexText);
        if (indexed != _index.constEnd() && *indexed == it->first)
            _index.erase(indexed);
    }
    // The map entry goes last, because entry and it->first refer into it.
    _uses.erase(entry.use);
    _dictionary.erase(it);
}

void IdentityScope::evictLocked()
{
    if (_capacity == kUnbounded)
        return;
    // One pass from the least recently used end: a retained record moves to the front, so the
    // next pass does not look at it again until everything else went.
    std::size_t budget = _uses.size();
    // The budget ends the loop when every record is retained, leaving the count above capacity.
    // With capacity 2 and keys C, B, A from newest to oldest, A retained: A moves to the front, B
    // is erased, and A, C remain.
    while (_dictionary.size() > _capacity && budget-- > 0) {
        const auto candidate = std::prev(_uses.end());
        const auto found = _dictionary.find(*candidate);
        if (_retain && _retain(found->first, *found->second.record))
            _uses.splice(_uses.begin(), _uses, candidate);
        else
            eraseLocked(found);
    }
}

sys::ModelPtr IdentityScope::objectByKey(const Key &key, bool lock)
{
    return identityScopeLocked(_myLock, lock, [&]() -> sys::ModelPtr {
        const auto it = _dictionary.find(key);
        if (it == _dictionary.end())
            return nullptr;
        touchLocked(it->second);
        return it->second.record;
    });
}

sys::ModelPtr IdentityScope::objectByIndex(const QString &text, bool lock)
{
    if (text.isEmpty())
        return nullptr;
    return identityScopeLocked(_myLock, lock, [&]() -> sys::ModelPtr {
        const auto indexed = _index.constFind(text);
        if (indexed == _index.constEnd())
            return nullptr;
        const auto it = _dictionary.find(*indexed);
        if (it == _dictionary.end())
            return nullptr;
        touchLocked(it->second);
        return it->second.record;
    });
}

// Walks the records in order of use under the lock, so the predicate must not lock this scope
// again. Unlike the other lookups, a hit does not count as a use.
sys::ModelPtr IdentityScope::objectByCondition(const Predicate &predicate, bool lock) const
{
    if (!predicate)
        return nullptr;
    return identityScopeLocked(_myLock, lock, [&]() -> sys::ModelPtr {
        for (const Key &key : _uses) {
            const sys::ModelPtr &record = _dictionary.at(key).record;
            if (predicate(key, *record))
                return record;
        }
        return nullptr;
    });
}

// The keys come in the hash map's order, which says nothing about age or use.
std::vector<IdentityScope::Key> IdentityScope::keysByCondition(
    const Predicate &predicate, bool lock) const
{
    return identityScopeLocked(_myLock, lock, [&] {
        std::vector<Key> keys;
        if (predicate)
            for (const auto &[key, entry] : _dictionary)
                if (predicate(key, *entry.record))
                    keys.push_back(key);
        return keys;
    });
}

void IdentityScope::appendObject(const sys::ModelPtr &object, const Key &key, bool lock)
{
    if (!object || !isValidKey(key))
        return;
    identityScopeLocked(_myLock, lock, [&] {
        const auto existing = _dictionary.find(key);
        // The old entry is erased first, so that its use-list node and its old index text go with
        // it.
        if (existing != _dictionary.end())
            eraseLocked(existing);
        // The key must be in the list before entry.use takes the list's beginning.
        _uses.push_front(key);
        Entry &entry = _dictionary[key];
        entry.record = object;
        entry.use = _uses.begin();
        // The text is stored as it is now. eraseLocked later looks up this stored text, so a
        // record changed meanwhile is still removed from the index correctly.
        entry.indexText = _indexText ? _indexText(*object) : QString();
        if (!entry.indexText.isEmpty())
            _index.insert(entry.indexText, key);
        // The new record can itself go at once: with capacity 1 and a retained X, adding Y moves X
        // to the front and then erases Y.
        evictLocked();
    });
}

void IdentityScope::removeObjectForKey(const Key &key, bool lock)
{
    identityScopeLocked(_myLock, lock, [&] {
        const auto it = _dictionary.find(key);
        if (it != _dictionary.end())
            eraseLocked(it);
    });
}

// Capacity, retain predicate and index function stay set.
void IdentityScope::clear()
{
    std::lock_guard guard(_myLock);
    _dictionary.clear();
    _uses.clear();
    _index.clear();
}

std::size_t IdentityScope::count() const
{
    std::lock_guard guard(_myLock);
    return _dictionary.size();
}
