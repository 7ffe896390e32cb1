#include "im/core/ZQIMUrlSchema.h"

#include "sys/Singleton.h"

ZQIMUrlSchema::ZQIMUrlSchema()
{
    _actionManager.setScheme(kScheme);
    _actionManager.setHost(kHost);
    _actionManager.setActionKey(kActionKey);
    addURLSchema();
}

ZQIMUrlSchema *ZQIMUrlSchema::shareInstance()
{
    return sys::Singleton<ZQIMUrlSchema>::instance();
}

void ZQIMUrlSchema::addURLSchema() { }

void ZQIMUrlSchema::handleUrl(const QString &url)
{
    // The router's answer only tells whether the scheme matched; a link has nothing to report.
    (void)_actionManager.sendTotarget(nullptr, url);
}
