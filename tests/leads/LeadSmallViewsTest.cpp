// The lead phone form and the lead detail text row: their geometry at a screen width, the
// digits-only field, and how they look.
#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "leads/LeadsTestSupport.h"
#include "leads/SourceStudentDetailCell.h"
#include "leads/ZQsetPhoneJieDanContentView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

class LeadSmallViews : public leadstest::LeadsFixture { };

TEST_F(LeadSmallViews, ThePhoneFormLaysOutItsFieldAndRulesAtItsWidth)
{
    // A narrower screen wraps the rules over more lines and the content grows with them.
    const double widths[] = {375, 320};
    double previousNotice = 0;
    for (const double width : widths) {
        ZQsetPhoneJieDanContentView form(ui::Rect(0, 0, width, 500));
        ui::TextField *phone = form.phone();
        ASSERT_TRUE(phone);
        EXPECT_EQ(phone->frame(), ui::Rect(0, 20, width, 44)) << width;
        EXPECT_EQ(phone->keyboardType(), ui::KeyboardType::NumberPad);
        EXPECT_TRUE(phone->placeholder().isEmpty());
        ASSERT_TRUE(phone->leftView());
        EXPECT_DOUBLE_EQ(phone->leftView()->width(), 10);
        EXPECT_EQ(phone->leftViewMode(), ui::TextField::ViewMode::Always);
        ui::Label *notice = form.noticeLabel();
        EXPECT_EQ(notice->text(), ZQsetPhoneJieDanContentView::kNoticeText);
        EXPECT_EQ(notice->text().count(QLatin1Char('\n')), 2);
        const double noticeHeight
            = NSStringutils::stringHeightWithFont(notice->text(), ui::Font::system(13), width - 20);
        EXPECT_EQ(notice->frame(), ui::Rect(10, 74, width - 20, noticeHeight)) << width;
        EXPECT_EQ(form.contentSize(), ui::Size(width, 74 + noticeHeight + 30)) << width;
        EXPECT_GT(noticeHeight, previousNotice) << width;
        previousNotice = noticeHeight;
    }
}

TEST_F(LeadSmallViews, ThePhoneFieldTakesOnlyDigits)
{
    // The screen that holds the form has the base screens' grey behind it.
    window->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    auto *form = new ZQsetPhoneJieDanContentView(ui::Rect(0, 64, 375, 603));
    window->addSubview(form);
    form->phone()->setText(QStringLiteral("13800000001"));
    ui::test::activate();
    settle();
    screenshot(QStringLiteral("lead_phone_form"));
    form->phone()->setText(QString());
    ASSERT_TRUE(form->phone()->becomeFirstResponder());
    ui::test::typeText(QStringLiteral("139"));
    ui::test::typeText(QStringLiteral("a"));
    ui::test::typeText(QStringLiteral("-1 "));
    ui::test::typeText(QStringLiteral("12"));
    EXPECT_EQ(form->phone()->text(), QStringLiteral("13912"));
}

TEST_F(LeadSmallViews, TheDetailRowGrowsWithItsValueAndCentresBoth)
{
    const double valueWidth = ui::Screen::size().width() - 120;
    const QString longValue = QStringLiteral(
        "孩子今年九岁，学过两年钢琴，想在周末上午上课。家长希望老师有耐心，最好能先试听一节课，"
        "再决定报名哪个班。离家近的校区优先，下午三点以后也可以，暑假期间希望能每天都上。");
    struct Row {
        QString value;
        double expected;
    };
    const double longHeight
        = NSStringutils::stringHeightWithFont(longValue, ui::Font::system(13), valueWidth);
    ASSERT_GT(longHeight + 10, 44.0) << "the long value must need several lines";
    const Row rows[] = {
        {QString(), 44},
        {QStringLiteral("一行"), 44},
        {longValue, longHeight + 10},
    };
    for (const Row &r : rows) {
        EXPECT_DOUBLE_EQ(SourceStudentDetailCell::heightWithString(r.value), r.expected)
            << qPrintable(r.value);
        SourceStudentDetailCell cell;
        cell.setTitle(QStringLiteral("学生留言"), r.value);
        cell.setFrame(ui::Rect(0, 0, 375, r.expected));
        cell.layoutIfNeeded();
        EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("学生留言"));
        EXPECT_EQ(cell.subTitleLabel()->text(), r.value);
        EXPECT_EQ(cell.titleLabel()->frame(), ui::Rect(10, r.expected / 2 - 8, 90, 16));
        const ui::Rect value = cell.subTitleLabel()->frame();
        EXPECT_DOUBLE_EQ(value.x(), 110);
        EXPECT_DOUBLE_EQ(value.width(), valueWidth);
        EXPECT_DOUBLE_EQ(value.center().y(), r.expected / 2) << "the value is centred";
        EXPECT_EQ(cell.line()->frame(), ui::Rect(15, r.expected - 0.5, 360, 0.5));
    }

    window->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    auto *cell = new SourceStudentDetailCell();
    cell->setTitle(QStringLiteral("学生留言"), longValue);
    cell->setFrame(ui::Rect(0, 100, 375, SourceStudentDetailCell::heightWithString(longValue)));
    window->addSubview(cell);
    cell->layoutIfNeeded();
    screenshot(QStringLiteral("lead_detail_five_line_row"));
}

}  // namespace
