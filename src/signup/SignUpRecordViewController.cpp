#include "signup/SignUpRecordViewController.h"

#include "signup/SearchSignUpHelper.h"
#include "signup/SignUpListSearchViewController.h"
#include "signup/SignUpListViewController.h"

#include "kit/ZQSearchDisplayController.h"
#include "kit/ZQSegmentedControl.h"

#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

ui::Color signUpRecordSystemOrange()
{
    return ui::Color::rgba(1.0, 0.5, 0.0, 1.0);
}

void signUpRecordAppear(ui::ViewController *page, bool appearing)
{
    page->beginAppearanceTransition(appearing, false);
    page->endAppearanceTransition();
}

}  // namespace

SignUpRecordViewController::SignUpRecordViewController(QObject *parent)
    : ScrollPageViewController(parent)
{
    setTitle(kTitle);
    const sys::ArrayPtr controllers = sys::Array::create();
    for (const QString &type : kTypes) {
        auto *page = new SignUpListViewController(this);
        page->setOrderType(type);
        page->setController(this);
        addChildViewController(page);
        _pages << page;
        controllers->append(pageValue(page));
    }
    // The pager's own segment bar is not used: the segmented control stands in for it.
    setData(sys::Value(sys::Dictionary::create({
        {kControllersKey, sys::Value(controllers)},
        {kSelectedKey, qint64(0)},
    })));
    setSegment(nullptr);
}

SignUpRecordViewController::~SignUpRecordViewController()
{
    sys::NotificationCenter::defaultCenter().removeObserver(
        this, OrderFinishSearchFilter::kOrderFinishNotification);
    detachSearchController();
}

QList<SignUpListViewController *> SignUpRecordViewController::pages() const
{
    QList<SignUpListViewController *> out;
    for (const auto &page : _pages)
        out << page.data();
    return out;
}

void SignUpRecordViewController::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    auto *top = new ui::View(ui::Rect(0, 0, view()->width(), kTopBarHeight), view());
    top->setAutoresizingMask(ui::View::kFlexibleWidth);
    top->setBackgroundColor(ui::Color::whiteColor());
    auto *segmented = new ZQSegmentedControl(ui::Rect((view()->width() - kSegmentWidth) / 2,
                                                 (kTopBarHeight - ZQSegmentedControl::kHeight) / 2,
                                                 kSegmentWidth, ZQSegmentedControl::kHeight),
        kSegmentTitles, top);
    segmented->setAutoresizingMask(ui::View::kFlexibleLeftMargin | ui::View::kFlexibleRightMargin);
    _segmentedControl = segmented;
    auto *container = new ui::ScrollView(ui::Rect(0, kTopBarHeight, view()->width(),
                                             std::max(0.0, view()->height() - kTopBarHeight)),
        view());
    container->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    setContainer(container);

    ScrollPageViewController::viewDidLoad();

    setCurrentSelectedIndex(0);
    _segmentedControl->setSelectedSegmentIndex(0);
    setBackArrow();
    QPointer<SignUpRecordViewController> self(this);
    setRightButton(
        [self](QObject *sender) {
            if (self)
                self->searchOrderAction(sender);
        },
        kSearchImage);
    _segmentedControl->setTintColor(signUpRecordSystemOrange());
    _segmentedControl->addTarget(
        this, [this](ui::Control *sender) { changeSegmentControl(sender); },
        ui::Control::kValueChanged);
    sys::NotificationCenter::defaultCenter().addObserver(this,
        OrderFinishSearchFilter::kOrderFinishNotification, nullptr,
        [self](const sys::Notification &note) {
            if (self)
                self->searchOrderFinishLoading(note);
        });
    _searchHelper = new SearchSignUpHelper(nullptr, this);
    _searchHelper->setSelectedCallback([self](const sys::Value &record) {
        if (self)
            self->showResult(record);
    });
}

void SignUpRecordViewController::viewDidAppear(bool animated)
{
    ScrollPageViewController::viewDidAppear(animated);
    if (_toSelectedSegmentIndex >= 0
        && _toSelectedSegmentIndex != _segmentedControl->selectedSegmentIndex()) {
        _segmentedControl->setSelectedSegmentIndex(int(_toSelectedSegmentIndex));
        showPage(int(_toSelectedSegmentIndex));
        _toSelectedSegmentIndex = -1;
    }
}

void SignUpRecordViewController::showPage(int index)
{
    const int old = int(currentSelectedIndex());
    SegmentChangedWithIndex(index);
    const int now = int(currentSelectedIndex());
    if (old == now || appearance() != Appearance::Appeared)
        return;
    const QList<ui::ViewController *> all = getControllers();
    if (old >= 0 && old < all.size() && all.at(old)
        && all.at(old)->appearance() == Appearance::Appeared)
        signUpRecordAppear(all.at(old), false);
    if (now >= 0 && now < all.size() && all.at(now)
        && all.at(now)->appearance() == Appearance::Disappeared)
        signUpRecordAppear(all.at(now), true);
}

void SignUpRecordViewController::changeSegmentControl(QObject *)
{
    showPage(_segmentedControl->selectedSegmentIndex());
}

void SignUpRecordViewController::scrollViewDidEndDecelerating(ui::ScrollView *scroll)
{
    const int old = int(currentSelectedIndex());
    if (scroll == container() && container()->width() > 0) {
        const int page = int(scroll->contentOffset().x() / container()->width());
        if (page >= 0)
            _segmentedControl->setSelectedSegmentIndex(page);
    }
    ScrollPageViewController::scrollViewDidEndDecelerating(scroll);
    const int now = int(currentSelectedIndex());
    if (old != now) {
        // Hand the appearance over as a tap on the control would.
        setCurrentSelectedIndex(quint64(old));
        showPage(now);
    }
}

ZQSearchDisplayController *SignUpRecordViewController::makeSearchController()
{
    ZQSearchDisplayController *controller = ZQSearchDisplayController::forScreen(this, this);
    controller->searchBar()->setDelegate(this);
    controller->searchBar()->setPlaceholder(kSearchPlaceholder);
    return controller;
}

SignUpListSearchViewController *SignUpRecordViewController::searchPage()
{
    if (!_vcSearchOrderList) {
        auto *page = new SignUpListSearchViewController(this);
        page->setController(this);
        _vcSearchOrderList = page;
    }
    return _vcSearchOrderList;
}

void SignUpRecordViewController::searchOrderAction(QObject *)
{
    if (_isShowSearchBar)
        return;
    _searchHelper->setIsSearchFinishLoading(false);
    _isShowSearchBar = true;
    if (!_searchController)
        _searchController = makeSearchController();
    _searchController->showSearchBar();
    _searchHelper->bindTableView(_searchController->searchResultsTableView());
    setNeedsStatusBarAppearanceUpdate();
    SignUpListSearchViewController *page = searchPage();
    addChildViewController(page);
    page->view()->setFrame(view()->bounds());
    page->view()->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    view()->addSubview(page->view());
    page->setNeedRefresh(false);
    signUpRecordAppear(page, true);
    _searchFilter.setSearchPage(page);
}

void SignUpRecordViewController::textDidChange(ui::SearchBar *, const QString &text)
{
    _searchString = text;
}

void SignUpRecordViewController::searchBarSearchButtonClicked(ui::SearchBar *bar)
{
    if (!_searchString.isEmpty() && _vcSearchOrderList) {
        _vcSearchOrderList->setSearchStr(_searchString);
        _searchFilter.beginSearch();
        _vcSearchOrderList->startSearch();
    }
    bar->resignFirstResponder();
}

void SignUpRecordViewController::searchOrderFinishLoading(const sys::Notification &note)
{
    if (!_isShowSearchBar || !_searchFilter.isSearchResult(note) || !_vcSearchOrderList)
        return;
    SignUpListSearchViewController *page = _vcSearchOrderList;
    if (page->lastError() != 0) {
        OrderFinishSearchFilter::showFailure(page->lastErrorMessage(), view()->window(), this);
        return;
    }
    _searchHelper->setIsSearchFinishLoading(true);
    QList<sys::Value> records;
    for (const sys::Value &record : page->listData()->list()->items())
        records << record;
    _searchHelper->reloadWithSearchList(records);
    if (ui::TableView *table = _searchHelper->tableView())
        table->reloadData();
}

void SignUpRecordViewController::showResult(const sys::Value &record)
{
    if (_searchController)
        _searchController->setActive(false, false);
    if (_vcSearchOrderList)
        _vcSearchOrderList->showOrderDetail(record);
}

void SignUpRecordViewController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController *)
{
    _searchHelper->setIsSearchFinishLoading(false);
    _isShowSearchBar = false;
    _searchFilter.endSearch();
    // The next search starts with an empty bar: its search key must not send this text.
    _searchString = QStringLiteral("");
    if (ZQSearchDisplayController *controller = _searchController) {
        _searchController = nullptr;
        controller->closeSearchBar();
        // Dropped after this call returns: the controller is still telling us about it.
        controller->deleteLater();
    }
    _searchHelper->reloadWithSearchList({});
    if (ui::TableView *table = _searchHelper->tableView())
        table->reloadData();
    if (SignUpListSearchViewController *page = _vcSearchOrderList) {
        page->setSearchStr(QStringLiteral(""));
        // The last search's names and mobiles go with it, not into the next search's view.
        page->listData()->cleanList();
        if (page->tableView())
            page->tableView()->reloadData();
        if (page->appearance() != Appearance::Disappeared)
            signUpRecordAppear(page, false);
        if (page->isViewLoaded())
            page->view()->removeFromSuperview();
        page->removeFromParentViewController();
    }
}

void SignUpRecordViewController::detachSearchController()
{
    ZQSearchDisplayController *controller = _searchController;
    if (!controller)
        return;
    ui::TableView *results = controller->searchResultsTableView();
    results->setDataSource(nullptr);
    results->setDelegate(nullptr);
    // The bar lies in the view it covers, which may already be gone.
    if (ui::SearchBar *bar = controller->searchBar())
        bar->setDelegate(nullptr);
    controller->setDelegate(nullptr);
    controller->closeSearchBar();
    // The controller's strip and table lie in the tab bar controller's view, which outlives
    // this screen; the controller takes them with it.
    delete controller;
}
