// The second step of setting the pay password: the six digits typed twice in the digit boxes;
// equal entries go to the finish block, differing ones start over.
#pragma once

#include "pay/screens/ZQPBaseViewController.h"

#include <functional>

class ZQPPayPswInputView;
namespace ui {
class Label;
}

class ZQPPwdInputCodeViewController final : public ZQPBaseViewController {
    Q_OBJECT
public:
    static inline const QString kFirstTip = QStringLiteral("请设置平台支付密码，用于支付验证");
    static inline const QString kConfirmTip = QStringLiteral("请确认平台支付密码");
    static inline const QString kMismatchMessage = QStringLiteral("密码不一致，请重新输入");
    static constexpr int kPasswordLength = 6;

    using FinishCallback
        = std::function<void(ZQPPwdInputCodeViewController *screen, const QString &password)>;

    explicit ZQPPwdInputCodeViewController(FinishCallback finishCallback = nullptr);
    ~ZQPPwdInputCodeViewController() override;

    void setFinishCallback(FinishCallback callback) { _finishCallback = std::move(callback); }
    // Back to the first entry: the first tip, no entry held, empty boxes.
    void resetInput();

    ui::Label *tipLabel();
    ZQPPayPswInputView *inputView();
    // Non-empty only while the confirmation is awaited.
    const QString &firstInputCode() const { return _firstInputCode; }

protected:
    void viewDidLoad() override;

private:
    void inputFinished(const QString &code);

    FinishCallback _finishCallback;
    ui::Label *_tipLabel = nullptr;
    ZQPPayPswInputView *_inputView = nullptr;
    QString _firstInputCode;
};
