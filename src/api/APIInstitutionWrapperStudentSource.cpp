// Student source endpoints of the institution catalogue.
#include "api/APIInstitutionWrapper.h"
#include "api/APIParameters.h"

using namespace APIParameters;

// Both ids are strings here and are posted under their own names. Being of one type, they can be
// swapped without a complaint from the compiler.
void APIInstitutionWrapper::grabStudentWithPurchaseId(const QString &purchaseId,
    const QString &teacherId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/rtb/bid.do",
        sys::Dictionary::create({{"purchaseId", text(purchaseId)}, {"teacherId", text(teacherId)}}),
        std::move(success), std::move(failure), context);
}

// textContent is posted as "text" and voiceStorageId as "storageId". A parameter named text would
// hide the helper text() that wraps the values below, so the longer argument name has to stay.
void APIInstitutionWrapper::sendMsgToStudentWithPurchaseId(const QString &purchaseId,
    const QString &teacherId, const QString &textContent, const QString &voiceUrl, qint64 voiceLen,
    const QString &voiceStorageId, APISuccessBlock success, APIFailureBlock failure,
    QObject *context)
{
    // All six always travel: a text message sends "" for the voice values and 0 as length.
    POSTHttp("app/rtb/sendMsg.do",
        sys::Dictionary::create({{"purchaseId", text(purchaseId)}, {"teacherId", text(teacherId)},
            {"text", text(textContent)}, {"voiceUrl", text(voiceUrl)},
            {"voiceLen", integer(voiceLen)}, {"storageId", text(voiceStorageId)}}),
        std::move(success), std::move(failure), context);
}

// The reason is a number posted as "reason" and the free text goes beside it; both are sent
// whether or not the text is filled in.
void APIInstitutionWrapper::grabStudentFeedbackWithPurchaseId(const QString &purchaseId,
    const QString &teacherId, qint64 reasonId, const QString &textContent, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/rtb/feedback.do",
        sys::Dictionary::create({{"purchaseId", text(purchaseId)}, {"teacherId", text(teacherId)},
            {"reason", integer(reasonId)}, {"text", text(textContent)}}),
        std::move(success), std::move(failure), context);
}

// The switch travels as the word "true" or "false", not through flag() like the boolean parameters
// of the message and course calls. Changing it to flag() could change what the endpoint receives.
void APIInstitutionWrapper::setReceivePushStudent(
    bool receive, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/rtb/setReceivePush.do",
        sys::Dictionary::create({{"push", receive ? "true" : "false"}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::opportunityPendingWithSuccess(
    APISuccessBlock success, APIFailureBlock failue, QObject *context)
{
    POSTHttp("app/recommend/pending2.do", nullptr, std::move(success), std::move(failue), context);
}

// Returns the number from POSTHttp so that the caller can refer to this request later;
// opportunityPendingWithSuccess has no such result.
qint64 APIInstitutionWrapper::opportunityListWithPage(
    qint64 page, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return POSTHttp("app/recommend/list2.do", sys::Dictionary::create({{"page", integer(page)}}),
        std::move(success), std::move(failure), context);
}

// The id is posted as "dispatch_id", the key that the reject and call operations use too.
void APIInstitutionWrapper::opportunityAcceptWithDispathId(
    qint64 dispatchId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/recommend/accept2.do",
        sys::Dictionary::create({{"dispatch_id", integer(dispatchId)}}), std::move(success),
        std::move(failure), context);
}

// The type only picks the path and is not sent. Type 3 reports a timeout through timeOut.do; any
// other value, such as 1, is posted to reject2.do as a rejection.
void APIInstitutionWrapper::opportunityRejectWithDispatchId(qint64 dispatchId, qint64 type,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp(type == 3 ? QStringLiteral("app/recommend/timeOut.do")
                       : QStringLiteral("app/recommend/reject2.do"),
        sys::Dictionary::create({{"dispatch_id", integer(dispatchId)}}), std::move(success),
        std::move(failure), context);
}

// Page and size are sent on every call, so the caller must keep the size constant while paging or
// the pages will not line up.
void APIInstitutionWrapper::dataSourceOfStudentWithPage(qint64 page, qint64 pageSize,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/recommend/opportunityList.do",
        sys::Dictionary::create({{"page", integer(page)}, {"pageSize", integer(pageSize)}}),
        std::move(success), std::move(failure), context);
}

// The key identifies one entry and is the kind of value opportunityThridCallWithKey takes as well.
void APIInstitutionWrapper::dataSourceOfStudentDetailWithKey(
    const QString &key, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/recommend/opportunityDetail.do", sys::Dictionary::create({{"key", text(key)}}),
        std::move(success), std::move(failure), context);
}

// A null time leaves "time" out and posts an empty dictionary.
qint64 APIInstitutionWrapper::getOpportunityRemindWithTime(
    const QString &time, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    auto p = sys::Dictionary::create();
    // Only null counts as absent: an empty string is still sent, unlike in
    // getOrgCommentWithPre_time, which leaves blank times out too.
    if (!time.isNull())
        p->set("time", time);
    return POSTHttp(
        "app/recommend/opportunityRemind.do", p, std::move(success), std::move(failure), context);
}

// Calls by dispatch id, while opportunityThridCallWithKey below calls by key on another path. The
// id is posted as decimal text, so 42 becomes "42", where accept and reject pass it through
// integer().
qint64 APIInstitutionWrapper::opportunityThridCallWithNumber(const QString &number,
    qint64 dispatchId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // isEmpty() is true for null as well as for "", so "useMobile" is always present and holds a
    // non-null string.
    return POSTHttp("app/recommend/call.do",
        sys::Dictionary::create({{"useMobile", number.isEmpty() ? QStringLiteral("") : number},
            {"dispatch_id", QString::number(dispatchId)}}),
        std::move(success), std::move(failure), context);
}

qint64 APIInstitutionWrapper::opportunityThridCallWithKey(
    const QString &key, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return POSTHttp("app/recommend/opportunityCall.do",
        sys::Dictionary::create({{"key", text(key)}}), std::move(success), std::move(failure),
        context);
}

// Takes the key and the mobile number together and drops the value of POSTHttp, so the caller gets
// no number back, in contrast to the two call operations above.
void APIInstitutionWrapper::netWorkGetVirtualCallNumber(const QString &key, const QString &mobile,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/recommend/opportunityNewCall.do",
        sys::Dictionary::create({{"key", text(key)}, {"mobile", text(mobile)}}), std::move(success),
        std::move(failure), context);
}
