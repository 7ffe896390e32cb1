/*
 * Keeps one unowned pointer to the payment tool; a destroyed tool clears it only while still
 * installed.
 */
#include "account/ZQPayToolInterface.h"

namespace {

ZQPayToolInterface *g_payTool = nullptr;

}  // namespace

ZQPayToolInterface::~ZQPayToolInterface()
{
    if (g_payTool == this)
        g_payTool = nullptr;
}

ZQPayToolInterface *ZQPayToolInterface::shared()
{
    return g_payTool;
}

void ZQPayToolInterface::setShared(ZQPayToolInterface *tool)
{
    g_payTool = tool;
}
