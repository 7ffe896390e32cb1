// The identity cache of one data-access object: the canonical record of each stored row it has
// loaded or saved, under a key the object chooses (a row id, a group id or a text), optionally
// bounded (least recently used go first) and indexed by a second text (a message id).
#pragma once

#include "sys/Model.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>
#include <variant>
#include <vector>

class IdentityScope final {
public:
    using Key = std::variant<qint64, QString>;
    using Predicate = std::function<bool(const Key &key, const sys::Model &record)>;
    // The second text a record is found by; an empty text leaves the record out of the index.
    using IndexText = std::function<QString(const sys::Model &record)>;

    // No limit on the number of records.
    static constexpr std::size_t kUnbounded = 0;

    IdentityScope() = default;
    IdentityScope(const IdentityScope &) = delete;
    IdentityScope &operator=(const IdentityScope &) = delete;

    // The lock guards the cache only. It is not recursive: a caller that holds it passes
    // lock=false to every call it makes meanwhile.
    void lock() { _myLock.lock(); }
    void unlock() { _myLock.unlock(); }

    // Set up before the scope is used. Beyond `capacity` records the least recently used go,
    // except those `retain` accepts (kept whatever the count).
    void setCapacity(std::size_t capacity);
    void setRetain(Predicate retain);
    void setIndexText(IndexText indexText);
    [[nodiscard]] std::size_t capacity() const;

    // A hit counts as a use.
    [[nodiscard]] sys::ModelPtr objectByKey(const Key &key, bool lock = true);
    // The record whose index text is `text` (the one attached last when several share it).
    [[nodiscard]] sys::ModelPtr objectByIndex(const QString &text, bool lock = true);
    // The first record, most recently used first, for which the predicate holds; none
    // without one.
    [[nodiscard]] sys::ModelPtr objectByCondition(
        const Predicate &predicate, bool lock = true) const;
    // Every key whose record the predicate accepts.
    [[nodiscard]] std::vector<Key> keysByCondition(
        const Predicate &predicate, bool lock = true) const;
    // Replaces what is under the key; nothing happens without a record or with an empty text key.
    void appendObject(const sys::ModelPtr &object, const Key &key, bool lock = true);
    void removeObjectForKey(const Key &key, bool lock = true);
    void clear();
    [[nodiscard]] std::size_t count() const;

    static bool isValidKey(const Key &key);

private:
    struct KeyHash {
        std::size_t operator()(const Key &key) const;
    };
    struct Entry {
        sys::ModelPtr record;
        std::list<Key>::iterator use;  // its place in _uses
        QString indexText;
    };
    using Map = std::unordered_map<Key, Entry, KeyHash>;

    void touchLocked(Entry &entry);
    void eraseLocked(Map::iterator it);
    void evictLocked();

    mutable std::mutex _myLock;
    Map _dictionary;
    // Keys, most recently used first.
    std::list<Key> _uses;
    QHash<QString, Key> _index;
    std::size_t _capacity = kUnbounded;
    Predicate _retain;
    IndexText _indexText;
};
