/*
 * Adds one event to those the base chat list handles: a tap on the head of a chat cell. The
 * message the event carries leads through the IM manager to its sender, whose settings open on
 * this controller's navigation stack.
 */
#include "chat/MyChatViewController.h"

#include "chat/ZQChatBaseCell.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"

MyChatViewController::MyChatViewController(const ZQChatInfoPtr &chatInfo, QObject *parent)
    : ZQChatViewController(chatInfo, parent)
{ }

void MyChatViewController::zqim_routerEventWithName(
    const QString &eventName, const QVariantMap &userInfo)
{
    ZQChatViewController::zqim_routerEventWithName(eventName, userInfo);
    if (eventName != kZQRouterEventChatCellHeadTapEventName)
        return;
    // A missing key or a value of another type gives a null message, which the check below turns
    // into no action.
    const IMMessagePtr message
        = userInfo.value(UIResponderZQIMChatRouter::kZQRouterEventUserInfoObject)
              .value<IMMessagePtr>();
    ZQIMManager *im = imManager();
    if (!message || !im)
        return;
    // The lookup takes the id together with the role.
    const std::shared_ptr<User> sender = im->getUser(message->sender, message->senderRole);
    if (!sender)
        return;
    // The manager decides by role: teachers and students, the customer service, else nothing
    // (the owner's own avatar included).
    ViewControllerManager::defaultManager()->showContactSettings(
        ZQChatInfo::initWithUser(sender), navigationController());
}
