// The chat message list the chat screens embed: a tap on a sender's avatar opens that
// contact's settings.
#pragma once

#include "chat/ZQChatViewController.h"

class MyChatViewController final : public ZQChatViewController {
    Q_OBJECT
public:
    explicit MyChatViewController(const ZQChatInfoPtr &chatInfo, QObject *parent = nullptr);

    void zqim_routerEventWithName(const QString &eventName, const QVariantMap &userInfo) override;
};
