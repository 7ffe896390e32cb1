/*
 * Shows a speech bubble that points at a target view inside a container, and takes it away on a
 * tap or on request. Presenting measures the message, picks a side, places bubble and pointer,
 * then arms one of two tap catchers: an application event filter, or a clear button under the
 * bubble. User taps lead to dismissedByUser, which starts the fade and tells the delegate.
 * _dismissing marks a fade in progress and lets a new presentation cancel its ending. A dismissed
 * bubble is detached but not deleted, so it can be presented again.
 */
#include "framework/PopTipView.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

PopTipViewDelegate::~PopTipViewDelegate() = default;

// Empty by default, so a delegate overrides it only when it wants the news.
void PopTipViewDelegate::popTipViewWasDismissedByUser(PopTipView *) { }

PopTipView::PopTipView(ui::View *contentView, ui::View *superview)
    : ui::View(ui::Rect(), superview), _contentView(contentView)
{
    setBackgroundColor(ui::Color::clear());
    if (_contentView)
        addSubview(_contentView);
}

PopTipView::~PopTipView()
{
    // The tap button is a child of the container, not of the bubble, so it has to be removed
    // separately here.
    watchOutsideTaps(false);
    removeDismissTarget();
}

void PopTipView::watchOutsideTaps(bool on)
{
    // The flag pairs each install with one removal, and a repeated call with the same value does
    // nothing. Without an application object the call has no effect.
    if (on == _watchingTaps || !qApp)
        return;
    _watchingTaps = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool PopTipView::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees the events of its objects, so all but mouse
    // presses on widgets leave early. False is returned on every path, which lets the event go on.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    // If the bubble was detached without dismissAnimated, the filter is still installed; it takes
    // itself off at the next press.
    if (!superview() || _dismissing) {
        watchOutsideTaps(false);
        return false;
    }
    // Not on screen (a screen pushed over its own): nothing of it can be tapped outside.
    if (!isVisible())
        return false;
    // A press that goes on to a parent widget is seen again; the bubble is gone by then.
    const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    // Compared in screen coordinates because the press may have landed on a widget with a
    // different parent or window.
    const auto covers = [&global](const QWidget *view) {
        return view && view->isVisible()
            && QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).contains(global);
    };
    // A press on the target is left to the target and does not close the bubble.
    if (covers(this) || covers(_target.data()))
        return false;
    // The press goes on to what it landed on.
    dismissedByUser();
    return false;
}

void PopTipView::setMessage(const QString &message)
{
    _message = message;
    // The label and its holder are built on the first call and reused later. New text does not
    // resize the bubble by itself; layoutMessage does that at the next presentation.
    if (!_messageLabel) {
        auto *content = new ui::View(ui::Rect(), this);
        content->setBackgroundColor(ui::Color::clear());
        _messageLabel = new ui::Label(ui::Rect(), content);
        _messageLabel->setNumberOfLines(0);
        _messageLabel->setBackgroundColor(ui::Color::clear());
        _contentView = content;
    }
    _messageLabel->setText(message);
}

// Sizes the bubble to its text. Without a maximum, the width limit is two thirds of the container,
// 200 for 300, and never more than the space between the side margins. Text measured at 87.4 by
// 33.2 is rounded up to 88 by 34 so that no fraction is cut off, then padded on each side. Content
// passed to the constructor keeps its own size.
void PopTipView::layoutMessage(const ui::View *container)
{
    if (!_messageLabel)
        return;
    _messageLabel->setFont(_textFont);
    _messageLabel->setTextColor(_textColor);
    _messageLabel->setTextAlignment(_textAlignment);
    const double room = container->width() - 2 * kSideMargin;
    double width = _maxWidth > 0 ? _maxWidth : container->width() * 2 / 3;
    width = std::max(0.0, std::min(width, room));
    const ui::Size text
        = _messageLabel->sizeThatFits(ui::Size(std::max(0.0, width - 2 * kTextPadding), 10000));
    const double bubbleWidth = std::min(width, std::ceil(text.width()) + 2 * kTextPadding);
    const double textHeight = std::ceil(text.height());
    _contentView->setFrame(ui::Rect(0, 0, bubbleWidth, textHeight + 2 * kTextPadding));
    _messageLabel->setFrame(
        ui::Rect(kTextPadding, kTextPadding, bubbleWidth - 2 * kTextPadding, textHeight));
}

void PopTipView::setBorderColor(const ui::Color &color)
{
    _borderColor = color;
    setNeedsDisplay();
}

void PopTipView::setBorderWidth(double width)
{
    // A negative width becomes 0, and draw then leaves the border out.
    _borderWidth = std::max(0.0, width);
    setNeedsDisplay();
}

void PopTipView::setHasGradientBackground(bool on)
{
    _hasGradientBackground = on;
    setNeedsDisplay();
}

void PopTipView::setBubbleColor(const ui::Color &color)
{
    _bubbleColor = color;
    setNeedsDisplay();
}

void PopTipView::setHasShadow(bool on)
{
    _hasShadow = on;
    setShadow(ui::Color::black(), on ? 0.3 : 0, ui::Point(0, 2), on ? 3 : 0);
}

PopTipViewDelegate *PopTipView::delegate() const
{
    // For a delegate that is a QObject, the guard turns null on its destruction and callers get
    // null. Another kind of delegate cannot be tracked and must be unset before it is destroyed.
    if (_delegateIsObject && !_delegateGuard)
        return nullptr;
    return _delegate;
}

void PopTipView::setDelegate(PopTipViewDelegate *delegate)
{
    _delegate = delegate;
    _delegateGuard = dynamic_cast<QObject *>(delegate);
    // Remembered because a null guard alone cannot tell a destroyed QObject from a delegate that
    // was never one.
    _delegateIsObject = _delegateGuard != nullptr;
}

void PopTipView::presentPointingAtView(ui::View *target, ui::View *container, bool animated)
{
    if (!target || !container)
        return;
    // Cancels the ending of a fade still under way; its completion checks this flag and would
    // otherwise detach the bubble just shown.
    _dismissing = false;
    layoutMessage(container);
    const ui::Size content = _contentView ? _contentView->frame().size() : ui::Size();
    const ui::Rect targetRect = target->convertRectTo(target->bounds(), container);
    const double height = content.height() + _pointerSize;
    const double below = targetRect.bottom();
    const double above = targetRect.top() - height;
    PointDirection direction = _preferred;
    // Up means that the pointer is on top and the bubble below the target. That side wins if the
    // bubble fits there or would not fit above. In a container 480 high, a target from 400 to 440
    // and a bubble of 60 would reach 500 below, so it goes above, at 340.
    if (direction == PointDirection::Any)
        direction = below + height <= container->height() || above < 0 ? PointDirection::Up
                                                                       : PointDirection::Down;
    _direction = direction;
    // Content wider than the container allows makes the upper bound equal to the lower one, and
    // the bubble starts at the left margin.
    const double maxX = std::max(kSideMargin, container->width() - kSideMargin - content.width());
    const double x = std::clamp(targetRect.center().x() - content.width() / 2, kSideMargin, maxX);
    const double y = direction == PointDirection::Up ? below : above;
    setFrame(ui::Rect(x, y, content.width(), height));
    // Near a container edge the bubble is shifted off the target's centre; the pointer still aims
    // at that centre but keeps clear of the rounded corners.
    _pointerX = std::clamp(targetRect.center().x() - x, kCornerRadius + _pointerSize,
        content.width() - kCornerRadius - _pointerSize);
    if (_contentView) {
        _contentView->setFrame(
            ui::Rect(ui::Point(0, direction == PointDirection::Up ? _pointerSize : 0), content));
    }
    // A second presentation without a dismissal in between would otherwise leave the earlier
    // button in its container.
    removeDismissTarget();
    _target = target;
    // Any tap outside the bubble closes it; with the container's catcher below, that does.
    watchOutsideTaps(!_dismissTapAnywhere);
    if (_dismissTapAnywhere) {
        // Under the bubble and over everything else in the container: the first tap anywhere
        // takes the bubble away instead of reaching what lies below.
        auto *target = new ui::Button(ui::Button::Type::Custom, container);
        target->setFrame(container->bounds());
        target->setBackgroundColor(ui::Color::clear());
        target->addTarget(
            this, [this](ui::Control *) { dismissedByUser(); }, ui::Control::kTouchUpInside);
        _dismissTarget = target;
    }
    // Added after the button so that the bubble lies above it and receives its own touches.
    container->addSubview(this);
    setNeedsDisplay();
    if (animated) {
        setAlpha(0);
        ui::animate(this, kAnimationSeconds, [this] { setAlpha(1); });
    } else {
        // An interrupted fade may have left the view partly transparent.
        setAlpha(1);
    }
}

void PopTipView::removeDismissTarget()
{
    // The pointer is cleared first, and deletion is deferred because this can run inside the
    // button's own tap handler.
    if (ui::Button *target = _dismissTarget) {
        _dismissTarget = nullptr;
        target->removeFromSuperview();
        target->deleteLater();
    }
}

void PopTipView::dismissAnimated(bool animated)
{
    // Both catchers go before the early return, so they are cleaned up even when the bubble is
    // already detached.
    watchOutsideTaps(false);
    removeDismissTarget();
    if (!superview() || _dismissing)
        return;
    if (!animated) {
        removeFromSuperview();
        return;
    }
    _dismissing = true;
    QPointer<PopTipView> self(this);
    ui::animate(
        this, kAnimationSeconds, [this] { setAlpha(0); },
        [self](bool) {
            // Skips the ending if the bubble was destroyed during the fade or presented again.
            // Otherwise it is detached and its alpha restored for the next use.
            if (!self || !self->_dismissing)
                return;
            self->_dismissing = false;
            self->removeFromSuperview();
            self->setAlpha(1);
        });
}

void PopTipView::touchesEnded(const ui::Touch &touch)
{
    ui::View::touchesEnded(touch);
    dismissedByUser();
}

void PopTipView::dismissedByUser()
{
    // The fade is only started here, so the delegate is called while the bubble can still be on
    // screen. Calling dismissAnimated directly does not notify it.
    dismissAnimated(true);
    if (PopTipViewDelegate *d = delegate())
        d->popTipViewWasDismissedByUser(this);
}

void PopTipView::draw(QPainter &painter, const ui::Rect &)
{
    const double w = width();
    const double h = height();
    const double p = _pointerSize;
    const bool up = _direction == PointDirection::Up;
    const QRectF bubble(0, up ? p : 0, w, h - p);
    QPainterPath path;
    path.addRoundedRect(bubble, kCornerRadius, kCornerRadius);
    QPainterPath pointer;
    // With p 10, _pointerX 50 and height 60, the upward triangle is (40, 10), (50, 0), (60, 10);
    // the downward one is (40, 50), (50, 60), (60, 50).
    if (up) {
        pointer.moveTo(_pointerX - p, p);
        pointer.lineTo(_pointerX, 0);
        pointer.lineTo(_pointerX + p, p);
    } else {
        pointer.moveTo(_pointerX - p, h - p);
        pointer.lineTo(_pointerX, h);
        pointer.lineTo(_pointerX + p, h - p);
    }
    pointer.closeSubpath();
    // Merged into one outline so that the border does not cross the base of the pointer.
    path = path.united(pointer);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_hasGradientBackground) {
        QLinearGradient fill(0, bubble.top(), 0, bubble.bottom());
        fill.setColorAt(0, _bubbleColor.toQColor().lighter(115));
        fill.setColorAt(1, _bubbleColor.toQColor().darker(110));
        painter.fillPath(path, fill);
    } else {
        painter.fillPath(path, _bubbleColor.toQColor());
    }
    if (_has3DStyle) {
        QLinearGradient shine(0, bubble.top(), 0, bubble.bottom());
        shine.setColorAt(0, QColor(255, 255, 255, 60));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillPath(path, shine);
    }
    if (_borderWidth > 0) {
        // Stroked inside the view so that the outer half of the line is not cut off.
        const double inset = _borderWidth / 2;
        QTransform shrink;
        shrink.translate(inset, inset);
        // With width 100 and a border of 2 the inset is 1 and the scale 0.98, so x from 0 to 100
        // maps to 1 to 99 and the stroke fills 0 to 100. The lower limit of 1 avoids dividing by
        // zero.
        shrink.scale((w - 2 * inset) / std::max(w, 1.0), (h - 2 * inset) / std::max(h, 1.0));
        painter.setPen(QPen(_borderColor.toQColor(), _borderWidth));
        painter.drawPath(shrink.map(path));
    }
}
