// A button that slides up into view (59 points by default) and back down.
#pragma once

#include "ui/Button.h"

class FlowButton : public ui::Button {
    Q_OBJECT
public:
    explicit FlowButton(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // Each animates only when the button is not already in that state.
    void showFlowButton();
    void hideFlowButton();

    bool isShow() const { return _isShow; }
    void setIsShow(bool on) { _isShow = on; }
    // The vertical move of the shown state; a change applies from the next show.
    double transformY() const { return _transformY; }
    void setTransformY(double y) { _transformY = y; }

private:
    bool _isShow = false;
    double _transformY = -59;
};
