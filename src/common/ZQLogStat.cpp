/*
 * Keeps the app's identity, location and page-view state in one process-wide instance and turns
 * events and page views into records for ZQLogReportManager. The static setters fill that state
 * under _mutex; the event and page-view calls build an attribute dictionary, and report() stamps
 * the record with identity and device facts before handing it over. Page views depend on call
 * order: beginLogPageView stores the current page, and endLogPageView makes the finished page the
 * referrer of the next one. _mutex is not recursive, so report() and reportLogPageViewWithDuration
 * must be entered without holding it.
 */
#include "common/ZQLogStat.h"

#include "common/ZQLogReportManager.h"
#include "sys/Bundle.h"
#include "sys/Clock.h"
#include "sys/Device.h"
#include "sys/Singleton.h"

#include <atomic>
#include <cmath>

namespace {

// Atomic because beginLogPageView and endLogPageView read it without holding _mutex.
std::atomic<unsigned> g_pvReportType{ZQLogStat::kPVReportOnBegin};

// Swaps a null string for an empty one, so a page-view attribute that was not given still goes out
// as text under its key.
QString orEmpty(const QString &s)
{
    return s.isNull() ? QString(QStringLiteral("")) : s;
}

}  // namespace

ZQLogStat *ZQLogStat::shareInstance()
{
    return sys::Singleton<ZQLogStat>::instance();
}

// Clears the instance's state and also the report type, which lives outside it. The policy, batch
// size and interval are held by ZQLogReportManager and keep their values.
void ZQLogStat::reset()
{
    std::lock_guard lock(_mutex);
    _uuid = _channel = _userId = _cityId = QString();
    _devMode = _appType = _prevAccessType = 0;
    _latitude = _longitude = _currBeginTimeInterval = 0;
    _currPageName = _currPageType = _currSku = _currPageUrl = QString();
    _currOtherAttr.reset();
    _prevPageName = _prevPageType = QString();
    g_pvReportType = kPVReportOnBegin;
}

// Each use locks for a single field, so a record stamped between two setter calls can carry the
// new user with the old city. The do/while wrapper makes the macro one statement that takes a
// trailing semicolon.
#define ZQ_SET(field, value)                                                                       \
    do {                                                                                           \
        ZQLogStat *s = shareInstance();                                                            \
        std::lock_guard lock(s->_mutex);                                                           \
        s->field = value;                                                                          \
    } while (false)

void ZQLogStat::setUUID(const QString &uuid)
{
    ZQ_SET(_uuid, uuid);
}
void ZQLogStat::setDevMode(unsigned devMode)
{
    ZQ_SET(_devMode, devMode);
}
void ZQLogStat::setChannel(const QString &channel)
{
    ZQ_SET(_channel, channel);
}
void ZQLogStat::setAppType(unsigned appType)
{
    ZQ_SET(_appType, appType);
}
void ZQLogStat::setUserID(const QString &userId)
{
    ZQ_SET(_userId, userId);
}
void ZQLogStat::setCityID(const QString &cityId)
{
    ZQ_SET(_cityId, cityId);
}
#undef ZQ_SET

void ZQLogStat::setLocation(double latitude, double longitude)
{
    ZQLogStat *s = shareInstance();
    // One lock covers both coordinates, so populateMessageInfo cannot pair a new latitude with an
    // old longitude.
    std::lock_guard lock(s->_mutex);
    s->_latitude = latitude;
    s->_longitude = longitude;
}

bool ZQLogStat::started()
{
    return ZQLogReportManager::shareInstance()->started();
}

void ZQLogStat::startNotifier()
{
    ZQLogReportManager::shareInstance()->startNotifier();
}

void ZQLogStat::setReportPolicy(unsigned policy)
{
    ZQLogReportManager::shareInstance()->setReportPolicy(policy);
}

void ZQLogStat::setBatchSize(unsigned size)
{
    ZQLogReportManager::shareInstance()->setBatchSize(size);
}

void ZQLogStat::setReportTimeInterval(double seconds)
{
    ZQLogReportManager::shareInstance()->setReportTimeInterval(seconds);
}

void ZQLogStat::setLogPVReportType(unsigned type)
{
    g_pvReportType = type;
}

unsigned ZQLogStat::logPVReportType()
{
    return g_pvReportType;
}

// ---- device facts ----

QString ZQLogStat::deviceModel()
{
    return sys::Device::current().machine();
}

// Matches by prefix: "iPhone14,5" gives "iPhone", while "x86_64" matches no family and gets the
// fallback text.
QString ZQLogStat::devicePlatformForModel(const QString &model)
{
    for (const char *family : {"iPhone", "iPod", "iPad", "AppleTV"})
        if (model.startsWith(QLatin1String(family)))
            return QString::fromLatin1(family);
    return QStringLiteral("Unkown Apple Device");  // spelled as the service expects
}

QString ZQLogStat::devicePlatform()
{
    return devicePlatformForModel(deviceModel());
}

QString ZQLogStat::device_os()
{
    const sys::Device &d = sys::Device::current();
    // Joined without a separator: name "iOS" and version "17.0" give "iOS17.0".
    return d.systemName() + d.systemVersion();
}

bool ZQLogStat::isSimulator()
{
    return deviceModel().contains(QStringLiteral("x86"));
}

// The type is the index into the table, so the rows must keep their order: type 2 is the third
// row, "orbilo_parent" with role 3. Until setAppType is called the stored type is 0, which reports
// as "orbilo_student".
std::pair<QString, int> ZQLogStat::applicationForType(unsigned appType)
{
    // The maker's applications and the IM roles their users sign in with.
    static const std::pair<const char *, int> kTable[] = {
        {"orbilo_student", 1},
        {"orbilo_teacher", 2},
        {"orbilo_parent", 3},
        {"orbilo_teacher_hd", 4},
        {"orbilo_student_hd", 5},
        {"orbilo_institution", 6},
        {"orbilo_tutor", 7},
        {"orbilo_admin", 8},
    };
    if (appType >= std::size(kTable))
        return {QString(), 0};
    return {QString::fromLatin1(kTable[appType].first), kTable[appType].second};
}

// ---- records ----

void ZQLogStat::populateMessageInfo(ZQLogMessage &message)
{
    // Whole milliseconds, rounded down: a clock reading of 1700000000.5 seconds becomes
    // 1700000000500.
    message.event_time = qint64(std::floor(sys::Clock::now() * 1000));
    ZQLogStat *s = shareInstance();
    std::lock_guard lock(s->_mutex);
    message.device_id = s->_uuid;
    message.device_platform = devicePlatform();
    message.device_os = device_os();
    message.device_model = deviceModel();
    const auto [appName, role] = applicationForType(s->_appType);
    message.app_type = appName;
    message.user_role = QString::number(role);
    message.app_terminal = QStringLiteral("iOS");
    const QString shortVersion = sys::Bundle::shortVersion();
    message.app_version = shortVersion.isEmpty() ? sys::Bundle::buildVersion() : shortVersion;
    message.app_channel = s->_channel;
    message.app_test = int(s->_devMode);
    message.user_id = s->_userId;
    message.user_city_id = s->_cityId;
    message.user_longitude = s->_longitude;
    message.user_latitude = s->_latitude;
}

// Stamping comes before the hand-over because the manager stores the record; setters called
// afterwards do not change a record already stamped.
void ZQLogStat::report(const ZQLogMessagePtr &message)
{
    populateMessageInfo(*message);
    ZQLogReportManager::shareInstance()->reportMessage(message);
}

void ZQLogStat::event(const QString &eventId, const sys::DictionaryPtr &attributes)
{
    eventTagClass(eventId, QString(), QString(), attributes);
}

void ZQLogStat::eventTag(
    const QString &eventId, const QString &tag, const sys::DictionaryPtr &attributes)
{
    eventTagClass(eventId, tag, QString(), attributes);
}

// A null tag or class leaves its key out, which is how event() and eventTag() drop what they have
// no value for. An empty but non-null string is still sent.
void ZQLogStat::eventTagClass(const QString &eventId, const QString &tag, const QString &className,
    const sys::DictionaryPtr &attributes)
{
    Q_ASSERT_X(!eventId.isEmpty(), "ZQLogStat::event", "an event needs its id");
    // Q_ASSERT_X compiles to nothing in builds with QT_NO_DEBUG, so this check is what drops an
    // event without an id there.
    if (eventId.isEmpty())
        return;
    auto attr = sys::Dictionary::create();
    attr->set(QStringLiteral("event_id"), eventId);
    if (!tag.isNull())
        attr->set(QStringLiteral("click_sub_tag"), tag);
    if (!className.isNull())
        attr->set(QStringLiteral("class"), className);
    if (attributes)
        attr->addEntries(*attributes);
    auto message = std::make_shared<ZQLogMessage>();
    message->eventType = ZQLogMessage::kEventTypeEvent;
    message->event_attr = attr;
    report(message);
}

void ZQLogStat::beginLogPageView(const QString &pageName, const QString &pageType,
    const QString &sku, const QString &pageUrl, const sys::DictionaryPtr &otherAttr)
{
    ZQLogStat *s = shareInstance();
    {
        // The inner scope releases _mutex before reportLogPageViewWithDuration locks it again;
        // holding it across that call would deadlock.
        std::lock_guard lock(s->_mutex);
        s->_currPageName = pageName;
        s->_currPageType = pageType;
        s->_currSku = sku;
        s->_currPageUrl = pageUrl;
        s->_currOtherAttr = otherAttr;
    }
    // With this type the record goes out at once, without a duration, and its referrer is whatever
    // the last endLogPageView stored.
    if (g_pvReportType == kPVReportOnBegin) {
        reportLogPageViewWithDuration(false);
        return;
    }
    std::lock_guard lock(s->_mutex);
    // Start of the time on page, which endLogPageView needs when it reports with a duration.
    s->_currBeginTimeInterval = sys::Clock::now() - kSecondsFrom1970To2001;
}

void ZQLogStat::endLogPageView(
    const QString &pageName, const QString &pageType, unsigned accessType)
{
    // Must run before the fields below are overwritten: the record still needs the previous page
    // as its referrer. The page it describes comes from the last beginLogPageView, not from the
    // arguments of this call.
    if (g_pvReportType == kPVReportOnEndWithDuration)
        reportLogPageViewWithDuration(true);
    ZQLogStat *s = shareInstance();
    std::lock_guard lock(s->_mutex);
    s->_prevPageName = pageName;
    s->_prevPageType = pageType;
    s->_prevAccessType = accessType;
}

void ZQLogStat::endLogPageViewAccessType(const QString &pageName, unsigned accessType)
{
    // The null page type replaces the stored one, so the next page view sends an empty
    // "rpage_type".
    endLogPageView(pageName, QString(), accessType);
}

void ZQLogStat::endLogPageViewPageType(const QString &pageName, const QString &pageType)
{
    // Access type 0 makes the next page view report "forward".
    endLogPageView(pageName, pageType, 0);
}

// Builds the record from the stored current and previous page, copying under the lock and
// reporting after its release. With a duration, beginLogPageView must already have run under a
// type other than kPVReportOnBegin, since only then is the start time stored.
void ZQLogStat::reportLogPageViewWithDuration(bool withDuration)
{
    ZQLogStat *s = shareInstance();
    auto attr = sys::Dictionary::create();
    {
        std::lock_guard lock(s->_mutex);
        attr->set(QStringLiteral("rclass"), orEmpty(s->_prevPageName));
        attr->set(QStringLiteral("rpage_type"), orEmpty(s->_prevPageType));
        // Any value above 1 counts as "background".
        attr->set(QStringLiteral("access_type"),
            s->_prevAccessType == 0       ? QStringLiteral("forward")
                : s->_prevAccessType == 1 ? QStringLiteral("backward")
                                          : QStringLiteral("background"));
        attr->set(QStringLiteral("page_type"), orEmpty(s->_currPageType));
        attr->set(QStringLiteral("class"), orEmpty(s->_currPageName));
        attr->set(QStringLiteral("sku_id"), orEmpty(s->_currSku));
        attr->set(QStringLiteral("page_url"), orEmpty(s->_currPageUrl));
        if (s->_currOtherAttr)
            attr->addEntries(*s->_currOtherAttr);
        if (withDuration) {
            // Same shift to 2001 as the stored start time, so it cancels out in the difference: a
            // start at 100.0 and an end at 102.5 give 2500 milliseconds.
            const double now = sys::Clock::now() - kSecondsFrom1970To2001;
            attr->set(QStringLiteral("time_on_page"),
                // The epsilon absorbs the rounding of two large second counts.
                qint64(std::floor((now - s->_currBeginTimeInterval) * 1000 + 1e-6)));
        }
    }
    auto message = std::make_shared<ZQLogMessage>();
    message->eventType = ZQLogMessage::kEventTypePageView;
    message->event_attr = attr;
    report(message);
}
