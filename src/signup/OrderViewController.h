// The institution orders (订单管理): four pages of service orders by status (all, awaiting
// payment, in progress, awaiting a review) under a segmented control whose titles carry the
// counts of the three open states, and a search by order number, course or teacher over the
// navigation bar whose results come from a search page of their own.
#pragma once

#include "signup/OrderFinishSearchFilter.h"
#include "signup/OrderListSearchViewController.h"
#include "signup/OrderListViewController.h"
#include "signup/SearchOrderHelper.h"

#include "framework/ScrollPageViewController.h"
#include "kit/ZQSearchDisplayController.h"
#include "kit/ZQSegmentedControl.h"

#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"
#include "ui/Text.h"

#include <QList>
#include <QPointer>

class OrderViewController final : public ScrollPageViewController,
                                  public ui::SearchDisplayDelegate,
                                  public ui::SearchBarDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("OrderViewController");
    static inline const QString kTitle = QStringLiteral("订单管理");
    static inline const QString kSearchImage = QStringLiteral("ic_search_gray");
    static inline const QString kSearchPlaceholder = QStringLiteral("订单号/课程名/老师姓名");
    static inline const QString kSearchLabel = QStringLiteral("搜索");
    static inline const QStringList kTypes
        = {QStringLiteral(""), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("-1")};
    // The segments' labels: their titles before the counts arrive and their analytics labels.
    static inline const QStringList kSegmentLabels = {QStringLiteral("全部"),
        QStringLiteral("待支付"), QStringLiteral("进行中"), QStringLiteral("待评价")};
    // The count keys of segments 1 to 3, with their titles.
    static inline const QStringList kCountKeys = {QStringLiteral("unPayCount"),
        QStringLiteral("validCount"), QStringLiteral("unCommentCount")};
    static inline const QStringList kCountFormats = {
        QStringLiteral("待支付(%@)"), QStringLiteral("进行中(%@)"), QStringLiteral("待评价(%@)")};
    static inline const QStringList kNoCountTitles
        = {QStringLiteral("待支付(0)"), QStringLiteral("进行中(0)"), QStringLiteral("待评价(0)")};
    static constexpr double kTitleFontSize = 28;
    static constexpr double kTopBarHeight = 44;
    static constexpr double kSegmentWidth = 320;

    explicit OrderViewController(QObject *parent = nullptr);
    ~OrderViewController() override;

    // The four titles of a counts answer, in segment order.
    static QStringList segmentTitlesFromCounts(const sys::Value &counts);
    // A segment title in the 28-point font and the colour; with `hasBlue` and at least six
    // characters, the count between the parentheses in #427EC0.
    static ui::AttributedString attributedFromSegmentTitle(
        const QString &title, const ui::Color &color, bool hasBlue);

    ZQSegmentedControl *segmentedControl() const { return _segmentedControl; }
    QList<OrderListViewController *> pages() const;
    qint64 toSelectedSegmentIndex() const { return _toSelectedSegmentIndex; }
    void setToSelectedSegmentIndex(qint64 index) { _toSelectedSegmentIndex = index; }
    bool isShowSearchBar() const { return _isShowSearchBar; }
    // Null outside a search.
    ZQSearchDisplayController *searchController() const { return _searchController; }
    SearchOrderHelper *searchHelper() const { return _searchHelper; }
    OrderListSearchViewController *vcSearchOrderList() const { return _vcSearchOrderList; }
    QString searchString() const { return _searchString; }

    void updateSegmentData();
    void refreshSegmentControl(const sys::Value &counts);
    void changeSegmentControl(QObject *sender);
    void searchOrderAction(QObject *sender);
    void searchListWithStr(const QString &text);
    void searchOrderFinishLoading(const sys::Notification &note);

    void scrollViewDidEndDecelerating(ui::ScrollView *scroll) override;
    void textDidChange(ui::SearchBar *bar, const QString &text) override;
    void searchBarSearchButtonClicked(ui::SearchBar *bar) override;
    void searchDisplayControllerDidEndSearch(ui::SearchDisplayController *controller) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    ZQSearchDisplayController *makeSearchController();
    OrderListSearchViewController *searchPage();
    void showResult(const sys::Value &order);
    // Switches the pages and hands the appearance over from the page left to the page shown.
    void showPage(int index);
    void detachSearchController();

    QList<QPointer<OrderListViewController>> _pages;
    QPointer<ZQSegmentedControl> _segmentedControl;
    qint64 _toSelectedSegmentIndex = -1;
    bool _isShowSearchBar = false;
    QPointer<ZQSearchDisplayController> _searchController;
    QPointer<SearchOrderHelper> _searchHelper;
    QPointer<OrderListSearchViewController> _vcSearchOrderList;
    QString _searchString = QStringLiteral("");
    OrderFinishSearchFilter _searchFilter;
};
