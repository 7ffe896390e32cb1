/*
 * Checks that unsent chat text is stored per signed-in owner and per peer, and that it outlives
 * the process. The fixture opens the default store and clears the drafts, and each test signs an
 * owner in through OwnerScope, because without an owner drafts are neither read nor written. The
 * kill test starts this same test program as a child, which writes a draft into the parent's app
 * home and dies, after which the parent reopens the store and reads it.
 */
#include "chat/core/ChatCoreTestSupport.h"

#include "api/ObjectGraphStore.h"
#include "chat/core/ZQChatDraft.h"
#include "support/LogCapture.h"
#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/Database.h"
#include "sys/Logger.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>

#include <gtest/gtest.h>

using namespace chatcoretest;

namespace {

// Carries the parent's app home to the child process. Where it is unset, the child's test skips
// itself.
constexpr const char *kChatDraftChildEnv = "ORBILO_CHAT_DRAFT_CHILD";

class ChatDraft : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ObjectGraphStore::setupCoreDataStackWithStoreNamed(
            ObjectGraphStore::kDefaultStoreName));
        // The store is a file that can still hold drafts from an earlier test. The result is not
        // checked: a store without the table has nothing to clear.
        ObjectGraphStore::defaultDatabase()->execute("DELETE FROM ZQChatDraft");
    }
    void TearDown() override { ObjectGraphStore::cleanUp(); }
};

}  // namespace

TEST_F(ChatDraft, KeptPerOwnerAndPeer)
{
    {
        // The owner is signed out at the end of each block, so the two owners never overlap and
        // the checks after the blocks run with nobody signed in.
        OwnerScope owner;
        EXPECT_FALSE(ZQChatDraft::conversationDraftForUserId(42, -1));
        const double before = sys::Clock::now();
        const auto group = ZQChatDraft::persistNewDraftForUserId(42, -1, "群草稿");
        ASSERT_TRUE(group);
        EXPECT_GE(group->updateTime, before - 1);
        // Same id 42 but role 2 instead of -1, so this is a second draft beside the group's. The
        // quote and the SQL in the text must come back unchanged as plain content.
        ASSERT_TRUE(ZQChatDraft::persistNewDraftForUserId(42, 2, "it's; DROP TABLE ZQChatDraft"));

        const auto found = ZQChatDraft::conversationDraftForUserId(42, -1);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->content, "群草稿");
        EXPECT_EQ(found->ownerUserId, kOwnerId);
        EXPECT_EQ(found->ownerUserRole, kOwnerRole);
        EXPECT_EQ(ZQChatDraft::conversationDraftForUserId(42, 2)->content,
            "it's; DROP TABLE ZQChatDraft");

        // A second persist updates the one record.
        ZQChatDraft::persistNewDraftForUserId(42, -1, "改过");
        EXPECT_EQ(ZQChatDraft::conversationDraftForUserId(42, -1)->content, "改过");
        EXPECT_EQ(
            ObjectGraphStore::defaultDatabase()->scalar("SELECT COUNT(*) FROM ZQChatDraft").toInt(),
            2);

        // `found` was read before the text was changed to the second version, yet it still writes
        // to and deletes the same record.
        ASSERT_TRUE(found->updateContent("再改"));
        EXPECT_EQ(ZQChatDraft::conversationDraftForUserId(42, -1)->content, "再改");
        ASSERT_TRUE(found->deleteDraft());
        EXPECT_FALSE(ZQChatDraft::conversationDraftForUserId(42, -1));
        EXPECT_TRUE(ZQChatDraft::conversationDraftForUserId(42, 2));
    }
    {
        // Only the owner's id differs here, 5002 instead of 5001, and that is enough to hide the
        // draft.
        OwnerScope other(kOwnerId + 1, kOwnerRole);
        EXPECT_FALSE(ZQChatDraft::conversationDraftForUserId(42, 2));
    }
    // Signed out: nothing is read or written.
    EXPECT_FALSE(ZQChatDraft::conversationDraftForUserId(42, 2));
    EXPECT_FALSE(ZQChatDraft::persistNewDraftForUserId(42, 2, "x"));
}

// The first sign-in reads the drafts of the listed chats before any draft was ever written: the
// store has no draft table yet, and the read makes it instead of failing with a logged error.
TEST_F(ChatDraft, FirstReadOfAFreshStoreMakesTheTable)
{
    sys::Database *db = ObjectGraphStore::defaultDatabase();
    ASSERT_TRUE(db->execute("DROP TABLE IF EXISTS ZQChatDraft"));
    // Statements prepared while the table existed must not be reused after the drop.
    db->clearStatementCache();
    auto capture = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(capture);
    OwnerScope owner;

    EXPECT_FALSE(ZQChatDraft::conversationDraftForUserId(42, 2));
    // Flushed before the sink is removed, so that lines still waiting reach the capture. Otherwise
    // the check for no lines could pass although an error was logged.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(capture);
    EXPECT_EQ(capture->lines().filter("ZQChatDraft"), QStringList());
    EXPECT_EQ(
        db->scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ZQChatDraft'").toInt(), 1);
    ASSERT_TRUE(ZQChatDraft::persistNewDraftForUserId(42, 2, "先存一句"));
    EXPECT_EQ(ZQChatDraft::conversationDraftForUserId(42, 2)->content, "先存一句");
}

// Runs only as the child of SurvivesTheProcessBeingKilled: writes a draft in the given app home
// and kills itself at once.
TEST(ChatDraftChild, WriteThenDie)
{
    const QString home = qEnvironmentVariable(kChatDraftChildEnv);
    if (home.isEmpty())
        GTEST_SKIP() << "run by ChatDraft.SurvivesTheProcessBeingKilled";
    // Must come before the store is opened, so that the child writes into the parent's files.
    sys::AppHome::setRoot(home);
    ASSERT_TRUE(
        ObjectGraphStore::setupCoreDataStackWithStoreNamed(ObjectGraphStore::kDefaultStoreName));
    OwnerScope owner;
    // SIGKILL cannot be caught, so after this no destructor or cleanUp runs. The parent can find
    // only what the persist call itself had already handed to the store.
    ASSERT_TRUE(ZQChatDraft::persistNewDraftForUserId(7, 2, "没发出去的话"));
    ::raise(SIGKILL);
}

TEST_F(ChatDraft, SurvivesTheProcessBeingKilled)
{
    // Closes the store that SetUp opened, so that the child works on the files alone.
    ObjectGraphStore::cleanUp();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChatDraftChildEnv, sys::AppHome::root());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
        {"--gtest_filter=ChatDraftChild.WriteThenDie", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(30000));
    // Death by a signal is reported as CrashExit. A child that skipped or failed its test would
    // exit normally and be caught here.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    ASSERT_TRUE(
        ObjectGraphStore::setupCoreDataStackWithStoreNamed(ObjectGraphStore::kDefaultStoreName));
    // Has to be the same default owner as in the child, since drafts are kept per owner.
    OwnerScope owner;
    const auto draft = ZQChatDraft::conversationDraftForUserId(7, 2);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->content, "没发出去的话");
}
