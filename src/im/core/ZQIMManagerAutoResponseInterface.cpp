/*
 * Holds the provider of the automatic-reply facade under its own mutex, separate from the account
 * facade's.
 */
#include "im/core/ZQIMManagerAutoResponseInterface.h"

#include <mutex>

namespace {

std::mutex g_imAutoResponseFacadeMutex;
ZQIMManagerAutoResponseInterface::Provider g_imAutoResponseFacadeProvider;

}  // namespace

ZQIMManagerAutoResponseInterface::~ZQIMManagerAutoResponseInterface() = default;

ZQIMManagerAutoResponseInterface *ZQIMManagerAutoResponseInterface::shareInstance()
{
    Provider provider;
    {
        std::lock_guard lock(g_imAutoResponseFacadeMutex);
        provider = g_imAutoResponseFacadeProvider;
    }
    // Called after the lock is released, so the provider may use this class itself; an empty one,
    // as before installation or after clearing, gives null.
    return provider ? provider() : nullptr;
}

void ZQIMManagerAutoResponseInterface::setProvider(Provider provider)
{
    std::lock_guard lock(g_imAutoResponseFacadeMutex);
    g_imAutoResponseFacadeProvider = std::move(provider);
}
