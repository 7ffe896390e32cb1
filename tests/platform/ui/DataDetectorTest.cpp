// Detection of links, e-mail addresses, phone numbers and dates in text, and the text view's
// link taps.
#include "ui/DataDetector.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace ui;

namespace {

// One match the detector must report. The table test compares these with the detector's output by
// index, so a case that finds several items has to list them in the order they are returned, which
// in the mixed line is their order in the text.
struct Expected {
    DataDetector::Type type;
    QString text;
    // Some links and a phone number also leave this empty where a case is about the matched text
    // alone. When set, it is compared with QUrl::toString(), scheme included.
    QString url;  // empty: not checked (dates)
};

struct Case {
    const char *name;
    QString input;
    // An empty list is a check too: nothing at all may be detected in the input.
    QList<Expected> found;
};

// Puts the matches on one line for the failure trace. A wrong count ends the test before single
// matches are compared, so this line is then what shows which items were found and where.
QString describe(const QList<DataDetector::Match> &matches)
{
    QStringList out;
    for (const DataDetector::Match &m : matches)
        out << QStringLiteral("[%1 %2 @%3 %4]")
                   .arg(int(m.type))
                   .arg(m.text)
                   .arg(m.range.location)
                   .arg(m.url.toString());
    return out.join(' ');
}

}  // namespace

TEST(DataDetectorTest, FindsLinksMailPhonesAndDatesInMixedChineseText)
{
    using D = DataDetector;
    const Case cases[] = {
        {"plain url", QStringLiteral("see https://www.orbilo.cn/a?b=1 now"),
            {{D::kLink, QStringLiteral("https://www.orbilo.cn/a?b=1"),
                QStringLiteral("https://www.orbilo.cn/a?b=1")}}},
        {"url ends at Chinese text", QStringLiteral("详情请访问http://orbilo.cn/x了解更多"),
            {{D::kLink, QStringLiteral("http://orbilo.cn/x"),
                QStringLiteral("http://orbilo.cn/x")}}},
        {"url before Chinese punctuation", QStringLiteral("网址：www.baidu.com，欢迎"),
            {{D::kLink, QStringLiteral("www.baidu.com"), QStringLiteral("http://www.baidu.com")}}},
        {"bare host", QStringLiteral("官网orbilo.com/help。"),
            {{D::kLink, QStringLiteral("orbilo.com/help"),
                QStringLiteral("http://orbilo.com/help")}}},
        {"sentence dot trimmed", QStringLiteral("Go to http://a.cn/b."),
            {{D::kLink, QStringLiteral("http://a.cn/b"), QStringLiteral("http://a.cn/b")}}},
        {"url in full-width brackets", QStringLiteral("（http://a.cn/q?x=1）"),
            {{D::kLink, QStringLiteral("http://a.cn/q?x=1"), QStringLiteral("http://a.cn/q?x=1")}}},
        {"closing parenthesis of the address kept",
            QStringLiteral("(see http://a.org/wiki/Foo_(bar))"),
            {{D::kLink, QStringLiteral("http://a.org/wiki/Foo_(bar)"), QString()}}},
        {"email", QStringLiteral("邮箱：zhang.san+1@mail.orbilo.com.cn，谢谢"),
            {{D::kLink, QStringLiteral("zhang.san+1@mail.orbilo.com.cn"),
                QStringLiteral("mailto:zhang.san+1@mail.orbilo.com.cn")}}},
        {"mobile", QStringLiteral("电话13812345678联系"),
            {{D::kPhoneNumber, QStringLiteral("13812345678"), QStringLiteral("tel:13812345678")}}},
        {"grouped mobile", QStringLiteral("手机 138-1234-5678。"),
            {{D::kPhoneNumber, QStringLiteral("138-1234-5678"),
                QStringLiteral("tel:13812345678")}}},
        {"international mobile", QStringLiteral("+86 138 1234 5678"),
            {{D::kPhoneNumber, QStringLiteral("+86 138 1234 5678"),
                QStringLiteral("tel:+8613812345678")}}},
        {"landline with area code", QStringLiteral("座机：010-62345678转123"),
            {{D::kPhoneNumber, QStringLiteral("010-62345678转123"),
                QStringLiteral("tel:01062345678,123")}}},
        {"service number", QStringLiteral("客服400-123-4567"),
            {{D::kPhoneNumber, QStringLiteral("400-123-4567"), QStringLiteral("tel:4001234567")}}},
        {"too long to be a mobile", QStringLiteral("订单号138123456789"), {}},
        {"too short", QStringLiteral("验证码 123456"), {}},
        {"numeric date", QStringLiteral("截止2015-06-01报名"),
            {{D::kCalendarEvent, QStringLiteral("2015-06-01"), QString()}}},
        {"Chinese date with time", QStringLiteral("定于2016年3月8日 14:30开课"),
            {{D::kCalendarEvent, QStringLiteral("2016年3月8日 14:30"), QString()}}},
        {"month and day", QStringLiteral("6月1日儿童节"),
            {{D::kCalendarEvent, QStringLiteral("6月1日"), QString()}}},
        {"impossible date", QStringLiteral("2015-02-30"), {}},
        {"phone inside a link stays the link", QStringLiteral("http://a.cn/u/13812345678 ok"),
            {{D::kLink, QStringLiteral("http://a.cn/u/13812345678"), QString()}}},
        {"everything in one line",
            QStringLiteral("王老师13912345678，邮箱w@orbilo.cn，网址www.orbilo.cn，2017/9/1开学"),
            {{D::kPhoneNumber, QStringLiteral("13912345678"), QString()},
                {D::kLink, QStringLiteral("w@orbilo.cn"), QStringLiteral("mailto:w@orbilo.cn")},
                {D::kLink, QStringLiteral("www.orbilo.cn"), QStringLiteral("http://www.orbilo.cn")},
                {D::kCalendarEvent, QStringLiteral("2017/9/1"), QString()}}},
        {"nothing", QStringLiteral("今天天气不错。"), {}},
    };
    for (const Case &c : cases) {
        const QList<D::Match> got = D::detect(c.input, D::kAll);
        SCOPED_TRACE(std::string(c.name) + ": " + describe(got).toStdString());
        // Must stop the test rather than only record a failure, since the loop below indexes both
        // lists by the size of the detected one.
        ASSERT_EQ(got.size(), c.found.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.found[i].type);
            EXPECT_EQ(got[i].text, c.found[i].text);
            // Checks the range apart from the text, by cutting it out of the input again. In
            // 电话13812345678联系 the number has to be at location 2 with length 11, counted in
            // QString's UTF-16 units.
            EXPECT_EQ(c.input.mid(got[i].range.location, got[i].range.length), c.found[i].text);
            if (!c.found[i].url.isEmpty()) {
                EXPECT_EQ(got[i].url.toString(), c.found[i].url);
            }
        }
    }
}

TEST(DataDetectorTest, TypesFilterAndDatesCarryTheirMoment)
{
    // Holds one item of each kind, so a filter that lets another type through shows up as a second
    // match.
    const QString text = QStringLiteral("13812345678 http://a.cn 2016年3月8日 14:30");
    const auto phones = DataDetector::detect(text, DataDetector::kPhoneNumber);
    ASSERT_EQ(phones.size(), 1);
    EXPECT_EQ(phones[0].type, DataDetector::kPhoneNumber);
    EXPECT_TRUE(DataDetector::detect(text, DataDetector::kNone).isEmpty());
    const auto dates = DataDetector::detect(text, DataDetector::kCalendarEvent);
    ASSERT_EQ(dates.size(), 1);
    EXPECT_EQ(dates[0].date, QDateTime(QDate(2016, 3, 8), QTime(14, 30)));

    // A month and day without a year take the year of the clock's today.
    testsupport::VirtualClockScope clock(testsupport::localTime(2030, 5, 20));
    const auto undated = DataDetector::detect(QStringLiteral("6月1日"), DataDetector::kAll);
    ASSERT_EQ(undated.size(), 1);
    // Only the day is compared, because the text gives no time of day.
    EXPECT_EQ(undated[0].date.date(), QDate(2030, 6, 1));
}

TEST(DataDetectorTest, TextViewTapsADetectedItemAndShowsItInTheLinkColour)
{
    testsupport::VirtualClockScope clock;
    Window window;
    window.makeKeyAndVisible();
    auto *view = new TextView(Rect(0, 100, 375, 200), &window);
    view->setEditable(false);
    view->setFont(Font::system(17));
    view->setDataDetectorTypes(DataDetector::kAll);
    view->setText(QStringLiteral("客服电话13812345678，欢迎来电"));
    ASSERT_EQ(view->detectedItems().size(), 1);
    QList<QUrl> tapped;
    // A local struct can't use the variables of the function around it, so it reaches the list
    // through a pointer, which has to be set before the first tap.
    struct Delegate : TextViewDelegate {
        QList<QUrl> *tapped;
        bool shouldInteractWithUrl(TextView *, const QUrl &url, const TextRange &) override
        {
            tapped->append(url);
            return false;
        }
    } delegate;
    delegate.tapped = &tapped;
    view->setDelegate(&delegate);
    test::layoutAll();
    // Where the number lies: the item under points of the view, found by scanning.
    std::optional<Point> on;
    // Scans row by row in steps of 2 points; both loops end at the first hit. The point kept is
    // moved 6 right and 4 down from that hit, so the tap lands within the number and not on its
    // edge: a hit at (70, 4) would give (76, 8).
    for (double y = 2; y < 60 && !on; y += 2)
        for (double x = 2; x < 375 && !on; x += 2)
            if (view->itemAt(Point(x, y)))
                on = Point(x + 6, y + 4);
    ASSERT_TRUE(on.has_value());
    // Four full-width characters at 17 points take about 68 points, so 40 is a loose lower bound
    // that still rules out a hit at the start of the line.
    EXPECT_GT(on->x(), 40) << "the number follows four Chinese characters";
    ASSERT_TRUE(test::tap(view, *on));
    EXPECT_EQ(tapped, QList<QUrl>{QUrl(QStringLiteral("tel:13812345678"))});
    // A tap on the text before the number is no link tap.
    test::tap(view, Point(10, on->y()));
    // The count stays at the one URL from the tap before. Using the same y keeps this tap on the
    // number's line, so only the horizontal position differs.
    EXPECT_EQ(tapped.size(), 1);

    // The number is drawn in the link colour, the rest of the text is not.
    const QImage img = test::grab(view).pixels();
    // Counts the link-coloured samples in a strip 20 points high. The image is read at two pixels
    // a point, so half-point steps visit each pixel once. White fails the test on red and black
    // fails it on blue, which leaves out background and plain text.
    auto bluish = [&img](double x0, double x1, double y) {
        int n = 0;
        for (double yy = y; yy < y + 20; yy += 0.5)
            for (double x = x0; x < x1; x += 0.5) {
                const QColor c = img.pixelColor(int(x * 2), int(yy * 2));
                n += c.blue() > 200 && c.red() < 120 ? 1 : 0;
            }
        return n;
    };
    // Taking off 6 and 4 undoes the shift made by the scan, so the strip starts at the first hit.
    // Glyphs cover only part of it, hence a low threshold out of 120 by 40 samples.
    EXPECT_GT(bluish(on->x() - 6, on->x() + 60, on->y() - 4), 20);
    // Ends at 60, short of the roughly 68 points where the number begins, so not one link-coloured
    // pixel is allowed.
    EXPECT_EQ(bluish(0, 60, on->y() - 4), 0);
}
