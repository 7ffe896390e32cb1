/*
 * Keeps solver variables and constraints in step with a tree of nodes and writes the solved frames
 * back. New atoms wait in _pending; solve() turns them into linear expressions for _solver and
 * refreshes pins and intrinsic sizes, and layout() then hands out the frames. In a NodeState,
 * `made` shares ownership of the atoms that start at the node, while `users` lists the installed
 * atoms that involve it. A state with users has variables and is either managed, so solved for, or
 * pinned to its present frame. Code that edits `users` must follow up with the sync calls or
 * releaseIfUnused().
 */
#include "ui/layout/LayoutEngine.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace ui::layout {

Q_LOGGING_CATEGORY(lcLayout, "orbilo.ui.layout")

// What the engine knows of one node: its variables (frame in parent coordinates), the atoms
// that touch it, and the constraints the engine adds on its own behalf.
struct NodeState {
    LayoutNode *node = nullptr;
    // Position in _states, kept current so that the state can be removed without a search.
    std::size_t index = 0;
    // Variables go when the last user goes, so x, y, w and h can be different ones later on.
    bool hasVariables = false;
    Variable x, y, w, h;
    // Laid out by the engine; other nodes that constraints reach keep their own frame, pinned.
    bool managed = false;
    // Atoms whose `first` is this node, whether installed, waiting or failed.
    std::vector<std::shared_ptr<LayoutAtom>> made;
    // Not owned, and one entry per atom.
    std::vector<LayoutAtom *> users;
    bool pinned = false;
    QRectF pinnedFrame;
    ConstraintRef pins[4];
    bool intrinsicDirty = true;
    // Index 0 is horizontal and 1 vertical, here and in the arrays below.
    double intrinsic[2] = {LayoutNode::kNoIntrinsicMetric, LayoutNode::kNoIntrinsicMetric};
    double hugging[2] = {0, 0};
    double compression[2] = {0, 0};
    ConstraintRef hug[2];
    ConstraintRef compress[2];
};

namespace {

// Expects an attribute that went through resolve(): Leading and Trailing would count as vertical
// here.
bool isHorizontal(Attr a)
{
    return a == Attr::Left || a == Attr::Right || a == Attr::CenterX || a == Attr::Width;
}

// Rounds to six decimals: 99.99999999 gives 100 and 33.33333333 gives 33.333333.
double snap(double v)
{
    // Solver noise (99.99999999) would otherwise reach the views as fractional frames.
    return std::round(v * 1e6) / 1e6;
}

// Removes the first match and ignores a missing value, so a list must hold an atom at most once.
template <class T> void eraseValue(std::vector<T> &list, const T &value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

}  // namespace

LayoutNode::~LayoutNode()
{
    if (_layoutEngine)
        _layoutEngine->nodeDestroyed(this);
}

LayoutEngine::LayoutEngine() = default;

LayoutEngine::~LayoutEngine()
{
    // Nodes and constraint handles may outlive the engine. With these pointers cleared, a node's
    // destructor skips nodeDestroyed(), and Constraint's pushConstants() and uninstall() pass over
    // the atoms.
    for (const std::unique_ptr<NodeState> &state : _states) {
        state->node->_layoutEngine = nullptr;
        state->node->_layoutState = nullptr;
        for (const std::shared_ptr<LayoutAtom> &atom : state->made) {
            atom->engine = nullptr;
            atom->active = false;
            atom->ref = {};
            atom->touched.clear();
        }
    }
}

LayoutEngine &LayoutEngine::shared()
{
    static LayoutEngine engine;
    return engine;
}

LayoutEngine &LayoutEngine::forNode(LayoutNode *node)
{
    return node && node->_layoutEngine ? *node->_layoutEngine : shared();
}

// Creates the state on first use and binds the node to this engine. Null means there is no node or
// another engine holds it.
NodeState *LayoutEngine::stateFor(LayoutNode *node)
{
    if (!node || (node->_layoutEngine && node->_layoutEngine != this))
        return nullptr;
    if (node->_layoutState)
        return node->_layoutState;
    auto state = std::make_unique<NodeState>();
    state->node = node;
    state->index = _states.size();
    node->_layoutEngine = this;
    node->_layoutState = state.get();
    _states.push_back(std::move(state));
    return node->_layoutState;
}

void LayoutEngine::ensureVariables(NodeState *state)
{
    if (state->hasVariables)
        return;
    state->x = _solver.newVariable();
    state->y = _solver.newVariable();
    state->w = _solver.newVariable();
    state->h = _solver.newVariable();
    state->hasVariables = true;
}

void LayoutEngine::setManaged(NodeState *state)
{
    if (state->managed)
        return;
    // Set before the two calls, which read it: syncPins then removes the pins that would hold the
    // node at its old frame against its new constraints.
    state->managed = true;
    state->intrinsicDirty = true;
    syncPins(state);
    syncIntrinsic(state);
}

void LayoutEngine::syncPins(NodeState *state)
{
    // Pins are required equalities that feed an unmanaged node's frame to the solver as fixed
    // input. A node at x = 20 gets x - 20 = 0, so a later move to 30 just changes the constant to
    // -30.
    const bool want = !state->managed && !state->users.empty();
    if (!want) {
        if (state->pinned) {
            for (ConstraintRef &pin : state->pins) {
                _solver.removeConstraint(pin);
                pin = {};
            }
            state->pinned = false;
        }
        return;
    }
    const QRectF frame = state->node->layoutFrame();
    const double values[4] = {frame.x(), frame.y(), frame.width(), frame.height()};
    if (!state->pinned) {
        ensureVariables(state);
        const Variable fresh[4] = {state->x, state->y, state->w, state->h};
        for (int i = 0; i < 4; ++i) {
            LayoutError error;
            state->pins[i] = _solver.addConstraint(
                Expression(fresh[i]) - values[i], Relation::Equal, Priority::kRequired, &error);
            if (error.isError())
                report(error);
        }
        state->pinned = true;
        state->pinnedFrame = frame;
        return;
    }
    if (frame == state->pinnedFrame)
        return;
    for (int i = 0; i < 4; ++i) {
        LayoutError error;
        if (state->pins[i].isValid() && !_solver.setConstant(state->pins[i], -values[i], &error))
            report(error);
    }
    state->pinnedFrame = frame;
}

void LayoutEngine::syncIntrinsic(NodeState *state)
{
    // A managed node's natural size becomes two inequalities per axis. With a metric of 80,
    // hugging asks for w <= 80 and compression resistance for w >= 80, each at its own priority,
    // so growing and shrinking can be resisted differently.
    const bool want = state->managed && !state->users.empty();
    const QSizeF size
        = want && state->intrinsicDirty ? state->node->intrinsicContentSize() : QSizeF();
    for (int axis = 0; axis < 2; ++axis) {
        if (!want) {
            for (ConstraintRef *ref : {&state->hug[axis], &state->compress[axis]}) {
                _solver.removeConstraint(*ref);
                *ref = {};
            }
            state->intrinsic[axis] = LayoutNode::kNoIntrinsicMetric;
            continue;
        }
        if (!state->intrinsicDirty)
            continue;
        const Qt::Orientation orientation = axis == 0 ? Qt::Horizontal : Qt::Vertical;
        const double metric = axis == 0 ? size.width() : size.height();
        const double hugging = Priority::clamp(state->node->contentHuggingPriority(orientation));
        const double compression
            = Priority::clamp(state->node->compressionResistancePriority(orientation));
        const Variable v = axis == 0 ? state->w : state->h;
        const bool present = state->hug[axis].isValid();
        LayoutError error;
        // With both priorities unchanged, a new metric is just a new constant. setConstant takes
        // no priority, so otherwise the pair is removed and added again.
        if (present && metric >= 0 && hugging == state->hugging[axis]
            && compression == state->compression[axis]) {
            if (!_solver.setConstant(state->hug[axis], -metric, &error)
                || !_solver.setConstant(state->compress[axis], -metric, &error))
                report(error);
        } else {
            for (ConstraintRef *ref : {&state->hug[axis], &state->compress[axis]}) {
                _solver.removeConstraint(*ref);
                *ref = {};
            }
            // A negative metric means no natural size on this axis, so the pair is left out.
            if (metric >= 0) {
                state->hug[axis] = _solver.addConstraint(
                    Expression(v) - metric, Relation::LessOrEqual, hugging, &error);
                state->compress[axis] = _solver.addConstraint(
                    Expression(v) - metric, Relation::GreaterOrEqual, compression, &error);
                if (error.isError())
                    report(error);
            }
        }
        state->intrinsic[axis] = metric;
        state->hugging[axis] = hugging;
        state->compression[axis] = compression;
    }
    if (want)
        state->intrinsicDirty = false;
}

// Call this once the node's `users` list is up to date. It may free the state, so the caller must
// not use `state` afterwards.
void LayoutEngine::releaseIfUnused(NodeState *state)
{
    if (!state || !state->users.empty())
        return;
    // With no users both calls take their removal branch. That has to happen before the variables
    // named in those constraints are released.
    syncPins(state);
    syncIntrinsic(state);
    if (state->hasVariables) {
        for (Variable v : {state->x, state->y, state->w, state->h})
            _solver.releaseVariable(v);
        state->hasVariables = false;
    }
    // The size constraints are gone now; if the flag stayed false, syncIntrinsic would skip both
    // axes when the node is used again, and they would not come back.
    state->intrinsicDirty = true;
    if (state->managed || !state->made.empty())
        return;
    state->node->_layoutEngine = nullptr;
    state->node->_layoutState = nullptr;
    // Removal by swap: with five states and index 1, the state in slot 4 moves to slot 1 and takes
    // over that index, and the last slot is dropped. If the state is itself the last, the swap
    // changes nothing.
    const std::size_t index = state->index;
    std::swap(_states[index], _states.back());
    _states[index]->index = index;
    _states.pop_back();
}

// Atoms keep Leading and Trailing as written and are resolved at installation, which is why a
// change of direction has to reinstall them.
Attr LayoutEngine::resolve(Attr attr) const
{
    const bool rtl = _direction == Qt::RightToLeft;
    if (attr == Attr::Leading)
        return rtl ? Attr::Right : Attr::Left;
    if (attr == Attr::Trailing)
        return rtl ? Attr::Left : Attr::Right;
    return attr;
}

// Writes the equation as first - multiplier * second - constant, to be compared with 0. `touched`
// is filled on failure too, so that installAtom can release states created on the way.
bool LayoutEngine::buildExpression(const LayoutAtom &atom, Expression &expression,
    std::vector<LayoutNode *> &touched, LayoutError &error)
{
    LayoutNode *first = atom.first;
    LayoutNode *second = atom.second;
    // Both sides are written in the coordinates of their closest common ancestor; a side with
    // no node is in the first node's parent coordinates.
    LayoutNode *common = first->layoutParent();
    if (second) {
        common = nullptr;
        // Climbs from `second` to the nearest node that is `first` or one of its ancestors. For a
        // child tied to its parent, that is the parent itself.
        for (LayoutNode *s = second; s && !common; s = s->layoutParent()) {
            for (LayoutNode *f = first; f; f = f->layoutParent()) {
                if (f == s) {
                    common = s;
                    break;
                }
            }
        }
        if (!common) {
            error = LayoutError::make(LayoutError::kNoCommonAncestor,
                QStringLiteral("constrained nodes are not in one tree"));
            return false;
        }
    }
    auto touch = [this, &touched, &error](LayoutNode *node) -> NodeState * {
        NodeState *state = stateFor(node);
        if (!state) {
            error = LayoutError::make(LayoutError::kInvalidArgument,
                QStringLiteral("node belongs to another layout engine"));
            return nullptr;
        }
        ensureVariables(state);
        if (std::find(touched.begin(), touched.end(), node) == touched.end())
            touched.push_back(node);
        return state;
    };
    auto side = [&](LayoutNode *node, Attr attr, double k) {
        NodeState *state = touch(node);
        if (!state)
            return false;
        // A size does not depend on the origin, so the path to `common` adds nothing.
        if (attr == Attr::Width || attr == Attr::Height) {
            expression.add(attr == Attr::Width ? state->w : state->h, k);
            return true;
        }
        const bool horizontal = isHorizontal(attr);
        // Frames are relative to the parent, so the x or y values on the way up, without that of
        // `common`, sum to the position there. For `common` itself the loop does not run: its left
        // edge is 0 and its right edge is w. A right edge 16 inside the parent's thus reads x + w
        // - parentW + 16 = 0.
        for (LayoutNode *q = node; q != common; q = q->layoutParent()) {
            NodeState *path = touch(q);
            if (!path)
                return false;
            expression.add(horizontal ? path->x : path->y, k);
        }
        // Centring a child 50 wide in a parent 200 wide gives x + 25 - 100 = 0, so x = 75.
        if (attr == Attr::Right || attr == Attr::Bottom)
            expression.add(horizontal ? state->w : state->h, k);
        else if (attr == Attr::CenterX || attr == Attr::CenterY)
            expression.add(horizontal ? state->w : state->h, 0.5 * k);
        return true;
    };
    const Attr firstAttr = resolve(atom.firstAttr);
    if (firstAttr == Attr::None || (second && atom.secondAttr == Attr::None)) {
        error = LayoutError::make(
            LayoutError::kInvalidArgument, QStringLiteral("constraint has no attribute"));
        return false;
    }
    if (!side(first, firstAttr, 1.0))
        return false;
    if (second && !side(second, resolve(atom.secondAttr), -atom.multiplier))
        return false;
    // atomConstantChanged() uses the same sign; the two must agree.
    expression.setConstant(-atom.constant);
    return true;
}

void LayoutEngine::installAtom(LayoutAtom *atom)
{
    // An atom waiting for a common ancestor can fail at one solve after another; comparing with
    // the last code avoids reporting the same failure again.
    const int previous = atom->error.code;
    atom->error = {};
    Expression expression;
    std::vector<LayoutNode *> touched;
    LayoutError error;
    if (!buildExpression(*atom, expression, touched, error)) {
        for (LayoutNode *node : touched)
            releaseIfUnused(node->_layoutState);
        atom->error = error;
        // Tried again at the next solve, when the nodes may have been joined into one tree. Other
        // failures are not retried that way.
        if (error.code == LayoutError::kNoCommonAncestor)
            _pending.push_back(atom);
        if (error.code != previous)
            report(error);
        return;
    }
    // Registered before the sync calls, since they add pins and size constraints just for states
    // with users.
    for (LayoutNode *node : touched)
        node->_layoutState->users.push_back(atom);
    for (LayoutNode *node : touched) {
        syncPins(node->_layoutState);
        syncIntrinsic(node->_layoutState);
    }
    atom->ref = _solver.addConstraint(expression, atom->relation, atom->priority, &error);
    if (!atom->ref.isValid()) {
        // Broken like an unsatisfiable constraint on the platform: kept as made, not enforced.
        atom->error = error;
        if (error.code != previous)
            report(error);
        // Undoes the registration above, which also drops pins and variables that this atom alone
        // needed.
        for (LayoutNode *node : touched) {
            eraseValue(node->_layoutState->users, atom);
            releaseIfUnused(node->_layoutState);
        }
        return;
    }
    atom->touched = std::move(touched);
}

// Takes the atom out of the solver. With keepActive it stays in its owner's `made`, for callers
// that requeue or detach it themselves; otherwise the engine gives it up.
void LayoutEngine::uninstallAtom(LayoutAtom *atom, bool keepActive)
{
    if (atom->ref.isValid()) {
        _solver.removeConstraint(atom->ref);
        atom->ref = {};
    }
    // Moved to a local because the atom may be freed before the last loop needs the list.
    std::vector<LayoutNode *> touched;
    touched.swap(atom->touched);
    for (LayoutNode *node : touched)
        eraseValue(node->_layoutState->users, atom);
    if (!keepActive) {
        atom->active = false;
        eraseValue(_pending, atom);
        if (NodeState *owner = atom->first ? atom->first->_layoutState : nullptr) {
            auto it = std::find_if(owner->made.begin(), owner->made.end(),
                [atom](const std::shared_ptr<LayoutAtom> &a) { return a.get() == atom; });
            if (it != owner->made.end())
                owner->made.erase(it);  // may free the atom: nothing below touches it
        }
    }
    // Comes last, since releaseIfUnused looks at both `users` and `made`.
    for (LayoutNode *node : touched)
        releaseIfUnused(node->_layoutState);
}

void LayoutEngine::atomConstantChanged(LayoutAtom *atom)
{
    LayoutError error;
    if (atom->ref.isValid() && !_solver.setConstant(atom->ref, -atom->constant, &error)) {
        atom->error = error;
        report(error);
    }
}

void LayoutEngine::installConstraint(Constraint *constraint)
{
    for (const std::shared_ptr<LayoutAtom> &atom : constraint->_atoms) {
        // An atom that is already active would otherwise enter `made` and _pending twice.
        if (atom->active || atom->engine != this || !atom->first)
            continue;
        NodeState *owner = stateFor(atom->first);
        if (!owner)
            continue;
        setManaged(owner);
        atom->active = true;
        owner->made.push_back(atom);
        _pending.push_back(atom.get());
    }
}

void LayoutEngine::report(const LayoutError &error)
{
    qCWarning(lcLayout) << "layout constraint not installed:" << error.message;
    _errors.push_back(error);
}

std::vector<LayoutError> LayoutEngine::takeErrors()
{
    // Leaves the list empty, so an error is handed over once.
    return std::exchange(_errors, {});
}

void LayoutEngine::nodeDestroyed(LayoutNode *node)
{
    NodeState *state = node->_layoutState;
    if (!state)
        return;
    // Constraints that name the node or pass through it go with it, as on the platform. Collect
    // them first: uninstalling may free the node's state.
    std::vector<LayoutAtom *> doomed = state->users;
    // A waiting atom is not in `users` yet, so one that targets this node has to be looked up in
    // _pending.
    for (LayoutAtom *atom : _pending) {
        if (atom->second == node)
            doomed.push_back(atom);
    }
    const std::vector<std::shared_ptr<LayoutAtom>> made = state->made;
    for (const std::shared_ptr<LayoutAtom> &atom : made)
        doomed.push_back(atom.get());
    for (LayoutAtom *atom : doomed) {
        // An atom can be listed twice, through `users` and through `made`; the first pass cleared
        // its engine.
        if (!atom->engine)
            continue;
        uninstallAtom(atom, true);
        atom->active = false;
        atom->engine = nullptr;
        eraseValue(_pending, atom);
    }
    // Some of the atoms belong to other nodes. Staying in those `made` lists until now kept them
    // alive during the loop above.
    for (const std::unique_ptr<NodeState> &other : _states) {
        auto &list = other->made;
        list.erase(std::remove_if(list.begin(), list.end(),
                       [](const std::shared_ptr<LayoutAtom> &a) { return !a->engine; }),
            list.end());
    }
    if (NodeState *left = node->_layoutState) {
        // A managed state would be kept by releaseIfUnused and go on pointing to the destroyed
        // node.
        left->managed = false;
        releaseIfUnused(left);
    }
}

std::vector<ConstraintPtr> LayoutEngine::run(
    LayoutNode *node, const MakeFunction &make, bool update)
{
    NodeState *state = stateFor(node);
    if (!state) {
        report(LayoutError::make(LayoutError::kInvalidArgument,
            QStringLiteral("node is missing or belongs to another layout engine")));
        return {};
    }
    ConstraintMaker maker(this, node);
    make(maker);
    // Applies even if `make` added nothing.
    setManaged(state);
    for (const ConstraintPtr &constraint : maker.constraints()) {
        for (std::shared_ptr<LayoutAtom> &atom : constraint->_atoms) {
            if (update) {
                // Matches on everything but the constant. With left at offset 8 in place, an
                // update to offset 20 changes that atom, while a different target, multiplier or
                // priority adds a new equation beside the old one.
                auto same = std::find_if(state->made.begin(), state->made.end(),
                    [&atom](const std::shared_ptr<LayoutAtom> &old) {
                        return old->firstAttr == atom->firstAttr && old->relation == atom->relation
                            && old->second == atom->second && old->secondAttr == atom->secondAttr
                            && old->multiplier == atom->multiplier
                            && old->priority == atom->priority;
                    });
                if (same != state->made.end()) {
                    (*same)->constant = atom->constant;
                    atomConstantChanged(same->get());
                    // The handle given to the caller must refer to the atom in force, or a later
                    // setOffset() would change one the engine does not know.
                    atom = *same;
                    continue;
                }
            }
            atom->active = true;
            state->made.push_back(atom);
            _pending.push_back(atom.get());
        }
    }
    return maker.constraints();
}

std::vector<ConstraintPtr> LayoutEngine::makeConstraints(LayoutNode *node, const MakeFunction &make)
{
    return run(node, make, false);
}

std::vector<ConstraintPtr> LayoutEngine::remakeConstraints(
    LayoutNode *node, const MakeFunction &make)
{
    removeConstraints(node);
    return run(node, make, false);
}

std::vector<ConstraintPtr> LayoutEngine::updateConstraints(
    LayoutNode *node, const MakeFunction &make)
{
    return run(node, make, true);
}

void LayoutEngine::removeConstraints(LayoutNode *node)
{
    NodeState *state = node && node->_layoutEngine == this ? node->_layoutState : nullptr;
    if (!state)
        return;
    // A copy, because uninstallAtom erases from state->made; it also keeps the atoms alive
    // meanwhile.
    const std::vector<std::shared_ptr<LayoutAtom>> made = state->made;
    for (const std::shared_ptr<LayoutAtom> &atom : made)
        uninstallAtom(atom.get(), false);
}

void LayoutEngine::invalidateIntrinsicContentSize(LayoutNode *node)
{
    // Sets a flag; the node is asked again during a solve, so repeated calls before it cost one
    // query.
    if (node && node->_layoutEngine == this)
        node->_layoutState->intrinsicDirty = true;
}

void LayoutEngine::parentChanged(LayoutNode *node)
{
    // The expressions of these atoms were built along the old ancestors. Waiting atoms need
    // nothing, as their path is found at installation.
    if (node && node->_layoutEngine == this)
        requeue(node->_layoutState->users);
}

// Taken by value, because uninstallAtom edits the very `users` list that parentChanged passes in.
void LayoutEngine::requeue(std::vector<LayoutAtom *> atoms)
{
    // Uninstall all first: an atom's path may run through nodes another atom releases.
    for (LayoutAtom *atom : atoms)
        uninstallAtom(atom, true);
    for (LayoutAtom *atom : atoms) {
        if (std::find(_pending.begin(), _pending.end(), atom) == _pending.end())
            _pending.push_back(atom);
    }
}

void LayoutEngine::setLayoutDirection(Qt::LayoutDirection direction)
{
    if (direction == _direction)
        return;
    _direction = direction;
    std::vector<LayoutAtom *> again;
    for (const std::unique_ptr<NodeState> &state : _states) {
        for (const std::shared_ptr<LayoutAtom> &atom : state->made) {
            // Either side may depend on the direction; an atom where both do, such as leading to
            // leading, is queued once.
            for (Attr a : {atom->firstAttr, atom->secondAttr}) {
                if ((a == Attr::Leading || a == Attr::Trailing)
                    && std::find(again.begin(), again.end(), atom.get()) == again.end())
                    again.push_back(atom.get());
            }
        }
    }
    requeue(again);
}

void LayoutEngine::solve()
{
    // Made constraints enter the solver here rather than at once, so that the order in which a
    // screen makes them (a node referred to before its own constraints exist) does not matter.
    std::vector<LayoutAtom *> batch;
    // Swapped out first, since installAtom can push atoms back into _pending, which would
    // invalidate a loop over it.
    batch.swap(_pending);
    for (LayoutAtom *atom : batch)
        installAtom(atom);
    refresh();
}

void LayoutEngine::refresh()
{
    // Picks up pinned nodes that moved and sizes that were invalidated since the last solve.
    for (std::size_t i = 0; i < _states.size(); ++i) {
        NodeState *state = _states[i].get();
        if (state->pinned)
            syncPins(state);
        else if (state->intrinsicDirty && state->managed && !state->users.empty())
            syncIntrinsic(state);
    }
}

// Needs live variables, so callers check `users` or hasVariables first.
QRectF LayoutEngine::frameOf(const NodeState *state) const
{
    return QRectF(snap(_solver.value(state->x)), snap(_solver.value(state->y)),
        snap(_solver.value(state->w)), snap(_solver.value(state->h)));
}

void LayoutEngine::layout(LayoutNode *root)
{
    solve();
    for (std::size_t i = 0; i < _states.size(); ++i) {
        NodeState *state = _states[i].get();
        if (!state->managed || state->users.empty())
            continue;
        LayoutNode *n = state->node;
        // Limits the writing to `root` and its descendants, although the whole engine was solved.
        // A null root matches no node.
        while (n && n != root)
            n = n->layoutParent();
        if (!n)
            continue;
        const QRectF frame = frameOf(state);
        if (frame != state->node->layoutFrame())
            state->node->setLayoutFrame(frame);
    }
}

QRectF LayoutEngine::solvedFrame(LayoutNode *node)
{
    if (!node || node->_layoutEngine != this || !node->_layoutState->hasVariables)
        return node ? node->layoutFrame() : QRectF();
    // Brings pins and intrinsic sizes up to date; the result is returned without being set on the
    // node.
    solve();
    return frameOf(node->_layoutState);
}

bool LayoutEngine::isLaidOut(LayoutNode *node) const
{
    // `managed` stays set after constraints are removed, so `users` has to be checked too. That
    // list fills at installation, so a newly constrained node counts as laid out after the next
    // solve.
    return node && node->_layoutEngine == this && node->_layoutState->managed
        && !node->_layoutState->users.empty();
}

std::vector<ConstraintPtr> makeConstraints(LayoutNode *node, const LayoutEngine::MakeFunction &make)
{
    return LayoutEngine::forNode(node).makeConstraints(node, make);
}

std::vector<ConstraintPtr> remakeConstraints(
    LayoutNode *node, const LayoutEngine::MakeFunction &make)
{
    return LayoutEngine::forNode(node).remakeConstraints(node, make);
}

std::vector<ConstraintPtr> updateConstraints(
    LayoutNode *node, const LayoutEngine::MakeFunction &make)
{
    return LayoutEngine::forNode(node).updateConstraints(node, make);
}

void removeConstraints(LayoutNode *node)
{
    // A node without a state goes to the shared engine, which finds nothing to remove.
    LayoutEngine::forNode(node).removeConstraints(node);
}

}  // namespace ui::layout
