// The pay password's entry for a payment, shown inside the module alert: the six-dot box and
// "忘记密码?", which leads to setting a new password.
#pragma once

#include "pay/screens/ZQPBaseViewController.h"

#include <QPointer>

#include <functional>

class ZQPPasswordView;
namespace ui {
class Button;
class NavigationController;
}  // namespace ui

class ZQPPwdVerifyViewController final : public ZQPBaseViewController {
    Q_OBJECT
public:
    static constexpr double kPasswordHeight = 35;
    static constexpr double kForgetTop = 20;
    static constexpr double kForgetHeight = 20;

    using Callback = std::function<void(const QString &password, ZQPPwdVerifyViewController *)>;

    ZQPPwdVerifyViewController(Callback callback, ui::NavigationController *navi);
    ~ZQPPwdVerifyViewController() override;

    void setCallback(Callback callback) { _callback = std::move(callback); }
    // The height the entry needs inside the alert.
    double viewHeight() const;

    ZQPPasswordView *passwordView();
    ui::Button *forgetPwdButton();
    ui::NavigationController *navi() const;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void forgetPassword();

    Callback _callback;
    ZQPPasswordView *_passwordView = nullptr;
    ui::Button *_forgetPwdButton = nullptr;
    QPointer<ui::NavigationController> _navi;
};
