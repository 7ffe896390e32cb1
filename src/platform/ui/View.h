// A rectangle of the screen in points: geometry, looks, subviews, layout, touches and hit-testing.
#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/layout/LayoutEngine.h"
#include "ui/layout/LayoutNode.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>

namespace ui {

class Window;
class ViewController;
class GestureRecognizer;
class LayerAnimation;
struct Touch;
namespace detail {
class ViewClipEffect;
}

// The no-value of an intrinsic size axis.
constexpr double kNoIntrinsicMetric = -1;

// Also a node of the constraint engine: constraints made with makeConstraints() position it
// during layout passes.
class View : public QWidget, public layout::LayoutNode {
    Q_OBJECT
public:
    enum Autoresizing {
        kNone = 0,
        kFlexibleLeftMargin = 1,
        kFlexibleWidth = 2,
        kFlexibleRightMargin = 4,
        kFlexibleTopMargin = 8,
        kFlexibleHeight = 16,
        kFlexibleBottomMargin = 32,
    };
    enum class ContentMode {
        ScaleToFill,
        AspectFit,
        AspectFill,
        Redraw,
        Center,
        Top,
        Bottom,
        Left,
        Right,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight
    };

    explicit View(const Rect &frame = Rect(), View *superview = nullptr);
    ~View() override;

    // Geometry (model values; an animation in flight shows its own values while painting).
    Rect frame() const;
    void setFrame(const Rect &frame);
    Rect bounds() const { return _bounds; }
    void setBounds(const Rect &bounds);
    Point center() const { return _center; }
    void setCenter(const Point &center);
    Transform transform() const { return _transform; }
    void setTransform(const Transform &t);
    // The point of the bounds, in fractions of the size (the centre by default), about which
    // the transform and layer scales and rotations turn. Setting it keeps the frame in place.
    Point anchorPoint() const { return _anchor; }
    void setAnchorPoint(const Point &anchor);
    // Where the anchor point lies in the superview; setting it moves the view.
    Point position() const;
    void setPosition(const Point &position);
    // Convenience edges of the frame.
    double x() const { return frame().x(); }
    double y() const { return frame().y(); }
    double width() const { return _bounds.width(); }
    double height() const { return _bounds.height(); }
    // The bounds as the widget covers them: a frame on half points rounds to whole points on
    // screen, so the widget may be a point shorter or longer than the bounds. Lines drawn
    // along the far edges (borders, separators) go inside this, or they fall off the widget.
    Rect paintedBounds() const;

    // Looks.
    double alpha() const { return _alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden);
    Color backgroundColor() const { return _background; }
    void setBackgroundColor(const Color &c);
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double r);
    double borderWidth() const { return _borderWidth; }
    void setBorderWidth(double w);
    Color borderColor() const { return _borderColor; }
    void setBorderColor(const Color &c);
    bool clipsToBounds() const { return _clips; }
    void setClipsToBounds(bool clips);
    void setShadow(const Color &color, double opacity, const Point &offset, double radius);
    // A view whose drawn alpha cuts this view and its subviews: only what lies under the mask's
    // opaque pixels shows (a stretched bubble picture gives a bubble-shaped photo). The mask is
    // framed in this view's bounds coordinates, never in the hierarchy, and owned by this view;
    // a new mask deletes the old one, null removes it.
    View *maskView() const;
    void setMaskView(View *mask);
    double shadowOpacity() const { return _shadowOpacity; }
    Point shadowOffset() const { return _shadowOffset; }
    // Dimmed views draw their tint desaturated, as behind a modal alert.
    enum class TintAdjustmentMode { Automatic, Normal, Dimmed };

    Color tintColor() const;  // inherited from the superview when unset; greyed when dimmed
    void setTintColor(const std::optional<Color> &c);
    TintAdjustmentMode tintAdjustmentMode() const { return _tintAdjustment; }
    // Automatic follows the superview (normal at the top). A change redraws the subtree's tint.
    void setTintAdjustmentMode(TintAdjustmentMode mode);
    // The mode in force: this view's own, else the nearest superview's that is not automatic.
    TintAdjustmentMode effectiveTintAdjustmentMode() const;
    // Runs through the subtree when the tint in force may have changed; redraws by default.
    virtual void tintColorDidChange();
    ContentMode contentMode() const { return _contentMode; }
    void setContentMode(ContentMode m);

    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    // The first view in this subtree (itself included) with the tag, breadth-first.
    View *viewWithTag(int tag);
    bool isUserInteractionEnabled() const { return _interaction; }
    void setUserInteractionEnabled(bool on) { _interaction = on; }
    bool isMultipleTouchEnabled() const { return _multipleTouch; }
    void setMultipleTouchEnabled(bool on) { _multipleTouch = on; }
    bool isExclusiveTouch() const { return _exclusiveTouch; }
    void setExclusiveTouch(bool on) { _exclusiveTouch = on; }

    // The screen whose root view this is (the view's next responder); null for other views.
    ViewController *owningController() const;
    void setOwningController(ViewController *controller);

    // Hierarchy; the superview owns its subviews (a removed view belongs to the caller).
    View *superview() const { return _superview; }
    const QList<View *> &subviews() const { return _subviews; }
    Window *window() const;
    void addSubview(View *view);
    void insertSubview(View *view, int index);
    void insertSubviewAbove(View *view, View *sibling);
    void insertSubviewBelow(View *view, View *sibling);
    void bringSubviewToFront(View *view);
    void sendSubviewToBack(View *view);
    void exchangeSubviews(int a, int b);
    void removeFromSuperview();
    bool isDescendantOf(const View *view) const;

    // Layout.
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return _needsLayout; }
    virtual void layoutSubviews();
    virtual Size sizeThatFits(const Size &size) const;
    void sizeToFit();
    Size intrinsicContentSize() const override;
    void invalidateIntrinsicContentSize();
    double contentHuggingPriority(Qt::Orientation o) const override;
    void setContentHuggingPriority(double priority, Qt::Orientation o);
    double compressionResistancePriority(Qt::Orientation o) const override;
    void setCompressionResistancePriority(double priority, Qt::Orientation o);

    // Constraints of this view (see layout::ConstraintMaker); each asks for a layout pass.
    std::vector<layout::ConstraintPtr> makeConstraints(
        const layout::LayoutEngine::MakeFunction &make);
    std::vector<layout::ConstraintPtr> remakeConstraints(
        const layout::LayoutEngine::MakeFunction &make);
    std::vector<layout::ConstraintPtr> updateConstraints(
        const layout::LayoutEngine::MakeFunction &make);
    void removeConstraints();

    // The constraint engine's view of this view.
    layout::LayoutNode *layoutParent() const override { return _superview; }
    QRectF layoutFrame() const override { return frame(); }
    void setLayoutFrame(const QRectF &frameInParent) override { setFrame(frameInParent); }
    int autoresizingMask() const { return _autoresizing; }
    void setAutoresizingMask(int mask) { _autoresizing = mask; }
    bool autoresizesSubviews() const { return _autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { _autoresizesSubviews = on; }
    void setNeedsDisplay();

    // Hit-testing and coordinates; a null view means the window's coordinates.
    virtual View *hitTest(const Point &p);
    virtual bool pointInside(const Point &p) const;
    Point convertPointTo(const Point &p, const View *to) const;
    Point convertPointFrom(const Point &p, const View *from) const;
    Rect convertRectTo(const Rect &r, const View *to) const;
    Rect convertRectFrom(const Rect &r, const View *from) const;
    // Maps this view's bounds coordinates to its window's coordinates.
    Transform toWindowTransform() const;

    // Touches arrive here after hit-testing; by default they go on to the superview.
    virtual void touchesBegan(const Touch &touch);
    virtual void touchesMoved(const Touch &touch);
    virtual void touchesEnded(const Touch &touch);
    virtual void touchesCancelled(const Touch &touch);

    // Asked of the touched view and each view above it up to the recogniser's own when `g` is
    // about to begin on that touch; any of them may refuse (a control keeps its own tap).
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer *g);

    void addGestureRecognizer(GestureRecognizer *g);
    void removeGestureRecognizer(GestureRecognizer *g);
    QList<GestureRecognizer *> gestureRecognizers() const;

    // Layer animations keyed by name; adding under a used key replaces that animation.
    void addAnimation(const LayerAnimation &animation, const QString &key = QString());
    void removeAnimation(const QString &key);
    void removeAllAnimations();
    QStringList animationKeys() const;
    const LayerAnimation *animationForKey(const QString &key) const;

    // Objects attached to the view under a key, destroyed with it.
    void setAttachedObject(const QString &key, std::any value);
    std::any attachedObject(const QString &key) const;
    void removeAllAttachedObjects();
    template <typename T> T *attached(const QString &key)
    {
        auto it = _attached.find(key);
        return it == _attached.end() ? nullptr : std::any_cast<T>(&it.value());
    }

    // Resigns the focus of any text input in this subtree; true when something gave it up.
    bool endEditing(bool force = true);
    // Whether this view is the one taking keyboard input now; text inputs answer.
    virtual bool isFirstResponder() const { return false; }
    // The subtree drawn at the device scale (own transform not applied).
    Image snapshot(double scale = 0);

    // The values on screen now: the model values, or an animation's in flight.
    Rect presentationFrame() const;
    double presentationAlpha() const;
    Transform presentationTransform() const;
    Color presentationBackground() const;
    // The transform drawn now: the presented transform with running layer animations applied.
    Transform renderedTransform() const;

protected:
    virtual void willMoveToSuperview(View *newSuperview) { Q_UNUSED(newSuperview); }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(Window *newWindow) { Q_UNUSED(newWindow); }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(View *v) { Q_UNUSED(v); }
    virtual void willRemoveSubview(View *v) { Q_UNUSED(v); }
    // Draws the view's own content (after background, before border) in bounds coordinates.
    virtual void draw(QPainter &painter, const Rect &rect);
    void paintEvent(QPaintEvent *event) override;
    // Puts `view` in a slot of a subview kept apart (a background): the one it replaces is
    // deleted later and `view` goes in at `index`; false when `view` is already there.
    bool replaceKeptSubview(QPointer<View> &slot, View *view, int index);

private:
    friend class Animator;
    friend class Window;
    friend class detail::ViewClipEffect;
    struct Presentation;
    struct LayerState;
    void setFrameInternal(const Rect &frame, bool animatable);
    void placeWidget();
    void placeSubviewWidgets();
    void scrollSubviewWidgets();
    void restack();
    void boundsSizeChanged(const Size &old);
    void autoresize(const Size &oldSuper, const Size &newSuper);
    void attachTo(View *superview, int index);
    void detach();
    void notifyWillMoveToWindow(Window *w);
    void notifyDidMoveToWindow();
    void scheduleLayout();
    bool animating(int property, const QVariant &from, const QVariant &to);
    Transform toSuperviewTransform() const;
    const View *nearestTransformed() const;
    bool nearestTransformedAbove() const;
    double effectiveOpacity() const;
    void paintSubviewExtras(QPainter &p);
    // Rounded clipping and masks draw the view and its subviews through an antialiased shape.
    void updateRoundedClip();
    // Cuts an image of this view (`pxPerPoint` pixels a point) to its rounded bounds and mask.
    void cutToShape(QImage &image, double pxPerPoint);
    // Renders the view and its subviews as the screen shows them, into an image at its origin.
    void renderInto(QImage &image);

    Rect _bounds;
    Point _center;
    Transform _transform;
    Point _anchor{0.5, 0.5};
    double _alpha = 1;
    bool _hidden = false;
    Color _background;
    double _cornerRadius = 0;
    double _borderWidth = 0;
    Color _borderColor = Color::black();
    bool _clips = false;
    Color _shadowColor = Color::black();
    double _shadowOpacity = 0;
    Point _shadowOffset{0, -3};
    double _shadowRadius = 3;
    std::optional<Color> _tint;
    TintAdjustmentMode _tintAdjustment = TintAdjustmentMode::Automatic;
    ContentMode _contentMode = ContentMode::ScaleToFill;
    int _tag = 0;
    bool _interaction = true;
    bool _multipleTouch = false;
    bool _exclusiveTouch = false;
    int _autoresizing = kNone;
    bool _autoresizesSubviews = true;
    bool _needsLayout = true;
    double _hugging[2] = {250, 250};
    double _compression[2] = {750, 750};
    View *_superview = nullptr;
    QPointer<ViewController> _owner;
    QList<View *> _subviews;
    QList<QPointer<GestureRecognizer>> _gestures;
    QHash<QString, std::any> _attached;
    std::unique_ptr<Presentation> _presentation;
    std::unique_ptr<LayerState> _layer;
};

}  // namespace ui
