/*
 * Checks how a server reply, a failed exchange or a bare code becomes an HTTPResult, and which
 * code, reason and payload are then read from it. Most tests pass JSON through one helper that
 * builds a request and a result without any network. The institution and teacher readings look at
 * the same reply by their own rules, so they are compared side by side. The last tests cover the
 * error and dictionary helpers on their own.
 */
#include "api/HTTPRequest.h"
#include "api/HTTPResult.h"
#include "api/NSDictionaryAPIResponse.h"
#include "api/NSErrorAPIResponse.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

namespace {

const QString kEnvelopeNoNetwork = QStringLiteral("现在连不上网络，请稍后重试");

// Builds a result as if the exchange had succeeded, with an empty error. The containers are parsed
// as mutable because a test later changes the reply's message in place.
HTTPResult resultFor(const QByteArray &json, bool raw = false)
{
    auto request = HTTPRequest::initWithUrl(QStringLiteral("https://h/app/x.do"), 0);
    request->setIsData(raw);
    const sys::Value reply = sys::Json::parse(json, {.mutableContainers = true});
    return HTTPResult(*request, reply, sys::Error());
}

TEST(ResultEnvelope, CodesAndReasonsOfTheEnvelopeShapes)
{
    struct Case {
        const char *json;
        qint64 code;
        qint64 institutionCode;
        QString reason;
        QString institutionReason;
    };
    // The two code readings part on "status": 200 reads as code 0 and 404 as 404, while the
    // institution code needs "code" and gives -100 without it. The reasons part on an empty
    // message: the general one falls back to the no-network text, the institution one keeps the
    // empty string. A code sent as the string "12" reads as the number 12.
    const std::vector<Case> cases = {
        {R"({"code": 0, "msg": "", "data": {"k": 1}})", 0, 0, kEnvelopeNoNetwork,
            QStringLiteral("")},
        {R"({"code": 0, "msg": "ok"})", 0, 0, QStringLiteral("ok"), QStringLiteral("ok")},
        {R"({"code": "12", "msg": "bad"})", 12, 12, QStringLiteral("bad"), QStringLiteral("bad")},
        {R"({"code": 5})", 5, 5, kEnvelopeNoNetwork, kEnvelopeNoNetwork},
        {R"({"status": 200})", 0, -100, kEnvelopeNoNetwork, kEnvelopeNoNetwork},
        {R"({"status": 404, "msg": "gone"})", 404, -100, QStringLiteral("gone"),
            QStringLiteral("gone")},
        {R"({"msg": "no code"})", -100, -100, QStringLiteral("no code"), QStringLiteral("no code")},
        {R"({})", -100, -100, kEnvelopeNoNetwork, kEnvelopeNoNetwork},
        {R"([1, 2])", -100, -100, kEnvelopeNoNetwork, kEnvelopeNoNetwork},
        {R"({"code": 900006, "msg": "elsewhere"})", 900006, 900006, QStringLiteral("elsewhere"),
            QStringLiteral("elsewhere")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const HTTPResult result = resultFor(c.json);
        EXPECT_EQ(result.code(), c.code);
        EXPECT_EQ(result.institution_code(), c.institutionCode);
        EXPECT_EQ(result.teacher_code(), c.institutionCode);
        EXPECT_EQ(result.reason(), c.reason);
        EXPECT_EQ(result.institution_reason(), c.institutionReason);
    }
}

TEST(ResultEnvelope, PayloadReadings)
{
    const HTTPResult institution = resultFor(R"({"code": 0, "data": {"list": [1]}})");
    EXPECT_EQ(institution.institution_data()["list"].array()->count(), 1);
    // The teacher payload is the "info" entry inside "data", so a reply without one reads as nil
    // even though "data" is there.
    EXPECT_TRUE(institution.teacher_data().isNil());
    const HTTPResult teacher = resultFor(R"({"code": 0, "data": {"info": {"name": "t"}}})");
    EXPECT_EQ(teacher.teacher_data()["name"].toString(), QStringLiteral("t"));
    const HTTPResult nullData = resultFor(R"({"code": 0, "data": null})");
    EXPECT_TRUE(nullData.institution_data().isNil());
}

// Downloaded content may happen to look like an envelope. With the data flag set, the bytes stay
// bytes and the code is 0, so a file's text cannot pass for the server code 900006.
TEST(ResultEnvelope, RawBytesNeverReadAsAServerCode)
{
    auto request = HTTPRequest::initWithUrl(QStringLiteral("https://h/file"), 0);
    request->setIsData(true);
    const HTTPResult raw(*request, sys::Value::bytes(R"({"code": 900006})"), sys::Error());
    EXPECT_TRUE(raw.data().isBytes());
    EXPECT_EQ(raw.code(), 0);
    // The same bytes for a parsed request are decoded.
    const HTTPResult parsed(*HTTPRequest::initWithUrl(QStringLiteral("https://h/x"), 0),
        sys::Value::bytes(R"({"code": 3})"), sys::Error());
    EXPECT_EQ(parsed.code(), 3);
}

TEST(ResultEnvelope, AFailedExchangeKeepsItsErrorAndReadsMinusOne)
{
    auto request = HTTPRequest::initWithUrl(QStringLiteral("https://h/x"), 1);
    request->setParameters(sys::Dictionary::create({{"a", 1}}));
    const sys::Error timeout(QStringLiteral("NSURLErrorDomain"), -1001, "timed out");
    const HTTPResult result(*request, sys::Value(), timeout);
    EXPECT_EQ(result.data(), sys::Json::parse(R"({"code": -1})"));
    EXPECT_EQ(result.code(), -1);
    EXPECT_EQ(result.originalError().code, -1001);
    EXPECT_EQ(result.parameters()["a"].toInt(), 1);
    EXPECT_EQ(result.url(), QStringLiteral("https://h/x"));
    EXPECT_EQ(result.taskID(), request->taskID());
}

TEST(ResultEnvelope, SyntheticResultOfTheQueue)
{
    auto request = HTTPRequest::initWithUrl(QStringLiteral("https://h/x"), 0);
    HTTPResult result(*request, 900006);
    EXPECT_EQ(result.code(), 900006);
    EXPECT_TRUE(result.originalError().is(NSErrorAPIResponse::kErrorDomain, 900006));
    // The message is set before any reason is read, because a reason is kept from its first
    // reading on. Writing through data() reaches the result's own dictionary, which the readings
    // below depend on.
    result.data().dictionary()->set(QStringLiteral("msg"), QStringLiteral("signed in elsewhere"));
    EXPECT_EQ(result.institution_code(), 900006);
    EXPECT_EQ(result.institution_reason(), QStringLiteral("signed in elsewhere"));
    EXPECT_EQ(result.reason(), QStringLiteral("signed in elsewhere"));
}

TEST(ResultEnvelope, ReasonIsKeptOnceComputed)
{
    const HTTPResult result = resultFor(R"({"code": 1, "msg": "first"})");
    EXPECT_EQ(result.reason(), QStringLiteral("first"));
    // The reply now says "second", but the reason read above was stored, so a later change to the
    // message does not alter it.
    result.data().dictionary()->set(QStringLiteral("msg"), QStringLiteral("second"));
    EXPECT_EQ(result.reason(), QStringLiteral("first"));
}

TEST(APIErrors, ReasonFallsBackFromFailureReasonToDescriptionToCode)
{
    // With no message given, the text is made from the code itself, here 42.
    EXPECT_EQ(NSErrorAPIResponse::reason(NSErrorAPIResponse::errorWithCode(42, QString())),
        QStringLiteral("异常错误，错误code：42"));
    const sys::Error withReason = NSErrorAPIResponse::errorWithCode(7, QStringLiteral("停机"));
    EXPECT_EQ(withReason.domain, QStringLiteral("CorvaNet"));
    EXPECT_EQ(withReason.failureReason, QStringLiteral("停机"));
    EXPECT_EQ(NSErrorAPIResponse::reason(withReason), QStringLiteral("停机"));
    // This error has a description but no failure reason, so the description is used before the
    // code text would be.
    const sys::Error described(QStringLiteral("NSURLErrorDomain"), -1009, "offline");
    EXPECT_EQ(NSErrorAPIResponse::reason(described), QStringLiteral("offline"));
}

TEST(APIErrors, DictionaryReadingsOfUploadReplies)
{
    EXPECT_FALSE(NSDictionaryAPIResponse::success(sys::Json::parse(R"({"message": "x"})")));
    // A missing code reads as 1, not 0, so an empty or malformed upload reply is never taken for a
    // success. The string "0" does count as success.
    EXPECT_EQ(NSDictionaryAPIResponse::code(sys::Json::parse(R"({})")), 1);
    EXPECT_TRUE(NSDictionaryAPIResponse::success(sys::Json::parse(R"({"code": "0"})")));
    // The result is read whatever the code says; here the code is 1 and the id is still returned.
    const sys::Value upload = sys::Json::parse(R"({"code": 1, "result": {"id": 9}})");
    EXPECT_EQ(NSDictionaryAPIResponse::result(upload)["id"].toInt(), 9);
    EXPECT_EQ(
        NSDictionaryAPIResponse::message(sys::Json::parse(R"({"message": "too big"})")).toString(),
        QStringLiteral("too big"));
}

}  // namespace
