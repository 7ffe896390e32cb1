/*
 * Tests three services by the traces they leave: analytics events in memory and in a file, crash
 * records in a folder, and a plain list of calls. The services are shared instances, so tests
 * reset them first to get exact counts, and put back global settings they change. Crashes are
 * provoked in child processes, and the files left behind are how the parent learns what was
 * recorded.
 */
#include "support/TestSupport.h"
#include "sys/AtomicWrite.h"
#include "sys/Bundle.h"
#include "sys/Json.h"
#include "vendor/AccelerationKit.h"
#include "vendor/Analytics.h"
#include "vendor/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exception>

using namespace vendor;

TEST(AnalyticsTest, RecordsEventsInMemoryAndInItsFile)
{
    Analytics &analytics = Analytics::shared();
    analytics.reset();
    // The reset is followed by removing the file, so that lines from earlier runs cannot upset the
    // count of five below.
    QFile::remove(Analytics::filePath());
    analytics.setCrashReportEnabled(false);
    analytics.startWithAppKey(
        QStringLiteral("5f3a9c1e7b2d4a6c8e0f1a2b"), 1, QStringLiteral("appstore"));
    analytics.setAppVersion(QStringLiteral("1.0.0"));
    analytics.event(QStringLiteral("share_action"));
    analytics.event(QStringLiteral("login"), QStringLiteral("wechat"));
    EXPECT_FALSE(analytics.isCrashReportEnabled());
    EXPECT_TRUE(analytics.isStarted());

    const QList<sys::DictionaryPtr> records = analytics.records();
    // Five calls since the reset, five records. The two events came last, hence the indexes 3 and
    // 4.
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(
        records[3]->value(QStringLiteral("event")).toString(), QStringLiteral("share_action"));
    EXPECT_EQ(records[4]->value(QStringLiteral("label")).toString(), QStringLiteral("wechat"));

    QByteArray bytes;
    ASSERT_TRUE(sys::readWholeFile(Analytics::filePath(), &bytes));
    // The file holds one JSON object per line. Trimming drops the final line end, which would
    // otherwise yield a sixth, empty entry.
    const QList<QByteArray> lines = bytes.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(sys::Json::parse(lines[3])["event"].toString(), QStringLiteral("share_action"));
    // The app key is never written.
    EXPECT_FALSE(bytes.contains("5f3a9c1e7b2d4a6c8e0f1a2b"));
    analytics.reset();
}

TEST(AnalyticsTest, OnlineValuesComeFromTheAssets)
{
    // The resource path is global, so it is remembered here and restored at the end, before the
    // temporary folder is deleted.
    const QString original = sys::Bundle::resourcePath();
    QTemporaryDir assets;
    sys::Bundle::setResourcePath(assets.path());
    EXPECT_EQ(Analytics::shared().onlineConfigValue(QStringLiteral("ChatLoadHistoryMessage")),
        QString());  // missing file reads empty
    QFile file(assets.filePath(Analytics::kOnlineConfigFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"ChatLoadHistoryMessage": "no"})");
    file.close();
    // The same key was looked up before the file existed, so this also shows that an earlier empty
    // answer is not held on to.
    EXPECT_EQ(Analytics::shared().onlineConfigValue(QStringLiteral("ChatLoadHistoryMessage")),
        QStringLiteral("no"));
    EXPECT_EQ(Analytics::shared().onlineConfigValue(QStringLiteral("other")), QString());
    sys::Bundle::setResourcePath(original);
}

// Masking depends on the key: the plain number is kept as it is, while the token's value is
// changed but not blanked, so one can still tell that it was set.
TEST(CrashReporterTest, KeepsUserValuesMasked)
{
    CrashReporter &reporter = CrashReporter::shared();
    reporter.reset();
    reporter.setUserIdentifier(QStringLiteral("0"));
    reporter.setUserValue(QStringLiteral("0"), QStringLiteral("userNumber"));
    reporter.setUserValue(QStringLiteral("a1b2c3z"), QStringLiteral("auth_token"));
    EXPECT_EQ(reporter.userValues().value(QStringLiteral("userNumber")), QStringLiteral("0"));
    EXPECT_NE(reporter.userValues().value(QStringLiteral("auth_token")), QStringLiteral("a1b2c3z"));
    EXPECT_FALSE(reporter.userValues().value(QStringLiteral("auth_token")).isEmpty());
    reporter.reset();
}

namespace {
QStringList crashRecords()
{
    return QDir(CrashReporter::folder()).entryList({QStringLiteral("crash-*.json")}, QDir::Files);
}

// Called inside the death test's child processes, so the parent's reporter stays unstarted.
void startReporter()
{
    CrashReporter::shared().startWithAppId(QStringLiteral("900012345"), {3, false});
    CrashReporter::shared().setUserIdentifier(QStringLiteral("4242"));
}
}  // namespace

TEST(CrashReporterDeathTest, FatalMessageAndTerminateWriteARecord)
{
    // In the fast style the child is forked and runs the statement straight away, without starting
    // the test program anew.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Old records are cleared so that exactly two remain, one for each child below.
    QDir(CrashReporter::folder()).removeRecursively();
    EXPECT_DEATH(
        {
            startReporter();
            qFatal("database is gone");
        },
        "database is gone");
    // The empty pattern matches whatever the child prints; what counts here is that it dies.
    EXPECT_DEATH(
        {
            startReporter();
            std::terminate();
        },
        "");
    const QStringList records = crashRecords();
    ASSERT_EQ(records.size(), 2);
    QStringList reasons;
    for (const QString &name : records) {
        QByteArray bytes;
        ASSERT_TRUE(sys::readWholeFile(CrashReporter::folder() + QLatin1Char('/') + name, &bytes));
        const sys::Value record = sys::Json::parse(bytes);
        // The identifier was set after the start and must still be in the record written at the
        // crash.
        EXPECT_EQ(record["userIdentifier"].toString(), QStringLiteral("4242"));
        reasons.append(record["reason"].toString());
        EXPECT_EQ(QFile::permissions(CrashReporter::folder() + QLatin1Char('/') + name)
                & (QFile::ReadGroup | QFile::ReadOther),
            QFile::Permissions());
    }
    // Directory order says nothing about which crash came first, so the reasons are sorted before
    // comparing.
    reasons.sort();
    EXPECT_EQ(reasons,
        (QStringList{
            QStringLiteral("qFatal: database is gone"), QStringLiteral("std::terminate")}));
    // This process never started the reporter: nothing written here.
    EXPECT_FALSE(CrashReporter::shared().isStarted());
}

TEST(AccelerationKitTest, RecordsItsCallsAndAcceleratesNothing)
{
    AccelerationKit &kit = AccelerationKit::shared();
    // The list of calls is compared whole, so it has to start out empty.
    kit.reset();
    kit.start();
    kit.reactivate();
    EXPECT_TRUE(kit.isRunning());
    // Running and accelerating are separate states: starting changes the first and leaves the
    // second false.
    EXPECT_FALSE(kit.isAccelerating());
    kit.stop();
    EXPECT_FALSE(kit.isRunning());
    EXPECT_EQ(kit.calls(),
        (QStringList{
            QStringLiteral("start"), QStringLiteral("reactivate"), QStringLiteral("stop")}));
}
