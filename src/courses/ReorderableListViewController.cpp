/*
 * Turns a tap on a row's button into a swap with the row above or below, and offers the finishing
 * button once a swap has succeeded.
 */
#include "courses/ReorderableListViewController.h"

#include "framework/TableRowEdits.h"
#include "framework/ZQObjectButton.h"

ReorderableListViewController::ReorderableListViewController(QObject *parent)
    : ZQListDataViewController(parent)
{ }

void ReorderableListViewController::moveUpAction(ZQObjectButton *sender)
{
    if (sender && sender->tag() > 0)
        moveRow(sender->tag(), sender->tag() - 1);
}

void ReorderableListViewController::moveDownAction(ZQObjectButton *sender)
{
    // The last row has nothing below it: of 3 rows, tag 2 stays put.
    if (sender && sender->tag() < listData()->list()->count() - 1)
        moveRow(sender->tag(), sender->tag() + 1);
}

void ReorderableListViewController::moveRow(qint64 from, qint64 to)
{
    // Only the rows of a loaded list carry move buttons.
    if (listData()->status() == ZQListData::kStatusHasItems
        && TableRowEdits::swapRows(tableView(), listData()->list(), from, to))
        setFinishEnable(true);
}

void ReorderableListViewController::setFinishEnable(bool enable)
{
    // The flag goes one way, so the button is installed once however many moves follow.
    if (_finishEnable)
        return;
    _finishEnable = enable;
    if (enable)
        setRightString([this](QObject *) { finishAction(); }, kDoneTitle);
}
