#include "im/core/IdentityScope.h"

namespace {

// Runs `body` under the scope's lock when asked to, else as is (the caller holds it).
template <class F> auto identityScopeLocked(std::mutex &mutex, bool lock, F &&body)
{
    if (!lock)
        return body();
    std::lock_guard guard(mutex);
    return body();
}

}  // namespace

bool IdentityScope::isValidKey(const Key &key)
{
    if (const QString *text = std::get_if<QString>(&key))
        return !text->isEmpty();
    return true;
}

sys::ModelPtr IdentityScope::objectByKey(const Key &key, bool lock) const
{
    return identityScopeLocked(_myLock, lock, [&]() -> sys::ModelPtr {
        const auto it = _dictionary.find(key);
        return it == _dictionary.end() ? nullptr : it->second;
    });
}

sys::ModelPtr IdentityScope::objectByCondition(const Predicate &predicate, bool lock) const
{
    if (!predicate)
        return nullptr;
    return identityScopeLocked(_myLock, lock, [&]() -> sys::ModelPtr {
        for (const auto &[key, record] : _dictionary)
            if (predicate(key, *record))
                return record;
        return nullptr;
    });
}

std::vector<IdentityScope::Key> IdentityScope::keysByCondition(
    const Predicate &predicate, bool lock) const
{
    return identityScopeLocked(_myLock, lock, [&] {
        std::vector<Key> keys;
        if (predicate)
            for (const auto &[key, record] : _dictionary)
                if (predicate(key, *record))
                    keys.push_back(key);
        return keys;
    });
}

void IdentityScope::appendObject(const sys::ModelPtr &object, const Key &key, bool lock)
{
    if (!object || !isValidKey(key))
        return;
    identityScopeLocked(_myLock, lock, [&] { _dictionary[key] = object; });
}

void IdentityScope::removeObjectForKey(const Key &key, bool lock)
{
    identityScopeLocked(_myLock, lock, [&] { _dictionary.erase(key); });
}

void IdentityScope::clear()
{
    std::lock_guard guard(_myLock);
    _dictionary.clear();
}

std::size_t IdentityScope::count() const
{
    std::lock_guard guard(_myLock);
    return _dictionary.size();
}
