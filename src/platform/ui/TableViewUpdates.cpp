// The table's row and section updates, selection by touch, swipe buttons, editing, scrolling
// to rows and the side section index.
#include "sys/Logger.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewPrivate.h"

#include <QPainter>

#include <algorithm>
#include <map>

namespace ui {

namespace {

// Survivors of the old positions fill, in order, the new positions nothing was put into.
std::vector<int> fillMap(
    int oldCount, const QSet<int> &removed, int newCount, const QSet<int> &added)
{
    // With 4 old positions, 1 removed and a new 0 added, 4 new ones result in {1, -1, 2, 3}: the
    // first survivor skips the added slot, and the removed one stays -1.
    std::vector<int> map(size_t(std::max(0, oldCount)), -1);
    int n = 0;
    for (int o = 0; o < oldCount; ++o) {
        if (removed.contains(o))
            continue;
        while (n < newCount && added.contains(n))
            ++n;
        // When the new slots run out, the remaining survivors get -1. The callers compare the
        // counts as well, so such a map is not used for an accepted update.
        map[size_t(o)] = n < newCount ? n++ : -1;
    }
    return map;
}

// An empty set passes, so a batch that changes nothing of this kind is in range.
bool inRange(const QSet<int> &set, int count)
{
    return std::all_of(set.cbegin(), set.cend(), [count](int i) { return i >= 0 && i < count; });
}

}  // namespace

void TableView::beginUpdates()
{
    // Only the outermost call creates a batch. The change methods below wrap themselves in
    // beginUpdates and endUpdates, so a lone call applies at once, while a call inside an open
    // batch just adds to it.
    if (_updateDepth++ == 0)
        _update = std::make_unique<Update>();
}

bool TableView::endUpdates()
{
    // An end without a matching begin does nothing, which keeps the depth from going negative.
    if (_updateDepth == 0)
        return true;
    // An inner end returns true before anything has been checked; only the outermost end reports
    // whether the batch matched the data.
    if (--_updateDepth > 0)
        return true;
    applyUpdate(_update->animated);
    return _consistent;
}

namespace {
bool animates(TableView::RowAnimation a)
{
    // The kinds of row animation are not told apart further on; only None differs from the rest.
    return a != TableView::RowAnimation::None;
}
}  // namespace

// Inserted paths use the numbering after the whole batch, because applyUpdate compares them with
// the new sections and rows.
void TableView::insertRowsAtIndexPaths(const QList<IndexPath> &ips, RowAnimation a)
{
    beginUpdates();
    for (const IndexPath &ip : ips)
        _update->insertedRows.insert(ip);
    // One animated change is enough to animate the whole batch, since the flag is shared and never
    // cleared by a later change.
    _update->animated |= animates(a);
    endUpdates();
}

// Deleted paths use the numbering before the batch. Deleting rows 1 and 2 therefore names {1, 2},
// with no shift after the first deletion.
void TableView::deleteRowsAtIndexPaths(const QList<IndexPath> &ips, RowAnimation a)
{
    beginUpdates();
    for (const IndexPath &ip : ips)
        _update->deletedRows.insert(ip);
    _update->animated |= animates(a);
    endUpdates();
}

// Reloaded paths also use the old numbering. They stay out of the row counts, so a reload alone
// must leave the number of rows unchanged.
void TableView::reloadRowsAtIndexPaths(const QList<IndexPath> &ips, RowAnimation a)
{
    beginUpdates();
    for (const IndexPath &ip : ips)
        _update->reloadedRows.insert(ip);
    _update->animated |= animates(a);
    endUpdates();
}

void TableView::moveRowAtIndexPath(const IndexPath &from, const IndexPath &to)
{
    beginUpdates();
    _update->rowMoves << qMakePair(from, to);
    endUpdates();
}

void TableView::insertSections(const QList<int> &sections, RowAnimation a)
{
    beginUpdates();
    for (int s : sections)
        _update->insertedSections.insert(s);
    _update->animated |= animates(a);
    endUpdates();
}

void TableView::deleteSections(const QList<int> &sections, RowAnimation a)
{
    beginUpdates();
    for (int s : sections)
        _update->deletedSections.insert(s);
    _update->animated |= animates(a);
    endUpdates();
}

// Sections are named by their old index. Their rows are not matched one by one, so the row count
// of a reloaded section may change freely.
void TableView::reloadSections(const QList<int> &sections, RowAnimation a)
{
    beginUpdates();
    for (int s : sections)
        _update->reloadedSections.insert(s);
    _update->animated |= animates(a);
    endUpdates();
}

// The source index is in the old numbering and the target in the new one. The section's rows
// travel with it and can still be changed in the same batch.
void TableView::moveSection(int from, int to)
{
    beginUpdates();
    _update->sectionMoves << qMakePair(from, to);
    endUpdates();
}

void TableView::applyUpdate(bool animated)
{
    // The batch is taken out of the member before the data source is called. The depth is already
    // 0 here, so an update started from such a call would otherwise replace the batch in use.
    std::unique_ptr<Update> u = std::move(_update);
    _consistent = true;
    // With nothing loaded yet or no data source there are no old positions to map, so a full
    // reload does the job and the update still counts as consistent.
    if (!_loaded || !dataSource()) {
        reloadData();
        return;
    }
    TableViewDataSource *ds = dataSource();
    const int oldN = int(_sections.size());
    const int newN = std::max(0, ds->numberOfSectionsInTableView(this));
    // A move is entered as both a removal and an insertion. It leaves the count unchanged, and
    // fillMap keeps other sections out of its target slot.
    QSet<int> secOut = u->deletedSections;
    QSet<int> secIn = u->insertedSections;
    std::map<int, int> secMoved;
    for (const auto &[from, to] : u->sectionMoves) {
        secOut.insert(from);
        secIn.insert(to);
        secMoved[from] = to;
    }
    QString problem;
    // The counts must add up: 3 old sections with 1 removed and 2 inserted need exactly 4 now. The
    // data source must already hold the new data when the batch ends.
    if (!inRange(secOut, oldN) || !inRange(secIn, newN)
        || oldN - secOut.size() + secIn.size() != newN)
        problem = sys::format("the number of sections changed from %ld to %ld, but %ld were "
                              "inserted and %ld deleted",
            qint64(oldN), qint64(newN), qint64(secIn.size()), qint64(secOut.size()));
    std::vector<int> secMap = fillMap(oldN, secOut, newN, secIn);
    // Moved sections were treated as removed by fillMap and hold -1 until their real target is
    // written here.
    for (const auto &[from, to] : secMoved)
        secMap[size_t(from)] = to;

    // Per old section: where each old row goes (-1: gone or reloaded).
    std::vector<std::vector<int>> rowMaps(static_cast<size_t>(oldN));
    for (int os = 0; os < oldN && problem.isEmpty(); ++os) {
        const int ns = secMap[size_t(os)];
        const int oldRows = _sections[size_t(os)].rows();
        // A deleted section keeps an empty row map, which makes each of its rows map to an invalid
        // path later.
        if (ns < 0)
            continue;
        // The data source only knows the new numbering, so it is asked with the new index, while
        // the old row count comes from the stored section.
        const int newRows = std::max(0, ds->numberOfRowsInSection(this, ns));
        if (u->reloadedSections.contains(os)) {
            // Marking each old row as gone recycles its cell, and new ones are then made from
            // fresh data.
            rowMaps[size_t(os)].assign(size_t(oldRows), -1);
            continue;
        }
        QSet<int> out;
        QSet<int> in;
        // Deletions are matched against the old section index and insertions against the new one,
        // so the two can differ within a single pass when sections shift.
        for (const IndexPath &ip : std::as_const(u->deletedRows))
            if (ip.section == os)
                out.insert(ip.row);
        for (const IndexPath &ip : std::as_const(u->insertedRows))
            if (ip.section == ns)
                in.insert(ip.row);
        // The two ends of a move are handled separately. A move between sections lowers one
        // section's count and raises the other's, and each section is checked on its own.
        for (const auto &[from, to] : std::as_const(u->rowMoves)) {
            if (from.section == os)
                out.insert(from.row);
            if (to.section == ns)
                in.insert(to.row);
        }
        // For example, 5 old rows with 2 out and 1 in must give 4 new rows. If they don't, the
        // loop stops at the first bad section and the whole batch is dropped.
        if (!inRange(out, oldRows) || !inRange(in, newRows)
            || oldRows - out.size() + in.size() != newRows) {
            problem = sys::format("section %ld had %ld rows and has %ld, but %ld were inserted "
                                  "and %ld deleted",
                qint64(ns), qint64(oldRows), qint64(newRows), qint64(in.size()),
                qint64(out.size()));
            break;
        }
        rowMaps[size_t(os)] = fillMap(oldRows, out, newRows, in);
    }
    // Moved rows are marked with -2 minus the target row, so row 0 becomes -2 and row 3 becomes
    // -5. That keeps them apart from -1, which means gone. This runs after all maps are built, as
    // fillMap would otherwise overwrite the marks.
    if (problem.isEmpty())
        for (const auto &[from, to] : std::as_const(u->rowMoves))
            if (from.section >= 0 && from.section < oldN
                && from.row < int(rowMaps[size_t(from.section)].size()) && from.row >= 0)
                rowMaps[size_t(from.section)][size_t(from.row)] = -2 - to.row;
    if (!problem.isEmpty()) {
        // The platform stops the app here; reloading keeps the table true to its data.
        sys::logError("ui", "Invalid table update: %@; reloading all rows", problem);
        // This becomes the result of the outermost endUpdates, so its caller can learn that the
        // batch was replaced by a reload.
        _consistent = false;
        reloadData();
        return;
    }
    // Translates an old path into the new numbering; an invalid result means the row is gone or
    // must be built anew. Reloaded rows are caught first, even when their position survives.
    auto mapped = [&](const IndexPath &ip) -> IndexPath {
        if (ip.section < 0 || ip.section >= oldN || u->reloadedRows.contains(ip))
            return IndexPath();
        const auto &rows = rowMaps[size_t(ip.section)];
        if (ip.row < 0 || ip.row >= int(rows.size()))
            return IndexPath();
        const int r = rows[size_t(ip.row)];
        if (r <= -2) {
            // The mark only says that the row moved. Its target may lie in another section, so the
            // full path is looked up in the list of moves.
            for (const auto &[from, to] : std::as_const(u->rowMoves))
                if (from == ip)
                    return to;
            return IndexPath();
        }
        return r < 0 ? IndexPath() : IndexPath{secMap[size_t(ip.section)], r};
    };

    // Surviving cells are filed under their new paths, and their frames are saved now because
    // placeCell moves them below.
    QHash<IndexPath, TableViewCell *> kept;
    QHash<TableViewCell *, Rect> oldFrames;
    // A copy is walked so that the member can be emptied first and refilled later with the new
    // paths.
    const auto visible = _visible;
    _visible.clear();
    for (auto it = visible.cbegin(); it != visible.cend(); ++it) {
        const IndexPath to = mapped(it.key());
        if (to.isValid()) {
            kept.insert(to, it.value());
            oldFrames.insert(it.value(), it.value()->frame());
        } else {
            // The cell is given back with its old path, the only one it has.
            recycle(it.value(), it.key());
        }
    }
    // Selection follows a row to its new place. Deleted and reloaded rows drop out of it without
    // the delegate being told.
    QSet<IndexPath> selection;
    for (const IndexPath &ip : std::as_const(_selected))
        if (const IndexPath to = mapped(ip); to.isValid())
            selection.insert(to);
    _selected = selection;
    dropHeaderFooterViews();
    rebuildGeometry();
    // The kept cells must be registered before tile() runs, so that it finds them under their new
    // paths and only adds what is missing.
    _visible = kept;
    const Point clampedOffset(contentOffset().x(),
        std::clamp(contentOffset().y(), minimumContentOffset().y(), maximumContentOffset().y()));
    // Shorter content can leave the offset past its end. During a drag the offset is left alone,
    // so that it does not jump under the finger.
    if (!isDragging() && clampedOffset != contentOffset())
        setContentOffset(clampedOffset);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        placeCell(it.value(), it.key());
    tile();
    if (!animated)
        return;
    // Kept rows glide from where they were; new rows fade in.
    QHash<TableViewCell *, Rect> finalFrames;
    // The layout is already final here. Each cell's final frame is noted, then the cell is put
    // back to its starting state without animation, so that the block below has a change to
    // animate.
    for (auto it = _visible.cbegin(); it != _visible.cend(); ++it) {
        TableViewCell *cell = it.value();
        finalFrames.insert(cell, cell->frame());
        if (oldFrames.contains(cell)) {
            performWithoutAnimation([&] { cell->setFrame(oldFrames.value(cell)); });
        } else {
            performWithoutAnimation([&] { cell->setAlpha(0); });
        }
    }
    animate(this, 0.3, [&] {
        for (auto it = finalFrames.cbegin(); it != finalFrames.cend(); ++it) {
            it.key()->setFrame(it.value());
            // Kept cells get alpha 1 as well, which lets both kinds share one loop.
            it.key()->setAlpha(1);
        }
    });
}

IndexPath TableView::indexPathForSelectedRow() const
{
    // The list is sorted, so with several selected rows the result is the one with the smallest
    // path.
    const QList<IndexPath> all = indexPathsForSelectedRows();
    return all.isEmpty() ? IndexPath() : all.first();
}

QList<IndexPath> TableView::indexPathsForSelectedRows() const
{
    // A QSet has no fixed order; sorting makes the result the same for the same selection.
    QList<IndexPath> out(_selected.cbegin(), _selected.cend());
    std::sort(out.begin(), out.end());
    return out;
}

void TableView::selectRowAtIndexPath(const IndexPath &ip, bool animated, ScrollPosition pos)
{
    // Selecting from code calls no delegate method here, unlike selectFromTouch. Paths without a
    // row are ignored.
    if (!ip.isValid() || rectForRowAtIndexPath(ip).isNull())
        return;
    // This also clears the row itself if it was already selected; it is added again right after.
    if (!_allowsMultiple)
        resetSelection({});
    _selected.insert(ip);
    // A row without a visible cell is only recorded in the set.
    if (TableViewCell *c = _visible.value(ip))
        c->setSelected(true, animated);
    if (pos != ScrollPosition::None)
        scrollToRowAtIndexPath(ip, pos, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &ip, bool animated)
{
    _selected.remove(ip);
    if (TableViewCell *c = _visible.value(ip))
        c->setSelected(false, animated);
}

void TableView::resetSelection(const QSet<IndexPath> &keep)
{
    // deselectRowAtIndexPath removes entries from the member, so the loop needs its own copy.
    const auto selected = _selected;
    for (const IndexPath &ip : selected)
        if (!keep.contains(ip))
            deselectRowAtIndexPath(ip, false);
}

void TableView::setHighlightedRow(const IndexPath &ip)
{
    // Calling this again with the same row sends no second notice to the delegate.
    if (ip == _highlighted)
        return;
    // The old row is released, and the delegate told, before the new one lights up, so at most one
    // row is highlighted. An invalid path just clears the highlight.
    if (_highlighted.isValid()) {
        if (TableViewCell *c = _visible.value(_highlighted))
            c->setHighlighted(false);
        if (auto *d = delegate())
            d->didUnhighlightRowAtIndexPath(this, _highlighted);
    }
    _highlighted = ip;
    if (ip.isValid()) {
        if (TableViewCell *c = _visible.value(ip))
            c->setHighlighted(true);
        if (auto *d = delegate())
            d->didHighlightRowAtIndexPath(this, ip);
    }
}

void TableView::selectFromTouch(const IndexPath &ip)
{
    TableViewDelegate *d = delegate();
    // With multiple selection a touch on a selected row toggles it off. The delegate may return
    // another path to redirect the change, or an invalid one to refuse it.
    if (_allowsMultiple && _selected.contains(ip)) {
        const IndexPath target = d ? d->willDeselectRowAtIndexPath(this, ip) : ip;
        if (!target.isValid())
            return;
        deselectRowAtIndexPath(target, false);
        if (d)
            d->didDeselectRowAtIndexPath(this, target);
        return;
    }
    const IndexPath target = d ? d->willSelectRowAtIndexPath(this, ip) : ip;
    if (!target.isValid())
        return;
    // The delegate is asked about each row that would lose its selection, and a refused one stays
    // selected. The target itself is skipped, so touching a selected row again keeps it and still
    // reports didSelectRowAtIndexPath.
    if (!_allowsMultiple) {
        const auto others = _selected;
        for (const IndexPath &o : others) {
            if (o == target)
                continue;
            const IndexPath leaving = d ? d->willDeselectRowAtIndexPath(this, o) : o;
            if (!leaving.isValid())
                continue;
            deselectRowAtIndexPath(leaving, false);
            if (d)
                d->didDeselectRowAtIndexPath(this, leaving);
        }
    }
    _selected.insert(target);
    // The cell shows its selection before the delegate hears of it, so the delegate sees the
    // finished state.
    if (TableViewCell *c = _visible.value(target))
        c->setSelected(true);
    if (d)
        d->didSelectRowAtIndexPath(this, target);
}

void TableView::touchesBegan(const Touch &touch)
{
    ScrollView::touchesBegan(touch);
    _touchClosedSwipe = false;
    // A touch anywhere while a row shows its buttons only closes them.
    if (_openCell) {
        closeOpenSwipe(true);
        // touchesEnded reads this flag and skips the selection for the rest of this touch.
        _touchClosedSwipe = true;
        return;
    }
    // Selection on release starts from the highlighted row, so returning here without a highlight
    // also prevents the selection. The same holds for a refusal by the delegate below.
    if (!_allowsSelection || _editing)
        return;
    const IndexPath ip = indexPathForRowAtPoint(touch.locationIn(this));
    if (!ip.isValid())
        return;
    if (auto *d = delegate(); d && !d->shouldHighlightRowAtIndexPath(this, ip))
        return;
    setHighlightedRow(ip);
}

void TableView::touchesMoved(const Touch &touch)
{
    // Leaving the row drops the highlight for good: only touchesBegan sets one, so sliding back
    // does not restore it.
    if (_highlighted.isValid() && indexPathForRowAtPoint(touch.locationIn(this)) != _highlighted)
        setHighlightedRow(IndexPath());
}

void TableView::touchesEnded(const Touch &touch)
{
    ScrollView::touchesEnded(touch);
    // The path is saved first because clearing the highlight resets the member. The delegate
    // therefore hears of the unhighlight before the selection.
    const IndexPath ip = _highlighted;
    setHighlightedRow(IndexPath());
    if (ip.isValid() && !_touchClosedSwipe)
        selectFromTouch(ip);
}

void TableView::touchesCancelled(const Touch &touch)
{
    ScrollView::touchesCancelled(touch);
    // A cancelled touch, unlike an ended one, clears the highlight without selecting.
    setHighlightedRow(IndexPath());
}

void TableView::setEditing(bool editing, bool animated)
{
    _editing = editing;
    closeOpenSwipe(animated);
    for (TableViewCell *c : std::as_const(_visible))
        c->setEditing(editing, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath &ip, ScrollPosition pos, bool animated)
{
    const Rect r = rectForRowAtIndexPath(ip);
    if (r.isNull())
        return;
    const EdgeInsets in = contentInset();
    // The insets cut the usable height: 600 high with a top inset of 64 leaves 536. For a row from
    // 1000 to 1044, Top gives an offset of 936, Middle 690 and Bottom 444.
    const double visibleH = height() - in.top - in.bottom;
    double y = contentOffset().y();
    switch (pos) {
    case ScrollPosition::Top:
        y = r.top() - in.top;
        break;
    case ScrollPosition::Middle:
        y = r.center().y() - in.top - visibleH / 2;
        break;
    case ScrollPosition::Bottom:
        y = r.bottom() - in.top - visibleH;
        break;
    // None scrolls as little as possible: a row that is fully in view keeps the offset, otherwise
    // the nearer edge is brought in.
    case ScrollPosition::None:
        if (r.top() < y + in.top)
            y = r.top() - in.top;
        else if (r.bottom() > y + in.top + visibleH)
            y = r.bottom() - in.top - visibleH;
        break;
    }
    // Rows near either end may not reach the wanted position, since the offset stays within the
    // scroll limits.
    y = std::clamp(y, minimumContentOffset().y(), maximumContentOffset().y());
    setContentOffset(Point(contentOffset().x(), y), animated);
}

// The delegate's own actions come first; without them an editable row gets a single delete button.
// An empty list means that the row offers nothing to swipe.
QList<Button *> TableView::swipeButtonsForCell(TableViewCell *cell)
{
    const IndexPath ip = indexPathForCell(cell);
    TableViewDataSource *ds = dataSource();
    TableViewDelegate *d = delegate();
    if (!ip.isValid() || !ds)
        return {};
    QList<Button *> out;
    auto make = [&](const QString &title, const Color &bg) {
        auto *b = new Button(Button::Type::Custom);
        b->setTitle(title);
        b->setTitleColor(Color::whiteColor());
        b->titleLabel()->setFont(Font::system(15));
        b->setBackgroundColor(bg);
        b->setObjectName(title);
        // The width is the title's plus 30, but at least 74: a button measuring 60 becomes 90
        // wide, one measuring 30 becomes 74.
        const double w = std::max(74.0, b->sizeThatFits(Size(kGreatestFinite, 44)).width() + 30);
        b->setFrame(Rect(0, 0, w, cell->height()));
        return b;
    };
    // The guard turns null if the cell is destroyed while a button still refers to it.
    QPointer<TableViewCell> guard = cell;
    const QList<TableViewRowAction> actions
        = d ? d->editActionsForRowAtIndexPath(this, ip) : QList<TableViewRowAction>();
    for (const TableViewRowAction &a : actions) {
        // A clear colour counts as not set and falls back to grey for the normal style and red for
        // the others.
        const Color bg = !a.backgroundColor.isClear()      ? a.backgroundColor
            : a.style == TableViewRowAction::Style::Normal ? Color::rgb(199, 199, 204)
                                                           : Color::rgb(255, 59, 48);
        Button *b = make(a.title, bg);
        auto handler = a.handler;
        b->addTarget(
            this,
            [this, guard, handler](Control *) {
                // The path is looked up at the tap, not when the button is made, because updates
                // in between may have moved the row. It is read before closing and before the
                // handler can change the table.
                const IndexPath at = guard ? indexPathForCell(guard) : IndexPath();
                if (guard)
                    guard->closeSwipe(true);
                if (handler && at.isValid())
                    handler(at);
            },
            Control::kTouchUpInside);
        out << b;
    }
    if (!out.isEmpty())
        return out;
    if (!ds->canEditRowAtIndexPath(this, ip))
        return {};
    // Without a delegate, being editable is enough to get the delete button.
    if (d && d->editingStyleForRowAtIndexPath(this, ip) != TableViewCell::EditingStyle::Delete)
        return {};
    const QString title = d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(this, ip)
                            : QStringLiteral("删除");
    Button *b = make(title, Color::rgb(255, 59, 48));
    b->addTarget(
        this,
        [this, guard](Control *) {
            const IndexPath at = guard ? indexPathForCell(guard) : IndexPath();
            // The swipe closes without animation, so it is already shut when the data source is
            // asked to delete the row.
            if (guard)
                guard->closeSwipe(false);
            if (at.isValid() && dataSource())
                dataSource()->commitEditingStyle(this, TableViewCell::EditingStyle::Delete, at);
        },
        Control::kTouchUpInside);
    return {b};
}

void TableView::cellWillOpenSwipe(TableViewCell *cell)
{
    // Only one row stays open at a time; opening another closes the previous one.
    if (_openCell && _openCell != cell)
        _openCell->closeSwipe(true);
    // This must be worked out before the member changes. Repeated calls for the row that is
    // already open then neither rewire its buttons nor notify the delegate again.
    const bool fresh = _openCell != cell;
    _openCell = cell;
    if (!fresh)
        return;
    const QList<Button *> own = cell->rightSwipeButtons();
    for (int i = 0; i < own.size(); ++i) {
        // The buttons belong to the cell and outlast one opening. Removing the table's earlier
        // target keeps a tap from firing once per past opening.
        own[i]->removeTarget(this);
        QPointer<TableViewCell> guard = cell;
        own[i]->addTarget(
            this,
            [this, guard, i](Control *) {
                // The index is the button's place in rightSwipeButtons, captured by value for each
                // button.
                if (guard && delegate())
                    delegate()->didTriggerSwipeButton(this, guard, i);
            },
            Control::kTouchUpInside);
    }
    if (auto *d = delegate(); d && indexPathForCell(cell).isValid())
        d->willBeginEditingRowAtIndexPath(this, indexPathForCell(cell));
}

void TableView::cellDidCloseSwipe(TableViewCell *cell)
{
    // A close reported by a row that is no longer the open one must not clear the row opened after
    // it.
    if (_openCell != cell)
        return;
    _openCell = nullptr;
    if (auto *d = delegate(); d && indexPathForCell(cell).isValid())
        d->didEndEditingRowAtIndexPath(this, indexPathForCell(cell));
}

void TableView::closeOpenSwipe(bool animated)
{
    if (_openCell)
        _openCell->closeSwipe(animated);
}

void TableView::accessoryTapped(TableViewCell *cell)
{
    const IndexPath ip = indexPathForCell(cell);
    if (auto *d = delegate(); d && ip.isValid())
        d->accessoryButtonTappedForRowWithIndexPath(this, ip);
}

void TableView::updateIndex()
{
    const QStringList titles
        = dataSource() ? dataSource()->sectionIndexTitlesForTableView(this) : QStringList();
    if (titles.isEmpty()) {
        // The index view is hidden rather than deleted and is used again when titles return.
        if (_indexView)
            _indexView->setHidden(true);
        return;
    }
    // The view is created at the first need, with the table as its parent.
    if (!_indexView)
        _indexView = new TableIndexView(this);
    _indexView->setHidden(false);
    _indexView->setTitles(titles);
    placeTableViews();
}

void TableView::setSectionIndexColor(const Color &c)
{
    _indexColor = c;
    // The index view reads the text colour from the table while drawing, so a repaint is enough.
    if (_indexView)
        _indexView->update();
}

void TableView::setSectionIndexBackgroundColor(const Color &c)
{
    _indexBackground = c;
    if (_indexView)
        _indexView->setBackgroundColor(c);
}

void TableView::jumpToSectionIndex(int index)
{
    TableViewDataSource *ds = dataSource();
    if (!ds)
        return;
    const QStringList titles = ds->sectionIndexTitlesForTableView(this);
    if (index < 0 || index >= titles.size())
        return;
    // A title's position need not equal a section number, so the data source translates it;
    // results outside the sections are ignored.
    const int s = ds->sectionForSectionIndexTitle(this, titles.at(index), index);
    if (s < 0 || s >= numberOfSections())
        return;
    const double y = std::clamp(rectForSection(s).top() - contentInset().top,
        minimumContentOffset().y(), maximumContentOffset().y());
    // A scroll still running could move the table away from the new offset, so it is stopped
    // before the jump.
    stopScrolling();
    setContentOffset(Point(contentOffset().x(), y), false);
}

TableIndexView::TableIndexView(TableView *table) : View(Rect(), table), _table(table)
{
    setObjectName(QStringLiteral("sectionIndex"));
}

void TableIndexView::setTitles(const QStringList &titles)
{
    _titles = titles;
    update();
}

int TableIndexView::indexAt(const Point &p) const
{
    if (_titles.isEmpty())
        return -1;
    // Rows are at most 16 high and centred as a block. With a height of 480 and 26 titles the
    // block is 416 high and starts at 32, so y = 100 gives (100 - 32) / 16 = 4.25, index 4. draw()
    // uses the same formula and must stay in step.
    const double rowH = std::min(16.0, height() / _titles.size());
    const double top = (height() - rowH * _titles.size()) / 2;
    const int i = int(std::floor((p.y() - top) / rowH));
    // Touches above or below the block pick the first or last title.
    return std::clamp(i, 0, int(_titles.size()) - 1);
}

void TableIndexView::pick(const Touch &touch)
{
    const int i = indexAt(touch.locationIn(this));
    // Sliding within one title causes a single jump. With no titles the index is -1, which equals
    // the reset value, so nothing happens.
    if (i == _last || !_table)
        return;
    _last = i;
    _table->jumpToSectionIndex(i);
}

void TableIndexView::touchesBegan(const Touch &touch)
{
    // Forgetting the last title lets a new touch on the same one jump again.
    _last = -1;
    pick(touch);
}

void TableIndexView::touchesMoved(const Touch &touch)
{
    pick(touch);
}

void TableIndexView::touchesEnded(const Touch &touch)
{
    Q_UNUSED(touch);
    _last = -1;
}

void TableIndexView::draw(QPainter &painter, const Rect &rect)
{
    Q_UNUSED(rect);
    if (_titles.isEmpty())
        return;
    const double rowH = std::min(16.0, height() / _titles.size());
    const double top = (height() - rowH * _titles.size()) / 2;
    painter.setFont(Font::bold(11).qfont());
    painter.setPen((_table ? _table->sectionIndexColor() : Color::blue()).toQColor());
    for (int i = 0; i < _titles.size(); ++i) {
        const Rect row(0, top + i * rowH, width(), rowH);
        // A title naming a picture (the search entry's magnifier) is drawn as that picture,
        // fitted into its row.
        if (_titles.at(i).contains(QLatin1String("png"))) {
            const Image image = Image::named(_titles.at(i));
            if (!image.isNull()) {
                Size size = image.size();
                // The factor is capped at 1, so a picture is shrunk but never enlarged: 32 by 32
                // in a row 20 wide and 16 high gives 0.5, drawn as 16 by 16.
                const double fit
                    = std::min({1.0, row.width() / size.width(), row.height() / size.height()});
                size = Size(size.width() * fit, size.height() * fit);
                image.draw(painter,
                    Rect(row.x() + (row.width() - size.width()) / 2,
                        row.y() + (row.height() - size.height()) / 2, size.width(), size.height()));
            }
            // A picture that cannot be loaded leaves its row blank instead of showing the file
            // name.
            continue;
        }
        painter.drawText(row, Qt::AlignCenter, _titles.at(i));
    }
}

}  // namespace ui
