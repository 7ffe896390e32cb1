/*
 * Supplies a default height of 0, which derived rows hide with their own static function.
 */
#include "framework/ZQListDataCell.h"

ZQListDataCell::ZQListDataCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{ }

double ZQListDataCell::cellHeightWithInfo(const sys::Value &, const ui::IndexPath &)
{
    return 0;
}
