/*
 * Hands out the one shared error configuration through the singleton holder.
 */
#include "common/ZQCFErrorConfig.h"

#include "sys/Singleton.h"

ZQCFErrorConfig *ZQCFErrorConfig::sharedInstance()
{
    return sys::Singleton<ZQCFErrorConfig>::instance();
}
