/*
 * Builds the screen for one group chat on top of the base chat controller. Loading registers for
 * group profile changes, adds the title bar buttons, embeds the chat and sets the title. Later
 * profile changes come in through didGroupProfileChanged and renew the title, while the right
 * button leads to the details screen.
 */
#include "chat/GroupChatViewController.h"

#include "chat/MyChatViewController.h"
#include "im/core/Group.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

GroupChatViewController::GroupChatViewController(
    qint64 groupId, qint64 contactRole, QObject *parent)
    : ChatBaseViewController(groupId, contactRole, parent)
{ }

void GroupChatViewController::viewDidLoad()
{
    ChatBaseViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    imManager()->addGroupProfileChangedDelegate(this);
    setBackArrow();
    setRightButton(
        [this](QObject *) { showGroupSettings(); }, QStringLiteral("ic_nav_im_group_about"));
    createChatViewController();
    updateContent();
}

void GroupChatViewController::createChatViewController()
{
    const ui::Size screen = ui::Screen::size();
    // The size comes from the screen, not from this view: a screen 812 points high gives a chat of
    // 748.
    embedChatViewController(ui::Rect(0, 0, screen.width(), screen.height() - 64));
}

void GroupChatViewController::updateContent()
{
    setTitle(_contact->getContactName());
}

void GroupChatViewController::didGroupProfileChanged(const std::shared_ptr<Group> &group)
{
    // Any group's change re-reads the title from this screen's own (possibly fresh) group.
    _contact->replaceGroupIfPeer(group);
    // Must follow the replacement above, or the title would be read from the group held before the
    // change.
    updateContent();
}

void GroupChatViewController::showGroupSettings()
{
    // Ends text entry before leaving, so the keyboard does not stay up over the details screen.
    view()->endEditing(true);
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    ViewControllerManager::ScreenArguments arguments;
    arguments.contactId = _contact->getContactId();
    arguments.contactRole = kGroupContactRole;
    // The group id travels twice, as the number in contactId and as text under "groupId": 42 and
    // "42". Both come from _contact and must stay the same group.
    arguments.options = sys::Dictionary::create(
        {{QStringLiteral("groupId"), QString::number(_contact->getContactId())}});
    nav->pushViewController(ViewControllerManager::makeScreen(kDetailScreen, arguments), true);
}
