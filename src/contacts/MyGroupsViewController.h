// "群组": the IM groups the account belongs to, read again whenever the facade reports changed
// contacts (a group left or disbanded elsewhere, a contact sync).
#pragma once

#include "contacts/MyContactsViewController.h"
#include "im/service/IMServiceDelegates.h"

class MyGroupsViewController final : public MyContactsViewController,
                                     public IMContactsChangedDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("群组");
    static inline const QString kEmptyText = QStringLiteral("暂无群组");
    static inline const QString kAvatarPlaceholder = QStringLiteral("ic_group_default");

    explicit MyGroupsViewController(QObject *parent = nullptr);

    const QList<sys::Value> &groupList() const { return contacts(); }
    void reloadMyGroups() { reloadList(); }
    void didMyContactsChanged() override;

protected:
    void viewDidLoad() override;
    std::function<QList<sys::Value>()> listReader() const override;
    void showRow(ContactListTableViewCell *cell, const ZQContactInfoProtocol &contact) override;
    void openChat(const ZQContactInfoProtocol &contact) override;
};
