// The local platform server started in-process on a temporary folder for the app's request
// layer, with a raw client (cpp-httplib) for requests the app would never send, and the codes
// and captcha texts the server announces.
#pragma once

#include "api/APIAccount.h"
#include "api/APIInstitutionWrapper.h"
#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/ApiTestSupport.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/HTTPResult.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQHTTPClient.h"
#include "api/ZQUserAccount.h"
#include "server/core/PlatformServer.h"
#include "support/TestSupport.h"
#include "sys/Crypto.h"
#include "sys/Database.h"
#include "sys/HttpClient.h"
#include "sys/Json.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QUrl>

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>

namespace platformtest {

using namespace platformserver;

inline const QString kMasterMobile = QStringLiteral("13800000001");
inline const QString kEmployeeMobile = QStringLiteral("13800000002");
inline const QString kPassword = QStringLiteral("orbilo2026");

struct ServerOutcome {
    bool done = false;
    bool succeeded = false;
    sys::Value data;
    sys::Error error;
};

inline APISuccessBlock serverSucceedInto(ServerOutcome *o)
{
    return [o](const HTTPRequestPtr &, const sys::Value &data) {
        o->done = o->succeeded = true;
        o->data = data;
    };
}

inline APIFailureBlock serverFailInto(ServerOutcome *o)
{
    return [o](const HTTPRequestPtr &, const sys::Error &error) {
        o->done = true;
        o->error = error;
    };
}

class PlatformServerFixture : public apitest::FreshAppTest {
protected:
    void SetUp() override
    {
        // A connection kept from an earlier test's server trusts only that server's authority;
        // this test's server may get the same port with a certificate of its own.
        sys::HttpClient::forgetConnectionsForTesting();
        FreshAppTest::SetUp();
        ASSERT_TRUE(_home.isValid());
        ASSERT_TRUE(startServer());
        const sys::DictionaryPtr config = apitest::hostsAt(_server->baseUrl());
        config->set(QString::fromLatin1(DeployConfig::kTrustedCAFileKey),
            _server->tlsFiles().caCertificate);
        DeployConfig::setOverridesForTesting(config);
        ZQDeployEnv::sharedInstance()->updateURLs();
        APISetup::install();
    }

    void TearDown() override
    {
        APISetup::uninstall();
        _server.reset();
        FreshAppTest::TearDown();
    }

    // The same data folder and port, as a restarted server has.
    bool startServer()
    {
        _server = std::make_unique<PlatformServer>();
        _server->setCodeListener([this](const QString &mobile, const QString &code) {
            std::lock_guard lock(_codesMutex);
            _codes[mobile] = code;
        });
        _server->setCaptchaListener([this](const QString &device, const QString &text) {
            std::lock_guard lock(_codesMutex);
            _captchas[device] = text;
        });
        PlatformServer::Options options;
        options.dataFolder = _home.filePath(QStringLiteral("platform"));
        options.appKey = DeployConfig::appKey();
        options.port = _port;
        options.http = _httpOptions;
        QString error;
        const bool started = _server->start(options, &error);
        EXPECT_TRUE(started) << qPrintable(error);
        _port = _server->port();
        return started;
    }

    QString codeFor(const QString &mobile)
    {
        std::lock_guard lock(_codesMutex);
        return _codes[mobile];
    }

    // The captcha picture the app shows before a code request, and the text on it; the device
    // is the app's own identifier, which every signed request carries as "uuid".
    QString fetchCaptcha()
    {
        const QString device = APIAccountSource::commonValues().device_uuid;
        httplib::SSLClient client("127.0.0.1", _port);
        client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
        const std::string path
            = "/app/captcha.do?uuid=" + QUrl::toPercentEncoding(device).toStdString();
        const auto picture = client.Get(path.c_str());
        EXPECT_TRUE(picture && picture->status == 200);
        std::lock_guard lock(_codesMutex);
        return _captchas[device];
    }

    enum class CodeFor { Account, Registration };
    // A code request as the app's screens send it, with a fresh captcha typed right unless
    // `captcha` says otherwise.
    ServerOutcome requestCode(CodeFor purpose, const QString &mobile,
        const QString &captcha = QString(), const QString &type = QStringLiteral("1"))
    {
        const QString typed = captcha.isNull() ? fetchCaptcha() : captcha;
        ServerOutcome o;
        if (purpose == CodeFor::Account) {
            APIInstitutionWrapper::forgotpwdWithParam(
                sys::Dictionary::create({{"type", type}, {"mobile", mobile}, {"countryCode", "+86"},
                    {"captcha", typed}}),
                serverSucceedInto(&o), serverFailInto(&o), &_context);
        } else {
            APIInstitutionWrapper::registerGetCodeWithMobile(mobile, type, QStringLiteral("+86"),
                typed, serverSucceedInto(&o), serverFailInto(&o), &_context);
        }
        EXPECT_TRUE(wait(o));
        return o;
    }

    static bool wait(const ServerOutcome &o)
    {
        return testsupport::waitUntil([&o] { return o.done; }, 15000);
    }

    ServerOutcome login(const sys::DictionaryPtr &param)
    {
        ServerOutcome o;
        APIInstitutionWrapper::loginMasterParam(
            param, serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    }

    // Signs the demo master in and keeps the session in the app's account, as the account
    // manager does after a sign-in.
    QString signIn()
    {
        const ServerOutcome o = login(sys::Dictionary::create(
            {{"mobile", kMasterMobile}, {"password", kPassword}, {"countryCode", "+86"}}));
        EXPECT_TRUE(o.succeeded) << qPrintable(o.error.message);
        const QString token = o.data["auth_token"].toString();
        Common::shareInstance()->curAccount()->loginWithPerson(o.data["user_number"].toInt(), token,
            ZQUserAccount::kAccountTypeMaster, nullptr, o.data["short_name"].toString(),
            o.data["audit_status"].toInt());
        return token;
    }

    // A POST of the app's own request path with its parameters, as a screen sends it.
    ServerOutcome post(const char *path, const sys::DictionaryPtr &params)
    {
        ServerOutcome o;
        APIInstitutionWrapper::POSTHttp(QString::fromLatin1(path), params, serverSucceedInto(&o),
            serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    }

    ServerOutcome baseInfo()
    {
        ServerOutcome o;
        APIInstitutionWrapper::getServiceBaseInfoSuccess(
            serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    }

    // A raw client that trusts the server's CA, for requests the app would never send.
    httplib::Result raw(const std::string &path, const httplib::Params &form)
    {
        httplib::SSLClient client("127.0.0.1", _port);
        client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
        client.enable_server_certificate_verification(true);
        return client.Post(path.c_str(), form);
    }

    static httplib::Params signedForm(const QString &path, const QString &token, qint64 timestamp)
    {
        const QString stamp = QString::number(timestamp);
        QString signedPath = path;
        signedPath.remove(u'/');
        const QString signature
            = sys::Crypto::md5Hex((token + signedPath + stamp + DeployConfig::appKey()).toUtf8());
        return {{"timestamp", stamp.toStdString()}, {"signature", signature.toStdString()},
            {"auth_token", token.toStdString()}};
    }

    // A signed form POST of the raw client, as the app's request queue signs it, with `token`
    // as the session ("" for none).
    sys::DictionaryPtr signedPost(const QString &path, const QString &token,
        const httplib::Params &fields = {}, const httplib::Headers &headers = {})
    {
        httplib::Params form = signedForm(path, token, QDateTime::currentSecsSinceEpoch());
        form.insert(fields.begin(), fields.end());
        httplib::SSLClient client("127.0.0.1", _port);
        client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
        client.enable_server_certificate_verification(true);
        return json(client.Post(path.toStdString().c_str(), headers, form));
    }

    // The session token of a master account's password sign-in.
    QString signInAs(const QString &mobile, const QString &password)
    {
        const sys::DictionaryPtr answer = signedPost(QStringLiteral("/app/orgInfo/login.do"), "",
            {{"mobile", mobile.toStdString()}, {"password", password.toStdString()}});
        return answer ? answer->value("data")["auth_token"].toString() : QString();
    }

    // The session token of the seed's employee (permissions 1 to 5 and 23).
    QString employeeToken()
    {
        const sys::DictionaryPtr answer = signedPost(QStringLiteral("/app/orgInfo/cascadeLogin.do"),
            "", {{"userName", "100000002#01"}, {"password", kPassword.toStdString()}});
        return answer ? answer->value("data")["auth_token"].toString() : QString();
    }

    // The employee's permission codes (a JSON list), as the platform would change them.
    void giveEmployee(const char *auth)
    {
        sys::Database db;
        ASSERT_TRUE(db.open(_home.filePath(QStringLiteral("platform/platform.db"))));
        ASSERT_TRUE(db.execute(QStringLiteral("UPDATE accounts SET auth = ? WHERE mobile = ?"),
            {QString::fromLatin1(auth), kEmployeeMobile}));
    }

    // The data of a signed request the server accepts.
    sys::Value dataOf(const QString &path, const QString &token, const httplib::Params &fields = {})
    {
        const sys::DictionaryPtr answer = signedPost(path, token, fields);
        EXPECT_TRUE(answer);
        if (!answer)
            return {};
        EXPECT_EQ(answer->value("code").toInt(), 0) << qPrintable(sys::Value(answer).description());
        return answer->value("data");
    }
    // The message of a signed request the server refuses.
    QString refusalOf(const QString &path, const QString &token, const httplib::Params &fields)
    {
        const sys::DictionaryPtr answer = signedPost(path, token, fields);
        EXPECT_TRUE(answer);
        EXPECT_NE(answer ? answer->value("code").toInt() : 0, 0);
        return answer ? answer->value("msg").toString() : QString();
    }
    // Posts a JPEG to the upload route as the app does (with the app account's session);
    // answers its storage id.
    QString uploadPicture()
    {
        return postPicture(QStringLiteral("logo.jpg"))["data"]["storageId"].toString();
    }

    static sys::DictionaryPtr json(const httplib::Result &result)
    {
        return result ? sys::Json::parse(QByteArray::fromStdString(result->body)).dictionary()
                      : nullptr;
    }

    // Posts a small JPEG to the upload route as the app's photo slots do (signed in first);
    // answers the whole reply, nil when none came.
    sys::Value postPicture(const QString &fileName = QStringLiteral("a.jpeg"))
    {
        const QByteArray picture = QByteArray("\xFF\xD8\xFF\xE0") + sys::Crypto::randomBytes(500);
        ZQHTTPClient client(ZQDeployEnv::sharedInstance()->hostOrgApi());
        sys::Value reply;
        bool done = false;
        client.POST(
            ZQHTTPClient::kFileUploadPath, nullptr,
            [&picture, &fileName](ZQMultipartFormData &form) {
                form.appendPartWithFileData(
                    picture, ZQHTTPClient::kAttachmentName, fileName, QStringLiteral("image/jpeg"));
            },
            [&](const sys::HttpResponse &, const sys::Value &object) {
                reply = object;
                done = true;
            },
            [&](const sys::HttpResponse &, const sys::Error &) { done = true; }, &_context);
        EXPECT_TRUE(testsupport::waitUntil([&done] { return done; }, 15000));
        return reply;
    }

    QTemporaryDir _home;
    HttpServer::Options _httpOptions;  // set before SetUp for other deadlines
    quint16 _port = 0;
    std::unique_ptr<PlatformServer> _server;
    QObject _context;
    std::mutex _codesMutex;
    std::map<QString, QString> _codes;
    std::map<QString, QString> _captchas;
};

}  // namespace platformtest
