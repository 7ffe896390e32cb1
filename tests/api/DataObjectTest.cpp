/*
 * Exercises the data objects without a network: refresh and its outcomes, observers, the cache
 * file and its freshness, the registry and the person object. A test puts a ManualTask into
 * TestData's `fill`; refresh() passes its queue to `fill`, and the task's completion, at once or
 * when the test calls it, ends the run and informs the completion block and the observers. Cache
 * files belong to the signed-in account and are written through a queue, so a test signs in first
 * and drains the queue before it looks at the disk.
 */
#include "api/ApiTestSupport.h"

#include "api/Common.h"
#include "api/JsonUtils.h"
#include "api/TaskQueue.h"
#include "api/ZQDataFactory.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQPerson.h"
#include "api/ZQSimpleCacheData.h"
#include "api/ZQUserAccount.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/FileWriteQueue.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A task that starts when asked and completes when the test says so.
class ManualTask : public TaskItem {
public:
    // With completeAtOnce the completion runs before this returns, so a whole refresh is over by
    // the time refresh() returns and the test needs no waiting. Otherwise the run stays open until
    // the test calls TaskCompleted itself.
    qint64 DoTask() override
    {
        ++starts;
        if (completeAtOnce)
            TaskCompleted(code, result);
        return 77;
    }
    // Just counts and does not complete the task, so a test can still deliver a late completion to
    // a run that was cancelled.
    void CancelTask() override { ++cancels; }

    int starts = 0;
    int cancels = 0;
    bool completeAtOnce = false;
    // `code` and `result` are used by completeAtOnce alone; a test that completes by hand passes
    // its own values.
    qint64 code = 0;
    sys::Value result;
};

// A task that finishes inside its own start with the given outcome. It is still counted in
// `starts`, so tests can tell whether it was ever run.
std::shared_ptr<ManualTask> immediateTask(qint64 code, const sys::Value &result)
{
    auto task = std::make_shared<ManualTask>();
    task->completeAtOnce = true;
    task->code = code;
    task->result = result;
    return task;
}

// The shape of a server reply: the outcome in "code", the text for the user in "msg", the payload
// in "data".
sys::Value envelope(qint64 code, const char *msg, const sys::Value &data)
{
    return sys::Value(sys::Dictionary::create({{"code", code}, {"msg", msg}, {"data", data}}));
}

struct Event {
    ZQData *data;
    qint64 error;
    qint64 ope;
    QString message;
};

// An observer that records events and may act during a pass.
struct Observer : ZQDataDelegate {
    // The event is stored before onEvent runs, so whatever the callback sets off finds this event
    // already recorded. The result value is not kept; tests that need it take it from the
    // completion block.
    void dataEvent(
        ZQData *data, qint64 error, qint64 ope, const QString &message, const sys::Value &) override
    {
        events.push_back({data, error, ope, message});
        if (onEvent)
            onEvent();
    }
    std::vector<Event> events;
    std::function<void()> onEvent;
};

// A simple data object whose refresh tasks and cache key the test chooses.
class TestData : public ZQSimpleCacheData {
public:
    using ZQSimpleCacheData::ZQSimpleCacheData;
    QString getCacheKey() const override { return cacheKey; }
    qint64 dataCacheTime() const override { return cacheTime; }
    // Tests for null and not for empty, so an object whose test sets no type keeps the type of its
    // base class.
    QString getType() const override { return type.isNull() ? ZQSimpleData::getType() : type; }
    // The return value decides whether a broadcast goes on: true ends the walk at this object.
    bool messageHandle(const sys::Value &message, const sys::Value &) override
    {
        received.push_back(message);
        return stopBroadcast;
    }

    // Adds the tasks of one run to its queue and is called anew for every run. Left unset, the
    // queue gets no task from here.
    std::function<void(TaskQueue *)> fill;
    QString cacheKey;
    qint64 cacheTime = 0;
    bool freshnessCheck = false;
    QString type;
    bool stopBroadcast = false;
    std::vector<sys::Value> received;

protected:
    void doRefreshOperation(TaskQueue *queue) override
    {
        if (fill)
            fill(queue);
    }
    // Without freshnessCheck the tasks go straight into the queue and the age of the saved copy
    // plays no part. With it, the base class prepares the queue, so its cache-time check is what
    // the test exercises.
    void prepareRefreshQueue(TaskQueue *queue) override
    {
        if (freshnessCheck)
            ZQSimpleCacheData::prepareRefreshQueue(queue);
        else
            doRefreshOperation(queue);
    }
};

class DataObjectTest : public apitest::FreshAppTest { };

}  // namespace

TEST_F(DataObjectTest, AnObserverIsListedOnceAndHearsEachEventOnce)
{
    TestData data;
    Observer a;
    data.addDelegate(&a);
    data.addDelegate(&a);
    // The second addDelegate of the same observer is dropped. Two entries would mean two calls per
    // event.
    EXPECT_EQ(data.delegates().size(), 1u);
    data.invokeDelegateWithError(0, 1, QString(), sys::Value());
    EXPECT_EQ(a.events.size(), 1u);
    EXPECT_EQ(a.events[0].data, &data);
    EXPECT_TRUE(data.containsDelegate(&a));
    data.removeDelegate(&a);
    EXPECT_FALSE(data.containsDelegate(&a));
    EXPECT_TRUE(data.delegates().empty()) << "outside a pass the entry goes at once";
}

TEST_F(DataObjectTest, ChangesDuringAPassFollowTheMarkRules)
{
    TestData data;
    // The list starts as first, self, last. During the pass `last` is removed and added back,
    // `late` is appended and `self` takes itself out, and yet all four are called exactly once.
    // Afterwards first, last and late remain, which is the 3 checked below.
    Observer first, self, last, late;
    // `self` leaves during its own callback; the ones behind it still hear this event.
    self.onEvent = [&] { data.removeDelegate(&self); };
    // `first` removes and re-adds `last`, and adds `late`, who is called in this same pass.
    first.onEvent = [&] {
        data.removeDelegate(&last);
        data.addDelegate(&last);
        data.addDelegate(&late);
    };
    data.addDelegate(&first);
    data.addDelegate(&self);
    data.addDelegate(&last);
    data.invokeDelegateWithError(0, 3, QString(), sys::Value());
    EXPECT_EQ(self.events.size(), 1u);
    EXPECT_EQ(last.events.size(), 1u);
    EXPECT_EQ(late.events.size(), 1u) << "appended during the pass, called in it";
    EXPECT_FALSE(data.containsDelegate(&self));
    EXPECT_TRUE(data.containsDelegate(&last));
    // The flag has to be down again after the pass, because removal works differently while it is
    // up: an entry then stays in the list until the end of the pass.
    EXPECT_FALSE(data.bIsCallbacking());
    EXPECT_EQ(data.delegates().size(), 3u) << "the removed entry went at the end of the pass";

    // An observer removed by another before its turn is not called.
    first.onEvent = [&] { data.removeDelegate(&last); };
    data.invokeDelegateWithError(0, 4, QString(), sys::Value());
    // Still the one event from the first pass: removed before its turn and not added back, `last`
    // misses the second.
    EXPECT_EQ(last.events.size(), 1u);
}

TEST_F(DataObjectTest, ADestroyedObserverIsSkipped)
{
    TestData data;
    Observer stays;
    {
        // Goes out of scope without removeDelegate(), and stands ahead of `stays` in the list, so
        // skipping it must not end the walk.
        Observer gone;
        data.addDelegate(&gone);
        data.addDelegate(&stays);
    }
    data.invokeDelegateWithError(0, 1, QString(), sys::Value());
    EXPECT_EQ(stays.events.size(), 1u);
    // The entry of the destroyed observer no longer counts, though nobody removed it by hand.
    EXPECT_EQ(data.delegates().size(), 1u);
}

TEST_F(DataObjectTest, RefreshStoresTheRepliesDataCachesItAndTellsEveryone)
{
    apitest::restartApp();
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // Gives the cache a home: the file checked below lies in a folder named after person id 42.
    account->loginWithPerson(42, "tok", 1, nullptr, "S", 1);
    TestData data;
    data.cacheKey = "simple";
    // Completed by hand further down, so that the second refresh() really meets a run in progress.
    auto task = std::make_shared<ManualTask>();
    data.fill = [task](TaskQueue *q) { q->addTaskItem(task); };
    Observer observer;
    data.addDelegate(&observer);

    std::vector<qint64> firstBlock, secondBlock;
    data.refresh(&data,
        [&](ZQSimpleData *, qint64 e, qint64, const sys::Value &) { firstBlock.push_back(e); });
    // Sends nothing new but takes over the completion: the run that is already open reports to
    // this block and no longer to the first.
    data.refresh(&data, [&](ZQSimpleData *, qint64 e, qint64 ope, const sys::Value &result) {
        secondBlock.push_back(e);
        EXPECT_EQ(ope, 1);
        EXPECT_EQ(result["code"], sys::Value(0));
    });
    EXPECT_EQ(task->starts, 1) << "a second refresh while one runs sends nothing";
    EXPECT_TRUE(data.isRefreshing());

    // The run ends inside this call, so the checks below can follow without waiting.
    task->TaskCompleted(0, envelope(0, "", sys::Value(sys::Dictionary::create({{"n", 5}}))));
    EXPECT_FALSE(data.isRefreshing());
    EXPECT_TRUE(firstBlock.empty()) << "the later block replaced the first";
    EXPECT_EQ(secondBlock, std::vector<qint64>{0});
    ASSERT_EQ(observer.events.size(), 1u);
    EXPECT_EQ(observer.events[0].error, 0);
    EXPECT_EQ(observer.events[0].ope, 1);
    EXPECT_TRUE(observer.events[0].message.isNull())
        << "a success with an empty msg carries no failure text";
    EXPECT_EQ(data.data()->value("n"), sys::Value(5));

    const QString path = sys::AppHome::documents() + "/42/simple";
    sys::FileWriteQueue::shared().drain();  // cache files are written off the caller's thread
    ASSERT_TRUE(QFile::exists(path));
    // A second object with the same key and no data of its own, so the 5 can only have come from
    // the file.
    TestData reloaded;
    reloaded.cacheKey = "simple";
    reloaded.loadCache();
    EXPECT_EQ(reloaded.data()->value("n"), sys::Value(5));
}

TEST_F(DataObjectTest, RefreshOutcomesTable)
{
    const sys::Value okDict = envelope(0, "done", sys::Value(sys::Dictionary::create({{"n", 2}})));
    // Data starts with n = 1, and only a successful reply whose "data" is a dictionary changes it,
    // here to 2. A failure carries the server's msg; a reply dictionary without one gets the
    // general network text; with no reply at all the message stays null.
    const struct {
        const char *name;
        bool addTask;
        qint64 code;
        sys::Value result;
        qint64 expectedError;
        QString expectedMessage;
        qint64 expectedN;
    } cases[] = {
        {"no task: success at once", false, 0, {}, 0, QString(), 1},
        {"success keeps the server's own message", true, 0, okDict, 0, "done", 2},
        {"data that is an array leaves data", true, 0,
            envelope(0, "", sys::Value(sys::Array::create({1}))), 0, QString(), 1},
        {"data that is a text leaves data", true, 0, envelope(0, "", sys::Value("x")), 0, QString(),
            1},
        {"failure with the server's message", true, 100003,
            envelope(100003, "号码错误", sys::Value()), 100003, "号码错误", 1},
        {"failure without a message", true, -1, sys::Value(sys::Dictionary::create({{"code", -1}})),
            -1, "现在连不上网络，请稍后重试", 1},
        {"failure without a result", true, -1, {}, -1, QString(), 1},
    };
    for (const auto &c : cases) {
        TestData data;
        // A known value to begin with, so that "leaves data" can be told from "clears data".
        data.setData(sys::Dictionary::create({{"n", 1}}));
        if (c.addTask) {
            auto task = immediateTask(c.code, c.result);
            data.fill = [task](TaskQueue *q) { q->addTaskItem(task); };
        }
        Observer observer;
        data.addDelegate(&observer);
        int blockCalls = 0;
        data.refresh(&data, [&](ZQSimpleData *, qint64 e, qint64, const sys::Value &) {
            ++blockCalls;
            EXPECT_EQ(e, c.expectedError) << c.name;
        });
        // The block runs exactly once in every outcome, also when no task was queued. Nothing
        // waits here, since all of these runs end before refresh() returns.
        EXPECT_EQ(blockCalls, 1) << c.name;
        ASSERT_EQ(observer.events.size(), 1u) << c.name;
        EXPECT_EQ(observer.events[0].error, c.expectedError) << c.name;
        EXPECT_EQ(observer.events[0].message, c.expectedMessage) << c.name;
        // QString treats null and empty as equal, so the comparison above cannot tell them apart;
        // this line does.
        EXPECT_EQ(observer.events[0].message.isNull(), c.expectedMessage.isNull()) << c.name;
        EXPECT_EQ(data.data()->value("n").toInt(), c.expectedN) << c.name;
        EXPECT_FALSE(data.isRefreshing()) << c.name;
    }
}

TEST_F(DataObjectTest, CancelRefreshReportsNothingAndAnObserverMayRefreshAgain)
{
    TestData data;
    auto first = std::make_shared<ManualTask>();
    // Captures `first` by reference, so assigning a new task to it is enough to give the next run
    // a different one.
    data.fill = [&first](TaskQueue *q) { q->addTaskItem(first); };
    Observer observer;
    data.addDelegate(&observer);
    data.refresh();
    data.cancelRefresh();
    EXPECT_EQ(first->cancels, 1);
    EXPECT_FALSE(data.isRefreshing());
    // The cancelled task reports after all, as a late answer would. Its run is over, so no
    // observer may hear of it.
    first->TaskCompleted(0, envelope(0, "", {}));
    EXPECT_TRUE(observer.events.empty()) << "a cancelled run stays silent";

    // An observer that refreshes from its event starts a new run.
    first = std::make_shared<ManualTask>();
    data.refresh();
    bool again = true;
    observer.onEvent = [&] {
        // True for the first event only, so the observer starts one more run and not one after
        // every event.
        if (std::exchange(again, false)) {
            first = std::make_shared<ManualTask>();
            data.refresh();
        }
    };
    // onEvent assigns a new task to `first` while the old one is still inside TaskCompleted. This
    // copy keeps the old task alive until that call returns.
    auto running = first;
    running->TaskCompleted(0, envelope(0, "", {}));
    // The new run was started from within the end of the old one, so the old run must not clear
    // the refreshing state after it has told its observers.
    EXPECT_TRUE(data.isRefreshing());
    EXPECT_EQ(first->starts, 1);
}

TEST_F(DataObjectTest, FreshnessSkipsTheRequestUntilTheCopyIsOlderThanItsTime)
{
    // Fixes the time, so the ages below are exact and do not depend on how fast the test runs.
    testsupport::VirtualClockScope clock(1'700'000'000);
    Common::shareInstance()->mainAccount()->loginWithPerson(8, "t", 1, nullptr, "S", 1);
    TestData data;
    data.cacheKey = "fresh";
    data.cacheTime = 60;
    data.freshnessCheck = true;
    std::vector<std::shared_ptr<ManualTask>> tasks;
    data.fill = [&tasks](TaskQueue *q) {
        tasks.push_back(
            immediateTask(0, envelope(0, "", sys::Value(sys::Dictionary::create({{"v", 1}})))));
        q->addTaskItem(tasks.back());
    };
    // Adds up starts, not tasks: a task may be queued for a run and never started because the copy
    // was fresh enough.
    const auto requests = [&tasks] {
        int started = 0;
        for (const auto &t : tasks)
            started += t->starts;
        return started;
    };

    data.refresh();  // nothing saved yet: the request runs
    EXPECT_EQ(requests(), 1);
    // The time of the refresh is kept in the data itself, and the age of the copy is measured from
    // it.
    EXPECT_EQ(data.data()->value("last_modify"), sys::Value(qint64(1'700'000'000)));

    // The advances add up to ages of 59, 60 and 61 seconds against a cacheTime of 60. At exactly
    // 60 the copy still counts as fresh, so the run ends with -2 and no request; at 61 the second
    // request goes out.
    const struct {
        double advance;
        qint64 error;
        int starts;
    } steps[] = {{59, -2, 1}, {1, -2, 1}, {1, 0, 2}};
    for (const auto &s : steps) {
        sys::Clock::advance(s.advance);
        Observer observer;
        data.addDelegate(&observer);
        // A value the refresh does not produce, so a block called with nil can be told from a
        // block that was never called.
        sys::Value blockResult = sys::Value("unset");
        data.refresh(
            &data, [&](ZQSimpleData *, qint64, qint64, const sys::Value &r) { blockResult = r; });
        ASSERT_EQ(observer.events.size(), 1u);
        EXPECT_EQ(observer.events[0].error, s.error);
        EXPECT_TRUE(observer.events[0].message.isNull());
        EXPECT_EQ(requests(), s.starts);
        if (s.error == -2) {
            EXPECT_TRUE(blockResult.isNil());
        }
        // The observer lives for one step only, and the next step expects to find no more than its
        // own.
        data.removeDelegate(&observer);
    }
}

TEST_F(DataObjectTest, CheckCacheTimeTaskOfAGoneObjectCompletesWithZero)
{
    auto queue = TaskQueue::create();
    std::shared_ptr<CheckCacheTimeTask> task;
    {
        TestData data;
        data.cacheTime = 1000;
        data.saveCache();
        task = std::make_shared<CheckCacheTimeTask>(&data);
    }
    EXPECT_EQ(task->simpleCacheData(), nullptr);
    queue->addTaskItem(task);
    queue->start();
    // Zero lets a queue go on to its next task, unlike the -2 that a fresh copy reports.
    EXPECT_EQ(task->resultError(), 0);
    EXPECT_EQ(task->taskStatus(), TaskItem::kStatusDone);
}

TEST_F(DataObjectTest, RegistryFindsLivingObjectsInOrderAndBroadcastsUntilStopped)
{
    ZQDataFactory *factory = ZQDataFactory::shareInstance();
    // The order of creation matters: lookups and broadcasts go through the objects as a, b, b2.
    auto a = std::make_unique<TestData>();
    a->type = "A";
    auto b = std::make_unique<TestData>();
    b->type = "B";
    auto b2 = std::make_unique<TestData>();
    b2->type = "B";
    EXPECT_EQ(factory->findZQDataWithType("B"), b.get());

    b->stopBroadcast = true;
    factory->boardCastMessage("B", sys::Value("hi"), sys::Value());
    EXPECT_EQ(b->received.size(), 1u);
    EXPECT_TRUE(b2->received.empty()) << "the walk stops at the first YES";
    EXPECT_TRUE(a->received.empty()) << "another type is not asked";

    // A null type addresses every object. `a` takes the message and lets it pass, `b` still stops
    // the walk, and so `b2` gets nothing this time either.
    factory->boardCastMessage(QString(), sys::Value("all"), sys::Value());
    EXPECT_EQ(a->received.size(), 1u);
    EXPECT_EQ(b2->received.size(), 0u);

    // Destroying an object takes it out of the registry, so the lookup moves on to the next one of
    // that type and finally to null.
    b.reset();
    EXPECT_EQ(factory->findZQDataWithType("B"), b2.get());
    b2.reset();
    EXPECT_EQ(factory->findZQDataWithType("B"), nullptr);
    // Compares the whole list, so it also requires that no other data object is alive in this
    // test.
    EXPECT_EQ(factory->registeredObjects(), std::vector<ZQData *>{a.get()});
}

TEST_F(DataObjectTest, UpdateDataMergesOrNests)
{
    TestData data;
    // An empty dictionary is ignored; it does not even create the key "k".
    data.updateData(sys::Dictionary::create(), "k");
    EXPECT_TRUE(data.data()->isEmpty());
    // The key is used only while the object has no data yet: {"a": 1} goes under "k". Once there
    // is data, as in the next call, the key is ignored and the entries join the top level.
    data.updateData(sys::Dictionary::create({{"a", 1}}), "k");
    EXPECT_EQ(data.data()->value("k")["a"], sys::Value(1));
    data.updateData(sys::Dictionary::create({{"b", 2}}), "k");
    EXPECT_EQ(data.data()->value("b"), sys::Value(2)) << "merged into the top level";
    EXPECT_FALSE(data.data()->value("k").dictionary()->contains("b"));
}

TEST_F(DataObjectTest, PersonLoadsItsAccountDataThroughTheRequestLayer)
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    account->loginWithPerson(77, "tok", 1, nullptr, "S", 1);
    ZQPerson *person = account->person();
    // Before anything is loaded the texts are empty and the level is 1, so callers need no check
    // for missing data.
    EXPECT_EQ(person->name(), "");
    EXPECT_EQ(person->mobile(), "");
    EXPECT_EQ(person->vipLevel(), 1);
    EXPECT_EQ(person->getCacheKey(), "person_77");

    // Without a request layer the refresh fails visibly.
    ZQPerson::setRequestTaskMaker(nullptr);
    Observer observer;
    person->addDelegate(&observer);
    person->refresh();
    ASSERT_EQ(observer.events.size(), 1u);
    // The refresh reports an error at once instead of leaving the observer waiting.
    EXPECT_EQ(observer.events[0].error, -1);

    QString askedUrl;
    // Keeps the URL the person asks for and answers on the spot. vipLevel comes as the text "3"
    // and has to be read as the number 3.
    ZQPerson::setRequestTaskMaker([&](const QString &url, const sys::DictionaryPtr &body) {
        askedUrl = url;
        EXPECT_EQ(body, nullptr);
        return immediateTask(0,
            envelope(0, "",
                sys::Value(sys::Dictionary::create(
                    {{"name", "李老师"}, {"mobile", "13800000000"}, {"vipLevel", "3"}}))));
    });
    person->refresh();
    // The maker is static and its lambda refers to a local of this test, so it has to be cleared
    // before that local goes away.
    ZQPerson::setRequestTaskMaker(nullptr);
    EXPECT_EQ(askedUrl, ZQDeployEnv::sharedInstance()->hostOrgApi() + "/service/getAccountData.do");
    EXPECT_EQ(person->name(), "李老师");
    EXPECT_EQ(person->vipLevel(), 3);
    sys::FileWriteQueue::shared().drain();
    EXPECT_TRUE(QFile::exists(sys::AppHome::documents() + "/77/person_77"));

    // A screen's own instance for the same person reads the cache; one for another person
    // has no cache.
    ZQPerson own(77);
    EXPECT_EQ(own.mobile(), "13800000000");
    ZQPerson other(78);
    // The signed-in account is 77, so a person with id 78 gets no cache key and cannot pick up the
    // data of 77.
    EXPECT_TRUE(other.getCacheKey().isNull());
    EXPECT_EQ(other.name(), "");

    // With person id 0 there is nothing to ask.
    person->setPersonID(0);
    int calls = 0;
    ZQPerson::setRequestTaskMaker([&](const QString &, const sys::DictionaryPtr &) {
        // Counts in the maker itself, so even a task that is built and never started would be
        // noticed.
        ++calls;
        return immediateTask(0, {});
    });
    person->refresh();
    ZQPerson::setRequestTaskMaker(nullptr);
    EXPECT_EQ(calls, 0);
    // `person` belongs to the account and outlives this function, while the observer is a local.
    person->removeDelegate(&observer);
}
