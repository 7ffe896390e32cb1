// The course management menu: three rows shown, the hidden micro-course row, and a row's tap
// reported and answered with its screen.
#include "courses/CourseTableViewController.h"
#include "courses/CoursesTestSupport.h"

#include "shell/ViewControllerManager.h"

#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"

namespace coursetest {
namespace {

class CourseMenu : public CourseFixture { };

TEST_F(CourseMenu, ShowsThreeRowsAndOpensEachRowsScreen)
{
    // The home grid opens it, so the debug test panel no longer lists it.
    bool onPanel = false;
    // A panel row counts only when title and class name both match, so a row that shares just one
    // of them does not fail the test.
    for (const ViewControllerManager::TestPanelScreen &row :
        ViewControllerManager::testPanelScreens())
        onPanel = onPanel
            || (row.title == QStringLiteral("课程管理")
                && row.className == CourseTableViewController::kClassName);
    EXPECT_FALSE(onPanel);
    // Both passes expect the same: the menu does not depend on the white list, unlike the
    // course-type picker. The state is set before each pass makes its own menu, so nothing carries
    // over from the first.
    for (const bool whiteListed : {false, true}) {
        SCOPED_TRACE(whiteListed ? "white-listed" : "not white-listed");
        setWhiteListed(whiteListed);
        // Made by name instead of with new, so the lookup is tested too: if the name gave any
        // other kind of screen, the cast would yield null and the assertion below would stop the
        // test.
        auto *menu = qobject_cast<CourseTableViewController *>(
            ViewControllerManager::makeScreen(CourseTableViewController::kClassName));
        ASSERT_TRUE(menu);
        show(menu);
        EXPECT_EQ(menu->title(), QStringLiteral("课程管理"));
        ui::TableView *table = menu->tableView();
        ASSERT_TRUE(table);
        // The hidden row still counts: one row of height 0 plus three visible ones. That is why
        // the visible rows are numbered from 1 further down.
        ASSERT_EQ(table->numberOfRowsInSection(0), 4);
        EXPECT_EQ(menu->heightForRowAtIndexPath(table, ui::IndexPath{0, 0}), 0);
        ui::TableViewCell *micro = table->cellForRowAtIndexPath(ui::IndexPath{0, 0});
        // A table that builds no cell for the row and one that builds a hidden cell are both
        // accepted.
        EXPECT_TRUE(!micro || micro->isHidden()) << "the micro-course row is never shown";
    }
    screenshot(QStringLiteral("courses_menu"));

    const struct {
        int row;
        QString title;
        QString screen;
    } rows[] = {
        {1, QStringLiteral("班课"), QStringLiteral("ClassCourseViewController")},
        {2, QStringLiteral("分类"), QStringLiteral("CourseCategoryViewController")},
        {3, QStringLiteral("推荐"), QStringLiteral("CourseRecommendViewController")},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(qPrintable(r.title));
        // Each row gets a new menu in a new navigation stack, so after the tap a stack of 2 means
        // the menu and the one screen it opened.
        auto *menu = new CourseTableViewController;
        show(menu);
        // The fake analytics lives as long as the test and keeps the events of earlier rows, so
        // the tap is measured against the count just before it.
        const qsizetype before = analytics->events().size();
        ui::TableViewCell *cell = menu->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, r.row});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::test::tap(cell));
        settle();
        ASSERT_EQ(analytics->events().size(), before + 1);
        EXPECT_EQ(analytics->events().last().id, QStringLiteral("sy_kechengguanli_click"));
        EXPECT_EQ(analytics->events().last().label.value_or(QString()), r.title);
        ASSERT_EQ(nav->viewControllers().size(), 2);
        ui::ViewController *opened = nav->topViewController();
        EXPECT_EQ(QString::fromLatin1(opened->metaObject()->className()), r.screen);
    }
}

TEST_F(CourseMenu, NoCourseScreenStillOpensThePlaceholder)
{
    // Every screen the course feature opens by name, and those its screens open.
    QStringList names;
    // Names taken from the menu's own table bring any row added there into this check; the list
    // below has to be kept by hand.
    for (const CourseTableViewController::Row &row : CourseTableViewController::rows())
        names << row.screen;
    names << QStringLiteral("CourseCategoryViewController")
          << QStringLiteral("CoursesByCategoryViewController")
          << QStringLiteral("SelCategoryViewController")
          << QStringLiteral("AddCourseViewController")
          << QStringLiteral("AddCategoryViewController")
          << QStringLiteral("EditCategoryViewController")
          << QStringLiteral("EditCategoryNameViewController");
    for (const QString &name : names) {
        SCOPED_TRACE(qPrintable(name));
        std::unique_ptr<ui::ViewController> screen(ViewControllerManager::makeScreen(name));
        ASSERT_TRUE(screen);
        EXPECT_EQ(QString::fromLatin1(screen->metaObject()->className()), name);
    }
    for (const QString &name : ViewControllerManager::openedScreens()) {
        // The shortened "Categor" matches both "Category" and "Categories". EXPECT lets the loop
        // go on, so one run names all the screens that lack a factory.
        if (name.contains(QStringLiteral("Course")) || name.contains(QStringLiteral("Categor"))) {
            EXPECT_TRUE(ViewControllerManager::hasScreenFactory(name)) << qPrintable(name);
        }
    }
    // The category list opens a category's courses, so the panel no longer lists them.
    for (const ViewControllerManager::TestPanelScreen &row :
        ViewControllerManager::testPanelScreens())
        EXPECT_NE(row.title, QStringLiteral("分类课程"));
}

}  // namespace
}  // namespace coursetest
