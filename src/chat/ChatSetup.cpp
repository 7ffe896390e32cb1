#include "chat/ChatSetup.h"

#include "chat/AdminChatViewController.h"
#include "chat/ChatNoticeActions.h"
#include "chat/GroupChatViewController.h"
#include "chat/IMToast.h"
#include "chat/MessageListViewController.h"
#include "chat/SingleChatViewController.h"
#include "chat/StrangerChatListViewController.h"
#include "chat/ZQAutoReplyViewController.h"
#include "chat/ZQChatInputMoreViewController.h"
#include "chat/ZQChatViewController.h"
#include "chat/ZQFastReplyViewController.h"
#include "chat/ZQMsgPlaySound.h"
#include "framework/ZQClassRegistry.h"
#include "shell/ShellInterfaces.h"
#include "shell/ViewControllerManager.h"

namespace {

// The shell's new-message sound is the chat's.
class ChatSetupNewMessageSound final : public NewMessageSoundInterface {
public:
    void playNewMessageSound() override { ZQMsgPlaySound::playSound(); }
};

ui::ViewController *chatSetupSingleChat(const ViewControllerManager::ScreenArguments &a)
{
    return new SingleChatViewController(a.contactId, a.contactRole);
}

ui::ViewController *chatSetupGroupChat(const ViewControllerManager::ScreenArguments &a)
{
    return new GroupChatViewController(a.contactId);
}

void chatSetupShowNotice(const QString &text, ui::View *view, double seconds)
{
    IMToast::showThenHidden(text, view, seconds);
}

}  // namespace

void ChatSetup::install()
{
    ZQClassRegistry::registerScreen(
        QStringLiteral("ZQAutoReplyViewController"), [] { return new ZQAutoReplyViewController; });
    ZQClassRegistry::registerScreen(
        QStringLiteral("ZQFastReplyViewController"), [] { return new ZQFastReplyViewController; });
    ZQClassRegistry::registerScreen(
        QStringLiteral("MessageListViewController"), [] { return new MessageListViewController; });
    ZQClassRegistry::registerScreen(
        QStringLiteral("AdminChatViewController"), [] { return new AdminChatViewController; });
    ZQClassRegistry::registerScreen(QStringLiteral("StrangerChatListViewController"),
        [] { return new StrangerChatListViewController; });
    ZQChatInputMoreViewController::installCouponSender();
    // The chats take a contact id and role, so they are made through the shell's openers.
    ViewControllerManager::setScreenFactory(
        QStringLiteral("SingleChatViewController"), chatSetupSingleChat);
    ViewControllerManager::setScreenFactory(
        QStringLiteral("GroupChatViewController"), chatSetupGroupChat);
    ZQChatViewController::setNoticePresenter(chatSetupShowNotice);
    static ChatSetupNewMessageSound sound;
    NewMessageSoundInterface::setShared(&sound);
    ChatNoticeActions::install();
}
