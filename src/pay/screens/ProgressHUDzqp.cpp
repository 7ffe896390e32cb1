/*
 * Puts spinners and timed messages on a ui::ProgressHud. The forms that take a view end in
 * showToast, which finds or creates the overlay through hudOn; the forms that take an overlay end
 * in zqp_showMessageWithIcon, which swaps its content for a custom view. Nothing is remembered
 * here between calls: the overlay found on a view is the only link, so a spinner and the call that
 * closes it must name the same view.
 */
#include "pay/screens/ProgressHUDzqp.h"

#include "pay/core/NSStringzqpUtils.h"
#include "pay/core/ZQPLog.h"

#include "sys/Dispatch.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"

#include <QCoreApplication>

namespace ProgressHUDzqp {

namespace {

// Times both the overlay's hiding and the caller's block in showToast, which keeps the two in
// step.
constexpr double kToastSeconds = 2.0;
constexpr double kToastTextWidth = 220;

// Text is measured and drawn with this same font; a different one in either place would make the
// computed label frame wrong.
ui::Font hudFont()
{
    return ui::Font::system(16);
}

// The block runs by the clock, not by the overlay's own hiding, so it runs even when nothing
// could be shown.
void runAfter(double seconds, const HideBlock &onHide)
{
    // Calling an empty std::function throws, so no timer is set for one. The timer is given the
    // application object, not the view, so a block must not count on the view still being there.
    if (onHide)
        sys::dispatchAfter(seconds, QCoreApplication::instance(), onHide);
}

// A reused overlay still carries the settings of its earlier use, so callers set the ones they
// depend on again.
ui::ProgressHud *hudOn(ui::View *view)
{
    // One on its way out is left to go: taking it over would show nothing once it is gone.
    ui::ProgressHud *hud = ui::ProgressHud::hudForView(view);
    if (hud != nullptr && hud->isShowing())
        return hud;
    return ui::ProgressHud::showHudAddedTo(view, true);
}

// `operation` only names the public function in the log. Both failure branches fall through to
// runAfter, so a caller waiting on the block is not left hanging.
void showToast(const QString &message, ui::View *view, double yOffset, const HideBlock &onHide,
    const char *operation)
{
    if (view == nullptr) {
        const QList<ui::Window *> windows = ui::Application::shared().windows();
        // With no windows the view stays null and the next branch logs it.
        view = windows.isEmpty() ? nullptr : windows.last();
    }
    if (view == nullptr) {
        ZQPLog::error("没找到view %s", operation);
    } else if (ui::ProgressHud *hud = hudOn(view); hud == nullptr) {
        ZQPLog::error("hud为nil %s", operation);
    } else {
        hud->setDetailsLabelFont(hudFont());
        hud->setDetailsLabelText(message);
        hud->setMode(ui::ProgressHud::Mode::Text);
        // Set explicitly because the overlay may be a spinner that was holding touches until now.
        hud->setUserInteractionEnabled(false);
        hud->setRemoveFromSuperViewOnHide(true);
        hud->setDimBackground(false);
        hud->setYOffset(yOffset);
        hud->show(true);
        hud->hide(true, kToastSeconds);
    }
    runAfter(kToastSeconds, onHide);
}

}  // namespace

ui::ProgressHud *zqp_showLoading(const QString &text, ui::View *view, double yOffset)
{
    // No fallback to a window here, unlike the toasts, so callers must be ready for a null result.
    if (view == nullptr)
        return nullptr;
    ui::ProgressHud *hud = hudOn(view);
    hud->setDetailsLabelText(text);
    hud->setYOffset(yOffset);
    hud->setDetailsLabelFont(hudFont());
    hud->setMode(ui::ProgressHud::Mode::Indeterminate);
    hud->setRemoveFromSuperViewOnHide(true);
    // No hide is scheduled; the spinner stays until zqp_closeLoadingView or a message ends it.
    return hud;
}

void zqp_closeLoadingView(ui::View *view)
{
    if (view == nullptr)
        return;
    // Closes whichever overlay the lookup returns, a toast included, and does nothing when there
    // is none.
    if (ui::ProgressHud *hud = ui::ProgressHud::hudForView(view))
        hud->hide(true);
}

void zqp_showMessageThenHide(
    const QString &message, ui::View *view, double yOffset, const HideBlock &onHide)
{
    showToast(message, view, yOffset, onHide, "zqp_showMessageThenHide");
}

void zqp_showMessageThenHide(const QString &message, ui::View *view, const HideBlock &onHide)
{
    showToast(message, view, 0, onHide, "zqp_showMessageThenHide");
}

void zqp_showErrorThenHide(
    const QString &message, ui::View *view, double yOffset, const HideBlock &onHide)
{
    showToast(message, view, yOffset, onHide, "zqp_showErrorThenHide");
}

void zqp_showErrorThenHide(const QString &message, ui::View *view, const HideBlock &onHide)
{
    showToast(message, view, 0, onHide, "zqp_showErrorThenHide");
}

void zqp_showSuccessThenHide(
    const QString &message, ui::View *view, double yOffset, const HideBlock &onHide)
{
    showToast(message, view, yOffset, onHide, "zqp_showSuccessThenHide");
}

void zqp_showSuccessThenHide(const QString &message, ui::View *view, const HideBlock &onHide)
{
    showToast(message, view, 0, onHide, "zqp_showSuccessThenHide");
}

void zqp_showMessageWithIcon(ui::ProgressHud *hud, const ui::Image &icon, const QString &message,
    double hideDelay, const HideBlock &onHide)
{
    // Without an overlay the block is not run either, unlike in the toasts that take a view.
    if (hud == nullptr)
        return;
    if (message.isEmpty()) {
        hud->hide(true);
        // Runs before this function returns, without waiting for the animated hide to finish.
        if (onHide)
            onHide();
        return;
    }
    // The message gets its own label in the container below, so text left from a spinner has to be
    // cleared or it could appear beside it.
    hud->setDetailsLabelText(QString());
    hud->setLabelText(QString());
    hud->setUserInteractionEnabled(false);
    hud->setMode(ui::ProgressHud::Mode::CustomView);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(false);
    hud->setOpacity(0.7);

    auto *container = new ui::View();
    ui::ImageView *iconView = nullptr;
    if (!icon.isNull()) {
        iconView = new ui::ImageView(ui::Image(), container);
        iconView->setImage(icon);
        iconView->sizeToFit();
    }
    auto *label = new ui::Label(ui::Rect(), container);
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreak::WordWrap);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(hudFont());
    label->setTextColor(ui::Color::whiteColor());
    label->setText(message);
    // The height limit of 1e7 is effectively none, so only the width forces wrapping. The line
    // break mode must match the label's for the size to fit.
    const ui::Size size = NSStringzqpUtils::zqp_maxSizeWithConstrainedSize(
        message, ui::Size(kToastTextWidth, 1e7), hudFont(), ui::LineBreak::WordWrap);
    // An icon whose frame ends at 40 puts the text at 50; without an icon the text starts at 0.
    const double top
        = iconView != nullptr && iconView->height() > 0 ? iconView->frame().bottom() + 10 : 0;
    label->setFrame(ui::Rect(5, top, size.width(), size.height()));
    // The text alone sets the width, with 5 points on each side: text 100 wide gives a container
    // of 110.
    container->setFrame(ui::Rect(0, 0, size.width() + 10, label->frame().bottom()));
    // Placed last because centring needs the container's final width: a 40 wide icon in 110 lands
    // at x 35.
    if (iconView != nullptr)
        iconView->setFrame(ui::Rect((container->width() - iconView->width()) / 2, 0,
            iconView->width(), iconView->height()));
    hud->setCustomView(container);
    hud->show(true);
    hud->hide(true, hideDelay);
    runAfter(hideDelay, onHide);
}

void zqp_showErrorThenHide(ui::ProgressHud *hud, const QString &message, const HideBlock &onHide)
{
    zqp_showMessageWithIcon(hud, ui::Image(), message, 3, onHide);
}

void zqp_showSuccessThenHide(ui::ProgressHud *hud, const QString &message, const HideBlock &onHide)
{
    zqp_showMessageWithIcon(hud, ui::Image(), message, 1, onHide);
}

}  // namespace ProgressHUDzqp
