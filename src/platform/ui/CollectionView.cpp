/*
 * Arranges sections of items in wrapped lines inside a scroll view and shows cells only for items
 * that touch the current bounds. prepareLayout turns the data source's counts and the delegate's
 * sizes into rectangles; tile compares these with the bounds, recycles what has left and asks the
 * data source for what has come in. reloadData clears the visible views and the selection, then
 * runs both steps, while scrolling runs tile alone. _loaded guards this order: nothing is tiled
 * until the rectangles are built. Selection is held as index paths, apart from the cells, so it
 * outlives their recycling.
 */
#include "ui/CollectionView.h"

#include "sys/Logger.h"

#include <algorithm>

namespace ui {

CollectionViewCell::CollectionViewCell(const QString &reuseIdentifier)
    : View(Rect(0, 0, 50, 50)), _reuseId(reuseIdentifier)
{
    _content = new View(bounds(), this);
    _content->setObjectName(QStringLiteral("contentView"));
}

void CollectionViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::setBackgroundView(View *v)
{
    if (replaceKeptSubview(_background, v, 0))
        setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(View *v)
{
    // The position depends on whether a plain background exists, so that the selected background
    // lies over it and still under the content view.
    if (replaceKeptSubview(_selectedBackground, v, _background ? 1 : 0))
        looks();
}

void CollectionViewCell::setSelected(bool on)
{
    _selected = on;
    looks();
}

void CollectionViewCell::setHighlighted(bool on)
{
    _highlighted = on;
    looks();
}

void CollectionViewCell::looks()
{
    // One view serves both looks, so it stays shown while either flag is set; lifting the finger
    // from a selected cell does not hide it.
    if (_selectedBackground)
        _selectedBackground->setHidden(!(_selected || _highlighted));
}

void CollectionViewCell::layoutSubviews()
{
    if (!_content)
        return;
    _content->setFrame(bounds());
    if (_background)
        _background->setFrame(bounds());
    if (_selectedBackground)
        _selectedBackground->setFrame(bounds());
}

CollectionReusableView::CollectionReusableView(const QString &reuseIdentifier)
    : View(Rect(0, 0, 50, 50)), _reuseId(reuseIdentifier)
{ }

CollectionView::CollectionView(
    const Rect &frame, const CollectionViewFlowLayout &layout, View *superview)
    : ScrollView(frame, superview), _layout(layout)
{
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

bool CollectionView::vertical() const
{
    return _layout.scrollDirection == CollectionViewFlowLayout::ScrollDirection::Vertical;
}

void CollectionView::setLayout(const CollectionViewFlowLayout &layout)
{
    _layout = layout;
    // Before the first load there is nothing to rebuild, since the coming layout pass reads the
    // new values anyway.
    if (_loaded)
        reloadData();
}

void CollectionView::setDataSource(CollectionViewDataSource *ds)
{
    _dataSource = ds;
    // The change only marks the data as stale. The next layoutSubviews reloads, and until then
    // offset changes do not tile, so the new source is not asked about old index paths.
    _loaded = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(CollectionViewDelegate *d)
{
    _cvDelegate = d;
    ScrollView::setDelegate(d);
    _loaded = false;
    setNeedsLayout();
}

void CollectionView::registerCell(
    const QString &identifier, std::function<CollectionViewCell *()> factory)
{
    _cellFactories.insert(identifier, std::move(factory));
}

void CollectionView::registerSupplementaryView(const QString &kind, const QString &identifier,
    std::function<CollectionReusableView *()> factory)
{
    // The kind is part of the key, so one identifier can be registered for both headers and
    // footers with different factories.
    _supplementaryFactories.insert(kind + QLatin1Char('/') + identifier, std::move(factory));
}

// Hands out a pooled cell, the last one recycled first, and calls the factory only when the pool
// is empty. The cell leaves the pool here, so two requests in a row cannot return the same one. An
// unregistered identifier with an empty pool gives null, and tile leaves such an item without a
// cell.
CollectionViewCell *CollectionView::dequeueReusableCell(
    const QString &identifier, const IndexPath &ip)
{
    Q_UNUSED(ip);
    auto &pool = _cellPool[identifier];
    if (!pool.isEmpty()) {
        CollectionViewCell *cell = pool.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    auto f = _cellFactories.find(identifier);
    if (f == _cellFactories.end()) {
        sys::logError("ui", "No cell class registered for the identifier %@", identifier);
        return nullptr;
    }
    CollectionViewCell *cell = (*f)();
    // A cell without an identifier would be deleted by recycle instead of pooled, so it takes on
    // the one it was requested with.
    if (cell && cell->_reuseId.isEmpty())
        cell->_reuseId = identifier;
    return cell;
}

CollectionReusableView *CollectionView::dequeueReusableSupplementaryView(
    const QString &kind, const QString &identifier, const IndexPath &ip)
{
    Q_UNUSED(ip);
    const QString key = kind + QLatin1Char('/') + identifier;
    auto &pool = _supplementaryPool[key];
    if (!pool.isEmpty()) {
        CollectionReusableView *v = pool.takeLast();
        v->prepareForReuse();
        return v;
    }
    auto f = _supplementaryFactories.find(key);
    if (f == _supplementaryFactories.end()) {
        sys::logError("ui", "No %@ view registered for the identifier %@", kind, identifier);
        return nullptr;
    }
    CollectionReusableView *v = (*f)();
    if (v) {
        // The combined key replaces the view's own identifier, because recycleSupplementary files
        // the view under that identifier and this method looks it up by the combined key.
        v->_reuseId = key;
    }
    return v;
}

int CollectionView::numberOfItemsInSection(int section) const
{
    return section >= 0 && section < int(_sections.size())
        ? int(_sections[size_t(section)].items.size())
        : 0;
}

// Computes the rectangles of one section, beginning at start along the scrolling direction. The
// order is header, leading inset, lines of items, trailing inset, footer; a section without items
// still keeps the other four. The caller reads the length of bounds to place the next section.
CollectionView::Section CollectionView::layoutSection(int s, double start)
{
    CollectionViewDataSource *ds = dataSource();
    CollectionViewDelegate *d = delegate();
    Section sec;
    const bool v = vertical();
    // The delegate can decline a question: nullopt for the insets, a negative spacing, or a size
    // with a negative width selects the layout's own value. Zero is a real answer and is kept.
    const EdgeInsets in = d ? d->insetForSectionAtIndex(this, s).value_or(_layout.sectionInset)
                            : _layout.sectionInset;
    double lineSpacing = d ? d->minimumLineSpacingForSectionAtIndex(this, s) : -1;
    if (lineSpacing < 0)
        lineSpacing = _layout.minimumLineSpacing;
    double itemSpacing = d ? d->minimumInteritemSpacingForSectionAtIndex(this, s) : -1;
    if (itemSpacing < 0)
        itemSpacing = _layout.minimumInteritemSpacing;
    Size headerSize = d ? d->referenceSizeForHeaderInSection(this, s) : Size(-1, -1);
    if (headerSize.width() < 0)
        headerSize = _layout.headerReferenceSize;
    Size footerSize = d ? d->referenceSizeForFooterInSection(this, s) : Size(-1, -1);
    if (footerSize.width() < 0)
        footerSize = _layout.footerReferenceSize;

    // Work in (along, across) coordinates: along is the scrolling direction.
    const double across = v ? width() : height();
    const double headerLen = std::max(0.0, v ? headerSize.height() : headerSize.width());
    const double footerLen = std::max(0.0, v ? footerSize.height() : footerSize.width());
    // Swaps the axes for vertical scrolling: rect(100, 10, 44, 80) becomes x 10, y 100, width 80,
    // height 44. For horizontal scrolling the same numbers stay in order as x, y, width, height.
    auto rect = [v](double along, double acrossPos, double alongLen, double acrossLen) {
        return v ? Rect(acrossPos, along, acrossLen, alongLen)
                 : Rect(along, acrossPos, alongLen, acrossLen);
    };
    double pos = start;
    sec.header = rect(pos, 0, headerLen, across);
    pos += headerLen + (v ? in.top : in.left);
    const double acrossStart = v ? in.left : in.top;
    const double acrossEnd = across - (v ? in.right : in.bottom);
    const int n = ds ? std::max(0, ds->numberOfItemsInSection(this, s)) : 0;
    sec.items.resize(size_t(n));
    std::vector<Size> sizes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Size sz = d ? d->sizeForItemAtIndexPath(this, IndexPath{s, i}) : Size(-1, -1);
        sizes[size_t(i)] = sz.width() < 0 ? _layout.itemSize : sz;
    }
    int i = 0;
    while (i < n) {
        // One line: as many items as fit across with the minimum spacing (at least one).
        int j = i;
        double used = 0;
        double lineLen = 0;
        while (j < n) {
            const double a = v ? sizes[size_t(j)].width() : sizes[size_t(j)].height();
            const double need = used + (j > i ? itemSpacing : 0) + a;
            // The first item of a line is accepted however wide it is, otherwise j would stay at i
            // and the outer loop would not end. The small tolerance keeps rounding errors from
            // pushing out an item that fits exactly. With 300 available, items of 90 and spacing
            // of 10 use 90, 190, 290; a fourth would need 390, so three share the line.
            if (j > i && need > acrossEnd - acrossStart + 0.001)
                break;
            used = need;
            lineLen = std::max(lineLen, v ? sizes[size_t(j)].height() : sizes[size_t(j)].width());
            ++j;
        }
        const int count = j - i;
        const bool lastLine = j >= n;
        // Full lines spread their spare room between items; the last line keeps the minimum.
        double gap = itemSpacing;
        double x = acrossStart;
        // In that example 10 are left over for two gaps, so each gap grows from 10 to 15 and the
        // third item ends at the far edge. The count test also keeps the division away from zero.
        if (count > 1 && !lastLine)
            gap = itemSpacing + (acrossEnd - acrossStart - used) / (count - 1);
        else if (count == 1 && !lastLine)
            x = acrossStart + (acrossEnd - acrossStart - used) / 2;
        for (int k = i; k < j; ++k) {
            const Size sz = sizes[size_t(k)];
            const double a = v ? sz.width() : sz.height();
            const double l = v ? sz.height() : sz.width();
            // Shorter items are centred within the line's length: next to a 60 high item, one 40
            // high starts 10 lower.
            sec.items[size_t(k)] = rect(pos + (lineLen - l) / 2, x, l, a);
            x += a + gap;
        }
        pos += lineLen;
        i = j;
        // Line spacing goes between lines only, so the last line is followed directly by the
        // trailing inset.
        if (i < n)
            pos += lineSpacing;
    }
    pos += v ? in.bottom : in.right;
    sec.footer = rect(pos, 0, footerLen, across);
    pos += footerLen;
    sec.bounds = rect(start, 0, pos - start, across);
    return sec;
}

void CollectionView::prepareLayout()
{
    _sections.clear();
    const int n
        = dataSource() ? std::max(0, dataSource()->numberOfSectionsInCollectionView(this)) : 0;
    double pos = 0;
    for (int s = 0; s < n; ++s) {
        Section sec = layoutSection(s, pos);
        pos += vertical() ? sec.bounds.height() : sec.bounds.width();
        _sections.push_back(std::move(sec));
    }
    _loaded = true;
    // The size across the scrolling direction is copied from the view. layoutSubviews relies on
    // this: a later mismatch there tells it that the view was resized.
    setContentSize(vertical() ? Size(width(), pos) : Size(pos, height()));
}

void CollectionView::reloadData()
{
    const auto visible = _visible;
    // The map is emptied before recycling because recycle calls the delegate, which would
    // otherwise still find these cells listed as visible.
    _visible.clear();
    for (auto it = visible.cbegin(); it != visible.cend(); ++it)
        recycle(it.value(), it.key());
    const auto supplementary = _supplementary;
    _supplementary.clear();
    for (CollectionReusableView *v : supplementary)
        recycleSupplementary(v);
    _selected.clear();
    // A finger still down on an item keeps it through a reload of the data (an answer that
    // comes in under the tap): the lift selects the item there, as long as it still exists.
    const IndexPath pressed = _highlighted;
    _highlighted = IndexPath();
    prepareLayout();
    if (pressed.isValid() && pressed.section < numberOfSections()
        && pressed.item() < numberOfItemsInSection(pressed.section))
        _highlighted = pressed;
    const Point lo = minimumContentOffset();
    const Point hi = maximumContentOffset();
    const Point o = contentOffset();
    const Point c(std::clamp(o.x(), lo.x(), hi.x()), std::clamp(o.y(), lo.y(), hi.y()));
    // Shorter data can leave the offset past the new end: if the maximum drops from 1400 to 200,
    // an offset of 1400 goes back to 200. During a drag the offset is left to the finger.
    if (c != o && !isDragging())
        setContentOffset(c);
    tile();
    // tile restores only the selected flag on the cells it brings in, so the highlight of a press
    // that was kept has to be set again here.
    if (CollectionViewCell *cell = _visible.value(_highlighted))
        cell->setHighlighted(true);
}

void CollectionView::reloadSections(const QList<int> &sections)
{
    Q_UNUSED(sections);
    // Sizes of one section move every later one: the whole layout is redone.
    const auto selected = _selected;
    // The reload drops the whole selection, hence the copy above. It is put back only for items
    // that still exist in sections outside the given list, without scrolling.
    reloadData();
    for (const IndexPath &ip : selected)
        if (ip.row < numberOfItemsInSection(ip.section) && !sections.contains(ip.section))
            selectItemAtIndexPath(ip, false, ScrollPosition::None);
}

void CollectionView::reloadItemsAtIndexPaths(const QList<IndexPath> &ips)
{
    // Only the cells are renewed. The rectangles stay as they are and sizes are not asked for
    // again; tile finds the items missing, requests cells for them and applies the stored
    // selection.
    for (const IndexPath &ip : ips) {
        if (CollectionViewCell *cell = _visible.take(ip))
            recycle(cell, ip);
    }
    tile();
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    if (!_loaded)
        reloadData();
    else if ((vertical() ? contentSize().width() : contentSize().height())
        != (vertical() ? width() : height())) {
        prepareLayout();
        // tile skips items that already have a cell, so those cells must be given their new frames
        // here. Cells and selection survive a resize, unlike a reload.
        for (auto it = _visible.cbegin(); it != _visible.cend(); ++it)
            it.value()->setFrame(frameForItemAtIndexPath(it.key()));
    }
    tile();
}

void CollectionView::contentOffsetChanged()
{
    if (_loaded)
        tile();
}

void CollectionView::tile()
{
    // Calls to the data source and the delegate below may move the offset and lead back here. The
    // flag stops such a nested run from changing _visible and the pools halfway through this one.
    if (!_loaded || _tiling || !dataSource())
        return;
    _tiling = true;
    const Rect b = bounds();
    QSet<IndexPath> want;
    // The set answers membership quickly, while the list keeps section and item order, so that
    // cells are requested from first to last.
    QList<IndexPath> order;
    for (int s = 0; s < int(_sections.size()); ++s) {
        const Section &sec = _sections[size_t(s)];
        if (!sec.bounds.intersects(b))
            continue;
        for (int i = 0; i < int(sec.items.size()); ++i)
            if (sec.items[size_t(i)].intersects(b)) {
                want.insert(IndexPath{s, i});
                order << IndexPath{s, i};
            }
    }
    const auto current = _visible;
    // The loop walks a copy because entries are removed from _visible on the way. Recycling comes
    // before the requests below, so a cell that has just scrolled out can serve an item that
    // scrolls in during the same pass.
    for (auto it = current.cbegin(); it != current.cend(); ++it)
        if (!want.contains(it.key())) {
            _visible.remove(it.key());
            recycle(it.value(), it.key());
        }
    for (const IndexPath &ip : std::as_const(order)) {
        if (_visible.contains(ip))
            continue;
        CollectionViewCell *cell = dataSource()->cellForItemAtIndexPath(this, ip);
        if (!cell)
            continue;
        // The data source may return a cell it held on to rather than dequeued. Left in a pool,
        // that cell could be handed out for a second item while it is on screen.
        for (auto &pool : _cellPool)
            pool.removeAll(cell);
        // Pooled cells stay hidden subviews, so usually only a new cell is inserted. Index 1 keeps
        // it above the background view.
        if (cell->superview() != this)
            insertSubview(cell, _backgroundView ? 1 : 0);
        cell->setHidden(false);
        cell->setFrame(frameForItemAtIndexPath(ip));
        cell->setSelected(_selected.contains(ip));
        _visible.insert(ip, cell);
        if (auto *d = delegate())
            d->willDisplayCell(this, cell, ip);
    }
    // Headers and footers of the sections on screen.
    QHash<QPair<int, int>, CollectionReusableView *> next;
    for (int s = 0; s < int(_sections.size()); ++s) {
        for (int kind = 0; kind < 2; ++kind) {
            const Rect r = kind == 0 ? _sections[size_t(s)].header : _sections[size_t(s)].footer;
            if (r.width() <= 0 || r.height() <= 0 || !r.intersects(b))
                continue;
            // Taking a view that is still needed out of the old map means that whatever remains
            // there after the loops has left the screen and can be recycled. Kind 0 is the header
            // and 1 the footer.
            CollectionReusableView *v = _supplementary.take(qMakePair(kind, s));
            if (!v) {
                const QString k = QString::fromLatin1(kind == 0
                        ? CollectionViewDataSource::kElementKindSectionHeader
                        : CollectionViewDataSource::kElementKindSectionFooter);
                v = dataSource()->viewForSupplementaryElementOfKind(this, k, IndexPath{s, 0});
            }
            if (!v)
                continue;
            for (auto &pool : _supplementaryPool)
                pool.removeAll(v);
            if (v->superview() != this)
                addSubview(v);
            v->setHidden(false);
            v->setFrame(r);
            next.insert(qMakePair(kind, s), v);
        }
    }
    for (CollectionReusableView *v : std::as_const(_supplementary))
        recycleSupplementary(v);
    _supplementary = next;
    // Bounds move with the scroll offset, so following them on every pass makes the background
    // appear to stand still.
    if (_backgroundView)
        _backgroundView->setFrame(b);
    _tiling = false;
}

// Callers take the cell out of _visible first. A cell with an identifier is hidden and pooled but
// remains a subview; one without could not be found again, so it is removed. deleteLater holds the
// deletion back until the event loop runs, so code still on the call stack can finish with the
// cell.
void CollectionView::recycle(CollectionViewCell *cell, const IndexPath &ip)
{
    if (auto *d = delegate())
        d->didEndDisplayingCell(this, cell, ip);
    cell->setHidden(true);
    if (cell->reuseIdentifier().isEmpty()) {
        cell->removeFromSuperview();
        cell->deleteLater();
        return;
    }
    _cellPool[cell->reuseIdentifier()] << cell;
}

void CollectionView::recycleSupplementary(CollectionReusableView *v)
{
    v->setHidden(true);
    if (v->reuseIdentifier().isEmpty()) {
        v->removeFromSuperview();
        v->deleteLater();
        return;
    }
    _supplementaryPool[v->reuseIdentifier()] << v;
}

int CollectionView::liveCellCount() const
{
    int n = int(_visible.size());
    for (const auto &pool : _cellPool)
        n += int(pool.size());
    return n;
}

// An unknown path gives a null rectangle, which scrolling and selecting read as "no such item" and
// then do nothing.
Rect CollectionView::frameForItemAtIndexPath(const IndexPath &ip) const
{
    if (ip.section < 0 || ip.section >= int(_sections.size()))
        return Rect();
    const auto &items = _sections[size_t(ip.section)].items;
    return ip.row >= 0 && ip.row < int(items.size()) ? items[size_t(ip.row)] : Rect();
}

Rect CollectionView::frameForSupplementaryView(const QString &kind, int section) const
{
    if (section < 0 || section >= int(_sections.size()))
        return Rect();
    return kind == QLatin1String(CollectionViewDataSource::kElementKindSectionHeader)
        ? _sections[size_t(section)].header
        : _sections[size_t(section)].footer;
}

// A point on a header, a footer, an inset or a gap between items belongs to no item and gives an
// invalid path.
IndexPath CollectionView::indexPathForItemAtPoint(const Point &p) const
{
    for (int s = 0; s < int(_sections.size()); ++s) {
        const Section &sec = _sections[size_t(s)];
        if (!sec.bounds.contains(p))
            continue;
        for (int i = 0; i < int(sec.items.size()); ++i)
            if (sec.items[size_t(i)].contains(p))
                return IndexPath{s, i};
    }
    return IndexPath();
}

IndexPath CollectionView::indexPathForCell(const CollectionViewCell *cell) const
{
    for (auto it = _visible.cbegin(); it != _visible.cend(); ++it)
        if (it.value() == cell)
            return it.key();
    return IndexPath();
}

CollectionViewCell *CollectionView::cellForItemAtIndexPath(const IndexPath &ip) const
{
    return _visible.value(ip);
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    QList<IndexPath> out = _visible.keys();
    std::sort(out.begin(), out.end());
    return out;
}

QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    QList<CollectionViewCell *> out;
    for (const IndexPath &ip : indexPathsForVisibleItems())
        out << _visible.value(ip);
    return out;
}

CollectionReusableView *CollectionView::supplementaryViewForElementKind(
    const QString &kind, int section) const
{
    const int k
        = kind == QLatin1String(CollectionViewDataSource::kElementKindSectionHeader) ? 0 : 1;
    return _supplementary.value(qMakePair(k, section));
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath &ip, ScrollPosition pos, bool animated)
{
    const Rect r = frameForItemAtIndexPath(ip);
    if (r.isNull())
        return;
    Point o = contentOffset();
    switch (pos) {
    case ScrollPosition::Top:
        // The inset is subtracted so that the item lands below it: an item at 500 with a top inset
        // of 64 asks for offset 436. The clamp further down may still change this near the ends of
        // the content.
        o.setY(r.top() - contentInset().top);
        break;
    case ScrollPosition::CenteredVertically:
        o.setY(r.center().y() - height() / 2);
        break;
    case ScrollPosition::Bottom:
        o.setY(r.bottom() - height() + contentInset().bottom);
        break;
    case ScrollPosition::Left:
        o.setX(r.left() - contentInset().left);
        break;
    case ScrollPosition::CenteredHorizontally:
        o.setX(r.center().x() - width() / 2);
        break;
    case ScrollPosition::Right:
        o.setX(r.right() - width() + contentInset().right);
        break;
    case ScrollPosition::None:
        scrollRectToVisible(r, animated);
        return;
    }
    const Point lo = minimumContentOffset();
    const Point hi = maximumContentOffset();
    setContentOffset(
        Point(std::clamp(o.x(), lo.x(), hi.x()), std::clamp(o.y(), lo.y(), hi.y())), animated);
}

QList<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    QList<IndexPath> out(_selected.cbegin(), _selected.cend());
    std::sort(out.begin(), out.end());
    return out;
}

// Selecting from code does not call the delegate, in contrast to a tap. Outside multiple selection
// the earlier choice is dropped first, including the same item, which is then inserted again.
void CollectionView::selectItemAtIndexPath(const IndexPath &ip, bool animated, ScrollPosition pos)
{
    if (frameForItemAtIndexPath(ip).isNull())
        return;
    if (!_allowsMultiple)
        for (const IndexPath &o : indexPathsForSelectedItems())
            deselectItemAtIndexPath(o, false);
    _selected.insert(ip);
    if (CollectionViewCell *c = _visible.value(ip))
        c->setSelected(true);
    if (pos != ScrollPosition::None)
        scrollToItemAtIndexPath(ip, pos, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath &ip, bool animated)
{
    Q_UNUSED(animated);
    _selected.remove(ip);
    if (CollectionViewCell *c = _visible.value(ip))
        c->setSelected(false);
}

void CollectionView::setBackgroundView(View *v)
{
    if (replaceKeptSubview(_backgroundView, v, 0) && v)
        v->setFrame(bounds());
}

void CollectionView::touchesBegan(const Touch &touch)
{
    ScrollView::touchesBegan(touch);
    if (!_allowsSelection)
        return;
    const IndexPath ip = indexPathForItemAtPoint(touch.locationIn(this));
    // Touching down only highlights, and the delegate can refuse that. Without a highlighted path
    // touchesEnded returns early, so a refusal here also prevents selection.
    if (!ip.isValid() || (delegate() && !delegate()->shouldHighlightItemAtIndexPath(this, ip)))
        return;
    _highlighted = ip;
    if (CollectionViewCell *c = _visible.value(ip))
        c->setHighlighted(true);
}

void CollectionView::touchesEnded(const Touch &touch)
{
    ScrollView::touchesEnded(touch);
    const IndexPath ip = _highlighted;
    // The pressed path is cleared before any delegate call, so a reload started from a callback
    // does not carry the finished press over. The item first touched counts; where the finger
    // lifts is not checked here.
    _highlighted = IndexPath();
    if (!ip.isValid())
        return;
    if (CollectionViewCell *c = _visible.value(ip))
        c->setHighlighted(false);
    CollectionViewDelegate *d = delegate();
    // With multiple selection a second tap toggles the item off. With single selection, tapping
    // the selected item again goes on to the select callbacks, and the loop below skips it so it
    // is not reported as deselected.
    if (_allowsMultiple && _selected.contains(ip)) {
        deselectItemAtIndexPath(ip, false);
        if (d)
            d->didDeselectItemAtIndexPath(this, ip);
        return;
    }
    if (d && !d->shouldSelectItemAtIndexPath(this, ip))
        return;
    if (!_allowsMultiple)
        for (const IndexPath &o : indexPathsForSelectedItems())
            if (o != ip) {
                deselectItemAtIndexPath(o, false);
                if (d)
                    d->didDeselectItemAtIndexPath(this, o);
            }
    _selected.insert(ip);
    // The cell is looked up afresh because the callbacks above may have reloaded or scrolled the
    // view, leaving another cell or none for this path.
    if (CollectionViewCell *c = _visible.value(ip))
        c->setSelected(true);
    if (d)
        d->didSelectItemAtIndexPath(this, ip);
}

void CollectionView::touchesCancelled(const Touch &touch)
{
    ScrollView::touchesCancelled(touch);
    // The highlight has to be taken off while the path is still known. A cancelled touch leaves
    // the selection alone and makes no selection callbacks.
    if (CollectionViewCell *c = _visible.value(_highlighted))
        c->setHighlighted(false);
    _highlighted = IndexPath();
}

}  // namespace ui
