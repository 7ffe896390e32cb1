/*
 * Runs a paged, tabbed search screen whose request, rows and texts come from a setup and from
 * subclass hooks. A new tab, type or chosen word resets the page to 1 and calls requestServer; the
 * footer asks for the page that the last answer named. Every request takes a new turn number, and
 * its answer counts only while no later request has been sent. An accepted answer goes to
 * updateServerDataInfo, which sets the next page, hands the rows to the subclass and reloads the
 * table. Keyword and type live in the search bar, not in members of the screen.
 */
#include "framework/SearchListViewController.h"

#include "framework/NonResultView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQSeachHistoryViewController.h"

#include "api/NSErrorAPIResponse.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

constexpr double kSearchListTabButtonHeight = 42;
constexpr double kSearchListTabBarTop = 43;
constexpr double kSearchListTabBarInset = 10;
constexpr double kSearchListTabBarHeight = 2;
constexpr double kSearchListTabFontSize = 15;
constexpr double kSearchListFieldFontSize = 14;

}  // namespace

SearchListViewController::SearchListViewController(Setup setup, QObject *parent)
    : BaseViewController(parent), _setup(std::move(setup))
{ }

// The bar is made without a superview, so no view is sure to delete it. The QPointer reads null if
// the bar has already gone, and deleting null does nothing.
SearchListViewController::~SearchListViewController()
{
    // The bar lives on the navigation bar only while the screen shows.
    delete _searchBar.data();
}

void SearchListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    setBackArrow();
    // Has to come before the request at the end of this method, which reads the keyword and the
    // type from the bar.
    setUpSearchBar();
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    view()->addSubview(headerView());
    _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, view());
    _tableView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    registerRows(_tableView);
    // The refresh blocks hold the screen weakly, so one that runs after the screen is gone does
    // nothing.
    QPointer<SearchListViewController> self(this);
    _refreshHeader = ui::RefreshHeader::attach(_tableView, this, [self] {
        if (!self)
            return;
        // Page 1 makes the answer replace the rows. The footer's block leaves the page alone and
        // so gets the following one.
        self->_nextPage = 1;
        self->requestServer(false);
    });
    _footer = ui::RefreshFooter::attach(_tableView, this, [self] {
        if (self)
            self->requestServer(false);
    });
    // Comes last because the answer touches the table, the refresh header and the footer, which
    // all exist by now.
    requestServer(true);
}

void SearchListViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->width();
    headerView()->setFrame(ui::Rect(0, 0, w, kHeaderHeight));
    _tableView->setFrame(ui::Rect(0, kHeaderHeight, w, view()->height() - kHeaderHeight));
}

void SearchListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The navigation bar is shared by the screens of the stack, so the search bar joins it on each
    // appearance and leaves it on each disappearance.
    if (ui::NavigationController *nav = navigationController())
        nav->navigationBar()->addSubview(_searchBar);
}

void SearchListViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (_searchBar)
        _searchBar->removeFromSuperview();
}

void SearchListViewController::setUpSearchBar()
{
    // These fixed sizes hold when the view loads outside a navigation controller; inside one, the
    // real bar's inset and width replace them.
    ui::Rect frame(0, ui::NavigationBar::kStatusBarHeight, ui::Screen::size().width(),
        ui::NavigationBar::kBarHeight);
    if (ui::NavigationController *nav = navigationController()) {
        ui::NavigationBar *bar = nav->navigationBar();
        frame = ui::Rect(0, bar->statusBarInset(), bar->width(), ui::NavigationBar::kBarHeight);
    }
    _searchBar = new SearchBar(frame, ui::EdgeInsets{0, kSearchBarLeftInset, 0, 0});
    _searchBar->setBackgroundColor(ui::Color::clear());
    _searchBar->setPlaceholder(_setup.placeholder);
    _searchBar->textField()->setFont(ui::Font::system(kSearchListFieldFontSize));
    _searchBar->textField()->setTextColor(UIColorQMConstant::zq_gray_500());
    _searchBar->setClipsToBounds(false);
    _searchBar->setDelegate(this);
    _searchBar->setSearchType(_setup.searchType);
}

ui::View *SearchListViewController::headerView()
{
    if (_headerView)
        return _headerView;
    const double w = ui::Screen::size().width();
    _headerView = new ui::View(ui::Rect(0, 0, w, kHeaderHeight));
    _headerView->setBackgroundColor(ui::Color::whiteColor());
    const qsizetype count = _setup.tabs.size();
    // The check avoids dividing by zero when there are no tabs. A width of 375 with three tabs
    // gives 125 each.
    const double buttonWidth = count > 0 ? w / double(count) : w;
    for (qsizetype i = 0; i < count; ++i) {
        auto *button = new ui::Button(ui::Button::Type::Custom, _headerView);
        button->setFrame(
            ui::Rect(buttonWidth * double(i), 0, buttonWidth, kSearchListTabButtonHeight));
        button->setTitle(_setup.tabs[i].title);
        button->titleLabel()->setFont(ui::Font::system(kSearchListTabFontSize));
        button->setTitleColor(UIColorQMConstant::zq_gray_500());
        button->setTitleColor(UIColorQMConstant::zq_orange(), ui::Control::kSelected);
        // The tag is the tab's index in the setup; buttonAction compares and selects by it.
        button->setTag(int(i));
        button->addTarget(
            this, [this, button](ui::Control *) { buttonAction(button); },
            ui::Control::kTouchUpInside);
        // At a button width of 125 the second tab's bar starts at 125 + 10 = 135 and is 125 - 20 =
        // 105 wide.
        auto *bar = new ui::View(
            ui::Rect(buttonWidth * double(i) + kSearchListTabBarInset, kSearchListTabBarTop,
                buttonWidth - 2 * kSearchListTabBarInset, kSearchListTabBarHeight),
            _headerView);
        bar->setBackgroundColor(_setup.tabBarColor);
        _tabButtons.append(button);
        _tabBars.append(bar);
    }
    // Only marks the starting tab; selectTab sends no request, so building the header does not
    // search.
    selectTab(_selectIndex);
    return _headerView;
}

QList<ui::Button *> SearchListViewController::tabButtons() const
{
    QList<ui::Button *> buttons;
    for (const QPointer<ui::Button> &button : _tabButtons)
        buttons.append(button.data());
    return buttons;
}

void SearchListViewController::selectTab(int index)
{
    _selectIndex = index;
    for (int i = 0; i < _tabButtons.size(); ++i) {
        if (_tabButtons[i])
            _tabButtons[i]->setSelected(i == index);
        if (_tabBars[i])
            _tabBars[i]->setHidden(i != index);
    }
}

void SearchListViewController::buttonAction(ui::Button *sender)
{
    // A tap on the tab already selected sends nothing, which keeps the rows and the page reached.
    if (!sender || sender->tag() == _selectIndex)
        return;
    selectTab(sender->tag());
    searchAgain();
}

QString SearchListViewController::keyword() const
{
    return _searchBar ? _searchBar->text() : QString();
}

void SearchListViewController::setKeyword(const QString &keyword)
{
    // There is no bar until the view has loaded, so a word set before that is dropped.
    if (_searchBar)
        _searchBar->setText(keyword);
}

void SearchListViewController::searchForKeyword(const QString &keyword)
{
    setKeyword(keyword);
}

unsigned int SearchListViewController::searchStyle() const
{
    // Without a bar the type reads as 0.
    return _searchBar ? _searchBar->searchStyle() : 0;
}

void SearchListViewController::setSearchStyle(unsigned int searchStyle)
{
    if (_searchBar)
        _searchBar->setSearchStyle(searchStyle);
}

void SearchListViewController::searchAgain()
{
    _nextPage = 1;
    requestServer(true);
}

void SearchListViewController::requestServer(bool showLoading)
{
    if (!_setup.request || _setup.tabs.isEmpty())
        return;
    if (showLoading)
        ProgressHUDSimple::showLoading(QString(), view());
    // Noted at sending, because _nextPage moves on with the answer; updateServerDataInfo needs the
    // page asked for to choose between replacing and adding rows.
    _requestedPage = _nextPage;
    // If a load-more is turn 4 and a new search is turn 5, the answer to 4 fails the comparison
    // and leaves rows, overlay and refresh views to the answer to 5.
    const quint64 turn = ++_requestTurn;
    // An empty bar carries no keyword: the server is asked without one.
    const QString key = keyword();
    _setup.request(
        _nextPage, _setup.tabs.value(_selectIndex).status, kPageSize, searchStyle(),
        key.isEmpty() ? QString() : key,
        [this, turn](const HTTPRequestPtr &, const sys::Value &data) {
            if (turn != _requestTurn)
                return;
            // The text of an earlier empty result goes first; updateServerDataInfo puts it back if
            // there are still no rows.
            NonResultView::dissmissInView(_tableView);
            ProgressHUDSimple::closeLoadingView(view());
            endRefreshing();
            // Stored before the call below, which reads the member and takes no argument.
            _result = data;
            updateServerDataInfo();
        },
        [this, turn](const HTTPRequestPtr &, const sys::Error &error) {
            if (turn != _requestTurn)
                return;
            NonResultView::dissmissInView(_tableView);
            // A failure leaves _nextPage, _result and the rows as they were, so the next load-more
            // asks for the same page again.
            showFailure(error);
            endRefreshing();
        },
        this);
}

void SearchListViewController::showFailure(const sys::Error &error)
{
    ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
}

void SearchListViewController::endRefreshing()
{
    if (_refreshHeader)
        _refreshHeader->endRefreshing();
    if (_footer)
        _footer->endRefreshing();
}

void SearchListViewController::updateServerDataInfo()
{
    const sys::Value pager = _result["pager"];
    if (_footer)
        _footer->setHidden(!pager["has_more"].toBool());
    _nextPage = pager["next_page"].toInt();
    // An answer to page 1 replaces the rows, one to page 2 is added after them. The count below is
    // right only after this call.
    takeRows(_result, _requestedPage <= 1);
    if (rowCount() == 0)
        NonResultView::showWithContent(_setup.emptyText, _tableView);
    if (_tableView)
        _tableView->reloadData();
}

ui::ViewController *SearchListViewController::historyNavigation(ui::ViewController *history)
{
    return new ui::NavigationController(history);
}

bool SearchListViewController::searchBarShouldBeginEditing(SearchBar *)
{
    // Words are typed on the history screen, which hands them back here.
    auto *history = new ZQSeachHistoryViewController;
    // The history screen starts from the bar's current type and word, so opening it loses neither.
    history->setSearchStyle(searchStyle());
    history->setSearchType(_setup.historyType);
    history->setKeyword(keyword());
    QPointer<SearchListViewController> self(this);
    history->setSelectBlock([self](const QString &word, unsigned int style, bool search) {
        if (!self)
            return;
        // Word and type go into the bar before searchAgain, since requestServer reads them from
        // there. Without the search flag they are only shown.
        self->setKeyword(word);
        self->setSearchStyle(style);
        if (search)
            self->searchAgain();
    });
    presentViewController(historyNavigation(history), false);
    // Refusing the edit keeps the keyboard input on the history screen just presented.
    return false;
}

void SearchListViewController::selectedScopeDidChange(SearchBar *, unsigned int style)
{
    setSearchStyle(style);
    searchAgain();
}

int SearchListViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return rowCount();
}
