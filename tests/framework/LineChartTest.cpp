// The line chart: value-to-point mapping and level lines as a table (with the flat-series and
// zero-range mends), value labels, date-label thinning, the container's draw and layout, the
// point bubble (text, anchor, delegate first), and the tap and pinch zoom handlers.
#include "framework/BubblePopoverView.h"
#include "framework/KTLineChartView.h"
#include "framework/UIColorQMConstant.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

std::shared_ptr<KTPlot> trendPlot(const QList<sys::Value> &values)
{
    auto plot = std::make_shared<KTPlot>();
    plot->pointArray = values;
    plot->lineColor = UIColorQMConstant::zq_blue();
    plot->fullColor = UIColorQMConstant::zq_blue_200();
    plot->chartViewFill = true;
    plot->withPoint = true;
    return plot;
}

// The trend screen's settings for `dates` and `values` in a chart `width` wide.
void configureTrend(KTLineChartView &chart, const QStringList &dates,
    const QList<sys::Value> &values, double min, double max)
{
    chart.setType(QStringLiteral("访客数"));
    chart.setYAxisViewWidth(52);
    chart.setIsShowyAxisView(true);
    chart.setIsShowxAxisView(true);
    chart.setNumberOfYAxisElements(6);
    chart.setPointGap((chart.width() - 52) / dates.size());
    chart.setSeparateColor(UIColorQMConstant::zq_blue_200());
    chart.setTextColor(UIColorQMConstant::zq_gray_400());
    chart.setBackColor(ui::Color::whiteColor());
    chart.setAxisColor(UIColorQMConstant::zq_gray_100());
    chart.setXAxisTitleArray(dates);
    chart.setYAxisMinValue(min);
    chart.setYAxisMaxValue(max);
    chart.plots().clear();
    chart.addPlot(trendPlot(values));
}

QStringList weekDates()
{
    QStringList dates;
    for (int d = 10; d < 17; ++d)
        dates << QStringLiteral("05-%1").arg(d);
    return dates;
}

class Recorder : public KTLineChartViewDelegate {
public:
    void lineChartView(KTLineChartView *chart, qint64 index, ui::Button *) override
    {
        log << QStringLiteral("delegate %1 popover %2").arg(index).arg(chart->popover() ? 1 : 0);
    }
    QStringList log;
};

void settleChart()
{
    ui::test::advance(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(KTAxisGeometry, ValuesLevelsAndLabelsAsOneTable)
{
    struct Case {
        const char *what;
        double min, max;
        int n;
        double value;
        double expectedY;  // chart height 100, baseline at 100
        int levels;
    };
    const Case cases[] = {
        {"value 30 of 0…60 sits on level 3", 0, 60, 6, 30, 50, 5},
        {"a value below min sits on the baseline", 10, 60, 6, -5, 100, 5},
        {"max 0 puts everything on the baseline", -20, 0, 6, -10, 100, 5},
        {"a flat series (min == max) stays on the baseline", 10, 10, 5, 10, 100, 4},
        {"one level interval draws no level lines", 0, 60, 1, 60, 0, 0},
    };
    for (const Case &c : cases) {
        KTXAxisView x(ui::Rect(0, 0, 300, 100));
        x.setYAxisMinValue(c.min);
        x.setYAxisMaxValue(c.max);
        x.setNumberOfYAxisElements(c.n);
        x.setPointGap(30);
        EXPECT_DOUBLE_EQ(x.chartHeight(), 100) << c.what;
        const ui::Point p = x.pointAt(2, c.value);
        EXPECT_TRUE(std::isfinite(p.y()) && std::isfinite(p.x())) << c.what;
        EXPECT_DOUBLE_EQ(p.x(), 60) << c.what;
        EXPECT_NEAR(p.y(), c.expectedY, 1e-9) << c.what;
        const QList<double> levels = x.levelYs();
        ASSERT_EQ(levels.size(), c.levels) << c.what;
        for (int k = 1; k <= c.levels; ++k)
            EXPECT_NEAR(levels.at(k - 1), 100 - k * 100.0 / c.n, 1e-9) << c.what << " level " << k;
    }
    // The level a value of 30 shares: the third of six between 0 and 60, at 16.67-point steps.
    KTXAxisView x(ui::Rect(0, 0, 300, 100));
    x.setYAxisMaxValue(60);
    x.setNumberOfYAxisElements(6);
    x.setPointGap(30);
    EXPECT_NEAR(x.levelYs().at(2), x.pointAt(0, 30).y(), 1e-9);
    EXPECT_NEAR(x.levelYs().at(0), 100 - 16.6667, 1e-3);
}

TEST(KTAxisGeometry, ValueColumnLabelsSitAtTheInnerLevelsOnly)
{
    struct Case {
        double min, max;
        int n;
        bool percent;
        QStringList texts;
    };
    const Case cases[] = {
        {0, 60, 6, false, {"10", "20", "30", "40", "50"}},
        {0, 100, 5, true, {"20%", "40%", "60%", "80%"}},
        {0, 60, 1, false, {}},
    };
    for (const Case &c : cases) {
        KTYAxisView y(ui::Rect(0, 0, 52, 134));
        y.setYAxisMinValue(c.min);
        y.setYAxisMaxValue(c.max);
        y.setNumberOfYAxisElements(c.n);
        y.setPercent(c.percent);
        y.setXAxisTextGap(10);
        y.setYAxisTextGap(10);
        y.draw();
        y.draw();  // a second draw replaces the labels, it does not add to them
        QStringList texts;
        for (ui::Label *l : y.labels())
            texts << l->text();
        EXPECT_EQ(texts, c.texts);
        int labelSubviews = 0;
        for (ui::View *v : y.subviews())
            labelSubviews += dynamic_cast<ui::Label *>(v) && !v->isHidden() ? 1 : 0;
        EXPECT_EQ(labelSubviews, c.texts.size());
        // The axis line stays: one point wide at the right edge, ending a point below the
        // plotting view's baseline (134 − 10 gap).
        EXPECT_EQ(y.separate()->frame(), ui::Rect(51, 5, 1, 134 + 1 - 10 - 5));
        if (!y.labels().isEmpty()) {
            EXPECT_DOUBLE_EQ(y.labels().first()->width(), 52 - 1 - 10);
        }
    }
}

TEST(KTAxisGeometry, DateLabelsThinOutAndKeepTheLastInside)
{
    // Ten equal labels w wide, a point gap of 3/4 w and a view 6.75 w wide (40, 30 and 270
    // for w = 40): label i starts at (0.75 i - 0.5) w.
    const QString title = QStringLiteral("05-12");
    const ui::Font font = ui::Font::system(10);
    const double w = ui::singleLineSize(title, font).width();
    const double gap = 0.75 * w;
    const double width = 6.75 * w;
    struct Case {
        bool tailAndHead;
        QList<int> shown;
        double lastX;
        int first;
    };
    const Case cases[] = {
        // 1 and 2 start before label 0's right edge + 3 (label 0 moved to x 0), 4 and 6 before
        // the right edge of the one kept before them; 7 and 8 leave no room for a label after
        // them; 9, hidden by that too, is shown all the same, pulled to the right edge.
        {false, {0, 3, 5, 9}, width - w, 5},
        {true, {0, 9}, width - w - 3, 0},
    };
    for (const Case &c : cases) {
        KTXAxisView x(ui::Rect(0, 0, width, 100));
        x.setIsShowxAxisView(true);
        x.setShowTailAndHead(c.tailAndHead);
        x.setXAxisTitleArray(QStringList(10, title));
        x.setPointGap(gap);
        const QList<ui::Label *> labels = x.titleLabelArray();
        ASSERT_EQ(labels.size(), 10);
        QList<int> shown;
        for (int i = 0; i < labels.size(); ++i)
            if (!labels.at(i)->isHidden())
                shown << i;
        EXPECT_EQ(shown, c.shown) << c.tailAndHead;
        EXPECT_DOUBLE_EQ(labels.first()->x(), 0);
        EXPECT_NEAR(labels.last()->x(), c.lastX, 1e-9);
        EXPECT_EQ(labels.indexOf(x.firstLabel()), c.first) << c.tailAndHead;
    }
}

// The trend screen's week and month (its plotting view 315 points wide, one point gap per
// day): every label shown before the last starts at least 3 points after the one shown before
// it and leaves room for another after it; the first and the last date always show.
TEST(KTAxisGeometry, AWeekAndAMonthOfDatesKeepTheFirstAndTheLast)
{
    const double width = 315;
    for (const int days : {7, 14, 30, 31}) {
        QStringList titles;
        for (int d = 0; d < days; ++d)
            titles << QStringLiteral("2026-11-%1").arg(d + 1, 2, 10, QLatin1Char('0'));
        KTXAxisView x(ui::Rect(0, 0, width, 100));
        x.setIsShowxAxisView(true);
        x.setXAxisTitleArray(titles);
        x.setPointGap(width / days);
        const QList<ui::Label *> labels = x.titleLabelArray();
        QList<int> shown;
        for (int i = 0; i < labels.size(); ++i)
            if (!labels.at(i)->isHidden())
                shown << i;
        ASSERT_GE(shown.size(), 2) << days;
        EXPECT_EQ(shown.first(), 0) << days;
        EXPECT_EQ(shown.last(), days - 1) << days;
        for (qsizetype k = 1; k + 1 < shown.size(); ++k) {
            const ui::Label *before = labels.at(shown.at(k - 1));
            const ui::Label *label = labels.at(shown.at(k));
            EXPECT_GE(label->x(), before->frame().right() + 3) << days << " days, " << shown.at(k);
            EXPECT_LE(label->x() + 2 * label->width() + 3, width) << days << " days, " << k;
        }
        EXPECT_LE(labels.last()->frame().right(), width) << days;
    }
}

TEST(KTAxisGeometry, CompactPlotReservesNoLabelHeight)
{
    KTXAxisView x(ui::Rect(0, 0, 283, 110));
    x.setXAxisTextGap(10);
    x.setNumberOfYAxisElements(5);
    x.setYAxisMaxValue(40);
    x.setXAxisTitleArray({QStringLiteral("05-10"), QStringLiteral("05-11")});
    x.setPointGap(283.0 / 29);
    EXPECT_DOUBLE_EQ(x.textHeight(), 0);
    EXPECT_DOUBLE_EQ(x.chartHeight(), 100);
    EXPECT_EQ(x.axisLine()->frame(), ui::Rect(0, 100, 283, 1));
    EXPECT_DOUBLE_EQ(x.levelLineEnd(), 283 - 283.0 / 29);
    EXPECT_EQ(x.levelYs().size(), 4);
    // Date labels are made but never shown.
    for (ui::Label *l : x.titleLabelArray())
        EXPECT_FALSE(l->superview());

    // With labels shown, their height is reserved and the line stops half a gap short.
    x.setIsShowxAxisView(true);
    x.setPointGap(30);
    const double hx = ui::singleLineSize(QStringLiteral("x"), x.textFont()).height();
    EXPECT_DOUBLE_EQ(x.textHeight(), hx);
    EXPECT_DOUBLE_EQ(x.chartHeight(), 110 - hx - 10);
    EXPECT_EQ(x.axisLine()->frame(), ui::Rect(0, 110 - hx - 10, 283 - 15, 1));
    EXPECT_DOUBLE_EQ(x.levelLineEnd(), 283 - 15);
}

// What a plotting view shows after its last draw: its date labels, axis line and point
// targets, and every subview in order.
QStringList drawnState(KTXAxisView &x)
{
    auto rect = [](const ui::Rect &r) {
        return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QStringList state;
    for (ui::Label *l : x.titleLabelArray())
        state << QStringLiteral("label %1 %2 hidden %3 shown %4 visible %5 size %6")
                     .arg(l->text(), rect(l->frame()))
                     .arg(l->isHidden())
                     .arg(l->superview() == &x)
                     .arg(l->isVisibleTo(&x))
                     .arg(l->font().pointSize());
    state << QStringLiteral("first %1").arg(x.titleLabelArray().indexOf(x.firstLabel()));
    state << QStringLiteral("axis %1").arg(rect(x.axisLine()->frame()));
    for (ui::Button *b : x.pointButtonArray())
        state << QStringLiteral("target %1 %2 %3")
                     .arg(b->tag())
                     .arg(rect(b->frame()))
                     .arg(b->isUserInteractionEnabled());
    for (ui::View *v : x.subviews())
        state << QStringLiteral("subview %1").arg(v->metaObject()->className());
    return state;
}

TEST(KTAxisGeometry, RedrawShowsWhatAFreshDrawShows)
{
    // One view redrawn through a run of changes must end each step as a new view drawn once
    // with the same settings does: labels, line and targets are kept between draws, so a stale
    // frame, title, visibility or surplus view would show here.
    struct Step {
        const char *what;
        int titles, values;
        bool showLabels, tailAndHead, interactive;
        double gap, fontSize;
    };
    const Step steps[] = {
        {"first draw", 30, 30, true, false, true, 9.5, 10},
        {"fewer titles and values", 7, 7, true, false, true, 40, 10},
        {"more titles and values", 60, 60, true, false, false, 4.8, 10},
        // Placed as before: the labels stay where they are.
        {"the same range drawn again", 60, 60, true, false, false, 4.8, 10},
        {"only head and tail", 60, 60, true, true, false, 4.8, 10},
        {"labels not shown", 12, 20, false, false, true, 24, 10},
        {"labels shown again in a larger font", 12, 12, true, false, true, 24, 14},
        // Dates measured in the smaller font before are measured again in this one.
        {"back to the first range in the larger font", 30, 30, true, false, true, 9.5, 14},
        {"nothing at all", 0, 0, true, false, true, 20, 14},
    };
    auto configure = [](KTXAxisView &x, const Step &s) {
        QStringList titles;
        for (int i = 0; i < s.titles; ++i)
            titles << QStringLiteral("05-%1").arg(i % 30 + 1, 2, 10, QLatin1Char('0'));
        QList<sys::Value> values;
        for (int i = 0; i < s.values; ++i)
            values << sys::Value(10.0 + (i * 7) % 40);
        x.setXAxisTitleArray(titles);
        x.setPlots({trendPlot(values)});
        x.setIsShowxAxisView(s.showLabels);
        x.setShowTailAndHead(s.tailAndHead);
        x.setPointUserInteractionEnabled(s.interactive);
        x.setTextFont(ui::Font::system(s.fontSize));
        x.setXAxisTextGap(10);
        x.setNumberOfYAxisElements(6);
        x.setYAxisMaxValue(60);
        x.setPointGap(s.gap);
    };
    KTXAxisView redrawn(ui::Rect(0, 0, 293, 134));
    for (const Step &s : steps) {
        configure(redrawn, s);
        // A value label added between draws goes with the next draw, as before.
        redrawn.addLabelWithTitle(QStringLiteral("12"), ui::Point(20, 40), 0);
        configure(redrawn, s);
        KTXAxisView fresh(ui::Rect(0, 0, 293, 134));
        configure(fresh, s);
        EXPECT_EQ(drawnState(redrawn), drawnState(fresh)) << s.what;
        // Date labels that are not shown are never painted, hidden or not.
        for (ui::Label *l : redrawn.titleLabelArray())
            EXPECT_EQ(l->isVisibleTo(&redrawn), s.showLabels && !l->isHidden()) << s.what;
    }
}

TEST(KTLineChart, EmptySeriesAndNoSeriesDrawNothing)
{
    KTLineChartView chart(ui::Rect(0, 0, 300, 134));
    chart.addPlot(nullptr);
    chart.addPlot(trendPlot({}));
    EXPECT_TRUE(chart.plots().isEmpty());
    chart.setYAxisViewWidth(52);
    chart.draw();
    EXPECT_EQ(chart.yAxisView()->frame(), ui::Rect());
    EXPECT_EQ(chart.scrollView()->frame(), ui::Rect());
    EXPECT_DOUBLE_EQ(chart.gap(), 0);
    EXPECT_DOUBLE_EQ(chart.yAxisTextGap(), 10);  // untouched
}

TEST(KTLineChart, DrawLaysOutColumnScrollAndPlot)
{
    KTLineChartView trend(ui::Rect(10, 10, 345, 134));
    configureTrend(trend, weekDates(), {10, 20, 30, 25, 40, 35, 50}, 0, 60);
    trend.draw();
    EXPECT_FALSE(trend.yAxisView()->isHidden());
    EXPECT_EQ(trend.yAxisView()->frame(), ui::Rect(0, 0, 52, 134));
    EXPECT_EQ(trend.scrollView()->frame(), ui::Rect(52, 0, 293, 134));
    EXPECT_EQ(trend.xAxisView()->frame(), ui::Rect(0, 0, 293, 134));
    EXPECT_EQ(trend.scrollView()->contentSize(), ui::Size(293, 134));
    EXPECT_DOUBLE_EQ(trend.gap(), 293.0 / 7);
    EXPECT_EQ(trend.yAxisView()->labels().size(), 5);
    EXPECT_EQ(trend.xAxisView()->pointButtonArray().size(), 7);
    EXPECT_FALSE(trend.xAxisView()->showTailAndHead());

    // The compact view: no column, so the plot takes the full width and the gap reads 0.
    KTLineChartView compact(ui::Rect(46, 60, 283, 110));
    compact.setNumberOfYAxisElements(5);
    compact.setPointGap(283.0 / 29);
    compact.addPlot(trendPlot({1, 2, 3}));
    compact.draw();
    EXPECT_TRUE(compact.yAxisView()->isHidden());
    EXPECT_DOUBLE_EQ(compact.yAxisTextGap(), 0);
    EXPECT_EQ(compact.xAxisView()->frame(), ui::Rect(0, 0, 283, 110));
    compact.setIsShowyAxisView(true);
    compact.draw();
    EXPECT_DOUBLE_EQ(compact.yAxisTextGap(), 0);  // stays 0
}

TEST(KTLineChart, PointTapTellsTheDelegateThenOpensTheBubble)
{
    testsupport::VirtualClockScope clock;
    ui::Window window;
    window.setBackgroundColor(ui::Color::whiteColor());
    auto *chart = new KTLineChartView(ui::Rect(10, 100, 345, 134), &window);
    configureTrend(*chart, weekDates(), {10, 20, 30, 23, 40, 35, 50}, 0, 60);
    Recorder recorder;
    chart->setDelegate(&recorder);
    chart->draw();
    window.makeKeyAndVisible();
    ui::test::layoutAll();

    ui::Button *point = chart->xAxisView()->pointButtonArray().at(3);
    ASSERT_TRUE(ui::test::tap(point));
    EXPECT_EQ(recorder.log, QStringList{QStringLiteral("delegate 3 popover 0")});
    EXPECT_EQ(chart->xAxisView()->selectedPoint(), point);
    EXPECT_TRUE(point->isSelected());
    settleChart();
    BubblePopoverView *bubble = chart->popover();
    ASSERT_TRUE(bubble);
    auto *label = dynamic_cast<ui::Label *>(bubble->contentView());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("05-13\n访客数:23"));
    EXPECT_EQ(label->numberOfLines(), 2);
    const ui::Point centre = point->superview()->convertPointTo(point->center(), &window);
    EXPECT_NEAR(bubble->arrowTip().x(), centre.x(), 1e-6);
    EXPECT_NEAR(bubble->arrowTip().y(), centre.y() - 15, 1e-6);
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("line-chart-popover@2x.png")));

    // A touch outside the bubble closes it.
    ui::test::tapAt(ui::Point(5, 600));
    settleChart();
    EXPECT_FALSE(chart->popover());

    // The highest point: a bubble above would rise over the chart's top onto what stands
    // above it, so it opens below the point.
    ui::Button *top = chart->xAxisView()->pointButtonArray().at(6);
    ASSERT_TRUE(ui::test::tap(top));
    settleChart();
    bubble = chart->popover();
    ASSERT_TRUE(bubble);
    EXPECT_FALSE(bubble->pointsDown());
    const ui::Point topCentre = top->superview()->convertPointTo(top->center(), &window);
    EXPECT_NEAR(bubble->arrowTip().y(), topCentre.y() + 15, 1e-6);
    EXPECT_GE(bubble->frame().y(), chart->frame().y());
    ui::test::tapAt(ui::Point(5, 600));
    settleChart();

    // A date list shorter than the values: the value line alone.
    chart->setXAxisTitleArray(weekDates().mid(0, 2));
    chart->draw();
    EXPECT_EQ(chart->popoverTextAtIndex(3), QStringLiteral("访客数:23"));
    EXPECT_EQ(chart->popoverTextAtIndex(1), QStringLiteral("05-11\n访客数:20"));
    EXPECT_EQ(chart->popoverTextAtIndex(99), QStringLiteral("访客数:"));
}

// A series of one value has no line to draw: its value is a dot, also at the plot's left edge
// where the compact card puts it.
TEST(KTLineChart, ALoneValueIsADot)
{
    KTLineChartView chart(ui::Rect(0, 0, 283, 110));
    chart.setPointGap(0);
    chart.setYAxisMaxValue(60);
    chart.setBackColor(ui::Color::whiteColor());
    chart.addPlot(trendPlot({30}));
    chart.draw();
    ui::test::layoutAll();
    const QImage drawn = ui::test::grab(chart.xAxisView()).pixels();
    const double scale = drawn.width() / chart.xAxisView()->width();
    const ui::Point p = chart.xAxisView()->pointButtonArray().at(0)->center();
    const QColor dot
        = drawn.pixelColor(int(KTXAxisView::kLoneDotRadius * scale), int(p.y() * scale));
    EXPECT_EQ(dot.rgb(), UIColorQMConstant::zq_blue().toQColor().rgb()) << qPrintable(dot.name());
}

TEST(KTLineChart, CompactChartTakesNoTaps)
{
    testsupport::VirtualClockScope clock;
    ui::Window window;
    auto *chart = new KTLineChartView(ui::Rect(46, 60, 283, 110), &window);
    chart->setPointGap(283.0 / 6);
    chart->setPointUserInteractionEnabled(false);
    chart->setUserInteractionEnabled(false);
    chart->setYAxisMaxValue(50);
    chart->addPlot(trendPlot({10, 20, 30, 25, 40, 35, 50}));
    Recorder recorder;
    chart->setDelegate(&recorder);
    chart->draw();
    window.makeKeyAndVisible();
    ui::test::layoutAll();
    ui::test::tapAt(ui::test::screenPoint(chart->xAxisView()->pointButtonArray().at(2)));
    settleChart();
    EXPECT_TRUE(recorder.log.isEmpty());
    EXPECT_FALSE(chart->popover());
}

TEST(KTLineChart, TapAndPinchWidenAndFitThePlot)
{
    testsupport::VirtualClockScope clock;
    KTLineChartView chart(ui::Rect(0, 0, 345, 134));
    configureTrend(chart, weekDates(), {10, 20, 30, 25, 40, 35, 50}, 0, 60);
    chart.draw();
    double gap = chart.gap();
    double widened = 7 * gap + 100;
    const double visible = chart.scrollView()->width();

    chart.tapGesture();
    EXPECT_DOUBLE_EQ(chart.xAxisView()->width(), widened);
    EXPECT_FALSE(chart.xAxisView()->showTailAndHead());
    EXPECT_DOUBLE_EQ(chart.xAxisView()->pointGap(), gap);
    EXPECT_EQ(chart.scrollView()->contentSize(), ui::Size(widened, 0));

    chart.tapGesture();
    EXPECT_DOUBLE_EQ(chart.xAxisView()->width(), visible);
    EXPECT_TRUE(chart.xAxisView()->showTailAndHead());
    EXPECT_DOUBLE_EQ(chart.pointGap(), visible / widened * gap);
    EXPECT_DOUBLE_EQ(chart.xAxisView()->pointGap(), visible / widened * gap);
    ui::test::advance(0.3);

    // Pinching out multiplies width and gap and hands the scale back as 1; ending beyond the
    // widened width snaps back to it. A draw takes the gap in force as the one to return to.
    chart.draw();
    gap = chart.gap();
    widened = 7 * gap + 100;
    double scale = 4;
    chart.pinchGesture(ui::GestureRecognizer::State::Changed, scale);
    EXPECT_DOUBLE_EQ(scale, 1);
    EXPECT_DOUBLE_EQ(chart.xAxisView()->width(), 4 * visible);
    EXPECT_DOUBLE_EQ(chart.xAxisView()->pointGap(), 4 * gap);
    chart.pinchGesture(ui::GestureRecognizer::State::Ended, scale);
    EXPECT_DOUBLE_EQ(chart.xAxisView()->width(), widened);
    EXPECT_DOUBLE_EQ(chart.xAxisView()->pointGap(), gap);
    EXPECT_FALSE(chart.xAxisView()->showTailAndHead());
    ui::test::advance(0.3);

    // Pinching in below the visible width fits the plot again, scaling the gap up.
    scale = 0.5;
    chart.pinchGesture(ui::GestureRecognizer::State::Changed, scale);
    const double narrow = chart.xAxisView()->width();
    const double narrowGap = chart.xAxisView()->pointGap();
    chart.pinchGesture(ui::GestureRecognizer::State::Ended, scale);
    EXPECT_DOUBLE_EQ(chart.xAxisView()->width(), visible);
    EXPECT_DOUBLE_EQ(chart.xAxisView()->pointGap(), visible / narrow * narrowGap);
    EXPECT_TRUE(chart.xAxisView()->showTailAndHead());
    EXPECT_EQ(chart.scrollView()->contentSize(), ui::Size(visible, 0));
}

TEST(KTLineChart, Screenshots)
{
    testsupport::VirtualClockScope clock;
    ui::Window window;
    window.setBackgroundColor(ui::Color::whiteColor());
    auto *card = new ui::View(ui::Rect(0, 0, 375, 160), &window);
    card->setBackgroundColor(ui::Color::whiteColor());
    auto *trend = new KTLineChartView(ui::Rect(10, 10, 345, 134), card);
    configureTrend(*trend, weekDates(), {12, 30, 23, 41, 18, 52, 36}, 0, 60);
    trend->draw();

    auto *compactCard = new ui::View(ui::Rect(0, 200, 375, 200), &window);
    compactCard->setBackgroundColor(ui::Color::whiteColor());
    auto *compact = new KTLineChartView(ui::Rect(46, 60, 283, 110), compactCard);
    QList<sys::Value> month;
    for (int i = 0; i < 30; ++i)
        month << sys::Value(double(20 + int(15 * std::sin(i / 3.0)) + (i % 4) * 3));
    compact->setNumberOfYAxisElements(5);
    compact->setPointGap(283.0 / 29);
    compact->setSeparateColor(UIColorQMConstant::zq_blue_200());
    compact->setTextColor(UIColorQMConstant::zq_gray_400());
    compact->setAxisColor(ui::Color::clear());
    compact->setYAxisMaxValue(45);
    compact->setPointUserInteractionEnabled(false);
    compact->setUserInteractionEnabled(false);
    compact->addPlot(trendPlot(month));
    compact->draw();
    window.makeKeyAndVisible();
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::grab(card).savePng(testsupport::screenshotPath("line-chart-trend@2x.png")));
    ASSERT_TRUE(ui::test::grab(compactCard)
                    .savePng(testsupport::screenshotPath("line-chart-compact@2x.png")));
}
