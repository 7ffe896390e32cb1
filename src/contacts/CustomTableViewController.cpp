/*
 * Drives a table from a list of section models, so a screen describes its content as sections and
 * rows and does not answer the table's questions itself. Changes to the list are made first and
 * then reported to the table, which reads counts, heights, header views and cells back through the
 * data source and delegate methods. Each section in the list holds a link back to this controller,
 * set on entry and cleared on removal. Taps on rows and reaching the bottom are passed on to the
 * controller's own delegate. All of it works before the view is loaded too, as the table then
 * reads the finished list.
 */
#include "contacts/CustomTableViewController.h"

#include "contacts/BaseModeCell.h"

#include "ui/Color.h"
#include "ui/NavigationBar.h"
#include "ui/Screen.h"
#include "ui/View.h"

#include <algorithm>

namespace {

// A view handed to the controller before its table exists is the controller's to delete;
// once a table took it, the table is its parent.
void deleteUnlessAdopted(ui::View *view)
{
    // A view with a superview already has an owner, and deleting it here as well would destroy it
    // twice.
    if (view && !view->superview())
        view->deleteLater();
}

}  // namespace

CustomTableViewController::CustomTableViewController(const ui::Rect &frame, QObject *parent)
    : ui::ViewController(parent), _frame(frame)
{ }

CustomTableViewController::~CustomTableViewController()
{
    // Sections are shared and can outlive the controller, so their back links must not be left
    // dangling. A link that names another controller stays, as the section has since been handed
    // on.
    for (const SectionModePtr &section : std::as_const(_sections))
        if (section->customTableViewController() == this)
            section->setCustomTableViewController(nullptr);
    deleteUnlessAdopted(_tableHeaderView);
    deleteUnlessAdopted(_tableFooterView);
}

CustomTableViewController *CustomTableViewController::addBelowBars(ui::ViewController *screen,
    CustomTableViewControllerDelegate *delegate, ui::TableView::Style style)
{
    const double height = ui::Screen::size().height() - ui::NavigationBar::kStatusBarHeight
        - ui::NavigationBar::kBarHeight;
    auto *table = new CustomTableViewController(
        ui::Rect(0, 0, screen->view()->frame().width(), height), screen);
    // Style and delegate are set before view() is asked for below: that call loads the view, and
    // viewDidLoad() reads _style when it builds the table.
    table->_style = style;
    table->setDelegate(delegate);
    screen->view()->addSubview(table->view());
    return table;
}

void CustomTableViewController::loadView()
{
    setView(new ui::View(_frame));
}

void CustomTableViewController::viewDidLoad()
{
    ui::View *root = view();
    root->setBackgroundColor(ui::Color::clear());
    auto *table = new ui::TableView(ui::Rect(0, 0, root->width(), root->height()), _style, root);
    table->setShowsHorizontalScrollIndicator(false);
    table->setShowsVerticalScrollIndicator(false);
    table->setBackgroundColor(ui::Color::clear());
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    // Hands over the header and footer that were set before loading; either may be null. From here
    // on the setters go straight to the table.
    table->setTableHeaderView(_tableHeaderView);
    table->setTableFooterView(_tableFooterView);
    table->setSectionIndexBackgroundColor(ui::Color::clear());
    table->setSectionIndexColor(ui::Color::gray());
    _tableView = table;
}

void CustomTableViewController::setTableHeaderView(ui::View *view)
{
    // Without this test, setting the same view again before loading would delete it and then keep
    // the dead pointer.
    if (_tableHeaderView == view)
        return;
    if (_tableView) {
        // The table deletes the one it showed.
        _tableHeaderView = view;
        _tableView->setTableHeaderView(view);
        return;
    }
    deleteUnlessAdopted(_tableHeaderView);
    _tableHeaderView = view;
}

void CustomTableViewController::setTableFooterView(ui::View *view)
{
    if (_tableFooterView == view)
        return;
    // The same two cases as for the header: a loaded table replaces its own footer, while before
    // loading an unadopted one is deleted here.
    if (_tableView) {
        _tableFooterView = view;
        _tableView->setTableFooterView(view);
        return;
    }
    deleteUnlessAdopted(_tableFooterView);
    _tableFooterView = view;
}

void CustomTableViewController::link(const QList<SectionModePtr> &sections)
{
    for (const SectionModePtr &section : sections)
        if (section)
            section->setCustomTableViewController(this);
}

void CustomTableViewController::unlink(const SectionModePtr &section)
{
    // Clears the link only while it still points here, so a section that has moved to another
    // controller keeps its new one.
    if (section && section->customTableViewController() == this)
        section->setCustomTableViewController(nullptr);
}

void CustomTableViewController::setSections(const QList<SectionModePtr> &sections)
{
    // The old sections are unlinked before the new ones are linked. In the reverse order, a
    // section found in both lists would end up without its controller.
    for (const SectionModePtr &section : std::as_const(_sections))
        unlink(section);
    _sections.clear();
    // Null entries are dropped here and in the add and insert methods, so _sections holds no nulls
    // and the destructor can use each entry unchecked.
    for (const SectionModePtr &section : sections)
        if (section)
            _sections << section;
    link(_sections);
    tableReloadData();
}

void CustomTableViewController::addSections(const QList<SectionModePtr> &sections)
{
    QList<int> added;
    for (const SectionModePtr &section : sections) {
        if (!section)
            continue;
        // The position is noted before appending. With three sections present, adding two reports
        // 3 and 4.
        added << int(_sections.size());
        _sections << section;
        section->setCustomTableViewController(this);
    }
    if (!added.isEmpty())
        tableInsertSections(added, ui::TableView::RowAnimation::Fade);
}

void CustomTableViewController::insertSections(
    const QList<SectionModePtr> &sections, const SectionModePtr &anchor, int type)
{
    // A missing anchor, or one not in the list, gives -1 and nothing is inserted.
    const int at = anchor ? int(_sections.indexOf(anchor)) : -1;
    if (at < 0)
        return;
    // Every type other than kInsertAfter inserts before the anchor. With the anchor at 2 and two
    // new sections, inserting after gives positions 3 and 4; inserting before gives 2 and 3 and
    // moves the anchor to 4.
    int next = type == kInsertAfter ? at + 1 : at;
    QList<int> inserted;
    for (const SectionModePtr &section : sections) {
        if (!section)
            continue;
        _sections.insert(next, section);
        section->setCustomTableViewController(this);
        inserted << next++;
    }
    if (!inserted.isEmpty())
        tableInsertSections(inserted, ui::TableView::RowAnimation::None);
}

void CustomTableViewController::removeSections(const QList<SectionModePtr> &sections)
{
    // Holds ascending positions as they were before the removal, which is also what the table is
    // told. Removing B and D from A, B, C, D collects 1 and 3, takes out 3 and then 1, and leaves
    // A, C. Walking the own list means a section named twice in the argument is still counted
    // once.
    QList<int> removed;
    for (int i = 0; i < int(_sections.size()); ++i)
        if (sections.contains(_sections.at(i)))
            removed << i;
    if (removed.isEmpty())
        return;
    // From the end, so the positions still to take stay valid.
    for (auto it = removed.crbegin(); it != removed.crend(); ++it)
        unlink(_sections.takeAt(*it));
    tableDeleteSections(removed, ui::TableView::RowAnimation::Fade);
}

ui::Point CustomTableViewController::getCurOffSetPoint() const
{
    return _tableView ? _tableView->contentOffset() : ui::Point();
}

void CustomTableViewController::setCurOffSetPoint(const ui::Point &offset)
{
    // An offset given before the table exists is dropped, not remembered for later.
    if (_tableView)
        _tableView->setContentOffset(offset);
}

void CustomTableViewController::tableReloadData()
{
    // There is no table until viewDidLoad() has run. Skipping the call loses nothing, since the
    // new table reads the current list; the other table wrappers rely on the same.
    if (_tableView)
        _tableView->reloadData();
}

void CustomTableViewController::tableInsertSections(
    const QList<int> &sections, ui::TableView::RowAnimation a)
{
    if (_tableView)
        _tableView->insertSections(sections, a);
}

void CustomTableViewController::tableDeleteSections(
    const QList<int> &sections, ui::TableView::RowAnimation a)
{
    if (_tableView)
        _tableView->deleteSections(sections, a);
}

void CustomTableViewController::tableReloadSections(
    const QList<int> &sections, ui::TableView::RowAnimation a)
{
    if (_tableView)
        _tableView->reloadSections(sections, a);
}

void CustomTableViewController::tableInsertRows(
    const QList<ui::IndexPath> &rows, ui::TableView::RowAnimation a)
{
    if (_tableView)
        _tableView->insertRowsAtIndexPaths(rows, a);
}

void CustomTableViewController::tableDeleteRows(
    const QList<ui::IndexPath> &rows, ui::TableView::RowAnimation a)
{
    if (_tableView)
        _tableView->deleteRowsAtIndexPaths(rows, a);
}

SectionModePtr CustomTableViewController::sectionAt(int section) const
{
    // An index out of range gives null, which the data source methods turn into 0 or no view.
    return section >= 0 && section < int(_sections.size()) ? _sections.at(section) : nullptr;
}

BaseCellModePtr CustomTableViewController::rowAt(const ui::IndexPath &ip) const
{
    const SectionModePtr section = sectionAt(ip.section);
    if (!section || ip.row < 0 || ip.row >= section->getRowsCount())
        return nullptr;
    return section->getRows().at(ip.row);
}

int CustomTableViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return int(_sections.size());
}

int CustomTableViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    const SectionModePtr s = sectionAt(section);
    return s ? s->getRowsCount() : 0;
}

ui::TableViewCell *CustomTableViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    const BaseCellModePtr row = rowAt(ip);
    // The table still gets a cell when no row matches the index path, but an empty, unbound one.
    if (!row)
        return new BaseModeCell;
    BaseModeCell *cell = nullptr;
    ui::TableViewCell *reused = table->dequeueReusableCellWithIdentifier(row->getCellIdentifier());
    if (reused) {
        // A cell of another class under this identifier cannot show a row model, so it is
        // discarded and the row makes a fresh one.
        cell = qobject_cast<BaseModeCell *>(reused);
        if (!cell)
            reused->deleteLater();
    }
    if (!cell)
        cell = row->createModeCell();
    // Every display binds again, a fresh cell too.
    cell->setMyCellMode(row);
    return cell;
}

QStringList CustomTableViewController::sectionIndexTitlesForTableView(ui::TableView *)
{
    return _sectionTitles;
}

int CustomTableViewController::sectionForSectionIndexTitle(
    ui::TableView *, const QString &title, int index)
{
    Q_UNUSED(title);
    // The offset lets index titles and sections start at different places: with an offset of 1,
    // title 0 leads to section 1. Results are held within the list, so with five sections and no
    // offset, title 6 leads to section 4.
    const int section = index + _offset;
    if (section < 0)
        return 0;
    return std::min(section, int(_sections.size()) - 1);
}

double CustomTableViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    const BaseCellModePtr row = rowAt(ip);
    return row ? row->getCellHeight() : 0;
}

double CustomTableViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    const SectionModePtr s = sectionAt(section);
    return s ? s->headerHeight() : 0;
}

double CustomTableViewController::heightForFooterInSection(ui::TableView *, int section)
{
    const SectionModePtr s = sectionAt(section);
    return s ? s->footerHeight() : 0;
}

ui::View *CustomTableViewController::viewForHeaderInSection(ui::TableView *, int section)
{
    const SectionModePtr s = sectionAt(section);
    return s ? s->headerView() : nullptr;
}

ui::View *CustomTableViewController::viewForFooterInSection(ui::TableView *, int section)
{
    const SectionModePtr s = sectionAt(section);
    return s ? s->footerView() : nullptr;
}

void CustomTableViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Deselecting first keeps the row from staying highlighted, even if no delegate takes the tap.
    table->deselectRowAtIndexPath(ip, true);
    const BaseCellModePtr row = rowAt(ip);
    CustomTableViewControllerDelegate *d = delegate();
    if (row && d && d->respondsToUserHitCellMode())
        d->userHitCellMode(row);
}

void CustomTableViewController::scrollViewWillBeginDragging(ui::ScrollView *)
{
    // The check comes first because view() would otherwise load the view just to close the
    // keyboard.
    if (isViewLoaded())
        view()->endEditing(true);
}

void CustomTableViewController::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    // Content shorter than the table gives a negative limit: always at the bottom.
    const double bottom = scrollView->contentSize().height() - scrollView->frame().height();
    // Reaching the limit exactly counts as the bottom. Content 1000 high in a table of 600 gives a
    // limit of 400: an offset of 399 is ignored, 400 notifies the delegate. Each scroll that comes
    // to rest there notifies it again.
    if (scrollView->contentOffset().y() < bottom)
        return;
    CustomTableViewControllerDelegate *d = delegate();
    if (d && d->respondsToUserScrollBottom())
        d->userScrollBottom();
}
