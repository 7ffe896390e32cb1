// A local platform server with its IM service on a temporary folder, restartable on the same
// data, and form POSTs to the IM service verified against the platform's own CA.
#pragma once

#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"
#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"
#include "sys/Clock.h"
#include "sys/Crypto.h"
#include "sys/Json.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <functional>
#include <future>
#include <memory>

namespace apitest {

class IMBridgeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        start();
    }

    // Starts (or restarts) the server and its IM service on the same data folder.
    void start()
    {
        _im.reset();
        _server = std::make_unique<platformserver::PlatformServer>();
        platformserver::PlatformServer::Options options;
        options.dataFolder = _dir.filePath(QStringLiteral("platform"));
        options.appKey = kAppKey;
        QString error;
        ASSERT_TRUE(_server->start(options, &error)) << qPrintable(error);
        _im = std::make_unique<platformserver::IMBridge>(_server->store());
        _im->setPlatformBaseUrl(_server->baseUrl());
        ASSERT_TRUE(_im->start(_server->tlsFiles(), &error)) << qPrintable(error);
    }

    struct Answer {
        int status = 0;  // 0: no answer
        std::string body;
    };
    // A request over TLS to one of the servers' ports, trusting the platform's CA only. The
    // event loop runs while it is on its way, since the IM service answers on this thread.
    Answer request(int port, std::function<httplib::Result(httplib::SSLClient &)> send)
    {
        const std::string ca = _server->tlsFiles().caCertificate.toStdString();
        auto answer = std::async(std::launch::async, [port, ca, send = std::move(send)] {
            httplib::SSLClient client("127.0.0.1", port);
            client.set_ca_cert_path(ca.c_str());
            client.enable_server_certificate_verification(true);
            const auto result = send(client);
            return result ? Answer{result->status, result->body} : Answer{};
        });
        EXPECT_TRUE(testsupport::waitUntil(
            [&answer] {
                return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            15000));
        return answer.get();
    }
    int imPort() const { return QUrl(_im->server().httpsBaseUrl()).port(); }

    // A GET of an address one of the servers handed out.
    Answer fetch(const QString &url)
    {
        const QUrl address(url);
        const std::string path = address.path(QUrl::FullyEncoded).toStdString();
        return request(
            address.port(), [path](httplib::SSLClient &c) { return c.Get(path.c_str()); });
    }

    // A form POST to the IM service.
    sys::Value post(const QString &path, const httplib::Params &params)
    {
        const std::string target = path.toStdString();
        const Answer answer = request(
            imPort(), [target, params](httplib::SSLClient &c) { return c.Post(target, params); });
        return sys::Json::parse(
            QByteArray::fromStdString(answer.status ? answer.body : "no answer"));
    }

    // A form POST to the platform, signed as the app signs it for the session `token` (none:
    // signed as nobody's).
    sys::Value platformPost(const QString &path, httplib::Params params, const QString &token = {})
    {
        const QString timestamp = QString::number(qint64(std::floor(sys::Clock::now())));
        QString signedPath = path;
        signedPath.remove(u'/');
        params.emplace("timestamp", timestamp.toStdString());
        params.emplace("signature",
            sys::Crypto::md5Hex((token + signedPath + timestamp + kAppKey).toUtf8()).toStdString());
        if (!token.isEmpty())
            params.emplace("auth_token", token.toStdString());
        const std::string target = path.toStdString();
        const Answer answer = request(_server->port(),
            [target, params](httplib::SSLClient &c) { return c.Post(target, params); });
        return sys::Json::parse(QByteArray::fromStdString(answer.body));
    }

    static inline const QString kAppKey = QStringLiteral("a1b2c3d4");

    QTemporaryDir _dir;
    std::unique_ptr<platformserver::PlatformServer> _server;
    std::unique_ptr<platformserver::IMBridge> _im;
};

}  // namespace apitest
