/*
 * Draws one series as a filled line below two labels. The data and range setters only store their
 * values, so a caller sets them and the colours first and then calls updateUI, which copies the
 * series into the shared plot object, sets the scale and lays the cell out. The spacing between
 * points depends on both the cell width and the record count, so it is worked out during layout.
 */
#include "home/CurveCell.h"

#include "framework/KTXAxisView.h"
#include "framework/UIColorQMConstant.h"
#include "sys/Decimal.h"
#include "ui/Font.h"
#include "ui/Label.h"

#include <algorithm>

namespace {

constexpr double kCurveInset = 15;
constexpr double kCurveLabelTop = 10;
constexpr double kCurveLabelHeight = 20;
// The labels end at 10 + 20 = 30, which leaves a gap of 10 above the plot.
constexpr double kCurveViewTop = 40;
constexpr double kCurveViewBottom = 12;

}  // namespace

CurveCell::CurveCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    _leftLbl = new ui::Label(ui::Rect(), contentView());
    _rightLbl = new ui::Label(ui::Rect(), contentView());
    for (ui::Label *label : {_leftLbl, _rightLbl}) {
        label->setFont(ui::Font::system(13));
        label->setTextColor(UIColorQMConstant::zq_gray_500());
    }
    _rightLbl->setTextAlignment(ui::TextAlignment::Right);
    _curveView = new KTXAxisView(ui::Rect(), contentView());
    _curveView->setIsShowxAxisView(false);
    _curveView->setXAxisTextGap(0);
    _curveView->setNumberOfYAxisElements(0);
    _curveView->setPointUserInteractionEnabled(false);
    // No axes: the baseline the plotting view draws stays invisible.
    _curveView->setAxisColor(ui::Color::clear());
    _curveView->setBackColor(ui::Color::whiteColor());
    _scatterPlot = std::make_shared<KTPlot>();
    _scatterPlot->chartViewFill = true;
    _scatterPlot->withPoint = false;
}

// Takes the maximum first and cuts the fraction last: 3.5 and 12.75 give 12, and a largest value
// of 0.8 gives 0.
qint64 CurveCell::yRangeOf(const QList<sys::Value> &values)
{
    if (values.isEmpty())
        return 0;
    // Starts unset rather than at 0, so a series of only negative values yields its own largest:
    // -5 and -2 give -2.
    std::optional<sys::Decimal> largest;
    for (const sys::Value &value : values) {
        // A value that does not convert counts as 0 and still takes part in the comparison.
        const sys::Decimal d = sys::Decimal::fromValue(value).value_or(sys::Decimal());
        if (!largest || d > *largest)
            largest = d;
    }
    return largest->micros() / sys::Decimal::kUnit;
}

sys::Value CurveCell::numberForPlot(bool xField, int recordIndex) const
{
    if (xField)
        return sys::Value(recordIndex);
    // An index outside the series yields an empty value instead of reading past the list.
    return recordIndex >= 0 && recordIndex < _dataArray.size() ? _dataArray.at(recordIndex)
                                                               : sys::Value();
}

void CurveCell::setLineColor(const ui::Color &color)
{
    _scatterPlot->lineColor = color;
}

void CurveCell::setFillColor(const ui::Color &color)
{
    _scatterPlot->fullColor = color;
    _scatterPlot->chartViewFill = true;
}

void CurveCell::updateUI()
{
    // Cleared first because the plot object lives as long as the cell; otherwise the new points
    // would follow those of the previous series.
    _scatterPlot->pointArray.clear();
    for (int i = 0; i < numberOfRecordsForPlot(); ++i)
        _scatterPlot->pointArray.append(numberForPlot(false, i));
    // An empty series hands over no plot at all, so the earlier curve is taken away.
    _curveView->setPlots(_dataArray.isEmpty() ? QList<std::shared_ptr<KTPlot>>()
                                              : QList<std::shared_ptr<KTPlot>>{_scatterPlot});
    _curveView->setYAxisMinValue(0);
    _curveView->setYAxisMaxValue(double(_yRange));
    // Called directly because a new record count changes the point gap even when the cell's size
    // stays the same.
    layoutSubviews();
}

void CurveCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    const double h = contentView()->height();
    // A width of 330 gives two labels of 150, the right one starting at 165. Below a width of 30
    // the clamp gives 0 instead of a negative width.
    const double half = std::max(0.0, (w - 2 * kCurveInset) / 2);
    _leftLbl->setFrame(ui::Rect(kCurveInset, kCurveLabelTop, half, kCurveLabelHeight));
    _rightLbl->setFrame(ui::Rect(kCurveInset + half, kCurveLabelTop, half, kCurveLabelHeight));
    const double plotWidth = std::max(0.0, w - 2 * kCurveInset);
    _curveView->setFrame(ui::Rect(kCurveInset, kCurveViewTop, plotWidth,
        std::max(0.0, h - kCurveViewTop - kCurveViewBottom)));
    // The x range is 0 to count - 1 across the view; one point has a range of length 0.
    const int count = numberOfRecordsForPlot();
    // With a plot width of 300, 7 points lie 50 apart and the last lands on 6 * 50 = 300. The test
    // also avoids dividing by zero for a single point.
    _curveView->setPointGap(count > 1 ? plotWidth / (count - 1) : 0);
}
