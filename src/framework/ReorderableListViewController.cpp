/*
 * Moves rows of a loaded list by one place and tracks whether the new order still has to be sent.
 * The move actions turn a button's tag into a pair of indexes and moveRow swaps them, then either
 * calls finishAction or compares the list with a snapshot of its rows. That comparison decides
 * whether leaving asks first and whether the swipe back is held.
 */
#include "framework/ReorderableListViewController.h"

#include "framework/CusAlertView.h"
#include "framework/TableRowEdits.h"
#include "framework/ZQObjectButton.h"
#include "ui/Gesture.h"
#include "ui/NavigationController.h"

#include <QPointer>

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
    // Of four rows, tags 0 to 2 can move down; tag 3 has no row below it.
    if (sender && sender->tag() < listData()->list()->count() - 1)
        moveRow(sender->tag(), sender->tag() + 1);
}

sys::ArrayPtr ReorderableListViewController::editableRows()
{
    // The copy is stored back in the list data, so later calls get the same array; moveRow
    // compares pointers to recognise it.
    ZQListData *list = listData();
    if (!list->list()->isMutable())
        list->setList(list->list()->mutableCopy());
    return list->list();
}

void ReorderableListViewController::moveRow(qint64 from, qint64 to)
{
    // Only the rows of a loaded list carry move buttons.
    if (listData()->status() != ZQListData::kStatusHasItems)
        return;
    const sys::ArrayPtr list = editableRows();
    if (_savesEachMove) {
        if (TableRowEdits::swapRows(tableView(), list, from, to))
            finishAction();
        return;
    }
    // A reload brings a new list: its order is the one to compare with.
    if (list != _movedList) {
        // Must come before the swap, or the snapshot would already hold the moved order.
        _movedList = list;
        _orderBefore.clear();
        for (const sys::Value &row : list->items())
            _orderBefore.append(row);
    }
    if (TableRowEdits::swapRows(tableView(), list, from, to))
        setFinishEnable(true);
    // Moving a row down and up again restores the snapshot's order, which frees the swipe.
    holdSwipeBack(hasUnsentOrder());
}

bool ReorderableListViewController::hasUnsentOrder()
{
    // After a reload the pointers differ, and the old snapshot no longer counts.
    if (!_movedList || _movedList != listData()->list())
        return false;
    const qsizetype count = _movedList->count();
    if (count != _orderBefore.size())
        return true;
    for (qsizetype i = 0; i < count; ++i) {
        if (!(_movedList->at(i) == _orderBefore.at(i)))
            return true;
    }
    return false;
}

void ReorderableListViewController::onBack(QObject *sender)
{
    QPointer<ReorderableListViewController> self(this);
    askBeforeDroppingOrder([self, sender] {
        if (self)
            self->ZQListDataViewController::onBack(sender);
    });
}

void ReorderableListViewController::askBeforeDroppingOrder(std::function<void()> proceed)
{
    if (!hasUnsentOrder()) {
        proceed();
        return;
    }
    CusAlertView::confirmDiscardingEdits(std::move(proceed));
}

void ReorderableListViewController::viewDidAppear(bool animated)
{
    ZQListDataViewController::viewDidAppear(animated);
    // viewWillDisappear released the gesture, which belongs to the navigation controller and also
    // serves its other screens; a pending order takes hold of it again here.
    holdSwipeBack(hasUnsentOrder());
}

void ReorderableListViewController::viewWillDisappear(bool animated)
{
    ZQListDataViewController::viewWillDisappear(animated);
    holdSwipeBack(false);
}

void ReorderableListViewController::holdSwipeBack(bool hold)
{
    if (hold == _swipeHeld)
        return;
    ui::NavigationController *nav = navigationController();
    ui::GestureRecognizer *swipe = nav ? nav->interactivePopGestureRecognizer() : nullptr;
    if (!swipe)
        return;
    // Recorded only once a recognizer was reached, so a call that found none can be repeated
    // later.
    _swipeHeld = hold;
    swipe->setEnabled(!hold);
}

void ReorderableListViewController::setFinishEnable(bool enable)
{
    if (_finishEnable)
        return;
    _finishEnable = enable;
    if (enable)
        setRightString([this](QObject *) { finishAction(); }, kDoneTitle);
}
