// A tinted notice strip for the top or bottom of a table section, with its height calculator
// and an optional close button in its top trailing corner.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQPTableViewTitleHeaderFooterView : public ui::TableViewHeaderFooterView {
    Q_OBJECT
public:
    static constexpr double kZQPTitleInset = 5;
    static constexpr double kZQPCloseSize = 20;

    explicit ZQPTableViewTitleHeaderFooterView(const QString &reuseIdentifier = QString());
    explicit ZQPTableViewTitleHeaderFooterView(const ui::Rect &frame);

    ui::Label *titleLabel() const { return _titleLabel; }
    // Made on first read and placed then; a strip never asked for it has none.
    ui::Button *closeButton();

    // The height the strip needs for the title across the screen's width: its fitting height
    // plus 1.
    static double viewHeightWithTitle(const QString &title);

private:
    void commitUI();

    ui::Label *_titleLabel = nullptr;
    ui::Button *_closeButton = nullptr;
};
