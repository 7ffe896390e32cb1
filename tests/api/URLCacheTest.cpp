/*
 * Checks the URL cache, from its keys to storage, expiry and eviction, and then the reachability
 * wrapper over the system monitor. A cache entry is found by a key made from the request, so two
 * requests that differ only in signing or device parameters meet the same entry. Entries live in
 * memory and in a database file, and several tests depend on which of the two holds them. The
 * reachability tests force the state of one shared monitor, so each must leave it cleared.
 */
#include "api/CustomURLCache.h"
#include "api/NetWorkReachable.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/NotificationCenter.h"
#include "sys/Reachability.h"

#include <QDir>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// The policy matters to the lookup and not just to loading: the default one does not test the age
// of an entry.
URLRequest requestFor(const QString &url,
    URLRequestCachePolicy policy = URLRequestCachePolicy::UseProtocolCachePolicy)
{
    URLRequest request;
    request.url = QUrl(url);
    request.cachePolicy = policy;
    return request;
}

// The response's own URL is the same for each body; the tests find entries by the request's URL
// instead.
CachedURLResponse answer(const QByteArray &body)
{
    CachedURLResponse response;
    response.url = QUrl("https://api.example/app/list.do");
    response.headers = {{"Content-Type", "application/json"}};
    response.data = body;
    return response;
}

class URLCacheTest : public ::testing::Test {
protected:
    // Each test has a file of its own, so tests can run side by side.
    QString path() const
    {
        // Valid only while a test is running, so path() must be called from a test body or its
        // set-up.
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        return QDir(testsupport::appHome())
            .filePath(QStringLiteral("urlcache-%1.db").arg(info->name()));
    }
};

TEST_F(URLCacheTest, KeyDropsThePerRequestParametersAndSortsTheRest)
{
    struct Case {
        const char *url;
        const char *key;
    };
    // Parameters that change per request or device, such as timestamp, signature, auth_token, os
    // and platform, are dropped and the rest sorted by name. A piece with two equals signs is left
    // out, an empty value leaves the bare name, and of a repeated name the last value wins. When
    // nothing remains, the question mark goes as well.
    const std::vector<Case> cases = {
        {"https://h/app/list.do?page=1&timestamp=99&signature=ab&os=iOS9&platform=iPhone8",
            "https://h/app/list.do?page=1"},
        {"https://h/a?z=1&b=2&a=3", "https://h/a?a=3&b=2&z=1"},
        {"https://h/a?a=b=c&d=1", "https://h/a?d=1"},
        {"https://h/a?flag&other=&x=1", "https://h/a?flag&other&x=1"},
        {"https://h/a?k=1&k=2", "https://h/a?k=2"},
        {"https://h/a?name=%E5%BC%A0%20san", "https://h/a?name=%E5%BC%A0%20san"},
        {"https://h/a?timestamp=1&auth_token=secret", "https://h/a"},
        {"https://h/a", "https://h/a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        // Compared in fully encoded form, since a decoded form would show %20 and the Chinese
        // letters differently from the table.
        EXPECT_EQ(CustomURLCache::urlKeyFromRequest(requestFor(c.url)).toString(QUrl::FullyEncoded),
            QString::fromLatin1(c.key));
    }
}

TEST_F(URLCacheTest, TwoSignedVariantsOfOneGetShareAnEntry)
{
    CustomURLCache cache(CustomURLCache::kMemoryCapacity, CustomURLCache::kDiskCapacity, path());
    cache.storeCachedResponse(
        answer("first"), requestFor("https://h/app/list.do?page=2&timestamp=100&signature=aaa"));
    // Order, timestamp and signature all differ from the stored request, but both reduce to
    // "page=2".
    const auto found = cache.cachedResponseForRequest(
        requestFor("https://h/app/list.do?signature=bbb&timestamp=200&page=2"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->data, QByteArray("first"));
    // Storing adds a date under this key, so a stored response carries more than the caller put
    // in.
    EXPECT_TRUE(found->userInfo[CustomURLCache::kExpirationKey].isDate());
    EXPECT_FALSE(cache.cachedResponseForRequest(requestFor("https://h/app/list.do?page=3")));
}

TEST_F(URLCacheTest, AnswersSurviveARestartButSignedInRepliesStayInMemory)
{
    {
        // Lives only within this block: it has to be destroyed before the same file is opened
        // again, so that what is found later can only come from disk.
        CustomURLCache cache(
            CustomURLCache::kMemoryCapacity, CustomURLCache::kDiskCapacity, path());
        cache.storeCachedResponse(answer("public"), requestFor("https://h/app/home.do?city=1"));
        // The auth_token keeps this reply off the disk. It is not part of the key, so the next
        // lookup finds the reply in memory without a token.
        cache.storeCachedResponse(
            answer("private"), requestFor("https://h/app/me.do?auth_token=tok&timestamp=1"));
        EXPECT_TRUE(cache.cachedResponseForRequest(requestFor("https://h/app/me.do")));
    }
    CustomURLCache reopened(CustomURLCache::kMemoryCapacity, CustomURLCache::kDiskCapacity, path());
    const auto restored
        = reopened.cachedResponseForRequest(requestFor("https://h/app/home.do?city=1"));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->data, QByteArray("public"));
    EXPECT_EQ(restored->headers.value(0).second, QByteArray("application/json"));
    EXPECT_FALSE(reopened.cachedResponseForRequest(requestFor("https://h/app/me.do")));

    // Clears the disk as well as memory; the usage must fall to 0.
    reopened.removeAllCachedResponses();
    EXPECT_FALSE(reopened.cachedResponseForRequest(requestFor("https://h/app/home.do?city=1")));
    EXPECT_EQ(reopened.currentDiskUsage(), 0);
}

TEST_F(URLCacheTest, AnEntryOlderThanSevenDaysIsDroppedOnlyForAPolicyOfItsOwn)
{
    // Starts at a fixed moment, so the ages below are exact and no real waiting is needed.
    testsupport::VirtualClockScope clock(1'500'000'000);
    CustomURLCache cache(CustomURLCache::kMemoryCapacity, CustomURLCache::kDiskCapacity, path());
    const QString url = QStringLiteral("https://h/app/list.do?page=1");
    cache.storeCachedResponse(answer("old"), requestFor(url));
    // Eight days, one more than an entry may be old.
    sys::Clock::advance(8 * 86400);
    EXPECT_TRUE(cache.cachedResponseForRequest(requestFor(url)))
        << "the default policy still hands the entry to the loader";
    // This lookup finds the entry too old and also removes it. The order of the three lookups is
    // therefore part of the test: the default policy found the entry before and no longer finds it
    // afterwards.
    EXPECT_FALSE(cache.cachedResponseForRequest(
        requestFor(url, URLRequestCachePolicy::ReturnCacheDataDontLoad)));
    EXPECT_FALSE(cache.cachedResponseForRequest(requestFor(url)))
        << "the stale entry is gone afterwards";

    cache.storeCachedResponse(answer("fresh"), requestFor(url));
    // Six days is still within the limit, so a policy that checks the age returns the entry.
    sys::Clock::advance(6 * 86400);
    EXPECT_TRUE(cache.cachedResponseForRequest(
        requestFor(url, URLRequestCachePolicy::ReturnCacheDataElseLoad)));
}

TEST_F(URLCacheTest, CapacitiesEvictTheOldestAnswers)
{
    // Room for three bodies of 1000 bytes at most, in memory and on disk alike, so storing five
    // must push out the first.
    CustomURLCache cache(3000, 3000, path());
    for (int i = 0; i < 5; ++i) {
        cache.storeCachedResponse(answer(QByteArray(1000, char('a' + i))),
            requestFor(QStringLiteral("https://h/item?id=%1").arg(i)));
    }
    EXPECT_LE(cache.currentMemoryUsage(), 3000);
    EXPECT_LE(cache.currentDiskUsage(), 3000);
    EXPECT_FALSE(cache.cachedResponseForRequest(requestFor("https://h/item?id=0")));
    const auto newest = cache.cachedResponseForRequest(requestFor("https://h/item?id=4"));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->data, QByteArray(1000, 'e'));
    // Larger than either limit, so it is not kept at all.
    CachedURLResponse huge = answer(QByteArray(5000, 'x'));
    cache.storeCachedResponse(huge, requestFor("https://h/huge"));
    EXPECT_FALSE(cache.cachedResponseForRequest(requestFor("https://h/huge")));
    CachedURLResponse refused = answer("no");
    // The response itself can forbid storing, whatever room there is.
    refused.storagePolicy = URLCacheStoragePolicy::NotAllowed;
    cache.storeCachedResponse(refused, requestFor("https://h/refused"));
    EXPECT_FALSE(cache.cachedResponseForRequest(requestFor("https://h/refused")));
}

TEST_F(URLCacheTest, TheStandardCacheLivesInTheCachesFolder)
{
    CustomURLCache *cache = CustomURLCache::standardURLCache();
    // The same object at each call, shared by its callers.
    EXPECT_EQ(cache, CustomURLCache::standardURLCache());
    // 2 * 1024 * 1024 bytes in memory and 10 * 1024 * 1024 on disk.
    EXPECT_EQ(cache->memoryCapacity(), 2097152);
    EXPECT_EQ(cache->diskCapacity(), 10485760);
    EXPECT_EQ(cache->diskPath(), QStringLiteral("urlcache.db"));
}

// Reachability is read from the system layer's monitor, forced here to each state.
class NetWorkReachableTest : public ::testing::Test {
protected:
    // The monitor is shared by the process, so a forced state would reach the next test unless it
    // is cleared here.
    void TearDown() override { sys::Reachability::shared()->setForcedStatus(std::nullopt); }
    void force(sys::Reachability::Status status)
    {
        sys::Reachability::shared()->setForcedStatus(status);
    }
};

TEST_F(NetWorkReachableTest, StatusFollowsTheSystemInTheOrderOfItsTests)
{
    using S = sys::Reachability::Status;
    auto any = NetWorkReachable::reachableDefault();
    auto host = NetWorkReachable::reachableWithHostName("api.example.com");
    auto loopback = NetWorkReachable::reachableWithAddress(QHostAddress::LocalHost);
    struct Case {
        S system;
        qint32 any;
        qint32 host;
    };
    // The system states map to 0 for none, 1 for Wi-Fi and 2 for mobile data. The loopback address
    // is expected to give 1 in all three rows, even when the network is down.
    const std::vector<Case> cases = {
        {S::NotReachable, 0, 0},
        {S::ReachableViaWiFi, 1, 1},
        {S::ReachableViaWWAN, 2, 2},
    };
    for (const auto &c : cases) {
        force(c.system);
        EXPECT_EQ(any->currentReachableStatus(), c.any);
        EXPECT_EQ(host->currentReachableStatus(), c.host);
        EXPECT_EQ(loopback->currentReachableStatus(), 1);
        EXPECT_FALSE(any->connectionRequired());
    }
}

TEST_F(NetWorkReachableTest, HostsThatCannotBeWatchedGiveNothing)
{
    // An empty name, a name with a blank and a slash, and a null address each give a null pointer,
    // so callers must test the result before starting a notifier.
    EXPECT_EQ(NetWorkReachable::reachableWithHostName(""), nullptr);
    EXPECT_EQ(NetWorkReachable::reachableWithHostName("bad host/name"), nullptr);
    EXPECT_EQ(NetWorkReachable::reachableWithAddress(QHostAddress()), nullptr);
    EXPECT_NE(NetWorkReachable::reachableWithHostName("localhost"), nullptr);
}

TEST_F(NetWorkReachableTest, PostsChangesOnlyWhileTheNotifierRuns)
{
    // Sets a known state before the object is made, so that each later force is a real change.
    force(sys::Reachability::Status::ReachableViaWiFi);
    auto reach = NetWorkReachable::reachableDefault();
    QObject context;
    int posts = 0;
    // Observes posts of this object only. The counter is captured by reference, so it has to
    // outlive the notifications.
    sys::NotificationCenter::defaultCenter().addObserver(&context,
        NetWorkReachable::kChangedNotification, reach.get(),
        [&posts](const sys::Notification &) { ++posts; });
    // A change before startNotifier is not posted, and it is not made up for once the notifier
    // starts.
    force(sys::Reachability::Status::NotReachable);
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(reach->startNotifier());
    force(sys::Reachability::Status::ReachableViaWWAN);
    // The post has arrived by the time force returns, without an event loop being run.
    EXPECT_EQ(posts, 1);
    reach->stopNotifier();
    force(sys::Reachability::Status::ReachableViaWiFi);
    EXPECT_EQ(posts, 1);
    reach->startNotifier();
    reach.reset();  // destroying stops it too
    force(sys::Reachability::Status::NotReachable);
    EXPECT_EQ(posts, 1);
}

}  // namespace
