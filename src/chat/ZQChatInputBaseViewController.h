// The base of the chat input bar and of the panels it shows under its toolbar: it carries the
// chat peer and the delegate the bar and its panels talk through.
#pragma once

#include "chat/ZQChatInputProtocol.h"
#include "chat/core/ZQChatInfo.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QPointer>

class ZQChatInputBaseViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit ZQChatInputBaseViewController(
        const ZQChatInfoPtr &chatInfo, QObject *parent = nullptr);

    const ZQChatInfoPtr &chatInfo() const { return _chatInfo; }

    // Held weakly through `context` (the object whose life the delegate shares).
    ZQChatInputProtocol *delegate() const { return _delegateContext ? _delegate : nullptr; }
    void setDelegate(ZQChatInputProtocol *delegate, QObject *context);

private:
    ZQChatInfoPtr _chatInfo;
    ZQChatInputProtocol *_delegate = nullptr;
    QPointer<QObject> _delegateContext;
};
