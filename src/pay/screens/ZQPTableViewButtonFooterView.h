// A table footer with one wide button in the module's main colour.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Button;
}

class ZQPTableViewButtonFooterView : public ui::TableViewHeaderFooterView {
    Q_OBJECT
public:
    static constexpr double kZQPFooterHeight = 84;
    static constexpr double kZQPButtonInset = 20;

    // Across the screen, 84 points high.
    ZQPTableViewButtonFooterView();
    explicit ZQPTableViewButtonFooterView(const ui::Rect &frame);
    explicit ZQPTableViewButtonFooterView(const QString &reuseIdentifier);

    ui::Button *button() const { return _button; }

private:
    void commitUI();

    ui::Button *_button = nullptr;
};
