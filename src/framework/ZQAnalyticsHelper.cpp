/*
 * Passes events to the analytics client when the switch on the shared instance is on; the debug
 * line is written before the switch is checked, so it appears either way.
 */
#include "framework/ZQAnalyticsHelper.h"

#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "vendor/Analytics.h"

ZQAnalyticsHelper *ZQAnalyticsHelper::shareInstance()
{
    return sys::Singleton<ZQAnalyticsHelper>::instance();
}

void ZQAnalyticsHelper::startWithEnableAnalyze(bool enable)
{
    shareInstance()->setEnableAnalyze(enable);
}

void ZQAnalyticsHelper::event(const QString &eventId)
{
    event(eventId, QString());
}

void ZQAnalyticsHelper::event(const QString &eventId, const QString &label)
{
    sys::logDebug("analytics", "%@ eventId:%@,label:%@", QStringLiteral("ZQAnalyticsHelper"),
        eventId, label.isNull() ? QStringLiteral("(null)") : label);
    if (!shareInstance()->enableAnalyze())
        return;
    // Null and empty differ: an empty label is still sent as a label.
    if (label.isNull())
        vendor::Analytics::shared().event(eventId);
    else
        vendor::Analytics::shared().event(eventId, label);
}
