// A button with corner radius 3 whose background colour becomes its normal background picture,
// so the colour shows the highlighted dimming of a picture.
#pragma once

#include "ui/Button.h"

#include <optional>

class ZQBGButton : public ui::Button {
    Q_OBJECT
public:
    // A custom button; with a colour it gets a 4 x 4 picture of it and a clear background, with
    // none the background is left alone.
    static ZQBGButton *buttonWithBGColor(const std::optional<ui::Color> &color);

    explicit ZQBGButton(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    // As a layout file makes it: the background colour first, then the set-up.
    ZQBGButton(const ui::Rect &frame, const ui::Color &background, ui::View *superview);

private:
    void initBase();
};
