// The study-coin checkout's table: the order priced in coins, the coin balance, and one button
// that pays with coins or, when the balance is short, recharges; reported by action string.
#pragma once

#include "pay/screens/ZQPTableViewBaseHelper.h"

#include <memory>

class ZQPPayInfoModel;
class ZQPSystemNoticeModel;

class ZQPOrderTableViewStudyCoinHelper final : public ZQPTableViewBaseHelper {
    Q_OBJECT
public:
    static inline const QString kPayAction = QStringLiteral("ZQP_Study_Coin_Pay_Action");
    static inline const QString kRechargeAction = QStringLiteral("ZQP_Study_Coin_Recharge_Action");
    static inline const QString kCellId = QStringLiteral("tableViewCell");
    static inline const QString kShortText = QStringLiteral("    余额不足");
    // In its place when the balance or the coin price could not be read.
    static inline const QString kUnreadableNote = QStringLiteral("金额读取失败");
    static constexpr double kCoinAccountRowHeight = 44;

    explicit ZQPOrderTableViewStudyCoinHelper(ui::TableView *tableView, QObject *parent = nullptr);
    ~ZQPOrderTableViewStudyCoinHelper() override;

    const std::shared_ptr<ZQPPayInfoModel> &payModel() const { return _payModel; }
    bool tryStudyCoinPay() const { return _tryStudyCoinPay; }
    void setModel(const std::shared_ptr<ZQPPayInfoModel> &payModel, bool tryStudyCoinPay);
    // A new footer with its button titled and wired for the balance, then a reload.
    void reloadData();
    const std::shared_ptr<ZQPSystemNoticeModel> &noticeModel() const { return _noticeModel; }
    void setNoticeModel(const std::shared_ptr<ZQPSystemNoticeModel> &noticeModel);
    void closeNoticeAction();

    void payAction();
    void rechargeAction();
    // The account's coins cover the order's coin price (an equal balance is enough); exact.
    [[nodiscard]] bool coinBalanceEnough() const;

    int numberOfSectionsInTableView(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

private:
    void report(const QString &action) const;

    std::shared_ptr<ZQPPayInfoModel> _payModel;
    std::shared_ptr<ZQPSystemNoticeModel> _noticeModel;
    bool _tryStudyCoinPay = false;
};
