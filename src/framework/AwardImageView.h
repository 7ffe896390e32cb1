// A dark bubble with a small arrow on its top edge, drawn behind the content of the corner
// pop-up; the owner sets the view's alpha for the translucent look.
#pragma once

#include "ui/View.h"

#include <QPainterPath>

class AwardImageView : public ui::View {
    Q_OBJECT
public:
    // The arrow's tip sits at `corner` of the width from the left edge.
    AwardImageView(const ui::Rect &frame, double corner);

    // The horizontal position of the arrow's tip from the view's left edge.
    double distance() const { return _distance; }
    void setCornerLength(double length);
    // Draws the bubble over the whole bounds again.
    void drawImage();
    // The bubble and its arrow for a drawing of `rect` (the outline starts at its left edge).
    QPainterPath outline(const ui::Rect &rect) const;

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    double _distance = 0;
};
