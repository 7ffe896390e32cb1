// A page of the institution orders: the service orders of one status; a tap opens the order in
// the order centre's web page.
#pragma once

#include "framework/FilteredListPageViewController.h"

class OrderListViewController : public FilteredListPageViewController {
    Q_OBJECT
public:
    static inline const QString kSettingsName = QStringLiteral("订单列表");
    static inline const QString kDetailTitle = QStringLiteral("订单详情");

    explicit OrderListViewController(QObject *parent = nullptr);

    // The list and row classes the list settings name.
    static void registerClasses();
    // The empty-page text of a status; null for a status that keeps the page's text.
    static QString emptyTextForType(const QString &type);

    // Opens the order-centre page of the order on the orders screen's stack; from then on this
    // page keeps its rows when shown again.
    void showOrderDetail(const sys::Value &order) override;

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;

protected:
    QString emptyText() const override { return emptyTextForType(orderType()); }
    void viewDidLoad() override;
};
