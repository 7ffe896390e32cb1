/*
 * Checks how the payment client builds, signs and sends a request and how it reads the answer. The
 * first tests work on plain values: field texts, signatures, common fields and the response
 * envelope. The PayServerTest cases send real requests to a local payment host, which records the
 * paths it received and can hold, delay, drop or replace an answer. A request without a usable pay
 * token first causes a call to auth/login, so the count of that path shows whether a token was
 * reused or a login shared. The registered user, the account and the logger are shared instances,
 * so the order of registering, posting and releasing answers is part of what each test proves.
 */
#include "api/DeployConfig.h"
#include "common/NSStringZQCFMD5.h"
#include "pay/core/NSDictionaryZQPResponseParse.h"
#include "pay/core/PayServerTestSupport.h"
#include "pay/core/ZQPAPIManager.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPApiCommonParams.h"
#include "pay/core/ZQPApiSignature.h"
#include "pay/core/ZQPCustomData.h"
#include "support/LogCapture.h"
#include "support/PaySignatureVectors.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/Decimal.h"
#include "sys/Json.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace paytest;

namespace {

// The signing calls take a dictionary, while a vector keeps its fields as key and value pairs. A
// new dictionary for each call keeps one vector's fields out of the next one's signature.
sys::DictionaryPtr vectorBody(const testsupport::PaySignatureVector &vector)
{
    auto body = sys::Dictionary::create();
    for (const auto &[key, value] : vector.fields)
        body->set(key, value);
    return body;
}

}  // namespace

TEST(ZQPApiSignature, SignsTheGoldenVectors)
{
    for (const auto &vector : testsupport::paySignatureVectors()) {
        // The text to be signed is checked as well as the signature: a wrong text shows which
        // field or encoding differs, which a wrong signature alone cannot.
        const sys::DictionaryPtr body = vectorBody(vector);
        EXPECT_EQ(ZQPApiSignature::valuesTextWithUrl(vector.url, body), vector.values)
            << vector.name;
        EXPECT_EQ(ZQPApiSignature::signatureWithUrl(
                      vector.url, body, vector.payToken, testsupport::kPayVectorAppKey),
            vector.signature)
            << vector.name;
    }
    // A text that is no http(s) URL is signed as it stands; a "pay_url" of the caller's never
    // replaces the path.
    const sys::DictionaryPtr body = sys::Dictionary::create({{"pay_url", "evil"}});
    // The path stands under the key pay_url, joined to it by "#", with its slash percent-encoded
    // as %2F.
    EXPECT_EQ(ZQPApiSignature::valuesTextWithUrl("auth/login", body), "pay_url#auth%2Flogin");
}

// A signature can only match when both sides write a value with the same characters, so each type
// has one fixed text. Numbers get no exponent: 1e-7 gives 0.0000001 and 1e21 gives a 1 with 21
// zeros. A double keeps the digits needed to read it back exactly, so 0.1 + 0.2 ends in 4 after 17
// significant digits. Booleans become 1 and 0, and a nested dictionary becomes compact JSON.
TEST(ZQPApiSignature, EachValueHasOneWireText)
{
    const struct {
        sys::Value value;
        QString text;
    } cases[] = {
        {qint64(42), "42"},
        {qint64(-7), "-7"},
        {true, "1"},
        {false, "0"},
        {12.5, "12.5"},
        {39.9042, "39.9042"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-7, "0.0000001"},
        {1e21, "1000000000000000000000"},
        {sys::Decimal::fromString("12.50")->toString(), "12.5"},
        {QStringLiteral("张 三"), QStringLiteral("张 三")},
        {sys::Value(sys::Dictionary::create({{"a", 1}})), "{\"a\":1}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZQPApiSignature::wireText(c.value), c.text) << qPrintable(c.text);
    // A null QString differs from an empty one, so a missing value can be told from an empty text.
    // wireParams relies on the same distinction in its result: the null "gone" has no entry at
    // all, while 3 and 2.25 stay as texts.
    EXPECT_TRUE(ZQPApiSignature::wireText(sys::Value::null()).isNull());
    const sys::DictionaryPtr wire = ZQPApiSignature::wireParams(
        sys::Dictionary::create({{"n", 3}, {"gone", sys::Value::null()}, {"f", 2.25}}));
    EXPECT_EQ(sys::Value(wire), sys::Value(sys::Dictionary::create({{"n", "3"}, {"f", "2.25"}})));
}

// Each coordinate is judged on its own: 0 with 116.4 leaves out obxlat and still sends obxlng.
// Zero and negative values count as no position.
TEST_F(PayCoreTest, CommonFieldsSendOnlyPositiveCoordinates)
{
    registerComplete();
    ZQPCustomData *custom = ZQPCustomData::shareInstance();
    const struct {
        double lat, lng;
        bool hasLat, hasLng;
    } cases[] = {
        {0, 0, false, false},
        {-3.5, -120.25, false, false},
        {39.9042, 116.407396, true, true},
        {0, 116.4, false, true},
        {39.9, -1, true, false},
    };
    for (const auto &c : cases) {
        // Both coordinates are set in every pass because the instance is shared; a value left from
        // the row before would otherwise decide this one.
        custom->setLat(c.lat);
        custom->setLng(c.lng);
        const sys::DictionaryPtr common = ZQPApiCommonParams::commonParams();
        EXPECT_EQ(common->contains("obxlat"), c.hasLat) << c.lat;
        EXPECT_EQ(common->contains("obxlng"), c.hasLng) << c.lng;
        if (c.hasLat) {
            // The comparison is exact, so the coordinate must pass through without rounding.
            EXPECT_EQ(common->value("obxlat").toDouble(), c.lat);
        }
        EXPECT_TRUE(common->value("obxtime").isInt());
        // Here the flag is still a boolean. It turns into "0" only when the body is written, which
        // the echoed fields of a sent request show further down.
        EXPECT_EQ(common->value("is_sandbox"), sys::Value(false));
        EXPECT_EQ(common->value("obxvertion").toString(), "1.0.0");
    }
}

// Only an integer code, or a text that is wholly an integer, is taken as a code, and 0 means
// success whatever msg says. A missing, boolean, fractional or half-numeric code, such as "0abc",
// gives 1003013000. The reason is msg, turned into text if it is a number, or else the default
// wording. An error does not discard the data: the row without a code still has it.
TEST(ZQPHTTPResult, ReadsTheEnvelope)
{
    const struct {
        const char *json;
        std::optional<qint64> code;  // none: a success
        QString reason;
        bool hasData;
    } cases[] = {
        {R"({"code":0,"msg":"失败","data":{"a":1},"ts":1.5,"rid":"r1"})", std::nullopt, "", true},
        {R"({"code":"0","data":{"a":1}})", std::nullopt, "", true},
        {R"({"code":0,"data":null})", std::nullopt, "", false},
        {R"({"msg":"x","data":{"a":1}})", 1003013000, "x", true},
        {R"({"code":2003000009,"msg":"请重新绑卡"})", 2003000009, "请重新绑卡", false},
        {R"({"code":"2003000009","msg":42})", 2003000009, "42", false},
        {R"({"code":"0abc"})", 1003013000, "未知错误", false},
        {R"({"code":true})", 1003013000, "未知错误", false},
        {R"({"code":0.5})", 1003013000, "未知错误", false},
        {R"([{"code":0}])", 1003013000, "未知错误", false},
        {R"("text")", 1003013000, "未知错误", false},
    };
    for (const auto &c : cases) {
        sys::Json::ReadOptions options;
        // Without fragments the parser would not accept a bare JSON string, and the "text" row
        // could not reach the envelope reader.
        options.allowFragments = true;
        const ZQPHTTPResult result
            = ZQPHTTPResult::initWithResponse(sys::Json::parse(c.json, options));
        // This has to stop the test on a mismatch, since the block below dereferences both
        // optionals.
        ASSERT_EQ(result.error().has_value(), c.code.has_value()) << c.json;
        if (c.code) {
            EXPECT_EQ(result.error()->code(), *c.code) << c.json;
            EXPECT_EQ(result.error()->reason(), c.reason) << c.json;
            EXPECT_EQ(result.error()->domain(), "ZQPaySDK") << c.json;
        }
        // A JSON null under data counts as no data, the same as a missing key.
        EXPECT_EQ(!result.data().isNil(), c.hasData) << c.json;
    }
    const ZQPHTTPResult first = ZQPHTTPResult::initWithResponse(
        sys::Json::parse(R"({"code":0,"data":{"a":1},"ts":1.5,"rid":"r1"})"));
    EXPECT_EQ(first.rid(), "r1");
    EXPECT_EQ(first.timestamp(), 1.5);
}

// Requests started together without a login share one login, then all go out.
TEST_F(PayServerTest, RequestsWaitForOneLoginAndGoInOrder)
{
    std::vector<int> order;
    PayOutcome outcomes[3];
    // The requests are posted back to back, before a login can answer. The caller's obxtime and
    // pay_url collide on purpose with names the client fills itself.
    for (int i = 0; i < 3; ++i) {
        ZQPAPIManager::POSTHttps(url(kEchoPath),
            sys::Dictionary::create(
                {{"n", i}, {"obxtime", "1"}, {"remark", "a b 张"}, {"pay_url", "evil"}}),
            [&outcomes, &order, i](const ZQPHTTPResult &result) {
                // The index is captured by value because the callbacks run after the loop has
                // ended, while the outcomes and the order are locals that outlive them through the
                // wait below.
                order.push_back(i);
                ++outcomes[i].calls;
                outcomes[i].data = result.data();
                outcomes[i].error = result.error();
            });
    }
    ASSERT_TRUE(testsupport::waitUntil([&order] { return order.size() == 3; }, 15000));
    // They leave in their order, but over parallel connections their answers may not come back
    // in it: each is answered once.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    const std::vector<QString> paths = _host->receivedPaths();
    // A single login ahead of three echoes shows that the requests waited for it and shared it.
    EXPECT_EQ(paths, (std::vector<QString>{"auth/login", kEchoPath, kEchoPath, kEchoPath}));
    for (const PayOutcome &o : outcomes) {
        EXPECT_EQ(o.calls, 1);
        ASSERT_FALSE(o.error) << qPrintable(o.error->reason());
        EXPECT_EQ(o.data["account_id"].toInt(), _accountA);
        const sys::Value fields = o.data["fields"];
        // The common time field overwrote the caller's; the body carries the plain text.
        EXPECT_NE(fields["obxtime"].toString(), "1");
        EXPECT_EQ(fields["remark"].toString(), QStringLiteral("a b 张"));
        // pay_url takes part in the signed text, but the caller's value does not travel in the
        // body.
        EXPECT_FALSE(fields["pay_url"].isString());
        EXPECT_EQ(fields["is_sandbox"].toString(), "0");
    }
    EXPECT_FALSE(ZQPAccountManager::shareInstance()->mobile().isEmpty());

    // A pay token that is valid serves the next request without a login.
    PayOutcome again;
    post(url(kEchoPath), nullptr, &again);
    ASSERT_TRUE(wait(again));
    EXPECT_FALSE(again.error);
    // The count is still the one from the first three requests, so the stored token was used.
    EXPECT_EQ(received("auth/login"), 1);
}

// A pay token is used until 300 seconds before it expires.
TEST_F(PayServerTest, PayTokenIsRenewedWithinFiveMinutesOfItsExpiry)
{
    // The virtual clock is in place before the login, so the expiry and the later jumps are
    // measured on the same time, and the test need not wait for real.
    testsupport::VirtualClockScope clock;
    // The jumps below move the time far ahead. The wide window keeps the host from refusing a
    // request for its time, which would hide what the token does.
    _host->setTimeWindowSeconds(100000);
    PayOutcome first;
    post(url(kEchoPath), nullptr, &first);
    ASSERT_TRUE(wait(first));
    ASSERT_FALSE(first.error);
    const double expiry = ZQPAccountManager::shareInstance()->expireTime();
    // This makes sure the jump below goes forward and does not start inside the renewal margin.
    ASSERT_GT(expiry, sys::Clock::now() + 301);

    // The jump leaves 301 seconds: with an expiry at 1000 and a time of 100 it is 599, which leads
    // to 699. That is one second outside the margin, so no login follows.
    sys::Clock::advance(expiry - sys::Clock::now() - 301);
    PayOutcome at301;
    post(url(kEchoPath), nullptr, &at301);
    ASSERT_TRUE(wait(at301));
    EXPECT_FALSE(at301.error);
    EXPECT_EQ(received("auth/login"), 1);

    // Two seconds more leave 299, one second inside the margin, so the next request logs in again
    // although the old token has not expired yet.
    sys::Clock::advance(2);
    PayOutcome at299;
    post(url(kEchoPath), nullptr, &at299);
    ASSERT_TRUE(wait(at299));
    EXPECT_FALSE(at299.error);
    EXPECT_EQ(received("auth/login"), 2);
    EXPECT_GT(ZQPAccountManager::shareInstance()->expireTime(), expiry);
}

// Another user registers while the first user's login is in flight: the first user's waiting
// request is cancelled, and the first login's late answer neither stores its pay token nor
// fails the new user's requests, nor starts a second login for the new user.
TEST_F(PayServerTest, LateLoginOfAnEarlierAppTokenIsDropped)
{
    // One held answer is set up for each user's login, so the test alone decides which login
    // answers first.
    _host->addFault("auth/login", platformserver::PayFault::held());
    _host->addFault("auth/login", platformserver::PayFault::held());
    PayOutcome oldRequest;
    post(url(kEchoPath), nullptr, &oldRequest);
    // The first login must have reached the host before the user changes; otherwise there would be
    // no late answer to drop.
    ASSERT_TRUE(testsupport::waitUntil([this] { return _host->heldCount() == 1; }, 15000));

    ASSERT_TRUE(ZQPCustomData::shareInstance()->registerUserId("20001", 6, _appTokenB));
    PayOutcome newFirst;
    post(url(kEchoPath), nullptr, &newFirst);
    // There is no wait before this check: the cancellation must have been delivered by the time
    // the post returns. It is the new user's request that cancels, not the registration, as the
    // next test shows by posting none.
    EXPECT_EQ(oldRequest.calls, 1);
    ASSERT_TRUE(oldRequest.error);
    EXPECT_EQ(oldRequest.error->code(), 1003013014);
    EXPECT_EQ(oldRequest.error->reason(), "登录状态失效，请求被取消");
    ASSERT_TRUE(testsupport::waitUntil([this] { return _host->heldCount() == 2; }, 15000));

    // The old login answers now, while the new one is still in flight.
    EXPECT_EQ(_host->releaseHeld(1), 1);
    // The log line is the visible sign that the late answer was handled. Checking sooner would
    // prove nothing, as the token would be empty and the new request unanswered anyway.
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return payLog().contains("错误账号错误，和当前不是同一个账号"); }, 15000));
    EXPECT_EQ(newFirst.calls, 0);
    EXPECT_TRUE(ZQPAccountManager::shareInstance()->authToken().isEmpty());
    PayOutcome newSecond;
    post(url(kEchoPath), nullptr, &newSecond);
    // The second request joins the login already in flight, so the count stays at one for each
    // user.
    EXPECT_EQ(received("auth/login"), 2);

    // One answer is left to release, the new user's login, and both waiting requests depend on it.
    EXPECT_EQ(_host->releaseHeld(), 1);
    ASSERT_TRUE(wait(newFirst));
    ASSERT_TRUE(wait(newSecond));
    for (const PayOutcome *o : {&newFirst, &newSecond}) {
        EXPECT_EQ(o->calls, 1);
        ASSERT_FALSE(o->error) << qPrintable(o->error->reason());
        EXPECT_EQ(o->data["account_id"].toInt(), _accountB);
    }
    EXPECT_EQ(received("auth/login"), 2);
    // Neither login answer may call the cancelled request a second time.
    EXPECT_EQ(oldRequest.calls, 1);
    EXPECT_EQ(ZQPAccountManager::shareInstance()->appAuthToken(), _appTokenB);
}

// The registered app token changed after the login was asked and before it answered, with no
// request of the new token in between: the waiting request learns the account changed.
TEST_F(PayServerTest, LoginAnsweredForAnotherAppTokenFailsItsWaiters)
{
    _host->addFault("auth/login", platformserver::PayFault::held());
    PayOutcome request;
    post(url(kEchoPath), nullptr, &request);
    ASSERT_TRUE(testsupport::waitUntil([this] { return _host->heldCount() == 1; }, 15000));
    // No request follows this registration, so nothing cancels the waiter; it learns of the change
    // only when the login answers.
    ASSERT_TRUE(ZQPCustomData::shareInstance()->registerUserId("20001", 6, _appTokenB));
    _host->releaseHeld();
    ASSERT_TRUE(wait(request));
    ASSERT_TRUE(request.error);
    EXPECT_EQ(request.error->code(), 1003013009);
    EXPECT_TRUE(ZQPAccountManager::shareInstance()->authToken().isEmpty());
    // The waiting request fails before it is sent, so it never goes out under the other user's
    // login.
    EXPECT_EQ(received(kEchoPath), 0);
}

TEST_F(PayServerTest, AnswersAndTransportFaultsReachTheCaller)
{
    // Logging in first keeps auth/login out of the cases below, so each fault and the short
    // time-out meet the echo request alone.
    PayOutcome login;
    post(url(kEchoPath), nullptr, &login);
    ASSERT_TRUE(wait(login));
    ASSERT_FALSE(login.error);

    ZQPAPIManager::setRequestTimeOutForTesting(1);
    constexpr qint64 kSuccess = 0;
    // This is a mark in the table, not a code the client returns: it selects the range check
    // instead of an exact comparison.
    constexpr qint64 kAnyTransportCode = -1;
    const struct {
        const char *name;
        platformserver::PayFault fault;
        qint64 code;
    } cases[] = {
        {"a late answer within the time-out", platformserver::PayFault::delayed(200), kSuccess},
        {"an API error",
            platformserver::PayFault::answering(2003000009, QStringLiteral("请重新绑卡")),
            2003000009},
        {"the connection lost after the answer was made", platformserver::PayFault::dropped(),
            kAnyTransportCode},
        {"no answer in time", platformserver::PayFault::held(), 1003011001},
    };
    for (const auto &c : cases) {
        // A request of the payment API goes once, also when its connection closes before the
        // answer; the caller hears once.
        _host->addFault(kEchoPath, c.fault);
        // The host counts over the whole test, so only the difference belongs to this case.
        const int before = received(kEchoPath);
        PayOutcome outcome;
        post(url(kEchoPath), nullptr, &outcome);
        ASSERT_TRUE(wait(outcome)) << c.name;
        _host->clearFaults();
        EXPECT_EQ(outcome.calls, 1) << c.name;
        EXPECT_EQ(received(kEchoPath) - before, 1) << c.name;
        if (c.code == kSuccess) {
            EXPECT_FALSE(outcome.error) << c.name;
            EXPECT_EQ(outcome.data["account_id"].toInt(), _accountA) << c.name;
            continue;
        }
        ASSERT_TRUE(outcome.error) << c.name;
        if (c.code == kAnyTransportCode) {
            // Integer division drops the last four digits, so 1003010000 to 1003019999 pass:
            // 1003011001 / 10000 is 100301. The envelope's 1003013000 lies in that range too and
            // is ruled out separately.
            EXPECT_EQ(outcome.error->code() / 10000, 100301) << c.name;
            EXPECT_NE(outcome.error->code(), 1003013000) << c.name;
        } else {
            EXPECT_EQ(outcome.error->code(), c.code) << c.name;
        }
        EXPECT_TRUE(outcome.data.isNil()) << c.name;
    }
    // Lets go of the answer held in the last case, whose caller has already given up.
    _host->releaseHeld();
}

// The host refuses the pay token, or the app sign-in it was made with: the answer reaches the
// caller as its error, and no new login or second send follows.
TEST_F(PayServerTest, ARefusedPayLoginReachesTheCallerWithoutANewLogin)
{
    PayOutcome first;
    post(url(kEchoPath), nullptr, &first);
    ASSERT_TRUE(wait(first));
    ASSERT_FALSE(first.error);
    ASSERT_EQ(received("auth/login"), 1);

    for (const qint64 code : {2003000003LL, 2003000004LL}) {
        SCOPED_TRACE(code);
        const int echoes = received(kEchoPath);
        _host->addFault(
            kEchoPath, platformserver::PayFault::answering(code, QStringLiteral("失效")));
        PayOutcome refused;
        post(url(kEchoPath), nullptr, &refused);
        ASSERT_TRUE(wait(refused));
        EXPECT_EQ(refused.calls, 1);
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->code(), code);
        EXPECT_EQ(refused.error->reason(), QStringLiteral("失效"));
        EXPECT_EQ(received(kEchoPath), echoes + 1) << "sent once";
        EXPECT_EQ(received("auth/login"), 1) << "no new login";
        // The login must survive the refusal, or the second code of the loop would start with a
        // new login and break the count above.
        EXPECT_TRUE(ZQPAccountManager::shareInstance()->isLogin()) << "the stored login stays";
        _host->clearFaults();
    }
}

TEST_F(PayServerTest, AppRequestNeedsRegistrationAndThePaymentHost)
{
    // Dropping the shared instance takes away the registration, so the refusal comes from the
    // missing user data and not from the address.
    sys::Singleton<ZQPCustomData>::reset();
    PayOutcome unregistered;
    ZQPAPIManager::payWithPath(url(kEchoPath), nullptr,
        [&unregistered](const sys::Value &data, const std::optional<ZQPError> &error) {
            ++unregistered.calls;
            unregistered.data = data;
            unregistered.error = error;
        });
    EXPECT_EQ(unregistered.calls, 1);
    ASSERT_TRUE(unregistered.error);
    EXPECT_EQ(unregistered.error->code(), 1003013013);
    ASSERT_FALSE(payLog().isEmpty());
    EXPECT_TRUE(payLog().last().startsWith(QStringLiteral("错误客户端注册信息不完整，请调用")));

    // Registering again leaves the target address as the only reason for the refusals that follow.
    registerComplete(_appTokenA, testsupport::kPayVectorAppKey);
    const QString port = QString::number(_host->port());
    // Each of the first four differs from the payment host in one part: scheme, host name, port or
    // user part. The last two are no full URLs.
    const QString foreign[] = {
        "http://127.0.0.1:" + port + "/test/echo",
        "https://localhost:" + port + "/test/echo",
        "https://127.0.0.1:1/test/echo",
        "https://user@127.0.0.1:" + port + "/test/echo",
        "test/echo",
        "",
    };
    for (const QString &target : foreign) {
        // The callback writes to a local of this pass, and the checks follow without a wait, so
        // the refusal has to arrive before payWithPath returns.
        PayOutcome refused;
        ZQPAPIManager::payWithPath(target, sys::Dictionary::create({{"a", 1}}),
            [&refused](const sys::Value &, const std::optional<ZQPError> &error) {
                ++refused.calls;
                refused.error = error;
            });
        EXPECT_EQ(refused.calls, 1) << qPrintable(target);
        ASSERT_TRUE(refused.error) << qPrintable(target);
        EXPECT_EQ(refused.error->code(), 1003013002) << qPrintable(target);
    }
    EXPECT_TRUE(_host->receivedPaths().empty());

    // A payment base URL that is not https sends nothing either, not even the login.
    const sys::DictionaryPtr config = _host->deployEntries();
    config->set("payHostProduction", "http://127.0.0.1:" + port);
    DeployConfig::setOverridesForTesting(config);
    PayOutcome plain;
    // The target now agrees with the configured base URL, so only the scheme can cause the
    // refusal.
    post("http://127.0.0.1:" + port + "/test/echo", nullptr, &plain);
    EXPECT_EQ(plain.calls, 1);
    ASSERT_TRUE(plain.error);
    EXPECT_EQ(plain.error->code(), 1003013002);
    EXPECT_TRUE(_host->receivedPaths().empty());
}

TEST_F(PayServerTest, SecretsOfASignedRequestReachNoLogSink)
{
    auto capture = std::make_shared<testsupport::LogCapture>();
    // The sink and the default level are both opened fully, so that no line goes unseen because it
    // was filtered out.
    sys::Logger::shared().addSink(capture, sys::LogLevel::All);
    sys::Logger::shared().setDefaultLevel(sys::LogLevel::All);
    const QString password = QStringLiteral("Pw998877");
    const QString card = QStringLiteral("6222021234567890123");
    PayOutcome outcome;
    post(url(kEchoPath), sys::Dictionary::create({{"pay_password", password}, {"card_no", card}}),
        &outcome);
    ASSERT_TRUE(wait(outcome));
    ASSERT_FALSE(outcome.error);
    // The host echoes the card number, which proves that the secret really was sent while the log
    // was being captured.
    EXPECT_EQ(outcome.data["fields"]["card_no"].toString(), card);
    // The flush comes first so that pending lines reach the capture before it is removed. The
    // levels are reset because the logger is shared.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(capture);
    sys::Logger::shared().resetLevels();
    const QString payToken = ZQPAccountManager::shareInstance()->authToken();
    // An empty text is contained in every line, so an empty token would make the search below fail
    // for no reason.
    ASSERT_FALSE(payToken.isEmpty());
    // The MD5 of the app token and the two labels are listed too, so a line that prints the
    // signing input is caught even when its values are encoded.
    const QString secrets[] = {password, card, testsupport::kPayVectorAppKey, _appTokenA, payToken,
        NSStringZQCFMD5::zqcf_stringFromMD5(_appTokenA), QStringLiteral("values="),
        QStringLiteral("sign string")};
    for (const QString &line : capture->lines()) {
        for (const QString &secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << qPrintable(line);
    }
}
