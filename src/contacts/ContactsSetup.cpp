#include "contacts/ContactsSetup.h"

#include "contacts/GroupAnnouncementViewController.h"
#include "contacts/GroupMemberListViewController.h"

#include "shell/ViewControllerManager.h"

namespace {

// The group screens take the group id as decimal text.
QString contactsSetupGroupId(const ViewControllerManager::ScreenArguments &arguments)
{
    return sys::Value(arguments.options)[ContactsSetup::kGroupIdOption].toString();
}

}  // namespace

void ContactsSetup::install()
{
    // Screens of this layer add one registration line each. The name and avatar screen needs
    // the group's detail as its opener loaded it, so it is made by that opener, not by name.
    using Arguments = ViewControllerManager::ScreenArguments;
    ViewControllerManager::setScreenFactory(
        QStringLiteral("GroupMemberListViewController"), [](const Arguments &arguments) {
            return new GroupMemberListViewController(contactsSetupGroupId(arguments));
        });
    ViewControllerManager::setScreenFactory(
        QStringLiteral("GroupAnnouncementViewController"), [](const Arguments &arguments) {
            return new GroupAnnouncementViewController(contactsSetupGroupId(arguments));
        });
}
