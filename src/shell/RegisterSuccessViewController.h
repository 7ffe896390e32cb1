// The last registration screen: the account exists, the next step is creating the institution.
// It removes the registration steps behind it, and leaving it signs the new account out.
#pragma once

#include "framework/BaseViewController.h"

#include <QPointer>

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class RegisterSuccessViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("注册成功");
    static inline const QString kMessage
        = QStringLiteral("您已成功注册Orbilo账号，接下来您需要创建自己的机构，在线开课招生");
    static inline const QString kCreateTitle = QStringLiteral("30秒创建机构");
    static inline const QString kLeaveMessage
        = QStringLiteral("再完成一步操作就可以体验机构APP功能哦~确认退出吗?");

    // The orange button of the registration screens: 17-point white title, orange 800 with
    // corner radius 2, a paler title while disabled.
    static ui::Button *registerStyleButton(const QString &title, ui::View *superview);

    explicit RegisterSuccessViewController(QObject *parent = nullptr);
    ~RegisterSuccessViewController() override;

    ui::Button *doneButton() const { return _doneButton; }

    // "30秒创建机构": the registration steps leave the stack, then the institution form.
    void doneBtnPressed();
    // The cancel button: asks, then `back`.
    void backAction();
    // The registration steps leave the stack and the account signs out.
    void back();
    // Removes every registration screen but this one from the stack, keeping the others' order.
    void updateNavArray();

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;

private:
    void setupView();

    ui::ImageView *_icon = nullptr;
    ui::Label *_message = nullptr;
    QPointer<ui::Button> _doneButton;
};
