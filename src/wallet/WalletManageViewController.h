// "资金管理", the institution's wallet home: the balance, the four income figures and any
// outstanding fine of the wallet overview, with the ways on to the withdrawal (or the card
// binding when no card is bound), the fund records, the help page and the pay password.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/TableView.h"
#include "wallet/WalletManageDataView.h"
#include "wallet/WalletManageHeadView.h"
#include "wallet/WalletManageViewModel.h"

#include <QPointer>

class WalletManageViewController final : public BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("WalletManageViewController");
    static inline const QString kTitle = QStringLiteral("资金管理");
    static inline const QString kQueryScreen = QStringLiteral("WalletQueryViewController");
    static inline const QString kHelpPathFormat = QStringLiteral("%@/org/cashHelp");
    static inline const QString kPasswordRowTitle = QStringLiteral("支付密码设置");
    static inline const QString kClickEvent = QStringLiteral("sy_zijinguanli_click");
    static inline const QString kCashLabel = QStringLiteral("提现");
    static inline const QString kQueryLabel = QStringLiteral("查询");
    static inline const QString kNoBalance = QStringLiteral("余额不足，无法提现");
    static inline const QString kNoDrawsLeft = QStringLiteral("提现次数已用完，无法提现");
    static inline const QString kHeadCellId = QStringLiteral("WalletHeadUITableViewCell");
    static inline const QString kDataCellId = QStringLiteral("WalletDataUITableViewCell");
    static inline const QString kItemCellId = QStringLiteral("WalletItemUITableViewCell");
    static constexpr double kFooterHeight = 20;
    static constexpr double kItemRowHeight = 44;

    // What the withdraw button leads to, in the order the checks run.
    enum class WithdrawStep { NoBalance, NoDrawsLeft, Cash, SelectBank };
    static WithdrawStep withdrawStep(const WalletManageViewModel &model);

    // Sets the payment module up and shows the cached overview at once.
    explicit WalletManageViewController(QObject *parent = nullptr);
    ~WalletManageViewController() override;

    WalletManageViewModel *viewModel() const { return _viewModel; }
    ui::TableView *tableView() const { return _tableView; }
    WalletManageHeadView *headView() const { return _headView; }
    WalletManageDataView *dataView() const { return _dataView; }

    void handleViewData();
    void detailBtnAction();
    void gotoSetPassWordAction();
    void cashBtnAction();
    void cashDetailBtnAction();
    void oweDetailBtnAction();

    int numberOfSectionsInTableView(ui::TableView *) override { return 3; }
    int numberOfRowsInSection(ui::TableView *, int) override { return 1; }
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForFooterInSection(ui::TableView *, int) override { return kFooterHeight; }
    ui::View *viewForFooterInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void bindViewModel();
    void requestStateChanged(quint64 state);
    void pushWebPage(const QString &url);

    QPointer<WalletManageViewModel> _viewModel;
    QPointer<ui::TableView> _tableView;
    QPointer<WalletManageHeadView> _headView;
    QPointer<WalletManageDataView> _dataView;
};
