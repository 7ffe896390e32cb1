/*
 * Draws a centred row of dots for a page count and a current page, and turns a tap into a step of
 * one page. The setters clamp both numbers, so the current page is a valid index, or 0 without
 * pages. A tap that changes the page sends kValueChanged; setting the page from code only
 * repaints.
 */
#include "ui/PageControl.h"

#include "ui/Touch.h"

#include <QPainter>

#include <algorithm>

namespace ui {

PageControl::PageControl(const Rect &frame, View *superview) : Control(frame, superview) { }

void PageControl::setNumberOfPages(int n)
{
    _pages = std::max(0, n);
    // Going from 5 pages to 3 moves index 4 to 2. The inner max keeps the upper bound at 0 when
    // there are no pages.
    _current = std::clamp(_current, 0, std::max(0, _pages - 1));
    refreshHidden();
    update();
}

void PageControl::setCurrentPage(int page)
{
    _current = std::clamp(page, 0, std::max(0, _pages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool on)
{
    _hidesForSingle = on;
    refreshHidden();
}

void PageControl::refreshHidden()
{
    if (_hidesForSingle)
        setHidden(_pages <= 1);
}

void PageControl::setPageIndicatorTintColor(const Color &c)
{
    _dotColor = c;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color &c)
{
    _currentColor = c;
    update();
}

Size PageControl::sizeForNumberOfPages(int pages)
{
    // Three pages take 3 * 7 + 2 * 9 = 39, as there is no gap after the last dot.
    return Size(pages <= 0 ? 0 : pages * kDot + (pages - 1) * kSpacing, 37);
}

Size PageControl::sizeThatFits(const Size &size) const
{
    Q_UNUSED(size);
    return sizeForNumberOfPages(_pages);
}

void PageControl::touchesEnded(const Touch &touch)
{
    const bool inside = isTouchInside();
    Control::touchesEnded(touch);
    if (!inside || !isEnabled() || _pages <= 1)
        return;
    // A tap left of the middle goes back a page, right of it forward, as on the device.
    const double x = touch.locationIn(this).x();
    // The first page tapped on its left half stays at 0, so no action is sent.
    const int next = std::clamp(_current + (x < width() / 2 ? -1 : 1), 0, _pages - 1);
    if (next == _current)
        return;
    _current = next;
    update();
    sendActions(kValueChanged);
}

void PageControl::draw(QPainter &painter, const Rect &rect)
{
    Q_UNUSED(rect);
    if (_pages <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double w = sizeForNumberOfPages(_pages).width();
    double x = (width() - w) / 2;
    const double y = (height() - kDot) / 2;
    for (int i = 0; i < _pages; ++i) {
        painter.setBrush((i == _current ? _currentColor : _dotColor).toQColor());
        painter.drawEllipse(QRectF(x, y, kDot, kDot));
        x += kDot + kSpacing;
    }
}

}  // namespace ui
