/*
 * Shows the placeholder as a label inside the text view, made and refreshed while drawing and
 * switched through its alpha. Typed changes arrive by notification and changes from code by
 * setText; both end in textChanged. Cutting a text that is too long goes through setText as well,
 * so the placeholder follows it.
 */
#include "framework/ZQObjectTextView.h"

#include "framework/TextLengthLimit.h"

#include "ui/Label.h"

ZQObjectTextView::ZQObjectTextView(const ui::Rect &frame, ui::View *superview)
    : ui::TextView(frame, superview)
{
    // Any text view's change: the handler only looks at this view's own text.
    _observer = sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(ui::TextView::kTextDidChangeNotification), nullptr,
        [this](const sys::Notification &) { textChanged(); });
}

ZQObjectTextView::~ZQObjectTextView()
{
    // The handler captures this view, so it must be gone before the view is.
    sys::NotificationCenter::defaultCenter().removeObserver(_observer);
}

void ZQObjectTextView::setPlaceholder(const QString &placeholder)
{
    _placeholder = placeholder;
    setNeedsDisplay();
}

void ZQObjectTextView::setText(const QString &text)
{
    ui::TextView::setText(text);
    textChanged();
}

void ZQObjectTextView::textChanged()
{
    if (_placeholder.isEmpty())
        return;
    // Before the first drawing there is no label to find; preparePlaceholder then sets the alpha
    // itself.
    if (ui::View *label = viewWithTag(kPlaceholderTag))
        label->setAlpha(text().isEmpty() ? 1 : 0);
}

void ZQObjectTextView::preparePlaceholder()
{
    if (!_placeholder.isEmpty()) {
        if (!_placeHolderLabel) {
            _placeHolderLabel = new ui::Label(ui::Rect(8, 8, bounds().width() - 16, 0));
            _placeHolderLabel->setLineBreakMode(ui::LineBreak::WordWrap);
            _placeHolderLabel->setNumberOfLines(0);
            // The font is read only when the label is made, so a later font change does not reach
            // it.
            _placeHolderLabel->setFont(font());
            _placeHolderLabel->setBackgroundColor(ui::Color::clear());
            _placeHolderLabel->setTextColor(_placeholderColor);
            _placeHolderLabel->setAlpha(0);
            _placeHolderLabel->setTag(kPlaceholderTag);
            addSubview(_placeHolderLabel);
        }
        // Set on each drawing, which is how a placeholder changed after the label was made gets
        // shown.
        _placeHolderLabel->setText(_placeholder);
        _placeHolderLabel->sizeToFit();
        sendSubviewToBack(_placeHolderLabel);
    }
    if (text().isEmpty() && !_placeholder.isEmpty())
        if (ui::View *label = viewWithTag(kPlaceholderTag))
            label->setAlpha(1);
}

void ZQObjectTextView::draw(QPainter &painter, const ui::Rect &rect)
{
    preparePlaceholder();
    ui::TextView::draw(painter, rect);
}

void ZQObjectTextView::limitMaxNum(qint64 max, bool showTip)
{
    if (auto cut
        = TextLengthLimit::limitMaxNum(text(), markedTextRange().has_value(), max, showTip)) {
        // Reached only when a cut text came back; otherwise text and caret stay untouched.
        setText(*cut);
        // The user was typing at the end; the caret stays there.
        setSelectedRange(ui::TextRange{int(cut->size()), 0});
    }
}
