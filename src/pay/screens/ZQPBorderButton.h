// The payment module's base button (adds nothing to the platform's own).
#pragma once

#include "ui/Button.h"

class ZQPBorderButton : public ui::Button {
    Q_OBJECT
public:
    explicit ZQPBorderButton(ui::View *superview = nullptr)
        : ui::Button(ui::Button::Type::Custom, superview)
    { }
};
