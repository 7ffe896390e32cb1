// The received-order card: its height rule, the missed order without a phone button, the
// reminder colour read as data, refilling a reused card, rows that no longer overlap, the
// phone button's report, and how cards of each status look.
#include "framework/UIColorQMConstant.h"
#include "leads/LeadsTestSupport.h"
#include "leads/QMReceivedOrderView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

using leadstest::orderFromJson;

namespace {

// The order the tests here start from. They change it by replacing exact pieces of this text,
// including the space after the colon, and QByteArray::replace does nothing when a piece is not
// found. A change in spacing here would therefore leave those tests running on the unchanged
// order. Status 1 stands for a card with neither mark.
const QByteArray kReceivedFullJson = R"({"dispatch_id": 9001, "name": "贺雨桐",
    "number": 3001, "mobile": "13912345678", "price": "¥180/小时", "subject": "钢琴",
    "lesson_address": "海淀区中关村", "lesson_way": "老师上门", "lesson_time": "周六上午",
    "description": "孩子7岁，零基础，希望老师有耐心，能培养兴趣，最好有考级辅导经验，每周两次课，周末优先，地点离家近一些更好。",
    "dispatch_status": 1, "remind_desc": "请在24小时内联系学生", "remind_color": "#FF6C00",
    "im_page": "钢琴启蒙课"})";

// Joins the three reported texts into one string, so a single comparison checks their values and
// their order, and the length of the list tells how often the card reported.
class RecordingReceivedDelegate final : public QMReceivedOrderViewDelegate {
public:
    void receiveOrderView(QMReceivedOrderView *, const QString &studentNumber,
        const QString &mobile, const QString &orderID) override
    {
        calls << (studentNumber + "|" + mobile + "|" + orderID);
    }
    QStringList calls;
};

class ReceivedCard : public leadstest::LeadsFixture {
protected:
    // Works out the height from the order first and builds the card with it, then fills it, so the
    // tests see the height rule and the layout working together. The card gets the window as its
    // parent; a test that shows several deletes each before the next.
    QMReceivedOrderView *show(const QByteArray &json, double top = 0)
    {
        const QMOrderInfoModelPtr order = orderFromJson(json);
        const double height = QMReceivedOrderView::viewHieghtWith(order, ui::IndexPath());
        auto *card
            = new QMReceivedOrderView(ui::Rect(0, top, window->width(), height), window.get());
        card->filldataWithOrderInfoModel(order);
        settle();
        return card;
    }
    // The height of an empty row text, which the height rule counts as one line. The expected
    // heights are built from it, so they follow the font and hold no pixel count.
    static double rowLine()
    {
        return QMReceivedOrderView::targetStringHeightWithString(
            QString(), ui::Font::system(13), false);
    }
    // Looks at the hidden flag alone. A view with an empty frame still counts as visible, which is
    // why the absent phone button is checked by its size.
    static bool visible(const ui::View *v) { return v && !v->isHidden(); }
    // The same measure for the description, which the last argument selects.
    static double descLine()
    {
        return QMReceivedOrderView::targetStringHeightWithString(
            QString(), ui::Font::system(13), true);
    }
};

TEST_F(ReceivedCard, HeightCountsTheMeasuredTextsAndAMissedOrderIs54Lower)
{
    const QMOrderInfoModelPtr empty = orderFromJson(R"({"dispatch_status": 1})");
    // With every text empty the height is a fixed 250, three one-line rows, a one-line description
    // and a fixed 94.
    EXPECT_DOUBLE_EQ(QMReceivedOrderView::viewHieghtWith(empty, ui::IndexPath()),
        250 + 3 * rowLine() + descLine() + 94)
        << "empty fields count as one line each";
    const QMOrderInfoModelPtr full = orderFromJson(kReceivedFullJson);
    // Works on a copy so that the full order keeps status 1. The two then differ in status alone,
    // and so the 54 can come from nothing else.
    QMOrderInfoModelPtr missed = full->copyOrder();
    missed->orderStatus = QMReceivedOrderView::kStatusMissed;
    EXPECT_DOUBLE_EQ(QMReceivedOrderView::viewHieghtWith(full, ui::IndexPath())
            - QMReceivedOrderView::viewHieghtWith(missed, ui::IndexPath()),
        54);
    const double longDescription = QMReceivedOrderView::targetStringHeightWithString(
        full->orderDescription, ui::Font::system(13), true);
    // More than two lines makes sure the text really wraps; a short one would pass the next
    // comparison at whatever width was used.
    EXPECT_GT(longDescription, 2 * descLine()) << "the description wraps at the screen less 80";
    // Measures the same text directly, at the screen width less 80 and with no limit on height,
    // which pins the width used for the description.
    EXPECT_DOUBLE_EQ(longDescription,
        ui::boundingSize(full->orderDescription, ui::Font::system(13),
            ui::Size(ui::Screen::size().width() - 80, ui::kGreatestFinite))
            .height());
}

TEST_F(ReceivedCard, StatusMarksAndThePhoneButton)
{
    struct Row {
        qint64 status;
        QString mark;
        bool phone;
    };
    // Status 3 has its mark and the phone button, status 5 has the other mark and no button, and
    // status 1 has the button without a mark.
    const Row rows[] = {
        {3, QMReceivedOrderView::kCompletedMarkName, true},
        {5, QMReceivedOrderView::kMissedMarkName, false},
        {1, QString(), true},
    };
    for (const Row &row : rows) {
        QByteArray json = kReceivedFullJson;
        json.replace(
            "\"dispatch_status\": 1", "\"dispatch_status\": " + QByteArray::number(row.status));
        QMReceivedOrderView *card = show(json);
        const ui::Image expected = row.mark.isEmpty() ? ui::Image() : ui::Image::named(row.mark);
        EXPECT_EQ(card->completedOrderFlag()->image().isNull(), row.mark.isEmpty()) << row.status;
        if (!row.mark.isEmpty()) {
            EXPECT_EQ(card->completedOrderFlag()->image().size(), expected.size());
        }
        const ui::Rect phone = card->phoneButtonView()->frame();
        if (row.phone) {
            // The button is 44 high and ends 20 above the lower edge of the white box. It is
            // placed from the bottom, so the height rule must leave enough room above it for the
            // reminder.
            EXPECT_DOUBLE_EQ(phone.width(), ui::Screen::size().width() - 70) << row.status;
            EXPECT_DOUBLE_EQ(phone.height(), 44);
            EXPECT_DOUBLE_EQ(phone.bottom(), card->whiteBox()->height() - 20);
            EXPECT_GE(phone.y(), card->orderPromptLabel()->frame().bottom())
                << "below the reminder";
        } else {
            // The missed order keeps the button view but gives it no area.
            EXPECT_TRUE(phone.size().isEmpty()) << row.status;
        }
        EXPECT_TRUE(visible(card->orderPromptLabel())) << "the reminder shows for every status";
        // The card goes before the next row builds its own, so cards do not pile up in the window.
        delete card;
    }
}

TEST_F(ReceivedCard, ReminderColourIsReadAsSixHexDigitsOrClear)
{
    struct Row {
        const char *color;
        ui::Color expected;
    };
    // Both prefixes are accepted, so 0X00FF00 reads as 00, FF, 00, which is green. An empty text
    // falls back to the grey, while a text that cannot be read gives clear. The last row contains
    // a valid colour, yet the markup around it makes the whole text unreadable.
    const Row rows[] = {
        {"#FF6C00", ui::Color::rgb(0xFF, 0x6C, 0x00)},
        {"0X00FF00", ui::Color::rgb(0, 0xFF, 0)},
        {"", UIColorQMConstant::zq_gray_400()},
        {"red", ui::Color::clear()},
        {"<b>#FF0000</b>", ui::Color::clear()},
    };
    for (const Row &row : rows) {
        // Colour and text are set while filling, so this card needs neither a window nor a size.
        QMReceivedOrderView card;
        QMOrderInfoModelPtr order = orderFromJson(kReceivedFullJson);
        order->remindColor = QString::fromUtf8(row.color);
        card.filldataWithOrderInfoModel(order);
        EXPECT_EQ(card.orderPromptLabel()->textColor(), row.expected) << row.color;
        // The text is set even when the colour comes out clear.
        EXPECT_EQ(card.orderPromptLabel()->text(), QStringLiteral("请在24小时内联系学生"));
    }
}

TEST_F(ReceivedCard, ARefilledCardShowsTheNextOrderInFull)
{
    // The first order hides the consult line and empties the button's frame. The second needs
    // both, so it shows whether filling brings them back.
    QByteArray missedJson = kReceivedFullJson;
    missedJson.replace("\"im_page\": \"钢琴启蒙课\"", "\"im_page\": \"\"");
    missedJson.replace("\"dispatch_status\": 1", "\"dispatch_status\": 5");
    QMReceivedOrderView *card = show(missedJson);
    EXPECT_TRUE(card->consultLabel()->isHidden());
    EXPECT_TRUE(card->phoneButtonView()->frame().size().isEmpty());

    // Resetting must clear what the first order left, including the order ID that the phone button
    // reports and the reminder's own colour.
    card->resetAllViewValue();
    EXPECT_TRUE(card->userName()->text().isEmpty());
    EXPECT_TRUE(card->completedOrderFlag()->image().isNull());
    EXPECT_TRUE(card->orderID().isEmpty());
    EXPECT_EQ(card->orderPromptLabel()->textColor(), UIColorQMConstant::zq_gray_400());

    QByteArray doneJson = kReceivedFullJson;
    doneJson.replace("\"dispatch_status\": 1", "\"dispatch_status\": 3");
    const QMOrderInfoModelPtr done = orderFromJson(doneJson);
    // The frame is set before filling because this order needs room for the phone button, which
    // the missed one did not have.
    card->setFrame(ui::Rect(0, 0, window->width(), QMReceivedOrderView::viewHieghtWith(done, {})));
    card->filldataWithOrderInfoModel(done);
    settle();
    EXPECT_FALSE(card->consultLabel()->isHidden());
    EXPECT_EQ(card->consultLabel()->text(), QStringLiteral("咨询发起页面：钢琴启蒙课"));
    EXPECT_DOUBLE_EQ(card->phoneButtonView()->frame().height(), 44);
    // The model holds the number and the ID as integers; the card gives them out as texts.
    EXPECT_EQ(card->studentNumber(), QStringLiteral("3001"));
    EXPECT_EQ(card->studentPhoneNumber(), QStringLiteral("13912345678"));
    EXPECT_EQ(card->orderID(), QStringLiteral("9001"));

    RecordingReceivedDelegate delegate;
    // The first tap comes before a delegate is set and has to pass without a report. Once it is
    // set, one tap gives one entry: student number, phone, order ID.
    ASSERT_TRUE(ui::test::tap(card->phoneButtonView()));
    EXPECT_TRUE(delegate.calls.isEmpty());
    card->setDelegate(&delegate);
    ASSERT_TRUE(ui::test::tap(card->phoneButtonView()));
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("3001|13912345678|9001")});
}

TEST_F(ReceivedCard, ALongValuePushesTheNextRowDownAndTheCardHoldsIt)
{
    QByteArray json = kReceivedFullJson;
    json.replace("\"lesson_address\": \"海淀区中关村\"",
        "\"lesson_address\": "
        "\"北京市海淀区中关村大街1号院3号楼东侧二单元十五层一五零二室，靠近地铁站出口\"");
    QMReceivedOrderView *card = show(json);
    const ui::Rect place = card->placeLabel()->frame();
    // Half a line more than one line is enough to tell a wrapped address from a single line
    // without depending on exact rounding.
    EXPECT_GT(place.height(), rowLine() * 1.5) << "the address takes several lines";
    // The title and the value of the next row must both move down, or they would no longer stand
    // side by side.
    EXPECT_GE(card->rowTitle(2)->frame().y(), place.bottom() + 15);
    EXPECT_GE(card->teachStyleLabel()->frame().y(), place.bottom() + 15);
    // This holds just as long as the height rule and the layout measure the address alike. If the
    // rule missed the added lines, the reminder would run into the button, which is placed from
    // the bottom.
    EXPECT_LE(card->orderPromptLabel()->frame().bottom(), card->phoneButtonView()->frame().y())
        << "the height rule leaves room for the pushed rows";
}

TEST_F(ReceivedCard, CardsOfEachStatusAreDrawn)
{
    QByteArray done = kReceivedFullJson;
    done.replace("\"dispatch_status\": 1", "\"dispatch_status\": 3");
    // Together these cover the completed card, a missed one whose address, price and description
    // are absent, and a card without a mark whose description wraps.
    const QPair<QByteArray, QString> cards[] = {
        {done, QStringLiteral("received_card_status3")},
        {R"({"dispatch_id": 2, "name": "付景行", "dispatch_status": 5, "remind_desc": "已错过"})",
            QStringLiteral("received_card_status5_empty_fields")},
        {kReceivedFullJson, QStringLiteral("received_card_other_status_three_line_description")},
    };
    for (const auto &[json, name] : cards) {
        QMReceivedOrderView *card = show(json);
        screenshot(name);
        // Deleting the card keeps it out of the next picture.
        delete card;
    }
}

}  // namespace
