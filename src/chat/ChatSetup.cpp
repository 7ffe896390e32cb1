/*
 * Hands factories, callbacks and one sound object to static registration points, and control comes
 * back here when a screen is asked for by name, a notice has to be shown or a message sound is
 * due. Five factories ignore the arguments they get, while the single and group chats take their
 * peer from them. The factories and the notice callback capture nothing and the sound object is
 * static, so none of them depends on an object that may go away.
 */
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
#include "chat/core/StudentSourceListInterface.h"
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
    // The role in the arguments is dropped: the constructor's default, kGroupContactRole, applies
    // whatever the caller filled in.
    return new GroupChatViewController(a.contactId);
}

void chatSetupShowNotice(const QString &text, ui::View *view, double seconds)
{
    // The toast that IMToast answers is ignored here, which fits the presenter's signature without
    // a result.
    IMToast::showThenHidden(text, view, seconds);
}

}  // namespace

void ChatSetup::install()
{
    using Arguments = ViewControllerManager::ScreenArguments;
    // The name is the key under which callers ask for the screen, and the compiler does not tie it
    // to the class: renaming one means changing the string as well.
    ViewControllerManager::setScreenFactory(QStringLiteral("ZQAutoReplyViewController"),
        [](const Arguments &) { return new ZQAutoReplyViewController; });
    ViewControllerManager::setScreenFactory(QStringLiteral("ZQFastReplyViewController"),
        [](const Arguments &) { return new ZQFastReplyViewController; });
    ViewControllerManager::setScreenFactory(QStringLiteral("MessageListViewController"),
        [](const Arguments &) { return new MessageListViewController; });
    ViewControllerManager::setScreenFactory(QStringLiteral("AdminChatViewController"),
        [](const Arguments &) { return new AdminChatViewController; });
    ViewControllerManager::setScreenFactory(QStringLiteral("StrangerChatListViewController"),
        [](const Arguments &) { return new StrangerChatListViewController; });
    ViewControllerManager::setScreenFactory(
        QStringLiteral("SingleChatViewController"), chatSetupSingleChat);
    ViewControllerManager::setScreenFactory(
        QStringLiteral("GroupChatViewController"), chatSetupGroupChat);
    // These screens are listed by name only. GroupChatViewController::kDetailScreen, for one, is
    // what the group chat passes to makeScreen, and this function sets no factory for it.
    ViewControllerManager::addOpenedScreens({MessageListViewController::kContactListScreen,
        QString::fromLatin1(StudentSourceListInterface::kScreenName),
        AdminChatViewController::kCertificationScreen, GroupChatViewController::kDetailScreen});
    ViewControllerManager::addTestPanelScreen(
        StrangerChatListViewController::kTitle, QStringLiteral("StrangerChatListViewController"));

    ZQChatInputMoreViewController::installCouponSender();
    ZQChatViewController::setNoticePresenter(chatSetupShowNotice);
    // Static because setShared takes a bare pointer: a plain local would be gone once install
    // returns.
    static ChatSetupNewMessageSound sound;
    NewMessageSoundInterface::setShared(&sound);
    ChatNoticeActions::install();
}
