// The class-course row and the seat editor: the row's texts, colours, picture address and
// heights, the "more" report, the sign-up header's price, and the editor's limits.
#include "courses/CoursesTestSupport.h"
#include "courses/ZQCourseListCellContentView.h"
#include "courses/ZQCourseListTableViewCell.h"
#include "courses/ZQEditCourseStudentPopupView.h"
#include "courses/ZQSearchCourceViewController.h"

#include "framework/AsynImageView.h"
#include "framework/UIColorQMConstant.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using namespace coursetest;

// Wraps one object in square brackets, because the model parser takes a list, and returns the
// first record. Null comes back when the parser gives no list or an empty one, so a caller that
// dereferences the result relies on its JSON being accepted.
ZQCourseModelPtr classRecord(const QByteArray &json)
{
    const auto records = ZQCourseModel::initWithNSArrayDic(sys::Json::parse("[" + json + "]"));
    return records && !records->isEmpty() ? records->first() : nullptr;
}

// Keeps what the cell reports so that a test can compare the sender and the record by pointer. The
// cell is given its address, so the listener has to be taken off the cell before it goes out of
// scope.
class MoreListener : public ZQCourseListTableViewCellDelegate {
public:
    void clickMoreWithCell(ZQCourseListTableViewCell *cell, const ZQCourseModelPtr &model) override
    {
        heard.append({cell, model});
    }
    QList<std::pair<ZQCourseListTableViewCell *, ZQCourseModelPtr>> heard;
};

class ClassCourseRow : public CourseFixture {
protected:
    // The height is measured from the model before the cell gets it, so the frame already fits the
    // text when the row is laid out. The cell is not deleted here, and callers use the returned
    // pointer while it sits in the window.
    ZQCourseListTableViewCell *row(const ZQCourseModelPtr &model, double y)
    {
        auto *cell = new ZQCourseListTableViewCell();
        cell->setFrame(
            ui::Rect(0, y, window->width(), ZQCourseListTableViewCell::heightForData(model)));
        cell->setModel(model);
        window->addSubview(cell);
        settle();
        return cell;
    }
};

TEST(ClassCourseManagerRules, MenuTitlesByStatusAndReview)
{
    // The five titles that a class open for sign-up shares with a paused one. Joining with a bar
    // lets one comparison check the titles and their order together.
    const QString all = "编辑名额|查看报名|删除课程|推广课程|二维码";
    const struct {
        qint64 status;
        qint64 audit;
        QString menu;
    } cases[] = {
        {2, 0, all + "|暂停招生"},
        {3, 5, all + "|恢复招生"},
        {4, 0, all},
        {14, 0, "编辑名额|查看报名"},
        {8, 2, "编辑名额|查看报名|删除课程"},
        {8, 0, "查看报名"},
        {8, 4, "查看报名"},
        {7, 0, "查看报名"},
        {5, 2, "查看报名"},
    };
    // Among these cases the review value changes the menu only for status 8: with 2 the menu has
    // three titles, with 0 or 4 just one. Status 5 with the same review value 2 still gets the
    // single title.
    for (const auto &c : cases)
        EXPECT_EQ(ZQSearchCourceViewController::menuTitles(c.status, c.audit).join(u'|'), c.menu)
            << c.status << "/" << c.audit;
}

TEST(ClassCourseManagerRules, SeatMaximumAndMessageByLessonWay)
{
    // Way 4 has the higher maximum and no message of its own; 1 and 0 share the 3000 of way 2 but
    // not its text. QString comparison treats null and empty alike, so the last three rows accept
    // either.
    const struct {
        qint64 way;
        qint64 maximum;
        QString tip;
    } cases[] = {
        {2, 3000, "直播课人数不能超过3000人"},
        {4, 9000, QString()},
        {1, 3000, QString()},
        {0, 3000, QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ZQSearchCourceViewController::seatMaximum(c.way), c.maximum) << c.way;
        EXPECT_EQ(ZQSearchCourceViewController::seatMaximumTip(c.way), c.tip) << c.way;
    }
}

TEST_F(ClassCourseRow, DrawsTheRecordAndMeasuresItsHeight)
{
    // The class name and the course name differ on purpose: the title must come from className.
    // The price is text with one decimal, which the label has to pad to two.
    const ZQCourseModelPtr live = classRecord(R"({"className": "钢琴启蒙班（周六上午）",
        "courseName": "钢琴启蒙班", "courseNumber": "K0001", "price": "12.5", "planStudent": 30,
        "studentCount": 3, "classType": 12, "lessonWay": 2, "status": 2,
        "pothoUrl": "https://img.orbilo.test/k1.png"})");
    // The long class name forces a second line, the price is not a number and must read as 0.00,
    // and the picture address is left out. Status 8 gives the rejected text only together with
    // auditStatus 2.
    const ZQCourseModelPtr rejected
        = classRecord(R"({"className": "一对一美术课程，适合五到八岁零基础的孩子，每周两次",
        "courseName": "美术一对一", "price": "abc", "classType": 11, "lessonWay": 4,
        "status": 8, "auditStatus": 2})");
    const ZQCourseModelPtr nameless = classRecord(R"({"className": "", "status": 14})");
    // The rows are stacked by their measured heights: the first starts at 20 and is 134 high, so
    // the second starts at 154, and with its 146 the third starts at 300.
    ZQCourseListTableViewCell *first = row(live, 20);
    ZQCourseListTableViewCell *second = row(rejected, 20 + first->height());
    row(nameless, second->frame().bottom());
    settle();
    ZQCourseListCellContentView *view = first->content();
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("正在招生"));
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("钢琴启蒙班（周六上午）"));
    EXPECT_EQ(view->courseTypeLabel()->text(), QStringLiteral("班课    |    直播课"));
    EXPECT_EQ(view->priceLabel()->text(), QStringLiteral("￥12.50"));
    EXPECT_EQ(view->applyInfoLabel()->text(), QStringLiteral("3人已报  30个名额"));
    // The row does not load the record's address as it stands: a size and format suffix is added
    // to it.
    EXPECT_EQ(view->picView()->url().toString(),
        QStringLiteral("https://img.orbilo.test/k1.png@0e_200w_134h_1c_0i_1o_90Q_1x.png"));
    EXPECT_EQ(view->statusLabel()->textColor(), UIColorQMConstant::zq_gray_400());
    // The price sits on the type line, the "more" button in the bottom right corner.
    EXPECT_EQ(view->priceLabel()->frame().bottom(), view->courseTypeLabel()->frame().bottom());
    // The button keeps 5 from the right edge of the content and touches its bottom edge.
    EXPECT_EQ(view->moreBtn()->frame().right(), view->width() - 5);
    EXPECT_EQ(view->moreBtn()->frame().bottom(), view->height());

    ZQCourseListCellContentView *two = second->content();
    EXPECT_EQ(two->statusLabel()->text(), QStringLiteral("审核未通过"));
    EXPECT_EQ(two->statusLabel()->textColor(), UIColorQMConstant::zq_red());
    EXPECT_EQ(two->priceLabel()->text(), QStringLiteral("￥0.00"));
    EXPECT_EQ(two->courseTypeLabel()->text(), QStringLiteral("1对1    |    线下课"));
    EXPECT_FALSE(two->picView()->url().isValid()) << "no picture address: the placeholder";

    // One line gives 124 (row 134), two lines 136 (row 146); no name counts as one line.
    EXPECT_EQ(ZQCourseListTableViewCell::heightForData(live), 134);
    EXPECT_EQ(ZQCourseListTableViewCell::heightForData(rejected), 146);
    EXPECT_EQ(ZQCourseListCellContentView::heightForData(nameless), 124);
    // A null record is measured too and gets the one-line height.
    EXPECT_EQ(ZQCourseListTableViewCell::heightForData(nullptr), 134);
    screenshot(QStringLiteral("courses_class_course_rows"));

    // A state changed in the record shows at the next redraw; red turns gray again.
    rejected->auditStatus = 0;
    // Changing the record does not reach the label by itself, so the old text must still be there.
    EXPECT_EQ(two->statusLabel()->text(), QStringLiteral("审核未通过"));
    // The same pointer is passed again, so setModel has to redraw even when the record it gets is
    // the one it already holds.
    second->setModel(rejected);
    EXPECT_EQ(two->statusLabel()->text(), QStringLiteral("审核中"));
    EXPECT_EQ(two->statusLabel()->textColor(), UIColorQMConstant::zq_gray_400());

    // The sign-up list's header: the price on the sign-up line, no "more" for good.
    view->updatePriceLocation();
    // Setting the model again runs the normal redraw, which must not bring the button back or move
    // the price to its old place.
    first->setModel(live);
    settle();
    EXPECT_TRUE(view->moreBtn()->isHidden());
    EXPECT_EQ(view->priceLabel()->frame().bottom(), view->applyInfoLabel()->frame().bottom());
    EXPECT_EQ(view->priceLabel()->frame().right(), view->width() - 15);
}

TEST_F(ClassCourseRow, MoreGoesToTheDelegateWhenThereIsOne)
{
    const ZQCourseModelPtr record = classRecord(R"({"className": "英语提高班", "status": 2})");
    ZQCourseListTableViewCell *cell = row(record, 40);
    // Without a delegate the tap does nothing.
    ASSERT_TRUE(ui::test::tap(cell->content()->moreBtn()));
    settle();
    {
        MoreListener listener;
        cell->setDelegate(&listener);
        ASSERT_TRUE(ui::test::tap(cell->content()->moreBtn()));
        settle();
        ASSERT_EQ(listener.heard.size(), 1);
        EXPECT_EQ(listener.heard[0].first, cell);
        EXPECT_EQ(listener.heard[0].second, record);
        // The listener dies at the end of this block while the cell lives on, and the tap below
        // would otherwise reach a destroyed object.
        cell->setDelegate(nullptr);
    }
    ASSERT_TRUE(ui::test::tap(cell->content()->moreBtn()));
    settle();
}

TEST_F(ClassCourseRow, TheSeatEditorStaysWithinItsLimits)
{
    // Starts one below the maximum, so the first plus reaches 3000 exactly and the second one is
    // refused.
    auto *editor = new ZQEditCourseStudentPopupView(2999);
    editor->setMaxCount(3000);
    editor->setMaxTip(QStringLiteral("直播课人数不能超过3000人"));
    editor->setMinCount(5);
    editor->setMinTip(QStringLiteral("人数不能低于5人"));
    editor->setFrame(ui::Rect(60, 200, editor->width(), editor->height()));
    window->addSubview(editor);
    settle();
    EXPECT_EQ(editor->countTextField()->text(), QStringLiteral("2999"));
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("编辑名额"));
    EXPECT_EQ(editor->unitLabel()->frame().x(), editor->plusBtn()->frame().right());

    // Plus stops at the maximum with its message.
    ASSERT_TRUE(ui::test::tap(editor->plusBtn()));
    EXPECT_EQ(editor->count(), 3000);
    ASSERT_TRUE(ui::test::tap(editor->plusBtn()));
    EXPECT_EQ(editor->count(), 3000);
    EXPECT_EQ(editor->countTextField()->text(), QStringLiteral("3000"));
    EXPECT_EQ(toastOn(), QStringLiteral("直播课人数不能超过3000人"));
    ui::test::advance(3);

    // Typing past the maximum is refused and the text stays; clearing reads 0.
    const struct {
        // The range is a position and a length, so {3, 0} inserts at the end and {0, 4} replaces
        // all four digits. "300" with "0" gives 3000, which is still allowed; "3000" with "1"
        // would give 30001 and leaves the count at 3000. "12a" is let through and counts as 12.
        QString before;
        ui::TextRange range;
        QString typed;
        bool accepted;
        qint64 count;
    } typing[] = {
        {"300", {3, 0}, "0", true, 3000},
        {"3000", {4, 0}, "1", false, 3000},
        {"3000", {0, 4}, "", true, 0},
        {"", {0, 0}, "12a", true, 12},
    };
    for (const auto &t : typing) {
        // The delegate method is called directly, so the text before the edit has to be put in by
        // hand for each case.
        editor->countTextField()->setText(t.before);
        EXPECT_EQ(editor->shouldChangeCharactersInRange(editor->countTextField(), t.range, t.typed),
            t.accepted)
            << qPrintable(t.before + "+" + t.typed);
        EXPECT_EQ(editor->count(), t.count) << qPrintable(t.before + "+" + t.typed);
    }
    editor->countTextField()->setText(QStringLiteral("3000"));
    // Typed text goes to the first responder, so this checks the refusal through the field itself
    // and not only through a direct call.
    ASSERT_TRUE(editor->countTextField()->becomeFirstResponder());
    ui::test::typeText(QStringLiteral("1"));
    settle();
    EXPECT_EQ(editor->countTextField()->text(), QStringLiteral("3000")) << "a typed 3001";
    ui::test::advance(3);

    // Below the minimum the confirmation is refused with its message; minus stops at 0.
    editor->setCount(5);
    // The minimum itself is accepted: 5 passes and 4 does not.
    EXPECT_TRUE(editor->checkMinimum());
    // The minus button does not stop at the minimum of 5. It goes on to 4, and only checkMinimum
    // refuses that value.
    ASSERT_TRUE(ui::test::tap(editor->subtractBtn()));
    EXPECT_EQ(editor->countTextField()->text(), QStringLiteral("4"));
    EXPECT_FALSE(editor->checkMinimum());
    EXPECT_EQ(toastOn(), QStringLiteral("人数不能低于5人"));
    editor->setCount(1);
    // From 1 the first tap gives 0 and the second must leave it there instead of going to -1.
    ASSERT_TRUE(ui::test::tap(editor->subtractBtn()));
    ASSERT_TRUE(ui::test::tap(editor->subtractBtn()));
    EXPECT_EQ(editor->count(), 0);
    EXPECT_EQ(editor->countTextField()->text(), QStringLiteral("0"));
}

}  // namespace
