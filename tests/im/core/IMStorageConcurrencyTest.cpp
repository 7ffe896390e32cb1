/*
 * Puts one store under load from six workers that run the same loop of loads, inserts and updates,
 * one on the main thread and five on serial queues. They share one conversation, one group and one
 * contact, while each message id belongs to a single worker. Workers report through an atomic
 * counter, which the main thread checks once the queues are done, together with the row count and
 * the unread total.
 */
#include "im/core/IMStorageTestSupport.h"

#include "im/core/Group.h"
#include "im/core/GroupMember.h"

#include "sys/SerialQueue.h"

#include <atomic>
#include <memory>
#include <vector>

namespace {

using namespace imtest;

// The main thread and five serial queues (as the IM service runs them) store and load the
// same rows at once. Run under ThreadSanitizer (-DORBILO_SANITIZE=thread) this is the check
// that records never cross threads unguarded.
TEST_F(IMStorageTest, MainThreadAndFiveQueuesShareTheSameRows)
{
    // The shared rows are stored before any worker starts, because each round begins by loading
    // this conversation and compares its rowid.
    auto conversation = storeConversation(makeConversation(1001, 6, 5, 2, serverId(1)));
    storeMessage(makeMessage(serverId(1), 5, 2, 1001, 6, 0, conversation->rowid));
    Group group;
    group.groupId = 900;
    group.groupName = QStringLiteral("共享的群");
    storage->groupDao()->insertOrUpdate(group);
    GroupMember membership;
    membership.userId = 1001;
    membership.userRole = 6;
    membership.groupId = 900;
    storage->groupMemberDao()->insertOrUpdate(membership);

    constexpr int kRounds = 20;
    std::atomic<int> failures{0};
    // The pointer to the store is copied into the closure, so the workers do not go through the
    // fixture object. failures is held by reference and must outlive the queues.
    const auto work
        = [storage = storage, conversationRow = conversation->rowid, &failures](int worker) {
              for (int round = 0; round < kRounds; ++round) {
                  ConversationPtr c = storage->conversationDao()->loadWithOwnerId(1001, 6, 5, 2, 0);
                  if (!c || c->rowid != conversationRow) {
                      ++failures;
                      continue;
                  }
                  c->unReadNum += 1;
                  // The ranges of ids do not overlap: worker 0 uses 1000 to 1019 and worker 5 uses
                  // 1100 to 1119. Worker 2 in round 3 gets 1043.
                  c->lastMessageId = serverId(1000 + worker * kRounds + round);
                  storage->conversationDao()->update(*c);

                  auto m = makeMessage(
                      serverId(1000 + worker * kRounds + round), 5, 2, 1001, 6, 0, conversationRow);
                  storage->messageDao()->insert(*m);
                  IMMessagePtr back = storage->messageDao()->loadWithMessageId(m->msgId);
                  if (!back || !back->messageBody
                      || static_cast<IMTxtMessageBody &>(*back->messageBody).content
                          != QStringLiteral("text of %1").arg(m->msgId))
                      ++failures;
                  back->read = 1;
                  storage->messageDao()->update(*back);
                  // Repeated updates must not add a second conversation for this owner.
                  if (storage->conversationDao()->loadAllWithOwnerId(1001, 6).size() != 1)
                      ++failures;
                  (void)storage->messageDao()->queryChatExludeMessagesMaxMsgId(serverId(0));
                  (void)storage->nextFakeMessageId();

                  auto user = makeUser(5, 2, QStringLiteral("学生 %1").arg(round));
                  // The name changes from round to round, but the user and contact keys stay the
                  // same, so the contact list must keep exactly one entry.
                  storage->userDao()->insertOrUpdateUser(*user);
                  storage->contactsDao()->insertOrUpdateContact(*user, *makeUser(1001, 6));
                  if (storage->contactsDao()->loadAll(*makeUser(1001, 6), 2).size() != 1)
                      ++failures;
                  GroupPtr g = storage->groupDao()->load(900);
                  if (!g || g->groupName != QStringLiteral("共享的群"))
                      ++failures;
                  g->lastMessageId = m->msgId;
                  storage->groupDao()->insertOrUpdate(*g);
                  // Rounds 0 and 10 clear the session while other workers are in the middle of
                  // theirs.
                  if (round % 10 == 0)
                      storage->clearSession();
              }
          };

    std::vector<std::unique_ptr<sys::SerialQueue>> queues;
    std::atomic<int> finished{0};
    for (int q = 0; q < 5; ++q) {
        queues.push_back(std::make_unique<sys::SerialQueue>(QStringLiteral("im.test.%1").arg(q)));
        queues.back()->async([work, q, &finished] {
            work(q + 1);
            ++finished;
        });
    }
    // Logs the same owner in five more times while the queues are working.
    for (int round = 0; round < kRounds / 4; ++round)
        IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("token"), owner);
    work(0);
    ASSERT_TRUE(testsupport::waitUntil([&finished] { return finished.load() == 5; }, 120000));
    // finished is declared after queues and would be destroyed before them, so the queues are
    // dropped while it still exists.
    queues.clear();

    EXPECT_EQ(failures.load(), 0);
    // One message from the setup and 6 * 20 from the workers make 121 rows.
    EXPECT_EQ(storage->dbHelper()->count(IMMessage::fields()), 1 + 6 * kRounds);
    storage->clearSession();
    const ConversationPtr after = storage->conversationDao()->loadWithOwnerId(1001, 6, 5, 2, 0);
    ASSERT_NE(after, nullptr);
    // Load, add and update are separate steps, so one worker can overwrite another's increment.
    // The total is therefore checked as a range, 20 to 120, and not as an exact number.
    EXPECT_GE(after->unReadNum, kRounds);
    EXPECT_LE(after->unReadNum, 6 * kRounds);
}

}  // namespace
