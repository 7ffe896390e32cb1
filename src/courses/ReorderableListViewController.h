// The base of the course lists reordered with up/down buttons (the categories and the
// recommended courses): a move swaps the row with its neighbour in the loaded list only, and
// the first move shows "完成", which sends the whole order in the screen's own way.
#pragma once

#include "framework/ZQListDataViewController.h"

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

protected:
    explicit ReorderableListViewController(QObject *parent = nullptr);

private:
    void moveRow(qint64 from, qint64 to);

    bool _finishEnable = false;
};
