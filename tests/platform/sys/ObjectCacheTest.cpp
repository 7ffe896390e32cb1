/*
 * Covers a memory cache with count and cost limits, a disk cache with a byte limit, and the
 * ObjectCache that puts the first in front of the second under a name. Persistence is tested by
 * writing through one ObjectCache, destroying it and opening another with the same name, whose
 * memory starts empty, so what it returns must come from disk. The asynchronous calls are checked
 * for their order, for the thread their callbacks run on, and for what happens to queued work when
 * the context or the cache goes away.
 */
#include "sys/ObjectCache.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/DiskCache.h"
#include "sys/KeyedArchive.h"
#include "sys/MemoryCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace sys;

TEST(MemoryCache, CountAndCostLimitsEvictLeastRecentlyUsed)
{
    MemoryCache byCount;
    byCount.setCountLimit(2);
    byCount.setObject(QStringLiteral("a"), 1);
    byCount.setObject(QStringLiteral("b"), 2);
    EXPECT_EQ(byCount.object(QStringLiteral("a")), Value(1));  // a is now the newest
    // A third entry exceeds the limit of two. The read of a above left b as the least recently
    // used, so b is the one to go.
    byCount.setObject(QStringLiteral("c"), 3);
    EXPECT_TRUE(byCount.contains(QStringLiteral("a")));
    EXPECT_FALSE(byCount.contains(QStringLiteral("b")));
    EXPECT_TRUE(byCount.contains(QStringLiteral("c")));
    EXPECT_EQ(byCount.totalCount(), 2);

    MemoryCache byCost;
    byCost.setCostLimit(10);
    byCost.setObject(QStringLiteral("a"), 1, 4);
    byCost.setObject(QStringLiteral("b"), 2, 4);
    byCost.setObject(QStringLiteral("a"), 10, 4);  // replacing refreshes and recounts
    EXPECT_EQ(byCost.totalCost(), 8);
    // This would bring the cost to 4 + 4 + 4 = 12, over the limit of 10. Replacing a made b the
    // oldest, so b is dropped and the total returns to 8.
    byCost.setObject(QStringLiteral("c"), 3, 4);
    EXPECT_FALSE(byCost.contains(QStringLiteral("b")));
    EXPECT_EQ(byCost.object(QStringLiteral("a")), Value(10));
    EXPECT_EQ(byCost.totalCost(), 8);
    // Turning it away must not cost the others their place: a and c are both still there, as the
    // count of 2 shows.
    byCost.setObject(QStringLiteral("huge"), 4, 11);  // costlier than everything: not kept
    EXPECT_FALSE(byCost.contains(QStringLiteral("huge")));
    EXPECT_EQ(byCost.totalCount(), 2);
    // The read of a a few lines up made it newer than c. With room for 5, c is evicted and a stays
    // with its cost of 4.
    byCost.setCostLimit(5);  // lowering the limit evicts at once, oldest first
    EXPECT_EQ(byCost.totalCount(), 1);
    EXPECT_TRUE(byCost.contains(QStringLiteral("a")));
    // Storing a nil Value removes the entry, and its cost leaves the total with it.
    byCost.setObject(QStringLiteral("a"), Value());
    EXPECT_EQ(byCost.totalCount(), 0);
    EXPECT_EQ(byCost.totalCost(), 0);
}

TEST(DiskCache, KeysNeverBecomePathsAndLimitKeepsNewest)
{
    const QString folder = AppHome::caches() + QStringLiteral("/disk-test");
    DiskCache disk(folder);
    // Used as a path, this key would climb out of the folder. The file must instead land directly
    // in the folder, under a 64-character name that does not contain the key.
    const QString evil = QStringLiteral("../../outside/evil");
    ASSERT_TRUE(disk.setData(evil, "x"));
    const QFileInfo where(disk.filePathForKey(evil));
    EXPECT_EQ(where.absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(where.fileName().size(), 64);
    // From disk-test, two steps up lead to the directory that holds the caches folder, so this is
    // where the key would have ended up as a path.
    EXPECT_FALSE(QFileInfo::exists(AppHome::caches() + QStringLiteral("/../outside")));
    EXPECT_EQ(disk.data(evil), std::optional<QByteArray>("x"));
    EXPECT_FALSE(disk.data(QStringLiteral("absent")).has_value());
    EXPECT_FALSE(disk.contains(QStringLiteral("absent")));

    // A stray file in the folder is neither counted nor removed.
    QFile stray(folder + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("mine");
    stray.close();

    disk.setByteLimit(1000);
    ASSERT_TRUE(disk.setData(QStringLiteral("a"), QByteArray(600, 'a')));
    // 600 + 600 = 1200 bytes is over the limit of 1000, so writing b removes the older a and
    // leaves 600.
    ASSERT_TRUE(disk.setData(QStringLiteral("b"), QByteArray(600, 'b')));
    EXPECT_TRUE(disk.contains(QStringLiteral("b")));
    EXPECT_FALSE(disk.contains(QStringLiteral("a")));
    EXPECT_LE(disk.totalSize(), 1000);
    // A file larger than the limit is still kept: it was just written.
    ASSERT_TRUE(disk.setData(QStringLiteral("c"), QByteArray(2000, 'c')));
    EXPECT_TRUE(disk.contains(QStringLiteral("c")));
    // Writing c also pushed out b, so the oversized file is the only entry left.
    EXPECT_EQ(disk.totalCount(), 1);

    disk.removeAll();
    EXPECT_EQ(disk.totalCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(stray.fileName()));
}

TEST(ObjectCache, PersistsAcrossInstancesAndKeepsNamesApart)
{
    // The list is created frozen inside a mutable dictionary, so that the read further down can
    // show that each container keeps its own mutability on disk.
    auto value = Dictionary::create(
        {{"list", Value(Array::create({1, "二", 3.5}, false))}, {"when", Value::date(1700000000)},
            {"raw", Value::bytes("\x00\x01")}, {"none", Value::null()}});
    {
        ObjectCache cache(QStringLiteral("persist"));
        cache.setObject(QStringLiteral("k"), value);
        // Stored and removed again in the same instance. The next instance then shows that the
        // removal reached the disk and not just the memory.
        cache.setObject(QStringLiteral("gone"), 1);
        cache.remove(QStringLiteral("gone"));
        EXPECT_EQ(cache.object(QStringLiteral("k")), Value(value));
    }
    {
        ObjectCache again(QStringLiteral("persist"));
        // Opening the cache loads nothing up front, so the reads that follow have to go to the
        // disk.
        EXPECT_EQ(again.memoryCache().totalCount(), 0);
        EXPECT_TRUE(again.contains(QStringLiteral("k")));
        const Value read = again.object(QStringLiteral("k"));
        EXPECT_EQ(read, Value(value));
        EXPECT_FALSE(read["list"].array()->isMutable());
        EXPECT_TRUE(read.dictionary()->isMutable());
        EXPECT_EQ(again.memoryCache().totalCount(), 1);  // the disk hit is back in memory
        EXPECT_TRUE(again.object(QStringLiteral("gone")).isNil());

        // The same key under a different cache name finds nothing, although "persist" still holds
        // it at this point.
        ObjectCache other(QStringLiteral("other"));
        EXPECT_TRUE(other.object(QStringLiteral("k")).isNil());

        again.removeAll();
        EXPECT_FALSE(again.contains(QStringLiteral("k")));
    }
    // A third instance starts with empty memory, so a nil here means that removeAll() cleared the
    // disk as well.
    ObjectCache after(QStringLiteral("persist"));
    EXPECT_TRUE(after.object(QStringLiteral("k")).isNil());

    // A name that is not a plain file name cannot leave the caches folder.
    ObjectCache odd(QStringLiteral("../../escape"));
    EXPECT_TRUE(odd.diskPath().startsWith(AppHome::caches() + u'/'));
    // A path can begin with the caches folder and still leave it through "..", so the prefix check
    // above is not enough by itself.
    EXPECT_TRUE(AppHome::contains(odd.diskPath()));
    EXPECT_FALSE(odd.diskPath().contains(QStringLiteral("..")));
}

TEST(ObjectCache, AsyncFormsRunInOrderAndCallBackOnTheMainThread)
{
    ObjectCache cache(QStringLiteral("async"));
    QObject context;
    QStringList events;
    bool allOnMain = true;
    // Called from each callback. The plain events list needs no lock as long as the callbacks
    // arrive on the main thread, and allOnMain checks just that: a single call from elsewhere
    // turns it false for good.
    auto note = [&](const QString &what) {
        allOnMain = allOnMain && QThread::currentThread() == qApp->thread();
        events << what;
    };

    cache.setObjectAsync(QStringLiteral("a"), 1, &context, [&](const QString &key, const Value &v) {
        note(QStringLiteral("set ") + key + u'=' + v.toString());
    });
    cache.objectAsync(QStringLiteral("a"), &context, [&](const QString &key, const Value &v) {
        note(QStringLiteral("get ") + key + u'=' + v.toString());
    });
    cache.containsAsync(QStringLiteral("a"), &context, [&](const QString &, bool found) {
        note(found ? QStringLiteral("has a") : QStringLiteral("no a"));
    });
    // The removal callback is handed the value that was stored, 1, rather than nil.
    cache.removeAsync(QStringLiteral("a"), &context, [&](const QString &key, const Value &v) {
        note(QStringLiteral("removed ") + key + u'=' + v.toString());
    });
    // Queued after the removal, so it has to see nil. If the calls could overtake each other, it
    // might still find the value.
    cache.objectAsync(QStringLiteral("a"), &context, [&](const QString &, const Value &v) {
        note(v.isNil() ? QStringLiteral("nil") : QStringLiteral("still"));
    });
    cache.removeAllAsync(&context, [&] { note(QStringLiteral("cleared")); });

    ASSERT_TRUE(testsupport::waitUntil([&] { return events.size() == 6; }));
    EXPECT_EQ(
        events, QStringList({"set a=1", "get a=1", "has a", "removed a=1", "nil", "cleared"}));
    EXPECT_TRUE(allOnMain);
    EXPECT_TRUE(cache.object(QStringLiteral("a")).isNil());
}

TEST(ObjectCache, CallbacksOfAGoneContextAreDroppedAndNoContextMeansTheQueue)
{
    ObjectCache cache(QStringLiteral("async-drop"));
    auto doomed = std::make_unique<QObject>();
    bool doomedCalled = false;
    cache.setObjectAsync(QStringLiteral("k"), 5, doomed.get(),
        [&](const QString &, const Value &) { doomedCalled = true; });
    // The context goes away before this thread has waited for any callback. The callback must be
    // dropped, while the write of 5 still goes ahead.
    doomed.reset();

    // Without a context the callback runs on the cache's own queue, away from the main thread, so
    // these two flags are atomic. The last flag is a plain bool because its callback comes to the
    // main thread.
    std::atomic<bool> onQueue{false};
    std::atomic<bool> queueDone{false};
    cache.objectAsync(QStringLiteral("k"), nullptr, [&](const QString &, const Value &v) {
        // Set before queueDone, so whoever sees queueDone true can rely on the result of this
        // check.
        onQueue = QThread::currentThread() != qApp->thread() && v == Value(5);
        queueDone = true;
    });
    QObject alive;
    bool last = false;
    // Queued last on a queue that works in order: once its callback has arrived, both earlier
    // requests have been dealt with, and the checks below need no wait of their own.
    cache.objectAsync(
        QStringLiteral("k"), &alive, [&](const QString &, const Value &) { last = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return last; }));
    EXPECT_TRUE(queueDone);
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(doomedCalled);
    // The work itself still ran.
    EXPECT_EQ(cache.object(QStringLiteral("k")), Value(5));
}

TEST(ObjectCache, DestroyingTheCacheFinishesQueuedWork)
{
    {
        // The scope ends right after the loop, when writes may still be queued. The destructor has
        // to finish them rather than throw them away; with neither context nor callback, nothing
        // else reports their end.
        ObjectCache cache(QStringLiteral("drain"));
        for (int i = 0; i < 50; ++i)
            cache.setObjectAsync(QString::number(i), i, nullptr, nullptr);
    }
    ObjectCache again(QStringLiteral("drain"));
    // 49 is the last value queued, so finding it shows that the queue was worked through to its
    // end. The count of 50 shows that nothing was lost on the way.
    EXPECT_EQ(again.object(QStringLiteral("49")), Value(49));
    EXPECT_EQ(again.diskCache().totalCount(), 50);
}

namespace {
// A small model class for the archive test. It compares by name, so an object rebuilt from disk
// equals the one that was stored although the two are separate instances.
struct CachedProfile final : Object {
    QString name;
    explicit CachedProfile(QString n) : name(std::move(n)) { }
    QString className() const override { return QStringLiteral("CachedProfile"); }
    bool isEqualTo(const Object &o) const override
    {
        // An object of another class makes the cast return null, which compares as unequal instead
        // of failing.
        auto p = dynamic_cast<const CachedProfile *>(&o);
        return p && p->name == name;
    }
};
}  // namespace

TEST(ObjectCache, ModelObjectsOfArchivableClassesReachTheDisk)
{
    // The first function turns an object into a Value that can be archived, the second rebuilds
    // the object from it. The name matches className(), and the static_cast relies on the first
    // function being given nothing but CachedProfile objects.
    KeyedArchive::registerClass(
        QStringLiteral("CachedProfile"),
        [](const Object &o) { return Value(static_cast<const CachedProfile &>(o).name); },
        [](const Value &v) -> ObjectPtr { return std::make_shared<CachedProfile>(v.toString()); });
    const Value profile(ObjectPtr(std::make_shared<CachedProfile>(QStringLiteral("王老师"))));
    {
        ObjectCache cache(QStringLiteral("models"));
        cache.setObject(QStringLiteral("me"), profile);
    }
    ObjectCache again(QStringLiteral("models"));
    EXPECT_EQ(again.object(QStringLiteral("me")), profile);
    // The registration is made through static calls and would otherwise stay in place for the
    // tests that run after this one.
    KeyedArchive::unregisterClass(QStringLiteral("CachedProfile"));
}
