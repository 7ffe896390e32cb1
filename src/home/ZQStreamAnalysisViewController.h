// 来源分析: where the visitors came from over a range, as a pie with its legend and a table of
// the visitors and order rate per source.
#pragma once

#include "home/StatisticsRangeViewController.h"

class PieChartContentView;

class ZQStreamAnalysisViewController final : public StatisticsRangeViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("来源分析");
    static constexpr double kRowHeight = 45;

    explicit ZQStreamAnalysisViewController(QObject *parent = nullptr);

    QString dateServerString() const { return _rangeKey; }

    ui::View *chartView() const { return _chartView; }
    PieChartContentView *pieChartView() const { return _pieChartView; }

    // The texts of row `index`: source, visitors and "%g%%" of the rate; a shorter array
    // gives "" for its cell.
    static QStringList rowTexts(const sys::Value &series, qsizetype index);

    void toIntroduce() override;
    void requestSerV();

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void rangeChosen() override { requestSerV(); }

private:
    void updateSource();
    void updateTable();

    sys::ArrayPtr _dataSource;
    ui::View *_chartView = nullptr;
    PieChartContentView *_pieChartView = nullptr;
};
