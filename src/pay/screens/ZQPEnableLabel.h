// A label with a disabled look: a pale text colour.
#pragma once

#include "ui/Label.h"

#include <optional>

class ZQPEnableLabel final : public ui::Label {
    Q_OBJECT
public:
    explicit ZQPEnableLabel(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // Applied and kept as the normal colour.
    void setTextColor(const ui::Color &color);
    bool zqpUnable() const { return _zqpUnable; }
    void setZqpUnable(bool unable);
    // None: the appearance's light text colour.
    std::optional<ui::Color> unableColor() const { return _unableColor; }
    void setUnableColor(const std::optional<ui::Color> &color) { _unableColor = color; }
    std::optional<ui::Color> originalColor() const { return _originalColor; }

private:
    bool _zqpUnable = false;
    std::optional<ui::Color> _unableColor;
    std::optional<ui::Color> _originalColor;
};
