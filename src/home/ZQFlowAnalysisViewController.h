// A trend of page views (浏览量) or visitors (访客数): the range button, a line chart with its
// y axis and the daily figures newest first; a new range asks the server again.
#pragma once

#include "framework/DropDown.h"
#include "framework/KTLineChartView.h"
#include "home/StatisticsRangeViewController.h"

class ZQFlowAnalysisViewController final : public StatisticsRangeViewController,
                                           public KTLineChartViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kChartAreaHeight = 167;

    explicit ZQFlowAnalysisViewController(QObject *parent = nullptr);

    // 1: page views; any other value: visitors.
    qint64 type() const { return _type; }
    void setType(qint64 type) { _type = type; }

    QString dataSerVerString() const { return _rangeKey; }
    QString cycleSerVerString() const { return _cycleSerVerString; }
    QStringList dataSource() const { return _dataSource; }
    QList<sys::Value> valueSourse() const { return _valueSourse; }

    KTLineChartView *lineChartView() const { return _lineChartView; }

    void toIntroduce() override;
    void requestServer();

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void rangeChosen() override;

private:
    void sourseUpdate();
    void updateChartData();
    void updateTable();

    qint64 _type = 1;
    QString _cycleString;
    QString _cycleSerVerString;
    QStringList _dataSource;
    QList<sys::Value> _valueSourse;
    bool _placeholder = false;
    ui::Button *_selectCycleBtn = nullptr;
    ui::View *_chartView = nullptr;
    KTLineChartView *_lineChartView = nullptr;
};
