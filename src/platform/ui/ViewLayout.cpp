// Layout of View: layout passes, autoresizing, fitting sizes and constraints.
#include "ui/View.h"

#include <QMetaObject>

namespace ui {

namespace {

// Views waiting for the coalesced layout pass of the next event-loop turn.
class LayoutQueue : public QObject {
public:
    static LayoutQueue &shared()
    {
        static auto *q = new LayoutQueue;
        return *q;
    }
    void add(View *root)
    {
        if (!_roots.contains(static_cast<QObject *>(root)))
            _roots << static_cast<QObject *>(root);
        if (!_posted) {
            _posted = true;
            QMetaObject::invokeMethod(
                this, [this] { flush(); }, Qt::QueuedConnection);
        }
    }
    void flush()
    {
        _posted = false;
        const auto roots = _roots;
        _roots.clear();
        for (const QPointer<QObject> &v : roots)
            if (v)
                static_cast<View *>(v.data())->layoutIfNeeded();
    }

private:
    // Held as plain objects: a queued root can be half destroyed (its view part gone, its
    // widget part still deleting children that schedule layout), and comparing it as a view
    // would cast what is no longer one. By the time the queue flushes it is gone or whole.
    QList<QPointer<QObject>> _roots;
    bool _posted = false;
};

}  // namespace

void View::autoresize(const Size &oldSuper, const Size &newSuper)
{
    if (_autoresizing == kNone)
        return;
    // The change of the superview's size is shared among the flexible parts of each axis in
    // proportion to their current sizes, as the platform does.
    auto axis = [](double margin, double size, double far, bool flexA, bool flexB, bool flexC,
                    double delta, double *newMargin, double *newSize) {
        const double parts[3] = {flexA ? margin : 0, flexB ? size : 0, flexC ? far : 0};
        const bool flex[3] = {flexA, flexB, flexC};
        int count = flexA + flexB + flexC;
        double total = parts[0] + parts[1] + parts[2];
        double share[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i)
            if (flex[i])
                share[i] = total > 0 ? delta * parts[i] / total : delta / count;
        *newMargin = margin + share[0];
        *newSize = size + share[1];
    };
    const Rect f = frame();
    double x = f.x(), w = f.width(), y = f.y(), h = f.height();
    const int m = _autoresizing;
    if (m & (kFlexibleLeftMargin | kFlexibleWidth | kFlexibleRightMargin))
        axis(f.x(), f.width(), oldSuper.width() - f.right(), m & kFlexibleLeftMargin,
            m & kFlexibleWidth, m & kFlexibleRightMargin, newSuper.width() - oldSuper.width(), &x,
            &w);
    if (m & (kFlexibleTopMargin | kFlexibleHeight | kFlexibleBottomMargin))
        axis(f.y(), f.height(), oldSuper.height() - f.bottom(), m & kFlexibleTopMargin,
            m & kFlexibleHeight, m & kFlexibleBottomMargin, newSuper.height() - oldSuper.height(),
            &y, &h);
    setFrame(Rect(x, y, std::max(0.0, w), std::max(0.0, h)));
}

void View::setNeedsLayout()
{
    _needsLayout = true;
    scheduleLayout();
}

void View::scheduleLayout()
{
    View *root = this;
    while (root->_superview)
        root = root->_superview;
    LayoutQueue::shared().add(root);
}

void View::layoutIfNeeded()
{
    // A superview that still needs layout may move this view, so the pass starts there.
    View *start = this;
    while (start->_superview && start->_superview->_needsLayout)
        start = start->_superview;
    if (start->_needsLayout) {
        // Constraints first, over the whole tree (they may relate views anywhere in it); the
        // views they resize then lay out their own subviews below.
        View *root = start;
        while (root->_superview)
            root = root->_superview;
        layout::LayoutEngine::shared().layout(root);
        start->_needsLayout = false;
        start->layoutSubviews();
    }
    const auto children = start->_subviews;
    for (View *v : children)
        if (v->_superview == start)
            v->layoutIfNeeded();
}

void View::layoutSubviews() { }

Size View::sizeThatFits(const Size &) const
{
    return _bounds.size();
}

void View::sizeToFit()
{
    const Size s = sizeThatFits(_bounds.size());
    const Rect f = frame();
    setFrame(Rect(f.topLeft(), s));
}

Size View::intrinsicContentSize() const
{
    return Size(kNoIntrinsicMetric, kNoIntrinsicMetric);
}

void View::invalidateIntrinsicContentSize()
{
    if (layoutEngine())
        layoutEngine()->invalidateIntrinsicContentSize(this);
    if (_superview)
        _superview->setNeedsLayout();
}

double View::contentHuggingPriority(Qt::Orientation o) const
{
    return _hugging[o == Qt::Vertical];
}

void View::setContentHuggingPriority(double priority, Qt::Orientation o)
{
    _hugging[o == Qt::Vertical] = priority;
    invalidateIntrinsicContentSize();
}

double View::compressionResistancePriority(Qt::Orientation o) const
{
    return _compression[o == Qt::Vertical];
}

void View::setCompressionResistancePriority(double priority, Qt::Orientation o)
{
    _compression[o == Qt::Vertical] = priority;
    invalidateIntrinsicContentSize();
}

std::vector<layout::ConstraintPtr> View::makeConstraints(
    const layout::LayoutEngine::MakeFunction &make)
{
    auto out = layout::LayoutEngine::forNode(this).makeConstraints(this, make);
    setNeedsLayout();
    if (_superview)
        _superview->setNeedsLayout();
    return out;
}

std::vector<layout::ConstraintPtr> View::remakeConstraints(
    const layout::LayoutEngine::MakeFunction &make)
{
    auto out = layout::LayoutEngine::forNode(this).remakeConstraints(this, make);
    setNeedsLayout();
    if (_superview)
        _superview->setNeedsLayout();
    return out;
}

std::vector<layout::ConstraintPtr> View::updateConstraints(
    const layout::LayoutEngine::MakeFunction &make)
{
    auto out = layout::LayoutEngine::forNode(this).updateConstraints(this, make);
    setNeedsLayout();
    if (_superview)
        _superview->setNeedsLayout();
    return out;
}

void View::removeConstraints()
{
    if (layoutEngine())
        layoutEngine()->removeConstraints(this);
    setNeedsLayout();
    if (_superview)
        _superview->setNeedsLayout();
}

}  // namespace ui
