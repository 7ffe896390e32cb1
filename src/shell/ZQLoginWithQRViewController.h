// Asks the signed-in user to confirm or refuse a desktop sign-in whose QR code the scanner just
// read, and tells the server the answer; the scanner presents it in a navigation stack of its
// own.
#pragma once

#include "framework/BaseViewController.h"

#include <QPointer>

namespace ui {
class Button;
class View;
}  // namespace ui

class ZQLoginWithQRViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("扫码登录");
    static inline const QString kLoginTitle = QStringLiteral("确认登录");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kHeadline = QStringLiteral("Orbilo机构用户登录确认");
    static inline const QString kSafetyHint = QStringLiteral("为保障账户安全，请确保是本人操作");
    static inline const QString kLoginSuccess = QStringLiteral("登录成功");
    static constexpr double kFailureToastSeconds = 3;

    explicit ZQLoginWithQRViewController(QObject *parent = nullptr);
    ~ZQLoginWithQRViewController() override;

    ui::Button *loginBtn() const { return _loginBtn; }
    ui::Button *cancelBtn() const { return _cancelBtn; }

    // Confirms the desktop sign-in; a failure keeps the screen for another try.
    void loginBtnAction();
    // Refuses it; the screen closes whatever the server answered.
    void cancelBtnAction();
    void onBack(QObject *sender) override;

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;

private:
    void setupView();

    ui::View *_upperView = nullptr;
    ui::View *_block = nullptr;
    ui::View *_lowerView = nullptr;
    QPointer<ui::Button> _loginBtn;
    QPointer<ui::Button> _cancelBtn;
};
