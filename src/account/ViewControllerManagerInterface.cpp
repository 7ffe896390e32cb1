/*
 * Finds the root navigation for its callers: an installed manager wins, otherwise the provider is
 * asked, and a manager that is destroyed while installed removes itself.
 */
#include "account/ViewControllerManagerInterface.h"

namespace {

ViewControllerManagerInterface *g_viewControllerManager = nullptr;
ViewControllerManagerInterface::Provider g_viewControllerManagerProvider;

}  // namespace

ViewControllerManagerInterface::~ViewControllerManagerInterface()
{
    if (g_viewControllerManager == this)
        g_viewControllerManager = nullptr;
}

ViewControllerManagerInterface *ViewControllerManagerInterface::defaultManager()
{
    if (g_viewControllerManager)
        return g_viewControllerManager;
    // The provider's answer is not stored here, so each call asks again until setDefaultManager
    // installs one.
    return g_viewControllerManagerProvider ? g_viewControllerManagerProvider() : nullptr;
}

void ViewControllerManagerInterface::setProvider(Provider provider)
{
    g_viewControllerManagerProvider = std::move(provider);
}

void ViewControllerManagerInterface::setDefaultManager(ViewControllerManagerInterface *manager)
{
    g_viewControllerManager = manager;
}
