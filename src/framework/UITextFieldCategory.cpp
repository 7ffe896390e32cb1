/*
 * Pads text fields with blank side views, makes their background image stretchable and cuts text
 * that is too long. The decision to cut lies with TextLengthLimit, and the field is written only
 * when that returns a text. The field must not be null.
 */
#include "framework/UITextFieldCategory.h"

#include "framework/TextLengthLimit.h"

#include "ui/TextField.h"

#include <cmath>

namespace UITextFieldCategory {

void setLeftPadding(ui::TextField *field, float width)
{
    field->setLeftView(new ui::View(ui::Rect(0, 0, width, field->frame().height())));
    field->setLeftViewMode(ui::TextField::ViewMode::Always);
}

void setRightPadding(ui::TextField *field, float width)
{
    field->setRightView(new ui::View(ui::Rect(0, 0, width, field->frame().height())));
    field->setRightViewMode(ui::TextField::ViewMode::Always);
}

void adjust(ui::TextField *field)
{
    if (!field->leftView())
        setLeftPadding(field, 10);
    const ui::Image background = field->background();
    if (background.isNull())
        return;
    const ui::Size s = background.size();
    // Rounded down, the caps leave a middle to stretch: an image 21 wide and 31 high gets caps of
    // 10 and 15, with one point between them each way.
    const double v = std::floor(s.height() / 2);
    const double h = std::floor(s.width() / 2);
    field->setBackground(background.resizable(ui::EdgeInsets{v, h, v, h}));
}

void limitMaxNum(ui::TextField *field, qint64 max, bool showTip)
{
    if (auto cut = TextLengthLimit::limitMaxNum(
            field->text(), field->markedTextRange().has_value(), max, showTip))
        field->setText(*cut);
}

}  // namespace UITextFieldCategory
