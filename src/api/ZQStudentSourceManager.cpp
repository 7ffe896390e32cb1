/*
 * Polls for new student sources and adds the count in an answer to a running total kept in the
 * account's defaults. Two observed notifications lead to request(), which reloads the total and
 * time mark when the defaults suite has changed, then asks from that mark; applyAnswer stores the
 * new total and mark and posts the change. _loadedSuite ties the values in memory to one account,
 * and an answer is checked against it before it counts.
 */
#include "api/ZQStudentSourceManager.h"

#include "api/APIInstitutionWrapper.h"
#include "api/APIManager.h"
#include "api/Common.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQUserAccount.h"
#include "sys/Error.h"
#include "sys/Logger.h"
#include "sys/NotificationCenter.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"

#include <QPointer>

ZQStudentSourceManager *ZQStudentSourceManager::shareInstance()
{
    return sys::Singleton<ZQStudentSourceManager>::instance();
}

void ZQStudentSourceManager::accountSignedOut()
{
    if (!sys::Singleton<ZQStudentSourceManager>::exists())
        return;
    ZQStudentSourceManager *counter = shareInstance();
    counter->cancelPoll();
    // With _loadedSuite cleared, the next request() loads the stored values again, and an answer
    // still on its way fails the suite check.
    counter->forgetValues();
}

ZQStudentSourceManager::ZQStudentSourceManager()
{
    sys::NotificationCenter &center = sys::NotificationCenter::defaultCenter();
    center.addObserver(this, kStudentSourceChangedNoti, nullptr,
        [this](const sys::Notification &n) { studentSourceChangedNoti(n); });
    center.addObserver(this, kApplicationDidBecomeActiveNotification, nullptr,
        [this](const sys::Notification &) { request(); });
}

ZQStudentSourceManager::~ZQStudentSourceManager()
{
    // A poll still queued is dropped with its context, this object.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

QString ZQStudentSourceManager::currentAccountSuite()
{
    return NSUserDefaultsnuvo::zqDefaultUserDefaultsEx()->suiteName();
}

void ZQStudentSourceManager::loadCache()
{
    _loadedSuite = currentAccountSuite();
    _time = NSUserDefaultsnuvo::getStundetSourceTime().toString();
    _stundetSourceNum = NSUserDefaultsnuvo::getStundetSourceNum();
}

void ZQStudentSourceManager::setStundetSourceNum(qint64 count)
{
    _stundetSourceNum = count;
    NSUserDefaultsnuvo::setStundetSourceNum(count);
}

void ZQStudentSourceManager::setTime(const QString &time)
{
    _time = time;
    NSUserDefaultsnuvo::setStundetSourceTime(time.isNull() ? sys::Value() : sys::Value(time));
}

void ZQStudentSourceManager::cancelPoll()
{
    // _taskId keeps its number after a poll ends, so the request queue decides whether there is
    // anything to cancel.
    if (_taskId && APIManager::shareInstance()->hasRequestTask(_taskId))
        APIManager::shareInstance()->cancelRequest(_taskId);
}

void ZQStudentSourceManager::forgetValues()
{
    _stundetSourceNum = 0;
    _time = QString();
    _loadedSuite = QString();
}

void ZQStudentSourceManager::studentSourceChangedNoti(const sys::Notification &)
{
    request();
}

void ZQStudentSourceManager::request()
{
    ZQUserAccount *main = Common::shareInstance()->mainAccount();
    if (!main || !main->isLogin())
        return;
    const QString suite = currentAccountSuite();
    if (suite != _loadedSuite) {
        // A poll of the previous account must neither block this one nor land in its suite.
        cancelPoll();
        loadCache();
    } else if (_taskId && APIManager::shareInstance()->hasRequestTask(_taskId)) {
        // A second poll from the same mark could count the same sources twice: with 5 held and 2
        // new, the total would become 9, not 7.
        return;
    }
    QPointer<ZQStudentSourceManager> self(this);
    _taskId = APIInstitutionWrapper::getOpportunityRemindWithTime(
        _time,
        [self, suite](const HTTPRequestPtr &, const sys::Value &data) {
            // Memory may have been cleared or reloaded, or the account may have changed without a
            // reload yet; hence both suite comparisons.
            if (!self || self->_loadedSuite != suite || currentAccountSuite() != suite)
                return;
            self->applyAnswer(data);
        },
        [](const HTTPRequestPtr &, const sys::Error &error) {
            // Total and mark stay untouched, so the next poll asks from the same mark.
            sys::logDebug("app", "opportunityRemind failed: %@", error.description());
        },
        this);
}

void ZQStudentSourceManager::applyAnswer(const sys::Value &data)
{
    if (!data.isDictionary())
        return;
    const sys::Value count = data["count"];
    // The count is added, not assigned: 5 held and 2 reported give 7, while a missing or
    // non-numeric count adds 0. Total and mark are both stored before the notification goes out,
    // so observers read the new values.
    setStundetSourceNum(_stundetSourceNum + (count.isNumber() ? count.toInt() : 0));
    setTime(NSDictionaryJsonObject::stringValueForKey(data, QStringLiteral("time"), QString()));
    sys::NotificationCenter::defaultCenter().post(kStundetSourceNumChangedNotification);
}
