#include "chat/ChatSetup.h"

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
    ZQChatInputMoreViewController::installCouponSender();
}
