// The drop-style pull to refresh: a drop that stretches below the top of a scroll view while the
// user pulls the content down and starts a refresh when pulled far enough. Its owner feeds it the
// scroll view's scroll and end-of-drag events.
#pragma once

#include "ui/View.h"
#include "ui/WeakDelegate.h"

namespace ui {

class DropRefreshControl;
class ScrollView;

class DropRefreshControlDelegate {
public:
    virtual ~DropRefreshControlDelegate() = default;
    // The user's pull started a refresh.
    virtual void dropRefreshControlDidStartRefresh(DropRefreshControl *control) = 0;
};

class DropRefreshControl : public View {
    Q_OBJECT
public:
    // Pulled this far past the top inset, the drop breaks and a refresh starts.
    static constexpr double kTriggerDistance = 80;
    // Room kept above the content while refreshing.
    static constexpr double kRefreshingHeight = 44;

    explicit DropRefreshControl(View *superview = nullptr);

    DropRefreshControlDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(DropRefreshControlDelegate *d) { _delegate = d; }

    // The scroll view's own top inset, from which the pull is measured.
    double topInset() const { return _topInset; }
    void setTopInset(double inset) { _topInset = inset; }
    // On: the drop disappears as soon as the pull goes back to nothing.
    bool vanishesOnPullBack() const { return _vanishes; }
    void setVanishesOnPullBack(bool on) { _vanishes = on; }
    Color bodyColor() const { return _body; }
    void setBodyColor(const Color &c);
    Color skinColor() const { return _skin; }
    void setSkinColor(const Color &c);
    Color shadowColor() const { return _shadow; }
    void setShadowColor(const Color &c);
    double outlineWidth() const { return _outline; }
    void setOutlineWidth(double w);
    double shadowBlur() const { return _blur; }
    void setShadowBlur(double b);

    bool isRefreshing() const { return _refreshing; }
    // How far the drop is stretched now (0 when it shows nothing).
    double stretch() const { return _stretch; }
    // Shows the refreshing state from code; the delegate is not told.
    void beginRefreshing();
    void endRefreshing();

    // The events of the scroll view the control sits in.
    void scrollViewDidScroll(ScrollView *scroll);
    void scrollViewDidEndDragging(ScrollView *scroll);

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    void setStretch(double s);
    void placeIn(ScrollView *scroll);

    WeakDelegate<DropRefreshControlDelegate> _delegate;
    double _topInset = 0;
    bool _vanishes = false;
    Color _body;
    Color _skin;
    Color _shadow;
    double _outline = 1;
    double _blur = 4;
    bool _refreshing = false;
    // The pull has broken the drop; it shows again only after the pull has gone back.
    bool _broken = false;
    double _stretch = 0;
    bool _insetApplied = false;
    // The spinner shown while refreshing (kept as a plain view so that this header names no
    // other control class).
    View *_spinner = nullptr;
};

}  // namespace ui
