/*
 * Builds a fixed-size confirmation box with a title, a picture, an amount and two buttons, and
 * shows it in the key window above a dimming layer. The recipients and the amount must be set
 * before showWithCallback, which turns them into label texts, stores the callback and starts the
 * opening animation. A tap on send asks the callback whether the box may close, while cancel
 * closes it without calling back. Both end in hiddenWithAnimation, which sets the closing flag,
 * plays the opening in reverse and then has the view delete itself, so an instance serves for one
 * showing.
 */
#include "framework/SendCouponView.h"

#include "framework/UIViewBorders.h"

#include "sys/Format.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

constexpr double kSendCouponAnimationSeconds = 0.3;
// As the coupon-created pop-up: a scale of exactly 0 cannot be inverted for hit testing.
constexpr double kSendCouponHiddenScale = 0.0001;
// Opacity of the layer's colour, which multiplies with the view's own alpha: animating that from 0
// to 1 takes the dimming from nothing to 0.6.
constexpr double kSendCouponDimAlpha = 0.6;
constexpr double kSendCouponSide = 20;
constexpr double kSendCouponTitleTop = 15;
constexpr double kSendCouponTitleHeight = 18;
constexpr double kSendCouponImageSize = 40;
constexpr double kSendCouponButtonWidth = 140;
constexpr double kSendCouponButtonHeight = 50;
constexpr double kSendCouponLine = 0.5;
const ui::Color kSendCouponText = ui::Color::rgb(0x3D, 0x3D, 0x3D);
const ui::Color kSendCouponLineColor = ui::Color::rgb(221, 221, 221);

// Buttons sit on the bottom edge, y 110 to 160 of the 160 high box, and two widths of 140 fill its
// 280 exactly. A change of kWidth needs a matching change of the button width.
ui::Button *sendCouponButton(const QString &title, const ui::Color &color, double x, ui::View *box)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, box);
    button->setFrame(ui::Rect(x, SendCouponView::kHeight - kSendCouponButtonHeight,
        kSendCouponButtonWidth, kSendCouponButtonHeight));
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(ui::Font::system(15));
    UIViewBorders::addTopBorderWithHeight(button, kSendCouponLine, kSendCouponLineColor);
    return button;
}

}  // namespace

SendCouponView::SendCouponView() : ui::View(ui::Rect(0, 0, kWidth, kHeight))
{
    setBackgroundColor(ui::Color::whiteColor());
    setCornerRadius(6);
    // The buttons and their border lines run into the bottom corners, so without clipping they
    // would stick out of the rounding.
    setClipsToBounds(true);

    _titleLbl = new ui::Label(ui::Rect(kSendCouponSide, kSendCouponTitleTop,
                                  kWidth - 2 * kSendCouponSide, kSendCouponTitleHeight),
        this);
    _titleLbl->setFont(ui::Font::system(15));
    _titleLbl->setTextColor(kSendCouponText);
    _titleLbl->setTextAlignment(ui::TextAlignment::Center);
    _titleLbl->setLineBreakMode(ui::LineBreak::TruncateMiddle);

    // Everything below hangs on the title's bottom edge, 15 + 18 = 33. The picture then spans y 48
    // to 88 and the amount y 58 to 78, so both are centred on y 68.
    const double titleBottom = _titleLbl->frame().bottom();
    _imageView = new ui::ImageView(ui::Image::named(kImageName), this);
    _imageView->setFrame(
        ui::Rect(kSendCouponSide, titleBottom + 15, kSendCouponImageSize, kSendCouponImageSize));
    _imageView->setContentMode(ContentMode::AspectFill);
    _imageView->setClipsToBounds(true);

    // The picture ends at x 60, so the amount starts at 75 and is 280 - 75 - 20 = 185 wide.
    const double detailTextX = _imageView->frame().right() + 15;
    _moneyLbl = new ui::Label(
        ui::Rect(detailTextX, titleBottom + 25, kWidth - detailTextX - kSendCouponSide, 20), this);
    _moneyLbl->setFont(ui::Font::system(18));
    _moneyLbl->setTextColor(kSendCouponText);

    _cancelButton = sendCouponButton(kCancelTitle, ui::Color::rgb(109, 109, 109), 0, this);
    UIViewBorders::addRightBorderWithWidth(_cancelButton, kSendCouponLine, kSendCouponLineColor);
    _cancelButton->addTarget(
        this, [this](ui::Control *) { cancelCouponAction(); }, ui::Control::kTouchUpInside);
    _sendButton
        = sendCouponButton(kSendTitle, ui::Color::rgb(10, 187, 8), kSendCouponButtonWidth, this);
    _sendButton->addTarget(
        this, [this](ui::Control *) { sendCouponAction(); }, ui::Control::kTouchUpInside);

    // Made without a parent or a size: showWithAnimation gives it both, and until then only this
    // class can free it.
    _backgroundView = new ui::View(ui::Rect());
    _backgroundView->setBackgroundColor(ui::Color::black().withAlpha(kSendCouponDimAlpha));
}

SendCouponView::~SendCouponView()
{
    // The dimming layer is the window's child while shown, and no one's before.
    if (_backgroundView) {
        // The pointer reads null if the window has already destroyed the layer as its child, which
        // keeps it from being deleted twice.
        _backgroundView->removeFromSuperview();
        delete _backgroundView.data();
    }
}

void SendCouponView::showWithCallback(Callback callback)
{
    // The labels are filled only here, so a later setStrContacts or setParValue does not change a
    // box already on screen. A value of 5 reads ￥5.
    _titleLbl->setText(sys::format(kTitleFormat, _strContacts));
    _moneyLbl->setText(sys::format(kMoneyFormat, _parValue));
    _callback = std::move(callback);
    showWithAnimation();
}

void SendCouponView::sendCouponAction()
{
    // While the box shrinks its button can still be tapped; this keeps the callback from running
    // again for the same box.
    if (_closing)
        return;
    // The callback may destroy this view, so its answer is kept in a local and no member is
    // touched until the guard confirms that the view still exists. Without a callback the box
    // simply closes; an answer of false leaves it open for another try.
    QPointer<SendCouponView> self(this);
    const bool close = !_callback || _callback(kActionSend);
    if (self && close)
        hiddenWithAnimation();
}

void SendCouponView::cancelCouponAction()
{
    hiddenWithAnimation();
}

void SendCouponView::showWithAnimation()
{
    // Without a key window nothing is shown or animated.
    ui::Window *window = ui::Application::shared().keyWindow();
    if (!window)
        return;
    _backgroundView->setFrame(window->bounds());
    setCenter(window->bounds().center());
    _backgroundView->setAlpha(0);
    setTransform(transform() * ui::makeScale(kSendCouponHiddenScale, kSendCouponHiddenScale));
    // The layer goes in first so that the box lies above it.
    window->addSubview(_backgroundView);
    window->addSubview(this);
    // The start values set above are what the animation departs from: the box grows from almost
    // nothing to the identity transform while the layer fades in.
    ui::animate(this, kSendCouponAnimationSeconds, [this] {
        setTransform(ui::Transform());
        _backgroundView->setAlpha(1);
    });
}

void SendCouponView::hiddenWithAnimation()
{
    if (_closing)
        return;
    // Set before the animation starts, so a second tap cannot start another closing and a second
    // deletion.
    _closing = true;
    ui::animate(
        this, kSendCouponAnimationSeconds,
        [this] {
            setTransform(ui::makeScale(kSendCouponHiddenScale, kSendCouponHiddenScale));
            _backgroundView->setAlpha(0);
        },
        [this](bool) {
            // Deletion is deferred because this still runs inside the view's own animation
            // callback. The destructor then takes the dimming layer away.
            removeFromSuperview();
            deleteLater();
        });
}
