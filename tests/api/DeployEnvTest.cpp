/*
 * Checks the settings the app starts from: the stored environment number, the hosts, the trusted
 * authorities, the signing key's form and the shared Common object. ZQDeployEnv reads the number
 * from env.plist when its shared instance is created and saves changes through the write queue, so
 * tests drain the queue before they read the file and restart the app to have it read again. The
 * hosts come from DeployConfig and not from that number. Overrides, the environment variable and
 * log levels are shared by the whole process, so a test that changes them puts them back.
 */
#include "api/ApiTestSupport.h"

#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "server/core/Certificates.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/PropertyList.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"

#include "support/HttpTestServer.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/HttpClient.h"
#include "sys/Logger.h"
#include "sys/UrlError.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DeployEnvTest : public apitest::FreshAppTest {
protected:
    // Creates the shared instance if there is none yet, which on a first start also queues a write
    // of the file.
    static QString envPath() { return ZQDeployEnv::sharedInstance()->filePath(); }
    // Writes to the disk directly, past the queue. An instance that already exists does not
    // notice; the value counts from the next start.
    static void writeEnv(const sys::Value &value)
    {
        sys::FileWriteQueue::shared().drain();  // a queued write would land over this one
        ASSERT_TRUE(sys::PropertyList::writeFile(
            QString(envPath()), sys::Value(sys::Dictionary::create({{"deploy_env", value}}))));
    }
};

}  // namespace

TEST_F(DeployEnvTest, FirstStartWritesProductionToARealPropertyList)
{
    ZQDeployEnv *env = ZQDeployEnv::sharedInstance();
    EXPECT_TRUE(env->filePath().endsWith("/Documents/env.plist"));
    EXPECT_EQ(env->envType(), 2);
    sys::FileWriteQueue::shared().drain();  // the file is written off the caller's thread
    QFile file(env->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are looked at first, because reading back through PropertyList alone would not
    // show that the file is XML.
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("<plist")) << xml.constData();
    const sys::Value read = sys::PropertyList::readFile(env->filePath());
    EXPECT_EQ(read["deploy_env"], sys::Value(2));
}

TEST_F(DeployEnvTest, StoredValuesOutsideTheRangeReadAsProduction)
{
    // The range is 0 to 3, and anything outside it, such as 7 or -1, becomes 2. Text is read as a
    // number: "1" gives 1, while "beta" gives 0, which is within the range and therefore stays.
    const struct {
        sys::Value stored;
        qint64 expected;
    } cases[] = {
        {sys::Value(0), 0}, {sys::Value(1), 1}, {sys::Value(3), 3}, {sys::Value(7), 2},
        {sys::Value(-1), 2}, {sys::Value("1"), 1}, {sys::Value("beta"), 0},
        {sys::Value(true), 1},  // a boolean is a number to the readers
    };
    for (const auto &c : cases) {
        // Makes the instance now, so that its own first write is queued before writeEnv() drains.
        // Otherwise envPath() would create it after the drain, and that write could replace the
        // test's value.
        ZQDeployEnv::sharedInstance();
        writeEnv(c.stored);
        // Drops the instance that has already read its number, so the next access reads the file
        // just written.
        apitest::restartApp();
        EXPECT_EQ(ZQDeployEnv::sharedInstance()->envType(), c.expected)
            << qPrintable(c.stored.description());
        apitest::restartApp();
    }
}

TEST_F(DeployEnvTest, SetEnvTypeClampsPersistsAndKeepsTheHosts)
{
    ZQDeployEnv *env = ZQDeployEnv::sharedInstance();
    // Copies of all six hosts, taken before the number changes, to compare with afterwards.
    const QString hosts[] = {env->hostIApi(), env->hostTApi(), env->hostOrgApi(),
        env->hostMainStation(), env->hostMobileStation(), env->hostCouponApi()};
    // 9 is out of range and is saved as 2, so the file never holds a value that the next start
    // would have to correct.
    env->setEnvType(9);
    sys::FileWriteQueue::shared().drain();
    EXPECT_EQ(sys::PropertyList::readFile(envPath())["deploy_env"], sys::Value(2));
    env->setEnvType(1);
    const QString after[] = {env->hostIApi(), env->hostTApi(), env->hostOrgApi(),
        env->hostMainStation(), env->hostMobileStation(), env->hostCouponApi()};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(after[i], hosts[i]);
    // The 1 has to come from storage now, since the instance that was given it is gone.
    apitest::restartApp();
    EXPECT_EQ(ZQDeployEnv::sharedInstance()->envType(), 1);
}

TEST_F(DeployEnvTest, AnUnreadableFileIsReplacedByProduction)
{
    // The instance must not exist yet, or it would have read its number already. So the path is
    // put together by hand and the folder made here, not by way of envPath().
    QDir().mkpath(sys::AppHome::documents());
    QFile file(sys::AppHome::documents() + "/env.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a property list");
    file.close();
    EXPECT_EQ(ZQDeployEnv::sharedInstance()->envType(), 2);
    sys::FileWriteQueue::shared().drain();
    // The fallback is saved as well as used, so the unreadable file is gone before the next start.
    EXPECT_EQ(sys::PropertyList::readFile(envPath())["deploy_env"], sys::Value(2));
}

TEST_F(DeployEnvTest, HostsComeFromTheShippedConfigurationWithTheirFixedShapes)
{
    ZQDeployEnv *env = ZQDeployEnv::sharedInstance();
    // Only the shape of each host is checked, not its name, so the shipped configuration can name
    // other hosts without a change here.
    EXPECT_TRUE(env->hostIApi().startsWith("https://"));
    EXPECT_TRUE(env->hostIApi().endsWith("/app"));
    EXPECT_EQ(env->hostIApi(), env->hostOrgApi() + "/app") << "the same host, path /app";
    EXPECT_TRUE(env->hostTApi().startsWith("https://"));
    EXPECT_TRUE(env->hostMainStation().startsWith("https://"));
    EXPECT_TRUE(env->hostMobileStation().startsWith("https://"));
    EXPECT_TRUE(env->hostCouponApi().startsWith("https://"));
    EXPECT_TRUE(env->hostCouponApi().endsWith("/coupon-m/couponList.html?userRole=6&platform=app"));
    EXPECT_TRUE(DeployConfig::isValidAppKey(ZQUserAccount::builtInAppKey()));
}

TEST_F(DeployEnvTest, TestsCanPointTheHostsAtALocalServer)
{
    apitest::useHosts("http://127.0.0.1:4567");
    ZQDeployEnv *env = ZQDeployEnv::sharedInstance();
    EXPECT_EQ(env->hostIApi(), "http://127.0.0.1:4567/app");
    EXPECT_EQ(env->hostOrgApi(), "http://127.0.0.1:4567");
    // The account follows the changed hosts too, so requests made through it reach the local
    // server.
    EXPECT_EQ(Common::shareInstance()->mainAccount()->hostUrl(), "http://127.0.0.1:4567/app");
}

TEST_F(DeployEnvTest, ADeploymentsAuthorityIsTrustedBesideTheSystemsRootsLeftUnread)
{
    // Two deployments in turn, each authority made in a folder of its own. After each, a server
    // certificate of every authority installed so far is accepted, one of an authority never
    // installed is not; each authority is noted once; and the default TLS configuration names
    // no more authorities than before, so that OpenSSL still looks the system's roots up as a
    // chain needs them instead of every root being read first.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QList<QSslCertificate> configured
        = QSslConfiguration::defaultConfiguration().caCertificates();
    // Runs one HTTPS request against a server of its own that presents the given identity. The
    // server lives only for this call, and a request that never finishes comes back as an empty
    // response, so the caller's checks fail instead of hanging.
    const auto fetch = [](const platformserver::TlsFiles &files) {
        QSslCertificate certificate;
        QSslKey key;
        EXPECT_TRUE(platformserver::loadServerIdentity(files, &certificate, &key));
        testsupport::HttpTestServer server;
        EXPECT_TRUE(server.startTls(certificate, key));
        server.setFallback([](const testsupport::RecordedRequest &) {
            return testsupport::Reply::text("trusted");
        });
        QObject context;
        std::optional<sys::HttpResponse> response;
        sys::HttpClient::shared()->get(server.url(QStringLiteral("/x")), &context,
            [&response](const sys::HttpResponse &r) { response = r; });
        EXPECT_TRUE(testsupport::waitUntil([&response] { return response.has_value(); }));
        return response.value_or(sys::HttpResponse());
    };
    QString error;
    platformserver::TlsFiles stranger;
    // Its authority is made like the others but never installed, which makes it the counterexample
    // in both rounds.
    ASSERT_TRUE(platformserver::ensureCertificates(folder.filePath("stranger"), &stranger, &error))
        << qPrintable(error);
    // Grows by one per round, so the second round also tests the first deployment again. An
    // install that replaced the earlier authority would fail there.
    std::vector<platformserver::TlsFiles> installed;
    for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
        SCOPED_TRACE(qPrintable(name));
        platformserver::TlsFiles files;
        ASSERT_TRUE(platformserver::ensureCertificates(folder.filePath(name), &files, &error))
            << qPrintable(error);
        installed.push_back(files);
        DeployConfig::setOverridesForTesting(sys::Dictionary::create(
            {{QString::fromLatin1(DeployConfig::kTrustedCAFileKey), files.caCertificate}}));
        DeployConfig::installTrustedCertificates();
        // Repeated on purpose: the second call must not add the same authority again, which the
        // count of 1 below checks.
        DeployConfig::installTrustedCertificates();
        EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), configured);
        const QList<QSslCertificate> added = sys::HttpClient::addedAuthorities();
        for (const platformserver::TlsFiles &each : installed) {
            const QList<QSslCertificate> authority
                = QSslCertificate::fromPath(each.caCertificate, QSsl::Pem);
            // The file has to hold exactly one certificate, since the checks below take the first
            // as the whole authority.
            ASSERT_EQ(authority.size(), 1);
            EXPECT_EQ(added.count(authority.first()), 1);
            const sys::HttpResponse response = fetch(each);
            EXPECT_TRUE(response.ok()) << response.error.description().toStdString();
            EXPECT_EQ(response.body, "trusted");
        }
        const sys::HttpResponse refused = fetch(stranger);
        // Asks for this particular error, because any other failure, such as a server that did not
        // start, would also leave the body empty.
        EXPECT_TRUE(
            refused.error.is(sys::UrlError::kDomain, sys::UrlError::kServerCertificateUntrusted))
            << refused.error.description().toStdString();
        EXPECT_TRUE(refused.body.isEmpty());
    }
    // Overrides outlast the test object, so later tests would otherwise still be given the
    // authority file from this temporary folder.
    DeployConfig::setOverridesForTesting(nullptr);
}

TEST(DeployConfigTest, OnlyEightLettersAndDigitsAreASigningKey)
{
    for (const char *good : {"Ob7Kq2Wz", "12345678", "abcdefgh"})
        EXPECT_TRUE(DeployConfig::isValidAppKey(good)) << good;
    // Seven and nine characters fail on length. The last three have the right length of eight and
    // fail on one character each: a dash, a line break at the end, a space in the middle.
    for (const char *bad : {"", "Ob7Kq2W", "Ob7Kq2Wz9", "Ob7Kq2W-", "Ob7Kq2W\n", "Ob7Kq 2W"})
        EXPECT_FALSE(DeployConfig::isValidAppKey(bad)) << bad;
}

TEST_F(DeployEnvTest, CommonReadsTheBuildAndDeviceOnceAndOwnsOneMainAccount)
{
    Common *common = Common::shareInstance();
    ZQUserAccount *main = common->mainAccount();
    ASSERT_NE(main, nullptr);
    // Asked twice, the account is the same object, and as long as no other account is chosen it is
    // also the current one.
    EXPECT_EQ(common->mainAccount(), main);
    EXPECT_EQ(common->curAccount(), main);
    EXPECT_EQ(main->domain(), "main");

    const sys::Device &device = sys::Device::current();
    EXPECT_EQ(common->system_name(), "iOS" + device.machine());
    EXPECT_EQ(common->system_version(), "iOS" + device.systemVersion());
    EXPECT_FALSE(common->device_uuid().isEmpty());
    EXPECT_EQ(common->api_version(), "2.0");
    EXPECT_EQ(common->app_channel(), "orbilo");
    EXPECT_FALSE(common->is_company());
    EXPECT_FALSE(common->app_version().isEmpty());
}

TEST_F(DeployEnvTest, DestroyingTheSharedConfigurationIsLogged)
{
    // Brings the object into being, since a restart can only log the end of one that exists.
    Common::shareInstance();
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);
    // Without this a higher level set for "app" could drop the line before it reaches the sink.
    sys::Logger::shared().setLevel(QStringLiteral("app"), sys::LogLevel::Info);
    apitest::restartApp();
    // Flushed while the sink is still attached, so lines on their way are delivered before it is
    // removed.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(sink);
    sys::Logger::shared().resetLevels();
    EXPECT_EQ(sink->lines().count("Common dealloc"), 1);
}

// A change still queued for the disk is what a restart reads, and it reaches the disk by quit.
TEST_F(DeployEnvTest, AChangeStillQueuedIsWhatTheNextStartReads)
{
    // 0 differs from the default of 2, so a start that missed the queued change and fell back
    // would be noticed.
    ZQDeployEnv::sharedInstance()->setEnvType(0);
    sys::Singletons::resetAll();  // a restart without waiting for the queue
    sys::UserDefaults::resetForTesting();
    EXPECT_EQ(ZQDeployEnv::sharedInstance()->envType(), 0);
    // The read above may have been served from the queue; after draining, the file itself has to
    // hold the 0.
    sys::FileWriteQueue::shared().drain();
    EXPECT_EQ(sys::PropertyList::readFile(envPath())["deploy_env"], sys::Value(0));
}

TEST_F(DeployEnvTest, TheExternalFileIsReadAgainWhenItsBytesChange)
{
    // Parsed only when its bytes change, but read at every look-up: a rewrite of the same size,
    // a file that is no property list and a removed file are all seen at once.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("deploy.plist"));
    const auto plist = [](const char *host) {
        return sys::PropertyList::write(
            sys::Value(sys::Dictionary::create({{DeployConfig::kHostOrgApiKey, host}})));
    };
    // An environment variable belongs to the whole process, so it is unset at the end and later
    // tests read their usual configuration.
    qputenv(DeployConfig::kExternalConfigEnvironment, path.toLocal8Bit());
    // The first two files have the same length and differ in one letter, so comparing sizes would
    // miss the change. The broken file gives an empty host instead of the last good one, and the
    // final step shows that the look-up recovers from it.
    const std::pair<QByteArray, QString> steps[]
        = {{plist("https://a"), "https://a"}, {plist("https://b"), "https://b"},
            {"not a property list", ""}, {plist("https://a"), "https://a"}};
    for (const auto &[bytes, host] : steps) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        // The first look-up meets changed bytes, the second unchanged ones, and both have to give
        // the same host.
        for (int lookUp = 0; lookUp < 2; ++lookUp)
            EXPECT_EQ(DeployConfig::string(DeployConfig::kHostOrgApiKey), host) << bytes.data();
    }
    QFile::remove(path);
    // With the file gone the value read from it goes too; nothing is kept from the last parse.
    EXPECT_EQ(DeployConfig::string(DeployConfig::kHostOrgApiKey), QString());
    qunsetenv(DeployConfig::kExternalConfigEnvironment);
}
