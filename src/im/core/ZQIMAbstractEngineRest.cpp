// The engine base's REST operations that report to a delegate or to a result callback: each
// records its duration where it should, tests the reply, hands the delegate or callback its
// result, and reports failed replies to the error-code filter last.
#include "im/core/ZQIMAbstractEngine.h"

#include "im/core/AutoResponseList.h"
#include "im/core/Group.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMRequestLog.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/PollingResultModel.h"
#include "im/core/SendMsgModel.h"
#include "im/core/SyncConfigModel.h"
#include "im/core/User.h"
#include "im/core/ZQIMAbstractEngineSupport.h"
#include "im/core/ZQIMListData.h"

#include "sys/Clock.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"

using namespace IMEngineSupport;

namespace {

using EngineStart = std::function<void(NetWorkTool::Success, NetWorkTool::Failure)>;
// `self` is null when the engine was released meanwhile (only for handlers that do not keep
// it alive).
using EngineReplyFn = std::function<void(
    ZQIMAbstractEngine *self, const EngineReply &reply, const ZQCNRequestParamsPtr &params)>;
using EngineFailureFn = std::function<void(
    ZQIMAbstractEngine *self, const sys::Error &error, const ZQCNRequestParamsPtr &params)>;

// How engineRun treats the engine and the clock. An empty {} means both are on. Designated
// initializers must name the members in declaration order, so keepAlive goes before timed.
struct EngineCourse {
    bool keepAlive = true;  // the handlers own the engine until they ran
    bool timed = true;  // the duration is recorded
};

// The course of one REST operation: the duration from now to the reply (recorded before the
// reply is read) or to the transport failure (recorded after the failure was handed on).
void engineRun(const ZQIMAbstractEngineRef &engine, EngineCourse course, const EngineStart &start,
    EngineReplyFn onReply, EngineFailureFn onFailure)
{
    // Taken before `start`, so time spent inside the network call's setup counts too. With a start
    // at 100.0 and a reply at 100.4, 0.4 is recorded.
    const double began = sys::Clock::now();
    // With keepAlive the handlers' copies of `strong` extend the engine's life until they are
    // destroyed. Without it `strong` is null and only the weak reference remains.
    const ZQIMAbstractEngineRef strong = course.keepAlive ? engine : nullptr;
    const std::weak_ptr<ZQIMAbstractEngine> weak = engine;
    start(
        [strong, weak, course, began, onReply = std::move(onReply)](const sys::Value &reply,
            const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &params) {
            // The local reference matters even in the weak case: once lock() succeeds, the engine
            // cannot vanish while onReply works with the raw pointer.
            const ZQIMAbstractEngineRef self = strong ? strong : weak.lock();
            if (self && course.timed)
                self->recordHttpRequestTime(sys::Clock::now() - began);
            // Runs even if the engine is gone, with a null self. A caller's callback is therefore
            // still answered, and only work on the engine has to be skipped.
            onReply(self.get(), readReply(reply), params);
        },
        onMainLater([strong, weak, course, began, onFailure = std::move(onFailure)](
                        const sys::Error &error, const ZQCNRequestParamsPtr &params) {
            const ZQIMAbstractEngineRef self = strong ? strong : weak.lock();
            // The handler gets the converted error, while the test below looks at the raw one.
            // Keep them apart when changing this.
            onFailure(self.get(), failureError(error), params);
            // A request refused before sending never reached the network, so its near-zero time
            // would distort the recorded durations.
            if (self && course.timed && !refusedBeforeSending(error))
                self->recordHttpRequestTime(sys::Clock::now() - began);
        }));
}

// Passes a failed reply's code and message to the engine's error-code callback. Does nothing
// without an engine, so operations that run with keepAlive off can call it without their own
// check.
void engineFilter(ZQIMAbstractEngine *self, const EngineReply &reply)
{
    if (self)
        self->callbackErrorCode(reply.filterCode(), reply.filterMsg());
}

// The error-callback operations of the first table: code test, duration, filter.
void engineErrorOperation(const ZQIMAbstractEngineRef &engine, const EngineStart &start,
    const ZQIMAbstractEngine::ErrorCallback &callback)
{
    // The empty course keeps the engine alive and records the duration.
    engineRun(
        engine, {}, start,
        [callback](
            ZQIMAbstractEngine *self, const EngineReply &reply, const ZQCNRequestParamsPtr &) {
            if (reply.passesCode()) {
                if (callback)
                    callback(sys::Error());
                // Leaves before the filter: a reply that passed must not reach callbackErrorCode.
                return;
            }
            if (callback)
                callback(reply.imError());
            // After the callback, so the caller has its own result before the engine reacts to the
            // code. Transport failures skip the filter, having no reply to take a code from.
            engineFilter(self, reply);
        },
        [callback](ZQIMAbstractEngine *, const sys::Error &error, const ZQCNRequestParamsPtr &) {
            if (callback)
                callback(error);
        });
}

// A page of members; its page, group and role come from the request.
void engineMemberList(const ZQIMAbstractEngineRef &engine, const EngineStart &start, quint64 page,
    qint64 groupId, qint64 userRole, const ZQIMAbstractEngine::MemberListCallback &callback)
{
    // Both member-list requests share this course. The request's page, group and role are copied
    // into the handler because they are needed again when the reply comes.
    engineRun(
        engine, {}, start,
        [callback, page, groupId, userRole](
            ZQIMAbstractEngine *self, const EngineReply &reply, const ZQCNRequestParamsPtr &) {
            if (reply.passesCode()) {
                sys::Error error;
                // `error` is filled in if the data does not build a model. The reply passed its
                // code test, yet the callback can still get a null list with that error.
                auto list = modelFromData<GroupMemberListData>(reply.dictionaryData(), &error);
                if (list) {
                    // Stamps the list with what was asked for. A request for page 2 of group 7
                    // with role 1 yields a list carrying exactly 2, 7 and 1, whatever the reply
                    // held in those fields.
                    list->page = page;
                    list->groupId = groupId;
                    list->userRole = userRole;
                    // Resets whatever the build may have left, so a usable list goes out with an
                    // empty error.
                    error = sys::Error();
                }
                // The list comes first and the error second, the reverse of the group operations
                // that put the error first.
                if (callback)
                    callback(list, error);
                return;
            }
            if (callback)
                callback(nullptr, reply.imError());
            engineFilter(self, reply);
        },
        [callback](ZQIMAbstractEngine *, const sys::Error &error, const ZQCNRequestParamsPtr &) {
            if (callback)
                callback(nullptr, error);
        });
}

// Hands over the reply envelope without testing it. A refused request therefore also arrives with
// an empty error, and the caller has to read the envelope to learn the outcome. Neither duration
// nor filter applies.
void engineBlacklist(const ZQIMAbstractEngineRef &engine, const EngineStart &start,
    const ZQIMAbstractEngine::BlacklistCallback &callback)
{
    engineRun(
        engine, {.keepAlive = true, .timed = false}, start,
        [callback](ZQIMAbstractEngine *, const EngineReply &reply, const ZQCNRequestParamsPtr &) {
            if (callback)
                callback(sys::Error(), reply.envelope);
        },
        [callback](ZQIMAbstractEngine *, const sys::Error &error, const ZQCNRequestParamsPtr &) {
            if (callback)
                callback(error, nullptr);
        });
}

// The delivery error of an upload whose reply failed: the request's URL as domain.
sys::Error engineReplyDeliveryError(const EngineReply &reply, const ZQCNRequestParamsPtr &params)
{
    // Prefers the server's own words. The general text steps in both when no envelope could be
    // read and when its message is empty, so the delivery error does not go out with a blank
    // message from the reply.
    const QString msg = reply.envelope && !reply.envelope->msg.isEmpty()
        ? reply.envelope->msg
        : ZQIMAbstractEngine::kRequestFailedMsg;
    // The text is stored twice, as the error's message and under kDeliveryMsgKey, so code reading
    // either place finds the same wording.
    return sys::Error(IMRequestLog::url(params), reply.filterCode(), msg, QString(),
        sys::Dictionary::create({{ZQIMAbstractEngine::kDeliveryMsgKey, msg}}));
}

// The delivery error of an upload that got no reply (or was refused logged out).
sys::Error engineTransportDeliveryError(const sys::Error &error)
{
    // Domain and code are compared together, since the same number in another domain would mean
    // something else. A match gives the login text, anything else the network text.
    const QString msg = error.is(NSErrorZQIM::kErrorDomain, NSErrorZQIM::kLoginErrorCode)
        ? NSErrorZQIM::kLoginErrorReason
        : ZQIMAbstractEngine::kNetworkFailureMsg;
    // Domain and code are carried over, so a receiver can still tell the causes apart; only the
    // text and the dictionary are new.
    return sys::Error(error.domain, error.code, msg, QString(),
        sys::Dictionary::create({{ZQIMAbstractEngine::kDeliveryMsgKey, msg}}));
}

}  // namespace

// Asks for the contacts and gives them to the contact delegate. The engine is not kept alive for
// this, so a sync whose engine is released ends quietly. Like the other operations here it uses
// shared_from_this, so the engine must already be owned by a shared_ptr; calling it from a
// constructor would throw.
void ZQIMAbstractEngine::syncContacts()
{
    engineRun(
        shared_from_this(), {.keepAlive = false, .timed = true},
        [](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselGetContactSucc(std::move(s), std::move(f));
        },
        [](ZQIMAbstractEngine *self, const EngineReply &reply, const ZQCNRequestParamsPtr &params) {
            if (reply.passesCode()) {
                // The delegate is looked up when the reply arrives, so one set or cleared in the
                // meantime is respected. It is null if the engine is gone or has none.
                if (IMEngineSynContactDelegate *delegate
                    = self ? self->synContactDelegate() : nullptr)
                    delegate->didSyncContacts(
                        modelFromData<MyContactsModel>(reply.dictionaryData()));
                return;
            }
            // The delegate is not told of a failed sync. This log line and the filter are the only
            // traces.
            sys::logWarning("im", "Sync Contacts Fail [url:%@][params:%@]",
                IMRequestLog::url(params), IMRequestLog::postParams(params));
            engineFilter(self, reply);
        },
        [](ZQIMAbstractEngine *, const sys::Error &error, const ZQCNRequestParamsPtr &) {
            // A transport failure is only logged, so a delegate waiting for didSyncContacts hears
            // nothing.
            sys::logError("im", "Sync Contact Fail [%@]", IMRequestLog::userInfo(error));
        });
}

void ZQIMAbstractEngine::postMessageAchive(const std::shared_ptr<IMMessage> &message)
{
    // Only msg_t 1 (image) and 2 (audio) have something to upload. A null message or another type
    // returns without a request and without any delegate call, so callers cannot rely on an answer
    // for those.
    if (!message || (message->msg_t != 1 && message->msg_t != 2))
        return;
    const bool image = message->msg_t == 1;
    // keepAlive is required here: the handlers below use `self` without a null check. No duration
    // is recorded for these uploads.
    engineRun(
        shared_from_this(), {.keepAlive = true, .timed = false},
        [message, image](NetWorkTool::Success s, NetWorkTool::Failure f) {
            // `message` is captured as a shared_ptr, so the object passed by reference outlives
            // the caller's own handle while the handlers hold it. The check above ensures it is
            // not null.
            if (image)
                NetWorkTool::tesselStorageUploadImage(*message, std::move(s), std::move(f));
            else
                NetWorkTool::tesselStorageUploadAudio(*message, std::move(s), std::move(f));
        },
        [message](ZQIMAbstractEngine *self, const EngineReply &reply,
            const ZQCNRequestParamsPtr &params) {
            // Fetched at reply time and possibly null, so both branches test it before use.
            IMEnginePostMessageDelegate *delegate = self->postMessageDelegate();
            if (reply.passesCode()) {
                if (delegate)
                    delegate->onPostMessageAchiveSucc(
                        message, modelFromData<PostAchiveModel>(reply.dictionaryData()));
                return;
            }
            // The same message object goes back with the error, which lets the delegate find the
            // send it belongs to. The log and the filter follow after the delegate.
            if (delegate)
                delegate->onPostMessageFail(message, engineReplyDeliveryError(reply, params));
            sys::logWarning("im", "Post Message Achive Fail[url:%@][msg:%@]",
                IMRequestLog::url(params), IMRequestLog::postParams(params));
            engineFilter(self, reply);
        },
        [message](ZQIMAbstractEngine *self, const sys::Error &error, const ZQCNRequestParamsPtr &) {
            // No reply means no envelope or code, so the error text comes from
            // engineTransportDeliveryError and the filter is left out.
            if (IMEnginePostMessageDelegate *delegate = self->postMessageDelegate())
                delegate->onPostMessageFail(message, engineTransportDeliveryError(error));
        });
}

void ZQIMAbstractEngine::postGetMsgLastMsgId(const QString &lastMsgId, qint64 groupId,
    qint64 userId, qint64 userRole, const QString &excludeIds, bool isFirstGetMsg)
{
    // The request needs a numeric id, but the delegate gets the original string back, so it can
    // match the answer with what it asked for. Keep both forms.
    const qint64 eid = numericMessageId(lastMsgId);
    // The default course holds the engine until a handler ran, which is what allows `self` to be
    // used unchecked below.
    engineRun(
        shared_from_this(), {},
        [eid, groupId, userId, userRole, excludeIds](
            NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselGetMsg(
                eid, groupId, userId, userRole, excludeIds, std::move(s), std::move(f));
        },
        [lastMsgId, groupId, userId, userRole, isFirstGetMsg](ZQIMAbstractEngine *self,
            const EngineReply &reply, const ZQCNRequestParamsPtr &params) {
            IMEngineGetMessageDelegate *delegate = self->getMsgDelegate();
            if (reply.passesCode()) {
                // The delegate takes userId, userRole, groupId, while this method takes groupId
                // first. All three are qint64, so the compiler will not catch a swap.
                if (delegate)
                    delegate->onGetMsgSuccMinMsgId(lastMsgId, userId, userRole, groupId,
                        modelFromData<PollingResultModel>(reply.dictionaryData()), isFirstGetMsg);
                return;
            }
            sys::logWarning("im", "Get MSG FAIL [url:%@][%@]", IMRequestLog::url(params),
                IMRequestLog::postParams(params));
            // A refused reply and a transport failure look alike to the delegate: it gets the
            // request's own values back and no error. The causes differ only in the log.
            if (delegate)
                delegate->onGetMsgFailMinMsgId(lastMsgId, userId, userRole, groupId, isFirstGetMsg);
            engineFilter(self, reply);
        },
        [lastMsgId, groupId, userId, userRole, isFirstGetMsg](
            ZQIMAbstractEngine *self, const sys::Error &error, const ZQCNRequestParamsPtr &params) {
            sys::logError("im", "Get MSG FAIL [url:%@][%@]", IMRequestLog::url(params),
                IMRequestLog::userInfo(error));
            if (IMEngineGetMessageDelegate *delegate = self->getMsgDelegate())
                delegate->onGetMsgFailMinMsgId(lastMsgId, userId, userRole, groupId, isFirstGetMsg);
        });
}

// The callback takes the name, a header, a code and a message. The requested name is returned in
// every outcome, and code 0 stands for success.
void ZQIMAbstractEngine::postChangeRemarkName(const QString &remarkName, qint64 userId,
    qint64 userRole, RemarkNameCallback callback, QObject *context)
{
    auto cb = guarded(context, std::move(callback));
    engineRun(
        shared_from_this(), {.keepAlive = false, .timed = true},
        [userId, userRole, remarkName](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselChangeRemarkNameUserId(
                userId, userRole, remarkName, std::move(s), std::move(f));
        },
        [cb, remarkName](
            ZQIMAbstractEngine *self, const EngineReply &reply, const ZQCNRequestParamsPtr &) {
            if (reply.passesCode()) {
                // The header is optional. Without a data dictionary it stays empty, and the change
                // still counts as successful.
                const sys::DictionaryPtr data = reply.dictionaryData();
                const QString header
                    = data ? data->value(QStringLiteral("remark_header")).toString() : QString();
                // The envelope is read without a null test, which relies on passesCode holding
                // only for replies that have one. The failure branch below cannot assume that.
                if (cb)
                    cb(remarkName, header, 0, reply.envelope->msg);
                return;
            }
            // A reply that did not build has no code of its own: its build error stands in,
            // so that the caller never reads code 0 as success.
            const sys::Error error = reply.imError();
            // The message follows the same split as the code: the envelope's text if there is an
            // envelope, else the text of the build error.
            if (cb)
                cb(remarkName, QString(), error.code,
                    reply.envelope ? reply.envelope->msg : error.message);
            engineFilter(self, reply);
        },
        [cb, remarkName](
            ZQIMAbstractEngine *, const sys::Error &error, const ZQCNRequestParamsPtr &) {
            // Separates being logged out from other failures for the message only; the code handed
            // on is the error's own in both cases.
            const bool loggedOut
                = error.is(NSErrorZQIM::kErrorDomain, NSErrorZQIM::kLoginErrorCode);
            if (cb)
                cb(remarkName, QString(), error.code,
                    loggedOut ? NSErrorZQIM::kLoginErrorReason : kNetworkFailureMsg);
        });
}

void ZQIMAbstractEngine::postGetUserOnLineStatus(
    qint64 userId, qint64 role, OnlineStatusCallback callback, QObject *context)
{
    auto cb = guarded(context, std::move(callback));
    // Logged out the REST client drops this request without a word; the caller would wait for
    // ever, so it hears the failure (null) as from any other failed request.
    if (IMEnvironment::shareInstance()->oAuthToken().isNull()) {
        // Handed to dispatchMain instead of being called in place. `cb` is copied into the closure
        // because this method returns right after.
        if (cb)
            sys::dispatchMain(nullptr, [cb] { cb(nullptr); });
        return;
    }
    // The engine is neither kept alive nor timed. If it is released first, the callback is still
    // answered and only the filter is skipped.
    engineRun(
        shared_from_this(), {.keepAlive = false, .timed = false},
        [userId, role](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselGetUserOnlineStatus(userId, role, std::move(s), std::move(f));
        },
        [cb](ZQIMAbstractEngine *self, const EngineReply &reply, const ZQCNRequestParamsPtr &) {
            if (reply.passesCode()) {
                // The model is built from the envelope's raw data value, not from dictionaryData()
                // as in the user and group lookups.
                if (cb)
                    cb(modelFrom<IMUserOnlieStatusResult>(reply.envelope->data()));
                return;
            }
            // Refused replies and transport failures both give null, so the callback cannot tell
            // them apart. Only the refused reply goes on to the filter.
            if (cb)
                cb(nullptr);
            engineFilter(self, reply);
        },
        [cb](ZQIMAbstractEngine *, const sys::Error &, const ZQCNRequestParamsPtr &) {
            if (cb)
                cb(nullptr);
        });
}

// Gives a User or null, with no error value. The engine is kept alive and the duration recorded,
// unlike in the online-status lookup.
void ZQIMAbstractEngine::postGetUserInfo(
    qint64 userId, qint64 role, UserCallback callback, QObject *context)
{
    auto cb = guarded(context, std::move(callback));
    engineRun(
        shared_from_this(), {},
        [userId, role](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselGetUserInfo(userId, role, std::move(s), std::move(f));
        },
        [cb](ZQIMAbstractEngine *self, const EngineReply &reply, const ZQCNRequestParamsPtr &) {
            if (reply.passesCode()) {
                // The build error is not requested, so a passing reply whose data makes no User
                // looks the same to the caller as a failed lookup.
                if (cb)
                    cb(modelFromData<User>(reply.dictionaryData()));
                return;
            }
            if (cb)
                cb(nullptr);
            engineFilter(self, reply);
        },
        [cb](ZQIMAbstractEngine *, const sys::Error &, const ZQCNRequestParamsPtr &) {
            if (cb)
                cb(nullptr);
        });
}

void ZQIMAbstractEngine::postGetGroupProfile(
    qint64 groupId, GroupCallback callback, QObject *context)
{
    auto cb = guarded(context, std::move(callback));
    engineRun(
        shared_from_this(), {},
        [groupId](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselGetGroupProfile(groupId, std::move(s), std::move(f));
        },
        [cb](ZQIMAbstractEngine *self, const EngineReply &reply, const ZQCNRequestParamsPtr &) {
            // Judged by passesObject, while the other tested operations here use passesCode. The
            // success branch needs the payload as a dictionary.
            if (reply.passesObject()) {
                if (cb)
                    cb(modelFromData<Group>(reply.dictionaryData()));
                return;
            }
            if (cb)
                cb(nullptr);
            engineFilter(self, reply);
        },
        [cb](ZQIMAbstractEngine *, const sys::Error &, const ZQCNRequestParamsPtr &) {
            if (cb)
                cb(nullptr);
        });
}

// Leaving and disbanding differ only in the request they send. The result is an error that is
// empty on success, and a refused reply also reaches the filter.
void ZQIMAbstractEngine::postLeaveGroup(qint64 groupId, ErrorCallback callback, QObject *context)
{
    engineErrorOperation(
        shared_from_this(),
        [groupId](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselLeaveGroupWithGroupId(groupId, std::move(s), std::move(f));
        },
        guarded(context, std::move(callback)));
}

void ZQIMAbstractEngine::postDisBandGroup(qint64 groupId, ErrorCallback callback, QObject *context)
{
    engineErrorOperation(
        shared_from_this(),
        [groupId](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselDisbandGroupWithGroupId(groupId, std::move(s), std::move(f));
        },
        guarded(context, std::move(callback)));
}

// The new name is copied into the request closure; nothing here updates a local group, so that is
// left to whoever gets the callback.
void ZQIMAbstractEngine::postChangeGroupName(
    qint64 groupId, const QString &newName, ErrorCallback callback, QObject *context)
{
    engineErrorOperation(
        shared_from_this(),
        [groupId, newName](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselChangeGroupNameWithGroupId(
                groupId, newName, std::move(s), std::move(f));
        },
        guarded(context, std::move(callback)));
}

// Sends the same request as setGroupMsgStatus, but keeps the engine alive, records the duration
// and filters failed replies. Here groupId comes first.
void ZQIMAbstractEngine::postSetGroupMsg(
    qint64 groupId, qint64 msgStatus, ErrorCallback callback, QObject *context)
{
    engineErrorOperation(
        shared_from_this(),
        [groupId, msgStatus](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselSetGroupMsgWithGroupId(
                groupId, msgStatus, std::move(s), std::move(f));
        },
        guarded(context, std::move(callback)));
}

// A separate server setting from the one in postSetGroupMsg, with its own network call but the
// same signature, so the two are easily confused.
void ZQIMAbstractEngine::postSetGroupPush(
    qint64 groupId, qint64 pushStatus, ErrorCallback callback, QObject *context)
{
    engineErrorOperation(
        shared_from_this(),
        [groupId, pushStatus](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselSetGroupPushStatusWithGroupId(
                groupId, pushStatus, std::move(s), std::move(f));
        },
        guarded(context, std::move(callback)));
}

// `model` is only a reference, so the request closure copies it. Page, group and role are read out
// now because the reply handler needs them after this call has returned.
void ZQIMAbstractEngine::postGetGroupMembersWithModel(
    const GetGroupMemberModel &model, MemberListCallback callback, QObject *context)
{
    engineMemberList(
        shared_from_this(),
        [model](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselGetGroupMemberWithModel(model, std::move(s), std::move(f));
        },
        model.page, model.groupId, model.userRole, guarded(context, std::move(callback)));
}

// Same result as the variant taking a model. engineMemberList wants page, groupId, userRole, an
// order unlike this signature, and integer conversions would hide a mix-up.
void ZQIMAbstractEngine::postGetGroupMembers(
    qint64 groupId, qint64 userRole, quint64 page, MemberListCallback callback, QObject *context)
{
    engineMemberList(
        shared_from_this(),
        [groupId, userRole, page](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselGetGroupMemberWithGroupId(
                groupId, userRole, page, std::move(s), std::move(f));
        },
        page, groupId, userRole, guarded(context, std::move(callback)));
}

// An empty error means only that a reply came. Whether the user was really added has to be read
// from the envelope.
void ZQIMAbstractEngine::postAddBlacklist(
    qint64 userId, qint64 role, BlacklistCallback callback, QObject *context)
{
    engineBlacklist(
        shared_from_this(),
        [userId, role](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselAddBlacklist(userId, role, std::move(s), std::move(f));
        },
        guarded(context, std::move(callback)));
}

// Mirrors postAddBlacklist with the opposite request, and leaves the judgement of the envelope to
// the caller in the same way.
void ZQIMAbstractEngine::postCancelBlacklist(
    qint64 userId, qint64 role, BlacklistCallback callback, QObject *context)
{
    engineBlacklist(
        shared_from_this(),
        [userId, role](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselCancelBlacklist(userId, role, std::move(s), std::move(f));
        },
        guarded(context, std::move(callback)));
}
