// The recommended-teacher picker's row: the teacher's figures, the date and the selection mark.
#include "institution/InstitutionTestSupport.h"
#include "institution/SelTeacherCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

using institutiontest::InstitutionFixture;

class TeacherPickerRowTest : public InstitutionFixture { };

TEST_F(TeacherPickerRowTest, FillsTheFiguresAndTheMarkFollowsTheModel)
{
    auto teacher = std::make_shared<AllTeacherListModel>();
    teacher->name = QStringLiteral("王老师");
    teacher->courseNum = 0;
    teacher->commentNum = 12;
    // The date is built in the system's own zone because the row has to show a calendar day,
    // whatever machine runs the test. A fixed UTC time would not do: 10:30 UTC on 5 March is
    // already 00:30 on 6 March at UTC+14.
    teacher->createDate
        = double(QDateTime(QDate(2016, 3, 5), QTime(10, 30), QTimeZone::systemTimeZone())
                     .toSecsSinceEpoch());
    teacher->isRecommend = true;

    auto *selected = new SelTeacherCell();
    selected->setFrame(ui::Rect(0, 0, 375, SelTeacherCell::kRowHeight));
    window->addSubview(selected);
    selected->setCellInfo(teacher);
    EXPECT_EQ(selected->nameLbl()->text(), QStringLiteral("王老师"));
    // A count of zero is still written out after its caption, not left blank.
    EXPECT_EQ(selected->courseNumLbl()->text(), QStringLiteral("授课：0"));
    EXPECT_EQ(selected->evaluateLabel()->text(), QStringLiteral("评价：12"));
    EXPECT_EQ(selected->addDateLbl()->text(), QStringLiteral("添加日期：2016-03-05"));
    EXPECT_TRUE(
        selected->selectImageView()->image() == ui::Image::named(SelTeacherCell::kSelectedImage));
    EXPECT_TRUE(
        selected->photoImageView()->image() == ui::Image::named(SelTeacherCell::kPhotoPlaceholder))
        << "no photo address: the default face";
    // A radius of half the photo's side turns the square picture into a circle.
    EXPECT_DOUBLE_EQ(selected->photoImageView()->cornerRadius(), SelTeacherCell::kPhotoSide / 2);
    EXPECT_EQ(selected->phoneNumberLbl()->text(), QString()) << "the row leaves it empty";

    // The picker flips the flag and fills the row again.
    auto other = std::make_shared<AllTeacherListModel>(*teacher);
    // The second model is a copy, so the comment count and date carry over, and changing it leaves
    // the first row's model as it was.
    other->name = QStringLiteral("李老师");
    other->courseNum = 3;
    other->isRecommend = false;
    auto *plain = new SelTeacherCell();
    // Placed one row height down, directly under the first row, so the screenshot shows both
    // selection marks together.
    plain->setFrame(ui::Rect(0, SelTeacherCell::kRowHeight, 375, SelTeacherCell::kRowHeight));
    window->addSubview(plain);
    plain->setCellInfo(other);
    EXPECT_TRUE(
        plain->selectImageView()->image() == ui::Image::named(SelTeacherCell::kUnselectedImage));
    screenshot(QStringLiteral("teacher_picker_rows"));
}

}  // namespace
