// Constraints between node attributes, built fluently inside makeConstraints and kept as handles
// that change their offset or uninstall themselves later.
#pragma once

#include "ui/layout/Expression.h"
#include "ui/layout/LayoutError.h"
#include "ui/layout/LayoutNode.h"
#include "ui/layout/Solver.h"

#include <QMarginsF>
#include <QPointF>

#include <memory>
#include <vector>

namespace ui::layout {

class LayoutEngine;

// One equation: first.firstAttr relation second.secondAttr * multiplier + constant.
struct LayoutAtom {
    LayoutEngine *engine = nullptr;  // null once the engine or a node of it is gone
    LayoutNode *first = nullptr;
    Attr firstAttr = Attr::None;
    LayoutNode *second = nullptr;  // null: a plain constant
    Attr secondAttr = Attr::None;
    Relation relation = Relation::Equal;
    double multiplier = 1.0;
    double constant = 0.0;
    double priority = Priority::kRequired;

    // Installation state, owned by the engine.
    ConstraintRef ref;
    std::vector<LayoutNode *> touched;  // items and the nodes the conversion passes through
    bool active = false;  // made and not removed (installed or waiting)
    LayoutError error;
};

class Constraint;
using ConstraintPtr = std::shared_ptr<Constraint>;

// The attribute names of the fluent language, for the maker (which starts a constraint) and the
// constraint (which adds more attributes to itself: `m.left().right().equalTo(parent)`); both
// answer `attribute`.
template <typename Self> class AttributeSelectors {
public:
    Constraint &left() { return self().attribute(Attr::Left); }
    Constraint &right() { return self().attribute(Attr::Right); }
    Constraint &top() { return self().attribute(Attr::Top); }
    Constraint &bottom() { return self().attribute(Attr::Bottom); }
    Constraint &leading() { return self().attribute(Attr::Leading); }
    Constraint &trailing() { return self().attribute(Attr::Trailing); }
    Constraint &width() { return self().attribute(Attr::Width); }
    Constraint &height() { return self().attribute(Attr::Height); }
    Constraint &centerX() { return self().attribute(Attr::CenterX); }
    Constraint &centerY() { return self().attribute(Attr::CenterY); }
    Constraint &edges() { return self().attribute(Attr::Edges); }
    Constraint &size() { return self().attribute(Attr::Size); }
    Constraint &center() { return self().attribute(Attr::Center); }

private:
    Self &self() { return static_cast<Self &>(*this); }
};

// A constraint made for one node: one equation per attribute (edges make four), sharing the
// target, relation, multiplier and priority.
class Constraint : public std::enable_shared_from_this<Constraint>,
                   public AttributeSelectors<Constraint> {
public:
    Constraint(LayoutEngine *engine, LayoutNode *node);

    Constraint &attribute(Attr attr);

    // The same attribute of `node`, or its `attr` (a compound one maps part to part).
    Constraint &equalTo(LayoutNode *node, Attr attr = Attr::None);
    Constraint &greaterThanOrEqualTo(LayoutNode *node, Attr attr = Attr::None);
    Constraint &lessThanOrEqualTo(LayoutNode *node, Attr attr = Attr::None);
    // A number: the value itself for width and height, an offset from the parent otherwise.
    Constraint &equalTo(double value);
    Constraint &greaterThanOrEqualTo(double value);
    Constraint &lessThanOrEqualTo(double value);
    // Whole numbers too, so that 0 is not read as a null node.
    Constraint &equalTo(int value) { return equalTo(double(value)); }
    Constraint &greaterThanOrEqualTo(int value) { return greaterThanOrEqualTo(double(value)); }
    Constraint &lessThanOrEqualTo(int value) { return lessThanOrEqualTo(double(value)); }
    Constraint &equalTo(const QSizeF &size);
    Constraint &equalTo(const QPointF &centerOffset);

    Constraint &offset(double value);
    // Inward distances: left and top add, right and bottom subtract.
    Constraint &insets(const QMarginsF &insets);
    Constraint &inset(double value);
    Constraint &sizeOffset(const QSizeF &offset);
    Constraint &centerOffset(const QPointF &offset);
    Constraint &multipliedBy(double factor);
    Constraint &dividedBy(double divisor);
    Constraint &priority(double priority);
    Constraint &priorityLow() { return priority(Priority::kWeak); }
    Constraint &priorityMedium() { return priority(Priority::kMedium); }
    Constraint &priorityHigh() { return priority(Priority::kStrong); }
    Constraint &priorityRequired() { return priority(Priority::kRequired); }

    // After installation: new constants go straight into the solver.
    void setOffset(double value);
    void setInsets(const QMarginsF &insets);
    void setInset(double value);
    void setSizeOffset(const QSizeF &offset);
    void setCenterOffset(const QPointF &offset);

    void install();
    void uninstall();
    // True while every equation of it is in the solver (from the engine's next solve on).
    bool isInstalled() const;
    // The first installation error of its equations (none when installed).
    LayoutError error() const;

    LayoutNode *node() const { return _node; }
    const std::vector<std::shared_ptr<LayoutAtom>> &atoms() const { return _atoms; }
    ConstraintPtr shared() { return shared_from_this(); }

private:
    friend class LayoutEngine;
    Constraint &relateTo(Relation relation, LayoutNode *node, Attr attr);
    Constraint &relateToValue(Relation relation, double value);
    template <class F> void eachAtom(F &&f);
    void pushConstants();

    LayoutEngine *_engine;
    LayoutNode *_node;
    std::vector<std::shared_ptr<LayoutAtom>> _atoms;
};

// What a make/remake/update function receives: each call starts a new constraint for the node.
class ConstraintMaker : public AttributeSelectors<ConstraintMaker> {
public:
    ConstraintMaker(LayoutEngine *engine, LayoutNode *node) : _engine(engine), _node(node) { }

    Constraint &attribute(Attr attr);

    LayoutNode *node() const { return _node; }
    const std::vector<ConstraintPtr> &constraints() const { return _made; }

private:
    LayoutEngine *_engine;
    LayoutNode *_node;
    std::vector<ConstraintPtr> _made;
};

}  // namespace ui::layout
