// Opening a one-to-one chat whose conversation holds 10,000 stored messages (real IM storage in
// a temporary app home; the history reaches back to the chat's first message, so the first
// page is answered from the store without the server): from the screen's first-page load
// through the facade to the laid-out table of the first screen of rows, in a 375 x 667 window.
// - BM_ChatOpenToFirstScreen: a new chat message list (in a navigation stack, as the chat
//   containers embed it) each time, timed from loading its view, which asks the facade for the
//   first page before anything else, until the rows are laid out;
// - BM_ChatFirstPageAgain: the facade's first-page load asked again of an open chat, which
//   rebuilds its rows from the fresh page (query, decoding, rows, time rows, reload, layout);
// - BM_RawQueryPlainRows: the yardstick, the first page read with one raw SQL query (the
//   chat's newest messages with their text bodies) and as many rows as the chat shows after it
//   built as word-wrapped labels of plain Qt widgets in a fresh view of the window's size.
#include "api/ObjectGraphStore.h"
#include "bench/BenchRatios.h"
#include "bench/PlainWidgetRows.h"
#include "chat/ZQChatViewController.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "chat/core/ZQChatInfo.h"
#include "chat/core/ZQSendMessageHelper.h"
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
#include "sys/Clock.h"
#include "sys/Device.h"
#include "sys/Logger.h"
#include "sys/ModelDatabase.h"
#include "sys/SystemLogSink.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <optional>

extern const char kOrbiloBenchAssets[];

namespace {

constexpr int kChatOpenBenchMessages = 10000;
constexpr qint64 kChatOpenBenchOwner = 100001;
constexpr qint64 kChatOpenBenchOwnerRole = 6;
constexpr qint64 kChatOpenBenchPeer = 200001;
constexpr qint64 kChatOpenBenchPeerRole = 2;
const QString kChatOpenBenchPhoto = QStringLiteral("chat_open_bench.png");

QString chatOpenBenchText(quint32 pick, int i)
{
    static const QStringList texts = {
        QStringLiteral("收到"),
        QStringLiteral("好的，谢谢老师！"),
        QStringLiteral("老师您好，孩子周六上午的钢琴课可以调到下午三点吗？"),
        QStringLiteral("课程详情见 https://m.orbilo.test/course/%1 ，有问题随时联系"),
        QStringLiteral("好的[微笑]，我们的电话是13800138000，周一到周五都在"),
        QStringLiteral("本周的作业请在12月20日前提交，记得带上练习册和上次的测验卷，谢谢配合！"),
        QStringLiteral("今天课上孩子表现很好，音阶已经弹得很稳了，节奏感也比上周进步很多。回家"
                       "每天练习二十分钟左右就可以，重点是左手的和弦转换，下节课我们会开始学新"
                       "曲子，请提前准备好琴谱。"),
        QStringLiteral("OK"),
    };
    const QString text = texts[int(pick % quint32(texts.size()))];
    return text.contains(QLatin1String("%1")) ? text.arg(i) : text;
}

// The chat's history, oldest first: the owner and the peer taking turns in runs, mostly a
// minute or so apart, with pauses of a quarter of an hour to a day that bring time rows; a
// few pictures and voice messages among the texts. The newest message is ten minutes old.
std::vector<IMMessage> chatOpenBenchHistory(qint64 conversationId)
{
    std::vector<qint64> times(kChatOpenBenchMessages);
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    qint64 t = qint64(sys::Clock::now()) - 600;
    for (int i = kChatOpenBenchMessages - 1; i >= 0; --i) {
        times[size_t(i)] = t;
        const quint32 roll = next() % 100;
        t -= roll < 85 ? 5 + qint64(next() % 120) : roll < 97 ? 900 + qint64(next() % 3600) : 86400;
    }
    std::vector<IMMessage> history;
    history.reserve(kChatOpenBenchMessages);
    bool own = false;
    for (int i = 0; i < kChatOpenBenchMessages; ++i) {
        if (next() % 3 == 0)
            own = !own;
        IMMessage m;
        m.msgId = QString::asprintf("%011d", 5000000 + i);
        m.sender = own ? kChatOpenBenchOwner : kChatOpenBenchPeer;
        m.senderRole = own ? kChatOpenBenchOwnerRole : kChatOpenBenchPeerRole;
        m.receiver = own ? kChatOpenBenchPeer : kChatOpenBenchOwner;
        m.receiverRole = own ? kChatOpenBenchPeerRole : kChatOpenBenchOwnerRole;
        m.createAt = times[size_t(i)];
        m.chat_t = 0;
        m.status = own ? 2 : 0;
        m.read = 1;
        m.conversationId = conversationId;
        m.setSign(QStringLiteral("%1%2").arg(m.sender).arg(m.createAt * 1000 + i % 1000));
        if (i % 29 == 7) {
            auto body = std::make_shared<IMImgMessageBody>();
            body->width = 300 + qint64(next() % 900);
            body->height = 200 + qint64(next() % 1200);
            // The owner's own pictures are kept on the device; the peer's would come from the
            // upload host, which is not here.
            if (own)
                body->file = kChatOpenBenchPhoto;
            m.msg_t = 1;
            m.messageBody = body;
        } else if (i % 37 == 11) {
            auto body = std::make_shared<IMAudioMessageBody>();
            body->length = 1 + qint64(next() % 59);
            m.msg_t = 2;
            m.played = 1;
            m.messageBody = body;
        } else {
            auto body = std::make_shared<IMTxtMessageBody>();
            body->content = chatOpenBenchText(next(), i);
            m.msg_t = 0;
            m.messageBody = body;
        }
        history.push_back(std::move(m));
    }
    return history;
}

struct ChatOpenBenchWorld {
    QTemporaryDir home;
    std::unique_ptr<ZQIMManager> facade;
    std::shared_ptr<User> peer;
    QString newestMsgId;
    qint64 conversationId = 0;

    ChatOpenBenchWorld()
    {
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        sys::AppHome::setRoot(home.path());
        ObjectGraphStore::setupCoreDataStackWithStoreNamed(ObjectGraphStore::kDefaultStoreName);
        facade = std::make_unique<ZQIMManager>(home.filePath(QStringLiteral("db")));
        facade->initialize();
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        auto owner = std::make_shared<User>();
        owner->userId = kChatOpenBenchOwner;
        owner->userRole = kChatOpenBenchOwnerRole;
        IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("bench"), owner);
        ZQChatViewController::setIMManager(facade.get());
        ZQSendMessageHelper::setIMManager(facade.get());

        QImage photo(240, 180, QImage::Format_RGB32);
        photo.fill(QColor(0x4a, 0x90, 0xd9));
        photo.save(ZQChatFileCacheManager::imageCachePathWithName(kChatOpenBenchPhoto));

        ZQIMStorage &storage = *facade->imService()->imStorage();
        peer = std::make_shared<User>();
        peer->userId = kChatOpenBenchPeer;
        peer->userRole = kChatOpenBenchPeerRole;
        peer->name = QStringLiteral("陈小雨");
        peer->onlineStatus = 1;
        storage.userDao()->insertOrUpdateUser(*peer);

        const QString first = QString::asprintf("%011d", 5000000);
        newestMsgId = QString::asprintf("%011d", 5000000 + kChatOpenBenchMessages - 1);
        auto conversation = Conversation::initWithOwnerId(kChatOpenBenchOwner,
            kChatOpenBenchOwnerRole, kChatOpenBenchPeer, kChatOpenBenchPeerRole, newestMsgId, 0);
        // The server was asked down to the chat's first message: the store holds it all.
        conversation->firstMsgId = first;
        storage.conversationDao()->insert(*conversation);
        conversationId = conversation->rowid;

        std::vector<IMMessage> history = chatOpenBenchHistory(conversation->rowid);
        IMMessageDao *dao = storage.messageDao();
        for (size_t start = 0; start < history.size(); start += 1000) {
            dao->transaction([&] {
                for (size_t i = start; i < std::min(history.size(), start + 1000); ++i)
                    dao->insert(history[i]);
                return true;
            });
        }
        // Nothing read yet is in the cache when the first screen opens.
        storage.clearSession();
    }
};

ChatOpenBenchWorld &chatOpenBenchWorld()
{
    static auto *world = new ChatOpenBenchWorld;
    return *world;
}

// The chat's message list as the chat screens embed it, counting the history pages it has
// applied (the screen keeps its row objects when a page brings the same messages again).
class ChatOpenBenchChat final : public ZQChatViewController {
public:
    using ZQChatViewController::ZQChatViewController;
    void didLoadMessages(const std::vector<IMMessagePtr> &messages,
        const std::shared_ptr<Conversation> &conversation, bool hasMore) override
    {
        ZQChatViewController::didLoadMessages(messages, conversation, hasMore);
        ++pagesApplied;
    }
    int pagesApplied = 0;
};

// Runs the event loop one pass at a time until a page after the first `applied` is in the
// rows, its newest message at the bottom: the wait ends with the pass that applied it, before
// later passes paint the window.
bool chatOpenBenchWaitForPage(const ChatOpenBenchChat *screen, int applied)
{
    // Wakes a blocked pass now and then, so a page that never comes ends the wait.
    QTimer wake;
    wake.start(50);
    QElapsedTimer waited;
    waited.start();
    while (!screen || screen->pagesApplied <= applied) {
        if (waited.elapsed() > 10000 || !screen)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const std::vector<ZQChatRow> &rows = screen->messageList();
    return !rows.empty() && rows.back().message
        && rows.back().message->msgId == chatOpenBenchWorld().newestMsgId;
}

// A chat screen in a navigation stack, as the chat containers sit on the phone.
struct ChatOpenBenchScreen {
    QPointer<ChatOpenBenchChat> screen;
    QPointer<ui::NavigationController> nav;

    void open(ui::Window &window)
    {
        screen = new ChatOpenBenchChat(ZQChatInfo::initWithUser(chatOpenBenchWorld().peer));
        nav = new ui::NavigationController(screen);
        // The window is visible: the view loads (asking for the first page), then appears.
        nav->installAsRootOf(&window);
    }
    void close(ui::Window &window)
    {
        window.setRootViewController(nullptr);
        delete nav.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

ui::Window &chatOpenBenchWindow()
{
    chatOpenBenchWorld();
    static auto *window = [] {
        auto *w = new ui::Window;
        w->makeKeyAndVisible();
        return w;
    }();
    return *window;
}

// How many rows the chat shows after its first page: all, and the messages among them.
std::pair<int, int> chatOpenBenchFirstPage()
{
    static const std::pair<int, int> counts = [] {
        ui::Window &window = chatOpenBenchWindow();
        ChatOpenBenchScreen chat;
        chat.open(window);
        std::pair<int, int> shown(0, 0);
        if (chatOpenBenchWaitForPage(chat.screen, 0)) {
            for (const ZQChatRow &row : chat.screen->messageList()) {
                ++shown.first;
                shown.second += row.isTime() ? 0 : 1;
            }
        }
        chat.close(window);
        return shown;
    }();
    return counts;
}

int chatOpenBenchRowCount()
{
    return chatOpenBenchFirstPage().first;
}

int chatOpenBenchMessageCount()
{
    return chatOpenBenchFirstPage().second;
}

void BM_ChatOpenToFirstScreen(benchmark::State &state)
{
    ui::Window &window = chatOpenBenchWindow();
    int rows = 0;
    int shown = 0;
    for (auto _ : state) {
        ChatOpenBenchScreen chat;
        QElapsedTimer timer;
        timer.start();
        chat.open(window);
        if (!chatOpenBenchWaitForPage(chat.screen, 0)) {
            state.SkipWithError("the first page did not come");
            chat.close(window);
            break;
        }
        chat.screen->tableView()->layoutIfNeeded();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        rows = int(chat.screen->messageList().size());
        shown = int(chat.screen->tableView()->visibleCells().size());
        chat.close(window);
    }
    state.counters["rows"] = rows;
    state.counters["visible"] = shown;
}
BENCHMARK(BM_ChatOpenToFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ChatFirstPageAgain(benchmark::State &state)
{
    ui::Window &window = chatOpenBenchWindow();
    ChatOpenBenchScreen chat;
    chat.open(window);
    if (!chatOpenBenchWaitForPage(chat.screen, 0)) {
        state.SkipWithError("the first page did not come");
        chat.close(window);
        return;
    }
    ZQIMManager *facade = chatOpenBenchWorld().facade.get();
    for (auto _ : state) {
        const int applied = chat.screen->pagesApplied;
        facade->loadMessageFromMinMsgIdWithUser(QString(), chatOpenBenchWorld().peer);
        if (!chatOpenBenchWaitForPage(chat.screen, applied)) {
            state.SkipWithError("the page did not replace the rows");
            break;
        }
        chat.screen->tableView()->layoutIfNeeded();
    }
    state.counters["rows"] = double(chat.screen->messageList().size());
    chat.close(window);
}
BENCHMARK(BM_ChatFirstPageAgain)->Unit(benchmark::kMillisecond);

// The yardstick's query: the newest messages of the chat, text bodies joined, newest first.
class ChatOpenBenchRawQuery {
public:
    ChatOpenBenchRawQuery()
    {
        const QString folder = chatOpenBenchWorld().home.filePath(QStringLiteral("db"));
        const QByteArray messages
            = sys::ModelDatabase::pathFor(folder, ZQIMStorage::kMessageDatabaseName).toUtf8();
        const QByteArray bodies
            = sys::ModelDatabase::pathFor(folder, sys::ModelDatabase::kDefaultDatabaseName)
                  .toUtf8();
        sqlite3_open_v2(messages.constData(), &_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *attach = nullptr;
        sqlite3_prepare_v2(_db, "ATTACH DATABASE ? AS bodies", -1, &attach, nullptr);
        sqlite3_bind_text(attach, 1, bodies.constData(), int(bodies.size()), SQLITE_STATIC);
        sqlite3_step(attach);
        sqlite3_finalize(attach);
        sqlite3_prepare_v2(_db,
            "SELECT m.msgId, m.msg_t, m.sender, m.createAt, b.content FROM IMMESSAGE m "
            "LEFT JOIN bodies.IMTxtMessageBody b "
            "ON b.rowid = json_extract(m.messageBody, '$.DB_RowId') "
            "WHERE m.conversationId = ? ORDER BY m.msgId DESC LIMIT ?",
            -1, &_page, nullptr);
    }
    ~ChatOpenBenchRawQuery()
    {
        sqlite3_finalize(_page);
        sqlite3_close(_db);
    }
    ChatOpenBenchRawQuery(const ChatOpenBenchRawQuery &) = delete;
    ChatOpenBenchRawQuery &operator=(const ChatOpenBenchRawQuery &) = delete;

    // The texts of the newest `count` messages, oldest first; empty when the query fails.
    QStringList page(int count)
    {
        QStringList texts;
        if (!_page)
            return texts;
        sqlite3_bind_int64(_page, 1, chatOpenBenchWorld().conversationId);
        sqlite3_bind_int(_page, 2, count);
        while (sqlite3_step(_page) == SQLITE_ROW) {
            const int type = sqlite3_column_int(_page, 1);
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(_page, 4));
            texts.prepend(type == 0 && text ? QString::fromUtf8(text)
                    : type == 1             ? QStringLiteral("[图片]")
                                            : QStringLiteral("[语音]"));
        }
        sqlite3_reset(_page);
        return texts;
    }

private:
    sqlite3 *_db = nullptr;
    sqlite3_stmt *_page = nullptr;
};

void BM_RawQueryPlainRows(benchmark::State &state)
{
    const int rows = chatOpenBenchRowCount();
    const int messages = chatOpenBenchMessageCount();
    if (rows == 0 || messages == 0) {
        state.SkipWithError("the chat showed no rows");
        return;
    }
    ChatOpenBenchRawQuery query;
    int height = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QStringList texts = query.page(messages);
        if (texts.size() != messages) {
            state.SkipWithError("the raw query failed");
            break;
        }
        // The chat's time rows, as short texts among the messages.
        for (int i = messages; i < rows; ++i)
            texts.insert(texts.size() * (i - messages + 1) / (rows - messages + 1),
                QStringLiteral("昨天 14:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
        std::optional<PlainWidgetRows> view(std::in_place, texts);
        height = view->contentHeight();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["rows"] = rows;
    state.counters["height"] = height;
}
BENCHMARK(BM_RawQueryPlainRows)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ORBILO_ASSETS"))
        qputenv("ORBILO_ASSETS", kOrbiloBenchAssets);
    QApplication app(argc, argv);
    return benchratios::run(argc, argv,
        {
            {"chat opened to its first screen / raw query + plain rows", "BM_ChatOpenToFirstScreen",
                "BM_RawQueryPlainRows", benchratios::Ratio::Clock::Real},
            {"first page loaded again / raw query + plain rows", "BM_ChatFirstPageAgain",
                "BM_RawQueryPlainRows", benchratios::Ratio::Clock::Real},
        });
}
