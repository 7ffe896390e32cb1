// A local platform server with its IM service on a temporary folder, restartable on the same
// data, and form POSTs to the IM service verified against the platform's own CA.
#pragma once

#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"
#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"
#include "sys/Json.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <httplib.h>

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
        options.appKey = QStringLiteral("a1b2c3d4");
        QString error;
        ASSERT_TRUE(_server->start(options, &error)) << qPrintable(error);
        _im = std::make_unique<platformserver::IMBridge>(_server->store());
        ASSERT_TRUE(_im->start(_server->tlsFiles(), &error)) << qPrintable(error);
    }

    // The event loop runs while the request is on its way, since the service answers on this
    // thread.
    sys::Value post(const QString &path, const httplib::Params &params)
    {
        const int port = QUrl(_im->server().httpsBaseUrl()).port();
        const std::string ca = _server->tlsFiles().caCertificate.toStdString();
        auto answer = std::async(std::launch::async, [port, ca, path, params] {
            httplib::SSLClient client("127.0.0.1", port);
            client.set_ca_cert_path(ca.c_str());
            client.enable_server_certificate_verification(true);
            const auto result = client.Post(path.toStdString(), params);
            return result ? result->body : std::string("no answer");
        });
        EXPECT_TRUE(testsupport::waitUntil(
            [&answer] {
                return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            15000));
        return sys::Json::parse(QByteArray::fromStdString(answer.get()));
    }

    QTemporaryDir _dir;
    std::unique_ptr<platformserver::PlatformServer> _server;
    std::unique_ptr<platformserver::IMBridge> _im;
};

}  // namespace apitest
