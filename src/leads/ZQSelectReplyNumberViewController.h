// The picker of the own phone for a call-back: one row per phone of the institution (the
// owner's first, then the customer-service phones); "确定" asks for a virtual number for the
// chosen phone and shows it in the call-back alert.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/CusAlertView.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/TableView.h"

#include <QPointer>

class ZQSelectReplyNumberViewController final : public BaseViewController,
                                                public ui::TableViewDataSource,
                                                public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("回呼学生");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kPrivacyNotice
        = QStringLiteral("平台为了保护学生隐私，暂不提供学生真实号码，请通过拨打我们提供的虚拟号码"
                         "联系学生，多谢！");
    static inline const QString kChooseNumberText = QStringLiteral("请选择用来拨打虚拟电话的号码");
    static inline const QString kOwnerPhoneName = QStringLiteral("机构负责人电话");
    static inline const QString kServicePhoneName = QStringLiteral("机构客服电话");
    static inline const QString kConfirmTitle = QStringLiteral("确定");
    static inline const QString kGotItTitle = QStringLiteral("知道了");
    static constexpr double kRowHeight = 72;
    static constexpr double kFooterHeight = 64;

    explicit ZQSelectReplyNumberViewController(QObject *parent = nullptr);
    ~ZQSelectReplyNumberViewController() override;

    QString key() const { return _key; }
    void setKey(const QString &key) { _key = key; }
    // The own numbers, one row each.
    sys::ArrayPtr phoneNumArray() const { return _phoneNumArray; }
    void setPhoneNumArray(const sys::ArrayPtr &numbers);
    qint64 selectedIndex() const { return _selectedIndex; }

    ui::TableView *tableView() const { return _tableView; }
    ui::View *headerView() const { return _headerView; }
    ui::View *footerView() const { return _footerView; }
    ui::Button *confirmButton() const { return _confirmButton; }
    // The call-back alert while it shows.
    CusAlertView *alert() const { return _alert; }

    // "确定": asks to choose first, else the virtual number for the chosen phone.
    void confirm();

    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    void buildHeaderView();
    void buildFooterView();
    void close();

    QString _key;
    sys::ArrayPtr _phoneNumArray;
    qint64 _selectedIndex = -1;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::View> _headerView;
    QPointer<ui::View> _footerView;
    QPointer<ui::Button> _confirmButton;
    QPointer<CusAlertView> _alert;
};
