// The base of the screens that show one chat: turns a contact id and role into the chat peer
// and embeds one chat message list as a child screen.
#pragma once

#include "chat/core/ZQChatInfo.h"
#include "framework/BaseViewController.h"

#include <QPointer>

class MyChatViewController;
class ZQIMManager;

class ChatBaseViewController : public BaseViewController {
    Q_OBJECT
    // What the shell's message-action opener compares with the action's user or group.
    Q_PROPERTY(qint64 contactId READ contactId)
public:
    // Callers pass this role for a group.
    static constexpr qint64 kGroupContactRole = 1001;
    // The platform's customer service: its chat keeps the warning bar and has no settings.
    static constexpr qint64 kCustomerServiceRole = 7;

    // initWithContactId:contactRole:
    ChatBaseViewController(qint64 contactId, qint64 contactRole, QObject *parent = nullptr);
    ~ChatBaseViewController() override;

    // Always a ZQChatInfo, made at creation.
    const ZQChatInfoPtr &contact() const { return _contact; }
    qint64 contactId() const { return _contact->getContactId(); }
    MyChatViewController *chatViewController() const { return _chatViewController; }
    ui::ViewController *childViewControllerForStatusBarHidden() const;

protected:
    static ZQIMManager *imManager();
    // Makes the embedded list once, as a child screen with the given frame.
    void embedChatViewController(const ui::Rect &frame);

    ZQChatInfoPtr _contact;
    QPointer<MyChatViewController> _chatViewController;
};
