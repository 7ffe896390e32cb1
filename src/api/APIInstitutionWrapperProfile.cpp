// Profile, review, home and statistics endpoints of the institution catalogue.
#include "api/APIInstitutionWrapper.h"
#include "api/APIParameters.h"
#include "api/NSStringutils.h"

using namespace APIParameters;

void APIInstitutionWrapper::createOrgTask(const sys::DictionaryPtr &param, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    // Lower-case "orginfo", unlike the certification paths: the server's own spelling.
    POSTHttp("app/orginfo/save.do", param, std::move(success), std::move(failure), context);
}

// The level is a string and is sent as given; choosing a valid one is left to the caller.
void APIInstitutionWrapper::getAllClassTypeWithLevel(
    const QString &level, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("api/getSubjectList.do", sys::Dictionary::create({{"level", text(level)}}),
        std::move(success), std::move(failure), context);
}

// Pages by cursor: the caller passes the position to continue from, and it is posted as
// "next_cursor". Nothing is remembered between calls.
void APIInstitutionWrapper::getOrgStuCommentListWithType(qint64 type, qint64 nextCursor,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("service/getCommentContent.do",
        sys::Dictionary::create({{"type", integer(type)}, {"next_cursor", integer(nextCursor)}}),
        std::move(success), std::move(failure), context);
}

// The id is posted under "comment_id", with the underscore, as in
// orgDeleteInviteCommentWithComment_id.
void APIInstitutionWrapper::orgReplyStuCommentWithComment_id(const QString &commentId,
    const QString &info, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("service/repStuComment.do",
        sys::Dictionary::create({{"comment_id", text(commentId)}, {"info", text(info)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::orgDeleteInviteCommentWithComment_id(
    const QString &commentId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("service/delInviteComment.do",
        sys::Dictionary::create({{"comment_id", text(commentId)}}), std::move(success),
        std::move(failure), context);
}

// The time is optional. A null or blank preTime leaves the key out and an empty dictionary is
// posted, so the endpoint sees no "pre_time" at all instead of an empty one.
void APIInstitutionWrapper::getOrgCommentWithPre_time(
    const QString &preTime, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    auto p = sys::Dictionary::create();
    // Null is tested first, so isBlankString is asked only about a string that exists.
    if (!preTime.isNull() && !NSStringutils::isBlankString(preTime))
        p->set("pre_time", preTime);
    POSTHttp("service/getCommentNum.do", p, std::move(success), std::move(failure), context);
}

// Hands back the number POSTHttp returns, where the other operations in this group drop it. Keep
// the return when changing the call, or the caller loses its handle on the result of this one.
qint64 APIInstitutionWrapper::homeGetDataWithSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return POSTHttp("service/getData.do", nullptr, std::move(success), std::move(failure), context);
}

// The position is fixed at 124 in the call, so a caller cannot ask for banners of another place.
void APIInstitutionWrapper::getBannerInfoSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("service/getAdInfo.do", sys::Dictionary::create({{"ad_pos", 124}}), std::move(success),
        std::move(failure), context);
}

// The one operation in this group that goes through GETHTTP; it passes no parameters.
void APIInstitutionWrapper::getTeacherCourseInfoSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    GETHTTP("app/vexil/auth.do", nullptr, std::move(success), std::move(failure), context);
}

// The type selects the path and is not posted itself. Type 1 goes to orgPv.do and every other
// value, 0 or 2 alike, to orgUv.do, so an unexpected type gives visitor figures and not an error.
void APIInstitutionWrapper::dataAnalysisWithType(qint64 type, const QString &range,
    const QString &unit, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp(type == 1 ? QStringLiteral("/service/orgPv.do") : QStringLiteral("/service/orgUv.do"),
        sys::Dictionary::create({{"range", text(range)}, {"unit", text(unit)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::dataAnalysisSourceUvWithRange(
    const QString &range, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("/service/orgSourceUv.do", sys::Dictionary::create({{"range", text(range)}}),
        std::move(success), std::move(failure), context);
}

// Adds paging to the range; the same range has to be passed for each page, since it is not kept
// here.
void APIInstitutionWrapper::dataAnalysisDetailPvWithRange(const QString &range, qint64 page,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("/service/orgDetailPv.do",
        sys::Dictionary::create({{"range", text(range)}, {"page", integer(page)}}),
        std::move(success), std::move(failure), context);
}
