#include "contacts/ContactsSetup.h"

#include "contacts/ContactListViewController.h"
#include "contacts/ContactsBlackListViewController.h"
#include "contacts/KefuSettingsViewController.h"

#include "shell/MeProfileViewController.h"
#include "shell/ViewControllerManager.h"

void ContactsSetup::install()
{
    // The group kit has no screen of its own to open by name.
    using Arguments = ViewControllerManager::ScreenArguments;
    ViewControllerManager::setScreenFactory(QStringLiteral("ContactListViewController"),
        [](const Arguments &) { return new ContactListViewController; });
    ViewControllerManager::setScreenFactory(
        QStringLiteral("KefuSettingsViewController"), [](const Arguments &arguments) {
            return new KefuSettingsViewController(arguments.contact);
        });
    ViewControllerManager::setScreenFactory(QStringLiteral("ContactsBlackListViewController"),
        [](const Arguments &) { return new ContactsBlackListViewController; });
    // The me page's consult action dials the hot line of the last customer-service refresh.
    MeProfileViewController::setKefuMobileSource(&KefuSettingsViewController::cachedHotLine);
}
