// A screen of list pages side by side under a segmented control in a white bar at the top. A
// tap on a segment or a swipe changes the page: the page left disappears and the page shown
// appears, so that it reloads as its list says. A segment's title can carry a count, drawn with
// the number in blue; a search over the navigation bar shows its answer in a results table
// while a search page of the feature's runs it. A feature gives its pages (or a page maker and
// their types), its segments, its right button and, for a search, a PagedListSearch.
#pragma once

#include "framework/ScrollPageViewController.h"
#include "kit/ZQSearchDisplayController.h"
#include "kit/ZQSegmentedControl.h"

#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"
#include "ui/Text.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class FilteredListPageViewController;
class PagedListViewController;

// The feature's side of a paged list's search: the page that runs it and its results table.
class PagedListSearch {
public:
    virtual ~PagedListSearch() = default;
    // The bar came up over the screen with this results table; the search page is made by now.
    virtual void searchDidBegin(PagedListViewController *screen, ui::TableView *results) = 0;
    // The page the screen shows under the bar while searching; null before the first search.
    virtual ui::ViewController *searchPage() const = 0;
    // The search key with this text, never empty.
    virtual void search(const QString &text) = 0;
    // The bar closed: the results and the search page's rows go with it.
    virtual void searchDidEnd() = 0;
};

class PagedListViewController : public ScrollPageViewController,
                                public ui::SearchDisplayDelegate,
                                public ui::SearchBarDelegate {
    Q_OBJECT
public:
    static constexpr double kTopBarHeight = 44;
    static constexpr double kSegmentTitleFontSize = 28;
    // The least room left on each side of the segmented control.
    static constexpr double kSegmentMargin = 10;
    static inline const QString kSearchImage = QStringLiteral("ic_search_gray");

    explicit PagedListViewController(QObject *parent = nullptr);
    ~PagedListViewController() override;

    // The segments' tint, the platform's standard orange.
    static ui::Color segmentTintColor();
    // A segment title in the 28-point font and the colour; with `hasBlue` and more than five
    // characters, what follows the first `leftRange` characters up to the last one (the count
    // between "(" and ")") in #427EC0.
    static ui::AttributedString attributedFromSegmentTitle(
        const QString &title, const ui::Color &color, bool hasBlue, int leftRange);

    ZQSegmentedControl *segmentedControl() const { return _segmentedControl; }
    ui::View *topView() const { return _topView; }
    // The page to show once the screen has appeared; -1 for none.
    qint64 toSelectedSegmentIndex() const { return _toSelectedSegmentIndex; }
    void setToSelectedSegmentIndex(qint64 index) { _toSelectedSegmentIndex = index; }
    // The pages in segment order, as the feature's page class.
    template <class Page> QList<Page *> pagesAs() const
    {
        QList<Page *> out;
        for (const auto &page : _pages)
            out << dynamic_cast<Page *>(page.data());
        return out;
    }

    // What a tap on the control does: shows the control's page.
    void changeSegmentControl(QObject *sender);
    // Switches the pages and hands the appearance over from the page left to the page shown.
    void showPage(int index);
    void scrollViewDidEndDecelerating(ui::ScrollView *scroll) override;
    // The segment's title and its drawn count (from its count start); segments before it that
    // have none yet are drawn from their plain titles, since the control takes them in order.
    void setSegmentTitle(int index, const QString &title);

    bool isShowSearchBar() const { return _isShowSearchBar; }
    // Null outside a search.
    ZQSearchDisplayController *searchController() const { return _searchController; }
    ui::ViewController *searchPage() const { return _search ? _search->searchPage() : nullptr; }
    QString searchString() const { return _searchString; }
    // Brings the search bar up with the search page under it.
    void searchOrderAction(QObject *sender);
    // Sends the search; an empty text sends nothing.
    void searchListWithStr(const QString &text);

    void textDidChange(ui::SearchBar *bar, const QString &text) override;
    void searchBarSearchButtonClicked(ui::SearchBar *bar) override;
    void searchDisplayControllerDidEndSearch(ui::SearchDisplayController *controller) override;

protected:
    // Before the view loads: the pages in segment order, which become this screen's children.
    void setPages(const QList<ui::ViewController *> &pages);
    // The same for one page of each type, made by `make`, whose screens go on this stack.
    void setPagesOfTypes(
        const QStringList &types, const std::function<FilteredListPageViewController *()> &make);
    // Before the view loads: the segments' plain titles, the control's width (narrowed to leave
    // the margins) and where each title's count starts.
    void setSegments(const QStringList &titles, double width, const QList<int> &countStarts);
    // Before the view loads: the right bar button's image; a tap calls rightButtonTapped.
    void setRightButtonImage(const QString &image) { _rightButtonImage = image; }
    // The search the right button starts by default, and the bar's placeholder; the screen
    // keeps the search.
    void setListSearch(PagedListSearch *search, const QString &placeholder);
    virtual void rightButtonTapped() { searchOrderAction(nullptr); }
    // After a tap on the control showed the page.
    virtual void segmentTapped(int index) { Q_UNUSED(index); }
    // The bar is about to come up.
    virtual void searchWillBegin() { }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    ZQSearchDisplayController *makeSearchController();
    void detachSearchController();

    QList<QPointer<ui::ViewController>> _pages;
    QStringList _segmentTitles;
    QList<int> _countStarts;
    double _segmentWidth = 0;
    QString _rightButtonImage;
    QPointer<ZQSegmentedControl> _segmentedControl;
    QPointer<ui::View> _topView;
    qint64 _toSelectedSegmentIndex = -1;
    std::unique_ptr<PagedListSearch> _search;
    QString _searchPlaceholder;
    bool _isShowSearchBar = false;
    QPointer<ZQSearchDisplayController> _searchController;
    QString _searchString = QStringLiteral("");
};
