// The pending order card: its texts, the countdown in its colours down to the expiry, ticks
// while the user drags, taps that leave the countdown running, and how it looks.
#include "framework/UIColorQMConstant.h"
#include "leads/LeadsTestSupport.h"
#include "leads/QMOrderView.h"
#include "sys/RunLoop.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <optional>

using leadstest::orderFromJson;

namespace {

// Keeps the orders from the three reports of the card in separate lists, so a test can tell an
// accepted, an abandoned and an expired order apart and count how often each was told. The sender
// is ignored because a test here has a single card.
class RecordingOrderDelegate final : public QMOrderViewDelegate {
public:
    void receivedOrderWithOrderView(QMOrderView *, const QMOrderInfoModelPtr &order) override
    {
        received.append(order);
    }
    void abandonOederWithOrderView(QMOrderView *, const QMOrderInfoModelPtr &order) override
    {
        abandoned.append(order);
    }
    void autoAbandonOrderWithOederView(QMOrderView *, const QMOrderInfoModelPtr &order) override
    {
        expired.append(order);
    }
    QList<QMOrderInfoModelPtr> received;
    QList<QMOrderInfoModelPtr> abandoned;
    QList<QMOrderInfoModelPtr> expired;
};

// Holds one card the size of the window and keeps it through repeated fills, so a test that runs
// several rows also covers what an earlier order leaves behind.
class OrderCard : public leadstest::LeadsFixture {
protected:
    void SetUp() override
    {
        LeadsFixture::SetUp();
        card = new QMOrderView(window->bounds(), window.get());
        card->setDelegate(&delegate);
    }
    // Filling sets the texts and starts the countdown. An order with no time left has already
    // reported its expiry when this returns, so a test must empty the delegate's lists before the
    // call.
    void show(const QByteArray &json)
    {
        card->fillDataWithOrderInfoModel(orderFromJson(json));
        settle();
    }
    static void tick(int seconds = 1)
    {
        // Time moves in steps of one second, not in one jump, so the card passes through each
        // value on the way down.
        for (int i = 0; i < seconds; ++i)
            ui::test::advance(1.0);
    }
    QString text() const { return card->countdownLabel()->text(); }
    // True just for zq_red; another colour of whatever kind counts as not red.
    bool red() const { return card->countdownLabel()->textColor() == UIColorQMConstant::zq_red(); }

    RecordingOrderDelegate delegate;
    QMOrderView *card = nullptr;
};

// 305 seconds is 5 minutes 5 seconds, close enough above the 300 limit that six ticks bring the
// card to its warning text.
const QByteArray kOrderCardJson = R"({"dispatch_id": 41, "name": "贺雨桐", "price": "180元/小时",
    "subject": "钢琴", "lesson_address": "北京市海淀区中关村大街1号",
    "lesson_way": "老师上门", "lesson_time": "周六上午 9:00-11:00",
    "description": "孩子7岁，零基础，希望老师有耐心，能培养兴趣。", "remain_time": 305})";

TEST_F(OrderCard, CountsDownInOrangeThenRedAndReportsTheExpiryOnce)
{
    struct Row {
        // Without a value the key is left out of the JSON altogether, which is not the same as
        // sending 0.
        std::optional<int> remain;
        QString first;
        bool firstRed;
        // Seconds after the first text, and what then shows (empty: expired by then).
        int later;
        QString laterText;
        bool laterRed;
        int expiresAfter;  // seconds after filling; 0: at the first tick
    };
    // The warning text and the red begin below 300 seconds, not at 300: 305 - 6 = 299 shows 4分59秒
    // in red, while 300 itself still shows 5分0秒 without it. The row with 1 second starts in red.
    // The last two rows have no time to count and show no text.
    const Row rows[] = {
        {305, QStringLiteral("5分5秒"), false, 6, QStringLiteral("4分59秒后，将视为自动放弃"), true,
            305},
        {300, QStringLiteral("5分0秒"), false, 1, QStringLiteral("4分59秒后，将视为自动放弃"), true,
            300},
        {1, QStringLiteral("0分1秒后，将视为自动放弃"), true, 0, {}, true, 1},
        {0, QString(), false, 0, {}, false, 0},
        {std::nullopt, QString(), false, 0, {}, false, 0},
    };
    for (const Row &row : rows) {
        const QString name = row.remain ? QString::number(*row.remain) : QStringLiteral("missing");
        // The rows share one delegate, so the report of the row before has to go before the next
        // fill.
        delegate.expired.clear();
        QByteArray json = R"({"dispatch_id": 41)";
        if (row.remain)
            json += ", \"remain_time\": " + QByteArray::number(*row.remain);
        show(json + "}");
        EXPECT_EQ(text(), row.first) << qPrintable(name);
        // The rows with 305, 300 and 1 seconds leave the card red, so the next row can pass just
        // if filling sets the colour anew.
        EXPECT_EQ(red(), row.firstRed) << qPrintable(name);
        if (row.expiresAfter == 0) {
            EXPECT_EQ(delegate.expired.size(), 1)
                << "expired at the first tick: " << qPrintable(name);
            EXPECT_FALSE(card->isCounting());
            // Three more seconds show that the countdown has really stopped and the expiry is not
            // told again.
            tick(3);
            EXPECT_EQ(delegate.expired.size(), 1) << qPrintable(name);
            continue;
        }
        EXPECT_TRUE(delegate.expired.isEmpty()) << qPrintable(name);
        if (row.later > 0) {
            tick(row.later);
            EXPECT_EQ(text(), row.laterText) << qPrintable(name);
            EXPECT_EQ(red(), row.laterRed) << qPrintable(name);
        }
        // Stops one second short of the end. For 305 that is 305 - 6 - 1 = 298 ticks after the
        // first 6, 304 in total, and the single tick below is the 305th. For 1 second it comes to
        // no ticks at all.
        tick(row.expiresAfter - row.later - 1);
        EXPECT_TRUE(delegate.expired.isEmpty()) << "not yet: " << qPrintable(name);
        tick();
        // An empty list must end the test here, since first() below needs an element.
        ASSERT_EQ(delegate.expired.size(), 1) << qPrintable(name);
        EXPECT_EQ(delegate.expired.first()->disPatchID, 41);
        EXPECT_FALSE(card->isCounting());
        tick(2);
        EXPECT_EQ(delegate.expired.size(), 1) << "told once: " << qPrintable(name);
        EXPECT_TRUE(red()) << "the last minutes stay red: " << qPrintable(name);
    }
}

TEST_F(OrderCard, KeepsTickingWhileDraggedAndWhenTapped)
{
    show(kOrderCardJson);
    EXPECT_EQ(text(), QStringLiteral("5分5秒"));
    // Tracking stands for a finger dragging a scroll view. A timer that ran in the default mode
    // alone would stand still for these three seconds and leave 5分5秒 on the card. The switch is
    // static, so it is turned off again before the taps.
    sys::RunLoop::setTracking(true);
    tick(3);
    sys::RunLoop::setTracking(false);
    EXPECT_EQ(text(), QStringLiteral("5分2秒")) << "common mode: the drag does not hold it";

    // Both buttons are tapped on the same card, so accepting must not take the abandon button
    // away. Each tap has to land in its own list.
    ASSERT_TRUE(ui::test::tap(card->receiveButton()));
    ASSERT_TRUE(ui::test::tap(card->bottomAbandonButton()));
    ASSERT_EQ(delegate.received.size(), 1);
    ASSERT_EQ(delegate.abandoned.size(), 1);
    EXPECT_EQ(delegate.received.first()->disPatchID, 41);
    EXPECT_EQ(delegate.abandoned.first()->disPatchID, 41);
    EXPECT_TRUE(card->isCounting()) << "a tap leaves the countdown to the screen";
    tick();
    EXPECT_EQ(text(), QStringLiteral("5分1秒"));
    // After the stop the last text stays as it is, and no expiry is reported for the time left.
    card->stopTimer();
    tick(2);
    EXPECT_EQ(text(), QStringLiteral("5分1秒"));
    EXPECT_TRUE(delegate.expired.isEmpty());
}

TEST_F(OrderCard, ShowsTheOrderAndIsDrawnAtBothColours)
{
    show(kOrderCardJson);
    EXPECT_EQ(card->userName()->text(), QStringLiteral("贺雨桐"));
    EXPECT_EQ(card->priceLabel()->text(), QStringLiteral("180元/小时"));
    EXPECT_EQ(card->subjectLabel()->text(), QStringLiteral("钢琴"));
    EXPECT_EQ(card->placeLabel()->text(), QStringLiteral("北京市海淀区中关村大街1号"));
    EXPECT_EQ(card->teachStyleLabel()->text(), QStringLiteral("老师上门"));
    EXPECT_EQ(card->timeLabel()->text(), QStringLiteral("周六上午 9:00-11:00"));
    // The JSON has no avatar, so an image here can come just from the card itself.
    EXPECT_FALSE(card->headerIcon()->image().isNull()) << "the placeholder stands in";
    // The circles sit on the white card's lower edge, the countdown 60 below it.
    const ui::Rect box = card->contentBackground()->frame();
    EXPECT_DOUBLE_EQ(card->receiveButton()->frame().center().y(), box.bottom());
    EXPECT_DOUBLE_EQ(card->receiveButton()->frame().center().x(), box.center().x());
    EXPECT_DOUBLE_EQ(
        card->bottomAbandonButton()->frame().x(), card->receiveButton()->frame().right() + 30);
    EXPECT_DOUBLE_EQ(card->countdownLabel()->frame().y(), box.bottom() + 60);
    screenshot(QStringLiteral("order_card_5m05s"));
    // 305 - 6 = 299 is the first second below the limit, so the second picture shows the warning
    // state.
    tick(6);
    EXPECT_EQ(text(), QStringLiteral("4分59秒后，将视为自动放弃"));
    screenshot(QStringLiteral("order_card_4m59s"));
}

TEST_F(OrderCard, ALongValuePushesTheNextRowDown)
{
    show(R"({"dispatch_id": 1, "subject": "钢琴", "lesson_address":
        "北京市海淀区中关村大街1号院3号楼东侧二单元十五层一五零二室，靠近地铁站出口",
        "lesson_way": "上门", "remain_time": 600})");
    // The row below is placed from the measured bottom of the address plus a gap of at least 15.
    // With a fixed row height the long address would run into the teaching style.
    const ui::Rect place = card->placeLabel()->frame();
    EXPECT_GT(place.height(), 30) << "the address takes several lines";
    EXPECT_GE(card->teachStyleLabel()->frame().y(), place.bottom() + 15);
}

}  // namespace
