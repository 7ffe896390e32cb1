// Views pinned with constraints: cases in a table, intrinsic sizes of labels and images,
// run-time updates (animated), remake and removal, and the cost of a layout pass.
#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace ui;
using layout::Attr;
using layout::ConstraintMaker;

// Runs each table row against a new parent and sibling, so that no constraint carries over from
// one case to the next, and names the failing row through its label.
TEST(ConstraintViews, CasesLayOutInTheirSuperview)
{
    struct Case {
        const char *name;
        std::function<void(ConstraintMaker &, View *parent, View *sibling)> make;
        Rect expected;
    };
    // Parent 300 x 200; a sibling fixed at (10, 10, 50, 40).
    const Case cases[] = {
        {"edges with insets",
            [](ConstraintMaker &m, View *p, View *) {
                // The margins are left, top, right and bottom, each moving its edge inwards: width
                // 300 - 10 - 30 = 260, height 200 - 20 - 40 = 140.
                m.edges().equalTo(p).insets(QMarginsF(10, 20, 30, 40));
            },
            Rect(10, 20, 260, 140)},
        {"centre and fixed size",
            [](ConstraintMaker &m, View *p, View *) {
                // Centring places the origin at (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75.
                m.center().equalTo(p);
                m.size().equalTo(QSizeF(100, 50));
            },
            Rect(100, 75, 100, 50)},
        {"half the parent's width, right of the sibling",
            [](ConstraintMaker &m, View *p, View *s) {
                // The sibling's right edge is 10 + 50 = 60, so the left is 65. The width is 300 *
                // 0.5 = 150 and the height 40 + 10 = 50.
                m.left().equalTo(s, Attr::Right).offset(5);
                m.top().equalTo(s);
                m.width().equalTo(p).multipliedBy(0.5);
                m.height().equalTo(s).offset(10);
            },
            Rect(65, 10, 150, 50)},
        {"at least 44 high beats a weaker 20",
            [](ConstraintMaker &m, View *p, View *) {
                m.left().top().right().equalTo(p);
                // A constraint without a stated priority outranks the low one, so the height
                // settles on 44, the allowed value nearest to 20.
                m.height().greaterThanOrEqualTo(44);
                m.height().equalTo(20).priorityLow();
            },
            Rect(0, 0, 300, 44)},
        {"at most 100 wide beats a weaker full width",
            [](ConstraintMaker &m, View *p, View *) {
                m.left().top().bottom().equalTo(p);
                m.width().lessThanOrEqualTo(100);
                // High priority still ranks below the default, so the cap of 100 holds against the
                // parent's 300. The right edge is left unpinned, as pinning it would force the
                // full width.
                m.width().equalTo(p).priorityHigh();
            },
            Rect(0, 0, 100, 200)},
    };
    for (const Case &c : cases) {
        View parent(Rect(0, 0, 300, 200));
        auto *sibling = new View(Rect(10, 10, 50, 40), &parent);
        // Starts with an empty frame, so the expected rectangle can come only from the
        // constraints.
        auto *v = new View(Rect(), &parent);
        v->makeConstraints([&](ConstraintMaker &m) { c.make(m, &parent, sibling); });
        parent.layoutIfNeeded();
        EXPECT_EQ(v->frame(), c.expected) << c.name;
        // The sibling has no constraints of its own. Its frame must be an input to the layout and
        // not something the solver moves to satisfy the others.
        EXPECT_EQ(sibling->frame(), Rect(10, 10, 50, 40)) << c.name;
    }
}

TEST(ConstraintViews, LabelsAndImagesTakeTheirIntrinsicSize)
{
    Window window;
    auto *icon = new ImageView(Image::solid(Color::red(), Size(24, 24), 2), &window);
    auto *label = new Label(Rect(), &window);
    label->setFont(Font::system(16));
    label->setText(QStringLiteral("机构名称"));
    // Only the position is pinned here and for the label; width and height are left to the
    // intrinsic size.
    icon->makeConstraints([&](ConstraintMaker &m) {
        m.left().equalTo(&window).offset(15);
        m.top().equalTo(&window).offset(100);
    });
    label->makeConstraints([&](ConstraintMaker &m) {
        // The icon ends at 15 + 24 = 39, so the label starts at 49. Its centre is the icon's, 100
        // + 12 = 112.
        m.left().equalTo(icon, Attr::Right).offset(10);
        m.centerY().equalTo(icon);
    });
    window.layoutIfNeeded();
    EXPECT_EQ(icon->frame(), Rect(15, 100, 24, 24));
    // Text measures differ between fonts and platforms, so the expected size is asked of the label
    // rather than written as numbers.
    const Size text = label->intrinsicContentSize();
    EXPECT_EQ(label->frame().size(), text);
    EXPECT_EQ(label->frame().x(), 49);
    EXPECT_NEAR(label->frame().center().y(), 112, 1e-9);
    // New text, new intrinsic size at the next pass.
    label->setText(QStringLiteral("机构名称很长很长"));
    window.layoutIfNeeded();
    EXPECT_EQ(label->frame().size(), label->intrinsicContentSize());
    EXPECT_GT(label->frame().width(), text.width());
}

TEST(ConstraintViews, UpdateAnimatesRemakeAndRemoveReplace)
{
    // Declared before the views, so it is destroyed after them.
    testsupport::VirtualClockScope clock;
    View parent(Rect(0, 0, 300, 300));
    auto *v = new View(Rect(), &parent);
    v->makeConstraints([&](ConstraintMaker &m) {
        m.left().top().equalTo(&parent);
        m.size().equalTo(QSizeF(50, 50));
    });
    parent.layoutIfNeeded();
    EXPECT_EQ(v->frame(), Rect(0, 0, 50, 50));
    // Changes only the constant of the existing left constraint; the top and the size keep
    // holding. Nothing moves until the next layout pass.
    v->updateConstraints([&](ConstraintMaker &m) { m.left().equalTo(&parent).offset(100); });
    bool done = false;
    AnimationOptions o;
    o.duration = 1;
    o.curve = Curve::Linear;
    // The layout pass runs inside the block, so the frame it gives the child is animated although
    // the parent is the view passed in. The model frame is at x = 100 at once, while the screen
    // passes 50 at half time.
    animate(
        &parent, o, [&] { parent.layoutIfNeeded(); }, [&](bool) { done = true; });
    EXPECT_EQ(v->frame(), Rect(100, 0, 50, 50));
    test::advance(0.5);
    EXPECT_NEAR(v->presentationFrame().x(), 50, 2);
    test::advance(0.6);
    EXPECT_TRUE(done);

    // The old constraints must go first: a left edge held at 100 cannot agree with a right edge at
    // 300 and a width of 10. The new origin is (300 - 10, 300 - 20).
    v->remakeConstraints([&](ConstraintMaker &m) {
        m.right().bottom().equalTo(&parent);
        m.size().equalTo(QSizeF(10, 20));
    });
    parent.layoutIfNeeded();
    EXPECT_EQ(v->frame(), Rect(290, 280, 10, 20));
    // Without constraints the frame stays where it was and can be set by hand again.
    v->removeConstraints();
    // Growing the parent shows that the constraints are really gone: if they still held, the view
    // would move to (490, 480).
    parent.setFrame(Rect(0, 0, 500, 500));
    parent.layoutIfNeeded();
    EXPECT_EQ(v->frame(), Rect(290, 280, 10, 20));
    v->setFrame(Rect(1, 2, 3, 4));
    parent.layoutIfNeeded();
    EXPECT_EQ(v->frame(), Rect(1, 2, 3, 4));
}

TEST(ConstraintViews, ParentResizeRelaysOutAndDeadViewsDropTheirConstraints)
{
    View parent(Rect(0, 0, 200, 100));
    auto *a = new View(Rect(), &parent);
    auto *b = new View(Rect(), &parent);
    a->makeConstraints([&](ConstraintMaker &m) {
        m.left().top().bottom().equalTo(&parent);
        // A quarter of 200 is 50, so b fills the remaining 150. After the resize to 400 the same
        // constraints give 100 and 300.
        m.width().equalTo(&parent).multipliedBy(0.25);
    });
    b->makeConstraints([&](ConstraintMaker &m) {
        m.left().equalTo(a, Attr::Right);
        m.top().bottom().right().equalTo(&parent);
    });
    parent.layoutIfNeeded();
    EXPECT_EQ(b->frame(), Rect(50, 0, 150, 100));
    parent.setFrame(Rect(0, 0, 400, 100));
    parent.layoutIfNeeded();
    EXPECT_EQ(a->frame(), Rect(0, 0, 100, 100));
    EXPECT_EQ(b->frame(), Rect(100, 0, 300, 100));
    // Deletes a view that another view's constraint refers to; the next pass has to run without
    // it.
    delete a;
    parent.setFrame(Rect(0, 0, 300, 100));
    parent.layoutIfNeeded();
    // b lost its left constraint with a; the rest still hold.
    EXPECT_EQ(b->frame().right(), 300);
    EXPECT_EQ(b->frame().height(), 100);
}

// Chains 200 labels, each hanging from the one above, so that one changed constant at the top
// moves the whole column. That makes the timed passes reach down to the last row.
TEST(ConstraintViews, TwoHundredRowsLayOutQuickly)
{
    Window window;
    View *previous = nullptr;
    QList<Label *> labels;
    for (int i = 0; i < 200; ++i) {
        auto *row = new Label(Rect(), &window);
        row->setFont(Font::system(14));
        row->setText(QStringLiteral("第%1行").arg(i));
        labels << row;
        // Keeps this row's predecessor in a variable of its own, since previous moves on at the
        // end of each turn; it is null for the first row, which hangs from the window instead.
        View *above = previous;
        row->makeConstraints([&](ConstraintMaker &m) {
            m.left().equalTo(&window).offset(15);
            // An upper bound, not an equality: a short label keeps its intrinsic width, and a long
            // one must stop 15 before the window's right edge.
            m.right().lessThanOrEqualTo(&window).offset(-15);
            if (above)
                m.top().equalTo(above, Attr::Bottom).offset(4);
            else
                m.top().equalTo(&window).offset(64);
        });
        previous = row;
    }
    window.layoutIfNeeded();
    const double rowHeight = labels[0]->frame().height();
    EXPECT_GT(rowHeight, 10);
    // Row n starts at 64 + n * (rowHeight + 4). The sum assumes equal heights, which the shared
    // font provides.
    EXPECT_NEAR(labels[199]->frame().y(), 64 + 199 * (rowHeight + 4), 1e-6);
    // A pass after one constant changes: the solver's part is incremental.
    QElapsedTimer t;
    // Measures real time; this test has no virtual clock.
    t.start();
    const int passes = 20;
    for (int i = 0; i < passes; ++i) {
        // The offset runs from 64 to 83, so the first turn sets the value already there and the
        // last leaves the column 19 lower, as the check after the loop expects.
        labels[0]->updateConstraints(
            [&](ConstraintMaker &m) { m.top().equalTo(&window).offset(64 + i); });
        window.layoutIfNeeded();
    }
    // Nanoseconds to milliseconds, averaged over the passes. The constraint update is timed
    // together with the layout.
    const double msPerPass = double(t.nsecsElapsed()) / 1e6 / passes;
    EXPECT_NEAR(labels[199]->frame().y(), 64 + 19 + 199 * (rowHeight + 4), 1e-6);
    // Generous for slow CI machines; on a desktop a pass takes well under a millisecond.
    EXPECT_LT(msPerPass, 50) << msPerPass;
    // Puts the measured time in the gtest report, so that it can be followed even while the test
    // passes.
    RecordProperty("ms_per_pass", QString::number(msPerPass).toStdString());
}
