/*
 * Checks the process-wide login session and chat target, and then the router for the application's
 * own links. Token and owner travel together in a session snapshot: login replaces it, logout
 * empties it, and the chat target and debug mode live outside it. One test reads such snapshots
 * from several threads while the main thread logs in and out. The router test registers an opener
 * and a listener on a shared object and has to take both back itself.
 */
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/core/ZQIMUrlSchema.h"

#include "sys/Singleton.h"

#include <gtest/gtest.h>

#include <QObject>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class IMEnvironmentTest : public ::testing::Test {
protected:
    // Reset on both sides: before, so that a login made elsewhere is not seen here, and after, so
    // that none is left behind. Pointers from shareInstance() must not outlive a test.
    void SetUp() override { sys::Singleton<IMEnvironment>::reset(); }
    void TearDown() override { sys::Singleton<IMEnvironment>::reset(); }

    static std::shared_ptr<User> makeOwner(qint64 userId, qint64 role)
    {
        auto user = std::make_shared<User>();
        user->userId = userId;
        user->userRole = role;
        user->name = QStringLiteral("owner %1").arg(userId);
        return user;
    }
};

TEST_F(IMEnvironmentTest, StartsLoggedOutWithoutChatTarget)
{
    IMEnvironment *env = IMEnvironment::shareInstance();
    EXPECT_EQ(env, IMEnvironment::shareInstance());
    EXPECT_FALSE(env->isLogin());
    EXPECT_TRUE(env->oAuthToken().isNull());
    EXPECT_EQ(env->owner(), nullptr);
    EXPECT_EQ(env->debugMode(), 0);
    EXPECT_EQ(env->currentChatToUserId(), 0);
    EXPECT_EQ(env->currentChatToUserRole(), 0);
    EXPECT_EQ(env->currentChatToGroupId(), 0);
    EXPECT_FALSE(env->isCurrentChatToUser());
    EXPECT_FALSE(env->isCurrentChatToGroup());
    EXPECT_EQ(IMEnvironment::getCurrentVersion(), QStringLiteral("4.3.0"));
}

TEST_F(IMEnvironmentTest, ChatTargetRules)
{
    struct Case {
        qint64 userId, role, groupId;
        bool toUser, toGroup;
    };
    // A user is the target when the number is above 0 and the role is not negative: 5 with role 0
    // counts, 5 with role -1 does not, nor does 0 with role 2. A group needs only a number above
    // 0.
    const Case cases[] = {
        {5, -1, 0, false, false},
        {0, 2, 0, false, false},
        {5, 0, -1, true, false},
        {5, 2, 0, true, false},
        {-1, -1, 9, false, true},
        {-1, -1, -1, false, false},
    };
    IMEnvironment *env = IMEnvironment::shareInstance();
    // All rows share one environment, so each sets all three values; a value left out would carry
    // over from the row before.
    for (const Case &c : cases) {
        env->setCurrentChatToUserId(c.userId);
        env->setCurrentChatToUserRole(c.role);
        env->setCurrentChatToGroupId(c.groupId);
        EXPECT_EQ(env->isCurrentChatToUser(), c.toUser) << c.userId << "/" << c.role;
        EXPECT_EQ(env->isCurrentChatToGroup(), c.toGroup) << c.groupId;
    }
}

TEST_F(IMEnvironmentTest, LoginKeepsACopyAndLogoutKeepsEnvironmentAndTarget)
{
    IMEnvironment *env = IMEnvironment::shareInstance();
    env->setDebugMode(7);  // stored without a range check
    env->setCurrentChatToUserId(42);
    env->setCurrentChatToUserRole(2);

    auto owner = makeOwner(1001, 6);
    env->loginWithOauthToken(QStringLiteral("token-a"), owner);
    // Changed after the login on purpose: the environment must still answer with the name it was
    // given, from an object of its own.
    owner->name = QStringLiteral("changed by the caller");
    ASSERT_TRUE(env->isLogin());
    EXPECT_EQ(env->oAuthToken(), QStringLiteral("token-a"));
    ASSERT_NE(env->owner(), nullptr);
    EXPECT_NE(env->owner().get(), owner.get());
    EXPECT_EQ(env->owner()->userId, 1001);
    EXPECT_EQ(env->owner()->name, QStringLiteral("owner 1001"));

    // A later login replaces both values; a snapshot taken before keeps the earlier pair.
    const IMEnvironment::SessionPtr before = env->session();
    env->loginWithOauthToken(QStringLiteral("token-b"), makeOwner(1002, 6));
    // The snapshot holds its own token and owner, so code that took it before the second login
    // goes on with a matching pair.
    EXPECT_EQ(before->oAuthToken, QStringLiteral("token-a"));
    EXPECT_EQ(before->owner->userId, 1001);
    EXPECT_EQ(env->owner()->userId, 1002);

    env->logout();
    EXPECT_FALSE(env->isLogin());
    EXPECT_EQ(env->owner(), nullptr);
    EXPECT_TRUE(env->oAuthToken().isNull());
    // Logout ends the session only; the debug mode and the chat target set before the login are
    // still in force.
    EXPECT_EQ(env->debugMode(), 7);
    EXPECT_EQ(env->currentChatToUserId(), 42);
    EXPECT_EQ(env->currentChatToUserRole(), 2);
    EXPECT_TRUE(env->isCurrentChatToUser());
}

TEST_F(IMEnvironmentTest, EmptyTokenCountsAsLoggedInAndNullTokenDoesNot)
{
    IMEnvironment *env = IMEnvironment::shareInstance();
    // Login is decided by null, not by empty: this string is empty but not null, while the default
    // QString below is null and counts as logged out even though an owner comes with it.
    env->loginWithOauthToken(QStringLiteral(""), makeOwner(1, 6));
    EXPECT_TRUE(env->isLogin());
    env->loginWithOauthToken(QString(), makeOwner(1, 6));
    EXPECT_FALSE(env->isLogin());
}

TEST_F(IMEnvironmentTest, ConcurrentFirstUseAndReadersSeeMatchingTokenAndOwner)
{
    // Leaves no instance when the threads start, so that they and the main thread compete to
    // create it; all must end up with the same one.
    sys::Singleton<IMEnvironment>::reset();
    // Sized before the threads start: each writes only its own slot, and the slots are read after
    // the join, so no lock is needed.
    std::vector<IMEnvironment *> seen(6, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 6; ++i) {
        readers.emplace_back([i, &seen, &stop, &mismatches] {
            seen[i] = IMEnvironment::shareInstance();
            while (!stop.load()) {
                const IMEnvironment::SessionPtr s = seen[i]->session();
                // Token and owner must be missing together or present together. When present they
                // must belong to the same login: token t7 goes with owner 7, and t7 with owner 8
                // counts as a mismatch.
                if (s->oAuthToken.isNull() != (s->owner == nullptr))
                    mismatches.fetch_add(1);
                else if (s->owner && s->oAuthToken != QStringLiteral("t%1").arg(s->owner->userId))
                    mismatches.fetch_add(1);
            }
        });
    }
    IMEnvironment *env = IMEnvironment::shareInstance();
    // Every third round logs out again, so the readers meet both states: round 3 ends without a
    // session and round 4 brings a new one.
    for (int n = 1; n <= 2000; ++n) {
        env->loginWithOauthToken(QStringLiteral("t%1").arg(n), makeOwner(n, 6));
        env->setCurrentChatToGroupId(n);
        if (n % 3 == 0)
            env->logout();
    }
    // Set before the joins, as the readers loop until they see it. The expectations wait until all
    // threads have ended, so a failure leaves none running.
    stop.store(true);
    for (std::thread &t : readers)
        t.join();
    for (IMEnvironment *s : seen)
        EXPECT_EQ(s, env);
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(ZQIMUrlSchemaTest, RoutesOnlyItsOwnSchemeAndHost)
{
    ZQIMUrlSchema *schema = ZQIMUrlSchema::shareInstance();
    EXPECT_EQ(schema, ZQIMUrlSchema::shareInstance());
    EXPECT_EQ(schema->actionManager().scheme(), QStringLiteral("tessel"));
    EXPECT_EQ(schema->actionManager().host(), QStringLiteral("o.c"));
    EXPECT_EQ(schema->actionManager().actionKey(), QStringLiteral("a"));
    // Checked before anything registers this action; the last part of the test adds the listener
    // for it.
    EXPECT_EQ(schema->actionManager().listenerCount(QStringLiteral("open")), 0);
    // The notice actions are registered; a sign-in by link never is.
    for (const QString &action : ZQIMUrlSchema::noticeActions())
        EXPECT_EQ(schema->actionManager().listenerCount(action), 1) << action.toStdString();
    EXPECT_EQ(schema->actionManager().listenerCount(QStringLiteral("kfLogin")), 0);

    // What they open is installed from above: here nothing is, and a tap only logs. Links of
    // other actions and texts that are no link pass without effect.
    QStringList opened;
    for (const char *text : {"tessel://o.c?a=order&id=5", "tessel://o.c?a=open&id=5",
             "tessel://o.c?a=", "tessel://o.c", "not a url", "", "tessel:", "http://o.c?a=order"})
        schema->handleUrl(QString::fromUtf8(text));
    // The opener refers to the local list, so it must be taken back before the list goes out of
    // scope.
    schema->setOpener([&opened](const QString &action, const sys::DictionaryPtr &payload) {
        opened << action + QLatin1Char(' ') + payload->value(QStringLiteral("id")).toString();
    });
    schema->handleUrl(QStringLiteral("tessel://o.c?a=order&id=5"));
    // Differs from the link above in scheme and id: had it been routed, opened would also hold
    // "order 6".
    schema->handleUrl(QStringLiteral("http://o.c?a=order&id=6"));
    schema->setOpener(nullptr);
    EXPECT_EQ(opened, QStringList{QStringLiteral("order 5")});

    // The configuration routes as the router's rules say once an action exists.
    QObject context;
    QStringList calls;
    schema->actionManager().on(
        QStringLiteral("open"),
        [&calls](QObject *target, const sys::Value &payload, const ZQCFAction::Reply &) {
            // A link carries no target, so the listener gets a null one and the expected entry is
            // "none 5".
            calls << QStringLiteral("%1 %2")
                         .arg(target == nullptr ? "none" : "target")
                         .arg(payload.dictionary()->value(QStringLiteral("id")).toString());
        },
        &context);
    schema->handleUrl(QStringLiteral("tessel://o.c?a=open&id=5"));
    // Each of the next three links misses one condition: the host, then the scheme, then an action
    // that has a listener.
    schema->handleUrl(QStringLiteral("tessel://other?a=open&id=6"));
    schema->handleUrl(QStringLiteral("http://o.c?a=open&id=7"));
    schema->handleUrl(QStringLiteral("tessel://o.c?a=close&id=8"));
    // The listener refers to the local calls, so it is removed before the test returns.
    schema->actionManager().off(QStringLiteral("open"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("none 5")});
}

}  // namespace
