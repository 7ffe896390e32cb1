// "选择订单": the second step of lesson consumption, one teacher's orders with hours left; an
// order opens the lesson-length screen.
#pragma once

#include "signup/ConsumeListViewController.h"

class OrdersTableViewController final : public ConsumeListViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("选择订单");
    static inline const QString kEmptyText = QStringLiteral("没有可消课时");
    static constexpr double kRowHeight = 120;

    explicit OrdersTableViewController(QObject *parent = nullptr);

    QString teacherId() const { return _teacherId; }
    void setTeacherId(const QString &teacherId) { _teacherId = teacherId; }
    // The orders of the last successful load; nil before the first.
    sys::ArrayPtr orders() const { return rows(); }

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
        return QStringLiteral("teacherUnfinishedP2POrderSuccess request error:%@");
    }

private:
    QString _teacherId;
};
