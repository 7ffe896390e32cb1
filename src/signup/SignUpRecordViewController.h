// The sign-up records (报名记录): four list pages by kind (all, completed, awaiting payment,
// awaiting sign-up) under a segmented control, and a search by student name, mobile or payment
// number over the navigation bar whose results come from a search page of their own.
#pragma once

#include "signup/OrderFinishSearchFilter.h"
#include "signup/SearchSignUpHelper.h"
#include "signup/SignUpListSearchViewController.h"
#include "signup/SignUpListViewController.h"

#include "framework/ScrollPageViewController.h"
#include "kit/ZQSearchDisplayController.h"
#include "kit/ZQSegmentedControl.h"

#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"

#include <QList>
#include <QPointer>

class SignUpRecordViewController final : public ScrollPageViewController,
                                         public ui::SearchDisplayDelegate,
                                         public ui::SearchBarDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("SignUpRecordViewController");
    static inline const QString kTitle = QStringLiteral("报名记录");
    static inline const QString kSearchImage = QStringLiteral("ic_search_gray");
    static inline const QString kSearchPlaceholder = QStringLiteral("学生姓名/手机号/缴费编号");
    static inline const QStringList kTypes
        = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    static inline const QStringList kSegmentTitles = {QStringLiteral("全部"),
        QStringLiteral("已完成"), QStringLiteral("待收款"), QStringLiteral("待报名")};
    static constexpr double kTopBarHeight = 44;
    static constexpr double kSegmentWidth = 300;

    explicit SignUpRecordViewController(QObject *parent = nullptr);
    ~SignUpRecordViewController() override;

    ZQSegmentedControl *segmentedControl() const { return _segmentedControl; }
    QList<SignUpListViewController *> pages() const;
    qint64 toSelectedSegmentIndex() const { return _toSelectedSegmentIndex; }
    void setToSelectedSegmentIndex(qint64 index) { _toSelectedSegmentIndex = index; }
    bool isShowSearchBar() const { return _isShowSearchBar; }
    // Null outside a search.
    ZQSearchDisplayController *searchController() const { return _searchController; }
    SearchSignUpHelper *searchHelper() const { return _searchHelper; }
    SignUpListSearchViewController *vcSearchOrderList() const { return _vcSearchOrderList; }
    QString searchString() const { return _searchString; }

    void changeSegmentControl(QObject *sender);
    void searchOrderAction(QObject *sender);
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
    SignUpListSearchViewController *searchPage();
    void showResult(const sys::Value &record);
    // Switches the pages and hands the appearance over from the page left to the page shown.
    void showPage(int index);
    void detachSearchController();

    QList<QPointer<SignUpListViewController>> _pages;
    QPointer<ZQSegmentedControl> _segmentedControl;
    qint64 _toSelectedSegmentIndex = -1;
    bool _isShowSearchBar = false;
    QPointer<ZQSearchDisplayController> _searchController;
    QPointer<SearchSignUpHelper> _searchHelper;
    QPointer<SignUpListSearchViewController> _vcSearchOrderList;
    QString _searchString = QStringLiteral("");
    OrderFinishSearchFilter _searchFilter;
};
