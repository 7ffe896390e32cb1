/*
 * Collects a new pay password by asking for it twice. _firstInputCode decides the stage: empty
 * means the next completed entry is the first, otherwise it is the confirmation. The digit boxes
 * report a completed code to inputFinished, which either stores it or compares it and calls the
 * finish callback; saving and leaving are up to that callback.
 */
#include "pay/screens/ZQPPwdInputCodeViewController.h"

#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPPayPswInputView.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Label.h"
#include "ui/layout/LayoutConstraint.h"

ZQPPwdInputCodeViewController::ZQPPwdInputCodeViewController(FinishCallback finishCallback)
    : _finishCallback(std::move(finishCallback))
{ }

ZQPPwdInputCodeViewController::~ZQPPwdInputCodeViewController() = default;

void ZQPPwdInputCodeViewController::viewDidLoad()
{
    ZQPBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("设置支付密码"));
    UIViewControllerzqp::zqp_setBack(this);
    view()->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    setEdgesForExtendedLayout(kEdgeNone);

    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    ui::View *root = view();
    ui::Label *tip = tipLabel();
    root->addSubview(tip);
    tip->makeConstraints([root, margin](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(root).offset(15);
        m.leading().equalTo(root).offset(margin);
        m.trailing().equalTo(root).offset(-margin);
        m.height().equalTo(15);
    });
    ZQPPayPswInputView *boxes = inputView();
    root->addSubview(boxes);
    boxes->makeConstraints([root, tip, margin](ui::layout::ConstraintMaker &m) {
        // The tip takes 15 to 30 points from the top, so the boxes run from 45 to 89.
        m.top().equalTo(tip, ui::layout::Attr::Bottom).offset(15);
        m.leading().equalTo(root).offset(margin);
        m.trailing().equalTo(root).offset(-margin);
        m.height().equalTo(44);
    });
}

ui::Label *ZQPPwdInputCodeViewController::tipLabel()
{
    // Made on demand, so resetInput can also be called before viewDidLoad, which then adds this
    // same label.
    if (_tipLabel == nullptr) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _tipLabel = new ui::Label();
        _tipLabel->setFont(look->midFont());
        _tipLabel->setTextAlignment(ui::TextAlignment::Center);
        _tipLabel->setBackgroundColor(ui::Color::clear());
        _tipLabel->setTextColor(look->darkTextColor());
        _tipLabel->setText(kFirstTip);
    }
    return _tipLabel;
}

ZQPPayPswInputView *ZQPPwdInputCodeViewController::inputView()
{
    if (_inputView == nullptr) {
        _inputView = new ZQPPayPswInputView();
        _inputView->setInputNum(kPasswordLength);
        _inputView->setFinishBlock([this](const QString &code) { inputFinished(code); });
    }
    return _inputView;
}

void ZQPPwdInputCodeViewController::resetInput()
{
    tipLabel()->setText(kFirstTip);
    _firstInputCode.clear();
    inputView()->resetInput();
}

void ZQPPwdInputCodeViewController::inputFinished(const QString &code)
{
    if (_firstInputCode.isEmpty()) {
        // Example: 123456 is kept here; a second 123456 reaches the callback, while 123457 shows
        // the mismatch message, and both end at the first entry again.
        _firstInputCode = code;
        tipLabel()->setText(kConfirmTip);
        // Clears the boxes alone; this screen's own resetInput would also drop the entry just
        // kept.
        inputView()->resetInput();
        return;
    }
    if (code == _firstInputCode) {
        if (_finishCallback) {
            // Called through a copy, so the callable survives if the callback replaces
            // _finishCallback while it runs.
            const FinishCallback finish = _finishCallback;
            finish(this, code);
        }
    } else {
        ProgressHUDzqp::zqp_showErrorThenHide(kMismatchMessage, view(), 0, nullptr);
    }
    // The callback may start a save that fails later; starting over here leaves the boxes ready
    // for another try.
    resetInput();
}
