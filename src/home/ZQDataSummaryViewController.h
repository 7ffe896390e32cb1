// 数据统计: the entry to the statistics, a menu of the traffic analysis and the conversion
// statistics.
#pragma once

#include "framework/BaseViewController.h"

#include "ui/TableView.h"

// One object is the screen and also the data source and delegate of its own table, so the table
// asks it for rows and reports taps to it directly.
class ZQDataSummaryViewController final : public BaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ZQDataSummaryViewController");
    static inline const QString kTitle = QStringLiteral("数据统计");
    // Used both to dequeue a cell and to construct a new one; if the two differed, rows would not
    // be reused.
    static inline const QString kCellIdentifier = QStringLiteral("Cell");
    // The same for each row, so a subtitle that wraps gets no extra room.
    static constexpr double kRowHeight = 75;

    explicit ZQDataSummaryViewController(QObject *parent = nullptr);

    ui::TableView *tableView();

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;

private:
    // Null until the first tableView() call, which tells by this whether the table still has to be
    // built.
    ui::TableView *_tableView = nullptr;
};
