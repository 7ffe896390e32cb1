/*
 * Keeps a segmented control, a pager of child screens and an optional search in step. A feature
 * supplies pages, segments and search before the view loads; viewDidLoad() then builds the bar and
 * the scrolling container. Taps, swipes and a deferred selection all end in showPage(), which
 * changes the current index and passes the appearance from the old page to the new one. A search
 * gets a fresh display controller each time, with the feature's search page laid over the screen
 * until the search ends.
 */
#include "kit/PagedListViewController.h"

#include "framework/FilteredListPageViewController.h"
#include "kit/ZQSearchDisplayController.h"
#include "kit/ZQSegmentedControl.h"

#include "ui/Font.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <algorithm>

namespace {

// Begins and ends the transition in one unanimated step, so a page is never left halfway between
// the two states.
void pagedListAppear(ui::ViewController *page, bool appearing)
{
    page->beginAppearanceTransition(appearing, false);
    page->endAppearanceTransition();
}

}  // namespace

PagedListViewController::PagedListViewController(QObject *parent) : ScrollPageViewController(parent)
{ }

PagedListViewController::~PagedListViewController()
{
    // Done in the destructor body because members, `_search` among them, are still alive here.
    detachSearchController();
}

ui::Color PagedListViewController::segmentTintColor()
{
    return ui::Color::rgba(1.0, 0.5, 0.0, 1.0);
}

ui::AttributedString PagedListViewController::attributedFromSegmentTitle(
    const QString &title, const ui::Color &color, bool hasBlue, int leftRange)
{
    ui::TextAttributes whole;
    whole.font = ui::Font::system(kSegmentTitleFontSize);
    whole.color = color;
    ui::AttributedString text(title, whole);
    const int n = int(title.size());
    // With "Orders(12)" and a `leftRange` of 7, n is 10 and the blue covers 10 - 7 - 1 = 2
    // characters, the "12". The last test keeps that length at one or more.
    if (hasBlue && n > 5 && leftRange < n - 1) {
        ui::TextAttributes blue;
        blue.color = ui::Color::hex(0x427EC0);
        text.addAttributes(leftRange, n - leftRange - 1, blue);
    }
    return text;
}

void PagedListViewController::setPages(const QList<ui::ViewController *> &pages)
{
    const sys::ArrayPtr controllers = sys::Array::create();
    _pages.clear();
    for (ui::ViewController *page : pages) {
        addChildViewController(page);
        // Held through QPointer, so a page destroyed elsewhere reads as null in pagesAs() instead
        // of dangling.
        _pages << page;
        controllers->append(pageValue(page));
    }
    // The screen's own control stands in for the pager's segment bar.
    setData(sys::Value(sys::Dictionary::create({
        {kControllersKey, sys::Value(controllers)},
        {kTitlesKey, sys::Value(sys::Array::create())},
        {kSelectedKey, qint64(0)},
    })));
    setSegment(nullptr);
}

void PagedListViewController::setPagesOfTypes(
    const QStringList &types, const std::function<FilteredListPageViewController *()> &make)
{
    QList<ui::ViewController *> pages;
    for (const QString &type : types) {
        FilteredListPageViewController *page = make();
        // Type and controller are set before setPages() makes the page a child, so it never joins
        // the screen without them.
        page->setOrderType(type);
        page->setController(this);
        pages << page;
    }
    setPages(pages);
}

void PagedListViewController::setSegments(
    const QStringList &titles, double width, const QList<int> &countStarts)
{
    _segmentTitles = titles;
    _segmentWidth = width;
    _countStarts = countStarts;
}

void PagedListViewController::setListSearch(PagedListSearch *search, const QString &placeholder)
{
    // Takes ownership; a search set earlier is deleted here.
    _search.reset(search);
    _searchPlaceholder = placeholder;
}

void PagedListViewController::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    auto *top = new ui::View(ui::Rect(0, 0, view()->width(), kTopBarHeight), view());
    top->setAutoresizingMask(ui::View::kFlexibleWidth);
    top->setBackgroundColor(ui::Color::whiteColor());
    _topView = top;
    // On a view 375 wide, a wish for 400 is narrowed to 355 and starts at x = 10, while 240 fits
    // and starts at 67.5.
    const double width = std::min(_segmentWidth, view()->width() - 2 * kSegmentMargin);
    auto *segmented = new ZQSegmentedControl(
        ui::Rect((view()->width() - width) / 2, (kTopBarHeight - ZQSegmentedControl::kHeight) / 2,
            width, ZQSegmentedControl::kHeight),
        _segmentTitles, top);
    segmented->setAutoresizingMask(ui::View::kFlexibleLeftMargin | ui::View::kFlexibleRightMargin);
    _segmentedControl = segmented;
    auto *container = new ui::ScrollView(ui::Rect(0, kTopBarHeight, view()->width(),
                                             std::max(0.0, view()->height() - kTopBarHeight)),
        view());
    container->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    // Set before the base viewDidLoad() below, so the container is already in place when that
    // runs.
    setContainer(container);

    ScrollPageViewController::viewDidLoad();

    setCurrentSelectedIndex(0);
    _segmentedControl->setSelectedSegmentIndex(0);
    setBackArrow();
    if (!_rightButtonImage.isEmpty()) {
        // The button's callback may outlive the screen, so it holds the screen weakly and checks
        // it on each tap.
        QPointer<PagedListViewController> self(this);
        setRightButton(
            [self](QObject *) {
                if (self)
                    self->rightButtonTapped();
            },
            _rightButtonImage);
    }
    _segmentedControl->setTintColor(segmentTintColor());
    // Added last, so selecting segment 0 above cannot reach changeSegmentControl() during setup.
    _segmentedControl->addTarget(
        this, [this](ui::Control *sender) { changeSegmentControl(sender); },
        ui::Control::kValueChanged);
}

void PagedListViewController::viewDidAppear(bool animated)
{
    ScrollPageViewController::viewDidAppear(animated);
    // A selection requested earlier waits until now because showPage() hands over the appearance
    // only once this screen has appeared. It is cleared after use, so later appearances keep the
    // user's page.
    if (_toSelectedSegmentIndex >= 0
        && _toSelectedSegmentIndex != _segmentedControl->selectedSegmentIndex()) {
        _segmentedControl->setSelectedSegmentIndex(int(_toSelectedSegmentIndex));
        showPage(int(_toSelectedSegmentIndex));
        _toSelectedSegmentIndex = -1;
    }
}

void PagedListViewController::showPage(int index)
{
    // The index is read before and after the base call: if it did not move, no page is told
    // anything. While this screen itself is not showing, the pages switch without appearance
    // calls.
    const int old = int(currentSelectedIndex());
    SegmentChangedWithIndex(index);
    const int now = int(currentSelectedIndex());
    if (old == now || appearance() != Appearance::Appeared)
        return;
    // Only the current page shares this screen's appearance.
    const QList<ui::ViewController *> all = getControllers();
    // The state checks on both pages keep their calls balanced: only an appeared page is made to
    // disappear, and only a disappeared one to appear. The old page goes first.
    if (old >= 0 && old < all.size() && all.at(old)
        && all.at(old)->appearance() == Appearance::Appeared)
        pagedListAppear(all.at(old), false);
    if (now >= 0 && now < all.size() && all.at(now)
        && all.at(now)->appearance() == Appearance::Disappeared)
        pagedListAppear(all.at(now), true);
}

void PagedListViewController::changeSegmentControl(QObject *)
{
    const int index = _segmentedControl->selectedSegmentIndex();
    showPage(index);
    // Runs after the switch, so an override already finds the new page current. A swipe or a
    // deferred selection does not come through here.
    segmentTapped(index);
}

void PagedListViewController::scrollViewDidEndDecelerating(ui::ScrollView *scroll)
{
    const int old = int(currentSelectedIndex());
    if (scroll == container() && container()->width() > 0) {
        // The division is truncated: at a width of 375, an offset of 750 gives page 2 and 700
        // gives page 1. The width test above prevents a division by zero.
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

void PagedListViewController::setSegmentTitle(int index, const QString &title)
{
    // The control exists only once the view has loaded; a title set earlier is dropped.
    if (!_segmentedControl)
        return;
    const auto draw = [this](int at, const QString &text) {
        // A segment without a given start counts from 0, so the blue of a title longer than five
        // characters begins at its first character.
        const int countStart = _countStarts.value(at, 0);
        // Each segment gets two drawings: one in the tint with a blue count, one entirely in
        // white.
        _segmentedControl->setAttributedTitle(
            attributedFromSegmentTitle(text, segmentTintColor(), true, countStart),
            attributedFromSegmentTitle(text, ui::Color::whiteColor(), false, countStart), at);
    };
    // With nothing drawn yet and an index of 2, segments 0 and 1 are drawn first from their plain
    // titles. Once they exist the loop does nothing.
    for (int i = int(_segmentedControl->attributedTitles().size()); i < index; ++i)
        draw(i, _segmentedControl->titleForSegmentAtIndex(i));
    _segmentedControl->setTitle(title, index);
    draw(index, title);
}

ZQSearchDisplayController *PagedListViewController::makeSearchController()
{
    // This screen is passed both as the screen to cover and as the delegate, which is how the end
    // of the search gets back here.
    ZQSearchDisplayController *controller = ZQSearchDisplayController::forScreen(this, this);
    controller->searchBar()->setDelegate(this);
    controller->searchBar()->setPlaceholder(_searchPlaceholder);
    return controller;
}

void PagedListViewController::searchOrderAction(QObject *)
{
    // A second tap during a search is ignored, as is any tap when the feature gave no search.
    if (_isShowSearchBar || !_search)
        return;
    searchWillBegin();
    _isShowSearchBar = true;
    if (!_searchController)
        _searchController = makeSearchController();
    _searchController->showSearchBar();
    _search->searchDidBegin(this, _searchController->searchResultsTableView());
    // Asked for only after searchDidBegin(), by which time the feature must have made its page;
    // before the first search it may be null.
    if (ui::ViewController *page = _search->searchPage()) {
        addChildViewController(page);
        page->view()->setFrame(view()->bounds());
        page->view()->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
        view()->addSubview(page->view());
        pagedListAppear(page, true);
    }
}

void PagedListViewController::textDidChange(ui::SearchBar *, const QString &text)
{
    // Typing only stores the text; nothing is sent until the search key is pressed.
    _searchString = text;
}

void PagedListViewController::searchBarSearchButtonClicked(ui::SearchBar *bar)
{
    searchListWithStr(_searchString);
    bar->resignFirstResponder();
}

void PagedListViewController::searchListWithStr(const QString &text)
{
    // Keeps the promise made to PagedListSearch::search() that its text is never empty.
    if (text.isEmpty() || !_search)
        return;
    _search->search(text);
}

void PagedListViewController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController *)
{
    _isShowSearchBar = false;
    // The next search starts with an empty bar: its search key must not send this text.
    _searchString = QStringLiteral("");
    if (ZQSearchDisplayController *controller = _searchController) {
        // Cleared before closing, so a repeated end notice during closeSearchBar() finds no
        // controller to close again. The next search then makes a new one.
        _searchController = nullptr;
        controller->closeSearchBar();
        // Dropped after this call returns: the controller is still telling us about it.
        controller->deleteLater();
    }
    if (!_search)
        return;
    // The feature drops its results first; its page is then made to disappear, taken off the
    // screen and released as a child. The page object itself is not deleted here.
    _search->searchDidEnd();
    if (ui::ViewController *page = _search->searchPage()) {
        if (page->appearance() != Appearance::Disappeared)
            pagedListAppear(page, false);
        if (page->isViewLoaded())
            page->view()->removeFromSuperview();
        page->removeFromParentViewController();
    }
}

void PagedListViewController::detachSearchController()
{
    ZQSearchDisplayController *controller = _searchController;
    if (!controller)
        return;
    ui::TableView *results = controller->searchResultsTableView();
    // The results table may be served by objects that are about to go, so it is cut off first.
    results->setDataSource(nullptr);
    results->setDelegate(nullptr);
    // The bar lies in the view it covers, which may already be gone.
    if (ui::SearchBar *bar = controller->searchBar())
        bar->setDelegate(nullptr);
    // Cleared before closing, so that the close cannot call searchDisplayControllerDidEndSearch()
    // on a screen being destroyed.
    controller->setDelegate(nullptr);
    controller->closeSearchBar();
    // The controller's strip and table lie in the tab bar controller's view, which outlives
    // this screen; the controller takes them with it.
    delete controller;
}
