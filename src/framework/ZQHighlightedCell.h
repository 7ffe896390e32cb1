// A tappable row control (not a table cell): a 0.5-point bottom line and a grey highlight.
#pragma once

#include "ui/Control.h"

#include <QPointer>

namespace ui {
class ImageView;
}

class ZQHighlightedCell : public ui::Control {
    Q_OBJECT
public:
    explicit ZQHighlightedCell(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // Made on first use, as wide as the control is at that moment.
    ui::ImageView *bottomLineImageView();

protected:
    void willMoveToSuperview(ui::View *newSuperview) override;
    void stateDidChange() override;

private:
    QPointer<ui::ImageView> _bottomLineImageView;
};
