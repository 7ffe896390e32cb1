#include "account/ViewControllerManagerInterface.h"

namespace {

ViewControllerManagerInterface *g_viewControllerManager = nullptr;

}  // namespace

ViewControllerManagerInterface::~ViewControllerManagerInterface()
{
    if (g_viewControllerManager == this)
        g_viewControllerManager = nullptr;
}

ViewControllerManagerInterface *ViewControllerManagerInterface::defaultManager()
{
    return g_viewControllerManager;
}

void ViewControllerManagerInterface::setDefaultManager(ViewControllerManagerInterface *manager)
{
    g_viewControllerManager = manager;
}
