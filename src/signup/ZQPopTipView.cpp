/*
 * Sets the light look on the base tip in the constructor and gives screens one on/off call for the
 * help bubble, in which the caller's QPointer decides between removing the bubble and building a
 * new one.
 */
#include "signup/ZQPopTipView.h"

#include "ui/Screen.h"

ZQPopTipView::ZQPopTipView(const QString &message, ui::View *superview)
    : PopTipView(nullptr, superview)
{
    setMessage(message);
    setBubbleColor(ui::Color::whiteColor());
    setTextColor(ui::Color::rgb(109, 109, 109));
    setTextAlignment(ui::TextAlignment::Left);
    setHas3DStyle(false);
    setHasShadow(false);
    setHasGradientBackground(false);
    setBorderColor(ui::Color::rgb(221, 221, 221));
    // The tip component's usual border line, so that the white bubble stands off a white page.
    setBorderWidth(1);
    setMaxWidth(ui::Screen::bounds().width() - kScreenMargin);
    setPointerSize(kPointerSize);
    setDismissTapAnywhere(true);
}

void ZQPopTipView::toggleConsumptionHelp(QPointer<PopTipView> &shown, ui::View *anchor,
    ui::View *container, PopTipViewDelegate *delegate,
    const std::function<void(ZQPopTipView *)> &configure)
{
    if (shown) {
        shown->dismissAnimated(true);
        // Deletion waits for the event loop, while `shown` is emptied at once, so the next call
        // builds a new bubble.
        shown->deleteLater();
        shown = nullptr;
        return;
    }
    auto *tip = new ZQPopTipView(kConsumptionHelpMessage);
    tip->setParent(container);
    tip->setDelegate(delegate);
    // Runs after the look is set and before the tip appears, so a screen can override the
    // defaults.
    if (configure)
        configure(tip);
    shown = tip;
    tip->presentPointingAtView(anchor, container, true);
}
