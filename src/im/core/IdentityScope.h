// The identity cache of one data-access object: the canonical record of each stored row it has
// loaded or saved, under a key the object chooses (a row id, a group id or a text).
#pragma once

#include "sys/Model.h"

#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <variant>
#include <vector>

class IdentityScope final {
public:
    using Key = std::variant<qint64, QString>;
    using Predicate = std::function<bool(const Key &key, const sys::Model &record)>;

    IdentityScope() = default;
    IdentityScope(const IdentityScope &) = delete;
    IdentityScope &operator=(const IdentityScope &) = delete;

    // The lock guards the map only. It is not recursive: a caller that holds it passes
    // lock=false to every call it makes meanwhile.
    void lock() { _myLock.lock(); }
    void unlock() { _myLock.unlock(); }

    [[nodiscard]] sys::ModelPtr objectByKey(const Key &key, bool lock = true) const;
    // The first record, in key order, for which the predicate holds; none without one.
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
    mutable std::mutex _myLock;
    std::map<Key, sys::ModelPtr> _dictionary;
};
