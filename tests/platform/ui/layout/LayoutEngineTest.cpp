/*
 * Checks the layout engine end to end: constraints are declared on small in-memory nodes, a layout
 * pass solves them, and the resulting frames are compared with hand-computed rectangles. Most
 * tests share a fixture with one engine and a 375 by 667 root, while the table test builds a new
 * engine and tree per case. Constraints enter the solver when the engine next solves, not when
 * they are made, so installed state and conflicts are read after solve() or layout(). Frames are
 * in the coordinates of a node's parent, so constraints between different parents have to be
 * converted through a common ancestor.
 */
#include "ui/layout/LayoutEngine.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace ui::layout;

namespace {

// A node with an optional intrinsic size that counts how often its frame was written.
class Node : public LayoutNode {
public:
    // The parent is borrowed and never deleted here. The frame is stored directly, so an initial
    // frame does not count as a write.
    explicit Node(LayoutNode *parent = nullptr, QRectF frame = {}) : _parent(parent), _frame(frame)
    { }
    LayoutNode *layoutParent() const override { return _parent; }
    // Changes just the pointer. Once the node takes part in constraints, the engine has to be told
    // through parentChanged(); reparenting before any constraint is made needs no such call.
    void setParent(LayoutNode *parent) { _parent = parent; }
    QRectF layoutFrame() const override { return _frame; }
    void setLayoutFrame(const QRectF &frame) override
    {
        // Counted even when the new frame equals the old one, so an unchanged count across a
        // layout pass proves that the engine skipped the call.
        _frame = frame;
        ++writes;
    }
    QSizeF intrinsicContentSize() const override { return intrinsic; }
    double contentHuggingPriority(Qt::Orientation o) const override
    {
        // Vertical hugging is fixed at 250; tests can tune the horizontal axis alone.
        return o == Qt::Horizontal ? hugging : 250;
    }
    double compressionResistancePriority(Qt::Orientation o) const override
    {
        return o == Qt::Horizontal ? compression : 750;
    }

    // Nodes laid out with this default get their size from constraints. A change made after the
    // constraints are in must be followed by invalidateIntrinsicContentSize(), because writing the
    // field tells the engine nothing.
    QSizeF intrinsic{kNoIntrinsicMetric, kNoIntrinsicMetric};
    double hugging = 250;
    double compression = 750;
    int writes = 0;

private:
    LayoutNode *_parent;
    QRectF _frame;
};

class LayoutEngineTest : public ::testing::Test {
protected:
    // Declared before root, so root is destroyed while the engine still exists, and nodes local to
    // a test go earlier still. The opposite order has a test of its own.
    LayoutEngine engine;
    Node root{nullptr, QRectF(0, 0, 375, 667)};
};

}  // namespace

TEST_F(LayoutEngineTest, TableOfLayouts)
{
    struct Case {
        const char *name;
        // Builds the constraints for nodes a and b (children of root) and c (child of a).
        std::function<void(LayoutEngine &, Node &, Node &, Node &, Node &)> build;
        // Frames are relative to the parent, so "c" is measured from a. A node left out of the map
        // is not checked.
        QHash<QString, QRectF> expected;  // by node name: "a", "b", "c"
    };
    const std::vector<Case> cases = {
        {"edges with insets",
            [](LayoutEngine &e, Node &root, Node &a, Node &, Node &) {
                e.makeConstraints(&a, [&root](ConstraintMaker &m) {
                    // Margins are left, top, right, bottom and shrink inwards: width 375 - 10 - 30
                    // = 335, height 667 - 20 - 40 = 607.
                    m.edges().equalTo(&root).insets(QMarginsF(10, 20, 30, 40));
                });
            },
            {{"a", QRectF(10, 20, 335, 607)}}},
        {"single inset and offset",
            [](LayoutEngine &e, Node &root, Node &a, Node &, Node &) {
                e.makeConstraints(&a, [&root](ConstraintMaker &m) {
                    // One inset moves all three edges inwards: left 15, top 15, right 375 - 15 =
                    // 360, hence width 345.
                    m.left().right().top().equalTo(&root).inset(15);
                    m.height().equalTo(44);
                });
            },
            {{"a", QRectF(15, 15, 345, 44)}}},
        {"numbers are relative to the parent",
            [](LayoutEngine &e, Node &, Node &a, Node &, Node &) {
                e.makeConstraints(&a, [](ConstraintMaker &m) {
                    // A number given to an edge is measured from the parent's same edge, and its
                    // sign is kept: right = 375 - 17 = 358, so x = 358 - 10 = 348.
                    m.right().equalTo(-17);
                    m.top().equalTo(17);
                    m.size().equalTo(QSizeF(10, 12));
                });
            },
            {{"a", QRectF(348, 17, 10, 12)}}},
        {"centred in the parent",
            [](LayoutEngine &e, Node &root, Node &a, Node &, Node &) {
                e.makeConstraints(&a, [&root](ConstraintMaker &m) {
                    // x = (375 - 100) / 2 = 137.5 and y = (667 - 50) / 2 = 308.5.
                    m.center().equalTo(&root);
                    m.width().equalTo(100);
                    m.height().equalTo(50);
                });
            },
            {{"a", QRectF(137.5, 308.5, 100, 50)}}},
        {"centre offset and multiplier",
            [](LayoutEngine &e, Node &root, Node &a, Node &, Node &) {
                e.makeConstraints(&a, [&root](ConstraintMaker &m) {
                    m.center().equalTo(&root).centerOffset(QPointF(0, 5));
                    m.width().equalTo(&root).multipliedBy(0.5);
                    // The height is taken from the root's width, scaled before the offset is
                    // added: 375 / 3 - 25 = 100. With the centre 5 lower, y = (667 - 100) / 2 + 5
                    // = 288.5.
                    m.height().equalTo(&root, Attr::Width).dividedBy(3).offset(-25);
                });
            },
            {{"a", QRectF(93.75, 288.5, 187.5, 100)}}},
        {"required floor beats a high-priority size",
            [](LayoutEngine &e, Node &, Node &a, Node &, Node &) {
                e.makeConstraints(&a, [](ConstraintMaker &m) {
                    m.left().top().equalTo(0);
                    m.width().greaterThanOrEqualTo(200);
                    // Giving up this width costs nothing that is required, so the floor of 200
                    // holds. For the height, the pull to 44 at 500 outranks the low one to 10 and
                    // gets as close as the ceiling allows, 30.
                    m.width().equalTo(100).priorityHigh();
                    m.height().lessThanOrEqualTo(30);
                    m.height().equalTo(44).priority(500);
                    m.height().equalTo(10).priorityLow();
                });
            },
            {{"a", QRectF(0, 0, 200, 30)}}},
        {"hugging: the weaker hugger stretches",
            [](LayoutEngine &e, Node &root, Node &a, Node &b, Node &) {
                a.intrinsic = QSizeF(100, 20);
                // One point above b's default of 250 is enough. a keeps its 100 and ends at 110, b
                // starts at 118 and must reach 375 - 10 = 365, so b stretches from 80 to 247.
                a.hugging = 251;
                b.intrinsic = QSizeF(80, 20);
                e.makeConstraints(&a, [&root](ConstraintMaker &m) {
                    m.left().equalTo(&root).offset(10);
                    m.top().equalTo(&root);
                });
                e.makeConstraints(&b, [&root, &a](ConstraintMaker &m) {
                    m.left().equalTo(&a, Attr::Right).offset(8);
                    m.right().equalTo(&root).offset(-10);
                    m.centerY().equalTo(&a);
                });
            },
            {{"a", QRectF(10, 0, 100, 20)}, {"b", QRectF(118, 0, 247, 20)}}},
        {"compression: the weaker resister shrinks",
            [](LayoutEngine &e, Node &root, Node &a, Node &b, Node &) {
                a.intrinsic = QSizeF(100, 20);
                b.intrinsic = QSizeF(80, 30);
                // b resists at 751 against a's 750. b's trailing edge may not pass 150, so b keeps
                // 80 and starts at 70, which leaves a 70 - 8 = 62 of its 100.
                b.compression = 751;
                e.makeConstraints(
                    &a, [&root](ConstraintMaker &m) { m.leading().top().equalTo(&root); });
                e.makeConstraints(&b, [&root, &a](ConstraintMaker &m) {
                    m.leading().equalTo(&a, Attr::Trailing).offset(8);
                    m.trailing().lessThanOrEqualTo(&root, Attr::Leading).offset(150);
                    m.top().equalTo(&a, Attr::Bottom);
                });
            },
            {{"a", QRectF(0, 0, 62, 20)}, {"b", QRectF(70, 20, 80, 30)}}},
        {"container sized by its chained children",
            [](LayoutEngine &e, Node &root, Node &a, Node &b, Node &c) {
                c.intrinsic = QSizeF(50, 21);
                // Moves b from the root into a before any constraint names it, so no
                // parentChanged() is needed.
                b.setParent(&a);
                e.makeConstraints(&a, [&root](ConstraintMaker &m) {
                    m.left().right().equalTo(&root);
                    m.top().equalTo(&root).offset(64);
                });
                e.makeConstraints(
                    &c, [&a](ConstraintMaker &m) { m.top().left().equalTo(&a).offset(10); });
                e.makeConstraints(&b, [&a, &c](ConstraintMaker &m) {
                    // Down the chain inside a: c spans 10 to 31, b starts at 36 and ends at 57,
                    // and the bottom margin of 10 makes a 67 high although nothing states a's
                    // height.
                    m.top().equalTo(&c, Attr::Bottom).offset(5);
                    m.left().right().equalTo(&c);
                    m.height().equalTo(&c);
                    m.bottom().equalTo(&a).offset(-10);
                });
            },
            {{"a", QRectF(0, 64, 375, 67)}, {"b", QRectF(10, 36, 50, 21)},
                {"c", QRectF(10, 10, 50, 21)}}},
        {"across subtrees through the common ancestor",
            [](LayoutEngine &e, Node &root, Node &a, Node &b, Node &c) {
                Q_UNUSED(root);
                // a is pinned by its own frame (not laid out); c lies inside it.
                a.setLayoutFrame(QRectF(40, 100, 200, 200));
                e.makeConstraints(&c, [](ConstraintMaker &m) {
                    m.left().top().equalTo(5);
                    m.size().equalTo(QSizeF(30, 30));
                });
                e.makeConstraints(&b, [&c](ConstraintMaker &m) {
                    // In root coordinates c starts at (45, 105), so its right edge is 75 and b's
                    // left is 82. c's centre is at 120 and b is 30 - 10 = 20 high, which puts b's
                    // top at 110.
                    m.left().equalTo(&c, Attr::Right).offset(7);
                    m.centerY().equalTo(&c);
                    m.size().equalTo(&c).sizeOffset(QSizeF(10, -10));
                });
            },
            {{"a", QRectF(40, 100, 200, 200)}, {"b", QRectF(82, 110, 40, 20)},
                {"c", QRectF(5, 5, 30, 30)}}},
    };
    for (const Case &c : cases) {
        // A new engine and tree per case keep constraints and errors from leaking into the next
        // one.
        LayoutEngine e;
        Node r(nullptr, QRectF(0, 0, 375, 667));
        Node a(&r), b(&r);
        Node inner(&a);
        c.build(e, r, a, b, inner);
        e.layout(&r);
        const QHash<QString, Node *> nodes = {{"a", &a}, {"b", &b}, {"c", &inner}};
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(nodes[it.key()]->layoutFrame(), it.value())
                << c.name << " " << qPrintable(it.key());
        // The root's frame is input: the pass reads it and must not write it, even though nearly
        // all cases name the root in a constraint.
        EXPECT_EQ(r.writes, 0) << c.name;
        EXPECT_EQ(e.takeErrors().size(), 0u) << c.name;
        EXPECT_EQ(e.solver().checkInvariants(), QString()) << c.name;
    }
}

TEST_F(LayoutEngineTest, OffsetChangesAndUpdatesMoveOnlyTheirConstraint)
{
    Node a(&root);
    ConstraintPtr top;
    engine.makeConstraints(&a, [this, &top](ConstraintMaker &m) {
        // shared() hands out the handle, so this one constraint can be changed later without
        // making the others again.
        top = m.top().equalTo(&root).offset(10).shared();
        m.left().right().equalTo(&root);
        m.height().equalTo(30).priorityHigh();
    });
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame(), QRectF(0, 10, 375, 30));

    // Solve, then read: the frame is known before layout assigns it (animations).
    top->setOffset(100);
    // solvedFrame() already shows the new top of 100 while the node keeps 10 until layout() runs.
    EXPECT_EQ(engine.solvedFrame(&a), QRectF(0, 100, 375, 30));
    EXPECT_EQ(a.layoutFrame(), QRectF(0, 10, 375, 30));
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame(), QRectF(0, 100, 375, 30));

    const int constraintsBefore = engine.solver().constraintCount();
    auto updated = engine.updateConstraints(&a, [](ConstraintMaker &m) {
        m.height().equalTo(60).priorityHigh();  // like the installed one: new constant
        m.height().lessThanOrEqualTo(50);  // another relation: installed as new
    });
    engine.layout(&root);
    // The first line matched the installed height equality and reused it; the second added one
    // constraint. The height wants 60 at high priority but the required ceiling holds it at 50.
    EXPECT_EQ(engine.solver().constraintCount(), constraintsBefore + 1);
    EXPECT_EQ(a.layoutFrame(), QRectF(0, 100, 375, 50));
    // With the ceiling gone the height returns to the 60 that was still wanted.
    updated[1]->uninstall();
    EXPECT_FALSE(updated[1]->isInstalled());
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame(), QRectF(0, 100, 375, 60));
    // For a constraint against a plain number, setOffset() replaces the number: the height becomes
    // 20, not 60 + 20.
    updated[0]->setOffset(20);  // the handle from the update drives the original equation
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame().height(), 20);
    EXPECT_EQ(engine.solver().checkInvariants(), QString());
}

TEST_F(LayoutEngineTest, RemakeReplacesAndRemovalDropsConstraints)
{
    Node a(&root), b(&root);
    engine.makeConstraints(&a,
        [this](ConstraintMaker &m) { m.edges().equalTo(&root).insets(QMarginsF(10, 10, 10, 10)); });
    engine.makeConstraints(&b, [&a](ConstraintMaker &m) {
        // b hangs on a's edges, so remaking a's constraints below must leave these in force and
        // move b along.
        m.top().equalTo(&a, Attr::Bottom);
        m.left().equalTo(&a);
        m.size().equalTo(QSizeF(20, 20));
    });
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame(), QRectF(10, 10, 355, 647));
    const int before = engine.solver().constraintCount();
    // Four edges are replaced by left, top, width and height, so the total count stays the same. b
    // follows to y = 50 + 40 = 90.
    engine.remakeConstraints(&a, [](ConstraintMaker &m) {
        m.left().top().equalTo(50);
        m.size().equalTo(QSizeF(100, 40));
    });
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame(), QRectF(50, 50, 100, 40));
    EXPECT_EQ(b.layoutFrame(), QRectF(50, 90, 20, 20));
    EXPECT_EQ(engine.solver().constraintCount(), before);

    engine.removeConstraints(&b);
    EXPECT_FALSE(engine.isLaidOut(&b));
    // Set by hand after removal. Had a constraint survived, the next pass would put b back at (50,
    // 90).
    b.setLayoutFrame(QRectF(1, 2, 3, 4));
    engine.layout(&root);
    EXPECT_EQ(b.layoutFrame(), QRectF(1, 2, 3, 4));  // no constraint names it any more
    engine.removeConstraints(&a);
    EXPECT_EQ(engine.solver().constraintCount(), 0);
    EXPECT_EQ(engine.solver().checkInvariants(), QString());
}

TEST_F(LayoutEngineTest, UnsatisfiableRequiredConstraintIsReportedNotEnforced)
{
    Node a(&root);
    const auto made = engine.makeConstraints(&a, [](ConstraintMaker &m) {
        m.left().top().equalTo(0);
        m.width().equalTo(100);
        m.height().equalTo(10);
        // Contradicts the width of 100 above. Constraints go in by order of declaration here, so
        // the earlier one wins and this one is refused.
        m.width().equalTo(200);
        m.width().lessThanOrEqualTo(300).priorityHigh();
    });
    EXPECT_TRUE(engine.takeErrors().empty());  // conflicts show when the constraints go in
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame(), QRectF(0, 0, 100, 10));
    // There is one handle per statement, not per attribute: made[0] covers left and top, made[1]
    // is the width of 100 and made[3] the refused 200.
    EXPECT_TRUE(made[1]->isInstalled());
    EXPECT_FALSE(made[3]->isInstalled());
    EXPECT_EQ(made[3]->error().code, LayoutError::kUnsatisfiable);
    const auto errors = engine.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, LayoutError::kUnsatisfiable);
    // A refusal does not stop the constraints after it from going in.
    EXPECT_TRUE(made[4]->isInstalled());

    // A constant change that would break a required constraint is refused; the old one stays.
    engine.makeConstraints(&a, [](ConstraintMaker &m) { m.width().lessThanOrEqualTo(150); });
    // Installs the ceiling of 150 first; otherwise the next change would have nothing to conflict
    // with.
    engine.solve();
    // 400 exceeds the ceiling, and since the constraint is installed the error is there at once,
    // without another pass. The later 120 fits under 150 and is accepted.
    made[1]->setOffset(400);
    EXPECT_EQ(engine.takeErrors().size(), 1u);
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame().width(), 100);
    made[1]->setOffset(120);
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame().width(), 120);
    EXPECT_TRUE(engine.takeErrors().empty());
    engine.remakeConstraints(&a, [](ConstraintMaker &m) {
        m.left().top().equalTo(0);
        m.size().equalTo(QSizeF(50, 50));
        // Conflicts with the width of 50 from the line before, so it is refused and the node stays
        // 50 wide.
        m.width().lessThanOrEqualTo(40);
    });
    engine.layout(&root);
    ASSERT_EQ(engine.takeErrors().size(), 1u);
    EXPECT_EQ(a.layoutFrame(), QRectF(0, 0, 50, 50));
}

TEST_F(LayoutEngineTest, OnlyNodesInConstraintsGetFramesAndUnchangedFramesAreNotRewritten)
{
    Node a(&root), bystander(&root, QRectF(5, 5, 5, 5)), reference(&root, QRectF(0, 300, 50, 50));
    engine.makeConstraints(&a, [&reference](ConstraintMaker &m) {
        m.top().equalTo(&reference, Attr::Bottom);
        // reference has no constraints of its own, so its current frame serves as fixed input: a's
        // top is 300 + 50 = 350, and left and size are copied.
        m.left().size().equalTo(&reference);
    });
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame(), QRectF(0, 350, 50, 50));
    EXPECT_EQ(a.writes, 1);
    EXPECT_EQ(reference.writes, 0);
    EXPECT_EQ(bystander.writes, 0);
    EXPECT_TRUE(engine.isLaidOut(&a));
    // Being named as a target does not make a node laid out; a frame is assigned only to nodes
    // that own constraints.
    EXPECT_FALSE(engine.isLaidOut(&reference));
    engine.layout(&root);
    // The second pass solves to the same frame, so nothing is written.
    EXPECT_EQ(a.writes, 1);

    // The referenced node moved on its own: its new frame is read at the next pass.
    reference.setLayoutFrame(QRectF(10, 0, 60, 20));
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame(), QRectF(10, 20, 60, 20));
    // Layout of another root leaves this tree alone.
    Node otherRoot(nullptr, QRectF(0, 0, 10, 10));
    // Had the pass for otherRoot reached this tree, a would have moved to (0, 1) with size 1 by 1.
    reference.setLayoutFrame(QRectF(0, 0, 1, 1));
    engine.layout(&otherRoot);
    EXPECT_EQ(a.layoutFrame(), QRectF(10, 20, 60, 20));
}

TEST_F(LayoutEngineTest, IntrinsicSizeChangesAndRootResizeReachTheFrames)
{
    Node label(&root);
    label.intrinsic = QSizeF(120, 18);
    engine.makeConstraints(&label, [this](ConstraintMaker &m) {
        m.center().equalTo(&root);
        // The ceiling is 375 - 40 = 335. It is required, so it beats the label's resistance of 750
        // once the text wants more.
        m.width().lessThanOrEqualTo(&root).offset(-40);
    });
    engine.layout(&root);
    EXPECT_EQ(label.layoutFrame(), QRectF(127.5, 324.5, 120, 18));
    label.intrinsic = QSizeF(500, 36);
    // Without this call the engine keeps the old size. The new 500 is cut to 335, so x = (375 -
    // 335) / 2 = 20, and the height of 36 gives y = 315.5.
    engine.invalidateIntrinsicContentSize(&label);
    engine.layout(&root);
    EXPECT_EQ(label.layoutFrame(), QRectF(20, 315.5, 335, 36));
    // No notice is needed for the root's own frame. The ceiling rises to 667 - 40 = 627, so the
    // full 500 fits and x = 83.5.
    root.setLayoutFrame(QRectF(0, 0, 667, 375));
    engine.layout(&root);
    EXPECT_EQ(label.layoutFrame(), QRectF(83.5, 169.5, 500, 36));
    EXPECT_EQ(engine.solver().checkInvariants(), QString());
}

TEST_F(LayoutEngineTest, HierarchyChangesReconvertAndDestroyedNodesDropTheirConstraints)
{
    Node left(&root, QRectF(0, 0, 100, 100)), right(&root, QRectF(200, 0, 100, 100));
    Node item(&left);
    Node orphan(nullptr);
    engine.makeConstraints(&item, [&orphan](ConstraintMaker &m) {
        m.left().top().equalTo(&orphan);
        m.size().equalTo(QSizeF(10, 10));
    });
    engine.solve();
    // Left and top each fail to convert because orphan has no parent; width and height need no
    // ancestor and cause no error.
    ASSERT_EQ(engine.takeErrors().size(), 2u);  // no common ancestor yet
    engine.solve();
    EXPECT_TRUE(engine.takeErrors().empty());  // reported once, retried quietly
    orphan.setParent(&right);
    orphan.setLayoutFrame(QRectF(5, 6, 1, 1));
    // The parent pointer has to be set before this call, so that the engine converts along the new
    // chain.
    engine.parentChanged(&orphan);
    engine.solve();
    EXPECT_TRUE(engine.takeErrors().empty());
    engine.layout(&root);
    EXPECT_EQ(item.layoutFrame(), QRectF(205, 6, 10, 10));  // right's origin minus left's

    item.setParent(&right);
    // item and orphan now share the parent right, so its origin of 200 drops out and x falls from
    // 205 to 5.
    engine.parentChanged(&item);
    engine.layout(&root);
    EXPECT_EQ(item.layoutFrame(), QRectF(5, 6, 10, 10));

    {
        // Destroyed at the end of the block. Its constraints go with it, while item, which they
        // referred to, keeps its own.
        Node sibling(&right);
        engine.makeConstraints(&sibling, [&item](ConstraintMaker &m) { m.edges().equalTo(&item); });
        engine.layout(&root);
        EXPECT_EQ(sibling.layoutFrame(), QRectF(5, 6, 10, 10));
    }
    {
        auto *doomed = new Node(&right, QRectF(50, 50, 5, 5));
        const auto made = engine.makeConstraints(&item, [doomed](ConstraintMaker &m) {
            // Wants 5 against item's required width of 10. At high priority that is no error: it
            // is installed but cannot change the frame.
            m.width().equalTo(doomed, Attr::Width).priorityHigh();
        });
        EXPECT_FALSE(made[0]->isInstalled());
        engine.solve();
        EXPECT_TRUE(made[0]->isInstalled());
        // The constraint belongs to item, yet the death of the node it refers to must uninstall it
        // too, or the engine would keep a dangling pointer.
        delete doomed;
        EXPECT_FALSE(made[0]->isInstalled());
        made[0]->setOffset(3);  // a handle outliving its node is inert
    }
    engine.layout(&root);
    EXPECT_EQ(item.layoutFrame(), QRectF(5, 6, 10, 10));
    EXPECT_EQ(engine.solver().checkInvariants(), QString());
}

TEST_F(LayoutEngineTest, LeadingAndTrailingFollowTheLayoutDirection)
{
    Node a(&root);
    engine.makeConstraints(&a, [this](ConstraintMaker &m) {
        m.leading().equalTo(&root).offset(10);
        m.top().equalTo(0);
        m.size().equalTo(QSizeF(50, 50));
    });
    engine.layout(&root);
    EXPECT_EQ(a.layoutFrame().x(), 10);
    engine.setLayoutDirection(Qt::RightToLeft);
    engine.layout(&root);
    // From right to left, leading means the right edge. The offset keeps its sign, so the right
    // edge is at 375 + 10 = 385 and x is 335.
    EXPECT_EQ(a.layoutFrame().x(), 375 - 50 + 10);
}

TEST_F(LayoutEngineTest, EngineGoingAwayFirstLeavesNodesAndHandlesInert)
{
    Node a(&root);
    ConstraintPtr kept;
    {
        // Dies before the node and the handle, so both must forget it: the node's engine pointer
        // is cleared and calls on the handle do nothing.
        LayoutEngine shortLived;
        kept = shortLived.makeConstraints(&a, [](ConstraintMaker &m) { m.width().equalTo(5); })[0];
        EXPECT_EQ(a.layoutEngine(), &shortLived);
    }
    EXPECT_EQ(a.layoutEngine(), nullptr);
    EXPECT_FALSE(kept->isInstalled());
    kept->setOffset(9);
    kept->uninstall();
    // A node released by one engine can be taken up by another.
    engine.makeConstraints(&a, [](ConstraintMaker &m) { m.width().equalTo(7); });
    EXPECT_EQ(a.layoutEngine(), &engine);
}

TEST_F(LayoutEngineTest, ANodeMayBeReferredToBeforeItsOwnConstraintsAreMade)
{
    Node row(&root), title(&root);
    title.setParent(&row);
    title.intrinsic = QSizeF(60, 20);
    // The row's height follows the title, whose constraints come later; its frame (empty now)
    // must not be taken as fixed.
    engine.makeConstraints(&row, [this, &title](ConstraintMaker &m) {
        m.left().right().top().equalTo(&root);
        // Were title's empty frame taken as fixed, the bottom would be 0 + 10 = 10 and contradict
        // the required height of 44.
        m.bottom().equalTo(&title, Attr::Bottom).offset(10);
        m.height().greaterThanOrEqualTo(44);
    });
    engine.makeConstraints(&title, [&row](ConstraintMaker &m) {
        // The title's natural height would make the row 10 + 20 + 10 = 40. The floor of 44 is
        // required and vertical hugging is not, so the title stretches to 24.
        m.left().top().equalTo(&row).insets(QMarginsF(12, 10, 0, 0));
    });
    engine.layout(&root);
    EXPECT_TRUE(engine.takeErrors().empty());
    EXPECT_EQ(row.layoutFrame(), QRectF(0, 0, 375, 44));
    EXPECT_EQ(title.layoutFrame(), QRectF(12, 10, 60, 24));
}
