/*
 * Builds a card with a caption and two figures above a line chart. The constructor creates the
 * views once, with the labels still empty; setDic then stores the block and runs updateheadView
 * and updateData, which both read it back from _dic. setType only stores its number, so it has to
 * come before setDic for the caption to follow it.
 */
#include "home/FlowAnalysisLineNoParamView.h"

#include "api/NSStringutils.h"
#include "framework/KTLineChartView.h"
#include "framework/UIColorQMConstant.h"
#include "home/StatisticsSupport.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

constexpr double kCardHeaderY = 10;
constexpr double kCardHeaderHeight = 20;
constexpr double kCardRightInset = 5;
constexpr double kCardLabelGap = 10;

ui::Label *headerLabel(ui::View *parent)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(13));
    label->setTextColor(UIColorQMConstant::zq_gray_500());
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace

FlowAnalysisLineNoParamView::FlowAnalysisLineNoParamView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBackgroundColor(ui::Color::whiteColor());
    _headerView = new ui::View(ui::Rect(0, kCardHeaderY, frame.width(), kCardHeaderHeight), this);
    _title = headerLabel(_headerView);
    _title->setFrame(ui::Rect(15, 0, 45, 17));
    _yestoday = headerLabel(_headerView);
    _lastLabel = headerLabel(_headerView);
    _lastLabel->setTextAlignment(ui::TextAlignment::Right);
    _lineChartView = new KTLineChartView(
        ui::Rect(kChartX, kChartY, frame.width() - 2 * kChartX, kChartHeight), this);
    _lineChartView->setUserInteractionEnabled(false);
}

void FlowAnalysisLineNoParamView::setDic(const sys::Value &dic)
{
    _dic = dic;
    updateheadView();
    updateData();
}

void FlowAnalysisLineNoParamView::updateheadView()
{
    _title->setText(_type == 1 ? QStringLiteral("浏览量") : QStringLiteral("访客量"));
    const sys::DictionaryPtr block = _dic.dictionary();
    // The caption is already set at this point, so a card without data keeps its name and loses
    // just the two figures.
    if (!block || block->isEmpty()) {
        _yestoday->setText(QString(""));
        _lastLabel->setText(QString(""));
        return;
    }
    const sys::Value data = _dic["data"];
    _lastLabel->setText(sys::format("近30日日均 %@", data["daily"].toString(QString(""))));
    _yestoday->setText(sys::format("昨日%@", data["yesterday"].toString(QString(""))));
    const double width = _headerView->width();
    // The figures are packed from the right edge inwards, each as wide as its text. In a header
    // 320 wide with texts of 100 and 60, the average starts at 320 - 5 - 100 = 215 and yesterday's
    // figure at 215 - 10 - 60 = 145, so the average has to be placed first.
    const double lastWidth
        = NSStringutils::stringLengthWithFont(_lastLabel->text(), _lastLabel->font());
    _lastLabel->setFrame(
        ui::Rect(width - kCardRightInset - lastWidth, 0, lastWidth, kCardHeaderHeight));
    const double yesterdayWidth
        = NSStringutils::stringLengthWithFont(_yestoday->text(), _yestoday->font());
    _yestoday->setFrame(ui::Rect(_lastLabel->frame().x() - kCardLabelGap - yesterdayWidth, 0,
        yesterdayWidth, kCardHeaderHeight));
}

void FlowAnalysisLineNoParamView::updateData()
{
    const StatisticsSupport::TrendSeries series
        = StatisticsSupport::trendSeries(_dic["data"], StatisticsSupport::TrendPlaceholder::Card);
    KTLineChartView *chart = _lineChartView;
    // The card's width may have changed since the constructor ran, and the point gap below is
    // computed from the chart's width.
    chart->setFrame(ui::Rect(kChartX, kChartY, width() - 2 * kChartX, kChartHeight));
    chart->setYAxisMaxValue(double(series.range.max));
    chart->setYAxisMinValue(double(series.range.min));
    chart->setYAxisViewWidth(0);
    chart->setIsShowyAxisView(false);
    chart->setNumberOfYAxisElements(5);
    chart->setPointUserInteractionEnabled(false);
    chart->setUserInteractionEnabled(false);
    // The first and last points touch the edges; a single point has no span to spread over
    // and sits at the left edge.
    const qsizetype gaps = series.values.size() - 1;
    // Thirty values make 29 gaps, so a chart 290 wide puts its points 10 apart. An empty series
    // gives -1 gaps and takes the 0 branch too.
    chart->setPointGap(gaps > 0 ? (chart->width() - chart->yAxisViewWidth()) / double(gaps) : 0);
    StatisticsSupport::drawTrendLine(chart, series.dates, series.values, ui::Color::clear());
}
