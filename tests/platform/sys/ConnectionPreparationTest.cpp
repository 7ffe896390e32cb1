// The set-up that waits for the first connection (the start-up's TLS trust): run once, by the
// first request, before that request goes out; set after that, it runs at once. It happens once
// per process, so the check runs in a fresh one.
#include "sys/HttpClient.h"

#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

constexpr const char *kConnectionPreparationChildEnv = "ORBILO_CONNECTION_PREPARATION_CHILD";

}  // namespace

// Runs only as the child of ConnectionPreparation.WaitsForTheFirstConnectionOfTheProcess.
TEST(ConnectionPreparationChild, RunsOnceBeforeTheFirstRequestGoesOut)
{
    if (!qEnvironmentVariableIsSet(kConnectionPreparationChildEnv))
        GTEST_SKIP() << "run by ConnectionPreparation.WaitsForTheFirstConnectionOfTheProcess";
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.start());
    server.setFallback(
        [](const testsupport::RecordedRequest &) { return testsupport::Reply::text("ok"); });
    int runs = 0;
    size_t requestsAtRun = 0;
    sys::HttpClient::setConnectionPreparation([&] {
        ++runs;
        requestsAtRun = server.requests().size();
    });
    EXPECT_EQ(runs, 0);

    sys::HttpClient client;
    QObject context;
    int answers = 0;
    for (const char *path : {"/first", "/second"}) {
        client.get(server.url(QString::fromLatin1(path)), &context,
            [&answers](const sys::HttpResponse &) { ++answers; });
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return answers == 2; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(requestsAtRun, 0u);

    int late = 0;
    sys::HttpClient::setConnectionPreparation([&late] { ++late; });
    EXPECT_EQ(late, 1);
}

TEST(ConnectionPreparation, WaitsForTheFirstConnectionOfTheProcess)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kConnectionPreparationChildEnv), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=ConnectionPreparationChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
