// The crash trials of the receive path, each in a process of its own (im_pull_crash_child, the
// app's IM side) that this test starts against its fake IM server and kills with SIGKILL:
//   1. the process starts over the files the last one left, runs its start-up and its first
//      pull, and the store is checked: every message the server sent is stored once, in its
//      conversation, each conversation's unread count equals its unread messages, and the
//      command-id floor is the newest command sent;
//   2. the server then holds 200 new messages over 20 single chats; the process pulls them,
//      and is killed at a random moment from the pull's answer to a while after it stored it.
//      Right after the kill the pull is found stored whole or not at all.
// The next trial's start is the restart that must complete what the kill cut off. Every check
// of the store also finds message bodies that no message refers to.
// A second test stops the process right after each commit of one pull in turn (the info file's,
// the bodies', the messages') and kills it there.
#include "im/core/TransportTestSupport.h"

#include "im/core/IMMessageBody.h"
#include "im/core/ZQIMStorage.h"

#include "sys/Database.h"
#include "sys/ModelDatabase.h"
#include "sys/TableMapping.h"
#include "sys/UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <csignal>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>

extern const char kPullCrashChild[];

using imtest::kOwnerNumber;
using imtest::kOwnerRole;

namespace {

constexpr int kTrials = 200;
constexpr int kPeers = 20;
constexpr int kMessagesPerPull = 200;
// Trials whose pull runs to its end first, to learn how long storing one takes.
constexpr int kCalibrationTrials = 3;
constexpr qint64 kFirstPeer = 300100;
constexpr qint64 kPeerRole = 2;
constexpr int kChildWaitMs = 30000;

struct StoredMessage {
    qint64 conversationId = 0;
    qint64 sender = 0;
    qint64 msgType = 0;
    qint64 read = 0;
    int copies = 0;
};
struct StoredConversation {
    qint64 toId = 0;
    qint64 toRole = 0;
    qint64 unReadNum = 0;
    QString lastMessageId;
};

QString storedId(qint64 id)
{
    return QString::asprintf("%011lld", static_cast<long long>(id));
}

// The app's IM side in a child process; its stdout says "applied <n>" after every pull and,
// when it stops at commits, "committed <file>" before each stop.
class AppProcess {
public:
    enum class Commits { RunOn, Stop };
    AppProcess(const QString &directory, const testsupport::FakeIMServer &server,
        Commits commits = Commits::RunOn)
    {
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{testsupport::appHome(), directory, server.webSocketUrl().toString(),
            server.httpsBaseUrl(), imtest::kSocketTokenWord, imtest::kImToken,
            QString::number(kOwnerNumber), QString::number(kOwnerRole)};
        if (commits == Commits::Stop)
            args << QStringLiteral("stop-at-commits");
        _process.start(QString::fromUtf8(kPullCrashChild), args);
        EXPECT_TRUE(_process.waitForStarted());
    }
    ~AppProcess() { kill(); }
    int pullsApplied()
    {
        _output += _process.readAllStandardOutput();
        return int(_output.count("applied"));
    }
    // The file of the next commit the process stopped after, once it has stopped; empty when
    // it has not (yet).
    QString takeStop()
    {
        _output += _process.readAllStandardOutput();
        const QByteArray marker("committed ");
        const qsizetype at = _output.indexOf(marker, _read);
        const qsizetype end = at < 0 ? -1 : _output.indexOf('\n', at);
        // Written just before the process stops itself: a SIGCONT sent earlier would be lost.
        if (end < 0 || !isStopped())
            return {};
        _read = end + 1;
        return QString::fromLatin1(_output.mid(at + marker.size(), end - at - marker.size()));
    }
    void resume() { ::kill(pid_t(_process.processId()), SIGCONT); }
    // SIGKILL: nothing of the process runs after this, not even a destructor.
    void kill()
    {
        if (_process.state() == QProcess::NotRunning)
            return;
        _process.kill();
        EXPECT_TRUE(_process.waitForFinished(10000));
    }

private:
    bool isStopped() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(_process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) state ...": the name may hold spaces, the state follows its ")".
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close >= 0 && line.mid(close + 2, 1) == "T";
    }

    QProcess _process;
    QByteArray _output;
    qsizetype _read = 0;
};

class PullCrashTrialsTest : public imtest::TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        directory = QDir(testsupport::appHome()).filePath(QStringLiteral("pullcrash"));
        QDir(directory).removeRecursively();
        for (int p = 0; p < kPeers; ++p)
            server->store().addUser({kFirstPeer + p, kPeerRole, QStringLiteral("学生%1").arg(p),
                QStringLiteral("https://img.example/s%1.png").arg(p), QString(), 0});
        forgetCommandFloors();
    }

    // A new store starts without the floors a run before it kept in the user defaults.
    static void forgetCommandFloors()
    {
        sys::UserDefaults &defaults = sys::UserDefaults::standard();
        for (const QString &key : defaults.dictionaryRepresentation()->keys())
            if (key.contains(QLatin1String("CMDMessage")))
                defaults.removeObjectForKey(key);
        // Written for the child processes to read.
        sys::UserDefaults::resetForTesting();
    }

    // Rows of the bodies' file that no stored message refers to (by its body's class and row).
    qint64 unreferencedBodies() const
    {
        sys::Database db;
        if (!db.open(
                sys::ModelDatabase::pathFor(directory, sys::ModelDatabase::kDefaultDatabaseName))
            || !db.execute(QStringLiteral("ATTACH DATABASE ? AS messages"),
                {sys::ModelDatabase::pathFor(directory, ZQIMStorage::kMessageDatabaseName)}))
            return -1;
        qint64 count = 0;
        for (qint64 type = 0; type <= 7; ++type) {
            const sys::FieldTable *bodyClass = IMMessageBody::bodyClassForType(type);
            const QString table = sys::TableMapping::of(*bodyClass).tableName();
            if (!db.tableExists(table))
                continue;
            count += db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE rowid NOT IN "
                                              "(SELECT json_extract(messageBody, '$.DB_RowId') "
                                              "FROM messages.IMMESSAGE WHERE "
                                              "json_extract(messageBody, '$.DB_Class') = ?)")
                                   .arg(table),
                           {bodyClass->className()})
                         .toInt();
        }
        return count;
    }

    // The name the store holds for a peer (empty when it holds none).
    QString storedPeerName(qint64 peer) const
    {
        sys::Database db;
        if (!db.open(sys::ModelDatabase::pathFor(directory, ZQIMStorage::kInfoDatabaseName))
            || !db.tableExists(QStringLiteral("USERS")))
            return {};
        return db
            .scalar(QStringLiteral("SELECT name FROM USERS WHERE userId=? AND userRole=?"),
                {peer, kPeerRole})
            .toString();
    }

    qsizetype pullAnswers() const
    {
        return qsizetype(server
                             ->framesOfType(QStringLiteral("message_pull_res"),
                                 testsupport::FakeIMFrame::Direction::ToClient)
                             .size());
    }

    // 200 messages from the 20 peers in turn: text, now and then a notification (never
    // unread), the owner's own from another device, and one command.
    void serverHoldsANewPull()
    {
        for (int i = 0; i < kMessagesPerPull; ++i) {
            testsupport::FakeIMMessage m;
            m.sender = kFirstPeer + i % kPeers;
            m.senderRole = kPeerRole;
            m.receiver = kOwnerNumber;
            m.receiverRole = kOwnerRole;
            m.body = QStringLiteral(R"({"content":"第%1条"})").arg(i);
            if (i % 40 == 7) {
                std::swap(m.sender, m.receiver);
                std::swap(m.senderRole, m.receiverRole);
                m.sign = QStringLiteral("other-device-%1").arg(server->store().lastMessageId());
            } else if (i % 25 == 3) {
                m.msgType = 4;
                m.body = QStringLiteral(R"({"content":"通知"})");
            } else if (i == kMessagesPerPull / 2) {
                m.msgType = 7;
                m.body = QStringLiteral(R"({"type":1,"payload":{"action":"none"}})");
            }
            const testsupport::FakeIMMessage stored = server->injectMessage(m);
            if (stored.msgType == 7)
                lastCommandId = stored.id;
        }
    }

    // Of the messages with ids in [first, last], how many are stored.
    qint64 storedBetween(qint64 first, qint64 last) const
    {
        sys::Database db;
        if (!db.open(sys::ModelDatabase::pathFor(directory, ZQIMStorage::kMessageDatabaseName)))
            return -1;
        return db
            .scalar(QStringLiteral("SELECT count(*) FROM IMMESSAGE WHERE msgId>=? AND msgId<=?"),
                {storedId(first), storedId(last)})
            .toInt();
    }

    // Every fault of the store against what the server sent, one line each.
    QStringList faultsOfStore() const
    {
        QStringList faults;
        std::map<QString, StoredMessage> messages;
        std::map<qint64, StoredConversation> conversations;
        sys::Database db;
        if (!db.open(sys::ModelDatabase::pathFor(directory, ZQIMStorage::kMessageDatabaseName)))
            return {QStringLiteral("no message database")};
        const auto rows = db.query(
            QStringLiteral("SELECT msgId, conversationId, sender, msg_t, read FROM IMMESSAGE"));
        for (const sys::DictionaryPtr &row : rows.value_or(std::vector<sys::DictionaryPtr>{})) {
            StoredMessage &m = messages[row->value(QStringLiteral("msgId")).toString()];
            m.conversationId = row->value(QStringLiteral("conversationId")).toInt();
            m.sender = row->value(QStringLiteral("sender")).toInt();
            m.msgType = row->value(QStringLiteral("msg_t")).toInt();
            m.read = row->value(QStringLiteral("read")).toInt();
            ++m.copies;
        }
        const auto convs
            = db.query(QStringLiteral("SELECT rowid, toId, toRole, unReadNum, lastMessageId FROM "
                                      "CONVERSATION WHERE ownerId=? AND ownerRole=?"),
                {kOwnerNumber, kOwnerRole});
        for (const sys::DictionaryPtr &row : convs.value_or(std::vector<sys::DictionaryPtr>{})) {
            StoredConversation &c = conversations[row->value(QStringLiteral("rowid")).toInt()];
            c.toId = row->value(QStringLiteral("toId")).toInt();
            c.toRole = row->value(QStringLiteral("toRole")).toInt();
            c.unReadNum = row->value(QStringLiteral("unReadNum")).toInt();
            c.lastMessageId = row->value(QStringLiteral("lastMessageId")).toString();
        }

        std::set<QString> sent;
        for (const testsupport::FakeIMMessage &s : server->store().messages()) {
            if (s.msgType == 7 || !server->store().concerns(s, {kOwnerNumber, kOwnerRole}))
                continue;
            const QString id = storedId(s.id);
            sent.insert(id);
            const auto it = messages.find(id);
            if (it == messages.end()) {
                faults << QStringLiteral("message %1 lost").arg(id);
                continue;
            }
            if (it->second.copies != 1)
                faults
                    << QStringLiteral("message %1 stored %2 times").arg(id).arg(it->second.copies);
            const qint64 peer = s.sender == kOwnerNumber ? s.receiver : s.sender;
            const auto c = conversations.find(it->second.conversationId);
            if (c == conversations.end() || c->second.toId != peer || c->second.toRole != kPeerRole)
                faults << QStringLiteral("message %1 not in its conversation").arg(id);
        }
        std::map<qint64, qint64> unread;
        std::map<qint64, QString> newest;
        for (const auto &[id, m] : messages) {
            if (!sent.count(id))
                faults << QStringLiteral("message %1 stored but never sent").arg(id);
            if (m.sender != kOwnerNumber && m.msgType != 4 && !m.read)
                ++unread[m.conversationId];
            newest[m.conversationId] = std::max(newest[m.conversationId], id);
        }
        for (const auto &[rowid, c] : conversations) {
            if (c.unReadNum != unread[rowid])
                faults << QStringLiteral("conversation with %1: unread %2, unread messages %3")
                              .arg(c.toId)
                              .arg(c.unReadNum)
                              .arg(unread[rowid]);
            if (c.lastMessageId != newest[rowid])
                faults << QStringLiteral("conversation with %1: last id %2, newest message %3")
                              .arg(c.toId)
                              .arg(c.lastMessageId, newest[rowid]);
        }
        if (const qint64 orphans = unreferencedBodies())
            faults << QStringLiteral("%1 message bodies without their message").arg(orphans);
        // The child wrote its user defaults; they are read again from the file.
        sys::UserDefaults::resetForTesting();
        const QString floor = sys::UserDefaults::standard().stringForKey(
            QStringLiteral("%1_%2_CMDMessage_MAXID").arg(kOwnerNumber).arg(kOwnerRole));
        if (floor.toLongLong() != lastCommandId)
            faults << QStringLiteral("command floor %1, last command sent %2")
                          .arg(floor)
                          .arg(lastCommandId);
        return faults;
    }

    QString directory;
    qint64 lastCommandId = 0;
};

TEST_F(PullCrashTrialsTest, AKilledPullIsStoredWholeOrNotAtAllAndTheNextPullCompletesIt)
{
    std::mt19937 random(std::random_device{}());
    int failedTrials = 0;
    int killedBeforeCommit = 0;
    int killedAfterCommit = 0;
    int partlyStored = 0;
    qint64 window = 0;
    QStringList firstFaults;
    QElapsedTimer runTime;
    runTime.start();
    const auto checkStore = [&](int trial) {
        const QStringList faults = faultsOfStore();
        if (faults.isEmpty())
            return;
        ++failedTrials;
        if (firstFaults.isEmpty())
            firstFaults
                = QStringList{QStringLiteral("after trial %1:").arg(trial)} + faults.mid(0, 10);
    };
    for (int trial = 0; trial < kCalibrationTrials + kTrials; ++trial) {
        server->clearRecords();
        AppProcess app(directory, *server);
        // Its start-up and first pull: the restart after the last kill.
        ASSERT_TRUE(testsupport::waitUntil([&] { return app.pullsApplied() >= 1; }, kChildWaitMs));
        if (trial > 0)
            checkStore(trial - 1);

        const qsizetype answersBefore = pullAnswers();
        const qint64 firstId = server->store().lastMessageId() + 1;
        serverHoldsANewPull();
        const qint64 lastId = server->store().lastMessageId();
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return pullAnswers() > answersBefore; }, kChildWaitMs));
        QElapsedTimer sinceAnswer;
        sinceAnswer.start();
        if (trial < kCalibrationTrials) {
            ASSERT_TRUE(
                testsupport::waitUntil([&] { return app.pullsApplied() >= 2; }, kChildWaitMs));
            window = std::max(window, sinceAnswer.elapsed() * 5 / 4 + 1);
            continue;
        }
        const qint64 killAfter = std::uniform_int_distribution<qint64>(0, window)(random);
        testsupport::waitUntil([&] { return sinceAnswer.elapsed() >= killAfter; }, kChildWaitMs);
        app.kill();
        // The command is not stored.
        const qint64 left = storedBetween(firstId, lastId);
        if (left == 0)
            ++killedBeforeCommit;
        else if (left == lastId - firstId)
            ++killedAfterCommit;
        else
            ++partlyStored;
    }
    {
        AppProcess app(directory, *server);
        ASSERT_TRUE(testsupport::waitUntil([&] { return app.pullsApplied() >= 1; }, kChildWaitMs));
        checkStore(kCalibrationTrials + kTrials - 1);
    }
    std::cout << "[ crash trials ] " << kTrials << " trials, " << failedTrials
              << " failed; killed before the pull committed " << killedBeforeCommit << ", after "
              << killedAfterCommit << ", with the pull partly stored " << partlyStored
              << "; kills up to " << window << " ms after the pull's answer; "
              << runTime.elapsed() / 1000 << " s\n";
    RecordProperty("trials", kTrials);
    RecordProperty("failedTrials", failedTrials);
    EXPECT_EQ(partlyStored, 0);
    EXPECT_EQ(failedTrials, 0) << firstFaults.join(QLatin1Char('\n')).toStdString();
    // Kills on both sides of the commit, or the trials prove little.
    EXPECT_GT(killedBeforeCommit, 0);
    EXPECT_GT(killedAfterCommit, 0);
}

// A suite of its own, so its server starts empty rather than with the trials' messages.
class PullCommitKillTest : public PullCrashTrialsTest { };

TEST_F(PullCommitKillTest, AKillRightAfterAnyCommitOfAPullLeavesNoBodyWithoutItsMessage)
{
    for (const QString stage : {"info", "bodies", "messages"}) {
        SCOPED_TRACE(stage.toStdString());
        QDir(directory).removeRecursively();
        forgetCommandFloors();
        server->clearRecords();
        {
            AppProcess app(directory, *server, AppProcess::Commits::Stop);
            // The start-up's own transactions and first pull go through.
            ASSERT_TRUE(testsupport::waitUntil(
                [&] {
                    if (!app.takeStop().isEmpty())
                        app.resume();
                    return app.pullsApplied() >= 1;
                },
                kChildWaitMs));

            // The pull of these messages is known by its first commit: the info file's, which
            // stores the renamed sender.
            const QString renamed = QStringLiteral("学生0（%1）").arg(stage);
            server->store().addUser({kFirstPeer, kPeerRole, renamed,
                QStringLiteral("https://img.example/s0.png"), QString(), 0});
            const qint64 firstId = server->store().lastMessageId() + 1;
            serverHoldsANewPull();
            const qint64 lastId = server->store().lastMessageId();
            bool inThePull = false;
            bool killed = false;
            ASSERT_TRUE(testsupport::waitUntil(
                [&] {
                    const QString stop = app.takeStop();
                    if (stop.isEmpty())
                        return false;
                    if (stop == QLatin1String("info"))
                        inThePull = storedPeerName(kFirstPeer) == renamed;
                    if (inThePull && stop == stage) {
                        app.kill();
                        killed = true;
                        return true;
                    }
                    app.resume();
                    return false;
                },
                kChildWaitMs));
            ASSERT_TRUE(killed);
            // Right after the kill: the pull's bodies are stored without their messages only
            // when the kill came between those two commits. The command is not stored.
            const qint64 stored = storedBetween(firstId, lastId);
            if (stage == QLatin1String("bodies")) {
                EXPECT_GT(unreferencedBodies(), 0);
                EXPECT_EQ(stored, 0);
            } else {
                EXPECT_EQ(unreferencedBodies(), 0);
                EXPECT_EQ(stored, stage == QLatin1String("messages") ? lastId - firstId : 0);
            }
        }
        // The restart repairs and pulls again.
        AppProcess app(directory, *server);
        ASSERT_TRUE(testsupport::waitUntil([&] { return app.pullsApplied() >= 1; }, kChildWaitMs));
        const QStringList faults = faultsOfStore();
        EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
