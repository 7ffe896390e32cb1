/*
 * Runs a course list under a bar of sort items, with an optional bottom bar and a search on top.
 * Sorting and searching share one list data object: a search sets its key and reloads, and
 * finishLoading copies the answer to the search helper while the search is shown. Ending the
 * search resets the key and reloads once more, because the search has replaced the contents of the
 * main list. Taps on a result come back through the helper's blocks to this screen's own actions.
 */
#include "courses/SortedCourseListViewController.h"

#include "courses/CourseAllList.h"
#include "courses/SearchCourseHelper.h"

#include "framework/UIColorQMConstant.h"
#include "framework/ZQClassRegistry.h"
#include "kit/ZQSearchDisplayController.h"

#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"

#include <algorithm>

namespace {

const ui::Color kSortCaptionColor = ui::Color::rgb(61, 61, 61);
constexpr double kSortImageSize = 12;
constexpr double kSortImageGap = 4;

// Caption and indicator stay centred together whatever width the bar gives the item.
class SortItemView final : public ui::View {
public:
    using ui::View::View;
    ui::Label *label = nullptr;
    ui::ImageView *imageView = nullptr;

    void layoutSubviews() override
    {
        ui::View::layoutSubviews();
        if (!label || !imageView)
            return;
        const double textWidth = label->sizeThatFits(ui::Size(width(), height())).width();
        // In an item 90 wide with text 28 wide, x is (90 - 28 - 4 - 12) / 2 = 23. The image then
        // runs from 55 to 67, leaving 23 on the right as well. Text too wide for the item starts
        // at 0.
        const double x = std::max(0.0, (width() - textWidth - kSortImageGap - kSortImageSize) / 2);
        label->setFrame(ui::Rect(x, 0, textWidth, height()));
        imageView->setFrame(ui::Rect(x + textWidth + kSortImageGap, (height() - kSortImageSize) / 2,
            kSortImageSize, kSortImageSize));
    }
};

}  // namespace

SortedCourseListViewController::SortedCourseListViewController(QObject *parent)
    : CourseBaseViewController(parent)
{
    // The factory captures nothing, so it can stay registered after the screen that added it is
    // gone.
    if (!ZQClassRegistry::hasListData(CourseAllList::kClassName))
        ZQClassRegistry::registerListData(
            CourseAllList::kClassName, [] { return new CourseAllList(); });
}

SortedCourseListViewController::~SortedCourseListViewController()
{
    // The results table and the controller are detached before the bar is closed, so that closing
    // it cannot call back into a screen that is being destroyed.
    if (ZQSearchDisplayController *controller = _searchController) {
        ui::TableView *results = controller->searchResultsTableView();
        results->setDataSource(nullptr);
        results->setDelegate(nullptr);
        controller->setDelegate(nullptr);
        controller->closeSearchBar();
        // Its strip and table lie in a view that outlives this screen; it takes them along.
        delete controller;
    }
}

QString SortedCourseListViewController::listDataClassName() const
{
    return CourseAllList::kClassName;
}

CourseAllList *SortedCourseListViewController::courseList()
{
    // Gives null if the list data is of another class. The search code uses the result unchecked,
    // so a subclass that names its own list data must name a kind of CourseAllList.
    return qobject_cast<CourseAllList *>(listData());
}

void SortedCourseListViewController::viewDidLoad()
{
    CourseBaseViewController::viewDidLoad();
    setBackArrow();
    setRightButton([this](QObject *) { searchCourseAction(); }, kSearchImage);
    tableView()->setBackgroundColor(ui::Color::clear());
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // Sort items are created inside this bar, so a subclass has to run this viewDidLoad before it
    // calls addSortItem.
    auto *bar = new ui::View(ui::Rect(0, 0, view()->width(), kSortBarHeight), view());
    bar->setBackgroundColor(ui::Color::whiteColor());
    _sortBar = bar;

    auto *helper = new SearchCourseHelper(nullptr, this);
    QPointer<SortedCourseListViewController> screen(this);
    // The helper's blocks hold a guarded pointer and test it again after endSearch, which runs
    // hooks and a reload that could lead to the screen being closed.
    helper->setClickLeftAction([screen](ZQObjectButton *button) {
        if (!screen)
            return;
        if (screen->endsSearchBeforeLeftAction())
            screen->endSearch();
        if (screen)
            screen->leftButtonAction(button);
    });
    helper->setClickMidAction([screen](ZQObjectButton *button) {
        if (screen)
            screen->midButtonAction(button);
    });
    helper->setClickRightAction([screen](ZQObjectButton *button) {
        if (screen)
            screen->rightButtonAction(button);
    });
    helper->setClickCellAction([screen](const sys::Value &course) {
        if (!screen)
            return;
        // The search is closed first, so the detail screen is not opened with the search bar still
        // up.
        screen->endSearch();
        if (screen)
            screen->viewCourseDetail(course);
    });
    _searchHelper = helper;
}

void SortedCourseListViewController::viewDidLayoutSubviews()
{
    CourseBaseViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    const double bottom = _bottomBar ? kBottomBarHeight : 0;
    if (_sortBar) {
        _sortBar->setFrame(ui::Rect(0, 0, bounds.width(), kSortBarHeight));
        // Items share the width equally: three in a bar 375 wide get 125 each, at 0, 125 and 250.
        // An item that has been destroyed still counts, so its place stays blank.
        const qsizetype count = _sortItems.size();
        for (qsizetype i = 0; i < count; ++i) {
            ui::View *item = _sortItems.at(i);
            if (!item)
                continue;
            const double width = bounds.width() / double(count);
            item->setFrame(ui::Rect(width * double(i), 0, width, kSortBarHeight));
        }
    }
    if (_bottomBar)
        _bottomBar->setFrame(
            ui::Rect(0, bounds.height() - bottom, bounds.width(), kBottomBarHeight));
    if (ui::TableView *table = tableView())
        table->setFrame(ui::Rect(0, kSortBarHeight, bounds.width(),
            std::max(0.0, bounds.height() - kSortBarHeight - bottom)));
}

SortedCourseListViewController::SortItem SortedCourseListViewController::addSortItem(
    const QString &title, const QString &imageName, std::function<void()> tap)
{
    // The width of 90 is only a starting value; viewDidLayoutSubviews replaces it with an equal
    // share. Items appear from left to right in the order they were added.
    auto *holder = new SortItemView(ui::Rect(0, 0, 90, kSortBarHeight), _sortBar);
    holder->setBackgroundColor(ui::Color::whiteColor());
    holder->label = new ui::Label(ui::Rect(), holder);
    holder->label->setText(title);
    holder->label->setFont(ui::Font::system(14));
    holder->label->setTextColor(kSortCaptionColor);
    holder->imageView = new ui::ImageView(ui::Image(), holder);
    holder->imageView->setImage(ui::Image::named(imageName));
    SortItem item{holder, holder->label, holder->imageView};
    auto *gesture = new ui::TapGesture(item.view);
    // `tap` is called without a test, so it must not be empty.
    gesture->addTarget(this, [tap = std::move(tap)](ui::GestureRecognizer *) { tap(); });
    item.view->addGestureRecognizer(gesture);
    _sortItems << item.view;
    return item;
}

void SortedCourseListViewController::markActiveSort(const SortItem &item)
{
    // Only caption colours change here; the indicator image is left to the caller, who has it in
    // the SortItem.
    for (const QPointer<ui::View> &view : std::as_const(_sortItems)) {
        if (auto *holder = dynamic_cast<SortItemView *>(view.data()); holder && holder->label)
            holder->label->setTextColor(
                holder == item.view ? UIColorQMConstant::zq_orange() : kSortCaptionColor);
    }
}

ui::View *SortedCourseListViewController::bottomBar()
{
    // Created on first request. Layout takes its height off the table only once it exists, so
    // screens that never ask for it keep the full height.
    if (!_bottomBar) {
        auto *bar = new ui::View(ui::Rect(0, 0, view()->width(), kBottomBarHeight), view());
        bar->setBackgroundColor(ui::Color::whiteColor());
        _bottomBar = bar;
    }
    return _bottomBar;
}

double SortedCourseListViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

void SortedCourseListViewController::reloadList()
{
    // Pending requests were made under the previous sort or key, so both kinds are cancelled
    // before the new one starts.
    ZQListData *list = listData();
    list->cancelOperation(kZQDataOpeGetMore);
    list->cancelOperation(kZQDataOpeRefresh);
    // While the pull-down control shows a refresh it starts none: the new request goes out
    // under the refresh it already shows.
    if (!refreshHeader() || refreshHeader()->state() == ui::RefreshView::State::Refreshing)
        refresh();
    else
        beginRefresh();
}

ZQSearchDisplayController *SortedCourseListViewController::makeSearchController()
{
    // One controller serves one search. Ending the search clears the member, so the next search
    // builds a new one.
    if (!_searchController) {
        _searchController = ZQSearchDisplayController::forScreen(this, this);
        _searchController->searchBar()->setPlaceholder(kSearchPlaceholder);
    }
    return _searchController;
}

void SortedCourseListViewController::searchCourseAction()
{
    // The flag is still unset on the first call only, so searchShown(true) runs once per search
    // even if the button is pressed again.
    if (!_isShowSearchBar)
        searchShown(true);
    _isShowSearchBar = true;
    ZQSearchDisplayController *controller = makeSearchController();
    controller->showSearchBar();
    // A new controller brings a new results table, so the helper is given the table each time.
    if (_searchHelper)
        _searchHelper->setTableView(controller->searchResultsTableView());
}

void SortedCourseListViewController::searchListWithStr(const QString &text)
{
    // Empty text sends no request and leaves the previous key and results as they are; the key is
    // reset when the search ends.
    if (text.isEmpty())
        return;
    courseList()->setSearchKey(text);
    reloadList();
}

void SortedCourseListViewController::finishLoading()
{
    if (!_isShowSearchBar || !_searchHelper)
        return;
    QList<sys::Value> items;
    const sys::ArrayPtr list = listData()->list();
    for (qint64 i = 0; i < list->count(); ++i)
        items << list->at(i);
    _searchHelper->reloadWithSearchList(items);
}

bool SortedCourseListViewController::shouldReloadTableForSearchString(
    ui::SearchDisplayController *, const QString &text)
{
    searchListWithStr(text);
    // The table reloads now with what it has. The courses for this text come later, through
    // finishLoading.
    return true;
}

void SortedCourseListViewController::endSearch()
{
    // Deactivating may already report the end of the search to this screen. That clears the flag,
    // so the direct call below runs only if no report came.
    if (ZQSearchDisplayController *controller = _searchController)
        controller->setActive(false, false);
    if (_isShowSearchBar)
        searchDisplayControllerDidEndSearch(nullptr);
}

void SortedCourseListViewController::searchDisplayControllerDidEndSearch(
    ui::SearchDisplayController *)
{
    // The end can be reported more than once. After the first time both the flag and the
    // controller are cleared, and later calls stop here.
    if (!_isShowSearchBar && !_searchController)
        return;
    _isShowSearchBar = false;
    if (ZQSearchDisplayController *controller = _searchController) {
        // Cleared before the bar is closed, so a nested report from closeSearchBar finds nothing
        // left to end.
        _searchController = nullptr;
        controller->closeSearchBar();
        // Dropped after this call returns: the controller may still be telling us about it.
        controller->deleteLater();
    }
    // The key is reset before the reload, so the last search text is not requested again. The flag
    // is already false, so this answer goes to the main list and not to the helper.
    courseList()->setSearchKey(QStringLiteral(""));
    searchShown(false);
    reloadList();
}
