// A white bubble with a grey outline and an arrow at the bottom or on top, at `distance` from
// the left edge.
#pragma once

#include "ui/View.h"

class popPopView : public ui::View {
    Q_OBJECT
public:
    static constexpr int kArrowBottom = 1;

    explicit popPopView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    double distance() const { return _distance; }
    void setDistance(double distance);
    // 1: arrow at the bottom; anything else: on top.
    int orient() const { return _orient; }
    void setOrient(int orient);
    // Redraws the bubble into the view's bounds.
    void drawImage();

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    double _distance = 20;
    int _orient = kArrowBottom;
};
