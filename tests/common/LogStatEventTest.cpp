/*
 * Calls the static ZQLogStat functions and checks the records that they leave in the store. A call
 * passes its record to the report manager, whose queue writes it, so the tests read results
 * through drain(), which waits for that queue and then empties the store. Page views depend on
 * state kept between calls: ending one page supplies the referrer of the next. The fixture
 * therefore resets both the manager and ZQLogStat before each test, and tests that check times set
 * a virtual clock. The device checks at the end need none of this.
 */
#include "common/ZQLogPersistence.h"
#include "common/ZQLogReportManager.h"
#include "common/ZQLogStat.h"
#include "sys/Clock.h"
#include "sys/SerialQueue.h"
#include "sys/Singleton.h"

#include <gtest/gtest.h>

namespace {

// Events and page views land in the store; nothing is sent (no network status reported).
class LogStatEvents : public ::testing::Test {
protected:
    // Policy 2 sends only when forced, so records stay in the store for reading. The closing
    // drain() throws away what earlier tests left there.
    void SetUp() override
    {
        sys::Singleton<ZQLogReportManager>::reset();
        ZQLogReportManager::shareInstance()->setReportPolicy(2);
        ZQLogStat::shareInstance()->reset();
        drain();
    }
    // The virtual clock is shared by the whole process, so real time is restored even after tests
    // that did not change it.
    void TearDown() override { sys::Clock::setVirtual(false); }
    // Returns the records stored since the last call, oldest first. The empty task lets pending
    // writes finish before the store is read. EXPECT is used because a fatal ASSERT cannot leave a
    // function that returns a value.
    std::vector<ZQLogMessagePtr> drain()
    {
        ZQLogReportManager::reportQueue().sync([] {});
        auto *store = ZQLogPersistence::shareInstance();
        auto all = store->allMessages();
        EXPECT_TRUE(store->removeMessages(all));
        return all;
    }
};

}  // namespace

TEST_F(LogStatEvents, EventAttributesAndCommonFields)
{
    // The clock counts seconds while event_time is in milliseconds: 1700000000.5 becomes
    // 1700000000500.
    sys::Clock::setVirtual(true, 1700000000.5);
    ZQLogStat::setUUID(QStringLiteral("UUID-1"));
    ZQLogStat::setChannel(QStringLiteral("store"));
    ZQLogStat::setDevMode(1);
    ZQLogStat::setAppType(5);
    ZQLogStat::setUserID(QStringLiteral("42"));
    ZQLogStat::setLocation(39.9, 116.4);
    // The three strings become event_id, click_sub_tag and class. The caller's attributes win over
    // them: "Home" is replaced by "Override" because the dictionary has its own class entry.
    ZQLogStat::eventTagClass(QStringLiteral("tap"), QStringLiteral("sub"), QStringLiteral("Home"),
        sys::Dictionary::create(
            {{QStringLiteral("class"), QStringLiteral("Override")}, {QStringLiteral("x"), 1}}));
    ZQLogStat::event(QStringLiteral("open"));
    const auto records = drain();
    ASSERT_EQ(records.size(), 2u);
    const auto &m = *records[0];
    EXPECT_EQ(m.eventType, 2u);
    EXPECT_EQ(m.event_time, 1700000000500);
    EXPECT_EQ(m.event_attr->value(QStringLiteral("event_id")).toString(), QStringLiteral("tap"));
    EXPECT_EQ(
        m.event_attr->value(QStringLiteral("click_sub_tag")).toString(), QStringLiteral("sub"));
    EXPECT_EQ(m.event_attr->value(QStringLiteral("class")).toString(), QStringLiteral("Override"));
    EXPECT_EQ(m.device_id, QStringLiteral("UUID-1"));
    EXPECT_EQ(m.app_channel, QStringLiteral("store"));
    EXPECT_EQ(m.app_test, 1);
    EXPECT_EQ(m.app_terminal, QStringLiteral("iOS"));
    // One type number fills two fields: the first half of the pair is the application type and the
    // second, as text, the user role.
    EXPECT_EQ(m.app_type, ZQLogStat::applicationForType(5).first);
    EXPECT_EQ(m.user_role, QString::number(ZQLogStat::applicationForType(5).second));
    EXPECT_EQ(m.user_id, QStringLiteral("42"));
    EXPECT_DOUBLE_EQ(m.user_latitude, 39.9);
    EXPECT_DOUBLE_EQ(m.user_longitude, 116.4);
    EXPECT_FALSE(m.app_version.isEmpty());
    EXPECT_TRUE(m.device_os.startsWith(QStringLiteral("iOS")));
    // The plain event has no sub tag and no class, and their keys are left out altogether instead
    // of being stored empty.
    const auto &plain = *records[1];
    EXPECT_FALSE(plain.event_attr->contains(QStringLiteral("click_sub_tag")));
    EXPECT_FALSE(plain.event_attr->contains(QStringLiteral("class")));
}

TEST_F(LogStatEvents, PageViewOnBeginCarriesTheReferrerAndNoDuration)
{
    // In this mode the begin call writes the record. The end call writes none, but keeps the
    // page's name, type and access type for the next begin, so two begins and one end give two
    // records.
    ZQLogStat::setLogPVReportType(ZQLogStat::kPVReportOnBegin);
    ZQLogStat::beginLogPageView(QStringLiteral("Home"));
    ZQLogStat::endLogPageView(QStringLiteral("Home"), QStringLiteral("tab"), 1);
    ZQLogStat::beginLogPageView(QStringLiteral("Detail"), QStringLiteral("course"),
        QStringLiteral("sku9"), QStringLiteral("https://x/y"),
        sys::Dictionary::create({{QStringLiteral("page_type"), QStringLiteral("mine")}}));
    const auto records = drain();
    ASSERT_EQ(records.size(), 2u);
    const auto first = records[0]->event_attr;
    EXPECT_EQ(records[0]->eventType, 1u);
    EXPECT_EQ(first->value(QStringLiteral("access_type")).toString(), QStringLiteral("forward"));
    // No page came before the first one, yet the referrer key is present and holds an empty
    // string.
    EXPECT_EQ(first->value(QStringLiteral("rclass")), sys::Value(QStringLiteral("")));
    EXPECT_EQ(first->value(QStringLiteral("sku_id")), sys::Value(QStringLiteral("")));
    EXPECT_FALSE(first->contains(QStringLiteral("time_on_page")));
    const auto second = records[1]->event_attr;
    EXPECT_EQ(second->value(QStringLiteral("rclass")).toString(), QStringLiteral("Home"));
    EXPECT_EQ(second->value(QStringLiteral("rpage_type")).toString(), QStringLiteral("tab"));
    // This comes from the access type 1 given when "Home" ended, not from an argument of the
    // second begin.
    EXPECT_EQ(second->value(QStringLiteral("access_type")).toString(), QStringLiteral("backward"));
    EXPECT_EQ(second->value(QStringLiteral("class")).toString(), QStringLiteral("Detail"));
    EXPECT_EQ(second->value(QStringLiteral("page_type")).toString(), QStringLiteral("mine"));
    EXPECT_EQ(second->value(QStringLiteral("page_url")).toString(), QStringLiteral("https://x/y"));
}

TEST_F(LogStatEvents, PageViewOnEndHasItsDurationAndTypeTwoNeverReports)
{
    sys::Clock::setVirtual(true, 1700000000);
    // An end without a begin adds no record, as the count of one below shows, but it still sets
    // the referrer of the next page.
    ZQLogStat::endLogPageViewAccessType(QStringLiteral("Before"), 7);
    ZQLogStat::setLogPVReportType(ZQLogStat::kPVReportOnEndWithDuration);
    ZQLogStat::beginLogPageView(QStringLiteral("Page"));
    // Moving the virtual clock by 2.5 seconds makes the duration exactly 2500 milliseconds, with
    // no dependence on how fast the test runs.
    sys::Clock::advance(2.5);
    ZQLogStat::endLogPageViewPageType(QStringLiteral("Page"), QStringLiteral("t"));
    auto records = drain();
    ASSERT_EQ(records.size(), 1u);
    const auto attr = records[0]->event_attr;
    EXPECT_EQ(attr->value(QStringLiteral("time_on_page")).toInt(), 2500);
    EXPECT_EQ(attr->value(QStringLiteral("rclass")).toString(), QStringLiteral("Before"));
    EXPECT_EQ(attr->value(QStringLiteral("access_type")).toString(), QStringLiteral("background"));

    // With type 2, neither the begin nor the end may leave a record.
    ZQLogStat::setLogPVReportType(2);
    ZQLogStat::beginLogPageView(QStringLiteral("A"));
    ZQLogStat::endLogPageView(QStringLiteral("A"), QString(), 0);
    EXPECT_TRUE(drain().empty());
}

TEST(LogStatDevice, PlatformFamiliesAndSimulator)
{
    // The family follows from the start of the model name, whatever the numbers after it. An
    // unrecognised model and an empty one share the same fallback text.
    const std::pair<const char *, const char *> cases[] = {
        {"iPhone8,1", "iPhone"},
        {"iPod7,1", "iPod"},
        {"iPad5,3", "iPad"},
        {"AppleTV5,3", "AppleTV"},
        {"x86_64", "Unkown Apple Device"},
        {"", "Unkown Apple Device"},
    };
    for (const auto &[model, family] : cases)
        EXPECT_EQ(ZQLogStat::devicePlatformForModel(QString::fromLatin1(model)),
            QString::fromLatin1(family));
    EXPECT_FALSE(ZQLogStat::isSimulator());
    // A type with no application gives an empty name and role 0, not an error.
    EXPECT_EQ(ZQLogStat::applicationForType(8), (std::pair<QString, int>{QString(), 0}));
}
