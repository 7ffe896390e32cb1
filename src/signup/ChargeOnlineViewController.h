// The "发送短信" screen: sends the payment link of a sign-up by text message to a typed mobile.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/Button.h"
#include "ui/TextField.h"

#include <QPointer>

#include <functional>

// Keeps what one sending needs: the sign-up's id, the way back in two forms, and weak pointers to
// the field and the button, which are null until viewDidLoad has built them.
class ChargeOnlineViewController final : public BaseViewController, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("发送短信");
    static inline const QString kPlaceholder = QStringLiteral("请输入学生手机号");
    static inline const QString kSendTitle = QStringLiteral("发送");
    static inline const QString kSending = QStringLiteral("正在发送");
    static inline const QString kSent = QStringLiteral("发送成功");
    // The longest number the field keeps; shorter ones are not refused here.
    static constexpr qint64 kMobileLength = 11;

    explicit ChargeOnlineViewController(QObject *parent = nullptr);
    ~ChargeOnlineViewController() override;

    ui::ViewController *controller() const { return _controller; }
    // The screen to pop to after sending. Held weakly, so it may vanish in the meantime, and used
    // only when no finish action is set.
    void setController(ui::ViewController *controller) { _controller = controller; }
    // Takes precedence over the controller; when set, it alone decides where the user goes next.
    void setFinishAction(std::function<void()> action) { _finishAction = std::move(action); }
    QString signupPurchaseId() const { return _signupPurchaseId; }
    // Must be set before sendAction, which passes it on unchecked.
    void setSignupPurchaseId(const QString &id) { _signupPurchaseId = id; }
    ui::TextField *mobileTextField() const { return _mobileTextField; }
    ui::Button *sendButton() const { return _sendButton; }

    void sendAction(QObject *sender);
    void textFiledEditChanged(ui::TextField *field);
    void hiddenKeyboard();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QPointer<ui::ViewController> _controller;
    std::function<void()> _finishAction;
    QString _signupPurchaseId;
    QPointer<ui::TextField> _mobileTextField;
    QPointer<ui::Button> _sendButton;
};
