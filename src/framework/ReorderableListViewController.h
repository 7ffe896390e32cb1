// The base of the lists reordered with up/down buttons (the course categories, the recommended
// courses and teachers): a move swaps the row with its neighbour in the loaded list. Either the
// first move shows "完成", which sends the whole order in the screen's own way, and leaving with
// an order not sent asks first, as the other editors do; or every move sends it at once.
#pragma once

#include "framework/ZQListDataViewController.h"

#include <functional>

class ZQObjectButton;

class ReorderableListViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kDoneTitle = QStringLiteral("完成");

    // The row is the button's tag.
    void moveUpAction(ZQObjectButton *sender);
    void moveDownAction(ZQObjectButton *sender);
    virtual void finishAction() = 0;
    // The first call with true shows "完成"; later calls change nothing.
    void setFinishEnable(bool enable);
    bool finishEnable() const { return _finishEnable; }
    // The loaded rows stand in another order than they came in, and "完成" has not sent it.
    [[nodiscard]] bool hasUnsentOrder();

    // The back arrow: with an unsent order, "是否放弃编辑？" first.
    void onBack(QObject *sender) override;
    // Runs `proceed` at once, or, with an unsent order, once "放弃编辑" answers "是否放弃编辑？".
    // For whatever reloads the list (and so drops the order) as well as for leaving it.
    void askBeforeDroppingOrder(std::function<void()> proceed);

    // Every move sends the order (`finishAction`) at once; nothing is ever left unsent.
    bool savesEachMove() const { return _savesEachMove; }

protected:
    explicit ReorderableListViewController(QObject *parent = nullptr);
    void setSavesEachMove(bool on) { _savesEachMove = on; }
    // The loaded rows, made editable in place.
    sys::ArrayPtr editableRows();
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void moveRow(qint64 from, qint64 to);
    // The swipe back would drop an unsent order as silently: it waits while one is pending.
    void holdSwipeBack(bool hold);

    bool _finishEnable = false;
    bool _savesEachMove = false;
    // The list moved in and its rows as they came, taken at its first move.
    sys::ArrayPtr _movedList;
    QList<sys::Value> _orderBefore;
    bool _swipeHeld = false;
};
