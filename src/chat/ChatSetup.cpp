#include "chat/ChatSetup.h"

#include "chat/ZQFastReplyViewController.h"
#include "framework/ZQClassRegistry.h"

void ChatSetup::install()
{
    ZQClassRegistry::registerScreen(
        QStringLiteral("ZQFastReplyViewController"), [] { return new ZQFastReplyViewController; });
}
