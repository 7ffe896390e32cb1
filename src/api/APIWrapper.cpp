/*
 * Turns each app API call into a path plus a parameter dictionary and queues it through
 * APIWrapperFrame::send, whose reply later runs either the success or the failure block. Endpoints
 * pick their transport by going through the local post and get helpers, POSTOnce or POSTHttps,
 * which share one reading of replies: code 0 is success and errors carry this class's domain. The
 * push report calls send directly because its success code differs. The remark name bypasses send
 * and works through the IM facade, answering with plain callbacks. Methods returning a number pass
 * on the task id from send, while the void ones drop it.
 */
#include "api/APIWrapper.h"

#include "api/APIParameters.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQIMManagerInterface.h"
#include "sys/Decimal.h"
#include "sys/Logger.h"

#include <QPointer>

using namespace APIParameters;

namespace {

// Sets only the domain and the success code. The envelope stays Institution, so a success block
// gets the body's "data", and authorityChangeSignsOut stays false, so a code 11 reply ends in the
// failure block instead of signing the account out.
APIWrapperFrame::Catalogue catalogue(qint64 successCode = 0)
{
    APIWrapperFrame::Catalogue c;
    c.domain = APIWrapper::kErrorDomain;
    c.successCode = successCode;
    return c;
}

qint64 post(const QString &path, const sys::DictionaryPtr &parameter, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    return APIWrapper::POSTHttp(path, parameter, std::move(success), std::move(failure), context);
}

qint64 get(const QString &path, const sys::DictionaryPtr &parameter, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    return APIWrapper::GETHTTP(path, parameter, std::move(success), std::move(failure), context);
}

// Body shared by the single-chat and group history calls, which differ only in the key naming the
// conversation and in the chat type. The page size is fixed at 10, so a caller asks for more
// messages by changing the page, not the size.
sys::DictionaryPtr history(
    const QString &idKey, const QString &id, qint64 chatType, qint64 page, qint64 timestamp)
{
    return sys::Dictionary::create({{idKey, text(id)}, {"last_timestamp", integer(timestamp)},
        {"time_type", 2}, {"chat_type", chatType}, {"page_size", 10}, {"cur_page", integer(page)}});
}

}  // namespace

sys::Error APIWrapper::errorWithCode(qint64 code, const QString &reason)
{
    return APIWrapperFrame::errorWithCode(kErrorDomain, code, reason);
}

qint64 APIWrapper::GETHTTP(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // A GET has no body: getUrl puts the parameters into the URL and send gets a null dictionary.
    // Without parameters the URL still gains its question mark, so "/purchase/teacherList.do" goes
    // out as "/purchase/teacherList.do?".
    return APIWrapperFrame::send(catalogue(), APIWrapperFrame::Transport::Get,
        APIWrapperFrame::getUrl(path, parameter), nullptr, std::move(success), std::move(failure),
        context);
}

qint64 APIWrapper::POSTHttp(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // A null parameter is allowed: send replaces it with an empty value, which is how the
    // endpoints without arguments call this.
    return APIWrapperFrame::send(catalogue(), APIWrapperFrame::Transport::Post, path, parameter,
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::POSTOnce(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // The calls that create a pay URL come through here. Moving one of them to post would lose the
    // transport's promise not to repeat the request.
    return APIWrapperFrame::send(catalogue(), APIWrapperFrame::Transport::OncePost, path, parameter,
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::POSTHttps(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return APIWrapperFrame::send(catalogue(), APIWrapperFrame::Transport::HttpsPost, path,
        parameter, std::move(success), std::move(failure), context);
}

qint64 APIWrapper::getCourseListWithTeacherID(
    const QString &teacherId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return post("/purchase/getTeacherCourse.do",
        sys::Dictionary::create({{"teacher_user_id", text(teacherId)}}), std::move(success),
        std::move(failure), context);
}

qint64 APIWrapper::getMoneyThreshold(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return post(
        "/purchase/moneyThreshold.do", nullptr, std::move(success), std::move(failure), context);
}

qint64 APIWrapper::createPayUrlWithID(const QString &teacherId, const QString &courseID,
    const QString &courseName, const sys::Decimal &hours, const QString &lessonWay,
    const sys::Decimal &payMoney, APISuccessBlock success, APIFailureBlock failure,
    QObject *context)
{
    // Hours and fee must stay decimals up to this point: passing them through a double would store
    // a value such as 0.1 only approximately.
    return POSTOnce("/purchase/createPayUrl.do",
        sys::Dictionary::create(
            {{"teacher_user_id", text(teacherId)}, {"course_id", text(courseID)},
                {"course_name", text(courseName)}, {"hours", text(hours.toString())},
                {"lesson_way", text(lessonWay)}, {"pay_money", text(payMoney.toString())}}),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::checkPayStatus(
    const QString &url, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // The pay URL is data inside the body, not the address of the request, which remains the fixed
    // path.
    return post("/purchase/checkPayStatus.do", sys::Dictionary::create({{"url", text(url)}}),
        std::move(success), std::move(failure), context);
}

void APIWrapper::teacherListSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    get("/purchase/teacherList.do", nullptr, std::move(success), std::move(failure), context);
}

void APIWrapper::teacherUnfinishedP2POrder(
    const QString &teacherId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // A null id leaves the key out and the request goes out with no parameter. An empty but
    // non-null string passes the isNull test and is sent as an empty id, so the two are not
    // interchangeable for callers.
    auto p = sys::Dictionary::create();
    if (!teacherId.isNull())
        p->set("teacher_user_id", teacherId);
    get("/purchase/unFinishList.do", p, std::move(success), std::move(failure), context);
}

void APIWrapper::purchaseDetail(
    const QString &purchaseId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // Same rule as for the teacher id above: only a null purchase id is left out, an empty one is
    // sent.
    auto p = sys::Dictionary::create();
    if (!purchaseId.isNull())
        p->set("purchase_id", purchaseId);
    get("/purchase/detail.do", p, std::move(success), std::move(failure), context);
}

qint64 APIWrapper::createSubmitPayUrlWithTimeLength(const sys::Decimal &timeLength,
    const sys::Decimal &payMoney, const QString &purchaseId, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    // Shares its path with the serial-number variant below. The body tells them apart: this one
    // carries "length", the other "serial_number", and both name the purchase and the fee.
    return POSTOnce("/purchase/createSubmitPayUrl.do",
        sys::Dictionary::create({{"purchase_id", text(purchaseId)},
            {"length", text(timeLength.toString())}, {"pay_money", text(payMoney.toString())}}),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::createSubmitPayUrlWithSerialNumber(const QString &serialNumber,
    const sys::Decimal &payMoney, const QString &purchaseId, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    return POSTOnce("/purchase/createSubmitPayUrl.do",
        sys::Dictionary::create({{"purchase_id", text(purchaseId)},
            {"serial_number", text(serialNumber)}, {"pay_money", text(payMoney.toString())}}),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::checkStatus(
    const QString &url, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // Unlike checkPayStatus this is a GET, so the URL being checked travels in the query. getUrl
    // looks for a question mark in the path alone, before adding parameters, so one inside the
    // checked URL does not affect how the query starts.
    return get("/purchase/checkStatus.do", sys::Dictionary::create({{"url", text(url)}}),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::getShareInfo(qint64 shareType, const QString &userNumber,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    auto p = sys::Dictionary::create({{"share_type", integer(shareType)}});
    // Type 6 with user number "42" sends only share_type, while type 3 with "42" also sends
    // user_number. A null number is left out for every type.
    if (shareType != kOwnShareType && !userNumber.isNull())
        NSDictionaryJsonObject::addObject(p, userNumber, "user_number");
    return post("/user/share.do", p, std::move(success), std::move(failure), context);
}

qint64 APIWrapper::setPermitChat(
    bool permit, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return post("/im/setPermitChat.do", sys::Dictionary::create({{"org_permit", flag(permit)}}),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::getPermitChatSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return post("/im/getPermitChat.do", nullptr, std::move(success), std::move(failure), context);
}

qint64 APIWrapper::pushAnalyze(const QString &cc, const QString &type, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    // The push channel is the fixed text "1", and "cc" is left out when null.
    auto p = sys::Dictionary::create({{"type", text(type)}, {"push_channel", "1"}});
    if (!cc.isNull())
        p->set("cc", cc);
    // The push report's server answers 1 for success; its address is absolute, so no account
    // host is put in front.
    const QString url = ZQDeployEnv::sharedInstance()->hostOrgApi() + QStringLiteral("/push/open");
    // Going through POSTHttp would apply success code 0 and swap the meaning of the answers. With
    // catalogue(1) a reply of 1 runs the success block and a reply of 0 the failure block, still
    // with this class's error domain.
    return APIWrapperFrame::send(catalogue(1), APIWrapperFrame::Transport::Post, url, p,
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::loginWithUserName(const QString &userName, const QString &pwd,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // The body holds the password, so the HTTPS transport is chosen here; the post helper would
    // send it by the ordinary one.
    return POSTHttps("/auth/login.do",
        sys::Dictionary::create({{"mobile", text(userName)}, {"password", text(pwd)}}),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::getInfoWithEname(
    const QString &ename, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // The name is sent under "mobile", whereas the group calls below send theirs under
    // "im_group_id".
    return post("/user/infoByIM", sys::Dictionary::create({{"mobile", text(ename)}}),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::getGroupInfoWithEname(
    const QString &ename, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return post("/im/groupInfo", sys::Dictionary::create({{"im_group_id", text(ename)}}),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::getGroupMemberWithEname(
    const QString &ename, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return post("/im/groupMember", sys::Dictionary::create({{"im_group_id", text(ename)}}),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::destroyGroupWithEname(
    const QString &ename, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return post("/im/delMember", sys::Dictionary::create({{"im_group_id", text(ename)}}),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::setGroupDNDWithEname(const QString &ename, bool status, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    return post("/im/setGroupDND",
        sys::Dictionary::create({{"im_group_id", text(ename)}, {"status", flag(status)}}),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::getHisttoryMessage(const QString &chatName, qint64 page, qint64 timestamp,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // Chat type 1 goes with "chat_easemob_name".
    return post("/im/history", history("chat_easemob_name", chatName, 1, page, timestamp),
        std::move(success), std::move(failure), context);
}

qint64 APIWrapper::getGroupHisttoryMessage(const QString &groupId, qint64 page, qint64 timestamp,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // Chat type 2 goes with "group_id", on the same path as the single chat; the key and the type
    // have to change together.
    return post("/im/history", history("group_id", groupId, 2, page, timestamp), std::move(success),
        std::move(failure), context);
}

qint64 APIWrapper::updateRemarkName(const QString &userId, qint64 type, const QString &remarkName,
    std::function<void()> success, std::function<void(const sys::Error &)> failure,
    QObject *context)
{
    ZQIMManagerInterface *im = ZQIMManagerInterface::shareInstance();
    // toLongLong gives 0 for text that is not a number, so a malformed id is looked up as user 0
    // instead of being rejected here.
    const std::shared_ptr<User> user = im ? im->getUser(userId.toLongLong(), type) : nullptr;
    // A missing facade and an unknown user give the caller the same error; only the log tells them
    // apart. The failure block runs before this method returns, so callers must be ready for an
    // immediate answer.
    if (!user) {
        if (!im)
            sys::logWarning("app", "remark name asked without an IM facade");
        if (failure)
            failure(errorWithCode(kUnknownUserCode, kUnknownUserText));
        return 0;
    }
    // A null guard alone cannot tell "no context was given" from "the context was destroyed", so
    // the first case is remembered separately.
    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    im->setRemarkName(remarkName, user, context,
        [hasContext, guard, success = std::move(success), failure = std::move(failure)](
            const QString &, qint64 code, const QString &message) {
            // Once a given context is gone, neither block runs, since they may refer to it.
            // Without a context the answer is always passed on.
            if (hasContext && !guard)
                return;
            if (code == 0) {
                if (success)
                    success();
            } else if (failure) {
                // Any code but 0 is a failure; the facade's code and message are kept, rewrapped
                // in this class's domain.
                failure(errorWithCode(code, message));
            }
        });
    return 0;
}
