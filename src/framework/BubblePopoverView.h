// A white bubble that shows a content view with its arrow tip on a point of a host view, over
// the host's window; a touch anywhere outside the bubble closes it. The arrow is the popover
// menu's, turned to point down when the bubble sits above the point.
#pragma once

#include "ui/Control.h"
#include "ui/View.h"

#include <QPointer>

class PopoverArrow;

class BubblePopoverView final : public ui::View {
    Q_OBJECT
public:
    enum class Placement { Auto, Above, Below };
    // Null when the host is in no window. Auto: the bubble goes above the point, or below it
    // when there is no room above; Above and Below as the caller has chosen. It stays 5 points
    // inside the window's edges.
    static BubblePopoverView *showContent(ui::View *content, const ui::Point &point, ui::View *host,
        Placement placement = Placement::Auto);
    // The bubble's height (arrow included) around a content of this height.
    static double heightFor(double contentHeight)
    {
        return contentHeight + 2 * kPadding + kArrowHeight;
    }

    ui::View *contentView() const { return _content; }
    PopoverArrow *arrowView() const { return _arrow; }
    // The arrow's tip in the window's coordinates.
    ui::Point arrowTip() const { return _tip; }
    bool pointsDown() const { return _pointsDown; }
    ui::Control *backgroundView() const { return _background; }
    void dismiss();

    static constexpr double kPadding = 6;
    static constexpr double kArrowWidth = 14;
    static constexpr double kArrowHeight = 7;

private:
    BubblePopoverView();

    QPointer<ui::View> _content;
    PopoverArrow *_arrow = nullptr;
    ui::View *_bubble = nullptr;
    QPointer<ui::Control> _background;
    ui::Point _tip;
    bool _pointsDown = true;
};
