// The set-up that waits for the first connection (the start-up's TLS trust): run once, on a
// worker thread, when the first request needs it, before that request goes out; the main
// thread runs on meanwhile (a request cancelled then reports it at once); set after that, it
// runs at once. It happens once per process, so the check runs in a fresh one.
#include "sys/HttpClient.h"
#include "sys/UrlError.h"

#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

constexpr const char *kConnectionPreparationChildEnv = "ORBILO_CONNECTION_PREPARATION_CHILD";

}  // namespace

// Runs only as the child of ConnectionPreparation.WaitsForTheFirstConnectionOfTheProcess.
TEST(ConnectionPreparationChild, RunsOnceOnAWorkerBeforeTheFirstRequestGoesOut)
{
    if (!qEnvironmentVariableIsSet(kConnectionPreparationChildEnv))
        GTEST_SKIP() << "run by ConnectionPreparation.WaitsForTheFirstConnectionOfTheProcess";
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.start());
    server.setFallback(
        [](const testsupport::RecordedRequest &) { return testsupport::Reply::text("ok"); });
    std::atomic<int> runs{0};
    std::atomic<bool> onMainThread{true};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QThread *mainThread = QThread::currentThread();
    sys::HttpClient::setConnectionPreparation([&, released] {
        ++runs;
        onMainThread = QThread::currentThread() == mainThread;
        // Held until the test has seen the requests wait.
        released.wait();
    });
    EXPECT_EQ(runs, 0);

    sys::HttpClient client;
    QObject context;
    int answers = 0;
    for (const char *path : {"/first", "/second"}) {
        client.get(server.url(QString::fromLatin1(path)), &context,
            [&answers](const sys::HttpResponse &) { ++answers; });
    }
    sys::Error cancelled;
    const quint64 third = client.get(server.url(QStringLiteral("/third")), &context,
        [&cancelled](const sys::HttpResponse &response) { cancelled = response.error; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return runs == 1; }));
    EXPECT_FALSE(onMainThread);
    ASSERT_TRUE(client.cancel(third));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !cancelled.isNull(); }));
    EXPECT_EQ(cancelled.code, sys::UrlError::kCancelled);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(server.requests().empty());

    release.set_value();
    ASSERT_TRUE(testsupport::waitUntil([&] { return answers == 2; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(sys::HttpClient::connectionsPrepared());

    int late = 0;
    sys::HttpClient::setConnectionPreparation([&late] { ++late; });
    EXPECT_EQ(late, 1);
}

TEST(ConnectionPreparation, WaitsForTheFirstConnectionOfTheProcess)
{
    const testsupport::ChildTestRun run
        = testsupport::runChildTest(QStringLiteral("ConnectionPreparationChild.*"),
            QString::fromLatin1(kConnectionPreparationChildEnv), QStringLiteral("1"));
    EXPECT_TRUE(run.passedOne()) << run.output.toStdString();
}
