// The group chat screen: the group's name as title and a button to the group's details.
#pragma once

#include "chat/ChatBaseViewController.h"
#include "im/service/IMServiceDelegates.h"

class GroupChatViewController final : public ChatBaseViewController,
                                      public IMGroupProfileChangedDelegate {
    Q_OBJECT
public:
    // The group's details, opened by name from the title bar.
    static inline const QString kDetailScreen = QStringLiteral("GroupDetailViewController");

    explicit GroupChatViewController(
        qint64 groupId, qint64 contactRole = kGroupContactRole, QObject *parent = nullptr);

    void showGroupSettings();
    void updateContent();
    void createChatViewController();
    void didGroupProfileChanged(const std::shared_ptr<Group> &group) override;

protected:
    void viewDidLoad() override;
};
