/*
 * Keeps a view's geometry, looks and place in the hierarchy as model values and mirrors them into
 * a Qt widget placed on whole pixels. Most setters that can animate store the new value, report
 * the old and new ones to the shared Animator, then move or repaint the widget from the
 * presentation values. The subview list, the superview pointer and the Qt parent describe one tree
 * and have to change together, with list order deciding both stacking and hit-testing. Hit-testing
 * and coordinate conversion work from the model transforms, not from the widgets' rounded
 * rectangles.
 */
#include "ui/View.h"

#include "ui/TextField.h"

#include "ui/Animator.h"
#include "ui/Gesture.h"
#include "ui/ViewController.h"
#include "ui/ViewPrivate.h"
#include "ui/Window.h"

#include <QApplication>

#include <cmath>

namespace ui {

namespace {

// Rounds the edges, not the size, so neighbours that share an edge stay joined: a view ending at
// 20.5 and one starting there both use 21. The width may differ from the model's by a point: left
// 0.25 and width 10.5 give 0 to 11.
QRect pixelRect(const Rect &r)
{
    int left = int(std::lround(r.left()));
    int top = int(std::lround(r.top()));
    int width = int(std::lround(r.right())) - left;
    int height = int(std::lround(r.bottom())) - top;
    // A line thinner than a point between two whole points (a 0.5 separator at y 43.5) would
    // round to nothing; it keeps the point it starts in and paints its own thickness there.
    if (width == 0 && r.width() > 0) {
        left = int(std::floor(r.left()));
        width = 1;
    }
    if (height == 0 && r.height() > 0) {
        // For y 43.5 and height 0.5 both edges round to 44, which leaves no height; the floor
        // picks row 43.
        top = int(std::floor(r.top()));
        height = 1;
    }
    return QRect(left, top, width, height);
}

}  // namespace

// A superview given here is joined during construction, so the view's own hooks such as
// didMoveToSuperview run in their View version, not a subclass's override.
View::View(const Rect &frame, View *superview)
    : QWidget(nullptr),
      _presentation(std::make_unique<Presentation>()),
      _layer(std::make_unique<LayerState>())
{
    // Touches are routed by our own hit-testing from the screen, not by Qt's widget picking.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // The bounds start at origin zero; the frame's position lives only in the centre.
    _bounds = Rect(0, 0, frame.width(), frame.height());
    _center = frame.center();
    placeWidget();
    if (superview)
        superview->addSubview(this);
}

View::~View()
{
    // An input inside that holds the keyboard focus gives it up while this view and the screen
    // around it are still whole: Qt would take it inside the widget destructors, and the
    // keyboard's observers would then meet views half destroyed.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    Animator::shared().viewDestroyed(this);
    // While this is still a whole view, not later in the node's own destructor.
    if (layoutEngine())
        layout::removeConstraints(this);
    // Recognisers are child objects that outlive this body; they must not call back.
    for (const auto &g : std::as_const(_gestures))
        if (g)
            g->attach(nullptr);
    // Qt deletes the child widgets later, in the QWidget destructor, when this view's members are
    // gone. With a null superview their destructors do not reach back into this list.
    for (View *v : std::as_const(_subviews))
        v->_superview = nullptr;
    _subviews.clear();
    if (_superview)
        _superview->_subviews.removeOne(this);
    _superview = nullptr;
}

// With a transform this is the box around the transformed bounds: bounds of 100 by 50 centred at
// (100, 100) and scaled by 2 about the middle give (0, 50, 200, 100).
Rect View::frame() const
{
    const Rect r(_center.x() - _bounds.width() / 2, _center.y() - _bounds.height() / 2,
        _bounds.width(), _bounds.height());
    if (_transform.isIdentity())
        return r;
    return toSuperviewTransform().mapRect(_bounds);
}

void View::setFrame(const Rect &frame)
{
    setFrameInternal(frame, true);
}

// Compares and stores untransformed boxes. For a 100 by 50 view scaled by 2, setting (0, 0, 200,
// 100) gives the target (50, 25, 100, 50): the centre moves to (100, 50) and the bounds size
// stays.
void View::setFrameInternal(const Rect &frame, bool animatable)
{
    const Rect old(_center.x() - _bounds.width() / 2, _center.y() - _bounds.height() / 2,
        _bounds.width(), _bounds.height());
    Rect target = frame;
    if (!_transform.isIdentity()) {
        // The platform leaves this undefined; keeping the centre and the untransformed size
        // of the given box is what screens that scale a view expect.
        target = Rect(frame.center().x() - _bounds.width() / 2,
            frame.center().y() - _bounds.height() / 2, _bounds.width(), _bounds.height());
    }
    if (old == target)
        return;
    const Size oldSize = _bounds.size();
    _center = target.center();
    // Only the size is replaced; the bounds origin, which is the scroll offset, survives a frame
    // change.
    _bounds.setSize(target.size());
    if (animatable)
        animating(Animator::Frame, old, target);
    // Comes after the Animator has heard of the change, because the widget is placed from the
    // presentation frame and not directly from the model.
    placeWidget();
    if (oldSize != target.size())
        boundsSizeChanged(oldSize);
}

// A new size grows or shrinks the view about its centre: with the centre at (50, 50), going from
// 100 by 100 to 60 by 60 moves the frame's corner from (0, 0) to (20, 20). A new origin leaves the
// frame alone and shifts the subviews instead; that part is not reported to the Animator.
void View::setBounds(const Rect &bounds)
{
    const Rect old = _bounds;
    if (old == bounds)
        return;
    const Rect oldFrame(
        _center.x() - old.width() / 2, _center.y() - old.height() / 2, old.width(), old.height());
    _bounds = bounds;
    if (old.size() != bounds.size()) {
        animating(Animator::Frame, oldFrame,
            Rect(_center.x() - bounds.width() / 2, _center.y() - bounds.height() / 2,
                bounds.width(), bounds.height()));
        placeWidget();
        boundsSizeChanged(old.size());
    }
    if (old.topLeft() != bounds.topLeft()) {
        scrollSubviewWidgets();
        update();
    }
}

void View::setCenter(const Point &center)
{
    if (center == _center)
        return;
    // The start reported is the frame on screen, so a move made while another is in flight is
    // recorded from where the view is seen, not from its model place.
    const Rect old = presentationFrame();
    _center = center;
    animating(Animator::Frame, old,
        Rect(_center.x() - _bounds.width() / 2, _center.y() - _bounds.height() / 2, _bounds.width(),
            _bounds.height()));
    placeWidget();
}

// The widget keeps its place, since presentationFrame leaves the transform out; only the drawing
// changes, in the superview as well as here.
void View::setTransform(const Transform &t)
{
    if (t == _transform)
        return;
    const Transform old = _transform;
    _transform = t;
    animating(Animator::Transform, QVariant::fromValue(old), QVariant::fromValue(t));
    if (_superview)
        _superview->update();
    update();
}

void View::setAnchorPoint(const Point &anchor)
{
    if (anchor == _anchor)
        return;
    // The frame stays: with a transform, the centre moves so the anchor maps where it did.
    const Rect before = frame();
    _anchor = anchor;
    if (!_transform.isIdentity()) {
        const Rect after = frame();
        // Take a 100 by 100 view centred at (50, 50) and scaled by 2: its frame is (-50, -50, 200,
        // 200). Moving the anchor to (0, 0) would shift the frame's centre to (100, 100), so the
        // view's centre goes back by 50 each way to (0, 0). It is changed directly, without
        // telling the Animator.
        _center += before.center() - after.center();
        placeWidget();
    }
    if (_superview)
        _superview->update();
    update();
}

// The anchor's offset from the middle is added to the centre: with anchor (0, 0), size 100 by 50
// and centre (50, 25) the position is (0, 0). setPosition subtracts the same offset, so the two
// must stay inverse.
Point View::position() const
{
    return Point(_center.x() + (_anchor.x() - 0.5) * _bounds.width(),
        _center.y() + (_anchor.y() - 0.5) * _bounds.height());
}

void View::setPosition(const Point &position)
{
    setCenter(Point(position.x() - (_anchor.x() - 0.5) * _bounds.width(),
        position.y() - (_anchor.y() - 0.5) * _bounds.height()));
}

void View::setAlpha(double alpha)
{
    // Clamped before the comparison, so setting 1.5 on an opaque view changes nothing and starts
    // no animation.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == _alpha)
        return;
    const double old = _alpha;
    _alpha = alpha;
    animating(Animator::Alpha, old, alpha);
    update();
    if (_superview)
        _superview->update();
}

void View::setHidden(bool hidden)
{
    // A hidden view is not moved with its superview's bounds (a scroll): it is placed when it
    // shows again.
    if (_hidden && !hidden)
        placeWidget();
    _hidden = hidden;
    // Shown only with a parent widget: Qt would open a parentless one as a window of its own.
    // attachTo applies the hidden flag once there is a parent.
    setVisible(!hidden && parentWidget());
    if (_superview)
        _superview->update();
}

void View::setBackgroundColor(const Color &c)
{
    if (c == _background)
        return;
    const Color old = _background;
    _background = c;
    animating(Animator::Background, QVariant::fromValue(old.toQColor()),
        QVariant::fromValue(c.toQColor()));
    update();
}

void View::setCornerRadius(double r)
{
    _cornerRadius = std::max(0.0, r);
    updateRoundedClip();
    update();
}

void View::setBorderWidth(double w)
{
    _borderWidth = std::max(0.0, w);
    update();
}

void View::setBorderColor(const Color &c)
{
    _borderColor = c;
    update();
}

void View::setClipsToBounds(bool clips)
{
    _clips = clips;
    updateRoundedClip();
    update();
}

void View::setShadow(const Color &color, double opacity, const Point &offset, double radius)
{
    _shadowColor = color;
    _shadowOpacity = opacity;
    _shadowOffset = offset;
    _shadowRadius = radius;
    if (_superview)
        _superview->update();
}

namespace {
// Goes through the whole subtree, even below views with their own tint, because dimming may still
// reach them from above. The live list is walked, so an override of tintColorDidChange must not
// add or remove subviews in it.
void viewTintChanged(View *view)
{
    view->tintColorDidChange();
    for (View *sub : view->subviews())
        viewTintChanged(sub);
}
}  // namespace

// The colour and the dimming are looked up separately, so a view with its own tint still turns
// grey under a dimmed superview.
Color View::tintColor() const
{
    Color tint = Color::rgb(0, 122, 255);
    for (const View *v = this; v; v = v->_superview)
        if (v->_tint) {
            tint = *v->_tint;
            break;
        }
    if (effectiveTintAdjustmentMode() != TintAdjustmentMode::Dimmed)
        return tint;
    // The luminance as a grey keeps light tints light and dark ones dark.
    const double grey = 0.299 * tint.r() + 0.587 * tint.g() + 0.114 * tint.b();
    return Color::white(grey, tint.alpha());
}

void View::setTintColor(const std::optional<Color> &c)
{
    _tint = c;
    viewTintChanged(this);
}

void View::setTintAdjustmentMode(TintAdjustmentMode mode)
{
    if (_tintAdjustment == mode)
        return;
    _tintAdjustment = mode;
    viewTintChanged(this);
}

// The nearest explicit mode wins, so a view set to Normal keeps its colour inside a dimmed
// superview.
View::TintAdjustmentMode View::effectiveTintAdjustmentMode() const
{
    for (const View *v = this; v; v = v->_superview)
        if (v->_tintAdjustment != TintAdjustmentMode::Automatic)
            return v->_tintAdjustment;
    return TintAdjustmentMode::Normal;
}

void View::tintColorDidChange()
{
    update();
}

void View::setContentMode(ContentMode m)
{
    _contentMode = m;
    update();
}

// Views start with tag 0, so asking an untagged view for 0 returns that view itself.
View *View::viewWithTag(int tag)
{
    QList<View *> queue{this};
    while (!queue.isEmpty()) {
        View *v = queue.takeFirst();
        if (v->_tag == tag)
            return v;
        queue << v->_subviews;
    }
    return nullptr;
}

Window *View::window() const
{
    for (const View *v = this; v; v = v->_superview)
        if (auto *w = qobject_cast<Window *>(const_cast<View *>(v)))
            return w;
    return nullptr;
}

// A view counts as its own descendant. insertSubview relies on this walk to refuse an ancestor,
// which would close the tree into a loop.
bool View::isDescendantOf(const View *view) const
{
    for (const View *v = this; v; v = v->_superview)
        if (v == view)
            return true;
    return false;
}

void View::addSubview(View *view)
{
    insertSubview(view, int(_subviews.size()));
}

void View::insertSubview(View *view, int index)
{
    if (!view || view == this || isDescendantOf(view))
        return;
    if (view->_superview == this) {
        // Within the same superview only the order changes and no move hooks run. The index counts
        // positions after the view is taken out: in A, B, C, inserting A at 2 gives B, C, A.
        _subviews.removeOne(view);
        _subviews.insert(std::clamp(index, 0, int(_subviews.size())), view);
        restack();
        return;
    }
    view->attachTo(this, index);
}

bool View::replaceKeptSubview(QPointer<View> &slot, View *view, int index)
{
    if (slot == view)
        return false;
    // The old view stays a subview until the event loop deletes it, so the new one goes in beside
    // it: with an index of 0 the old background moves to 1 for a while.
    if (slot)
        slot->deleteLater();
    slot = view;
    if (view)
        insertSubview(view, index);
    return true;
}

void View::insertSubviewAbove(View *view, View *sibling)
{
    const int at = int(_subviews.indexOf(sibling));
    // A view that already lies before the sibling leaves a gap when taken out, which moves the
    // sibling down by one. In A, B, C, putting A above C uses index 2 and gives B, C, A; putting C
    // above A uses 0 + 1 and gives A, C, B. An unknown sibling puts the view at the front.
    if (view && view->_superview == this && _subviews.indexOf(view) < at)
        insertSubview(view, at);
    else
        insertSubview(view, at < 0 ? int(_subviews.size()) : at + 1);
}

void View::insertSubviewBelow(View *view, View *sibling)
{
    const int at = int(_subviews.indexOf(sibling));
    // The same shift applies here: in A, B, C, putting A below C uses index 1 and gives B, A, C.
    // An unknown sibling puts the view at the back.
    if (view && view->_superview == this && _subviews.indexOf(view) < at)
        insertSubview(view, at - 1);
    else
        insertSubview(view, at < 0 ? 0 : at);
}

void View::bringSubviewToFront(View *view)
{
    // The size still counts the view itself; insertSubview clamps it after the removal, so 3
    // becomes 2 among three subviews.
    if (view && view->_superview == this)
        insertSubview(view, int(_subviews.size()));
}

void View::sendSubviewToBack(View *view)
{
    if (view && view->_superview == this)
        insertSubview(view, 0);
}

void View::exchangeSubviews(int a, int b)
{
    if (a < 0 || b < 0 || a >= _subviews.size() || b >= _subviews.size())
        return;
    _subviews.swapItemsAt(a, b);
    restack();
}

// The order matters to the hooks: the "will" calls run while the view is still in its old place,
// the "did" calls once the list, the superview pointer and the Qt parent all agree. Both windows
// are looked up first, since window() follows the superview pointer. A move within one window
// sends no window hooks.
void View::attachTo(View *superview, int index)
{
    Window *oldWindow = window();
    Window *newWindow = superview->window();
    willMoveToSuperview(superview);
    if (oldWindow != newWindow)
        notifyWillMoveToWindow(newWindow);
    if (_superview) {
        _superview->willRemoveSubview(this);
        _superview->_subviews.removeOne(this);
        _superview->update();
    }
    _superview = superview;
    setParent(superview);
    superview->_subviews.insert(std::clamp(index, 0, int(superview->_subviews.size())), this);
    placeWidget();
    // Qt hides a widget when its parent changes, so it has to be shown again, after it has been
    // placed.
    setVisible(!_hidden);
    superview->restack();
    didMoveToSuperview();
    if (oldWindow != newWindow)
        notifyDidMoveToWindow();
    superview->didAddSubview(this);
    if (layoutEngine())
        layoutEngine()->parentChanged(this);
    setNeedsLayout();
    superview->setNeedsLayout();
}

void View::removeFromSuperview()
{
    if (!_superview)
        return;
    Window *oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow)
        notifyWillMoveToWindow(nullptr);
    // Kept in a local because the old superview is still needed for its repaint after the pointer
    // is cleared.
    View *old = _superview;
    old->willRemoveSubview(this);
    old->_subviews.removeOne(this);
    _superview = nullptr;
    setVisible(false);
    setParent(nullptr);
    old->update();
    if (layoutEngine())
        layoutEngine()->parentChanged(this);
    didMoveToSuperview();
    if (oldWindow)
        notifyDidMoveToWindow();
}

// Tells the view first, then its subtree. The superview links are still the old ones here, so
// window() gives the window being left; in notifyDidMoveToWindow it gives the new one.
void View::notifyWillMoveToWindow(Window *w)
{
    willMoveToWindow(w);
    for (View *v : std::as_const(_subviews))
        v->notifyWillMoveToWindow(w);
}

void View::notifyDidMoveToWindow()
{
    didMoveToWindow();
    for (View *v : std::as_const(_subviews))
        v->notifyDidMoveToWindow();
}

// Raising each widget in list order leaves the last one on top, which matches hitTest walking the
// list from its end. Any change of order in the list needs this call.
void View::restack()
{
    for (View *v : std::as_const(_subviews))
        v->raise();
    update();
}

void View::placeWidget()
{
    const Rect r = presentationFrame();
    // Frames are in the superview's bounds coordinates, widget geometry in its pixels from the
    // corner: with the superview scrolled to y 100, a subview at y 120 gets its widget at 20.
    const Point origin = _superview ? _superview->_bounds.topLeft() : Point(0, 0);
    const QRect px = pixelRect(r.translated(-origin));
    if (geometry() != px)
        setGeometry(px);
}

void View::scrollSubviewWidgets()
{
    // A new bounds origin (a scroll) moves every subview by the same whole pixels: Qt moves the
    // child widgets together (QWidget::scroll), far cheaper than placing each one, which makes
    // Qt work out for each what it uncovers. Only when every child widget is a subview (nothing
    // else may move) and the view is on screen (else Qt moves nothing).
    View *reference = nullptr;
    for (View *v : std::as_const(_subviews))
        if (!v->_hidden) {
            // A hidden view's widget may still lie where an earlier scroll left it, so only a view
            // that is not hidden can show how far the others have to move.
            reference = v;
            break;
        }
    bool onlySubviews = reference && isVisible();
    for (QObject *child : children()) {
        if (!onlySubviews)
            break;
        if (auto *w = qobject_cast<QWidget *>(child))
            onlySubviews = qobject_cast<View *>(w) && static_cast<View *>(w)->_superview == this;
    }
    if (onlySubviews) {
        // The distance is the reference's new place less its widget's present one: scrolling from
        // 0 to 30 with the reference at y 50 gives 20 - 50 = -30.
        const QPoint delta
            = pixelRect(reference->presentationFrame().translated(-_bounds.topLeft())).topLeft()
            - reference->geometry().topLeft();
        if (!delta.isNull())
            scroll(delta.x(), delta.y());
    }
    // What the whole-pixel move did not put in place (rounding, a frame in flight) is placed
    // one by one; the rest compare equal.
    placeSubviewWidgets();
}

void View::placeSubviewWidgets()
{
    // Hidden ones (a table's reusable cells) are placed when they show again.
    for (View *v : std::as_const(_subviews))
        if (!v->_hidden)
            v->placeWidget();
}

// Callers have stored the new bounds already and pass only the old size, so that autoresize gets
// both.
void View::boundsSizeChanged(const Size &old)
{
    setNeedsLayout();
    if (_autoresizesSubviews)
        for (View *v : std::as_const(_subviews))
            v->autoresize(old, _bounds.size());
    update();
}

void View::setNeedsDisplay()
{
    update();
}

// The point is in this view's bounds coordinates. Alpha is the model value, so a view fading out
// to 0 stops taking touches as soon as the fade is set up. A subview is not reached where it
// sticks out of this view, whether or not the view clips.
View *View::hitTest(const Point &p)
{
    if (_hidden || !_interaction || _alpha < 0.01)
        return nullptr;
    if (!pointInside(p))
        return nullptr;
    // Front to back, so the topmost of overlapping subviews wins, and the recursion returns the
    // deepest view hit.
    for (auto it = _subviews.crbegin(); it != _subviews.crend(); ++it) {
        View *child = *it;
        bool ok = false;
        const Transform inv = child->toSuperviewTransform().inverted(&ok);
        // A transform scaled to zero has no inverse; no point can be mapped into such a view, so
        // it is skipped.
        if (!ok)
            continue;
        if (View *hit = child->hitTest(inv.map(p)))
            return hit;
    }
    return this;
}

bool View::pointInside(const Point &p) const
{
    return _bounds.contains(p);
}

// Qt applies the left factor first: the anchor goes to zero, the transform acts about it, then it
// moves to its position in the superview. The pivot includes the bounds origin, so scrolling is
// accounted for: bounds (0, 100, 100, 200) with a central anchor have their pivot at (50, 200).
Transform View::toSuperviewTransform() const
{
    const Point pivot(
        _bounds.x() + _anchor.x() * _bounds.width(), _bounds.y() + _anchor.y() * _bounds.height());
    const Point at = position();
    return QTransform::fromTranslate(-pivot.x(), -pivot.y()) * _transform
        * QTransform::fromTranslate(at.x(), at.y());
}

Transform View::toWindowTransform() const
{
    Transform t;
    // Stops below the window, whose own placement is left out.
    for (const View *v = this; v && !qobject_cast<const Window *>(v); v = v->_superview)
        t = t * v->toSuperviewTransform();
    return t;
}

Point View::convertPointTo(const Point &p, const View *to) const
{
    const Point inWindow = toWindowTransform().map(p);
    if (!to)
        return inWindow;
    return to->toWindowTransform().inverted().map(inWindow);
}

Point View::convertPointFrom(const Point &p, const View *from) const
{
    const Point inWindow = from ? from->toWindowTransform().map(p) : p;
    return toWindowTransform().inverted().map(inWindow);
}

Rect View::convertRectTo(const Rect &r, const View *to) const
{
    Transform t = toWindowTransform();
    // Joined into one transform before mapping, because mapRect returns an enclosing box. For a
    // 100 point square between two views that share a 45 degree turn, the turns cancel and it
    // stays 100; mapping by way of the window would grow it to about 141 and then 200.
    if (to)
        t = t * to->toWindowTransform().inverted();
    return t.mapRect(r);
}

Rect View::convertRectFrom(const Rect &r, const View *from) const
{
    Transform t = from ? from->toWindowTransform() : Transform();
    t = t * toWindowTransform().inverted();
    return t.mapRect(r);
}

// An override that does not call this version ends the walk up the superviews for that touch; the
// other three phases pass on separately in the same way.
void View::touchesBegan(const Touch &touch)
{
    if (_superview)
        _superview->touchesBegan(touch);
}

void View::touchesMoved(const Touch &touch)
{
    if (_superview)
        _superview->touchesMoved(touch);
}

void View::touchesEnded(const Touch &touch)
{
    if (_superview)
        _superview->touchesEnded(touch);
}

void View::touchesCancelled(const Touch &touch)
{
    if (_superview)
        _superview->touchesCancelled(touch);
}

bool View::gestureRecognizerShouldBegin(GestureRecognizer *)
{
    return true;
}

void View::addGestureRecognizer(GestureRecognizer *g)
{
    if (!g)
        return;
    // A recogniser serves one view at a time, so it leaves its former view before this one takes
    // it. Adding it again to the same view makes no second entry.
    if (g->view() && g->view() != this)
        g->view()->removeGestureRecognizer(g);
    if (!_gestures.contains(g))
        _gestures << g;
    g->setParent(this);
    g->attach(this);
}

// The recogniser stays a QObject child of this view, so it is still destroyed with it unless it
// gets another parent.
void View::removeGestureRecognizer(GestureRecognizer *g)
{
    _gestures.removeAll(g);
    if (g && g->view() == this)
        g->attach(nullptr);
}

QList<GestureRecognizer *> View::gestureRecognizers() const
{
    QList<GestureRecognizer *> out;
    for (const auto &g : _gestures)
        if (g)
            out << g;
    return out;
}

// An empty value removes the key, so a stored entry has a value.
void View::setAttachedObject(const QString &key, std::any value)
{
    if (!value.has_value())
        _attached.remove(key);
    else
        _attached.insert(key, std::move(value));
}

void View::removeAllAttachedObjects()
{
    // Moved out first: an attached object's destructor may look at the view's attachments.
    QHash<QString, std::any> old;
    old.swap(_attached);
}

std::any View::attachedObject(const QString &key) const
{
    // Gives a copy, or an empty value for an unknown key; attached() gives a pointer to the stored
    // object instead.
    return _attached.value(key);
}

// The argument is not used. If the current text input lies outside this subtree or declines to
// resign, the widget with Qt's focus is tried next.
bool View::endEditing(bool)
{
    // The text input that edits may not hold Qt's focus (an inactive screen window).
    if (View *input = TextInputResponder::current();
        input && (input == this || isAncestorOf(input)))
        if (auto *r = dynamic_cast<TextInputResponder *>(input); r && r->resignFirstResponder())
            return true;
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus))) {
        focus->clearFocus();
        return true;
    }
    return false;
}

// The setters call this after storing the new model value, so the old one has to be passed in.
bool View::animating(int property, const QVariant &from, const QVariant &to)
{
    return Animator::shared().record(this, property, from, to);
}

// Leaves the transform out. Each animated axis overrides the frame on its own: positionX 200 with
// a width of 100 and a central anchor gives left 150, while the top still comes from the frame.
Rect View::presentationFrame() const
{
    Rect r = _presentation->frame.value_or(Rect(_center.x() - _bounds.width() / 2,
        _center.y() - _bounds.height() / 2, _bounds.width(), _bounds.height()));
    // An animated position places the anchor point, as the model position does.
    if (_layer->positionX)
        r.moveLeft(*_layer->positionX - _anchor.x() * r.width());
    if (_layer->positionY)
        r.moveTop(*_layer->positionY - _anchor.y() * r.height());
    return r;
}

// A layer animation's opacity comes before the Animator's value, and the model alpha is the last
// resort.
double View::presentationAlpha() const
{
    if (_layer->opacity)
        return *_layer->opacity;
    return _presentation->alpha.value_or(_alpha);
}

Transform View::presentationTransform() const
{
    return _presentation->transform.value_or(_transform);
}

Color View::presentationBackground() const
{
    return _presentation->background.value_or(_background);
}

ViewController *View::owningController() const
{
    // Held through a QPointer, so this reads null once the controller is destroyed.
    return _owner;
}

void View::setOwningController(ViewController *controller)
{
    _owner = controller;
}

}  // namespace ui
