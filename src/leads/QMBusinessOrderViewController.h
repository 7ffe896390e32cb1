// The 推荐生源 screen: the orders the platform dispatches to the institution, one full-screen
// card at a time under its countdown (accept, abandon or let it run out), and once none is
// pending the received orders, page by page, with the free three-way call and the chat with
// each student.
#pragma once

#include "framework/BaseViewController.h"
#include "leads/QMBusinessOrderDescribeView.h"
#include "leads/QMCreateCourseCertificationView.h"
#include "leads/QMOrderEmptyView.h"
#include "leads/QMOrderInfoModel.h"
#include "leads/QMOrderView.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>

#include <memory>

namespace sys {
struct Error;
}

namespace ui {
class Button;
class NavigationController;
class RefreshFooter;
class RefreshHeader;
}  // namespace ui

class CusAlertView;
class QMBusinessTableViewCell;

class QMBusinessOrderViewController final : public BaseViewController,
                                            public QMOrderViewDelegate,
                                            public QMOrderEmptyViewDelegate,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("QMBusinessOrderViewController");
    static inline const QString kTitle = QStringLiteral("推荐生源");
    // The membership page the VIP tip opens, by name.
    static inline const QString kVipScreen = QStringLiteral("WebPageViewController");
    static inline const QString kHelpImageName = QStringLiteral("ic_help");
    // Standard defaults: how often the membership tip bar was closed, as decimal text.
    static inline const QString kTimesOfClosePromptViewKey
        = QStringLiteral("TimesOfClosePromptView");
    static inline const QString kPromptText = QStringLiteral("开通会员，可优先获得生源推荐");
    static inline const QString kOpenVipTitle = QStringLiteral("去开通");
    static inline const QString kNoticeTitle = QStringLiteral("温馨提示");
    static inline const QString kNoticeAbandonTitle = QStringLiteral("放弃接单");
    static inline const QString kNoticeAcceptTitle = QStringLiteral("确认接单");
    static inline const QString kAbandonQuestion
        = QStringLiteral("确认要放弃该生源吗？放弃意味着您将损失一笔潜在的收益，请三思哦");
    static inline const QString kAbandonTitle = QStringLiteral("放弃");
    static inline const QString kKeepTitle = QStringLiteral("不放弃");
    static inline const QString kCallText = QStringLiteral("即将为您免费接通该学生\n请留意来电");
    static inline const QString kCallImageName = QStringLiteral("img_tuijian_calling");
    static inline const QString kCallCancelTitle = QStringLiteral("取消");
    static inline const QString kCallConfirmTitle = QStringLiteral("确认拨打");
    // The server's answer for an order that is no longer pending.
    static constexpr qint64 kOrderGoneCode = 8801;
    static constexpr int kPhoneTagStride = 5000;
    static constexpr qint64 kAbandonType = 5;
    static constexpr qint64 kStudentRole = 2;
    static constexpr double kRemoveSeconds = 1.0;
    enum OperationType { kSlideRight = 1, kSlideLeft = 2 };

    explicit QMBusinessOrderViewController(QObject *parent = nullptr);
    ~QMBusinessOrderViewController() override;

    // Pending orders.
    void requestOpportunityOrderList();
    void addWattingOrderView();
    void showExtraInfo(const QMOrderInfoModelPtr &order);
    void networkReviceOrderWithOrderModel(const QMOrderInfoModelPtr &order);
    void abandonOrderReuqestWith(const QMOrderInfoModelPtr &order, qint64 operationType);
    // Takes the order out of the waiting list and, when its card is the one on show, slides the
    // card off (1 right, 2 left) and shows the next.
    void removeProcessedOrederViewWith(const QMOrderInfoModelPtr &order, int operationType);

    // QMOrderViewDelegate.
    void receivedOrderWithOrderView(
        QMOrderView *orderView, const QMOrderInfoModelPtr &orderInfoModel) override;
    void abandonOederWithOrderView(
        QMOrderView *orderView, const QMOrderInfoModelPtr &orderInfoModel) override;
    void autoAbandonOrderWithOederView(
        QMOrderView *orderView, const QMOrderInfoModelPtr &orderInfoModel) override;

    // Received orders.
    void loadData();
    void doReloadData();
    void addPromptView();
    void phoneNumberButtonClicked(ui::Button *sender);
    void imButtonClicked(ui::Button *sender);
    void detailNavBarItem();
    void settingVipButton();
    void openVip();

    // QMOrderEmptyViewDelegate.
    void orderEmptyView(QMOrderEmptyView *emptyView, quint64 type) override;

    // Table.
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *tableView, int section) override;
    double heightForFooterInSection(ui::TableView *tableView, int section) override;

    // The row an order's phone button stands for (tag / 5000), -1 outside the list.
    int rowForPhoneButton(const ui::Button *button) const;

    ui::TableView *tableView();
    QMOrderView *orderView() const { return _orderView; }
    QMOrderEmptyView *emptyView() const { return _emptyView; }
    QMCreateCourseCertificationView *upsidePromptView() const { return _upsidePromptView; }
    QMBusinessOrderDescribeView *orderDescribeView() const { return _orderDescribeView; }
    ui::RefreshHeader *refreshHeader() const { return _header; }
    ui::RefreshFooter *refreshFooter() const { return _footer; }
    const QList<QMOrderInfoModelPtr> &wattingAcceptArray() const { return _wattingAcceptArray; }
    const QList<QMOrderInfoModelPtr> &orderArray() const { return _orderArray; }
    QString dialogText() const { return _dialogText; }
    quint64 vipType() const { return _vipType; }
    qint64 currentPage() const { return _currentPage; }
    qint64 currentRequestID() const { return _currentRequestID; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // The server's message of a failed request.
    static QString errorText(const sys::Error &error);
    void requestListPage(qint64 page);
    void showEmptyView();
    void openChatWithOrder(const QMOrderInfoModelPtr &order);
    void showRetryableList();
    void endRefreshing();
    // While an accept or abandon request runs, its card stops counting and takes no taps.
    void setOrderBusy(const QMOrderInfoModelPtr &order, bool busy);
    void orderRequestFailed(const QMOrderInfoModelPtr &order, const sys::Error &error);
    void closeDescribeView();
    ui::View *noticeContentView() const;
    ui::View *callContentView() const;

    ui::TableView *_tableView = nullptr;
    QPointer<QMOrderView> _orderView;
    QPointer<QMOrderEmptyView> _emptyView;
    QPointer<QMCreateCourseCertificationView> _upsidePromptView;
    bool _promptViewAdded = false;
    QPointer<QMBusinessOrderDescribeView> _orderDescribeView;
    ui::RefreshHeader *_header = nullptr;
    ui::RefreshFooter *_footer = nullptr;
    QList<QMOrderInfoModelPtr> _wattingAcceptArray;
    QList<QMOrderInfoModelPtr> _orderArray;
    QMOrderInfoModelPtr _busyOrder;
    // Asked for row heights only, never shown.
    std::unique_ptr<QMBusinessTableViewCell> _sizingCell;
    QString _dialogText;
    quint64 _vipType = 0;
    qint64 _currentPage = 0;
    qint64 _currentRequestID = 0;
};
