/*
 * Checks how a device is identified and classified. The device UUID begins as the vendor
 * identifier, is kept in the keychain and is read from there afterwards, so most UUID tests
 * compare what the functions return with what is stored. The model, screen and version checks
 * change the shared simulated device and then ask about it. Keychain, device, logger and analytics
 * source are shared by the whole process, so each test has to leave them as it found them.
 */
#include "common/UIDeviceIdentifierAddition.h"
#include "common/UIDeviceZQCFIdentifier.h"

#include "support/LogCapture.h"
#include "sys/AppHome.h"
#include "sys/Bundle.h"
#include "sys/Crypto.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/Keychain.h"
#include "sys/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

namespace ID = UIDeviceIdentifierAddition;

// Each test starts with an empty keychain and a new vendor identifier.
class DeviceIdentifierTest : public ::testing::Test {
protected:
    // Clearing before as well as after means that a keychain left behind by an interrupted run
    // cannot supply an old UUID.
    void SetUp() override { clear(); }
    void TearDown() override
    {
        clear();
        // The source outlives the test that set it. Left in place, it would break the check that
        // there is no analytics identifier without one.
        ID::setAnalyticsDeviceIdentifierSource(nullptr);
    }
    static void clear()
    {
        QDir(sys::Keychain::defaultKeychain().folder()).removeRecursively();
        sys::Device::current().resetIdentifierForVendor();
        sys::Device::current().reset();
    }
    // Names the service under which the UUID is stored, so tests can read or plant the item
    // without going through the functions they check.
    static QString uuidService()
    {
        return ID::deviceUUIDKeychainService(
            QString::fromLatin1(sys::Bundle::kAppIdentifierPrefix) + ".family");
    }
};

}  // namespace

TEST_F(DeviceIdentifierTest, UuidIsTheFirstVendorIdentifierAndSurvivesRestartAndReinstall)
{
    // Read before the first UUID request, because that request is what copies the vendor
    // identifier into the keychain.
    const QString vendor = sys::Device::current().identifierForVendor();
    const QString uuid = ID::getUUIDFromKeyChain();
    EXPECT_EQ(uuid, vendor);
    EXPECT_EQ(uuid.size(), 36);
    EXPECT_EQ(uuid, uuid.toUpper());
    EXPECT_EQ(ID::uniqueGlobalDeviceIdentifier(), uuid);
    EXPECT_EQ(UIDeviceZQCFIdentifier::zqcf_uniqueGlobalDeviceIdentifier(), uuid)
        << "the foundation twin shares the one item";

    // A new vendor identifier (as after a reinstall) does not move the device UUID.
    sys::Device::current().resetIdentifierForVendor();
    // Without a changed vendor identifier the next check would pass even if nothing had been
    // stored.
    ASSERT_NE(sys::Device::current().identifierForVendor(), vendor);
    EXPECT_EQ(ID::getUUIDFromKeyChain(), uuid);

    // A restart sees only what is on disk: another keychain over the same folder.
    const sys::Keychain reopened(sys::Keychain::defaultKeychain().folder());
    EXPECT_EQ(reopened.getString(uuidService(), ID::kDeviceUUIDAccount), uuid);
}

TEST_F(DeviceIdentifierTest, UuidIsKeptSealedInAnOwnerOnlyFile)
{
    const QString uuid = ID::getUUIDFromKeyChain();
    const QString store = sys::Keychain::defaultKeychain().storePath();
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains(uuid.toLatin1()));
    // The UUID is in upper case, so the lower-case spelling is searched for as well.
    EXPECT_FALSE(bytes.contains(uuid.toLower().toLatin1()));
    // The mask keeps the read and write bits of group and others, and none of them may be set.
    EXPECT_EQ(QFileInfo(store).permissions()
            & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions());
}

TEST_F(DeviceIdentifierTest, StoredEmptyTextCountsAsAbsent)
{
    // The item exists but holds no text. The UUID request must then write the vendor identifier
    // over it, as the last check reads back.
    ASSERT_TRUE(sys::Keychain::defaultKeychain().setString(
        uuidService(), ID::kDeviceUUIDAccount, QString()));
    const QString vendor = sys::Device::current().identifierForVendor();
    EXPECT_EQ(ID::getUUIDFromKeyChain(), vendor);
    EXPECT_EQ(
        sys::Keychain::defaultKeychain().getString(uuidService(), ID::kDeviceUUIDAccount), vendor);
}

TEST_F(DeviceIdentifierTest, BundleSeedComesFromTheKeychainAndFailsAsNull)
{
    EXPECT_EQ(ID::bundleSeedID(), sys::Bundle::kAppIdentifierPrefix);
    // The first call met an empty keychain; a repeated call must give the same prefix.
    EXPECT_EQ(ID::bundleSeedID(), sys::Bundle::kAppIdentifierPrefix);

    // A damaged seal (another install's key): the seed is unknown, the UUID still answers.
    sys::Keychain &keychain = sys::Keychain::defaultKeychain();
    QFile key(keychain.keyPath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The key is replaced while the store keeps its old contents, so what was sealed earlier can
    // no longer be opened.
    key.write(sys::Crypto::randomBytes(32));
    key.close();
    EXPECT_TRUE(ID::bundleSeedID().isNull());
    // No stored UUID can be read, so the answer comes from the current vendor identifier instead
    // of being null.
    EXPECT_EQ(ID::getUUIDFromKeyChain(), sys::Device::current().identifierForVendor());
}

TEST_F(DeviceIdentifierTest, ModelTable)
{
    struct Case {
        const char *machine;
        const char *name;
        bool low;
    };
    // Low is a matter of model, not of family: iPad 2 is low and iPad 4 is not. A machine text
    // that is not recognised, including an empty one, gets the name "unknow" and does not count as
    // low.
    const Case cases[] = {
        {"iPod4,1", "iPod Touch 4G", true},
        {"iPhone4,1", "iPhone 4S", false},
        {"iPhone3,2", "Verizon iPhone 4", true},
        {"iPad3,4", "iPad 4 (WiFi)", false},
        {"iPad2,3", "iPad 2 (CDMA)", true},
        {"x86_64", "Simulator", false},
        {"iPhone8,1", "unknow", false},
        {"", "unknow", false},
    };
    for (const Case &c : cases) {
        // Works on a copy of the current profile, so only the machine text changes from row to
        // row.
        sys::Device::Profile profile = sys::Device::current().profile();
        profile.machine = QString::fromLatin1(c.machine);
        sys::Device::current().setProfile(profile);
        EXPECT_EQ(ID::platformString(), c.machine);
        EXPECT_EQ(ID::platformName(), c.name) << c.machine;
        EXPECT_EQ(ID::isLowDevice(), c.low) << c.machine;
        EXPECT_EQ(UIDeviceZQCFIdentifier::zqcf_isLowDevice(), c.low) << c.machine;
    }
}

TEST_F(DeviceIdentifierTest, ScreenAndSystemChecks)
{
    ASSERT_TRUE(sys::Device::current().useProfile("iPhone 5s"));
    EXPECT_TRUE(ID::iphone5Screen());
    ASSERT_TRUE(sys::Device::current().useProfile("iPhone 6s"));
    EXPECT_FALSE(ID::iphone5Screen());
    sys::Device::Profile tablet = *sys::Device::profileNamed("iPad Air 2");
    // This is the screen size of an iPhone 5. Put on a tablet profile, it proves that size alone
    // does not decide.
    tablet.screenSize = QSizeF(320, 568);
    sys::Device::current().setProfile(tablet);
    EXPECT_FALSE(ID::iphone5Screen()) << "never on a tablet, whatever its size";

    // "10.3.1" must be compared as a number, because as text it sorts before "7". Text without a
    // leading number counts as older than 7.
    const std::pair<const char *, bool> versions[] = {
        {"6.1.3", false}, {"7.0", true}, {"7", true}, {"10.3.1", true}, {"", false}, {"x", false}};
    for (const auto &[version, expected] : versions) {
        sys::Device::current().setSystemVersion(QString::fromLatin1(version));
        EXPECT_EQ(ID::isIos7(), expected) << version;
    }
}

TEST_F(DeviceIdentifierTest, AnalyticsIdentifierNeedsTheAnalyticsService)
{
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);
    // The level is set so that Info messages of this module reach the sink; resetLevels undoes it,
    // since the logger is shared with other tests.
    sys::Logger::shared().setLevel(QStringLiteral("common"), sys::LogLevel::Info);
    EXPECT_TRUE(ID::getAnalyticsUDID().isNull());
    ID::setAnalyticsDeviceIdentifierSource([] { return QStringLiteral("a1b2"); });
    const QString text = ID::getAnalyticsUDID();
    // Flushing comes before the sink is removed, so a message still waiting in the logger is
    // captured.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(sink);
    sys::Logger::shared().resetLevels();
    EXPECT_TRUE(sink->lines().contains(text)) << "the text also goes to the console log";
    const sys::Value parsed = sys::Json::parse(text.toUtf8());
    ASSERT_TRUE(parsed.isDictionary());
    EXPECT_EQ(parsed.dictionary()->count(), 1);
    EXPECT_EQ(parsed.dictionary()->value("oid").toString(), "a1b2");
    EXPECT_TRUE(text.contains(u'\n')) << "pretty-printed";
}

TEST_F(DeviceIdentifierTest, HardwareAddressIdentifierFollowsTheAddress)
{
    const QString mac = ID::macaddress();
    // A machine may offer no hardware address. The identifier must then be null too, not the
    // digest of the bundle identifier alone.
    if (mac.isNull()) {
        EXPECT_TRUE(ID::uniqueDeviceIdentifier().isNull());
        return;
    }
    EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2}:){5}[0-9A-F]{2}$").match(mac).hasMatch());
    // The address and the bundle identifier are joined without a separator before hashing, so two
    // apps on one machine get different identifiers.
    EXPECT_EQ(ID::uniqueDeviceIdentifier(), sys::Crypto::md5Hex(mac + sys::Bundle::identifier()));
}
