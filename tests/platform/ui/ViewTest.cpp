// Views: geometry, hierarchy and hooks, layout, autoresizing, hit-testing, conversion, snapshots.
#include "ui/View.h"
#include "ui/Animator.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {
// Records its hooks and layout passes.
class Probe : public View {
public:
    using View::View;
    // Hook calls in the order they ran. A null argument is logged as "(nil)", so entering and
    // leaving a superview or window give different entries.
    QStringList log;
    // Counts layoutSubviews calls. Tests compare it with a baseline taken after construction,
    // because building a view may itself queue a pass.
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }

protected:
    void willMoveToSuperview(View *s) override { log << (s ? "willSuper" : "willSuper(nil)"); }
    void didMoveToSuperview() override { log << "didSuper"; }
    void willMoveToWindow(Window *w) override { log << (w ? "willWindow" : "willWindow(nil)"); }
    void didMoveToWindow() override { log << "didWindow"; }
};
}  // namespace

// Follows one view through its geometry setters. Bounds fix the size and centre fixes the
// position, and the frame is derived from the two, so each expected frame below can be worked out
// from the last setter.
TEST(ViewGeometry, FrameBoundsAndCentreStayConsistent)
{
    View v(Rect(10, 20, 100, 50));
    EXPECT_EQ(v.bounds(), Rect(0, 0, 100, 50));
    // The centre is the frame's origin plus half its size: 10 + 50 and 20 + 25.
    EXPECT_EQ(v.center(), Point(60, 45));
    v.setCenter(Point(100, 100));
    // Moving the centre keeps the size, so the origin becomes 100 - 50 and 100 - 25.
    EXPECT_EQ(v.frame(), Rect(50, 75, 100, 50));
    v.setBounds(Rect(0, 0, 40, 40));
    // New bounds resize the view about its centre, not its top-left corner: 100 - 20 = 80 on both
    // axes.
    EXPECT_EQ(v.frame(), Rect(80, 80, 40, 40));
    // A transform changes the frame (its bounding box) but not bounds or centre.
    v.setTransform(makeScale(2, 2));
    // Scaling is about the centre too: the 40-point side becomes 80, so the box starts at 100 - 40
    // = 60.
    EXPECT_EQ(v.frame(), Rect(60, 60, 80, 80));
    EXPECT_EQ(v.bounds(), Rect(0, 0, 40, 40));
    EXPECT_EQ(v.center(), Point(100, 100));
    // Fractional points keep their value; the widget rounds to whole logical pixels.
    View f(Rect(0.5, 0.25, 10.5, 3));
    EXPECT_EQ(f.frame(), Rect(0.5, 0.25, 10.5, 3));
}

// Subviews are listed back to front, so the last one is drawn on top. Each expected list follows
// from the one before it, so reordering these steps means working out all the later lists again.
TEST(ViewHierarchy, OrderHooksAndTags)
{
    Window w;
    View root(Rect(0, 0, 100, 100));
    auto *a = new View(Rect(), &root);
    auto *b = new View(Rect(), &root);
    auto *c = new View;
    // Inserting below a puts c at a's index and pushes a and b up by one. c had no superview until
    // now, so the insert also adopts it.
    root.insertSubviewBelow(c, a);
    EXPECT_EQ(root.subviews(), (QList<View *>{c, a, b}));
    root.bringSubviewToFront(c);
    EXPECT_EQ(root.subviews(), (QList<View *>{a, b, c}));
    root.sendSubviewToBack(b);
    EXPECT_EQ(root.subviews(), (QList<View *>{b, a, c}));
    root.insertSubviewAbove(b, a);
    EXPECT_EQ(root.subviews(), (QList<View *>{a, b, c}));
    // Swaps by index rather than by view: positions 0 and 2 of a, b, c trade places and b stays in
    // the middle.
    root.exchangeSubviews(0, 2);
    EXPECT_EQ(root.subviews(), (QList<View *>{c, b, a}));
    b->setTag(7);
    // Sits two levels below root, so finding tag 9 from root proves that the search goes through
    // the whole subtree and not just the direct subviews.
    auto *deep = new View(Rect(), b);
    deep->setTag(9);
    EXPECT_EQ(root.viewWithTag(9), deep);
    EXPECT_EQ(root.viewWithTag(42), nullptr);
    // A view cannot become its own ancestor's subview.
    deep->addSubview(&root);
    // Accepting the call would have closed a loop from root through b and deep back to root. The
    // refusal leaves root without a superview.
    EXPECT_EQ(root.superview(), nullptr);

    // Made without a superview so that the log starts with the move tested here. Root is already
    // in the window by then, which is why one addSubview brings both the superview and the window
    // hooks.
    auto *p = new Probe;
    w.addSubview(&root);
    root.addSubview(p);
    // Both "will" hooks run before either "did" hook, with superview before window in each pair.
    // Views that override these hooks can rely on that order.
    EXPECT_EQ(p->log, QStringList({"willSuper", "willWindow", "didSuper", "didWindow"}));
    EXPECT_EQ(p->window(), &w);
    // Cleared so that the next comparison sees the removal's hooks alone.
    p->log.clear();
    p->removeFromSuperview();
    EXPECT_EQ(p->log, QStringList({"willSuper(nil)", "willWindow(nil)", "didSuper", "didWindow"}));
    EXPECT_FALSE(root.subviews().contains(p));
    // Once removed, the probe has no parent left to delete it, so the test has to.
    delete p;
    root.removeFromSuperview();
}

TEST(ViewHierarchy, DeletingAViewDetachesIt)
{
    View root;
    auto *a = new View(Rect(), &root);
    // Gives the deleted view a child of its own, so that the delete takes down a subtree and not a
    // single leaf.
    new View(Rect(), a);
    delete a;
    EXPECT_TRUE(root.subviews().isEmpty());
}

// setNeedsLayout only marks the view and queues it. The pass runs either on the next event-loop
// turn or at once through layoutIfNeeded, and whichever comes first uses up the request.
TEST(ViewLayout, PassesAreCoalescedAndRunOnTheNextTurn)
{
    Probe v(Rect(0, 0, 10, 10));
    // Lets any pass queued by construction run first, so that the baseline on the next line is
    // stable.
    testsupport::processEvents();
    const int before = v.layouts;
    v.setNeedsLayout();
    v.setNeedsLayout();
    // Still the baseline: asking twice has run nothing synchronously, and the next turn adds one
    // pass, not two.
    EXPECT_EQ(v.layouts, before);
    testsupport::processEvents();
    EXPECT_EQ(v.layouts, before + 1);
    v.setNeedsLayout();
    v.layoutIfNeeded();
    EXPECT_EQ(v.layouts, before + 2);
    // The request was already served by the call above, so this one finds nothing pending and the
    // count stays at before + 2.
    v.layoutIfNeeded();
    EXPECT_EQ(v.layouts, before + 2);
    // A new size asks for layout.
    v.setFrame(Rect(0, 0, 20, 10));
    v.layoutIfNeeded();
    EXPECT_EQ(v.layouts, before + 3);
}

// A view whose destructor still asks for layout, as a picture view resetting its subviews does.
class LayoutOnDeath : public View {
public:
    using View::View;
    // A derived destructor's body runs while the View part is still whole, so the request is
    // accepted and queues an object that is about to disappear.
    ~LayoutOnDeath() override { setNeedsLayout(); }
};

// The layout queue must drop a view when that view dies, even if it was queued during its own
// destruction. An entry left behind would make the next pass call into freed memory.
TEST(ViewLayout, LayoutAskedWhileATreeIsDeletedLeavesTheQueueSound)
{
    auto *root = new View(Rect(0, 0, 10, 10));
    auto *branch = new View(Rect(0, 0, 10, 10), root);
    // Owned by branch, which is owned by root, so the single delete below destroys all three.
    new LayoutOnDeath(Rect(0, 0, 5, 5), branch);
    // The root waits in the queue while it is deleted; the leaf, deleted after the root's view
    // part is gone, queues itself beside it.
    root->setNeedsLayout();
    delete root;
    // Created after the deletion to show that the queue still serves new views. The processEvents
    // call then works through whatever the deletion left there, before the baseline is taken.
    Probe survivor(Rect(0, 0, 10, 10));
    testsupport::processEvents();
    const int before = survivor.layouts;
    survivor.setNeedsLayout();
    testsupport::processEvents();
    EXPECT_EQ(survivor.layouts, before + 1);
}

// The superview grows by 100 in width and 50 in height. Along each axis the growth goes to the
// flexible parts only; with a single flexible part it takes everything, for example width 30 + 100
// = 130 or left margin 10 + 100 = 110.
TEST(ViewLayout, AutoresizingMasks)
{
    struct Case {
        int mask;
        // The child's frame after the resize. With all three horizontal parts flexible, 10 : 30 :
        // 60 of the extra 100 adds 10 to x and 30 to the width, giving x 20 and width 60.
        Rect expected;
    };
    // Superview 100x100 -> 200x150; child at (10, 20, 30, 40).
    const Case cases[] = {
        {View::kNone, Rect(10, 20, 30, 40)},
        {View::kFlexibleWidth, Rect(10, 20, 130, 40)},
        {View::kFlexibleLeftMargin, Rect(110, 20, 30, 40)},
        {View::kFlexibleHeight, Rect(10, 20, 30, 90)},
        {View::kFlexibleWidth | View::kFlexibleHeight, Rect(10, 20, 130, 90)},
        // Margins 20 and 40 share the 50 points one to two.
        {View::kFlexibleTopMargin | View::kFlexibleBottomMargin, Rect(10, 20 + 50.0 / 3, 30, 40)},
        // Shared in proportion to margin 10, width 30 and margin 60.
        {View::kFlexibleLeftMargin | View::kFlexibleWidth | View::kFlexibleRightMargin,
            Rect(20, 20, 60, 40)},
    };
    for (const Case &c : cases) {
        // A new parent for each case, since the resize below changes both views and the next case
        // must start from 100 x 100 again.
        View parent(Rect(0, 0, 100, 100));
        auto *child = new View(Rect(10, 20, 30, 40), &parent);
        child->setAutoresizingMask(c.mask);
        // Subviews are resized within this call: the child's frame is read straight afterwards,
        // with no layout pass or event-loop turn between.
        parent.setFrame(Rect(0, 0, 200, 150));
        EXPECT_EQ(child->frame(), c.expected) << c.mask;
    }
}

TEST(ViewLayout, SizeToFitUsesSizeThatFits)
{
    class Fixed : public View {
    public:
        // Ignores the proposed size, so the result below can only have come from this override.
        Size sizeThatFits(const Size &) const override { return Size(33, 44); }
    };
    Fixed f;
    f.setFrame(Rect(5, 6, 1, 1));
    f.sizeToFit();
    // Only the size changes; the origin (5, 6) is kept.
    EXPECT_EQ(f.frame(), Rect(5, 6, 33, 44));
    View plain(Rect(0, 0, 7, 8));
    // A plain view has no content to measure, so it answers with its present size whatever is
    // proposed, and reports no intrinsic size on either axis.
    EXPECT_EQ(plain.sizeThatFits(Size(100, 100)), Size(7, 8));
    EXPECT_EQ(plain.intrinsicContentSize(), Size(kNoIntrinsicMetric, kNoIntrinsicMetric));
}

// hitTest returns the deepest view that accepts the point, falling back to its superview when a
// subview refuses. Points are given in root's coordinates and mapped back through each view's
// transform on the way down.
TEST(ViewHitTest, ThroughTransformsHiddenAndDisabledViews)
{
    View root(Rect(0, 0, 300, 300));
    auto *box = new View(Rect(100, 100, 100, 100), &root);
    auto *inner = new View(Rect(0, 0, 50, 50), box);
    // In the box's coordinates this is (10, 10), inside the inner 50-point square. The next point,
    // (80, 80), lies outside it, so the box itself answers.
    EXPECT_EQ(root.hitTest(Point(110, 110)), inner);
    EXPECT_EQ(root.hitTest(Point(180, 180)), box);
    EXPECT_EQ(root.hitTest(Point(50, 50)), &root);
    EXPECT_EQ(root.hitTest(Point(-1, 5)), nullptr);

    // Scaled twice about its centre, the box covers (50..250); its inner view (50..150).
    box->setTransform(makeScale(2, 2));
    // Mapped back about the centre 150: (60 - 150) / 2 + 50 = 5, which is inside the inner view.
    // For 240 the same sum gives 95, which only the box covers.
    EXPECT_EQ(root.hitTest(Point(60, 60)), inner);
    EXPECT_EQ(root.hitTest(Point(240, 240)), box);
    // Rotated a quarter turn, the inner top-left square moves to the top-right.
    box->setTransform(makeRotation(M_PI / 2));
    // The offset from the centre is (40, -40). Undoing the quarter turn gives (-40, -40), which is
    // (10, 10) in the box and so inside the inner view.
    EXPECT_EQ(root.hitTest(Point(190, 110)), inner);
    EXPECT_EQ(root.hitTest(Point(110, 110)), box);
    box->setTransform(Transform());

    // Hidden, non-interactive and fully transparent are tried one at a time, each undone before
    // the next, so that each has to make the touch fall through to the box by itself.
    inner->setHidden(true);
    EXPECT_EQ(root.hitTest(Point(110, 110)), box);
    inner->setHidden(false);
    inner->setUserInteractionEnabled(false);
    EXPECT_EQ(root.hitTest(Point(110, 110)), box);
    inner->setUserInteractionEnabled(true);
    inner->setAlpha(0);
    EXPECT_EQ(root.hitTest(Point(110, 110)), box);
    // A hidden or non-interactive parent hides its whole subtree from touches.
    inner->setAlpha(1);
    box->setUserInteractionEnabled(false);
    EXPECT_EQ(root.hitTest(Point(110, 110)), &root);

    // An enlarged touch area through an overridden pointInside.
    class Wide : public View {
    public:
        using View::View;
        // Grows the accepted area by 20 points on every side without touching the frame. For the
        // 10-point view below it runs from -20 to 30, and (35, 35) in root is (25, 25) there.
        bool pointInside(const Point &p) const override
        {
            return bounds().adjusted(-20, -20, 20, 20).contains(p);
        }
    };
    auto *wide = new Wide(Rect(10, 10, 10, 10), &root);
    EXPECT_EQ(root.hitTest(Point(35, 35)), wide);
}

// A null view stands for the window in the conversion calls. Going up adds each frame origin and
// subtracts each bounds origin, and going down reverses that.
TEST(ViewCoordinates, ConvertBetweenViewsAndTheWindow)
{
    Window w;
    auto *a = new View(Rect(10, 20, 200, 200), &w);
    auto *b = new View(Rect(5, 5, 50, 50), a);
    // (1, 2) plus b's origin (5, 5) plus a's origin (10, 20).
    EXPECT_EQ(b->convertPointTo(Point(1, 2), nullptr), Point(16, 27));
    EXPECT_EQ(b->convertPointTo(Point(1, 2), a), Point(6, 7));
    EXPECT_EQ(a->convertPointFrom(Point(16, 27), nullptr), Point(6, 7));
    EXPECT_EQ(b->convertRectTo(Rect(0, 0, 10, 10), &w), Rect(15, 25, 10, 10));
    // Bounds origin scrolls the content.
    a->setBounds(Rect(0, 100, 200, 200));
    // A bounds origin of 100 moves the content up by that much: 20 + 5 - 100 = -75. The frame of b
    // is untouched, but its widget really moves, to 5 - 100 = -95 within a.
    EXPECT_EQ(b->convertPointTo(Point(0, 0), nullptr), Point(15, -75));
    EXPECT_EQ(b->geometry().topLeft(), QPoint(5, -95));
    // A scaled view converts through its transform.
    a->setBounds(Rect(0, 0, 200, 200));
    a->setTransform(makeScale(2, 2));
    const Point p = b->convertPointTo(Point(0, 0), nullptr);
    // The centre of a stays at (110, 120). Doubled, its left edge is at 110 - 200, and b's offset
    // of 5 counts as 10, so x is -80 and y is -70.
    EXPECT_NEAR(p.x(), 110 - 200 + 10, 1e-9);
    EXPECT_NEAR(p.y(), 120 - 200 + 10, 1e-9);
    EXPECT_EQ(b->convertPointFrom(p, nullptr), Point(0, 0));
}

TEST(ViewCoordinates, ANewBoundsOriginPlacesEveryShownSubviewOnItsPixels)
{
    // The subviews move together by whole pixels; a fractional origin, a subview on a half
    // point, a hidden subview and a child widget that is no subview each end where the views'
    // own geometry puts them.
    struct Case {
        const char *name;
        // Adds a plain QWidget beside the views. It has no place in the view geometry, so it has
        // to stay where it was put while the views scroll.
        bool foreignChild;
    };
    for (const Case &c : {Case{"only subviews", false}, Case{"a foreign child widget", true}}) {
        SCOPED_TRACE(c.name);
        Window w;
        // The window is shown first, so that a and b are really visible when the bounds origin
        // changes; the hidden view is the exception on purpose.
        w.makeKeyAndVisible();
        auto *scroller = new View(Rect(0, 0, 200, 300), &w);
        auto *a = new View(Rect(0, 10, 200, 40), scroller);
        auto *b = new View(Rect(0, 50.5, 200, 40), scroller);
        auto *hidden = new View(Rect(0, 90, 200, 40), scroller);
        hidden->setHidden(true);
        QWidget *foreign = c.foreignChild ? new QWidget(scroller) : nullptr;
        if (foreign)
            foreign->setGeometry(3, 4, 5, 6);
        // Covers a whole step, a fractional one, a half, a return to zero and a negative origin.
        // Each starts from the position the previous one left, so rounding errors that pile up
        // from step to step would show.
        for (double y : {37.0, 37.4, 120.5, 0.0, -12.25}) {
            scroller->setBounds(Rect(0, y, 200, 300));
            // Rounds the final position, not the distance moved: for y = 37.4 the top is 10 - 37.4
            // = -27.4, so -27. lround takes halves away from zero, so 120.5 gives -111.
            EXPECT_EQ(a->geometry(), QRect(0, int(std::lround(10 - y)), 200, 40)) << y;
            EXPECT_EQ(b->geometry().top(), int(std::lround(50.5 - y))) << y;
            if (foreign) {
                EXPECT_EQ(foreign->geometry(), QRect(3, 4, 5, 6)) << y;
            }
        }
        // Its widget position is checked only once it is shown again. It must then match the last
        // origin, -12.25: 90 + 12.25 = 102.25, so 102.
        hidden->setHidden(false);
        EXPECT_EQ(hidden->geometry().top(), int(std::lround(90 + 12.25)));
    }
}

TEST(ViewLooks, SnapshotDrawsBackgroundCornersBordersAndChildren)
{
    View v(Rect(0, 0, 40, 20));
    v.setBackgroundColor(Color::red());
    v.setCornerRadius(8);
    auto *child = new View(Rect(20, 0, 20, 20), &v);
    child->setBackgroundColor(Color::blue());
    child->setAlpha(0.5);
    // The argument is device pixels per point. The image still reports 40 x 20 points but holds 80
    // x 40 pixels, so the pixel positions below are twice the point positions.
    const Image img = v.snapshot(2);
    EXPECT_EQ(img.scale(), 2);
    EXPECT_EQ(img.size(), Size(40, 20));
    const QImage px = img.pixels();
    EXPECT_EQ(px.size(), QSize(80, 40));
    EXPECT_EQ(px.pixelColor(0, 0).alpha(), 0);  // rounded corner
    EXPECT_EQ(px.pixelColor(20, 20), QColor(Qt::red));
    const QColor mixed = px.pixelColor(60, 20);  // half blue over red
    // Half of 255 is 127.5 for both channels; the tolerance of 3 absorbs rounding in the blend.
    EXPECT_NEAR(mixed.red(), 128, 3);
    EXPECT_NEAR(mixed.blue(), 127, 3);

    View framed(Rect(0, 0, 20, 20));
    framed.setBackgroundColor(Color::whiteColor());
    framed.setBorderWidth(2);
    framed.setBorderColor(Color::black());
    const QImage fp = framed.snapshot(1).pixels();
    // The border lies inside the bounds: at scale 1 it covers columns 0 and 1, and column 3 must
    // already show the background.
    EXPECT_EQ(fp.pixelColor(0, 10), QColor(Qt::black));
    EXPECT_EQ(fp.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(fp.pixelColor(3, 10), QColor(Qt::white));
}

// Widgets sit on whole points, so half a point could round away to nothing. Device row 86 and
// column 40 belong to points 43 and 20, where the lines must show, while row 84 and column 38, one
// point earlier, stay white.
TEST(ViewLooks, HairlinesBetweenWholePointsAreStillDrawn)
{
    // A 0.5 separator along a 44-point row's bottom, and a 0.5-wide rule beside it.
    View row(Rect(0, 0, 40, 44));
    row.setBackgroundColor(Color::whiteColor());
    auto *line = new View(Rect(0, 43.5, 40, 0.5), &row);
    line->setBackgroundColor(Color::black());
    auto *rule = new View(Rect(20.5, 0, 0.5, 20), &row);
    rule->setBackgroundColor(Color::black());
    const QImage px = row.snapshot(2).pixels();
    EXPECT_EQ(px.pixelColor(10, 86), QColor(Qt::black)) << "the separator's one device pixel";
    EXPECT_EQ(px.pixelColor(10, 84), QColor(Qt::white));
    EXPECT_EQ(px.pixelColor(40, 10), QColor(Qt::black)) << "the rule";
    EXPECT_EQ(px.pixelColor(38, 10), QColor(Qt::white));
}

TEST(ViewLooks, BordersOfViewsOnHalfPointsKeepTheirFarSides)
{
    // A tile from x 0.5 to 20 rounds to a widget from 1 to 20: 19 points for 19.5 of bounds.
    // Its 1-point border keeps both device pixels on every side, the far ones included.
    View grid(Rect(0, 0, 30, 30));
    grid.setBackgroundColor(Color::whiteColor());
    auto *tile = new View(Rect(0.5, 0.5, 19.5, 19.5), &grid);
    tile->setBackgroundColor(Color::whiteColor());
    tile->setBorderWidth(1);
    tile->setBorderColor(Color::black());
    const QImage px = grid.snapshot(2).pixels();
    // The expected edges come from the rounded widget, not from the 19.5-point frame: left 1 and
    // width 19 give first = 2 and last = 39.
    const QRect widget = tile->geometry();
    const int first = 2 * widget.left();
    const int last = 2 * (widget.left() + widget.width()) - 1;
    for (int at : {first, first + 1, last - 1, last}) {
        EXPECT_EQ(px.pixelColor(at, 20), QColor(Qt::black)) << "column " << at;
        EXPECT_EQ(px.pixelColor(20, at), QColor(Qt::black)) << "row " << at;
    }
    // Column 37 is already background and column 40 is outside the tile, so the border is two
    // device pixels wide, no more and no less.
    EXPECT_EQ(px.pixelColor(last - 2, 20), QColor(Qt::white));
    EXPECT_EQ(px.pixelColor(last + 1, 20), QColor(Qt::white));
    EXPECT_EQ(px.pixelColor(20, last - 2), QColor(Qt::white));
}

TEST(ViewLooks, RoundedClippingHasSmoothEdgesOverItsSubviews)
{
    // A circle that clips a square child: the corners are gone and the edge is antialiased
    // (partly covered pixels), at every scale and also when nested in another clipping view.
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        View outer(Rect(0, 0, 60, 60));
        outer.setCornerRadius(6);
        outer.setClipsToBounds(true);
        outer.setBackgroundColor(Color::whiteColor());
        auto *circle = new View(Rect(10, 10, 40, 40), &outer);
        circle->setCornerRadius(20);
        circle->setClipsToBounds(true);
        auto *fill = new View(Rect(0, 0, 40, 40), circle);
        fill->setBackgroundColor(Color::red());
        // Drawn alone, the circle has transparency around it; drawn inside outer, it has white.
        // The two roots therefore need different tests for what counts as background.
        for (View *root : {static_cast<View *>(circle), &outer}) {
            const QImage px = root->snapshot(scale).pixels();
            const int off = root == circle ? 0 : int(10 * scale);
            const int size = int(40 * scale);
            // Takes pixel positions relative to the circle's own square, so that the same checks
            // serve both roots.
            const auto at = [&](int x, int y) { return px.pixelColor(off + x, off + y); };
            EXPECT_EQ(at(size / 2, size / 2), QColor(Qt::red));
            // Just inside the bounding square's corner lies outside the circle.
            const QColor corner = at(int(2 * scale), int(2 * scale));
            // The point (2, 2) is 18 away from the centre on each axis, about 25.5 in all, which
            // is beyond the radius of 20.
            EXPECT_TRUE(root == circle ? corner.alpha() == 0 : corner == QColor(Qt::white))
                << corner.name(QColor::HexArgb).toStdString();
            // Counts pixels that are neither pure red nor pure background. The limit is four
            // fifths of the circumference in pixels: 100 at scale 1 and 201 at scale 2.
            int partial = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QColor c = at(x, y);
                    const bool pureRed = c == QColor(Qt::red);
                    const bool background
                        = root == circle ? c.alpha() == 0 : c == QColor(Qt::white);
                    if (!pureRed && !background)
                        ++partial;
                }
            }
            // A jagged edge has no blended pixels; a smooth one has them all round the circle.
            EXPECT_GT(partial, int(2 * M_PI * 20 * scale * 0.8));
        }
    }
}

TEST(ViewLooks, TransformedSubviewsAreDrawnTransformed)
{
    View v(Rect(0, 0, 40, 40));
    v.setBackgroundColor(Color::whiteColor());
    auto *child = new View(Rect(10, 10, 20, 20), &v);
    child->setBackgroundColor(Color::blue());
    // Halved about its centre (20, 20), the child covers 15 to 25. Pixel (12, 12) lies in its
    // untransformed frame but outside the scaled one, so it must be white.
    child->setTransform(makeScale(0.5, 0.5));
    const QImage px = v.snapshot(1).pixels();
    EXPECT_EQ(px.pixelColor(20, 20), QColor(Qt::blue));
    EXPECT_EQ(px.pixelColor(12, 12), QColor(Qt::white));
    child->setHidden(true);
    EXPECT_EQ(v.snapshot(1).pixels().pixelColor(20, 20), QColor(Qt::white));
}

TEST(ViewMisc, AttachedObjectsLiveWithTheView)
{
    auto owned = std::make_shared<int>(5);
    // Watches the value without keeping it alive. Once owned is reset below, the view holds the
    // only strong reference.
    std::weak_ptr<int> weak = owned;
    {
        View v;
        v.setAttachedObject("k", owned);
        owned.reset();
        ASSERT_NE(v.attached<std::shared_ptr<int>>("k"), nullptr);
        EXPECT_EQ(**v.attached<std::shared_ptr<int>>("k"), 5);
        // Asking for the wrong type under an existing key gives null instead of a misread value.
        EXPECT_EQ(v.attached<QString>("k"), nullptr);
        EXPECT_FALSE(weak.expired());
    }
    EXPECT_TRUE(weak.expired());
}

TEST(ApplicationTest, StateStepsThroughTheDelegateInOrder)
{
    // Records each callback as one word, so that a whole run of state changes can be compared as a
    // single list.
    struct Log : ApplicationDelegate {
        QStringList calls;
        bool didFinishLaunching(Application *, const sys::Value &o) override
        {
            calls << "launch:" + o["k"].toString();
            return true;
        }
        void willResignActive(Application *) override { calls << "resign"; }
        void didEnterBackground(Application *) override { calls << "background"; }
        void willEnterForeground(Application *) override { calls << "foreground"; }
        void didBecomeActive(Application *) override { calls << "active"; }
        void willTerminate(Application *) override { calls << "terminate"; }
        bool openUrl(Application *, const QUrl &u, const sys::Value &) override
        {
            calls << u.scheme();
            // The delegate's answer is what openUrl returns to its caller, so one accepted and one
            // refused scheme are tried.
            return u.scheme() == "orbilo";
        }
    } log;
    Application &app = Application::shared();
    // The application object is shared by the whole process, so the test resets it before and
    // after its own run.
    app.resetForTests();
    app.setDelegate(&log);
    auto options = sys::Dictionary::create({{"k", "v"}});
    EXPECT_TRUE(app.launch(options));
    // Going from active straight to background still passes through "resign" first, and coming
    // back passes through "foreground" before "active".
    app.setState(Application::State::Background);
    app.setState(Application::State::Active);
    EXPECT_TRUE(app.openUrl(QUrl("orbilo://x")));
    EXPECT_FALSE(app.openUrl(QUrl("other://x")));
    app.terminate();
    // A second terminate must be silent: the expected list ends with a single "terminate".
    app.terminate();
    EXPECT_EQ(log.calls,
        QStringList({"launch:v", "active", "resign", "background", "foreground", "active", "orbilo",
            "other", "terminate"}));
    // Negative counts are stored as 0, while large ones such as 120 are kept as they are.
    app.setBadgeNumber(-3);
    EXPECT_EQ(app.badgeNumber(), 0);
    app.setBadgeNumber(120);
    EXPECT_EQ(app.badgeNumber(), 120);
    app.resetForTests();
}

// Being key and being in front are separate things: the last window made key takes that role, but
// the window level decides the stacking.
TEST(WindowTest, LevelsStackAndKeyWindowFollows)
{
    Window normal;
    Window alert;
    alert.setWindowLevel(Window::kLevelAlert);
    alert.makeKeyAndVisible();
    normal.makeKeyAndVisible();
    EXPECT_TRUE(normal.isKeyWindow());
    EXPECT_FALSE(alert.isKeyWindow());
    EXPECT_EQ(Application::shared().keyWindow(), &normal);
    const auto windows = Application::shared().windows();
    // The list runs from back to front, so the normal window comes before the alert even though it
    // was shown later.
    EXPECT_LT(windows.indexOf(&normal), windows.indexOf(&alert));
    EXPECT_EQ(normal.frame(), Rect(0, 0, 375, 667));
    auto *root = new View;
    // A root view may be given without a controller. The window sizes it to its own bounds,
    // replacing the empty frame it was made with.
    normal.setRootViewController(nullptr, root);
    EXPECT_EQ(root->frame(), normal.bounds());
}
