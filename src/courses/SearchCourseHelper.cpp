/*
 * Shows a list of course results as one section of course rows, or as a single inert no-data row
 * while the list is empty. A new list is stored in the base class and the table then reads it back
 * through the row methods. Button taps run through the three action methods to the callbacks the
 * screen has set, and a row tap goes straight to the cell callback. A callback that was not set
 * makes its tap do nothing.
 */
#include "courses/SearchCourseHelper.h"

#include "courses/CourseCell.h"

#include "framework/NoDataCell.h"
#include "framework/ZQObjectButton.h"

// The base is given null first, because its constructor could not reach this class's setTableView
// and the cells would stay unregistered.
SearchCourseHelper::SearchCourseHelper(ui::TableView *tableView, QObject *parent)
    : SearchBaseHeper(nullptr, parent)
{
    if (tableView)
        setTableView(tableView);
}

SearchCourseHelper *SearchCourseHelper::initWithTableView(ui::TableView *tableView)
{
    return new SearchCourseHelper(tableView);
}

void SearchCourseHelper::setTableView(ui::TableView *tableView)
{
    SearchBaseHeper::setTableView(tableView);
    if (!tableView)
        return;
    tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    tableView->registerCell(
        CourseCell::kNibName, [] { return static_cast<ui::TableViewCell *>(new CourseCell()); });
    tableView->registerCell(
        NoDataCell::kNibName, [] { return static_cast<ui::TableViewCell *>(new NoDataCell()); });
}

void SearchCourseHelper::reloadWithSearchList(const QList<sys::Value> &list)
{
    // The list is stored before the reload, since the row methods read searchList(). With no table
    // it is still kept.
    SearchBaseHeper::reloadWithSearchList(list);
    if (ui::TableView *table = tableView())
        table->reloadData();
}

void SearchCourseHelper::recommendAction(ZQObjectButton *sender)
{
    if (_clickLeftAction)
        _clickLeftAction(sender);
}

void SearchCourseHelper::shareAction(ZQObjectButton *sender)
{
    if (_clickMidAction)
        _clickMidAction(sender);
}

void SearchCourseHelper::categoryAction(ZQObjectButton *sender)
{
    if (_clickRightAction)
        _clickRightAction(sender);
}

int SearchCourseHelper::numberOfRowsInSection(ui::TableView *, int)
{
    // An empty list still counts one row, for the no-data cell. The cell, height, header and tap
    // methods make the same empty test and must stay in step: 0 results give one row 400 high with
    // no header, 3 results give three rows 150 high under a header of 10.
    return searchList().isEmpty() ? 1 : int(searchList().size());
}

ui::TableViewCell *SearchCourseHelper::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (searchList().isEmpty()) {
        ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(NoDataCell::kNibName);
        if (!cell)
            cell = new NoDataCell();
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->setUserInteractionEnabled(false);
        return cell;
    }
    auto *cell = qobject_cast<CourseCell *>(
        table->dequeueReusableCellWithIdentifier(CourseCell::kNibName));
    if (!cell)
        cell = new CourseCell();
    const sys::Value course = searchList().value(ip.row);
    cell->setCellInfo(course);
    cell->leftButton()->setTag(ip.row);
    const std::pair<ZQObjectButton *, void (SearchCourseHelper::*)(ZQObjectButton *)> buttons[]
        = {{cell->leftButton(), &SearchCourseHelper::recommendAction},
            {cell->midButton(), &SearchCourseHelper::shareAction},
            {cell->rightButton(), &SearchCourseHelper::categoryAction}};
    for (const auto &[button, action] : buttons) {
        // A reused cell still carries its former course, so the object is set again on every pass.
        button->setObject(course);
        // The init capture copies the method pointer, as a structured binding cannot be captured
        // by plain name before C++20.
        button->setTapAction(
            this, [this, action = action](ZQObjectButton *sender) { (this->*action)(sender); });
    }
    return cell;
}

double SearchCourseHelper::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return searchList().isEmpty() ? kNoResultHeight : kCourseRowHeight;
}

double SearchCourseHelper::heightForHeaderInSection(ui::TableView *, int)
{
    return searchList().isEmpty() ? 0 : kHeadingHeight;
}

void SearchCourseHelper::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    // The no-data row is row 0 of an empty list, where at() would be out of range.
    if (searchList().isEmpty() || ip.row < 0 || ip.row >= searchList().size())
        return;
    if (_clickCellAction)
        _clickCellAction(searchList().at(ip.row));
}
