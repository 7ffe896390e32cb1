/*
 * Sends the quick-reply requests and sorts each answer into success or failure. An operation opens
 * a request with its path and the login token, adds its own fields and hands it to send, which
 * adds the client version and starts it. When opening is refused, openRequest has already told the
 * failure block, so the operation just returns on null. For a reply that arrives, send checks the
 * envelope, then its code and, for an add, the new id before the success block runs.
 */
#include "chat/core/ZQIMQuickResponseManager.h"

#include "im/core/BaseResponse.h"
#include "im/core/IMEnvironment.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/NetWorkTool.h"

ZQCNRequestParamsPtr ZQIMQuickResponseManager::openRequest(
    const QString &path, const Failure &failure)
{
    IMEnvironment *environment = IMEnvironment::shareInstance();
    // One snapshot, so the gate and the token come from the same login. The token is the only
    // identification of the user: a request without it would be answered for nobody.
    const IMEnvironment::SessionPtr session = environment->session();
    // This refusal comes before any request exists, so the failure block gets a null request and
    // must not rely on having one. It also runs before the operation returns to its caller.
    if (session->oAuthToken.isEmpty()) {
        if (failure)
            failure(NSErrorZQIM::zqim_loginError(), nullptr);
        return nullptr;
    }
    const QString base = NetWorkTool::baseUrlForDebugMode(environment->debugMode());
    auto params = ZQCNRequestParams::initWithUrl(base + path, ZQCNRequestParams::kMethodPost);
    // The base is tested, not the joined address, since a null base plus the path would still give
    // a non-empty string. Testing after params is built lets the failure block receive the
    // request.
    if (base.isNull()) {
        if (failure)
            failure(NSErrorZQIM::zqim_errorWithReason(NetWorkTool::kBadHostReason), params);
        return nullptr;
    }
    params->setRequestTimeOut(kTimeOut);
    // With no retries, an add whose answer got lost is not sent a second time, which could create
    // the entry twice.
    params->setMaxRetryCount(0);
    params->appendPostParamValue(
        session->oAuthToken, QString::fromLatin1(NetWorkTool::kAuthTokenKey));
    return params;
}

void ZQIMQuickResponseManager::send(const ZQCNRequestParamsPtr &params, bool needsId,
    Success success, Failure failure, QObject *context)
{
    params->appendPostParamValue(
        IMEnvironment::getCurrentVersion(), QString::fromLatin1(NetWorkTool::kVersionKey));
    // The failure block is copied into this lambda, not moved, because it is handed to
    // doNetworkRequest below as well.
    auto succeeded = [success = std::move(success), failure, needsId](const sys::Value &reply,
                         const sys::DictionaryPtr &headers, const ZQCNRequestParamsPtr &request) {
        // A refusal comes with a success status and only its "code" says so: read it, so that
        // the screens keep their lists as they were.
        sys::Error error;
        const std::shared_ptr<BaseResponse> envelope
            = BaseResponse::responseWithJSON(reply, &error);
        if (!envelope) {
            if (failure)
                failure(error, request);
            return;
        }
        // The server's code travels in the error beside its text, so a caller can tell one refusal
        // from another.
        if (envelope->code != 0) {
            if (failure)
                failure(NSErrorZQIM::zqim_errorWithReason(envelope->msg, envelope->code), request);
            return;
        }
        if (needsId) {
            const sys::DictionaryPtr data = reply[QStringLiteral("data")].dictionary();
            const sys::Value id = data ? data->value(QStringLiteral("id")) : sys::Value();
            // A number or a non-empty text counts as an id, so both 12 and "12" pass, while a
            // missing data or id fails.
            if (!(id.isNumber() || (id.isString() && !id.toString().isEmpty()))) {
                if (failure)
                    failure(NSErrorZQIM::zqim_errorWithReason(kNoIdReason), request);
                return;
            }
        }
        if (success)
            success(reply, headers, request);
    };
    // The handle is not kept: these requests are never cancelled by their callers.
    ZQCNNetworkUtil::sharedInstance()->doNetworkRequest(
        params, std::move(succeeded), std::move(failure), nullptr, context);
}

void ZQIMQuickResponseManager::getQuickResponseList(
    Success success, Failure failure, QObject *context)
{
    // openRequest takes the failure block by reference, so it is still intact when it is moved
    // into send. Moving it any earlier would leave nothing to call.
    if (auto params = openRequest(kListPath, failure))
        send(params, false, std::move(success), std::move(failure), context);
}

void ZQIMQuickResponseManager::addQuickResponseWithContent(
    const QString &content, Success success, Failure failure, QObject *context)
{
    auto params = openRequest(kAddPath, failure);
    if (!params)
        return;
    params->appendPostParamValue(content, QStringLiteral("content"));
    // The true makes send insist on an id in the reply, as a later update or delete has to name
    // the new entry by it.
    send(params, true, std::move(success), std::move(failure), context);
}

void ZQIMQuickResponseManager::updateQuickResponseId(const QString &replyId, const QString &content,
    Success success, Failure failure, QObject *context)
{
    auto params = openRequest(kUpdatePath, failure);
    if (!params)
        return;
    // A missing id leaves the field out; the server then refuses the request.
    if (!replyId.isNull())
        params->appendPostParamValue(replyId, QStringLiteral("id"));
    params->appendPostParamValue(content, QStringLiteral("content"));
    send(params, false, std::move(success), std::move(failure), context);
}

void ZQIMQuickResponseManager::deleteQuickResponseId(
    const QString &replyId, Success success, Failure failure, QObject *context)
{
    auto params = openRequest(kDeletePath, failure);
    if (!params)
        return;
    // The test is for null, not for empty: an empty id is still sent, as an empty field.
    if (!replyId.isNull())
        params->appendPostParamValue(replyId, QStringLiteral("id"));
    send(params, false, std::move(success), std::move(failure), context);
}
