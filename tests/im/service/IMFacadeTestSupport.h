// The facade's tests: a facade of their own over a fresh storage folder, against the fake IM
// server, starting logged out, with an event log on its service.
#pragma once

#include "im/service/ServiceTestSupport.h"
#include "im/service/ZQIMManager.h"

#include "im/core/NSErrorZQIM.h"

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
        facade.reset();
        // Tests must not write into the machine's system log after they end.
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        testsupport::processEvents();
        TransportTest::TearDown();
    }
    void login(qint64 role = kOwnerRole, const QString &token = kImToken)
    {
        facade->loginWithOauthToken(token, kOwnerNumber, QStringLiteral("机构"),
            QStringLiteral("https://img.example/a.png"), role);
    }
    size_t requests(const char *path) const
    {
        return server->requestsTo(QString::fromUtf8(path)).size();
    }

    QTemporaryDir storageDir;
    std::unique_ptr<ZQIMManager> facade;
    EventLog log;
};

}  // namespace imfacadetest
