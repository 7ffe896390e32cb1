/*
 * Keeps the installed facade provider behind a mutex and asks it anew on each access.
 */
#include "im/core/ZQIMManagerAccountInterface.h"

#include <mutex>

namespace {

std::mutex g_imAccountFacadeMutex;
ZQIMManagerAccountInterface::Provider g_imAccountFacadeProvider;

}  // namespace

ZQIMManagerAccountInterface::~ZQIMManagerAccountInterface() = default;

ZQIMManagerAccountInterface *ZQIMManagerAccountInterface::shareInstance()
{
    Provider provider;
    {
        // Only the copy is made under the lock: a provider that itself called shareInstance() or
        // setProvider() would otherwise deadlock.
        std::lock_guard lock(g_imAccountFacadeMutex);
        provider = g_imAccountFacadeProvider;
    }
    return provider ? provider() : nullptr;
}

void ZQIMManagerAccountInterface::setProvider(Provider provider)
{
    std::lock_guard lock(g_imAccountFacadeMutex);
    g_imAccountFacadeProvider = std::move(provider);
}
