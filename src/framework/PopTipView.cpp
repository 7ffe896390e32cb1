#include "framework/PopTipView.h"

#include "ui/Animation.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

PopTipViewDelegate::~PopTipViewDelegate() = default;

void PopTipViewDelegate::popTipViewWasDismissedByUser(PopTipView *) { }

PopTipView::PopTipView(ui::View *contentView, ui::View *superview)
    : ui::View(ui::Rect(), superview), _contentView(contentView)
{
    setBackgroundColor(ui::Color::clear());
    if (_contentView)
        addSubview(_contentView);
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
    if (_delegateIsObject && !_delegateGuard)
        return nullptr;
    return _delegate;
}

void PopTipView::setDelegate(PopTipViewDelegate *delegate)
{
    _delegate = delegate;
    _delegateGuard = dynamic_cast<QObject *>(delegate);
    _delegateIsObject = _delegateGuard != nullptr;
}

void PopTipView::presentPointingAtView(ui::View *target, ui::View *container, bool animated)
{
    if (!target || !container)
        return;
    _dismissing = false;
    const ui::Size content = _contentView ? _contentView->frame().size() : ui::Size();
    const ui::Rect targetRect = target->convertRectTo(target->bounds(), container);
    const double height = content.height() + _pointerSize;
    const double below = targetRect.bottom();
    const double above = targetRect.top() - height;
    PointDirection direction = _preferred;
    if (direction == PointDirection::Any)
        direction = below + height <= container->height() || above < 0 ? PointDirection::Up
                                                                       : PointDirection::Down;
    _direction = direction;
    const double maxX = std::max(kSideMargin, container->width() - kSideMargin - content.width());
    const double x = std::clamp(targetRect.center().x() - content.width() / 2, kSideMargin, maxX);
    const double y = direction == PointDirection::Up ? below : above;
    setFrame(ui::Rect(x, y, content.width(), height));
    _pointerX = std::clamp(targetRect.center().x() - x, kCornerRadius + _pointerSize,
        content.width() - kCornerRadius - _pointerSize);
    if (_contentView) {
        _contentView->setFrame(
            ui::Rect(ui::Point(0, direction == PointDirection::Up ? _pointerSize : 0), content));
    }
    container->addSubview(this);
    setNeedsDisplay();
    if (animated) {
        setAlpha(0);
        ui::animate(this, kAnimationSeconds, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void PopTipView::dismissAnimated(bool animated)
{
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
    path = path.united(pointer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, _bubbleColor.toQColor());
    if (_has3DStyle) {
        QLinearGradient shine(0, bubble.top(), 0, bubble.bottom());
        shine.setColorAt(0, QColor(255, 255, 255, 60));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillPath(path, shine);
    }
}
