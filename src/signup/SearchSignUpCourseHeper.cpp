/*
 * Shows the courses found by a search and passes the tapped one to the selected callback. The
 * stored list decides everything: when it is empty, the count, cell, height, header and highlight
 * methods all switch to one inert placeholder row. These checks have to agree, or the table would
 * ask for an item that does not exist.
 */
#include "signup/SearchSignUpCourseHeper.h"

#include "framework/NoDataCell.h"
#include "framework/SimpleSelectCell.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

SearchSignUpCourseHeper::SearchSignUpCourseHeper(ui::TableView *tableView, QObject *parent)
    : SearchBaseHeper(tableView, parent)
{ }

// Stores first and reloads second, as the table methods read the stored list. Without a table the
// results are simply kept.
void SearchSignUpCourseHeper::reloadWithSearchList(const QList<sys::Value> &list)
{
    SearchBaseHeper::reloadWithSearchList(list);
    if (ui::TableView *table = tableView()) {
        table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        table->reloadData();
    }
}

int SearchSignUpCourseHeper::numberOfRowsInSection(ui::TableView *, int)
{
    // Zero results give one row for the placeholder, five results give five.
    return searchList().isEmpty() ? 1 : int(searchList().size());
}

ui::TableViewCell *SearchSignUpCourseHeper::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (searchList().isEmpty()) {
        auto *empty = qobject_cast<NoDataCell *>(
            table->dequeueReusableCellWithIdentifier(NoDataCell::kNibName));
        if (!empty)
            empty = new NoDataCell;
        empty->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        empty->setUserInteractionEnabled(false);
        return empty;
    }
    auto *cell = qobject_cast<SimpleSelectCell *>(
        table->dequeueReusableCellWithIdentifier(SimpleSelectCell::kNibName));
    // Covers a table on which this cell was not registered.
    if (!cell)
        cell = new SimpleSelectCell;
    // value() gives an empty value for a row past the end, where at() would assert.
    const sys::Value course = searchList().value(ip.row);
    cell->nameLbl()->setText(course["courseName"].toString(QString("")));
    // Clears the tick image, so the search results show names only.
    cell->selectImageView()->setImage(ui::Image());
    cell->setObject(course);
    return cell;
}

double SearchSignUpCourseHeper::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return searchList().isEmpty() ? kEmptyHeight : kRowHeight;
}

double SearchSignUpCourseHeper::heightForHeaderInSection(ui::TableView *, int)
{
    // The gap above the rows is dropped for the placeholder.
    return searchList().isEmpty() ? 0 : 10;
}

bool SearchSignUpCourseHeper::shouldHighlightRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return !searchList().isEmpty();
}

ui::IndexPath SearchSignUpCourseHeper::willSelectRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    // The empty row takes no touches.
    return searchList().isEmpty() ? ui::IndexPath() : ip;
}

void SearchSignUpCourseHeper::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    // Deselected without animation and before the callback, which may close the search.
    table->deselectRowAtIndexPath(ip, false);
    // The range check also covers the placeholder: with a size of 0, row 0 is already out of
    // range.
    if (ip.row < 0 || ip.row >= searchList().size() || !selectedCallback())
        return;
    selectedCallback()(searchList().at(ip.row));
}
