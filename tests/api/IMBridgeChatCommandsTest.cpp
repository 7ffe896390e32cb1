// The local platform's IM side for trying the chat screens: the long seeded chat and group
// notice, the group-notice command reaching the group as a command message, and the off-line
// switch that makes the service refuse sends until it is switched back.
#include "api/IMBridgeTestSupport.h"
#include "server/core/Commands.h"
#include "server/core/IMBridge.h"
#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"
#include "sys/Json.h"

#include <algorithm>

using namespace platformserver;

namespace {

// Passed negated to `issueToken`: the IM service's sessions belong to -1, not 1.
constexpr qint64 kChatCommandsAccountId = 1;
// The account's own number in the IM service, where it acts with role 6. A user there is a number
// and a role together.
constexpr qint64 kChatCommandsMasterNumber = 100001;
// The other side of the single chat, with role 2.
constexpr qint64 kChatCommandsParentNumber = 200021;
constexpr qint64 kChatCommandsPianoGroup = 300001;

// The commands write to the platform's store, `_server->store()`, and the IM service `_im`
// delivers from there into its own message list. The tests act on the first and check the second.
// `start()` restarts on the same data, which shows what was really kept.
class IMBridgeChatCommands : public apitest::IMBridgeFixture {
protected:
    // Asks for the store on each call because `start()` replaces the service. References and
    // iterators into its messages or notices must not be used after a restart.
    const testsupport::FakeIMStore &im() const { return _im->server().store(); }

    // Sends a text in the single chat from the account to the parent. `body` is JSON inside a form
    // field, `{"content": ...}`. The result is the service's answer, or nil when it gives none, as
    // while off line.
    sys::Value sendText(const QString &text)
    {
        const QString token = _server->store().issueToken(-kChatCommandsAccountId);
        return post(QStringLiteral("/tessel/sendMsg"),
            {{"auth_token", token.toStdString()}, {"im_version", "1"},
                {"sender", std::to_string(kChatCommandsMasterNumber)}, {"sender_r", "6"},
                {"receiver", std::to_string(kChatCommandsParentNumber)}, {"receiver_r", "2"},
                {"chat_t", "0"}, {"msg_t", "0"},
                {"body",
                    sys::Json::serialize(sys::Dictionary::create({{"content", text}}))
                        .toStdString()}});
    }

    // A command message (type 7) in a group chat (chat type 1).
    static bool isNotice(const testsupport::FakeIMMessage &m)
    {
        return m.msgType == 7 && m.chatType == 1;
    }
    // The notice a command message carries, as the app's IM layer reads it.
    static sys::Value noticeOf(const testsupport::FakeIMMessage &m)
    {
        // Two layers of JSON: the message body holds `payload`, and `payload.notice` is itself a
        // text that must be parsed again.
        const sys::Value payload = sys::Json::parse(m.body.toUtf8())["payload"];
        EXPECT_EQ(payload["action"].toString(), QStringLiteral("new_group_notice"));
        return sys::Json::parse(payload["notice"].toString().toUtf8());
    }
};

TEST_F(IMBridgeChatCommands, SeedsALongChatOverSeveralDaysAndAGroupWithANotice)
{
    std::vector<qint64> times;
    // Collects both directions of the chat in the order the store holds them, which is what the
    // sorting check relies on.
    for (const testsupport::FakeIMMessage &m : im().messages()) {
        if (m.chatType == 0
            && (m.sender == kChatCommandsParentNumber || m.receiver == kChatCommandsParentNumber))
            times.push_back(m.createAt);
    }
    // Must stop the test on failure, as `front()` and `back()` below need a filled list.
    ASSERT_GE(times.size(), 200u);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << "ids must follow time for paging";
    // The times are in seconds, so the chat must span more than 259200 of them.
    EXPECT_GT(times.back() - times.front(), 3 * 86400);

    // The group record's own notices are kept without a command; the message's notice is both
    // kept with the group and sent.
    const auto command = std::find_if(im().messages().begin(), im().messages().end(), isNotice);
    ASSERT_NE(command, im().messages().end());
    EXPECT_EQ(command->chatType, 1);
    EXPECT_EQ(command->receiver, kChatCommandsPianoGroup);
    // The text is taken from the command and then looked up among the kept notices, so the two are
    // tied together without repeating the seed's wording here.
    const QString content = noticeOf(*command)["content"].toString();
    const auto notice = std::find_if(im().notices().begin(), im().notices().end(),
        [&content](const testsupport::FakeIMNotice &n) {
            return n.groupId == kChatCommandsPianoGroup && n.content == content;
        });
    ASSERT_NE(notice, im().notices().end());
    EXPECT_EQ(noticeOf(*command)["group_id"].toInt(), kChatCommandsPianoGroup);
}

TEST_F(IMBridgeChatCommands, AGroupNoticeReachesTheGroupAsANewerCommand)
{
    // An unknown group and a text of spaces alone both give 0, and neither may count as a notice.
    EXPECT_EQ(groupNotice(_server->store(), QStringLiteral("不存在的群"), QStringLiteral("x")), 0);
    EXPECT_EQ(groupNotice(
                  _server->store(), QString::number(kChatCommandsPianoGroup), QStringLiteral("  ")),
        0);

    const auto seededNotice
        = std::find_if(im().messages().begin(), im().messages().end(), isNotice);
    ASSERT_NE(seededNotice, im().messages().end());
    const qint64 seeded = noticeOf(*seededNotice)["id"].toInt();
    const size_t before = im().messages().size();
    const QString text = QStringLiteral("下周一停课一次，课程顺延");
    // The group is named here and given by number elsewhere; the command takes either.
    ASSERT_GT(groupNotice(_server->store(), QStringLiteral("钢琴启蒙班家长群"), text), 0);
    // The command is given only the store, so the service delivers the notice a moment later and
    // the test has to wait for it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return im().messages().size() > before; }, 5000));
    const testsupport::FakeIMMessage &sent = im().messages().back();
    EXPECT_EQ(sent.chatType, 1);
    EXPECT_EQ(sent.receiver, kChatCommandsPianoGroup);
    const sys::Value notice = noticeOf(sent);
    EXPECT_EQ(notice["content"].toString(), text);
    EXPECT_GT(notice["id"].toInt(), seeded) << "the app shows only a newer notice";
    // The notice must also be kept with the group, not just sent as a message.
    EXPECT_EQ(im().notices().back().content, text);

    // A restart delivers nothing twice.
    const size_t count = im().messages().size();
    start();
    EXPECT_EQ(im().messages().size(), count);
}

TEST_F(IMBridgeChatCommands, ANoticePublishedInTheAppReachesTheGroupAndOutlivesARestart)
{
    const QString older = QStringLiteral("周五停课");
    ASSERT_GT(groupNotice(_server->store(), QString::number(kChatCommandsPianoGroup), older), 0);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // `isNotice` has to come first: `noticeOf` expects a notice payload and would fail the
            // test on an ordinary message that happens to be last.
            const testsupport::FakeIMMessage &last = im().messages().back();
            return isNotice(last) && noticeOf(last)["content"].toString() == older;
        },
        5000));
    const qint64 olderId = noticeOf(im().messages().back())["id"].toInt();

    // Published through the app's 群公告: the members hear of it as of any newer notice.
    const QString token = _server->store().issueToken(-kChatCommandsAccountId);
    // Adds the session and the group to the parameters of one call. `extra` is taken by value, so
    // the caller's parameters stay as they were.
    const auto groupRequest = [&](const char *path, httplib::Params extra) {
        extra.insert({{"auth_token", token.toStdString()}, {"im_version", "1"},
            {"group_id", std::to_string(kChatCommandsPianoGroup)}});
        return post(QString::fromLatin1(path), extra);
    };
    const QString newest = QStringLiteral("下周一开始使用新教材");
    const sys::Value published
        = groupRequest("/tessel/createGroupNotice", {{"content", newest.toStdString()}});
    // The default of -1 keeps a missing code from reading as 0, success.
    ASSERT_EQ(published["code"].toInt(-1), 0);
    // Read without waiting, unlike after the command: the message must be there by the time the
    // request is answered.
    const testsupport::FakeIMMessage &command = im().messages().back();
    ASSERT_TRUE(isNotice(command));
    EXPECT_EQ(command.sender, kChatCommandsMasterNumber);
    EXPECT_EQ(command.receiver, kChatCommandsPianoGroup);
    EXPECT_EQ(noticeOf(command)["content"].toString(), newest);
    EXPECT_GT(noticeOf(command)["id"].toInt(), olderId) << "the app keeps only a newer notice";

    // Kept across a restart, once, and still announced under the same id.
    const size_t count = im().messages().size();
    start();
    EXPECT_EQ(im().messages().size(), count);
    // Counts instead of searching, so a notice restored twice would show as 2.
    const auto listed = [this](const QString &content) {
        return std::count_if(im().notices().begin(), im().notices().end(),
            [&content](const testsupport::FakeIMNotice &n) {
                return n.groupId == kChatCommandsPianoGroup && n.content == content;
            });
    };
    EXPECT_EQ(listed(newest), 1);
    // Searched from the end, because the latest notice is the one that matters and older ones come
    // before it.
    const auto again = std::find_if(im().messages().rbegin(), im().messages().rend(),
        [](const testsupport::FakeIMMessage &m) { return isNotice(m); });
    ASSERT_NE(again, im().messages().rend());
    EXPECT_EQ(noticeOf(*again)["content"].toString(), newest);

    // Removed in the app, it stays removed after the next restart.
    const auto kept = std::find_if(im().notices().begin(), im().notices().end(),
        [&newest](const testsupport::FakeIMNotice &n) { return n.content == newest; });
    ASSERT_NE(kept, im().notices().end());
    // Removal goes by the id of the kept notice, read from the service as it stands after the
    // restart.
    ASSERT_EQ(
        groupRequest("/tessel/removeGroupNotice", {{"notice_id", std::to_string(kept->id)}})["code"]
            .toInt(-1),
        0);
    start();
    EXPECT_EQ(listed(newest), 0);
    // Only the named notice goes; the older one of the same group stays.
    EXPECT_EQ(listed(older), 1);
    // The restart rebuilds the messages from what was kept, and the removed notice's command is no
    // longer among them, hence exactly one fewer.
    EXPECT_EQ(im().messages().size(), count - 1) << "nor announced again";
}

TEST_F(IMBridgeChatCommands, OffLineRefusesSendsUntilSwitchedBack)
{
    // Shows that sending works to begin with, so the refusals below are due to the switch.
    ASSERT_EQ(sendText(QStringLiteral("在线时发出"))["code"].toInt(-1), 0);
    const size_t before = im().messages().size();

    // The command only records the setting. `applyOfflineSetting` makes the running service take
    // it up at once, without waiting for it to notice.
    ASSERT_TRUE(setIMOffline(_server->store(), true));
    _im->applyOfflineSetting();
    EXPECT_TRUE(_im->isOffline());
    // Nil and not an error code: off line, the service gives no usable answer at all.
    EXPECT_TRUE(sendText(QStringLiteral("离线时发出")).isNil());
    EXPECT_EQ(im().messages().size(), before);

    // The setting outlives a restart of the server.
    start();
    // Nothing calls `applyOfflineSetting` after the restart, so the service must have read the
    // setting while starting.
    EXPECT_TRUE(_im->isOffline());
    EXPECT_TRUE(sendText(QStringLiteral("重启后仍离线")).isNil());

    ASSERT_TRUE(setIMOffline(_server->store(), false));
    _im->applyOfflineSetting();
    EXPECT_FALSE(_im->isOffline());
    EXPECT_EQ(sendText(QStringLiteral("恢复后发出"))["code"].toInt(-1), 0);
    // One more, not three: the two texts refused while off line were not queued for later.
    EXPECT_EQ(im().messages().size(), before + 1);
}

// A blacklisting holds across a restart of the service, and a student the account blacklisted
// can no longer reach it: the student-says command is refused and stores nothing, and a
// message another process put in the store is not delivered.
TEST_F(IMBridgeChatCommands, ABlacklistingHoldsAcrossARestartAndStopsTheStudentsMessages)
{
    // Adds or removes the parent depending on the path and returns the answer's code, or -1 when
    // there is none.
    const auto blacklist = [this](const char *path) {
        const QString token = _server->store().issueToken(-kChatCommandsAccountId);
        return post(QString::fromLatin1(path),
            {{"auth_token", token.toStdString()}, {"im_version", "1"},
                {"user_number", std::to_string(kChatCommandsParentNumber)},
                {"user_role", "2"}})["code"]
            .toInt(-1);
    };
    const QString parent = QString::number(kChatCommandsParentNumber);
    // Starts as true so that the successful command has to clear it; a flag left untouched would
    // fail the check.
    bool refused = true;
    ASSERT_GT(studentSays(_server->store(), parent, QStringLiteral("拉黑之前"), &refused), 0);
    EXPECT_FALSE(refused);
    ASSERT_EQ(blacklist("/tessel/addBlack"), 0);

    // Looks for the text inside the body, since the body is JSON wrapped around it.
    const auto fromParent = [this](const QString &text) {
        return std::any_of(im().messages().begin(), im().messages().end(),
            [&text](const testsupport::FakeIMMessage &m) {
                return m.sender == kChatCommandsParentNumber && m.body.contains(text);
            });
    };
    start();
    EXPECT_TRUE(im().blacklists({kChatCommandsMasterNumber, 6}, {kChatCommandsParentNumber, 2}))
        << "the blacklisting is gone after a restart";
    EXPECT_TRUE(fromParent(QStringLiteral("拉黑之前"))) << "the history before it is kept";
    // The blacklisting also stops the other direction: the account cannot write to someone it has
    // blacklisted.
    EXPECT_EQ(sendText(QStringLiteral("拉黑以后"))["code"].toInt(-1),
        testsupport::FakeIMServer::kBlacklistedCode);
    // Counted in the platform's store and not in the IM service, to show that a refused message is
    // not even recorded.
    const size_t records = _server->store()
                               .of(Store::kSeedInstitution)
                               .recordsAfter(QStringLiteral("messages"))
                               .size();
    EXPECT_EQ(studentSays(_server->store(), parent, QStringLiteral("还在吗"), &refused), 0);
    EXPECT_TRUE(refused);
    EXPECT_EQ(_server->store()
                  .of(Store::kSeedInstitution)
                  .recordsAfter(QStringLiteral("messages"))
                  .size(),
        records);

    // Written to the store by another process all the same: kept there, never delivered.
    const size_t delivered = im().messages().size();
    // Goes around `studentSays` and its check, so only the delivery step is left to hold the
    // message back.
    _server->store().addRecord(Store::kSeedInstitution, QStringLiteral("messages"),
        sys::Dictionary::create(
            {{"from", kChatCommandsParentNumber}, {"to", kChatCommandsMasterNumber}, {"type", 1},
                {"text", QStringLiteral("绕过")}, {"time", 1797000000000.0}}));
    // Runs the delivery here and now. Otherwise an unchanged count might only mean that the
    // service had not looked yet.
    _im->deliverNewStoreMessages();
    EXPECT_EQ(im().messages().size(), delivered);

    ASSERT_EQ(blacklist("/tessel/removeBlack"), 0);
    EXPECT_GT(studentSays(_server->store(), parent, QStringLiteral("解除之后"), &refused), 0);
    EXPECT_FALSE(refused);
    // Nor does the refused message come back once the blacklisting is lifted.
    start();
    // The record is still in the store and the parent is allowed again, so a restart that went by
    // the present blacklist alone would deliver it now.
    EXPECT_FALSE(fromParent(QStringLiteral("绕过")));
}

}  // namespace
