// The base screen of a full-screen list refreshed by pulling it down: one plain table filling
// the view, served by the screen itself, with either the table's pull-down header or the
// drop-style control. Derived screens start their load in needStartRefresh and call
// refreshFinish when it ends.
#pragma once

#include "framework/BaseViewController.h"

#include "ui/DropRefreshControl.h"
#include "ui/TableView.h"

#include <QPointer>

namespace ui {
class RefreshHeader;
}

class ZQTableViewController : public BaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::DropRefreshControlDelegate {
    Q_OBJECT
public:
    explicit ZQTableViewController(QObject *parent = nullptr);
    ~ZQTableViewController() override;

    // Made on first use: the view's bounds (when the view is loaded), plain, clear, served by
    // this screen.
    ui::TableView *tableView();
    bool usesHeaderRefresh() const { return _usesHeaderRefresh; }
    // Set in viewDidLoad, before the screen first shows.
    void setUsesHeaderRefresh(bool on) { _usesHeaderRefresh = on; }

    // Called when the user's pull starts a refresh, in either style.
    virtual void needStartRefresh() { }
    // Ends the refreshing look of the style in use.
    void refreshFinish();

    // The drop-style control, made on first use inside the table.
    ui::DropRefreshControl *refreshControl();
    // The table's pull-down header once an appearance attached it.
    ui::RefreshHeader *refreshHeader() const { return _header; }

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void scrollViewDidScroll(ui::ScrollView *scroll) override;
    void scrollViewWillBeginDragging(ui::ScrollView *) override { }
    void scrollViewDidEndDragging(ui::ScrollView *scroll, bool decelerate) override;
    void dropRefreshControlDidStartRefresh(ui::DropRefreshControl *control) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QPointer<ui::TableView> _tableView;
    QPointer<ui::DropRefreshControl> _refreshControl;
    QPointer<ui::RefreshHeader> _header;
    bool _usesHeaderRefresh = false;
};
