#include "framework/ZQObjectButton.h"

ZQObjectButton::ZQObjectButton(Type type, ui::View *superview) : ui::Button(type, superview) { }
