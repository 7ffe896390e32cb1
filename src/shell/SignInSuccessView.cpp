/*
 * Builds the sign-in popup, animates it onto a window and takes it away again. showViewWith()
 * rejects unusable numbers, fills the labels and starts the show; showAnimateInView() creates the
 * dimmed overlay, moves the popup into it and arms both ways of closing. The tap and the timer end
 * in the same hide(), which acts once.
 */
#include "shell/SignInSuccessView.h"

#include "shell/ViewControllerManager.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Text.h"
#include "ui/Window.h"

namespace {

constexpr double kSignInSuccessNumberTop = 70;
constexpr double kSignInSuccessNumberHeight = 60;
constexpr double kSignInSuccessContentTop = 150;
constexpr double kSignInSuccessContentHeight = 24;
constexpr double kSignInSuccessContentInset = 20;

ui::Window *signInSuccessWindow()
{
    if (ui::Window *window = ViewControllerManager::defaultManager()->mainWindow())
        return window;
    return ui::Application::shared().keyWindow();
}

}  // namespace

SignInSuccessView *SignInSuccessView::showViewWith(const QString &number, const QString &content)
{
    // Text that is not a whole number converts to 0, so "", "abc", "1.5" and "0" all show nothing,
    // while " 5 " passes.
    if (number.trimmed().toLongLong() < 1)
        return nullptr;
    ui::Window *window = signInSuccessWindow();
    if (!window)
        return nullptr;
    auto *popup = new SignInSuccessView();
    popup->fillWith(number, content);
    popup->showAnimateInView(window);
    return popup;
}

// The labels start with empty frames; layoutSubviews() gives them their places.
SignInSuccessView::SignInSuccessView(ui::View *superview)
    : ui::View(ui::Rect(0, 0, kWidth, kHeight), superview)
{
    setBackgroundColor(ui::Color::clear());
    _art = new ui::ImageView(ui::Image::named(kArtImage));
    addSubview(_art);
    _numLabel = new ui::Label(ui::Rect(), this);
    _numLabel->setTextAlignment(ui::TextAlignment::Center);
    _numLabel->setTextColor(ui::Color::whiteColor());
    _contentLabel = new ui::Label(ui::Rect(), this);
    _contentLabel->setTextAlignment(ui::TextAlignment::Center);
    _contentLabel->setTextColor(ui::Color::whiteColor());
    _contentLabel->setFont(ui::Font::system(16));
}

void SignInSuccessView::fillWith(const QString &number, const QString &content)
{
    ui::TextAttributes whole;
    whole.color = ui::Color::whiteColor();
    whole.font = ui::Font::system(15);
    ui::AttributedString text(sys::format(kNumberFormat, number), whole);
    ui::TextAttributes big;
    big.font = ui::Font::system(50);
    // The range covers the plus sign and the digits: for "15" the text is "+15积分", so three
    // characters get size 50 and the unit keeps size 15.
    text.addAttributes(0, int(number.size()) + 1, big);
    _numLabel->setAttributedText(text);
    _contentLabel->setText(sys::format(kContentFormat, content, number));
    _contentLabel->setAdjustsFontSizeToFitWidth(true);
}

void SignInSuccessView::showAnimateInView(ui::View *view)
{
    _overlay = new ui::View(view->bounds(), view);
    _overlay->setBackgroundColor(ui::Color::black().withAlpha(kDimAlpha));
    auto *tap = new ui::TapGesture(_overlay);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { hide(); });
    _overlay->addGestureRecognizer(tap);
    // The popup can be gone before the timer or an animation step runs, so these callbacks hold a
    // guarded pointer and test it.
    QPointer<SignInSuccessView> self(this);
    sys::dispatchAfter(kHideDelay, this, [self] {
        if (self)
            self->hide();
    });
    // Sitting inside the overlay, the popup leaves the window together with it in hide().
    _overlay->addSubview(this);
    // Centred horizontally: an overlay 375 wide puts the left edge at 62.5. The frame is set
    // before the zero scale from which the growth starts.
    setFrame(ui::Rect((_overlay->bounds().width() - kWidth) / 2, kTopOffset, kWidth, kHeight));
    setTransform(ui::makeScale(0, 0));
    ui::animate(
        this, kGrowSeconds, [self] { self->setTransform(ui::makeScale(kGrowScale, kGrowScale)); },
        [self](bool) {
            if (!self)
                return;
            // The second step returns from the overshoot of 1.2 to the identity transform, the
            // popup's real size.
            ui::animate(self, kSettleSeconds, [self] { self->setTransform(ui::Transform()); });
        });
}

void SignInSuccessView::hide()
{
    if (_hidden)
        return;
    // Set before the callback runs, so a callback that calls hide() again returns at once.
    _hidden = true;
    if (_hideCallback)
        _hideCallback();
    if (ui::View *overlay = _overlay) {
        overlay->removeFromSuperview();
        // Deletion is deferred because hide() may be running inside the tap handler of a gesture
        // that belongs to this overlay.
        overlay->deleteLater();
    }
}

void SignInSuccessView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double width = bounds().width();
    _art->setFrame(ui::Rect(0, 0, width, bounds().height()));
    _numLabel->setFrame(ui::Rect(0, kSignInSuccessNumberTop, width, kSignInSuccessNumberHeight));
    _contentLabel->setFrame(ui::Rect(kSignInSuccessContentInset, kSignInSuccessContentTop,
        width - 2 * kSignInSuccessContentInset, kSignInSuccessContentHeight));
}
