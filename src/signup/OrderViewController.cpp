#include "signup/OrderViewController.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/ZQAnalyticsHelper.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "sys/Format.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <algorithm>

namespace {

// The platform's standard orange.
ui::Color orderScreenSystemOrange()
{
    return ui::Color::rgba(1.0, 0.5, 0.0, 1.0);
}

void orderScreenAppear(ui::ViewController *page, bool appearing)
{
    page->beginAppearanceTransition(appearing, false);
    page->endAppearanceTransition();
}

}  // namespace

OrderViewController::OrderViewController(QObject *parent) : ScrollPageViewController(parent)
{
    setTitle(kTitle);
    const sys::ArrayPtr controllers = sys::Array::create();
    for (const QString &type : kTypes) {
        auto *page = new OrderListViewController(this);
        page->setOrderType(type);
        page->setController(this);
        addChildViewController(page);
        _pages << page;
        controllers->append(pageValue(page));
    }
    // The screen titles the segments itself; the pager's own segment bar is not used.
    setData(sys::Value(sys::Dictionary::create({
        {kControllersKey, sys::Value(controllers)},
        {kTitlesKey, sys::Value(sys::Array::create())},
        {kSelectedKey, qint64(1)},
    })));
    setSegment(nullptr);
}

OrderViewController::~OrderViewController()
{
    sys::NotificationCenter::defaultCenter().removeObserver(
        this, OrderFinishSearchFilter::kOrderFinishNotification);
    detachSearchController();
}

QList<OrderListViewController *> OrderViewController::pages() const
{
    QList<OrderListViewController *> out;
    for (const auto &page : _pages)
        out << page.data();
    return out;
}

QStringList OrderViewController::segmentTitlesFromCounts(const sys::Value &counts)
{
    QStringList titles = {kSegmentLabels.at(0)};
    for (qsizetype i = 0; i < kCountKeys.size(); ++i) {
        const sys::Value count
            = NSDictionaryJsonObject::objectValueForKey(counts, kCountKeys.at(i));
        // The count as the server writes it, a number or a text.
        if (count.isNumber() || count.isString())
            titles << sys::format(kCountFormats.at(i),
                NSDictionaryJsonObject::stringValueForKey(counts, kCountKeys.at(i), QString("")));
        else
            titles << kNoCountTitles.at(i);
    }
    return titles;
}

ui::AttributedString OrderViewController::attributedFromSegmentTitle(
    const QString &title, const ui::Color &color, bool hasBlue)
{
    ui::TextAttributes whole;
    whole.font = ui::Font::system(kTitleFontSize);
    whole.color = color;
    ui::AttributedString text(title, whole);
    // "待支付(" before the count and ")" after it keep the colour.
    constexpr int kBefore = 4;
    const int n = int(title.size());
    if (hasBlue && n >= 6) {
        ui::TextAttributes blue;
        blue.color = ui::Color::hex(0x427EC0);
        text.addAttributes(kBefore, n - kBefore - 1, blue);
    }
    return text;
}

void OrderViewController::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    auto *top = new ui::View(ui::Rect(0, 0, view()->width(), kTopBarHeight), view());
    top->setAutoresizingMask(ui::View::kFlexibleWidth);
    top->setBackgroundColor(ui::Color::whiteColor());
    const double segmentWidth = std::min(kSegmentWidth, view()->width() - 20);
    auto *segmented = new ZQSegmentedControl(ui::Rect((view()->width() - segmentWidth) / 2,
                                                 (kTopBarHeight - ZQSegmentedControl::kHeight) / 2,
                                                 segmentWidth, ZQSegmentedControl::kHeight),
        kSegmentLabels, top);
    segmented->setAutoresizingMask(ui::View::kFlexibleLeftMargin | ui::View::kFlexibleRightMargin);
    _segmentedControl = segmented;
    auto *container = new ui::ScrollView(ui::Rect(0, kTopBarHeight, view()->width(),
                                             std::max(0.0, view()->height() - kTopBarHeight)),
        view());
    container->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    setContainer(container);

    ScrollPageViewController::viewDidLoad();

    // The pager has read "selected"; the screen still opens on all orders.
    setCurrentSelectedIndex(0);
    _segmentedControl->setSelectedSegmentIndex(0);
    setBackArrow();
    QPointer<OrderViewController> self(this);
    setRightButton(
        [self](QObject *sender) {
            if (self)
                self->searchOrderAction(sender);
        },
        kSearchImage);
    _segmentedControl->setTintColor(orderScreenSystemOrange());
    _segmentedControl->addTarget(
        this, [this](ui::Control *sender) { changeSegmentControl(sender); },
        ui::Control::kValueChanged);
    sys::NotificationCenter::defaultCenter().addObserver(this,
        OrderFinishSearchFilter::kOrderFinishNotification, nullptr,
        [self](const sys::Notification &note) {
            if (self)
                self->searchOrderFinishLoading(note);
        });
    _searchHelper = new SearchOrderHelper(nullptr, this);
    _searchHelper->setSelectedCallback([self](const sys::Value &order) {
        if (self)
            self->showResult(order);
    });
    updateSegmentData();
}

void OrderViewController::viewDidAppear(bool animated)
{
    ScrollPageViewController::viewDidAppear(animated);
    if (_toSelectedSegmentIndex >= 0
        && _toSelectedSegmentIndex != _segmentedControl->selectedSegmentIndex()) {
        _segmentedControl->setSelectedSegmentIndex(int(_toSelectedSegmentIndex));
        showPage(int(_toSelectedSegmentIndex));
        _toSelectedSegmentIndex = -1;
    }
}

void OrderViewController::updateSegmentData()
{
    QPointer<OrderViewController> self(this);
    APIInstitutionWrapper::getOrderInfoSuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (self)
                self->refreshSegmentControl(data);
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

void OrderViewController::refreshSegmentControl(const sys::Value &counts)
{
    const QStringList titles = segmentTitlesFromCounts(counts);
    for (int i = 0; i < int(titles.size()); ++i) {
        _segmentedControl->setAttributedTitle(
            attributedFromSegmentTitle(titles.at(i), orderScreenSystemOrange(), true),
            attributedFromSegmentTitle(titles.at(i), ui::Color::whiteColor(), false), i);
    }
}

void OrderViewController::showPage(int index)
{
    const int old = int(currentSelectedIndex());
    SegmentChangedWithIndex(index);
    const int now = int(currentSelectedIndex());
    if (old == now || appearance() != Appearance::Appeared)
        return;
    const QList<ui::ViewController *> all = getControllers();
    if (old >= 0 && old < all.size() && all.at(old)
        && all.at(old)->appearance() == Appearance::Appeared)
        orderScreenAppear(all.at(old), false);
    if (now >= 0 && now < all.size() && all.at(now)
        && all.at(now)->appearance() == Appearance::Disappeared)
        orderScreenAppear(all.at(now), true);
}

void OrderViewController::changeSegmentControl(QObject *)
{
    const int index = _segmentedControl->selectedSegmentIndex();
    showPage(index);
    if (index >= 0 && index < kSegmentLabels.size())
        ZQAnalyticsHelper::event(
            ZQAnalyticsHelper::kSyDingdanguanliClick, kSegmentLabels.at(index));
}

void OrderViewController::scrollViewDidEndDecelerating(ui::ScrollView *scroll)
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

ZQSearchDisplayController *OrderViewController::makeSearchController()
{
    ZQSearchDisplayController *controller = ZQSearchDisplayController::forScreen(this, this);
    controller->searchBar()->setDelegate(this);
    controller->searchBar()->setPlaceholder(kSearchPlaceholder);
    return controller;
}

OrderListSearchViewController *OrderViewController::searchPage()
{
    if (!_vcSearchOrderList) {
        auto *page = new OrderListSearchViewController(this);
        page->setController(this);
        _vcSearchOrderList = page;
    }
    return _vcSearchOrderList;
}

void OrderViewController::searchOrderAction(QObject *)
{
    if (_isShowSearchBar)
        return;
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyDingdanguanliClick, kSearchLabel);
    _searchHelper->setIsSearchFinishLoading(false);
    _isShowSearchBar = true;
    if (!_searchController)
        _searchController = makeSearchController();
    _searchController->showSearchBar();
    _searchHelper->bindTableView(_searchController->searchResultsTableView());
    OrderListSearchViewController *page = searchPage();
    addChildViewController(page);
    page->view()->setFrame(view()->bounds());
    page->view()->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    view()->addSubview(page->view());
    page->setNeedRefresh(false);
    orderScreenAppear(page, true);
    _searchFilter.setSearchPage(page);
}

void OrderViewController::textDidChange(ui::SearchBar *, const QString &text)
{
    _searchString = text;
}

void OrderViewController::searchBarSearchButtonClicked(ui::SearchBar *bar)
{
    searchListWithStr(_searchString);
    bar->resignFirstResponder();
}

void OrderViewController::searchListWithStr(const QString &text)
{
    if (text.isEmpty() || !_vcSearchOrderList)
        return;
    _vcSearchOrderList->setSearchStr(text);
    _searchFilter.beginSearch();
    _vcSearchOrderList->startSearch();
}

void OrderViewController::searchOrderFinishLoading(const sys::Notification &note)
{
    // Other lists post the same name (the other pages, the sign-up records): only the search
    // page's own event for the search in progress is its answer.
    if (!_isShowSearchBar || !_searchFilter.isSearchResult(note) || !_vcSearchOrderList)
        return;
    OrderListSearchViewController *page = _vcSearchOrderList;
    if (page->lastError() != 0) {
        OrderFinishSearchFilter::showFailure(page->lastErrorMessage(), view()->window(), this);
        return;
    }
    _searchHelper->setIsSearchFinishLoading(true);
    QList<sys::Value> orders;
    for (const sys::Value &order : page->listData()->list()->items())
        orders << order;
    _searchHelper->reloadWithSearchList(orders);
}

void OrderViewController::showResult(const sys::Value &order)
{
    if (_searchController)
        _searchController->setActive(false, false);
    if (_vcSearchOrderList)
        _vcSearchOrderList->showOrderDetail(order);
}

void OrderViewController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController *)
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
    if (OrderListSearchViewController *page = _vcSearchOrderList) {
        page->setSearchStr(QStringLiteral(""));
        // The last search's orders go with it, not into the next search's view.
        page->listData()->cleanList();
        if (page->tableView())
            page->tableView()->reloadData();
        if (page->appearance() != Appearance::Disappeared)
            orderScreenAppear(page, false);
        if (page->isViewLoaded())
            page->view()->removeFromSuperview();
        page->removeFromParentViewController();
    }
}

void OrderViewController::detachSearchController()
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
