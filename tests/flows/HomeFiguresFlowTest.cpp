// The home figures and the statistics follow what happens at the institution: the owner reads
// them, a new lead arrives and a student pays a one-to-one charge, and on coming back the home
// screen and the conversion statistics show exactly one more order and the fee more income (the
// visitors and the traffic as they were), the lead's message on the home screen, and the lead in
// 客户管理's lead list.
#include "flows/FlowFixture.h"

#include "api/APIWrapper.h"
#include "home/HomeViewController.h"
#include "home/MessageCollectionViewCell.h"
#include "home/TeacherCourseCollCell.h"
#include "home/ZQIPAnalysisViewController.h"
#include "home/ZQTransformStatisticsViewController.h"
#include "server/core/Commands.h"
#include "server/core/FacePayRoutes.h"
#include "sys/Decimal.h"
#include "sys/Json.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/testing/Driver.h"

#include <QRegularExpression>

#include <map>

namespace flows {
namespace {

const QString kLeadName = QStringLiteral("邵静怡");
const QString kLeadMobile = QStringLiteral("13700001234");
const char *const kFee = "99.5";

// The home screen's figures by caption (访客, 新增订单, 本周订单), as shown.
std::map<QString, QString> homeFigures(HomeViewController *home)
{
    std::map<QString, QString> shown;
    for (int i = 0;; ++i) {
        auto *cell = ui::test::findByClass<TeacherCourseCollCell>(home->view(), i);
        if (!cell)
            break;
        shown[cell->title()->text()] = cell->numLabel()->text();
    }
    return shown;
}

// The number of new leads the home screen's message tells ("收到2个新生源"), 0 without one.
qint64 leadMessageCount(HomeViewController *home)
{
    static const QRegularExpression count(QStringLiteral("^收到(\\d+)个新生源$"));
    auto *cell = ui::test::findByClass<MessageCollectionViewCell>(home->view());
    const QRegularExpressionMatch match = count.match(cell ? cell->message() : QString());
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// The four figures of the conversion statistics' period on show, their units dropped.
struct Conversion {
    QString views, orders, rate, income;
};

Conversion shownConversion(ZQTransformStatisticsViewController *screen)
{
    const auto figure = [](ui::Label *label, const QString &unit) {
        QString text = label->text();
        return unit.isEmpty() || !text.endsWith(unit) ? text : text.chopped(unit.size());
    };
    const std::array<ui::Label *, 4> labels = screen->figureLabels();
    return {figure(labels[0], QStringLiteral("人次")), figure(labels[1], QStringLiteral("单")),
        figure(labels[2], QString()), figure(labels[3], QStringLiteral("元"))};
}

sys::Decimal decimalOf(const sys::Value &value)
{
    const std::optional<sys::Decimal> d = sys::Decimal::fromValue(value);
    EXPECT_TRUE(d) << qPrintable(value.toString());
    return d.value_or(sys::Decimal());
}

sys::Decimal decimalOf(const QString &text)
{
    return decimalOf(sys::Value(text));
}

struct Statistics {
    QByteArray traffic;  // the page views, visitors and sources 流量分析 was answered
    Conversion twoWeeks, total;
    sys::Value answer;  // what 转化统计 was answered
};

class HomeFiguresFlow : public FlowApp {
protected:
    HomeViewController *home()
    {
        EXPECT_TRUE(waitForScreen(QStringLiteral("HomeViewController")));
        return topScreenAs<HomeViewController>();
    }

    // 首页 → 数据统计 → 流量分析 and 转化统计: the traffic and the conversion's two periods as
    // shown, then back to the home screen. `loaded` tells when the answer the conversion figures
    // must come from has arrived.
    Statistics readStatistics(
        const QString &name, const std::function<bool(const Statistics &)> &loaded = nullptr)
    {
        Statistics read;
        EXPECT_TRUE(tapText(QStringLiteral("数据统计")));
        EXPECT_TRUE(waitForScreen(QStringLiteral("ZQDataSummaryViewController")));
        EXPECT_TRUE(waitForText(QStringLiteral("流量分析")));
        EXPECT_TRUE(tapText(QStringLiteral("流量分析")));
        EXPECT_TRUE(waitForScreen(QStringLiteral("ZQIPAnalysisViewController")));
        if (auto *traffic = topScreenAs<ZQIPAnalysisViewController>()) {
            EXPECT_TRUE(waitFor([traffic] { return traffic->pvInfo().isDictionary(); }));
            EXPECT_TRUE(waitForRequestsIdle());
            read.traffic = sys::Json::serialize(
                sys::Array::create({traffic->pvInfo(), traffic->uvInfo(), traffic->sourceInfo()}));
            EXPECT_TRUE(screenshot(name + QStringLiteral("_traffic")));
        }
        EXPECT_TRUE(tapBack());
        EXPECT_TRUE(waitForScreen(QStringLiteral("ZQDataSummaryViewController")));
        EXPECT_TRUE(waitForText(QStringLiteral("转化统计")));
        EXPECT_TRUE(tapText(QStringLiteral("转化统计")));
        EXPECT_TRUE(waitForScreen(QStringLiteral("ZQTransformStatisticsViewController")));
        auto *screen = topScreenAs<ZQTransformStatisticsViewController>();
        if (!screen)
            return read;
        EXPECT_TRUE(waitFor([&] {
            read.twoWeeks = shownConversion(screen);
            read.answer = screen->dic();
            return !read.twoWeeks.orders.isEmpty() && (!loaded || loaded(read));
        })) << qPrintable(read.twoWeeks.orders);
        EXPECT_TRUE(screenshot(name + QStringLiteral("_two_weeks")));
        EXPECT_TRUE(tapText(ZQTransformStatisticsViewController::kTotalTab));
        EXPECT_TRUE(waitFor([&] { return !screen->type(); }));
        read.total = shownConversion(screen);
        EXPECT_TRUE(screenshot(name + QStringLiteral("_total")));
        EXPECT_TRUE(tapBack());
        EXPECT_TRUE(waitForScreen(QStringLiteral("ZQDataSummaryViewController")));
        EXPECT_TRUE(tapBack());
        EXPECT_TRUE(waitForScreen(QStringLiteral("HomeViewController")));
        return read;
    }

    // A student pays a new one-to-one charge of kFee: the owner's app makes the charge, the
    // student pays its page from the platform's side.
    bool payCharge()
    {
        QObject context;
        QString url;
        bool done = false;
        APIWrapper::createPayUrlWithID(
            QStringLiteral("3001"), QStringLiteral("FP1001"), QStringLiteral("钢琴一对一"),
            *sys::Decimal::fromString("1"), QStringLiteral("online"),
            *sys::Decimal::fromString(QString::fromLatin1(kFee)),
            [&](const HTTPRequestPtr &, const sys::Value &data) {
                url = data["url"].toString();
                done = true;
            },
            [&](const HTTPRequestPtr &, const sys::Error &) { done = true; }, &context);
        return waitFor([&] { return done; }) && !url.isEmpty()
            && platformserver::payFacePayOrder(platform.store(), url, false);
    }
};

TEST_F(HomeFiguresFlow, ANewLeadAndAPaidOrderMoveTheFigures)
{
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());
    HomeViewController *screen = home();
    ASSERT_TRUE(screen);
    // The figures and the new-lead counter's first mark are in once the first calls are done.
    std::map<QString, QString> before;
    ASSERT_TRUE(waitFor([&] {
        before = homeFigures(screen);
        return before.size() == 3 && before[QStringLiteral("访客")] != QLatin1String("0");
    }));
    ASSERT_TRUE(waitForRequestsIdle());
    before = homeFigures(screen);
    const qint64 leadsBefore = leadMessageCount(screen);
    EXPECT_TRUE(screenshot(QStringLiteral("home_figures_before")));
    const Statistics statsBefore = readStatistics(QStringLiteral("conversion_before"));
    const auto storedLeads = [this] {
        return platform.store()
            .records(platformserver::Store::kSeedInstitution, QStringLiteral("leads"), 1, 1)
            .total;
    };
    const qint64 leadsStored = storedLeads();

    // The platform's side: a lead comes in (the app hears of it by IM) and a student pays.
    ASSERT_GT(platformserver::addLead(platform.store(), kLeadName, kLeadMobile, 2), 0);
    ASSERT_TRUE(payCharge());
    EXPECT_EQ(storedLeads(), leadsStored + 1);

    // The home screen tells of the lead; its message opens the lead list, which shows it.
    const QString message = QStringLiteral("收到%1个新生源").arg(leadsBefore + 1);
    ASSERT_TRUE(waitForText(message)) << leadMessageCount(screen);
    EXPECT_TRUE(screenshot(QStringLiteral("home_new_lead")));
    ASSERT_TRUE(tapText(message));
    EXPECT_TRUE(waitForText(kLeadName)) << qPrintable(topScreenName());
    EXPECT_TRUE(waitForText(kLeadMobile));
    EXPECT_TRUE(screenshot(QStringLiteral("leads_after")));

    // Back on 首页 the figures are asked for again: one more order of yesterday and today and
    // of the week, the visitors as they were.
    ASSERT_TRUE(selectTab(QStringLiteral("首页")));
    screen = home();
    ASSERT_TRUE(screen);
    const auto plusOne
        = [](const QString &shown) { return QString::number(shown.toLongLong() + 1); };
    std::map<QString, QString> after;
    EXPECT_TRUE(waitFor([&] {
        after = homeFigures(screen);
        return after[QStringLiteral("新增订单")] == plusOne(before[QStringLiteral("新增订单")]);
    })) << qPrintable(after[QStringLiteral("新增订单")]);
    EXPECT_EQ(after[QStringLiteral("本周订单")], plusOne(before[QStringLiteral("本周订单")]));
    EXPECT_EQ(after[QStringLiteral("访客")], before[QStringLiteral("访客")]);
    EXPECT_EQ(leadMessageCount(screen), 0) << "the lead list was opened";
    EXPECT_TRUE(screenshot(QStringLiteral("home_figures_after")));

    // The conversion statistics: one more order in both periods and exactly the fee more
    // income; the page views and the order rate as they were.
    const sys::Decimal fee = *sys::Decimal::fromString(QString::fromLatin1(kFee));
    const Statistics statsAfter = readStatistics(QStringLiteral("conversion_after"),
        [&](const Statistics &now) { return now.twoWeeks.orders != statsBefore.twoWeeks.orders; });
    EXPECT_EQ(statsAfter.twoWeeks.orders, plusOne(statsBefore.twoWeeks.orders));
    EXPECT_EQ(statsAfter.total.orders, plusOne(statsBefore.total.orders));
    EXPECT_EQ(
        decimalOf(statsAfter.twoWeeks.income), *decimalOf(statsBefore.twoWeeks.income).add(fee));
    EXPECT_EQ(decimalOf(statsAfter.answer["total"]["income"]),
        *decimalOf(statsBefore.answer["total"]["income"]).add(fee));
    EXPECT_EQ(statsAfter.twoWeeks.views, statsBefore.twoWeeks.views);
    EXPECT_EQ(statsAfter.twoWeeks.rate, statsBefore.twoWeeks.rate);
    EXPECT_EQ(statsAfter.total.views, statsBefore.total.views);
    // Neither a lead nor a payment is a page view or a visit: the traffic is as it was.
    EXPECT_FALSE(statsBefore.traffic.isEmpty());
    EXPECT_EQ(statsAfter.traffic, statsBefore.traffic);
    // What the platform holds agrees with what the screens show.
    const platformserver::PaidCharges paid = platformserver::paidFacePayCharges(
        platform.store().of(platformserver::Store::kSeedInstitution));
    EXPECT_EQ(paid.orders, 1);
    EXPECT_EQ(paid.income, fee);
}

}  // namespace
}  // namespace flows
