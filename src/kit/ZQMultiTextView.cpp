/*
 * Turns each text change into a level from 1 to 3 for the callback, and scrolls to the end of the
 * content on each layout pass. Levels are multiples of originHeight, so the owner sets that first.
 */
#include "kit/ZQMultiTextView.h"

#include "sys/NotificationCenter.h"
#include "ui/Text.h"

#include <cfloat>
#include <cmath>

ZQMultiTextView::ZQMultiTextView(const ui::Rect &frame, ui::View *superview)
    : ui::TextView(frame, superview)
{
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(ui::TextView::kTextDidChangeNotification), nullptr,
        [this](const sys::Notification &n) {
            // The observer is registered without a sender, so changes in other text views arrive
            // too and are dropped here.
            if (n.sender == static_cast<const ui::View *>(this))
                textChanged();
        });
}

ZQMultiTextView::~ZQMultiTextView()
{
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

double ZQMultiTextView::measureHeightOfUITextView(const ui::TextView *textView)
{
    QString text = textView->text();
    // The dash gives the line after a final break something to measure; only this local copy gets
    // it.
    if (text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('-');
    const ui::EdgeInsets inset = textView->textContainerInset();
    const double vertical = inset.top + inset.bottom;
    const double width
        = textView->bounds().width() - (inset.left + inset.right + 2 * kLineFragmentPadding);
    const ui::Size used = ui::boundingSize(text, textView->font(), ui::Size(width, FLT_MAX),
        ui::kUsesLineFragmentOrigin, ui::LineBreak::WordWrap);
    return std::ceil(vertical + used.height());
}

void ZQMultiTextView::textChanged()
{
    double h = measureHeightOfUITextView(this);
    // With an originHeight of 36, a height of 36 gives level 1, 60 gives 2 and 73 gives 3. The
    // callback runs even when the level is unchanged.
    if (h < _originHeight || text().isEmpty())
        h = _originHeight;
    int level = 3;
    if (h <= _originHeight)
        level = 1;
    else if (h <= 2 * _originHeight)
        level = 2;
    if (_heightChangeCallback)
        _heightChangeCallback(level);
}

void ZQMultiTextView::layoutSubviews()
{
    ui::TextView::layoutSubviews();
    setContentOffset(
        ui::Point(contentOffset().x(), contentSize().height() + 2 - bounds().height()));
}
