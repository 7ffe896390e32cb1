/*
 * Drives polling by counting timer ticks: when the count reaches the delay in force, the polling
 * delegate is asked for a pull and is expected to issue it through postPullRequest(). While that
 * pull is out, _bIsPollingRequesting holds further ticks back; the reply or failure clears it and
 * nextPollingAt() begins the next wait. Sends, pulls and the configuration request feed their
 * durations into one average, from which checkNetworkQuality() derives a level after sends and
 * pulls. The request handlers hold a shared pointer to the engine, so it must be owned by a
 * shared_ptr and outlives its open requests.
 */
#include "im/core/ZQIMHttpEngine.h"

#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMRequestLog.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/PollingResultModel.h"
#include "im/core/SendMsgModel.h"
#include "im/core/SyncConfigModel.h"
#include "im/core/ZQIMAbstractEngineSupport.h"

#include "common/ZQTimer.h"
#include "sys/Clock.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "sys/Reachability.h"

using namespace IMEngineSupport;

ZQIMHttpEngine::ZQIMHttpEngine() = default;

ZQIMHttpEngine::~ZQIMHttpEngine()
{
    // The timer was made with this engine as its target and pollingTimer() hands out shared
    // copies, so dropping our pointer alone could leave it ticking on a destroyed engine.
    if (_pollingTimer)
        _pollingTimer->invalidate();
}

std::shared_ptr<ZQTimer> ZQIMHttpEngine::pollingTimer()
{
    if (!_pollingTimer)
        // Common modes: polling goes on while the user scrolls.
        _pollingTimer = ZQTimer::scheduledTimerWithTimeInterval(
            kPollingTick, this, &ZQIMHttpEngine::handlePollingEvent, ZQTimer::RunLoopMode::Common);
    return _pollingTimer;
}

void ZQIMHttpEngine::start()
{
    // Must precede the tick below, which handlePollingEvent() ignores while the engine is
    // inactive.
    setEngineActive(true);
    // A pull still unanswered from before a stop() must not block the new run.
    _bIsPollingRequesting = false;
    // The index goes to -1 and then to 0, so the run begins with the first delay: with 2 s, the
    // immediate tick counts 1 and the first regular tick asks for a pull.
    resetPollingIndex();
    nextPollingAt();
    // One tick now; the regular ticks keep their own schedule.
    pollingTimer()->time();
}

void ZQIMHttpEngine::stop()
{
    setEngineActive(false);
    if (_pollingTimer)
        _pollingTimer->invalidate();
    // Dropped as well, so that the next start() gets a new timer from pollingTimer() instead of
    // the invalidated one. Requests already out still finish through their handlers.
    _pollingTimer.reset();
}

qint64 ZQIMHttpEngine::currentDelay() const
{
    if (_im_polling_delta.isEmpty())
        return 0;
    // The lower bound covers the -1 left by resetPollingIndex(): with the default list, -1 gives 2
    // and 7 gives 10.
    const qsizetype index
        = qBound(qsizetype(0), qsizetype(_pollingIndex), _im_polling_delta.size() - 1);
    return _im_polling_delta.at(index);
}

void ZQIMHttpEngine::handlePollingEvent()
{
    // Ticks during an open pull are not counted, so the next delay runs from the reply and not
    // from the request.
    if (!isEngineActive() || _bIsPollingRequesting)
        return;
    const qint64 delay = currentDelay();
    // Capped at the delay so that a shorter one taking effect in mid-wait still matches: a count
    // of 7 against a new delay of 2 becomes 2, and the pull is due at once. A delay of 0 matches
    // on every counted tick.
    _heatBeatIndex = qMax(qint64(0), qMin(_heatBeatIndex + 1, delay));
    if (_heatBeatIndex != delay)
        return;
    IMEnginePollingDelegate *delegate = pollingDelegate();
    if (!delegate) {
        nextPollingAt();
        return;
    }
    // Set before the call, so that a handler clearing it during the call is not overwritten. Only
    // the handlers of postPullRequest() and start() clear it, so the delegate has to issue the
    // pull for polling to go on.
    _bIsPollingRequesting = true;
    delegate->onShouldStartPolling();
}

void ZQIMHttpEngine::nextPollingAt()
{
    _heatBeatIndex = 0;
    const qint64 count = _im_polling_delta.size();
    // An empty list would make the modulo below divide by zero. The index still grows;
    // currentDelay() clamps it once there is a list.
    if (count == 0) {
        ++_pollingIndex;
        return;
    }
    // Moves -1 to 0 and 0 to 1; at index 4 of five entries, min(5, 4) keeps the last. An index
    // beyond a shortened list falls back to its end: 4 with two entries gives 1.
    _pollingIndex = qMin(_pollingIndex + 1, count - 1) % count;
}

void ZQIMHttpEngine::resetPollingIndex()
{
    _heatBeatIndex = 0;
    // One before the first entry, so nextPollingAt() has to follow for the index to reach 0.
    _pollingIndex = -1;
}

void ZQIMHttpEngine::checkNetworkQuality()
{
    const double average = getAverageRequestTime();
    if (average == 0)
        return;
    IMEngineNetworkEfficiencyDelegate *delegate = networkEfficiencyDelegate();
    if (!delegate)
        return;
    // Reachability outranks the average: no network gives 0 whatever the durations. Otherwise 1.5
    // s gives 1, 2.0 s gives 2 and 10.0 s stays at 3, the slowest.
    qint64 level = 3;
    if (!sys::Reachability::shared()->isReachable())
        level = 0;
    else if (average < 2.0)
        level = 1;
    else if (average < 10.0)
        level = 2;
    delegate->networkEfficiencyChanged(level, this);
}

void ZQIMHttpEngine::postMessage(const std::shared_ptr<IMMessage> &message)
{
    if (!message)
        return;
    const auto self = std::static_pointer_cast<ZQIMHttpEngine>(shared_from_this());
    if (!IMEnvironment::shareInstance()->isLogin()) {
        // Nothing goes out logged out; the sender hears so, later, like any failure.
        sys::dispatchMain(this, [self, message] {
            if (IMEnginePostMessageDelegate *delegate = self->postMessageDelegate())
                delegate->onPostMessageFail(message, NSErrorZQIM::zqim_loginError());
        });
        return;
    }
    const double began = sys::Clock::now();
    NetWorkTool::tesselSendMessage(
        *message,
        [self, message, began](const sys::Value &response, const sys::DictionaryPtr &,
            const ZQCNRequestParamsPtr &params) {
            self->recordHttpRequestTime(sys::Clock::now() - began);
            const EngineReply reply = readReply(response);
            IMEnginePostMessageDelegate *delegate = self->postMessageDelegate();
            // Only the code is tested: a reply with code 0 but no object payload still counts as
            // sent, and the delegate then gets a null model.
            if (!reply.passesCode()) {
                self->callbackErrorCode(reply.filterCode(), reply.filterMsg());
                if (delegate) {
                    // When the envelope could not be built, the error below has code 0 and an
                    // empty message, and kDeliveryMsgKey is left out.
                    auto info = sys::Dictionary::create();
                    if (reply.envelope)
                        info->set(kDeliveryMsgKey, reply.envelope->msg);
                    delegate->onPostMessageFail(message,
                        sys::Error(IMRequestLog::url(params), reply.filterCode(), reply.filterMsg(),
                            QString(), info));
                }
                sys::logWarning("im", "Post Message Fail[url:%@][msg:%@]",
                    IMRequestLog::url(params), IMRequestLog::postParams(params));
            } else if (delegate) {
                delegate->onPostMessageSucc(
                    message, modelFromData<SendMsgModel>(reply.dictionaryData()));
            }
            self->checkNetworkQuality();
        },
        onMainLater(
            [self, message, began](const sys::Error &error, const ZQCNRequestParamsPtr &params) {
                sys::logError("im", "Post Message Fail [url:%@][%@]", IMRequestLog::url(params),
                    IMRequestLog::userInfo(error));
                // Domain and code stay those of the failed request, but its text gives way to the
                // fixed network message, also under kDeliveryMsgKey, where the reply handler puts
                // the server's text.
                if (IMEnginePostMessageDelegate *delegate = self->postMessageDelegate())
                    delegate->onPostMessageFail(message,
                        sys::Error(error.domain, error.code, kNetworkFailureMsg, QString(),
                            sys::Dictionary::create({{kDeliveryMsgKey, kNetworkFailureMsg}})));
                // A refusal takes next to no time; recording it would pull the average down and
                // make the network look faster.
                if (!refusedBeforeSending(error))
                    self->recordHttpRequestTime(sys::Clock::now() - began);
                self->checkNetworkQuality();
            }));
}

void ZQIMHttpEngine::postPullRequest(qint64 lastUserMsgId, const QString &excludeUserMsgs,
    const QString &groupsLastMsgIds, qint64 currentGroup)
{
    const auto self = std::static_pointer_cast<ZQIMHttpEngine>(shared_from_this());
    const double began = sys::Clock::now();
    NetWorkTool::tesselPostPollingRequestUserLastMsgId(
        lastUserMsgId, excludeUserMsgs, groupsLastMsgIds, currentGroup,
        [self, began](const sys::Value &response, const sys::DictionaryPtr &,
            const ZQCNRequestParamsPtr &params) {
            self->recordHttpRequestTime(sys::Clock::now() - began);
            self->_bIsPollingRequesting = false;
            const EngineReply reply = readReply(response);
            if (!reply.passesCode()) {
                sys::logWarning("im", "Post Polling Fail [url:%@][msg:%@]",
                    IMRequestLog::url(params), IMRequestLog::postParams(params));
                self->nextPollingAt();
                self->callbackErrorCode(reply.filterCode(), reply.filterMsg());
            } else {
                auto result = modelFromData<PollingResultModel>(reply.dictionaryData());
                // Read before the result is handed over.
                const bool brought = result && !result->msgs.empty();
                if (IMEnginePollingDelegate *delegate = self->pollingDelegate())
                    delegate->onPollingFinish(std::move(result));
                // Both resets must come before nextPollingAt(), which turns their -1 into 0: after
                // a wait of 6 s the next one is then 2 s instead of 8 s.
                if (brought)
                    self->resetPollingIndex();
                const IMEnvironment *environment = IMEnvironment::shareInstance();
                if (environment->isCurrentChatToGroup() || environment->isCurrentChatToUser())
                    self->resetPollingIndex();
                self->nextPollingAt();
            }
            self->checkNetworkQuality();
        },
        onMainLater([self, began](const sys::Error &error, const ZQCNRequestParamsPtr &params) {
            self->_bIsPollingRequesting = false;
            sys::logError("im", "Post Polling Request Fail[url:%@][%@]", IMRequestLog::url(params),
                IMRequestLog::userInfo(error));
            // A failed pull lengthens the wait like an empty one, even with a chat open. The
            // polling delegate is not told.
            self->nextPollingAt();
            if (!refusedBeforeSending(error))
                self->recordHttpRequestTime(sys::Clock::now() - began);
            self->checkNetworkQuality();
        }));
}

void ZQIMHttpEngine::syncConfig()
{
    const auto self = std::static_pointer_cast<ZQIMHttpEngine>(shared_from_this());
    const double began = sys::Clock::now();
    NetWorkTool::tesselSyncConfig(
        [self, began](const sys::Value &response, const sys::DictionaryPtr &,
            const ZQCNRequestParamsPtr &params) {
            self->recordHttpRequestTime(sys::Clock::now() - began);
            const EngineReply reply = readReply(response);
            if (!reply.passesCode()) {
                sys::logWarning("im", "Sync Config Fail [url:%@][params:%@]",
                    IMRequestLog::url(params), IMRequestLog::postParams(params));
                self->callbackErrorCode(reply.filterCode(), reply.filterMsg());
                return;
            }
            const auto config = modelFromData<SyncConfigModel>(reply.dictionaryData());
            // A configuration without delays keeps the ones in force: none would poll every
            // second.
            if (config && config->polling_delta && !config->polling_delta->isEmpty()) {
                QList<qint64> delays;
                for (const sys::Value &delay : config->polling_delta->items())
                    delays << delay.toInt();
                // The index is kept, since currentDelay() clamps it: index 4 with a new list of 3
                // and 5 gives a delay of 5.
                self->_im_polling_delta = delays;
            }
            // Told after the new delays are in force, and also when the payload gave no model, so
            // config can be null.
            if (IMEngineSyncConfigDelegate *delegate = self->syncConfigDelegate())
                delegate->onSyncConfig(config);
        },
        onMainLater([self, began](const sys::Error &error, const ZQCNRequestParamsPtr &) {
            sys::logError("im", "Sync Config Fail [%@]", IMRequestLog::userInfo(error));
            if (!refusedBeforeSending(error))
                self->recordHttpRequestTime(sys::Clock::now() - began);
        }));
}
