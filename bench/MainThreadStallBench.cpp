// The longest main-thread stall while a pull of 2,000 messages (20 conversations) is stored:
// meanwhile the conversation list of 5,000 conversations reads every conversation again (and
// then the ones the pull's events name), and a chat of 10,000 stored messages opens (its
// screen, then its first page once the store lets the page be read). Real IM storage in a
// temporary app home; the service runs with its hosts on a closed local port.
//
// The stall is measured three ways, each the worst of the run: the longest handling of one
// event on the main thread, in wall time and in the main thread's own CPU time (which a busy
// machine does not inflate), and the longest gap between the ticks of a 1 ms timer. Goal: at
// most 16 ms, for the medians of the nine repetitions printed at the end and for the first
// repetition on its own (the chat opened cold). Each repetition stores a new pull into the same
// store.
#include "api/DeployConfig.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQDeployEnv.h"
#include "bench/BenchRatios.h"
#include "chat/MessageListViewController.h"
#include "chat/MyChatViewController.h"
#include "chat/SingleChatViewController.h"
#include "chat/ZQChatViewController.h"
#include "chat/core/ZQSendMessageHelper.h"
#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/IMMessageDao.h"
#include "im/core/PollingResultModel.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMSocketEngine.h"
#include "im/core/ZQIMStorage.h"
#include "im/service/ZQIMManager.h"
#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/ConcurrentQueue.h"
#include "sys/Crypto.h"
#include "sys/Device.h"
#include "sys/Logger.h"
#include "sys/OperationQueue.h"
#include "sys/SystemLogSink.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

constexpr qint64 kStallOwner = 100001;
constexpr qint64 kStallOwnerRole = 6;
constexpr qint64 kStallChatPeer = 200000;
constexpr int kStallConversations = 5000;
constexpr int kStallChatMessages = 10000;
constexpr int kStallPullMessages = 2000;
constexpr int kStallPullConversations = 20;

double stallThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Times every event the main thread handles (nested ones inside their outer one). Other
// threads' events (the workers' own event loops) pass through untimed and touch nothing here:
// counted with the main thread's, they hid its events as nested ones and raced its figures.
class StallApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != _mainThread)
            return QApplication::notify(receiver, event);
        if (_depth > 0 || !measuring)
            return nestedNotify(receiver, event);
        QElapsedTimer wall;
        wall.start();
        const double cpu = stallThreadCpuMs();
        const bool handled = nestedNotify(receiver, event);
        worstWallMs = std::max(worstWallMs, double(wall.nsecsElapsed()) / 1e6);
        worstCpuMs = std::max(worstCpuMs, stallThreadCpuMs() - cpu);
        return handled;
    }
    bool measuring = false;
    double worstWallMs = 0;
    double worstCpuMs = 0;

private:
    bool nestedNotify(QObject *receiver, QEvent *event)
    {
        ++_depth;
        const bool handled = QApplication::notify(receiver, event);
        --_depth;
        return handled;
    }
    QThread *const _mainThread = QThread::currentThread();
    int _depth = 0;
};

struct StallWorld {
    QTemporaryDir home;
    std::unique_ptr<ZQIMManager> facade;
    std::vector<qint64> peers;
    qint64 nextMsgId = 10000000;

    StallWorld()
    {
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        sys::AppHome::setRoot(home.path());
        // As the app's start does: by the time a pull lands, the cipher library (which the
        // first connection's TLS set-up needs) has long been loaded on a worker.
        sys::Crypto::prepareInBackground();
        sys::ConcurrentQueue::global().waitForDone();
        ObjectGraphStore::setupCoreDataStackWithStoreNamed(ObjectGraphStore::kDefaultStoreName);
        // Every IM host on a closed local port: the service's own requests fail at once.
        const QString closed = QStringLiteral("127.0.0.1:1");
        auto hosts = sys::Dictionary::create();
        for (const char *key : {DeployConfig::kHostIMDevelopmentKey, DeployConfig::kHostIMBetaKey,
                 DeployConfig::kHostIMProductionKey})
            hosts->set(QString::fromLatin1(key), QStringLiteral("https://") + closed);
        for (const char *key : {ZQIMSocketEngine::kSocketDevelopmentKey,
                 ZQIMSocketEngine::kSocketBetaKey, ZQIMSocketEngine::kSocketProductionKey})
            hosts->set(QString::fromLatin1(key), QStringLiteral("ws://") + closed);
        DeployConfig::setOverridesForTesting(hosts);
        ZQDeployEnv::sharedInstance()->updateURLs();

        facade = std::make_unique<ZQIMManager>(home.filePath(QStringLiteral("db")));
        facade->initialize();
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        MessageListViewController::setIMManager(facade.get());
        ZQChatViewController::setIMManager(facade.get());
        ZQSendMessageHelper::setIMManager(facade.get());
        ZQIMStorage &storage = *facade->imService()->imStorage();
        for (int start = 0; start < kStallConversations; start += 500) {
            storage.messageDao()->transaction([&] {
                for (int i = start; i < std::min(kStallConversations, start + 500); ++i) {
                    const qint64 peer = i == 0 ? kStallChatPeer : kStallChatPeer + i;
                    peers.push_back(peer);
                    User user;
                    user.userId = peer;
                    user.userRole = 2;
                    user.name = QStringLiteral("学员%1").arg(i);
                    user.onlineStatus = 1;
                    storage.userDao()->insertOrUpdateUser(user);
                    auto c = Conversation::initWithOwnerId(
                        kStallOwner, kStallOwnerRole, peer, 2, QString(), 0);
                    storage.conversationDao()->insert(*c);
                    // The chat that opens holds 10,000 messages, the others one each.
                    const int count = i == 0 ? kStallChatMessages : 1;
                    for (int m = 0; m < count; ++m) {
                        IMMessage message = makeMessage(peer, QStringLiteral("消息 %1").arg(m));
                        message.conversationId = c->rowid;
                        message.read = 1;
                        storage.messageDao()->insert(message);
                        c->lastMessageId = message.msgId;
                    }
                    if (i == 0)
                        c->firstMsgId = QString::asprintf("%011lld", qint64(10000001));
                    storage.conversationDao()->update(*c);
                }
                return true;
            });
        }
        storage.clearSession();
        auto owner = std::make_shared<User>();
        owner->userId = kStallOwner;
        owner->userRole = kStallOwnerRole;
        facade->loginWithOauthToken(QStringLiteral("bench"), kStallOwner, QStringLiteral("机构"),
            QString(), kStallOwnerRole);
    }

    IMMessage makeMessage(qint64 peer, const QString &text)
    {
        IMMessage message;
        message.msgId = QString::asprintf("%011lld", ++nextMsgId);
        message.sender = peer;
        message.senderRole = 2;
        message.receiver = kStallOwner;
        message.receiverRole = kStallOwnerRole;
        message.createAt = double(sys::Clock::now()) - 86400 + double(nextMsgId % 80000);
        auto body = std::make_shared<IMTxtMessageBody>();
        body->content = text;
        message.messageBody = body;
        return message;
    }

    // 2,000 new messages over 20 conversations (not the open chat's), as the server answers.
    PollingResultModel pull()
    {
        PollingResultModel result;
        for (int i = 0; i < kStallPullMessages; ++i) {
            const qint64 peer = peers[size_t(1 + (i % kStallPullConversations) * 97)];
            result.msgs.push_back(
                std::make_shared<IMMessage>(makeMessage(peer, QStringLiteral("新消息 %1").arg(i))));
        }
        return result;
    }
};

StallWorld &stallWorld()
{
    static auto *world = new StallWorld;
    return *world;
}

void BM_MainThreadStallDuringAPull(benchmark::State &state)
{
    auto *app = static_cast<StallApplication *>(QCoreApplication::instance());
    StallWorld &world = stallWorld();
    ZQIMService &service = *world.facade->imService();
    for (auto _ : state) {
        state.PauseTiming();
        ui::Window window;
        auto *list = new MessageListViewController;
        auto *nav = new ui::NavigationController(list);
        nav->installAsRootOf(&window);
        window.makeKeyAndVisible();
        while (list->appliedFetch() < 1)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const PollingResultModel result = world.pull();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        double lastTick = 0;
        double worstGap = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            worstGap = std::max(worstGap, now - lastTick);
            lastTick = now;
        });
        app->worstWallMs = 0;
        app->worstCpuMs = 0;
        app->measuring = true;
        tick.start(1);
        service.onPollingFinish(std::make_shared<PollingResultModel>(result));
        list->reloadConversation();
        auto *chat = new SingleChatViewController(kStallChatPeer, 2);
        nav->pushViewController(chat, false);
        const quint64 reads = list->appliedFetch();
        // Until the pull is stored and announced, the list has read again and the chat shows
        // its first page; then a little longer for the reads the pull's events asked for.
        QElapsedTimer waited;
        waited.start();
        auto done = [&] {
            ZQChatViewController *messages = chat->chatViewController();
            return service.receiveMessageOperationQueue()->operationCount() == 0
                && list->appliedFetch() > reads && messages && !messages->messageList().empty();
        };
        while (!done() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const qint64 settle = waited.elapsed() + 300;
        while (waited.elapsed() < settle)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        tick.stop();
        app->measuring = false;
        if (!done())
            state.SkipWithError("the pull, the list or the chat did not finish");
        state.counters["worst_event_ms"] = app->worstWallMs;
        state.counters["worst_event_cpu_ms"] = app->worstCpuMs;
        state.counters["worst_tick_gap_ms"] = worstGap;
        state.counters["scenario_ms"] = double(waited.elapsed());

        state.PauseTiming();
        window.setRootViewController(nullptr);
        delete nav;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainThreadStallDuringAPull)
    ->Iterations(1)
    ->Repetitions(9)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StallApplication app(argc, argv);
    // The medians of the repetitions; the goal holds for the timer's gap, which is what a user
    // sees as a frame that came late.
    constexpr benchratios::Goal kGoal = {benchratios::Goal::Kind::AtMost, 16};
    const char *bench = "BM_MainThreadStallDuringAPull";
    // The first repetition apart: its chat opens cold (the first page's cells, fonts and
    // pictures made for the first time), as the first chat a user opens does.
    constexpr auto kFirst = benchratios::Counter::Of::FirstRun;
    return benchratios::run(argc, argv, {},
        {
            {"worst gap of a 1 ms timer, ms", bench, "worst_tick_gap_ms", kGoal},
            {"worst event on the main thread, wall ms", bench, "worst_event_ms", kGoal},
            {"worst event on the main thread, its CPU ms", bench, "worst_event_cpu_ms", kGoal},
            {"first repetition: worst gap of a 1 ms timer, ms", bench, "worst_tick_gap_ms", kGoal,
                kFirst},
            {"first repetition: worst event on the main thread, wall ms", bench, "worst_event_ms",
                kGoal, kFirst},
            {"first repetition: worst event on the main thread, its CPU ms", bench,
                "worst_event_cpu_ms", kGoal, kFirst},
        });
}
