/*
 * Drives a paged list through the fixture's local server and checks how it pages, sets its status,
 * caches itself and cancels. A test scripts pages by cursor and filter, runs an operation to its
 * end with refreshed or gotMore, then compares the list's state, the last request and the recorded
 * events. Cache writes pass through a shared queue, so a test that opens the file drains that
 * queue first. A second PagedList with the same filter derives the same cache key, which is how
 * tests read back what the first one saved.
 */
#include "api/ListDataFixture.h"

#include "api/APIManager.h"
#include "api/JsonUtils.h"
#include "api/ZQFileManager.h"
#include "sys/AppHome.h"
#include "sys/AtomicWrite.h"
#include "sys/FileWriteQueue.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace listtest;

namespace {

// The file on disk, once the queued cache writes have landed.
sys::Value readCacheFile(const QString &path)
{
    // A refresh or a save only queues its write, so reading without this drain could find no file
    // or an older one.
    sys::FileWriteQueue::shared().drain();
    QByteArray bytes;
    if (!sys::readWholeFile(path, &bytes))
        return sys::Value();
    return JsonUtils::decode(bytes);
}

}  // namespace

TEST_F(ListDataTest, ThreePagesFollowTheCursorUntilHasMoreEnds)
{
    // The first page says nothing of more pages: ten items imply another.
    page("1", okPage(R"({"list": )" + itemsJson(1, 10) + R"(, "next_cursor": 1,
        "total_number": 25})"));
    // The scripted pages mix types on purpose: the cursor comes as a number or as text, and
    // has_more as the text "1" or a plain false. All must read alike.
    page("2", okPage(R"({"list": )" + itemsJson(11, 10) + R"(, "next_cursor": "2",
        "has_more": "1", "total_number": 25})"));
    page("3", okPage(R"({"list": )" + itemsJson(21, 5) + R"(, "next_cursor": 3,
        "has_more": false, "total_number": 25})"));
    PagedList list;
    Recorder recorder;
    list.addDelegate(&recorder);

    ASSERT_EQ(refreshed(list), 0);
    EXPECT_TRUE(list.hasMore());
    // The previous cursor is the one the answer carried, 1, and the next is that plus one, "2".
    // The next request must post exactly this text.
    EXPECT_EQ(list.mPreCursor(), "1");
    EXPECT_EQ(list.mNextCursor(), "2");
    EXPECT_EQ(list.status(), ZQListData::kStatusHasItems);
    ASSERT_EQ(gotMore(list), 0);
    EXPECT_EQ(_server.lastRequest().formField("next_cursor"), "2");
    ASSERT_EQ(gotMore(list), 0);
    EXPECT_EQ(_server.lastRequest().formField("next_cursor"), "3");

    EXPECT_EQ(list.list()->count(), 25);
    EXPECT_EQ(ids(list).front(), 1);
    EXPECT_EQ(ids(list).back(), 25);
    EXPECT_FALSE(list.hasMore());
    // The last page's cursor 3 is still raised to "4", so a next cursor does not mean that another
    // page exists. Only hasMore tells that.
    EXPECT_EQ(list.mNextCursor(), "4");
    EXPECT_EQ(list.mTotalNum(), 25);
    EXPECT_EQ(recorder.operations(), (std::vector<qint64>{1, 2, 2}));

    // No more pages: no request, no event, and the block hears at once that nothing ran.
    const int requests = _server.requestCount();
    std::vector<BlockCall> calls;
    list.getMore(&_context, recordInto(&calls));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].error, -2);
    EXPECT_EQ(calls[0].ope, 2);
    EXPECT_FALSE(list.isOperation(2));
    EXPECT_EQ(_server.requestCount(), requests);
    EXPECT_EQ(recorder.events.size(), 3u);
}

TEST_F(ListDataTest, APageIsReadByTheRulesOfItsKeys)
{
    // One first page and the state it must leave behind. The page is only the data part; okPage
    // wraps it in the envelope.
    struct Case {
        const char *name;
        QByteArray page;
        bool hasMore;
        QString next;
        const char *additionalKey;  // a key the stored extra object holds; null: none stored
    };
    // An explicit has_more decides whatever the item count, and without it ten items mean more and
    // nine do not. A page with no usable cursor leaves "1" as the next one. For the extra object,
    // a dictionary under "additional" comes first, then "data".
    const Case cases[] = {
        {"ten items imply more", R"({"list": )" + itemsJson(1, 10) + "}", true, "1", nullptr},
        {"nine items do not", R"({"list": )" + itemsJson(1, 9) + "}", false, "1", nullptr},
        {"has_more false wins over thirty items",
            R"({"has_more": false, "list": )" + itemsJson(1, 30) + "}", false, "1", nullptr},
        {"has_more as text", R"({"has_more": "true", "list": []})", true, "1", nullptr},
        {"cursor 7 gives 8", R"({"next_cursor": "7"})", false, "8", nullptr},
        {"a cursor without digits gives 1", R"({"next_cursor": "abc"})", false, "1", nullptr},
        {"a cursor past 32 bits", R"({"next_cursor": 1700000000123})", false, "1700000000124",
            nullptr},
        {"additional is kept", R"({"additional": {"orgIntegral": 5}, "data": {"x": 1}})", false,
            "1", "orgIntegral"},
        {"without additional, data stands in", R"({"data": {"total_money": "9.5"}})", false, "1",
            "total_money"},
        {"additional that is no dictionary falls back", R"({"additional": [1], "data": {"y": 1}})",
            false, "1", "y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page("1", okPage(c.page));
        // A new list for each row, so no cursor or extra object from the row before can satisfy a
        // check.
        PagedList list;
        ASSERT_EQ(refreshed(list), 0);
        EXPECT_EQ(list.hasMore(), c.hasMore);
        EXPECT_EQ(list.mNextCursor(), c.next);
        if (c.additionalKey)
            EXPECT_TRUE(list.mAdditional().dictionary()->contains(c.additionalKey));
        else
            EXPECT_TRUE(list.mAdditional().isNil());
    }
}

TEST_F(ListDataTest, AGetMorePageWithoutACursorAsksForTheSecondNext)
{
    page("1", okPage(R"({"has_more": true, "list": [{"id": 1}]})"));
    page("1", okPage(R"({"has_more": true, "list": [{"id": 1}]})"));
    PagedList list;
    ASSERT_EQ(refreshed(list), 0);
    EXPECT_EQ(list.mNextCursor(), "1");
    // The first page gave no cursor, so the list posts "1" again and the same scripted page
    // answers. Only now does the next cursor move on, to "2".
    ASSERT_EQ(gotMore(list), 0);
    EXPECT_EQ(list.mPreCursor(), "1");
    EXPECT_EQ(list.mNextCursor(), "2");
    // The repeated item with id 1 is appended, not merged: the list does not drop duplicate ids.
    // Had another cursor been posted, the server's default empty page would have left the count at
    // 1.
    EXPECT_EQ(list.list()->count(), 2);
}

TEST_F(ListDataTest, StatusFollowsFailuresEmptyPagesAndCleaning)
{
    PagedList list;
    Recorder recorder;
    list.addDelegate(&recorder);
    EXPECT_EQ(list.status(), ZQListData::kStatusNone);

    // Written without okPage, which always puts code 0. The server's code reaches the block
    // unchanged as its error, and its msg becomes the event's message.
    page("1", R"({"code": 500, "msg": "服务器繁忙"})");
    EXPECT_EQ(refreshed(list), 500);
    EXPECT_EQ(list.status(), ZQListData::kStatusFailed);
    EXPECT_EQ(recorder.events.back().message, "服务器繁忙");
    EXPECT_EQ(list.sucFinished, 0);

    page("1", okPage(R"({"list": []})"));
    EXPECT_EQ(refreshed(list), 0);
    EXPECT_EQ(list.status(), ZQListData::kStatusEmpty);
    EXPECT_TRUE(recorder.events.back().message.isNull()) << "a success has no failure text";

    page("1", okPage(R"({"list": [{"id": 1}], "has_more": 1, "next_cursor": 4})"));
    EXPECT_EQ(refreshed(list), 0);
    EXPECT_EQ(list.status(), ZQListData::kStatusHasItems);
    // The hook copies the status while it runs, so this fails if the list calls it before setting
    // the new status.
    EXPECT_EQ(list.statusAtFinish, ZQListData::kStatusHasItems) << "status set before the hook";
    // Two successes, the empty page and the page with one item. The refresh that failed with 500
    // did not reach the hook.
    EXPECT_EQ(list.sucFinished, 2);

    // A failure while a list is shown keeps it.
    _dropPages = true;
    // A dropped connection gives a negative error, which sets it apart from a server's own code
    // such as the 500 above.
    EXPECT_LT(refreshed(list), 0);
    EXPECT_EQ(list.status(), ZQListData::kStatusHasItems);
    EXPECT_EQ(ids(list), std::vector<qint64>{1});
    EXPECT_EQ(recorder.events.back().message, "现在连不上网络，请稍后重试");

    list.cleanList();
    EXPECT_EQ(list.status(), ZQListData::kStatusNone);
    EXPECT_TRUE(list.list()->isEmpty());
    EXPECT_FALSE(list.hasMore());
    // Cleaning leaves null cursors, as in a list that never loaded, and not the "1" that a page
    // without a cursor gives.
    EXPECT_TRUE(list.mNextCursor().isNull());
    EXPECT_TRUE(list.mPreCursor().isNull());
    EXPECT_EQ(list.mTotalNum(), 0);
}

TEST_F(ListDataTest, AnEmptyFirstPageThatPromisedMoreIsNoLongerEmptyAfterTheNext)
{
    page("1", okPage(R"({"list": [], "has_more": true, "next_cursor": 1})"));
    page("2", okPage(R"({"list": [{"id": 5}], "has_more": false, "next_cursor": 2})"));
    PagedList list;
    ASSERT_EQ(refreshed(list), 0);
    // Status looks at the items and hasMore at the flag, so a list can be empty and still have a
    // next page to fetch.
    EXPECT_EQ(list.status(), ZQListData::kStatusEmpty);
    ASSERT_EQ(gotMore(list), 0);
    EXPECT_EQ(list.status(), ZQListData::kStatusHasItems);
}

TEST_F(ListDataTest, TheCacheGivesBackTheListAndTheCursorToSendNext)
{
    page("1", okPage(R"({"list": [{"id": 1}, {"id": 2}], "has_more": true, "next_cursor": 3,
        "total_number": 57, "additional": {"orgIntegral": 5}})"));
    PagedList list;
    ASSERT_EQ(refreshed(list), 0);
    const QString path = list.cacheFilePath();
    // 42 is the person the fixture signed in; cache files are kept in that person's folder.
    EXPECT_TRUE(path.startsWith(ZQFileManager::personFolder(42)));
    const sys::Value file = readCacheFile(path);
    // The file has its own form: has_more is the number 1, the total is stored as "total_num" and
    // not under the server's "total_number", and both cursors are kept as text.
    EXPECT_EQ(file["has_more"], sys::Value(1));
    EXPECT_EQ(file["total_num"], sys::Value(57));
    EXPECT_EQ(file["next_cursor"].toString(), "4");
    EXPECT_EQ(file["pre_cursor"].toString(), "3");
    EXPECT_TRUE(file["total_number"].isNil());

    PagedList restored;
    restored.loadCache();
    EXPECT_EQ(restored.status(), ZQListData::kStatusHasItems);
    EXPECT_EQ(ids(restored), (std::vector<qint64>{1, 2}));
    EXPECT_TRUE(restored.hasMore());
    EXPECT_EQ(restored.mTotalNum(), 57);
    EXPECT_EQ(restored.mAdditional()["orgIntegral"].toInt(), 5);
    // The saved cursor is already the next one: raising it again would skip page 4.
    EXPECT_EQ(restored.mNextCursor(), "4");
    // No page is scripted for cursor "4", so the server's default empty list answers with code 0.
    // The test needs only the cursor that was posted.
    ASSERT_EQ(gotMore(restored), 0);
    EXPECT_EQ(_server.lastRequest().formField("next_cursor"), "4");
}

TEST_F(ListDataTest, CacheFilesThatCannotBeReadLeaveTheListUnloaded)
{
    struct Case {
        const char *name;
        QByteArray text;  // null: no file
        qint32 status;
        QString next;
    };
    // A file that is missing, broken or no dictionary leaves the status at none and the cursor
    // null. A dictionary counts as loaded even without a list: it is then empty, with "1" as the
    // cursor. A stored "9" is used as it stands, not raised to "10".
    const Case cases[] = {
        {"no file", QByteArray(), ZQListData::kStatusNone, QString()},
        {"not JSON", "{\"list\": [", ZQListData::kStatusNone, QString()},
        {"an array", "[1, 2]", ZQListData::kStatusNone, QString()},
        {"an older file without pre_cursor", R"({"list": [{"id": 1}], "next_cursor": "9"})",
            ZQListData::kStatusHasItems, "9"},
        {"nothing but the counts", R"({"has_more": 0, "total_num": 0})", ZQListData::kStatusEmpty,
            "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PagedList list;
        // Every row uses the same path, so whatever lies there is removed first; a row with null
        // text must find no file.
        QFile::remove(list.cacheFilePath());
        if (!c.text.isNull()) {
            // Written straight to disk, not through the write queue, so the file is complete
            // before loadCache runs.
            ASSERT_TRUE(sys::writeFileAtomically(list.cacheFilePath(), c.text));
        }
        list.loadCache();
        EXPECT_EQ(list.status(), c.status);
        EXPECT_EQ(list.mNextCursor(), c.next);
    }
}

TEST_F(ListDataTest, EachFilterKeepsItsOwnCacheFile)
{
    // The last argument is the filter. Both pages answer cursor "1", and the posted status picks
    // between them.
    page("1", okPage(R"({"list": [{"id": 10}]})"), "1");
    page("1", okPage(R"({"list": [{"id": 20}, {"id": 21}]})"), "2");
    PagedList list;
    list.setFilter("1");
    ASSERT_EQ(refreshed(list), 0);
    EXPECT_EQ(_server.lastRequest().formField("status"), "1");
    list.setFilter("2");
    EXPECT_EQ(list.status(), ZQListData::kStatusNone) << "no cache yet for this filter";
    EXPECT_TRUE(list.list()->isEmpty());
    ASSERT_EQ(refreshed(list), 0);
    EXPECT_EQ(ids(list), (std::vector<qint64>{20, 21}));

    const int requests = _server.requestCount();
    list.setFilter("1");
    // The ids come from the first filter's cache file. The unchanged request count below shows
    // that no request went out for them.
    EXPECT_EQ(ids(list), std::vector<qint64>{10});
    EXPECT_EQ(list.status(), ZQListData::kStatusHasItems);
    EXPECT_EQ(_server.requestCount(), requests);

    // A filter text never leads out of the person's folder.
    list.setFilter("../../escape");
    const QString path = list.cacheFilePath();
    // Comparing the parent folder exactly also rules out a filter whose slashes would make a
    // subfolder.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(ZQFileManager::personFolder(42)).absolutePath());
}

TEST_F(ListDataTest, DestroyingTheListCancelsItsRequestsAndCallsNoBlock)
{
    // The delay keeps the request in flight while the list is destroyed at the end of the inner
    // scope.
    _pageDelayMs = 200;
    // Declared outside the scope because the block keeps a pointer to it and the check comes after
    // the list is gone.
    std::vector<BlockCall> calls;
    qint64 requestId = 0;
    {
        PagedList list;
        list.refresh(&_context, recordInto(&calls));
        ASSERT_TRUE(list.isOperation(1));
        // The id is read from the front of the queue while the list lives, since afterwards there
        // is nothing to ask. An empty queue gives 0, which fails the assertion instead of reading
        // a missing front.
        requestId = APIManager::shareInstance()->connectionQueue().empty()
            ? 0
            : APIManager::shareInstance()->connectionQueue().front()->taskID;
        ASSERT_NE(requestId, 0);
    }
    EXPECT_FALSE(APIManager::shareInstance()->hasRequestTask(requestId));
    EXPECT_TRUE(calls.empty());
}

TEST_F(ListDataTest, TenThousandItemsLoadAndComeBackFromTheCache)
{
    page("1",
        okPage(R"({"has_more": true, "next_cursor": 1, "list": )" + itemsJson(1, 10000) + "}"));
    PagedList list;
    ASSERT_EQ(refreshed(list), 0);
    ASSERT_EQ(list.list()->count(), 10000);
    PagedList restored;
    restored.loadCache();
    ASSERT_EQ(restored.list()->count(), 10000);
    // Ids start at 1, so index 9999 must hold id 10000; this shows that the end of the file came
    // back too.
    EXPECT_EQ(restored.list()->at(9999)["id"].toInt(), 10000);
}

TEST_F(ListDataTest, CacheWritesLeaveTheMainThreadAndAReadSeesTheNewestAtOnce)
{
    PagedList list;
    const QString path = list.cacheFilePath();
    // A burst of saves, each read back at once: the newest list answers, whatever is on disk.
    for (int i = 1; i <= 50; ++i) {
        list.setList(sys::Array::create({sys::Value(sys::Dictionary::create({{"id", i}}))}));
        list.saveCache();
        PagedList restored;
        restored.loadCache();
        // No drain comes before this read, so the answer must be right even while the write of
        // list i is still waiting.
        ASSERT_EQ(ids(restored), std::vector<qint64>{i});
    }
    // Quitting drains the queue: the file holds the last save.
    sys::FileWriteQueue::shared().drain();
    EXPECT_EQ(sys::FileWriteQueue::shared().pendingFileCount(), 0);
    EXPECT_EQ(readCacheFile(path)["list"].at(0)["id"].toInt(), 50);
}

TEST(ListDataCursorTest, TheNextCursorIsTheLeadingIntegerPlusOne)
{
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 12x" gives 12 and then "13". Text without a leading number counts as 0 and gives "1". The
    // largest signed 64-bit value stays as it is, because adding one would overflow.
    const std::pair<QString, QString> cases[] = {
        {"7", "8"},
        {"", "1"},
        {"abc", "1"},
        {"  12x", "13"},
        {"-3", "-2"},
        {"4294967296", "4294967297"},
        {"9223372036854775807", "9223372036854775807"},
    };
    for (const auto &[cursor, next] : cases)
        EXPECT_EQ(ZQListData::nextCursorAfter(cursor), next) << cursor.toStdString();
}
