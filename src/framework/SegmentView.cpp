/*
 * Lays equal-width title labels across the view and slides a cursor along the bottom edge to the
 * selected one. The segment count fixed by the titles gives the width that layout, cursor position
 * and touch handling share. A touch becomes an index through its x position, moves the cursor by
 * setSelectedIndex and then informs the delegate. Calling setSelectedIndex directly does not
 * inform it, so an owner can follow its pages without being called back.
 */
#include "framework/SegmentView.h"

#include "sys/Logger.h"
#include "ui/Animation.h"
#include "ui/Label.h"
#include "ui/Touch.h"

#include <cmath>

SegmentView::SegmentView(const ui::Rect &frame, ui::View *superview)
    : ui::ImageView(ui::Image(), superview)
{
    setFrame(frame);
    setUserInteractionEnabled(true);
    _cursor = new ui::View(ui::Rect(), this);
    _cursor->setObjectName(QStringLiteral("segmentCursor"));
    _cursor->setBackgroundColor(ui::Color::blue());
}

void SegmentView::setTitles(const QStringList &titles)
{
    // A count given through setCount beforehand binds the first titles as well.
    if (_count != 0 && quint64(titles.size()) != _count) {
        // A screen handing over a different number of titles must not take the bar down.
        sys::logWarning("framework", "SegmentView keeps its %ld segments; %ld titles ignored",
            qint64(_count), qint64(titles.size()));
        return;
    }
    // A copy of the list, so that removing labels does not disturb the loop. Tags from
    // kTitleTagBase up mark the labels to replace.
    const QList<ui::View *> old = subviews();
    for (ui::View *v : old) {
        if (v->tag() >= kTitleTagBase) {
            v->removeFromSuperview();
            v->deleteLater();
        }
    }
    if (_count == 0)
        _count = quint64(titles.size());
    if (_count == 0)
        return;
    const double w = width() / double(_count);
    for (quint64 i = 0; i < _count; ++i) {
        auto *label = new ui::Label(ui::Rect(double(i) * w, 0, w, height()), this);
        label->setText(titles.at(int(i)));
        label->setTextColor(ui::Color::rgb(85, 85, 85));
        label->setFont(ui::Font::system(14));
        label->setShadow(ui::Color::whiteColor(), ui::Point(0, 1));
        label->setBackgroundColor(ui::Color::clear());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTag(kTitleTagBase + int(i));
    }
    // The new labels were added after the cursor and would otherwise lie over it.
    bringSubviewToFront(_cursor);
    _cursor->setFrame(ui::Rect(0, height() - kCursorHeight, w, kCursorHeight));
}

void SegmentView::setTitle(const QString &title, quint64 index)
{
    for (ui::View *v : subviews()) {
        if (v->tag() == kTitleTagBase + int(index)) {
            if (auto *label = qobject_cast<ui::Label *>(v))
                label->setText(title);
            return;
        }
    }
}

void SegmentView::setSelectedIndex(quint64 index, bool animated)
{
    // Also keeps the division below from meeting a count of 0.
    if (index >= _count)
        return;
    // The middle of the segment: index 2 of 4 in a width of 320 gives 2.5 * 320 / 4 = 200.
    const double x = (double(index) + 0.5) * width() / double(_count);
    ui::View *cursor = _cursor;
    auto move = [cursor, x] { cursor->setCenter(ui::Point(x, cursor->center().y())); };
    if (animated)
        ui::animate(this, kAnimationDuration, move);
    else
        move();
    _selectedIndex = index;
}

void SegmentView::touchesBegan(const ui::Touch &touch)
{
    if (_count == 0 || width() <= 0)
        return;
    const double x = touch.locationIn(this).x();
    const double segment = width() / double(_count);
    // With segments 80 wide, a touch at 170 gives 2.125 and so index 2. Positions left of the edge
    // count as the first segment, as a negative number must not reach the unsigned cast.
    const quint64 index = x <= 0 ? 0 : quint64(std::trunc(x / segment));
    if (index == _selectedIndex)
        return;
    setSelectedIndex(index, true);
    // Told after the index has changed, so selectedIndex() already gives the new segment.
    if (auto *d = _delegate.get())
        d->SegmentChanged(this);
}
