/*
 * Shows a short text in a pill that resizes around its own centre. Numbers become text first and
 * then take the same path, so hiding and sizing are decided in one place.
 */
#include "ui/BadgeView.h"

#include <cmath>

namespace ui {

BadgeView::BadgeView(View *superview)
    : View(Rect(0, 0, kHeight, kHeight), superview), _label(new Label(Rect(), this))
{
    setBackgroundColor(Color::rgb(255, 59, 48));
    setUserInteractionEnabled(false);
    _label->setFont(Font::system(12));
    _label->setTextColor(Color::whiteColor());
    _label->setTextAlignment(TextAlignment::Center);
    setHidden(true);
}

void BadgeView::setValue(const QString &value)
{
    _value = value;
    _label->setText(value);
    setHidden(value.isEmpty());
    // The badge keeps its centre while its width follows the text.
    const Point c = center();
    sizeToFit();
    setCenter(c);
    setCornerRadius(kHeight / 2);
    setNeedsLayout();
}

void BadgeView::setNumber(int n)
{
    if (n <= 0)
        setValue(QString());
    else if (n > _max)
        setValue(QString::number(_max) + QLatin1Char('+'));
    else
        setValue(QString::number(n));
}

Size BadgeView::sizeThatFits(const Size &) const
{
    if (_value.isEmpty())
        return Size(0, 0);
    // Ten points of padding are added to the rounded-up text width, so 14.2 gives 25. Text of 8 or
    // less gives a circle 18 wide.
    const double w = std::ceil(_label->sizeThatFits(Size()).width()) + 10;
    return Size(std::max(kHeight, w), kHeight);
}

void BadgeView::layoutSubviews()
{
    _label->setFrame(bounds());
}

}  // namespace ui
