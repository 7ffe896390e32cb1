/*
 * Exercises adds, removals and saves on a paged list against a fake server: what the list shows,
 * which events its delegate gets, and when a call's block is answered. Operations are told apart
 * by number: 1 is a refresh, 2 a get more, 3 an add, 4 a removal, 5 a save, and 6 the announcement
 * of a local edit before the server answers. The earlier tests let requests run to their end;
 * later ones hold a task open through _list.held to see which operations refuse, cancel or
 * tolerate one another.
 */
#include "api/ListDataFixture.h"

#include <gtest/gtest.h>

using namespace listtest;

namespace {

// A list already showing items 1, 2, 3 from its first page.
class ListChangeTest : public ListDataTest {
protected:
    void SetUp() override
    {
        ListDataTest::SetUp();
        page("1",
            okPage(
                R"({"list": [{"id": 1}, {"id": 2}, {"id": 3}], "has_more": true, "next_cursor": 1})"));
        ASSERT_EQ(refreshed(_list), 0);
        // Attached only after the first refresh, so that the event of that refresh is not among
        // those the tests compare.
        _list.addDelegate(&_recorder);
    }
    static sys::Value item(qint64 id) { return sys::Value(sys::Dictionary::create({{"id", id}})); }
    // Runs a change to its end through its block and answers the block's call.
    BlockCall finished(const std::function<bool(QObject *, ZQListData::OperationCallback)> &start)
    {
        // The block writes into this local vector, so the wait has to come before the return. If
        // no answer arrives, the error -999 is returned in place of reading an empty vector.
        std::vector<BlockCall> calls;
        EXPECT_TRUE(start(&_context, recordInto(&calls)));
        EXPECT_TRUE(testsupport::waitUntil([&] { return !calls.empty(); }));
        return calls.empty() ? BlockCall{-999, 0, {}} : calls[0];
    }

    PagedList _list;
    Recorder _recorder;
};

}  // namespace

TEST_F(ListChangeTest, AnAddShowsAtOnceAndIsReportedAgainWhenTheServerAgrees)
{
    const BlockCall call = finished([this](QObject *context, auto block) {
        const bool started = _list.addItem(item(9), 1, context, block);
        // Shown before any answer.
        EXPECT_EQ(ids(_list), (std::vector<qint64>{1, 9, 2, 3}));
        // Only the local edit is announced by now; the 3 follows with the server's answer.
        EXPECT_EQ(_recorder.operations(), std::vector<qint64>{6});
        return started;
    });
    EXPECT_EQ(call.error, 0);
    EXPECT_EQ(call.ope, 3);
    EXPECT_EQ(_server.lastRequest().formField("index"), "1");
    ASSERT_EQ(_recorder.events.size(), 2u);
    EXPECT_EQ(_recorder.events[0].message, "");
    EXPECT_EQ(_recorder.events[0].params, item(9));
    EXPECT_EQ(_recorder.events[1].ope, 3);
    EXPECT_TRUE(_recorder.events[1].params.isNil());
    PagedList restored;
    restored.loadCache();
    EXPECT_EQ(ids(restored), (std::vector<qint64>{1, 9, 2, 3})) << "saved once the server agreed";
}

TEST_F(ListChangeTest, AnAddTheServerRefusesLeavesTheList)
{
    // The reply's code becomes the error that both the block and the delegate see, and the item
    // put in at index 3 is taken out again.
    _changeReplies["/add.do"] = R"({"code": 40001, "msg": "名称重复"})";
    const BlockCall call = finished(
        [this](QObject *context, auto block) { return _list.addItem(item(9), 3, context, block); });
    EXPECT_EQ(call.error, 40001);
    EXPECT_EQ(ids(_list), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(_recorder.events.back().error, 40001);
    EXPECT_EQ(_recorder.events.back().ope, 3);
    EXPECT_EQ(_recorder.events.back().message, "名称重复");

    // On an empty list the status goes back to empty as well.
    PagedList other;
    other.setFilter("other");
    ASSERT_EQ(refreshed(other), 0);
    ASSERT_EQ(other.status(), ZQListData::kStatusEmpty);
    std::vector<BlockCall> calls;
    ASSERT_TRUE(other.addItem(item(1), 0, &_context, recordInto(&calls)));
    EXPECT_EQ(other.status(), ZQListData::kStatusHasItems);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(other.status(), ZQListData::kStatusEmpty);
    EXPECT_TRUE(other.list()->isEmpty());
    PagedList restored;
    restored.setFilter("other");
    EXPECT_TRUE(restored.list()->isEmpty());
}

TEST_F(ListChangeTest, RemovalsTakeTheItemOutOnlyWhenTheServerAgrees)
{
    _changeReplies["/remove.do"] = R"({"code": 7, "msg": "不能删除"})";
    BlockCall call = finished(
        [this](QObject *context, auto block) { return _list.removeItem(1, context, block); });
    EXPECT_EQ(call.error, 7);
    EXPECT_EQ(ids(_list), (std::vector<qint64>{1, 2, 3}));
    // The event carries the index, not the item's id: index 1 is the item with id 2.
    EXPECT_EQ(_recorder.events.back().params, sys::Value(1));

    _changeReplies.clear();
    call = finished(
        [this](QObject *context, auto block) { return _list.removeItem(1, context, block); });
    EXPECT_EQ(call.error, 0);
    EXPECT_EQ(ids(_list), (std::vector<qint64>{1, 3}));
    const Event &removed = _recorder.events.back();
    EXPECT_EQ(removed.ope, 4);
    EXPECT_EQ(removed.params, sys::Value(1));
    EXPECT_TRUE(removed.message.isNull());
    EXPECT_EQ(_server.lastRequest().formField("index"), "1");

    // An index outside the list removes nothing; removing the rest empties the list.
    finished([this](QObject *context, auto block) { return _list.removeItem(5, context, block); });
    // The request for index 5 still runs to its end and answers its block; only the list stays as
    // it was.
    EXPECT_EQ(_list.list()->count(), 2);
    finished([this](QObject *context, auto block) { return _list.removeItem(0, context, block); });
    EXPECT_EQ(_list.status(), ZQListData::kStatusHasItems);
    finished([this](QObject *context, auto block) { return _list.removeItem(0, context, block); });
    EXPECT_EQ(_list.status(), ZQListData::kStatusEmpty);
    PagedList restored;
    restored.loadCache();
    EXPECT_EQ(restored.status(), ZQListData::kStatusEmpty);
}

TEST_F(ListChangeTest, ASaveAnnouncesTheLocalEditThenTheServersAnswer)
{
    const BlockCall call = finished(
        [this](QObject *context, auto block) { return _list.saveItem(2, context, block); });
    EXPECT_EQ(call.ope, 5);
    ASSERT_EQ(_recorder.events.size(), 2u);
    EXPECT_EQ(_recorder.events[0].ope, 6);
    EXPECT_TRUE(_recorder.events[0].message.isNull());
    // The 6 of a save has no params, unlike that of an add, which carries the new item.
    EXPECT_TRUE(_recorder.events[0].params.isNil());
    EXPECT_EQ(_recorder.events[1].ope, 5);
    EXPECT_EQ(_server.lastRequest().path, "/save.do");
}

TEST_F(ListChangeTest, AChangeIsRefusedWhileAnotherRuns)
{
    struct Case {
        qint32 running;
        qint32 attempt;
        QString text;
    };
    // The text depends on the change that is running, not on the one attempted: during a removal,
    // an add and a save get the same text.
    const Case cases[] = {
        {4, 3, ZQListData::kRemoveBusyText},
        {4, 5, ZQListData::kRemoveBusyText},
        {5, 4, ZQListData::kSaveBusyText},
        {5, 3, ZQListData::kSaveBusyText},
        {3, 3, ZQListData::kAddBusyText},
        {3, 4, ZQListData::kAddBusyText},
    };
    auto start = [this](qint32 ope, ZQListData::OperationCallback block) {
        switch (ope) {
        case 3:
            return _list.addItem(item(50), 0, &_context, std::move(block));
        case 4:
            return _list.removeItem(2, &_context, std::move(block));
        default:
            return _list.saveItem(2, &_context, std::move(block));
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.running << " then " << c.attempt);
        // A held operation stays unfinished until its task is completed by hand, so the second
        // change is sure to meet a running one.
        _list.held = {c.running};
        std::vector<BlockCall> runningCalls, refusedCalls;
        ASSERT_TRUE(start(c.running, recordInto(&runningCalls)));
        // Counted after the start, because adds and saves announce their local edit at once. The
        // ids are taken here for the same reason: a running add already shows item 50.
        const size_t before = _recorder.events.size();
        const auto items = ids(_list);
        EXPECT_FALSE(start(c.attempt, recordInto(&refusedCalls)));
        ASSERT_EQ(_recorder.events.size(), before + 1);
        const Event &refusal = _recorder.events.back();
        EXPECT_EQ(refusal.error, -2);
        EXPECT_EQ(refusal.ope, c.attempt);
        EXPECT_EQ(refusal.message, c.text);
        // A refused add hands back its item, the other two their index.
        EXPECT_EQ(refusal.params, c.attempt == 3 ? item(50) : sys::Value(2));
        EXPECT_EQ(ids(_list), items) << "a refused change changes nothing";
        // The running change ends; only its own block hears of it.
        _list.heldTasks[c.running]->TaskCompleted(0, sys::Value());
        // No wait is needed: completing the task answers the block before the call returns.
        EXPECT_EQ(runningCalls.size(), 1u);
        EXPECT_TRUE(refusedCalls.empty());
        _list.held.clear();
    }
}

TEST_F(ListChangeTest, ARunningGetMoreDoesNotHoldChangesBack)
{
    _list.held = {2};
    _list.getMore();
    ASSERT_TRUE(_list.isOperation(2));
    // The save starts and the get more keeps running, whereas an add cancels a running refresh.
    EXPECT_TRUE(_list.saveItem(0));
    EXPECT_TRUE(_list.isOperation(2));
}

TEST_F(ListChangeTest, AnAddWhileARefreshRunsStopsTheRefreshSilently)
{
    _list.held = {1};
    std::vector<BlockCall> refreshCalls, addCalls;
    _list.refresh(&_context, recordInto(&refreshCalls));
    // Keeps hold of the task so that its cancel count can be read after the list has stopped it.
    const auto refreshTask = _list.heldTasks[1];
    ASSERT_TRUE(_list.addItem(item(9), 0, &_context, recordInto(&addCalls)));
    EXPECT_FALSE(_list.isOperation(1));
    EXPECT_EQ(refreshTask->cancels, 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !addCalls.empty(); }));
    EXPECT_EQ(_recorder.operations(), (std::vector<qint64>{6, 3}));
    EXPECT_TRUE(refreshCalls.empty());
    EXPECT_EQ(ids(_list), (std::vector<qint64>{9, 1, 2, 3}));

    // The stopped refresh's block waits for the next refresh.
    _list.held.clear();
    _list.refresh();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !refreshCalls.empty(); }));
    EXPECT_EQ(refreshCalls.size(), 1u);
}

TEST_F(ListChangeTest, ARefusedChangeLeavesARunningRefreshAlone)
{
    // The refresh starts without stopping the removal, and the removal is why the add is refused.
    // The busy check must come before the add cancels the refresh; in the other order a refused
    // add would still cost the list its refresh.
    _list.held = {1, 4};
    ASSERT_TRUE(_list.removeItem(0));
    _list.refresh();
    ASSERT_TRUE(_list.isOperation(1));
    EXPECT_FALSE(_list.addItem(item(1), 0));
    EXPECT_TRUE(_list.isOperation(1));
    EXPECT_EQ(_list.heldTasks[1]->cancels, 0);
}

TEST_F(ListChangeTest, EveryBlockOfARefreshOrGetMoreAskedWhileOneRunsIsAnswered)
{
    std::vector<BlockCall> first, second, late;
    const int requests = _server.requestCount();
    _list.refresh(&_context, recordInto(&first));
    _list.refresh(&_context, recordInto(&second));
    {
        // This object is destroyed before the event loop runs again, so its block has no context
        // left when the answer comes.
        QObject gone;
        _list.refresh(&gone, recordInto(&late));
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return !first.empty() && !second.empty(); }));
    EXPECT_EQ(_server.requestCount(), requests + 1) << "one request for the three asks";
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_TRUE(late.empty()) << "a block whose context is gone is dropped";
    EXPECT_EQ(_recorder.operations(), std::vector<qint64>{1});

    page("2", okPage(R"({"list": [{"id": 4}], "has_more": false})"));
    first.clear();
    second.clear();
    _list.getMore(&_context, recordInto(&first));
    _list.getMore(&_context, recordInto(&second));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !first.empty() && !second.empty(); }));
    EXPECT_EQ(_server.requestCount(), requests + 2);
    EXPECT_EQ(first[0].ope, 2);
    EXPECT_EQ(second[0].error, 0);
    EXPECT_EQ(ids(_list), (std::vector<qint64>{1, 2, 3, 4}));

    // A get more asked while a refresh runs does not run, and says so at once.
    _list.held = {1};
    _list.refresh();
    std::vector<BlockCall> refused;
    // Page 2 ended the list with has_more false. Setting it again leaves the running refresh as
    // the reason for the -2.
    _list.setHasMore(true);
    _list.getMore(&_context, recordInto(&refused));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].error, -2);
    EXPECT_FALSE(_list.isOperation(2));
}

TEST_F(ListChangeTest, AnAcceptedRefreshStopsRunningChangesWithoutEvents)
{
    _list.held = {3};
    ASSERT_TRUE(_list.addItem(item(9), 0));
    const auto addTask = _list.heldTasks[3];
    page("1", okPage(R"({"list": [{"id": 7}]})"));
    // The held add has already recorded its 6, which would otherwise stand before the refresh's 1.
    _recorder.events.clear();
    ASSERT_EQ(refreshed(_list), 0);
    EXPECT_EQ(addTask->cancels, 1);
    EXPECT_FALSE(_list.isOperation(3));
    EXPECT_EQ(_recorder.operations(), std::vector<qint64>{1});
    // The new page replaces the whole list, including the 9 that the server had not confirmed.
    EXPECT_EQ(ids(_list), std::vector<qint64>{7});
    // A late completion of the stopped add reaches nobody.
    addTask->TaskCompleted(0, sys::Value());
    EXPECT_EQ(_recorder.operations(), std::vector<qint64>{1});
}
