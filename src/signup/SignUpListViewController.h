// A page of the sign-up records: the records of one kind with the quick-charge address; a tap
// opens the record's voucher, a row's button the charging screen or the sign-up form.
#pragma once

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/ZQListDataViewController.h"

#include <QPointer>

class SignUpListViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kSettingsName = QStringLiteral("报名列表");
    static inline const QString kFastPayFailed = QStringLiteral("获取快速收费地址失败：%@");
    static inline const QString kAwaitingSignUpToast = QStringLiteral("待报名");
    static inline const QString kVoucherScreen = QStringLiteral("SignUpSuccessViewController");
    static inline const QString kFormScreen = QStringLiteral("SignUpViewController");
    static inline const QString kChargeScreen = QStringLiteral("ChargeViewController");
    static inline const QString kSearchEmptyText = QStringLiteral("当前还没有报名记录");

    explicit SignUpListViewController(QObject *parent = nullptr);
    ~SignUpListViewController() override;

    // The list and row classes the list settings name.
    static void registerClasses();
    // The empty-list text of a type; null for a type that keeps the settings' text.
    static QString emptyTextForType(const QString &type);

    // The records screen: pages push on its stack and later screens return to it.
    ui::ViewController *controller() const { return _controller; }
    void setController(ui::ViewController *controller) { _controller = controller; }
    QString orderType() const { return _orderType; }
    // Also the list's type, which shows that type's cached first page.
    void setOrderType(const QString &type);
    QString fastPayUrl() const { return _fastPayUrl; }
    // The last event of the list: its error code (0 for none) and message.
    qint64 lastError() const { return _lastError; }
    QString lastErrorMessage() const { return _lastErrorMessage; }

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    void dataEvent(ZQData *data, qint64 error, qint64 ope, const QString &error_message,
        const sys::Value &params) override;

    // A tap on a record: the voucher, or only a toast for a record awaiting sign-up.
    void showOrderDetail(const sys::Value &record);
    // A row's button: the sign-up form (awaiting sign-up) or the charging screen (awaiting
    // payment); nothing for the other kinds.
    void buttonClickWithRecord(const sys::Value &record);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void pushOnRecords(ui::ViewController *screen);

    QPointer<ui::ViewController> _controller;
    QString _orderType = QStringLiteral("");
    QString _fastPayUrl = QStringLiteral("");
    qint64 _lastError = 0;
    QString _lastErrorMessage;
    // A sign-up changed while the page was off screen.
    bool _changedMeanwhile = false;
};
