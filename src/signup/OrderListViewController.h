// A page of the institution orders: the service orders of one status; a tap opens the order in
// the order centre's web page.
#pragma once

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/ZQListDataViewController.h"

#include <QPointer>

class OrderListViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kSettingsName = QStringLiteral("订单列表");
    static inline const QString kDetailTitle = QStringLiteral("订单详情");

    explicit OrderListViewController(QObject *parent = nullptr);
    ~OrderListViewController() override;

    // The list and row classes the list settings name.
    static void registerClasses();
    // The empty-page text of a status; null for a status that keeps the page's text.
    static QString emptyTextForType(const QString &type);

    // The orders screen: the detail page goes on its stack.
    ui::ViewController *controller() const { return _controller; }
    void setController(ui::ViewController *controller) { _controller = controller; }
    QString orderType() const { return _orderType; }
    // Also the list's status, which shows that status's cached first page.
    void setOrderType(const QString &type);
    // The last event of the list: its error code (0 for none) and message.
    qint64 lastError() const { return _lastError; }
    QString lastErrorMessage() const { return _lastErrorMessage; }

    // Opens the order-centre page of the order on the screen's stack; from then on this page
    // keeps its rows when shown again.
    void showOrderDetail(const sys::Value &order);

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    void dataEvent(ZQData *data, qint64 error, qint64 ope, const QString &error_message,
        const sys::Value &params) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<ui::ViewController> _controller;
    QString _orderType = QStringLiteral("");
    qint64 _lastError = 0;
    QString _lastErrorMessage;
};
