/*
 * Drives the main account through sign-in, restart and sign-out and checks what it keeps in
 * memory, on disk and in the keychain. A sign-in saves a property list in Documents through the
 * shared write queue, so a test that inspects the files drains that queue first. The account is
 * restored from this file when it is first asked for after a reset, which is why a hand-made cache
 * is written before the first account() call. The fixture resets the app state before and after
 * each test, so no login passes from one test to the next.
 */
#include "api/ApiTestSupport.h"

#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQDataFactory.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"
#include "sys/Keychain.h"
#include "sys/PropertyList.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Records every data event it hears.
struct EventRecorder : ZQDataDelegate {
    // Holds copies of the arguments, so a test can check them after the callback has returned. In
    // the tests below ope is 11 for a sign-in and 12 for a plain logout().
    struct Event {
        qint64 error;
        qint64 ope;
        QString message;
        sys::Value params;
    };
    void dataEvent(ZQData *, qint64 error, qint64 ope, const QString &message,
        const sys::Value &params) override
    {
        events.push_back({error, ope, message, params});
    }
    std::vector<Event> events;
};

class AccountTest : public apitest::FreshAppTest {
protected:
    // Looked up anew on each call, because a restart forgets the singletons: a pointer taken
    // before restartApp() is not the account of the next launch.
    static ZQUserAccount *account() { return Common::shareInstance()->mainAccount(); }
    static QString cachePath() { return sys::AppHome::documents() + "/user_account_main"; }
    static sys::ArrayPtr codes(std::initializer_list<sys::Value> items)
    {
        return sys::Array::create(items);
    }
    static void writeCache(const sys::DictionaryPtr &dict)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // as failed but runs on.
        ASSERT_TRUE(sys::PropertyList::writeFile(cachePath(), sys::Value(dict)));
    }
    static sys::DictionaryPtr validCache()
    {
        // Builds a new dictionary on each call, so a test can spoil one entry without touching
        // another test's cache. Host and key come from the running environment because a cache
        // with other values is not restored. The token is in the clear, and the codes mix a number
        // with numeric text.
        return sys::Dictionary::create({
            {"person_id", qint64(5000000001)},
            {"auth_token", "tok-legacy"},
            {"short_name", "Sun School"},
            {"audit_status", 2},
            {"host_url", ZQDeployEnv::sharedInstance()->hostIApi()},
            {"app_key", ZQUserAccount::builtInAppKey()},
            {"account_type", 2},
            {"auth", sys::Value(sys::Array::create({23, "13"}))},
        });
    }
};

}  // namespace

TEST_F(AccountTest, ANewInstallStartsSignedOutWithTheEnvironmentsHostAndKey)
{
    ZQUserAccount *a = account();
    EXPECT_EQ(a->personId(), 0);
    // isNull() is stricter than isEmpty(): a token set to an empty, non-null string would fail
    // here.
    EXPECT_TRUE(a->authToken().isNull());
    EXPECT_FALSE(a->isLogin());
    EXPECT_EQ(a->hostUrl(), ZQDeployEnv::sharedInstance()->hostIApi());
    EXPECT_EQ(a->appKey(), ZQUserAccount::builtInAppKey());
    EXPECT_EQ(a->getCacheKey(), "user_account_main");
    EXPECT_EQ(a->getType(), "user_account_main");
    EXPECT_EQ(a->person()->boundAccount(), a);
}

TEST_F(AccountTest, LoginSurvivesARestartWithTheTokenOnlyInTheKeychain)
{
    // The account is given a pointer to this stack object, so the recorder has to stay alive while
    // the account can still send events. The restart below comes before the end of its scope.
    EventRecorder recorder;
    account()->addDelegate(&recorder);
    account()->loginWithPerson(
        4200000000042, "secret-token-1", 2, codes({23, "11"}), "Sun School", 3);
    // Stops the test when nothing was recorded, since events[0] of an empty vector must not be
    // read.
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].ope, 11);
    EXPECT_EQ(recorder.events[0].error, 0);
    EXPECT_TRUE(recorder.events[0].message.isNull());
    EXPECT_EQ(recorder.events[0].params, sys::Value("main"));

    sys::FileWriteQueue::shared().drain();  // cache files are written off the caller's thread
    const sys::Value stored = sys::PropertyList::readFile(cachePath());
    EXPECT_EQ(stored["person_id"], sys::Value(qint64(4200000000042)));
    EXPECT_EQ(stored["auth_token"], sys::Value("")) << "the token is not on disk in the clear";
    EXPECT_EQ(stored["account_type"], sys::Value(2));
    EXPECT_EQ(stored["auth"].array()->count(), 2);
    QFile file(cachePath());
    // A file that could not be opened would read as empty, and the search below would then pass
    // without having looked at anything.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Searches the raw bytes as well, because the check of auth_token would miss a copy of the
    // token under another key.
    EXPECT_FALSE(file.readAll().contains("secret-token-1"));

    apitest::restartApp();
    ZQUserAccount *restored = account();
    EXPECT_EQ(restored->personId(), 4200000000042);
    EXPECT_EQ(restored->authToken(), "secret-token-1");
    EXPECT_EQ(restored->accountType(), 2);
    EXPECT_EQ(restored->shortName(), "Sun School");
    EXPECT_EQ(restored->auditStatus(), 3);
    EXPECT_TRUE(restored->isLogin());
    // The code was given as the text "11" and is asked for as a number, so this also shows that
    // text codes survive the round trip through the file.
    EXPECT_TRUE(restored->isAuthorized(11));
    EXPECT_EQ(restored->person()->personID(), 4200000000042);
}

TEST_F(AccountTest, AFileWithTheTokenInTheClearIsRestoredAndRewrittenWithout)
{
    writeCache(validCache());
    // Asking for the account restores it and queues the rewrite, so this call has to come before
    // the drain below.
    ZQUserAccount *a = account();
    EXPECT_EQ(a->authToken(), "tok-legacy");
    EXPECT_EQ(a->personId(), 5000000001);
    sys::FileWriteQueue::shared().drain();  // cache files are written off the caller's thread
    EXPECT_EQ(sys::PropertyList::readFile(cachePath())["auth_token"], sys::Value(""));
    apitest::restartApp();
    // The rewritten file no longer holds the token, so this second launch has to get it from the
    // keychain.
    EXPECT_EQ(account()->authToken(), "tok-legacy");
}

TEST_F(AccountTest, ForeignOrDamagedCachesRestoreNoLogin)
{
    // Each row replaces one entry of an otherwise valid cache, so a rejection can be put down to
    // that entry. Types 0 and 3 lie just outside 1 and 2, the two types the other tests sign in
    // with.
    const struct {
        const char *name;
        const char *key;
        sys::Value value;
    } cases[] = {
        {"another environment's host", "host_url", sys::Value("https://other.example/app")},
        {"another signing key", "app_key", sys::Value("Zz9Zz9Zz")},
        {"account type 0", "account_type", sys::Value(0)},
        {"account type 3", "account_type", sys::Value(3)},
        {"no host", "host_url", sys::Value()},
    };
    for (const auto &c : cases) {
        // Without a reset for each row, the account built for the previous row would answer and
        // the new file would go unread.
        apitest::resetAppState();
        sys::DictionaryPtr cache = validCache();
        cache->set(c.key, c.value);
        writeCache(cache);
        ZQUserAccount *a = account();
        EXPECT_EQ(a->personId(), 0) << c.name;
        EXPECT_TRUE(a->authToken().isEmpty()) << c.name;
        EXPECT_EQ(a->hostUrl(), ZQDeployEnv::sharedInstance()->hostIApi()) << c.name;
        EXPECT_EQ(a->appKey(), ZQUserAccount::builtInAppKey()) << c.name;
        // Rejecting the login does not put the type back: it is 2 in the host and key rows, and 0
        // or 3 in the type rows.
        EXPECT_EQ(a->accountType(), cache->value("account_type").toInt())
            << "the read type stays: " << c.name;
    }
    apitest::resetAppState();
    QFile junk(cachePath());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The length is passed because the text starts with a zero byte, where a plain C string would
    // end: 2 control bytes and 7 letters make 9.
    junk.write("\x00\x01garbage", 9);
    junk.close();
    EXPECT_EQ(account()->personId(), 0);
    EXPECT_EQ(account()->hostUrl(), ZQDeployEnv::sharedInstance()->hostIApi());
}

TEST_F(AccountTest, ARestoredLoginWithoutAuditStatusOrCodesReadsTheirDefaults)
{
    // validCache() has audit status 2, so the 4 expected below can only be the default for a
    // missing entry. Without codes the table is null, and type 2 is then refused code 23.
    sys::DictionaryPtr cache = validCache();
    cache->remove("audit_status");
    cache->remove("auth");
    cache->remove("short_name");
    writeCache(cache);
    ZQUserAccount *a = account();
    EXPECT_EQ(a->personId(), 5000000001);
    EXPECT_EQ(a->auditStatus(), 4);
    EXPECT_EQ(a->authTable(), nullptr);
    EXPECT_FALSE(a->isAuthorized(23));
    EXPECT_EQ(a->shortName(), "");
}

TEST_F(AccountTest, AChangeOfServerDropsTheCachedLogin)
{
    account()->loginWithPerson(7, "tok", 1, nullptr, "A", 1);
    apitest::restartApp();
    // The hosts change after the restart but before the account is asked for, so the restore
    // compares the saved host with the new one and drops the login.
    apitest::useHosts("http://127.0.0.1:9");
    EXPECT_EQ(account()->personId(), 0);
    EXPECT_EQ(account()->hostUrl(), "http://127.0.0.1:9/app");
}

TEST_F(AccountTest, LogoutClearsTheLoginAndItsFilesAndTellsTheObservers)
{
    // Takes both ways out: logout(), which reports 12, and logoutWithOperation(), which reports
    // the code it was given. Both must clear the same things.
    for (const qint64 ope : {qint64(12), qint64(900006)}) {
        apitest::resetAppState();
        ZQUserAccount *a = account();
        a->loginWithPerson(42, "tok-x", 2, codes({13}), "Sun", 3);
        // The person's data lies in a folder named after the id, with the id in the file name too.
        const QString personFile = sys::AppHome::documents() + "/42/person_42";
        // Gives the person something to save; the check that the file is gone means something only
        // if it existed before.
        a->person()->setData(sys::Dictionary::create({{"name", "Li"}}));
        sys::FileWriteQueue::shared().drain();  // cache files are written off the caller's thread
        ASSERT_TRUE(QFile::exists(personFile));
        ASSERT_TRUE(QFile::exists(cachePath()));
        // What the start asks before it reads anything, to load the cipher library early.
        EXPECT_TRUE(ZQUserAccount::hasMainAccountCache());

        EventRecorder recorder;
        // Added after the sign-in, so event 11 is not recorded and the one event expected below is
        // the sign-out.
        a->addDelegate(&recorder);
        if (ope == 12)
            a->logout();
        else
            a->logoutWithOperation(ope);
        ASSERT_EQ(recorder.events.size(), 1u);
        EXPECT_EQ(recorder.events[0].ope, ope);
        EXPECT_EQ(recorder.events[0].params, sys::Value("main"));
        EXPECT_EQ(a->personId(), 0);
        EXPECT_TRUE(a->authToken().isNull());
        EXPECT_FALSE(a->isLogin());
        // The removals go through the write queue too, so the files may still be there until it is
        // drained.
        sys::FileWriteQueue::shared().drain();
        EXPECT_FALSE(QFile::exists(cachePath()));
        EXPECT_FALSE(ZQUserAccount::hasMainAccountCache());
        EXPECT_FALSE(QFile::exists(personFile)) << "the person's cached data goes too";
        EXPECT_EQ(a->person()->personID(), 0);
        EXPECT_EQ(a->person()->name(), "") << "no data of the signed-out person lingers";
        EXPECT_FALSE(sys::Keychain::defaultKeychain()
                         .getString(ZQUserAccount::kKeychainService, "user_account_main")
                         .has_value());
        // Type and codes stay for the last account until the next sign-in.
        EXPECT_EQ(a->accountType(), 2);
        EXPECT_TRUE(a->isAuthorized(13));
        // The recorder ends with this pass of the loop, so the account must let go of the pointer
        // first.
        a->removeDelegate(&recorder);
        apitest::restartApp();
        EXPECT_EQ(account()->personId(), 0);
    }
}

// The saves of a sign-in are still queued when the sign-out removes the files: the removals
// must land after them, or the next launch would find the signed-out account's files.
TEST_F(AccountTest, ASignOutRightAfterASignInLeavesNoFilesBehind)
{
    ZQUserAccount *a = account();
    a->loginWithPerson(43, "tok-y", 2, codes({13}), "Sun", 3);
    a->person()->setData(sys::Dictionary::create({{"name", "Li"}}));
    a->logout();
    sys::FileWriteQueue::shared().drain();
    EXPECT_FALSE(QFile::exists(cachePath()));
    EXPECT_FALSE(QFile::exists(sys::AppHome::documents() + "/43/person_43"));
    apitest::restartApp();
    EXPECT_EQ(account()->personId(), 0);
}

// A save still on its way to the disk is what the next reader sees.
TEST_F(AccountTest, ARestartWithTheSaveStillQueuedRestoresTheLogin)
{
    account()->loginWithPerson(44, "tok-z", 2, codes({13}), "Sun", 3);
    // Repeats by hand the other two steps of restartApp(), whose drain would finish the save and
    // hide the case tested here.
    sys::Singletons::resetAll();  // a restart without waiting for the queue
    sys::UserDefaults::resetForTesting();
    EXPECT_EQ(account()->personId(), 44);
    EXPECT_EQ(account()->shortName(), "Sun");
}

TEST_F(AccountTest, IsAuthorizedFollowsTypeAndCodes)
{
    // Type 1 is allowed any code, and type 2 is allowed code 0 even without a list. Otherwise type
    // 2 needs an entry of equal number, whatever its form: 23, "23" and 23.0 all match 23, while
    // {7, "13"} does not.
    const struct {
        const char *name;
        int type;
        sys::ArrayPtr auth;
        qint64 code;
        bool expected;
    } cases[] = {
        {"master, any code", 1, nullptr, 23, true},
        {"master, code 0", 1, nullptr, 0, true},
        {"employee, code 0 without codes", 2, nullptr, 0, true},
        {"employee, no codes", 2, nullptr, 23, false},
        {"employee, empty list", 2, sys::Array::create(), 7, false},
        {"employee, code as number", 2, sys::Array::create({7, 23}), 23, true},
        {"employee, code as numeric text", 2, sys::Array::create({"23"}), 23, true},
        {"employee, code as double", 2, sys::Array::create({23.0}), 23, true},
        {"employee, other codes", 2, sys::Array::create({7, "13"}), 23, false},
        {"employee, text that is no number", 2, sys::Array::create({"abc"}), 23, false},
        {"employee, null entries dropped", 2, sys::Array::create({sys::Value::null()}), 23, false},
    };
    for (const auto &c : cases) {
        // No reset is needed between rows, because each sign-in replaces the type and the codes of
        // the one before.
        account()->loginWithPerson(1, "t", c.type, c.auth, "S", 1);
        EXPECT_EQ(account()->isAuthorized(c.code), c.expected) << c.name;
    }
    // Signed out, the last account still answers.
    account()->loginWithPerson(1, "t", 1, nullptr, "S", 1);
    account()->logout();
    EXPECT_TRUE(account()->isAuthorized(26)) << "a master's codes outlive the sign-out";
    // Replaces the type 1 login, so code 23, which type 1 would be allowed, is refused after this
    // sign-out.
    account()->loginWithPerson(1, "t", 2, sys::Array::create({26}), "S", 1);
    account()->logout();
    EXPECT_TRUE(account()->isAuthorized(26));
    EXPECT_FALSE(account()->isAuthorized(23));
}

TEST_F(AccountTest, IsLoginOfAMasterNeedsTheImTokenOfTheStoredAnswer)
{
    ZQUserAccount *a = account();
    a->loginWithPerson(9, "tok", 1, nullptr, "S", 1);
    EXPECT_FALSE(a->isLogin()) << "no stored login answer";
    // The stored answers carry the signed-in id 9 throughout, so im_token is the only thing that
    // changes between the checks.
    NSUserDefaultsnuvo::setLoginUserInfo(sys::Dictionary::create({{"user_number", 9}}));
    EXPECT_FALSE(a->isLogin()) << "answer without im_token";
    NSUserDefaultsnuvo::setLoginUserInfo(
        sys::Dictionary::create({{"user_number", 9}, {"im_token", ""}}));
    EXPECT_FALSE(a->isLogin()) << "empty im_token";
    NSUserDefaultsnuvo::setLoginUserInfo(
        sys::Dictionary::create({{"user_number", 9}, {"im_token", "im-1"}}));
    EXPECT_TRUE(a->isLogin());

    // An employee needs only the token.
    NSUserDefaultsnuvo::setLoginUserInfo(nullptr);
    a->loginWithPerson(9, "tok", 2, nullptr, "S", 1);
    EXPECT_TRUE(a->isLogin());
    a->loginWithPerson(9, "", 2, nullptr, "S", 1);
    EXPECT_FALSE(a->isLogin());
}

TEST_F(AccountTest, SetShortNameRewritesTheCache)
{
    account()->loginWithPerson(3, "tok", 1, nullptr, "Old", 1);
    account()->setShortName("New");
    // The restart lets the queued save land and forgets the account in memory, so "New" has to
    // come from the file. A name changed only in memory would come back as "Old".
    apitest::restartApp();
    EXPECT_EQ(account()->shortName(), "New");
}

TEST_F(AccountTest, TheAccountIsNeverInTheRegistry)
{
    // Creates the account before the registry is searched; otherwise the loop could pass just
    // because no account existed yet.
    ZQUserAccount *a = account();
    for (ZQData *d : ZQDataFactory::shareInstance()->registeredObjects())
        EXPECT_NE(d, a);
    EXPECT_EQ(ZQDataFactory::shareInstance()->findZQDataWithType("user_account_main"), nullptr);
    EXPECT_EQ(ZQDataFactory::shareInstance()->chooseUserAccount(), a);
}
