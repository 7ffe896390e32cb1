#include "home/ZQFlowAnalysisViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "framework/DropDown.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "home/StatisticsSupport.h"
#include "home/ZQFlowLinetableViewCell.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

constexpr double kTrendYAxisWidth = 52;
const QString kTrendDayLabel = QStringLiteral("按天");
const QString kTrendDayKey = QStringLiteral("day");

}  // namespace

ZQFlowAnalysisViewController::ZQFlowAnalysisViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQFlowAnalysisViewController::~ZQFlowAnalysisViewController()
{
    delete _dropDown;
}

void ZQFlowAnalysisViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    _dateString = StatisticsSupport::rangeLabel(StatisticsSupport::kRange7);
    _dataSerVerString = StatisticsSupport::kRange7;
    _cycleString = kTrendDayLabel;
    _cycleSerVerString = kTrendDayKey;
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    setTitle(_type == 1 ? QStringLiteral("浏览量") : QStringLiteral("访客数"));
    setBackArrow();
    initCycleArray();

    const double width = view()->width();
    auto *header = new ui::View(ui::Rect(
        0, 0, width, StatisticsSupport::kRangeBarHeight + kChartAreaHeight + kHeadingHeight));
    _headView
        = StatisticsSupport::makeRangeBar(header, width, 140, 10, _dateString, &_selectDateBtn);
    _selectDateBtn->addTarget(
        this, [this](ui::Control *) { click(); }, ui::Control::kTouchUpInside);
    _selectCycleBtn = new ui::Button(ui::Button::Type::Custom, _headView);
    _selectCycleBtn->setFrame(ui::Rect(width - 90, 0, 70, StatisticsSupport::kRangeBarHeight));
    _selectCycleBtn->setTitle(_cycleString);
    _selectCycleBtn->setTitleColor(UIColorQMConstant::zq_gray_500());
    _selectCycleBtn->titleLabel()->setFont(ui::Font::system(14));

    _chartView = new ui::View(
        ui::Rect(0, StatisticsSupport::kRangeBarHeight, width, kChartAreaHeight), header);
    _chartView->setBackgroundColor(ui::Color::whiteColor());
    _lineChartView = new KTLineChartView(ui::Rect(10, 10, width - 30, 134), _chartView);

    setRightButton([this](QObject *) { toIntroduce(); }, StatisticsSupport::kHelpImage);

    auto *heading
        = new ui::View(ui::Rect(0, _chartView->frame().bottom(), width, kHeadingHeight), header);
    heading->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    auto *dateHeading = new ui::Label(ui::Rect(30, 0, width / 2 - 30, kHeadingHeight), heading);
    dateHeading->setText(QStringLiteral("日期"));
    auto *valueHeading
        = new ui::Label(ui::Rect(width / 2, 0, width / 2 - 30, kHeadingHeight), heading);
    valueHeading->setText(_type == 1 ? QStringLiteral("浏览量") : QStringLiteral("访客数"));
    valueHeading->setTextAlignment(ui::TextAlignment::Right);
    for (ui::Label *label : {dateHeading, valueHeading}) {
        label->setFont(ui::Font::system(13));
        label->setTextColor(UIColorQMConstant::zq_gray_500());
    }

    _tableView = new ui::TableView(
        ui::Rect(0, 0, width, view()->height() - StatisticsSupport::barsHeight(this)),
        ui::TableView::Style::Plain, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setTableHeaderView(header);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);

    const sys::DictionaryPtr given = _defaultDic.dictionary();
    if (given && !given->isEmpty()) {
        sourseUpdate();
    } else {
        updateTable();
        requestServer();
    }
}

void ZQFlowAnalysisViewController::initCycleArray()
{
    const StatisticsSupport::RangeChoices choices
        = StatisticsSupport::readRangeMap(_cycleDic, StatisticsSupport::kRange7, _dataSerVerString);
    _cycleArray = choices.labels;
    _cycleArrayServer = choices.keys;
    _dateString = choices.label;
    _dataSerVerString = choices.key;
}

void ZQFlowAnalysisViewController::sourseUpdate()
{
    const StatisticsSupport::TrendSeries series
        = StatisticsSupport::trendSeries(_defaultDic, StatisticsSupport::TrendPlaceholder::Screen);
    _dataSource = series.dates;
    _valueSourse = series.values;
    _placeholder = series.placeholder;
    KTLineChartView *chart = _lineChartView;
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
    chart->setPointUserInteractionEnabled(!_placeholder);
    chart->setShowSeparate(true);
    chart->setSeparateColor(UIColorQMConstant::zq_blue_200());
    chart->setTextColor(UIColorQMConstant::zq_gray_400());
    chart->setBackColor(ui::Color::whiteColor());
    chart->setAxisColor(UIColorQMConstant::zq_gray_100());
    chart->setXAxisTitleArray(_dataSource);
    const qsizetype count = _dataSource.size();
    chart->setPointGap(count > 0 ? (chart->width() - kTrendYAxisWidth) / double(count) : 0);
    auto plot = std::make_shared<KTPlot>();
    plot->pointArray = _valueSourse;
    plot->lineColor = UIColorQMConstant::zq_blue();
    plot->fullColor = UIColorQMConstant::zq_blue_200();
    plot->chartViewFill = true;
    plot->withPoint = true;
    chart->plots().clear();
    chart->addPlot(plot);
    chart->draw();
}

void ZQFlowAnalysisViewController::updateTable()
{
    StatisticsSupport::updateNoDataView(_tableView, _noDataView, _valueSourse.isEmpty());
    _tableView->reloadData();
}

void ZQFlowAnalysisViewController::requestServer()
{
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::dataAnalysisWithType(
        _type, _dataSerVerString, _cycleSerVerString,
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            const sys::ArrayPtr dates = data["date"].array();
            if (!dates || dates->isEmpty())
                return;
            _defaultDic = data;
            sourseUpdate();
        },
        [this](const HTTPRequestPtr &, const sys::Error &) {
            ProgressHUDSimple::closeLoadingView(view());
        },
        this);
}

void ZQFlowAnalysisViewController::click()
{
    StatisticsSupport::openRangeDropDown(_dropDown, _selectDateBtn, view(), _cycleArray,
        _dateString, this, [this](int index) { chooseRange(index); });
}

void ZQFlowAnalysisViewController::chooseRange(int index)
{
    if (index < 0 || index >= _cycleArray.size())
        return;
    _cycleString = kTrendDayLabel;
    _cycleSerVerString = kTrendDayKey;
    _dateString = _cycleArray.at(index);
    _dataSerVerString = _cycleArrayServer.at(index);
    _selectDateBtn->setTitle(_dateString);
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
    auto *cell = qobject_cast<ZQFlowLinetableViewCell *>(
        table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new ZQFlowLinetableViewCell(ui::TableViewCell::Style::Default, kCellIdentifier);
    // Newest first: the series runs oldest to newest.
    const qsizetype date = _dataSource.size() - 1 - ip.row;
    const qsizetype value = _valueSourse.size() - 1 - ip.row;
    cell->setDataString(_dataSource.value(date),
        value >= 0 && value < _valueSourse.size() ? _valueSourse.at(value).toString(QString(""))
                                                  : QString(""));
    return cell;
}

double ZQFlowAnalysisViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}
