/*
 * Edits a shared row array in place and then brings section 0 of its table in line with it. The
 * array always changes first, so a table that asks for rows during the update gets the new
 * content. Without a table the array is still edited.
 */
#include "framework/TableRowEdits.h"

#include "ui/Button.h"
#include "ui/TableView.h"

namespace TableRowEdits {

void showMoveButtons(ui::Button *up, ui::Button *down, bool first, bool last)
{
    if (up)
        up->setImage(ui::Image::named(first ? kUpLightImage : kUpDarkImage));
    if (down)
        down->setImage(ui::Image::named(last ? kDownLightImage : kDownDarkImage));
}

bool swapRows(ui::TableView *table, const sys::ArrayPtr &rows, qint64 from, qint64 to)
{
    if (!rows || from < 0 || to < 0 || from >= rows->count() || to >= rows->count())
        return false;
    // Holds the first value, since the next line overwrites its place: A, B becomes B, B and then
    // B, A.
    const sys::Value moving = rows->at(from);
    rows->replace(from, rows->at(to));
    rows->replace(to, moving);
    if (table) {
        table->moveRowAtIndexPath(
            ui::IndexPath::forRow(int(from), 0), ui::IndexPath::forRow(int(to), 0));
        table->reloadData();
    }
    return true;
}

bool removeRow(ui::TableView *table, const sys::ArrayPtr &rows,
    const std::function<bool(const sys::Value &row)> &matches, const std::function<void()> &emptied)
{
    if (!rows)
        return false;
    qint64 index = -1;
    for (qint64 i = 0; i < rows->count() && index < 0; ++i) {
        if (matches(rows->at(i)))
            index = i;
    }
    if (index < 0)
        return false;
    rows->removeAt(index);
    if (rows->count() == 0 && emptied)
        emptied();
    if (table) {
        // An emptied list skips the row deletion and only reloads, after `emptied` has run.
        if (rows->count() > 0)
            table->deleteRowsAtIndexPaths(
                {ui::IndexPath::forRow(int(index), 0)}, ui::TableView::RowAnimation::Automatic);
        table->reloadData();
    }
    return true;
}

}  // namespace TableRowEdits
