/*
 * Fills two name-keyed registries for the course layer: ZQClassRegistry receives list data and
 * cells, ViewControllerManager receives screen factories. No screen is built while this runs; the
 * factories are stored as lambdas, and a controller comes into being when its lambda is called.
 * What an opener passes reaches the factory as ScreenArguments, whose `options` may be null and
 * whose `type` is a separate field. install() is the entry point and calls installCategories() for
 * the category part. The lambdas capture nothing, so they keep no state between calls and need
 * nothing from install() to stay alive.
 */
#include "courses/CoursesSetup.h"

#include "courses/AddCategoryViewController.h"
#include "courses/AddCourseViewController.h"
#include "courses/CategoryCell.h"
#include "courses/ClassCourseViewController.h"
#include "courses/ClassDetailViewController.h"
#include "courses/CourseAllList.h"
#include "courses/CourseBaseViewController.h"
#include "courses/CourseCategoryDetailList.h"
#include "courses/CourseCategoryList.h"
#include "courses/CourseCategoryViewController.h"
#include "courses/CourseCell.h"
#include "courses/CourseRecommendList.h"
#include "courses/CourseRecommendViewController.h"
#include "courses/CourseTableViewController.h"
#include "courses/CoursesByCategoryViewController.h"
#include "courses/EditCategoryCell.h"
#include "courses/EditCategoryNameViewController.h"
#include "courses/EditCategoryViewController.h"
#include "courses/MicroCourseViewController.h"
#include "courses/NoCourseCell.h"
#include "courses/ScheduleCell.h"
#include "courses/ScheduleViewController.h"
#include "courses/SelCategoryViewController.h"
#include "courses/SelCourseViewController.h"
#include "courses/ZQSearchCourceViewController.h"

#include "framework/ZQClassRegistry.h"
#include "shell/ViewControllerManager.h"

// Private, so it runs as a step of install() and not on its own. EditCategoryViewController tests
// for two of the entries made here, CourseCategoryList and EditCategoryCell, and adds them itself
// when they are absent; keep the names in both places the same.
void CoursesSetup::installCategories()
{
    // The registry is given a maker and not an object: each call of the lambda returns a separate
    // list, so rows loaded into one are not shared with the next.
    ZQClassRegistry::registerListData(
        CourseCategoryDetailList::kClassName, [] { return new CourseCategoryDetailList(); });
    ZQClassRegistry::registerListData(
        CourseCategoryList::kClassName, [] { return new CourseCategoryList(); });
    // The template argument fixes the type that is built and the string is the key it is found
    // under, so a renamed key has to change wherever the cell is asked for.
    ZQClassRegistry::registerCell<CategoryCell>(CategoryCell::kClassName);
    ZQClassRegistry::registerCell<EditCategoryCell>(EditCategoryCell::kClassName);
    ViewControllerManager::setScreenFactory(CourseCategoryViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &) {
            // The bottom-bar flag is set before the controller is handed back because it governs
            // the push that follows; once the screen has been pushed it would come too late. The
            // other factories that set it keep the same order.
            auto *list = new CourseCategoryViewController;
            list->setHidesBottomBarWhenPushed(true);
            return list;
        });
    ViewControllerManager::setScreenFactory(
        EditCategoryViewController::kClassName, [](const ViewControllerManager::ScreenArguments &) {
            auto *list = new EditCategoryViewController;
            list->setHidesBottomBarWhenPushed(true);
            return list;
        });
    ViewControllerManager::setScreenFactory(
        AddCategoryViewController::kClassName, [](const ViewControllerManager::ScreenArguments &) {
            auto *add = new AddCategoryViewController;
            add->setHidesBottomBarWhenPushed(true);
            return add;
        });
    // The category being renamed comes as the options ({"id", "name"}).
    ViewControllerManager::setScreenFactory(EditCategoryNameViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &arguments) {
            // A null `options` becomes a default sys::Value and is never dereferenced. From the
            // value, the screen takes "name" for its text field and "id" for the save request, so
            // an opener has to supply both for a rename to reach the right category.
            auto *rename = EditCategoryNameViewController::initWithCategoryInfo(
                arguments.options ? sys::Value(arguments.options) : sys::Value());
            rename->setHidesBottomBarWhenPushed(true);
            return rename;
        });
    // The course's current category comes as the options ({"id", "name"}); the course lists
    // slide it up in their own sheet.
    ViewControllerManager::setScreenFactory(SelCategoryViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &arguments) {
            // The bottom-bar flag is not set here: it matters for a pushed screen, and this one is
            // slid up in a sheet.
            return SelCategoryViewController::initWithSelectedDicInfo(
                arguments.options ? sys::Value(arguments.options) : sys::Value());
        });
}

void CoursesSetup::install()
{
    // The key is kNibName, where the category cells use kClassName; a lookup for this cell has to
    // use the same constant.
    ZQClassRegistry::registerCell<CourseCell>(CourseCell::kNibName);
    NoCourseCell::registerNib();
    ViewControllerManager::setScreenFactory(
        CourseTableViewController::kClassName, [](const ViewControllerManager::ScreenArguments &) {
            auto *menu = new CourseTableViewController;
            menu->setHidesBottomBarWhenPushed(true);
            return menu;
        });
    // The menu's rows open these by name; the course lists and categories register them.
    QStringList opened;
    // The names are read from the menu's own rows, so a new row is announced without a change
    // here. This passes on names alone: the screen behind a new row still needs a
    // setScreenFactory() call of its own.
    for (const CourseTableViewController::Row &row : CourseTableViewController::rows())
        opened << row.screen;
    ViewControllerManager::addOpenedScreens(opened);
    // These classes know which cells and lists they use and register them themselves, so a change
    // to those stays inside the class.
    ScheduleViewController::registerClasses();
    ClassDetailViewController::registerClasses();
    ScheduleCell::registerNib();
    ViewControllerManager::setScreenFactory(
        ScheduleViewController::kClassName, [](const ViewControllerManager::ScreenArguments &) {
            auto *schedule = new ScheduleViewController;
            schedule->setHidesBottomBarWhenPushed(true);
            return schedule;
        });
    ViewControllerManager::setScreenFactory(ClassDetailViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &arguments) {
            auto *detail = new ClassDetailViewController;
            // Without options both setters are skipped and the screen starts with neither a course
            // nor a date from its opener. With options, the course info is passed on as a
            // sys::Value while the date is first turned into a string.
            if (arguments.options) {
                detail->setDicCourseInfo(
                    arguments.options->value(ClassDetailViewController::kCourseInfoOption));
                detail->setSelDateStr(
                    arguments.options->value(ClassDetailViewController::kDateOption).toString());
            }
            return detail;
        });
    ZQClassRegistry::registerListData(
        CourseAllList::kClassName, [] { return new CourseAllList(); });
    ZQClassRegistry::registerListData(
        CourseRecommendList::kClassName, [] { return new CourseRecommendList(); });
    ViewControllerManager::setScreenFactory(
        ClassCourseViewController::kClassName, [](const ViewControllerManager::ScreenArguments &) {
            auto *list = new ClassCourseViewController;
            list->setHidesBottomBarWhenPushed(true);
            return list;
        });
    ViewControllerManager::setScreenFactory(
        MicroCourseViewController::kClassName, [](const ViewControllerManager::ScreenArguments &) {
            auto *list = new MicroCourseViewController;
            list->setHidesBottomBarWhenPushed(true);
            return list;
        });
    // The first argument is the text of the panel entry, the second the name the factory above was
    // stored under. The two calls have to use the same name for the entry to find its screen.
    ViewControllerManager::addTestPanelScreen(
        MicroCourseViewController::kTestPanelTitle, MicroCourseViewController::kClassName);
    ViewControllerManager::setScreenFactory(CourseRecommendViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &) {
            auto *list = new CourseRecommendViewController;
            list->setHidesBottomBarWhenPushed(true);
            return list;
        });
    // The pick list: "selected" (course id -> recommended courses) and the course type.
    ViewControllerManager::setScreenFactory(SelCourseViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &arguments) {
            // Only the "selected" lookup depends on `options`. The course type is read from
            // arguments.type, so it reaches the picker even when there are no options.
            const sys::Value selected = arguments.options
                ? arguments.options->value(QStringLiteral("selected"))
                : sys::Value();
            return SelCourseViewController::initWithSelectedCourseDic(
                selected.dictionary(), arguments.type);
        });
    // A category's list: "categoryId" and its name as "title".
    ViewControllerManager::setScreenFactory(CoursesByCategoryViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &arguments) {
            using C = CoursesByCategoryViewController;
            // Both strings keep their default value when there are no options, so the list is
            // still built and returned.
            QString categoryId;
            QString title;
            if (arguments.options) {
                categoryId = arguments.options->value(C::kCategoryIdOption).toString(QString(""));
                title = arguments.options->value(C::kTitleOption).toString(QString(""));
            }
            // The id is given at creation, while the title is applied to the finished controller,
            // before the caller gets it.
            auto *list = C::initWithCategoryId(categoryId);
            list->setTitle(title);
            list->setHidesBottomBarWhenPushed(true);
            return list;
        });
    // A category's list opens the course picker by name, with "categoryId" and the course type.
    ViewControllerManager::addOpenedScreens({CoursesByCategoryViewController::kAddCourseScreen});
    ViewControllerManager::setScreenFactory(AddCourseViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &arguments) {
            // The picker reads the id under the category list's own constant, kCategoryIdOption.
            // Opener and picker therefore agree on one key, and it must not be replaced by a
            // separate literal on either side.
            const QString categoryId = arguments.options
                ? arguments.options->value(CoursesByCategoryViewController::kCategoryIdOption)
                      .toString(QString(""))
                : QString("");
            auto *picker = AddCourseViewController::initWithCategoryId(categoryId, arguments.type);
            picker->setHidesBottomBarWhenPushed(true);
            return picker;
        });
    // The menu's screen names were announced further up, before the category factories exist;
    // announcing a name does not need its factory to be in place yet.
    installCategories();
    // No screen of the app opens the class-course manager; debug builds reach it from the
    // panel.
    ViewControllerManager::setScreenFactory(ZQSearchCourceViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &) {
            auto *manager = new ZQSearchCourceViewController;
            manager->setHidesBottomBarWhenPushed(true);
            return manager;
        });
    // As with the other panel entry, the class name here has to match the factory just registered.
    ViewControllerManager::addTestPanelScreen(
        ZQSearchCourceViewController::kTestPanelTitle, ZQSearchCourceViewController::kClassName);
}
