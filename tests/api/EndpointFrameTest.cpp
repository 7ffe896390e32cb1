// The frame the three catalogues share: GET URLs, the envelope mapped to one block, error
// domains, the code-11 rule, cancellation, the push report's rule, the remark name through the
// IM facade and the order-centre address.
#include "api/APIInstitutionWrapper.h"
#include "api/APITeacherWrapper.h"
#include "api/APIWrapper.h"
#include "api/EndpointTestSupport.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQIMManagerInterface.h"
#include "support/TestSupport.h"
#include "sys/Json.h"

#include <QUrlQuery>

using apitest::BlockRecord;
using testsupport::Reply;

// The IM store's user, as far as these tests need one.
class User {
public:
    // Set by FakeIM::getUser to the id that was asked for. The class stays outside the unnamed
    // namespace because FakeIM's overrides have to name the same User type as the interface they
    // implement.
    qint64 id = 0;
};

namespace {

// The fallback reason for an answer that has no "msg" and for calls that got no usable answer at
// all. A "msg" that is present but empty is kept as empty and does not turn into this text.
const QString kNoNetwork = QStringLiteral("现在连不上网络，请稍后重试");

class EndpointFrameTest : public apitest::EndpointTest {
protected:
    // Names no method, since the tests answer both POST endpoints and the GET of
    // /app/vexil/auth.do through this helper.
    void reply(const QString &path, const Reply &r) { _server.routeReply("", path, r); }
};

TEST(EndpointUrl, GetUrlsEndInQuestionMarkOrAmpersand)
{
    // The result can be extended directly: the common parameters follow with a leading "&", so a
    // GET without parameters goes out as "auth.do?&api=...".
    EXPECT_EQ(APIWrapperFrame::getUrl("https://h/app/vexil/auth.do", nullptr),
        QStringLiteral("https://h/app/vexil/auth.do?"));
    // An empty dictionary gives the same URL as a null one.
    EXPECT_EQ(APIWrapperFrame::getUrl("https://h/a.do", sys::Dictionary::create()),
        QStringLiteral("https://h/a.do?"));
    // Each pair is written as key=value followed by "&", with the value percent-encoded, so the
    // space in "a b" becomes %20.
    EXPECT_EQ(APIWrapperFrame::getUrl("https://h/a.do", sys::Dictionary::create({{"q", "a b"}})),
        QStringLiteral("https://h/a.do?q=a%20b&"));
    EXPECT_EQ(APIWrapperFrame::getUrl("https://h/a.do?x=1", sys::Dictionary::create({{"n", 5}})),
        QStringLiteral("https://h/a.do?x=1n=5&"));
    // joinBase puts in its own slash without looking at the path. Paths that begin with "/"
    // therefore go out with "//", which the endpoint table expects for them.
    EXPECT_EQ(APIWrapperFrame::joinBase("https://h", "/service/advise.do"),
        QStringLiteral("https://h//service/advise.do"));
}

TEST(EndpointErrors, EachCatalogueHasItsDomainAndTheReasonAsFailureReason)
{
    // The domains are spelled out here instead of using the kErrorDomain constants, so a changed
    // constant fails this test.
    const std::vector<std::pair<sys::Error, QString>> cases = {
        {APIInstitutionWrapper::errorWithCode(5, "余额不足"), "APIInstitutionWrapper"},
        {APIWrapper::errorWithCode(5, "余额不足"), "APIWrapper"},
        {APITeacherWrapper::errorWithCode(5, "余额不足"), "APITeacherWrapper"},
    };
    for (const auto &[error, domain] : cases) {
        EXPECT_EQ(error.domain, domain);
        EXPECT_EQ(error.code, 5);
        EXPECT_EQ(error.failureReason, QStringLiteral("余额不足"));
        EXPECT_EQ(NSErrorAPIResponse::reason(error), QStringLiteral("余额不足"));
    }
    const sys::Error none = APIInstitutionWrapper::errorWithCode(-7, QString());
    // A null reason is stored as an empty string that is not null, so callers can tell it from an
    // error whose reason was never set.
    EXPECT_FALSE(none.failureReason.isNull());
    EXPECT_TRUE(none.failureReason.isEmpty());
}

TEST_F(EndpointFrameTest, EnvelopesMapToExactlyOneBlock)
{
    // One server answer and the outcome expected from it. The code and reason are compared only
    // when success is false, and dataJson only when it is true.
    struct Case {
        const char *name;
        Reply reply;
        bool teacher;
        bool success;
        qint64 code;
        QString reason;
        QString dataJson;  // the data handed to success, as JSON ("" for none)
    };
    // The code may be a number or a string: "0" counts as success. JSON without a code fails with
    // -100, while an empty body, an HTML page or a dropped connection fails with -1. The teacher
    // catalogue hands over only data.info, so {"info": {"t": 2}, "x": 1} arrives as {"t":2}, and
    // data without "info" arrives as nil, still through the success block.
    const std::vector<Case> cases = {
        {"data", Reply::json(R"({"code": 0, "data": {"a": 1}})"), false, true, 0, "", R"({"a":1})"},
        {"noData", Reply::json(R"({"code": 0})"), false, true, 0, "", ""},
        {"nullData", Reply::json(R"({"code": 0, "data": null})"), false, true, 0, "", ""},
        {"arrayData", Reply::json(R"({"code": "0", "data": [1, 2]})"), false, true, 0, "", "[1,2]"},
        {"statusOnly", Reply::json(R"({"status": 200})"), false, false, -100, kNoNetwork, ""},
        {"emptyMsg", Reply::json(R"({"code": 5, "msg": ""})"), false, false, 5, "", ""},
        {"noMsg", Reply::json(R"({"code": 5})"), false, false, 5, kNoNetwork, ""},
        {"serverMsg", Reply::json(R"({"code": 20001, "msg": "余额不足"})"), false, false, 20001,
            "余额不足", ""},
        {"emptyBody", Reply::json(""), false, false, -1, kNoNetwork, ""},
        {"html", Reply::text("<html/>", 502), false, false, -1, kNoNetwork, ""},
        {"dropped", Reply::drop(), false, false, -1, kNoNetwork, ""},
        {"teacherInfo", Reply::json(R"({"code": 0, "data": {"info": {"t": 2}, "x": 1}})"), true,
            true, 0, "", R"({"t":2})"},
        {"teacherNoInfo", Reply::json(R"({"code": 0, "data": {"x": 1}})"), true, true, 0, "", ""},
        {"teacherError", Reply::json(R"({"code": 7, "msg": "no"})"), true, false, 7, "no", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own path, so no answer is shared between cases. The path has no
        // leading slash because the base is joined with one; the route is registered with it.
        const QString path = QStringLiteral("e/%1.do").arg(QLatin1String(c.name));
        reply(QStringLiteral("/") + path, c.reply);
        BlockRecord record;
        if (c.teacher) {
            APITeacherWrapper::POSTHttp(
                path, nullptr, successInto(&record), failureInto(&record), &_context);
        } else {
            APIInstitutionWrapper::POSTHttp(
                path, nullptr, successInto(&record), failureInto(&record), &_context);
        }
        ASSERT_TRUE(waitFor(record));
        // waitFor returns at the first call, so pending events are run once more to let a wrongly
        // repeated or second block show up in the count.
        testsupport::processEvents();
        EXPECT_EQ(record.calls(), 1);
        EXPECT_EQ(record.successes == 1, c.success);
        if (c.success) {
            // Nil data is mapped to a null string, which compares equal to the empty dataJson of
            // the cases that expect no data.
            EXPECT_EQ(record.data.isNil() ? QString() : sys::Json::serialize(record.data),
                c.dataJson.isEmpty() ? QString() : c.dataJson);
        } else {
            EXPECT_EQ(record.error.domain,
                c.teacher ? APITeacherWrapper::kErrorDomain : APIInstitutionWrapper::kErrorDomain);
            EXPECT_EQ(record.error.code, c.code);
            EXPECT_EQ(record.error.failureReason, c.reason);
        }
    }
}

TEST_F(EndpointFrameTest, CodeElevenSignsOutOnlyOnTheInstitutionFormPost)
{
    // This one route answers two calls below: the form post, whose path starts with a slash, and
    // POSTHttps, whose path does not.
    reply("/service/advise.do", Reply::json(R"({"code": 11, "msg": "权限已变更"})"));
    reply("/app/vexil/auth.do", Reply::json(R"({"code": 11, "msg": "权限已变更"})"));
    reply("/app/purchase/moneyThreshold.do", Reply::json(R"({"code": 11, "msg": "x"})"));
    reply("/im/cardInfo", Reply::json(R"({"code": 11, "msg": "x"})"));
    std::vector<sys::Error> handled;
    APIInstitutionWrapper::setAuthorityChangedHandler(
        [&handled](const sys::Error &error) { handled.push_back(error); });

    BlockRecord post;
    APIInstitutionWrapper::feedBackWithContent(
        "x", successInto(&post), failureInto(&post), &_context);
    // Waits for the handler and not for the record, because neither of the caller's blocks is
    // called when the handler takes the error.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !handled.empty(); }));
    EXPECT_EQ(handled.front().code, 11);
    EXPECT_EQ(handled.front().domain, APIInstitutionWrapper::kErrorDomain);
    EXPECT_EQ(NSErrorAPIResponse::reason(handled.front()), QStringLiteral("权限已变更"));

    // Everywhere else code 11 is an ordinary failure.
    std::vector<BlockRecord> others(4);
    APIInstitutionWrapper::getTeacherCourseInfoSuccess(
        successInto(&others[0]), failureInto(&others[0]), &_context);
    // The same path as the post that signed out, sent through POSTHttps, which shows that the rule
    // belongs to the way of sending and not to the address.
    APIInstitutionWrapper::POSTHttps(
        "service/advise.do", nullptr, successInto(&others[1]), failureInto(&others[1]), &_context);
    APIWrapper::getMoneyThreshold(successInto(&others[2]), failureInto(&others[2]), &_context);
    APITeacherWrapper::getChatCardInfoWithUrl(
        "u", successInto(&others[3]), failureInto(&others[3]), &_context);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return std::all_of(
            others.begin(), others.end(), [](const BlockRecord &r) { return r.calls() > 0; });
    }));
    for (const BlockRecord &r : others) {
        EXPECT_EQ(r.failures, 1);
        EXPECT_EQ(r.error.code, 11);
    }
    EXPECT_EQ(post.calls(), 0) << "the signed-out caller hears nothing";
    // Still the single entry from the form post: none of the four other answers reached the
    // handler.
    EXPECT_EQ(handled.size(), 1u);

    // Without the account layer's handler the caller still hears back.
    APIInstitutionWrapper::setAuthorityChangedHandler(nullptr);
    BlockRecord unhandled;
    APIInstitutionWrapper::feedBackWithContent(
        "x", successInto(&unhandled), failureInto(&unhandled), &_context);
    ASSERT_TRUE(waitFor(unhandled));
    EXPECT_EQ(unhandled.failures, 1);
    EXPECT_EQ(unhandled.error.code, 11);
}

TEST_F(EndpointFrameTest, CodeElevenForASessionEndedMeanwhileIsOnlyItsCallersFailure)
{
    // The server ends a session at its sign-out, so a request that left with it and is answered
    // afterwards gets code 11: the account signed out (or in again) already, and nothing is
    // signed out a second time. The same answer to the session of the moment still is.
    Reply late = Reply::json(R"({"code": 11, "msg": "登录已失效，请重新登录"})");
    // The delay leaves time to change the account's token while the request is still unanswered.
    late.delayMs = 300;
    reply("/service/advise.do", late);
    std::vector<sys::Error> handled;
    APIInstitutionWrapper::setAuthorityChangedHandler(
        [&handled](const sys::Error &error) { handled.push_back(error); });
    // The two states a session can be in when its old answer arrives: signed out, and signed in
    // again under another token.
    for (const QString &sessionAfter : {QString(), QStringLiteral("tok-2")}) {
        _account->token = QStringLiteral("tok");
        BlockRecord post;
        APIInstitutionWrapper::feedBackWithContent(
            "x", successInto(&post), failureInto(&post), &_context);
        // The token may change only after the server has the request; changed earlier, the request
        // could leave with the new token and the case would test nothing.
        ASSERT_TRUE(testsupport::waitUntil([this] { return _server.requestCount() > 0; }));
        _account->token = sessionAfter;
        ASSERT_TRUE(waitFor(post));
        EXPECT_EQ(post.failures, 1);
        EXPECT_EQ(post.error.code, 11);
        EXPECT_TRUE(handled.empty()) << qPrintable(sessionAfter);
        // Resets the count, so that the wait in the next round cannot be satisfied by this round's
        // request.
        _server.clearRequests();
    }
    // The token stays the same from sending to answer this time, so the handler is called and the
    // caller's blocks are not.
    _account->token = QStringLiteral("tok");
    BlockRecord current;
    APIInstitutionWrapper::feedBackWithContent(
        "x", successInto(&current), failureInto(&current), &_context);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !handled.empty(); }));
    EXPECT_EQ(current.calls(), 0);
}

TEST_F(EndpointFrameTest, CancelledOrAbandonedCallsReachNeitherBlock)
{
    Reply slow = Reply::json(R"({"code": 0, "data": {}})");
    // Long enough for the cancellation and the destruction below to happen before the answer.
    slow.delayMs = 300;
    reply("/app/recommend/list2.do", slow);
    BlockRecord cancelled;
    const qint64 id = APIInstitutionWrapper::opportunityListWithPage(
        1, successInto(&cancelled), failureInto(&cancelled), &_context);
    EXPECT_GT(id, 0);
    APIInstitutionWrapper::cancelRequestWithID(id);
    APIInstitutionWrapper::cancelRequestWithID(id + 100000);  // unknown: nothing happens

    BlockRecord abandoned;
    // The context object stands for a screen that is closed while its request runs. Destroying it
    // must silence the blocks without any cancel call.
    auto screen = std::make_unique<QObject>();
    APIInstitutionWrapper::opportunityListWithPage(
        1, successInto(&abandoned), failureInto(&abandoned), screen.get());
    screen.reset();

    // A later call on the same slow path finishes after both would have.
    BlockRecord witness;
    APIInstitutionWrapper::opportunityListWithPage(
        1, successInto(&witness), failureInto(&witness), &_context);
    ASSERT_TRUE(waitFor(witness));
    testsupport::processEvents();
    EXPECT_EQ(witness.successes, 1);
    EXPECT_EQ(cancelled.calls(), 0);
    EXPECT_EQ(abandoned.calls(), 0);
}

TEST_F(EndpointFrameTest, PushReportSucceedsOnCodeOneOnly)
{
    // The route captures this by reference and reads it at each request, so one route serves both
    // rounds.
    int answer = 0;
    _server.route("POST", "/push/open", [&answer](const testsupport::RecordedRequest &) {
        return Reply::json(
            QStringLiteral(R"({"code": %1, "data": {"n": 3}})").arg(answer).toUtf8());
    });
    // The reverse of the usual envelope: here 1 is success and 0 is failure, and the failure still
    // reports the server's code 0.
    for (const auto &[code, success] : std::vector<std::pair<int, bool>>{{1, true}, {0, false}}) {
        SCOPED_TRACE(code);
        answer = code;
        BlockRecord record;
        // Passes no context object; the blocks must be called all the same.
        APIWrapper::pushAnalyze("cc", "open", successInto(&record), failureInto(&record), nullptr);
        ASSERT_TRUE(waitFor(record));
        EXPECT_EQ(record.successes == 1, success);
        if (success) {
            EXPECT_EQ(NSDictionaryJsonObject::integerValueForKey(record.data, "n", 0), 3);
        } else {
            EXPECT_EQ(record.error.domain, APIWrapper::kErrorDomain);
            EXPECT_EQ(record.error.code, 0);
            EXPECT_EQ(record.error.failureReason, kNoNetwork);
        }
    }
}

// An IM facade that knows one user and answers remark names with a scripted code.
class FakeIM : public ZQIMManagerInterface {
public:
    qint64 knownId = 42;
    qint64 answerCode = 0;
    std::vector<std::pair<qint64, qint64>> lookups;
    QString remark;

    std::shared_ptr<User> getUser(qint64 userId, qint64 role) override
    {
        // Recorded before the id is checked, so failed lookups can be inspected too.
        lookups.emplace_back(userId, role);
        if (userId != knownId)
            return nullptr;
        auto user = std::make_shared<User>();
        user->id = userId;
        return user;
    }
    void setRemarkName(const QString &remarkName, const std::shared_ptr<User> &, QObject *,
        RemarkCallback callback) override
    {
        remark = remarkName;
        // Called before setRemarkName returns, which lets the test check the counters right after
        // each run without waiting.
        callback(remarkName, answerCode, answerCode == 0 ? QString() : QStringLiteral("太长"));
    }
};

TEST_F(EndpointFrameTest, RemarkNameGoesThroughTheIMFacade)
{
    FakeIM im;
    int successes = 0;
    std::vector<sys::Error> failures;
    // Sets the facade's next answer, then makes the call. The result is 0 in the runs checked
    // below, as no request of the catalogue's own is started.
    auto run = [&](const QString &userId, qint64 code) {
        im.answerCode = code;
        return APIWrapper::updateRemarkName(
            userId, 2, "小王", [&successes] { ++successes; },
            [&failures](const sys::Error &error) { failures.push_back(error); }, &_context);
    };

    // No facade installed yet: no user can be had.
    EXPECT_EQ(run("42", 0), 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].code, APIWrapper::kUnknownUserCode);

    ZQIMManagerInterface::setProvider([&im] { return &im; });
    // The largest signed 64-bit value: the id must survive the conversion from text exactly, which
    // the recorded lookup confirms.
    EXPECT_EQ(run("9223372036854775807", 0), 0);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[1].code, -2000);
    EXPECT_EQ(failures[1].failureReason, QStringLiteral("不存在的用户，请重试"));
    EXPECT_EQ(im.lookups.back(), std::make_pair(qint64(9223372036854775807LL), qint64(2)));

    EXPECT_EQ(run("42", 0), 0);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(im.remark, QStringLiteral("小王"));

    // A refusal by the facade passes its own code and reason on to the failure block, under the
    // catalogue's domain.
    run("42", 30001);
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[2].domain, APIWrapper::kErrorDomain);
    EXPECT_EQ(failures[2].code, 30001);
    EXPECT_EQ(failures[2].failureReason, QStringLiteral("太长"));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(_server.requestCount(), 0) << "no request of its own";
    // The provider refers to the local facade, so it is removed before that object goes away.
    ZQIMManagerInterface::setProvider(nullptr);
}

TEST_F(EndpointFrameTest, OrderCentreAddressEncodesWhatItInserts)
{
    // Each of these characters would break the address if inserted as is: "&" and "=" would split
    // the value and "#" would start a fragment.
    _account->token = QStringLiteral("a&b=c#d");
    // The second id is 2^33 + 1; cut to 32 bits it would become 1.
    const QString address = APIInstitutionWrapper::getOrderDetailUrl("p 1&x", 8589934593LL);
    EXPECT_TRUE(address.startsWith(base() + QStringLiteral("/service/jumpOrderCenter.do?")));
    const QUrlQuery query(QUrl(address).query());
    // Exactly four: an unescaped "&" in the purchase id or the token would add items.
    EXPECT_EQ(query.queryItems().size(), 4);
    // Full decoding is needed because the default form leaves an escaped "&" as %26.
    EXPECT_EQ(query.queryItemValue("purchaseId", QUrl::FullyDecoded), QStringLiteral("p 1&x"));
    EXPECT_EQ(query.queryItemValue("tid"), QStringLiteral("8589934593"));
    EXPECT_EQ(query.queryItemValue("auth_token", QUrl::FullyDecoded), QStringLiteral("a&b=c#d"));
    EXPECT_EQ(query.queryItemValue("uuid"), QStringLiteral("UUID-1"));

    _account->token = QString();
    EXPECT_TRUE(APIInstitutionWrapper::getOrderDetailUrl("1", 2).contains(
        QStringLiteral("&auth_token=%28null%29&")));
}

}  // namespace
