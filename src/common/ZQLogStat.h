// Public face of the statistics module: who and where the app is, events, and page views with
// their referrer and time on page, each turned into a record for the batch upload.
#pragma once

#include "common/ZQLogMessage.h"

#include <QString>

#include <mutex>

namespace sys {
template <class T> class Singleton;
}

class ZQLogStat {
public:
    static constexpr double kSecondsFrom1970To2001 = 978307200;
    // Page-view report types.
    static constexpr unsigned kPVReportOnBegin = 0;
    static constexpr unsigned kPVReportOnEndWithDuration = 1;

    static ZQLogStat *shareInstance();

    static void setUUID(const QString &uuid);
    static void setDevMode(unsigned devMode);
    static void setChannel(const QString &channel);
    static void setAppType(unsigned appType);
    static void setUserID(const QString &userId);
    static void setCityID(const QString &cityId);
    static void setLocation(double latitude, double longitude);
    static bool started();
    static void startNotifier();
    static void setReportPolicy(unsigned policy);
    static void setBatchSize(unsigned size);
    static void setReportTimeInterval(double seconds);
    static void setLogPVReportType(unsigned type);
    static unsigned logPVReportType();
    // Accepted and ignored: crash reports belong to the crash reporter.
    static void setCrashReportEnabled(bool) { }
    static void setCrashMailEnabled(bool) { }
    static void setMailToRecipients(const QStringList &) { }
    static void setRootViewController(void *) { }

    static QString deviceModel();
    static QString devicePlatform();
    static QString device_os();
    static bool isSimulator();
    // The platform family of a hardware model code.
    static QString devicePlatformForModel(const QString &model);

    // (name sent as "app_type", role number sent as "user_role") of each application type;
    // a type outside the table gives no name and role 0.
    static std::pair<QString, int> applicationForType(unsigned appType);

    static void event(const QString &eventId, const sys::DictionaryPtr &attributes = nullptr);
    static void eventTag(
        const QString &eventId, const QString &tag, const sys::DictionaryPtr &attributes);
    static void eventTagClass(const QString &eventId, const QString &tag, const QString &className,
        const sys::DictionaryPtr &attributes);

    static void beginLogPageView(const QString &pageName, const QString &pageType = {},
        const QString &sku = {}, const QString &pageUrl = {},
        const sys::DictionaryPtr &otherAttr = nullptr);
    static void endLogPageView(
        const QString &pageName, const QString &pageType, unsigned accessType);
    static void endLogPageViewAccessType(const QString &pageName, unsigned accessType);
    static void endLogPageViewPageType(const QString &pageName, const QString &pageType);
    static void reportLogPageViewWithDuration(bool withDuration);
    static void populateMessageInfo(ZQLogMessage &message);

    // Test hook: back to the state after creation.
    void reset();

private:
    friend class sys::Singleton<ZQLogStat>;
    ZQLogStat() = default;
    static void report(const ZQLogMessagePtr &message);

    std::mutex _mutex;
    QString _uuid;
    unsigned _devMode = 0;
    QString _channel;
    unsigned _appType = 0;
    QString _userId;
    QString _cityId;
    double _latitude = 0;
    double _longitude = 0;
    QString _currPageName, _currPageType, _currSku, _currPageUrl;
    sys::DictionaryPtr _currOtherAttr;
    double _currBeginTimeInterval = 0;  // seconds since 2001-01-01
    QString _prevPageName, _prevPageType;
    unsigned _prevAccessType = 0;
};
