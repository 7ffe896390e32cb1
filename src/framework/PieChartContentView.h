// Where the visitors came from: a ring chart of the visitor count per traffic source, with a
// legend of the source names under it in rows of at most five. Slices and legend dots of one
// index share a colour from a table of ten; the view is its chart's data source.
#pragma once

#include "framework/RWPieChart.h"

#include "sys/Value.h"

#include "ui/View.h"

#include <QList>
#include <QStringList>

class PieChartContentView final : public ui::View, public RWPieChartDataSource {
    Q_OBJECT
public:
    explicit PieChartContentView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    static constexpr int kTipTagBase = 100;
    static constexpr int kTipsPerRow = 5;
    static constexpr const char *kOriginKey = "origin";
    static constexpr const char *kValueKey = "value";

    // The server's data: "origin" (source names) and "value" (visitor counts), index by index.
    sys::Value dataDic() const { return _dataDic; }
    void setDataDic(const sys::Value &dic);
    QStringList tipTitleArray() const { return _tipTitleArray; }
    // Rebuilds the legend.
    void setTipTitleArray(const QStringList &titles);
    QList<sys::Value> dataArray() const { return _dataArray; }
    // The chart takes touches only with at least one value.
    void setDataArray(const QList<sys::Value> &values);
    qint64 tipsCount() const { return _tipsCount; }
    RWPieChart *pieChart() const { return _pieChart; }
    ui::View *centerView() const { return _centerView; }
    bool needAnimation() const { return _needAnimation; }
    // Read only when the view is built; a later change does not reach the chart.
    void setNeedAnimation(bool on) { _needAnimation = on; }

    void reloadData();
    // The height the view needs for `dic`: 235 + 19 per legend row, at least one row.
    static double heightWithPieChartContentView(const sys::Value &dic);
    // The colour of slice and dot `index`: the table's ten, then grey.
    static ui::Color colorWithTipString(qint64 index);

    quint64 numberOfSlicesInPieChart(RWPieChart *chart) override;
    double valueForSliceAtIndex(RWPieChart *chart, quint64 index) override;
    std::optional<ui::Color> colorForSliceAtIndex(RWPieChart *chart, quint64 index) override;
    std::optional<QString> textForSliceAtIndex(RWPieChart *chart, quint64 index) override;

    void setUpTips();
    void addTipsViewWithMinCount(qint64 min, qint64 max);
    ui::View *tipViews(qint64 index, bool needMaxW);

private:
    void setUpView();

    sys::Value _dataDic;
    QStringList _tipTitleArray;
    QList<sys::Value> _dataArray;
    qint64 _tipsCount = 0;
    RWPieChart *_pieChart = nullptr;
    ui::View *_centerView = nullptr;
    bool _needAnimation = true;
};
