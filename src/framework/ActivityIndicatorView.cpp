/*
 * Sets up an image view that flips between two named pictures and starts the loop as soon as it is
 * made.
 */
#include "framework/ActivityIndicatorView.h"

ActivityIndicatorView::ActivityIndicatorView(const ui::Rect &frame, ui::View *superview)
    : ui::ImageView(ui::Image(), superview)
{
    setFrame(frame);
    setStyle(0);
}

ActivityIndicatorView *ActivityIndicatorView::activityIndicatorViewWithStyle(int style)
{
    auto *view = new ActivityIndicatorView();
    view->setStyle(style);
    return view;
}

void ActivityIndicatorView::setStyle(int style)
{
    Q_UNUSED(style);
    setAnimationImages({ui::Image::named(QStringLiteral("global_loading_icon_1@2x.png")),
        ui::Image::named(QStringLiteral("global_loading_icon_2@2x.png"))});
    setAnimationRepeatCount(0);
    // One pass takes half a second, so each picture stays for 0.25 seconds.
    setAnimationDuration(0.5);
    startAnimating();
}
