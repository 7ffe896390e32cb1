/*
 * Shows an SMS account's balance and its paged history in one table. Appearing, pulling down or a
 * successful change of the notice switch leads to reloadData(), which resets the page to 1; the
 * footer calls loadData(), which keeps the page the last answer gave. Both end in
 * networkRequtestRecordList(), whose answer recordsArrived() spreads over the header, the page
 * number and the rows. The row callbacks read _dataArray, so it must be updated before the table
 * is reloaded.
 */
#include "wallet/ZQSMSServiceViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQDiscoverSMSNewStore.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/QMErrorView.h"
#include "framework/UIColorQMConstant.h"
#include "sys/Dispatch.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "wallet/ZQSMSHeaderView.h"
#include "wallet/ZQSMSPayViewController.h"
#include "wallet/ZQSMSServiceCell.h"

#include <cmath>

ZQSMSServiceViewController::ZQSMSServiceViewController(QObject *parent) : BaseViewController(parent)
{ }

ZQSMSServiceViewController::~ZQSMSServiceViewController() = default;

double ZQSMSServiceViewController::tableHeaderHeight()
{
    return ZQSMSHeaderView::viewHeight() + kSectionGap + kSectionTitleHeight;
}

void ZQSMSServiceViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setRightButton([this](QObject *) { helpAction(); }, QStringLiteral("ic_help"));
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());

    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _tableView->registerClass<ZQSMSServiceCell>(ZQSMSServiceCell::kIdentifier);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // makeTableHeader() also creates _headerView, so it has to run before the setModel() call
    // below.
    _tableView->setTableHeaderView(makeTableHeader());
    // No separator lines below the last row.
    _tableView->setTableFooterView(new ui::View(ui::Rect()));
    _refreshHeader = ui::RefreshHeader::attach(_tableView, this, [this] { reloadData(); });
    _refreshFooter = ui::RefreshFooter::attach(_tableView, this, [this] { loadData(); });
    // Hidden until an answer reports hasMore, so no further page can be pulled before the first
    // one is in.
    _refreshFooter->setHidden(true);

    setTitle(kTitle);
    _page = 1;
    _headerView->setModel(nullptr);
    ZQDiscoverSMSNewStore::shareInstance()->setShow(true);
}

ui::View *ZQSMSServiceViewController::makeTableHeader()
{
    const double width = view()->bounds().width();
    _tableHeader = new ui::View(ui::Rect(0, 0, width, tableHeaderHeight()));
    _tableHeader->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _headerView = new ZQSMSHeaderView(_tableHeader);
    // The header view keeps these callbacks, so they hold a weak pointer and do nothing once the
    // controller is gone.
    QPointer<ZQSMSServiceViewController> self(this);
    _headerView->setPayCallback([self] {
        if (self)
            self->payAction();
    });
    _headerView->setSwitchCallback([self](bool open) {
        if (self)
            self->networkRequestMessageOpen(open);
    });
    _sectionStrip = new ui::View(ui::Rect(), _tableHeader);
    _sectionStrip->setBackgroundColor(ui::Color::whiteColor());
    _sectionTitle = new ui::Label(ui::Rect(), _sectionStrip);
    _sectionTitle->setText(kSectionTitle);
    _sectionTitle->setFont(ui::Font::system(16));
    _sectionTitle->setTextColor(UIColorQMConstant::zq_gray_600());
    _sectionTitle->setBackgroundColor(ui::Color::whiteColor());
    _sectionLine = new ui::View(ui::Rect(), _tableHeader);
    _sectionLine->setBackgroundColor(UIColorQMConstant::zq_gray_300());
    return _tableHeader;
}

void ZQSMSServiceViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    reloadData();
}

void ZQSMSServiceViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // There is nothing to place until viewDidLoad() has built the table; the other views here are
    // made in the same pass, so this one check covers them.
    if (!_tableView)
        return;
    _tableView->setFrame(view()->bounds());
    const double width = view()->bounds().width();
    if (_tableHeader->width() != width) {
        _tableHeader->setFrame(ui::Rect(0, 0, width, tableHeaderHeight()));
        _tableView->setTableHeaderView(_tableHeader);
    }
    _headerView->setFrame(ui::Rect(0, 0, width, ZQSMSHeaderView::viewHeight()));
    const double stripTop = ZQSMSHeaderView::viewHeight() + kSectionGap;
    _sectionStrip->setFrame(ui::Rect(0, stripTop, width, kSectionTitleHeight));
    _sectionTitle->setFrame(ui::Rect(15, 0, width - 15, kSectionTitleHeight));
    // The line covers the strip's last half point: with a header view 100 high, the strip runs
    // from 110 to 150 and the line from 149.5 to 150.
    _sectionLine->setFrame(ui::Rect(15, stripTop + kSectionTitleHeight - 0.5, width - 15, 0.5));
}

void ZQSMSServiceViewController::reloadData()
{
    _page = 1;
    if (_refreshFooter)
        _refreshFooter->setHidden(true);
    loadData();
}

void ZQSMSServiceViewController::loadData()
{
    networkRequtestRecordList();
}

void ZQSMSServiceViewController::networkRequtestRecordList()
{
    // _page comes from the server's nextPage, so it may be 0 or less; loading then starts over.
    // reloadData() sets the page to 1 before coming back here, so this recurses at most once.
    if (_page <= 0) {
        reloadData();
        return;
    }
    if (_dataArray.isEmpty())
        ProgressHUDSimple::showLoading(QString(), view());
    // The rows shown stay until an answer replaces them: a failed reload keeps the history
    // and the balance on screen.
    const qint64 requested = _page;
    // Each request takes a new number and both answers compare it: if request 4 is out when a
    // reload sends 5, the answer to 4 is ignored, so an old page can't be appended to the fresh
    // list or move _page.
    const quint64 request = ++_recordRequest;
    APIInstitutionWrapper::messageRecordsWithPage(
        requested,
        [this, requested, request](const HTTPRequestPtr &, const sys::Value &data) {
            if (request == _recordRequest)
                recordsArrived(requested, data);
        },
        [this, request](const HTTPRequestPtr &, const sys::Error &error) {
            if (request != _recordRequest)
                return;
            ProgressHUDSimple::showMessageThenHide(NSErrorAPIResponse::reason(error), view(), this);
            // After the pull's own handling of this turn, as the refresh controls expect.
            sys::dispatchMain(this, [this] { endRefreshing(); });
            whetherShowEmptyView();
        },
        this);
}

void ZQSMSServiceViewController::recordsArrived(qint64 requestedPage, const sys::Value &data)
{
    ProgressHUDSimple::closeLoadingView(view());
    endRefreshing();
    _infoModel = ZQSMSServiceInfoModel::fromJSON(data["info"]);
    _headerView->setModel(_infoModel);
    const sys::Value pager = data["pager"];
    // The next footer pull asks for this page. Since it is overwritten here, the choice between
    // replacing and appending below has to use requestedPage instead.
    _page = pager["nextPage"].toInt();
    _refreshFooter->setHidden(!pager["hasMore"].toBool());
    // A missing or malformed list counts as empty: on page 1 it clears the rows, on later pages it
    // adds nothing.
    const QList<ZQSMSServiceModelPtr> records
        = ZQSMSServiceModel::listFromJSON(data["list"]).value_or(QList<ZQSMSServiceModelPtr>());
    if (requestedPage == 1)
        _dataArray = records;
    else
        _dataArray.append(records);
    _tableView->reloadData();
    whetherShowEmptyView();
}

void ZQSMSServiceViewController::endRefreshing()
{
    if (_refreshHeader)
        _refreshHeader->endRefreshing();
    if (_refreshFooter)
        _refreshFooter->endRefreshing();
}

void ZQSMSServiceViewController::networkRequestMessageOpen(bool open)
{
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::messageSwitchStatus(
        open,
        [this](const HTTPRequestPtr &, const sys::Value &) {
            ProgressHUDSimple::closeLoadingView(view());
            reloadData();
        },
        [this, open](const HTTPRequestPtr &, const sys::Error &error) {
            // The switch has already moved when the request goes out, so a failure puts it back: a
            // failed turn-on sets it off.
            _headerView->switcher()->setOn(!open);
            ProgressHUDSimple::showMessageThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void ZQSMSServiceViewController::whetherShowEmptyView()
{
    if (!_dataArray.isEmpty()) {
        QMErrorView::removeErrorViewFromView(view());
        return;
    }
    QPointer<ZQSMSServiceViewController> self(this);
    // The top inset keeps the error view below the table header, so the top-up button and the
    // switch stay in view with no rows.
    QMErrorView::showErrorViewInView(view(),
        ui::EdgeInsets{topLayoutGuide() + tableHeaderHeight(), 0, 0, 0}, ui::Image(), kEmptyText,
        [self](QMErrorView *) {
            if (self)
                self->reloadData();
        });
}

void ZQSMSServiceViewController::helpAction()
{
    ZQSMSPayViewController::pushHelpPage(navigationController());
}

void ZQSMSServiceViewController::payAction()
{
    if (!navigationController())
        return;
    auto *purchase = new ZQSMSPayViewController;
    if (_infoModel)
        purchase->setUnitPirce(_infoModel->unitPrice);
    navigationController()->pushViewController(purchase, true);
}

int ZQSMSServiceViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_dataArray.size());
}

ui::TableViewCell *ZQSMSServiceViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // A plain cell stands in for a row outside the list, so a stale index can't read past the end.
    if (ip.row < 0 || ip.row >= _dataArray.size())
        return new ui::TableViewCell;
    auto *cell = static_cast<ZQSMSServiceCell *>(
        table->dequeueReusableCell(ZQSMSServiceCell::kIdentifier, ip));
    cell->setModel(_dataArray.at(ip.row));
    return cell;
}

double ZQSMSServiceViewController::heightForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (table->width() <= 0 || ip.row < 0 || ip.row >= _dataArray.size())
        return 0;
    const ZQSMSServiceModelPtr record = _dataArray.at(ip.row);
    // Measured on a cell filled with this row's record, because the height depends on it: a
    // finished sending task ends at its status column, other rows at the time label.
    const double fitted = table->heightForCellWithIdentifier(
        ZQSMSServiceCell::kIdentifier, [record](ui::TableViewCell *cell) {
            static_cast<ZQSMSServiceCell *>(cell)->setModel(record);
        });
    // On whole physical pixels, so every row's separator line falls on one; then one pixel
    // more for that line.
    const double scale = ui::Screen::scale();
    // At scale 2 a fitted height of 60.3 is 120.6 pixels, rounded up to 121, plus 1 for the line:
    // 122 pixels, or 61 points.
    return (std::ceil(fitted * scale) + 1) / scale;
}
