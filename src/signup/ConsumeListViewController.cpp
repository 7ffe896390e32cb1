/*
 * Runs a list screen whose rows come from a subclass through requestRows. Each appearance begins
 * the header's refresh unless it is already running, and needStartRefresh then asks for the rows
 * under a loading HUD. A success passes through showRows, which stores the array, picks the
 * table's background and reloads; a failure leaves the stored rows as they were and shows the
 * reason. The section and row counts are read from that same array, so it has to be replaced
 * before reloadData runs. A help bar below the table toggles a bubble that reports its dismissal
 * back here.
 */
#include "signup/ConsumeListViewController.h"

#include "api/NSErrorAPIResponse.h"
#include "framework/ProgressHUDSimple.h"
#include "signup/LessonsNodataCell.h"
#include "signup/ZQPopTipView.h"
#include "sys/Logger.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/RefreshView.h"

namespace {
const char *const kConsumeListLog = "consume";
}  // namespace

ConsumeListViewController::ConsumeListViewController(QObject *parent)
    : ZQTableViewController(parent)
{ }

// The bubble keeps this screen as its delegate and may outlive it, so the link is cut before the
// object goes; a later dismissal would otherwise call into a destroyed screen.
ConsumeListViewController::~ConsumeListViewController()
{
    if (_tipView)
        _tipView->setDelegate(nullptr);
}

// With three rows, indexes 0 to 2 give a row, while -1 and 3 give an empty value, as does any
// index before the first successful load.
sys::Value ConsumeListViewController::rowAt(int index) const
{
    if (!_rows || index < 0 || index >= _rows->count())
        return sys::Value();
    return _rows->at(index);
}

void ConsumeListViewController::viewDidLoad()
{
    // Asked for before the base viewDidLoad runs; viewDidAppear depends on the header to start a
    // load and does nothing without one.
    setUsesHeaderRefresh(true);
    // The table ends above the help bar, so the bar never covers the last row: it is placed
    // here rather than pinned to the whole view.
    ui::TableView *table = tableView();
    view()->addSubview(table);
    ZQTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    table->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    table->setTableFooterView(new ui::View(ui::Rect()));

    _helpBar = new ui::Button(ui::Button::Type::Custom, view());
    _helpBar->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    _helpBar->setTitle(kHelpTitle);
    _helpBar->titleLabel()->setFont(ui::Font::system(14));
    _helpBar->setTitleColor(ui::Color::rgb(109, 109, 109));
    QPointer<ConsumeListViewController> self(this);
    _helpBar->addTarget(
        this,
        [self](ui::Control *sender) {
            if (self)
                self->onTapHelp(sender);
        },
        ui::Control::kTouchUpInside);
}

void ConsumeListViewController::viewDidLayoutSubviews()
{
    ZQTableViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    // A view 600 points high gives the table 556 and puts the bar at 556. Below 44 points the top
    // stays at 0, so the table's height never turns negative.
    const double barTop = std::max(0.0, bounds.height() - kHelpBarHeight);
    tableView()->setFrame(ui::Rect(0, 0, bounds.width(), barTop));
    if (_helpBar)
        _helpBar->setFrame(ui::Rect(0, barTop, bounds.width(), kHelpBarHeight));
}

void ConsumeListViewController::viewDidAppear(bool animated)
{
    ZQTableViewController::viewDidAppear(animated);
    // Every appearance loads anew: a return from the next step shows what it changed.
    if (ui::RefreshHeader *header = refreshHeader(); header && !header->isRefreshing())
        header->beginRefreshing();
}

void ConsumeListViewController::needStartRefresh()
{
    // The HUD pointer is cleared by either answer, so a call made while a load is still running
    // reuses the HUD on screen instead of stacking a second one.
    if (!_loading)
        _loading = ProgressHUDSimple::showAnimateLoading(QString(), view());
    QPointer<ConsumeListViewController> self(this);
    requestRows(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            if (self->_loading)
                self->_loading->hide(true);
            self->_loading = nullptr;
            self->refreshFinish();
            // The transport drops an empty list, so a missing one is an empty one.
            const sys::ArrayPtr list = data["list"].array();
            self->showRows(list ? list : sys::Array::create());
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (!self)
                return;
            // _rows is not touched here: a failed reload keeps the previous list on screen, and a
            // failed first load leaves the table without a section.
            self->refreshFinish();
            const QString reason = NSErrorAPIResponse::reason(error);
            if (self->_loading)
                ProgressHUDSimple::showErrorThenHide(self->_loading, reason, self);
            else
                ProgressHUDSimple::showErrorThenHide(reason, self->view(), self);
            // The HUD now shows the reason and hides by itself, so it is let go here and the next
            // load makes its own.
            self->_loading = nullptr;
            sys::logError(kConsumeListLog, self->failureLogFormat(), error.message);
        });
}

// Needs a non-null array, which the success handler guarantees by putting an empty one in place of
// a missing list.
void ConsumeListViewController::showRows(const sys::ArrayPtr &rows)
{
    _rows = rows;
    ui::TableView *table = tableView();
    if (_rows->count()) {
        // Takes away the empty notice that an earlier load may have left behind the rows.
        table->setBackgroundView(nullptr);
    } else {
        auto *empty = new LessonsNodataCell();
        empty->infoLableView()->setText(emptyText());
        empty->button()->removeFromSuperview();
        table->setBackgroundView(empty);
    }
    table->reloadData();
}

int ConsumeListViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return _rows && _rows->count() ? 1 : 0;
}

int ConsumeListViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return _rows ? int(_rows->count()) : 0;
}

void ConsumeListViewController::onTapHelp(QObject *sender)
{
    // A sender that is not a view gives null here, and the bubble then points at the help bar.
    auto *anchor = qobject_cast<ui::View *>(sender);
    // The lists' bubble is smaller than the QR screen's: 13-point text and a 4-point pointer.
    ZQPopTipView::toggleConsumptionHelp(
        _tipView, anchor ? anchor : _helpBar.data(), view(), this, [](ZQPopTipView *tip) {
            tip->setTextFont(ui::Font::system(kTipFontSize));
            tip->setPointerSize(kTipPointerSize);
        });
}

void ConsumeListViewController::popTipViewWasDismissedByUser(PopTipView *tip)
{
    // Closed by a tap, the bubble has left the page, which no longer frees it.
    if (tip)
        tip->deleteLater();
    _tipView = nullptr;
}
