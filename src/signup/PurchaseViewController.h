// "选择老师": the first step of lesson consumption, the teachers whose orders still have hours
// left; a teacher opens that teacher's orders.
#pragma once

#include "signup/ConsumeListViewController.h"

class PurchaseViewController final : public ConsumeListViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("PurchaseViewController");
    static inline const QString kTitle = QStringLiteral("选择老师");
    static inline const QString kEmptyText = QStringLiteral("没有需要消课时的老师");
    static constexpr double kRowHeight = 92;

    explicit PurchaseViewController(QObject *parent = nullptr);

    // The teachers of the last successful load; nil before the first.
    sys::ArrayPtr teachers() const { return rows(); }

    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void requestRows(APISuccessBlock success, APIFailureBlock failure) override;
    QString emptyText() const override { return kEmptyText; }
    QString failureLogFormat() const override
    {
        return QStringLiteral("teacherListSuccess request error:%@");
    }
};
