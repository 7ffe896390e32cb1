#include "courses/ZQSearchCourceViewController.h"

#include "courses/ZQCourseListTableViewCell.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringutils.h"
#include "framework/NonResultView.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/QRCodeView.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQSeachHistoryViewController.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQNavigationController.h"
#include "sys/Error.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"

namespace {

constexpr double kClassTabButtonHeight = 42;
constexpr double kClassTabBarTop = 43;
constexpr double kClassTabBarInset = 10;
constexpr double kClassTabBarHeight = 2;
constexpr double kClassSearchFontSize = 14;

}  // namespace

ZQSearchCourceViewController::ZQSearchCourceViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQSearchCourceViewController::~ZQSearchCourceViewController()
{
    // The bar lives on the navigation bar only while the screen shows, and the card on the
    // main window.
    delete _searchBar.data();
    if (_QRView) {
        _QRView->removeFromSuperview();
        _QRView->deleteLater();
    }
}

const QList<ZQSearchCourceViewController::Tab> &ZQSearchCourceViewController::tabs()
{
    static const QList<Tab> list = {
        {QStringLiteral("招生中"), 2},
        {QStringLiteral("已报满"), 4},
        {QStringLiteral("课型夹"), 100},
    };
    return list;
}

QStringList ZQSearchCourceViewController::menuTitles(qint64 status, qint64 auditStatus)
{
    switch (status) {
    case 2:
        return {kEditTitle, kSeeTitle, kDeleteTitle, kShareTitle, kQRTitle, kPauseTitle};
    case 3:
        return {kEditTitle, kSeeTitle, kDeleteTitle, kShareTitle, kQRTitle, kResumeTitle};
    case 4:
        return {kEditTitle, kSeeTitle, kDeleteTitle, kShareTitle, kQRTitle};
    case 14:
        return {kEditTitle, kSeeTitle};
    case ZQCourseModel::kStatusUnderReview:
        if (auditStatus == ZQCourseModel::kAuditRejected)
            return {kEditTitle, kSeeTitle, kDeleteTitle};
        return {kSeeTitle};
    default:
        return {kSeeTitle};
    }
}

qint64 ZQSearchCourceViewController::seatMaximum(qint64 lessonWay)
{
    return lessonWay == kWideSeatLessonWay ? kWideSeatMaximum : kSeatMaximum;
}

QString ZQSearchCourceViewController::seatMaximumTip(qint64 lessonWay)
{
    if (lessonWay != ZQCourseModel::kLessonWayLive)
        return QString();
    return sys::format(kMaxTipFormat, seatMaximum(lessonWay));
}

void ZQSearchCourceViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    _nextPage = 1;
    setBackArrow();
    setUpSearchBar();
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    view()->addSubview(headerView());
    _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, view());
    _tableView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _tableView->registerCell(ZQCourseListTableViewCell::kReuseIdentifier,
        [] { return new ZQCourseListTableViewCell(); });
    QPointer<ZQSearchCourceViewController> self(this);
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

void ZQSearchCourceViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->width();
    headerView()->setFrame(ui::Rect(0, 0, w, kHeaderHeight));
    _tableView->setFrame(ui::Rect(0, kHeaderHeight, w, view()->height() - kHeaderHeight));
}

void ZQSearchCourceViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (ui::NavigationController *nav = navigationController())
        nav->navigationBar()->addSubview(_searchBar);
}

void ZQSearchCourceViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (_searchBar)
        _searchBar->removeFromSuperview();
}

void ZQSearchCourceViewController::setUpSearchBar()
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
    _searchBar->textField()->setFont(ui::Font::system(kClassSearchFontSize));
    _searchBar->textField()->setTextColor(UIColorQMConstant::zq_gray_500());
    _searchBar->setClipsToBounds(false);
    _searchBar->setDelegate(this);
    _searchBar->setSearchType(kSearchType);
}

ui::View *ZQSearchCourceViewController::headerView()
{
    if (_headerView)
        return _headerView;
    const double w = ui::Screen::size().width();
    _headerView = new ui::View(ui::Rect(0, 0, w, kHeaderHeight));
    _headerView->setBackgroundColor(ui::Color::whiteColor());
    const qsizetype count = tabs().size();
    const double buttonWidth = w / double(count);
    for (qsizetype i = 0; i < count; ++i) {
        auto *button = new ui::Button(ui::Button::Type::Custom, _headerView);
        button->setFrame(ui::Rect(buttonWidth * double(i), 0, buttonWidth, kClassTabButtonHeight));
        button->setTitle(tabs()[i].title);
        button->titleLabel()->setFont(ui::Font::system(15));
        button->setTitleColor(UIColorQMConstant::zq_gray_500());
        button->setTitleColor(UIColorQMConstant::zq_orange(), ui::Control::kSelected);
        button->setTag(int(i));
        button->addTarget(
            this, [this, button](ui::Control *) { buttonAction(button); },
            ui::Control::kTouchUpInside);
        auto *bar
            = new ui::View(ui::Rect(buttonWidth * double(i) + kClassTabBarInset, kClassTabBarTop,
                               buttonWidth - 2 * kClassTabBarInset, kClassTabBarHeight),
                _headerView);
        bar->setBackgroundColor(UIColorQMConstant::zq_orange());
        _tabButtons.append(button);
        _tabBars.append(bar);
    }
    selectTab(_selectIndex);
    return _headerView;
}

QList<ui::Button *> ZQSearchCourceViewController::tabButtons() const
{
    QList<ui::Button *> buttons;
    for (const QPointer<ui::Button> &button : _tabButtons)
        buttons.append(button.data());
    return buttons;
}

void ZQSearchCourceViewController::selectTab(int index)
{
    _selectIndex = index;
    for (int i = 0; i < _tabButtons.size(); ++i) {
        if (_tabButtons[i])
            _tabButtons[i]->setSelected(i == index);
        if (_tabBars[i])
            _tabBars[i]->setHidden(i != index);
    }
}

void ZQSearchCourceViewController::buttonAction(ui::Button *sender)
{
    if (!sender || sender->tag() == _selectIndex)
        return;
    selectTab(sender->tag());
    _nextPage = 1;
    requestServer(true);
}

QString ZQSearchCourceViewController::keyword() const
{
    return _searchBar ? _searchBar->text() : QString();
}

void ZQSearchCourceViewController::setKeyword(const QString &keyword)
{
    if (_searchBar)
        _searchBar->setText(keyword);
}

void ZQSearchCourceViewController::searchForKeyword(const QString &keyword)
{
    setKeyword(keyword);
}

unsigned int ZQSearchCourceViewController::searchStyle() const
{
    return _searchBar ? _searchBar->searchStyle() : 0;
}

void ZQSearchCourceViewController::setSearchStyle(unsigned int searchStyle)
{
    if (_searchBar)
        _searchBar->setSearchStyle(searchStyle);
}

void ZQSearchCourceViewController::requestServer(bool showLoading)
{
    if (showLoading)
        ProgressHUDSimple::showLoading(QString(), view());
    const qint64 requested = _nextPage;
    const quint64 turn = ++_requestTurn;
    // An empty bar carries no keyword: the server is asked without one.
    const QString key = keyword();
    APIInstitutionWrapper::netWorkSearchCourseListWithpageNum(
        requested, tabs()[_selectIndex].queryStatus, kPageSize, searchStyle(),
        key.isEmpty() ? QString() : key,
        [this, turn, requested](const HTTPRequestPtr &, const sys::Value &data) {
            if (turn != _requestTurn)
                return;
            NonResultView::dissmissInView(_tableView);
            ProgressHUDSimple::closeLoadingView(view());
            endRefreshing();
            _result = data;
            updateServerDataInfo(requested);
        },
        [this, turn](const HTTPRequestPtr &, const sys::Error &error) {
            if (turn != _requestTurn)
                return;
            NonResultView::dissmissInView(_tableView);
            showFailure(error);
            endRefreshing();
        },
        this);
}

void ZQSearchCourceViewController::endRefreshing()
{
    if (_refreshHeader)
        _refreshHeader->endRefreshing();
    if (_footer)
        _footer->endRefreshing();
}

void ZQSearchCourceViewController::updateServerDataInfo(qint64 requestedPage)
{
    if (requestedPage <= 1)
        _courseList.clear();
    const sys::Value pager = _result["pager"];
    _footer->setHidden(!pager["has_more"].toBool());
    _nextPage = pager["next_page"].toInt();
    _courseList.append(
        ZQCourseModel::initWithNSArrayDic(_result["data"]).value_or(QList<ZQCourseModelPtr>()));
    if (_courseList.isEmpty())
        NonResultView::showWithContent(kEmptyText, _tableView);
    _tableView->reloadData();
}

void ZQSearchCourceViewController::showFailure(const sys::Error &error)
{
    ProgressHUDSimple::closeLoadingView(view());
    ProgressHUD::showMessage(NSErrorAPIResponse::reason(error), view(), kErrorSeconds);
}

bool ZQSearchCourceViewController::searchBarShouldBeginEditing(SearchBar *)
{
    // Words are typed on the history screen, which hands them back here.
    auto *history = new ZQSeachHistoryViewController;
    history->setSearchStyle(searchStyle());
    history->setSearchType(kSearchType);
    history->setKeyword(keyword());
    QPointer<ZQSearchCourceViewController> self(this);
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

void ZQSearchCourceViewController::selectedScopeDidChange(SearchBar *, unsigned int style)
{
    setSearchStyle(style);
    _nextPage = 1;
    requestServer(true);
}

int ZQSearchCourceViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_courseList.size());
}

ui::TableViewCell *ZQSearchCourceViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &ip)
{
    auto *cell = static_cast<ZQCourseListTableViewCell *>(
        tableView->dequeueReusableCell(ZQCourseListTableViewCell::kReuseIdentifier, ip));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->setDelegate(this);
    cell->setModel(_courseList.value(ip.row));
    return cell;
}

double ZQSearchCourceViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    return ZQCourseListTableViewCell::heightForData(_courseList.value(ip.row));
}

void ZQSearchCourceViewController::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    const ZQCourseModelPtr model = _courseList.value(ip.row);
    if (!model)
        return;
    if (model->status == ZQCourseModel::kStatusUnderReview && model->auditStatus == 0) {
        ProgressHUD::showMessage(kUnderReviewText, view(), kDetailToastSeconds);
        return;
    }
    if (model->status == 14) {
        ProgressHUD::showMessage(kOffSaleText, view(), kDetailToastSeconds);
        return;
    }
    if (NSStringutils::isBlankString(sys::Value(model->courseDetailUrl)) || !navigationController())
        return;
    // The page screen lets only the platform's own hosts use the bridge and the cookie.
    auto *page = new WebPageViewController();
    page->setUrlPath(model->courseDetailUrl);
    navigationController()->pushViewController(page, true);
}
