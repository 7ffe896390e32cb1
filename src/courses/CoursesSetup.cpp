#include "courses/CoursesSetup.h"

#include "courses/ClassDetailViewController.h"
#include "courses/CourseBaseViewController.h"
#include "courses/CourseCell.h"
#include "courses/CourseTableViewController.h"
#include "courses/NoCourseCell.h"
#include "courses/ScheduleCell.h"
#include "courses/ScheduleViewController.h"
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
