// One frame of a ten-slice pie in motion and a 90-point line chart's draw plus paint, each
// beside the same paths painted straight with QPainter at @2x.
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
    quint64 numberOfSlicesInPieChart(RWPieChart *) override { return 10; }
    double valueForSliceAtIndex(RWPieChart *, quint64 i) override { return double(i + 1); }
};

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
        double start = 3 * M_PI / 2;
        for (int i = 0; i < 10; ++i) {
            const double sweep = 2 * M_PI * (i + 1) / 55;
            QPainterPath path;
            path.moveTo(90, 113);
            path.arcTo(
                QRectF(10, 33, 160, 160), -qRadiansToDegrees(start), -qRadiansToDegrees(sweep));
            path.closeSubpath();
            p.fillPath(path, QColor::fromHsvF(0.02f, float(i % 8 + 3) / 10, 0.91f));
            start += sweep;
        }
        p.end();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_PieFramePlainQPainter)->Unit(benchmark::kMicrosecond);

QList<sys::Value> ninetyValues()
{
    QList<sys::Value> values;
    for (int i = 0; i < 90; ++i)
        values << sys::Value(30 + 20 * std::sin(i / 7.0));
    return values;
}

void BM_LineChart90Points(benchmark::State &state)
{
    KTLineChartView chart(ui::Rect(0, 0, 345, 134));
    chart.setYAxisViewWidth(52);
    chart.setIsShowyAxisView(true);
    chart.setIsShowxAxisView(true);
    chart.setNumberOfYAxisElements(6);
    chart.setPointGap(293.0 / 90);
    chart.setYAxisMaxValue(60);
    QStringList dates;
    for (int i = 0; i < 90; ++i)
        dates << QStringLiteral("05-%1").arg(i % 30 + 1, 2, 10, QLatin1Char('0'));
    chart.setXAxisTitleArray(dates);
    auto plot = std::make_shared<KTPlot>();
    plot->pointArray = ninetyValues();
    plot->chartViewFill = true;
    plot->withPoint = true;
    chart.addPlot(plot);
    for (auto _ : state) {
        chart.draw();
        benchmark::DoNotOptimize(chart.snapshot(2));
        // The replaced labels and targets go as the event loop would take them.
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
        const double h = 134 - 10 - 14;
        QPainterPath line;
        for (int i = 0; i < 90; ++i) {
            const QPointF pt(52 + i * 293.0 / 90, h - h * values.at(i).toDouble() / 60);
            i ? line.lineTo(pt) : line.moveTo(pt);
        }
        QPainterPath area = line;
        area.lineTo(52 + 89 * 293.0 / 90, h);
        area.lineTo(52, h);
        area.closeSubpath();
        p.fillPath(area, QColor(0x90, 0xca, 0xf9));
        p.strokePath(line, QPen(QColor(0x3f, 0xa5, 0xf2), 1));
        QPen dash(QColor(0x90, 0xca, 0xf9, 102), 0.5);
        dash.setDashPattern({4, 4});
        p.setPen(dash);
        for (int twice = 0; twice < 2; ++twice)
            for (int k = 1; k < 6; ++k)
                p.drawLine(QPointF(52, h - k * h / 6), QPointF(345, h - k * h / 6));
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
    ui::Screen::setScale(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
