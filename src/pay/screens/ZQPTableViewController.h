// The module's base table screen: one keyboard-aware table filling the screen, this screen its
// data source and delegate.
#pragma once

#include "pay/screens/ZQPBaseViewController.h"
#include "ui/TableView.h"

#include <QPointer>

class ZQPKeyboardTableView;

class ZQPTableViewController : public ZQPBaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
    Q_OBJECT
public:
    explicit ZQPTableViewController(QObject *parent = nullptr);
    explicit ZQPTableViewController(ui::TableView::Style style, QObject *parent = nullptr);
    ~ZQPTableViewController() override;

    // Made on first read over the screen's bounds, clear, with this screen as its data source
    // and delegate.
    ZQPKeyboardTableView *tableView();
    ui::TableView::Style zqpStyle() const { return _zqpStyle; }

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    // A table already placed elsewhere by a screen stays where it is.
    void viewDidLoad() override;

private:
    ui::TableView::Style _zqpStyle = ui::TableView::Style::Plain;
    // Weak: the table goes with the screen's view, which a container may delete first.
    QPointer<ZQPKeyboardTableView> _tableView;
};
