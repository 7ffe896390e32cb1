// A page of the sign-up records: the records of one kind with the quick-charge address; a tap
// opens the record's voucher, a row's button the charging screen or the sign-up form.
#pragma once

#include "framework/FilteredListPageViewController.h"

class SignUpListViewController : public FilteredListPageViewController {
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

    // The list and row classes the list settings name.
    static void registerClasses();
    // The empty-list text of a type; null for a type that keeps the settings' text.
    static QString emptyTextForType(const QString &type);

    QString fastPayUrl() const { return _fastPayUrl; }

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;

    // A tap on a record: the voucher, or only a toast for a record awaiting sign-up. Pages push
    // on the records screen's stack, and later screens return to it.
    void showOrderDetail(const sys::Value &record) override;
    // A row's button: the sign-up form (awaiting sign-up) or the charging screen (awaiting
    // payment); nothing for the other kinds.
    void buttonClickWithRecord(const sys::Value &record);

protected:
    QString emptyText() const override { return emptyTextForType(orderType()); }
    void viewDidLoad() override;

private:
    void pushOnRecords(ui::ViewController *screen);

    QString _fastPayUrl = QStringLiteral("");
};
