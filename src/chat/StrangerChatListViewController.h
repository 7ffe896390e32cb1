// 陌生人消息: the conversations its opener hands it, with people who are not among the user's
// contacts, in the conversation list's rows; a row opens the one-to-one chat or is swiped away.
#pragma once

#include "framework/BaseViewController.h"
#include "im/service/IMServiceDelegates.h"
#include "ui/TableView.h"

#include <QPointer>

#include <memory>
#include <vector>

class Conversation;

class StrangerChatListViewController final : public BaseViewController,
                                             public IMConversationChangedDelegate,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("陌生人消息");
    static inline const QString kEmptyText = QStringLiteral("暂时没有陌生人消息");

    explicit StrangerChatListViewController(QObject *parent = nullptr);
    ~StrangerChatListViewController() override;

    const std::vector<std::shared_ptr<Conversation>> &strangerConversation() const
    {
        return _strangerConversation;
    }
    void setStrangerConversation(std::vector<std::shared_ptr<Conversation>> conversations);
    ui::TableView *tableView() const { return _tableView; }
    // Reloads the table after a turn of the event loop.
    void reloadData();

    void didConversationDidChanged() override;

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void commitEditingStyle(ui::TableView *tableView, ui::TableViewCell::EditingStyle style,
        const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidAppearFirstHandle() override;

private:
    void applyReload();

    QPointer<ui::TableView> _tableView;
    std::vector<std::shared_ptr<Conversation>> _strangerConversation;
};
