// End-to-end: the app's request layer against a real local platform server (TLS with its own
// CA, signatures, sessions, paged lists, uploads, the store across restarts).
#include "api/APIInstitutionWrapper.h"
#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/APITask.h"
#include "api/APIWrapper.h"
#include "api/ApiTestSupport.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/HTTPResult.h"
#include "api/NSDictionaryAPIResponse.h"
#include "api/PlatformServerTestSupport.h"
#include "api/TeacherCourseInfoModel.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQHTTPClient.h"
#include "api/ZQListData.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "server/core/Commands.h"
#include "server/core/DeployFile.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/Crypto.h"
#include "sys/Decimal.h"
#include "sys/HttpClient.h"
#include "sys/Json.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

#include <limits>
#include <map>
#include <mutex>
#include <set>

using namespace platformserver;
using namespace platformtest;

namespace {

// The grab list as its screen pages it: "next_cursor" "1", then the cursor the list keeps.
class GrabList : public ZQListData {
public:
    // The type is fixed for the life of the list and goes out with each page, so pages after the
    // first are filtered just as the first one was.
    explicit GrabList(qint64 type) : _type(type) { }
    QString getCacheKey() const override { return QString(); }

protected:
    void doRefreshOperation(TaskQueue *queue) override { add(queue, QStringLiteral("1")); }
    void doGetMoreOperation(TaskQueue *queue, const QString &cursor) override
    {
        add(queue, cursor);
    }

private:
    // Refreshing and getting more differ only in the cursor, so both end up here. The request goes
    // into the queue that the base class hands over, and the base class then merges the answer
    // into the list.
    void add(TaskQueue *queue, const QString &cursor)
    {
        queue->addTaskItem(APITask::initWithAPI(
            ZQDeployEnv::sharedInstance()->hostOrgApi() + QStringLiteral("/app/rtb/list.do"),
            sys::Dictionary::create({{"type", _type}, {"next_cursor", cursor}})));
    }
    qint64 _type;
};

// Adds nothing to the shared fixture and only names the suite. The tests lean on the fixture's
// running server and port, its temporary home folder, the context object passed with each app
// call, and helpers such as signIn(), login(), raw() and post().
class PlatformServerTest : public platformtest::PlatformServerFixture { };

TEST_F(PlatformServerTest, SignsInByPasswordOrCodeAndRefusesWrongOnes)
{
    // The failure has to reach the app's failure block with both the platform's code and its
    // message; checking the code alone would miss a message lost on the way through the request
    // layer.
    const ServerOutcome wrong = login(sys::Dictionary::create(
        {{"mobile", kMasterMobile}, {"password", "nope"}, {"countryCode", "+86"}}));
    ASSERT_FALSE(wrong.succeeded);
    EXPECT_EQ(wrong.error.code, kCodeWrongLogin);
    EXPECT_EQ(wrong.error.message, QStringLiteral("账号或密码错误"));

    // The code must be requested before codeFor() can look it up for this number. It is then used
    // straight away by the sign-in below, and a second time to show that it has been used up.
    const ServerOutcome sent = requestCode(CodeFor::Account, kMasterMobile);
    ASSERT_TRUE(sent.succeeded) << qPrintable(sent.error.message);
    const QString code = codeFor(kMasterMobile);
    ASSERT_EQ(code.size(), 6);

    const ServerOutcome byCode = login(sys::Dictionary::create(
        {{"mobile", kMasterMobile}, {"code", code}, {"countryCode", "+86"}}));
    ASSERT_TRUE(byCode.succeeded) << qPrintable(byCode.error.message);
    EXPECT_EQ(byCode.data["user_number"].toInt(), 100001);
    EXPECT_EQ(byCode.data["auth_token"].toString().size(), 48);
    EXPECT_FALSE(byCode.data["im_token"].toString().isEmpty());
    EXPECT_EQ(byCode.data["short_name"].toString(), QStringLiteral("晓林艺术培训中心"));
    // A code serves once.
    const ServerOutcome again = login(sys::Dictionary::create(
        {{"mobile", kMasterMobile}, {"code", code}, {"countryCode", "+86"}}));
    EXPECT_EQ(again.error.code, kCodeWrongCode);

    ServerOutcome employee;
    APIInstitutionWrapper::loginEmployeeParam(
        sys::Dictionary::create({{"userName", "100000002#01"}, {"password", kPassword}}),
        serverSucceedInto(&employee), serverFailInto(&employee), &_context);
    ASSERT_TRUE(wait(employee));
    ASSERT_TRUE(employee.succeeded);
    EXPECT_EQ(employee.data["auth"].array()->count(), 6);
}

TEST_F(PlatformServerTest, AnswersTheSignInScreensBeforeAnyoneSignsIn)
{
    ServerOutcome offline;
    APIInstitutionWrapper::netWorkShouldOfflineSwitchSuccess(
        serverSucceedInto(&offline), serverFailInto(&offline), &_context);
    ASSERT_TRUE(wait(offline));
    ASSERT_TRUE(offline.succeeded);
    // The type is checked before the value because a missing flag would also read as false and let
    // the next line pass.
    EXPECT_TRUE(offline.data["flag"].isBool());
    EXPECT_FALSE(offline.data["flag"].toBool());

    ServerOutcome countries;
    APIInstitutionWrapper::getGlobalMobileSuccess(
        serverSucceedInto(&countries), serverFailInto(&countries), &_context);
    ASSERT_TRUE(wait(countries));
    ASSERT_TRUE(countries.succeeded);
    // Countries are grouped under a letter. China is looked up under Z, the initial of its pinyin
    // name Zhongguo, and has to be the first entry there.
    const sys::ArrayPtr china = countries.data["Z"].array();
    ASSERT_TRUE(china);
    EXPECT_EQ(china->at(0)["callCode"].toString(), QStringLiteral("+86"));
    EXPECT_EQ(china->at(0)["countryCode"].toString(), QStringLiteral("CN"));

    // The captcha is a plain picture fetch, not a signed API call.
    sys::HttpClient reader;
    sys::HttpResponse served;
    bool loaded = false;
    // The reply arrives through a callback while waitUntil runs the event loop. Both locals are
    // captured by reference, so the wait has to stay in the same scope as they are.
    reader.send(sys::HttpRequest(sys::HttpMethod::Get,
                    QUrl(_server->baseUrl() + QStringLiteral("/app/captcha.do?uuid=A-1"))),
        &_context, [&](const sys::HttpResponse &r) {
            served = r;
            loaded = true;
        });
    ASSERT_TRUE(testsupport::waitUntil([&loaded] { return loaded; }, 15000));
    ASSERT_TRUE(served.ok()) << qPrintable(served.error.message);
    EXPECT_EQ(served.header("Content-Type"), QByteArray("image/png"));
    // Decoding the body proves that the bytes are a picture; the header alone would say so for any
    // content.
    EXPECT_FALSE(QImage::fromData(served.body).isNull());
}

TEST_F(PlatformServerTest, ReadsTheInstitutionAndPagesStudentsByCursor)
{
    signIn();
    const ServerOutcome info = baseInfo();
    ASSERT_TRUE(info.succeeded) << qPrintable(info.error.message);
    EXPECT_EQ(info.data["name"]["shortName"].toString(), QStringLiteral("晓林艺术培训中心"));
    // Picture addresses name the server the app reached.
    EXPECT_TRUE(info.data["logo"]["url"].toString().startsWith(_server->baseUrl() + "/images/"));

    GrabList list(0);
    bool finished = false;
    list.refresh(&_context,
        [&finished](ZQListData *, qint64, qint64, const sys::Value &) { finished = true; });
    ASSERT_TRUE(testsupport::waitUntil([&finished] { return finished; }, 15000));
    // The first page holds ten rows. With sixteen students of this type, one more page of six
    // follows, so the loop below runs once and leaves hasMore() false.
    ASSERT_EQ(list.list()->count(), 10);
    EXPECT_TRUE(list.hasMore());
    while (list.hasMore()) {
        const qsizetype before = list.list()->count();
        // The flag still holds true from the page before, so without this reset the wait would
        // return at once and the count would be compared before the new rows had arrived.
        finished = false;
        list.getMore(&_context,
            [&finished](ZQListData *, qint64, qint64, const sys::Value &) { finished = true; });
        ASSERT_TRUE(testsupport::waitUntil([&finished] { return finished; }, 15000));
        // A page that adds nothing ends the test here. Otherwise a list that kept saying it had
        // more would keep the loop going for ever.
        ASSERT_GT(list.list()->count(), before);
    }
    // Every student of the type once, in the server's order.
    std::set<QString> ids;
    for (const sys::Value &item : list.list()->items()) {
        EXPECT_EQ(item["type"].toInt(), 0);
        ids.insert(item["purchaseId"].toString());
    }
    // The set drops repeated ids, so equal sizes mean that no student came back on two pages. The
    // total sent by the server must then match the same number: 10 + 6 = 16.
    EXPECT_EQ(qsizetype(ids.size()), list.list()->count());
    EXPECT_EQ(list.mTotalNum(), list.list()->count());
    EXPECT_EQ(ids.size(), 16u);
}

TEST_F(PlatformServerTest, ANewLeadHeadsTheLeadList)
{
    signIn();
    // addLead writes straight to the store of the running server, as the command line would, and
    // gives an id above 0 on success. The app's next read has to show the lead without any
    // restart.
    ASSERT_GT(
        addLead(_server->store(), QStringLiteral("贺雨桐"), QStringLiteral("13912345678"), 3), 0);
    ServerOutcome page;
    APIInstitutionWrapper::dataSourceOfStudentWithPage(
        1, 10, serverSucceedInto(&page), serverFailInto(&page), &_context);
    ASSERT_TRUE(wait(page));
    ASSERT_TRUE(page.succeeded) << qPrintable(page.error.message);
    EXPECT_EQ(page.data["list"].array()->count(), 10);
    EXPECT_EQ(page.data["list"].at(0)["name"].toString(), QStringLiteral("贺雨桐"));
    EXPECT_EQ(page.data["list"].at(0)["typeName"].toString(), QStringLiteral("黄金商机"));
    EXPECT_TRUE(page.data["has_more"].toBool());
    EXPECT_EQ(page.data["next_page"].toInt(), 2);

    // The sixth page holds a single row: five full pages of ten plus the lead just added make 51.
    // It is also the page where has_more has to turn false.
    ServerOutcome last;
    APIInstitutionWrapper::dataSourceOfStudentWithPage(
        6, 10, serverSucceedInto(&last), serverFailInto(&last), &_context);
    ASSERT_TRUE(wait(last));
    EXPECT_EQ(last.data["list"].array()->count(), 1);
    EXPECT_FALSE(last.data["has_more"].toBool());
}

TEST_F(PlatformServerTest, AnUploadedPictureIsServedBack)
{
    signIn();
    // A JPEG's magic: the picture is served as what its bytes are, not as the upload named it.
    const QByteArray picture = QByteArray("\xFF\xD8\xFF\xE0") + sys::Crypto::randomBytes(3000);
    ZQHTTPClient client(ZQDeployEnv::sharedInstance()->hostOrgApi());
    ZQHTTPClient::clearCookie();
    sys::Value reply;
    bool done = false;
    client.POST(
        ZQHTTPClient::kFileUploadPath, nullptr,
        [&picture](ZQMultipartFormData &form) {
            // The name carries folder parts and the declared type is "image/jpg". Neither may show
            // through: the returned address must lie under /files/, and the file is later served
            // as image/jpeg.
            form.appendPartWithFileData(picture, ZQHTTPClient::kAttachmentName,
                QStringLiteral("/home/me/../saveFore.jpg"), QStringLiteral("image/jpg"));
        },
        [&](const sys::HttpResponse &, const sys::Value &object) {
            reply = object;
            done = true;
        },
        [&](const sys::HttpResponse &, const sys::Error &) { done = true; }, &_context);
    // Both the success and the failure block set the flag, so a failed upload ends the wait at
    // once instead of after fifteen seconds. The reply is then still empty and fails the status
    // check.
    ASSERT_TRUE(testsupport::waitUntil([&done] { return done; }, 15000));
    ASSERT_EQ(reply["status"].toInt(), 200) << qPrintable(reply.description());
    const QString url = reply["data"]["url"].toString();
    EXPECT_FALSE(reply["data"]["storageId"].toString().isEmpty());
    ASSERT_TRUE(url.startsWith(_server->baseUrl() + QStringLiteral("/files/")));

    sys::HttpClient reader;
    sys::HttpResponse served;
    bool loaded = false;
    reader.send(sys::HttpRequest(sys::HttpMethod::Get, QUrl(url)), &_context,
        [&](const sys::HttpResponse &r) {
            served = r;
            loaded = true;
        });
    ASSERT_TRUE(testsupport::waitUntil([&loaded] { return loaded; }, 15000));
    ASSERT_TRUE(served.ok()) << qPrintable(served.error.message);
    EXPECT_EQ(served.body, picture);
    EXPECT_EQ(served.header("Content-Type"), QByteArray("image/jpeg"));
    // The nosniff header tells a browser to keep to the declared type and not to guess one from
    // uploaded bytes.
    EXPECT_EQ(served.header("X-Content-Type-Options"), QByteArray("nosniff"));

    // The teacher API's upload answers in its own shape.
    sys::Value stored;
    // The flag is used again for the second upload and has to be cleared first, or the wait would
    // end before that answer had come.
    done = false;
    ZQHTTPClient::shareInstance()->POST(
        ZQHTTPClient::kStorageUploadPath,
        sys::Dictionary::create({{"number", "100001"}, {"type", "file"}}),
        [](ZQMultipartFormData &form) {
            form.appendPartWithFileData(QByteArray("ID3voice"), ZQHTTPClient::kAttachmentName,
                QStringLiteral("sendVoice.mp3"), QStringLiteral("audio/mp3"));
        },
        [&](const sys::HttpResponse &, const sys::Value &object) {
            stored = object;
            done = true;
        },
        [&](const sys::HttpResponse &, const sys::Error &) { done = true; }, &_context);
    ASSERT_TRUE(testsupport::waitUntil([&done] { return done; }, 15000));
    // This endpoint reports success as code 1 with its data under "result", whereas the one above
    // uses status 200 with "data". Code that reads one shape will not find the address in the
    // other.
    EXPECT_EQ(stored["code"].toInt(), 1);
    EXPECT_TRUE(stored["result"]["url"].toString().startsWith(_server->baseUrl()));
}

TEST_F(PlatformServerTest, ASecondSignInElsewhereEndsTheFirstSession)
{
    const QString first = signIn();
    ASSERT_TRUE(baseInfo().succeeded);
    // The same account signs in on another device.
    const auto elsewhere = raw("/app/orgInfo/login.do", [] {
        // The second device is played by a raw form, so the app's own account is not touched and
        // keeps the first token. signedForm puts in an auth_token field, which is taken out
        // because a sign-in has no session yet.
        httplib::Params p = signedForm(
            QStringLiteral("/app/orgInfo/login.do"), QString(), QDateTime::currentSecsSinceEpoch());
        p.erase("auth_token");
        p.emplace("mobile", kMasterMobile.toStdString());
        p.emplace("password", kPassword.toStdString());
        return p;
    }());
    ASSERT_EQ(json(elsewhere)->value("code").toInt(), 0);

    // The app still sends its first token here. The refusal has a code of its own, separate from
    // that of an unknown token, so that the app can tell the user about the other device.
    const ServerOutcome refused = baseInfo();
    ASSERT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.error.code, kCodeSignedInElsewhere);
    EXPECT_EQ(
        refused.error.message, QStringLiteral("检测到您的账号在其他设备上登录，请注意账号安全"));
    // The request layer acts on that code by itself: nothing in this test signs the account out,
    // yet it must no longer count as signed in.
    EXPECT_FALSE(Common::shareInstance()->curAccount()->isLogin());
    EXPECT_FALSE(first.isEmpty());
}

TEST_F(PlatformServerTest, RefusesBadSignaturesStaleTimesAndMissingSessions)
{
    const QString token = signIn();
    const QString path = QStringLiteral("/service/getBaseInfo.do");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // An accepted call comes first as the baseline. Each refusal after it changes one thing in the
    // same request, so its code points to that one thing.
    ASSERT_EQ(
        json(raw(path.toStdString(), signedForm(path, token, now)))->value("code").toInt(), 0);

    httplib::Params forged = signedForm(path, token, now);
    // Replaced in place, because the form is a multimap: adding a second signature would leave the
    // correct one in the request as well.
    forged.find("signature")->second = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(json(raw(path.toStdString(), forged))->value("code").toInt(), kCodeBadSignature);
    // Signed for another path.
    EXPECT_EQ(
        json(raw(path.toStdString(), signedForm(QStringLiteral("/service/other.do"), token, now)))
            ->value("code")
            .toInt(),
        kCodeBadSignature);
    // The form is signed properly for its old time, so the signature holds and what remains to
    // refuse is its age of 3600 seconds.
    EXPECT_EQ(
        json(raw(path.toStdString(), signedForm(path, token, now - 3600)))->value("code").toInt(),
        kCodeStaleTimestamp);
    // Also properly signed, this time with a token that no session has. It passes the signature
    // and time checks and fails at the session, with kCodeSignedOut.
    EXPECT_EQ(json(raw(path.toStdString(), signedForm(path, QStringLiteral("f00d"), now)))
                  ->value("code")
                  .toInt(),
        kCodeSignedOut);
}

TEST_F(PlatformServerTest, ChecksTimestampsOnTheClockOfItsProcess)
{
    const QString token = signIn();
    // Run in a test's process the server reads the app's clock: on virtual time an hour ahead,
    // the app's requests are on time and a form signed by the real clock is stale.
    testsupport::VirtualClockScope clock(double(QDateTime::currentSecsSinceEpoch() + 3600));
    const ServerOutcome info = baseInfo();
    EXPECT_TRUE(info.succeeded) << qPrintable(info.error.message);
    const QString path = QStringLiteral("/service/getBaseInfo.do");
    const auto code = [&](qint64 timestamp) {
        return json(raw(path.toStdString(), signedForm(path, token, timestamp)))
            ->value("code")
            .toInt();
    };
    // With the real time at T, the virtual one is about T + 3600. A form stamped with sys::Clock
    // is current, while one stamped T is an hour old to the server and is refused as stale.
    EXPECT_EQ(code(qint64(sys::Clock::now())), 0);
    EXPECT_EQ(code(QDateTime::currentSecsSinceEpoch()), kCodeStaleTimestamp);
}

TEST_F(PlatformServerTest, MalformedAndUnknownRequestsGetThePlatformsError)
{
    const QString token = signIn();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A path that no route serves answers not-found, never a success.
    const auto unserved = raw(
        "/app/nothing/served.do", signedForm(QStringLiteral("/app/nothing/served.do"), token, now));
    ASSERT_TRUE(unserved);
    EXPECT_EQ(unserved->status, 404);
    EXPECT_EQ(json(unserved)->value("code").toInt(), kCodeNotFound);
    EXPECT_EQ(json(unserved)->value("msg").toString(), QStringLiteral("接口不存在"));

    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    // The body has bytes that are not valid UTF-8, percent signs without hex digits and empty
    // pairs. No usable signature comes out of it, so the answer is the ordinary signature error
    // and the server keeps running.
    const auto noForm = client.Post(
        "/service/getBaseInfo.do", "\xff\xfe%%%=&&=", "application/x-www-form-urlencoded");
    ASSERT_TRUE(noForm);
    EXPECT_EQ(json(noForm)->value("code").toInt(), kCodeBadSignature);
    // Once %2F is decoded the name reads ../../platform.db, which climbs out of the uploads
    // folder. The encoded form matters: a plain ../ might be tidied away before the server's own
    // check sees it.
    const auto escape = client.Get("/files/..%2F..%2Fplatform.db");
    ASSERT_TRUE(escape);
    EXPECT_EQ(escape->status, 404);
    // The form has a timestamp but neither signature nor file. The answer names the signature,
    // which shows that it is checked before anyone looks for the file.
    const auto noFile
        = client.Post("/fupload.do", httplib::MultipartFormDataItems{{"timestamp", "1", "", ""}});
    ASSERT_TRUE(noFile);
    EXPECT_EQ(json(noFile)->value("code").toInt(), kCodeBadSignature);
    // Still serving.
    EXPECT_TRUE(baseInfo().succeeded);
}

TEST_F(PlatformServerTest, DataAndSessionsSurviveARestart)
{
    signIn();
    ServerOutcome saved;
    APIInstitutionWrapper::saveNameTask(
        sys::Dictionary::create({{"shortName", "晓林音乐学校"}, {"id", "1"}}),
        serverSucceedInto(&saved), serverFailInto(&saved), &_context);
    ASSERT_TRUE(wait(saved));
    ASSERT_TRUE(saved.succeeded) << qPrintable(saved.error.message);

    // The first server has to be gone before the next one opens the same data. The app is not
    // signed in again, so the call that follows succeeds only if the old token was kept along with
    // the data.
    _server.reset();
    ASSERT_TRUE(startServer());
    const ServerOutcome info = baseInfo();
    ASSERT_TRUE(info.succeeded) << qPrintable(info.error.message);
    EXPECT_EQ(info.data["name"]["shortName"].toString(), QStringLiteral("晓林音乐学校"));
}

TEST_F(PlatformServerTest, AnotherServerOnTheSamePortIsTrustedOnceItsAuthorityIsAdded)
{
    // What a test binary meets when a later test's server gets the port of an earlier one, with
    // an authority of its own: the pool's kept connections refuse it until that authority is
    // added, and reach it once it is, without being forgotten first (a chain is checked against
    // the authorities added by the time it arrives, not those of when the pool began).
    signIn();
    // The old server must let go of the port first, since the new one asks for exactly that port.
    _server.reset();
    PlatformServer other;
    PlatformServer::Options options;
    // A data folder of its own gives the second server its own certificate authority; sharing the
    // first folder would reuse the first one and leave nothing to distrust.
    options.dataFolder = _home.filePath(QStringLiteral("other"));
    options.appKey = DeployConfig::appKey();
    options.port = _port;
    QString error;
    ASSERT_TRUE(other.start(options, &error)) << qPrintable(error);
    // At this point the configuration names the new server's hosts but not its authority. The
    // first sign-in below therefore reaches the right address and has to fail on the certificate.
    const sys::DictionaryPtr config = apitest::hostsAt(other.baseUrl());
    DeployConfig::setOverridesForTesting(config);
    ZQDeployEnv::sharedInstance()->updateURLs();

    const auto signInThere = [this] {
        return login(sys::Dictionary::create(
            {{"mobile", kMasterMobile}, {"password", kPassword}, {"countryCode", "+86"}}));
    };
    EXPECT_FALSE(signInThere().succeeded) << "the new authority is not trusted yet";
    config->set(
        QString::fromLatin1(DeployConfig::kTrustedCAFileKey), other.tlsFiles().caCertificate);
    // Setting the key on the dictionary is not relied on alone: the overrides are handed over
    // again and the addresses refreshed, so the app takes up the added authority before the next
    // request.
    DeployConfig::setOverridesForTesting(config);
    ZQDeployEnv::sharedInstance()->updateURLs();
    // Two rounds, because a single success would not show that the sign-in keeps working on
    // whatever connections the pool holds after it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ServerOutcome there = signInThere();
        EXPECT_TRUE(there.succeeded) << qPrintable(there.error.message);
    }
}

TEST_F(PlatformServerTest, TheCertificateIsTrustedOnlyThroughItsCA)
{
    httplib::SSLClient client("127.0.0.1", _port);
    // The system's public authorities do not include the one the server made for itself, so
    // verification fails and the result holds no response at all, not an error status.
    client.set_ca_cert_path("/etc/ssl/certs/ca-certificates.crt");
    client.enable_server_certificate_verification(true);
    const auto refused = client.Get("/images/logo.png");
    EXPECT_FALSE(refused);

    // Set up like the first client except for the authority file, so that file is what decides
    // between refusal and success.
    httplib::SSLClient trusting("127.0.0.1", _port);
    trusting.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    trusting.enable_server_certificate_verification(true);
    const auto picture = trusting.Get("/images/logo.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    // A PNG file starts with one non-text byte followed by the letters PNG, which is why the
    // comparison skips the first byte and takes the next three.
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");
}

TEST_F(PlatformServerTest, TheAppReadsTheDeploymentTheServerWrites)
{
    const QString path = _home.filePath(QStringLiteral("DeployConfig.plist"));
    QString error;
    ASSERT_TRUE(writeDeployConfig(path, _server->baseUrl(), DeployConfig::appKey(),
        _server->tlsFiles().caCertificate, &error))
        << qPrintable(error);
    // The overrides have to be cleared first; while they are set, the file named by the
    // environment variable would not be what the app reads its addresses from.
    DeployConfig::setOverridesForTesting(nullptr);
    qputenv(DeployConfig::kExternalConfigEnvironment, path.toLocal8Bit());
    ZQDeployEnv::sharedInstance()->updateURLs();
    // Both addresses are copied out before the variable is cleared, so that a failing check below
    // can't leave it set for later tests in the same process.
    const QString hostOrgApi = ZQDeployEnv::sharedInstance()->hostOrgApi();
    const QString hostIApi = ZQDeployEnv::sharedInstance()->hostIApi();
    qunsetenv(DeployConfig::kExternalConfigEnvironment);
    EXPECT_EQ(hostOrgApi, _server->baseUrl());
    // One base address in the written file has to give each host its own form: the institution API
    // sits at the root, the other one under /app.
    EXPECT_EQ(hostIApi, _server->baseUrl() + QStringLiteral("/app"));
    EXPECT_EQ(appKeyOfDeployment(), DeployConfig::appKey());
}

}  // namespace

TEST_F(PlatformServerTest, KeepsAndDropsThePushBindingOfASession)
{
    signIn();
    const auto post = [this](const QString &path, const sys::DictionaryPtr &body) {
        // The optional separates "no answer yet" from "answered with nothing". With a plain value,
        // an empty reply would look the same as none and the wait would run to its limit.
        std::optional<sys::Value> answer;
        APIManager::shareInstance()->requestAPIWithPost(path, sys::Value(body), &_context,
            [&answer](const HTTPRequestPtr &, const HTTPResultPtr &result) {
                answer = result ? result->data() : sys::Value();
            });
        EXPECT_TRUE(testsupport::waitUntil([&answer] { return answer.has_value(); }, 15000));
        return answer.value_or(sys::Value());
    };
    EXPECT_NE(
        post("/user/setPushInfo.do", sys::Dictionary::create({{"baidu_uid", "u"}}))["code"].toInt(),
        0)
        << "both ids are needed";
    // Reading the code with a default of -1 keeps a missing code from passing as 0, which is the
    // success value.
    EXPECT_EQ(post("/user/setPushInfo.do",
                  sys::Dictionary::create({{"baidu_uid", "u"}, {"baidu_cid", "c"}, {"app_type", 4},
                      {"token", "01020304"}}))["code"]
                  .toInt(-1),
        0);
    EXPECT_EQ(post("/user/loginOut.do", sys::Dictionary::create())["code"].toInt(-1), 0);
}

TEST_F(PlatformServerTest, AnswersLaunchAdvertisementsAndScannedCodes)
{
    signIn();
    ServerOutcome ads;
    APIInstitutionWrapper::getLaunchAdSuccess(
        serverSucceedInto(&ads), serverFailInto(&ads), &_context);
    ASSERT_TRUE(wait(ads));
    ASSERT_TRUE(ads.succeeded) << qPrintable(ads.error.message);
    ASSERT_GE(ads.data["items"].array()->count(), 1);
    const QString material = ads.data["items"].at(0)["material"].toString();
    ASSERT_TRUE(material.startsWith(_server->baseUrl() + "/ad/"));
    // The picture comes in the size asked for.
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    // The size is written into the end of the address: 750w and 1114h ask for a picture of 750 by
    // 1114, and the decoded image is measured to see that it was really drawn so.
    const QString picturePath
        = QUrl(material).path() + QStringLiteral("@0e_750w_1114h_1c_0i_1o_90Q_1x.png");
    const httplib::Result picture = client.Get(picturePath.toStdString().c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(picture->body)).size(), QSize(750, 1114));
    EXPECT_EQ(client.Get("/ad/x@0e_99999w_1h_1c_0i_1o_90Q_1x.png")->status, 404);

    // Each row gives a scanned text, the kind the server must recognise and the value it hands
    // back. The sign-in code loses its prefix, leaving "7f3a-22c1", while the web address and the
    // run of digits come back whole. The prefix is not enough by itself: "../x" after it is no
    // valid id.
    struct Case {
        const char *value;
        qint64 type;  // 0: refused
        QString answered;
    } cases[] = {
        {"orbilo-login:7f3a-22c1", 1, "7f3a-22c1"},
        {"https://m.orbilo.example/course/42", 2, "https://m.orbilo.example/course/42"},
        {"6901234567892", 5, "6901234567892"},
        {"orbilo-login:../x", 0, QString()},
        {"   ", 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        ServerOutcome o;
        APIInstitutionWrapper::netWorkScanValidateWithValue(
            QString::fromUtf8(c.value), serverSucceedInto(&o), serverFailInto(&o), &_context);
        ASSERT_TRUE(wait(o));
        EXPECT_EQ(o.succeeded, c.type != 0);
        // Refused rows have no data to compare, so the type and value are read only for the rows
        // that expect an answer.
        if (c.type) {
            EXPECT_EQ(o.data["type"].toInt(), c.type);
            EXPECT_EQ(o.data["value"].toString(), c.answered);
        }
    }
    ServerOutcome scanned;
    APIInstitutionWrapper::netWorkScanSuccessWithScanUuid(QStringLiteral("7f3a-22c1"),
        serverSucceedInto(&scanned), serverFailInto(&scanned), &_context);
    ASSERT_TRUE(wait(scanned));
    EXPECT_TRUE(scanned.succeeded);
    // The answer to a confirmed scan does not show what was kept, so the store is asked directly.
    // The id is filed under the account that scanned it, here the master account found by its
    // mobile number.
    const std::optional<Account> master = _server->store().accountByMobile(kMasterMobile);
    ASSERT_TRUE(master);
    EXPECT_EQ(_server->store().setting(master->id, QStringLiteral("scanUuid")).toString(),
        QStringLiteral("7f3a-22c1"));
}

TEST_F(PlatformServerTest, KeepsTheInstitutionsChatPermissionAndOrderNoticeSettings)
{
    signIn();
    // Takes any app call that accepts a success block, a failure block and a context. The writes
    // below go through it too; their result is dropped, but a failed write is still reported by
    // the checks in here.
    const auto read = [this](auto call) {
        ServerOutcome o;
        call(serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        EXPECT_TRUE(o.succeeded) << qPrintable(o.error.message);
        return o.data;
    };
    // The default is the opposite of what the first check expects: false here where true is
    // expected, and true in readOrders where false is. A setting missing from the answer therefore
    // fails instead of agreeing by chance.
    const auto readPermit = [&read] {
        return read([](auto s, auto f, QObject *c) {
            APIWrapper::getPermitChatSuccess(s, f, c);
        })["org_permit"]
            .toBool(false);
    };
    const auto readOrders = [&read] {
        return read([](auto s, auto f, QObject *c) {
            APIInstitutionWrapper::getPermitOrderMessageSuccess(s, f, c);
        })["value"]
            .toBool(true);
    };
    EXPECT_TRUE(readPermit()) << "students may message teachers until it is turned off";
    EXPECT_FALSE(readOrders());
    // False comes before true on purpose. The chat permission starts as true and the order notice
    // as false, so the two rounds switch each of them at least once, and both end as true, which
    // the last check of the test depends on.
    for (bool value : {false, true}) {
        read([value](auto s, auto f, QObject *c) { APIWrapper::setPermitChat(value, s, f, c); });
        read([value](auto s, auto f, QObject *c) {
            APIInstitutionWrapper::setPermitOrderMessage(value, s, f, c);
        });
        EXPECT_EQ(readPermit(), value);
        EXPECT_EQ(readOrders(), value);
    }
    const QString token = Common::shareInstance()->curAccount()->authToken();
    // The app's own call takes a bool and can't send a word, so the form is built by hand. "yes"
    // must be refused with 400 and must not be read as either value, leaving the permission as it
    // was.
    httplib::Params form = signedForm(
        QStringLiteral("/app/im/setPermitChat.do"), token, QDateTime::currentSecsSinceEpoch());
    form.emplace("org_permit", "yes");
    const sys::DictionaryPtr refused = json(raw("/app/im/setPermitChat.do", form));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value("code").toInt(), 400);
    EXPECT_TRUE(readPermit());
}

TEST_F(PlatformServerTest, TheMeTabsCallsSignInOnceADayAndReadTheManagerCard)
{
    signIn();
    ZQPerson person(Common::shareInstance()->curAccount()->personId());
    bool refreshed = false;
    // Refresh reports through its callback and fills person itself, so the fields can be read only
    // after the wait. The total of 120 seen here is the starting point for the sums below.
    person.refresh(&_context,
        [&refreshed](ZQSimpleData *, qint64, qint64, const sys::Value &) { refreshed = true; });
    ASSERT_TRUE(testsupport::waitUntil([&refreshed] { return refreshed; }, 15000));
    EXPECT_EQ(person.vipLevel(), 2);
    EXPECT_EQ(person.data()->value("integral").toString(), QStringLiteral("120"));
    EXPECT_EQ(person.data()->value("home_page").toString(), _server->baseUrl() + "/org/home.html");

    ServerOutcome first;
    APIInstitutionWrapper::signInSuccess(
        serverSucceedInto(&first), serverFailInto(&first), &_context);
    ASSERT_TRUE(wait(first));
    ASSERT_TRUE(first.succeeded) << qPrintable(first.error.message);
    // 120 plus the day's one point. The total travels as text, hence the comparison with a string.
    EXPECT_EQ(first.data["integral"].toString(), QStringLiteral("121"));
    // The day's point is in the history, which adds up to the total the me tab shows.
    qint64 historyTotal = 0;
    // The limit of nine pages is a stop for a server that would always claim to have more; the
    // normal way out is has_more reading as 0.
    for (int cursor = 1; cursor < 10; ++cursor) {
        ServerOutcome page;
        APIInstitutionWrapper::POSTHttp(QStringLiteral("app/integral/detail.do"),
            sys::Dictionary::create({{"next_cursor", QString::number(cursor)}}),
            serverSucceedInto(&page), serverFailInto(&page), &_context);
        ASSERT_TRUE(wait(page));
        ASSERT_TRUE(page.succeeded) << qPrintable(page.error.message);
        const sys::ArrayPtr changes = page.data["list"].array();
        if (cursor == 1) {
            ASSERT_TRUE(changes && changes->count() > 0);
            EXPECT_EQ(changes->at(0)["opType"].toString(), QStringLiteral("每日签到"));
            EXPECT_EQ(changes->at(0)["opIntegral"].toString(), QStringLiteral("+1"));
            EXPECT_EQ(page.data["additional"]["orgIntegral"].toString(), QStringLiteral("121"));
        }
        // The list can be absent, because the app's reply reading drops empty arrays; the empty
        // view then stands in and adds nothing. toLongLong takes the sign in texts such as "+1",
        // so gains and losses add up correctly.
        for (const sys::Value &change : changes ? changes->items() : sys::ElementView<sys::Value>())
            historyTotal += change["opIntegral"].toString().toLongLong();
        if (!page.data["has_more"].toInt())
            break;
    }
    // The history has to explain the whole balance: 120 from the seeded entries and 1 from today's
    // sign-in.
    EXPECT_EQ(historyTotal, 121);
    // A repeat on the same day has to be refused, not answered with an unchanged total.
    ServerOutcome again;
    APIInstitutionWrapper::signInSuccess(
        serverSucceedInto(&again), serverFailInto(&again), &_context);
    ASSERT_TRUE(wait(again));
    EXPECT_FALSE(again.succeeded);

    ServerOutcome manager;
    APIInstitutionWrapper::getMyAccountManagerInfosuccess(
        serverSucceedInto(&manager), serverFailInto(&manager), &_context);
    ASSERT_TRUE(wait(manager));
    ASSERT_TRUE(manager.succeeded) << qPrintable(manager.error.message);
    EXPECT_FALSE(manager.data["adviser"].toString().isEmpty());
    EXPECT_FALSE(manager.data["adviserMobile"].toString().isEmpty());

    // The pages the rows open are served as they are, without a session.
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    for (const char *path : {"/org/home.html", "/tcenter/obx_college/index", "/mobileapp/main.html",
             "/mobilevip/main.html"}) {
        const httplib::Result page = client.Get(path);
        ASSERT_TRUE(page) << path;
        EXPECT_EQ(page->status, 200) << path;
        EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
    }
}

TEST_F(PlatformServerTest, RemindsOnceAndCountsOpenedPushes)
{
    signIn();
    const auto post = [this](const QString &path, const sys::DictionaryPtr &body) {
        std::optional<sys::Value> answer;
        // The host is put in front of the path here, so each call goes to the root of the
        // institution API.
        APIManager::shareInstance()->requestAPIWithPost(
            ZQDeployEnv::sharedInstance()->hostOrgApi() + path, sys::Value(body), &_context,
            [&answer](const HTTPRequestPtr &, const HTTPResultPtr &result) {
                answer = result ? result->data() : sys::Value();
            });
        EXPECT_TRUE(testsupport::waitUntil([&answer] { return answer.has_value(); }, 15000));
        return answer.value_or(sys::Value());
    };
    const sys::Value first = post("/service/remind.do", sys::Dictionary::create());
    EXPECT_EQ(first["code"].toInt(-1), 0);
    EXPECT_TRUE(first["data"]["remind"]["isRemind"].toBool());
    EXPECT_TRUE(first["data"]["remind"]["url"].toString().endsWith("/web/notice/rules"));
    EXPECT_FALSE(first["data"]["platformRule"]["title"].toString().isEmpty());
    const sys::Value again = post("/service/remind.do", sys::Dictionary::create());
    // Reading with a default of true means that an answer without the flag fails; only an explicit
    // false counts as "already shown".
    EXPECT_FALSE(again["data"]["remind"]["isRemind"].toBool(true)) << "shown once";
    // Success on this path is code 1, not the 0 that the other calls in this test give.
    EXPECT_EQ(post("/push/open",
                  sys::Dictionary::create({{"type", "open"}, {"push_channel", "1"}}))["code"]
                  .toInt(),
        1);
    const httplib::Result page = raw("/web/notice/rules", {});
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("机构服务规则"), std::string::npos);
}

TEST_F(PlatformServerTest, RegistersANewOwnerOnceWithAnAcceptablePassword)
{
    const QString mobile = QStringLiteral("13700001111");
    // The code is asked for under the registration purpose and then checked. That check is what
    // later allows this number, and no other, to be registered.
    ASSERT_TRUE(requestCode(CodeFor::Registration, mobile).succeeded);
    ServerOutcome checked;
    APIInstitutionWrapper::registerVerifyCodeWithMobile(mobile, QStringLiteral("+86"),
        codeFor(mobile), serverSucceedInto(&checked), serverFailInto(&checked), &_context);
    ASSERT_TRUE(wait(checked));
    ASSERT_TRUE(checked.succeeded) << qPrintable(checked.error.message);
    // The rows share one server and run in order. The two weak passwords are refused without using
    // up the checked code, so the fourth row can still succeed with it; only after that does the
    // fifth row meet an existing account.
    const struct {
        const char *mobile;
        const char *password;
        bool accepted;
    } cases[] = {
        {"13700002222", "abc123", false},  // no code was checked for this number
        {"13700001111", "123456", false},  // one kind of character
        {"13700001111", "ab1", false},  // too short
        {"13700001111", "abc123", true},
        {"13700001111", "abc1234", false},  // the number has an account now
        {"13800000001", "abc123", false},  // the demo master's number
    };
    for (const auto &c : cases) {
        ServerOutcome o;
        APIInstitutionWrapper::registerAccountWithPassWord(QString::fromLatin1(c.password),
            QString::fromLatin1(c.mobile), QStringLiteral("+86"), QString(), QString(),
            serverSucceedInto(&o), serverFailInto(&o), &_context);
        ASSERT_TRUE(wait(o));
        EXPECT_EQ(o.succeeded, c.accepted) << c.mobile << " " << c.password;
        if (!c.accepted) {
            // Each refusal has to bring a message of its own, since an empty one would leave the
            // user without a reason.
            EXPECT_FALSE(o.error.message.isEmpty());
        }
    }
    const ServerOutcome signedIn = login(sys::Dictionary::create(
        {{"mobile", mobile}, {"password", "abc123"}, {"countryCode", "+86"}}));
    ASSERT_TRUE(signedIn.succeeded) << qPrintable(signedIn.error.message);
    // The demo master has number 100001, so an account made later must get a higher one.
    EXPECT_GT(signedIn.data["user_number"].toInt(), 100001);

    // The desktop sign-in answers need the session.
    Common::shareInstance()->curAccount()->loginWithPerson(signedIn.data["user_number"].toInt(),
        signedIn.data["auth_token"].toString(), ZQUserAccount::kAccountTypeMaster, nullptr,
        QString(), 4);
    ServerOutcome confirmed;
    APIInstitutionWrapper::netWorkLoginWithScanSuccess(
        serverSucceedInto(&confirmed), serverFailInto(&confirmed), &_context);
    ASSERT_TRUE(wait(confirmed));
    EXPECT_TRUE(confirmed.succeeded) << qPrintable(confirmed.error.message);
    ServerOutcome refused;
    APIInstitutionWrapper::netWorkCancelLoginWithScanSuccess(
        serverSucceedInto(&refused), serverFailInto(&refused), &_context);
    ASSERT_TRUE(wait(refused));
    EXPECT_TRUE(refused.succeeded) << qPrintable(refused.error.message);
}

TEST_F(PlatformServerTest, ServesTheEmoticonPicturesAndTheCouponListPage)
{
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    const httplib::Result png = client.Get("/static/emoji/emj_weixiao.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(png->body)).size(), QSize(120, 120));
    // The refused names cover a step out of the folder in plain and in percent-encoded form, a
    // wrong extension and a picture that isn't there. All end in the same 404, so the answer
    // doesn't tell them apart.
    for (const char *refused : {"/static/emoji/../emj.plist", "/static/emoji/emj_weixiao.gif",
             "/static/emoji/emj_nothing.png", "/static/emoji/%2e%2e/Info.plist"})
        EXPECT_EQ(client.Get(refused)->status, 404) << refused;

    // The page shows the coupons of the institution whose session its cookie carries.
    const httplib::Result anonymous = client.Get("/coupon-m/couponList.html?userRole=6&from=Im");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->body.find("新生立减100"), std::string::npos);
    const std::string cookie = "ORG_AUTH_TOKEN=" + signIn().toStdString();
    const httplib::Result page
        = client.Get("/coupon-m/couponList.html?userRole=6&from=Im", {{"Cookie", cookie}});
    ASSERT_TRUE(page);
    const QString html = QString::fromStdString(page->body);
    // Every coupon on offer is a row whose tap raises the bridge event with its short link.
    EXPECT_TRUE(html.contains(QStringLiteral("新生立减100")));
    // The short link is built from this server's own address and the coupon's id, so the row with
    // id 1 has to carry the path /c/1.
    EXPECT_TRUE(html.contains(QStringLiteral("data-short=\"%1/c/1\"").arg(_server->baseUrl())));
    EXPECT_TRUE(
        html.contains(QStringLiteral("raise('sendCouponToIm', {shortUrl: this.dataset.short})")));
    EXPECT_TRUE(html.contains(QStringLiteral("courier://event/")));
}

TEST_F(PlatformServerTest, ServesThePicturesAndVoiceFilesOfTheSeededChat)
{
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    // The wanted size is part of the file name, width before height: photo-100x1000 has to decode
    // to a picture of 100 by 1000.
    const httplib::Result png = client.Get("/static/chat/photo-100x1000.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(png->body)).size(), QSize(100, 1000));
    // The image service's size suffix the app adds.
    EXPECT_EQ(client.Get("/static/chat/photo-800x600.png@120w_90h_1o_2x.png")->status, 200);
    const httplib::Result mp3 = client.Get("/static/chat/voice-3s.mp3");
    ASSERT_TRUE(mp3);
    EXPECT_EQ(mp3->status, 200);
    EXPECT_EQ(mp3->get_header_value("Content-Type"), "audio/mpeg");
    // An MPEG audio frame sync: eleven set bits at the start of the first frame.
    ASSERT_GT(mp3->body.size(), 1000u);
    // The cast to uchar is needed because plain char may be signed, and 0xFF would then compare as
    // -1. Eight set bits in this byte and the top three of the next, picked out with 0xE0, make
    // the eleven.
    EXPECT_EQ(uchar(mp3->body[0]), 0xFF);
    EXPECT_EQ(uchar(mp3->body[1]) & 0xE0, 0xE0);
    // Names of the right form can still be refused: a side of 0 or 9000 and a length of 0 or 99
    // seconds lie outside what is generated. The last path tries to leave the folder for a file
    // that exists in the seed.
    for (const char *refused : {"/static/chat/photo-0x10.png", "/static/chat/photo-9000x10.png",
             "/static/chat/voice-0s.mp3", "/static/chat/voice-99s.mp3",
             "/static/chat/../seed/accounts.json"})
        EXPECT_EQ(client.Get(refused)->status, 404) << refused;
}

TEST_F(PlatformServerTest, TheCallBackBindsOnlyOwnPhonesToAStableVirtualNumber)
{
    signIn();
    ServerOutcome list;
    APIInstitutionWrapper::netWorkGetAllInstituionServiceCallSuccess(
        serverSucceedInto(&list), serverFailInto(&list), &_context);
    ASSERT_TRUE(wait(list));
    ASSERT_TRUE(list.succeeded) << qPrintable(list.error.message);
    ASSERT_TRUE(list.data.array());
    // The order is compared as well as the contents, because the calls below pick own.at(0) and
    // own.at(1) by position.
    QStringList own;
    for (const sys::Value &number : list.data.array()->items())
        own << number.toString();
    EXPECT_EQ(own, (QStringList{kMasterMobile, "13800000011", "13800000012"}))
        << "the owner's phone first";

    // Returns the whole outcome and checks only that an answer came, since some of the callers
    // below expect a refusal.
    auto virtualNumber = [this](const QString &key, const QString &mobile) {
        ServerOutcome o;
        APIInstitutionWrapper::netWorkGetVirtualCallNumber(
            key, mobile, serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    };
    // A binding belongs to a pair of lead and phone. Asking again for the same pair must give the
    // same number, while the same phone with lead L001002 must get another one.
    const ServerOutcome first = virtualNumber(QStringLiteral("L001001"), own.at(1));
    ASSERT_TRUE(first.succeeded) << qPrintable(first.error.message);
    const QString number = first.data["virtualNumber"].toString();
    EXPECT_TRUE(number.startsWith(QStringLiteral("170")) && number.size() == 11)
        << qPrintable(number);
    EXPECT_EQ(first.data["mobile"].toString(), own.at(1));
    EXPECT_EQ(virtualNumber(QStringLiteral("L001001"), own.at(1)).data["virtualNumber"].toString(),
        number)
        << "the same lead and phone keep their binding";
    EXPECT_NE(virtualNumber(QStringLiteral("L001002"), own.at(1)).data["virtualNumber"].toString(),
        number);
    const ServerOutcome stranger = virtualNumber(QStringLiteral("L001001"), "13900000000");
    EXPECT_FALSE(stranger.succeeded) << "only the institution's own phones are bound";
    EXPECT_FALSE(stranger.error.failureReason.isEmpty());
    // The phone is one of the institution's own, so the empty lead key is the reason for this
    // refusal.
    EXPECT_FALSE(virtualNumber(QString(), own.at(0)).succeeded);
}

TEST_F(PlatformServerTest, TheFreeCallRingsMainlandNumbersAndRefusesTheOthersByCode)
{
    signIn();
    struct Row {
        QString number;
        qint64 code;  // 0: the platform rings
    };
    // Each row pairs a number with the code its call must answer. A refusal's code says what was
    // wrong, and different numbers may share one: the last two rows, one of them empty, both
    // expect 2012000001.
    const Row rows[] = {
        {QStringLiteral("13912345678"), 0},
        {QStringLiteral("85261234567"), 2012000023},
        {QStringLiteral("13700000003"), 2012000022},
        {QStringLiteral("13600000000"), 2012000001},
        {QString(), 2012000001},
    };
    for (const Row &row : rows) {
        ServerOutcome o;
        APIInstitutionWrapper::opportunityThridCallWithNumber(
            row.number, 41, serverSucceedInto(&o), serverFailInto(&o), &_context);
        ASSERT_TRUE(wait(o));
        EXPECT_EQ(o.succeeded, row.code == 0) << qPrintable(row.number);
        // An outcome that succeeded keeps an error code of 0, so the same column serves for the
        // rows that ring and for those that don't.
        EXPECT_EQ(o.error.code, row.code) << qPrintable(row.number);
        if (row.code) {
            EXPECT_FALSE(o.error.failureReason.isEmpty()) << "the reason shows on the page";
        }
    }
    struct KeyRow {
        QString key;
        qint64 code;
    };
    // Here the app sends only the lead's key and the server finds the number itself. A call can
    // then fail in two ways: the key is unknown, or the lead's number can't be rung, which gives
    // the same busy code as in the rows above.
    const KeyRow keys[] = {
        {QStringLiteral("L001001"), 0},  // a mainland lead
        {QStringLiteral("L001002"), 2012000022},  // its line is busy
        {QStringLiteral("nope"), kCodeNotFound},
    };
    for (const KeyRow &row : keys) {
        ServerOutcome o;
        APIInstitutionWrapper::opportunityThridCallWithKey(
            row.key, serverSucceedInto(&o), serverFailInto(&o), &_context);
        ASSERT_TRUE(wait(o));
        EXPECT_EQ(o.error.code, row.code) << qPrintable(row.key);
    }
}

TEST_F(PlatformServerTest, PagesTheSystemNoticesByTheOldestHeld)
{
    signIn();
    // Asks for the notices older than eid; "0" asks for the newest ones. The loop below feeds each
    // page's last id back in, so there is no page number that new notices could shift.
    auto page = [this](const QString &eid) {
        ServerOutcome o;
        APIWrapper::POSTHttp(QStringLiteral("/im/getSysMsg.do"),
            sys::Dictionary::create({{"eid", eid}}), serverSucceedInto(&o), serverFailInto(&o),
            &_context);
        EXPECT_TRUE(wait(o));
        EXPECT_TRUE(o.succeeded) << qPrintable(o.error.message);
        return o;
    };
    std::set<qint64> seen;
    QString eid = QStringLiteral("0");
    bool more = true;
    // Starting at the largest possible value lets the first notice pass the "smaller than the one
    // before" check without a special case.
    qint64 previous = std::numeric_limits<qint64>::max();
    bool ownLink = false;
    while (more) {
        const ServerOutcome o = page(eid);
        const sys::ArrayPtr list = o.data["list"].array();
        ASSERT_TRUE(list);
        ASSERT_LE(list->count(), 10);
        for (const sys::Value &m : list->items()) {
            const qint64 id = m["msg_id"].toInt();
            EXPECT_LT(id, previous);  // newest first, never repeated
            previous = id;
            seen.insert(id);
            // The address inside the link is itself percent-encoded, so the link is decoded before
            // this server's address is looked for in it.
            const QString link = m["ext_url"].toString(QString(""));
            if (link.startsWith(QLatin1String("nuvoorg://"))
                && link.contains(QLatin1String("url="))) {
                // The platform's own pages carry this server's address.
                EXPECT_TRUE(QUrl::fromPercentEncoding(link.toUtf8()).contains(_server->baseUrl()))
                    << qPrintable(link);
                ownLink = true;
            }
        }
        more = o.data["has_more"].toBool();
        // The ids fall steadily, so the last one read is the oldest held, and the next page starts
        // below it.
        eid = QString::number(previous);
    }
    // No page may hold more than ten, so more than ten ids prove that at least two pages were
    // read. The check after it makes sure that the link test inside the loop ran at least once.
    EXPECT_GT(seen.size(), 10u);
    EXPECT_TRUE(ownLink);
}

TEST_F(PlatformServerTest, DispatchedOrdersArePendingUntilAnsweredThenPagedAsReceived)
{
    signIn();
    const auto pending = [this] {
        ServerOutcome o;
        APIInstitutionWrapper::opportunityPendingWithSuccess(
            serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        EXPECT_TRUE(o.succeeded) << o.error.code << " " << qPrintable(o.error.message);
        return o.data;
    };
    const sys::Value first = pending();
    ASSERT_TRUE(first["items"].array());
    ASSERT_EQ(first["items"].array()->count(), 2);
    EXPECT_EQ(first["items"].at(0)["dispatch_id"].toInt(), 5001) << "oldest offered first";
    EXPECT_TRUE(first["dialog_text"].toString().contains("<b>"));
    // The remaining time has to be close below 3600. The margin of 100 is there because time
    // passes between the server's start and this call.
    const qint64 remain = first["items"].at(0)["remain_time"].toInt();
    EXPECT_GT(remain, 3500);
    EXPECT_LE(remain, 3600);

    struct Row {
        qint64 dispatchId;
        bool accept;
        qint64 code;
    };
    // The order of the rows matters. Orders 5001 and 5002 are each answered once and then a second
    // time, which must give 8801 because they are no longer pending. An id that was never
    // dispatched gives not-found instead.
    const Row rows[] = {{5001, true, 0}, {5001, true, 8801}, {5002, false, 0}, {5002, false, 8801},
        {9999, true, kCodeNotFound}};
    for (const Row &row : rows) {
        ServerOutcome o;
        if (row.accept)
            APIInstitutionWrapper::opportunityAcceptWithDispathId(
                row.dispatchId, serverSucceedInto(&o), serverFailInto(&o), &_context);
        else
            APIInstitutionWrapper::opportunityRejectWithDispatchId(
                row.dispatchId, 5, serverSucceedInto(&o), serverFailInto(&o), &_context);
        ASSERT_TRUE(wait(o));
        EXPECT_EQ(o.error.code, row.code) << row.dispatchId << " " << row.accept;
    }
    const sys::Value none = pending();
    // An empty list may arrive as no array at all, so both forms count as 0.
    EXPECT_EQ(none["items"].array() ? none["items"].array()->count() : 0, 0);
    EXPECT_TRUE(none["dialog_text"].toString().isEmpty());

    // Pages through the orders received so far. The two pages below hold 3 and 2 orders, so a page
    // is three long and has_more turns false on the second.
    const auto page = [this](qint64 number) {
        ServerOutcome o;
        APIInstitutionWrapper::opportunityListWithPage(
            number, serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o.data;
    };
    const sys::Value one = page(1);
    const sys::Value two = page(2);
    ASSERT_TRUE(one["items"].array() && two["items"].array());
    EXPECT_EQ(one["items"].array()->count(), 3);
    EXPECT_TRUE(one["pager"]["has_more"].toBool());
    EXPECT_EQ(one["vip_status"].toInt(-1), 0);
    EXPECT_EQ(one["items"].at(0)["dispatch_id"].toInt(), 5001)
        << "the accepted order heads the list";
    EXPECT_EQ(two["items"].array()->count(), 2);
    EXPECT_FALSE(two["pager"]["has_more"].toBool());

    // The command line's dispatch: a new pending order and the IM announcement.
    EXPECT_EQ(addRecommendOrder(_server->store(), QStringLiteral("nobody")), 0);
    const qint64 dispatched = addRecommendOrder(_server->store(), QStringLiteral("康梓轩"));
    EXPECT_GT(dispatched, 5002);
    const sys::Value again = pending();
    ASSERT_TRUE(again["items"].array());
    ASSERT_EQ(again["items"].array()->count(), 1);
    EXPECT_EQ(again["items"].at(0)["dispatch_id"].toInt(), dispatched);
    // Called without a starting id it gives all messages, oldest first, so the last one has to be
    // the announcement of the order just added. Reading the store avoids having to connect to the
    // IM service.
    const std::vector<sys::DictionaryPtr> messages
        = _server->store().of(Store::kSeedInstitution).recordsAfter(QStringLiteral("messages"));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back()->value("msgType").toInt(), 7);
    EXPECT_TRUE(messages.back()->value("body").toString().contains("new_lead_dispatch"));
}

TEST_F(PlatformServerTest, RecommendsCoursesUpToTheLimitAndSharesThem)
{
    signIn();
    // Wraps an app call that takes its two blocks, waits for the answer and returns the outcome.
    // Success is left to the caller, because many of the calls below are meant to fail.
    const auto call = [this](auto operation) {
        ServerOutcome o;
        operation(serverSucceedInto(&o), serverFailInto(&o));
        EXPECT_TRUE(wait(o));
        return o;
    };
    const auto recommended = [this, &call] {
        return call([this](auto ok, auto fail) {
            APIInstitutionWrapper::getRecommendListSuccess(ok, fail, &_context);
        });
    };
    const auto add = [this, &call](const QString &ids) {
        return call([&ids, this](auto ok, auto fail) {
            APIInstitutionWrapper::addRecommendCourseWithCourseIds(
                ids, QStringLiteral("2"), ok, fail, &_context);
        });
    };

    const ServerOutcome params = call([this](auto ok, auto fail) {
        APIInstitutionWrapper::getCourseFilterParamsSuccess(ok, fail, &_context);
    });
    ASSERT_TRUE(params.succeeded) << qPrintable(params.error.message);
    EXPECT_EQ(params.data["courseStatus"].array()->count(), 3);
    EXPECT_EQ(params.data["subjects"].array()->count(), 8) << "one per subject of the courses";
    EXPECT_EQ(params.data["lessonWays"].at(0)["name"].toString(), QStringLiteral("协商地点"));

    // The seed recommends three courses, with the row fields and pictures the server serves.
    const sys::Value seeded = recommended().data["list"];
    ASSERT_TRUE(seeded.array());
    ASSERT_EQ(seeded.array()->count(), 3);
    // A set, since the test wants to know which course types occur among the three seeded rows and
    // not in what order they come.
    QSet<qint64> types;
    for (const sys::Value &row : seeded.array()->items()) {
        EXPECT_TRUE(row["recommend"].toBool());
        EXPECT_GT(row["recommendId"].toInt(), 0);
        EXPECT_TRUE(row["photo"].toString().startsWith(_server->baseUrl() + "/images/course-"));
        types.insert(row["courseType"].toInt());
    }
    EXPECT_EQ(types, (QSet<qint64>{2, 4, 13}));
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    // The picture at the size a row asks for, by the image service's suffix.
    const QUrl sized(seeded.at(0)["photo"].toString() + "@180w_140h_1e_1c.png");
    EXPECT_EQ(client.Get(sized.path().toStdString())->status, 200);

    // Up to ten; a request past the limit adds nothing, a course already shown is skipped.
    InstitutionData data = _server->store().of(Store::kSeedInstitution);
    QStringList extra;
    for (int i = 0; i < 3; ++i) {
        extra << QString::number(data.addRecord(QStringLiteral("courses"),
            sys::Dictionary::create(
                {{"name", QStringLiteral("加课%1").arg(i)}, {"courseType", 2}})));
    }
    // Six ids, one of them already shown, add five: 3 + 5 = 8. Adding the three extra courses
    // would make 11, so that request is refused whole and the count stays at 8.
    EXPECT_TRUE(add(QStringLiteral("1,3,4,5,6,8")).succeeded) << "course 1 is already shown";
    EXPECT_EQ(recommended().data["list"].array()->count(), 8);
    const ServerOutcome past = add(extra.join(u','));
    EXPECT_FALSE(past.succeeded);
    EXPECT_EQ(past.error.message, QStringLiteral("推荐课程数量已达最大数量限制10个"));
    EXPECT_EQ(recommended().data["list"].array()->count(), 8);
    // Two of the three still fit and bring the list to exactly ten; the third is refused one line
    // later, which puts the limit at ten and not at nine or eleven.
    EXPECT_TRUE(add(extra.mid(0, 2).join(u',')).succeeded);
    EXPECT_FALSE(add(extra.at(2)).succeeded);
    // The list is full by now, yet an unknown course still gives not-found and a malformed list a
    // bad request. Both checks therefore come before the limit.
    EXPECT_EQ(add(QStringLiteral("999")).error.code, kCodeNotFound);
    EXPECT_EQ(add(QStringLiteral("1;drop")).error.code, kCodeBadRequest);

    // Deleting goes by the id of the recommendation, not of the course, so it is read from the row
    // first. The count drops from ten to nine, and a second try finds nothing to delete.
    const qint64 firstId = recommended().data["list"].at(0)["recommendId"].toInt();
    const auto del = [this, &call](const QString &ids) {
        return call([&ids, this](auto ok, auto fail) {
            APIInstitutionWrapper::delRecommendCourseWithRecommendId(ids, ok, fail, &_context);
        });
    };
    EXPECT_TRUE(del(QString::number(firstId)).succeeded);
    EXPECT_EQ(recommended().data["list"].array()->count(), 9);
    EXPECT_EQ(del(QString::number(firstId)).error.code, kCodeNotFound);

    const auto share = [this, &call](const QString &id) {
        return call([&id, this](auto ok, auto fail) {
            APIInstitutionWrapper::getShareInfoByCourseId(
                id, QStringLiteral("2"), ok, fail, &_context);
        });
    };
    // The share address is a page on this server named by the course id, here /web/course/1.
    const ServerOutcome shared = share(QStringLiteral("1"));
    ASSERT_TRUE(shared.succeeded) << qPrintable(shared.error.message);
    EXPECT_EQ(shared.data["weixin_friend"]["title"].toString(), QStringLiteral("钢琴启蒙班"));
    EXPECT_EQ(shared.data["weixin_friend"]["url"].toString(), _server->baseUrl() + "/web/course/1");
    EXPECT_EQ(share(QStringLiteral("999")).error.code, kCodeNotFound);
}

namespace {

// Covers the leads themselves: what one lead's detail holds and how the counter of new leads
// moves. Both helpers return the outcome as it came and check only that there was one, because
// some tests expect a refusal.
class PlatformServerLeadTest : public platformtest::PlatformServerFixture {
protected:
    ServerOutcome detailOf(const QString &key)
    {
        ServerOutcome o;
        APIInstitutionWrapper::dataSourceOfStudentDetailWithKey(
            key, serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    }

    // Sends back the mark from the last answer, or an empty text when there is none yet. The
    // answer brings a count and the next mark to keep.
    ServerOutcome remind(const QString &mark)
    {
        ServerOutcome o;
        APIInstitutionWrapper::getOpportunityRemindWithTime(
            mark, serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    }
};

TEST_F(PlatformServerLeadTest, TheDetailOfEachKindHoldsOnlyWhatItsRecordHolds)
{
    signIn();
    // Each row names a seeded lead, its kind and whether the student is registered, then the keys
    // its detail must and must not have. Absent keys are tested as such, because an empty value
    // would not be the same: it would claim that the record has the field.
    const struct {
        const char *key;
        qint64 type;
        bool registered;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"L001050", 1, false, {"typeName", "sourcePage", "mobile"}, {"callTime", "imNumber"}},
        {"L001049", 1, true, {"callTime", "imNumber"}, {"recommendTime"}},
        {"L001048", 2, false, {"studentMsg"}, {"recommendTime"}},
        {"L001047", 2, true, {"recommendTime", "studentMsg", "name"}, {"callTime"}},
        {"L001045", 3, true,
            {"price", "lessonWay", "lessonAddress", "lessonTime", "description", "statusName"},
            {"callTime"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const ServerOutcome o = detailOf(QString::fromLatin1(c.key));
        ASSERT_TRUE(o.succeeded) << qPrintable(o.error.message);
        const sys::Value detail = o.data["detail"];
        ASSERT_TRUE(detail.isDictionary());
        EXPECT_EQ(detail["type"].toInt(), c.type);
        EXPECT_EQ(detail["regest"].toBool(), c.registered);
        // Holds in both directions: a registered student has a chat number other than 0, and an
        // unregistered one has none, which also reads as 0.
        EXPECT_EQ(detail["imNumber"].toInt() != 0, c.registered);
        for (const QString &key : c.present)
            EXPECT_TRUE(detail.dictionary()->contains(key)) << qPrintable(key);
        for (const QString &key : c.absent)
            EXPECT_FALSE(detail.dictionary()->contains(key)) << qPrintable(key);
    }
    // The same lead had to contain the price key in the loop above. Together the two checks say
    // that the key is there and its text is empty.
    EXPECT_TRUE(detailOf("L001045").data["detail"]["price"].toString().isEmpty())
        << "a blank value travels as the record holds it";
    const ServerOutcome unknown = detailOf("nope");
    EXPECT_FALSE(unknown.succeeded);
    EXPECT_EQ(unknown.error.code, kCodeNotFound);
}

TEST_F(PlatformServerLeadTest, TheReminderSetsTheFirstMarkThenCountsLeadsAfterIt)
{
    signIn();
    const ServerOutcome first = remind(QString());
    ASSERT_TRUE(first.succeeded) << qPrintable(first.error.message);
    EXPECT_EQ(first.data["count"].toInt(-1), 0) << "without a mark nothing is new yet";
    // The mark is a time in milliseconds sent as text. It belongs to the newest lead, so that lead
    // is already covered by it and is not counted when the mark is sent back.
    const QString mark = first.data["time"].toString();
    EXPECT_EQ(mark, QStringLiteral("1765180000000")) << "the newest lead's time";

    const ServerOutcome same = remind(mark);
    EXPECT_EQ(same.data["count"].toInt(-1), 0);
    EXPECT_EQ(same.data["time"].toString(), mark);

    ASSERT_GT(
        addLead(_server->store(), QStringLiteral("贺雨桐"), QStringLiteral("13912345678"), 1), 0);
    ASSERT_GT(
        addLead(_server->store(), QStringLiteral("严思远"), QStringLiteral("13912345679"), 2), 0);
    // The old mark is sent again, and both leads added since lie after it: the count is 2. The
    // server keeps no position for the app; what counts as new depends on the mark in the request.
    const ServerOutcome two = remind(mark);
    EXPECT_EQ(two.data["count"].toInt(-1), 2);
    const QString next = two.data["time"].toString();
    // Compared as numbers, because as texts a longer value could sort before a shorter one.
    EXPECT_GT(next.toLongLong(), mark.toLongLong());
    EXPECT_EQ(remind(next).data["count"].toInt(-1), 0) << "the new mark counts from there";

    // Each new lead is announced to the master account with the counter's IM command.
    int announced = 0;
    // Goes through all stored messages and counts those of the command type, addressed to the
    // master account and carrying the counter's action. Exactly two are expected, one for each
    // lead added above.
    for (const sys::DictionaryPtr &m :
        _server->store().of(Store::kSeedInstitution).recordsAfter(QStringLiteral("messages"))) {
        if (m->value("msgType").toInt() == 7 && m->value("to").toInt() == 100001
            && m->value("body").toString().contains("new_opportunity_action"))
            ++announced;
    }
    EXPECT_EQ(announced, 2);
}

TEST_F(PlatformServerTest, TheCourseSettingsCountTheInstitutionsTeachersAndCourses)
{
    signIn();
    const auto read = [this] {
        ServerOutcome o;
        APIInstitutionWrapper::getTeacherCourseInfoSuccess(
            serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        EXPECT_TRUE(o.succeeded) << qPrintable(o.error.message);
        // The answer goes through the app's own model, so the test covers both what the server
        // sends and how the app reads it.
        return TeacherCourseInfoModel::fromAnswer(o.data);
    };
    const TeacherCourseInfoModelPtr before = read();
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->isInWhiteList);
    // The expected counts are taken from the store itself and not written as numbers, so adding
    // teachers or courses to the seed doesn't break this test.
    InstitutionData seed = _server->store().of(Store::kSeedInstitution);
    EXPECT_EQ(before->teacherCount, qint64(seed.recordsAfter(QStringLiteral("teachers")).size()));
    EXPECT_EQ(before->courseCount, qint64(seed.recordsAfter(QStringLiteral("courses")).size()));
    EXPECT_GT(before->courseCount, 0) << "counts sent as text read as numbers";
    EXPECT_TRUE(before->courseEditUrl.startsWith(_server->baseUrl()))
        << qPrintable(before->courseEditUrl);

    // The setting is changed under the running server and the next read has to show it, with no
    // new sign-in in between.
    ASSERT_TRUE(seed.setSetting(QStringLiteral("course_white_list"), sys::Value(true)));
    const TeacherCourseInfoModelPtr after = read();
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->isInWhiteList);
}

}  // namespace

namespace {

TEST_F(PlatformServerTest, ServesTheScheduleAroundTodayAndTheOrderPageOnlyWithItsToken)
{
    signIn();
    const auto call = [this](auto operation) {
        ServerOutcome o;
        operation(serverSucceedInto(&o), serverFailInto(&o));
        EXPECT_TRUE(wait(o));
        return o;
    };
    // The day is taken once and used for each request below, because the seeded lessons lie around
    // the current day and no fixed date would fit.
    const QDate today = QDate::currentDate();
    const ServerOutcome marks = call([this, &today](auto ok, auto fail) {
        APIInstitutionWrapper::getDateListHaveLessonsInYear(
            QString::number(today.year()), QString::number(today.month()), ok, fail, &_context);
    });
    ASSERT_TRUE(marks.succeeded) << qPrintable(marks.error.message);
    QStringList days;
    for (const sys::Value &mark : marks.data["list"].array()->items())
        days << mark["date"].toString();
    EXPECT_GE(days.size(), 3) << "several days of this month have lessons";
    EXPECT_TRUE(days.contains(today.toString(Qt::ISODate)));
    // The set drops repeated days, so equal sizes mean that a day with several lessons is still
    // marked once.
    EXPECT_EQ(QSet<QString>(days.begin(), days.end()).size(), days.size()) << "each day once";
    for (const QString &day : days)
        EXPECT_TRUE(day.startsWith(today.toString(QStringLiteral("yyyy-MM")))) << qPrintable(day);
    const ServerOutcome badMonth = call([this](auto ok, auto fail) {
        APIInstitutionWrapper::getDateListHaveLessonsInYear(
            QStringLiteral("2026"), QStringLiteral("13"), ok, fail, &_context);
    });
    EXPECT_EQ(badMonth.error.code, kCodeBadRequest);

    // Today holds class-course and one-to-one lessons, with the fields the cards read.
    const ServerOutcome day = call([this, &today](auto ok, auto fail) {
        APIInstitutionWrapper::getLessonListInDay(today.toString(Qt::ISODate), ok, fail, &_context);
    });
    ASSERT_TRUE(day.succeeded) << qPrintable(day.error.message);
    // Collected over all of today's lessons, since the test needs both kinds to occur. A
    // class-course lesson is kept along the way and supplies the teacher, class number, purchase
    // and subject for the rest of the test.
    QSet<qint64> types;
    sys::Value classLesson;
    for (const sys::Value &lesson : day.data["list"].array()->items()) {
        types.insert(lesson["courseType"].toInt());
        EXPECT_TRUE(lesson["time"].toString().contains(u'-'));
        EXPECT_FALSE(lesson["purchaseId"].toString().isEmpty());
        if (lesson["courseType"].toInt() == 2)
            classLesson = lesson;
    }
    EXPECT_EQ(types, (QSet<qint64>{1, 2}));
    ASSERT_TRUE(classLesson.isDictionary());

    // The search groups the month's matches by day; an empty query is refused.
    const auto search = [&call, this](const QString &month, const QString &query) {
        return call([&month, &query, this](auto ok, auto fail) {
            APIInstitutionWrapper::getLessonListIn(month, query, ok, fail, &_context);
        });
    };
    const QString month = today.toString(QStringLiteral("yyyy-MM"));
    // The teacher's name comes from a lesson already seen in this month, so the search is certain
    // to have a match.
    const ServerOutcome found = search(month, classLesson["teacher_name"].toString());
    ASSERT_TRUE(found.succeeded) << qPrintable(found.error.message);
    QString previous;
    for (const sys::Value &group : found.data["list"].array()->items()) {
        EXPECT_TRUE(group["time"].toString().startsWith(month));
        // Dates in ISO form sort as text in the order of the calendar, so comparing strings is
        // enough. The empty start value is smaller than any date and lets the first group pass.
        EXPECT_GT(group["time"].toString(), previous) << "one group a day, in order";
        previous = group["time"].toString();
        for (const sys::Value &lesson : group["data"].array()->items())
            EXPECT_EQ(lesson["teacher_name"].toString(), classLesson["teacher_name"].toString());
    }
    // Still empty if there were no groups at all, in which case the loop would have checked
    // nothing.
    EXPECT_FALSE(previous.isEmpty());
    const ServerOutcome none = search(month, QStringLiteral("没有这门课"));
    ASSERT_TRUE(none.succeeded) << qPrintable(none.error.message);
    const sys::ArrayPtr noGroups = none.data["list"].array();
    // No match is a success with nothing in it, unlike the empty query below, which is refused.
    // The empty list may come as none or as an array without elements.
    EXPECT_TRUE(!noGroups || noGroups->count() == 0);
    EXPECT_EQ(search(month, QString()).error.code, kCodeBadRequest);

    // The students of the class course, the class size as the page's total.
    const ServerOutcome students = call([this, &classLesson, &today](auto ok, auto fail) {
        APIInstitutionWrapper::POSTHttp(QStringLiteral("app/lesson/classDetail.do"),
            sys::Dictionary::create({{"next_cursor", "1"},
                {"classCourseNumber", classLesson["classCourseNumber"].toString()},
                {"time", today.toString(Qt::ISODate)}}),
            ok, fail, &_context);
    });
    ASSERT_TRUE(students.succeeded) << qPrintable(students.error.message);
    EXPECT_GE(students.data["total_number"].toInt(), 3);
    EXPECT_EQ(students.data["list"].array()->count(), students.data["total_number"].toInt());
    EXPECT_FALSE(students.data["list"].at(0)["student_name"].toString().isEmpty());

    // The order page answers the address the app builds, and nothing without a valid token.
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    // The address is built by the app and then fetched as it stands, so a change to either the
    // app's parameters or the server's route shows up here.
    const QUrl page(APIInstitutionWrapper::getOrderDetailUrl(
        classLesson["purchaseId"].toString(), classLesson["tid"].toInt()));
    EXPECT_EQ(page.scheme(), QStringLiteral("https"));
    const auto shown
        = client.Get((page.path() + u'?' + page.query(QUrl::FullyEncoded)).toStdString());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200);
    EXPECT_TRUE(QString::fromStdString(shown->body).contains(classLesson["subject"].toString()));
    // A copy of the page's query in which only the token is exchanged; the order it names is still
    // the same real one.
    QUrlQuery forged(page);
    forged.removeQueryItem(QStringLiteral("auth_token"));
    forged.addQueryItem(QStringLiteral("auth_token"), QStringLiteral("forged"));
    const auto refused
        = client.Get((page.path() + u'?' + forged.toString(QUrl::FullyEncoded)).toStdString());
    ASSERT_TRUE(refused);
    // Judged by the content and not by the status: whatever page comes back, the subject of the
    // lesson must not be on it.
    EXPECT_FALSE(QString::fromStdString(refused->body).contains(classLesson["subject"].toString()));
}

}  // namespace
TEST_F(PlatformServerTest, CouponBatchesAreListedByStatusCreatedWithinTheLimitsAndServedAsPages)
{
    const QString token = signIn();
    // Asks for one page of the batches in a given status. Status 0 brings all of them and 2 the
    // expired ones, as the two calls below show.
    auto list = [this](qint64 status, qint64 cursor) {
        ServerOutcome o;
        APIInstitutionWrapper::POSTHttp(QStringLiteral("app/coupon/list.do"),
            sys::Dictionary::create(
                {{"status", QString::number(status)}, {"next_cursor", QString::number(cursor)}}),
            serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        EXPECT_TRUE(o.succeeded) << qPrintable(o.error.message);
        return o;
    };
    const ServerOutcome all = list(0, 1);
    ASSERT_TRUE(all.data["list"].array());
    // Keyed by id so that the checks below can name a row directly, whatever order the list has.
    std::map<qint64, sys::Value> seeded;
    for (const sys::Value &row : all.data["list"].array()->items())
        seeded[row["id"].toInt()] = row;
    ASSERT_EQ(seeded.size(), 5u);
    // The seed covers what a row can hold: every status, no dates, no condition, condition 0.
    EXPECT_EQ(seeded[4]["status"].toInt(), 2);
    EXPECT_EQ(seeded[5]["status"].toInt(), 0);
    EXPECT_TRUE(seeded[3]["effectTime"].isNothing());
    // -1 says that a coupon has no condition, which is not the same as a condition of 0. Code that
    // treats both as "nothing set" would lose the difference between rows 3 and 2.
    EXPECT_EQ(seeded[3]["requireVal"].toInt(), -1);
    EXPECT_EQ(seeded[2]["requireVal"].toInt(), 0);
    EXPECT_EQ(seeded[1]["url"].toString(), _server->baseUrl() + QStringLiteral("/c/1"));
    const ServerOutcome expired = list(2, 1);
    ASSERT_EQ(expired.data["list"].array()->count(), 1);
    EXPECT_EQ(expired.data["list"].array()->at(0)["id"].toInt(), 4);

    struct AddCase {
        qint64 value;
        qint64 count;
        const char *effect;
        const char *expire;
        bool accepted;
    };
    // The refused rows step just past one limit each: a value of 4 or 2001, a count of 0 or 1001,
    // a start after the end, and 30 February, which is no date. The two accepted rows sit on the
    // limits themselves: 5 with 1000 coupons and a one-day period, and 2000 with a single coupon.
    const AddCase cases[] = {
        {4, 10, "2027-01-01", "2027-01-08", false},
        {2001, 10, "2027-01-01", "2027-01-08", false},
        {100, 0, "2027-01-01", "2027-01-08", false},
        {100, 1001, "2027-01-01", "2027-01-08", false},
        {100, 10, "2027-01-09", "2027-01-08", false},
        {100, 10, "2027-02-30", "2027-03-08", false},
        {5, 1000, "2027-01-01", "2027-01-01", true},
        {2000, 1, "2027-01-01", "2027-01-08", true},
    };
    QString lastUrl;
    for (const AddCase &c : cases) {
        ServerOutcome o;
        APIInstitutionWrapper::addCouponWithValue(c.value, c.count, -1,
            QString::fromLatin1(c.effect), QString::fromLatin1(c.expire), 1, serverSucceedInto(&o),
            serverFailInto(&o), &_context);
        ASSERT_TRUE(wait(o));
        EXPECT_EQ(o.succeeded, c.accepted) << c.value << " " << c.count << " " << c.effect;
        if (o.succeeded)
            lastUrl = o.data["share_info"]["url"].toString();
    }
    // Five batches are seeded and two were accepted, so the second of those has id 7. The refused
    // rows must not have used up any ids.
    EXPECT_EQ(lastUrl, _server->baseUrl() + QStringLiteral("/c/7"));
    // Newest first; a full page says there is more.
    for (int i = 0; i < 4; ++i) {
        ServerOutcome o;
        APIInstitutionWrapper::addCouponWithValue(50, 20, 200, QStringLiteral("2027-01-01"),
            QStringLiteral("2027-01-31"), 1, serverSucceedInto(&o), serverFailInto(&o), &_context);
        ASSERT_TRUE(wait(o));
        ASSERT_TRUE(o.succeeded) << qPrintable(o.error.message);
    }
    const ServerOutcome first = list(0, 1);
    ASSERT_EQ(first.data["list"].array()->count(), 10);
    EXPECT_EQ(first.data["has_more"].toInt(), 1);
    // A condition of 200 is found only on the batches added last, which shows that the newest one
    // comes first.
    EXPECT_EQ(first.data["list"].array()->at(0)["requireVal"].toInt(), 200);
    EXPECT_EQ(first.data["list"].array()->at(0)["recvCount"].toInt(), 0);
    EXPECT_EQ(list(0, 2).data["list"].array()->count(), 1);

    // The coupon's own page and the chat's coupon page show a created batch.
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    const httplib::Headers cookie = {{"Cookie", "ORG_AUTH_TOKEN=" + token.toStdString()}};
    const httplib::Result page = client.Get("/c/7", cookie);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // Batch 7 is the accepted row with the value 2000. Its page needs the session cookie: without
    // one, and for an id that doesn't exist, the answer is 404.
    EXPECT_TRUE(QString::fromStdString(page->body).contains(QStringLiteral("￥2000")));
    EXPECT_EQ(client.Get("/c/7")->status, 404);
    EXPECT_EQ(client.Get("/c/99", cookie)->status, 404);
    const httplib::Result chatPage = client.Get("/coupon-m/couponList.html", cookie);
    ASSERT_TRUE(chatPage);
    // The batch was created with a condition of -1, and the page turns that into the words for "no
    // minimum spend".
    EXPECT_TRUE(QString::fromStdString(chatPage->body).contains(QStringLiteral("2000元无门槛券")));
}

TEST_F(PlatformServerTest, AccountMovementsArePagedByTeacherAndPeriodWithTheIncomeTotal)
{
    signIn();
    auto post = [this](const QString &path, const sys::DictionaryPtr &body) {
        ServerOutcome o;
        APIInstitutionWrapper::POSTHttp(
            path, body, serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    };
    auto detail
        = [&post](const QString &teacher, const QString &start, const QString &end, qint64 cursor) {
              return post(QStringLiteral("service/getOrgAccountDetail.do"),
                  sys::Dictionary::create({{"next_cursor", cursor}, {"teacherId", teacher},
                      {"startTime", start}, {"endTime", end}, {"pageSize", 10}}));
          };
    const ServerOutcome all = detail(QString(""), QString(""), QString(""), 1);
    ASSERT_TRUE(all.succeeded) << qPrintable(all.error.message);
    ASSERT_EQ(all.data["list"].array()->count(), 10);
    EXPECT_EQ(all.data["has_more"].toInt(), 1);
    EXPECT_EQ(all.data["total_number"].toInt(), 14);
    // Newest first, amounts as stored, the bookkeeping's teacher kept on the server.
    const sys::Value newest = all.data["list"].array()->at(0);
    // The newest movement has id 1, so the order comes from the time of the movement and not from
    // the ids.
    EXPECT_EQ(newest["id"].toInt(), 1);
    EXPECT_EQ(newest["opMoney"].toString(), QStringLiteral("450.00"));
    // The server uses the teacher's id for filtering but must not send it along with the row.
    EXPECT_TRUE(newest["teacher_id"].isNothing());
    EXPECT_EQ(detail(QString(""), QString(""), QString(""), 2).data["list"].array()->count(), 4);

    // One teacher in one month: only incoming movements count towards the income.
    const ServerOutcome november = detail(
        QStringLiteral("3001"), QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"), 1);
    ASSERT_TRUE(november.succeeded);
    ASSERT_EQ(november.data["list"].array()->count(), 2);
    EXPECT_EQ(november.data["list"].array()->at(0)["id"].toInt(), 8);
    EXPECT_EQ(november.data["list"].array()->at(1)["id"].toInt(), 10);
    EXPECT_EQ(november.data["additional"]["total_money"].toString(), QStringLiteral("520.00"));
    EXPECT_EQ(november.data["has_more"].toInt(), 0);
    // There is no month 13. A date that can't be read is refused, as is the teacher "x" below;
    // ignoring the filter would answer with the whole account.
    const ServerOutcome badDay = detail(QString(""), QStringLiteral("2026-13-01"), QString(""), 1);
    EXPECT_FALSE(badDay.succeeded);
    EXPECT_FALSE(detail(QStringLiteral("x"), QString(""), QString(""), 1).succeeded);

    const ServerOutcome info
        = post(QStringLiteral("service/getOrgAccountInfo.do"), sys::Dictionary::create());
    ASSERT_TRUE(info.succeeded);
    EXPECT_EQ(info.data["balance"].toString(), QStringLiteral("3000.00"));
    EXPECT_EQ(info.data["drawLeft"].toInt(), 3);
}

TEST_F(PlatformServerTest, PointChangesArePagedWithTheTotalAndTheRulesPage)
{
    signIn();
    auto page = [this](const QString &cursor) {
        ServerOutcome o;
        APIInstitutionWrapper::POSTHttp(QStringLiteral("app/integral/detail.do"),
            sys::Dictionary::create({{"next_cursor", cursor}}), serverSucceedInto(&o),
            serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    };
    const ServerOutcome first = page(QStringLiteral("1"));
    ASSERT_TRUE(first.succeeded) << qPrintable(first.error.message);
    ASSERT_EQ(first.data["list"].array()->count(), 10);
    EXPECT_EQ(first.data["has_more"].toInt(), 1);
    const sys::Value newest = first.data["list"].array()->at(0);
    EXPECT_EQ(newest["opIntegral"].toString(), QStringLiteral("+1"));
    // The remainder keeps the last three digits of the time. They must survive as 123, which shows
    // that times are sent in milliseconds and not rounded to whole seconds.
    EXPECT_EQ(newest["opTime"].toInt() % 1000, 123);
    // Ten changes on the first page and two here make the twelve of the seed.
    EXPECT_EQ(page(QStringLiteral("2")).data["list"].array()->count(), 2);
    // The total is the me tab's own.
    const platformserver::Account master = _server->store().accounts().front();
    EXPECT_EQ(first.data["additional"]["orgIntegral"].toString(),
        platformserver::memberAccountData(_server->store(), master)->value("integral").toString());
    const QString rules = first.data["additional"]["integralURL"].toString();
    EXPECT_EQ(rules, _server->baseUrl() + QStringLiteral("/org/integralRule"));
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    const httplib::Result shown = client.Get("/org/integralRule");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200);
    EXPECT_TRUE(QString::fromStdString(shown->body).contains(QStringLiteral("积分规则")));
}

TEST_F(PlatformServerTest, CourseListsFilterSortAndPageAndTheRecommendedOrderIsKept)
{
    signIn();
    using Fields = std::map<QString, QString>;
    const auto list = [this](Fields fields) {
        // The filters are passed as a map and copied into the body as text, so a test row can name
        // just the fields it cares about.
        const auto body = sys::Dictionary::create();
        for (const auto &[name, value] : fields)
            body->set(name, value);
        ServerOutcome o;
        APIInstitutionWrapper::POSTHttp(QStringLiteral("/app/course/list.do"), body,
            serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        EXPECT_TRUE(o.succeeded) << qPrintable(o.error.message);
        return o.data;
    };
    // Takes one column out of the rows as numbers, in the order of the page, so that sorting and
    // filtering can be checked on plain lists.
    const auto column = [](const sys::Value &page, const char *key) {
        QList<qint64> values;
        for (const sys::Value &row : page["list"].array()->items())
            values << row[QString::fromLatin1(key)].toInt();
        return values;
    };
    const Fields classes
        = {{"next_cursor", "1"}, {"courseStatus", "0"}, {"subjectId", "0"}, {"lessonWay", "0"},
            {"order", "0"}, {"orderBy", "0"}, {"key", ""}, {"groupId", "0"}, {"courseType", "2"}};
    // Starts from the full set of class-course fields and replaces the ones given. Each request
    // below therefore differs from the first only in what it names.
    const auto with = [&classes](Fields changes) {
        Fields f = classes;
        for (const auto &[name, value] : changes)
            f[name] = value;
        return f;
    };

    // Two pages of class courses, the first full.
    const sys::Value first = list(classes);
    EXPECT_EQ(first["list"].array()->count(), 10);
    EXPECT_EQ(first["has_more"].toInt(), 1);
    // The cursor is the one the first answer gave and not a fixed "2", just as the app would go
    // on.
    const sys::Value second = list(with({{"next_cursor", first["next_cursor"].toString()}}));
    EXPECT_EQ(second["has_more"].toInt(), 0);
    QSet<qint64> ids;
    for (const qint64 id : column(first, "id") + column(second, "id"))
        ids.insert(id);
    // The ids of both pages together have to be as many as the announced total. That rules out
    // repeated courses and missing ones alike.
    EXPECT_EQ(ids.size(), first["total_number"].toInt()) << "no course on both pages";
    for (const qint64 type : column(first, "courseType") + column(second, "courseType"))
        EXPECT_EQ(type, 2);

    // Each sort orders its measure; each filter keeps only its courses.
    const QList<qint64> enrolled
        = column(list(with({{"orderBy", "1"}, {"order", "1"}})), "purchaseStudent");
    EXPECT_TRUE(std::is_sorted(enrolled.begin(), enrolled.end()));
    const sys::Value byRoom = list(with({{"orderBy", "2"}, {"order", "0"}}));
    // The second measure is the room left, which the rows do not carry. It is worked out as the
    // highest number of students less those enrolled.
    QList<qint64> room;
    for (const sys::Value &row : byRoom["list"].array()->items())
        room << row["maxStudent"].toInt() - row["purchaseStudent"].toInt();
    // "order" 0 sorts downwards. The list is walked from the back, where it must appear ascending.
    EXPECT_TRUE(std::is_sorted(room.rbegin(), room.rend()));
    const struct {
        const char *field;
        const char *value;
        const char *key;
    } filters[] = {{"subjectId", "1", "subjectId"}, {"lessonWay", "4", "lessonWay"},
        {"courseStatus", "2", "courseStatus"}};
    for (const auto &f : filters) {
        SCOPED_TRACE(f.field);
        const QList<qint64> values = column(list(with({{f.field, f.value}})), f.key);
        EXPECT_FALSE(values.isEmpty());
        // If the number of rows with the wanted value equals the number of rows, each one matches.
        // The check before it rejects an empty result, for which this comparison would hold
        // without proving anything.
        EXPECT_EQ(values.count(QString::fromLatin1(f.value).toLongLong()), values.size());
    }
    const sys::Value named = list(with({{"key", "钢琴"}}));
    ASSERT_FALSE(named["list"].array()->isEmpty());
    for (const sys::Value &row : named["list"].array()->items())
        EXPECT_TRUE(row["name"].toString().contains(QStringLiteral("钢琴")));

    // Type 4 by shelf state; a category of every type and status; rows say if recommended.
    const sys::Value onSale = list(with({{"courseType", "4"}}));
    EXPECT_EQ(onSale["has_more"].toInt(), 1) << "two pages on sale";
    EXPECT_EQ(list(with({{"courseType", "4"}, {"courseStatus", "1"}}))["list"].array()->count(), 1);
    // -1 stands for any type and any status, so the category alone decides. Types 2 and 4 both
    // have to turn up in it.
    const sys::Value category
        = list(with({{"courseType", "-1"}, {"courseStatus", "-1"}, {"groupId", "1"}}));
    const QList<qint64> categoryTypes = column(category, "courseType");
    EXPECT_EQ(QSet<qint64>(categoryTypes.begin(), categoryTypes.end()), QSet<qint64>({2, 4}));
    EXPECT_EQ(column(list(with({{"key", "钢琴启蒙班"}})), "recommendId"), QList<qint64>{1});

    // The order of the recommended courses is kept by course id; unknown, repeated or
    // malformed ids change nothing.
    const auto order = [this](const QString &ids) {
        ServerOutcome o;
        APIInstitutionWrapper::sortRecommendCourseWithIds(
            ids, serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    };
    // Reads the order back through the app's list of recommended courses. It returns course ids,
    // which are what order() takes, and not the ids of the recommendations.
    const auto recommended = [this] {
        ServerOutcome o;
        APIInstitutionWrapper::getRecommendListSuccess(
            serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        QList<qint64> courseIds;
        for (const sys::Value &row : o.data["list"].array()->items())
            courseIds << row["id"].toInt();
        return courseIds;
    };
    ASSERT_EQ(recommended(), (QList<qint64>{1, 2, 7}));
    EXPECT_TRUE(order(QStringLiteral("7,1,2")).succeeded);
    EXPECT_EQ(recommended(), (QList<qint64>{7, 1, 2}));
    EXPECT_EQ(order(QStringLiteral("5")).error.code, kCodeNotFound);
    EXPECT_EQ(order(QStringLiteral("1,1")).error.code, kCodeBadRequest);
    EXPECT_EQ(order(QStringLiteral("1;2")).error.code, kCodeBadRequest);
    // After three refusals the order is still 7, 1, 2. "1,1" in particular must not have moved
    // course 1 to the front before the repetition was noticed.
    EXPECT_EQ(recommended(), (QList<qint64>{7, 1, 2}));
    // Naming a single course moves it to the front. From 7, 1, 2 the result is 2, followed by 7
    // and 1 as they stood.
    EXPECT_TRUE(order(QStringLiteral("2")).succeeded);
    EXPECT_EQ(recommended(), (QList<qint64>{2, 7, 1})) << "the others keep their order after it";
}

TEST_F(PlatformServerTest, ClassCoursesAreSearchedChangedByTheirStateAndListTheirSignUps)
{
    signIn();
    const auto call = [this](auto operation) {
        ServerOutcome o;
        operation(serverSucceedInto(&o), serverFailInto(&o));
        EXPECT_TRUE(wait(o));
        return o;
    };
    // The fixed 20 is the page size, large enough for all sixteen seeded classes. Status 100 and
    // type 0 leave those filters open.
    const auto search = [this, &call](qint64 page, qint64 status, qint64 type, const QString &key) {
        return call([&, this](auto ok, auto fail) {
            APIInstitutionWrapper::netWorkSearchCourseListWithpageNum(
                page, status, 20, type, key, ok, fail, &_context);
        });
    };
    const auto numbers = [](const ServerOutcome &o) {
        QStringList found;
        for (const sys::Value &row : o.data["data"].array()->items())
            found << row["courseNumber"].toString();
        return found;
    };

    // The folder holds every state; enrolling holds the paused ones too; full only status 4.
    const ServerOutcome all = search(1, 100, 0, QString());
    ASSERT_TRUE(all.succeeded) << qPrintable(all.error.message);
    EXPECT_EQ(all.data["data"].array()->count(), 16);
    EXPECT_FALSE(all.data["pager"]["has_more"].toBool());
    // Each class is noted as "status/audit". The audit state counts only for status 8 and is set
    // to 0 for the others, so a stray value there can't make two states out of one.
    QSet<QString> states;
    for (const sys::Value &row : all.data["data"].array()->items())
        states.insert(QStringLiteral("%1/%2")
                          .arg(row["status"].toInt())
                          .arg(row["status"].toInt() == 8 ? row["auditStatus"].toInt() : 0));
    EXPECT_EQ(
        states, (QSet<QString>{"2/0", "3/0", "4/0", "7/0", "14/0", "8/0", "8/2", "8/3", "8/4"}));
    EXPECT_TRUE(all.data["data"].at(0)["pothoUrl"].toString().startsWith(_server->baseUrl()));
    // Searching for status 2 must bring the paused classes, status 3, as well, while the search
    // for 4 further down brings that state alone.
    const ServerOutcome enrolling = search(1, 2, 0, QString());
    for (const sys::Value &row : enrolling.data["data"].array()->items())
        EXPECT_TRUE(row["status"].toInt() == 2 || row["status"].toInt() == 3);
    EXPECT_EQ(search(1, 4, 0, QString()).data["data"].array()->count(), 2);
    // One-to-one, class courses, and a keyword over the class, type name and type number.
    const ServerOutcome oneToOne = search(1, 100, 11, QString());
    for (const sys::Value &row : oneToOne.data["data"].array()->items())
        EXPECT_EQ(row["classType"].toInt(), 11);
    EXPECT_EQ(numbers(search(1, 100, 12, QStringLiteral("周六上午"))).size(), 5);
    // The keyword is the number of a course type and not of a class, and it finds the two classes
    // of that type. The expected list also fixes their order.
    EXPECT_EQ(numbers(search(1, 100, 0, QStringLiteral("C0001"))), (QStringList{"K0009", "K0001"}));
    const ServerOutcome paged = call([this](auto ok, auto fail) {
        APIInstitutionWrapper::netWorkSearchCourseListWithpageNum(
            2, 100, 10, 0, QString(), ok, fail, &_context);
    });
    EXPECT_EQ(paged.data["data"].array()->count(), 6);
    // Sixteen classes in pages of ten leave six on page 2. It is the last one, and next_page stays
    // at 2 instead of pointing past the end.
    EXPECT_EQ(paged.data["pager"]["next_page"].toInt(), 2);

    // Pausing only an enrolling class, resuming only a paused one: the paths are swapped.
    const auto change = [&call, this](const char *what, const QString &number) {
        return call([&, this](auto ok, auto fail) {
            if (qstrcmp(what, "pause") == 0)
                APIInstitutionWrapper::netWorkSuspendCourseWithCourseNumber(
                    number, ok, fail, &_context);
            else if (qstrcmp(what, "resume") == 0)
                APIInstitutionWrapper::netWorkResumeCourseWithCourseNumber(
                    number, ok, fail, &_context);
            else
                APIInstitutionWrapper::netWorkDeleteCourseWithCourseNumber(
                    number, ok, fail, &_context);
        });
    };
    // Looks the status up in the store, independently of what the app's list shows. The record is
    // used without a check, so the number has to belong to an existing class.
    const auto statusOf = [this](const QString &number) {
        return _server->store()
            .of(Store::kSeedInstitution)
            .recordWhere(QStringLiteral("classes"), QStringLiteral("courseNumber"), number)
            ->value("status")
            .toInt();
    };
    // K0001 begins as enrolling, status 2. Resuming it is refused, pausing makes it 3, a second
    // pause is refused, and resuming brings it back to 2. Each step depends on the one before.
    EXPECT_FALSE(change("resume", "K0001").succeeded);
    EXPECT_TRUE(change("pause", "K0001").succeeded);
    EXPECT_EQ(statusOf("K0001"), 3);
    EXPECT_FALSE(change("pause", "K0001").succeeded);
    EXPECT_TRUE(change("resume", "K0001").succeeded);
    EXPECT_EQ(statusOf("K0001"), 2);
    EXPECT_EQ(change("pause", "K9999").error.code, kCodeNotFound);
    // Under review: no deletion; a rejected review may be deleted.
    EXPECT_FALSE(change("delete", "K0007").succeeded);
    EXPECT_TRUE(change("delete", "K0008").succeeded);
    // Deleting keeps the record and sets its status to 7, so the class can still be looked up
    // afterwards.
    EXPECT_EQ(statusOf("K0008"), 7);

    // Seats: never below the students signed up, at most 3000 (9000 for lesson way 4).
    const auto seats = [&call, this](const QString &number, qint64 count) {
        return call([&, this](auto ok, auto fail) {
            APIInstitutionWrapper::netWorkEditCourseStudentNumberWithCourseNumber(
                number, count, ok, fail, &_context);
        });
    };
    // K0001 has 23 students signed up, so 22 seats are one too few and the message names the
    // lowest number allowed.
    EXPECT_EQ(seats("K0001", 22).error.message, QStringLiteral("人数不能低于23人"));
    EXPECT_FALSE(seats("K0001", 3001).succeeded);
    // K0001 was refused 3001 seats just above; this class gets 9000 because the upper limit
    // depends on how its lessons are given.
    EXPECT_TRUE(seats("K0003", 9000).succeeded) << "lesson way 4";
    EXPECT_TRUE(seats("K0001", 40).succeeded);
    EXPECT_FALSE(seats("K0007", 5).succeeded) << "under review";

    const ServerOutcome shared = call([this](auto ok, auto fail) {
        APIInstitutionWrapper::getShareInfoByCourseNumber(
            QStringLiteral("K0001"), ok, fail, &_context);
    });
    ASSERT_TRUE(shared.succeeded) << qPrintable(shared.error.message);
    EXPECT_EQ(
        shared.data["weixin_friend"]["title"].toString(), QStringLiteral("钢琴启蒙班（周六上午）"));

    // 23 sign-ups: pages of ten, each student with a chat number and a call-back key.
    const auto signedList = [&call, this](qint64 page) {
        return call([&, this](auto ok, auto fail) {
            APIInstitutionWrapper::netWorkCourseStudentNumberListWithCourseNumber(
                QStringLiteral("K0001"), page, ok, fail, &_context);
        });
    };
    qint64 total = 0;
    for (qint64 page = 1; page <= 3; ++page) {
        const ServerOutcome o = signedList(page);
        ASSERT_TRUE(o.succeeded);
        total += o.data["studentList"].array()->count();
        // The pages hold 10, 10 and 3 students, so there is more after the first two and nothing
        // after the third.
        EXPECT_EQ(o.data["pager"]["has_more"].toBool(), page < 3);
        const sys::Value first = o.data["studentList"].at(0);
        EXPECT_GT(first["studentNumber"].toInt(), 0);
        EXPECT_FALSE(first["key"].toString().isEmpty());
    }
    EXPECT_EQ(total, 23);
}

TEST_F(PlatformServerTest, SmsHistoryPagesTheSwitchHoldsAndAPaidPurchaseIsCreditedOnce)
{
    signIn();
    // Reading the history is also what credits a paid purchase, so calling this is not free of
    // effects once an order has been marked as paid, as the end of the test shows.
    auto records = [this](qint64 page) {
        return post("app/message/records.do", sys::Dictionary::create({{"page", page}}));
    };
    const ServerOutcome first = records(1);
    ASSERT_TRUE(first.succeeded) << qPrintable(first.error.message);
    EXPECT_EQ(first.data["list"].array()->count(), 10);
    EXPECT_EQ(first.data["pager"]["nextPage"].toInt(), 2);
    EXPECT_TRUE(first.data["pager"]["hasMore"].toBool());
    EXPECT_EQ(first.data["info"]["leftCount"].toInt(), 1280);
    EXPECT_EQ(first.data["info"]["status"].toInt(), 1);
    EXPECT_EQ(first.data["info"]["smsValue"].toString(), QStringLiteral("0.1"));
    const ServerOutcome second = records(2);
    // Ten entries on the first page and four here: the history starts with fourteen, which matters
    // for the count at the end of the test.
    EXPECT_EQ(second.data["list"].array()->count(), 4);
    EXPECT_FALSE(second.data["pager"]["hasMore"].toBool());

    // The switch knows 0 and 1. The value 2 has to be refused, and only the following 0 may change
    // what the history reports.
    EXPECT_FALSE(
        post("app/message/switchStatus.do", sys::Dictionary::create({{"status", "2"}})).succeeded);
    EXPECT_TRUE(
        post("app/message/switchStatus.do", sys::Dictionary::create({{"status", "0"}})).succeeded);
    EXPECT_EQ(records(1).data["info"]["status"].toInt(), 0);

    // Nothing, a negative number and one far too large are all refused. The LL suffixes give the
    // list one common type that fits the loop variable.
    for (const qint64 refused : {0LL, -5LL, 1000000LL})
        EXPECT_FALSE(
            post("app/message/genPurchase.do", sys::Dictionary::create({{"smsCount", refused}}))
                .succeeded)
            << refused;
    const ServerOutcome bought
        = post("app/message/genPurchase.do", sys::Dictionary::create({{"smsCount", 300}}));
    ASSERT_TRUE(bought.succeeded) << qPrintable(bought.error.message);
    const QString purchaseId = bought.data["purchaseId"].toString();
    ASSERT_FALSE(purchaseId.isEmpty());
    // An order the payment host can pay: exactly the price times the count.
    const platformserver::InstitutionData seed = _server->store().of(Store::kSeedInstitution);
    const sys::DictionaryPtr order
        = seed.recordWhere(QStringLiteral("pay_orders"), QStringLiteral("purchase_id"), purchaseId);
    ASSERT_TRUE(order);
    // 300 messages at 0.1 each make 30.00, kept as text with two decimals so that the amount to
    // pay is exact. Status 0 means that it is not yet paid.
    EXPECT_EQ(order->value("need_pay_money").toString(), QStringLiteral("30.00"));
    EXPECT_EQ(order->value("status").toInt(), 0);
    // Unpaid, nothing is added.
    EXPECT_EQ(records(1).data["info"]["leftCount"].toInt(), 1280);

    // The payment host marks it paid; the next read credits it, and only that read.
    const sys::DictionaryPtr paid = order->mutableCopy();
    paid->set(QStringLiteral("status"), 1);
    ASSERT_TRUE(seed.saveRecord(QStringLiteral("pay_orders"), paid->value("id").toInt(), paid));
    const ServerOutcome credited = records(1);
    // 1280 + 300 = 1580. The credit also appears as the newest entry of the history, with the
    // number of messages bought.
    EXPECT_EQ(credited.data["info"]["leftCount"].toInt(), 1580);
    const sys::Value entry = credited.data["list"].array()->at(0);
    EXPECT_EQ(entry["opType"].toInt(), 1);
    EXPECT_EQ(entry["opCount"].toInt(), 300);
    EXPECT_EQ(records(1).data["info"]["leftCount"].toInt(), 1580);
    // Page 2 has grown from four entries to five, so the history now holds fifteen. The repeated
    // read added neither messages nor a second entry.
    EXPECT_EQ(records(2).data["list"].array()->count(), 5);
}

TEST_F(PlatformServerTest, AnswersTheDiscoverGridTheVisitorPagesAndThirtyDaysOfFigures)
{
    signIn();
    // Posts and insists on success, then returns just the data, since nothing in this test expects
    // a refusal.
    auto call = [this](const char *path, const sys::DictionaryPtr &params) {
        const ServerOutcome o = post(path, params);
        EXPECT_TRUE(o.succeeded) << path << qPrintable(o.error.message);
        return o.data;
    };

    // Two groups; items with and without a code, each action once, one marked "rst"; the
    // page addresses inside the links point at this server.
    const sys::Value grid = call("app/discover2.do", nullptr);
    const sys::ArrayPtr groups = grid["list"].array();
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->count(), 2);
    QStringList actions;
    int withAuth = 0;
    int withoutAuth = 0;
    int flagged = 0;
    for (const sys::Value &group : groups->items()) {
        for (const sys::Value &item : group["items"].array()->items()) {
            const QString url = item["url"].toString();
            // What an item does is given by the parameter "a" of its link. The actions are
            // gathered from both groups, and the list after the loop says which have to be among
            // them.
            actions << QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("a"));
            (item["auth"].isNil() ? withoutAuth : withAuth)++;
            // Adds 1 for a match and 0 otherwise, so the sum is the number of marked items.
            flagged += item["flag"].toString() == QLatin1String("rst");
            EXPECT_FALSE(url.contains(QLatin1String("orbilo-base"))) << qPrintable(url);
            EXPECT_TRUE(item["icon"].toString().startsWith(_server->baseUrl()));
        }
    }
    for (const char *action : {"url", "org_grab_student", "share", "org_recommend_student",
             "org_sms_center", "org_coupon", "org_reduce_course_time"})
        EXPECT_TRUE(actions.contains(QString::fromLatin1(action))) << action;
    EXPECT_GT(withAuth, 0);
    EXPECT_GT(withoutAuth, 0);
    EXPECT_EQ(flagged, 1);
    // The page's address is a parameter inside another link and is percent-encoded there, so the
    // server's address has to be encoded in the same way before it is searched for.
    const QString encodedBase = QString::fromLatin1(QUrl::toPercentEncoding(_server->baseUrl()));
    bool pageOfThisServer = false;
    for (const sys::Value &group : groups->items())
        for (const sys::Value &item : group["items"].array()->items())
            pageOfThisServer = pageOfThisServer || item["url"].toString().contains(encodedBase);
    EXPECT_TRUE(pageOfThisServer);

    // Visitors by cursor: ten, then the rest, each seen minutes ago.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const sys::Value first
        = call("app/index/getMoreVisitor.do", sys::Dictionary::create({{"next_cursor", "1"}}));
    ASSERT_TRUE(first["list"].array());
    EXPECT_EQ(first["list"].array()->count(), 10);
    EXPECT_TRUE(first["has_more"].toBool());
    // Twelve visitors in all: ten on this page and the two that the second one brings.
    EXPECT_EQ(first["total_number"].toInt(), 12);
    const sys::Value newest = first["list"].array()->at(0);
    EXPECT_GT(newest["userNumber"].toInt(), 0);
    EXPECT_FALSE(newest["user_name"].toString().isEmpty());
    EXPECT_LE(newest["visitTime"].toInt(), now);
    EXPECT_GT(newest["visitTime"].toInt(), now - 3600);
    const sys::Value second
        = call("app/index/getMoreVisitor.do", sys::Dictionary::create({{"next_cursor", "2"}}));
    EXPECT_EQ(second["list"].array()->count(), 2);
    EXPECT_FALSE(second["has_more"].toBool());

    // Thirty days up to today; the total income is the exact sum of the days.
    const sys::Value figures = call("app/index/getBaseInfo.do", nullptr);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    for (const char *list : {"pvs", "order", "incomes"}) {
        const sys::ArrayPtr points = figures[list].array();
        ASSERT_TRUE(points) << list;
        EXPECT_EQ(points->count(), 30) << list;
        // The thirty points run from the oldest day to the newest, so index 29 is today and 28 is
        // yesterday. All three series have to end on the same day.
        EXPECT_EQ(points->at(29)["time"].toString(), today) << list;
        EXPECT_EQ(points->at(28)["time"].toString(), yesterday) << list;
    }
    // Added up with decimals, because binary floating point can't hold most cent amounts exactly
    // and the sum could then differ from the total by a tiny bit.
    sys::Decimal sum;
    for (const sys::Value &point : figures["incomes"].array()->items())
        sum = sum.add(sys::Decimal::fromValue(point["number"]).value()).value();
    EXPECT_EQ(sys::Decimal::fromValue(figures["totalIncome"]).value(), sum);
    EXPECT_GT(figures["totalPv"].toInt(), 0);
    EXPECT_GT(figures["orderCount"].toInt(), 0);
    EXPECT_GT(figures["commentCount"].toInt(), 0);
}

TEST_F(PlatformServerTest, CourseCategoriesAreKeptInOrderRefuseDuplicatesAndFileCourses)
{
    signIn();
    using Fields = std::map<QString, QString>;
    const auto call = [this](const QString &path, Fields fields) {
        const auto body = sys::Dictionary::create();
        for (const auto &[name, value] : fields)
            body->set(name, value);
        ServerOutcome o;
        APIInstitutionWrapper::POSTHttp(
            path, body, serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    };
    // Lists the category names in the order the server keeps them, which is what most of the
    // checks below compare.
    const auto names = [&call]() {
        QStringList shown;
        const ServerOutcome o
            = call(QStringLiteral("/app/course/group/list.do"), {{"next_cursor", "1"}});
        EXPECT_TRUE(o.succeeded);
        for (const sys::Value &row : o.data["list"].array()->items())
            shown << row["name"].toString();
        return shown;
    };
    // Gives the number of courses for each category name. The answer comes from another endpoint
    // than names(), so a change has to show in both.
    const auto counts = [&call]() {
        std::map<QString, qint64> shown;
        const ServerOutcome o = call(QStringLiteral("/app/course/group/courses.do"), {});
        EXPECT_TRUE(o.succeeded);
        for (const sys::Value &row : o.data["list"].array()->items())
            shown[row["groupName"].toString()] = row["courseNum"].toInt();
        return shown;
    };
    // "name/id" of the course's category, as the course lists show it.
    const auto courseGroup = [&call](qint64 courseId) {
        for (qint64 page = 1; page < 10; ++page) {
            const ServerOutcome o = call(QStringLiteral("/app/course/list.do"),
                {{"next_cursor", QString::number(page)}, {"courseStatus", "-1"}, {"groupId", "0"},
                    {"courseType", "-1"}, {"key", ""}});
            for (const sys::Value &row : o.data["list"].array()->items()) {
                if (row["id"].toInt() == courseId)
                    return row["groupName"].toString() + "/" + row["groupId"].toString();
            }
            if (o.data["has_more"].toInt() == 0)
                break;
        }
        return QStringLiteral("<not listed>");
    };

    // The two seeded categories over the seeded courses.
    EXPECT_EQ(names(), (QStringList{"少儿", "成人"}));
    EXPECT_EQ(counts(), (std::map<QString, qint64>{{"少儿", 4}, {"成人", 0}}));

    // A new one, trimmed, at the end; duplicates (exact) and bad names are refused.
    const ServerOutcome added
        = call(QStringLiteral("/app/course/group/add.do"), {{"name", " 书法 "}});
    ASSERT_TRUE(added.succeeded);
    const QString id = added.data["groupId"].toString();
    // The name was sent with a space on each side and comes back without them. The new id is kept
    // because the rest of the test works on this category.
    EXPECT_EQ(added.data["groupName"].toString(), QStringLiteral("书法"));
    // In turn: a name that is already there, one of spaces alone, which is empty once trimmed, and
    // one of 21 characters.
    for (const char *refused : {"少儿", "  ", "一二三四五六七八九十一二三四五六七八九十一"}) {
        SCOPED_TRACE(refused);
        const ServerOutcome o = call(
            QStringLiteral("/app/course/group/add.do"), {{"name", QString::fromUtf8(refused)}});
        EXPECT_FALSE(o.succeeded);
        EXPECT_FALSE(o.error.message.isEmpty());
    }
    // Names are compared exactly, upper and lower case included, so "Art" and "art" can both
    // exist.
    EXPECT_TRUE(call(QStringLiteral("/app/course/group/add.do"), {{"name", "Art"}}).succeeded);
    EXPECT_TRUE(call(QStringLiteral("/app/course/group/add.do"), {{"name", "art"}}).succeeded);
    EXPECT_EQ(names(), (QStringList{"少儿", "成人", "书法", "Art", "art"}));

    // Rename to another's name is refused; a rename reaches the courses filed under it.
    EXPECT_FALSE(
        call(QStringLiteral("/app/course/group/edit.do"), {{"groupId", id}, {"name", "成人"}})
            .succeeded);
    // Files courses 1 and 3 first, so that the rename that follows has courses to reach. The
    // course list must then show the new name with the same id.
    ASSERT_TRUE(call(QStringLiteral("/app/course/group/relate.do"),
        {{"groupId", id}, {"courseType", "2"}, {"courseIds", "1,3"}})
                    .succeeded);
    ASSERT_TRUE(
        call(QStringLiteral("/app/course/group/edit.do"), {{"groupId", id}, {"name", "书法班"}})
            .succeeded);
    EXPECT_EQ(courseGroup(1), QStringLiteral("书法班/") + id);
    EXPECT_EQ(counts()[QStringLiteral("书法班")], 2);

    // Relating checks every course first: a wrong type or a stranger's id changes nothing.
    EXPECT_FALSE(call(QStringLiteral("/app/course/group/relate.do"),
        {{"groupId", "2"}, {"courseType", "2"}, {"courseIds", "5,2"}})
                     .succeeded);
    EXPECT_FALSE(call(QStringLiteral("/app/course/group/relate.do"),
        {{"groupId", "2"}, {"courseType", "2"}, {"courseIds", "5,99999"}})
                     .succeeded);
    // Course 5 stood first in both refused lists and could have been filed before the bad id was
    // met. The count of 0 shows that it was not.
    EXPECT_EQ(counts()[QStringLiteral("成人")], 0);
    EXPECT_TRUE(call(QStringLiteral("/app/course/group/relate.do"),
        {{"groupId", "2"}, {"courseType", "2"}, {"courseIds", ""}})
                    .succeeded);
    // Category "0" takes a course out of any.
    ASSERT_TRUE(call(QStringLiteral("/app/course/group/relate.do"),
        {{"groupId", "0"}, {"courseType", "2"}, {"courseIds", "3"}})
                    .succeeded);
    // Course 3 has lost its category again, while course 1 is still in it and is needed for the
    // deletion at the end.
    EXPECT_EQ(courseGroup(3), QStringLiteral("/0"));

    // A new order; the ones left out follow; unknown or repeated ids are refused.
    ASSERT_TRUE(
        call(QStringLiteral("/app/course/group/order.do"), {{"groupIds", id + ",2,1"}}).succeeded);
    // Three of the five categories were named. "Art" and "art" were left out and follow behind
    // them in the order they already had.
    EXPECT_EQ(names(), (QStringList{"书法班", "成人", "少儿", "Art", "art"}));
    EXPECT_FALSE(
        call(QStringLiteral("/app/course/group/order.do"), {{"groupIds", "2,2"}}).succeeded);
    EXPECT_FALSE(
        call(QStringLiteral("/app/course/group/order.do"), {{"groupIds", "2,99999"}}).succeeded);

    // Deleting takes its courses out of it.
    ASSERT_TRUE(call(QStringLiteral("/app/course/group/del.do"), {{"groupId", id}}).succeeded);
    // The course itself remains and merely goes back to having no category. Deleting the same
    // category again is refused because it no longer exists.
    EXPECT_EQ(courseGroup(1), QStringLiteral("/0"));
    EXPECT_FALSE(call(QStringLiteral("/app/course/group/del.do"), {{"groupId", id}}).succeeded);
    EXPECT_EQ(names(), (QStringList{"成人", "少儿", "Art", "art"}));
}

TEST_F(PlatformServerTest, StatisticsAnswerTrendsSourcesPagesAndConversionByMembership)
{
    signIn();
    using I = APIInstitutionWrapper;
    // Accepts any call that takes the two blocks and returns its outcome unchecked, since the same
    // analyses are asked for with and without the membership.
    const auto ask = [this](const std::function<void(APISuccessBlock, APIFailureBlock)> &send) {
        ServerOutcome o;
        send(serverSucceedInto(&o), serverFailInto(&o));
        EXPECT_TRUE(wait(o));
        return o;
    };
    const ServerOutcome summary
        = ask([this](auto s, auto f) { I::dataAnalysisSummaryWithSuccess(s, f, &_context); });
    ASSERT_TRUE(summary.succeeded) << qPrintable(summary.error.message);
    EXPECT_TRUE(summary.data["isVip"].toBool());
    EXPECT_EQ(summary.data["pv"]["data"]["date"].array()->count(), 7);
    EXPECT_TRUE(summary.data["pv"]["units"]["7"].toBool());
    // The units say which periods may be chosen for a figure. Here they differ: 7 days is open for
    // page views, while 30 days is closed for visitors.
    EXPECT_FALSE(summary.data["uv"]["units"]["30"].toBool());
    EXPECT_EQ(summary.data["origin_analysis"]["data"]["origin"].array()->count(), 7);
    EXPECT_TRUE(summary.data["area"].dictionary());
    // Yesterday's figure is the series' last value; min and max bound the values.
    const sys::Value week = summary.data["pv"]["data"];
    // Seven days give the indexes 0 to 6, and the last of them is yesterday, not today, because
    // today's figures are not complete.
    EXPECT_EQ(week["yesterday"].toInt(), week["value"].array()->at(6).toInt());
    for (const sys::Value &v : week["value"].array()->items()) {
        EXPECT_GE(v.toInt(), week["min"].toInt());
        EXPECT_LE(v.toInt(), week["max"].toInt());
    }

    // Goes through both trend types and all three periods. Each answer must have one date per day
    // and as many values as dates, or the points of the chart would be shifted against its axis.
    for (const qint64 type : {1LL, 2LL}) {
        for (const char *range : {"7", "30", "90"}) {
            const ServerOutcome o = ask([&](auto s, auto f) {
                I::dataAnalysisWithType(
                    type, QString::fromLatin1(range), QStringLiteral("day"), s, f, &_context);
            });
            ASSERT_TRUE(o.succeeded) << range;
            EXPECT_EQ(o.data["date"].array()->count(), QString::fromLatin1(range).toInt());
            EXPECT_EQ(o.data["value"].array()->count(), o.data["date"].array()->count());
        }
    }
    // 365 is not one of the periods on offer and has to be refused, not cut down to the nearest
    // one.
    EXPECT_FALSE(ask([this](auto s, auto f) {
        I::dataAnalysisWithType(1, QStringLiteral("365"), QStringLiteral("day"), s, f, &_context);
    }).succeeded);

    const ServerOutcome sources = ask([this](auto s, auto f) {
        I::dataAnalysisSourceUvWithRange(QStringLiteral("7"), s, f, &_context);
    });
    ASSERT_TRUE(sources.succeeded);
    EXPECT_EQ(sources.data["value"].array()->count(), 7);
    EXPECT_TRUE(sources.data["units"]["7"].toBool());

    // Three pages of ten, the last one short; a page past the end answers the last.
    qint64 rows = 0;
    for (qint64 page = 1; page <= 3; ++page) {
        const ServerOutcome o = ask([&](auto s, auto f) {
            I::dataAnalysisDetailPvWithRange(QStringLiteral("30"), page, s, f, &_context);
        });
        ASSERT_TRUE(o.succeeded);
        EXPECT_EQ(o.data["page"].toInt(), page);
        EXPECT_EQ(o.data["total_page"].toInt(), 3);
        rows += o.data["rows"].array()->count();
    }
    // Ten, ten and five rows: the three pages together hold all 25 without an empty page at the
    // end.
    EXPECT_EQ(rows, 25);

    const ServerOutcome conversion
        = ask([this](auto s, auto f) { I::dataTransformStatisticsWithSuccess(s, f, &_context); });
    ASSERT_TRUE(conversion.succeeded);
    // The conversion figures are grouped by period, with "total" next to the number of days. Rates
    // and amounts are sent as text and shown as they come.
    EXPECT_EQ(conversion.data["14"]["order_rate"].toString(), "12.5");
    EXPECT_EQ(conversion.data["total"]["income"].toString(), "2500000");

    // Without the membership the member analyses are neither summarised nor answered.
    ASSERT_TRUE(platformserver::setMembership(_server->store(), false));
    const ServerOutcome plain
        = ask([this](auto s, auto f) { I::dataAnalysisSummaryWithSuccess(s, f, &_context); });
    // The default of true makes a missing flag fail. The page views and visitors stay available to
    // everyone, which is why the series is still checked below.
    EXPECT_FALSE(plain.data["isVip"].toBool(true));
    EXPECT_TRUE(plain.data["origin_analysis"].isNothing());
    EXPECT_TRUE(plain.data["area"].isNothing());
    EXPECT_EQ(plain.data["uv"]["data"]["date"].array()->count(), 7);
    EXPECT_FALSE(ask([this](auto s, auto f) {
        I::dataAnalysisSourceUvWithRange(QStringLiteral("30"), s, f, &_context);
    }).succeeded);
    EXPECT_FALSE(ask([this](auto s, auto f) {
        I::dataAnalysisDetailPvWithRange(QStringLiteral("30"), 1, s, f, &_context);
    }).succeeded);

    // The region page shows the institution of the session's cookie.
    ASSERT_TRUE(platformserver::setMembership(_server->store(), true));
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    // Signing in again gives a new token for the cookie. The page is fetched by a plain client and
    // knows its institution from that cookie alone.
    const std::string cookie = "ORG_AUTH_TOKEN=" + signIn().toStdString();
    const httplib::Result region = client.Get("/mobileapp/highmap.html", {{"Cookie", cookie}});
    ASSERT_TRUE(region);
    EXPECT_EQ(region->status, 200);
    EXPECT_NE(region->body.find("浙江"), std::string::npos);
    const httplib::Result anonymous = client.Get("/mobileapp/highmap.html");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->body.find("浙江"), std::string::npos);
}

TEST_F(PlatformServerTest, SignUpVoucherDetailAndItsReceiptStorageIdsRoundTrip)
{
    signIn();
    auto detail = [this](const char *id) {
        return post("app/baoming/getCourseInfo.do",
            sys::Dictionary::create({{"signupPurchaseId", QString::fromLatin1(id)}}));
    };
    // The detail as kept, amounts exact.
    const ServerOutcome paid = detail("SP700007");
    ASSERT_TRUE(paid.succeeded) << qPrintable(paid.error.message);
    EXPECT_EQ(paid.data["status"].toInt(), 1);
    // Compared as decimals turned into text, so 3323.5 has to arrive exactly and not merely close
    // to it.
    EXPECT_EQ(
        sys::Decimal::fromValue(paid.data["totalPrice"])->toString(), QStringLiteral("3323.5"));
    EXPECT_EQ(paid.data["courseInfos"].array()->count(), 2);
    EXPECT_EQ(paid.data["courseInfos"].at(0)["discount"].toInt(), 85);
    EXPECT_EQ(sys::Decimal::fromValue(paid.data["courseInfos"].at(0)["preferential"])->toString(),
        QStringLiteral("12.5"));
    EXPECT_EQ(detail("SP700002").data["status"].toInt(), 2);
    EXPECT_EQ(detail("SP799999").error.code, 404);

    auto pictures = [this] {
        return post("app/baoming/getPayPicture.do",
            sys::Dictionary::create({{"signupPurchaseId", "SP700001"}}));
    };
    // Gives the storage ids in the order of the list, which is what the checks below compare; the
    // order in which photos were saved has to be kept.
    auto storageIds = [](const ServerOutcome &o) {
        QStringList ids;
        // An empty list arrives as none: the envelope's reader drops empty arrays.
        const sys::ArrayPtr list = o.data["list"].array();
        for (qsizetype i = 0; list && i < list->count(); ++i)
            ids << list->at(i)["storageId"].toString();
        return ids;
    };
    auto save = [this](const QString &ids, const QString &remark) {
        return post("app/baoming/addOrgSignupStorage.do",
            sys::Dictionary::create(
                {{"signupPurchaseId", "SP700001"}, {"remark", remark}, {"storageIds", ids}}));
    };
    const ServerOutcome seeded = pictures();
    ASSERT_TRUE(seeded.succeeded);
    EXPECT_EQ(storageIds(seeded), (QStringList{"seed-receipt-1", "seed-receipt-2"}));
    EXPECT_EQ(seeded.data["remark"].toString(), QStringLiteral("现金已收，收据两张"));
    EXPECT_TRUE(seeded.data["list"].at(0)["url"].toString().startsWith(_server->baseUrl()));

    // A small picture is drawn and encoded in memory, so the uploads are real PNG data and no file
    // is needed.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The same bytes are stored twice and have to give two separate storage ids, as the lists
    // below treat them as different photos.
    const QString a = _server->store().storeUpload(png, "a.png", "image/png")->storageId;
    const QString b = _server->store().storeUpload(png, "b.png", "image/png")->storageId;

    // The whole list each time: the first seeded photo is detached, two uploads attached.
    ASSERT_TRUE(save(QStringList{"seed-receipt-2", a, b}.join(u','), QStringLiteral("两张新票据"))
                    .succeeded);
    const ServerOutcome saved = pictures();
    // Saving replaces the list. The first seeded photo was not sent and is gone, the second one
    // stays because it was named again, and the two new ones follow.
    EXPECT_EQ(storageIds(saved), (QStringList{"seed-receipt-2", a, b}));
    EXPECT_EQ(saved.data["remark"].toString(), QStringLiteral("两张新票据"));

    // Refused whole: an id nobody uploaded, seven photos, a remark of 101 characters.
    EXPECT_FALSE(save(a + QStringLiteral(",0123456789abcdef01234567"), QString()).succeeded);
    EXPECT_FALSE(
        save(QStringList(7, a).join(u',') + QStringLiteral(",x1,x2,x3,x4,x5,x6"), QString())
            .succeeded);
    // 101 characters are refused here, and exactly 100 are accepted at the end of the test, which
    // puts the limit between the two.
    EXPECT_FALSE(save(a, QString(101, u'字')).succeeded);
    EXPECT_EQ(storageIds(pictures()), (QStringList{"seed-receipt-2", a, b}));

    // Deleting by the photo's own id, once.
    const QString photoOfA = saved.data["list"].at(1)["id"].toString();
    ASSERT_TRUE(
        post("app/baoming/delOrgSignupStorage.do", sys::Dictionary::create({{"id", photoOfA}}))
            .succeeded);
    EXPECT_FALSE(
        post("app/baoming/delOrgSignupStorage.do", sys::Dictionary::create({{"id", photoOfA}}))
            .succeeded);
    EXPECT_EQ(storageIds(pictures()), (QStringList{"seed-receipt-2", b}));

    // "0" is no photo at all.
    ASSERT_TRUE(save(QStringLiteral("0"), QString(100, u'字')).succeeded);
    // A list of photos can be emptied this way while the remark sent with it is still kept.
    EXPECT_TRUE(storageIds(pictures()).isEmpty());
    EXPECT_EQ(pictures().data["remark"].toString().size(), 100);
}

TEST_F(PlatformServerTest, GroupDetailListsStudentsTeachersAndTheInstitutionWithTheCount)
{
    signIn();
    auto detail = [this](qint64 groupId) {
        ServerOutcome o;
        APIInstitutionWrapper::POSTHttp(QStringLiteral("im/getGroupDetail.do"),
            sys::Dictionary::create({{"im_group_id", QString::number(groupId)}}),
            serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    };
    // Expected numbers for one group. The count covers all three lists together: 27 + 3 + 2 = 32
    // for the piano group and 5 + 1 + 1 = 7 for the other.
    struct Case {
        qint64 group;
        qsizetype students, teachers, organization;
        qint64 count;
    };
    // The piano group's course adds its three main teachers to the seeded members.
    for (const Case &c : {Case{300001, 27, 3, 2, 32}, Case{300003, 5, 1, 1, 7}}) {
        const ServerOutcome o = detail(c.group);
        ASSERT_TRUE(o.succeeded) << qPrintable(o.error.message);
        EXPECT_EQ(o.data["im_group_members"].array()->count(), c.students) << c.group;
        EXPECT_EQ(o.data["im_group_teacher"].array()->count(), c.teachers) << c.group;
        EXPECT_EQ(o.data["im_group_org"].array()->count(), c.organization) << c.group;
        EXPECT_EQ(o.data["im_group_detail"]["member_count"].toInt(), c.count) << c.group;
    }
    const ServerOutcome piano = detail(300001);
    EXPECT_EQ(piano.data["im_group_teacher"].array()->at(0)["user_name"].toString(),
        QStringLiteral("王雅琴"));
    // Looks at a member from the list of students, since each kind of member is filled in
    // separately and a teacher's picture would say nothing about theirs.
    EXPECT_FALSE(piano.data["im_group_members"].array()->at(0)["avatar_url"].toString().isEmpty());
    // Another institution's group or none at all is not found.
    EXPECT_FALSE(detail(999999).succeeded);
}

TEST_F(PlatformServerTest, DiscoverIconsAreDrawnFromArtworkAtTheAskedSize)
{
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    client.enable_server_certificate_verification(true);
    // Returns an empty picture when there is no answer, so the caller's size check fails plainly.
    // Naming the format keeps Qt from accepting some other kind of image sent under the PNG type.
    const auto fetch = [&client](const std::string &path) {
        const auto answer = client.Get(path);
        EXPECT_TRUE(answer) << path;
        if (!answer)
            return QImage();
        EXPECT_EQ(answer->get_header_value("Content-Type"), "image/png") << path;
        return QImage::fromData(QByteArray::fromStdString(answer->body), "PNG");
    };
    // Counts the different pixel values, transparency included. It serves to tell drawn artwork
    // from the generated square, which has exactly two.
    const auto colours = [](const QImage &image) {
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        }
        return seen.size();
    };

    // The generated square: two colours, opaque, one size for every suffix.
    const QImage square = fetch("/images/logo.png@90w_90h_1e_1c.png");
    ASSERT_FALSE(square.isNull());
    // 90 by 90 was asked for, yet the generated square comes as 160 by 160. The discover icons
    // below do follow the size in their suffix.
    EXPECT_EQ(square.size(), QSize(160, 160));
    EXPECT_EQ(colours(square), 2);

    const QStringList names{
        "recommend", "grab", "coupon", "sms", "consume", "rules", "share", "store"};
    for (const QString &name : names) {
        const std::string base = "/images/discover-" + name.toStdString() + ".png";
        const QImage icon = fetch(base + "@90w_90h_1e_1c.png");
        ASSERT_FALSE(icon.isNull()) << base;
        EXPECT_EQ(icon.size(), QSize(90, 90)) << base;
        // A round icon on a clear ground, drawn with more than the square's two colours.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << base;
        EXPECT_EQ(qAlpha(icon.pixel(45, 45)), 255) << base;
        EXPECT_GT(colours(icon), 2) << base;
        // Without a suffix the icon has a standard size of 160 by 160.
        EXPECT_EQ(fetch(base).size(), QSize(160, 160)) << base;
    }
    // The other suffix form names its size after a flag; a huge size is drawn no larger than
    // the server allows.
    EXPECT_EQ(
        fetch("/images/discover-sms.png@0e_140w_140h_1c_0i_1o_90Q_1x.png").size(), QSize(140, 140));
    // Both sides are asked for as 9999 and come out as 640. The request is still answered, with a
    // picture of the largest size, instead of being refused.
    EXPECT_EQ(fetch("/images/discover-sms.png@9999w_9999h.png").size(), QSize(640, 640));
    // Nothing beyond the checked name reaches the folder.
    const auto outside = client.Get("/images/..%2Fseed%2Fdiscover.png");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 404);
}

TEST_F(PlatformServerTest, CouponPageOffersSendingToStudentsThroughThePageBridge)
{
    const QString token = signIn();
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    // The page is opened with the session cookie, since a coupon's page is not shown without one.
    const httplib::Result page
        = client.Get("/c/1", {{"Cookie", "ORG_AUTH_TOKEN=" + token.toStdString()}});
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    const QString html = QString::fromStdString(page->body);
    // The seeded batch: 100 coupons of 100 yuan, 39 received; its own page is the link sent.
    EXPECT_TRUE(html.contains(QStringLiteral("toSendCouponPage")));
    // The page's script reads the numbers from these attributes. The exact text is compared, so a
    // renamed attribute or a changed order fails here before it reaches the app.
    EXPECT_TRUE(html.contains(QStringLiteral("data-total='100' data-recv='39' data-money='100'")));
    EXPECT_TRUE(html.contains(QStringLiteral("data-url='%1/c/1'").arg(_server->baseUrl())));
    EXPECT_TRUE(html.contains(QStringLiteral("courier://event/")));
}

TEST_F(PlatformServerTest, TheSeededOrderNoticesLinkOrdersTheServerHolds)
{
    // A chat notice's 查看订单详情 opens the order its link names: a link without the order, or
    // with one the platform does not hold, opens an empty order page.
    QFile seed(platformserver::builtInSeedFolder() + QStringLiteral("/messages.json"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(seed.readAll());
    // The file is searched as plain text, without parsing its JSON. A quote inside a message is
    // written there as a backslash and a quote, so the match stops at either of them.
    const QRegularExpression link(QStringLiteral(R"(tessel://o\.c\?(a=order[^\\"]*))"));
    int links = 0;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        // The links sit in markup, where the ampersand is written as "&amp;". It has to be turned
        // back first, or the parameters after the first would get wrong names and purchaseId would
        // not be found.
        const QString query = it.next().captured(1).replace(QStringLiteral("&amp;"), "&");
        SCOPED_TRACE(query.toStdString());
        ++links;
        const qint64 id
            = QUrlQuery(query).queryItemValue(QStringLiteral("purchaseId")).toLongLong();
        // toLongLong gives 0 for a missing id as well as for one that isn't a number, so this
        // check catches both before the store is asked.
        ASSERT_GT(id, 0);
        EXPECT_TRUE(_server->store()
                        .of(platformserver::Store::kSeedInstitution)
                        .record(QStringLiteral("order_infos"), id));
    }
    // Without a single match the loop would have checked nothing, for instance after a change to
    // the form of the links.
    EXPECT_GT(links, 0);
}
