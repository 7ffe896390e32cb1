// Side paddings, a stretched background and the length limit of the app's text fields.
#pragma once

#include <QtGlobal>

namespace ui {
class TextField;
}

namespace UITextFieldCategory {

// A blank view of the width and the field's height, shown always on that side.
void setLeftPadding(ui::TextField *field, float width);
void setRightPadding(ui::TextField *field, float width);
// A 10-point left padding when the field has no left view; a background image is made to
// stretch from its middle.
void adjust(ui::TextField *field);
// Cuts the text to `max` units (see TextLengthLimit) with the tip toast when `showTip`; call
// it from the field's text-changed handler. Waits while the Chinese keyboard composes.
void limitMaxNum(ui::TextField *field, qint64 max, bool showTip);

}  // namespace UITextFieldCategory
