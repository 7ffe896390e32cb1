/*
 * Makes its table on first demand and stretches it over the root view when the screen loads.
 * Loading goes through tableView() too, so it works whether or not a subclass has read the table
 * before.
 */
#include "pay/screens/ZQPTableViewController.h"

#include "pay/screens/ZQPKeyboardTableView.h"

ZQPTableViewController::ZQPTableViewController(QObject *parent) : ZQPBaseViewController(parent) { }

ZQPTableViewController::ZQPTableViewController(ui::TableView::Style style, QObject *parent)
    : ZQPBaseViewController(parent), _zqpStyle(style)
{ }

ZQPTableViewController::~ZQPTableViewController()
{
    // The table may outlive this screen for a moment (its view is deleted after the screen).
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
}

ZQPKeyboardTableView *ZQPTableViewController::tableView()
{
    // The weak pointer turns null when the table is deleted, so a later read builds a new one,
    // wired up again.
    if (!_tableView) {
        _tableView = new ZQPKeyboardTableView(view()->bounds(), _zqpStyle);
        _tableView->setBackgroundColor(ui::Color::clear());
        _tableView->setDelegate(this);
        _tableView->setDataSource(this);
    }
    return _tableView;
}

int ZQPTableViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    Q_UNUSED(section);
    return 0;
}

// A null cell fits only the zero rows answered above; a subclass that reports rows overrides both.
ui::TableViewCell *ZQPTableViewController::cellForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    Q_UNUSED(ip);
    return nullptr;
}

void ZQPTableViewController::viewDidLoad()
{
    ZQPBaseViewController::viewDidLoad();
    ZQPKeyboardTableView *table = tableView();
    if (table->superview())
        return;
    ui::View *root = view();
    root->addSubview(table);
    table->makeConstraints([root](ui::layout::ConstraintMaker &m) { m.edges().equalTo(root); });
}
