// The course screens against the local platform server, as a user goes through them: the menu's
// class courses sorted, filtered and searched, a course's page, its QR card and share sheet, a
// course recommended from its row menu, and the recommended courses reordered, the order kept
// when the screen is opened again.
#include "courses/ClassCourseViewController.h"
#include "courses/CourseAllList.h"
#include "courses/CourseCell.h"
#include "courses/CourseFilterViewController.h"
#include "courses/CourseRecommendViewController.h"
#include "courses/CourseTableViewController.h"
#include "courses/CoursesTestSupport.h"

#include "framework/QRCodeView.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQShareController.h"

#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

namespace coursetest {
namespace {

// The helpers work on whatever screen is on top of the navigation. openFromMenu() looks for its
// title there and leaves the opened list on top, so the menu must be back on top, by back() or by
// the screen closing itself, before the next list is opened.
class CourseFlowServer : public CoursePlatformFixture {
protected:
    // Taps the menu row with the title and waits for the list it opens to load.
    template <typename Screen> Screen *openFromMenu(const QString &title)
    {
        ui::View *rowView = ui::test::findByText(title, nav->topViewController()->view());
        EXPECT_TRUE(rowView) << qPrintable(title);
        // A missing title is already reported above; returning here keeps a null view out of
        // tap(). Callers assert on the returned pointer.
        if (!rowView || !ui::test::tap(rowView))
            return nullptr;
        settle();
        auto *screen = qobject_cast<Screen *>(nav->topViewController());
        EXPECT_TRUE(screen) << qPrintable(title);
        if (screen) {
            EXPECT_TRUE(loaded(screen));
        }
        return screen;
    }

    // Reads one integer field from the rows loaded so far, in list order. The sort, filter and
    // reorder checks all compare these values.
    static QList<qint64> column(ZQListDataViewController *screen, const char *key)
    {
        QList<qint64> values;
        for (const sys::Value &row : screen->listData()->list()->items())
            values << row[QString::fromLatin1(key)].toInt();
        return values;
    }

    // The result is null unless the table has a CourseCell for the index, so the row must be one
    // the table is showing; the reordering steps scroll to theirs first.
    CourseCell *row(ZQListDataViewController *screen, int index)
    {
        return qobject_cast<CourseCell *>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, index}));
    }

    // The title is searched for inside the pop-up only, so the same words elsewhere on the screen
    // cannot be hit. A failed ASSERT leaves this helper, not the test that called it.
    void chooseFromMenu(CourseBaseViewController *screen, int index, const QString &title)
    {
        ASSERT_TRUE(ui::test::tap(row(screen, index)->rightButton()));
        settle();
        ASSERT_TRUE(screen->popMenu());
        ASSERT_TRUE(ui::test::tap(ui::test::findByText(title, screen->popMenu())));
        settle();
    }

    bool back()
    {
        nav->popViewController(false);
        settle();
        return true;
    }
};

// One continuous session: each part starts from the screen, filter and server data the part before
// it left, so the steps cannot change places.
TEST_F(CourseFlowServer, SortFilterSearchRecommendAndReorderTheSeededCourses)
{
    show(ViewControllerManager::makeScreen(CourseTableViewController::kClassName));
    auto *classes = openFromMenu<ClassCourseViewController>(QStringLiteral("班课"));
    ASSERT_TRUE(classes);
    EXPECT_EQ(classes->listData()->list()->count(), 10) << "the first of two pages";
    EXPECT_TRUE(classes->listData()->hasMore());

    // The enrolment sort's first tap lists the fullest first.
    ASSERT_TRUE(ui::test::tap(classes->enrollView()));
    // Sorted when read backwards means the counts never rise from first to last: 12, 8, 8, 3
    // passes. loaded() is part of the condition because the tap starts a new load.
    ASSERT_TRUE(testsupport::waitUntil([this, classes] {
        const QList<qint64> enrolled = column(classes, "purchaseStudent");
        return loaded(classes) && std::is_sorted(enrolled.rbegin(), enrolled.rend());
    }));

    // The filter, by its own buttons: subject "钢琴".
    classes->filterAction();
    // Index 1 is used just below and QList::at() needs a valid index, so this waits until group 1
    // has its second button.
    ASSERT_TRUE(testsupport::waitUntil([classes] {
        return classes->vcCourseFilter() && classes->vcCourseFilter()->buttonsOfGroup(1).size() > 1;
    }));
    CourseFilterViewController *filter = classes->vcCourseFilter();
    filter->buttonClicked(filter->buttonsOfGroup(1).at(1));
    filter->confirmAction(filter->confirmButton());
    // Holds once each loaded row has subjectId 1. An empty list is ruled out separately, since 0
    // matches of 0 rows would pass the comparison.
    ASSERT_TRUE(testsupport::waitUntil([this, classes] {
        const QList<qint64> subjects = column(classes, "subjectId");
        return loaded(classes) && !subjects.isEmpty() && subjects.count(1) == subjects.size();
    }));

    // A search by name; its result opens the course's page.
    classes->searchCourseAction();
    typeInSearch(classes, QStringLiteral("钢琴进阶"));
    ASSERT_TRUE(testsupport::waitUntil(
        [classes] { return classes->searchHelper()->searchList().size() == 1; }));
    classes->searchHelper()->didSelectRowAtIndexPath(
        classes->searchHelper()->tableView(), ui::IndexPath{0, 0});
    ASSERT_TRUE(testsupport::waitUntil([this] { return topUrl().endsWith("/web/course/9"); }))
        << qPrintable(topUrl());
    EXPECT_FALSE(classes->isShowSearchBar());
    back();
    ASSERT_TRUE(loaded(classes));

    // The QR card and the share sheet of the first course.
    ASSERT_TRUE(ui::test::tap(row(classes, 0)->midButton()));
    settle();
    ASSERT_TRUE(classes->QRView());
    ASSERT_TRUE(ui::test::tap(classes->QRView()));
    settle();
    chooseFromMenu(classes, 0, CourseBaseViewController::kShareTitle);
    ASSERT_TRUE(testsupport::waitUntil([] {
        return ui::test::findByText(
            ZQShareController::getClientNameWithType(vendor::SharePlatform::WeChatSession));
    })) << "the share sheet with the server's texts";
    ui::View *target = ui::test::findByText(
        ZQShareController::getClientNameWithType(vendor::SharePlatform::WeChatSession));
    ASSERT_TRUE(ui::test::tap(target));
    // The fake share kit records what it is handed, so an entry here proves that the tap reached
    // the share call.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !shareKit->shares().isEmpty(); }));
    settle();

    // Recommending a course that is not yet recommended adds it to the home page's list.
    qint64 picked = -1;
    // Finds the first loaded row that is not recommended. picked stays -1 if there is none, which
    // the assertion after the loop catches.
    for (qint64 i = 0; i < classes->listData()->list()->count() && picked < 0; ++i) {
        if (!classes->listData()->list()->at(i)["recommend"].toBool())
            picked = i;
    }
    ASSERT_GE(picked, 0);
    // Read before the row is changed, because the list loads again afterwards and the recommended
    // list is checked by this id.
    const qint64 courseId = classes->listData()->list()->at(picked)["id"].toInt();
    chooseFromMenu(classes, int(picked), CourseBaseViewController::kRecommendTitle);
    // Polled while the list reloads, so the count is compared first to keep at(picked) within the
    // list.
    ASSERT_TRUE(testsupport::waitUntil([this, classes, picked] {
        return loaded(classes) && classes->listData()->list()->count() > picked
            && classes->listData()->list()->at(picked)["recommend"].toBool();
    }));
    back();

    auto *recommended = openFromMenu<CourseRecommendViewController>(QStringLiteral("推荐"));
    ASSERT_TRUE(recommended);
    // Courses 1, 2 and 7 were recommended before; the new one joins at the end, which makes it row
    // 3.
    ASSERT_EQ(column(recommended, "id"), (QList<qint64>{1, 2, 7, courseId}));
    recommended->tableView()->scrollToRowAtIndexPath(
        ui::IndexPath{0, 3}, ui::TableView::ScrollPosition::Bottom, false);
    settle();
    // On this screen the middle button moves a row up and the right button moves it down. Row 3 up
    // turns 1, 2, 7, new into 1, 2, new, 7; row 0 down then gives 2, 1, new, 7, the order expected
    // at the end.
    ASSERT_TRUE(ui::test::tap(row(recommended, 3)->midButton()));
    settle();
    recommended->tableView()->scrollToRowAtIndexPath(
        ui::IndexPath{0, 0}, ui::TableView::ScrollPosition::Top, false);
    settle();
    ASSERT_TRUE(ui::test::tap(row(recommended, 0)->rightButton()));
    settle();
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(CourseRecommendViewController::kDoneTitle)));
    ASSERT_TRUE(testsupport::waitUntil([this] { return toastOn() == QStringLiteral("排序成功"); }));
    // Saving closes the screen by itself, so no back() is needed and the menu is on top for the
    // next openFromMenu().
    EXPECT_EQ(qobject_cast<CourseTableViewController *>(nav->topViewController()) != nullptr, true);

    auto *again = openFromMenu<CourseRecommendViewController>(QStringLiteral("推荐"));
    ASSERT_TRUE(again);
    // Read from a newly opened screen with its own load, so the order is the saved one and not the
    // rows moved above.
    EXPECT_EQ(column(again, "id"), (QList<qint64>{2, 1, courseId, 7}));
}

}  // namespace
}  // namespace coursetest
