// The category screens against the local platform server, as a user goes through them from the
// course menu: the seeded categories, one created, renamed and moved to the top, two courses
// added to it from its own list, a class course filed under it from its row's sheet, and the
// categories deleted down to the empty panel.
#include "courses/AddCategoryViewController.h"
#include "courses/AddCourseViewController.h"
#include "courses/CategoryCell.h"
#include "courses/ClassCourseViewController.h"
#include "courses/CourseCategoryViewController.h"
#include "courses/CourseCell.h"
#include "courses/CourseTableViewController.h"
#include "courses/CoursesByCategoryViewController.h"
#include "courses/CoursesTestSupport.h"
#include "courses/EditCategoryCell.h"
#include "courses/EditCategoryNameViewController.h"
#include "courses/EditCategoryViewController.h"
#include "courses/SelCategoryViewController.h"
#include "courses/SelCourseTypeViewController.h"

#include "framework/NoDataView.h"
#include "framework/ZQObjectButton.h"
#include "shell/ViewControllerManager.h"

#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Popup.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace coursetest {
namespace {

// The helpers wait on what the screens show, since the answers come from a running server at their
// own pace: top() waits for a screen, listShows() for a list of rows, save() for the names a new
// one is checked against. They return null or false when the wait runs out, and the test asserts
// on that.
class CourseCategoryServer : public CoursePlatformFixture {
protected:
    void SetUp() override
    {
        // The base prepares the platform first, so its own setup cannot overwrite the flag set
        // next.
        CoursePlatformFixture::SetUp();
        setWhiteListed(false);
    }

    template <typename Screen> Screen *top()
    {
        Screen *screen = nullptr;
        // The result of the wait is not needed: after a timeout the pointer holds the last failed
        // cast, which is null. A subclass of the wanted screen matches too.
        testsupport::waitUntil([this, &screen] {
            screen = qobject_cast<Screen *>(nav->topViewController());
            return screen != nullptr;
        });
        settle();
        return screen;
    }
    bool tapText(const QString &text, ui::View *root)
    {
        ui::View *found = ui::test::findByText(text, root);
        EXPECT_TRUE(found) << qPrintable(text);
        // The tap is skipped when the text was not found, so a missing entry gives a failed
        // expectation and false instead of a tap on null.
        const bool tapped = found && ui::test::tap(found);
        settle();
        return tapped;
    }
    // "name:count" of each category row, in order.
    static QStringList rows(CourseCategoryViewController *list)
    {
        QStringList shown;
        // While the list loads or is empty this yields no rows, so a waiting caller simply tries
        // again and the items are not read before they exist.
        if (list->listData()->status() != ZQListData::kStatusHasItems)
            return shown;
        for (const sys::Value &row : list->listData()->list()->items())
            shown << row[QStringLiteral("groupName")].toString() + ":"
                    + row[QStringLiteral("courseNum")].toString();
        return shown;
    }
    bool listShows(CourseCategoryViewController *list, const QStringList &expected)
    {
        // Compares the whole list, so order, names and counts must agree at the same moment;
        // "少儿:4" stands for a category of four courses.
        return testsupport::waitUntil([list, &expected] { return rows(list) == expected; });
    }
    // Saves the name on the top name screen.
    void save(CategoryNameViewController *screen, const QString &name)
    {
        ASSERT_TRUE(screen);
        // The duplicate check works on these names. Saving before they are loaded could let a
        // taken name such as "少儿" through to the server.
        ASSERT_TRUE(
            testsupport::waitUntil([screen] { return screen->categoryArray() != nullptr; }));
        screen->nameTextField()->setText(name);
        ASSERT_TRUE(tapText(QStringLiteral("保存"), nav->view()));
    }
};

// One long journey on one server: the later steps build on the categories and counts left by the
// earlier ones, so the steps cannot be reordered or cut apart without changing the expected rows.
TEST_F(CourseCategoryServer, CreateRenameReorderFillFileAndDeleteFromTheCourseMenu)
{
    show(ViewControllerManager::makeScreen(CourseTableViewController::kClassName));
    ASSERT_TRUE(tapText(QStringLiteral("分类"), nav->topViewController()->view()));
    auto *list = top<CourseCategoryViewController>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(listShows(list, {"少儿:4", "成人:0"}));

    // Create "书法" (a duplicate first, refused by the screen).
    ASSERT_TRUE(ui::test::tap(list->addCategoryButton()));
    settle();
    auto *add = top<AddCategoryViewController>();
    save(add, QStringLiteral("少儿"));
    // The refused duplicate must leave the same screen open, since the next save is typed into it.
    EXPECT_EQ(nav->topViewController(), add);
    save(add, QStringLiteral("书法 "));
    ASSERT_TRUE(testsupport::waitUntil([this, list] { return nav->topViewController() == list; }));
    // The name was typed with a trailing space and appears without it, as the last row.
    ASSERT_TRUE(listShows(list, {"少儿:4", "成人:0", "书法:0"}));

    // Rename it and move it to the top.
    ASSERT_TRUE(ui::test::tap(list->editCategoryButton()));
    settle();
    auto *edit = top<EditCategoryViewController>();
    ASSERT_TRUE(loaded(edit));
    // Follows `edit` when it is made again below.
    const auto editRow = [&edit](int row) {
        return qobject_cast<EditCategoryCell *>(
            edit->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, row}));
    };
    // The new category was appended, so it sits at row 2 behind the two seeded ones.
    ASSERT_TRUE(editRow(2));
    ASSERT_TRUE(ui::test::tap(editRow(2)->editButton()));
    settle();
    save(top<EditCategoryNameViewController>(), QStringLiteral("书法班"));
    // The rename brings the list in again, and for a moment a row may have no cell. The wait
    // therefore asks for the screen, three ids, a cell and the new title together before the moves
    // start.
    ASSERT_TRUE(testsupport::waitUntil([this, edit, &editRow] {
        return nav->topViewController() == edit && edit->orderedIds().split(',').size() == 3
            && editRow(2) && editRow(2)->editButton()->title() == QStringLiteral("书法班");
    }));
    // One step per tap: 少儿, 成人, 书法班 becomes 少儿, 书法班, 成人 and then 书法班, 少儿, 成人. The second tap has
    // to look up row 1, where the category stands after the first.
    ASSERT_TRUE(ui::test::tap(editRow(2)->moveUpButton()));
    settle();
    ASSERT_TRUE(ui::test::tap(editRow(1)->moveUpButton()));
    settle();
    ASSERT_TRUE(tapText(QStringLiteral("完成"), nav->view()));
    ASSERT_TRUE(testsupport::waitUntil([this, list] { return nav->topViewController() == list; }));
    ASSERT_TRUE(listShows(list, {"书法班:0", "少儿:4", "成人:0"}));

    // Two class courses added from the category's own list.
    auto *first = qobject_cast<CategoryCell *>(
        list->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(first);
    ASSERT_TRUE(ui::test::tap(first));
    settle();
    auto *courses = top<CoursesByCategoryViewController>();
    ASSERT_TRUE(courses);
    EXPECT_EQ(courses->title(), QStringLiteral("书法班"));
    ASSERT_TRUE(loaded(courses));
    EXPECT_EQ(courses->listData()->status(), ZQListData::kStatusEmpty);
    ASSERT_TRUE(ui::test::tap(courses->addCourseButton()));
    settle();
    ASSERT_TRUE(courses->vcSelectCourseType());
    // Chooses the type by calling the row handler of the sheet directly; row 1 is the one that
    // leads to the class courses.
    courses->vcSelectCourseType()->didSelectRowAtIndexPath(
        courses->vcSelectCourseType()->tableView(), ui::IndexPath{0, 1});
    settle();
    auto *picker = top<AddCourseViewController>();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(loaded(picker));
    QStringList picked;
    for (const int index : {0, 1}) {
        // The name is noted before the tap, to be compared with what the category lists
        // afterwards.
        picked << picker->listData()->list()->at(index)[QStringLiteral("name")].toString();
        ASSERT_TRUE(
            ui::test::tap(picker->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, index})));
    }
    ASSERT_TRUE(tapText(QStringLiteral("完成"), nav->view()));
    // The category was empty before, so two items with no refresh running can only be the list
    // loaded after the adding.
    ASSERT_TRUE(testsupport::waitUntil([this, courses] {
        return nav->topViewController() == courses
            && !courses->listData()->isOperation(kZQDataOpeRefresh)
            && courses->listData()->status() == ZQListData::kStatusHasItems
            && courses->listData()->list()->count() == 2;
    }));
    QStringList listed;
    for (const sys::Value &row : courses->listData()->list()->items())
        listed << row[QStringLiteral("name")].toString();
    // Which order the category lists its courses in is not part of the check, so both sides are
    // sorted.
    listed.sort();
    picked.sort();
    EXPECT_EQ(listed, picked);
    nav->popViewController(false);
    settle();
    // The list below must have taken up the new count by itself; nothing here pulls it.
    ASSERT_TRUE(listShows(list, {"书法班:2", "少儿:4", "成人:0"}));

    // A class course filed under "成人" from its row's sheet.
    nav->popViewController(false);
    settle();
    ASSERT_TRUE(tapText(QStringLiteral("班课"), nav->topViewController()->view()));
    auto *classes = top<ClassCourseViewController>();
    ASSERT_TRUE(loaded(classes));
    auto *row = qobject_cast<CourseCell *>(
        classes->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(row);
    // The course may be one of the two just added: it leaves that category then.
    const QString filed = classes->listData()->list()->at(0)[QStringLiteral("name")].toString();
    const bool wasPicked = picked.contains(filed);
    ASSERT_TRUE(ui::test::tap(row->rightButton()));
    settle();
    ASSERT_TRUE(tapText(QStringLiteral("分类至"), classes->popMenu()));
    ASSERT_TRUE(classes->vcSelCategory());
    SelCategoryViewController *sheet = classes->vcSelCategory();
    // The sheet loads its categories on its own, so "成人" cannot be looked for before that is done.
    ASSERT_TRUE(testsupport::waitUntil([sheet] { return sheet->loaded(); }));
    settle();
    ASSERT_TRUE(tapText(QStringLiteral("成人"), sheet->view()));
    ASSERT_TRUE(ui::test::tap(sheet->confirmButton()));
    settle();
    // The list reloads once the filing is answered: the course shows under "成人" without
    // another pull.
    ASSERT_TRUE(testsupport::waitUntil([classes, filed] {
        // During a refresh the items may still be the old ones, so they are judged only when it
        // has ended. The course is then found by name, as its place in the list may differ.
        if (classes->listData()->isOperation(kZQDataOpeRefresh))
            return false;
        for (const sys::Value &course : classes->listData()->list()->items()) {
            if (course[QStringLiteral("name")].toString() == filed)
                return course[QStringLiteral("groupName")].toString() == QStringLiteral("成人");
        }
        return false;
    }));
    nav->popViewController(false);
    settle();

    // Delete every category: the empty panel with its button.
    ASSERT_TRUE(tapText(QStringLiteral("分类"), nav->topViewController()->view()));
    // The earlier list and editing screens were popped on the way, so both pointers are fetched
    // again.
    list = top<CourseCategoryViewController>();
    // Filing moves a course and does not copy it: 成人 goes from 0 to 1, and 书法班 from 2 to 1 if the
    // course was one of the two added. 少儿 is expected to keep its 4 either way, so the first class
    // course must not be seeded there.
    ASSERT_TRUE(listShows(list, {wasPicked ? "书法班:1" : "书法班:2", "少儿:4", "成人:1"}));
    ASSERT_TRUE(ui::test::tap(list->editCategoryButton()));
    settle();
    edit = top<EditCategoryViewController>();
    ASSERT_TRUE(loaded(edit));
    // Row 0 is deleted each time because the rows below move up. The count is awaited first, 3,
    // then 2, then 1, so that a tap does not meet a list still showing the category just deleted.
    for (int left = 3; left > 0; --left) {
        SCOPED_TRACE(left);
        ASSERT_TRUE(testsupport::waitUntil(
            [edit, left] { return edit->listData()->list()->count() == left; }));
        ASSERT_TRUE(ui::test::tap(editRow(0)->delButton()));
        settle();
        ASSERT_FALSE(ui::PopupWindow::showing().isEmpty());
        // Searched in the newest popup and not in the screen, whose rows have a delete button of
        // their own.
        ASSERT_TRUE(tapText(QStringLiteral("删除"), ui::PopupWindow::showing().last()));
        waitForQuiet();
    }
    ASSERT_TRUE(testsupport::waitUntil(
        [edit] { return edit->listData()->status() == ZQListData::kStatusEmpty; }));
    nav->popViewController(false);
    settle();
    // The panel has to appear from the return alone, with the categories deleted on the screen
    // above.
    ASSERT_TRUE(testsupport::waitUntil([list] { return list->noDataView() != nullptr; }));
    EXPECT_TRUE(ui::test::findByText(QStringLiteral("+新建分类"), list->noDataView()));
}

}  // namespace
}  // namespace coursetest
