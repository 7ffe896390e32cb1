// A label that draws its text inside insets; its measured size stays that of the bare text.
#pragma once

#include "ui/Label.h"

class ZQUILabel : public ui::Label {
    Q_OBJECT
public:
    ZQUILabel(const ui::Rect &frame, const ui::EdgeInsets &insets, ui::View *superview = nullptr);
    explicit ZQUILabel(const ui::EdgeInsets &insets, ui::View *superview = nullptr);

    ui::EdgeInsets insets() const { return _insets; }
    // Takes effect at the next drawing.
    void setInsets(const ui::EdgeInsets &insets) { _insets = insets; }

    // The rectangle the text is drawn in for a label drawn over `rect`.
    ui::Rect textDrawingRect(const ui::Rect &rect) const;

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    ui::EdgeInsets _insets;
};
