// Test helpers of the lesson-consumption screens: the purchase paths, and waiting until the
// app has taken in the answers to a path.
#pragma once

#include "signup/SignUpTestSupport.h"

#include "api/APIManager.h"
#include "api/DeployConfig.h"
#include "server/core/Certificates.h"
#include "support/DeployHosts.h"
#include "ui/testing/Driver.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

namespace consumetest {

inline const QString kTeacherListPath = QStringLiteral("/app/purchase/teacherList.do");
inline const QString kOrderListPath = QStringLiteral("/app/purchase/unFinishList.do");
inline const QString kDetailPath = QStringLiteral("/app/purchase/detail.do");
inline const QString kSubmitPath = QStringLiteral("/app/purchase/createSubmitPayUrl.do");
inline const QString kCheckPath = QStringLiteral("/app/purchase/checkStatus.do");

class ConsumeFixture : public signuptest::SignUpFixture {
protected:
    // The app asks its GET calls over TLS only: the scripted server speaks https here, with the
    // local platform's certificate authority trusted by the hosts.
    void pointHosts() override
    {
        ASSERT_TRUE(certificateDir.isValid());
        platformserver::TlsFiles files;
        QString error;
        ASSERT_TRUE(platformserver::ensureCertificates(certificateDir.path(), &files, &error))
            << qPrintable(error);
        QSslCertificate certificate;
        QSslKey key;
        ASSERT_TRUE(platformserver::loadServerIdentity(files, &certificate, &key));
        ASSERT_TRUE(server.startTls(certificate, key));
        testsupport::pointDeployHostsAt(server.url(),
            sys::Dictionary::create(
                {{QString::fromLatin1(DeployConfig::kTrustedCAFileKey), files.caCertificate}}));
        DeployConfig::installTrustedCertificates();
    }
    // These screens load on appearance: the stack is put on show, so that a pushed screen
    // hears viewWillAppear and viewDidAppear as on the device.
    void SetUp() override
    {
        SignUpFixture::SetUp();
        nav->beginAppearanceTransition(true, false);
        nav->endAppearanceTransition();
        settle();
    }
    // Until `count` requests of `path` were answered and the request queue is empty again.
    bool answered(const QString &path, int count)
    {
        const bool done = testsupport::waitUntil([&] {
            const APIManager *queue = APIManager::shareInstance();
            return server.requestCount(path) >= count && queue->connectionQueue().empty()
                && queue->waitConnectionQueue().empty();
        });
        settle();
        ui::test::layoutAll();
        EXPECT_TRUE(done) << qPrintable(path) << ": " << server.requestCount(path) << " of "
                          << count << " requests, " << server.requestCount() << " in all";
        return done;
    }
    void answer(const QString &path, const QByteArray &dataJson, int delayMs = 0)
    {
        testsupport::Reply reply = testsupport::Reply::json(signuptest::okAnswer(dataJson));
        reply.delayMs = delayMs;
        server.routeReply("GET", path, reply);
        server.routeReply("POST", path, reply);
    }
    void refuse(const QString &path, const QString &message)
    {
        const auto reply = testsupport::Reply::json(signuptest::failAnswer(1, message));
        server.routeReply("GET", path, reply);
        server.routeReply("POST", path, reply);
    }

    QTemporaryDir certificateDir;
};

}  // namespace consumetest
