// A button whose background turns a colour while pressed and white otherwise.
#pragma once

#include "ui/Button.h"

#include <optional>

class HighlightedColorButton : public ui::Button {
    Q_OBJECT
public:
    explicit HighlightedColorButton(ui::View *superview = nullptr);

    std::optional<ui::Color> highlightedColor() const { return _highlightedColor; }
    void setHighlightedColor(const std::optional<ui::Color> &color) { _highlightedColor = color; }

protected:
    void stateDidChange() override;

private:
    std::optional<ui::Color> _highlightedColor;
};
