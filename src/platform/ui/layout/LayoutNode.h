// The abstract node the constraint engine lays out; the view layer's views implement it.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <Qt>

namespace ui::layout {

class LayoutEngine;
struct NodeState;

// Attributes of a node that constraints relate. Edges, Size and Center stand for their parts.
enum class Attr : quint8 {
    None,
    Left,
    Right,
    Top,
    Bottom,
    Leading,
    Trailing,
    Width,
    Height,
    CenterX,
    CenterY,
    Edges,
    Size,
    Center,
};

class LayoutNode {
public:
    // An intrinsic metric the node does not have.
    static constexpr double kNoIntrinsicMetric = -1.0;

    LayoutNode() = default;
    LayoutNode(const LayoutNode &) = delete;
    LayoutNode &operator=(const LayoutNode &) = delete;
    // Drops every constraint that names the node or passes through it.
    virtual ~LayoutNode();

    virtual LayoutNode *layoutParent() const = 0;
    // The frame in the parent's coordinates: read for nodes the engine does not lay out but that
    // constraints refer to; written for the nodes it lays out.
    virtual QRectF layoutFrame() const = 0;
    virtual void setLayoutFrame(const QRectF &frameInParent) = 0;

    // Natural size of the content (a label's text, an image); kNoIntrinsicMetric per axis when
    // there is none. Call LayoutEngine::invalidateIntrinsicContentSize when it changes.
    virtual QSizeF intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }
    // How strongly the node resists growing beyond / shrinking below its intrinsic size.
    virtual double contentHuggingPriority(Qt::Orientation) const { return 250.0; }
    virtual double compressionResistancePriority(Qt::Orientation) const { return 750.0; }

    LayoutEngine *layoutEngine() const { return _layoutEngine; }

private:
    friend class LayoutEngine;
    LayoutEngine *_layoutEngine = nullptr;
    NodeState *_layoutState = nullptr;
};

// A node that only holds a frame: layout guides, spacers and stand-ins in tests.
class LayoutGuide : public LayoutNode {
public:
    explicit LayoutGuide(LayoutNode *parent = nullptr, const QRectF &frame = {})
        : _parent(parent), _frame(frame)
    { }
    LayoutNode *layoutParent() const override { return _parent; }
    void setLayoutParent(LayoutNode *parent) { _parent = parent; }
    QRectF layoutFrame() const override { return _frame; }
    void setLayoutFrame(const QRectF &frame) override { _frame = frame; }

private:
    LayoutNode *_parent;
    QRectF _frame;
};

}  // namespace ui::layout
