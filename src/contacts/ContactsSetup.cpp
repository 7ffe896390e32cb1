#include "contacts/ContactsSetup.h"

#include "contacts/ContactListViewController.h"
#include "contacts/ContactorReportViewController.h"
#include "contacts/ContactsBlackListViewController.h"
#include "contacts/ContactsSettingsViewController.h"
#include "contacts/GroupAnnouncementViewController.h"
#include "contacts/GroupDetailViewController.h"
#include "contacts/GroupMemberListViewController.h"
#include "contacts/GroupMemberViewController.h"
#include "contacts/GroupSettingsViewController.h"
#include "contacts/KefuSettingsViewController.h"
#include "contacts/MyImagePickerViewController.h"
#include "contacts/SelContactViewController.h"
#include "contacts/SelGroupViewController.h"

#include "chat/core/ZQChatInfo.h"
#include "im/core/Group.h"
#include "im/service/ZQIMManager.h"
#include "shell/MeProfileViewController.h"
#include "shell/ViewControllerManager.h"

namespace {

// The group screens take the group id as decimal text.
QString contactsSetupGroupId(const ViewControllerManager::ScreenArguments &arguments)
{
    return sys::Value(arguments.options)[ContactsSetup::kGroupIdOption].toString();
}

// The grid and the student list have no opener in the app: the test panel opens them for the
// signed-in account's first group (an empty group when it has none, which the server refuses).
std::shared_ptr<Group> contactsSetupFirstGroup()
{
    const auto groups = ZQIMManager::shareInstance()->getMyGroups();
    if (groups && !groups->empty() && groups->front())
        return groups->front();
    return std::make_shared<Group>();
}

}  // namespace

void ContactsSetup::install()
{
    // The name and avatar screen needs the group's detail as its opener loaded it, so it is made
    // by that opener, not by name.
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
    ViewControllerManager::setScreenFactory(
        QStringLiteral("GroupDetailViewController"), [](const Arguments &arguments) {
            auto *detail = new GroupDetailViewController;
            detail->initWithGroudId(contactsSetupGroupId(arguments));
            return detail;
        });
    ViewControllerManager::setScreenFactory(
        QStringLiteral("GroupMemberListViewController"), [](const Arguments &arguments) {
            return new GroupMemberListViewController(contactsSetupGroupId(arguments));
        });
    ViewControllerManager::setScreenFactory(
        QStringLiteral("GroupAnnouncementViewController"), [](const Arguments &arguments) {
            return new GroupAnnouncementViewController(contactsSetupGroupId(arguments));
        });
    ViewControllerManager::setScreenFactory(QStringLiteral("MyImagePickerViewController"),
        [](const Arguments &) { return new MyImagePickerViewController; });
    // Nothing in the app opens the photo-library picker.
    ViewControllerManager::addTestPanelScreen(
        MyImagePickerViewController::kTitle, QStringLiteral("MyImagePickerViewController"));
    ViewControllerManager::setScreenFactory(
        QStringLiteral("GroupSettingsViewController"), [](const Arguments &) {
            return new GroupSettingsViewController(
                ZQChatInfo::initWithGroup(contactsSetupFirstGroup()));
        });
    ViewControllerManager::addTestPanelScreen(
        GroupSettingsViewController::kTitle, QStringLiteral("GroupSettingsViewController"));
    ViewControllerManager::setScreenFactory(
        QStringLiteral("GroupMemberViewController"), [](const Arguments &) {
            return new GroupMemberViewController(contactsSetupFirstGroup()->groupId);
        });
    ViewControllerManager::addTestPanelScreen(
        GroupMemberViewController::kTitle, QStringLiteral("GroupMemberViewController"));
    ViewControllerManager::setScreenFactory(
        QStringLiteral("ContactsSettingsViewController"), [](const Arguments &arguments) {
            return new ContactsSettingsViewController(
                ZQChatInfo::initWithContact(arguments.contact));
        });
    ViewControllerManager::setScreenFactory(
        QStringLiteral("SelContactViewController"), [](const Arguments &arguments) {
            auto *picker = new SelContactViewController;
            picker->takeOptions(arguments.options);
            return picker;
        });
    ViewControllerManager::setScreenFactory(QStringLiteral("SelGroupViewController"),
        [](const Arguments &) { return new SelGroupViewController; });
    ViewControllerManager::setScreenFactory(QStringLiteral("ContactorReportViewController"),
        [](const Arguments &) { return new ContactorReportViewController; });
    // Nothing in the app opens the report form either.
    ViewControllerManager::addTestPanelScreen(
        ContactorReportViewController::kTitle, QStringLiteral("ContactorReportViewController"));
}
