/*
 * Serves a list screen that owns one lazily made table and one of two pull-to-refresh styles. The
 * table is placed when the view loads, and the refresh style is attached at each appearance
 * according to the flag held at that moment. A pull in either style ends up in needStartRefresh,
 * and refreshFinish stops the look of the style in use.
 */
#include "framework/ZQTableViewController.h"

#include "ui/RefreshView.h"
#include "ui/layout/LayoutConstraint.h"

ZQTableViewController::ZQTableViewController(QObject *parent) : BaseViewController(parent) { }

ZQTableViewController::~ZQTableViewController()
{
    // The table is tracked weakly and may already be gone. Its links are cleared only while they
    // still point here, so a data source or delegate set by someone else survives this screen.
    if (_tableView) {
        if (_tableView->dataSource() == this)
            _tableView->setDataSource(nullptr);
        if (_tableView->delegate() == this)
            _tableView->setDelegate(nullptr);
    }
    if (_refreshControl)
        _refreshControl->setDelegate(nullptr);
}

ui::TableView *ZQTableViewController::tableView()
{
    if (!_tableView) {
        // Before the view is loaded the frame stays empty; viewDidLoad then replaces it with the
        // view's bounds.
        const ui::Rect frame = isViewLoaded() ? view()->bounds() : ui::Rect();
        _tableView = new ui::TableView(frame, ui::TableView::Style::Plain);
        _tableView->setBackgroundColor(ui::Color::clear());
        _tableView->setDataSource(this);
        _tableView->setDelegate(this);
    }
    return _tableView;
}

ui::DropRefreshControl *ZQTableViewController::refreshControl()
{
    if (!_refreshControl) {
        _refreshControl = new ui::DropRefreshControl(tableView());
        _refreshControl->setTopInset(0);
        _refreshControl->setVanishesOnPullBack(true);
        _refreshControl->setBodyColor(ui::Color::gray());
        _refreshControl->setSkinColor(ui::Color::gray());
        _refreshControl->setShadowColor(ui::Color::gray());
        _refreshControl->setOutlineWidth(1);
        _refreshControl->setShadowBlur(4);
        _refreshControl->setDelegate(this);
    }
    return _refreshControl;
}

void ZQTableViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ui::TableView *table = tableView();
    // A derived screen that placed the table itself keeps its placement.
    if (table->superview())
        return;
    if (table->frame().isEmpty())
        table->setFrame(view()->bounds());
    view()->addSubview(table);
    ui::View *root = view();
    table->makeConstraints([root](ui::layout::ConstraintMaker &m) { m.edges().equalTo(root); });
}

void ZQTableViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    if (_usesHeaderRefresh) {
        // One header per table: later appearances only replace its callback.
        QPointer<ZQTableViewController> weakSelf(this);
        // The header keeps this callback, so it holds the screen weakly and does nothing once the
        // screen is gone.
        auto action = [weakSelf] {
            if (weakSelf)
                weakSelf->needStartRefresh();
        };
        if (_header)
            _header->setRefreshingAction(this, action);
        else
            _header = ui::RefreshHeader::attach(tableView(), this, action);
    } else {
        tableView()->addSubview(refreshControl());
    }
}

void ZQTableViewController::refreshFinish()
{
    if (_usesHeaderRefresh) {
        // The header exists only after the first appearance; a load that finishes earlier has
        // nothing to end.
        if (_header)
            _header->endRefreshing();
    } else if (_refreshControl) {
        _refreshControl->endRefreshing();
    }
}

int ZQTableViewController::numberOfRowsInSection(ui::TableView *, int)
{
    // With zero rows the null cell below is not asked for; a derived screen that returns rows has
    // to override both.
    return 0;
}

ui::TableViewCell *ZQTableViewController::cellForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return nullptr;
}

void ZQTableViewController::scrollViewDidScroll(ui::ScrollView *scroll)
{
    // Tests the field instead of calling refreshControl(), which would create the drop control
    // merely because a list in header style was scrolled.
    if (_refreshControl)
        _refreshControl->scrollViewDidScroll(scroll);
}

void ZQTableViewController::scrollViewDidEndDragging(ui::ScrollView *scroll, bool)
{
    if (_refreshControl)
        _refreshControl->scrollViewDidEndDragging(scroll);
}

void ZQTableViewController::dropRefreshControlDidStartRefresh(ui::DropRefreshControl *control)
{
    needStartRefresh();
    control->endRefreshing();
}
