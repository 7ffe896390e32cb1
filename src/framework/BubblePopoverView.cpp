/*
 * Places a bubble around a content view so that its arrow points at a given spot, kept within the
 * window's side edges. showContent does the whole job: it converts the point to window
 * coordinates, lays a clear touch-catching control over the window, sizes the bubble from the
 * content and inserts it above that control. A touch on the control runs dismiss, which takes both
 * down.
 */
#include "framework/BubblePopoverView.h"

#include "framework/UIColorQMConstant.h"
#include "framework/ZQPopoverView.h"

#include "ui/Control.h"
#include "ui/Window.h"

#include <QtMath>

#include <algorithm>

BubblePopoverView::BubblePopoverView() : ui::View(ui::Rect())
{
    setBackgroundColor(ui::Color::clear());
    _bubble = new ui::View(ui::Rect(), this);
    _bubble->setBackgroundColor(ui::Color::whiteColor());
    _bubble->setCornerRadius(4);
    _bubble->setBorderWidth(0.5);
    _bubble->setBorderColor(UIColorQMConstant::zq_gray_300());
    _arrow = new PopoverArrow(ui::Rect());
    _arrow->setFillColor(ui::Color::whiteColor());
    _arrow->setBorderColor(UIColorQMConstant::zq_gray_300());
    addSubview(_arrow);
}

BubblePopoverView *BubblePopoverView::showContent(
    ui::View *content, const ui::Point &point, ui::View *host, Placement placement)
{
    ui::Window *window = host ? host->window() : nullptr;
    if (!content || !window)
        return nullptr;
    auto *popover = new BubblePopoverView();
    popover->_content = content;
    popover->_tip = host->convertPointTo(point, window);

    auto *background = new ui::Control(window->bounds());
    background->setBackgroundColor(ui::Color::clear());
    background->addTarget(
        popover, [popover](ui::Control *) { popover->dismiss(); }, ui::Control::kTouchDown);
    window->addSubview(background);
    popover->_background = background;

    const ui::Size c = content->bounds().size();
    const double bw = c.width() + 2 * kPadding;
    const double bh = c.height() + 2 * kPadding;
    const double h = heightFor(c.height());
    const ui::Point tip = popover->_tip;
    // Content 30 high needs 49 with padding and arrow. A tip at y 60 leaves room, so the frame
    // spans 11 to 60 and ends on the tip; with a tip at y 40 it would start at -9, so Auto opens
    // below.
    popover->_pointsDown
        = placement == Placement::Auto ? tip.y() - h >= 0 : placement == Placement::Above;
    // In a window narrower than the bubble the upper bound would drop under 5, and std::clamp is
    // undefined when its bounds cross.
    const double maxX = std::max(5.0, window->width() - 5 - bw);
    const double x = std::clamp(tip.x() - bw / 2, 5.0, maxX);
    const double y = popover->_pointsDown ? tip.y() - h : tip.y();
    popover->setFrame(ui::Rect(x, y, bw, h));
    const double bubbleY = popover->_pointsDown ? 0 : kArrowHeight;
    popover->_bubble->setFrame(ui::Rect(0, bubbleY, bw, bh));
    content->setFrame(ui::Rect(kPadding, kPadding, c.width(), c.height()));
    popover->_bubble->addSubview(content);
    // The arrow overlaps the bubble's border by half a point so the two read as one outline.
    const double arrowX = std::clamp(tip.x() - x - kArrowWidth / 2, 4.0, bw - 4 - kArrowWidth);
    popover->_arrow->setFrame(popover->_pointsDown
            ? ui::Rect(arrowX, bh - 0.5, kArrowWidth, kArrowHeight)
            : ui::Rect(arrowX, 0.5, kArrowWidth, kArrowHeight));
    popover->_arrow->setTransform(popover->_pointsDown ? ui::makeRotation(M_PI) : ui::Transform());
    window->insertSubviewAbove(popover, background);
    return popover;
}

void BubblePopoverView::dismiss()
{
    // Deletion is deferred because dismiss can run inside the background's own touch handler,
    // which must return before either object goes.
    if (_background)
        _background->deleteLater();
    removeFromSuperview();
    deleteLater();
}
