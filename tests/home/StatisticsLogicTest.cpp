// The statistics screens' arithmetic without a screen: the range map, the "%g" figures from
// exact decimals, the conversion periods, series alignment and y ranges with their
// placeholders, the source rows over short arrays and the page-view detail's paging.
#include "home/StatisticsSupport.h"
#include "home/ZQStreamAnalysisViewController.h"
#include "home/ZQTransformStatisticsViewController.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

namespace {

using namespace StatisticsSupport;

// Parses a case's text into the kind of value the functions under test take from an answer, so the
// tables can hold plain JSON.
sys::Value json(const char *text)
{
    return sys::Json::parse(QByteArray(text), {true, false});
}

TEST(StatisticsRangeMap, OffersPresentKeysInOrderAndTheLastTrueWins)
{
    // `label` and `key` are the range expected to be chosen, `labels` the ranges expected to be
    // offered. With both "30" and "90" true, 90 comes later in the order and wins, whatever the
    // default is.
    struct Case {
        const char *map;
        const char *defaultKey;
        QStringList labels;
        const char *label;
        const char *key;
    } cases[] = {
        {R"({"7": false, "30": true, "90": false})", "7", {"近7天", "近30天", "近90天"}, "近30天",
            "30"},
        {R"({"7": false, "30": true, "90": false})", "30", {"近7天", "近30天", "近90天"}, "近30天",
            "30"},
        {R"({"30": true, "90": true})", "7", {"近30天", "近90天"}, "近90天", "90"},
        {R"({"30": true, "90": true})", "30", {"近30天", "近90天"}, "近90天", "90"},
        // None true: the current range stays, even where it is not offered.
        {R"({"30": false, "90": false})", "7", {"近30天", "近90天"}, "近7天", "7"},
        // No recognised key, an empty map or none: only the default.
        {R"({"14": true, "week": true})", "7", {"近7天"}, "近7天", "7"},
        {R"({"14": true})", "30", {"近30天"}, "近30天", "30"},
        {R"({})", "30", {"近30天"}, "近30天", "30"},
        {"null", "7", {"近7天"}, "近7天", "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.map) + " default " + c.defaultKey);
        // The default and the current range are the same here, so this table cannot tell which of
        // them is kept. The check after the loop passes 30 as the default and 7 as the current
        // range, and gets 7.
        const RangeChoices choices = readRangeMap(json(c.map), c.defaultKey, c.defaultKey);
        EXPECT_EQ(choices.labels, c.labels);
        EXPECT_EQ(choices.label, QString::fromUtf8(c.label));
        EXPECT_EQ(choices.key, QString::fromUtf8(c.key));
        // Labels and keys run in parallel: a picked label's index has to lead to its key.
        EXPECT_EQ(choices.keys.size(), choices.labels.size());
    }
    // A later answer without known keys keeps the range the screen was on.
    EXPECT_EQ(readRangeMap(json(R"({"x": 1})"), kRange30, kRange7).key, kRange7);
}

TEST(StatisticsFigures, GFormatFromDecimals)
{
    // The "%g" rules: six significant digits, trailing zeros dropped, and an exponent from a
    // million up or below 0.0001. The rounding comes first: 999999.5 has seven digits, rounds to
    // 1000000 and so reads "1e+06", while 999999 stays as it is. 0.00001 falls below the lower
    // limit and gives "1e-05".
    struct Case {
        const char *value;
        const char *text;
    } cases[] = {
        {"12.5", "12.5"},
        {"3000", "3000"},
        {"2500000", "2.5e+06"},
        {"1234567", "1.23457e+06"},
        {"999999.5", "1e+06"},
        {"999999", "999999"},
        {"1234.5", "1234.5"},
        {"0.1", "0.1"},
        {"33.333333", "33.3333"},
        {"0.00001", "1e-05"},
        {"-1234567", "-1.23457e+06"},
        {"0", "0"},
    };
    for (const Case &c : cases) {
        const std::optional<sys::Decimal> d = sys::Decimal::fromString(QString::fromUtf8(c.value));
        ASSERT_TRUE(d) << c.value;
        EXPECT_EQ(formatG(*d), QString::fromUtf8(c.text)) << c.value;
    }
    // From JSON numbers and texts alike; a rate beyond six decimals still shows, an empty one
    // reads as 0.
    EXPECT_EQ(numberG(json("[12.5]").at(0)), "12.5");
    EXPECT_EQ(numberG(sys::Value(QStringLiteral("12.5"))), "12.5");
    EXPECT_EQ(numberG(sys::Value(QStringLiteral("33.3333333333"))), "33.3333");
    EXPECT_EQ(numberG(sys::Value(QString(""))), "0");
    EXPECT_EQ(numberG(sys::Value()), "0");
}

// Money keeps the "%g" form while it has six digits at most; from a million on, where "%g"
// would write an exponent, it is shown in full to the cent.
TEST(StatisticsFigures, MoneyInFullFromAMillion)
{
    // 999999.5 shows the difference to formatG(), which turns it into "1e+06": money keeps its
    // half. From a million on, the cents are rounded: 1234567.891 gives .89, and the tie in
    // -2500000.105 goes away from zero to .11, where rounding to even would give .10.
    struct Case {
        const char *value;
        const char *text;
    } cases[] = {
        {"3000", "3000"},
        {"28650.5", "28650.5"},
        {"999999", "999999"},
        {"999999.5", "999999.5"},
        {"2500000", "2500000"},
        {"1234567.891", "1234567.89"},
        {"16777217.5", "16777217.5"},
        {"-2500000.105", "-2500000.11"},
        {"0", "0"},
    };
    for (const Case &c : cases) {
        const std::optional<sys::Decimal> d = sys::Decimal::fromString(QString::fromUtf8(c.value));
        ASSERT_TRUE(d) << c.value;
        EXPECT_EQ(formatMoney(*d), QString::fromUtf8(c.text)) << c.value;
    }
}

TEST(StatisticsFigures, ConversionPeriodsFromOneAnswer)
{
    const sys::Value both = json(R"({"14": {"pv": 3268, "order_count": "23", "order_rate": 12.5,
        "income": "3000"}, "total": {"pv": "186420", "order_count": 1342, "income": 2500000}})");
    using T = ZQTransformStatisticsViewController;
    // The second argument picks the period: true reads "14", false reads "total". The four texts
    // are page views, orders, rate and income, in that order. Counts come as numbers or as texts
    // and are shown alike.
    EXPECT_EQ(T::figureTexts(both, true), (std::array<QString, 4>{"3268", "23", "12.5%", "3000"}));
    // "total" has no "order_rate" here. The rate then reads "0%", while a missing count or income
    // stays empty, as the cases below show.
    EXPECT_EQ(
        T::figureTexts(both, false), (std::array<QString, 4>{"186420", "1342", "0%", "2500000"}));
    // Income past the precision of a binary float keeps every digit.
    EXPECT_EQ(T::figureTexts(json(R"({"14": {"income": "16777217.5"}})"), true)[3], "16777217.5");
    EXPECT_EQ(T::figureTexts(json(R"({"14": {"income": "1234567"}})"), true)[3], "1234567");
    // A missing period leaves its figures empty: the labels show their units and "0%".
    const sys::Value onlyTwoWeeks = json(R"({"14": {"pv": 5, "order_count": 1, "income": 9}})");
    EXPECT_EQ(T::figureTexts(onlyTwoWeeks, false), (std::array<QString, 4>{"", "", "0%", ""}));
    EXPECT_EQ(T::figureTexts(onlyTwoWeeks, true), (std::array<QString, 4>{"5", "1", "0%", "9"}));
    EXPECT_EQ(T::figureTexts(sys::Value(), true), (std::array<QString, 4>{"", "", "0%", ""}));
}

TEST(StatisticsTrends, SeriesAlignToTheirDates)
{
    // The dates decide the length: with two dates the third value, 13, is dropped, although "max"
    // still names it.
    TrendSeries cut
        = trendSeries(json(R"({"date": ["d1", "d2"], "value": [5, 8, 13], "min": 5, "max": 13})"),
            TrendPlaceholder::Screen);
    EXPECT_EQ(cut.dates, (QStringList{"d1", "d2"}));
    ASSERT_EQ(cut.values.size(), 2);
    EXPECT_EQ(cut.values.at(0).toInt(), 5);
    EXPECT_EQ(cut.values.at(1).toInt(), 8);
    EXPECT_FALSE(cut.placeholder);

    // The other way round, one value for three dates is filled up with zeros at the end. The kind
    // of placeholder makes no difference as long as there are dates.
    for (TrendPlaceholder kind : {TrendPlaceholder::Screen, TrendPlaceholder::Card}) {
        TrendSeries padded
            = trendSeries(json(R"({"date": ["d1", "d2", "d3"], "value": [5]})"), kind);
        ASSERT_EQ(padded.values.size(), 3);
        EXPECT_EQ(padded.values.at(0).toInt(), 5);
        EXPECT_EQ(padded.values.at(1).toInt(), 0);
        EXPECT_EQ(padded.values.at(2).toString(), "0");
    }
}

TEST(StatisticsTrends, YRangeAndFlatSeries)
{
    // The expected bounds fit a step of a quarter of the span in whole numbers, added above and
    // taken off below, with the low end held at 0. For 40 to 100 the step is 60 / 4 = 15, giving
    // 25 to 115; for 5 to 100 it is 95 / 4 = 23, giving 0 to 123. A range of 0 to 0 is a case of
    // its own and becomes 0 to 5.
    struct Case {
        qint64 min, max, low, high;
    } cases[] = {
        {0, 10, 0, 12},
        {5, 100, 0, 123},
        {0, 0, 0, 5},
        {40, 100, 25, 115},
        // Flat: no step, so the range is widened by one above.
        {10, 10, 10, 11},
        {0, 1, 0, 1},
    };
    for (const Case &c : cases) {
        const YRange range = yRange(c.min, c.max);
        EXPECT_EQ(range.min, c.low) << c.min << "/" << c.max;
        EXPECT_EQ(range.max, c.high) << c.min << "/" << c.max;
        // Holds for flat series too: an axis needs some height.
        EXPECT_GT(range.max, range.min);
    }
}

TEST(StatisticsTrends, PlaceholdersWithoutValues)
{
    // No dates drops every value: the screen's six blank points over 0 to 6.
    const TrendSeries screen
        = trendSeries(json(R"({"value": [3, 4], "min": 3, "max": 4})"), TrendPlaceholder::Screen);
    // Two values came in, but with no dates to align to none is left, so this counts as a series
    // without data. Its "min" 3 and "max" 4 are ignored as well, in favour of 0 to 6.
    EXPECT_TRUE(screen.placeholder);
    EXPECT_EQ(screen.dates, (QStringList{"", " ", " ", "", "", ""}));
    ASSERT_EQ(screen.values.size(), 6);
    EXPECT_EQ(screen.values.first().toString(), "0");
    EXPECT_EQ(screen.range.min, 0);
    EXPECT_EQ(screen.range.max, 6);

    // A card gets seven blank points where the screen gets six. The labels mix a space and an
    // empty text, and the comparison tells them apart.
    const TrendSeries card = trendSeries(sys::Value(), TrendPlaceholder::Card);
    EXPECT_TRUE(card.placeholder);
    EXPECT_EQ(card.dates, (QStringList{" ", " ", " ", "", "", "", ""}));
    EXPECT_EQ(card.values.size(), 7);
}

TEST(StatisticsSources, RowsOverShortArraysShowEmptyCells)
{
    const sys::Value series = json(R"({"origin": ["微信", "搜索", "其他"], "value": [420, 198],
        "order_rate": [12.5]})");
    using S = ZQStreamAnalysisViewController;
    // The names set the number of rows, and the other two arrays may be shorter. Row 1 has no rate
    // and shows an empty cell, not "0%" as in the conversion figures, so a missing rate can be
    // told from a real zero.
    EXPECT_EQ(S::rowTexts(series, 0), (QStringList{"微信", "420", "12.5%"}));
    EXPECT_EQ(S::rowTexts(series, 1), (QStringList{"搜索", "198", ""}));
    EXPECT_EQ(S::rowTexts(series, 2), (QStringList{"其他", "", ""}));
    const sys::Value rates = json(R"({"origin": ["a", "b", "c"], "value": [1, 2, 3],
        "order_rate": [33.333333, "0", 0.5]})");
    // Rates go through the "%g" form before the sign is added, so 33.333333 is cut to six digits.
    // The text "0" in the next row is a rate that is there and gives "0%".
    EXPECT_EQ(S::rowTexts(rates, 0).at(2), "33.3333%");
    EXPECT_EQ(S::rowTexts(rates, 1).at(2), "0%");
    EXPECT_EQ(S::rowTexts(rates, 2).at(2), "0.5%");
}

// Builds one answer of the page-view detail: its own page number, the number of pages, the range
// map parsed from `units`, and one row for each name.
sys::Value detailPage(qint64 page, qint64 total, const QStringList &names, const char *units)
{
    const sys::ArrayPtr rows = sys::Array::create();
    for (const QString &name : names)
        rows->append(sys::Dictionary::create({{"name", name}}));
    const sys::DictionaryPtr data
        = sys::Dictionary::create({{"page", page}, {"total_page", total}, {"units", json(units)}});
    if (!rows->isEmpty())
        data->set(QStringLiteral("rows"), rows);
    return data;
}

QStringList rowNames(const DetailPaging &paging)
{
    QStringList names;
    for (const sys::Value &row : paging.rows())
        names << row["name"].toString();
    return names;
}

TEST(StatisticsDetailPaging, ThreePagesThenNoMore)
{
    const char *units = R"({"7": false, "30": true})";
    DetailPaging paging;
    // Each request takes a new number from nextGeneration(), and its answer is handed in with that
    // number, which is how takeIn() can tell a current answer from an old one.
    ASSERT_TRUE(paging.takeIn(paging.nextGeneration(), detailPage(1, 3, {"r1", "r2"}, units)));
    EXPECT_EQ(rowNames(paging), (QStringList{"r1", "r2"}));
    // page() is the page to ask for next, not the one just received: after page 1 of 3 it is 2.
    EXPECT_EQ(paging.page(), 2);
    EXPECT_TRUE(paging.hasMore());
    ASSERT_TRUE(paging.takeIn(paging.nextGeneration(), detailPage(2, 3, {"r3"}, units)));
    EXPECT_EQ(paging.page(), 3);
    ASSERT_TRUE(paging.takeIn(paging.nextGeneration(), detailPage(3, 3, {"r4"}, units)));
    EXPECT_EQ(rowNames(paging), (QStringList{"r1", "r2", "r3", "r4"}));
    EXPECT_FALSE(paging.hasMore());
    // The last page does not move it on: it stays at 3, and hasMore() is what says that nothing
    // further is to be loaded.
    EXPECT_EQ(paging.page(), 3);

    DetailPaging single;
    ASSERT_TRUE(single.takeIn(single.nextGeneration(), detailPage(1, 1, {"a", "b"}, units)));
    EXPECT_FALSE(single.hasMore());
    EXPECT_EQ(single.rows().size(), 2);
}

TEST(StatisticsDetailPaging, NewRangeReplacesAndStaleAnswersAreDropped)
{
    DetailPaging paging;
    paging.takeIn(paging.nextGeneration(), detailPage(1, 3, {"r1", "r2"}, R"({"30": true})"));
    paging.takeIn(paging.nextGeneration(), detailPage(2, 3, {"r3"}, R"({"30": true})"));
    // Page 3 of the old range is still on its way when the range changes.
    const qint64 pageThree = paging.nextGeneration();
    paging.restart();
    const qint64 sevenDays = paging.nextGeneration();
    EXPECT_EQ(paging.page(), 1);
    // The first page after a restart replaces r1 to r3 and is not added to them.
    ASSERT_TRUE(paging.takeIn(sevenDays, detailPage(1, 2, {"w1"}, R"({"7": true, "30": false})")));
    EXPECT_EQ(rowNames(paging), (QStringList{"w1"}));
    // The range map is the new answer's as well: its "7" is true, so the choice is 7 days although
    // 30 is passed as default and current.
    EXPECT_EQ(readRangeMap(paging.units(), kRange30, kRange30).label, "近7天");
    // Refused because of its old number, although the content is well formed. Rows and page stay
    // as the new range left them: page 1 of 2 was taken in, so the next is 2 and not something
    // derived from the late page 3.
    EXPECT_FALSE(paging.takeIn(pageThree, detailPage(3, 3, {"old"}, R"({"30": true})")));
    EXPECT_EQ(rowNames(paging), (QStringList{"w1"}));
    EXPECT_EQ(paging.page(), 2);
    // An empty answer changes nothing.
    EXPECT_FALSE(paging.takeIn(paging.nextGeneration(), json("{}")));
    EXPECT_EQ(rowNames(paging), (QStringList{"w1"}));
}

}  // namespace
