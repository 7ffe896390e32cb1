#include "sys/Singleton.h"

#include <algorithm>
#include <vector>

namespace sys {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<void (*)()> resets;
};

Registry &registry()
{
    static Registry r;
    return r;
}

}  // namespace

void Singletons::registerReset(void (*reset)())
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    std::erase(r.resets, reset);
    r.resets.push_back(reset);
}

void Singletons::resetAll()
{
    std::vector<void (*)()> resets;
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        resets = r.resets;
    }
    std::reverse(resets.begin(), resets.end());
    for (auto reset : resets)
        reset();
}

}  // namespace sys
