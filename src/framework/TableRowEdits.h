// The row edits of the reorderable lists (categories, recommended courses and teachers): the
// look of a row's up/down buttons, a row swapped with its neighbour by them, and a row taken out
// once the server has removed its item. The edits change the rows in place and show the change
// in the table.
#pragma once

#include "sys/Value.h"

#include <functional>

namespace ui {
class Button;
class TableView;
}  // namespace ui

namespace TableRowEdits {

inline const QString kUpLightImage = QStringLiteral("ic_shift_up_light");
inline const QString kUpDarkImage = QStringLiteral("ic_shift_up_dark");
inline const QString kDownLightImage = QStringLiteral("ic_shift_down_light");
inline const QString kDownDarkImage = QStringLiteral("ic_shift_down_dark");

// The arrows of a row's up and down buttons: light where the row cannot go that way (the first
// row up, the last row down), dark elsewhere.
void showMoveButtons(ui::Button *up, ui::Button *down, bool first, bool last);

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
