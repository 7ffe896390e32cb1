// The sign-up records (报名记录): four list pages by kind (all, completed, awaiting payment,
// awaiting sign-up) under a segmented control, and a search by student name, mobile or payment
// number over the navigation bar whose results come from a search page of their own.
#pragma once

#include "signup/SearchSignUpHelper.h"
#include "signup/SignUpListSearchViewController.h"
#include "signup/SignUpListViewController.h"

#include "kit/PagedListViewController.h"

#include <QPointer>

class SignUpRecordViewController final : public PagedListViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("SignUpRecordViewController");
    // The pages' kinds, with their segments.
    static inline const QStringList kTypes
        = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    static inline const QStringList kSegmentTitles = {QStringLiteral("全部"),
        QStringLiteral("已完成"), QStringLiteral("待收款"), QStringLiteral("待报名")};
    static constexpr double kSegmentWidth = 300;
    static inline const QString kTitle = QStringLiteral("报名记录");
    static inline const QString kSearchPlaceholder = QStringLiteral("学生姓名/手机号/缴费编号");

    explicit SignUpRecordViewController(QObject *parent = nullptr);
    ~SignUpRecordViewController() override = default;

    QList<SignUpListViewController *> pages() const { return pagesAs<SignUpListViewController>(); }
    SearchSignUpHelper *searchHelper() const { return _searchHelper; }
    SignUpListSearchViewController *vcSearchOrderList() const
    {
        return qobject_cast<SignUpListSearchViewController *>(searchPage());
    }

protected:
    void searchWillBegin() override { setNeedsStatusBarAppearanceUpdate(); }

private:
    QPointer<SearchSignUpHelper> _searchHelper;
};
