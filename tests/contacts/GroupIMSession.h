// The app's IM facade running for one member of the fake IM server's group. Group operations
// that answer through the group-manager delegates (profile, leave, disband, receive mode,
// member pages) need a running service, not only a signed-in environment.
#pragma once

#include "api/DeployConfig.h"
#include "contacts/GroupMembersNoticesFixture.h"
#include "im/core/ZQIMSocketEngine.h"
#include "im/service/ZQIMManager.h"
#include "sys/Value.h"
#include "ui/testing/Driver.h"

#include <functional>

#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"

namespace groupscreens {

// Waits generously (these tests run beside many builds) with virtual time following real time
// as the fixture's waits do: answers the fake server holds back arrive, while requests, whose
// time-outs run on virtual time too, are not timed out by a wait on a loaded machine.
inline bool waitLong(const std::function<bool()> &condition)
{
    return waitPaced(condition, 20000);
}

inline const QString kSocketWord = QStringLiteral("group-socket-word");

// The IM addresses of the deployment (REST and socket) on the fake server.
inline sys::DictionaryPtr groupIMHosts(testsupport::FakeIMServer &server)
{
    server.setSocketTokenWord(kSocketWord);
    const QString base = server.httpsBaseUrl();
    const QString socket = server.webSocketUrl().toString();
    return sys::Dictionary::create({{DeployConfig::kHostIMDevelopmentKey, base},
        {DeployConfig::kHostIMBetaKey, base}, {DeployConfig::kHostIMProductionKey, base},
        {QString::fromLatin1(ZQIMSocketEngine::kSocketDevelopmentKey), socket},
        {QString::fromLatin1(ZQIMSocketEngine::kSocketBetaKey), socket},
        {QString::fromLatin1(ZQIMSocketEngine::kSocketProductionKey), socket},
        {QString::fromLatin1(ZQIMSocketEngine::kSocketTokenWordKey), kSocketWord}});
}

// Logs the facade in as that account of the fake server (token "im-token-<number>") and waits
// until its service runs and its socket has signed in (group changes travel over it).
inline bool startGroupIMService(testsupport::FakeIMServer &server, qint64 number, qint64 role)
{
    ZQIMManager *facade = ZQIMManager::shareInstance();
    facade->loginWithOauthToken(
        QStringLiteral("im-token-%1").arg(number), number, QString(), QString(), role);
    return waitLong([facade, &server, number, role] {
        return facade->imService() && facade->imService()->bIsServiceActive()
            && server.openSessionCount(testsupport::FakeIMUserKey(number, role)) > 0;
    });
}

}  // namespace groupscreens
