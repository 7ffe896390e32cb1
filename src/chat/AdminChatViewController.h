// The system-message conversation: the platform's notices shown like a chat with the system
// secretary, oldest at the top and newest at the bottom, older pages pulled in from the top.
// A notice can open the certification screen, or a page given by a link in the app's own
// scheme. The secretary's unread count is reset as the notices are read.
#pragma once

#include "chat/AdminChatTableViewCell.h"
#include "chat/core/SystemMessageList.h"
#include "framework/BaseViewController.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"

#include <QPointer>

#include <memory>

class User;

class AdminChatViewController final : public BaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kLoadingText = QStringLiteral("正在请求...");
    static inline const QString kEmptyText = QStringLiteral("暂无历史消息");
    // The review link of a review notice ("nuvoorg://open?a=comment_list") opens the review
    // list here, as the same link opens it from outside the app.
    static inline const QString kCommentListAction = QStringLiteral("comment_list");
    static inline const QString kCommentListScreen
        = QStringLiteral("BaseCommentListViewController");
    static inline const QString kCertificationScreen
        = QStringLiteral("CertificateOrganizationViewController");

    explicit AdminChatViewController(QObject *parent = nullptr);
    ~AdminChatViewController() override;

    ui::TableView *tableView() const { return _tableView; }
    SystemMessageList *messageList() const { return _messageList; }
    const sys::ArrayPtr &list() const { return _list; }
    const std::shared_ptr<User> &contact() const { return _contact; }
    // The pull control while it is on the table; null after a load found no more pages.
    ui::RefreshHeader *pullRefreshView() const { return _pullRefreshView; }
    // The message a row shows (newest at the bottom).
    sys::Value messageAtRow(int row) const;

    // The page a notice opens: the certification screen for kinds 1 and 2, else the "url" of an
    // "ext_url" in the app's own scheme; nothing otherwise. Answers the screen pushed, if any.
    ui::ViewController *openMessage(const sys::Value &message);
    void loadMoreMessages();
    void scrollViewToBottom(bool animated);
    void resetUnReadNum();

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void addPullRefreshView();
    void removePullRefreshView();
    void updateEmptyState();
    void takeList();

    QPointer<ui::TableView> _tableView;
    QPointer<SystemMessageList> _messageList;
    sys::ArrayPtr _list = sys::Array::create();
    std::shared_ptr<User> _contact;
    QPointer<ui::RefreshHeader> _pullRefreshView;
    // Measures row heights; one per screen.
    std::unique_ptr<AdminChatTableViewCell> _prototypeCell;
};
