/*
 * Shows a password box above a forgotten-password button and passes a finished password to the
 * callback given by the opener. Both widgets are made on first request, so viewDidLoad() and later
 * callers share the same instances. A completed entry runs from the box through its handler to the
 * callback, with this screen as the second argument. The button takes the other way out: it closes
 * the alerts and opens the password setting screen on the navigation controller passed to the
 * constructor.
 */
#include "pay/screens/ZQPPwdVerifyViewController.h"

#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPPasswordView.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/layout/LayoutConstraint.h"

ZQPPwdVerifyViewController::ZQPPwdVerifyViewController(
    Callback callback, ui::NavigationController *navi)
    : _callback(std::move(callback)), _navi(navi)
{ }

ZQPPwdVerifyViewController::~ZQPPwdVerifyViewController() = default;

ui::NavigationController *ZQPPwdVerifyViewController::navi() const
{
    return _navi;
}

void ZQPPwdVerifyViewController::viewDidLoad()
{
    ZQPBaseViewController::viewDidLoad();
    ui::View *root = view();
    ZQPPasswordView *box = passwordView();
    root->addSubview(box);
    // The box hangs from the top and the button below is pinned to the bottom, so together they
    // fix the root's height, which has to agree with viewHeight().
    box->makeConstraints([root](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(root);
        m.leading().equalTo(root).offset(10);
        m.trailing().equalTo(root).offset(-10);
        m.height().equalTo(kPasswordHeight);
    });
    ui::Button *forget = forgetPwdButton();
    root->addSubview(forget);
    forget->makeConstraints([root, box](ui::layout::ConstraintMaker &m) {
        m.size().equalTo(QSizeF(60, kForgetHeight));
        m.trailing().equalTo(root).offset(-10);
        m.top().equalTo(box, ui::layout::Attr::Bottom).offset(kForgetTop);
        m.bottom().equalTo(root);
    });
}

void ZQPPwdVerifyViewController::viewDidAppear(bool animated)
{
    ZQPBaseViewController::viewDidAppear(animated);
    passwordView()->becomeFirstResponder();
}

// This sum mirrors the vertical constraints in viewDidLoad(): 35 + 20 + 20 gives 75. Change a
// constant and both follow; add a row there and it must be added here too.
double ZQPPwdVerifyViewController::viewHeight() const
{
    return kPasswordHeight + kForgetTop + kForgetHeight;
}

ZQPPasswordView *ZQPPwdVerifyViewController::passwordView()
{
    if (_passwordView == nullptr) {
        _passwordView = new ZQPPasswordView();
        _passwordView->setCompleteHandle([this](const QString &password) {
            // The box forgets the digits once they are handed over.
            _passwordView->clearPassword();
            if (_callback) {
                // The callback receives this screen and may replace _callback or close the screen
                // while running, so a local copy keeps the function object alive until it returns.
                const Callback callback = _callback;
                callback(password, this);
            }
        });
    }
    return _passwordView;
}

ui::Button *ZQPPwdVerifyViewController::forgetPwdButton()
{
    if (_forgetPwdButton == nullptr) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _forgetPwdButton = new ui::Button(ui::Button::Type::Custom);
        _forgetPwdButton->setTitle(QStringLiteral("忘记密码?"), ui::Control::kNormal);
        _forgetPwdButton->setTitleColor(look->darkTextColor(), ui::Control::kNormal);
        _forgetPwdButton->titleLabel()->setFont(look->smallFont());
        _forgetPwdButton->addTarget(
            this, [this](ui::Control *) { forgetPassword(); }, ui::Control::kTouchUpInside);
    }
    return _forgetPwdButton;
}

void ZQPPwdVerifyViewController::forgetPassword()
{
    passwordView()->endEditing(true);
    // The alert owns this screen: what is needed after closing it is taken first.
    QPointer<ui::NavigationController> navi = _navi;
    // The alerts go first, so the setting screen is not opened beneath them. From here on only the
    // local navi is used, no member.
    ZQPAlertViewController::dismissAll();
    ZQPViewControllerManager::toPwdSettingViewWithNavi(navi);
}
