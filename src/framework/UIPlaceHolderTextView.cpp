/*
 * Wraps a text area with a placeholder label inside it and a counter label below it, and acts as
 * the area's delegate. Settings such as the text, font and insets are stored first and applied by
 * layoutSubviews, so they show at the next layout pass. Typing arrives in textViewDidChange, which
 * cuts text over the limit, refreshes the counter, calls the limit block and then tells the
 * screen's own delegate. Both paths share _counterText: the typing path fills it, a newly set text
 * clears it, and the layout pass falls back on a fresh count when it is empty.
 */
#include "framework/UIPlaceHolderTextView.h"

#include "framework/TextLengthLimit.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBasic.h"

#include "sys/Format.h"
#include "ui/Label.h"
#include "ui/Text.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr int kPlaceHolderMeasureOptions
    = ui::kUsesLineFragmentOrigin | ui::kUsesFontLeading | ui::kTruncatesLastVisibleLine;

// A label's new text or font asks its superview for another layout pass; set from a layout
// pass, only a real change may do that, or the passes never end.
void placeHolderSetText(ui::Label *label, const QString &text)
{
    // Equal plain text is not enough while the label holds an attributed text, so that case is
    // written too.
    if (label->text() != text || label->attributedText())
        label->setText(text);
}

void placeHolderSetFont(ui::Label *label, const ui::Font &font)
{
    if (!(label->font() == font))
        label->setFont(font);
}

}  // namespace

UIPlaceHolderTextView::UIPlaceHolderTextView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setUpView();
}

UIPlaceHolderTextView::~UIPlaceHolderTextView()
{
    // The text area goes with this view; it must not call back into a half-destroyed one.
    if (_textView)
        _textView->setDelegate(nullptr);
}

// The placeholder is a child of the text area, so its frame is in the area's coordinates; the
// counter is a sibling of the area and is placed in this view's coordinates.
void UIPlaceHolderTextView::setUpView()
{
    setBackgroundColor(ui::Color::whiteColor());
    addSubview(textView());
    textView()->addSubview(placeHolderLabel());
    addSubview(lastWordLable());
}

// Made on first use. The frame is provisional, since layoutSubviews works it out again from the
// same insets: a width of 300 with 10 left and right gives 280.
ui::TextView *UIPlaceHolderTextView::textView()
{
    if (!_textView) {
        const ui::EdgeInsets in = _textViewInsert;
        _textView = new ui::TextView(
            ui::Rect(in.left, in.top, width() - in.left - in.right, height() - in.top - in.bottom));
        _textView->setBackgroundColor(ui::Color::clear());
        _textView->setTextColor(UIColorQMConstant::zq_gray_600());
    }
    return _textView;
}

ui::Label *UIPlaceHolderTextView::placeHolderLabel()
{
    if (!_placeHolderLabel) {
        const ui::Font font = textView()->font();
        _placeHolderLabel = new ui::Label(ui::Rect(8, 8, width() - 16, font.pointSize()));
        _placeHolderLabel->setLineBreakMode(ui::LineBreak::TruncateTail);
        _placeHolderLabel->setNumberOfLines(0);
        _placeHolderLabel->setFont(font);
        _placeHolderLabel->setBackgroundColor(ui::Color::clear());
        _placeHolderLabel->setTextColor(_placeholderColor);
        // Starts invisible; layoutSubviews and textViewDidChange decide through the alpha when it
        // shows.
        _placeHolderLabel->setAlpha(0);
        _placeHolderLabel->setTag(kPlaceholderTag);
    }
    return _placeHolderLabel;
}

ui::Label *UIPlaceHolderTextView::lastWordLable()
{
    if (!_lastWordLable) {
        _lastWordLable = new ui::Label();
        _lastWordLable->setFont(counterFont());
        _lastWordLable->setTextAlignment(ui::TextAlignment::Right);
        _lastWordLable->setBackgroundColor(ui::Color::clear());
        _lastWordLable->setTextColor(_placeholderColor);
    }
    return _lastWordLable;
}

// Follows the area's current font, not _textFont, so 14 gives 12 once the area has its font. The
// layout pass must therefore set that font before it calls reframeLastwordLabel.
ui::Font UIPlaceHolderTextView::counterFont()
{
    return ui::Font::system(textView()->font().pointSize() - 2);
}

void UIPlaceHolderTextView::setTextFont(const ui::Font &font)
{
    _textFont = font;
    setNeedsLayout();
}

QString UIPlaceHolderTextView::text() const
{
    return _textView ? _textView->text() : QString();
}

// Until the layout pass, text() still returns the old content, and a second call replaces the
// first. An empty text is pending as well and clears the area; only nullopt means that there is
// nothing to put in.
void UIPlaceHolderTextView::setText(const QString &text)
{
    _pendingText = text;
    setNeedsLayout();
}

// An empty text that is not null is stored and turns the placeholder off.
void UIPlaceHolderTextView::setPlaceholder(const QString &placeholder)
{
    if (!placeholder.isNull())
        _placeholder = placeholder;
    setNeedsLayout();
}

// Both a callable block and a living context are needed, so a null context or an empty block
// switches the callback off.
void UIPlaceHolderTextView::setLimitNumberBlock(QObject *context, LimitNumberBlock block)
{
    _limitContext = context;
    _limitBlock = std::move(block);
}

void UIPlaceHolderTextView::setTextViewInsert(const ui::EdgeInsets &insets)
{
    _textViewInsert = insets;
    setNeedsLayout();
}

void UIPlaceHolderTextView::setLastWordLableInsert(const ui::EdgeInsets &insets)
{
    _lastWordInsert = insets;
    setNeedsLayout();
}

// Keeping the text in _counterText lets it survive later layout passes, which would otherwise
// write the computed count over it. A text set through setText also ends it.
void UIPlaceHolderTextView::limitWordShowStyleWith(const QString &text)
{
    _counterText = text;
    lastWordLable()->setText(text);
}

bool UIPlaceHolderTextView::becomeFirstResponder()
{
    return textView()->becomeFirstResponder();
}

bool UIPlaceHolderTextView::resignFirstResponder()
{
    return textView()->resignFirstResponder();
}

double UIPlaceHolderTextView::stringLength(const QString &text, const ui::Font &font)
{
    const ui::Size s = ui::boundingSize(
        text, font, ui::Size(DBL_MAX, font.pointSize()), kPlaceHolderMeasureOptions);
    // Narrowing to float first drops tiny measuring noise: 100.00000001 becomes 100 and stays 100,
    // where rounding up the double would give 101.
    return std::ceil(float(s.width()));
}

double UIPlaceHolderTextView::stringHeight(
    const QString &text, const ui::Font &font, const ui::Size &size)
{
    const ui::Size s
        = ui::boundingSize(text, font, ui::Size(size.width(), FLT_MAX), kPlaceHolderMeasureOptions);
    // A measured 16.2 becomes 17.2 and is rounded up to 18. Only the width of `size` matters, so
    // callers may pass 0 as its height.
    return std::ceil(s.height() + 1);
}

// Decides whether the limit is enforced at all. The label's hidden flag comes from
// _showCharacterLimit in layoutSubviews, so a change of that setting takes effect here after the
// next pass.
bool UIPlaceHolderTextView::counts() const
{
    return !(_lastWordLable && _lastWordLable->isHidden()) || hasLimitNumberBlock();
}

// With the default format, 70 gives "70字".
QString UIPlaceHolderTextView::counterText(const sys::Value &number) const
{
    return sys::format(_limitFormat, number);
}

void UIPlaceHolderTextView::layoutSubviews()
{
    ui::View::layoutSubviews();
    ui::TextView *area = textView();
    ui::Label *holder = placeHolderLabel();
    lastWordLable()->setHidden(!_showCharacterLimit);

    const ui::EdgeInsets in = _textViewInsert;
    area->setFrame(
        ui::Rect(in.left, in.top, width() - in.left - in.right, height() - in.top - in.bottom));
    area->setDelegate(this);
    if (!(area->font() == _textFont))
        area->setFont(_textFont);
    area->setReturnKeyType(_returnKey);

    // A set text goes in once: replacing the area's text at every later pass would throw away
    // what the user has typed since.
    if (_pendingText) {
        // The exchange empties _pendingText before the area's setText runs, so a layout pass
        // started from inside that call would not put the text in again.
        area->setText(*std::exchange(_pendingText, std::nullopt));
        area->setSelectedRange(ui::TextRange{int(area->text().size()), 0});
        // A new text is counted afresh; a counter text of the screen's own would be stale.
        _counterText.reset();
    }

    if (!_placeholder.isEmpty()) {
        const ui::EdgeInsets container = area->textContainerInset();
        const double top = container.top;
        const double left = std::max(container.left, 4.0);
        const double right = std::max(container.right, 4.0);
        const ui::Font font = area->font();
        holder->setFrame(
            ui::Rect(left, top, UIViewBasic::size(area).width() - left - right, font.pointSize()));
        placeHolderSetFont(holder, font);
        holder->setTextColor(_placeholderColor);
        placeHolderSetText(holder, _placeholder);
        // The frame set above is one line high. A placeholder too wide for that gets its wrapped
        // height instead: in a view 300 wide, the switch comes above 274.
        if (stringLength(_placeholder, font) > bounds().width() - 26)
            UIViewBasic::setCurrent_h(holder,
                stringHeight(_placeholder, font, ui::Size(UIViewBasic::current_w(holder), 0)));
        area->sendSubviewToBack(holder);
    } else {
        holder->setAlpha(0);
    }

    // Runs after the area has its frame, font and text, because the counter's place, size and
    // number are derived from them.
    reframeLastwordLabel();
    holder->setAlpha(area->text().isEmpty() && !_placeholder.isEmpty() ? 1 : 0);
}

void UIPlaceHolderTextView::reframeLastwordLabel()
{
    if (!counts())
        return;
    // Measured with the limit itself, so the counter keeps its place as the number falls.
    const QString widest = counterText(sys::Value::unsignedInt(_limitNumber));
    const ui::Font font = counterFont();
    const ui::Size measured = ui::boundingSize(widest, font, ui::Size(DBL_MAX, DBL_MAX),
        ui::kUsesLineFragmentOrigin | ui::kUsesFontLeading);
    const double textWidth = _limitlastWordLength > 0 ? _limitlastWordLength : measured.width();
    const double y = textView()->frame().bottom() + _lastWordInsert.top;
    // The right inset widens the label to the left while its right edge stays on the area's. With
    // a width of 300, a text width of 40 and both right insets 10, x is 240 and the label is 50
    // wide, ending at 290.
    lastWordLable()->setFrame(
        ui::Rect(width() - _lastWordInsert.right - textWidth - _textViewInsert.right, y,
            textWidth + _lastWordInsert.right, measured.height()));
    placeHolderSetFont(lastWordLable(), font);
    // Every counted change asks for another layout pass (the label's new text does): the pass
    // shows what was counted last, not the limit again, or the counter never counts down.
    placeHolderSetText(
        lastWordLable(), _counterText ? *_counterText : counterText(sys::Value(charactersLeft())));
}

// Clamped at 0, since a text put in by a layout pass may be longer than the limit: with a limit of
// 100, 30 units leave 70 and 120 leave 0.
qint64 UIPlaceHolderTextView::charactersLeft() const
{
    const qint64 length = _textView ? _textView->text().size() : 0;
    return std::max<qint64>(0, qint64(_limitNumber) - length);
}

// Without a delegate, this and the other yes-or-no callbacks answer true, so editing, text changes
// and links are allowed.
bool UIPlaceHolderTextView::textViewShouldBeginEditing(ui::TextView *view)
{
    return _delegate ? _delegate->textViewShouldBeginEditing(view) : true;
}

bool UIPlaceHolderTextView::textViewShouldEndEditing(ui::TextView *view)
{
    return _delegate ? _delegate->textViewShouldEndEditing(view) : true;
}

void UIPlaceHolderTextView::textViewDidBeginEditing(ui::TextView *view)
{
    if (_delegate)
        _delegate->textViewDidBeginEditing(view);
}

void UIPlaceHolderTextView::textViewDidEndEditing(ui::TextView *view)
{
    if (_delegate)
        _delegate->textViewDidEndEditing(view);
}

bool UIPlaceHolderTextView::shouldChangeTextInRange(
    ui::TextView *view, const ui::TextRange &range, const QString &replacement)
{
    return _delegate ? _delegate->shouldChangeTextInRange(view, range, replacement) : true;
}

void UIPlaceHolderTextView::textViewDidChange(ui::TextView *view)
{
    Q_UNUSED(view);
    // Becomes null if this view is deleted during the calls below; the last condition tests it
    // first, so no member of a deleted view is read there.
    QPointer<UIPlaceHolderTextView> self(this);
    ui::TextView *area = textView();
    area->scrollRangeToVisible(area->selectedRange());
    placeHolderLabel()->setAlpha(area->text().isEmpty() && !_placeholder.isEmpty() ? 1 : 0);

    // Both conditions must hold, so marked text from another keyboard is still counted and cut.
    // While composing, the counter and the block stay silent, as a cut would break up the
    // unfinished input.
    const bool composing = area->markedTextRange().has_value()
        && ui::TextInputMode::currentPrimaryLanguage() == QLatin1String(kChineseInputMode);
    if (counts() && !composing) {
        const QString current = area->text();
        qint64 left = 0;
        // QString sizes are UTF-16 units, so an emoji outside the basic plane takes at least two
        // of the limit.
        if (quint64(current.size()) > _limitNumber) {
            const QString kept = TextLengthLimit::prefixWithinLimit(current, qint64(_limitNumber));
            area->setText(kept);
            area->setSelectedRange(ui::TextRange{int(kept.size()), 0});
            area->scrollRangeToVisible(ui::TextRange{int(kept.size()), 0});
            // 0, or 1 when an emoji that did not fit was dropped whole.
            left = qint64(_limitNumber) - kept.size();
        } else {
            left = qint64(_limitNumber) - current.size();
        }
        _counterText = counterText(sys::Value(left));
        lastWordLable()->setText(*_counterText);
        if (hasLimitNumberBlock())
            _limitBlock(left);
    }
    // Comes after the cut, so the delegate reads the shortened text; it is told during composing
    // as well.
    if (self && _delegate && _textView)
        _delegate->textViewDidChange(_textView);
}

void UIPlaceHolderTextView::textViewDidChangeSelection(ui::TextView *view)
{
    Q_UNUSED(view);
    if (_delegate)
        _delegate->textViewDidChangeSelection(textView());
}

bool UIPlaceHolderTextView::shouldInteractWithUrl(
    ui::TextView *view, const QUrl &url, const ui::TextRange &range)
{
    return _delegate ? _delegate->shouldInteractWithUrl(view, url, range) : true;
}

bool UIPlaceHolderTextView::shouldInteractWithTextAttachment(
    ui::TextView *view, const ui::TextRange &range)
{
    return _delegate ? _delegate->shouldInteractWithTextAttachment(view, range) : true;
}
