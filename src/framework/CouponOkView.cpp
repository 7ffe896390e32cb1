/*
 * Shows a centred box with a share and a send button over a dimmed screen, and reports the tapped
 * button to a callback. Construction lays everything out; showWithCallback stores the callback and
 * grows the pop-up in the key window. Share asks the callback whether to close, while send checks
 * permission, starts closing and then calls back. Closing goes through hiddenWithAnimation, which
 * runs once and deletes the pop-up, so an instance serves for one showing.
 */
#include "framework/CouponOkView.h"

#include "framework/ProgressHUDSimple.h"

#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

constexpr double kCouponOkAnimationSeconds = 0.3;
// The pop-up grows from and shrinks to nothing; a scale of exactly 0 cannot be inverted for
// hit testing, so the smallest one stands for it.
constexpr double kCouponOkHiddenScale = 0.0001;
constexpr double kCouponOkDimAlpha = 0.6;
constexpr double kCouponOkTitleTop = 45;
constexpr double kCouponOkTitleHeight = 22;
constexpr double kCouponOkButtonGap = 30;
// The gap between each button and its side of the box; the buttons' size comes from their images.
constexpr double kCouponOkButtonSide = 40;
const ui::Color kCouponOkTitleColor = ui::Color::rgb(0x3D, 0x3D, 0x3D);

bool couponOkMayHandOut()
{
    // A missing main account counts as no permission.
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    return account && account->isAuthorized(CouponOkView::kSendPermission);
}

}  // namespace

CouponOkView::CouponOkView() : ui::View(ui::Screen::bounds())
{
    setShowStyle();
}

void CouponOkView::setShowStyle()
{
    setBackgroundColor(ui::Color::clear());
    _backgroundView = new ui::View(bounds(), this);
    _backgroundView->setBackgroundColor(ui::Color::black().withAlpha(kCouponOkDimAlpha));

    _boxView = new ui::View(ui::Rect(0, 0, kBoxWidth, kBoxHeight), this);
    _boxView->setBackgroundColor(ui::Color::whiteColor());
    _boxView->setCornerRadius(6);
    _boxView->setClipsToBounds(true);
    _boxView->setCenter(bounds().center());

    _titleLabel
        = new ui::Label(ui::Rect(0, kCouponOkTitleTop, kBoxWidth, kCouponOkTitleHeight), _boxView);
    _titleLabel->setText(kTitle);
    _titleLabel->setFont(ui::Font::system(18));
    _titleLabel->setTextColor(kCouponOkTitleColor);
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);

    // Settles the send picture for the pop-up's lifetime; sendCouponAction asks again at the tap,
    // so the picture doesn't decide whether sending goes ahead.
    _canSend = couponOkMayHandOut();
    // 45 + 22 + 30 puts both buttons 97 below the box's top.
    const double buttonTop = _titleLabel->frame().bottom() + kCouponOkButtonGap;
    const ui::Image share = ui::Image::named(kShareImage);
    _shareButton = new ui::Button(ui::Button::Type::Custom, _boxView);
    _shareButton->setImage(share);
    _shareButton->setFrame(ui::Rect(ui::Point(kCouponOkButtonSide, buttonTop), share.size()));
    _shareButton->addTarget(
        this, [this](ui::Control *) { shareCouponAction(); }, ui::Control::kTouchUpInside);

    const ui::Image send = ui::Image::named(_canSend ? kSendImage : kSendForbidImage);
    _sendButton = new ui::Button(ui::Button::Type::Custom, _boxView);
    _sendButton->setImage(send);
    _sendButton->setFrame(ui::Rect(
        ui::Point(kBoxWidth - kCouponOkButtonSide - send.size().width(), buttonTop), send.size()));
    _sendButton->addTarget(
        this, [this](ui::Control *) { sendCouponAction(); }, ui::Control::kTouchUpInside);
}

void CouponOkView::showWithCallback(Callback callback)
{
    _callback = std::move(callback);
    showWithAnimation();
}

void CouponOkView::shareCouponAction()
{
    if (_closing)
        return;
    // The callback may delete the pop-up, so its survival is checked before it is used again.
    QPointer<CouponOkView> self(this);
    // Sharing is asked for before the pop-up closes: the callback may keep it open.
    const bool close = !_callback || _callback(kActionShare);
    if (self && close)
        hiddenWithAnimation();
}

void CouponOkView::sendCouponAction()
{
    if (_closing)
        return;
    if (!couponOkMayHandOut()) {
        ProgressHUDSimple::showWindowErrorThenHide(kNoPermissionText);
        return;
    }
    // The pop-up starts closing first, so whatever the callback shows next comes above it.
    hiddenWithAnimation();
    if (_callback) {
        // A local copy keeps the callable alive even if the pop-up or its stored callback goes
        // away during the call.
        const Callback callback = _callback;
        callback(kActionSend);
    }
}

void CouponOkView::touchesEnded(const ui::Touch &)
{
    // The touch's position isn't looked at: a touch that ends here closes the pop-up wherever it
    // falls.
    hiddenWithAnimation();
}

void CouponOkView::showWithAnimation()
{
    ui::Window *window = ui::Application::shared().keyWindow();
    if (!window)
        return;
    setCenter(window->bounds().center());
    _backgroundView->setAlpha(0);
    // Shrunk before it joins the window, so the animation has a tiny start to grow from.
    setTransform(transform() * ui::makeScale(kCouponOkHiddenScale, kCouponOkHiddenScale));
    window->addSubview(this);
    ui::animate(this, kCouponOkAnimationSeconds, [this] {
        setTransform(ui::Transform());
        _backgroundView->setAlpha(1);
    });
}

void CouponOkView::hiddenWithAnimation()
{
    if (_closing)
        return;
    // Never reset: both buttons do nothing from here on, and a second call can't start another
    // closing animation.
    _closing = true;
    ui::animate(
        this, kCouponOkAnimationSeconds,
        [this] {
            setTransform(ui::makeScale(kCouponOkHiddenScale, kCouponOkHiddenScale));
            _backgroundView->setAlpha(0);
        },
        [this](bool) {
            removeFromSuperview();
            deleteLater();
        });
}
