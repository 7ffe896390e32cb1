/*
 * Controls that sit among a scroll view's subviews and follow its scroll events through a small
 * state machine. The base class passes those events to scrolled(), dragEnded() and place(), which
 * the header and footer implement. State changes go through setState(), which keeps the label, the
 * spinner and the signal in step. beginRefreshing() enters the refreshing state and runs the
 * owner's action; the owner must then end the refresh itself. Space for the controls is borrowed
 * from the scroll view's content inset and given back by the same amount.
 */
#include "ui/RefreshView.h"

#include "ui/Animation.h"
#include "ui/Animator.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

// `scroll` must not be null, as its width is read at once. place() is pure virtual at this level,
// so the derived constructors call it themselves.
RefreshView::RefreshView(ScrollView *scroll, double height)
    : View(Rect(0, 0, scroll->width(), height)), _scroll(scroll), _height(height)
{
    _label = new Label(Rect(), this);
    _label->setFont(Font::system(13));
    _label->setTextColor(Color::rgb(90, 90, 90));
    _label->setTextAlignment(TextAlignment::Center);
    scroll->insertSubview(this, 0);
    scroll->addScrollObserver(this, [this](ScrollView::ScrollEvent e) {
        switch (e) {
        case ScrollView::ScrollEvent::DidScroll:
            scrolled();
            break;
        case ScrollView::ScrollEvent::DidEndDragging:
            dragEnded();
            break;
        case ScrollView::ScrollEvent::ContentSizeChanged:
            place();
            break;
        default:
            break;
        }
    });
}

void RefreshView::setRefreshingAction(QObject *context, std::function<void()> action)
{
    // The action runs only while this context is alive; with a null context it does not run at
    // all.
    _context = context;
    _action = std::move(action);
}

void RefreshView::setTitle(const QString &title, State s)
{
    _titles[s] = title;
    // The view starts in Idle and setState() ignores an unchanged state, so this is how the first
    // idle text reaches the label.
    if (s == _state)
        _label->setText(title);
}

void RefreshView::setState(State s)
{
    if (s == _state)
        return;
    _state = s;
    _label->setText(_titles.value(s));
    // A timer still pending from a refresh that has just ended carries on for the new one;
    // starting another would turn the arc at double speed.
    if (s == State::Refreshing && !_spinTimer)
        spin();
    update();
    emit stateChanged(s);
}

void RefreshView::spin()
{
    _spinTimer = 0;
    if (_state != State::Refreshing)
        return;
    // 30 degrees every twelfth of a second makes one turn per second.
    _spin += 30;
    update();
    _spinTimer = Animator::shared().schedule(1.0 / 12, this, [this] { spin(); });
}

void RefreshView::beginRefreshing()
{
    if (_state == State::Refreshing || isHidden() || !_scroll)
        return;
    setState(State::Refreshing);
    if (qobject_cast<RefreshHeader *>(this)) {
        // The inset has to grow before the offset is set, because the minimum offset is computed
        // from it: with no other top inset it goes from 0 to -54, which brings the header into
        // view.
        setExtraInset(_height, _extraBottom);
        // Shows the header from wherever the content is.
        _scroll->setContentOffset(
            Point(_scroll->contentOffset().x(), _scroll->minimumContentOffset().y()),
            !_scroll->isDragging());
    }
    // Runs last, so an action that calls endRefreshing() straight away finds the state and inset
    // it has to undo.
    if (_action && _context)
        _action();
}

void RefreshView::endRefreshing()
{
    if (_state != State::Refreshing)
        return;
    setState(State::Idle);
    if (qobject_cast<RefreshHeader *>(this) && _scroll) {
        // The inset shrinks before the comparison below, which needs the new minimum. With no
        // other inset, content resting at -54 is then above 0 and slides back, while content
        // scrolled to 200 stays put.
        setExtraInset(0, _extraBottom);
        // Anything above the new top goes back to it, also while the header is still sliding
        // in (a quick answer): that slide would otherwise end above the top and stay there.
        if (_scroll->contentOffset().y() <= _scroll->minimumContentOffset().y()
            && !_scroll->isDragging())
            _scroll->setContentOffset(
                Point(_scroll->contentOffset().x(), _scroll->minimumContentOffset().y()), true);
    }
}

// Takes the totals this view wants, not increments, and applies only the difference from its last
// request. A footer going from 44 to 0 subtracts 44 and leaves the inset others have set
// untouched.
void RefreshView::setExtraInset(double top, double bottom)
{
    if (!_scroll)
        return;
    EdgeInsets in = _scroll->contentInset();
    in.top += top - _extraTop;
    in.bottom += bottom - _extraBottom;
    _extraTop = top;
    _extraBottom = bottom;
    _scroll->setContentInset(in);
}

void RefreshView::remove()
{
    setExtraInset(0, 0);
    removeFromSuperview();
    // Deferred, so remove() can be called from this view's own action or signal and still return
    // into a live object.
    deleteLater();
}

void RefreshView::layoutSubviews()
{
    _label->setFrame(Rect(40, 0, width() - 80, height()));
}

void RefreshView::draw(QPainter &painter, const Rect &rect)
{
    Q_UNUSED(rect);
    const Size ts = _label->sizeThatFits(Size(width(), height()));
    // The glyph's centre lies 20 points left of the centred text: in a width of 320 with text 100
    // wide, at 160 - 50 - 20 = 90.
    const Point c(width() / 2 - ts.width() / 2 - 20, height() / 2);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey = Color::rgb(150, 150, 150).toQColor();
    if (_state == State::Refreshing) {
        // A turning arc while the work runs.
        painter.setPen(QPen(grey, 2, Qt::SolidLine, Qt::RoundCap));
        // Three quarters of a circle. The start angle is negated because Qt's angles grow
        // counter-clockwise, so a growing _spin turns the arc clockwise.
        painter.drawArc(QRectF(c.x() - 8, c.y() - 8, 16, 16), int(-_spin * 16), 270 * 16);
        return;
    }
    if (_state == State::NoMoreData || qobject_cast<RefreshFooter *>(this))
        return;
    // An arrow that points down, and up once a release would refresh.
    painter.save();
    painter.translate(c);
    // The origin was moved to the glyph's centre, so the arrow flips in place.
    if (_state == State::Pulling)
        painter.rotate(180);
    painter.setPen(QPen(grey, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(0, -9);
    path.lineTo(0, 9);
    path.moveTo(-5, 4);
    path.lineTo(0, 9);
    path.lineTo(5, 4);
    painter.drawPath(path);
    painter.restore();
}

RefreshHeader::RefreshHeader(ScrollView *scroll) : RefreshView(scroll, kHeight)
{
    setObjectName(QStringLiteral("refreshHeader"));
    setTitle(QStringLiteral("下拉可以刷新"), State::Idle);
    setTitle(QStringLiteral("松开立即刷新"), State::Pulling);
    setTitle(QStringLiteral("正在刷新数据中..."), State::Refreshing);
    place();
}

RefreshHeader *RefreshHeader::attach(
    ScrollView *scroll, QObject *context, std::function<void()> action)
{
    auto *h = new RefreshHeader(scroll);
    h->setRefreshingAction(context, std::move(action));
    return h;
}

void RefreshHeader::place()
{
    // The negative y puts the header just above the content's origin, out of sight until the
    // content is pulled down or the top inset grows.
    if (_scroll)
        setFrame(Rect(0, -_height, _scroll->width(), _height));
}

void RefreshHeader::scrolled()
{
    if (!_scroll || isHidden() || _state == State::Refreshing)
        return;
    if (_scroll->width() != width())
        place();
    // Offsets set by code or by a settling motion do not arm or disarm the header; only a finger
    // does.
    if (!_scroll->isDragging())
        return;
    // Measured from the resting top, inset included: with an inset of 20 the minimum is -20, so an
    // offset of -80 is a pull of 60 and passes the 54 needed. The scroll view halves movement past
    // its edge, so from rest this takes 108 points of finger travel.
    const double pulled = _scroll->minimumContentOffset().y() - _scroll->contentOffset().y();
    setState(pulled >= _height ? State::Pulling : State::Idle);
}

void RefreshHeader::dragEnded()
{
    if (_state == State::Pulling && !isHidden())
        beginRefreshing();
}

RefreshFooter::RefreshFooter(ScrollView *scroll) : RefreshView(scroll, kHeight)
{
    setObjectName(QStringLiteral("refreshFooter"));
    setTitle(QStringLiteral("上拉可以加载更多"), State::Idle);
    setTitle(QStringLiteral("松开立即加载更多"), State::Pulling);
    setTitle(QStringLiteral("正在加载更多的数据..."), State::Refreshing);
    setTitle(QStringLiteral("已经全部加载完毕"), State::NoMoreData);
    // Reserves room below the content for as long as the footer is shown, so that it can be
    // scrolled fully into view.
    setExtraInset(0, kHeight);
    place();
}

RefreshFooter *RefreshFooter::attach(
    ScrollView *scroll, QObject *context, std::function<void()> action)
{
    auto *f = new RefreshFooter(scroll);
    f->setRefreshingAction(context, std::move(action));
    return f;
}

void RefreshFooter::setHidden(bool hidden)
{
    View::setHidden(hidden);
    // Gives the reserved space back while hidden, which avoids an empty strip after the content.
    setExtraInset(0, hidden ? 0 : kHeight);
}

void RefreshFooter::place()
{
    if (_scroll)
        setFrame(Rect(0, _scroll->contentSize().height(), _scroll->width(), _height));
}

double RefreshFooter::overscroll() const
{
    // How far the footer's bottom edge has come above the viewport's bottom edge.
    const double viewportBottom = _scroll->contentOffset().y() + _scroll->height();
    // Content 1000 high with a footer of 44 in a viewport of 600 gives 0 at offset 444, where the
    // footer is just fully visible, and -44 at offset 400.
    return viewportBottom - (_scroll->contentSize().height() + _height);
}

void RefreshFooter::scrolled()
{
    if (!_scroll || isHidden() || _state == State::Refreshing || _state == State::NoMoreData)
        return;
    // An empty list has nothing to load more of.
    if (_scroll->contentSize().height() <= 0)
        return;
    // An offset set by code while the content is at rest must not start a load.
    const bool moving = _scroll->isDragging() || _scroll->isDecelerating();
    if (_auto) {
        if (moving && overscroll() >= 0)
            beginRefreshing();
        // Pulling is not entered in automatic mode, so there is nothing for dragEnded() to act on.
        return;
    }
    // Without automatic loading the content must be pulled a further footer height past its end
    // before a release loads.
    if (_scroll->isDragging())
        setState(overscroll() >= _height ? State::Pulling : State::Idle);
}

void RefreshFooter::dragEnded()
{
    if (_state == State::Pulling && !isHidden())
        beginRefreshing();
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    // Leaves Refreshing without passing through Idle, so observers get one signal. The spinner
    // stops by itself at its next tick.
    setState(State::NoMoreData);
}

void RefreshFooter::resetNoMoreData()
{
    // Checked so that a reset during a load does not cut that load short.
    if (_state == State::NoMoreData)
        setState(State::Idle);
}

}  // namespace ui
