// The facade's tests: a facade of their own over a fresh storage folder, against the fake IM
// server, starting logged out, with an event log on its service.
#pragma once

#include "im/service/ServiceTestSupport.h"
#include "im/service/ZQIMManager.h"

#include "im/core/NSErrorZQIM.h"

#include "sys/OperationQueue.h"
#include "sys/SystemLogSink.h"

namespace imfacadetest {

using imservicetest::EventLog;
using imtest::kImToken;
using imtest::kOwnerNumber;
using imtest::kOwnerRole;

inline QString errorText(const sys::Error &error)
{
    if (error.isNull())
        return QStringLiteral("ok");
    return QStringLiteral("%1 %2").arg(error.code).arg(NSErrorZQIM::zqim_Reason(error));
}

class FacadeTest : public imtest::TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        ASSERT_TRUE(storageDir.isValid());
        IMEnvironment::shareInstance()->logout();
        facade = std::make_unique<ZQIMManager>(storageDir.path());
        facade->initialize();
        log.registerWith(*facade->imService());
    }
    void TearDown() override
    {
        if (facade->isLogin())
            facade->logout();
        EXPECT_TRUE(testsupport::waitUntil([&] { return server->openSessionCount() == 0; }));
        // Every start's requests arrive before the next test clears the server's record.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return requests("/tessel/syncConfig") >= starts
                && requests("/tessel/setUserInfo") >= starts
                && requests("/tessel/getMyContacts") >= starts;
        }));
        facade.reset();
        // Tests must not write into the machine's system log after they end.
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        testsupport::processEvents();
        TransportTest::TearDown();
    }
    // Counts the starts it causes (a full login runs the logout first).
    void login(qint64 role = kOwnerRole, const QString &token = kImToken)
    {
        const qsizetype logouts = log.count(QStringLiteral("logout"));
        facade->loginWithOauthToken(token, kOwnerNumber, QStringLiteral("机构"),
            QStringLiteral("https://img.example/a.png"), role);
        if (log.count(QStringLiteral("logout")) > logouts)
            ++starts;
    }
    // Logged in, with the contact sync of the start done, so that rows a test stores are not
    // rewritten by it.
    void loginSynced(qint64 role = kOwnerRole)
    {
        const qsizetype before = log.count(QStringLiteral("contacts"));
        login(role);
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return log.count(QStringLiteral("contacts")) > before; }));
        facade->imService()->syncContactsOperationQueue()->waitUntilAllOperationsAreFinished();
    }
    size_t requests(const char *path) const
    {
        return server->requestsTo(QString::fromUtf8(path)).size();
    }

    QTemporaryDir storageDir;
    std::unique_ptr<ZQIMManager> facade;
    EventLog log;
    size_t starts = 0;
};

}  // namespace imfacadetest
