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
