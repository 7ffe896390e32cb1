// The two pickers that put courses into a category: the category picker of a course row (one
// check at most, the add row last, its blocks) in the list's sheet, and the course picker of a
// category (checks by id, one request with every checked id).
#include "courses/AddCategoryCell.h"
#include "courses/AddCategoryViewController.h"
#include "courses/AddCourseViewController.h"
#include "courses/CourseCell.h"
#include "courses/CoursesTestSupport.h"
#include "courses/SelCategoryViewController.h"

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/SimpleSelectCell.h"
#include "framework/ZQObjectButton.h"
#include "kit/CustomActionSheet.h"

#include "sys/Json.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace coursetest {
namespace {

const QString kPickerGroupList = QStringLiteral("/app/course/group/list.do");
const QString kPickerGroupAdd = QStringLiteral("/app/course/group/add.do");

// Fixture for both pickers, on top of the server, navigation and request log of the base. With the
// categories served in SetUp, table rows 0, 1 and 2 hold the ids 3, 5 and 7, and row 3 is the add
// row; the row numbers in the tests rest on this order.
class CategoryPickers : public CourseFixture {
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        serveCategories(R"([{"id": 3, "name": "钢琴"}, {"id": 5, "name": "美术"},
            {"id": 7, "name": "舞蹈"}])");
    }
    // A null text fails the list.
    void serveCategories(const QByteArray &listJson)
    {
        // Null and empty differ here: QByteArray() gives the failure, while "[]" is a successful
        // list without categories. The failure is a code in the JSON body. A new call replaces the
        // answer for pickers opened afterwards, not for one already loaded.
        server.routeReply("", kPickerGroupList,
            testsupport::Reply::json(listJson.isNull()
                    ? QByteArray(R"({"code": 500, "msg": "分类加载失败"})")
                    : okAnswer("{\"list\": " + listJson + "}")));
    }

    // A picker for the current category, shown alone and loaded.
    SelCategoryViewController *picker(const sys::Value &current)
    {
        // A failed wait is only recorded, since a gtest ASSERT cannot be used in a function that
        // returns a value; the picker is handed back even then.
        auto *made = SelCategoryViewController::initWithSelectedDicInfo(current);
        show(made);
        EXPECT_TRUE(testsupport::waitUntil([made] { return made->loaded(); }));
        waitForQuiet();
        return made;
    }
    // Gives one mark for a category row, "x" when its picture is the selected one, so the result
    // shows what the user sees and not the picker's own record. The add row is another cell type
    // and is skipped: category 5 checked reads as -, x, -.
    static QStringList checks(SelCategoryViewController *p)
    {
        QStringList marks;
        ui::TableView *table = p->tableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto *cell = qobject_cast<SimpleSelectCell *>(
                table->cellForRowAtIndexPath(ui::IndexPath{0, row}));
            if (cell) {
                marks << (cell->selectImageView()->image()
                            == ui::Image::named(SimpleSelectCell::kSelectedImage)
                        ? QStringLiteral("x")
                        : QStringLiteral("-"));
            }
        }
        return marks;
    }
    static void tapRow(SelCategoryViewController *p, int row)
    {
        ui::TableViewCell *cell = p->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, row});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::test::tap(cell));
        settle();
    }
    // The test for rows > 0 comes first, as an empty table would otherwise be asked for row -1.
    static bool lastIsAddRow(SelCategoryViewController *p)
    {
        const int rows = p->tableView()->numberOfRowsInSection(0);
        return rows > 0
            && qobject_cast<AddCategoryCell *>(
                p->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, rows - 1}));
    }
    // Null when the row holds another kind of cell, such as the one for an empty or failed list.
    CourseCell *row(ZQListDataViewController *screen, int index)
    {
        return qobject_cast<CourseCell *>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, index}));
    }
};

TEST_F(CategoryPickers, CategoryPickerKeepsOneCheckAndHandsTheChoiceToItsBlocks)
{
    // Starts as a text so that isNothing() further down can hold only if the confirm block has
    // really run and passed nothing.
    sys::Value confirmed(QStringLiteral("not called"));
    int cancels = 0;
    int adds = 0;
    // The pickers of this test share these variables, so a value stays from one picker to the next
    // until a block overwrites it.
    const auto wire = [&](SelCategoryViewController *p) {
        p->setConfirmAction([&confirmed](const sys::Value &category) { confirmed = category; });
        p->setCancelAction([&cancels] { ++cancels; });
        p->setAddCategoryAction([&adds] { ++adds; });
    };

    // The course's category checked at the start; a second tap takes it off; confirm then
    // passes none.
    SelCategoryViewController *p = picker(sys::Json::parse(R"({"id": "5", "name": "美术"})"));
    wire(p);
    // The current id is the text "5" and the served one the number 5, and they must still match,
    // which checks row 1.
    EXPECT_EQ(checks(p), (QStringList{"-", "x", "-"}));
    EXPECT_EQ(p->selectedRow(), 1);
    EXPECT_TRUE(lastIsAddRow(p));
    tapRow(p, 1);
    EXPECT_EQ(checks(p), (QStringList{"-", "-", "-"}));
    EXPECT_EQ(p->selectedRow(), -1);
    ASSERT_TRUE(ui::test::tap(p->confirmButton()));
    EXPECT_TRUE(confirmed.isNothing()) << "none chosen";

    // Choosing one while another is checked leaves one check.
    tapRow(p, 0);
    tapRow(p, 2);
    EXPECT_EQ(checks(p), (QStringList{"-", "-", "x"}));
    ASSERT_TRUE(ui::test::tap(p->confirmButton()));
    EXPECT_EQ(confirmed[QStringLiteral("id")].toInt(), 7);
    ASSERT_TRUE(ui::test::tap(p->cancelButton()));
    EXPECT_EQ(cancels, 1);
    // Row 3 follows the three categories, so this is the add row; it calls its block and takes no
    // check.
    tapRow(p, 3);
    EXPECT_EQ(adds, 1);

    // Confirm without touching a row passes the opener's own category.
    SelCategoryViewController *untouched = picker(sys::Json::parse(R"({"id": "0", "name": ""})"));
    // No category has the id 0, so nothing is checked, yet confirm passes the given category on.
    // That differs from the first picker, where a check was taken off by hand and confirm passed
    // nothing.
    wire(untouched);
    EXPECT_EQ(checks(untouched), (QStringList{"-", "-", "-"}));
    untouched->confirmAction(nullptr);
    EXPECT_EQ(confirmed[QStringLiteral("id")].toString(), QStringLiteral("0"));

    // An empty list and a failed one keep the add row, last and alone.
    for (const QByteArray &list : {QByteArray("[]"), QByteArray()}) {
        SCOPED_TRACE(list.isNull() ? "failed" : "empty");
        serveCategories(list);
        SelCategoryViewController *bare = picker(sys::Value());
        wire(bare);
        EXPECT_EQ(bare->tableView()->numberOfRowsInSection(0), 1);
        EXPECT_TRUE(lastIsAddRow(bare));
        if (list.isNull()) {
            EXPECT_EQ(toastOn(bare->view()), QStringLiteral("分类加载失败"));
        }
        // Both rounds count from zero, as the counter still holds the taps made before.
        adds = 0;
        tapRow(bare, 0);
        EXPECT_EQ(adds, 1);
    }
}

TEST_F(CategoryPickers, FilingFromTheRowSheetRelatesThenReloadsAndAddsThroughANewCategory)
{
    // One course in category 7, one in none.
    QByteArray uncategorised = course(2, 4, QStringLiteral("英语微课"));
    // The replacements work on the exact text that course() produces. If its spacing or values
    // changed, they would find nothing and the record would silently stay in category 7.
    uncategorised.replace("\"groupId\": 7", "\"groupId\": 0")
        .replace("\"groupName\": \"少儿\"", "\"groupName\": \"\"");
    // Table row 0 is course 1 and row 1 is course 2, so the expected "courseIds" below is the row
    // number plus one.
    serveCourses({course(1, 2, QStringLiteral("钢琴班课")), uncategorised});
    TestCourseListScreen *screen = showList();
    // Goes the user's way, from the row's button through the menu to a loaded picker. The earlier
    // picker must be gone before it is called, or vcSelCategory() could still return the old one.
    // An assertion that fails inside ends the lambda and not the test.
    const auto openSheet = [this, screen](int index) {
        ASSERT_TRUE(ui::test::tap(row(screen, index)->rightButton()));
        settle();
        ASSERT_TRUE(screen->popMenu());
        ASSERT_TRUE(
            ui::test::tap(ui::test::findByText(QStringLiteral("分类至"), screen->popMenu())));
        settle();
        ASSERT_TRUE(screen->vcSelCategory());
        ASSERT_TRUE(testsupport::waitUntil(
            [screen] { return screen->vcSelCategory() && screen->vcSelCategory()->loaded(); }));
        waitForQuiet();
    };

    // Confirmed untouched: the course's own category ("0" when none), and the list reloads
    // after the answer.
    const struct {
        int row;
        QString groupId;
        QString courseType;
    } untouched[] = {{0, QStringLiteral("7"), QStringLiteral("2")},
        {1, QStringLiteral("0"), QStringLiteral("4")}};
    for (const auto &c : untouched) {
        SCOPED_TRACE(c.row);
        openSheet(c.row);
        SelCategoryViewController *picker = screen->vcSelCategory();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->view()->frame().height(), screen->tableView()->frame().height());
        if (c.row == 0) {
            screenshot(QStringLiteral("courses_category_picker"));
        }
        // Forgets the requests made while opening, so the lists from sent() hold this confirmation
        // alone.
        server.clearRequests();
        ASSERT_TRUE(ui::test::tap(picker->confirmButton()));
        // The list is asked for only after the relate answer, so seeing this request means the
        // relate request has gone out and been answered.
        EXPECT_TRUE(testsupport::waitUntil([this] { return server.requestCount(kListPath) > 0; }));
        waitForQuiet();
        EXPECT_EQ(sent(kRelatePath, QStringLiteral("groupId")), QStringList{c.groupId});
        EXPECT_EQ(sent(kRelatePath, QStringLiteral("courseIds")),
            QStringList{QString::number(c.row + 1)});
        EXPECT_EQ(sent(kRelatePath, QStringLiteral("courseType")), QStringList{c.courseType});
        // The sheet goes away some time after the confirmation; the next round may open a new one
        // only then.
        EXPECT_TRUE(testsupport::waitUntil([screen] { return !screen->vcSelCategory(); }))
            << "the picker goes with its sheet";
    }

    // A failed relate: the toast, and the list left as it is.
    answerChanges(500);
    openSheet(0);
    server.clearRequests();
    screen->vcSelCategory()->confirmAction(nullptr);
    waitForQuiet();
    EXPECT_EQ(server.requestCount(kRelatePath), 1);
    // After a refusal nothing has changed on the server, so no reload is expected.
    EXPECT_EQ(server.requestCount(kListPath), 0);
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("服务器开小差了"));
    // Back to success, or the saving further down would fail as well.
    answerChanges(0);

    // Cancel and a choice undone: nothing sent.
    openSheet(0);
    server.clearRequests();
    screen->vcSelCategory()->cancelAction(nullptr);
    // Without this wait the next openSheet() could pick up the cancelled picker.
    EXPECT_TRUE(testsupport::waitUntil([screen] { return !screen->vcSelCategory(); }));
    openSheet(0);
    SelCategoryViewController *undo = screen->vcSelCategory();
    // Row 2 is category 7, the course's own, so this tap removes the check and leaves nothing
    // chosen.
    ui::TableViewCell *checked = undo->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 2});
    ASSERT_TRUE(ui::test::tap(checked));
    undo->confirmAction(nullptr);
    waitForQuiet();
    // The log was last cleared before the cancel, so this zero covers the cancel and the undone
    // choice together. An untouched picker for a course without category does send, with "0"; a
    // removed check sends nothing.
    EXPECT_EQ(server.requestCount(kRelatePath), 0);
    EXPECT_TRUE(testsupport::waitUntil([screen] { return !screen->vcSelCategory(); }));

    // The add row closes the sheet and opens the create screen; its save files the course.
    serveCategories("[]");
    // Row 1 is course 2, the one without a category. As the list is empty now, the add row moves
    // up to index 0.
    openSheet(1);
    screenshot(QStringLiteral("courses_category_picker_add_only"));
    ASSERT_TRUE(ui::test::tap(
        screen->vcSelCategory()->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0})));
    settle();
    auto *add = qobject_cast<AddCategoryViewController *>(nav->topViewController());
    ASSERT_TRUE(add);
    EXPECT_TRUE(testsupport::waitUntil([screen] { return !screen->vcSelCategory(); }));
    // The id 12 is not among the served categories, so it can reach the relate request below only
    // through this answer.
    server.routeReply("", kPickerGroupAdd,
        testsupport::Reply::json(okAnswer(R"({"groupId": 12, "groupName": "口语"})")));
    waitForQuiet();
    server.clearRequests();
    add->nameTextField()->setText(QStringLiteral("口语"));
    // One save leads to two requests in turn: the name goes to the add path, then the id from its
    // answer goes out together with course 2.
    add->saveAction();
    waitForQuiet();
    EXPECT_EQ(sent(kPickerGroupAdd, QStringLiteral("name")), QStringList{"口语"});
    EXPECT_EQ(sent(kRelatePath, QStringLiteral("groupId")), QStringList{"12"});
    EXPECT_EQ(sent(kRelatePath, QStringLiteral("courseIds")), QStringList{"2"});
    EXPECT_TRUE(
        testsupport::waitUntil([this, screen] { return nav->topViewController() == screen; }));
}

TEST_F(CategoryPickers, CoursePickerSendsEveryCheckedIdInOneRequest)
{
    serveCourses({course(11, 2, QStringLiteral("钢琴班")), course(12, 2, QStringLiteral("美术班")),
        course(13, 2, QStringLiteral("舞蹈班")), course(14, 2, QStringLiteral("书法班"))});
    // A plain root lies under the picker, so that it can be popped when it is done; one controller
    // left on the stack then proves it closed.
    show(new ui::ViewController);
    auto *picker = AddCourseViewController::initWithCategoryId(QStringLiteral("7"), 2);
    nav->pushViewController(picker, false);
    settle();
    ASSERT_TRUE(testsupport::waitUntil(
        [picker] { return picker->listData()->status() == ZQListData::kStatusHasItems; }));
    waitForQuiet();
    // The list is requested with group -1; the picker's own category 7 goes out later, in the
    // relate request.
    EXPECT_EQ(sent(kListPath, QStringLiteral("groupId")).last(), QStringLiteral("-1"));
    EXPECT_EQ(sent(kListPath, QStringLiteral("courseType")).last(), QStringLiteral("2"));
    // Row 2 is tapped twice and ends unchecked. Rows 0, 1 and 3 stay checked, which are the
    // courses 11, 12 and 14.
    for (const int index : {0, 2, 3, 2, 1})
        ASSERT_TRUE(ui::test::tap(row(picker, index)));
    settle();
    // Fetches the cell anew at each call and judges by its picture, so it reports what is on
    // screen.
    const auto checked = [this, picker](int index) {
        return row(picker, index)->selectImageView()->image()
            == ui::Image::named(AddCourseViewController::kSelectedImage);
    };
    EXPECT_TRUE(checked(0) && checked(1) && checked(3));
    EXPECT_FALSE(checked(2)) << "a second tap takes the check off";
    // The cell type is the one of the course list; here its left part with the check is shown and
    // its actions are hidden.
    EXPECT_FALSE(row(picker, 0)->leftView()->isHidden());
    EXPECT_TRUE(row(picker, 0)->actionView()->isHidden());
    screenshot(QStringLiteral("courses_course_picker"));

    // A failure keeps the checks; the next "完成" sends the same.
    answerChanges(500);
    // Cleared once for both taps on "完成", so sent() returns two entries, the failed request first.
    server.clearRequests();
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("完成"), nav->view())));
    waitForQuiet();
    EXPECT_EQ(toastOn(picker->view()), QStringLiteral("服务器开小差了"));
    EXPECT_EQ(nav->topViewController(), picker);
    answerChanges(0);
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("完成"), nav->view())));
    waitForQuiet();
    const QStringList ids = sent(kRelatePath, QStringLiteral("courseIds"));
    ASSERT_EQ(ids.size(), 2);
    // Compared before sorting: the second request must repeat the first to the letter, order
    // included.
    EXPECT_EQ(ids[0], ids[1]);
    // The ids are sorted because the order in which they are joined is not part of what is
    // checked.
    QStringList sorted = ids[0].split(QLatin1Char(','));
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"11", "12", "14"}));
    EXPECT_EQ(sent(kRelatePath, QStringLiteral("groupId")), (QStringList{"7", "7"}));
    EXPECT_EQ(sent(kRelatePath, QStringLiteral("courseType")), (QStringList{"2", "2"}));
    EXPECT_EQ(ui::test::hudText(nullptr), QStringLiteral("添加课程成功"));
    EXPECT_TRUE(testsupport::waitUntil([this] { return nav->viewControllers().size() == 1; }));

    // Nothing checked: an empty "courseIds"; the empty-list and error rows take no taps.
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "error row" : "empty row");
        if (failed) {
            server.routeReply(
                "", kListPath, testsupport::Reply::json(R"({"code": 500, "msg": "加载失败"})"));
        } else {
            serveCourses({});
        }
        // Type 4, unlike the 2 above, so that the "courseType" below is seen to follow the
        // argument.
        auto *empty = AddCourseViewController::initWithCategoryId(QStringLiteral("7"), 4);
        nav->pushViewController(empty, false);
        settle();
        ASSERT_TRUE(testsupport::waitUntil([empty, failed] {
            return empty->listData()->status()
                == (failed ? ZQListData::kStatusFailed : ZQListData::kStatusEmpty);
        }));
        waitForQuiet();
        ui::TableViewCell *special = empty->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0});
        ASSERT_TRUE(special);
        EXPECT_TRUE(failed ? qobject_cast<ErrorCell *>(special) != nullptr
                           : qobject_cast<NoDataCell *>(special) != nullptr);
        // Called directly, so the row is refused by the handler itself and not merely by a cell
        // that ignores touches.
        empty->didSelectRowAtIndexPath(empty->tableView(), ui::IndexPath{0, 0});
        EXPECT_EQ(empty->dicCourseSelected()->count(), 0);
        server.clearRequests();
        empty->finishAction();
        waitForQuiet();
        // One entry holding an empty text means that a request was sent with an empty field; no
        // request at all would give an empty list.
        EXPECT_EQ(sent(kRelatePath, QStringLiteral("courseIds")), QStringList{""});
        EXPECT_EQ(sent(kRelatePath, QStringLiteral("courseType")), QStringList{"4"});
        // Leaves the plain root alone on the stack for the next round, whether or not the picker
        // has closed itself.
        nav->popToRootViewController(false);
        settle();
    }
}

}  // namespace
}  // namespace coursetest
