/*
 * Shows a success icon, a message and one button, and controls how the user may leave. Both exits
 * run updateNavArray first: the create button then pushes the institution form, while the cancel
 * button asks and, once confirmed, goes through back to the log-out callback. setupView creates
 * the views and viewDidLayoutSubviews places them from top to bottom. registerStyleButton is
 * static and also builds the main button of the other two registration screens.
 */
#include "shell/RegisterSuccessViewController.h"

#include "account/UserAccountManager.h"
#include "framework/CusAlertView.h"
#include "framework/UIColorQMConstant.h"
#include "shell/RegisterTwoStepViewController.h"
#include "shell/RegisterViewController.h"
#include "shell/ViewControllerManager.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <cmath>

namespace {

// qobject_cast gives null for a screen of another class, so one non-null result is enough. A new
// registration step has to be added here, or updateNavArray will leave it on the stack.
bool registerSuccessIsRegistrationScreen(ui::ViewController *vc)
{
    return qobject_cast<RegisterSuccessViewController *>(vc)
        || qobject_cast<RegisterTwoStepViewController *>(vc)
        || qobject_cast<RegisterViewController *>(vc);
}

}  // namespace

ui::Button *RegisterSuccessViewController::registerStyleButton(
    const QString &title, ui::View *superview)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, superview);
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::system(17));
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitleColor(UIColorQMConstant::zq_orange_200(), ui::Control::kDisabled);
    const ui::Image fill = ui::Image::solid(UIColorQMConstant::zq_orange_800());
    button->setBackgroundImage(fill);
    // The disabled state gets the same fill, so the title colour alone shows that the button is
    // off.
    button->setBackgroundImage(fill, ui::Control::kDisabled);
    button->setCornerRadius(2);
    button->setClipsToBounds(true);
    return button;
}

RegisterSuccessViewController::RegisterSuccessViewController(QObject *parent)
    : BaseViewController(parent)
{ }

RegisterSuccessViewController::~RegisterSuccessViewController() = default;

void RegisterSuccessViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // A back swipe would pop the screen without the question in backAction and without the
    // sign-out, so it is turned off.
    if (ui::NavigationController *nav = navigationController())
        if (ui::GestureRecognizer *swipe = nav->interactivePopGestureRecognizer())
            swipe->setEnabled(false);
    setTitle(kTitle);
    setLeftButton([this](QObject *) { backAction(); }, QStringLiteral("ic_cancel.png"));
    setupView();
}

void RegisterSuccessViewController::setupView()
{
    _icon = new ui::ImageView(ui::Image::named(QStringLiteral("ic_donesuccess")), view());
    _message = new ui::Label(ui::Rect(), view());
    _message->setText(kMessage);
    _message->setTextColor(UIColorQMConstant::zq_gray_400());
    _message->setFont(ui::Font::system(16));
    _message->setTextAlignment(ui::TextAlignment::Center);
    _message->setNumberOfLines(0);
    _doneButton = registerStyleButton(kCreateTitle, view());
    _doneButton->addTarget(
        this, [this](ui::Control *) { doneBtnPressed(); }, ui::Control::kTouchUpInside);
    viewDidLayoutSubviews();
}

void RegisterSuccessViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // setupView creates the button last, so a non-null button means the icon and the message exist
    // too. A layout pass that comes earlier stops here.
    if (!_doneButton)
        return;
    const double width = view()->bounds().width();
    const double top = topLayoutGuide();
    // Each view hangs from the one above. With width 375 and top 64 the icon is at x 162.5, y 114
    // and ends at 164; the message starts at 204, and a text height of 38.2 is rounded up to 39,
    // which puts the button at 243 + 30 = 273.
    _icon->setFrame(ui::Rect((width - 50) / 2, top + 50, 50, 50));
    const ui::Size text = _message->sizeThatFits(ui::Size(width - 20, 1000));
    _message->setFrame(
        ui::Rect(10, _icon->frame().bottom() + 40, width - 20, std::ceil(text.height())));
    _doneButton->setFrame(ui::Rect(15, _message->frame().bottom() + 30, width - 30, 44));
}

void RegisterSuccessViewController::updateNavArray()
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    QList<ui::ViewController *> kept;
    // A stack of login, step 1, step 2 and this screen becomes login and this screen.
    for (ui::ViewController *vc : nav->viewControllers())
        if (vc == this || !registerSuccessIsRegistrationScreen(vc))
            kept << vc;
    // An unchanged size means nothing was dropped, so a second call leaves the stack alone.
    if (kept.size() != nav->viewControllers().size())
        nav->setViewControllers(kept, false);
}

void RegisterSuccessViewController::doneBtnPressed()
{
    updateNavArray();
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(
            ViewControllerManager::makeScreen(QStringLiteral("CreateOrganizationViewController")),
            true);
}

void RegisterSuccessViewController::backAction()
{
    // The answer may come after this screen is destroyed; the QPointer is null by then and the
    // callback does nothing.
    QPointer<RegisterSuccessViewController> guard(this);
    CusAlertView::showSimpleAlertWithTitle(QString(), kLeaveMessage, QStringLiteral("取消"),
        {QStringLiteral("确定")}, [guard](bool cancelled, qint64) {
            if (!cancelled && guard)
                guard->back();
        });
}

void RegisterSuccessViewController::back()
{
    updateNavArray();
    // The sign-out's data event brings the login screen as the window's root.
    UserAccountManager::defaultManager()->logOutCallback();
}
