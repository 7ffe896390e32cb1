/*
 * Keeps the chat peer and the delegate pair; a null delegate also drops its context, so the getter
 * answers null.
 */
#include "chat/ZQChatInputBaseViewController.h"

ZQChatInputBaseViewController::ZQChatInputBaseViewController(
    const ZQChatInfoPtr &chatInfo, QObject *parent)
    : ui::ViewController(parent), _chatInfo(chatInfo)
{ }

void ZQChatInputBaseViewController::setDelegate(ZQChatInputProtocol *delegate, QObject *context)
{
    _delegate = delegate;
    _delegateContext = delegate ? context : nullptr;
}
