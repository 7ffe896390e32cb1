/*
 * Shows a pop-up list of titles by fading a bubble and the table inside it in over a dimming view.
 * The constructor builds them invisible and adds the dimming view first, so that the list lies
 * above it. show() fades the list in; dismiss() fades it out, then detaches both views and
 * schedules the deletion. Titles reach the cells through the table's data source calls, while
 * picks and touches on the dimming view leave through the two blocks.
 */
#include "kit/MyAttentionPopView.h"

#include "kit/AttentionPopViewTableViewCell.h"
#include "kit/popPopView.h"

#include "ui/Animation.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

MyAttentionPopView::MyAttentionPopView(ui::ViewController *target, const ui::Rect &frame)
    : ui::View(frame), _initFrame(frame)
{
    _dimming = new ui::View(ui::Screen::bounds());
    _dimming->setBackgroundColor(ui::Color::black().withAlpha(0.3));
    _dimming->setHidden(true);
    auto *tap = new ui::TapGesture(_dimming);
    // No action is attached to the tap here: the delegate question shouldReceiveTouch() is what
    // reports the touch.
    tap->setDelegate(this);
    _dimming->addGestureRecognizer(tap);

    _bubble = new popPopView(ui::Rect(0, 0, frame.width(), frame.height()), this);
    _bubble->setDistance(frame.width() / 2);
    _bubble->setOrient(2);
    _bubble->drawImage();
    _bubble->setAlpha(0);

    // Inset by 0.5 at the sides and bottom, with 10 left free at the top: a frame 200 high gives a
    // table from 10 to 199.5.
    _tableView = new ui::TableView(ui::Rect(0.5, 10, frame.width() - 1, frame.height() - 10.5),
        ui::TableView::Style::Plain, _bubble);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setAlpha(0);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _tableView->reloadData();
    // There are no titles yet, so this only records row 0; setDataArray() reloads the table
    // without selecting anything.
    setSelectRow(0);

    ui::View *host = nullptr;
    if (target)
        host = target->navigationController() ? target->navigationController()->view()
                                              : target->view();
    if (host) {
        host->addSubview(_dimming);
        host->addSubview(this);
    }
}

MyAttentionPopView::~MyAttentionPopView()
{
    // The table is a descendant of this view and is destroyed after this body, so it must not call
    // back by then.
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
    // The dimming view belongs to this list wherever it was put.
    delete _dimming.data();
}

void MyAttentionPopView::setDataArray(const QStringList &titles)
{
    _dataArray = titles;
    _tableView->reloadData();
}

void MyAttentionPopView::setSelectRow(int row)
{
    _selectRow = row;
    // The row is recorded even when the table does not have it; only an existing row is selected
    // in the table.
    if (row >= 0 && row < _tableView->numberOfRowsInSection(0))
        _tableView->selectRowAtIndexPath(
            ui::IndexPath::forRow(row, 0), true, ui::TableView::ScrollPosition::None);
}

void MyAttentionPopView::show()
{
    if (_dimming)
        _dimming->setHidden(false);
    ui::animate(this, 0.25, [this] {
        _bubble->setAlpha(1);
        _tableView->setAlpha(1);
    });
}

void MyAttentionPopView::dismiss()
{
    ui::animate(
        this, 0.25,
        [this] {
            _bubble->setAlpha(0);
            _tableView->setAlpha(0);
        },
        [this](bool) {
            // Runs after the fade, so both views stay in place while it plays. The dimming view is
            // a sibling, not a child, and has to be detached separately.
            if (_dimming)
                _dimming->removeFromSuperview();
            removeFromSuperview();
            deleteLater();
        });
}

int MyAttentionPopView::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_dataArray.size());
}

ui::TableViewCell *MyAttentionPopView::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = static_cast<AttentionPopViewTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new AttentionPopViewTableViewCell(kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->setTitle(_dataArray.value(ip.row));
    return cell;
}

void MyAttentionPopView::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    _selectRow = ip.row;
    QString title = _dataArray.value(ip.row);
    // "Orders(12)" is handed on as "Orders"; a title without "(" goes out whole.
    if (const qsizetype cut = title.indexOf(QLatin1Char('(')); cut >= 0)
        title = title.left(cut);
    if (_block)
        _block(ip, title);
}

bool MyAttentionPopView::shouldReceiveTouch(ui::GestureRecognizer *, const ui::Touch &)
{
    // Called as the touch arrives, before the gesture is recognized.
    if (_touchWindowBlock)
        _touchWindowBlock();
    return true;
}
