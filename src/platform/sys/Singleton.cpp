/*
 * Keeps a mutex-guarded list of reset functions in creation order and runs them backwards to
 * destroy the instances they stand for.
 */
#include "sys/Singleton.h"

#include <algorithm>
#include <vector>

namespace sys {

namespace {

struct SingletonRegistry {
    std::mutex mutex;
    std::vector<void (*)()> resets;
};

SingletonRegistry &singletonRegistry()
{
    static SingletonRegistry r;
    return r;
}

}  // namespace

void Singletons::registerReset(void (*reset)())
{
    SingletonRegistry &r = singletonRegistry();
    std::lock_guard lock(r.mutex);
    std::erase(r.resets, reset);
    r.resets.push_back(reset);
}

void Singletons::resetAll()
{
    // The resets run on a copy with the mutex released, so one that ends up creating a singleton
    // can register it without deadlocking.
    std::vector<void (*)()> resets;
    {
        SingletonRegistry &r = singletonRegistry();
        std::lock_guard lock(r.mutex);
        resets = r.resets;
    }
    std::reverse(resets.begin(), resets.end());
    for (auto reset : resets)
        reset();
}

}  // namespace sys
