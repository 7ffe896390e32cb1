// The local payment host as the payment API: its checks of the signature, the time, the app
// sign-in and the pay token, seen through a raw client that can send what the module never does.
#include "server/pay/PayHost.h"
#include "api/PayHostTestSupport.h"
#include "server/core/DeployFile.h"
#include "server/core/PlatformServer.h"
#include "server/pay/PaySignature.h"
#include "server/pay/PayWalletDesk.h"
#include "server/pay/PayWebPages.h"
#include "support/PaySignatureVectors.h"
#include "sys/Crypto.h"
#include "sys/Decimal.h"
#include "sys/Json.h"
#include "sys/PropertyList.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

using namespace platformserver;
using paytest::PayCall;
using paytest::RawPayClient;

namespace {

// Runs a payment host over TLS on this machine, with a store in a temporary folder. SetUp makes
// the certificates, opens the store, signs the first seeded account in to the app and then starts
// the host. Tests send calls through a raw client and can take host and store down and bring them
// back within one test.
class PayHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        QString error;
        // The certificates are made once per test and outlive a restart of the host, so clients
        // keep trusting the same CA file.
        ASSERT_TRUE(ensureCertificates(_folder.filePath("tls"), &_tls, &error))
            << qPrintable(error);
        openStore();
        const Account master = _store->accounts().front();
        _accountId = master.id;
        _mobile = master.mobile;
        // Issuing a token ends the account's earlier one, so this stays the live sign-in until a
        // test issues another.
        _appToken = _store->issueToken(master.id);
        startHost();
    }

    void TearDown() override
    {
        // The host was built on a reference to the store, so it has to go first.
        _host.reset();
        _store.reset();
    }

    void openStore()
    {
        // Opens whatever the folder holds. Called again after a reset, it finds the accounts and
        // tokens written before, which the restart test relies on.
        _store = std::make_unique<Store>();
        QString error;
        ASSERT_TRUE(_store->open(_folder.path(), builtInSeedFolder(), &error)) << qPrintable(error);
    }

    // The lifetime, in seconds, applies to pay tokens this host issues. Routes and pages are
    // installed before the host starts.
    void startHost(qint64 lifetime = 7200)
    {
        _host = std::make_unique<PayHost>(*_store);
        installPayWalletDesk(*_host, *_store);
        _host->route(QStringLiteral("test/echo"), [](PayRequest &request) {
            // Answers with the account the host resolved for the request, so a test can see whom a
            // pay token stands for.
            return PayReply::ok(sys::Dictionary::create({{"account_id", request.account->id}}));
        });
        // Gives a page address in the unresolved form that handlers use; the host puts its own
        // base address in place of the prefix before the answer leaves.
        _host->route(QStringLiteral("test/pages"), [](PayRequest &) {
            return PayReply::ok(sys::Dictionary::create(
                {{"agreement_web_url", "orbilo-base:/web/pay-agreement.html"}}));
        });
        installPayWebPages(*_host);
        PayHost::Options options;
        options.appKey = testsupport::kPayVectorAppKey;
        // Zero on the first start. The port the host then reports is stored below, so a restart
        // within the test comes back at the same address.
        options.port = _port;
        options.tokenLifetimeSeconds = lifetime;
        QString error;
        ASSERT_TRUE(_host->start(_tls, options, &error)) << qPrintable(error);
        _port = _host->port();
    }

    sys::Value send(const PayCall &call) const
    {
        return RawPayClient(_port, _tls.caCertificate).send(call);
    }
    static QString now(qint64 offset = 0) { return RawPayClient::now(offset); }
    static QString md5(const QString &text) { return RawPayClient::md5(text); }
    static PayCall loginCall(const QString &appToken, qint64 timeOffset = 0)
    {
        return RawPayClient::loginCall(appToken, timeOffset);
    }
    QString login() { return RawPayClient(_port, _tls.caCertificate).login(_appToken); }

    PayCall echoCall(const QString &payToken) const
    {
        // A call that passes every check when payToken is live: a current time, and the hash of
        // the app token the pay token was issued under. Refusal tests change one part of it.
        return {"test/echo", {{"obxtime", now()}, {"money", "12.5"}}, payToken, md5(_appToken)};
    }

    // Members are destroyed in reverse order, so the host goes before the store and the folder is
    // removed last, when nothing uses it.
    QTemporaryDir _folder;
    TlsFiles _tls;
    std::unique_ptr<Store> _store;
    std::unique_ptr<PayHost> _host;
    quint16 _port = 0;
    qint64 _accountId = 0;
    QString _mobile;
    QString _appToken;
};

}  // namespace

TEST(PaySignature, ChecksTheGoldenVectors)
{
    for (const auto &vector : testsupport::paySignatureVectors()) {
        // Only the path of the address enters the signature, not the scheme or host, so the
        // vectors hold for any server.
        const QString path = QUrl(vector.url).path();
        // The joined values are checked apart from the signature, so a failure shows whether the
        // joining or the signing went wrong.
        EXPECT_EQ(payValuesText(path, vector.fields), vector.values) << vector.name;
        EXPECT_EQ(paySignature(path, vector.fields, vector.payToken, testsupport::kPayVectorAppKey),
            vector.signature)
            << vector.name;
    }
}

TEST_F(PayHostTest, LoginIssuesAPayTokenForALiveAppSignIn)
{
    const sys::Value answer = send(loginCall(_appToken));
    // The default of -1 keeps an answer without a code from passing as the success code 0.
    ASSERT_EQ(answer["code"].toInt(-1), 0);
    EXPECT_EQ(answer["data"]["token"].toString().size(), 48);
    // The lifetime startHost uses when a test gives none.
    EXPECT_EQ(answer["data"]["expire_time"].toInt(), 7200);
    EXPECT_EQ(answer["data"]["mobile"].toString(), _mobile);
    EXPECT_FALSE(answer["rid"].toString().isEmpty());
    EXPECT_GT(answer["ts"].toDouble(), 0);

    // A well-formed token proves little, so it is used once: the echo must name the account that
    // signed in.
    const sys::Value echoed = send(echoCall(answer["data"]["token"].toString()));
    EXPECT_EQ(echoed["code"].toInt(-1), 0);
    EXPECT_EQ(echoed["data"]["account_id"].toInt(), _accountId);
}

TEST_F(PayHostTest, RefusesWhatThePaymentApiRefuses)
{
    const QString payToken = login();
    ASSERT_FALSE(payToken.isEmpty());
    // Each refused call starts from a valid one and spoils a single part, so the code in the
    // answer can only come from that part.
    PayCall wrongSignature = loginCall(_appToken);
    wrongSignature.badSignature = true;
    PayCall wrongThird = loginCall(_appToken);
    wrongThird.third = md5("another");
    // The pay token itself is live here, but the hash names another app sign-in. The host must
    // blame the app token, not the pay token.
    PayCall echoOfOtherSession = echoCall(payToken);
    echoOfOtherSession.third = md5("another");
    const struct {
        const char *name;
        PayCall call;
        qint64 code;
    } cases[] = {
        {"a wrong signature", wrongSignature, kPayCodeBadSignature},
        // Ten seconds past the 300-second window: the clock may tick between making the call
        // and the host reading its own.
        {"a stale time", loginCall(_appToken, -310), kPayCodeStaleTime},
        {"a time from the future", loginCall(_appToken, 310), kPayCodeStaleTime},
        {"an unknown app token", loginCall("0123456789abcdef"), kPayCodeAppTokenInvalid},
        {"an app token that is not the one hashed", wrongThird, kPayCodeAppTokenInvalid},
        {"no pay token", echoCall(""), kPayCodePayTokenInvalid},
        {"an unknown pay token", echoCall("feedface"), kPayCodePayTokenInvalid},
        {"a pay token of another app sign-in", echoOfOtherSession, kPayCodeAppTokenInvalid},
        {"an unknown path", {"pay/nothing", {{"obxtime", now()}}, payToken, md5(_appToken)},
            kPayCodeNotFound},
    };
    for (const auto &c : cases) {
        const sys::Value answer = send(c.call);
        EXPECT_EQ(answer["code"].toInt(), c.code) << c.name;
        EXPECT_FALSE(answer["msg"].toString().isEmpty()) << c.name;
        // A refusal carries a code and a message but no data, so a caller cannot take it for a
        // result.
        EXPECT_TRUE(answer["data"].isNil()) << c.name;
    }
    // A new sign-in of the account ends the old app token, and the pay token with it.
    _store->issueToken(_accountId);
    // echoCall still hashes the old app token. The code says the app sign-in is gone, which
    // differs from an expired pay token.
    EXPECT_EQ(send(echoCall(payToken))["code"].toInt(), kPayCodeAppTokenInvalid);
}

TEST_F(PayHostTest, PayTokenSurvivesARestartUntilItExpires)
{
    const QString payToken = login();
    _host.reset();
    _store.reset();
    openStore();
    // Lifetime 0 affects only tokens issued from now on. The earlier token got 7200 seconds when
    // it was issued and keeps them in the store, so it still works below.
    startHost(0);
    EXPECT_EQ(send(echoCall(payToken))["code"].toInt(-1), 0);

    // Issued with no life left, a token is refused at once.
    const QString expired = login();
    ASSERT_FALSE(expired.isEmpty());
    EXPECT_EQ(send(echoCall(expired))["code"].toInt(), kPayCodePayTokenInvalid);
}

TEST_F(PayHostTest, TheDeploymentPointsThePaymentModuleHere)
{
    const QString path = _folder.filePath(QStringLiteral("DeployConfig.plist"));
    QString error;
    // The first address belongs to the platform server and is not called here; the payment entries
    // come from the running host through deployEntries.
    ASSERT_TRUE(writeDeployConfig(path, QStringLiteral("https://127.0.0.1:1"),
        QStringLiteral("a1b2c3d4"), _tls.caCertificate, &error, _host->deployEntries()))
        << qPrintable(error);
    const sys::Value config = sys::PropertyList::readFile(path);
    // All four environments lead to the one local host, so it does not matter which of them the
    // module picks.
    for (const char *key : {"payHostProduction", "payHostTest", "payHostDev", "payHostBeta"})
        EXPECT_EQ(config[key].toString(), _host->baseUrl()) << key;
    EXPECT_EQ(config["payAppKey"].toString(), testsupport::kPayVectorAppKey);
    EXPECT_EQ(config["trustedCAFile"].toString(), _tls.caCertificate);
}

TEST_F(PayHostTest, TheWalletPathsPageFilterAndSumTheInstitutionsMovements)
{
    const QString payToken = login();
    ASSERT_FALSE(payToken.isEmpty());
    // The fields are taken by value, so the time is added to a copy at the moment of sending and
    // no call goes out with a stale one.
    const auto call = [&](const QString &path, QList<QPair<QString, QString>> fields) {
        fields.append({"obxtime", now()});
        return send({path, fields, payToken, md5(_appToken)});
    };

    // What the seed holds for a range and a teacher, counted here from the store.
    const QString from = QStringLiteral("2026-10-01 00:00:00");
    const QString to = QStringLiteral("2026-11-30 23:59:59");
    int inRange = 0;
    sys::Decimal income;
    int trades = 0;
    for (const sys::DictionaryPtr &r :
        _store->of(Store::kSeedInstitution).recordsAfter(kWalletTransactionKind)) {
        if (r->value("list").toString() != QLatin1String("trade"))
            continue;
        // Counts every trade row, before the teacher and date filter, because the check of page 2
        // needs the full number.
        ++trades;
        const QString time = r->value("create_time").toString();
        // Times have a fixed width with the year first, so comparing them as text orders them by
        // date. Both ends of the range are included.
        if (r->value("teacher_id").toInt() == 3002 && time >= from && time <= to) {
            ++inRange;
            // Added as decimals, not doubles, so the total matches the host's two-digit text
            // exactly.
            income = *income.add(*sys::Decimal::fromString(r->value("income").toString()));
        }
    }
    // Without a matching row the comparisons below would hold for an empty answer and prove
    // nothing.
    ASSERT_GT(inRange, 0);
    const sys::Value filtered = call(QStringLiteral("wallet/tradeRecord"),
        {{"page", "1"}, {"teacher_id", "3002"}, {"start_time", from}, {"end_time", to}});
    ASSERT_EQ(filtered["code"].toInt(-1), 0) << qPrintable(filtered["msg"].toString());
    EXPECT_EQ(filtered["data"]["records"].array()->count(), inRange);
    EXPECT_EQ(filtered["data"]["sum"].toString(), income.toFixed(2));
    // The default is true, so an answer that lacks has_more fails here too.
    EXPECT_FALSE(filtered["data"]["has_more"].toBool(true));

    const sys::Value second = call(QStringLiteral("wallet/tradeRecord"), {{"page", "2"}});
    // Page 2 holds what is left after one full page, which needs a seed with more than one page of
    // trades and at most two.
    EXPECT_EQ(second["data"]["records"].array()->count(), trades - kWalletRecordPageSize);
    EXPECT_FALSE(second["data"]["has_more"].toBool(true));
    const sys::Value first = call(QStringLiteral("wallet/balanceRecord"), {});
    EXPECT_TRUE(first["data"]["has_more"].toBool()) << "no page is the first page";
    const sys::Value newest = first["data"]["records"].array()->at(0);
    EXPECT_FALSE(newest["op_desc"].toString().isEmpty());
    EXPECT_TRUE(newest["teacher_id"].isNil()) << "the desk's own fields stay on the desk";

    // Each value is sent alone: a page below 1, a page that is no number, an id with trailing
    // text, a month 13 and a date without a time. The host refuses them instead of falling back to
    // a default.
    for (const auto &bad :
        QList<QPair<QString, QString>>{{"page", "0"}, {"page", "x"}, {"teacher_id", "3002 OR 1"},
            {"start_time", "2026-13-01 00:00:00"}, {"end_time", "2026-10-01"}}) {
        const sys::Value refused = call(QStringLiteral("wallet/tradeRecord"), {bad});
        EXPECT_EQ(refused["code"].toInt(), kPayCodeBadRequest) << qPrintable(bad.first);
    }

    const sys::Value overview = call(QStringLiteral("wallet/orgAccountInfo"), {});
    ASSERT_EQ(overview["code"].toInt(-1), 0);
    EXPECT_EQ(overview["data"]["account_info"]["balance"].toString(), QStringLiteral("3000.00"));
    EXPECT_EQ(overview["data"]["bank"]["withdraw_list"].array()->count(), 1);
    EXPECT_TRUE(overview["data"]["owe"].isNil());
    const sys::Value teachers = call(QStringLiteral("wallet/orgTeachers"), {});
    // Checked before the count is read, because the data must be an array for the next line to
    // work.
    ASSERT_TRUE(teachers["data"].array());
    EXPECT_EQ(teachers["data"].array()->count(), 3);
}

TEST_F(PayHostTest, ServesTheModulesPagesAtTheAddressItsAnswersGive)
{
    const QString payToken = login();
    PayCall pages = echoCall(payToken);
    pages.path = "test/pages";
    const QString address = send(pages)["data"]["agreement_web_url"].toString();
    ASSERT_EQ(address, _host->baseUrl() + "/web/pay-agreement.html");

    // A plain client with no signature, time or token, since a web view opens these pages by
    // address alone. It still verifies the host's certificate against the test CA.
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_tls.caCertificate.toStdString().c_str());
    client.enable_server_certificate_verification(true);
    const struct {
        const char *path;
        int status;
        const char *text;
    } cases[] = {
        {"/web/pay-agreement.html", 200, "服务协议"},
        {"/web/pay-key.html", 200, "一键支付说明"},
        {"/web/pay-other.html", 404, ""},
        {"/auth/login", 404, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const auto result = client.Get(c.path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        // The rows with status 404 have an empty text, which is found in any body, so for them the
        // status is the real check.
        EXPECT_NE(result->body.find(c.text), std::string::npos);
        if (c.status == 200) {
            EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
        }
    }
}
