/*
 * Lays a label over a text view and shows it while the text is empty and a placeholder is set.
 * refreshPlaceHolder brings the label in line with the text, font, alignment and colour; the
 * setters call it after changing their value, and typing reaches it through the text-change
 * notification. layoutSubviews only places the label.
 */
#include "chat/ZQMessageTextView.h"

#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/Font.h"
#include "ui/Label.h"

ZQMessageTextView::ZQMessageTextView(const ui::Rect &frame, ui::View *superview)
    : ui::TextView(frame, superview), _placeHolderTextColor(ui::Color::lightGray())
{
    // The base setter is named outright here and for the alignment below: this class's own
    // versions call refreshPlaceHolder, which uses the label before it has been made.
    ui::TextView::setFont(ui::Font::system(16));
    setTextColor(ui::Color::black());
    setBackgroundColor(ui::Color::whiteColor());
    setScrollEnabled(true);
    // One line of the 16-point font fits the field's 36 points, as the bar's growth assumes.
    setTextContainerInset(ui::EdgeInsets{7, 0, 7, 0});
    setKeyboardType(ui::KeyboardType::Default);
    setReturnKeyType(ui::ReturnKeyType::Default);
    ui::TextView::setTextAlignment(ui::TextAlignment::Left);
    setAutoresizingMask(ui::View::kFlexibleWidth);
    // Drawn over the text area, never in its way.
    _placeHolderLabel = new ui::Label(ui::Rect(), this);
    _placeHolderLabel->setUserInteractionEnabled(false);
    _placeHolderLabel->setBackgroundColor(ui::Color::clear());
    _placeHolderLabel->setLineBreakMode(ui::LineBreak::TruncateTail);
    // Typing does not go through setText, so this observer is what hides and restores the label as
    // the user types.
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(kTextDidChangeNotification), this,
        [this](const sys::Notification &) { refreshPlaceHolder(); });
    refreshPlaceHolder();
}

int ZQMessageTextView::maxCharactersPerLine()
{
    return sys::Device::current().idiom() == sys::Device::Idiom::Pad ? 109 : 33;
}

void ZQMessageTextView::setPlaceHolder(const QString &placeHolder)
{
    if (placeHolder == _placeHolder)
        return;
    _placeHolder = placeHolder;
    refreshPlaceHolder();
}

void ZQMessageTextView::setPlaceHolderTextColor(const ui::Color &color)
{
    if (color == _placeHolderTextColor)
        return;
    _placeHolderTextColor = color;
    refreshPlaceHolder();
}

QString ZQMessageTextView::shownPlaceHolder() const
{
    const int max = maxCharactersPerLine();
    if (_placeHolder.size() <= max)
        return _placeHolder;
    // On a phone a 40-character placeholder keeps its first 25, less outer spaces, plus three
    // dots, so 28 at most; one of exactly 33 is drawn whole. Lengths are QString units, so an
    // emoji may count as two.
    return _placeHolder.left(max - 8).trimmed() + QStringLiteral("...");
}

bool ZQMessageTextView::isShowingPlaceHolder() const
{
    return !_placeHolderLabel->isHidden();
}

void ZQMessageTextView::setText(const QString &text)
{
    ui::TextView::setText(text);
    refreshPlaceHolder();
    // Emitted last, so listeners already find the new text and the right label state.
    Q_EMIT textPropertyChanged();
}

void ZQMessageTextView::setFont(const ui::Font &font)
{
    ui::TextView::setFont(font);
    refreshPlaceHolder();
}

void ZQMessageTextView::setTextAlignment(ui::TextAlignment alignment)
{
    ui::TextView::setTextAlignment(alignment);
    refreshPlaceHolder();
}

void ZQMessageTextView::layoutSubviews()
{
    ui::TextView::layoutSubviews();
    const ui::Rect b = bounds();
    // The 7 matches the text container's top inset. The limits at 0 keep a view smaller than the
    // offsets, such as one with an empty frame, from giving the label a negative size.
    _placeHolderLabel->setFrame(
        ui::Rect(10, 7, std::max(0.0, b.width() - 10), std::max(0.0, b.height() - 7)));
}

void ZQMessageTextView::refreshPlaceHolder()
{
    _placeHolderLabel->setText(shownPlaceHolder());
    _placeHolderLabel->setTextColor(_placeHolderTextColor);
    _placeHolderLabel->setFont(font());
    _placeHolderLabel->setTextAlignment(textAlignment());
    // Spaces count as text and hide the label. isShowingPlaceHolder reads this flag back.
    _placeHolderLabel->setHidden(!text().isEmpty() || _placeHolder.isEmpty());
    setNeedsLayout();
}
