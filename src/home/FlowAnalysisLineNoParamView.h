// The summary card of a trend on the traffic analysis screen: its name, yesterday's figure, the
// 30-day daily average and a small line chart without a y axis.
#pragma once

#include "sys/Value.h"
#include "ui/View.h"

namespace ui {
class Label;
}
class KTLineChartView;

class FlowAnalysisLineNoParamView final : public ui::View {
    Q_OBJECT
public:
    static constexpr double kChartX = 46;
    static constexpr double kChartY = 60;
    static constexpr double kChartHeight = 110;

    explicit FlowAnalysisLineNoParamView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // 1: page views; any other value: visitors.
    qint64 type() const { return _type; }
    void setType(qint64 type) { _type = type; }
    // The whole page-view or visitor block: {"data": series, "units": range map}.
    sys::Value dic() const { return _dic; }
    void setDic(const sys::Value &dic);

    KTLineChartView *lineChartView() const { return _lineChartView; }
    ui::View *headerView() const { return _headerView; }
    ui::Label *title() const { return _title; }
    ui::Label *yestoday() const { return _yestoday; }
    ui::Label *lastLabel() const { return _lastLabel; }

    void updateheadView();
    void updateData();

private:
    qint64 _type = 1;
    sys::Value _dic;
    KTLineChartView *_lineChartView = nullptr;
    ui::View *_headerView = nullptr;
    ui::Label *_title = nullptr;
    ui::Label *_yestoday = nullptr;
    ui::Label *_lastLabel = nullptr;
};
