// The conversation list at 100, 1,000 and 5,000 conversations (real IM storage, one message
// each, every tenth with a draft), from the facade's conversation event to the laid-out table
// (painting left out):
// - BM_ConversationListNewMessage: a message arrives in one conversation (stored untimed, as a
//   pull stores it); the event names that conversation, which is read again and moved to the
//   top. The goal: at 5,000 no more than 1.5 times the time at 1,000.
// - BM_ConversationListReadAll: every conversation read again (the screen appearing).
// Each prints the ratio of 5,000 to 1,000 once both have run.
#include "api/ObjectGraphStore.h"
#include "chat/MessageListViewController.h"
#include "chat/core/ZQChatDraft.h"
#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/IMMessageDao.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"
#include "im/service/ZQIMManager.h"
#include "sys/AppHome.h"
#include "sys/Logger.h"
#include "sys/SystemLogSink.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <thread>

namespace {

constexpr qint64 kListScaleOwner = 100001;
constexpr qint64 kListScaleOwnerRole = 6;

QTemporaryDir &listScaleHome()
{
    static auto *home = [] {
        auto *dir = new QTemporaryDir;
        sys::AppHome::setRoot(dir->path());
        ObjectGraphStore::setupCoreDataStackWithStoreNamed(ObjectGraphStore::kDefaultStoreName);
        auto owner = std::make_shared<User>();
        owner->userId = kListScaleOwner;
        owner->userRole = kListScaleOwnerRole;
        IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("bench"), owner);
        return dir;
    }();
    return *home;
}

// The conversations of one size, in a storage folder of their own; peers are numbered from
// a base of their own, so the drafts of the sizes (one store) never meet.
struct ListScaleWorld {
    std::unique_ptr<ZQIMManager> facade;
    std::vector<ConversationPtr> conversations;
    qint64 nextMsgId = 0;

    explicit ListScaleWorld(int count)
    {
        QTemporaryDir &home = listScaleHome();
        facade = std::make_unique<ZQIMManager>(home.filePath(QStringLiteral("db-%1").arg(count)));
        facade->initialize();
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        ZQIMStorage &storage = *facade->imService()->imStorage();
        const qint64 peerBase = 1000000 + qint64(count) * 10;
        nextMsgId = 10000000 + qint64(count) * 100000;
        for (int start = 0; start < count; start += 500) {
            storage.messageDao()->transaction([&] {
                for (int i = start; i < std::min(count, start + 500); ++i) {
                    const qint64 peer = peerBase + i;
                    User user;
                    user.userId = peer;
                    user.userRole = 2;
                    user.name = QStringLiteral("学员%1").arg(i);
                    user.onlineStatus = i % 3 == 0 ? 0 : 1;
                    storage.userDao()->insertOrUpdateUser(user);
                    auto c = Conversation::initWithOwnerId(
                        kListScaleOwner, kListScaleOwnerRole, peer, 2, QString(), 0);
                    storage.conversationDao()->insert(*c);
                    conversations.push_back(c);
                    addMessage(
                        storage, *c, QStringLiteral("老师您好，周六的课还有名额吗？%1").arg(i));
                }
                return true;
            });
        }
        for (int i = 0; i < count; i += 10)
            ZQChatDraft::persistNewDraftForUserId(
                peerBase + i, 2, QStringLiteral("草稿 %1").arg(i));
    }

    // A newer message in the conversation, which becomes its last one (as a pull stores it).
    void addMessage(ZQIMStorage &storage, Conversation &c, const QString &text)
    {
        IMMessage message;
        message.msgId = QString::asprintf("%011lld", ++nextMsgId);
        message.sender = c.toId;
        message.senderRole = 2;
        message.receiver = kListScaleOwner;
        message.receiverRole = kListScaleOwnerRole;
        message.createAt = 1765000000 + nextMsgId % 100000;
        message.conversationId = c.rowid;
        auto body = std::make_shared<IMTxtMessageBody>();
        body->content = text;
        message.messageBody = body;
        storage.messageDao()->insert(message);
        c.lastMessageId = message.msgId;
        ++c.unReadNum;
        storage.conversationDao()->update(c);
    }
};

ListScaleWorld &listScaleWorld(int count)
{
    static std::map<int, std::unique_ptr<ListScaleWorld>> worlds;
    auto &world = worlds[count];
    if (!world)
        world = std::make_unique<ListScaleWorld>(count);
    return *world;
}

// The screen of one world in a window, its list read once.
struct ListScaleScreen {
    ui::Window window;
    QPointer<MessageListViewController> screen;

    explicit ListScaleScreen(ListScaleWorld &world)
    {
        MessageListViewController::setIMManager(world.facade.get());
        screen = new MessageListViewController;
        auto *nav = new ui::NavigationController(screen);
        nav->installAsRootOf(&window);
        window.makeKeyAndVisible();
        waitForRead(screen->appliedFetch() + 1);
    }
    // Only posted calls are delivered while waiting: a full turn of the event loop would paint
    // the window, which is not part of reloading.
    void waitForRead(quint64 target)
    {
        while (screen->appliedFetch() < target) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            if (screen->appliedFetch() < target)
                std::this_thread::yield();
        }
        screen->tableView()->layoutIfNeeded();
    }
    void paintUntimed(benchmark::State &state)
    {
        state.PauseTiming();
        window.repaint();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
};

std::map<std::string, std::map<int, double>> &listScaleMeans()
{
    static std::map<std::string, std::map<int, double>> means;
    return means;
}

void listScaleRecord(const benchmark::State &state, const std::string &name, double totalMs)
{
    if (state.iterations() == 0)
        return;
    auto &means = listScaleMeans()[name];
    means[int(state.range(0))] = totalMs / double(state.iterations());
    if (means.count(1000) && means.count(5000))
        std::printf(
            "%s: 5,000 / 1,000 conversations = %.2f\n", name.c_str(), means[5000] / means[1000]);
}

void BM_ConversationListNewMessage(benchmark::State &state)
{
    ListScaleWorld &world = listScaleWorld(int(state.range(0)));
    ListScaleScreen shown(world);
    ZQIMStorage &storage = *world.facade->imService()->imStorage();
    size_t next = 0;
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The oldest conversation gets the message, so it moves the whole way to the top.
        Conversation &c = *world.conversations[next++ % world.conversations.size()];
        world.addMessage(storage, c, QStringLiteral("新消息"));
        const quint64 target = shown.screen->appliedFetch() + 1;
        QElapsedTimer timer;
        timer.start();
        state.ResumeTiming();
        world.facade->imService()->notifyConversationChanged();
        shown.waitForRead(target);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        shown.paintUntimed(state);
    }
    if (shown.screen->sortConversations().size() != world.conversations.size())
        state.SkipWithError("the list lost conversations");
    state.counters["rows"] = double(shown.screen->sortConversations().size());
    listScaleRecord(state, "new message in one conversation", totalMs);
}
BENCHMARK(BM_ConversationListNewMessage)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

void BM_ConversationListReadAll(benchmark::State &state)
{
    ListScaleWorld &world = listScaleWorld(int(state.range(0)));
    ListScaleScreen shown(world);
    double totalMs = 0;
    for (auto _ : state) {
        const quint64 target = shown.screen->appliedFetch() + 1;
        QElapsedTimer timer;
        timer.start();
        shown.screen->didConversationDidChanged();
        shown.waitForRead(target);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        shown.paintUntimed(state);
    }
    listScaleRecord(state, "every conversation read again", totalMs);
}
BENCHMARK(BM_ConversationListReadAll)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
