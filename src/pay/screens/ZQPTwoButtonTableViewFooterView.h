// A table footer with two buttons of equal width side by side: a bordered secondary one on the
// left and a main one on the right.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Button;
}

class ZQPTwoButtonTableViewFooterView : public ui::TableViewHeaderFooterView {
    Q_OBJECT
public:
    static constexpr double kZQPButtonGap = 10;

    // Across the screen, 84 points high.
    ZQPTwoButtonTableViewFooterView();
    explicit ZQPTwoButtonTableViewFooterView(const ui::Rect &frame);

    ui::Button *leftButton() const { return _leftButton; }
    // Its background is the screen's to choose.
    ui::Button *rightButton() const { return _rightButton; }

private:
    void commitUI();

    ui::Button *_leftButton = nullptr;
    ui::Button *_rightButton = nullptr;
};
