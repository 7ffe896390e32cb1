// "银行列表": the banks whose cards can be bound, credit banks and debit banks on two tabs; a bank
// whose per-payment limit is below the order's amount is grey and cannot be chosen. Opened for
// viewing (no block) or for choosing a bank.
#pragma once

#include "pay/screens/ZQPBaseViewController.h"
#include "pay/screens/ZQPTabPageScrollView.h"

#include "ui/TableView.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class ZQPBankInfoModel;
class ZQPOrderInfoModel;

class ZQPBankListViewController final : public ZQPBaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ZQPTabPageScrollViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("银行列表");
    static inline const QString kCellId = QStringLiteral("ZQPTableViewCell");
    static constexpr double kRowHeight = 44;

    using SelectCallback = std::function<void(const std::shared_ptr<ZQPBankInfoModel> &)>;
    using BankList = std::vector<std::shared_ptr<ZQPBankInfoModel>>;

    // Builds the screen (its view included); the bank request starts here. The order is set
    // afterwards, before the answer can arrive.
    explicit ZQPBankListViewController(SelectCallback callback);
    ~ZQPBankListViewController() override;

    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo() const { return _orderInfo; }
    void setOrderInfo(const std::shared_ptr<ZQPOrderInfoModel> &order) { _orderInfo = order; }
    bool hasSelectCallback() const { return bool(_selectCallback); }

    ZQPTabPageScrollView *pageView() const { return _pageView; }
    ui::TableView *creditTableView() const { return _creditTableView; }
    ui::TableView *cashTableView() const { return _cashTableView; }
    const BankList &creditBankList() const { return _creditBankList; }
    const BankList &cashBankList() const { return _cashBankList; }

    void reloadTableView();
    const BankList &currentBankListWithTableView(ui::TableView *table) const;
    // Whether the bank's limit covers the order's amount (or is -1).
    [[nodiscard]] bool isAvailable(const ZQPBankInfoModel &bank) const;

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    double heightForHeaderInSection(ui::TableView *, int) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;

private:
    ui::TableView *createTableView();

    SelectCallback _selectCallback;
    std::shared_ptr<ZQPOrderInfoModel> _orderInfo;
    ZQPTabPageScrollView *_pageView = nullptr;
    QPointer<ui::TableView> _creditTableView;
    QPointer<ui::TableView> _cashTableView;
    BankList _creditBankList;
    BankList _cashBankList;
};
