// The class-course sign-up student row and its record: the texts (zeros included), and the two
// buttons handed to a delegate that may leave one of them out.
#include "courses/CoursesTestSupport.h"
#include "courses/ZQSignUpStudentTableViewCell.h"

#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using namespace coursetest;

// Hears only the chat button.
class ChatOnlyDelegate : public ZQSignUpStudentTableViewCellDelegate {
public:
    // The message operation is the one override, so a tap on the call button reaches whatever the
    // base class does by default and adds nothing to heard.
    void turnToSendMessageWithCell(
        ZQSignUpStudentTableViewCell *cell, const ZQApplyStudentInfoModelPtr &model) override
    {
        // Each tap adds one entry with its arguments, so a test can check both the count and what
        // was passed.
        heard.append({cell, model});
    }
    QList<std::pair<ZQSignUpStudentTableViewCell *, ZQApplyStudentInfoModelPtr>> heard;
};

class SignUpStudentRow : public CourseFixture {
protected:
    ZQSignUpStudentTableViewCell *row(int index = 0)
    {
        auto *cell = new ZQSignUpStudentTableViewCell();
        // Rows are stacked below a 20-point offset: with 159-point rows, index 0 starts at 20 and
        // index 1 at 179, so two rows never overlap in the screenshot.
        cell->setFrame(ui::Rect(0, 20 + index * ZQSignUpStudentTableViewCell::kRowHeight,
            window->width(), ZQSignUpStudentTableViewCell::kRowHeight));
        window->addSubview(cell);
        settle();
        return cell;
    }
};

TEST_F(SignUpStudentRow, RecordsAndTexts)
{
    // studentNumber arrives once as a string and once as a number, and both must read as integers.
    // The third entry is no dictionary and is dropped, which leaves two records.
    const QList<ZQApplyStudentInfoModelPtr> students
        = ZQApplyStudentInfoModel::initWithNSArrayDic(sys::Json::parse(R"([
        {"studentName": "常书瑶", "mobile": "13900001000", "signTime": "2026-12-01 09:30",
         "totalPrice": "2400.00", "totalClassCount": 12, "studentNumber": "300101", "key": "k1"},
        {"studentName": "史博文", "totalClassCount": 0, "studentNumber": 0},
        "not a student"
    ])"));
    // Fatal on purpose, because the lines below index both records.
    ASSERT_EQ(students.size(), 2);
    EXPECT_EQ(students[0]->studentNumber, 300101);
    EXPECT_EQ(students[0]->key, QStringLiteral("k1"));
    // Input that is not an array gives an empty list.
    EXPECT_TRUE(ZQApplyStudentInfoModel::initWithNSArrayDic(sys::Value(3)).isEmpty());

    ZQSignUpStudentTableViewCell *first = row(0);
    first->setModel(students[0]);
    ZQSignUpStudentTableViewCell *second = row(1);
    second->setModel(students[1]);
    settle();
    EXPECT_EQ(first->nameLabel()->text(), QStringLiteral("常书瑶"));
    EXPECT_EQ(first->idlabel()->text(), QStringLiteral("(ID:300101)"));
    EXPECT_EQ(first->phoneLabel()->text(), QStringLiteral("Tel：13900001000"));
    EXPECT_EQ(first->courseCountLabel()->text(), QStringLiteral("购买课时数：12课时"));
    EXPECT_EQ(first->priceLabel()->text(), QStringLiteral("总价格：￥2400.00"));
    EXPECT_EQ(first->timeLabel()->text(), QStringLiteral("报名时间：2026-12-01 09:30"));
    // A zero is printed as a number and not treated as a missing value.
    EXPECT_EQ(second->idlabel()->text(), QStringLiteral("(ID:0)"));
    EXPECT_EQ(second->courseCountLabel()->text(), QStringLiteral("购买课时数：0课时"));
    // The lower part hangs from the bottom of the 159-point row.
    EXPECT_EQ(first->sendMessageBtn()->frame().top(), 112);
    // 149 is 10 points short of the row's 159.
    EXPECT_EQ(first->sendMessageBtn()->frame().bottom(), 149);
    screenshot(QStringLiteral("courses_signup_student_rows"));

    // A reused row rewrites every text.
    first->setModel(students[1]);
    EXPECT_EQ(first->phoneLabel()->text(), QStringLiteral("Tel："));
    EXPECT_EQ(first->timeLabel()->text(), QStringLiteral("报名时间："));
}

TEST_F(SignUpStudentRow, ButtonsGoToTheDelegate)
{
    ZQSignUpStudentTableViewCell *cell = row();
    const auto model = std::make_shared<ZQApplyStudentInfoModel>();
    cell->setModel(model);
    // Without a delegate nothing happens.
    ASSERT_TRUE(ui::test::tap(cell->sendMessageBtn()));

    ChatOnlyDelegate delegate;
    cell->setDelegate(&delegate);
    ASSERT_TRUE(ui::test::tap(cell->callBtn()));
    EXPECT_TRUE(delegate.heard.isEmpty()) << "the delegate has no call operation";
    ASSERT_TRUE(ui::test::tap(cell->sendMessageBtn()));
    ASSERT_EQ(delegate.heard.size(), 1);
    EXPECT_EQ(delegate.heard[0].first, cell);
    // Shared pointers compare by address, so the delegate must get the very model that was set,
    // not an equal copy.
    EXPECT_EQ(delegate.heard[0].second, model);
}

}  // namespace
