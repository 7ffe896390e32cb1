#include "signup/ZQSeacherOrderListViewController.h"

#include "signup/ZQOrderDetailViewController.h"
#include "signup/ZQOrderListTableViewCell.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/NonResultView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQSeachHistoryViewController.h"
#include "shell/ZQNavigationController.h"
#include "sys/Error.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"

namespace {

constexpr double kOrderTabButtonHeight = 42;
constexpr double kOrderTabBarTop = 43;
constexpr double kOrderTabBarInset = 10;
constexpr double kOrderTabBarHeight = 2;
constexpr double kOrderSearchFontSize = 14;
// The platform's standard orange under the selected tab.
const ui::Color kOrderTabBarColor = ui::Color::rgb(255, 127, 0);

}  // namespace

ZQSeacherOrderListViewController::ZQSeacherOrderListViewController(QObject *parent)
    : BaseViewController(parent)
{
    _catagreyArrray = sys::Array::create();
    const std::pair<qint64, const char *> tabs[]
        = {{kAllStatuses, "全部"}, {0, "待付款"}, {1, "已付款"}, {3, "已关闭"}, {5, "退款"}};
    for (const auto &[id, value] : tabs)
        _catagreyArrray->append(sys::Dictionary::create({{"id", id}, {"value", value}}));
}

ZQSeacherOrderListViewController::~ZQSeacherOrderListViewController()
{
    // The bar lives on the navigation bar only while the screen shows.
    delete _searchBar.data();
}

void ZQSeacherOrderListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    setBackArrow();
    setUpSearchBar();
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    view()->addSubview(headerView());
    _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, view());
    _tableView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _tableView->registerCell(ZQOrderListTableViewCell::kReuseIdentifier,
        [] { return new ZQOrderListTableViewCell(ZQOrderListTableViewCell::kReuseIdentifier); });
    QPointer<ZQSeacherOrderListViewController> self(this);
    _refreshHeader = ui::RefreshHeader::attach(_tableView, this, [self] {
        if (!self)
            return;
        self->_nextPage = 1;
        self->requestServer(false);
    });
    _footer = ui::RefreshFooter::attach(_tableView, this, [self] {
        if (self)
            self->requestServer(false);
    });
    requestServer(true);
}

void ZQSeacherOrderListViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->width();
    headerView()->setFrame(ui::Rect(0, 0, w, kHeaderHeight));
    _tableView->setFrame(ui::Rect(0, kHeaderHeight, w, view()->height() - kHeaderHeight));
}

void ZQSeacherOrderListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (ui::NavigationController *nav = navigationController())
        nav->navigationBar()->addSubview(_searchBar);
}

void ZQSeacherOrderListViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (_searchBar)
        _searchBar->removeFromSuperview();
}

void ZQSeacherOrderListViewController::setUpSearchBar()
{
    ui::Rect frame(0, ui::NavigationBar::kStatusBarHeight, ui::Screen::size().width(),
        ui::NavigationBar::kBarHeight);
    if (ui::NavigationController *nav = navigationController()) {
        ui::NavigationBar *bar = nav->navigationBar();
        frame = ui::Rect(0, bar->statusBarInset(), bar->width(), ui::NavigationBar::kBarHeight);
    }
    _searchBar = new SearchBar(frame, ui::EdgeInsets{0, kSearchBarLeftInset, 0, 0});
    _searchBar->setBackgroundColor(ui::Color::clear());
    _searchBar->setPlaceholder(kPlaceholder);
    _searchBar->textField()->setFont(ui::Font::system(kOrderSearchFontSize));
    _searchBar->textField()->setTextColor(UIColorQMConstant::zq_gray_500());
    _searchBar->setClipsToBounds(false);
    _searchBar->setDelegate(this);
    _searchBar->setSearchType(_searchType);
}

ui::View *ZQSeacherOrderListViewController::headerView()
{
    if (_headerView)
        return _headerView;
    const double w = ui::Screen::size().width();
    _headerView = new ui::View(ui::Rect(0, 0, w, kHeaderHeight));
    _headerView->setBackgroundColor(ui::Color::whiteColor());
    const qsizetype count = _catagreyArrray->count();
    const double buttonWidth = w / double(count);
    for (qsizetype i = 0; i < count; ++i) {
        auto *button = new ui::Button(ui::Button::Type::Custom, _headerView);
        button->setFrame(ui::Rect(buttonWidth * double(i), 0, buttonWidth, kOrderTabButtonHeight));
        button->setTitle(_catagreyArrray->at(i)["value"].toString());
        button->titleLabel()->setFont(ui::Font::system(15));
        button->setTitleColor(UIColorQMConstant::zq_gray_500());
        button->setTitleColor(UIColorQMConstant::zq_orange(), ui::Control::kSelected);
        button->setTag(int(i));
        button->addTarget(
            this, [this, button](ui::Control *) { buttonAction(button); },
            ui::Control::kTouchUpInside);
        auto *bar
            = new ui::View(ui::Rect(buttonWidth * double(i) + kOrderTabBarInset, kOrderTabBarTop,
                               buttonWidth - 2 * kOrderTabBarInset, kOrderTabBarHeight),
                _headerView);
        bar->setBackgroundColor(kOrderTabBarColor);
        _tabButtons.append(button);
        _tabBars.append(bar);
    }
    selectTab(_catagreySelectIndex);
    return _headerView;
}

QList<ui::Button *> ZQSeacherOrderListViewController::tabButtons() const
{
    QList<ui::Button *> buttons;
    for (const QPointer<ui::Button> &button : _tabButtons)
        buttons.append(button.data());
    return buttons;
}

void ZQSeacherOrderListViewController::selectTab(int index)
{
    _catagreySelectIndex = index;
    for (int i = 0; i < _tabButtons.size(); ++i) {
        if (_tabButtons[i])
            _tabButtons[i]->setSelected(i == index);
        if (_tabBars[i])
            _tabBars[i]->setHidden(i != index);
    }
}

void ZQSeacherOrderListViewController::buttonAction(ui::Button *sender)
{
    if (!sender || sender->tag() == _catagreySelectIndex)
        return;
    selectTab(sender->tag());
    _nextPage = 1;
    requestServer(true);
}

QString ZQSeacherOrderListViewController::keyword() const
{
    return _searchBar ? _searchBar->text() : QString();
}

void ZQSeacherOrderListViewController::setKeyword(const QString &keyword)
{
    if (_searchBar)
        _searchBar->setText(keyword);
}

void ZQSeacherOrderListViewController::searchForKeyword(const QString &keyword)
{
    setKeyword(keyword);
}

unsigned int ZQSeacherOrderListViewController::searchStyle() const
{
    return _searchBar ? _searchBar->searchStyle() : 0;
}

void ZQSeacherOrderListViewController::setSearchStyle(unsigned int searchStyle)
{
    if (_searchBar)
        _searchBar->setSearchStyle(searchStyle);
}

void ZQSeacherOrderListViewController::requestServer(bool showLoading)
{
    const qint64 status = _catagreyArrray->at(_catagreySelectIndex)["id"].toInt();
    if (showLoading)
        ProgressHUDSimple::showLoading(QString(), view());
    _requestedPage = _nextPage;
    const quint64 turn = ++_requestTurn;
    // An empty bar carries no keyword: the server is asked without one.
    const QString key = keyword();
    APIInstitutionWrapper::netWorkSearchOrderListWithpageNum(
        _nextPage, status, kPageSize, searchStyle(), key.isEmpty() ? QString() : key,
        [this, turn](const HTTPRequestPtr &, const sys::Value &data) {
            if (turn != _requestTurn)
                return;
            NonResultView::dissmissInView(_tableView);
            ProgressHUDSimple::closeLoadingView(view());
            endRefreshing();
            _result = data;
            updateServerDataInfo();
        },
        [this, turn](const HTTPRequestPtr &, const sys::Error &error) {
            if (turn != _requestTurn)
                return;
            NonResultView::dissmissInView(_tableView);
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
            endRefreshing();
        },
        this);
}

void ZQSeacherOrderListViewController::endRefreshing()
{
    if (_refreshHeader)
        _refreshHeader->endRefreshing();
    if (_footer)
        _footer->endRefreshing();
}

void ZQSeacherOrderListViewController::updateServerDataInfo()
{
    if (_requestedPage <= 1)
        _orderList.clear();
    const sys::Value pager = _result["pager"];
    _footer->setHidden(!pager["has_more"].toBool());
    _nextPage = pager["next_page"].toInt();
    _orderList.append(ZQOrderModel::initWithNSArrayDic(_result["items"]));
    if (_orderList.isEmpty())
        NonResultView::showWithContent(kEmptyText, _tableView);
    _tableView->reloadData();
}

bool ZQSeacherOrderListViewController::searchBarShouldBeginEditing(SearchBar *)
{
    // Words are typed on the history screen, which hands them back here.
    auto *history = new ZQSeachHistoryViewController;
    history->setSearchStyle(searchStyle());
    history->setSearchType(0);
    history->setKeyword(keyword());
    QPointer<ZQSeacherOrderListViewController> self(this);
    history->setSelectBlock([self](const QString &word, unsigned int style, bool search) {
        if (!self)
            return;
        self->setKeyword(word);
        self->setSearchStyle(style);
        if (search) {
            self->_nextPage = 1;
            self->requestServer(true);
        }
    });
    presentViewController(new ZQNavigationController(history), false);
    return false;
}

void ZQSeacherOrderListViewController::selectedScopeDidChange(SearchBar *, unsigned int style)
{
    setSearchStyle(style);
    _nextPage = 1;
    requestServer(true);
}

int ZQSeacherOrderListViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_orderList.size());
}

ui::TableViewCell *ZQSeacherOrderListViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &ip)
{
    auto *cell = static_cast<ZQOrderListTableViewCell *>(
        tableView->dequeueReusableCell(ZQOrderListTableViewCell::kReuseIdentifier, ip));
    cell->setModel(_orderList.value(ip.row));
    return cell;
}

double ZQSeacherOrderListViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    return ZQOrderListTableViewCell::heightForData(_orderList.value(ip.row));
}

void ZQSeacherOrderListViewController::didSelectRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    const ZQOrderModelPtr model = _orderList.value(ip.row);
    if (!model || !navigationController())
        return;
    auto *detail = new ZQOrderDetailViewController;
    detail->setModel(model);
    navigationController()->pushViewController(detail, true);
}
