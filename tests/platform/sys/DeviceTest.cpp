/*
 * Exercises the simulated phone or tablet that the rest of the program sees as its device. There
 * is one shared instance, so a profile, version or name set in one test would leak into the next
 * without the fixture's resets. The vendor identifier is different: it lives in a file under the
 * app's library folder, is created when first read, and has to stay the same until it is reset or
 * its file is damaged.
 */
#include "sys/Device.h"
#include "sys/AppHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUuid>

#include <thread>

using namespace sys;

namespace {

// Every test starts and ends on the default device.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::current().reset(); }
    void TearDown() override { Device::current().reset(); }
};

}  // namespace

TEST_F(DeviceTest, DefaultsToA47InchPhoneOnIos93)
{
    const Device &d = Device::current();
    EXPECT_EQ(d.systemName(), QStringLiteral("iOS"));
    EXPECT_EQ(d.systemVersion(), QStringLiteral("9.3"));
    EXPECT_EQ(d.machine(), QStringLiteral("iPhone8,1"));
    EXPECT_EQ(d.model(), QStringLiteral("iPhone"));
    EXPECT_EQ(d.modelName(), QStringLiteral("iPhone 6s"));
    EXPECT_EQ(d.idiom(), Device::Idiom::Phone);
    EXPECT_EQ(d.screenSize(), QSizeF(375, 667));
    EXPECT_EQ(d.screenScale(), 2.0);
    EXPECT_EQ(d.name(), QStringLiteral("iPhone"));
}

TEST_F(DeviceTest, NamedProfilesSwitchModelAndScreen)
{
    // Sizes are in points, not pixels: 375 x 667 at scale 2 is 750 x 1334 pixels. The lower-case
    // "ipad air 2" must find its profile too.
    struct Case {
        const char *name;
        const char *machine;
        QSizeF size;
        double scale;
        Device::Idiom idiom;
    };
    const Case cases[] = {
        {"iPhone 5s", "iPhone6,1", QSizeF(320, 568), 2, Device::Idiom::Phone},
        {"iPhone 6s Plus", "iPhone8,2", QSizeF(414, 736), 3, Device::Idiom::Phone},
        {"ipad air 2", "iPad5,3", QSizeF(768, 1024), 2, Device::Idiom::Pad},
        {"iPhone 6s", "iPhone8,1", QSizeF(375, 667), 2, Device::Idiom::Phone},
    };
    Device &d = Device::current();
    for (const Case &c : cases) {
        ASSERT_TRUE(d.useProfile(QString::fromLatin1(c.name))) << c.name;
        EXPECT_EQ(d.machine(), QLatin1String(c.machine));
        EXPECT_EQ(d.screenSize(), c.size);
        EXPECT_EQ(d.screenScale(), c.scale);
        EXPECT_EQ(d.idiom(), c.idiom);
    }
    // Adding a profile means changing this count.
    EXPECT_EQ(Device::profileNames().size(), 4);

    // Moves off the default first, so that a fallback to the default on an unknown name would be
    // noticed.
    d.useProfile(QStringLiteral("iPhone 5s"));
    EXPECT_FALSE(d.useProfile(QStringLiteral("iPhone 99")));
    EXPECT_EQ(d.machine(), QStringLiteral("iPhone6,1"));  // unchanged by an unknown name

    d.setSystemVersion(QStringLiteral("7.1.2"));
    d.setName(QStringLiteral("前台的 iPhone"));
    d.reset();
    EXPECT_EQ(d.machine(), QStringLiteral("iPhone8,1"));
    EXPECT_EQ(d.systemVersion(), QStringLiteral("9.3"));
    EXPECT_EQ(d.name(), QStringLiteral("iPhone"));
}

TEST_F(DeviceTest, VendorIdentifierIsAStableUpperCaseUuidUntilReinstall)
{
    Device &d = Device::current();
    // Clears whatever an earlier test or run left on disk.
    d.resetIdentifierForVendor();
    const QString id = d.identifierForVendor();
    // 32 hex digits and four hyphens, without the braces that QUuid prints by default.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    EXPECT_EQ(d.identifierForVendor(), id);
    EXPECT_TRUE(QFile::exists(AppHome::library() + QStringLiteral("/Device/identifierForVendor")));

    // Stands in for a reinstall: the next read has to make a new identifier.
    d.resetIdentifierForVendor();
    const QString afterReinstall = d.identifierForVendor();
    EXPECT_NE(afterReinstall, id);
    EXPECT_EQ(d.identifierForVendor(), afterReinstall);
}

TEST_F(DeviceTest, DamagedVendorIdentifierFileIsReplaced)
{
    Device &d = Device::current();
    // This read makes sure the file is there before it is overwritten below.
    const QString id = d.identifierForVendor();
    QFile file(AppHome::library() + QStringLiteral("/Device/identifierForVendor"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not-a-uuid");
    // Closing flushes the bytes; the read that follows might otherwise still find an empty file.
    file.close();
    // The same live device has to notice the damage, so an identifier remembered in memory is not
    // enough.
    const QString replaced = d.identifierForVendor();
    EXPECT_NE(replaced, id);
    EXPECT_FALSE(QUuid::fromString(replaced).isNull());
    EXPECT_EQ(d.identifierForVendor(), replaced);
}

TEST_F(DeviceTest, ConcurrentFirstReadsAgreeOnOneIdentifier)
{
    Device &d = Device::current();
    // With no identifier left, the four threads compete to create it.
    d.resetIdentifierForVendor();
    QString results[4];
    std::vector<std::thread> threads;
    // Each thread writes its own slot, and the slots are read after the joins, so they need no
    // lock.
    for (QString &out : results)
        threads.emplace_back([&d, &out] { out = d.identifierForVendor(); });
    for (std::thread &t : threads)
        t.join();
    for (const QString &r : results)
        EXPECT_EQ(r, results[0]);
    EXPECT_EQ(d.identifierForVendor(), results[0]);
}
