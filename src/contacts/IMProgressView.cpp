/*
 * Draws progress by resizing a blue child view inside a clipping grey one.
 */
#include "contacts/IMProgressView.h"

#include "ui/Color.h"

IMProgressView::IMProgressView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBackgroundColor(ui::Color::gray());
    setClipsToBounds(true);
}

ui::View *IMProgressView::progressView()
{
    if (!_progressView) {
        _progressView = new ui::View(ui::Rect(), this);
        _progressView->setBackgroundColor(ui::Color::blue());
    }
    return _progressView;
}

void IMProgressView::setProgressValue(double v)
{
    // The value is not clamped: 0.25 of a 200 point track gives 50, and whatever exceeds the track
    // is clipped.
    progressView()->setFrame(ui::Rect(0, 0, v * width(), height()));
    setNeedsDisplay();
}
