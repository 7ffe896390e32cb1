/*
 * Stores statistics records and uploads them in encrypted batches, deleting a batch once the
 * transport reports success. Storing, reading and deleting run on one serial queue, while the
 * transport is called on the main thread. triggerNextReport claims _isReporting and passes a batch
 * to sendLogMsg; the answer comes back to the queue as sendFinished, which deletes the batch and
 * triggers the next until no records are left. The flag spans the wait for the network, which
 * neither the queue nor the semaphore covers. Settings are shared between threads under
 * _settingsMutex.
 */
#include "common/ZQLogReportManager.h"

#include "common/NSDataAES128.h"
#include "common/ZQLogPersistence.h"
#include "common/ZQLogReportHttpTransport.h"
#include "sys/Bundle.h"
#include "sys/Crypto.h"
#include "sys/Dispatch.h"
#include "sys/Json.h"
#include "sys/Logger.h"
#include "sys/NotificationCenter.h"
#include "sys/Reachability.h"
#include "sys/SerialQueue.h"
#include "sys/Singleton.h"
#include "sys/Timer.h"

#include <QPointer>
#include <QSemaphore>

namespace {

constexpr const char *kLogStatName = "LogStat";

int statusFor(sys::Reachability::Status status)
{
    switch (status) {
    case sys::Reachability::Status::ReachableViaWiFi:
        return ZQLogReportManager::StatusWiFi;
    case sys::Reachability::Status::ReachableViaWWAN:
        return ZQLogReportManager::StatusCellular;
    case sys::Reachability::Status::NotReachable:
        break;
    }
    return ZQLogReportManager::StatusNone;
}

// Holds the one permit for the life of a scope.
class Permit {
public:
    // The permit is not recursive: a second Permit on a thread that already holds one would wait
    // for ever. That is why triggerNextReport takes none and relies on its callers to hold it.
    Permit() { ZQLogReportManager::reportSemaphore().acquire(); }
    ~Permit() { ZQLogReportManager::reportSemaphore().release(); }
    Permit(const Permit &) = delete;
    Permit &operator=(const Permit &) = delete;
};

}  // namespace

ZQLogReportManager *ZQLogReportManager::shareInstance()
{
    return sys::Singleton<ZQLogReportManager>::instance();
}

sys::SerialQueue &ZQLogReportManager::reportQueue()
{
    // Never deleted, so the queue still exists when the destructor of the manager waits on it,
    // however late that runs.
    static auto *queue = new sys::SerialQueue(QStringLiteral("LogReport"));
    return *queue;
}

QSemaphore &ZQLogReportManager::reportSemaphore()
{
    static auto *semaphore = new QSemaphore(1);
    return *semaphore;
}

ZQLogReportManager::ZQLogReportManager() : _guard(this)
{
    _serviceUrl = sys::Bundle::objectForInfoDictionaryKey(QString::fromLatin1(kServiceUrlInfoKey))
                      .toString();
    _aesKey
        = sys::Bundle::objectForInfoDictionaryKey(QString::fromLatin1(kAesKeyInfoKey)).toString();
    _transport = std::make_shared<ZQLogReportHttpTransport>();
}

ZQLogReportManager::~ZQLogReportManager()
{
    // The timer and the observers go before the queue is drained; in the other order they could
    // still add work that uses this object after the wait.
    if (_timer)
        _timer->invalidate();
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    // Work already queued refers to this object; let it finish first.
    reportQueue().sync([] {});
}

QString ZQLogReportManager::serviceUrl() const
{
    // The queue's worker reads the settings while other threads may set them, so a copy is
    // returned under the lock.
    std::lock_guard lock(_settingsMutex);
    return _serviceUrl;
}

void ZQLogReportManager::setServiceUrl(const QString &url)
{
    std::lock_guard lock(_settingsMutex);
    _serviceUrl = url;
}

QString ZQLogReportManager::aesKey() const
{
    std::lock_guard lock(_settingsMutex);
    return _aesKey;
}

void ZQLogReportManager::setAesKey(const QString &key)
{
    std::lock_guard lock(_settingsMutex);
    _aesKey = key;
}

void ZQLogReportManager::setTransport(std::shared_ptr<ZQLogReportTransport> transport)
{
    std::lock_guard lock(_settingsMutex);
    _transport = std::move(transport);
}

void ZQLogReportManager::setBackgroundTasks(BackgroundTasks tasks)
{
    std::lock_guard lock(_settingsMutex);
    _backgroundTasks = std::move(tasks);
}

void ZQLogReportManager::startNotifier()
{
    // The exchange lets only the first caller through, even when two arrive together, so observers
    // and timer are registered once.
    if (_started.exchange(true))
        return;
    // Opens the store now; the result is not needed here.
    ZQLogMessage::getUsingDatabase();
    auto &center = sys::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(kDidFinishLaunchingNotification), nullptr,
        [this](const sys::Notification &) { appDidFinishLaunchingNotification(); });
    center.addObserver(this, QString::fromLatin1(kDidEnterBackgroundNotification), nullptr,
        [this](const sys::Notification &) { appDidEnterBackgroundNotification(); });
    if (_timer)
        _timer->invalidate();
    _timer = sys::Timer::scheduled(_reportTimeInterval, true, this, [this] { timerFired(); });
    // The monitor lives on the main thread; its first report comes from the event loop, as a
    // platform monitor's does once started.
    sys::dispatchMain(this, [this] {
        sys::Reachability *monitor = sys::Reachability::shared();
        connect(monitor, &sys::Reachability::statusChanged, this,
            [this](sys::Reachability::Status status) {
                reachabilityStatusChanged(statusFor(status));
            });
        // The signal tells only of changes, so the present status is fed in by hand after
        // connecting.
        reachabilityStatusChanged(statusFor(monitor->currentStatus()));
    });
}

void ZQLogReportManager::reportMessage(const ZQLogMessagePtr &message)
{
    if (!message)
        return;
    // The queue shares the record with the caller and inserts it later, so it should not be
    // changed after this call. Capturing this is allowed because the destructor waits for the
    // queue.
    reportQueue().async([this, message] {
        Permit permit;
        // A failed insert is only logged; the trigger below still runs for records stored earlier.
        if (!ZQLogPersistence::shareInstance()->addLogMessage(*message))
            sys::logError(kLogStatName, "statistics record not stored");
        triggerNextReport(false);
    });
}

void ZQLogReportManager::triggerNextReportAsyn(bool force)
{
    reportQueue().async([this, force] {
        Permit permit;
        triggerNextReport(force);
    });
}

void ZQLogReportManager::timerFired()
{
    // Forced, so a store that holds less than a full batch is also sent at each tick; Wi-Fi is
    // still required.
    triggerNextReportAsyn(true);
}

void ZQLogReportManager::appDidFinishLaunchingNotification()
{
    _launchFlag = true;
}

void ZQLogReportManager::appDidEnterBackgroundNotification()
{
    if (_isReporting)
        return;
    BackgroundTasks tasks;
    {
        // The callbacks are copied out, so begin is called without the lock held.
        std::lock_guard lock(_settingsMutex);
        tasks = _backgroundTasks;
    }
    if (tasks.begin && _backgroundTaskId == kInvalidBackgroundTask) {
        QPointer<ZQLogReportManager> guard(this);
        _backgroundTaskId = tasks.begin([guard, end = tasks.end] {
            if (!guard)
                return;
            // This expiry handler and endBackgroundTask() both swap the id for the invalid one.
            // Whichever comes first gets the real id and ends the task, and the other finds
            // nothing to end.
            const qint64 id = guard->_backgroundTaskId.exchange(kInvalidBackgroundTask);
            if (id != kInvalidBackgroundTask && end)
                end(id);
        });
    }
    triggerNextReportAsyn(true);
}

void ZQLogReportManager::reachabilityStatusChanged(int status)
{
    // Only a change of status can start an upload. When that change is to Wi-Fi and it is the
    // first report after launch, the upload is forced past the policy.
    if (status != _status) {
        _status = status;
        if (status == StatusWiFi)
            triggerNextReportAsyn(_launchFlag);
    }
    // Any report uses up the launch flag. After a launch on cellular the first report clears it,
    // so a later move to Wi-Fi triggers under the normal policy.
    _launchFlag = false;
}

void ZQLogReportManager::triggerNextReport(bool force)
{
    // Claims the upload; a trigger that arrives while one is running returns at once. The claim is
    // given back below when nothing is sent, otherwise in sendFinished.
    if (_isReporting.exchange(true))
        return;
    const unsigned policy = _reportPolicy;
    const qint64 batch = _batchSize;
    auto *store = ZQLogPersistence::shareInstance();
    // Policy 0 sends at every trigger and policy 1 once a batch has gathered: with a batch of 20,
    // 19 records wait and 20 go. Other values send only when forced. The count is not queried
    // unless policy 1 needs it.
    const bool go = force || policy == 0 || (policy == 1 && store->countForMessages() >= batch);
    // Force overrides the policy but not the need for Wi-Fi.
    if (go && _status == StatusWiFi) {
        const auto messages = store->getMessages(batch);
        // Returning here leaves _isReporting set on purpose, since the batch is now on its way and
        // sendFinished will clear it.
        if (!messages.empty()) {
            sendLogMsg(messages);
            return;
        }
    }
    _isReporting = false;
    endBackgroundTask();
}

void ZQLogReportManager::endBackgroundTask()
{
    const qint64 id = _backgroundTaskId.exchange(kInvalidBackgroundTask);
    if (id == kInvalidBackgroundTask)
        return;
    // On the worker: the weak reference was taken on the main thread, and is read only there.
    sys::dispatchMain(_guard, [this, id] {
        std::lock_guard lock(_settingsMutex);
        if (_backgroundTasks.end)
            _backgroundTasks.end(id);
    });
}

QUrl ZQLogReportManager::batchUrl() const
{
    QString base = serviceUrl().trimmed();
    if (base.isEmpty())
        return {};
    if (!base.contains(QStringLiteral("://")))
        base = QStringLiteral("https://") + base;
    while (base.endsWith(u'/'))
        base.chop(1);
    const QUrl url(base + QString::fromLatin1(kBatchPath));
    // The records carry the user's id, place and device: never in the clear.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return {};
    return url;
}

QByteArray ZQLogReportManager::batchBody(const std::vector<ZQLogMessagePtr> &messages) const
{
    const QString key = aesKey();
    // An empty body is the sign for sendLogMsg not to send; records are not posted unencrypted.
    if (key.isEmpty())
        return {};
    auto items = sys::Array::create();
    for (const ZQLogMessagePtr &m : messages) {
        const QByteArray json = sys::Json::serialize(sys::Value(m->toDictionary()));
        const auto cipher = NSDataAES128::AES128EncryptWithKey(json, key);
        // One record that cannot be encoded refuses the whole batch. Skipping it would let
        // sendFinished delete a record that was never sent, because the same list is used for
        // both.
        if (json.isEmpty() || !cipher)
            return {};
        // Each record is encrypted by itself, so the body is a JSON array of base64 strings.
        items->append(QString::fromLatin1(sys::Crypto::base64Encode(*cipher)));
    }
    return sys::Json::serialize(sys::Value(items));
}

void ZQLogReportManager::sendLogMsg(const std::vector<ZQLogMessagePtr> &messages)
{
    // Serialising and encrypting happen here on the worker, which leaves the main thread only the
    // post.
    const QByteArray body = batchBody(messages);
    const QUrl url = batchUrl();
    std::shared_ptr<ZQLogReportTransport> transport;
    {
        std::lock_guard lock(_settingsMutex);
        transport = _transport;
    }
    if (body.isEmpty() || url.isEmpty() || !transport) {
        sys::logWarning(kLogStatName, "statistics not sent: %@",
            body.isEmpty() ? QStringLiteral("no key")
                           : (url.isEmpty() ? QStringLiteral("no https service URL")
                                            : QStringLiteral("no transport")));
        // Called directly while the caller still holds its Permit; this works because the failure
        // path of sendFinished takes none.
        sendFinished(messages, false);
        return;
    }
    // The transport lives on the main thread; its answer comes back to the "LogReport" queue.
    sys::dispatchMain(_guard, [this, transport, url, body, messages] {
        // The answer may come after the manager is gone, so the callbacks hold this weak copy and
        // test it before use.
        const QPointer<ZQLogReportManager> guard = _guard;
        transport->postJson(
            url, body, kRequestTimeoutSeconds,
            [guard, messages](const QByteArray &) {
                if (guard)
                    guard->queueSendFinished(messages, true);
            },
            [guard, messages](const QString &, qint64, const QString &) {
                if (guard)
                    guard->queueSendFinished(messages, false);
            });
    });
}

void ZQLogReportManager::queueSendFinished(const std::vector<ZQLogMessagePtr> &messages, bool ok)
{
    // Like every piece of work on the queue, this one may use the manager: its destructor lets
    // the queue finish before anything is freed.
    reportQueue().async([this, messages, ok] { sendFinished(messages, ok); });
}

void ZQLogReportManager::sendFinished(const std::vector<ZQLogMessagePtr> &messages, bool ok)
{
    if (!ok) {
        // Records stay for the next trigger; an open background task ends by expiring.
        _isReporting = false;
        return;
    }
    // Success arrives only through queueSendFinished, as a new task on the queue, so the Permit of
    // the task that started the upload has been released by now.
    Permit permit;
    const bool removed = ZQLogPersistence::shareInstance()->removeMessages(messages);
    // Cleared before the next trigger, which would otherwise find the flag still set and return,
    // ending the chain after one batch.
    _isReporting = false;
    if (!removed) {
        // Going on would send the same records again at once, and again.
        sys::logError(kLogStatName, "sent statistics records not deleted");
        // The chain stops here, so the background task has no more work to wait for.
        endBackgroundTask();
        return;
    }
    // Forced, so a remainder smaller than a batch goes too. With 45 records and a batch of 20,
    // uploads of 20, 20 and 5 follow one another; the next read is empty, which releases the claim
    // and ends the background task.
    triggerNextReport(true);
}
