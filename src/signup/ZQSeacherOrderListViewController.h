// The order search list: the institution's order-info orders twenty at a time, behind five
// status tabs and the navigation bar's search bar (course type and keyword); a row opens the
// order's detail.
#pragma once

#include "api/ZQOrderModel.h"
#include "framework/SearchListViewController.h"
#include "sys/Value.h"

#include <QList>

class ZQSeacherOrderListViewController final : public SearchListViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ZQSeacherOrderListViewController");
    // The debug test panel's row.
    static inline const QString kTestPanelTitle = QStringLiteral("订单查询");
    static inline const QString kEmptyText = QStringLiteral("没有可以显示的订单");
    static inline const QString kPlaceholder = QStringLiteral("课程名称/订单号/学生姓名/手机号");
    // The "id" of the tab that asks for every status.
    static constexpr qint64 kAllStatuses = 200;

    explicit ZQSeacherOrderListViewController(QObject *parent = nullptr);

    // The tabs: dictionaries of "id" and "value".
    sys::ArrayPtr catagreyArrray() const { return _catagreyArrray; }
    int catagreySelectIndex() const { return selectedTab(); }
    const QList<ZQOrderModelPtr> &orderList() const { return _orderList; }

    // ui::TableViewDataSource, ui::TableViewDelegate
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    void registerRows(ui::TableView *table) override;
    void takeRows(const sys::Value &result, bool replace) override;
    int rowCount() const override { return int(_orderList.size()); }
    ui::ViewController *historyNavigation(ui::ViewController *history) override;

private:
    static QList<Tab> statusTabs();

    sys::ArrayPtr _catagreyArrray;
    QList<ZQOrderModelPtr> _orderList;
};
