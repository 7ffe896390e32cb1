// "选择银行卡": the banks that take withdrawals; a chosen one opens the card form.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Decimal.h"
#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>

// Serves as data source and delegate of its own table. The balance is handed over when a bank is
// tapped, so setBalance has to be called before that; a later call does not reach a form already
// open.
class SelectBankViewController final : public BaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("选择银行卡");
    static inline const QString kLoading = QStringLiteral("努力加载中");
    static constexpr double kRowHeight = 44;

    explicit SelectBankViewController(QObject *parent = nullptr);
    ~SelectBankViewController() override;

    const sys::Decimal &balance() const { return _balance; }
    void setBalance(const sys::Decimal &balance) { _balance = balance; }
    // Null until the bank request has succeeded.
    const sys::ArrayPtr &bankList() const { return _bankList; }
    ui::TableView *tableView() const { return _tableView; }

    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Not shown here, just passed through to the card form.
    sys::Decimal _balance;
    // Entries are read by the keys "name", "code" and "icon_url", with an empty text as the
    // fallback.
    sys::ArrayPtr _bankList;
    // Null until viewDidLoad.
    QPointer<ui::TableView> _tableView;
};
