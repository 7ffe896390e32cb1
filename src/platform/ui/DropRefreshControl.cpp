/*
 * Shows a drop that stretches as a scroll view is pulled down, and swaps it for a spinner once the
 * pull is long enough. It relies on scrollViewDidScroll() and scrollViewDidEndDragging() being
 * called for the scroll view it sits in. These turn the offset into _stretch, which draw() shapes
 * into the drop, and placeIn() keeps the control at the visible top. A refresh started by a pull
 * or by beginRefreshing() lasts until endRefreshing() is called.
 */
#include "ui/DropRefreshControl.h"

#include "ui/ActivityIndicatorView.h"
#include "ui/ScrollView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ui {

namespace {
constexpr double kDropTopRadius = 14;
constexpr double kDropMinRadius = 4;
constexpr double kDropTopGap = 6;
}  // namespace

DropRefreshControl::DropRefreshControl(View *superview)
    : View(Rect(), superview), _body(Color::gray()), _skin(Color::gray()), _shadow(Color::gray())
{
    setObjectName(QStringLiteral("dropRefreshControl"));
    setUserInteractionEnabled(false);
    auto *spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, this);
    spinner->setHidesWhenStopped(true);
    _spinner = spinner;
    setHidden(true);
}

void DropRefreshControl::setBodyColor(const Color &c)
{
    _body = c;
    update();
}

void DropRefreshControl::setSkinColor(const Color &c)
{
    _skin = c;
    update();
}

void DropRefreshControl::setShadowColor(const Color &c)
{
    _shadow = c;
    update();
}

void DropRefreshControl::setOutlineWidth(double w)
{
    _outline = w;
    update();
}

void DropRefreshControl::setShadowBlur(double b)
{
    _blur = b;
    update();
}

void DropRefreshControl::setStretch(double s)
{
    s = std::max(0.0, s);
    if (s == _stretch)
        return;
    _stretch = s;
    // During a refresh the view stays visible for the spinner even with no stretch.
    setHidden(_stretch <= 0 && !_refreshing);
    update();
}

void DropRefreshControl::placeIn(ScrollView *scroll)
{
    if (!scroll)
        return;
    const double h = _refreshing ? kRefreshingHeight : _stretch;
    // The frame is in content coordinates, so it follows the offset to stay in place on screen.
    // With an offset of -100 and a top inset of 64 it starts at -36 and is 36 high, just filling
    // the gap above the content.
    setFrame(Rect(0, scroll->contentOffset().y() + _topInset, scroll->width(), h));
    _spinner->setCenter(Point(width() / 2, h / 2));
}

void DropRefreshControl::scrollViewDidScroll(ScrollView *scroll)
{
    if (!scroll)
        return;
    // The distance pulled beyond the resting position: an offset of -100 with a top inset of 64
    // gives 36.
    const double pulled = -scroll->contentOffset().y() - _topInset;
    if (!_refreshing) {
        if (pulled <= 0) {
            // Only a return to rest arms the control again; until then _broken keeps the same pull
            // from growing a second drop or starting another refresh.
            _broken = false;
            setStretch(0);
        } else if (!_broken) {
            // Going back with the vanishing option ends the drop for the rest of this pull.
            if (_vanishes && pulled < _stretch) {
                _broken = true;
                setStretch(0);
            } else if (scroll->isDragging() && pulled >= kTriggerDistance) {
                _broken = true;
                setStretch(0);
                beginRefreshing();
                // The delegate hears only of refreshes started by a pull; calling
                // beginRefreshing() from code does not notify it.
                if (auto *d = _delegate.get())
                    d->dropRefreshControlDidStartRefresh(this);
            } else if (scroll->isDragging() || pulled < _stretch) {
                // Without a finger down the drop may shrink but not grow, so a bounce past the top
                // does not produce one.
                setStretch(pulled);
            }
        }
    }
    placeIn(scroll);
}

void DropRefreshControl::scrollViewDidEndDragging(ScrollView *scroll)
{
    // Letting go before the trigger distance drops the stretch to zero, and later scroll calls
    // without dragging cannot raise it again.
    if (!_refreshing)
        setStretch(0);
    placeIn(scroll);
}

void DropRefreshControl::beginRefreshing()
{
    if (_refreshing)
        return;
    // Set before the inset changes, so that a scroll callback arriving from that change would only
    // reposition the control.
    _refreshing = true;
    setHidden(false);
    static_cast<ActivityIndicatorView *>(_spinner)->startAnimating();
    if (auto *scroll = qobject_cast<ScrollView *>(superview())) {
        EdgeInsets in = scroll->contentInset();
        // Extra room at the top keeps the spinner in view while the content rests below it.
        in.top += kRefreshingHeight;
        scroll->setContentInset(in);
        _insetApplied = true;
        placeIn(scroll);
    }
    update();
}

void DropRefreshControl::endRefreshing()
{
    if (!_refreshing)
        return;
    _refreshing = false;
    static_cast<ActivityIndicatorView *>(_spinner)->stopAnimating();
    auto *scroll = qobject_cast<ScrollView *>(superview());
    // Takes away just the height that was added, and only if it was, so other changes made to the
    // inset during the refresh survive.
    if (_insetApplied && scroll) {
        EdgeInsets in = scroll->contentInset();
        in.top -= kRefreshingHeight;
        scroll->setContentInset(in);
    }
    _insetApplied = false;
    _stretch = 0;
    setHidden(true);
    placeIn(scroll);
    update();
}

void DropRefreshControl::draw(QPainter &painter, const Rect &)
{
    if (_refreshing || _stretch <= 0)
        return;
    // A round top that thins into a smaller round bottom as the pull lengthens.
    const double cx = width() / 2;
    const double fraction = std::min(1.0, _stretch / kTriggerDistance);
    // Grows with the pull up to 14, reached at a stretch of 30. A stretch of 2 or less gives no
    // radius and nothing is drawn.
    const double topR = std::min(kDropTopRadius, std::max(0.0, _stretch / 2 - 1));
    if (topR <= 0)
        return;
    // Runs from the top radius towards 4 as the pull nears the trigger distance: halfway there, a
    // top radius of 14 gives 14 - 10 * 0.5 = 9.
    const double bottomR = std::max(kDropMinRadius, topR - (topR - kDropMinRadius) * fraction);
    const double topCy = std::min(kDropTopGap + topR, _stretch / 2);
    // Leaves 2 points free under the drop and never lets the lower circle's centre rise above the
    // upper one's.
    const double bottomCy = std::max(topCy, _stretch - bottomR - 2);
    QPainterPath path;
    path.moveTo(cx - topR, topCy);
    // Qt angles run counter-clockwise, so -180 from the left side goes over the top to the right;
    // the lower arc returns underneath from right to left.
    path.arcTo(QRectF(cx - topR, topCy - topR, 2 * topR, 2 * topR), 180, -180);
    path.quadTo(cx + topR, (topCy + bottomCy) / 2, cx + bottomR, bottomCy);
    path.arcTo(QRectF(cx - bottomR, bottomCy - bottomR, 2 * bottomR, 2 * bottomR), 0, -180);
    path.quadTo(cx - topR, (topCy + bottomCy) / 2, cx - topR, topCy);
    path.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn before the body, which then covers the inner half of the widened line.
    if (_blur > 0 && !_shadow.isClear()) {
        // A soft shadow: the outline widened by the blur, drawn faintly one point lower.
        QColor shadow = _shadow.toQColor();
        shadow.setAlphaF(0.25 * shadow.alphaF());
        painter.setPen(QPen(shadow, _blur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path.translated(0, 1));
    }
    painter.setBrush(_body.toQColor());
    // No outline needs an explicit NoPen, since Qt draws a pen of width 0 as a hairline.
    painter.setPen(_outline > 0 ? QPen(_skin.toQColor(), _outline) : QPen(Qt::NoPen));
    painter.drawPath(path);
}

}  // namespace ui
