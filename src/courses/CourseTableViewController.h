// The course management menu "课程管理": class courses, categories and recommended courses, each
// row opening its screen by class name. The micro-course row is kept but always hidden.
#pragma once

#include "framework/BaseViewController.h"

#include "ui/TableView.h"

#include <QPointer>

class CourseTableViewController final : public BaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CourseTableViewController");
    static inline const QString kTitle = QStringLiteral("课程管理");
    static constexpr double kRowHeight = 55;
    static constexpr double kHeaderHeight = 10;

    struct Row {
        QString title;
        QString image;
        QString screen;
    };
    // The rows in order; row 0 (micro courses) is never shown.
    static const QList<Row> &rows();

    explicit CourseTableViewController(QObject *parent = nullptr);

    ui::TableView *tableView() const { return _tableView; }

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    void willDisplayCell(
        ui::TableView *table, ui::TableViewCell *cell, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    double heightForFooterInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<ui::TableView> _tableView;
};
