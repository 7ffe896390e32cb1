// Reloading the conversation list of an owner with 1,000 conversations (real IM storage in a
// temporary app home, every tenth with a draft): from the conversation-changed callback through
// the facade's read off the main thread to the laid-out table. The yardstick is a bare table
// view reloading 1,000 plain one-line rows and laying them out. Painting is left out of both.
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
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <thread>

namespace {

constexpr int kConversationListBenchCount = 1000;
constexpr qint64 kConversationListBenchOwner = 100001;
constexpr qint64 kConversationListBenchOwnerRole = 6;

struct ConversationListBenchWorld {
    QTemporaryDir home;
    std::unique_ptr<ZQIMManager> facade;

    ConversationListBenchWorld()
    {
        sys::AppHome::setRoot(home.path());
        ObjectGraphStore::setupCoreDataStackWithStoreNamed(ObjectGraphStore::kDefaultStoreName);
        facade = std::make_unique<ZQIMManager>(home.filePath(QStringLiteral("db")));
        facade->initialize();
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        auto owner = std::make_shared<User>();
        owner->userId = kConversationListBenchOwner;
        owner->userRole = kConversationListBenchOwnerRole;
        IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("bench"), owner);
        MessageListViewController::setIMManager(facade.get());
        ZQIMStorage &storage = *facade->imService()->imStorage();
        for (int i = 0; i < kConversationListBenchCount; ++i) {
            const qint64 peer = 200000 + i;
            User user;
            user.userId = peer;
            user.userRole = 2;
            user.name = QStringLiteral("学员%1").arg(i);
            user.onlineStatus = i % 3 == 0 ? 0 : 1;
            storage.userDao()->insertOrUpdateUser(user);
            IMMessage message;
            message.msgId = QString::number(1000000 + i);
            message.sender = peer;
            message.senderRole = 2;
            message.receiver = kConversationListBenchOwner;
            message.receiverRole = kConversationListBenchOwnerRole;
            message.createAt = 1765000000 + i;
            auto body = std::make_shared<IMTxtMessageBody>();
            body->content = QStringLiteral("老师您好，想问一下周六的课还有名额吗？%1").arg(i);
            message.messageBody = body;
            storage.messageDao()->insert(message);
            auto c = Conversation::initWithOwnerId(kConversationListBenchOwner,
                kConversationListBenchOwnerRole, peer, 2, message.msgId, 0);
            c->unReadNum = i % 7;
            storage.conversationDao()->insert(*c);
            if (i % 10 == 0)
                ZQChatDraft::persistNewDraftForUserId(peer, 2, QStringLiteral("草稿 %1").arg(i));
        }
    }
};

ConversationListBenchWorld &conversationListBenchWorld()
{
    static auto *world = new ConversationListBenchWorld;
    return *world;
}

void BM_ConversationListReload(benchmark::State &state)
{
    conversationListBenchWorld();
    ui::Window window;
    auto *screen = new MessageListViewController;
    auto *nav = new ui::NavigationController(screen);
    nav->installAsRootOf(&window);
    window.makeKeyAndVisible();
    auto reload = [screen] {
        const quint64 target = screen->appliedFetch() + 1;
        screen->didConversationDidChanged();
        // Only the posted calls are delivered while waiting (the read's answer comes as one):
        // a full event-loop turn would also paint the window, which is not part of reloading.
        while (screen->appliedFetch() < target) {
            QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
            if (screen->appliedFetch() < target)
                std::this_thread::yield();
        }
        screen->tableView()->layoutIfNeeded();
    };
    reload();
    if (screen->sortConversations().size() != size_t(kConversationListBenchCount))
        state.SkipWithError("the conversations were not read");
    for (auto _ : state) {
        reload();
        // What the reload changed is painted before the next one starts, untimed, as the
        // yardstick table's reloads are not painted either.
        state.PauseTiming();
        window.repaint();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(screen->sortConversations().size());
}
BENCHMARK(BM_ConversationListReload)->Unit(benchmark::kMillisecond);

class ConversationListBenchPlain final : public ui::TableViewDataSource {
public:
    int numberOfRowsInSection(ui::TableView *, int) override { return kConversationListBenchCount; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override
    {
        ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("plain"));
        if (!cell)
            cell
                = new ui::TableViewCell(ui::TableViewCell::Style::Default, QStringLiteral("plain"));
        cell->textLabel()->setText(QStringLiteral("第 %1 行").arg(ip.row));
        return cell;
    }
};

void BM_BareTableReload(benchmark::State &state)
{
    ui::Window window;
    auto *table = new ui::TableView(window.bounds(), ui::TableView::Style::Plain, &window);
    ConversationListBenchPlain source;
    table->setDataSource(&source);
    table->setRowHeight(64);
    window.makeKeyAndVisible();
    for (auto _ : state) {
        table->reloadData();
        table->layoutIfNeeded();
    }
    table->setDataSource(nullptr);
}
BENCHMARK(BM_BareTableReload)->Unit(benchmark::kMillisecond);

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
