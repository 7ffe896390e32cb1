/*
 * Builds LayoutAtom equations from chained calls such as m.left().equalTo(parent).offset(8) and
 * passes later changes on to the engine. attribute() splits a compound attribute into simple ones,
 * the relation calls fill in the other side, and modifiers rewrite the atoms that exist at that
 * moment, so attributes must be picked before the relation. The atoms are shared with the engine,
 * which sets their ref, active and error; the handle reads these to decide whether a constant must
 * be pushed or an equation taken out.
 */
#include "ui/layout/LayoutConstraint.h"

#include "ui/layout/LayoutEngine.h"

namespace ui::layout {

namespace {

bool isSize(Attr a)
{
    return a == Attr::Width || a == Attr::Height;
}

// The part of a compound attribute that matches `part`, or `attr` itself when it is simple.
Attr matchPart(Attr attr, Attr part)
{
    // Edges against Left gives Left. Size against Left gives None, and relateTo then falls back to
    // the atom's own attribute.
    switch (attr) {
    case Attr::None:
        return part;
    case Attr::Edges:
        return (part == Attr::Top || part == Attr::Left || part == Attr::Bottom
                   || part == Attr::Right)
            ? part
            : Attr::None;
    case Attr::Size:
        return isSize(part) ? part : Attr::None;
    case Attr::Center:
        return (part == Attr::CenterX || part == Attr::CenterY) ? part : Attr::None;
    default:
        return attr;
    }
}

}  // namespace

Constraint::Constraint(LayoutEngine *engine, LayoutNode *node) : _engine(engine), _node(node) { }

Constraint &Constraint::attribute(Attr attr)
{
    auto add = [this](Attr part) {
        auto atom = std::make_shared<LayoutAtom>();
        atom->engine = _engine;
        atom->first = _node;
        atom->firstAttr = part;
        _atoms.push_back(std::move(atom));
    };
    switch (attr) {
    case Attr::Edges:
        for (Attr part : {Attr::Top, Attr::Left, Attr::Bottom, Attr::Right})
            add(part);
        break;
    case Attr::Size:
        add(Attr::Width);
        add(Attr::Height);
        break;
    case Attr::Center:
        add(Attr::CenterX);
        add(Attr::CenterY);
        break;
    case Attr::None:
        break;
    default:
        add(attr);
    }
    return *this;
}

template <class F> void Constraint::eachAtom(F &&f)
{
    for (const std::shared_ptr<LayoutAtom> &atom : _atoms)
        f(*atom);
}

// Leaves constant and multiplier alone, so an offset set before the relation survives it.
Constraint &Constraint::relateTo(Relation relation, LayoutNode *node, Attr attr)
{
    eachAtom([&](LayoutAtom &a) {
        a.relation = relation;
        a.second = node;
        const Attr part = matchPart(attr, a.firstAttr);
        a.secondAttr = part == Attr::None ? a.firstAttr : part;
    });
    return *this;
}

Constraint &Constraint::relateToValue(Relation relation, double value)
{
    eachAtom([&](LayoutAtom &a) {
        a.relation = relation;
        a.constant = value;
        // A size gets no second node: with a parent 300 wide as target, width 100 would come out
        // as 400. For the other attributes the parent is looked up now and stored, so a later move
        // to another parent does not change the target.
        if (isSize(a.firstAttr)) {
            a.second = nullptr;
            a.secondAttr = Attr::None;
        } else {
            // A number places an edge or centre relative to the same one of the parent.
            a.second = _node->layoutParent();
            a.secondAttr = a.firstAttr;
        }
    });
    return *this;
}

Constraint &Constraint::equalTo(LayoutNode *node, Attr attr)
{
    return relateTo(Relation::Equal, node, attr);
}

Constraint &Constraint::greaterThanOrEqualTo(LayoutNode *node, Attr attr)
{
    return relateTo(Relation::GreaterOrEqual, node, attr);
}

Constraint &Constraint::lessThanOrEqualTo(LayoutNode *node, Attr attr)
{
    return relateTo(Relation::LessOrEqual, node, attr);
}

Constraint &Constraint::equalTo(double value)
{
    return relateToValue(Relation::Equal, value);
}

Constraint &Constraint::greaterThanOrEqualTo(double value)
{
    return relateToValue(Relation::GreaterOrEqual, value);
}

Constraint &Constraint::lessThanOrEqualTo(double value)
{
    return relateToValue(Relation::LessOrEqual, value);
}

Constraint &Constraint::equalTo(const QSizeF &size)
{
    // The 0 goes in first because relateToValue overwrites the constant of every atom; sizeOffset
    // then replaces it on Width and Height.
    relateToValue(Relation::Equal, 0.0);
    return sizeOffset(size);
}

Constraint &Constraint::equalTo(const QPointF &centerOffset)
{
    relateToValue(Relation::Equal, 0.0);
    return this->centerOffset(centerOffset);
}

// Replaces the constant instead of adding to it: offset(8) followed by offset(3) leaves 3. On
// edges it shifts all four the same way, unlike inset().
Constraint &Constraint::offset(double value)
{
    eachAtom([value](LayoutAtom &a) { a.constant = value; });
    pushConstants();
    return *this;
}

// In a parent 200 wide, a right inset of 16 is stored as -16 and puts the edge at 184. Size and
// centre atoms keep their constant.
Constraint &Constraint::insets(const QMarginsF &m)
{
    eachAtom([&m](LayoutAtom &a) {
        switch (a.firstAttr) {
        case Attr::Left:
        case Attr::Leading:
            a.constant = m.left();
            break;
        case Attr::Top:
            a.constant = m.top();
            break;
        case Attr::Right:
        case Attr::Trailing:
            a.constant = -m.right();
            break;
        case Attr::Bottom:
            a.constant = -m.bottom();
            break;
        default:
            break;
        }
    });
    pushConstants();
    return *this;
}

Constraint &Constraint::inset(double value)
{
    return insets(QMarginsF(value, value, value, value));
}

Constraint &Constraint::sizeOffset(const QSizeF &offset)
{
    eachAtom([&offset](LayoutAtom &a) {
        if (a.firstAttr == Attr::Width)
            a.constant = offset.width();
        else if (a.firstAttr == Attr::Height)
            a.constant = offset.height();
    });
    pushConstants();
    return *this;
}

Constraint &Constraint::centerOffset(const QPointF &offset)
{
    eachAtom([&offset](LayoutAtom &a) {
        if (a.firstAttr == Attr::CenterX)
            a.constant = offset.x();
        else if (a.firstAttr == Attr::CenterY)
            a.constant = offset.y();
    });
    pushConstants();
    return *this;
}

// Changes the atom but not the solver: the multiplier is read at installation, so an installed
// equation keeps its old factor until it is installed again. priority() works the same way.
Constraint &Constraint::multipliedBy(double factor)
{
    eachAtom([factor](LayoutAtom &a) { a.multiplier = factor; });
    return *this;
}

Constraint &Constraint::dividedBy(double divisor)
{
    // A divisor of 4 gives 0.25. Zero gives a multiplier of 0 rather than infinity, which leaves
    // just the constant.
    return multipliedBy(divisor == 0.0 ? 0.0 : 1.0 / divisor);
}

Constraint &Constraint::priority(double priority)
{
    eachAtom([priority](LayoutAtom &a) { a.priority = Priority::clamp(priority); });
    return *this;
}

void Constraint::setOffset(double value)
{
    offset(value);
}

void Constraint::setInsets(const QMarginsF &m)
{
    insets(m);
}

void Constraint::setInset(double value)
{
    inset(value);
}

void Constraint::setSizeOffset(const QSizeF &offset)
{
    sizeOffset(offset);
}

void Constraint::setCenterOffset(const QPointF &offset)
{
    centerOffset(offset);
}

void Constraint::pushConstants()
{
    for (const std::shared_ptr<LayoutAtom> &atom : _atoms) {
        // A waiting atom needs no push, as installation reads its constant afresh.
        if (atom->engine && atom->ref.isValid())
            atom->engine->atomConstantChanged(atom.get());
    }
}

// Queues the atoms for the engine's next solve. Those still active are skipped, so a second call
// adds nothing.
void Constraint::install()
{
    if (_engine)
        _engine->installConstraint(this);
}

void Constraint::uninstall()
{
    for (const std::shared_ptr<LayoutAtom> &atom : _atoms) {
        // Testing `active` rather than `ref` also withdraws an atom that is still waiting for a
        // solve. _atoms keeps it alive when the engine drops its own reference.
        if (atom->engine && atom->active)
            atom->engine->uninstallAtom(atom.get(), false);
    }
}

bool Constraint::isInstalled() const
{
    // Without this, a constraint with no attributes would pass the loop below and count as
    // installed.
    if (_atoms.empty())
        return false;
    for (const std::shared_ptr<LayoutAtom> &atom : _atoms) {
        if (!atom->engine || !atom->ref.isValid())
            return false;
    }
    return true;
}

LayoutError Constraint::error() const
{
    for (const std::shared_ptr<LayoutAtom> &atom : _atoms) {
        if (atom->error.isError())
            return atom->error;
    }
    return {};
}

Constraint &ConstraintMaker::attribute(Attr attr)
{
    // Constraint::shared() needs an object owned by a shared_ptr. The returned reference stays
    // valid while _made grows, since the vector moves pointers, not constraints.
    _made.push_back(std::make_shared<Constraint>(_engine, _node));
    return _made.back()->attribute(attr);
}

}  // namespace ui::layout
