// The course row: what it shows for a course, and that a reused row keeps nothing of the
// course it showed before.
#include "courses/CourseCell.h"
#include "courses/CoursesTestSupport.h"

#include "framework/ZQObjectButton.h"

#include "sys/Json.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace coursetest {
namespace {

// Parses a JSON literal into the value setCellInfo() takes, so a test can leave fields out and see
// what the row makes of their absence.
sys::Value courseCellInfo(const QByteArray &json)
{
    return sys::Json::parse(json, {true, false});
}

// row() gives each row the same frame at the window's origin, so a test that needs several rows at
// once has to move them, and one that needs them in turn deletes each before the next.
class CourseRow : public CourseFixture {
protected:
    // A row laid out at the window's width, as a list shows it.
    CourseCell *row()
    {
        auto *cell = new CourseCell();
        cell->setFrame(ui::Rect(0, 0, window->width(), CourseCell::kRowHeight));
        window->addSubview(cell);
        settle();
        return cell;
    }
};

TEST_F(CourseRow, AReusedRowShowsOnlyItsNewCourse)
{
    CourseCell *cell = row();
    // Type 3 hides both the start caption and the date, yet the date label still holds the
    // placeholder 待定. The empty teacher name falls back to the same word.
    cell->setCellInfo(courseCellInfo(R"({"name": "书法一对一", "courseType": 3, "teacherName": "",
        "recommend": true, "lessonWay": 8, "purchaseStudent": 1, "maxStudent": 1})"));
    EXPECT_TRUE(cell->startDateLbl()->isHidden());
    EXPECT_TRUE(cell->startTime()->isHidden());
    EXPECT_EQ(cell->teacherNameLbl()->text(), QStringLiteral("待定"));
    EXPECT_EQ(cell->startDateLbl()->text(), QStringLiteral("待定"));
    EXPECT_EQ(cell->courseTypeLbl()->text(), QStringLiteral("老师上门"));
    ASSERT_TRUE(cell->recommendImageView());
    // A QPointer turns null when its object is destroyed, so the later check can ask about the old
    // badge without touching freed memory.
    QPointer<ui::ImageView> badge = cell->recommendImageView();

    // Each field turns the first fill round: type 2 shows the start, the teacher has a name,
    // recommend is false, and way 6 has no caption. A text, hidden flag or badge left over from
    // the first course therefore fails a check.
    cell->setCellInfo(courseCellInfo(R"({"name": "钢琴启蒙班", "courseType": 2,
        "teacherName": "林晓雨", "beginTime": "2026-01-10", "recommend": false, "lessonWay": 6,
        "price": 2400, "purchaseStudent": 3, "maxStudent": 30})"));
    settle();
    EXPECT_FALSE(cell->startDateLbl()->isHidden());
    EXPECT_FALSE(cell->startTime()->isHidden());
    EXPECT_EQ(cell->courseNameLbl()->text(), QStringLiteral("钢琴启蒙班"));
    EXPECT_EQ(cell->teacherNameLbl()->text(), QStringLiteral("林晓雨"));
    EXPECT_EQ(cell->startDateLbl()->text(), QStringLiteral("2026-01-10"));
    EXPECT_EQ(cell->leftButton()->title(), QStringLiteral("已报3/30"));
    EXPECT_EQ(cell->courseTypeLbl()->text(), QString()) << "6 is no way of teaching";
    EXPECT_FALSE(cell->recommendImageView());
    // Passes if the badge has been destroyed, or if it still lives but hangs in no view, so the
    // row may delete it later than it removes it.
    EXPECT_TRUE(!badge || !badge->superview()) << "the earlier badge left the picture";

    // Type 13 hides the start again; a recommended course gets exactly one badge.
    cell->setCellInfo(courseCellInfo(R"({"courseType": 13, "recommend": true})"));
    // The second, identical fill is the one that would stack another badge if the row added one
    // without dropping the one it has.
    cell->setCellInfo(courseCellInfo(R"({"courseType": 13, "recommend": true})"));
    settle();
    EXPECT_TRUE(cell->startDateLbl()->isHidden());
    int badges = 0;
    // Counts the avatar's direct image views, because recommendImageView() returns one pointer and
    // could not reveal a second badge. Children of other classes cast to null and add 0.
    for (ui::View *child : cell->avatarImageView()->subviews())
        badges += qobject_cast<ui::ImageView *>(child) ? 1 : 0;
    EXPECT_EQ(badges, 1);
}

TEST_F(CourseRow, TheStartDateShowsWholeAlsoBesideAPickersCheckColumn)
{
    // 0.0 is the plain row and kSelectWidth the row beside a check column; the value streamed into
    // each check tells which one failed.
    for (double left : {0.0, CourseCell::kSelectWidth}) {
        CourseCell *cell = row();
        cell->setLeftViewWidth(left);
        // The long teacher name competes with the date for the line. The name has to give way,
        // ending no later than where the caption starts.
        cell->setCellInfo(courseCellInfo(R"({"name": "钢琴启蒙班", "courseType": 2,
            "teacherName": "林晓雨老师和王老师", "beginTime": "2026-01-10"})"));
        // The checks read frames directly, so the layout for the new texts and left width must be
        // done first.
        cell->layoutIfNeeded();
        const ui::Rect date = cell->startDateLbl()->frame();
        const ui::Rect caption = cell->startTime()->frame();
        EXPECT_GE(date.width(), cell->startDateLbl()->intrinsicContentSize().width()) << left;
        EXPECT_LE(date.right(), cell->infoView()->width() - 30) << left;
        EXPECT_NEAR(caption.right(), date.left(), 0.01) << left;
        EXPECT_LE(cell->teacherNameLbl()->frame().right(), caption.left()) << left;
        EXPECT_EQ(cell->courseTypeLbl()->frame().left(), caption.left()) << left;
        EXPECT_LE(cell->coursePriceLbl()->frame().right(), caption.left()) << left;
        delete cell;
    }
}

TEST_F(CourseRow, PricesWaysAndHeights)
{
    // A price may be a number, a string, null or missing. It shows with two decimals, so the
    // string 254.745 reads 254.75, and null or missing reads 0.00.
    const struct {
        QByteArray json;
        QString price;
        QString way;
    } cases[] = {
        {R"({"price": 99.5, "lessonWay": 12})", QStringLiteral("￥99.50"), QStringLiteral("其它")},
        {R"({})", QStringLiteral("￥0.00"), QString()},
        {R"({"price": "254.745", "lessonWay": 1})", QStringLiteral("￥254.75"),
            QStringLiteral("协商地点")},
        {R"({"price": null, "lessonWay": 2})", QStringLiteral("￥0.00"),
            QStringLiteral("在线授课")},
        {R"({"price": 0.1, "lessonWay": 4})", QStringLiteral("￥0.10"), QStringLiteral("学生上门")},
    };
    CourseCell *cell = row();
    // One row takes the cases in turn, so the empty object must also clear the way 其它 left by the
    // case before it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json.constData());
        cell->setCellInfo(courseCellInfo(c.json));
        EXPECT_EQ(cell->coursePriceLbl()->text(), c.price);
        EXPECT_EQ(cell->courseTypeLbl()->text(), c.way);
        // No case carries purchaseStudent or maxStudent, so both counts fall back to 0.
        EXPECT_EQ(cell->leftButton()->title(), QStringLiteral("已报0/0"));
        EXPECT_EQ(CourseCell::cellHeightWithInfo(courseCellInfo(c.json), ui::IndexPath{0, 0}), 150);
    }
}

TEST_F(CourseRow, TheRecommendedListShowsTheDeleteLook)
{
    CourseCell *cell = row();
    // Called before the course is set, so the checks also show that setCellInfo() keeps this look.
    cell->showDelete();
    cell->setCellInfo(courseCellInfo(R"({"name": "围棋启蒙班"})"));
    EXPECT_EQ(cell->rightButton()->title(), QStringLiteral("下移"));
    EXPECT_FALSE(cell->leftButton()->image().isNull());
}

TEST_F(CourseRow, RowsOfEachTypeAsAListShowsThem)
{
    const QList<QByteArray> rows = {
        R"({"name": "钢琴启蒙班", "courseType": 2, "teacherName": "林晓雨",
            "beginTime": "2026-01-10", "purchaseStudent": 8, "maxStudent": 12, "price": 2400,
            "lessonWay": 1, "recommend": true})",
        R"({"name": "英语微课", "courseType": 4, "teacherName": "", "beginTime": "",
            "purchaseStudent": 3, "maxStudent": 30, "price": 99.5, "lessonWay": 2})",
        R"({"name": "书法一对一", "courseType": 3, "teacherName": "赵明", "purchaseStudent": 0,
            "maxStudent": 1, "price": 2400, "lessonWay": 12})",
        R"({"name": "编程一对一", "courseType": 2, "teacherName": "", "beginTime": "",
            "purchaseStudent": 2, "maxStudent": 5, "price": 1800, "lessonWay": 8})",
    };
    for (int i = 0; i < rows.size(); ++i) {
        CourseCell *cell = row();
        // Replaces the frame from row(), which would put all four rows on top of each other; row i
        // starts at 20 + i * kRowHeight.
        cell->setFrame(
            ui::Rect(0, 20 + i * CourseCell::kRowHeight, window->width(), CourseCell::kRowHeight));
        cell->setCellInfo(courseCellInfo(rows.at(i)));
    }
    screenshot(QStringLiteral("courses_course_rows"));
}

}  // namespace
}  // namespace coursetest
