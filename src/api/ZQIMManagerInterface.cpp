/*
 * Holds one provider function under a mutex and asks it for the facade on each call.
 */
#include "api/ZQIMManagerInterface.h"

#include <mutex>

namespace {

std::mutex g_imMutex;
ZQIMManagerInterface::Provider g_provider;

}  // namespace

ZQIMManagerInterface::~ZQIMManagerInterface() = default;

ZQIMManagerInterface *ZQIMManagerInterface::shareInstance()
{
    Provider provider;
    {
        // Only the copy is locked; a provider may therefore call back into this class without
        // deadlock.
        std::lock_guard lock(g_imMutex);
        provider = g_provider;
    }
    return provider ? provider() : nullptr;
}

void ZQIMManagerInterface::setProvider(Provider provider)
{
    std::lock_guard lock(g_imMutex);
    g_provider = std::move(provider);
}
