// Image-and-title arrangements by edge insets, and text measuring, for buttons.
#pragma once

#include "ui/Font.h"

#include <QString>

namespace ui {
class Button;
}

namespace UIButtonUIButtonExt {

// The image above the title, both centred, `spacing` apart.
void centerImageAndTitle(ui::Button *button, float spacing);
void centerImageAndTitle(ui::Button *button);  // 6 points apart
// The image after the title.
void rightAlignButtonImage(ui::Button *button, float spacing);
void titleBeforeImage(ui::Button *button, float spacing);
void imageBeforeTitle(ui::Button *button, float spacing);
void resetCenterImageAndTitle(ui::Button *button);

// Not rounded; heights at the button's width.
double buttonLength(const ui::Button *button);
double buttonHeight(const ui::Button *button);
double buttonLength(const ui::Button *button, const QString &text);
double buttonLength(const ui::Button *button, const QString &text, const ui::Font &font);
double buttonHeight(const ui::Button *button, const QString &text, const ui::Font &font);

}  // namespace UIButtonUIButtonExt
