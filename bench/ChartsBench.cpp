// One frame of a ten-slice pie in motion and a 90-point line chart's draw plus paint, each
// beside the same paths painted straight with QPainter at @2x.
#include "bench/BenchRatios.h"
#include "framework/KTLineChartView.h"
#include "framework/RWPieChart.h"
#include "ui/Animator.h"
#include "ui/Screen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

class TenSlices : public RWPieChartDataSource {
public:
    // Ten slices with the values 1 to 10, which sum to 55; the plain version divides by that
    // total.
    quint64 numberOfSlicesInPieChart(RWPieChart *) override { return 10; }
    double valueForSliceAtIndex(RWPieChart *, quint64 i) override { return double(i + 1); }
};

// Sizes are in points: 180 x 226 gives 360 x 452 pixels, and the pixel ratio lets the painter keep
// using points. The pixels start uninitialized, so callers fill the image before painting.
QImage canvas(double w, double h)
{
    QImage image(int(w * 2), int(h * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

void BM_PieFrame(benchmark::State &state)
{
    TenSlices data;
    RWPieChart chart(ui::Rect(0, 0, 180, 226));
    chart.setDataSource(&data);
    chart.reloadData();
    for (auto _ : state) {
        // Calls the timer's handler directly, so a frame is measured without waiting for a real
        // tick.
        chart.updateTimerFired();
        benchmark::DoNotOptimize(chart.snapshot(2));
    }
}
BENCHMARK(BM_PieFrame)->Unit(benchmark::kMicrosecond);

void BM_PieFramePlainQPainter(benchmark::State &state)
{
    for (auto _ : state) {
        QImage image = canvas(180, 226);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Three quarters of a turn is twelve o'clock when angles grow clockwise. Qt's arcs grow
        // counterclockwise, hence the minus signs below: -270 degrees is the same top point.
        double start = 3 * M_PI / 2;
        for (int i = 0; i < 10; ++i) {
            // The slices grow from 1/55 of the circle, about 6.5 degrees, to 10/55, about 65.5
            // degrees.
            const double sweep = 2 * M_PI * (i + 1) / 55;
            QPainterPath path;
            path.moveTo(90, 113);
            // The square's centre is (90, 113), the same point moveTo started from, so each path
            // is a true wedge of radius 80.
            path.arcTo(
                QRectF(10, 33, 160, 160), -qRadiansToDegrees(start), -qRadiansToDegrees(sweep));
            path.closeSubpath();
            // The remainder keeps the saturation between 0.3 and 1.0, and the ninth slice starts
            // again at 0.3.
            p.fillPath(path, QColor::fromHsvF(0.02f, float(i % 8 + 3) / 10, 0.91f));
            start += sweep;
        }
        p.end();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_PieFramePlainQPainter)->Unit(benchmark::kMicrosecond);

// A wave between 10 and 50, inside the chart's axis maximum of 60; the phase shifts it sideways.
QList<sys::Value> ninetyValues(double phase = 0)
{
    QList<sys::Value> values;
    for (int i = 0; i < 90; ++i)
        values << sys::Value(30 + 20 * std::sin(i / 7.0 + phase));
    return values;
}

// The day wraps after 30: with firstDay 7 the labels start at 05-08, reach 05-30 at i = 22 and go
// on with 05-01.
QStringList ninetyDates(int firstDay)
{
    QStringList dates;
    for (int i = 0; i < 90; ++i)
        dates << QStringLiteral("05-%1").arg((firstDay + i) % 30 + 1, 2, 10, QLatin1Char('0'));
    return dates;
}

// Every round draws other data than the round before (the trend screen switching between its
// two figures and date ranges), so each draw moves every point and renames every date label.
void BM_LineChart90Points(benchmark::State &state)
{
    KTLineChartView chart(ui::Rect(0, 0, 345, 134));
    chart.setYAxisViewWidth(52);
    chart.setIsShowyAxisView(true);
    chart.setIsShowxAxisView(true);
    chart.setNumberOfYAxisElements(6);
    // 293 is the chart's width of 345 less the 52 of the y axis, shared among 90 points; the plain
    // version uses the same step.
    chart.setPointGap(293.0 / 90);
    chart.setYAxisMaxValue(60);
    // Both data sets are made before the loop, so that building them is not timed.
    const QStringList dates[2] = {ninetyDates(0), ninetyDates(7)};
    const QList<sys::Value> values[2] = {ninetyValues(), ninetyValues(1.5)};
    int round = 0;
    for (auto _ : state) {
        const int which = round++ % 2;
        chart.setXAxisTitleArray(dates[which]);
        auto plot = std::make_shared<KTPlot>();
        plot->pointArray = values[which];
        plot->chartViewFill = true;
        plot->withPoint = true;
        // The previous round's plot is dropped first; otherwise the chart would gather one more
        // plot each round.
        chart.plots().clear();
        chart.addPlot(plot);
        chart.draw();
        benchmark::DoNotOptimize(chart.snapshot(2));
        // Views a draw let go are deleted as the event loop would delete them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_LineChart90Points)->Unit(benchmark::kMicrosecond);

void BM_LineChart90PointsPlainQPainter(benchmark::State &state)
{
    const QList<sys::Value> values = ninetyValues();
    for (auto _ : state) {
        QImage image = canvas(345, 134);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The plot is 110 high. A value of 60 lands at y = 0, 30 at 55 and 0 at 110, on the same
        // scale as the chart's maximum.
        const double h = 134 - 10 - 14;
        QPainterPath line;
        for (int i = 0; i < 90; ++i) {
            const QPointF pt(52 + i * 293.0 / 90, h - h * values.at(i).toDouble() / 60);
            i ? line.lineTo(pt) : line.moveTo(pt);
        }
        // The fill starts as a copy of the line and is closed down to the baseline, below the last
        // point at x of about 341.7 and then the first at 52.
        QPainterPath area = line;
        area.lineTo(52 + 89 * 293.0 / 90, h);
        area.lineTo(52, h);
        area.closeSubpath();
        p.fillPath(area, QColor(0x90, 0xca, 0xf9));
        p.strokePath(line, QPen(QColor(0x3f, 0xa5, 0xf2), 1));
        QPen dash(QColor(0x90, 0xca, 0xf9, 102), 0.5);
        // Qt counts dash lengths in pen widths, so 4 at a width of 0.5 is 2 points.
        dash.setDashPattern({4, 4});
        p.setPen(dash);
        for (int twice = 0; twice < 2; ++twice)
            for (int k = 1; k < 6; ++k)
                p.drawLine(QPointF(52, h - k * h / 6), QPointF(345, h - k * h / 6));
        // Each label is level with its grid line: k = 3 reads 30 and sits at y = 55, where the
        // curve has that value.
        for (int k = 1; k < 6; ++k)
            p.drawText(QPointF(10, h - k * h / 6), QString::number(k * 10));
        p.end();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_LineChart90PointsPlainQPainter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Matches the factor of 2 used by the snapshots and by canvas(), so both sides fill the same
    // number of pixels.
    ui::Screen::setScale(2);
    return benchratios::run(argc, argv,
        {
            {"pie frame, 10 slices / the same slices with QPainter", "BM_PieFrame",
                "BM_PieFramePlainQPainter"},
            {"90-point line chart draw + paint / the same paths with QPainter",
                "BM_LineChart90Points", "BM_LineChart90PointsPlainQPainter"},
        });
}
