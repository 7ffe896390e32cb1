// The lead detail text row: its geometry at a screen width and how it looks.
#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "leads/LeadsTestSupport.h"
#include "leads/SourceStudentDetailCell.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

class LeadSmallViews : public leadstest::LeadsFixture { };

TEST_F(LeadSmallViews, TheDetailRowGrowsWithItsValueAndCentresBoth)
{
    // The 120 is made up of the value's left edge at 110 and 10 left free on the right. At a width
    // of 375 the value is 255 wide and ends at 365.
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
    // Guards the test data: a row is its text height plus 10 but at least 44, so a shorter text
    // would never get past the minimum and growth would go untested.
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
        // Frames are read right after this, so layout has to be forced once text and size are set.
        cell.layoutIfNeeded();
        EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("学生留言"));
        EXPECT_EQ(cell.subTitleLabel()->text(), r.value);
        // The title is 16 high and starts 8 above the middle: in a 44 high row its top is at 14
        // and its centre at 22.
        EXPECT_EQ(cell.titleLabel()->frame(), ui::Rect(10, r.expected / 2 - 8, 90, 16));
        const ui::Rect value = cell.subTitleLabel()->frame();
        EXPECT_DOUBLE_EQ(value.x(), 110);
        EXPECT_DOUBLE_EQ(value.width(), valueWidth);
        EXPECT_DOUBLE_EQ(value.center().y(), r.expected / 2) << "the value is centred";
        // The separator lies in the last half point of the row, from 43.5 to 44 in the smallest
        // one, and runs from 15 to the right edge at 375.
        EXPECT_EQ(cell.line()->frame(), ui::Rect(15, r.expected - 0.5, 360, 0.5));
    }

    window->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    // Created on the heap, unlike the cells above, because it is added to the window, which lives
    // on until tear-down.
    auto *cell = new SourceStudentDetailCell();
    cell->setTitle(QStringLiteral("学生留言"), longValue);
    cell->setFrame(ui::Rect(0, 100, 375, SourceStudentDetailCell::heightWithString(longValue)));
    window->addSubview(cell);
    cell->layoutIfNeeded();
    screenshot(QStringLiteral("lead_detail_five_line_row"));
}

}  // namespace
