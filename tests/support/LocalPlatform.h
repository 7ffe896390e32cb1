// The local platform server as the screen tests meet it: started on a data folder of the test's
// own, every host of the deployment pointed at it with its certificate trusted, and the demo
// institution's master signed in with a token it issued. Header-only: only binaries that link
// the platform server and the request layer include it.
#pragma once

#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQUserAccount.h"
#include "server/core/PlatformServer.h"
#include "support/DeployHosts.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace testsupport {

// Starts `platform` with its data under `dir` and points the app's hosts at it. Fails the test
// fatally where it cannot (a caller that goes on after it wraps it in ASSERT_NO_FATAL_FAILURE).
inline void startLocalPlatform(platformserver::PlatformServer &platform, const QTemporaryDir &dir)
{
    ASSERT_TRUE(dir.isValid());
    platformserver::PlatformServer::Options options;
    options.dataFolder = dir.filePath(QStringLiteral("platform"));
    options.appKey = DeployConfig::appKey();
    QString error;
    ASSERT_TRUE(platform.start(options, &error)) << qPrintable(error);
    pointDeployHostsAt(QUrl(platform.baseUrl()),
        sys::Dictionary::create({{QString::fromLatin1(DeployConfig::kTrustedCAFileKey),
            platform.tlsFiles().caCertificate}}));
}

// The demo institution's master (晓林艺术), signed in on the app's main account.
inline void signInDemoMaster(platformserver::PlatformServer &platform)
{
    Common::shareInstance()->mainAccount()->loginWithPerson(100001, platform.store().issueToken(1),
        ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("晓林艺术"), 4);
}

}  // namespace testsupport
