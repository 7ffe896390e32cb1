// The institution orders (订单管理): four pages of service orders by status (all, awaiting
// payment, in progress, awaiting a review) under a segmented control whose titles carry the
// counts of the three open states, and a search by order number, course or teacher over the
// navigation bar whose results come from a search page of their own.
#pragma once

#include "signup/OrderListSearchViewController.h"
#include "signup/OrderListViewController.h"
#include "signup/SearchOrderHelper.h"

#include "kit/PagedListViewController.h"

#include <QList>
#include <QPointer>

class OrderViewController final : public PagedListViewController {
    Q_OBJECT
public:
    // "待支付(" and the like: where a title's count starts.
    static constexpr int kCountStart = 4;
    static inline const QString kClassName = QStringLiteral("OrderViewController");
    static inline const QString kTitle = QStringLiteral("订单管理");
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
    static constexpr double kSegmentWidth = 320;

    explicit OrderViewController(QObject *parent = nullptr);
    ~OrderViewController() override;

    // The four titles of a counts answer, in segment order.
    static QStringList segmentTitlesFromCounts(const sys::Value &counts);
    // A segment title in the 28-point font and the colour; with `hasBlue` and at least six
    // characters, the count between the parentheses in #427EC0.
    static ui::AttributedString attributedFromSegmentTitle(
        const QString &title, const ui::Color &color, bool hasBlue);

    QList<OrderListViewController *> pages() const { return pagesAs<OrderListViewController>(); }
    SearchOrderHelper *searchHelper() const { return _searchHelper; }
    OrderListSearchViewController *vcSearchOrderList() const;

    void updateSegmentData();
    void refreshSegmentControl(const sys::Value &counts);

protected:
    void viewDidLoad() override;
    void segmentTapped(int index) override;
    void searchWillBegin() override;

private:
    QPointer<SearchOrderHelper> _searchHelper;
};
