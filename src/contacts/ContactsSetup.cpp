#include "contacts/ContactsSetup.h"

#include "contacts/MyImagePickerViewController.h"

#include "shell/ViewControllerManager.h"

void ContactsSetup::install()
{
    // Screens of this layer add one registration line each; the group kit has no screen of
    // its own to open by name.
    using Arguments = ViewControllerManager::ScreenArguments;
    ViewControllerManager::setScreenFactory(QStringLiteral("MyImagePickerViewController"),
        [](const Arguments &) { return new MyImagePickerViewController; });
    // Nothing in the app opens the photo-library picker.
    ViewControllerManager::addTestPanelScreen(
        MyImagePickerViewController::kTitle, QStringLiteral("MyImagePickerViewController"));
}
