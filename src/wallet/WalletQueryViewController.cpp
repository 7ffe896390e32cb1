/*
 * Connects the records table, the tab control and the filter bar to one view model. Choosing a tab
 * or changing the filter writes the new values into the view model and then starts the pull-down
 * header, whose callback requests page 1; the footer's callback requests the page after the
 * current one. Answers come back as view model signals that redraw the table and the sum, show an
 * error, or just end the indicators. setUpView builds the parts in a fixed order: layout needs the
 * table and the filter, and the first refresh needs the signals connected.
 */
#include "wallet/WalletQueryViewController.h"

#include "wallet/SelectContactViewController.h"
#include "wallet/SelectDateViewController.h"
#include "wallet/WalletQueryTableViewCell.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBorders.h"
#include "kit/ZQSegmentedControl.h"

#include "api/NSErrorAPIResponse.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/RefreshView.h"

namespace {
const ui::Color kWalletQueryIncomeTitle = ui::Color::rgb(109, 109, 109);
const ui::Color kWalletQueryHeaderLines = ui::Color::rgb(247, 247, 250);
constexpr double kRecordsSide = 15;
constexpr double kRecordsTitleWidth = 65;
constexpr double kRecordsSegmentWidth = 200;
}  // namespace

WalletQueryViewController::WalletQueryViewController(QObject *parent)
    : BaseViewController(parent), _viewModel(new WalletQueryViewModel(this))
{
    setHidesBottomBarWhenPushed(true);
}

WalletQueryViewController::~WalletQueryViewController()
{
    // The indicators may still be running when the screen goes; if the view never loaded, both
    // pointers are null and this does nothing.
    stopRefreshing();
}

// The filter bar exists only once setUpView has run; until then this and the getters below answer
// null or an empty string.
ui::Button *WalletQueryViewController::teacherBtn() const
{
    return _filter ? _filter->teacherBtn() : nullptr;
}

ui::Button *WalletQueryViewController::dateBtn() const
{
    return _filter ? _filter->dateBtn() : nullptr;
}

SelectContactViewController *WalletQueryViewController::vcTeacher() const
{
    return _filter ? _filter->vcTeacher() : nullptr;
}

SelectDateViewController *WalletQueryViewController::vcDate() const
{
    return _filter ? _filter->vcDate() : nullptr;
}

QString WalletQueryViewController::teacherId() const
{
    return _filter ? _filter->teacherId() : QString("");
}

QString WalletQueryViewController::beginDate() const
{
    return _filter ? _filter->beginDate() : QString("");
}

QString WalletQueryViewController::endDate() const
{
    return _filter ? _filter->endDate() : QString("");
}

void WalletQueryViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setUpView();
}

void WalletQueryViewController::setUpView()
{
    setBackArrow();
    view()->setBackgroundColor(ui::Color::whiteColor());
    _segmentControl
        = new ZQSegmentedControl(ui::Rect(0, 0, kRecordsSegmentWidth, ZQSegmentedControl::kHeight),
            {kTradeTitle, kBalanceTitle}, nullptr);
    _segmentControl->setBackgroundColor(ui::Color::whiteColor());
    _segmentControl->setTintColor(UIColorQMConstant::zq_gray_500());
    _segmentControl->setBorderColor(UIColorQMConstant::zq_gray_500());
    // Index 0 matches the view model's initial kTradeQuery. It is selected before the target is
    // added, so the setup itself does not go through segmentControlChanged.
    _segmentControl->setSelectedSegmentIndex(0);
    _segmentControl->addTarget(
        this, [this](ui::Control *) { segmentControlChanged(); }, ui::Control::kValueChanged);
    navigationItem()->setTitleView(_segmentControl);

    _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setBackgroundColor(ui::Color::whiteColor());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // The factory makes the cell type that cellForRowAtIndexPath casts to without a check, so the
    // two must change together.
    _tableView->registerCell(WalletQueryTableViewCell::kIdentifier, [] {
        auto *cell = new WalletQueryTableViewCell();
        cell->setBackgroundView(new ui::View());
        cell->setBackgroundColor(ui::Color::whiteColor());
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return static_cast<ui::TableViewCell *>(cell);
    });
    RecordFilterController::Style style;
    style.normal = UIColorQMConstant::zq_gray_500();
    style.highlight = UIColorQMConstant::zq_orange();
    _filter = new RecordFilterController(this, style);
    // The callbacks hold a guarded pointer, so one that fires after the screen is destroyed does
    // nothing.
    QPointer<WalletQueryViewController> self(this);
    _filter->setFilterChanged(
        [self](const QString &teacherId, const QString &begin, const QString &end) {
            if (!self)
                return;
            // Text that is no number, the empty string included, converts to 0, and the view model
            // then leaves the teacher out of the query.
            self->_viewModel->setTeacher_id(teacherId.toLongLong());
            self->_viewModel->setStart_time(begin);
            self->_viewModel->setEnd_time(end);
            // Refreshing comes after all three values are set, so the request carries the complete
            // new filter.
            if (self->_header)
                self->_header->beginRefreshing();
        });
    // The table was created with an empty rectangle. Laying out here gives it its width, which
    // makeTableHeader reads next.
    viewDidLayoutSubviews();
    makeTableHeader();

    // Connected before the first refresh below, so that its answer finds the handlers in place.
    bindViewModel();
    _header = ui::RefreshHeader::attach(_tableView, this, [self] {
        if (self)
            self->_viewModel->refreshQueryData();
    });
    _footer = ui::RefreshFooter::attach(_tableView, this, [self] {
        if (self)
            self->_viewModel->loadMoreQueryData();
    });
    // Stays hidden until an answer reports further pages; handleDataToUpdateView decides that each
    // time.
    _footer->setHidden(true);
    _header->beginRefreshing();
}

void WalletQueryViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // A layout pass can come before setUpView has made the filter. The table is created earlier
    // than the filter, so past this check both exist.
    if (!_filter)
        return;
    const ui::Rect bounds = view()->bounds();
    _filter->layoutBar(bounds.width());
    _tableView->setFrame(ui::Rect(0, RecordFilterController::kBarHeight, bounds.width(),
        std::max(0.0, bounds.height() - RecordFilterController::kBarHeight)));
}

void WalletQueryViewController::makeTableHeader()
{
    const double width = _tableView->width();
    _tableHeaderView = new ui::View(ui::Rect(0, 0, width, kHeaderHeight));
    _tableHeaderView->setBackgroundColor(ui::Color::whiteColor());
    auto *title = new ui::Label(
        ui::Rect(kRecordsSide, 0, kRecordsTitleWidth, kHeaderHeight), _tableHeaderView);
    title->setFont(ui::Font::system(15));
    title->setTextColor(kWalletQueryIncomeTitle);
    title->setText(kIncomeTitle);
    // The value starts right after the title and ends one side margin before the edge: for a width
    // of 375 it starts at 80 and is 280 wide.
    const double valueX = kRecordsSide + kRecordsTitleWidth;
    _incomeLabel = new ui::Label(
        ui::Rect(valueX, 0, std::max(0.0, width - kRecordsSide - valueX), kHeaderHeight),
        _tableHeaderView);
    _incomeLabel->setFont(ui::Font::system(20));
    _incomeLabel->setAutoresizingMask(ui::View::kFlexibleWidth);
    UIViewBorders::addTopBorderWithHeight(_tableHeaderView, 1, kWalletQueryHeaderLines);
    UIViewBorders::addBottomBorderWithHeight(_tableHeaderView, 10, kWalletQueryHeaderLines);
    _tableView->setTableHeaderView(_tableHeaderView);
}

void WalletQueryViewController::bindViewModel()
{
    connect(_viewModel, &WalletQueryViewModel::dataChanged, this, [this] {
        // The signal also comes with null data, when an answer held no dictionary; the list on
        // screen then stays as it is.
        if (_viewModel->data())
            handleDataToUpdateView();
    });
    connect(_viewModel, &BaseViewModel::errorChanged, this, [this] {
        const std::optional<sys::Error> &error = _viewModel->error();
        // Each send clears the error before its request, so a change to no error must not show a
        // message.
        if (!error)
            return;
        stopRefreshing();
        ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(*error), view());
    });
    // Every answer ends the indicators, also a successful one without a data object, which
    // redraws nothing.
    connect(_viewModel, &BaseViewModel::requestStateChanged, this, [this](quint64 state) {
        if (state == BaseViewModel::kRequestEnded)
            stopRefreshing();
    });
}

// Can be called repeatedly for one answer, by the end of the request and again by the data or
// error handler; an indicator that is not running is left alone.
void WalletQueryViewController::stopRefreshing()
{
    if (_header && _header->isRefreshing())
        _header->endRefreshing();
    if (_footer && _footer->isRefreshing())
        _footer->endRefreshing();
}

// Runs after the view model has merged the page, so records() is the whole list so far and not
// just the latest page. The sum is replaced too, and becomes empty when the answer had none.
void WalletQueryViewController::handleDataToUpdateView()
{
    showNonRecordView(_viewModel->records().isEmpty());
    stopRefreshing();
    _tableView->reloadData();
    _incomeLabel->setText(_viewModel->sum());
    if (_footer)
        _footer->setHidden(!_viewModel->hasMore());
}

void WalletQueryViewController::showNonRecordView(bool show)
{
    // The previous label is removed first, so repeated empty answers never stack labels. Removal
    // takes it out of the tag lookup at once, while deleteLater leaves the deletion to the event
    // loop.
    if (ui::View *old = _tableView->viewWithTag(kNoRecordTag)) {
        old->removeFromSuperview();
        old->deleteLater();
    }
    if (!show)
        return;
    auto *label = new ui::Label();
    label->setFont(ui::Font::system(14));
    label->setTextColor(UIColorQMConstant::zq_gray_500());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(kNoRecordText);
    label->sizeToFit();
    label->setTag(kNoRecordTag);
    _tableView->addSubview(label);
    // Centring needs the final size, hence after sizeToFit. In a table of 320 by 400 the centre is
    // at 160, 200.
    label->setCenter(ui::Point(_tableView->width() / 2, _tableView->height() / 2));
}

// Needs the filter from setUpView: unlike the getters, this and the two button actions use it
// without a null check.
void WalletQueryViewController::showCustomDate(bool hide, const ui::Color &color)
{
    _filter->showCustomDate(hide, color);
}

void WalletQueryViewController::segmentControlChanged()
{
    // The segment index is used directly as the query type, so the order of the titles must match
    // kTradeQuery = 0 and kBalanceQuery = 1. The type is set before the refresh that sends it.
    _viewModel->setQueryType(quint64(_segmentControl->selectedSegmentIndex()));
    if (_header)
        _header->beginRefreshing();
}

void WalletQueryViewController::teacherBtnAction()
{
    _filter->teacherBtnAction();
}

void WalletQueryViewController::dateBtnAction()
{
    _filter->dateBtnAction();
}

int WalletQueryViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_viewModel->records().size());
}

ui::TableViewCell *WalletQueryViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = static_cast<WalletQueryTableViewCell *>(
        table->dequeueReusableCell(WalletQueryTableViewCell::kIdentifier, ip));
    // value() gives a null record for a row outside the list instead of failing, and the cell's
    // setData ignores null.
    const WalletRecordPtr record = _viewModel->records().value(ip.row);
    if (record)
        record->model = _viewModel->queryType();
    // The display mode must be set on the record before this call, because the cell fills its
    // labels here. Query types and display modes share the values 0 and 1.
    cell->setData(record);
    return cell;
}

double WalletQueryViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    return WalletQueryTableViewCell::cellHeightWithData(_viewModel->records().value(ip.row));
}

void WalletQueryViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
}
