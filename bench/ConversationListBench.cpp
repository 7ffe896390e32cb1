// Reloading the conversation list of an owner with 1,000 conversations (real IM storage in a
// temporary app home, every tenth with a draft): from the conversation-changed callback through
// the facade's read off the main thread to the laid-out table. The yardstick reads the same
// list with one raw SQL query (peer names, last messages with their text bodies, drafts) and
// builds as many rows as word-wrapped labels of plain Qt widgets in a fresh view of the
// window's size. Painting is left out of both.
#include "api/ObjectGraphStore.h"
#include "bench/BenchRatios.h"
#include "bench/PlainWidgetRows.h"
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
#include "sys/ModelDatabase.h"
#include "sys/SystemLogSink.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <optional>

#include <thread>

namespace {

constexpr int kConversationListBenchCount = 1000;
constexpr qint64 kConversationListBenchOwner = 100001;
constexpr qint64 kConversationListBenchOwnerRole = 6;

struct ConversationListBenchWorld {
    QTemporaryDir home;
    std::unique_ptr<ZQIMManager> facade;

    // The root moves to the temporary folder before the store and the facade open their files. The
    // login comes before the drafts, because the draft call takes no owner while the raw query
    // matches drafts on owner id and role.
    ConversationListBenchWorld()
    {
        sys::AppHome::setRoot(home.path());
        ObjectGraphStore::setupCoreDataStackWithStoreNamed(ObjectGraphStore::kDefaultStoreName);
        facade = std::make_unique<ZQIMManager>(home.filePath(QStringLiteral("db")));
        facade->initialize();
        // Keeps the cost of writing to the system log out of the timings.
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        auto owner = std::make_shared<User>();
        owner->userId = kConversationListBenchOwner;
        owner->userRole = kConversationListBenchOwnerRole;
        IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("bench"), owner);
        // Set before a benchmark creates the list screen, which gets its conversations through
        // this facade.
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
            // Times rise with i, so in newest-first order peer 200999 comes first and peer 200000
            // last.
            message.createAt = 1765000000 + i;
            auto body = std::make_shared<IMTxtMessageBody>();
            body->content = QStringLiteral("老师您好，想问一下周六的课还有名额吗？%1").arg(i);
            message.messageBody = body;
            storage.messageDao()->insert(message);
            // The conversation refers to its last message by msgId, and the raw query joins on
            // that same value.
            auto c = Conversation::initWithOwnerId(kConversationListBenchOwner,
                kConversationListBenchOwnerRole, peer, 2, message.msgId, 0);
            c->unReadNum = i % 7;
            storage.conversationDao()->insert(*c);
            // Gives 100 drafts, for i = 0, 10, 20 up to 990.
            if (i % 10 == 0)
                ZQChatDraft::persistNewDraftForUserId(peer, 2, QStringLiteral("草稿 %1").arg(i));
        }
    }
};

ConversationListBenchWorld &conversationListBenchWorld()
{
    // Shared by both benchmarks, so they read the same rows. The filling happens in whichever
    // calls first, before its timed loop.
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
        // The target is taken before the callback starts a read. Taken afterwards, it could
        // already include that read's answer, and the loop would wait for one more.
        const quint64 target = screen->appliedFetch() + 1;
        screen->didConversationDidChanged();
        // Only the posted calls are delivered while waiting (the read's answer comes as one):
        // a full event-loop turn would also paint the window, which is not part of reloading.
        while (screen->appliedFetch() < target) {
            QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
            if (screen->appliedFetch() < target)
                std::this_thread::yield();
        }
        // Pending layout is forced here so that its cost falls inside the timed reload and not in
        // the untimed painting.
        screen->tableView()->layoutIfNeeded();
    };
    // An untimed first reload fills the table, so the timed ones measure reloading a list that is
    // already shown.
    reload();
    // After an error set before the loop, the loop below runs no iterations.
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

// The yardstick's query: the owner's conversations, newest first, with the peer's name, the
// last message's text and the draft, across the IM databases and the app's store.
class ConversationListBenchRawQuery {
public:
    // The world must exist first, since the files are opened read-only and would not be created.
    // The message database is the main schema, so CONVERSATION and IMMESSAGE need no prefix.
    ConversationListBenchRawQuery()
    {
        const QString folder = conversationListBenchWorld().home.filePath(QStringLiteral("db"));
        const QByteArray messages
            = sys::ModelDatabase::pathFor(folder, ZQIMStorage::kMessageDatabaseName).toUtf8();
        sqlite3_open_v2(messages.constData(), &_db, SQLITE_OPEN_READONLY, nullptr);
        attach("info", sys::ModelDatabase::pathFor(folder, ZQIMStorage::kInfoDatabaseName));
        attach("bodies",
            sys::ModelDatabase::pathFor(folder, sys::ModelDatabase::kDefaultDatabaseName));
        attach("store", ObjectGraphStore::storePath(ObjectGraphStore::kDefaultStoreName));
        // The attaches have to come first, because preparing resolves the info, bodies and store
        // names. The left joins keep a conversation that lacks a name, text or draft. If preparing
        // fails, _page is null and page() returns an empty list.
        sqlite3_prepare_v2(_db,
            "SELECT u.name, b.content, d.content, c.unReadNum FROM CONVERSATION c "
            "LEFT JOIN info.USERS u ON u.userId = c.toId AND u.userRole = c.toRole "
            "LEFT JOIN IMMESSAGE m ON m.msgId = c.lastMessageId "
            "LEFT JOIN bodies.IMTxtMessageBody b "
            "ON b.rowid = json_extract(m.messageBody, '$.DB_RowId') "
            "LEFT JOIN store.ZQChatDraft d ON d.userId = c.toId AND d.userRole = c.toRole "
            "AND d.ownerUserId = c.ownerId AND d.ownerUserRole = c.ownerRole "
            "WHERE c.ownerId = ? AND c.ownerRole = ? ORDER BY m.createAt DESC LIMIT ?",
            -1, &_page, nullptr);
    }
    ~ConversationListBenchRawQuery()
    {
        // SQLite refuses to close a connection that still has an open statement, so the statement
        // goes first. Finalizing a null one does nothing.
        sqlite3_finalize(_page);
        sqlite3_close(_db);
    }
    // A copy would finalize and close the same handles a second time.
    ConversationListBenchRawQuery(const ConversationListBenchRawQuery &) = delete;
    ConversationListBenchRawQuery &operator=(const ConversationListBenchRawQuery &) = delete;

    // One text per row: the name over the draft or the last message.
    QStringList page(int count)
    {
        QStringList texts;
        if (!_page)
            return texts;
        sqlite3_bind_int64(_page, 1, kConversationListBenchOwner);
        sqlite3_bind_int64(_page, 2, kConversationListBenchOwnerRole);
        sqlite3_bind_int(_page, 3, count);
        // The loop also ends when a step fails, which leaves a short list that the caller detects
        // by its size.
        while (sqlite3_step(_page) == SQLITE_ROW) {
            const QString name = column(0);
            const QString draft = column(2);
            // Null means no draft, while an empty draft still counts as one. Conversation 10 gives
            // "学员10" over "[草稿] 草稿 10", and conversation 11 shows its message text.
            texts << name + QLatin1Char('\n')
                    + (draft.isNull() ? column(1) : QStringLiteral("[草稿] ") + draft);
        }
        // Ends the read and rewinds the statement so that the next iteration can run it again.
        sqlite3_reset(_page);
        return texts;
    }

private:
    // The path is bound as a parameter, so quotes or spaces in it cannot break the SQL.
    // SQLITE_STATIC means SQLite keeps no copy, so the byte array must live until the statement is
    // finalized.
    void attach(const char *name, const QString &path)
    {
        const QByteArray sql = QByteArray("ATTACH DATABASE ? AS ") + name;
        const QByteArray file = path.toUtf8();
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(_db, sql.constData(), -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, file.constData(), int(file.size()), SQLITE_STATIC);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    QString column(int index) const
    {
        // SQLite's pointer is valid only until the next step or reset, so the text is copied into
        // a QString at once. SQL NULL becomes a null QString, which page() relies on to tell that
        // there is no draft.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(_page, index));
        return text ? QString::fromUtf8(text) : QString();
    }

    sqlite3 *_db = nullptr;
    sqlite3_stmt *_page = nullptr;
};

void BM_RawQueryPlainRows(benchmark::State &state)
{
    conversationListBenchWorld();
    ConversationListBenchRawQuery query;
    int height = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QStringList texts = query.page(kConversationListBenchCount);
        if (texts.size() != kConversationListBenchCount) {
            state.SkipWithError("the raw query failed");
            // An error set inside a range-based loop does not leave it, so the break is needed.
            break;
        }
        // The optional lets the view be destroyed at a chosen point, after the time has been
        // taken.
        std::optional<PlainWidgetRows> view(std::in_place, texts);
        height = view->contentHeight();
        // The span covers the query, building the rows and reading their height. The framework
        // expects seconds: 12,000,000 ns becomes 0.012.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        view.reset();
        // No event loop runs here, so objects waiting for deleteLater() would pile up from one
        // iteration to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["rows"] = kConversationListBenchCount;
    state.counters["height"] = height;
}
// Manual time makes the framework report the values given to SetIterationTime, which leaves out
// the teardown.
BENCHMARK(BM_RawQueryPlainRows)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The strings name the two benchmarks registered above, so renaming a function means changing
    // them too. Real time is compared because manual time is reported there, and because
    // main-thread CPU time would miss the read done on another thread.
    return benchratios::run(argc, argv,
        {
            {"conversation list reloaded / raw query + plain rows", "BM_ConversationListReload",
                "BM_RawQueryPlainRows", benchratios::Ratio::Clock::Real},
        });
}
