// History pages decided from the store: which pages are answered locally, which are shown at
// once while the server is asked, and what the server is asked for.
#include "im/service/LoadMoreMessagesOperation.h"

#include "im/service/IMOperationTestSupport.h"

using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using imtest::serverId;

namespace {

// The load delegate: what the screen would hear, one short line each.
class LoadMoreHistoryProbe : public QObject, public IMLoadMessageDelegate {
public:
    // Lines are appended in call order, so comparing the whole list checks the order of calls as
    // well as their number and content.
    QStringList events;
    void didPreLoadMessages(const std::vector<IMMessagePtr> &m, const ConversationPtr &) override
    {
        events << QStringLiteral("preload %1").arg(m.size());
    }
    void didLoadMessages(
        const std::vector<IMMessagePtr> &m, const ConversationPtr &, bool hasMore) override
    {
        // The front message is the page's oldest: a page of 30 out of 101 to 140 is logged with
        // 00000000111. An empty page logs an empty id, so front() is never called on an empty
        // vector.
        events << QStringLiteral("page %1 %2 %3")
                      .arg(m.size())
                      .arg(m.empty() ? QString() : m.front()->msgId)
                      .arg(hasMore ? "more" : "end");
    }
};

// Each test fills the store first, then runs an operation and reads the outcome from three places:
// the delegate's lines, the operation's own fields and the requests the test server recorded.
class LoadMoreMessagesTest : public imtest::OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        service->addLoadMoreMessagesDelegate(&history);
    }

    // A conversation with `stored` messages 101, 102, ... (those in `failed` in state 3).
    void storeChat(qint64 peer, qint64 chatType, int stored, const QString &firstMsgId,
        const std::set<int> &failed = {})
    {
        // A single chat's peer has role 2, the same role the table gives chatToUser; a group has
        // role 0. With another role the operation would be looking for a different conversation.
        const qint64 role = chatType == 0 ? 2 : 0;
        ConversationPtr c = storeConversation(peer, role, serverId(100 + stored), chatType);
        // The first id has to be written back to the store, because the operation is handed only a
        // peer or group and a bound, not this object.
        c->firstMsgId = firstMsgId;
        storage->conversationDao()->update(*c);
        for (int i = 1; i <= stored; ++i) {
            // `failed` holds the message numbers themselves, not positions: {103} puts the third
            // message in state 3 and leaves the others in state 2.
            storeMessage(serverId(100 + i), peer, role, kOwnerNumber, kOwnerRole, c->rowid,
                chatType, failed.count(100 + i) ? 3 : 2);
        }
    }

    LoadMoreHistoryProbe history;
};

// The single-chat and group-chat decisions as a table, each row on its own peer or group.
TEST_F(LoadMoreMessagesTest, EachPageIsDecidedFromTheStore)
{
    const struct {
        const char *name;
        qint64 chatType;
        int stored;  // -1: no conversation
        // Compared with the oldest message of the page. With 101 as first id, 30 stored messages
        // give a page from 101 to 130 that ends there, while 40 stored give 111 to 140 with more
        // to come. An empty value stands for a chat whose history was never asked for.
        const char *firstMsgId;
        // Empty for a first page. Otherwise the page lies strictly below it: with 121 given and
        // 101 to 140 stored, it holds the 20 messages 101 to 120.
        const char *minMsgId;
        std::set<int> failed;
        QStringList events;
        // The server's request: "" when none is sent; else eid and exclusions.
        const char *eid;
        // A null eid marks a page answered from the store alone. A null exclude leaves that field
        // unchecked, whereas "" requires it to be missing or empty.
        const char *exclude;
        bool firstLoad;
        // On a first page the bound becomes the newest stored id plus a small fraction, 105 giving
        // 105.0001, so it sits just above that message. A bound given by the caller stays as it
        // was. Rows with a null eid don't compare this value.
        const char *boundAfter;  // minMsgId when the server is asked
    } cases[] = {
        {"single, no conversation", 0, -1, "", "", {}, {}, "0", "", true, ""},
        {"single, never asked: shown at once, failed left out", 0, 5, "", "", {103}, {"preload 5"},
            "105", "101,102,104,105", true, "0000000105.0001"},
        {"single, first not reached, 30 stored", 0, 40, "00000000001", "", {},
            {"page 30 "
             "00000000111 "
             "more"},
            nullptr, nullptr, true, ""},
        {"single, first not reached, fewer stored", 0, 10, "00000000001", "", {}, {}, "110",
            "101,102,103,104,105,106,107,108,109,110", true, "0000000110.0001"},
        {"single, first reached, fewer than 30", 0, 10, "00000000101", "", {},
            {"page 10 00000000101 end"}, nullptr, nullptr, true, ""},
        {"single, first reached, exactly 30 down to it", 0, 30, "00000000101", "", {},
            {"page 30 00000000101 end"}, nullptr, nullptr, true, ""},
        {"single, first reached, 30 above it", 0, 40, "00000000101", "", {},
            {"page 30 00000000111 more"}, nullptr, nullptr, true, ""},
        {"single, later page below a given id", 0, 40, "00000000101", "00000000121", {},
            {"page 20 00000000101 end"}, nullptr, nullptr, false, "00000000121"},
        {"single, later page never asked", 0, 5, "", "00000000104", {}, {"preload 3"}, "104",
            "101,102,103", false, "00000000104"},
        {"group, no conversation", 1, -1, "", "", {}, {}, "0", "", true, ""},
        {"group, first page with known first", 1, 40, "00000000101", "", {}, {"preload 30"}, "140",
            nullptr, true, "0000000140.0001"},
        {"group, later page with known first", 1, 40, "00000000101", "00000000121", {}, {}, "121",
            nullptr, false, "00000000121"},
        {"group, later page never asked", 1, 5, "", "00000000104", {}, {"preload 3"}, "104",
            "101,102,103", false, "00000000104"},
    };
    qint64 peer = 500;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        ++peer;
        history.events.clear();
        // Records of earlier rows must go, since the checks below read the front request and would
        // otherwise see an old one.
        server->clearRecords();
        if (row.stored >= 0)
            storeChat(
                peer, row.chatType, row.stored, QString::fromUtf8(row.firstMsgId), row.failed);
        auto op = std::make_shared<LoadMoreMessagesOperation>();
        op->minMsgId = QString::fromUtf8(row.minMsgId);
        if (row.chatType == 0) {
            op->chatToUser = imtest::makeUser(peer, 2);
        } else {
            op->chatToGroup = std::make_shared<Group>();
            op->chatToGroup->groupId = peer;
        }
        run(op);
        EXPECT_EQ(history.events, row.events);
        EXPECT_EQ(op->bIsFristLoad, row.firstLoad);
        if (!row.eid) {
            EXPECT_FALSE(op->needGetMsg);
            // Pending events run first, so that a request already on its way has a chance to show
            // up before its absence is checked.
            testsupport::processEvents();
            EXPECT_TRUE(server->requestsTo(QStringLiteral("/tessel/getMsg")).empty());
            continue;
        }
        EXPECT_EQ(op->minMsgId, QString::fromUtf8(row.boundAfter));
        // The request reaches the server only after the operation has run, so it is waited for;
        // the assertion also keeps front() from being called on an empty list.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return !server->requestsTo(QStringLiteral("/tessel/getMsg")).empty(); }));
        const auto fields
            = imtest::wireFields(server->requestsTo(QStringLiteral("/tessel/getMsg")).front());
        EXPECT_EQ(fields.at(QStringLiteral("eid")), QString::fromUtf8(row.eid));
        if (row.chatType == 1) {
            EXPECT_EQ(fields.at(QStringLiteral("group_id")), QString::number(peer));
        } else {
            EXPECT_EQ(fields.at(QStringLiteral("user_number")), QString::number(peer));
            EXPECT_EQ(fields.at(QStringLiteral("user_role")), QStringLiteral("2"));
        }
        if (row.exclude) {
            const auto found = fields.find(QStringLiteral("exclude_msgs"));
            // A missing field is read as a null string, which Qt compares equal to an empty one,
            // so both satisfy a row whose exclude is "".
            EXPECT_EQ(
                found == fields.end() ? QString() : found->second, QString::fromUtf8(row.exclude));
        }
    }
}

// Without a service nothing is asked and nobody is told.
TEST_F(LoadMoreMessagesTest, AGoneServiceAnswersNothing)
{
    // The same store as the table's row with ten messages down to the first, which is answered
    // with a full local page. The silence here therefore comes from the missing service, not from
    // a lack of messages.
    storeChat(600, 0, 10, QStringLiteral("00000000101"));
    auto op = std::make_shared<LoadMoreMessagesOperation>();
    op->chatToUser = imtest::makeUser(600, 2);
    op->start();
    testsupport::processEvents();
    EXPECT_TRUE(history.events.isEmpty());
    EXPECT_FALSE(op->needGetMsg);
}

TEST_F(LoadMoreMessagesTest, ExclusionsLeaveFailedMessagesOutAndAttachTheService)
{
    auto op = std::make_shared<LoadMoreMessagesOperation>();
    op->setImService(service);
    // Three cases: a plain server id, a fractional id in state 3 and a fractional id in state 1.
    // The second is dropped for its state; the third stays and loses its fraction, 00000000009.001
    // becoming 9.
    std::vector<IMMessagePtr> list{imtest::makeMessage(serverId(7), 1, 2, 3, 4),
        imtest::makeMessage(QStringLiteral("00000000008.001"), 1, 2, 3, 4, 0, 0, 3),
        imtest::makeMessage(QStringLiteral("00000000009.001"), 1, 2, 3, 4, 0, 0, 1)};
    EXPECT_EQ(op->excutorExcludeMessageIds(list), QStringLiteral("7,9"));
    // The service is attached to the whole list, including the failed message that was left out of
    // the exclusions.
    for (const IMMessagePtr &m : list)
        EXPECT_TRUE(m->imService());
    EXPECT_EQ(op->excutorExcludeMessageIds({}), QStringLiteral(""));
}

}  // namespace
