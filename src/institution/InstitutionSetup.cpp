#include "institution/InstitutionSetup.h"

#include "institution/ZQBaseInfoViewController.h"
#include "shell/ViewControllerManager.h"

void InstitutionSetup::install()
{
    // Screens of this layer add one registration line each; the profile pieces built so far
    // (forms, slots, rings, rows) are views that those screens place.
    using Arguments = ViewControllerManager::ScreenArguments;
    ViewControllerManager::setScreenFactory(QStringLiteral("ZQBaseInfoViewController"),
        [](const Arguments &) { return new ZQBaseInfoViewController; });
    ViewControllerManager::addOpenedScreens({ZQBaseInfoViewController::kNameEditorScreen,
        ZQBaseInfoViewController::kSummeryEditorScreen, ZQBaseInfoViewController::kAlbumScreen,
        ZQBaseInfoViewController::kVoiceScreen});
}
