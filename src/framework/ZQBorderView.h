// A view with a thin grey border (half a point, grey 221).
#pragma once

#include "ui/View.h"

class ZQBorderView : public ui::View {
    Q_OBJECT
public:
    explicit ZQBorderView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
};
