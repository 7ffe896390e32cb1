// The row edits of the reorderable lists (categories, recommended courses and teachers): a row
// swapped with its neighbour by the up/down buttons, and a row taken out once the server has
// removed its item. Each edits the rows in place and shows the change in the table.
#pragma once

#include "sys/Value.h"

#include <functional>

namespace ui {
class TableView;
}

namespace TableRowEdits {

// Swaps the rows `from` and `to` and shows the move; false (nothing changed) when either is
// out of range.
bool swapRows(ui::TableView *table, const sys::ArrayPtr &rows, qint64 from, qint64 to);

// Takes out the first row that `matches`, wherever moves have put it since the tap, and shows
// the deletion; `emptied` runs when that was the last row, before the table reloads. False
// when no row matches.
bool removeRow(ui::TableView *table, const sys::ArrayPtr &rows,
    const std::function<bool(const sys::Value &row)> &matches,
    const std::function<void()> &emptied = {});

}  // namespace TableRowEdits
