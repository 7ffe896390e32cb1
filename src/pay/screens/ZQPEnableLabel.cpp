/*
 * Switches a label between its normal text colour and a pale one.
 */
#include "pay/screens/ZQPEnableLabel.h"

#include "pay/screens/ZQPUIApperance.h"

ZQPEnableLabel::ZQPEnableLabel(const ui::Rect &frame, ui::View *superview)
    : ui::Label(frame, superview)
{ }

void ZQPEnableLabel::setTextColor(const ui::Color &color)
{
    ui::Label::setTextColor(color);
    _originalColor = color;
}

void ZQPEnableLabel::setZqpUnable(bool unable)
{
    _zqpUnable = unable;
    // If no colour was set through this class, the current one is saved before it is replaced.
    if (!_originalColor)
        _originalColor = textColor();
    ui::Label::setTextColor(unable
            ? _unableColor.value_or(ZQPUIApperance::shareInstance()->lightTextColor())
            : *_originalColor);
}
