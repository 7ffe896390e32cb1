#include "courses/CoursesSetup.h"

#include "courses/ClassCourseViewController.h"
#include "courses/ClassDetailViewController.h"
#include "courses/CourseAllList.h"
#include "courses/CourseBaseViewController.h"
#include "courses/CourseCell.h"
#include "courses/CourseRecommendList.h"
#include "courses/CourseRecommendViewController.h"
#include "courses/CourseTableViewController.h"
#include "courses/CoursesByCategoryViewController.h"
#include "courses/MicroCourseViewController.h"
#include "courses/NoCourseCell.h"
#include "courses/ScheduleCell.h"
#include "courses/ScheduleViewController.h"
#include "courses/SelCourseViewController.h"
#include "courses/ZQSearchCourceViewController.h"

#include "framework/ZQClassRegistry.h"
#include "shell/ViewControllerManager.h"

void CoursesSetup::install()
{
    ZQClassRegistry::registerCell<CourseCell>(CourseCell::kNibName);
    NoCourseCell::registerNib();
    ViewControllerManager::setScreenFactory(
        CourseTableViewController::kClassName, [](const ViewControllerManager::ScreenArguments &) {
            auto *menu = new CourseTableViewController;
            menu->setHidesBottomBarWhenPushed(true);
            return menu;
        });
    // The menu's rows and the course menu's filing open these by name; the course lists and
    // categories register them.
    QStringList opened;
    for (const CourseTableViewController::Row &row : CourseTableViewController::rows())
        opened << row.screen;
    opened << CourseBaseViewController::kSelCategoryScreen;
    ViewControllerManager::addOpenedScreens(opened);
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
    ViewControllerManager::setScreenFactory(CourseRecommendViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &) {
            auto *list = new CourseRecommendViewController;
            list->setHidesBottomBarWhenPushed(true);
            return list;
        });
    // The pick list: "selected" (course id -> recommended courses) and the course type.
    ViewControllerManager::setScreenFactory(SelCourseViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &arguments) {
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
            QString categoryId;
            QString title;
            if (arguments.options) {
                categoryId = arguments.options->value(C::kCategoryIdOption).toString(QString(""));
                title = arguments.options->value(C::kTitleOption).toString(QString(""));
            }
#ifndef NDEBUG
            // The test panel opens it without a category: the local server's demo one.
            if (!arguments.options) {
                categoryId = QStringLiteral("1");
                title = QStringLiteral("少儿");
            }
#endif
            auto *list = C::initWithCategoryId(categoryId);
            list->setTitle(title);
            list->setHidesBottomBarWhenPushed(true);
            return list;
        });
    // The category screens that open a category's list and its course picker come later.
    ViewControllerManager::addOpenedScreens({CoursesByCategoryViewController::kAddCourseScreen});
#ifndef NDEBUG
    ViewControllerManager::addTestPanelScreen(
        QStringLiteral("分类课程"), CoursesByCategoryViewController::kClassName);
#endif
    // No screen of the app opens the class-course manager; debug builds reach it from the
    // panel.
    ViewControllerManager::setScreenFactory(ZQSearchCourceViewController::kClassName,
        [](const ViewControllerManager::ScreenArguments &) {
            auto *manager = new ZQSearchCourceViewController;
            manager->setHidesBottomBarWhenPushed(true);
            return manager;
        });
    ViewControllerManager::addTestPanelScreen(
        ZQSearchCourceViewController::kTestPanelTitle, ZQSearchCourceViewController::kClassName);
}
