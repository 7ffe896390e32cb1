// A sign-up record row by kind, course lines and total; the help bubble of the consumption
// screens and the empty-list row of the searches.
#include "signup/SignUpTestSupport.h"

#include "common/NSDateCategory.h"
#include "framework/TextPopTipView.h"
#include "signup/LessonsNodataCell.h"
#include "signup/SignUpTableViewCell.h"
#include "signup/ZQPopTipView.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using namespace signuptest;

// Checks how a sign-up record is turned into the texts, colours and hidden parts of a row, and how
// the help bubble and the empty row look and behave. Records are written as JSON, parsed here and
// handed to setCellInfo(), and the labels are then compared with a table of cases. One row serves
// a whole table, as in a scrolling list, so anything left over from the previous record shows up
// as a failure. The bubble and the empty row are put on an opened screen, because their layout and
// taps need one.
sys::Value record(const QByteArray &json)
{
    return sys::Json::parse(json, {true, false});
}

// Takes seconds, while the records hold milliseconds. The pattern ends at minutes, so smaller
// differences do not show: 1765005400999 in a record matches 1765005400 here.
QString shownTime(qint64 seconds)
{
    return NSDateCategory::strFromDate(double(seconds), QStringLiteral("yyyy-MM-dd HH:mm"));
}

class SignUpRecordRowTest : public SignUpFixture { };

// The kind decides which time is shown. Completed takes the later of signUpTime and updateTime,
// awaiting payment takes signUpTime even when updateTime is later, and awaiting sign-up takes
// createTime. An unknown kind has an empty number and time 0, and a record without a status is
// treated as completed.
TEST_F(SignUpRecordRowTest, FillsNumberTimeAndButtonByKind)
{
    struct Case {
        const char *name;
        QByteArray json;
        QString number;
        qint64 seconds;
        QString button;
        ui::Color color;
    };
    const ui::Color grey = ui::Color::rgb(157, 157, 157);
    const Case cases[] = {
        {"completed takes the later time",
            R"({"status": 1, "tradeNo": "T1", "signUpTime": 1765005400999,
                "updateTime": 1765000000123})",
            "T1", 1765005400, "已完成", grey},
        {"completed by update",
            R"({"status": 1, "tradeNo": "T1", "signUpTime": 1765000000000,
                "updateTime": 1765009000500})",
            "T1", 1765009000, "已完成", grey},
        {"awaiting payment", R"({"status": 2, "tradeNo": "T2", "signUpTime": 1765003600000,
                                 "createTime": 1, "updateTime": 1765009000000})",
            "未收款", 1765003600, "立即收款", ui::Color::rgb(252, 126, 35)},
        {"awaiting sign-up", R"({"status": 3, "tradeNo": "T3", "createTime": 1765007200000,
                                 "signUpTime": 1765009000000})",
            "T3", 1765007200, "立即报名", ui::Color::rgb(63, 165, 242)},
        {"unknown kind", R"({"status": 7, "tradeNo": "T7", "signUpTime": 1765009000000})", "", 0,
            "未知状态", grey},
        {"no status is completed", R"({"tradeNo": "T8", "updateTime": 1765010800000})", "T8",
            1765010800, "已完成", grey},
    };
    SignUpTableViewCell row;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        row.setCellInfo(record(c.json));
        EXPECT_EQ(row.purchaseIdLabel()->text(), c.number);
        EXPECT_EQ(row.timeLabel()->text(), shownTime(c.seconds));
        EXPECT_EQ(row.payButton()->title(), c.button);
        EXPECT_EQ(row.payButton()->backgroundColor(), c.color);
    }
}

// The number of courses sets the layout. None or one leaves a single line at 21; two or more start
// at 8, and from three on the second line is only dots. The total is rounded to two decimals,
// 299.995 to 300.00, may arrive as a string, and shows as "--" when it is absent.
TEST_F(SignUpRecordRowTest, FillsStudentCoursesAndTotal)
{
    struct Case {
        const char *name;
        QByteArray json;
        QString student;
        QString first;
        QString second;  // null: the second line is hidden
        double top;
        // Whether the mobile button shows follows the courses, not the number: the first case has
        // a mobile but no course and hides it, the second has a course but no mobile and keeps it.
        bool mobile;
        QString price;
    };
    const Case cases[] = {
        {"no course lines", R"({"studentName": "严子墨", "studentMobile": "13812340001",
                                "totalPrice": 299.995})",
            "严子墨", "未关联课程", QString(), 21, false, "￥300.00"},
        {"one line", R"({"studentName": "", "courseInfos": [{"courseName": "钢琴"}],
                         "totalPrice": "1500.5"})",
            "未关联学生", "钢琴", QString(), 21, true, "￥1500.50"},
        {"two lines",
            R"({"courseInfos": [{"courseName": "钢琴"}, {"courseName": "素描"}],
                "totalPrice": 0.004})",
            "未关联学生", "钢琴", "素描", 8, true, "￥0.00"},
        {"three lines", R"({"studentName": "夏雨桐", "courseInfos": [{"courseName": "钢琴"},
                            {"courseName": "素描"}, {"courseName": "书法"}]})",
            "夏雨桐", "钢琴", "•••", 8, true, "￥--"},
    };
    SignUpTableViewCell row;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        row.setCellInfo(record(c.json));
        EXPECT_EQ(row.studentNameLabel()->text(), c.student);
        EXPECT_EQ(row.courseNameLabel()->text(), c.first);
        // isNull() is what marks a hidden line; an empty but non-null string would mean a visible
        // line without text.
        EXPECT_EQ(row.courseNameLabel2()->isHidden(), c.second.isNull());
        if (!c.second.isNull()) {
            EXPECT_EQ(row.courseNameLabel2()->text(), c.second);
        }
        EXPECT_EQ(row.courseNameLabelTop(), c.top);
        EXPECT_EQ(row.mobileButton()->isHidden(), !c.mobile);
        EXPECT_EQ(row.priceLabel()->text(), c.price);
    }
    // A row that showed a record without courses gets its mobile button back for the next.
    row.setCellInfo(record(R"({"studentMobile": "13900000000"})"));
    // An ASSERT, because the check after it proves something only if the button really was hidden
    // by the record before.
    ASSERT_TRUE(row.mobileButton()->isHidden());
    row.setCellInfo(
        record(R"({"studentMobile": "13900000000", "courseInfos": [{"courseName": "钢琴"}]})"));
    EXPECT_FALSE(row.mobileButton()->isHidden());
    EXPECT_EQ(row.mobileButton()->title(), QStringLiteral("13900000000"));
}

// The row passes on the record it was last given, so the receiver can read fields the row does not
// show, such as the purchase id.
TEST_F(SignUpRecordRowTest, ButtonHandsTheRecordToItsBlock)
{
    SignUpTableViewCell row;
    const sys::Value item = record(R"({"status": 2, "signupPurchaseId": "SP1"})");
    row.setCellInfo(item);
    row.buttonClickAction(nullptr);  // no block: nothing happens
    sys::Value handed;
    row.setButtonClickCallback([&handed](const sys::Value &r) { handed = r; });
    // The sender is not needed: a null control still leads to the block.
    row.buttonClickAction(nullptr);
    EXPECT_EQ(handed["signupPurchaseId"].toString(), QStringLiteral("SP1"));
}

// Counts how often a bubble reports that the user closed it, which tells a single report from a
// repeated one.
class RecordingTipDelegate final : public PopTipViewDelegate {
public:
    void popTipViewWasDismissedByUser(PopTipView *) override { ++dismissed; }
    int dismissed = 0;
};

TEST_F(SignUpRecordRowTest, HelpBubbleLooksAsGivenAndAnyTapTakesItAway)
{
    // Made without a parent and deleted at the end of the test, after it has been dismissed.
    auto *bubble = new ZQPopTipView(ZQPopTipView::kConsumptionHelpMessage);
    EXPECT_EQ(bubble->message(),
        QStringLiteral("选择订单及上课信息，让学生用微信或Orbilo学生APP扫一扫， 就能消课时啦，"
                       "平台支付保障开启时还能同时确认课酬，记得让学生评价并分享哦~ "));
    EXPECT_EQ(bubble->bubbleColor(), ui::Color::whiteColor());
    EXPECT_EQ(bubble->textColor(), ui::Color::rgb(109, 109, 109));
    EXPECT_EQ(bubble->textAlignment(), ui::TextAlignment::Left);
    EXPECT_EQ(bubble->pointerSize(), 5);
    EXPECT_FALSE(bubble->hasShadow());
    EXPECT_FALSE(bubble->has3DStyle());
    EXPECT_FALSE(bubble->hasGradientBackground());
    EXPECT_EQ(bubble->borderColor(), ui::Color::rgb(221, 221, 221));
    EXPECT_TRUE(bubble->dismissTapAnywhere());

    auto *screen = new ui::ViewController;
    open(screen);
    auto *help = new ui::Button(ui::Button::Type::Custom, screen->view());
    help->setFrame(ui::Rect(300, 20, 44, 44));
    auto *below = new ui::Button(ui::Button::Type::Custom, screen->view());
    // Lies well below the help button, so that a tap on it is outside the bubble.
    below->setFrame(ui::Rect(0, 500, 375, 100));
    int belowTaps = 0;
    below->addTarget(
        below, [&belowTaps](ui::Control *) { ++belowTaps; }, ui::Control::kTouchUpInside);
    // Lives on the stack while the bubble keeps its address, so the bubble has to be deleted
    // before this scope ends.
    RecordingTipDelegate delegate;
    bubble->setDelegate(&delegate);
    bubble->presentPointingAtView(help, screen->view(), true);
    settle();
    ASSERT_TRUE(bubble->isPresented());
    EXPECT_LE(bubble->width(), ui::Screen::bounds().width() - 30);
    // The pointer's 5 and the padding above and below make up the right side; being higher means
    // there is room for text between them.
    EXPECT_GT(bubble->height(), 5 + 2 * PopTipView::kTextPadding);
    EXPECT_EQ(bubble->messageLabel()->textAlignment(), ui::TextAlignment::Left);
    screenshot(QStringLiteral("signup_help_bubble"));

    // A tap far from the bubble takes it away and does not reach the button under it.
    EXPECT_FALSE(ui::test::tap(below));
    // tap() has just refused the button because it is covered, so this sends the touch to the same
    // point without that check.
    ui::test::tapAt(ui::test::screenPoint(below));
    ASSERT_TRUE(until([bubble] { return !bubble->isPresented(); }));
    EXPECT_EQ(delegate.dismissed, 1);
    // The tap that closes the bubble is used up by it. The next tap reaches the button, which
    // shows that nothing invisible stays over the screen.
    EXPECT_EQ(belowTaps, 0);
    ASSERT_TRUE(ui::test::tap(below));
    settle();
    EXPECT_EQ(belowTaps, 1);
    delete bubble;
}

// The settings of the help bubble must not leak into the other kind: this one has no border,
// gradient or message label, ignores taps elsewhere and keeps the default pointer size.
TEST_F(SignUpRecordRowTest, TextBubbleKeepsItsPlainLook)
{
    TextPopTipView tip(ui::Size(200, 60), 1);
    EXPECT_EQ(tip.borderWidth(), 0);
    EXPECT_FALSE(tip.hasGradientBackground());
    EXPECT_FALSE(tip.dismissTapAnywhere());
    EXPECT_EQ(tip.messageLabel(), nullptr);
    EXPECT_EQ(tip.pointerSize(), PopTipView::kDefaultPointerSize);
}

TEST_F(SignUpRecordRowTest, EmptyRowWithAndWithoutItsButton)
{
    auto *screen = new ui::ViewController;
    open(screen);
    // Each round builds its own row, since a button that has been taken out is not put back.
    for (const bool withButton : {true, false}) {
        SCOPED_TRACE(withButton);
        auto *row = new LessonsNodataCell();
        row->setFrame(ui::Rect(0, 0, 375, 400));
        row->setNodataText(QStringLiteral("没有需要消课时的老师"));
        // The button is removed before the row joins the screen, so the first layout already goes
        // without it.
        if (!withButton)
            row->button()->removeFromSuperview();
        screen->view()->addSubview(row);
        settle();
        EXPECT_FALSE(row->tipImageView()->isHidden());
        EXPECT_FALSE(row->tipImageView()->image().isNull());
        // Searches inside the row only, so the same title elsewhere on the screen would not count.
        EXPECT_EQ(
            ui::test::findByText(LessonsNodataCell::kButtonTitle, row) != nullptr, withButton);
        EXPECT_LT(row->tipImageView()->frame().bottom(), row->infoLableView()->frame().top());
        screenshot(withButton ? QStringLiteral("signup_empty_row_button")
                              : QStringLiteral("signup_empty_row"));
        // Both rounds use the same screen and the same frame; without this the first row would
        // still lie under the second.
        delete row;
    }
}

}  // namespace
