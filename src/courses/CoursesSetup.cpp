#include "courses/CoursesSetup.h"

#include "courses/CourseBaseViewController.h"
#include "courses/CourseCell.h"
#include "courses/CourseTableViewController.h"
#include "courses/NoCourseCell.h"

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
    // The home screen that opens the menu is not built yet; debug builds reach it from the
    // test panel.
    ViewControllerManager::addTestPanelScreen(
        CourseTableViewController::kTitle, CourseTableViewController::kClassName);
}
