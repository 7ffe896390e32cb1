// The request log: record lines, writing and rolling, and the upload of rolled files over a
// local TLS server, gated by the network type.
#include "common/UIDeviceZQCFIdentifier.h"
#include "common/ZQCFFileManagerTool.h"
#include "common/ZQCNLogCacheManager.h"
#include "common/ZQCNLogStatisticsModel.h"
#include "common/ZQCNLogStatisticsUtil.h"
#include "common/ZQCNNetworkUtil.h"
#include "common/ZQCNUploadLogFilesManager.h"
#include "support/HttpTestServer.h"
#include "support/LogCapture.h"
#include "support/TestCertificate.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/DateTime.h"
#include "sys/Logger.h"
#include "sys/Reachability.h"
#include "sys/Singleton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// The writer rolls a file at 2.5 of these.
constexpr qint64 kMiB = 1048576;
// 2016-03-05 14:22:07.123 in Shanghai.
constexpr double kMoment = 1457158927.123;

// Fixed answers for the app, user_id and user_role fields of a record.
class Delegate : public QObject, public ZQCNNetworkUtilProtocol {
public:
    QString appType() override { return QStringLiteral("institution"); }
    QString userId() override { return QStringLiteral("10086"); }
    qint64 userRole() override { return 6; }
};

// The file that records are being appended to, as opposed to the rolled ones, which lie in their
// own folder. Asking for it creates the writer if it was reset.
QString currentPath()
{
    return ZQCNLogStatisticsUtil::sharedInstance()->currentWritePath();
}

// Rolled names start with date and time at fixed width, so the sorted order is also the order in
// time: first() is the oldest file and last() the newest. Files without the .txt ending are listed
// too.
QStringList rolledFiles()
{
    QStringList names = QDir(ZQCNLogCacheManager::logStatisticsDirPath()).entryList(QDir::Files);
    names.sort();
    return names;
}

// A file that cannot be opened reads as empty, so the caller's check on the content fails.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Grows a file behind the writer's back, to bring it near or over a size limit without writing
// thousands of records. A failed ASSERT leaves this helper, not the calling test.
void appendBytes(const QString &path, qint64 count)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(QByteArray(count, 'x')), count);
}

// Puts a file where the uploader looks for rolled ones, without going through the writer.
void writeRolled(const QString &name, const QByteArray &data)
{
    QFile file(ZQCNLogCacheManager::logStatisticsDirPath() + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// Forces a network type and returns once the network util reports it. Without the wait, a check
// made right afterwards could still act on the previous type.
void setNetwork(sys::Reachability::Status status, const char *expected)
{
    sys::Reachability::shared()->setForcedStatus(status);
    ASSERT_TRUE(testsupport::waitUntil([expected] {
        return ZQCNNetworkUtil::sharedInstance()->networkStr() == QLatin1String(expected);
    }));
}

// A fresh writer and uploader over an empty log: nothing uploads (no URL) unless a test says.
class LogFilesTest : public ::testing::Test {
protected:
    // The time zone comes first, since file names are built from local time. Resetting the
    // singletons drops the writer's remembered date and the uploader's settings; then the current
    // and the rolled files left by earlier tests are deleted. The mobile network keeps uploads
    // from starting until a test switches to WiFi.
    void SetUp() override
    {
        sys::DeviceLocale::setTimeZoneId(QStringLiteral("Asia/Shanghai"));
        sys::Singleton<ZQCNLogStatisticsUtil>::reset();
        sys::Singleton<ZQCNUploadLogFilesManager>::reset();
        ZQCFFileManagerTool::deleteFile(QString(), currentPath());
        ZQCFFileManagerTool::deleteFilesWithDirPath(ZQCNLogCacheManager::logStatisticsDirPath());
        setNetwork(sys::Reachability::Status::ReachableViaWWAN, "3G");
    }
    void TearDown() override
    {
        sys::Singleton<ZQCNUploadLogFilesManager>::reset();
        sys::Singleton<ZQCNLogStatisticsUtil>::reset();
        // An empty status ends the forcing, so later tests see the real network again.
        sys::Reachability::shared()->setForcedStatus(std::nullopt);
        sys::DeviceLocale::setTimeZoneId(QString());
    }
    // Writes one record with a duration of 12 and returns the writer's answer. Records with the
    // same URL have the same length while the other fields keep theirs, which the size tests rely
    // on.
    bool write(const QString &url = QStringLiteral("https://h/api"))
    {
        return ZQCNLogStatisticsUtil::sharedInstance()->writeLogWithModel(
            ZQCNLogStatisticsModel::logStatisticsWithUrl(url, 12));
    }
};

}  // namespace

// ---- records ----

TEST(LogStatisticsModel, LineOfARecordWithoutDelegateOrError)
{
    // Stops the clock at a known moment, so the time field can be compared exactly: 1457158927.123
    // seconds become 1457158927123 milliseconds.
    testsupport::VirtualClockScope clock(kMoment);
    ZQCNNetworkUtil::sharedInstance()->setDelegate(nullptr);
    const ZQCNLogStatisticsModel model;
    // Without a delegate the app is shown as 未知, the user is empty and the role is 0. Device id
    // and network depend on the machine, so they are filled in from the same sources the record
    // uses.
    const QString expected = QStringLiteral(
        "from:m\tapp:未知\tuser_id:\tuser_role:0\ttime:1457158927123\ttype:network\tos:iOS"
        "\tversion:1.0.0\tdevice_id:%1\tnet:%2\tdura:0\turl:\tcode:200\treason:\n")
                                 .arg(UIDeviceZQCFIdentifier::zqcf_uniqueGlobalDeviceIdentifier(),
                                     ZQCNNetworkUtil::sharedInstance()->networkStr());
    EXPECT_EQ(model.keyValueLogStr().toStdString(), expected.toStdString());
    EXPECT_FALSE(model.deviceId.isEmpty());
}

TEST(LogStatisticsModel, DelegateErrorsAndSecretsInTheLine)
{
    Delegate delegate;
    ZQCNNetworkUtil::sharedInstance()->setDelegate(&delegate);
    struct Case {
        sys::Error error;
        qint64 code;
        QString reason;
    };
    // Without an error the code is 200. With one, its code is taken over, and its failure reason
    // is preferred to the description: the second case has both and shows the reason, the third
    // has just a description and shows that.
    const Case cases[] = {
        {sys::Error(), 200, QString()},
        {sys::Error(QStringLiteral("NSURLErrorDomain"), -1001, QStringLiteral("timed out"),
             QStringLiteral("the server took too long")),
            -1001, QStringLiteral("the server took too long")},
        {sys::Error(QStringLiteral("NSURLErrorDomain"), -1004, QStringLiteral("cannot connect")),
            -1004, QStringLiteral("cannot connect")},
    };
    for (const Case &c : cases) {
        const auto model = ZQCNLogStatisticsModel::logStatisticsWithUrl(
            QStringLiteral("https://h/im?auth_token=abc123&x=1"), 250, c.error);
        EXPECT_EQ(model.code, c.code);
        EXPECT_EQ(model.reason, c.reason.isNull() ? QStringLiteral("") : c.reason);
        const QString line = model.keyValueLogStr();
        EXPECT_TRUE(
            line.contains(QStringLiteral("\tapp:institution\tuser_id:10086\tuser_role:6\t")))
            << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("\tdura:250\t")));
        EXPECT_TRUE(
            line.contains(QStringLiteral("\tcode:%1\treason:%2\n").arg(c.code).arg(c.reason)));
        // The token's value is masked in the line, while the harmless parameter next to it stays
        // readable.
        EXPECT_FALSE(line.contains(QStringLiteral("abc123"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("x=1")));
    }
    // A tab or line break inside a value never makes a field or a line of its own.
    auto forged = ZQCNLogStatisticsModel::logStatisticsWithUrl(
        QStringLiteral("https://h/a\tcode:200\nfrom:m"), 1);
    // The URL brings in a tab and a line break of its own. A record has 14 fields, so 13 tabs and
    // one closing line break mean that neither got through.
    EXPECT_EQ(forged.keyValueLogStr().count(u'\n'), 1);
    EXPECT_EQ(forged.keyValueLogStr().count(u'\t'), 13);
    // The delegate is a local of this test and is detached before it goes out of scope.
    ZQCNNetworkUtil::sharedInstance()->setDelegate(nullptr);
}

// ---- writing and rolling ----

TEST_F(LogFilesTest, RolledFileNameAndFolderLookup)
{
    // Date and time are joined without a space, and the milliseconds follow the seconds directly:
    // 14:22:07.123 becomes 14:22:07123.
    testsupport::VirtualClockScope clock(kMoment);
    EXPECT_EQ(ZQCNLogStatisticsUtil::sharedInstance()->txtFileNameFromCurrentDate(),
        QStringLiteral("2016-03-0514:22:07123.txt"));
    const QString dir = ZQCNLogCacheManager::logStatisticsDirPath();
    EXPECT_TRUE(dir.endsWith(QStringLiteral("/ZQCNLogStatisticsDir")));
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(ZQCNLogCacheManager::getLogStatisticsWithFileName(QStringLiteral("a.txt")),
        dir + QStringLiteral("/a.txt"));
    // A null name, or one that would lead out of the folder, gives a null path.
    EXPECT_TRUE(ZQCNLogCacheManager::getLogStatisticsWithFileName(QString()).isNull());
    EXPECT_TRUE(ZQCNLogCacheManager::getLogStatisticsWithFileName(QStringLiteral("../x")).isNull());
}

TEST_F(LogFilesTest, RollsBySizeAndStartsANewFile)
{
    ASSERT_TRUE(write());
    // The length of a single record, from which the padding below is worked out.
    const qint64 lineSize = QFileInfo(currentPath()).size();
    EXPECT_GT(lineSize, 100);
    EXPECT_TRUE(ZQCNLogStatisticsUtil::sharedInstance()->date().has_value());
    // Just below the limit stays; the record that reaches it rolls the file right after.
    appendBytes(currentPath(), qint64(2.5 * kMiB) - 2 * lineSize - 1);
    // The limit is 2621440 bytes. One line plus the padding leaves the file at the limit minus one
    // line minus one byte, so this record brings it to 2621439, one byte short.
    ASSERT_TRUE(write());
    EXPECT_TRUE(rolledFiles().isEmpty());
    // This record crosses the limit. It is still written to the old file, which is then moved
    // away, so no current file is left.
    ASSERT_TRUE(write());
    ASSERT_EQ(rolledFiles().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(currentPath()));
    const QByteArray rolled
        = readFile(ZQCNLogCacheManager::logStatisticsDirPath() + u'/' + rolledFiles().first());
    EXPECT_GE(rolled.size(), qint64(2.5 * kMiB));
    // The rolled file begins with the first record and ends with the last one; the roll cut
    // nothing off.
    EXPECT_TRUE(rolled.startsWith("from:m\t"));
    EXPECT_TRUE(rolled.endsWith("\treason:\n"));

    ASSERT_TRUE(write());
    // Exactly one line: the new file starts empty and takes nothing over from the rolled one.
    EXPECT_EQ(QFileInfo(currentPath()).size(), lineSize);
    EXPECT_EQ(rolledFiles().size(), 1);
}

TEST_F(LogFilesTest, AFileOverTheUploadLimitIsDroppedWithItsLine)
{
    ASSERT_TRUE(write());
    // Three MiB on top of one line is over the upload limit as well as the roll limit.
    appendBytes(currentPath(), 3 * kMiB);
    // False because the new line is lost together with the file; nothing appears among the rolled
    // files either.
    EXPECT_FALSE(write());
    EXPECT_FALSE(QFileInfo::exists(currentPath()));
    EXPECT_TRUE(rolledFiles().isEmpty());
    // The source no longer exists, and copying it must report failure.
    EXPECT_FALSE(
        ZQCNLogStatisticsUtil::sharedInstance()->copyToUploadWithSourcePath(currentPath()));
}

TEST_F(LogFilesTest, RollsOnANewDayAndAtOnceAfterARestart)
{
    testsupport::VirtualClockScope clock(kMoment);
    ASSERT_TRUE(write());
    ASSERT_TRUE(write());
    EXPECT_TRUE(rolledFiles().isEmpty());
    // Twelve hours after 14:22 on March 5 it is 02:22 on March 6, so the day changes although less
    // than 24 hours have passed.
    sys::Clock::advance(12 * 3600);
    ASSERT_TRUE(write());
    // The name carries the moment of the roll, not the moment the file was begun. The record that
    // caused the roll went in first, which makes three lines.
    ASSERT_EQ(rolledFiles(), QStringList{QStringLiteral("2016-03-0602:22:07123.txt")});
    EXPECT_EQ(readFile(ZQCNLogCacheManager::logStatisticsDirPath() + u'/' + rolledFiles().first())
                  .count('\n'),
        3);

    // A new process does not know when the file it finds was begun.
    ASSERT_TRUE(write());
    // One second later the next rolled file is named 02:22:08123; without this step it would get
    // the name of the first one.
    sys::Clock::advance(1);
    // Stands in for a restart: the file stays on disk, but the new writer has no date for it.
    sys::Singleton<ZQCNLogStatisticsUtil>::reset();
    EXPECT_FALSE(ZQCNLogStatisticsUtil::sharedInstance()->date().has_value());
    // The record joins the one already in the file, and the file rolls right after, hence two
    // lines in the newest rolled file.
    ASSERT_TRUE(write());
    ASSERT_EQ(rolledFiles().size(), 2);
    EXPECT_EQ(readFile(ZQCNLogCacheManager::logStatisticsDirPath() + u'/' + rolledFiles().last())
                  .count('\n'),
        2);
    EXPECT_FALSE(QFileInfo::exists(currentPath()));
    EXPECT_FALSE(
        ZQCNLogStatisticsUtil::sharedInstance()->copyToUploadWithSourcePath(currentPath()));
}

// ---- uploads ----

namespace {

// The log-collection endpoint on a local TLS server; answers 500 while `failing` is set.
class LogUploadTest : public LogFilesTest {
protected:
    // The base class runs first, because it resets the uploader; a pointer fetched earlier would
    // belong to the dropped instance. The server must be listening before its address can be
    // handed to the uploader.
    void SetUp() override
    {
        LogFilesTest::SetUp();
        const auto cert = testsupport::makeSelfSignedCertificate();
        ASSERT_FALSE(cert.isNull());
        ASSERT_TRUE(server.startTls(cert.certificate, cert.key));
        server.route(
            "POST", QStringLiteral("/logwebrequest/upload"), [this](const RecordedRequest &) {
                // Both settings are read when a request arrives, so a test can change them between
                // two uploads.
                Reply reply
                    = failing ? Reply::json(R"({"code":1})", 500) : Reply::json(R"({"code":0})");
                reply.delayMs = delayMs;
                return reply;
            });
        // The server's certificate is self-signed and would otherwise fail the TLS check. TearDown
        // turns this off again.
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
        uploader = ZQCNUploadLogFilesManager::sharedInstance();
        uploader->setServiceUrl(server.url(QStringLiteral("/")).toString());
        uploader->setUploadToken(kToken);
    }
    void TearDown() override
    {
        // Lets running uploads finish while the server is still up and before the base class
        // resets the uploader they belong to.
        ASSERT_TRUE(testsupport::waitUntil([this] { return uploader->uploadFiles().isEmpty(); }));
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(false);
        LogFilesTest::TearDown();
    }
    QString dir() const { return ZQCNLogCacheManager::logStatisticsDirPath(); }
    QString path(const char *name) const { return dir() + u'/' + QString::fromLatin1(name); }

    const QString kToken = QStringLiteral("t0k3nForTheLogEndpoint");
    testsupport::HttpTestServer server;
    // Owned by the singleton, not by this fixture.
    ZQCNUploadLogFilesManager *uploader = nullptr;
    bool failing = false;
    int delayMs = 0;
};

}  // namespace

TEST_F(LogUploadTest, OnlyWiFiUploadsAtMostTwoPerCheckAndSentFilesGo)
{
    writeRolled(QStringLiteral("a.txt"), "line a\n");
    writeRolled(QStringLiteral("b.txt"), "line b\n");
    writeRolled(QStringLiteral("c.txt"), "line c\n");
    // Must never be sent or deleted, as it lacks the .txt ending.
    writeRolled(QStringLiteral("other.log"), "not a log file\n");
    writeRolled(QStringLiteral("empty.txt"), "");
    uploader->checkAndStartUploadWithDirPath(dir());
    // On mobile data nothing is sent; the empty file goes without a request.
    EXPECT_FALSE(QFileInfo::exists(path("empty.txt")));
    EXPECT_TRUE(uploader->uploadFiles().isEmpty());
    // Left are a.txt, b.txt, c.txt and other.log.
    EXPECT_EQ(rolledFiles().size(), 4);

    setNetwork(sys::Reachability::Status::ReachableViaWiFi, "WIFI");
    // No check is called here: the switch to WiFi starts the uploads by itself, and two of the
    // three waiting files are taken.
    EXPECT_EQ(uploader->uploadFiles().size(), 2);
    ASSERT_TRUE(testsupport::waitUntil([this] { return uploader->uploadFiles().isEmpty(); }));
    EXPECT_EQ(server.requestCount(), 2);
    // One unsent text file and other.log. A finished upload does not pull in the next file; that
    // takes another check.
    EXPECT_EQ(rolledFiles().size(), 2);

    uploader->checkAndStartUploadWithDirPath(dir());
    ASSERT_TRUE(testsupport::waitUntil([this] { return uploader->uploadFiles().isEmpty(); }));
    EXPECT_EQ(rolledFiles(), QStringList{QStringLiteral("other.log")});
    ASSERT_EQ(server.requestCount(), 3);
    // Which two files go first is not fixed, so the names are collected and sorted before they are
    // compared.
    QStringList sent;
    for (const RecordedRequest &r : server.requests()) {
        EXPECT_EQ(r.part(QStringLiteral("token"))->data, kToken.toUtf8());
        const auto *file = r.part(QStringLiteral("attachment"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->contentType, "text/plain");
        // Ties each body to its file name: a.txt must carry "line a".
        EXPECT_EQ(file->data, "line " + file->fileName.left(1).toUtf8() + "\n");
        sent << file->fileName;
    }
    sent.sort();
    EXPECT_EQ(sent,
        (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
}

TEST_F(LogUploadTest, RunningUploadsAreNotRepeatedAndFailedOnesWait)
{
    setNetwork(sys::Reachability::Status::ReachableViaWiFi, "WIFI");
    failing = true;
    // Holds the first upload open long enough for the second check to find it still running.
    delayMs = 100;
    writeRolled(QStringLiteral("a.txt"), "line a\n");
    // Records the log during the failed upload, so the error line can be looked up afterwards.
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);
    uploader->checkAndStartUploadWithDirPath(dir());
    uploader->checkAndStartUploadWithDirPath(dir());
    EXPECT_EQ(uploader->uploadFiles(), QStringList{path("a.txt")});
    ASSERT_TRUE(testsupport::waitUntil([this] { return uploader->uploadFiles().isEmpty(); }));
    sys::Logger::shared().removeSink(sink);
    // One request for two checks, and no retry on its own after the 500 answer. The file stays for
    // a later check.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));
    // The failure is logged with the file's path, in the module's own words.
    EXPECT_TRUE(
        sink->lines().contains(QStringLiteral("error:upload error file11:") + path("a.txt")))
        << sink->lines().join(u'\n').toStdString();

    failing = false;
    uploader->checkAndStartUploadWithDirPath(dir());
    // Waits for the file to go, since it is deleted only after the server has accepted it.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !QFileInfo::exists(path("a.txt")); }));
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(LogUploadTest, NothingGoesWithoutHttpsOrToken)
{
    setNetwork(sys::Reachability::Status::ReachableViaWiFi, "WIFI");
    writeRolled(QStringLiteral("a.txt"), "line a\n");
    // Points at the running test server, but with plain http: the uploader then has no upload URL
    // and refuses the file.
    uploader->setServiceUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    EXPECT_TRUE(uploader->uploadUrl().isEmpty());
    EXPECT_FALSE(uploader->uploadFileWithFilePath(path("a.txt")));
    // A bare host name is completed with https and the path of the endpoint.
    uploader->setServiceUrl(QStringLiteral("logs.example.test"));
    EXPECT_EQ(
        uploader->uploadUrl(), QStringLiteral("https://logs.example.test/logwebrequest/upload"));
    // The URL is valid now, so the missing token alone has to stop the upload. The next call
    // checks a null path.
    uploader->setUploadToken(QString());
    EXPECT_FALSE(uploader->uploadFileWithFilePath(path("a.txt")));
    EXPECT_FALSE(uploader->uploadFileWithFilePath(QString()));
    EXPECT_TRUE(uploader->uploadFiles().isEmpty());
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));
}

TEST_F(LogUploadTest, RecordsWrittenOnWiFiReachTheEndpointWhenTheFileRolls)
{
    setNetwork(sys::Reachability::Status::ReachableViaWiFi, "WIFI");
    testsupport::VirtualClockScope clock(kMoment);
    ASSERT_TRUE(write(QStringLiteral("https://h/one?token=hidden")));
    // Exactly one day later, so the rolled file has the same time of day under the next date.
    sys::Clock::advance(24 * 3600);
    // Joins the first record, then the new day rolls the file. No check is called, so the roll
    // itself has to start the upload.
    ASSERT_TRUE(write(QStringLiteral("https://h/two")));
    ASSERT_TRUE(testsupport::waitUntil([this] { return server.requestCount() == 1; }));
    // The server counts the request before the client has handled the answer and deleted the file,
    // so this needs a wait of its own.
    ASSERT_TRUE(testsupport::waitUntil([] { return rolledFiles().isEmpty(); }));
    const auto *file = server.lastRequest().part(QStringLiteral("attachment"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, QStringLiteral("2016-03-0614:22:07123.txt"));
    const QList<QByteArray> lines = file->data.split('\n');
    // Two records and the empty piece after the last line break.
    ASSERT_EQ(lines.size(), 3);
    // The token was masked when the record was written, so its value is not in the uploaded file
    // either.
    EXPECT_TRUE(lines[0].contains("\turl:https://h/one?token=******\t")) << lines[0].constData();
    EXPECT_TRUE(lines[1].contains("\turl:https://h/two\t"));
    EXPECT_TRUE(lines[1].contains("\tnet:WIFI\t"));
    EXPECT_FALSE(QFileInfo::exists(currentPath()));
}
