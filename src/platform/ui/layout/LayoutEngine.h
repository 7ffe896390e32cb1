// Lays out trees of LayoutNode with constraints: keeps them in one incremental solver and
// assigns the solved frames, in parent coordinates, to the nodes it lays out.
#pragma once

#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutError.h"
#include "ui/layout/LayoutNode.h"
#include "ui/layout/Solver.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui::layout {

struct NodeState;

class LayoutEngine {
public:
    using MakeFunction = std::function<void(ConstraintMaker &)>;

    LayoutEngine();
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine &) = delete;
    LayoutEngine &operator=(const LayoutEngine &) = delete;

    // The main thread's engine, used by the free functions below.
    static LayoutEngine &shared();
    // The engine a node already belongs to, else the shared one.
    static LayoutEngine &forNode(LayoutNode *node);

    // Makes the node engine-laid-out and adds the constraints `make` describes; they enter the
    // solver at the next solve (or layout), where conflicts are reported.
    std::vector<ConstraintPtr> makeConstraints(LayoutNode *node, const MakeFunction &make);
    // Removes the constraints made for the node first.
    std::vector<ConstraintPtr> remakeConstraints(LayoutNode *node, const MakeFunction &make);
    // A new constraint like an installed one of the node (same attributes, relation, target,
    // multiplier and priority) only replaces that one's constant; others are installed.
    std::vector<ConstraintPtr> updateConstraints(LayoutNode *node, const MakeFunction &make);
    // Removes every constraint made for the node (not those other nodes made about it).
    void removeConstraints(LayoutNode *node);

    // The view layer reports these changes so the next layout sees them.
    void invalidateIntrinsicContentSize(LayoutNode *node);
    void parentChanged(LayoutNode *node);
    void setLayoutDirection(Qt::LayoutDirection direction);

    // Installs the constraints made since the last call and reads the frames of nodes the
    // engine does not lay out and changed intrinsic sizes; the solution is then current.
    void solve();
    // Solves and sets the frame of every engine-laid-out node under `root` (root included) that
    // a constraint names. Frames of other nodes are read, never written.
    void layout(LayoutNode *root);
    // The solved frame without assigning it (for animations: solve, then read).
    QRectF solvedFrame(LayoutNode *node);
    bool isLaidOut(LayoutNode *node) const;

    // Installation failures since the last call (also logged).
    std::vector<LayoutError> takeErrors();
    const Solver &solver() const { return _solver; }

private:
    friend class Constraint;
    friend class LayoutNode;

    NodeState *stateFor(LayoutNode *node);
    void ensureVariables(NodeState *state);
    void setManaged(NodeState *state);
    void syncPins(NodeState *state);
    void syncIntrinsic(NodeState *state);
    void dropNodeConstraints(NodeState *state);
    void releaseIfUnused(NodeState *state);
    Attr resolve(Attr attr) const;
    bool buildExpression(const LayoutAtom &atom, Expression &expression,
        std::vector<LayoutNode *> &touched, LayoutError &error);
    void installAtom(LayoutAtom *atom);
    void uninstallAtom(LayoutAtom *atom, bool keepActive);
    void atomConstantChanged(LayoutAtom *atom);
    void installConstraint(Constraint *constraint);
    void report(const LayoutError &error);
    void refresh();
    void requeue(std::vector<LayoutAtom *> atoms);
    QRectF frameOf(const NodeState *state) const;
    void nodeDestroyed(LayoutNode *node);
    std::vector<ConstraintPtr> run(LayoutNode *node, const MakeFunction &make, bool update);

    Solver _solver;
    std::vector<std::unique_ptr<NodeState>> _states;  // every node the engine knows
    // Active atoms not in the solver: made since the last solve, or waiting for their nodes to
    // share a tree. Their first node's state keeps them alive.
    std::vector<LayoutAtom *> _pending;
    std::vector<LayoutError> _errors;
    Qt::LayoutDirection _direction = Qt::LeftToRight;
};

std::vector<ConstraintPtr> makeConstraints(
    LayoutNode *node, const LayoutEngine::MakeFunction &make);
std::vector<ConstraintPtr> remakeConstraints(
    LayoutNode *node, const LayoutEngine::MakeFunction &make);
std::vector<ConstraintPtr> updateConstraints(
    LayoutNode *node, const LayoutEngine::MakeFunction &make);
void removeConstraints(LayoutNode *node);

}  // namespace ui::layout
