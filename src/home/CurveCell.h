// A curve of the data overview: one series of recent days drawn by the line chart's plotting
// view, filled down to 0 without axes, with yesterday's and today's figure above it.
#pragma once

#include "framework/KTPlot.h"
#include "sys/Value.h"
#include "ui/Color.h"
#include "ui/TableViewCell.h"

#include <QList>

#include <memory>

class KTXAxisView;
namespace ui {
class Label;
}

class CurveCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("CurveCell");

    explicit CurveCell(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier);

    // The series in list order; every configure replaces it.
    const QList<sys::Value> &dataArray() const { return _dataArray; }
    void setDataArray(const QList<sys::Value> &values) { _dataArray = values; }
    qint64 yRange() const { return _yRange; }
    void setYRange(qint64 range) { _yRange = range; }
    // The largest value rounded toward zero (compared exactly), 0 for an empty series.
    static qint64 yRangeOf(const QList<sys::Value> &values);

    void setLineColor(const ui::Color &color);
    void setFillColor(const ui::Color &color);
    // Redraws the series: the x range spans the points, the y range 0 to yRange.
    void updateUI();

    // What the plot reads: the record count and, per record, its index (x) or value (y).
    int numberOfRecordsForPlot() const { return int(_dataArray.size()); }
    sys::Value numberForPlot(bool xField, int recordIndex) const;

    ui::Label *leftLbl() const { return _leftLbl; }
    ui::Label *rightLbl() const { return _rightLbl; }
    KTXAxisView *curveView() const { return _curveView; }
    const std::shared_ptr<KTPlot> &scatterPlot() const { return _scatterPlot; }

    void layoutSubviews() override;

private:
    QList<sys::Value> _dataArray;
    qint64 _yRange = 0;
    ui::Label *_leftLbl = nullptr;
    ui::Label *_rightLbl = nullptr;
    KTXAxisView *_curveView = nullptr;
    std::shared_ptr<KTPlot> _scatterPlot;
};
