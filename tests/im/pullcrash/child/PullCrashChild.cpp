// The app's IM side in a process of its own, for the pull crash trials: logs the owner in to the
// fake IM server the parent test runs, lets the service start, pull and store, and runs until
// the parent kills it. Each applied pull is written to stdout as "applied <new messages>".
// With "stop-at-commits" it also stops itself (SIGSTOP) right after every commit of a store
// transaction, having written "committed info", "committed bodies" or "committed messages":
// the parent then looks at the files and kills it there or lets it go on (SIGCONT).
//
//     im_pull_crash_child <home> <storage dir> <socket url> <https base> <token word>
//                         <im token> <owner number> <owner role> [stop-at-commits]
#include "im/service/IMServiceDelegates.h"
#include "im/service/ZQIMService.h"

#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/core/ZQIMSocketEngine.h"
#include "im/core/ZQIMStorage.h"

#include "api/DeployConfig.h"
#include "common/ZQCNNetworkUtil.h"
#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/OperationQueue.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

class PullReporter final : public QObject,
                           public IMReceiveNewMessageDelegate,
                           public IMUnReadNumChangedDelegate {
public:
    void didReceiveNewMessages(const std::vector<std::shared_ptr<IMMessage>> &messages) override
    {
        _received += messages.size();
    }
    // The last call of every applied pull's main step.
    void didUnReadNumChanged(qint64, qint64) override
    {
        std::printf("applied %zu\n", _received);
        std::fflush(stdout);
        _received = 0;
    }

private:
    size_t _received = 0;
};

void stopAfterCommit(ZQIMStorage::CommitStage stage)
{
    const char *name = stage == ZQIMStorage::CommitStage::Info ? "info"
        : stage == ZQIMStorage::CommitStage::Bodies            ? "bodies"
                                                               : "messages";
    std::printf("committed %s\n", name);
    std::fflush(stdout);
    std::raise(SIGSTOP);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 9 && !(args.size() == 10 && args[9] == QLatin1String("stop-at-commits"))) {
        std::fprintf(stderr,
            "usage: %s home storage socket https word token owner role [stop-at-commits]\n",
            argv[0]);
        return 2;
    }
    if (args.size() == 10)
        ZQIMStorage::setCommitHookForTesting(&stopAfterCommit);
    sys::AppHome::setRoot(args[1]);
    const QString socket = args[3];
    const QString https = args[4];
    DeployConfig::setOverridesForTesting(sys::Dictionary::create({
        {DeployConfig::kHostIMDevelopmentKey, https},
        {DeployConfig::kHostIMBetaKey, https},
        {DeployConfig::kHostIMProductionKey, https},
        {QString::fromLatin1(ZQIMSocketEngine::kSocketDevelopmentKey), socket},
        {QString::fromLatin1(ZQIMSocketEngine::kSocketBetaKey), socket},
        {QString::fromLatin1(ZQIMSocketEngine::kSocketProductionKey), socket},
        {QString::fromLatin1(ZQIMSocketEngine::kSocketTokenWordKey), args[5]},
    }));
    // The fake server's certificate is made by the parent at run time.
    ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
    auto owner = std::make_shared<User>();
    owner->userId = args[7].toLongLong();
    owner->userRole = args[8].toLongLong();
    IMEnvironment::shareInstance()->loginWithOauthToken(args[6], owner);

    // Virtual time moves while an operation waits, so the pull's pause costs no real time.
    sys::Clock::setVirtual(true);
    const std::shared_ptr<ZQIMService> service = ZQIMService::create(args[2]);
    PullReporter reporter;
    service->addReceiveNewMessageDelegate(&reporter);
    service->addUnReadNumChangedDelegate(&reporter);
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, &app, [&service] {
        for (auto kind :
            {ZQIMService::OperationQueueKind::Read, ZQIMService::OperationQueueKind::ContactSync}) {
            if (service->operationQueue(kind)->operationCount() > 0) {
                sys::Clock::advance(0.05);
                return;
            }
        }
    });
    clock.start(1);
    // Should the parent die without killing it.
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    service->startServiceWithOwner(*owner);
    return app.exec();
}
