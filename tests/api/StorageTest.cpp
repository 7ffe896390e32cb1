/*
 * Checks what the app keeps on disk: where ZQFileManager places files, what ZQCache holds per
 * person, which defaults suite NSUserDefaultsnuvo picks, and which login values are absent from
 * the preferences file. The tests sign in through the shared main account, because the per-account
 * calls take their folder, cache or suite from whoever is signed in there. Persistence is tested
 * by writing, calling apitest::restartApp() and reading again. Cache operations report through
 * callbacks, and where a callback is passed the test waits for it before relying on the result.
 */
#include "api/ApiTestSupport.h"

#include "api/Common.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/UserInfoModel.h"
#include "api/ZQCache.h"
#include "api/ZQFileManager.h"
#include "api/ZQUserAccount.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/MemoryCache.h"
#include "sys/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

namespace {

namespace Nuvo = NSUserDefaultsnuvo;

// account() asks the shared instance on each call instead of holding a pointer, so tests can go on
// using it after restartApp().
class StorageTest : public apitest::FreshAppTest {
protected:
    static ZQUserAccount *account() { return Common::shareInstance()->mainAccount(); }
    static QString docs() { return sys::AppHome::documents(); }
    // A file that cannot be opened gives an empty array, the same as an empty file.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(StorageTest, PathsPerPersonInDocumentsAndTemporaryFolders)
{
    // A separate account object, not the main one, which is still signed out here. This shows that
    // the folder follows the account passed in.
    ZQUserAccount other;
    other.loginWithPerson(42, "t", 1, nullptr, "S", 1);
    EXPECT_EQ(ZQFileManager::getCacheFilePath("n", &other), docs() + "/42/n");
    // No call has been made to create this folder; it has to exist once a path inside it has been
    // handed out, so callers can open the file straight away.
    EXPECT_TRUE(QFileInfo(docs() + "/42").isDir());
    // Without an account or without a name the answer is a null string, not a path to some shared
    // place. Callers have to check for it.
    EXPECT_TRUE(ZQFileManager::getCacheFilePath("n", nullptr).isNull());
    EXPECT_TRUE(ZQFileManager::getCacheFilePath(QString(), &other).isNull());

    // While signed out the account folder is 0, so the caller still gets a usable path. The same
    // call moves to folder 7 once person 7 has signed in below.
    EXPECT_EQ(ZQFileManager::getAccountCacheFilePath("f"), docs() + "/0/f") << "nobody signed in";
    EXPECT_TRUE(QFileInfo(docs() + "/0").isDir());
    account()->loginWithPerson(7, "t", 1, nullptr, "S", 1);
    EXPECT_EQ(ZQFileManager::getAccountCacheFilePath("facePaySelectInfo"),
        docs() + "/7/facePaySelectInfo");

    // The overload without an account puts the file directly into the documents folder, outside
    // the numbered folders.
    EXPECT_EQ(ZQFileManager::getCacheFilePath("user_account_main"), docs() + "/user_account_main");
    EXPECT_TRUE(ZQFileManager::getCacheFilePath(QString()).isNull());
    EXPECT_TRUE(ZQFileManager::getTemFilePath("").isNull());
    EXPECT_TRUE(ZQFileManager::getTemFilePath(QString()).isNull());
    EXPECT_EQ(ZQFileManager::getTemFilePath("x.mp3"), sys::AppHome::tmp() + "/x.mp3");
    EXPECT_EQ(ZQFileManager::getAudioCacheFilePath("v.mp3"), docs() + "/AudioCache/v.mp3");
    EXPECT_TRUE(QFileInfo(docs() + "/AudioCache").isDir());
    // All three levels are created by one call. A name that climbs out of the documents folder
    // makes the call return false instead.
    EXPECT_TRUE(ZQFileManager::createDocumentFolder("a/b/c"));
    EXPECT_TRUE(QFileInfo(docs() + "/a/b/c").isDir());
    EXPECT_FALSE(ZQFileManager::createDocumentFolder("../outside"));
}

TEST_F(StorageTest, NamesHoldingUserTextNeverLeaveTheirFolder)
{
    ZQUserAccount person;
    person.loginWithPerson(42, "t", 1, nullptr, "S", 1);
    const QString folder = docs() + "/42/";
    const char *hostile[] = {"../../escape", "..", ".", "a/b", "a\\b", "/etc/passwd",
        "filter_数学/../../x", "", "name\0zero"};
    QStringList seen;
    // Each name must give a path, since a refusal would mean the text cannot be cached at all. The
    // checks together demand a single file name directly inside the person's folder.
    for (const char *raw : hostile) {
        const QString name = QString::fromUtf8(raw);
        const QString path = ZQFileManager::getCacheFilePath(name, &person);
        ASSERT_FALSE(path.isNull()) << raw;
        EXPECT_TRUE(path.startsWith(folder)) << raw;
        EXPECT_FALSE(path.mid(folder.size()).contains(u'/')) << raw;
        // The prefix check alone would accept the folder followed by "..", which resolves to the
        // documents folder. A path that cleanPath() leaves unchanged has no such part.
        EXPECT_EQ(QDir::cleanPath(path), path) << raw;
        // The mapping from name to file has to repeat exactly, or a file written under a name
        // could not be found again.
        EXPECT_EQ(ZQFileManager::getCacheFilePath(name, &person), path) << "stable: " << raw;
        // Two names must not share a file. Replacing each separator with the same character would
        // fail here, because "a/b" and "a\b" would then become one name.
        EXPECT_FALSE(seen.contains(path)) << "distinct: " << raw;
        seen << path;
    }
    // Common file systems limit a name to 255 bytes, so 300 letters could not be used as they are.
    // The path must still be given, with a file name of at most 200 characters.
    const QString longName(300, u'k');
    EXPECT_LE(QFileInfo(ZQFileManager::getCacheFilePath(longName, &person)).fileName().size(), 200);
    EXPECT_EQ(ZQFileManager::getCacheFilePath("list_cache_3", &person), folder + "list_cache_3")
        << "plain names stay readable";
}

TEST_F(StorageTest, ProfileCachesPerPersonSurviveARestart)
{
    // Both calls must return the same object, so every user of a profile number shares one memory
    // layer.
    EXPECT_EQ(ZQCache::cacheOfProfileNumber(7), ZQCache::cacheOfProfileNumber(7));
    EXPECT_EQ(ZQCache::cacheOfProfileNumber(7)->innerName(), "ZQCache-7");
    EXPECT_TRUE(ZQCache::cacheOfProfileNumber(7)->name().isNull());

    // Atomic, so the count is right whichever thread runs the callback.
    std::atomic<int> done{0};
    const auto count = [&done](ZQCache *cache, const QString &, const sys::Value &) {
        EXPECT_NE(cache, nullptr);
        ++done;
    };
    // The value comes first and the key second. The lookup waits until the callback has reported
    // the write.
    ZQCache::cacheOfProfileNumber(5)->setObject(sys::Value("v5"), sys::Value(12), count);
    ASSERT_TRUE(testsupport::waitUntil([&] { return done == 1; }));
    EXPECT_EQ(ZQCache::cacheOfProfileNumber(5)->objectForKey(sys::Value("12")), sys::Value("v5"))
        << "the number 12 and the text 12 are one key";

    // Signing in selects a cache without clearing the others: the wallet is written for person 1,
    // must be nil for person 2, and must be there again when person 1 returns.
    account()->loginWithPerson(1, "t", 1, nullptr, "S", 1);
    ZQCache::setObjectOfCurrentProfile(
        sys::Value(sys::Dictionary::create({{"balance", 12.5}})), sys::Value("wallet"), count);
    ASSERT_TRUE(testsupport::waitUntil([&] { return done == 2; }));
    account()->loginWithPerson(2, "t", 1, nullptr, "S", 1);
    EXPECT_TRUE(ZQCache::objectForKeyOfCurrentProfile(sys::Value("wallet")).isNil());
    account()->loginWithPerson(1, "t", 1, nullptr, "S", 1);
    EXPECT_EQ(
        ZQCache::objectForKeyOfCurrentProfile(sys::Value("wallet"))["balance"], sys::Value(12.5));

    apitest::restartApp();
    // The sign-in has to survive the restart as well. Otherwise the lookup below would ask another
    // person's cache and fail for an unrelated reason.
    ASSERT_EQ(account()->personId(), 1);
    EXPECT_EQ(
        ZQCache::objectForKeyOfCurrentProfile(sys::Value("wallet"))["balance"], sys::Value(12.5))
        << "read back from disk after a restart";

    std::atomic<bool> gotIt{false};
    // A plain value, written before gotIt is set and read only after the wait has seen gotIt. Keep
    // that order, or the test could read it while the callback is still writing.
    sys::Value found;
    ZQCache::objectForKeyOfCurrentProfile(
        sys::Value("wallet"), [&](ZQCache *, const QString &key, const sys::Value &v) {
            EXPECT_EQ(key, "wallet");
            found = v;
            gotIt = true;
        });
    ASSERT_TRUE(testsupport::waitUntil([&] { return gotIt.load(); }));
    EXPECT_EQ(found["balance"], sys::Value(12.5));

    // Removal hands the removed object to the callback, so a caller can still use it although the
    // next lookup gives nil.
    std::atomic<bool> removed{false};
    ZQCache::removeObjectForKeyOfCurrentProfile(
        sys::Value("wallet"), [&](ZQCache *, const QString &, const sys::Value &v) {
            EXPECT_EQ(v["balance"], sys::Value(12.5)) << "the removed object";
            removed = true;
        });
    ASSERT_TRUE(testsupport::waitUntil([&] { return removed.load(); }));
    EXPECT_TRUE(ZQCache::objectForKeyOfCurrentProfile(sys::Value("wallet")).isNil());
}

TEST_F(StorageTest, ProfileCachesHoldOnlyPlainValues)
{
    auto model = std::make_shared<UserInfoModel>();
    std::atomic<bool> answered{false};
    // Starts as a text, so that the nil checked below must have come from the callback and is not
    // just the initial state.
    sys::Value answer = sys::Value("unset");
    // The model sits inside an array, so looking at the outer value alone is not enough to refuse
    // it. The refusal is reported as a nil value, and nothing is stored under the key.
    ZQCache::cacheOfProfileNumber(3)->setObject(sys::Value(sys::Array::create({sys::Value(model)})),
        sys::Value("m"), [&](ZQCache *, const QString &, const sys::Value &v) {
            answer = v;
            answered = true;
        });
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered.load(); }));
    EXPECT_TRUE(answer.isNil());
    EXPECT_TRUE(ZQCache::cacheOfProfileNumber(3)->objectForKey(sys::Value("m")).isNil());

    ZQCache::cacheOfProfileNumber(3)->setObject(sys::Value(true), sys::Value("intro"));
    // The call names no profile, yet the value stored under profile 3 must be gone.
    ZQCache::removeAllObjects();
    EXPECT_TRUE(ZQCache::cacheOfProfileNumber(3)->objectForKey(sys::Value("intro")).isNil());
}

// The memory layer holds the most recently used values within its cost (their size) and
// count limits, values read back from disk included; everything stays readable from disk.
TEST_F(StorageTest, ProfileCachesKeepTheirMemoryWithinItsLimits)
{
    ZQCache *cache = ZQCache::cacheOfProfileNumber(11);
    EXPECT_EQ(cache->memoryCache().costLimit(), ZQCache::kMemoryCostLimit);
    EXPECT_EQ(cache->memoryCache().countLimit(), ZQCache::kMemoryCountLimit);
    const QString page(64 * 1024, u'页');  // 128 KiB as text
    // A character in a QString takes two bytes, so the cost of the page must be at least 2 * 65536
    // = 131072. Counting characters would let the memory layer grow to twice its limit.
    EXPECT_GE(ZQCache::costOf(sys::Value(sys::Dictionary::create({{"list", page}}))),
        qint64(2 * page.size()));
    std::atomic<int> stored{0};
    // Enough pages for twice the cost limit. If the limit were 1 MiB, this would give 2 * 1048576
    // / 131072 = 16 pages, of which at most 8 fit in memory. That is why fewer than all pages may
    // remain there.
    const int pages = int(2 * ZQCache::kMemoryCostLimit / (2 * page.size()));
    for (int i = 0; i < pages; ++i)
        cache->setObject(sys::Value(sys::Dictionary::create({{"list", page}})),
            sys::Value(QStringLiteral("page-%1").arg(i)),
            [&stored](ZQCache *, const QString &, const sys::Value &) { ++stored; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return stored == pages; }));
    EXPECT_LE(cache->memoryCache().totalCost(), ZQCache::kMemoryCostLimit);
    EXPECT_LT(cache->memoryCache().totalCount(), pages);
    // The first pages left memory, not the cache; read back, they count again.
    for (int i = 0; i < pages; ++i)
        EXPECT_EQ(cache->objectForKey(sys::Value(QStringLiteral("page-%1").arg(i)))["list"],
            sys::Value(page));
    EXPECT_LE(cache->memoryCache().totalCost(), ZQCache::kMemoryCostLimit);
}

TEST_F(StorageTest, PerAccountSuitesFollowTheLoginNames)
{
    // Before any master sign-in the suite is named by the empty text, but is not the
    // standard defaults.
    EXPECT_NE(Nuvo::zqDefaultUserDefaults(), &sys::UserDefaults::standard());
    // A threshold that was never stored reads as 1000. The getter has to tell a missing value from
    // a stored 0, so it cannot simply test for zero.
    EXPECT_EQ(Nuvo::getPurchaseThreshold(), 1000);
    Nuvo::setPurchaseThreshold(0);
    EXPECT_EQ(Nuvo::getPurchaseThreshold(), 0) << "a stored 0 is not the default";

    // Setting the login name is enough to change suites: the 0 stored above belongs to the earlier
    // suite, and the threshold reads 1000 again.
    Nuvo::setLoginUserName("13800000001");
    EXPECT_EQ(Nuvo::zqDefaultUserDefaults()->suiteName(), "13800000001");
    EXPECT_EQ(Nuvo::getPurchaseThreshold(), 1000);
    Nuvo::setHaveShownHelpForGrabStudent(true);
    Nuvo::setSignInDay(sys::Value("2024-05-01"));
    Nuvo::setStundetSourceNum(4);

    // An employee reads the master's shared flags and keeps its own day and lead counter.
    Nuvo::setEmployeeLoginUserName("123456789#01");
    // The third argument is the account type, 2 for the employee and 1 for the master. From here
    // on the day and the lead counter are read from the employee's suite, where neither has been
    // set.
    account()->loginWithPerson(9, "t", 2, nullptr, "S", 1);
    EXPECT_EQ(Nuvo::zqDefaultUserDefaultsEx()->suiteName(), "123456789#01");
    EXPECT_TRUE(Nuvo::isHaveShownHelpForGrabStudent());
    EXPECT_TRUE(Nuvo::getSignInDay().isNil());
    EXPECT_EQ(Nuvo::getStundetSourceNum(), 0);
    // Written so that the 4 expected at the end also proves that the employee's counter never
    // reached the master's suite.
    Nuvo::setStundetSourceNum(2);

    // Another master has its own flags; the first one's come back with its name.
    account()->loginWithPerson(9, "t", 1, nullptr, "S", 1);
    Nuvo::setLoginUserName("13900000002");
    EXPECT_FALSE(Nuvo::isHaveShownHelpForGrabStudent());
    Nuvo::setLoginUserName("13800000001");
    // Nothing sets the login name again after the restart, so the name has to persist along with
    // the flags for the right suite to be found.
    apitest::restartApp();
    EXPECT_TRUE(Nuvo::isHaveShownHelpForGrabStudent());
    EXPECT_EQ(Nuvo::getSignInDay(), sys::Value("2024-05-01"));
    EXPECT_EQ(Nuvo::getStundetSourceNum(), 4);
}

TEST_F(StorageTest, SuiteNamesBeginWithTheStoredCountryCode)
{
    Nuvo::setLoginUserName("13800000001");
    Nuvo::setEmployeeLoginUserName("emp01");
    Nuvo::setPurchaseThreshold(300);
    // The suite name is put together from the stored code and the login name: "+86" and
    // "13800000001" give "+8613800000001". Changing the code leads to another suite, so the 300
    // stored above is out of reach, not lost, and reads back once the code is removed.
    sys::UserDefaults::standard().setValue(Nuvo::kCountryCodeKey, sys::Value("+86"));
    EXPECT_EQ(Nuvo::zqDefaultUserDefaults()->suiteName(), "+8613800000001");
    // Asks by account type, so the employee's suite can be reached without an employee being
    // signed in.
    EXPECT_EQ(Nuvo::getUserDefaultsByAccountType(2)->suiteName(), "+86emp01");
    EXPECT_EQ(Nuvo::getPurchaseThreshold(), 1000) << "another suite than the bare name's";
    sys::UserDefaults::standard().removeObjectForKey(Nuvo::kCountryCodeKey);
    EXPECT_EQ(Nuvo::zqDefaultUserDefaults()->suiteName(), "13800000001");
    EXPECT_EQ(Nuvo::getPurchaseThreshold(), 300);
}

TEST_F(StorageTest, TheRemainingPerAccountKeysReadTheirDefaultsAndRoundTrip)
{
    Nuvo::setLoginUserName("m1");
    EXPECT_FALSE(Nuvo::isHaveShownLeaveMsgTip());
    EXPECT_FALSE(Nuvo::getSystemMessageReadDate().has_value());
    EXPECT_FALSE(Nuvo::isScheduleClickedToday());
    EXPECT_TRUE(Nuvo::getScheduleClickedDay().isNil());
    EXPECT_TRUE(Nuvo::getStundetSourceTime().isNil());
    Nuvo::setHaveShownLeaveMsgTip(true);
    Nuvo::setSystemMessageReadDate(1'700'000'000.0);
    // The mark for today and the clicked day are independent: storing an older day on the next
    // line must not clear the mark.
    Nuvo::setScheduleClickedToday();
    Nuvo::setScheduleClickedDay(sys::Value("2024-01-02"));
    // The number does not fit into 32 bits, so the round trip also shows that it is not narrowed
    // on the way to disk and back.
    Nuvo::setStundetSourceTime(sys::Value(qint64(1700000000123)));
    apitest::restartApp();
    EXPECT_TRUE(Nuvo::isHaveShownLeaveMsgTip());
    EXPECT_EQ(Nuvo::getSystemMessageReadDate().value_or(0), 1'700'000'000.0);
    EXPECT_TRUE(Nuvo::isScheduleClickedToday());
    EXPECT_EQ(Nuvo::getScheduleClickedDay(), sys::Value("2024-01-02"));
    EXPECT_EQ(Nuvo::getStundetSourceTime(), sys::Value(qint64(1700000000123)));
    // Passing nullopt removes the stored date, after which the getter answers as it did before the
    // first write.
    Nuvo::setSystemMessageReadDate(std::nullopt);
    EXPECT_FALSE(Nuvo::getSystemMessageReadDate().has_value());
}

TEST_F(StorageTest, LoginNamesThatCannotNameAFileGetTheirOwnSuite)
{
    // A login name unfit for a file name is not refused. It must still give a suite with its file
    // in the preferences folder, and not fall back to the standard defaults, which hold values
    // such as the country code.
    for (const char *name : {"../../evil", "a/b", "com.orbilo.institution"}) {
        Nuvo::setLoginUserName(name);
        sys::UserDefaults *suite = Nuvo::zqDefaultUserDefaults();
        ASSERT_NE(suite, nullptr) << name;
        EXPECT_NE(suite, &sys::UserDefaults::standard()) << name;
        EXPECT_TRUE(suite->filePath().startsWith(sys::AppHome::preferences() + "/")) << name;
        EXPECT_FALSE(suite->suiteName().contains(u'/')) << name;
    }
}

TEST_F(StorageTest, TheLoginAnswerKeepsItsTokensOutOfThePreferencesFile)
{
    EXPECT_TRUE(Nuvo::loginUserNumber().isNull());
    EXPECT_EQ(Nuvo::loginUserInfoModel(), nullptr);
    // The values change type on the way out: the number 5000000001 is read back as text, and the
    // audit status "2" becomes the integer 2 in the model.
    Nuvo::setLoginUserInfo(sys::Dictionary::create(
        {{"user_number", qint64(5000000001)}, {"auth_token", "auth-secret-9"},
            {"im_token", "im-secret-9"}, {"short_name", "Sun"}, {"audit_status", "2"},
            {"home_page", "http://m.example/org/1"}, {"dropped", sys::Value::null()}}));
    EXPECT_EQ(Nuvo::loginUserNumber(), "5000000001");
    const QByteArray file = fileBytes(sys::UserDefaults::standard().filePath());
    // An unreadable file would also come back empty and would pass both searches below without
    // proving anything.
    ASSERT_FALSE(file.isEmpty());
    EXPECT_FALSE(file.contains("auth-secret-9"));
    EXPECT_FALSE(file.contains("im-secret-9"));

    apitest::restartApp();
    // The tokens are back in the same dictionary although the preferences file did not contain
    // them, so callers need not know that they are kept apart.
    const sys::DictionaryPtr info = Nuvo::loginUserInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->value("auth_token"), sys::Value("auth-secret-9"));
    EXPECT_EQ(info->value("im_token"), sys::Value("im-secret-9"));
    const auto model = Nuvo::loginUserInfoModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->user_number, "5000000001");
    EXPECT_EQ(model->short_name, "Sun");
    EXPECT_EQ(model->audit_status, 2);
    EXPECT_EQ(model->home_page, "http://m.example/org/1");
    EXPECT_EQ(model, Nuvo::loginUserInfoModel()) << "one cached model";

    // Clearing has to drop the cached model together with the dictionary, or the previous user's
    // model would still be handed out.
    Nuvo::setLoginUserInfo(nullptr);
    EXPECT_EQ(Nuvo::loginUserInfo(), nullptr);
    EXPECT_EQ(Nuvo::loginUserInfoModel(), nullptr);
    // This answer brings no tokens. If the ones kept apart were not erased, they would be joined
    // to the data of user 3.
    Nuvo::setLoginUserInfo(sys::Dictionary::create({{"user_number", 3}}));
    EXPECT_FALSE(Nuvo::loginUserInfo()->contains("im_token")) << "old tokens do not come back";
}

TEST_F(StorageTest, TheRememberedSignInKeepsThePasswordInTheKeychain)
{
    EXPECT_EQ(Nuvo::loginSuccessRemeberPhone(), nullptr);
    Nuvo::setLoginSuccessRemeberPhone(sys::Dictionary::create(
        {{"mobile", "13800000001"}, {"password", "pa55word!"}, {"countryCode", "+86"}}));
    // Writes pending changes out first, so the search looks at the file as it is after the sign-in
    // was stored.
    sys::UserDefaults::standard().synchronize();
    EXPECT_FALSE(fileBytes(sys::UserDefaults::standard().filePath()).contains("pa55word!"));
    apitest::restartApp();
    // The caller gets one dictionary with the password in it, even though the file lacks it.
    const sys::DictionaryPtr params = Nuvo::loginSuccessRemeberPhone();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->value("mobile"), sys::Value("13800000001"));
    EXPECT_EQ(params->value("password"), sys::Value("pa55word!"));
    EXPECT_EQ(params->value("countryCode"), sys::Value("+86"));
}
