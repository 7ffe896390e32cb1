/*
 * Runs APITask objects in a TaskQueue through the shared APIManager, wired as at the app's
 * start-up but with the hosts on a local server. Starting a queue sends the request of its first
 * task; success moves on to the next task and an error ends the run, after which the delegate gets
 * the error and the start parameter. A running task's taskId is its request's id in APIManager,
 * which shows whether cancelling or dropping a queue frees that request. Further tests cover the
 * account behind the requests: its lifetime, a person's refresh and a forced sign-out.
 */
#include "api/APITask.h"
#include "api/APIAccount.h"
#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/ApiTestSupport.h"
#include "api/Common.h"
#include "api/CustomURLCache.h"
#include "api/DeployConfig.h"
#include "api/TaskQueue.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

const QString kTaskElsewhere = QStringLiteral("检测到您的账号在其他设备上登录，请注意账号安全");

// The outcome of one run. The result is copied when the run ends, because the same queue may be
// started again later.
struct Finish {
    qint64 error = 0;
    sys::Value param;
    sys::Value result;
};

// Records how each run of a queue ended and what the queue's result was at that moment.
struct QueueWatcher : TaskQueueDelegate {
    void taskQueueFinished(TaskQueue *queue, const sys::Value &param, qint64 error) override
    {
        finishes.push_back({error, param, queue->result()});
    }
    std::vector<Finish> finishes;
};

// Notes only the operation of each event the account sends, so a sign-out reported twice would
// leave two entries.
struct AccountObserver : ZQDataDelegate {
    void dataEvent(ZQData *, qint64, qint64 ope, const QString &, const sys::Value &) override
    {
        operations.push_back(ope);
    }
    std::vector<qint64> operations;
};

// The request layer wired as the app's start-up wires it, with every host on a local server.
class APITaskTest : public apitest::WiredAppTest {
protected:
    void SetUp() override
    {
        apitest::WiredAppTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the routes would be set on a server that may not have started.
        if (HasFatalFailure())
            return;
        _server.routeReply(
            "", "/ok.do", Reply::json(R"({"code": 0, "msg": "好", "data": {"v": 1}})"));
        Reply slow = Reply::json(R"({"code": 0, "data": {"slow": 1}})");
        // Keeps the request open long enough to cancel it or drop its queue.
        slow.delayMs = 300;
        _server.routeReply("", "/slow.do", slow);
    }

    // Gives a full URL on the organisation host. A bare path passed to a task would be joined to
    // the account's API host instead.
    QString org(const QString &path) const
    {
        return ZQDeployEnv::sharedInstance()->hostOrgApi() + path;
    }
    ZQUserAccount *account() const { return Common::shareInstance()->mainAccount(); }
    void signIn(const QString &token)
    {
        account()->loginWithPerson(
            42, token, ZQUserAccount::kAccountTypeEmployee, nullptr, QStringLiteral("Sun"), 4);
    }
    // A cancelled request ends on the server either as a reply sent or as an abandoned exchange,
    // so both are counted.
    bool exchangesOver(int count) const
    {
        return _server.repliesSent() + _server.abandonedCount() >= count;
    }
};

}  // namespace

TEST_F(APITaskTest, ARelativePostIsSignedWithTheSignedInAccountAndTheCommonValues)
{
    signIn(QStringLiteral("tok-42"));
    QueueWatcher watcher;
    auto queue = TaskQueue::create();
    queue->setDelegate(&watcher);
    _server.routeReply("POST", "/app/service/x.do", Reply::json(R"({"code": 0, "data": {}})"));
    auto task = APITask::initWithAPI(
        QStringLiteral("/service/x.do"), sys::Dictionary::create({{"next_cursor", "1"}}));
    queue->addTaskItem(task);
    queue->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !watcher.finishes.empty(); }));

    const RecordedRequest &request = _server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/app/service/x.do") << "a path joins the account's API host";
    EXPECT_EQ(request.formField("next_cursor"), "1");
    EXPECT_EQ(request.formField("auth_token"), "tok-42");
    // The signed text is put together by hand instead of through APIManager: token, the path
    // "/app/service/x.do" without its slashes, timestamp and app key. With this token it starts
    // "tok-42appservicex.do".
    const QString timestamp = request.formField("timestamp");
    const QByteArray signed_
        = (QStringLiteral("tok-42") + "appservicex.do" + timestamp + DeployConfig::appKey())
              .toUtf8();
    EXPECT_EQ(request.formField("signature"),
        QString::fromLatin1(QCryptographicHash::hash(signed_, QCryptographicHash::Md5).toHex()));
    const Common *common = Common::shareInstance();
    EXPECT_EQ(request.formField("version"), common->app_version());
    EXPECT_EQ(request.formField("api"), common->api_version());
    EXPECT_EQ(request.formField("uuid"), common->device_uuid());
    EXPECT_EQ(request.formField("channel"), common->app_channel());
    EXPECT_EQ(request.formField("platform"), common->system_name());
    EXPECT_FALSE(common->device_uuid().isEmpty());
    EXPECT_NE(task->taskId(), 0);
    EXPECT_EQ(watcher.finishes[0].error, 0);
    // The default of -1 makes a missing "code" fail the check instead of passing as 0.
    EXPECT_EQ(watcher.finishes[0].result["code"].toInt(-1), 0) << "the whole envelope";
}

TEST_F(APITaskTest, TheAccountIsOneObjectForItsLifeAndNoneAfterIt)
{
    const std::shared_ptr<APIAccount> first = APIAccountSource::curAccount();
    ASSERT_TRUE(first);
    // Repeated calls must hand out the same object, since requests are matched to their account
    // through it.
    EXPECT_EQ(first, APIAccountSource::curAccount());
    EXPECT_EQ(first, account()->apiAccount());
    signIn(QStringLiteral("tok-1"));
    EXPECT_EQ(first->authToken(), "tok-1");
    EXPECT_EQ(first->hostUrl(), ZQDeployEnv::sharedInstance()->hostIApi());
    const std::weak_ptr<APIAccount> weak = first;
    // A restart destroys the account; requests of the old one must not find it.
    apitest::restartApp();
    // The test still holds the object, so it outlives the account it spoke for. From then on it
    // has to answer as signed out, with a null token.
    EXPECT_FALSE(first->isLogin());
    EXPECT_TRUE(first->authToken().isNull());
    EXPECT_NE(APIAccountSource::curAccount(), first);
}

TEST_F(APITaskTest, AGetThenAFailingPostEndTheRunAndTheThirdNeverGoesOut)
{
    _server.routeReply(
        "POST", "/fail.do", Reply::json(R"({"code": 40001, "msg": "课程已下架", "data": {}})"));
    QueueWatcher watcher;
    auto queue = TaskQueue::create();
    queue->setDelegate(&watcher);
    // Without a second argument the task sends a GET. With one, even nullptr, it sends a POST, as
    // the recorded methods below confirm.
    auto first = APITask::initWithAPI(org("/ok.do"));
    auto second = APITask::initWithAPI(org("/fail.do"), nullptr);
    auto third = APITask::initWithAPI(org("/ok.do"), nullptr);
    queue->addTaskItem(first);
    queue->addTaskItem(second);
    queue->addTaskItem(third);
    // The start parameter is not sent anywhere; it comes back unchanged in the finish call.
    queue->start(sys::Value(7));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !watcher.finishes.empty(); }));

    ASSERT_EQ(watcher.finishes.size(), 1u);
    EXPECT_EQ(watcher.finishes[0].error, 40001);
    EXPECT_EQ(watcher.finishes[0].param, sys::Value(7));
    EXPECT_EQ(watcher.finishes[0].result["msg"].toString(), "课程已下架");
    // The third task would have made this three.
    ASSERT_EQ(_server.requestCount(), 2);
    EXPECT_EQ(_server.requests()[0].method, "GET");
    EXPECT_EQ(_server.requests()[1].method, "POST");
    EXPECT_EQ(first->taskStatus(), TaskItem::kStatusDone);
    // The failed task goes back to waiting and so can run again, yet it keeps its error code. The
    // third was never started and only looks the same by its status.
    EXPECT_EQ(second->taskStatus(), TaskItem::kStatusWaiting);
    EXPECT_EQ(third->taskStatus(), TaskItem::kStatusWaiting);
    EXPECT_EQ(second->resultError(), 40001);
}

TEST_F(APITaskTest, ATransportFailureEndsTheRunWithANegativeCode)
{
    _server.routeReply("", "/drop.do", Reply::drop());
    QueueWatcher watcher;
    auto queue = TaskQueue::create();
    queue->setDelegate(&watcher);
    queue->addTaskItem(APITask::initWithAPI(org("/drop.do"), nullptr));
    queue->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !watcher.finishes.empty(); }));
    // Only the sign is checked: a negative code marks a failure on the way, as opposed to the
    // positive codes a server sends.
    EXPECT_LT(watcher.finishes[0].error, 0);
}

TEST_F(APITaskTest, ACancelledRunNeverCompletesAndFreesItsRequest)
{
    QueueWatcher watcher;
    auto queue = TaskQueue::create();
    queue->setDelegate(&watcher);
    auto task = APITask::initWithAPI(org("/slow.do"), nullptr);
    queue->addTaskItem(task);
    queue->start();
    // Kept now because cancelling the queue sets the task's id back to 0.
    const qint64 requestId = task->taskId();
    ASSERT_TRUE(APIManager::shareInstance()->hasRequestTask(requestId));
    // Waits until the server has the request, so the cancel hits an exchange under way and not one
    // that was never sent.
    ASSERT_TRUE(testsupport::waitUntil([&] { return _server.requestCount() == 1; }));
    queue->cancelQueue();
    EXPECT_FALSE(APIManager::shareInstance()->hasRequestTask(requestId));
    EXPECT_EQ(task->taskStatus(), TaskItem::kStatusWaiting);
    EXPECT_EQ(task->taskId(), 0);

    // A later request that completes is the barrier: the cancelled one had its chance first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return exchangesOver(1); }));
    QueueWatcher after;
    auto barrier = TaskQueue::create();
    barrier->setDelegate(&after);
    barrier->addTaskItem(APITask::initWithAPI(org("/ok.do"), nullptr));
    barrier->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !after.finishes.empty(); }));
    // The barrier has its own watcher, so an entry here could come only from the cancelled run.
    EXPECT_TRUE(watcher.finishes.empty());

    // A cancelled queue can run again: the task sends a new request.
    queue->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !watcher.finishes.empty(); }));
    EXPECT_EQ(watcher.finishes[0].error, 0);
    EXPECT_EQ(watcher.finishes[0].result["data"]["slow"].toInt(), 1);
}

TEST_F(APITaskTest, ADroppedQueueTakesItsRequestWithIt)
{
    qint64 requestId = 0;
    {
        // The inner scope ends the task, the queue and the watcher in that order, so the watcher
        // outlives the queue that points to it. The id is copied out beforehand because the task
        // is gone afterwards.
        QueueWatcher watcher;
        auto queue = TaskQueue::create();
        queue->setDelegate(&watcher);
        auto task = APITask::initWithAPI(org("/slow.do"), nullptr);
        queue->addTaskItem(task);
        queue->start();
        requestId = task->taskId();
        ASSERT_TRUE(APIManager::shareInstance()->hasRequestTask(requestId));
    }
    EXPECT_FALSE(APIManager::shareInstance()->hasRequestTask(requestId))
        << "its place in the request queue is free again";
}

TEST_F(APITaskTest, APersonRefreshesThroughTheRequestQueue)
{
    signIn(QStringLiteral("tok-p"));
    _server.routeReply("POST", "/service/getAccountData.do",
        Reply::json(R"({"code": 0, "data": {"name": "孙老师", "mobile": "13800000000"}})"));
    ZQPerson *person = account()->person();
    bool called = false;
    // Starts at -1 so that the 0 checked below must have come from the callback.
    qint64 error = -1;
    QObject context;
    person->refresh(&context, [&](ZQSimpleData *, qint64 e, qint64, const sys::Value &) {
        called = true;
        error = e;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return called; }));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(person->name(), "孙老师");
    EXPECT_EQ(_server.lastRequest().formField("auth_token"), "tok-p");
    EXPECT_EQ(_server.lastRequest().method, "POST");
}

TEST_F(APITaskTest, SignedInElsewhereSignsTheAccountOutAndFailsItsOtherRequests)
{
    signIn(QStringLiteral("tok-k"));
    AccountObserver observer;
    account()->addDelegate(&observer);
    Reply kicked = Reply::json(R"({"code": 900006, "msg": "已在别处登录"})");
    // Answered after 100 ms, while the other request is still waiting for its 800 ms, so the
    // sign-out catches that one in flight.
    kicked.delayMs = 100;
    _server.routeReply("", "/kick.do", kicked);
    Reply late = Reply::json(R"({"code": 0, "data": {}})");
    late.delayMs = 800;
    _server.routeReply("", "/late.do", late);

    // The start-up wiring installs the app's URL cache; an answer kept for this account must
    // not outlive its sign-out.
    CustomURLCache *cache = CustomURLCache::sharedURLCache();
    ASSERT_EQ(cache, CustomURLCache::standardURLCache());
    URLRequest listRequest;
    listRequest.url = QUrl(org("/list.do?page=1"));
    CachedURLResponse answer;
    answer.url = listRequest.url;
    answer.data = R"({"code": 0, "data": {"list": [1]}})";
    cache->storeCachedResponse(answer, listRequest);
    // Makes sure the answer really was stored; otherwise finding it missing at the end would prove
    // nothing.
    ASSERT_TRUE(cache->cachedResponseForRequest(listRequest).has_value());

    QueueWatcher kickWatcher;
    auto kickQueue = TaskQueue::create();
    kickQueue->setDelegate(&kickWatcher);
    kickQueue->addTaskItem(APITask::initWithAPI(org("/kick.do"), nullptr));
    QueueWatcher lateWatcher;
    auto lateQueue = TaskQueue::create();
    lateQueue->setDelegate(&lateWatcher);
    lateQueue->addTaskItem(APITask::initWithAPI(org("/late.do"), nullptr));
    // The two queues know nothing of each other. The late one fails only because its request
    // belongs to the account that is being signed out.
    lateQueue->start();
    kickQueue->start();

    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !kickWatcher.finishes.empty() && !lateWatcher.finishes.empty(); }));
    // One event, although two requests fail with this code.
    EXPECT_EQ(observer.operations, std::vector<qint64>{900006});
    EXPECT_FALSE(account()->isLogin());
    EXPECT_TRUE(account()->authToken().isEmpty());
    for (const Finish &finish : {kickWatcher.finishes[0], lateWatcher.finishes[0]}) {
        EXPECT_EQ(finish.error, 900006);
        // Both results carry the fixed text, including the one for which the server had sent a
        // message of its own.
        EXPECT_EQ(finish.result["msg"].toString(), kTaskElsewhere);
    }
    // The account file goes through the file write queue, behind any save still on its way.
    sys::FileWriteQueue::shared().drain();
    EXPECT_FALSE(QFile::exists(sys::AppHome::documents() + "/user_account_main"));
    // This is the same request that found its answer before the sign-out, so the cache must have
    // been cleared in between.
    EXPECT_FALSE(cache->cachedResponseForRequest(listRequest).has_value());
    // The observer is a local variable registered by address, so it has to be removed before it
    // goes out of scope.
    account()->removeDelegate(&observer);
}
