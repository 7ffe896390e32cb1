// "设置支付密码": the account's mobile checked by an SMS code, then the new pay password typed
// twice on the next screen and saved with that code.
#pragma once

#include "pay/screens/ZQPTableViewController.h"
#include "pay/screens/ZQPTimeDownButton.h"
#include "pay/screens/ZQPViewControllerBackProtocol.h"

class ZQPPwdInputCodeViewController;
class ZQPTableViewButtonFooterView;
class ZQPTextFieldTableViewCell;
namespace ui {
class Label;
class TextField;
}  // namespace ui

// One object serves as table screen, countdown button delegate and holder of the back callback, so
// it has to outlive the button and the table that call into it.
class ZQPPwdSettingViewController final : public ZQPTableViewController,
                                          public ZQPTimeDownButtonDelegate,
                                          public ZQPViewControllerBackProtocol {
    Q_OBJECT
public:
    static inline const QString kHeaderText = QStringLiteral("为了您的资金安全，需要先验证手机号");
    static inline const QString kCodeButtonTitle = QStringLiteral("获取验证码");
    static inline const QString kNextTitle = QStringLiteral("下一步");
    static inline const QString kCodePlaceholder = QStringLiteral("请输入短信验证码");
    static inline const QString kPasswordWrongText = QStringLiteral("支付密码输入有误，请检查");
    static inline const QString kCellId = QStringLiteral("ZQPTextFieldTableViewCell");
    static constexpr double kHudOffset = -40;
    // "下一步" is enabled only for a code longer than this.
    static constexpr int kShortestCodeLength = 3;

    explicit ZQPPwdSettingViewController(QObject *parent = nullptr);
    ~ZQPPwdSettingViewController() override;

    BackCallback zqp_backCallback() const override { return _backCallback; }
    // The callback is taken by value and moved in, so a later call replaces the earlier one and an
    // empty callback clears it.
    void setZqp_backCallback(BackCallback callback) override
    {
        _backCallback = std::move(callback);
    }

    ZQPTimeDownButton *timeButton();
    ui::Label *phoneLabel();
    // The code field and "下一步"; none before the table made them.
    ui::TextField *codeField() const;
    ui::Button *nextButton() const;

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void makeHeader();
    void makeFooter();
    void showMaskedMobile();
    void sendCode();
    void codeDidChange();
    void nextStep();
    // The SMS code travels beside the password because the save needs both, and the code was typed
    // on this screen while the password comes from the next one.
    void savePassword(
        ZQPPwdInputCodeViewController *screen, const QString &password, const QString &verifyCode);

    BackCallback _backCallback;
    // A plain pointer that starts null and, unlike the QPointer fields below, is not reset when
    // the object it points to is destroyed.
    ZQPTimeDownButton *_timeButton = nullptr;
    ui::Label *_phoneLabel = nullptr;
    // The cell and the footer exist only after the table has made them and may be destroyed before
    // this screen. QPointer then reads null, so test both before each use.
    QPointer<ZQPTextFieldTableViewCell> _codeCell;
    QPointer<ZQPTableViewButtonFooterView> _footer;
};
