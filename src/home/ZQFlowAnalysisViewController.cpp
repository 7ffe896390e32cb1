/*
 * Shows one trend, page views or visitors, as a line chart above a table of daily figures. The
 * data come from the caller, if it handed over a filled dictionary, or else from the server; both
 * ways lead through sourseUpdate(), which splits them into a list of dates and a list of values
 * for chart and table. Choosing another range sets the cycle back to days and asks the server
 * again. The type has to be set before the view loads, because the title and the column heading
 * are fixed at that point.
 */
#include "home/ZQFlowAnalysisViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "home/StatisticsSupport.h"
#include "home/ZQFlowLinetableViewCell.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

// Given to the chart as the width of its y axis and taken off again when the points are spaced, so
// both places must use the same value.
constexpr double kTrendYAxisWidth = 52;
// The label is what the button shows; the key below is what the request sends.
const QString kTrendDayLabel = QStringLiteral("按天");
const QString kTrendDayKey = QStringLiteral("day");

}  // namespace

ZQFlowAnalysisViewController::ZQFlowAnalysisViewController(QObject *parent)
    : StatisticsRangeViewController(StatisticsSupport::kRange7, kRowHeight, parent)
{ }

void ZQFlowAnalysisViewController::viewDidLoad()
{
    _cycleString = kTrendDayLabel;
    _cycleSerVerString = kTrendDayKey;
    StatisticsRangeViewController::viewDidLoad();
    const QString figure = _type == 1 ? QStringLiteral("浏览量") : QStringLiteral("访客数");
    setTitle(figure);

    const double width = view()->width();
    // The height is the sum of the three stacked parts: range bar, chart area and column heading.
    auto *header = new ui::View(ui::Rect(
        0, 0, width, StatisticsSupport::kRangeBarHeight + kChartAreaHeight + kHeadingHeight));
    addRangeBar(header, 140, 10);
    _selectCycleBtn = new ui::Button(ui::Button::Type::Custom, _headView);
    // Leaves 20 free at the right: on a view 375 wide the button spans 285 to 355.
    _selectCycleBtn->setFrame(ui::Rect(width - 90, 0, 70, StatisticsSupport::kRangeBarHeight));
    _selectCycleBtn->setTitle(_cycleString);
    _selectCycleBtn->setTitleColor(UIColorQMConstant::zq_gray_500());
    _selectCycleBtn->titleLabel()->setFont(ui::Font::system(14));

    _chartView = new ui::View(
        ui::Rect(0, StatisticsSupport::kRangeBarHeight, width, kChartAreaHeight), header);
    _chartView->setBackgroundColor(ui::Color::whiteColor());
    _lineChartView = new KTLineChartView(ui::Rect(10, 10, width - 30, 134), _chartView);

    ui::View *heading = addHeading(header, _chartView->frame().bottom());
    // The same columns as in ZQFlowLinetableViewCell, inset by 30 and split at the middle, so each
    // heading stands over its figures.
    addHeadingLabel(heading, ui::Rect(30, 0, width / 2 - 30, kHeadingHeight),
        QStringLiteral("日期"), ui::TextAlignment::Natural);
    addHeadingLabel(heading, ui::Rect(width / 2, 0, width / 2 - 30, kHeadingHeight), figure,
        ui::TextAlignment::Right);

    // Comes before the data, as both branches below reach updateTable(), which reloads the table.
    addTable(header);

    // Data from the caller save a request. Without them the empty state is shown first and stays
    // until an answer with dates arrives.
    const sys::DictionaryPtr given = _defaultDic.dictionary();
    if (given && !given->isEmpty()) {
        sourseUpdate();
    } else {
        updateTable();
        requestServer();
    }
}

void ZQFlowAnalysisViewController::sourseUpdate()
{
    const StatisticsSupport::TrendSeries series
        = StatisticsSupport::trendSeries(_defaultDic, StatisticsSupport::TrendPlaceholder::Screen);
    _dataSource = series.dates;
    _valueSourse = series.values;
    _placeholder = series.placeholder;
    KTLineChartView *chart = _lineChartView;
    // The limits are set before updateChartData(), which ends by drawing the line.
    chart->setYAxisMaxValue(double(series.range.max));
    chart->setYAxisMinValue(double(series.range.min));
    updateChartData();
    updateTable();
}

void ZQFlowAnalysisViewController::updateChartData()
{
    KTLineChartView *chart = _lineChartView;
    chart->setType(_type == 1 ? QStringLiteral("浏览量") : QStringLiteral("访客数"));
    chart->setYAxisViewWidth(kTrendYAxisWidth);
    chart->setIsShowyAxisView(true);
    chart->setIsShowxAxisView(true);
    chart->setNumberOfYAxisElements(6);
    chart->setDelegate(this);
    // The points of a placeholder series are drawn but do not react to touch.
    chart->setPointUserInteractionEnabled(!_placeholder);
    const qsizetype count = _dataSource.size();
    // Spreads the points over the width beside the axis: a chart 345 wide with 7 dates gives (345
    // - 52) / 7, about 41.9. Without dates the gap is 0, which avoids a division by zero.
    chart->setPointGap(count > 0 ? (chart->width() - kTrendYAxisWidth) / double(count) : 0);
    StatisticsSupport::drawTrendLine(
        chart, _dataSource, _valueSourse, UIColorQMConstant::zq_gray_100());
}

void ZQFlowAnalysisViewController::updateTable()
{
    updateNoDataView(_valueSourse.isEmpty());
    _tableView->reloadData();
}

void ZQFlowAnalysisViewController::requestServer()
{
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::dataAnalysisWithType(
        _type, _rangeKey, _cycleSerVerString,
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            const sys::ArrayPtr dates = data["date"].array();
            // An answer without dates leaves the stored data, chart and table as they were.
            if (!dates || dates->isEmpty())
                return;
            // Stored before the update, which reads the member.
            _defaultDic = data;
            sourseUpdate();
        },
        [this](const HTTPRequestPtr &, const sys::Error &) {
            // After a failure the loading view goes away and the former figures stay.
            ProgressHUDSimple::closeLoadingView(view());
        },
        this);
}

// Relies on _rangeKey already holding the new choice, since requestServer() reads it from there.
void ZQFlowAnalysisViewController::rangeChosen()
{
    // A new range reads by day again.
    _cycleString = kTrendDayLabel;
    _cycleSerVerString = kTrendDayKey;
    _selectCycleBtn->setTitle(_cycleString);
    requestServer();
}

void ZQFlowAnalysisViewController::toIntroduce()
{
    StatisticsSupport::showExplanation(
        {_type == 1 ? QStringLiteral("浏览量：访客查看页面的数量。同一访客多次查看同一页面计多次；")
                    : QStringLiteral("访客数：独立访客的总数量，也就是访客人数；")});
}

int ZQFlowAnalysisViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_dataSource.size());
}

ui::TableViewCell *ZQFlowAnalysisViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = dequeueCell<ZQFlowLinetableViewCell>(table);
    // Newest first: the series runs oldest to newest.
    const qsizetype date = _dataSource.size() - 1 - ip.row;
    // Counted from the end of its own list, so both lists stay aligned at the newest day even if
    // their lengths differ. With 7 dates and 5 values, row 0 takes date 6 and value 4, while row 5
    // arrives at value -1, which the range check below catches.
    const qsizetype value = _valueSourse.size() - 1 - ip.row;
    cell->setDataString(_dataSource.value(date),
        value >= 0 && value < _valueSourse.size() ? _valueSourse.at(value).toString(QString(""))
                                                  : QString(""));
    return cell;
}
