/*
 * Checks the time texts, week arithmetic, query strings and small helpers of TimeUtils and Utils,
 * then resource paths and ARGB colours. The time tests run on a fixture whose virtual clock stands
 * at 2021-03-10 14:40:00, a Wednesday, and the expected texts are worked out from that moment.
 * Some tests move the clock midway, so the statements after such a move depend on it and can't be
 * reordered freely. Local times are those of Shanghai.
 */
#include "api/TimeUtils.h"
#include "api/UIColorUtils.h"

#include "api/Utils.h"

#include "sys/Bundle.h"
#include "sys/Clock.h"
#include "sys/DateTime.h"

#include "support/RegionClockTest.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using TimeTextsTest = testsupport::RegionClockTest;

}  // namespace

TEST_F(TimeTextsTest, ListRowTimes)
{
    // One moment with its two texts: for earlier days the simple form gives the day alone, and the
    // full form adds hour and minute.
    struct Case {
        double time;
        QString simple;
        QString full;
    };
    // The rows step back from the present: the last moments, the same day, yesterday, the day
    // before, the same year, an earlier year. A time in the future also reads as just now, as the
    // row one hour ahead shows.
    const Case cases[] = {
        {now() - 30, "刚刚", "刚刚"},
        {now() + 3600, "刚刚", "刚刚"},
        {now() - 120, "14:38", "14:38"},
        {at(2021, 3, 9, 23, 50), "昨天", "昨天 23:50"},
        {at(2021, 3, 8, 10, 0), "前天", "前天 10:00"},
        {at(2021, 3, 7, 10, 0), "03-07", "03-07 10:00"},
        {at(2020, 12, 31, 22, 0), "2020-12-31", "2020-12-31 22:00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TimeUtils::getSimpleTimeString(c.time), c.simple);
        EXPECT_EQ(TimeUtils::getTimeString(c.time), c.full);
    }
    // Yesterday even when only fifteen minutes back.
    sys::Clock::setVirtual(true, at(2021, 3, 10, 0, 5));
    EXPECT_EQ(TimeUtils::getTimeString(at(2021, 3, 9, 23, 50)), "昨天 23:50");

    // The two readers expect different texts: the first takes minutes, the second needs seconds as
    // well and gives an empty text without them.
    EXPECT_EQ(TimeUtils::getTimeStringWithStr("2021-03-09 23:50"), "昨天 23:50");
    EXPECT_EQ(TimeUtils::getTimeLongStringWithStr("2021-03-08 10:00:00"), "前天 10:00");
    // An unreadable text shows no time rather than a moment of 1970.
    EXPECT_EQ(TimeUtils::getTimeStringWithStr("not a time"), "");
    EXPECT_EQ(TimeUtils::getTimeLongStringWithStr("2021-03-08 10:00"), "");
}

TEST_F(TimeTextsTest, ParsingFormattingAndMondayWeeks)
{
    EXPECT_EQ(TimeUtils::parse("2021-03-10 14:40:00"), now());
    // A date without a time is refused: the result is an empty optional, not midnight.
    EXPECT_FALSE(TimeUtils::parse("2021-03-10").has_value());
    EXPECT_EQ(TimeUtils::format(now()), "2021-03-10 14:40:00");
    EXPECT_EQ(TimeUtils::formatOnlyDay(now()), "2021-03-10");
    EXPECT_EQ(TimeUtils::formatWithDate(now()), "2021.03.10");
    EXPECT_EQ(TimeUtils::formatMD(now()), "3月10日");
    EXPECT_TRUE(TimeUtils::isSameDay(at(2021, 3, 10), at(2021, 3, 10, 23, 59, 59)));

    // Adds a fraction of a second to show that getNow cuts down to whole seconds.
    sys::Clock::setVirtual(true, now() + 0.7);
    EXPECT_EQ(TimeUtils::getNow(), at(2021, 3, 10, 14, 40));
    EXPECT_TRUE(TimeUtils::beforNow(now() - 1));
    EXPECT_FALSE(TimeUtils::afterNow(now()));

    // Days count from Monday as 0 to Sunday as 6, so a Sunday closes its week and does not open
    // the next one.
    EXPECT_EQ(TimeUtils::getDayInWeek(at(2021, 3, 14)), 6);  // Sunday
    EXPECT_EQ(TimeUtils::getDayInWeek(at(2021, 3, 8)), 0);  // Monday
    // Asked on Sunday the 14th, the list runs back to Monday the 8th, and each end keeps the 9
    // o'clock of the given moment.
    const QList<double> week = TimeUtils::thisWeek(at(2021, 3, 14, 9));
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week.first(), at(2021, 3, 8, 9));
    EXPECT_EQ(week.last(), at(2021, 3, 14, 9));
    // The half second is dropped before the two days are added, so the result is an exact
    // midnight.
    EXPECT_EQ(TimeUtils::afterDateOfDay(at(2021, 3, 8) + 0.5, 2), at(2021, 3, 10));

    // Weeks follow ISO 8601: a week belongs to the year that holds its Thursday. 1 January 2021 is
    // a Friday whose Thursday was 31 December 2020, hence week 53 of 2020. The week number
    // therefore has to be shown with yearOfWeek, not with the calendar year.
    EXPECT_EQ(TimeUtils::weekInYear(at(2021, 1, 1)), 53);
    EXPECT_EQ(TimeUtils::yearOfWeek(at(2021, 1, 1)), 2020);
    EXPECT_EQ(TimeUtils::weekInYear(at(2021, 1, 4)), 1);
    EXPECT_EQ(TimeUtils::yearOfWeek(at(2021, 1, 4)), 2021);
    EXPECT_EQ(TimeUtils::weekInYear(at(2021, 12, 31)), 52);
    // A week that starts in December but holds its Thursday in January belongs to the new year.
    EXPECT_EQ(TimeUtils::weekInYear(at(2024, 12, 30, 9)), 1);
    EXPECT_EQ(TimeUtils::yearOfWeek(at(2024, 12, 30, 9)), 2025);
    EXPECT_EQ(TimeUtils::weekInYear(at(2020, 12, 31, 23, 59)), 53);
}

TEST_F(TimeTextsTest, TimeAgoWithPartsOfTheDay)
{
    const quint64 r = quint64(now());
    struct Case {
        double time;
        double reference;
        QString text;
    };
    // Short gaps are cut down to whole units: 125 s gives 2 minutes and 5400 s gives 1 hour. The
    // calendar day outranks the gap: 23:10 seen from 00:40 is also 5400 s back, yet it reads as
    // yesterday. Three hours back on the same day already switches to the clock time with its part
    // of the day. The double blanks in the older rows belong to the expected text.
    const Case cases[] = {
        {now() - 5, now(), "刚刚"},
        {now() + 50, now(), "刚刚"},
        {now() - 45, now(), "45秒前"},
        {now() - 125, now(), "2分钟前"},
        {now() - 5400, now(), "1小时前"},
        {at(2021, 3, 9, 23, 10), at(2021, 3, 10, 0, 40), "昨天 23:10"},
        {at(2021, 3, 10, 11, 40), now(), "上午 11:40"},
        {at(2021, 3, 10, 5, 5), now(), "凌晨 05:05"},
        {at(2021, 3, 9, 20, 0), now(), "昨天  晚上 20:00"},
        {at(2021, 3, 8, 13, 0), now(), "前天  下午 13:00"},
        {at(2021, 3, 1, 9, 5), now(), "3月1日  上午 09:05"},
        {at(2020, 12, 31, 22, 0), now(), "2020年12月31日  晚上 22:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utils::getTimeStringSicenceDate(quint64(c.time), c.reference), c.text);
    // The same wording through three other entries: one measures against the clock, one against a
    // given second, and one parses a text first. 14:39:15 lies 45 s before the clock's 14:40:00.
    EXPECT_EQ(Utils::getTimeString(r - 45), "45秒前");
    EXPECT_EQ(Utils::getTimeStringSicence(r - 125, r), "2分钟前");
    EXPECT_EQ(Utils::getDisplayTimeString("2021-03-10 14:39:15"), "45秒前");
    EXPECT_EQ(Utils::getDisplayTimeString("2021-03-10"), "");

    // The hours on either side of each change: 6, 13 and 19 are the first hours of a new part, and
    // noon still counts as morning.
    const int hours[] = {5, 6, 12, 13, 18, 19};
    const char *words[] = {"凌晨", "上午", "上午", "下午", "下午", "晚上"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Utils::hourExchangeStr(hours[i]), QString::fromUtf8(words[i]));
}

TEST_F(TimeTextsTest, QueryStringsRoundTripWithEscapes)
{
    // Given as b before a, yet the query lists a first: keys are written in sorted order, which
    // makes the text repeatable.
    auto args = sys::Dictionary::create({{"b", "x&y=z 中"}, {"a", "1"}});
    const QString query = Utils::UtilityComposeArgs(*args);
    EXPECT_EQ(query, "a=1&b=x%26y%3Dz%20%E4%B8%AD");
    const sys::DictionaryPtr back = Utils::UtilityDecomposeUrl(query);
    ASSERT_NE(back, nullptr);
    // These are two separate dictionaries, so the comparison goes through Value, which looks at
    // their contents.
    EXPECT_EQ(sys::Value(back), sys::Value(args));

    // A piece needs exactly one equals sign: "c" has none and "d=1=2" has two, so both are left
    // out and two entries remain.
    const sys::DictionaryPtr parsed = Utils::UtilityDecomposeUrl("a=1&b=%E4%B8%AD&c&d=1=2");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->count(), 2);
    EXPECT_EQ(parsed->value("b").toString(), "中");
    // Null is the answer when nothing usable is found, as with "x", and also for this text with a
    // captcha key, although its pairs are well formed. Callers have to test for it.
    EXPECT_EQ(Utils::UtilityDecomposeUrl("captcha=1&a=2"), nullptr);
    EXPECT_EQ(Utils::UtilityDecomposeUrl("x"), nullptr);
    // A value that does not decode drops its key, including an earlier good one.
    const sys::DictionaryPtr bad = Utils::UtilityDecomposeUrl("a=1&a=%G1&b=2");
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(bad->contains("a"));

    // A plus stays a plus here, whereas decodeFromPercentEscapeString in NSStringutils makes it a
    // space, so the two can't be swapped.
    EXPECT_EQ(Utils::urlDecodeValue("a+b%20c"), QString("a+b c"));
    EXPECT_FALSE(Utils::urlDecodeValue("%E4%B8").has_value());  // cut UTF-8 sequence
    EXPECT_FALSE(Utils::urlDecodeValue("100%").has_value());
    EXPECT_EQ(Utils::urlEncodeString("!*'();:@&=+$,/?%#[]"),
        "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D");
}

TEST_F(TimeTextsTest, ChecksAndSmallValues)
{
    // Metres below 1000, one decimal at 1.5 km, whole kilometres at 12345 m.
    EXPECT_EQ(Utils::getDistanceString(999), "999米");
    EXPECT_EQ(Utils::getDistanceString(1500), "1.5公里");
    EXPECT_EQ(Utils::getDistanceString(12345), "12公里");

    struct DoubleCase {
        const char *text;
        bool ok;
    };
    // Accepts digits with at most one dot and needs at least one digit, so "1." and ".5" pass but
    // "." does not. A sign is refused.
    for (const auto &c : {DoubleCase{".", false}, DoubleCase{"1.", true}, DoubleCase{".5", true},
             DoubleCase{"1.2.3", false}, DoubleCase{"", false}, DoubleCase{"-1", false},
             DoubleCase{"12", true}})
        EXPECT_EQ(Utils::checkStringIsDouble(c.text), c.ok) << c.text;

    struct VersionCase {
        const char *current;
        const char *latest;
        bool due;
    };
    // Parts are compared as numbers, so 1.10 is newer than 1.2. Only the parts both versions have
    // count: 1.2.1 is not due over 1.2. An empty current version is due.
    for (const auto &c : {VersionCase{"1.2", "1.10", true}, VersionCase{"2.0", "1.5", false},
             VersionCase{"1.2", "1.2.1", false}, VersionCase{"", "1.0", true},
             VersionCase{"1.2.3", "1.2.4", true}})
        EXPECT_EQ(Utils::checkVersionCode(c.current, c.latest), c.due) << c.current;

    EXPECT_TRUE(Utils::isMobile("13800138000"));
    EXPECT_TRUE(Utils::isMobile("13312345678"));
    // A "$" in many regex engines also matches before a final line feed, so this row demands a
    // match of the whole text.
    EXPECT_FALSE(Utils::isMobile("13800138000\n"));
    EXPECT_FALSE(Utils::isMobile("12345678901"));
    EXPECT_FALSE(Utils::isMobile("1380013800"));

    EXPECT_EQ(Utils::removeSpaceEnter("  \nabc d\n  "), "abc d");
    const QString uuid = Utils::getUUID();
    // 32 hex digits and 4 hyphens.
    EXPECT_EQ(uuid.size(), 36);
    EXPECT_EQ(uuid, uuid.toUpper());
    EXPECT_NE(uuid, Utils::getUUID());

    EXPECT_EQ(Utils::getDefaultTime(), 631152000 - 8 * 3600);  // 1990-01-01 00:00 in Shanghai
    EXPECT_EQ(Utils::getWeekDay(at(2021, 3, 14)), 6);

    // Full years: the birthday later this year is not yet counted.
    EXPECT_EQ(Utils::getAge(qint64(at(2000, 6, 1))), 20);
    // A birthday that falls on the current day already counts.
    EXPECT_EQ(Utils::getAge(qint64(at(2000, 3, 10))), 21);

    // Pins the change at nine: 08:59 still gets picture 1 and 09:00 gets picture 2. By 19:00 it is
    // picture 3.
    sys::Clock::setVirtual(true, at(2021, 3, 10, 8, 59));
    EXPECT_EQ(Utils::getImageByTime("bg"), "bg1@2x.jpg");
    sys::Clock::setVirtual(true, at(2021, 3, 10, 9, 0));
    EXPECT_EQ(Utils::getImageByTime("bg"), "bg2@2x.jpg");
    sys::Clock::setVirtual(true, at(2021, 3, 10, 19, 0));
    EXPECT_EQ(Utils::getImageByTime("bg"), "bg3@2x.jpg");
}

TEST(UtilsBundle, FilePathNeedsExactlyOneDotAndAnExistingResource)
{
    // Uses a folder under the test home as the bundle, so the lookup meets a file that really
    // exists.
    const QString dir = testsupport::appHome() + "/bundle";
    QDir().mkpath(dir);
    QFile f(dir + "/ring.caf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    sys::Bundle::setResourcePath(dir);
    // Canonical paths are compared because links or a different spelling of the same folder would
    // make the plain texts differ.
    EXPECT_EQ(QFileInfo(Utils::getFilePath("ring.caf")).canonicalFilePath(),
        QFileInfo(dir + "/ring.caf").canonicalFilePath());
    EXPECT_TRUE(Utils::getFilePath("ring").isNull());
    EXPECT_TRUE(Utils::getFilePath("ring.caf.bak").isNull());
    EXPECT_TRUE(Utils::getFilePath("missing.caf").isNull());
    // The resource path is shared by the whole process; putting it back keeps later tests from
    // looking in this folder.
    sys::Bundle::setResourcePath({});
}

TEST(UIColorUtils, AlphaByteOrOpaque)
{
    struct Case {
        quint32 argb;
        ui::Color color;
    };
    const Case cases[] = {
        {0xff0000, ui::Color(1, 0, 0, 1)},  // no alpha byte: opaque, not transparent
        {0x80ff0000, ui::Color(1, 0, 0, 128 / 255.0)},
        {0xff00ff00, ui::Color(0, 1, 0, 1)},
        {0x01000000, ui::Color(0, 0, 0, 1 / 255.0)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UIColorUtils::colorWithARGB_Utils(c.argb), c.color) << std::hex << c.argb;
}
