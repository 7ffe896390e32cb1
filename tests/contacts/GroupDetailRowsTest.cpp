// The group detail's rows on their own: the plain row's layout and in-place changes, the member
// strip and the teacher strip at the three phone widths, and re-binding a reused cell.
#include "contacts/GroupTeacherView.h"
#include "contacts/IMDefaultCell.h"
#include "contacts/IMDefaultCellMode.h"
#include "contacts/IMGroupMembersCell.h"
#include "contacts/IMGroupMembersCellMode.h"
#include "contacts/IMGroupTeachersCell.h"
#include "contacts/IMGroupTeachersCellMode.h"

#include "im/core/GroupDetail.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the group detail's rows without a table: a test builds a row model, lets the model make
// its cell, binds the two and reads the cell's frames and labels. The link works both ways, so
// later changes made on a row reach the cell that shows it, and binding another row to a cell
// replaces the earlier content. Layout follows the global screen size, which is set to 320 points
// before each test and put back to 375 x 667 afterwards.
class GroupDetailRowsTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Screen::setSize(ui::Size(320, 568)); }
    void TearDown() override { ui::Screen::setSize(ui::Size(375, 667)); }

    // A cell made by its row model and bound to it, as the table does.
    template <class Cell> static std::unique_ptr<Cell> bound(const BaseCellModePtr &row)
    {
        // The unique_ptr takes over the new cell and deletes it at the end of the test. Cell must
        // be the type this row makes, since the cast gives null for another one and the next line
        // uses the result.
        std::unique_ptr<Cell> cell(qobject_cast<Cell *>(row->createModeCell()));
        cell->setMyCellMode(row);
        return cell;
    }
    static std::shared_ptr<IMGroupMembersCellMode> members(int count)
    {
        auto row = std::make_shared<IMGroupMembersCellMode>();
        std::vector<std::shared_ptr<GroupDetailMember>> list;
        for (int i = 0; i < count; ++i)
            list.push_back(std::make_shared<GroupDetailMember>());
        row->setMemberArray(list);
        return row;
    }
    static std::shared_ptr<IMGroupTeachersCellMode> teachers(int count)
    {
        auto row = std::make_shared<IMGroupTeachersCellMode>();
        std::vector<std::shared_ptr<GroupTeacher>> list;
        for (int i = 0; i < count; ++i) {
            auto teacher = std::make_shared<GroupTeacher>();
            teacher->user_name = QStringLiteral("老师%1").arg(i + 1);
            list.push_back(teacher);
        }
        row->setTeacherArray(list);
        return row;
    }
};

TEST_F(GroupDetailRowsTest, MemberPlacesFollowTheScreenWidth)
{
    // Two 15-point margins and one 50-point avatar leave width - 80 for the steps: 240 / 4 = 60 at
    // 320, 295 / 5 = 59 at 375, and 334 / 6, about 55.7, at 414.
    for (const auto &[width, count] : {std::pair{320.0, 5}, {375.0, 6}, {414.0, 7}}) {
        ui::Screen::setSize(ui::Size(width, 667));
        EXPECT_EQ(IMGroupMembersCell::calculationMemberCount(), count) << width;
        // The last avatar ends at the right margin.
        EXPECT_DOUBLE_EQ(15 + IMGroupMembersCell::avatarStep(count) * (count - 1) + 50, width - 15);
    }
}

TEST_F(GroupDetailRowsTest, MemberStripShowsWhatFitsAndRebindsCleanly)
{
    auto three = members(3);
    auto cell = bound<IMGroupMembersCell>(three);
    // The cell's own views besides the avatars.
    const qsizetype others = cell->findChildren<ui::ImageView *>().size() - 3;
    QList<double> xs;
    for (ui::ImageView *avatar : cell->imageViewArray())
        xs << avatar->frame().x();
    EXPECT_EQ(xs, QList<double>({15, 75, 135}));
    EXPECT_EQ(cell->imageViewArray().first()->frame().size(), ui::Size(50, 50));

    // The reused cell shows only the new row's avatars; twenty members fill the five places.
    cell->setMyCellMode(members(20));
    EXPECT_EQ(cell->imageViewArray().size(), 5);
    EXPECT_EQ(cell->findChildren<ui::ImageView *>().size(), others + 5);
}

TEST_F(GroupDetailRowsTest, TeacherStripScrollsOnlyPastTheScreenWidth)
{
    auto cell = bound<IMGroupTeachersCell>(teachers(3));
    // Cards are 80 points wide. Three need 240, so the content stays at the screen's 320 and has
    // nothing to scroll; five need 400.
    EXPECT_EQ(cell->scrollerView()->contentSize().width(), 320);
    ASSERT_EQ(cell->teacherViewArray().size(), 3);
    EXPECT_EQ(cell->teacherViewArray()[2]->frame(), ui::Rect(160, 15, 80, 80));
    EXPECT_EQ(cell->teacherViewArray()[2]->teacherNameL()->text(), QStringLiteral("老师3"));
    EXPECT_EQ(cell->teacherViewArray()[2]->teacherPositionL()->text(), QStringLiteral("主讲老师"));

    cell->setMyCellMode(teachers(5));
    EXPECT_EQ(cell->scrollerView()->contentSize().width(), 400);
    EXPECT_EQ(cell->teacherViewArray().size(), 5);
    EXPECT_EQ(cell->findChildren<GroupTeacherView *>().size(), 5);
}

TEST_F(GroupDetailRowsTest, LongTitleBesidePictureTakesTheRoomAndHidesTheValue)
{
    auto row = std::make_shared<IMDefaultCellMode>();
    row->setImageUrl(QStringLiteral("https://img.example/g.png"));
    row->setTitle(QString(40, QChar(0x7FA4)));
    row->setValue(QStringLiteral("看不见"));
    row->setArrowType(IMDefaultCellMode::kArrowRight);
    auto cell = bound<IMDefaultCell>(row);
    EXPECT_EQ(cell->flagImageView()->frame(), ui::Rect(15, 4, 36, 36));
    // The picture ends at 15 + 36 = 51 and the title starts 10 points later. Its 214 points end at
    // 275, 20 points before the arrow, which leaves no room for the value.
    EXPECT_EQ(cell->titleLable()->frame(), ui::Rect(61, 12, 320 - 106, 20));
    EXPECT_TRUE(cell->valueLable()->isHidden());
    EXPECT_EQ(cell->arrowImageView()->frame(), ui::Rect(295, 12, 10, 20));
    EXPECT_FALSE(cell->arrowImageView()->image().isNull());
    EXPECT_TRUE(cell->lineView()->isHidden());
}

TEST_F(GroupDetailRowsTest, ValueAndArrowChangeInPlace)
{
    auto row = std::make_shared<IMDefaultCellMode>();
    row->setTitle(QStringLiteral("主讲老师"));
    row->setValue(QStringLiteral("周雅琴 "));
    row->setArrowType(IMDefaultCellMode::kArrowDown);
    row->setIfShowLine(true);
    auto cell = bound<IMDefaultCell>(row);
    // Remembered because a change in place replaces the text but not the layout: the longer value
    // set below must still have this frame, even after being hidden in between.
    const ui::Rect valueFrame = cell->valueLable()->frame();
    EXPECT_GT(valueFrame.width(), 0);
    EXPECT_FALSE(cell->lineView()->isHidden());

    row->setDefaultValue(QString());
    EXPECT_TRUE(cell->valueLable()->isHidden());
    row->setDefaultArrowType(IMDefaultCellMode::kArrowUp);
    // The up arrow is 20 x 10 and the right arrow 10 x 20, but both end at x = 305 and are centred
    // on y = 22.
    EXPECT_EQ(cell->arrowImageView()->frame(), ui::Rect(285, 17, 20, 10));
    EXPECT_FALSE(cell->arrowImageView()->isHidden());

    row->setDefaultValue(QStringLiteral("周雅琴 林子航 "));
    EXPECT_FALSE(cell->valueLable()->isHidden());
    EXPECT_EQ(cell->valueLable()->text(), QStringLiteral("周雅琴 林子航 "));
    EXPECT_EQ(cell->valueLable()->frame(), valueFrame);
    row->setDefaultArrowType(IMDefaultCellMode::kArrowNone);
    EXPECT_TRUE(cell->arrowImageView()->isHidden());

    // A row no cell shows only keeps the new type.
    auto unbound = std::make_shared<IMDefaultCellMode>();
    unbound->setDefaultArrowType(IMDefaultCellMode::kArrowUp);
    EXPECT_EQ(unbound->arrowType(), IMDefaultCellMode::kArrowUp);
    EXPECT_EQ(unbound->modeCell(), nullptr);
}

}  // namespace
