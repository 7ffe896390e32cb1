/*
 * Builds, lays out and paints a bar of button items. setItems, setBarStyle and an item's changed
 * signal lead to rebuild, which discards the old item views, makes new ones and has layoutSubviews
 * place them. _items and _views run in parallel, so an entry without a view, a space or a deleted
 * item, still takes up its index. The lists hold weak pointers, as items and custom views may be
 * destroyed elsewhere. The background setters stay out of this path: they only request a repaint,
 * and draw reads their values.
 */
#include "ui/Toolbar.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"

#include <QPainter>

namespace ui {

namespace {

bool toolbarIsSpace(const BarButtonItem *item)
{
    return item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace
        || item->systemItem() == BarButtonItem::SystemItem::FixedSpace;
}

}  // namespace

Toolbar::Toolbar(const Rect &frame, View *superview) : View(frame, superview)
{
    setObjectName(QStringLiteral("toolbar"));
    setTintColor(Color::rgb(0, 122, 255));
}

Toolbar::~Toolbar() = default;

// Deleted items are dropped here but keep their entry in _items, so after a deletion an index into
// this list may not match the one viewForItemAt takes.
QList<BarButtonItem *> Toolbar::items() const
{
    QList<BarButtonItem *> out;
    for (const QPointer<BarButtonItem> &item : _items)
        if (item)
            out << item.data();
    return out;
}

void Toolbar::setItems(const QList<BarButtonItem *> &items, bool animated)
{
    Q_UNUSED(animated);
    // Cuts the old items loose first, so that one no longer listed cannot trigger a rebuild.
    for (const QPointer<BarButtonItem> &item : std::as_const(_items))
        if (item)
            disconnect(item, nullptr, this, nullptr);
    _items.clear();
    for (BarButtonItem *item : items) {
        if (!item)
            continue;
        // An adopted item remains the bar's child even after a later setItems leaves it out.
        if (!item->parent())
            item->setParent(this);
        // The unique connection matters for an item listed twice: one change then causes one
        // rebuild.
        connect(item, &BarButtonItem::changed, this, &Toolbar::rebuild, Qt::UniqueConnection);
        _items << item;
    }
    rebuild();
}

void Toolbar::setBarStyle(BarStyle style)
{
    _style = style;
    // Replaces a tint set earlier. The rebuild has to follow, because buttons receive the tint
    // when they are made.
    setTintColor(style == BarStyle::Black ? Color::whiteColor() : Color::rgb(0, 122, 255));
    rebuild();
}

void Toolbar::setTranslucent(bool on)
{
    _translucent = on;
    update();
}

void Toolbar::setBarTintColor(const Color &c)
{
    _barTint = c;
    update();
}

Image Toolbar::backgroundImage(BarPosition position) const
{
    const Image own = _backgrounds.value(int(position));
    return own.isNull() ? _backgrounds.value(int(BarPosition::Any)) : own;
}

void Toolbar::setBackgroundImage(const Image &image, BarPosition position)
{
    if (image.isNull())
        _backgrounds.remove(int(position));
    else
        _backgrounds.insert(int(position), image);
    update();
}

void Toolbar::setBarPosition(BarPosition position)
{
    _position = position;
    update();
}

View *Toolbar::viewForItemAt(int index) const
{
    return index >= 0 && index < _views.size() ? _views.at(index).data() : nullptr;
}

// Buttons made by the bar are deleted, while custom views are only detached, so the next rebuild
// can show them again.
void Toolbar::clearItemViews()
{
    for (const QPointer<View> &v : std::as_const(_views)) {
        if (!v)
            continue;
        if (_customViews.contains(v))
            v->removeFromSuperview();
        else
            delete v.data();
    }
    _views.clear();
    _customViews.clear();
}

// A custom view keeps its own size. For a button, a positive item width wins; otherwise the fitted
// width is used, but at least 30, so a title fitting in 18 points gets 30.
View *Toolbar::makeItemView(BarButtonItem *item)
{
    if (toolbarIsSpace(item))
        return nullptr;
    if (View *custom = item->customView()) {
        addSubview(custom);
        _customViews << custom;
        return custom;
    }
    Button *b = item->makeButton(this, tintColor(), kItemFontSize);
    const Size s = b->sizeThatFits(Size(kGreatestFinite, kDefaultHeight));
    const double w = item->width() > 0 ? item->width() : std::max(30.0, s.width());
    b->setFrame(Rect(0, 0, w, kDefaultHeight));
    return b;
}

// Clearing comes first because it relies on the old _customViews to tell which views may be
// deleted. Layout runs at once, so the frames are set when this returns.
void Toolbar::rebuild()
{
    clearItemViews();
    for (const QPointer<BarButtonItem> &item : std::as_const(_items))
        _views << (item ? makeItemView(item) : nullptr);
    setNeedsLayout();
    layoutIfNeeded();
}

// For example, in a bar 320 wide with buttons of 40 and 60 around one flexible space, fixed is 24
// + 40 + 60 = 124 and the space gets 196. The buttons start at 12 and 248, and the second ends at
// 308, leaving the right margin of 12.
void Toolbar::layoutSubviews()
{
    // Fixed widths first: item views, fixed spaces and the gaps between neighbouring items;
    // the flexible spaces share the rest evenly (their own width does not count).
    const double h = height();
    double fixed = 2 * kEdgeMargin;
    int flexible = 0;
    const BarButtonItem *previous = nullptr;
    for (int i = 0; i < _items.size(); ++i) {
        const BarButtonItem *item = _items.at(i);
        if (!item)
            continue;
        if (item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace)
            ++flexible;
        else if (item->systemItem() == BarButtonItem::SystemItem::FixedSpace)
            fixed += item->width();
        else if (View *v = _views.at(i))
            fixed += v->bounds().width();
        if (previous && !toolbarIsSpace(previous) && !toolbarIsSpace(item))
            fixed += kItemSpacing;
        previous = item;
    }
    // When the items are too wide for the bar the share is 0; they keep their widths and run past
    // the right edge.
    const double share = flexible ? std::max(0.0, width() - fixed) / flexible : 0;
    double x = kEdgeMargin;
    previous = nullptr;
    // This pass must skip entries and add gaps exactly as the first one did, or the shares would
    // no longer fill the bar.
    for (int i = 0; i < _items.size(); ++i) {
        const BarButtonItem *item = _items.at(i);
        if (!item)
            continue;
        if (previous && !toolbarIsSpace(previous) && !toolbarIsSpace(item))
            x += kItemSpacing;
        if (item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace)
            x += share;
        else if (item->systemItem() == BarButtonItem::SystemItem::FixedSpace)
            x += item->width();
        else if (View *v = _views.at(i)) {
            const Size s = v->bounds().size();
            v->setFrame(Rect(x, (h - s.height()) / 2, s.width(), s.height()));
            x += s.width();
        }
        previous = item;
    }
}

Size Toolbar::sizeThatFits(const Size &size) const
{
    return Size(size.width(), kDefaultHeight);
}

void Toolbar::draw(QPainter &painter, const Rect &rect)
{
    Q_UNUSED(rect);
    const Rect b = bounds();
    const Image image = backgroundImage(_position);
    if (!image.isNull()) {
        image.draw(painter, b);
    } else {
        // A clear bar tint counts as not set and gives way to the style's grey.
        Color fill = _barTint.isClear()
            ? (_style == BarStyle::Black ? Color::white(0.1) : Color::white(0.97))
            : _barTint;
        // Only lowers the alpha: an opaque fill drops to 0.96, while a tint of alpha 0.5 stays as
        // it is.
        if (_translucent)
            fill = fill.withAlpha(std::min(fill.alpha(), 0.96));
        painter.fillRect(b, fill.toQColor());
        // The hairline on the side facing the content; a background image is the whole look.
        const bool atTop = _position == BarPosition::Top || _position == BarPosition::TopAttached;
        painter.fillRect(Rect(b.x(), atTop ? b.bottom() - 0.5 : b.y(), b.width(), 0.5),
            Color::white(0, 0.3).toQColor());
    }
}

}  // namespace ui
