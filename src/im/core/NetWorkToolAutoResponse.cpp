// The owner's automatic-reply endpoints: the only operations of the IM REST client that read
// their replies themselves and hand the caller results of their own kinds.
#include "im/core/AutoResponseList.h"
#include "im/core/BaseResponse.h"
#include "im/core/IMEnvironment.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/NetWorkTool.h"
#include "im/core/NetWorkToolFields.h"

#include "common/IMJSONAdapter.h"

using namespace NetWorkToolFields;

// Puts the login test of this group in front of openRequest, which would report a logged-out
// caller with an empty error. Callers add their own fields to the result and pass it to
// sendAutoResponse; on nullptr they just return, as the failure block has been served.
ZQCNRequestParamsPtr NetWorkTool::openAutoResponseRequest(
    const QString &path, qint64 userId, qint64 role, const AutoResponseFailure &failure)
{
    // Without a login the request would go out without a token, for whichever user the caller
    // named: refused here instead, as the facade refuses its own logged-out callers.
    if (!IMEnvironment::shareInstance()->isLogin()) {
        if (failure)
            failure(NSErrorZQIM::zqim_loginError());
        return nullptr;
    }
    // The wrapper drops the request description, which AutoResponseFailure has no parameter for.
    // It covers the unusable host, and also a login lost since the test above, in which case the
    // caller gets openRequest's empty error instead of the login error.
    auto params = openRequest(path, kPost, [failure](const sys::Error &error, const auto &) {
        if (failure)
            failure(error);
    });
    if (params)
        putUser(params, userId, role);
    return params;
}

// One reply ends in either onData or the failure block. Failure has three sources: the transfer
// itself, a reply that is no envelope, and an envelope with a code other than 0. onData is called
// without a test for empty, so callers must pass a real function and check the user's own block
// inside it.
void NetWorkTool::sendAutoResponse(const ZQCNRequestParamsPtr &params,
    std::function<void(const sys::Value &data)> onData, AutoResponseFailure failure,
    QObject *context)
{
    insertCommonParams(params);
    // onData is needed only here and is moved in; failure is copied, because the second lambda
    // below needs its own.
    auto succeeded = [onData = std::move(onData), failure](
                         const sys::Value &reply, const sys::DictionaryPtr &, const auto &) {
        sys::Error error;
        const BaseResponsePtr envelope = BaseResponse::responseWithJSON(reply, &error);
        if (!envelope) {
            if (failure)
                failure(error);
            return;
        }
        // A completed transfer is not yet a success: only code 0 is. Otherwise the service's own
        // msg and code make up the error, so the caller can tell one refusal from another.
        if (envelope->code != 0) {
            if (failure)
                failure(NSErrorZQIM::zqim_errorWithReason(envelope->msg, envelope->code));
            return;
        }
        // The payload goes on as it came, whatever its kind; each onData has to cope with one it
        // does not expect.
        onData(envelope->payload);
    };
    auto failed = [failure](const sys::Error &error, const ZQCNRequestParamsPtr &) {
        if (failure)
            failure(error);
    };
    ZQCNNetworkUtil::sharedInstance()->doNetworkRequest(
        params, std::move(succeeded), std::move(failed), nullptr, context);
}

namespace {

// The id under "data": a number or a numeric text; 0 when there is none. A "data" that is not
// an object carries no id either (the envelope logs that).
qint64 netWorkToolReplyId(const sys::Value &data)
{
    // An envelope is filled by hand only to reuse dictionaryData(), so the payload is judged by
    // the same rule as elsewhere.
    auto envelope = std::make_shared<BaseResponse>();
    envelope->payload = data;
    const sys::DictionaryPtr dict = envelope->dictionaryData();
    return dict ? dict->value(QStringLiteral("id")).toInt() : 0;
}

}  // namespace

void NetWorkTool::tesselAddAutoResponseWithUserId(qint64 userId, qint64 role,
    const QString &content, AutoResponseIdSuccess success, AutoResponseFailure failure,
    QObject *context)
{
    auto params
        = openAutoResponseRequest(QStringLiteral("/tessel/addAutoResponse"), userId, role, failure);
    if (!params)
        return;
    putText(params, "content", content);
    sendAutoResponse(
        params,
        [success](const sys::Value &data) {
            // A reply without an id still counts as success here, and the block then receives 0.
            if (success)
                success(netWorkToolReplyId(data));
        },
        std::move(failure), context);
}

void NetWorkTool::tesselEditAutoResponseWithUserId(qint64 userId, qint64 role, qint64 contentId,
    const QString &content, AutoResponseIdSuccess success, AutoResponseFailure failure,
    QObject *context)
{
    auto params = openAutoResponseRequest(
        QStringLiteral("/tessel/updateAutoResponse"), userId, role, failure);
    if (!params)
        return;
    putText(params, "content", content);
    putNumber(params, "content_id", contentId);
    sendAutoResponse(
        params,
        [success](const sys::Value &data) {
            // The id passed on is the one in the reply, not the contentId argument, so it is 0
            // when the service sends none back.
            if (success)
                success(netWorkToolReplyId(data));
        },
        std::move(failure), context);
}

namespace {

// The payload is ignored, so with code 0 any "data" will do. The returned function is never empty,
// even for a null success block, which sendAutoResponse relies on.
std::function<void(const sys::Value &)> netWorkToolDone(NetWorkTool::AutoResponseDone success)
{
    return [success = std::move(success)](const sys::Value &) {
        if (success)
            success();
    };
}

}  // namespace

void NetWorkTool::tesselSetAutoResponseWithUserId(qint64 userId, qint64 role, bool enable,
    AutoResponseDone success, AutoResponseFailure failure, QObject *context)
{
    auto params
        = openAutoResponseRequest(QStringLiteral("/tessel/setAutoResponse"), userId, role, failure);
    if (!params)
        return;
    // The switch travels as the number 1 or 0.
    putNumber(params, "enable", enable ? 1 : 0);
    sendAutoResponse(params, netWorkToolDone(std::move(success)), std::move(failure), context);
}

void NetWorkTool::tesselSetAutoResponseWithUserIdContentId(qint64 userId, qint64 role,
    qint64 contentId, AutoResponseDone success, AutoResponseFailure failure, QObject *context)
{
    // Same path as the on/off operation above; the two requests differ only in the field added
    // below, so each must send its own field alone.
    auto params
        = openAutoResponseRequest(QStringLiteral("/tessel/setAutoResponse"), userId, role, failure);
    if (!params)
        return;
    putNumber(params, "content_id", contentId);
    sendAutoResponse(params, netWorkToolDone(std::move(success)), std::move(failure), context);
}

void NetWorkTool::tesselDelAutoResponseWithUserId(qint64 userId, qint64 role, qint64 contentId,
    AutoResponseDone success, AutoResponseFailure failure, QObject *context)
{
    auto params = openAutoResponseRequest(
        QStringLiteral("/tessel/deleteAutoResponse"), userId, role, failure);
    if (!params)
        return;
    // The user fields name the account and this one the single reply to delete.
    putNumber(params, "content_id", contentId);
    sendAutoResponse(params, netWorkToolDone(std::move(success)), std::move(failure), context);
}

void NetWorkTool::tesselGetAllAutoResponseWithUserId(qint64 userId, qint64 role,
    AutoResponseListSuccess success, AutoResponseFailure failure, QObject *context)
{
    auto params = openAutoResponseRequest(
        QStringLiteral("/tessel/getAutoResponseList"), userId, role, failure);
    if (!params)
        return;
    // The list's own failure needs the block too, so it is copied, not moved, here.
    sendAutoResponse(
        params,
        [success, failure](const sys::Value &data) {
            // Second stage of reading: the envelope was accepted with code 0, but a payload that
            // does not convert to a list still ends in the failure block, with the adapter's
            // error.
            sys::Error error;
            const auto list = IMJSONAdapter::modelOfClass<AutoResponseList>(data, &error);
            if (!list) {
                if (failure)
                    failure(error);
                return;
            }
            if (success)
                success(list);
        },
        failure, context);
}
