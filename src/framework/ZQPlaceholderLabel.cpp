/*
 * Lays an inner label over the text label and hides it as soon as the label gets non-empty text.
 * The constructor builds that inner label once; later calls move it, change its words or colour,
 * or switch its visibility together with the text.
 */
#include "framework/ZQPlaceholderLabel.h"

ZQPlaceholderLabel::ZQPlaceholderLabel(const ui::Rect &frame, ui::View *superview)
    : ui::Label(frame, superview)
{
    initlize();
}

void ZQPlaceholderLabel::initlize()
{
    _offset = ui::Point(0, 0);
    _placeHolder = new ui::Label(ui::Rect());
    _placeHolder->setFont(font());
    _placeHolder->setTextColor(ui::Color::lightGray());
    _placeHolder->setBackgroundColor(ui::Color::clear());
    // Sized on a sample letter, so the placeholder is one line of the font high.
    _placeHolder->setText(QStringLiteral("a"));
    _placeHolder->sizeToFit();
    _placeHolder->setText(QString());
    _placeHolder->setUserInteractionEnabled(false);
    addSubview(_placeHolder);
    setText(_placeHolder->text());
    updatePlaceHolder();
}

void ZQPlaceholderLabel::updatePlaceHolder()
{
    // With bounds 200 wide and an offset of (10, 4) the frame is (10, 4, 190, h), where h is the
    // height the inner label already has.
    _placeHolder->setFrame(ui::Rect(
        _offset.x(), _offset.y(), bounds().width() - _offset.x(), _placeHolder->frame().height()));
}

void ZQPlaceholderLabel::setPlaceholderOffset(const ui::Point &offset)
{
    _offset = offset;
    updatePlaceHolder();
}

QString ZQPlaceholderLabel::placeholder() const
{
    return _placeHolder->text();
}

void ZQPlaceholderLabel::setPlaceholder(const QString &placeholder)
{
    _placeHolder->setText(placeholder);
    _placeHolder->sizeToFit();
}

void ZQPlaceholderLabel::setPlaceholderColor(const ui::Color &color)
{
    _placeHolder->setTextColor(color);
}

void ZQPlaceholderLabel::setText(const QString &text)
{
    ui::Label::setText(text);
    if (_placeHolder)
        _placeHolder->setHidden(!text.isEmpty());
}

void ZQPlaceholderLabel::setAttributedText(const std::optional<ui::AttributedString> &text)
{
    ui::Label::setAttributedText(text);
    // No value and a value with empty text both count as no text, so the placeholder comes back.
    if (_placeHolder)
        _placeHolder->setHidden(text && !text->text().isEmpty());
}
