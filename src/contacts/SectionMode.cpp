/*
 * Keeps a section's row list, the rows' links back to the section and the shown table in step. An
 * operation changes the list first, then links or unlinks the rows, and last looks up the
 * section's place through its controller. Without a place there it stops, so a section can be
 * built before it is shown. With one, the table hears of the touched rows, or of the whole section
 * after setRows.
 */
#include "contacts/SectionMode.h"

#include "contacts/CustomTableViewController.h"

#include "ui/View.h"

namespace {

// Until a table shows it, a header or footer is the section's to delete; a table that showed
// it is its parent and may still hold it in its list of header views, so it stays with the
// table.
void releaseSectionView(ui::View *view)
{
    if (view && !view->superview())
        view->deleteLater();
}

}  // namespace

SectionMode::~SectionMode()
{
    releaseSectionView(_headerView);
    releaseSectionView(_footerView);
}

void SectionMode::setHeaderView(ui::View *view)
{
    // Setting the same view again must stop here, or a view no table has shown would be deleted
    // while still in use.
    if (_headerView == view)
        return;
    releaseSectionView(_headerView);
    _headerView = view;
}

void SectionMode::setFooterView(ui::View *view)
{
    if (_footerView == view)
        return;
    releaseSectionView(_footerView);
    _footerView = view;
}

// Found by identity on each call, so no stored index can go stale when sections are added or
// removed before this one.
int SectionMode::shownSectionIndex() const
{
    if (!_controller)
        return -1;
    const QList<SectionModePtr> &sections = _controller->sectionArray();
    for (int i = 0; i < int(sections.size()); ++i)
        if (sections.at(i).get() == this)
            return i;
    return -1;
}

void SectionMode::link(const QList<BaseCellModePtr> &rows)
{
    // A section made outside a shared pointer gives its rows no link rather than failing.
    const std::weak_ptr<SectionMode> self = weak_from_this();
    for (const BaseCellModePtr &row : rows)
        row->setSectionMode(self);
}

void SectionMode::unlink(const BaseCellModePtr &row)
{
    // A row that has since been linked to another section keeps that link.
    if (row->sectionMode().get() == this)
        row->setSectionMode({});
}

void SectionMode::setRows(const QList<BaseCellModePtr> &rows)
{
    // Old rows are unlinked before the new ones are linked, so a row in both lists ends up linked.
    for (const BaseCellModePtr &row : std::as_const(_rows))
        unlink(row);
    _rows.clear();
    for (const BaseCellModePtr &row : rows)
        if (row)
            _rows << row;
    link(_rows);
    const int section = shownSectionIndex();
    if (section >= 0)
        _controller->tableReloadSections({section}, ui::TableView::RowAnimation::None);
}

void SectionMode::addRows(const QList<BaseCellModePtr> &rows)
{
    QList<BaseCellModePtr> added;
    for (const BaseCellModePtr &row : rows)
        if (row)
            added << row;
    if (added.isEmpty())
        return;
    // Taken before appending: with 3 rows present, 2 added ones are reported at 3 and 4.
    const int first = int(_rows.size());
    _rows << added;
    link(added);
    const int section = shownSectionIndex();
    if (section < 0)
        return;
    QList<ui::IndexPath> paths;
    for (int i = 0; i < int(added.size()); ++i)
        paths << ui::IndexPath{section, first + i};
    _controller->tableInsertRows(paths, ui::TableView::RowAnimation::Fade);
}

void SectionMode::insertRows(
    const QList<BaseCellModePtr> &rows, const BaseCellModePtr &anchor, int type)
{
    const int at = anchor ? int(_rows.indexOf(anchor)) : -1;
    if (at < 0)
        return;
    // With the anchor at 2, kInsertAfter starts at 3 and any other type at 2, pushing the anchor
    // down. Null rows use up no position.
    int next = type == kInsertAfter ? at + 1 : at;
    QList<int> inserted;
    for (const BaseCellModePtr &row : rows) {
        if (!row)
            continue;
        _rows.insert(next, row);
        link({row});
        inserted << next++;
    }
    if (inserted.isEmpty())
        return;
    const int section = shownSectionIndex();
    if (section < 0)
        return;
    QList<ui::IndexPath> paths;
    for (int position : std::as_const(inserted))
        paths << ui::IndexPath{section, position};
    _controller->tableInsertRows(paths, ui::TableView::RowAnimation::None);
}

void SectionMode::removeRows(const QList<BaseCellModePtr> &rows)
{
    QList<int> removed;
    for (int i = 0; i < int(_rows.size()); ++i)
        if (rows.contains(_rows.at(i)))
            removed << i;
    if (removed.isEmpty())
        return;
    // Taken from the back so that the smaller positions still hold. The table is given the
    // positions from before the removal.
    for (auto it = removed.crbegin(); it != removed.crend(); ++it)
        unlink(_rows.takeAt(*it));
    const int section = shownSectionIndex();
    if (section < 0)
        return;
    QList<ui::IndexPath> paths;
    for (int position : std::as_const(removed))
        paths << ui::IndexPath{section, position};
    _controller->tableDeleteRows(paths, ui::TableView::RowAnimation::Fade);
}
