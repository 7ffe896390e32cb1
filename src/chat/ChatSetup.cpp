#include "chat/ChatSetup.h"

#include "chat/AdminChatViewController.h"
#include "chat/MessageListViewController.h"
#include "chat/StrangerChatListViewController.h"
#include "chat/ZQAutoReplyViewController.h"
#include "chat/ZQChatInputMoreViewController.h"
#include "chat/ZQFastReplyViewController.h"
#include "framework/ZQClassRegistry.h"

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
}
