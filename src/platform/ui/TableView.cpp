/*
 * Lays out sections of rows in a scrolling view and keeps cells on show only for rows within its
 * bounds. A new data source or delegate clears _loaded; the next layout pass runs reloadData(),
 * which measures the rows into _sections through rebuildGeometry() and then calls tile().
 * Scrolling calls tile() again, which passes leaving cells to recycle() and asks the data source
 * for missing ones. Cells that leave are pooled at once but hidden late: _deferHiding, _leaving
 * and _parked hold them back so that a row can take one again without a hide and a show.
 */
#include "ui/TableView.h"

#include "sys/Logger.h"
#include "ui/Label.h"
#include "ui/TableViewPrivate.h"

#include <QPainter>
#include <QTimerEvent>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

const QString kDefaultHeaderId = QStringLiteral("__TableViewDefaultHeaderFooter");
// Header and footer views that left the screen are kept for a delegate that hands out the
// same view again; past this many the oldest are deleted.
constexpr int kRetiredHeaderLimit = 64;

}  // namespace

TableView::TableView(const Rect &frame, Style style, View *superview)
    : ScrollView(frame, superview), _style(style)
{
    _sectionHeaderHeight = kTableNoValue;
    _sectionFooterHeight = kTableNoValue;
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == Style::Grouped ? Color::rgb(239, 239, 244) : Color::whiteColor());
    // makeHeaderFooter() uses this factory for sections that have only a title, and does not check
    // its result for null.
    registerHeaderFooter(
        kDefaultHeaderId, [] { return new TableViewHeaderFooterView(kDefaultHeaderId); });
}

TableView::~TableView()
{
    // Sizing cells are not put into the table's view tree, so they have to be deleted here.
    qDeleteAll(_sizingCells);
}

void TableView::setDataSource(TableViewDataSource *ds)
{
    _dataSource = ds;
    _loaded = false;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate *d)
{
    _tableDelegate = d;
    ScrollView::setDelegate(d);
    _loaded = false;
    setNeedsLayout();
}

void TableView::registerCell(const QString &identifier, std::function<TableViewCell *()> factory)
{
    _cellFactories.insert(identifier, std::move(factory));
}

void TableView::registerHeaderFooter(
    const QString &identifier, std::function<TableViewHeaderFooterView *()> factory)
{
    _headerFactories.insert(identifier, std::move(factory));
}

// Gives a pooled cell or null and never makes a new one. The cell leaves the pool here, so that it
// is not handed out twice.
TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    auto it = _cellPool.find(identifier);
    if (it == _cellPool.end() || it->isEmpty())
        return nullptr;
    TableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier, const IndexPath &ip)
{
    // Through a reload a row gets the cell that showed it, which may find it shows the same.
    if (TableViewCell *before = _shownBeforeReload.value(ip)) {
        // The row's old cell is given back only if it is still in the pool: removeOne() fails when
        // another row has already taken it.
        auto pool = _cellPool.find(identifier);
        if (before->reuseIdentifier() == identifier && pool != _cellPool.end()
            && pool->removeOne(before)) {
            before->prepareForReuse();
            return before;
        }
    }
    if (TableViewCell *cell = dequeueReusableCellWithIdentifier(identifier))
        return cell;
    auto f = _cellFactories.find(identifier);
    if (f == _cellFactories.end()) {
        sys::logError("ui", "No cell class registered for the identifier %@", identifier);
        return nullptr;
    }
    TableViewCell *cell = (*f)();
    // Without an identifier recycle() would delete the cell instead of pooling it.
    if (cell && cell->reuseIdentifier().isEmpty())
        cell->_reuseId = identifier;
    return cell;
}

TableViewHeaderFooterView *TableView::dequeueReusableHeaderFooterView(const QString &identifier)
{
    auto it = _headerPool.find(identifier);
    if (it != _headerPool.end() && !it->isEmpty()) {
        TableViewHeaderFooterView *v = it->takeLast();
        v->prepareForReuse();
        return v;
    }
    auto f = _headerFactories.find(identifier);
    return f == _headerFactories.end() ? nullptr : (*f)();
}

// Measures a row without showing it. One cell per identifier is kept apart from the pools; it is
// reset, set to the table's width, filled by `configure` and laid out before its fitting height is
// read. An unregistered identifier gives the fixed row height, or the default if that is not
// positive.
double TableView::heightForCellWithIdentifier(
    const QString &identifier, const std::function<void(TableViewCell *)> &configure)
{
    TableViewCell *cell = _sizingCells.value(identifier);
    if (!cell) {
        auto f = _cellFactories.find(identifier);
        if (f == _cellFactories.end())
            return _rowHeight > 0 ? _rowHeight : TableViewCell::kDefaultHeight;
        cell = (*f)();
        _sizingCells.insert(identifier, cell);
    }
    cell->prepareForReuse();
    cell->setFrame(Rect(0, 0, width(), cell->height()));
    if (configure)
        configure(cell);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    return cell->sizeThatFits(Size(width(), kGreatestFinite)).height();
}

int TableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < int(_sections.size()) ? _sections[section].rows() : 0;
}

void TableView::setRowHeight(double h)
{
    _rowHeight = h;
    if (_loaded)
        reloadData();
}

// The delegate's height comes first, then _rowHeight, and a negative result becomes 0. Automatic
// height asks for a cell per row, and a reload measures all rows, not just those on screen.
double TableView::rowHeightAt(const IndexPath &ip)
{
    double h = delegate() ? delegate()->heightForRowAtIndexPath(this, ip) : kTableNoValue;
    if (h == kTableNoValue)
        h = _rowHeight;
    if (h != kAutomaticDimension)
        return std::max(0.0, h);
    // A sizing pass through the data source's own cell, which then waits in its pool.
    TableViewCell *cell = dataSource() ? dataSource()->cellForRowAtIndexPath(this, ip) : nullptr;
    if (!cell)
        return TableViewCell::kDefaultHeight;
    cell->setFrame(Rect(0, 0, width(), cell->height()));
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    h = cell->sizeThatFits(Size(width(), kGreatestFinite)).height();
    // The measured cell becomes a child of the table and waits in the pool. The invalid path keeps
    // recycle() from reporting the end of a display that never began.
    if (cell->superview() != this)
        insertSubview(cell, 0);
    recycle(cell, IndexPath());
    return h;
}

TableView::Section TableView::measureSection(int s)
{
    Section sec;
    TableViewDataSource *ds = dataSource();
    TableViewDelegate *d = delegate();
    const int rows = ds ? std::max(0, ds->numberOfRowsInSection(this, s)) : 0;
    // Row tops count from the first row and have one entry more than there are rows, so a row's
    // height is the next entry minus its own: rows of 44 and 60 give 0, 44, 104.
    sec.rowTops.resize(size_t(rows) + 1);
    double y = 0;
    for (int r = 0; r < rows; ++r) {
        sec.rowTops[size_t(r)] = y;
        y += rowHeightAt(IndexPath{s, r});
    }
    sec.rowTops[size_t(rows)] = y;
    const bool grouped = _style == Style::Grouped;
    // A height set on the table wins. Otherwise the title decides, and a grouped section without
    // one still leaves a gap of 18 above and 10 below.
    auto automatic = [&](bool header) {
        const double set = header ? _sectionHeaderHeight : _sectionFooterHeight;
        if (set >= 0)
            return set;
        const QString title = !ds ? QString()
            : header              ? ds->titleForHeaderInSection(this, s)
                                  : ds->titleForFooterInSection(this, s);
        if (!title.isEmpty())
            return grouped ? 38.0 : 28.0;
        return grouped ? (header ? 18.0 : 10.0) : 0.0;
    };
    // A negative height from the delegate asks for the automatic one, while 0 is kept and means no
    // header.
    sec.header = d ? d->heightForHeaderInSection(this, s) : kTableNoValue;
    if (sec.header < 0)
        sec.header = automatic(true);
    sec.footer = d ? d->heightForFooterInSection(this, s) : kTableNoValue;
    if (sec.footer < 0)
        sec.footer = automatic(false);
    return sec;
}

double TableView::contentTop() const
{
    return _tableHeader ? _tableHeader->height() : 0;
}

// Stacks the sections below the table header: with a 50-point header, a first section 132 high
// starts at 50 and the second at 182. The table footer only adds to the content height. The rows
// are not tiled here; reloadData() does that afterwards.
void TableView::rebuildGeometry()
{
    // The rows move: a parked cell could come to lie over one of them.
    hideParkedCells();
    const int n = dataSource() ? std::max(0, dataSource()->numberOfSectionsInTableView(this)) : 0;
    _sections.clear();
    _sections.reserve(size_t(n));
    double y = contentTop();
    for (int s = 0; s < n; ++s) {
        Section sec = measureSection(s);
        sec.top = y;
        y += sec.height();
        _sections.push_back(std::move(sec));
    }
    if (_tableFooter)
        y += _tableFooter->height();
    _loaded = true;
    setContentSize(Size(width(), y));
    updateIndex();
}

// Lets go of all shown cells, then measures and tiles anew within this call. The old cells go to
// the pools but stay known in _shownBeforeReload, so that dequeueReusableCell() can give a row its
// own cell back. The selection is cleared. A call made while hiding is already deferred leaves it
// to the outer pass.
void TableView::reloadData()
{
    closeOpenSwipe(false);
    // The cells leave and come back within this call: hidden only if no row took them again.
    const bool deferring = std::exchange(_deferHiding, true);
    _shownBeforeReload = std::exchange(_visible, {});
    for (auto it = _shownBeforeReload.cbegin(); it != _shownBeforeReload.cend(); ++it)
        recycle(it.value(), it.key());
    dropHeaderFooterViews();
    _selected.clear();
    // A finger still down on a row keeps it through a reload of the list's data (an answer that
    // comes in under the tap): the lift selects the row there, as long as the list still has it.
    const IndexPath pressed = _highlighted;
    _highlighted = IndexPath();
    rebuildGeometry();
    if (pressed.isValid() && pressed.section < numberOfSections()
        && pressed.row < numberOfRowsInSection(pressed.section))
        _highlighted = pressed;
    // A shorter list may leave the offset past its new end.
    const Point clampedOffset(contentOffset().x(),
        std::clamp(contentOffset().y(), minimumContentOffset().y(), maximumContentOffset().y()));
    // If the new maximum is 100, an offset of 300 becomes 100, but a drag in progress is not
    // disturbed.
    if (!isDragging() && clampedOffset != contentOffset())
        setContentOffset(clampedOffset);
    tile();
    _shownBeforeReload.clear();
    _deferHiding = deferring;
    if (!_deferHiding)
        hideLeavingCells();
}

// While one of these lives, tile() returns at once. They can nest: _cellsHeld counts them, and
// each puts back the _deferHiding value it found.
TableView::CellsHeld::CellsHeld(TableView *table) : _table(table)
{
    if (!_table)
        return;
    ++_table->_cellsHeld;
    // The cells a reload lets go meanwhile stay shown until the rows take them again.
    _deferring = std::exchange(_table->_deferHiding, true);
}

TableView::CellsHeld::~CellsHeld()
{
    if (!_table)
        return;
    // The last one to go tiles before anything is hidden, so rows can first take back the cells
    // let go meanwhile.
    if (--_table->_cellsHeld == 0)
        _table->tile();
    _table->_deferHiding = _deferring;
    if (!_deferring)
        _table->hideLeavingCells();
}

void TableView::hideLeavingCells()
{
    // key() gives an invalid path for a cell that is not in _visible, which here means that no row
    // took it again.
    const QList<TableViewCell *> leaving = std::exchange(_leaving, {});
    for (TableViewCell *cell : leaving)
        if (!_visible.key(cell).isValid())
            cell->setHidden(true);
    hideParkedCells();
}

void TableView::hideParkedCells()
{
    _parkTimer.stop();
    const QList<TableViewCell *> parked = std::exchange(_parked, {});
    for (TableViewCell *cell : parked)
        if (!_visible.key(cell).isValid())
            cell->setHidden(true);
}

// Moves the cells that tile() let go to _parked, where they stay unhidden outside the bounds. One
// that a row takes again is struck off the list.
void TableView::parkLeavingCells()
{
    for (TableViewCell *cell : std::exchange(_leaving, {}))
        if (!_parked.contains(cell))
            _parked << cell;
    // A parked cell shows nothing only while it lies outside the bounds: one that a scroll back
    // brings in again is hidden, as the row there has a cell of its own.
    const Rect shown = bounds();
    _parked.removeIf([&](TableViewCell *cell) {
        if (_visible.key(cell).isValid())
            return true;
        if (!cell->frame().intersects(shown))
            return false;
        cell->setHidden(true);
        return true;
    });
    // While the content moves they wait for its rest; a jump hides them at the loop's next turn.
    if (_parked.isEmpty() || isMoving())
        _parkTimer.stop();
    else if (!_parkTimer.isActive())
        _parkTimer.start(0, this);
}

void TableView::cameToRest()
{
    ScrollView::cameToRest();
    hideParkedCells();
}

void TableView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != _parkTimer.timerId()) {
        ScrollView::timerEvent(event);
        return;
    }
    // The timer would go on firing at each turn of the loop; hideParkedCells() stops it.
    hideParkedCells();
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    if (!_loaded || contentSize().width() != width()) {
        if (!_loaded)
            reloadData();
        else {
            // Only the width is new: the measured heights are kept and the shown cells are placed
            // again.
            setContentSize(Size(width(), contentSize().height()));
            for (auto it = _visible.cbegin(); it != _visible.cend(); ++it)
                placeCell(it.value(), it.key());
        }
    }
    tile();
}

void TableView::contentOffsetChanged()
{
    if (_openCell && isDragging())
        closeOpenSwipe(true);
    // Before the first load there is no geometry to tile; layoutSubviews() brings it.
    if (_loaded)
        tile();
}

// The path must lie within _sections, which is indexed unchecked here.
void TableView::placeCell(TableViewCell *cell, const IndexPath &ip)
{
    cell->setFrame(rectForRowAtIndexPath(ip));
    const Section &sec = _sections[size_t(ip.section)];
    // Grouped sections draw no line under their last row; plain ones draw under every row.
    const bool line = _separatorStyle != SeparatorStyle::None
        && !(_style == Style::Grouped && ip.row == sec.rows() - 1);
    // The table's inset; a delegate may set the cell's own in willDisplayCell.
    if (cell->separatorInset() != _separatorInset)
        cell->setSeparatorInset(_separatorInset);
    cell->setSeparator(line, _separatorColor);
}

// Moves a cell to the pool for its identifier. An invalid `ip` means it was not on display, so the
// delegate is not told. The caller takes it out of _visible.
void TableView::recycle(TableViewCell *cell, const IndexPath &ip)
{
    if (ip.isValid()) {
        if (auto *d = delegate())
            d->didEndDisplayingCell(this, cell, ip);
    }
    if (_openCell == cell)
        cell->closeSwipe(false);
    // While tiling or reloading, a cell leaving (at one edge, or all of them) is mostly the one
    // that comes in again: it is hidden at the end of the pass only if no row took it.
    if (_deferHiding && !cell->reuseIdentifier().isEmpty())
        _leaving << cell;
    else
        cell->setHidden(true);
    // Without an identifier no pool could find the cell again, so it is deleted, but later, as
    // callers up the stack may still be using it.
    if (cell->reuseIdentifier().isEmpty()) {
        cell->removeFromSuperview();
        cell->deleteLater();
        return;
    }
    auto &pool = _cellPool[cell->reuseIdentifier()];
    // A cell listed twice could be dequeued for two rows at once.
    if (!pool.contains(cell))
        pool << cell;
}

int TableView::liveCellCount() const
{
    int n = int(_visible.size());
    for (const auto &pool : _cellPool)
        n += int(pool.size());
    return n;
}

void TableView::tile()
{
    // The data source and delegate calls below may scroll or reload the table; _tiling turns away
    // a tile() that comes from inside them.
    if (!_loaded || _tiling || _cellsHeld > 0 || !dataSource())
        return;
    _tiling = true;
    const bool deferring = std::exchange(_deferHiding, true);
    // In order of sections and rows, so membership is a binary search; the rows leaving are
    // gathered first, as the delegate hears of each one.
    const QList<IndexPath> wanted = indexPathsForRowsInRect(bounds());
    QVarLengthArray<std::pair<IndexPath, TableViewCell *>, 16> leaving;
    for (auto it = _visible.cbegin(); it != _visible.cend(); ++it)
        if (!std::binary_search(wanted.cbegin(), wanted.cend(), it.key()))
            leaving.append({it.key(), it.value()});
    // Leaving cells go to the pools first, so that the rows coming in can reuse them in this same
    // pass.
    for (const auto &[ip, cell] : leaving) {
        _visible.remove(ip);
        recycle(cell, ip);
    }
    for (const IndexPath &ip : wanted) {
        if (_visible.contains(ip))
            continue;
        TableViewCell *cell = dataSource()->cellForRowAtIndexPath(this, ip);
        if (!cell) {
            sys::logError("ui", "The data source gave no cell for row %ld of section %ld",
                qint64(ip.row), qint64(ip.section));
            // The row stays empty and is asked for again at the next pass, since it did not enter
            // _visible.
            continue;
        }
        cell->setTableView(this);
        // A cell on show must not be dequeued for another row, however the data source came by it.
        for (auto &pool : _cellPool)
            pool.removeAll(cell);
        if (cell->superview() != this)
            insertSubview(cell, _backgroundView ? 1 : 0);
        // A cell still shown from the pass before needs no showing again.
        if (cell->isHidden() || cell->QWidget::isHidden())
            cell->setHidden(false);
        // A reused cell may carry its former row's state, so selection and editing are set each
        // time, before willDisplayCell lets the delegate change the cell.
        cell->setSelected(_selected.contains(ip));
        cell->setEditing(_editing);
        placeCell(cell, ip);
        _visible.insert(ip, cell);
        if (auto *d = delegate())
            d->willDisplayCell(this, cell, ip);
    }
    // Inside reloadData() or under a CellsHeld the flag was already set, and the hiding is left to
    // them.
    _deferHiding = deferring;
    if (!_deferHiding)
        parkLeavingCells();
    tileHeaders();
    placeTableViews();
    _tiling = false;
}

// Gives the rows that overlap `r` vertically, in order; its x and width play no part. Binary
// searches find the first section and row, which relies on section ends and row tops never
// decreasing.
QList<IndexPath> TableView::indexPathsForRowsInRect(const Rect &r) const
{
    QList<IndexPath> out;
    if (_sections.empty())
        return out;
    const double top = r.top();
    const double bottom = r.bottom();
    // The first section whose end lies below the top of the rectangle.
    auto first = std::upper_bound(_sections.begin(), _sections.end(), top,
        [](double y, const Section &s) { return y < s.top + s.height(); });
    for (auto it = first; it != _sections.end() && it->top < bottom; ++it) {
        const int s = int(it - _sections.begin());
        const double rowsTop = it->top + it->header;
        const auto &tops = it->rowTops;
        // The last entry is the end of the rows and is left out. With tops 0, 44, 104 and `top` 50
        // points into the rows, the search stops past 44 and one step back gives row 1. Inside the
        // header the distance is negative, and the max turns the result into row 0.
        auto row = std::upper_bound(tops.begin(), tops.end() - 1, top - rowsTop);
        int r0 = std::max(0, int(row - tops.begin()) - 1);
        for (int rr = r0; rr < it->rows() && rowsTop + tops[size_t(rr)] < bottom; ++rr)
            if (rowsTop + tops[size_t(rr) + 1] > top)
                out << IndexPath{s, rr};
    }
    return out;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> out = _visible.keys();
    std::sort(out.begin(), out.end());
    return out;
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> out;
    for (const IndexPath &ip : indexPathsForVisibleRows())
        out << _visible.value(ip);
    return out;
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &ip) const
{
    return _visible.value(ip);
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (auto it = _visible.cbegin(); it != _visible.cend(); ++it)
        if (it.value() == cell)
            return it.key();
    return IndexPath();
}

IndexPath TableView::indexPathForRowAtPoint(const Point &p) const
{
    // A thin probe finds candidates by height alone; contains() then checks x as well. A point on
    // a header or footer gives an invalid path.
    const QList<IndexPath> hits = indexPathsForRowsInRect(Rect(p.x(), p.y(), 1, 0.001));
    for (const IndexPath &ip : hits)
        if (rectForRowAtIndexPath(ip).contains(p))
            return ip;
    return IndexPath();
}

// The frame in content coordinates, or a null rectangle for a path outside the measured sections.
// With a section at 50, a header of 28 and row tops 0, 44, 104, row 1 starts at 50 + 28 + 44 = 122
// and is 104 - 44 = 60 high.
Rect TableView::rectForRowAtIndexPath(const IndexPath &ip) const
{
    if (ip.section < 0 || ip.section >= int(_sections.size()))
        return Rect();
    const Section &s = _sections[size_t(ip.section)];
    if (ip.row < 0 || ip.row >= s.rows())
        return Rect();
    const double y = s.top + s.header + s.rowTops[size_t(ip.row)];
    return Rect(0, y, width(), s.rowTops[size_t(ip.row) + 1] - s.rowTops[size_t(ip.row)]);
}

Rect TableView::rectForSection(int section) const
{
    if (section < 0 || section >= int(_sections.size()))
        return Rect();
    const Section &s = _sections[size_t(section)];
    return Rect(0, s.top, width(), s.height());
}

// The header's own place at the start of its section; tileHeaders() moves a pinned one away from
// here.
Rect TableView::rectForHeaderInSection(int section) const
{
    const Rect r = rectForSection(section);
    return r.isNull() ? r : Rect(0, r.top(), width(), _sections[size_t(section)].header);
}

Rect TableView::rectForFooterInSection(int section) const
{
    const Rect r = rectForSection(section);
    if (r.isNull())
        return r;
    const double f = _sections[size_t(section)].footer;
    return Rect(0, r.bottom() - f, width(), f);
}

View *TableView::headerViewForSection(int section) const
{
    return _headers.value(section);
}

View *TableView::footerViewForSection(int section) const
{
    return _footers.value(section);
}

// The delegate's view comes first, then a stock view with the data source's title; with neither
// the result is null. A view may come back after it was dropped, so its retired mark and pool
// entry are removed: otherwise it could be deleted, or given to another section, while on show.
View *TableView::makeHeaderFooter(int section, bool header)
{
    TableViewDelegate *d = delegate();
    View *v = d ? (header ? d->viewForHeaderInSection(this, section)
                          : d->viewForFooterInSection(this, section))
                : nullptr;
    if (!v && dataSource()) {
        const QString title = header ? dataSource()->titleForHeaderInSection(this, section)
                                     : dataSource()->titleForFooterInSection(this, section);
        if (title.isEmpty())
            return nullptr;
        auto *hf = dequeueReusableHeaderFooterView(kDefaultHeaderId);
        hf->setGrouped(_style == Style::Grouped);
        hf->textLabel()->setText(title);
        hf->textLabel()->setFont(
            _style == Style::Grouped || !header ? Font::system(13) : Font::bold(14));
        v = hf;
    }
    if (!v)
        return nullptr;
    v->setProperty("ui_retired", QVariant());
    // The delegate's view need not be a header-footer view: compare as views, never downcast.
    for (auto &pool : _headerPool)
        pool.removeIf([v](TableViewHeaderFooterView *pooled) { return pooled == v; });
    if (v->superview() != this)
        addSubview(v);
    v->setHidden(false);
    if (header && d)
        d->willDisplayHeaderView(this, v, section);
    return v;
}

// Empties _headers and _footers. Views with a registered identifier go back to their pool; the
// others are marked as retired and stay as hidden children.
void TableView::dropHeaderFooterViews()
{
    QList<View *> views = _headers.values() + _footers.values();
    _headers.clear();
    _footers.clear();
    for (View *v : views) {
        v->setHidden(true);
        auto *hf = qobject_cast<TableViewHeaderFooterView *>(v);
        if (hf && !hf->reuseIdentifier().isEmpty()
            && _headerFactories.contains(hf->reuseIdentifier())) {
            _headerPool[hf->reuseIdentifier()] << hf;
        } else {
            v->setProperty("ui_retired", true);
        }
    }
    // Bounded keeping of views the delegate might hand out again.
    QList<View *> retired;
    for (View *v : subviews())
        if (v->property("ui_retired").toBool())
            retired << v;
    // With 66 retired views, the first two are deleted.
    while (retired.size() > kRetiredHeaderLimit)
        retired.takeFirst()->deleteLater();
}

void TableView::tileHeaders()
{
    const Rect b = bounds();
    const double pinTop = b.top() + contentInset().top;
    auto refresh = [&](QHash<int, View *> &map, bool header) {
        QHash<int, View *> next;
        for (int s = 0; s < int(_sections.size()); ++s) {
            const Section &sec = _sections[size_t(s)];
            const double h = header ? sec.header : sec.footer;
            Rect r = header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
            if (h <= 0)
                continue;
            if (_style == Style::Plain && header) {
                // Plain headers stay pinned under the top edge while their section shows.
                const double maxY = sec.top + sec.height() - sec.footer - h;
                // Take a section from 100 to 400 with a 28-point header and no footer: with the
                // top edge at 250 the header sits at 250, but at 390 the section's end holds it
                // back at 400 - 28 = 372. The inner max keeps the bounds of clamp in order.
                r.moveTop(std::clamp(pinTop, sec.top, std::max(sec.top, maxY)));
            } else if (_style == Style::Plain && !header) {
                const double minY = sec.top + sec.header;
                // Plain footers hold to the bottom edge in turn: a 20-point footer whose own place
                // is 380 sits at 330 while the edge is at 350, but not higher than the end of its
                // section's header.
                r.moveTop(std::clamp(b.bottom() - h, minY, r.top()));
            }
            if (!r.intersects(b))
                continue;
            View *v = map.take(s);
            if (!v)
                v = makeHeaderFooter(s, header);
            if (!v)
                continue;
            v->setFrame(r);
            next.insert(s, v);
        }
        // take() has removed the views still in use, so those left in the map belong to sections
        // that no longer show them.
        QHash<int, View *> leaving = map;
        map = next;
        if (!leaving.isEmpty()) {
            const auto keepHeaders = _headers;
            const auto keepFooters = _footers;
            // dropHeaderFooterViews() works on the two members, so they hold just the leaving
            // views during the call and get their content back after it.
            _headers = header ? leaving : QHash<int, View *>();
            _footers = header ? QHash<int, View *>() : leaving;
            dropHeaderFooterViews();
            _headers = keepHeaders;
            _footers = keepFooters;
        }
        for (View *v : std::as_const(map))
            bringSubviewToFront(v);
    };
    refresh(_headers, true);
    refresh(_footers, false);
}

// The table deletes the view it replaces, so callers must not use the old one again; setting the
// same view changes nothing. The reload is needed because the header's height shifts all sections
// through contentTop().
void TableView::setTableHeaderView(View *v)
{
    if (_tableHeader == v)
        return;
    if (_tableHeader)
        _tableHeader->deleteLater();
    _tableHeader = v;
    if (v)
        addSubview(v);
    if (_loaded)
        reloadData();
}

void TableView::setTableFooterView(View *v)
{
    if (_tableFooter == v)
        return;
    if (_tableFooter)
        _tableFooter->deleteLater();
    _tableFooter = v;
    if (v)
        addSubview(v);
    if (_loaded)
        reloadData();
}

void TableView::setBackgroundView(View *v)
{
    if (!replaceKeptSubview(_backgroundView, v, 0))
        return;
    if (v)
        v->setUserInteractionEnabled(v->isUserInteractionEnabled());
    placeTableViews();
}

// The background follows the bounds and so seems to stand still, while the table header and footer
// lie in the content and scroll with it. The index strip fills the height between the insets at
// the right edge: 600 points less insets of 64 and 49 leave 487.
void TableView::placeTableViews()
{
    const Rect b = bounds();
    if (_backgroundView)
        _backgroundView->setFrame(b);
    if (_tableHeader)
        _tableHeader->setFrame(Rect(0, 0, width(), _tableHeader->height()));
    if (_tableFooter) {
        const double y
            = _sections.empty() ? contentTop() : _sections.back().top + _sections.back().height();
        _tableFooter->setFrame(Rect(0, y, width(), _tableFooter->height()));
    }
    if (_indexView && !_indexView->isHidden()) {
        const double top = b.top() + contentInset().top;
        const double h = b.height() - contentInset().top - contentInset().bottom;
        _indexView->setFrame(
            Rect(b.right() - TableIndexView::kWidth, top, TableIndexView::kWidth, h));
        bringSubviewToFront(_indexView);
    }
}

// Shown cells are updated now; the others get the new style from placeCell() when they are tiled.
// The two setters below work the same way.
void TableView::setSeparatorStyle(SeparatorStyle s)
{
    _separatorStyle = s;
    for (auto it = _visible.cbegin(); it != _visible.cend(); ++it)
        placeCell(it.value(), it.key());
}

void TableView::setSeparatorColor(const Color &c)
{
    _separatorColor = c;
    for (auto it = _visible.cbegin(); it != _visible.cend(); ++it)
        placeCell(it.value(), it.key());
}

void TableView::setSeparatorInset(const EdgeInsets &in)
{
    _separatorInset = in;
    for (auto it = _visible.cbegin(); it != _visible.cend(); ++it)
        placeCell(it.value(), it.key());
}

}  // namespace ui
