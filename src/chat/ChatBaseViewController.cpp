#include "chat/ChatBaseViewController.h"

#include "chat/MyChatViewController.h"
#include "chat/ZQChatViewController.h"
#include "im/service/ZQIMManager.h"

ChatBaseViewController::ChatBaseViewController(
    qint64 contactId, qint64 contactRole, QObject *parent)
    : BaseViewController(parent)
{
    // A user or group not stored yet comes back empty and is filled in when the IM layer has it.
    ZQIMManager *im = imManager();
    if (contactRole == kGroupContactRole)
        _contact = ZQChatInfo::initWithGroup(im->getGroup(contactId));
    else
        _contact = ZQChatInfo::initWithUser(im->getUser(contactId, contactRole));
}

ChatBaseViewController::~ChatBaseViewController() = default;

ZQIMManager *ChatBaseViewController::imManager()
{
    // The same facade as the embedded list, so that a test's own facade serves both.
    return ZQChatViewController::imManager();
}

ui::ViewController *ChatBaseViewController::childViewControllerForStatusBarHidden() const
{
    return _chatViewController;
}

void ChatBaseViewController::embedChatViewController(const ui::Rect &frame)
{
    if (_chatViewController)
        return;
    auto *chat = new MyChatViewController(_contact);
    _chatViewController = chat;
    addChildViewController(chat);
    view()->addSubview(chat->view());
    view()->setAutoresizesSubviews(false);
    chat->view()->setFrame(frame);
    chat->didMoveToParentViewController(this);
}
