// The engine base itself: transport operations that do nothing, request durations, the
// error-code filter and the steps shared by its REST operations.
#include "im/core/ZQIMAbstractEngine.h"

#include "im/core/NSErrorZQIM.h"
#include "im/core/ZQIMAbstractEngineSupport.h"

#include "sys/Dispatch.h"
#include "sys/NumericText.h"

#include <numeric>

namespace IMEngineSupport {

// An envelope is turned into an error without testing whether its code means success, so callers
// must judge the code first.
sys::Error EngineReply::imError() const
{
    if (!envelope)
        return buildError;
    return NSErrorZQIM::zqim_errorWithReason(envelope->msg, envelope->code);
}

EngineReply readReply(const sys::Value &reply)
{
    EngineReply out;
    out.envelope = BaseResponse::responseWithJSON(reply, &out.buildError);
    return out;
}

// A null error counts as refused too; failureError turns that same case into the login error, so a
// handler still has an error to report.
bool refusedBeforeSending(const sys::Error &error)
{
    return error.isNull() || error.is(NSErrorZQIM::kErrorDomain, NSErrorZQIM::kLocalErrorCode);
}

sys::Error failureError(const sys::Error &error)
{
    return error.isNull() ? NSErrorZQIM::zqim_loginError() : error;
}

// The inner block holds copies of the error and parameters, since the references passed to the
// wrapper may be gone when it runs. The failure handler must be set, as it is called unchecked.
NetWorkTool::Failure onMainLater(NetWorkTool::Failure failure)
{
    return [failure = std::move(failure)](
               const sys::Error &error, const ZQCNRequestParamsPtr &params) {
        sys::dispatchMain(nullptr, [failure, error, params] { failure(error, params); });
    };
}

}  // namespace IMEngineSupport

ZQIMAbstractEngine::ZQIMAbstractEngine() = default;
ZQIMAbstractEngine::~ZQIMAbstractEngine() = default;

void ZQIMAbstractEngine::start() { }

void ZQIMAbstractEngine::stop() { }

void ZQIMAbstractEngine::syncConfig() { }

void ZQIMAbstractEngine::postMessage(const std::shared_ptr<IMMessage> &message)
{
    Q_UNUSED(message);
}

void ZQIMAbstractEngine::postPullRequest(qint64 lastUserMsgId, const QString &excludeUserMsgs,
    const QString &groupsLastMsgIds, qint64 currentGroup)
{
    Q_UNUSED(lastUserMsgId);
    Q_UNUSED(excludeUserMsgs);
    Q_UNUSED(groupsLastMsgIds);
    Q_UNUSED(currentGroup);
}

void ZQIMAbstractEngine::recordHttpRequestTime(double seconds)
{
    if (!_httpUsingTimeQueue)
        _httpUsingTimeQueue = std::make_shared<LimitQueue>(kHttpUsingTimeCapacity);
    _httpUsingTimeQueue->offer(seconds);
}

// Nine recorded durations still give 0; ten that add up to 5 seconds give 0.5. The minimum also
// rules out dividing by zero.
double ZQIMAbstractEngine::getAverageRequestTime() const
{
    if (!_httpUsingTimeQueue)
        return 0;
    const std::vector<double> times = _httpUsingTimeQueue->toArray();
    if (qsizetype(times.size()) < kMinimumTimesForAverage)
        return 0;
    // The start value must be 0.0: with an integer 0 the sum would be cut to a whole number at
    // each step.
    return std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
}

// Setting null brings the average back to 0, and the next recorded duration makes a new queue.
void ZQIMAbstractEngine::setHttpUsingTimeQueue(std::shared_ptr<LimitQueue> queue)
{
    _httpUsingTimeQueue = std::move(queue);
}

void ZQIMAbstractEngine::registerErrorCode(qint64 code)
{
    _registerErrorCodeList.append(code);
}

void ZQIMAbstractEngine::unregisterErrorCode(qint64 code)
{
    _registerErrorCodeList.removeAll(code);
}

// Unregistering a code inside the callback does not stop the remaining matches of this pass. The
// callback is read afresh for each match, so a replacement set during the pass receives the later
// ones, and clearing it silences them.
void ZQIMAbstractEngine::callbackErrorCode(qint64 code, const QString &errMsg)
{
    // A copy: the callback may register or unregister codes.
    const QList<qint64> codes = _registerErrorCodeList;
    for (qint64 registered : codes) {
        if (registered != code)
            continue;
        // A copy too: the callback may replace or clear itself.
        if (const ErrCodeFilterCallback callback = _errCodeFilterCallback)
            callback(code, errMsg);
    }
}

void ZQIMAbstractEngine::setErrCodeFilterCallback(ErrCodeFilterCallback callback)
{
    _errCodeFilterCallback = std::move(callback);
}

qint64 ZQIMAbstractEngine::numericMessageId(const QString &msgId)
{
    // A sign or a letter in front gives 0 without parsing, so "-12.001" and "a12" both give 0.
    if (msgId.isEmpty() || !msgId.front().isDigit())
        return 0;
    return sys::NumericText::leadingInteger(msgId);
}
