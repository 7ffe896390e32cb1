#include "institution/InstitutionSetup.h"

#include "institution/AllTeacherViewController.h"
#include "institution/EditTelphoneViewController.h"
#include "institution/RecommendTeacherViewController.h"

#include "shell/ViewControllerManager.h"

void InstitutionSetup::install()
{
    using Arguments = ViewControllerManager::ScreenArguments;
    // Screens of this layer add one registration line each; the profile pieces built so far
    // (forms, slots, rings, rows) are views that those screens place.
    // The settings screen's telephone row opens it by name.
    ViewControllerManager::setScreenFactory(
        EditTelphoneViewController::kClassName, [](const Arguments &) {
            auto *screen = new EditTelphoneViewController();
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    ViewControllerManager::setScreenFactory(
        AllTeacherViewController::kClassName, [](const Arguments &) {
            auto *screen = new AllTeacherViewController();
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    RecommendTeacherViewController::registerClasses();
    // The management hub that opens the teachers is not built yet.
    ViewControllerManager::addTestPanelScreen(
        AllTeacherViewController::kAllSegment, AllTeacherViewController::kClassName);
}
