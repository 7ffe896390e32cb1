#include "ZQCFErrorConfig.h"

#include "Singleton.h"

ZQCFErrorConfig *ZQCFErrorConfig::sharedInstance()
{
    return sys::Singleton<ZQCFErrorConfig>::instance();
}
