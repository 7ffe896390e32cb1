// The pie chart: the reload diff as a table (first load, more, fewer, equal, collapse), angles
// in flight on the virtual clock, the frame timer's life, the touch hit test and selection with
// the label card, and the legend view around it (heights, rows, gaps, colours, whole values,
// the empty grey ring).
#include "framework/PieChartContentView.h"
#include "framework/RWPieChart.h"
#include "framework/UIColorQMConstant.h"

#include "common/UIColorUtil.h"

#include "ui/Animator.h"
#include "ui/Screen.h"
#include "ui/Text.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Serves slices straight from a list that the tests change between reloads. The chart learns of a
// change only through reloadData, and at() requires every index it asks for to be below the size.
class Values : public RWPieChartDataSource {
public:
    quint64 numberOfSlicesInPieChart(RWPieChart *) override { return quint64(values.size()); }
    double valueForSliceAtIndex(RWPieChart *, quint64 i) override
    {
        return values.at(qsizetype(i));
    }
    // The index is part of the name, so a card that reads 来源2 shows which slice it was filled
    // from.
    std::optional<QString> textForSliceAtIndex(RWPieChart *, quint64 i) override
    {
        return QStringLiteral("来源%1").arg(i);
    }
    QList<double> values;
};

// Writes each call as two letters and an index, so "ws2" is willSelect for slice 2. With all four
// kinds in one list, a single comparison checks the calls, their number and their order.
class SelectionLog : public RWPieChartDelegate {
public:
    void willSelectSliceAtIndex(RWPieChart *, quint64 i) override
    {
        log << QStringLiteral("ws%1").arg(i);
    }
    void didSelectSliceAtIndex(RWPieChart *, quint64 i) override
    {
        log << QStringLiteral("ds%1").arg(i);
    }
    void willDeselectSliceAtIndex(RWPieChart *, quint64 i) override
    {
        log << QStringLiteral("wd%1").arg(i);
    }
    void didDeselectSliceAtIndex(RWPieChart *, quint64 i) override
    {
        log << QStringLiteral("dd%1").arg(i);
    }
    QStringList log;
};

// Moves animation time on and delivers deferred deletes. It needs a VirtualClockScope in the
// calling test; with one, a second of animation passes without any real waiting.
void settlePie(double seconds)
{
    ui::test::advance(seconds);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The top of the circle: 270 degrees, which points straight up because y grows downwards and
// angles therefore run clockwise.
const double kTop = 3 * M_PI / 2;

// Builds the legend's input as two lists matched by index, names under "origin" and counts under
// "value". They may differ in length: the height checks pass names with no counts.
sys::Value sourcesDic(const QStringList &names, const QList<sys::Value> &values)
{
    auto origin = sys::Array::create();
    for (const QString &n : names)
        origin->append(n);
    auto value = sys::Array::create();
    for (const sys::Value &v : values)
        value->append(v);
    auto dic = sys::Dictionary::create();
    dic->set(QStringLiteral("origin"), sys::Value(origin));
    dic->set(QStringLiteral("value"), sys::Value(value));
    return sys::Value(dic);
}

}  // namespace

TEST(RWPieChartTest, DefaultsFollowTheFrame)
{
    // The shorter side decides the radius: 180 / 2 - 10 = 80. The pie area is then a square of 160
    // centred in the frame, at x (180 - 160) / 2 = 10 and y (226 - 160) / 2 = 33. The pie's centre
    // is given inside that area, hence 80, 80.
    RWPieChart chart(ui::Rect(0, 0, 180, 226));
    EXPECT_DOUBLE_EQ(chart.pieRadius(), 80);
    EXPECT_EQ(chart.pieCenter(), ui::Point(80, 80));
    EXPECT_EQ(chart.pieView()->frame(), ui::Rect(10, 33, 160, 160));
    EXPECT_DOUBLE_EQ(chart.startPieAngle(), kTop);
    EXPECT_DOUBLE_EQ(chart.animationSpeed(), 0.5);
    EXPECT_DOUBLE_EQ(chart.labelFont().pointSize(), 8);
    EXPECT_DOUBLE_EQ(chart.labelRadius(), 40);
    EXPECT_DOUBLE_EQ(chart.selectedSliceOffsetRadius(), 10);
    EXPECT_EQ(chart.selectedSliceIndex(), -1);
    EXPECT_TRUE(chart.needShowAnimation());
    // By the same rule the radius is 60 / 2 - 10 = 20. The font stays at 5, so it does not shrink
    // in step with the pie, where radius 80 gives 8.
    RWPieChart small(ui::Rect(0, 0, 60, 60));
    EXPECT_DOUBLE_EQ(small.labelFont().pointSize(), 5);
}

TEST(RWPieChartTest, ReloadDiffAsOneTable)
{
    testsupport::VirtualClockScope clock;
    struct Step {
        const char *what;
        QList<double> values;
        int slices;
        int reusedFromBefore;  // slice objects kept from the previous reload
        QList<double> endFractions;  // end angle − top, in turns, per slice
    };
    // The rows run in order on one chart, and each counts reuse against the row before it, so
    // moving a row changes the expected numbers. In the third row the total is 8: the ends are
    // 2/8, 3/8, 4/8 and 8/8, with three slices kept and one new.
    const Step steps[] = {
        {"first load", {1, 1, 2}, 3, 0, {0.25, 0.5, 1}},
        {"equal count", {2, 1, 1}, 3, 3, {0.5, 0.75, 1}},
        {"more slices", {2, 1, 1, 4}, 4, 3, {0.25, 0.375, 0.5, 1}},
        {"fewer slices", {1, 3}, 2, 2, {0.25, 1}},
    };
    Values data;
    RWPieChart chart(ui::Rect(0, 0, 200, 200));
    chart.setDataSource(&data);
    // Holds addresses only to compare them. They are never followed, since a reload with fewer
    // slices drops some of the objects.
    QList<SliceLayer *> before;
    for (const Step &s : steps) {
        data.values = s.values;
        chart.reloadData();
        settlePie(1);
        ASSERT_EQ(chart.slices().size(), s.slices) << s.what;
        int reused = 0;
        for (int i = 0; i < chart.slices().size(); ++i) {
            SliceLayer *layer = chart.slices().at(i).get();
            reused += before.contains(layer) ? 1 : 0;
            EXPECT_DOUBLE_EQ(layer->zPosition, RWPieChart::kRestingZ) << s.what;
        }
        EXPECT_EQ(reused, s.reusedFromBefore) << s.what;
        // Drawn in order from the top, clockwise, the last one closing the circle.
        double sum = 0;
        for (double v : s.values)
            sum += v;
        QList<double> ends;
        QList<double> values;
        for (const auto &layer : chart.slices()) {
            ends << (layer->endAngle() - kTop) / (2 * M_PI);
            values << layer->value;
            // The percentage is a fraction of 1, not of 100: a value of 2 out of 4 gives 0.5.
            EXPECT_NEAR(layer->percentage, layer->value / sum, 1e-12);
        }
        // A reload may leave the slices in another order than the values, so the ends are compared
        // as a sorted set and not slice by slice.
        std::sort(ends.begin(), ends.end());
        for (int i = 0; i < ends.size(); ++i)
            EXPECT_NEAR(ends.at(i), s.endFractions.at(i), 1e-9) << s.what << " slice " << i;
        EXPECT_TRUE(chart.pieView()->isUserInteractionEnabled()) << s.what;
        before.clear();
        for (const auto &layer : chart.slices())
            before << layer.get();
    }

    // All zero: the slices shrink to nothing at the top, stay, and the area takes no touches.
    data.values = {0, 0};
    // With a total of 0 no share can be worked out by dividing. The angles must still be real
    // numbers, so start and end both rest at the top and the arc has no width.
    chart.reloadData();
    settlePie(1);
    ASSERT_EQ(chart.slices().size(), 2);
    for (const auto &layer : chart.slices()) {
        EXPECT_DOUBLE_EQ(layer->startAngle(), kTop);
        EXPECT_DOUBLE_EQ(layer->endAngle(), kTop);
        EXPECT_TRUE(before.contains(layer.get()));
        // The card still gets its count when the slice has no width. A match is turned into 1, so
        // any other text fails as 0 against 1.
        EXPECT_DOUBLE_EQ(layer->label.line2 == QStringLiteral("访客数:0") ? 1 : 0, 1);
    }
    EXPECT_FALSE(chart.pieView()->isUserInteractionEnabled());
}

TEST(RWPieChartTest, SlicesGrowFromTheTopAndTheFrameTimerStopsWithThem)
{
    testsupport::VirtualClockScope clock;
    Values data;
    data.values = {1, 1, 2};
    RWPieChart chart(ui::Rect(0, 0, 200, 200));
    chart.setDataSource(&data);
    EXPECT_FALSE(chart.isFrameTimerRunning());
    chart.reloadData();
    EXPECT_TRUE(chart.isFrameTimerRunning());
    // Three slices, each with its start angle and its end angle animated separately.
    EXPECT_EQ(chart.runningAnimationCount(), 6);
    const double start = ui::Animator::shared().now();
    // Half of the default duration of 0.5 seconds.
    settlePie(0.25);
    const double now = ui::Animator::shared().now();
    ASSERT_NEAR(now - start, 0.25, 1e-9);
    // Halfway: every arc is halfway from the top to its place.
    const QList<double> ends{0.25, 0.5, 1};
    // A slice ending at fraction f of the circle ends at kTop + f * 2π, so halfway through it has
    // reached kTop + f * π. The first slice, with its 0.25, is then 45 of its 90 degrees from the
    // top.
    const QList<double> starts{0, 0.25, 0.5};
    for (int i = 0; i < 3; ++i) {
        const SliceLayer &layer = *chart.slices().at(i);
        EXPECT_NEAR(
            layer.presentationValue(SliceLayer::kStartAngle, now), kTop + starts.at(i) * M_PI, 1e-9)
            << i;
        EXPECT_NEAR(
            layer.presentationValue(SliceLayer::kEndAngle, now), kTop + ends.at(i) * M_PI, 1e-9)
            << i;
    }
    EXPECT_TRUE(chart.isFrameTimerRunning());
    // Brings the total to 0.55 seconds, just past the end. The timer has to stop by itself once no
    // animation is left, with no further call to the chart.
    settlePie(0.3);
    EXPECT_EQ(chart.runningAnimationCount(), 0);
    EXPECT_FALSE(chart.isFrameTimerRunning());
    // At rest the paths are the model arcs: the half slice holds the left side.
    EXPECT_TRUE(chart.slices().at(2)->path.contains(ui::Point(20, 90)));
    // Points are in the pie area, with the centre at 90, 90 and a radius of 90. This one lies 70
    // to the right, outside the left half; 120, 40 below lies up and to the right, in the first
    // quarter.
    EXPECT_FALSE(chart.slices().at(2)->path.contains(ui::Point(160, 90)));
    EXPECT_TRUE(chart.slices().at(0)->path.contains(ui::Point(120, 40)));

    // A reload in flight starts from what is on screen, and the timer runs again meanwhile.
    data.values = {1, 1};
    chart.reloadData();
    EXPECT_TRUE(chart.isFrameTimerRunning());
    settlePie(0.6);
    EXPECT_FALSE(chart.isFrameTimerRunning());
}

TEST(RWPieChartTest, TouchSelectsMovesOutAndLabelsASlice)
{
    testsupport::VirtualClockScope clock;
    // One way to set up the chart and what a touch should then do: whether the card appears and
    // where the slice comes to rest relative to its normal place.
    struct Case {
        const char *what;
        double offset;
        bool nib;
        bool card;
        ui::Point moved;
    };
    // Slice 2 covers the circle from half a turn to a full one, so its middle points left and a
    // move of 10 outwards is (-10, 0). The nib case shows that marking and moving are separate:
    // the slice is selected and labelled but stays put.
    const Case cases[] = {
        {"selection moves the slice 10 out", 10, false, true, ui::Point(-10, 0)},
        {"offset 0 switches selection off", 0, false, false, ui::Point()},
        {"a nib-made chart does not move", 10, true, true, ui::Point()},
    };
    for (const Case &c : cases) {
        ui::Window window;
        Values data;
        data.values = {1, 1, 2};
        RWPieChart *chart = c.nib ? RWPieChart::initWithCoder(ui::Rect(0, 0, 200, 200))
                                  : new RWPieChart(ui::Rect(0, 0, 200, 200));
        window.addSubview(chart);
        chart->setFrame(ui::Rect(0, 100, 200, 200));
        chart->setSelectedSliceOffsetRadius(c.offset);
        chart->setDataSource(&data);
        SelectionLog log;
        chart->setDelegate(&log);
        window.makeKeyAndVisible();
        chart->reloadData();
        settlePie(1);
        ui::test::layoutAll();

        // The left half is slice 2.
        const ui::Point left = ui::test::screenPoint(chart->pieView(), ui::Point(30, 90));
        ui::test::tapAt(left);
        settlePie(0.1);
        SliceLayer &slice = *chart->slices().at(2);
        EXPECT_EQ(slice.isSelected, c.offset > 0) << c.what;
        EXPECT_EQ(!slice.label.hidden, c.card) << c.what;
        EXPECT_NEAR(slice.position.x(), c.moved.x(), 1e-9) << c.what;
        EXPECT_NEAR(slice.position.y(), c.moved.y(), 1e-9) << c.what;
        EXPECT_EQ(chart->selectedSliceIndex(), 2) << c.what;
        EXPECT_DOUBLE_EQ(slice.zPosition, RWPieChart::kRestingZ) << c.what;  // after the lift
        // The delegate is told of the touch even when an offset of 0 keeps the slice unselected
        // and its card hidden, and the chart's selected index becomes 2 as well. Code that listens
        // to the delegate cannot take the call as proof that the slice is marked.
        EXPECT_EQ(log.log, (QStringList{"ws2", "ds2"})) << c.what;
        // With selection off nothing was marked, so the deselecting steps below have nothing to
        // work on.
        if (c.offset <= 0)
            continue;
        EXPECT_EQ(slice.label.line1, QStringLiteral("来源2"));
        EXPECT_EQ(slice.label.line2, QStringLiteral("访客数:2"));
        if (!c.nib) {
            ASSERT_TRUE(ui::test::grab(chart).savePng(
                testsupport::screenshotPath("pie-chart-selected@2x.png")));
        }

        // Touching it again deselects it; lifting outside every slice deselects too.
        log.log.clear();
        ui::test::tapAt(left);
        settlePie(0.1);
        EXPECT_FALSE(slice.isSelected);
        EXPECT_TRUE(slice.label.hidden);
        EXPECT_EQ(slice.position, ui::Point());
        EXPECT_EQ(log.log, (QStringList{"wd2", "dd2"}));
        // Selects the slice again, because the second touch above left none selected and a touch
        // outside would then have nothing to undo.
        ui::test::tapAt(left);
        settlePie(0.1);
        log.log.clear();
        // The pie area begins 10 in from the chart's edges, so this corner lies outside the pie
        // and outside every slice.
        ui::test::tapAt(ui::test::screenPoint(chart, ui::Point(2, 2)));
        settlePie(0.1);
        EXPECT_FALSE(slice.isSelected);
        EXPECT_EQ(log.log, (QStringList{"wd2", "dd2"}));
        EXPECT_EQ(chart->selectedSliceIndex(), 2);  // a different index keeps the old one
    }
}

// A small chart whose pie fills it: a selected slice's card, centred half way out, would reach
// past the chart's edge, which cuts it ("访客数:42(" with the rest gone). It is moved back in.
TEST(RWPieChartTest, ASelectedSlicesCardStaysInsideTheChart)
{
    testsupport::VirtualClockScope clock;
    ui::Window window;
    Values data;
    // Four quarters, each pointing to a corner. The radius is 120 / 2 - 10 = 50, so a card sits 25
    // out, plus 10 for the selected slice: about 24.7 along each axis from the centre at 60. That
    // leaves some 35 to the edge, so a card wider than about 70 would cross it.
    data.values = {42, 42, 42, 42};
    auto *chart = new RWPieChart(ui::Rect(0, 0, 120, 120));
    window.addSubview(chart);
    chart->setDataSource(&data);
    window.makeKeyAndVisible();
    chart->reloadData();
    settlePie(1);
    ui::test::layoutAll();
    const ui::Rect inside = chart->bounds();
    const ui::Point area = chart->pieView()->frame().topLeft();
    for (int i = 0; i < chart->slices().size(); ++i) {
        SCOPED_TRACE(i);
        chart->setSliceSelectedAtIndex(i);
        settlePie(0.1);
        const SliceLayer &slice = *chart->slices().at(i);
        ASSERT_FALSE(slice.label.hidden);
        // Guards the check that follows: a card of no width would lie inside the chart whatever
        // its place.
        ASSERT_GT(slice.label.bounds.width(), 0);
        // The card's frame is given in the pie area's coordinates, so it is moved by the area's
        // origin before it is compared with the chart's bounds.
        const ui::Rect card = chart->labelCardFrame(slice).translated(area.x(), area.y());
        EXPECT_TRUE(inside.contains(card))
            << card.x() << "," << card.y() << " " << card.width() << "x" << card.height();
        // Where it fits, it stays centred on its place.
        const ui::Point centre(area.x() + slice.position.x() + slice.label.position.x(),
            area.y() + slice.position.y() + slice.label.position.y());
        // Rebuilds the card around its natural centre, which adds the area's origin, the slice's
        // shift and the label's place. Only if that rectangle fits must the real card have the
        // same centre; otherwise it has rightly been moved and just the bounds check applies.
        if (inside.contains(ui::Rect(centre.x() - card.width() / 2, centre.y() - card.height() / 2,
                card.width(), card.height()))) {
            EXPECT_EQ(card.center(), centre);
        }
        // No slice drawn after this one covers the card: its corner beside the short first
        // line is the card's own white.
        const QImage shot = ui::test::grab(chart).pixels();
        // The grabbed picture is in device pixels and the frames are in points. A shot 240 wide of
        // this chart, 120 wide, gives 2, so each coordinate is doubled before the pixel is read.
        // Going 3 in from both edges clears the border of 1 and the rounding of 3.
        const double scale = shot.width() / chart->width();
        const QPoint corner(int((card.right() - 3) * scale), int((card.top() + 3) * scale));
        EXPECT_EQ(shot.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
        if (i == 1) {
            ASSERT_TRUE(ui::test::grab(chart).savePng(
                testsupport::screenshotPath("pie-chart-card-at-the-edge@2x.png")));
        }
        // Clears this slice before the next is selected, so that each picture holds a single card.
        chart->setSliceDeselectedAtIndex(i);
    }
}

TEST(RWPieChartTest, HitTestMarksTheSliceUnderTheFinger)
{
    testsupport::VirtualClockScope clock;
    Values data;
    data.values = {1, 1, 2};
    RWPieChart chart(ui::Rect(0, 0, 200, 200));
    chart.setDataSource(&data);
    chart.reloadData();
    settlePie(1);
    // The point is in the pie area, whose centre is 90, 90, so it lies below and to the right: the
    // second quarter clockwise from the top, which is slice 1. The hit test also changes what it
    // finds, raising the slice and giving it an outline.
    EXPECT_EQ(chart.getCurrentSelectedOnTouch(ui::Point(120, 120)), 1);
    EXPECT_DOUBLE_EQ(chart.slices().at(1)->zPosition, RWPieChart::kTouchedZ);
    EXPECT_DOUBLE_EQ(chart.slices().at(1)->lineWidth, 3);
    EXPECT_TRUE(chart.slices().at(1)->bevelJoins);
    EXPECT_DOUBLE_EQ(chart.slices().at(0)->zPosition, RWPieChart::kRestingZ);
    // A point outside the pie gives -1 and also takes the outline off the slice marked before, so
    // no mark is left behind when the finger slides away.
    EXPECT_EQ(chart.getCurrentSelectedOnTouch(ui::Point(-50, -50)), -1);
    EXPECT_DOUBLE_EQ(chart.slices().at(1)->lineWidth, 0);
    // An index past the slices changes nothing.
    chart.setSliceSelectedAtIndex(7);
    chart.notifyDelegateOfSelectionChangeFrom(7, 7);
    EXPECT_EQ(chart.selectedSliceIndex(), -1);
}

TEST(RWPieChartTest, LabelCardFitsItsTwoLines)
{
    testsupport::VirtualClockScope clock;
    RWPieChart chart(ui::Rect(0, 0, 200, 200));
    auto layer = chart.createSliceLayer();
    EXPECT_TRUE(layer->label.hidden);
    // A new card starts half a radius to the right of the centre, before any angle has been set.
    EXPECT_EQ(layer->label.position, ui::Point(90 + 45, 90));  // radius 90, label radius 45
    struct Case {
        QString name;
        double value;
    };
    // The empty name is the edge case: its line has no size, so the card is one line high and the
    // count starts at its top.
    const Case cases[]
        = {{QStringLiteral("百度"), 3}, {QStringLiteral("微信朋友圈分享"), 12345}, {QString(), 7}};
    for (const Case &c : cases) {
        layer->text = c.name;
        chart.updateLabelForLayer(layer.get(), c.value);
        const SliceLayer::Label &card = layer->label;
        const ui::Size s1 = c.name.isEmpty()
            ? ui::Size()
            : ui::boundingSize(c.name, ui::Font::system(12), ui::Size(100, 10000), 0);
        const ui::Size s2
            = ui::boundingSize(card.line2, ui::Font::system(14), ui::Size(100, 10000), 0);
        EXPECT_EQ(card.line2, QStringLiteral("访客数:%1").arg(c.value));
        // The width is that of the wider line plus 5 and the height is the sum of both. Lines of
        // 40 by 15 and 60 by 17, for example, would make a card of 65 by 32.
        EXPECT_EQ(card.bounds,
            ui::Rect(0, 0, std::max(s1.width(), s2.width()) + 5, s1.height() + s2.height()));
        EXPECT_EQ(card.line2Frame.topLeft(), ui::Point(0, s1.height()));
        EXPECT_DOUBLE_EQ(card.cornerRadius, 3);
        EXPECT_DOUBLE_EQ(card.borderWidth, 1);
    }
    // Comes after the loop on purpose. The last case left a count of 7 on the card, so finding 7
    // and not 99 below shows that the update left the card alone.
    chart.setShowLabel(false);
    layer->text = QStringLiteral("x");
    chart.updateLabelForLayer(layer.get(), 99);
    EXPECT_EQ(layer->label.line2, QStringLiteral("访客数:7"));
}

TEST(PieChartContentViewTest, HeightsRowsGapsAndColours)
{
    struct Height {
        int sources;
        double height;
    };
    // Five entries fit in a row and every row after the first adds 19: 6 sources need a second
    // row, 254 + 19 = 273, and 11 a third, 292. No sources, and nil below, still get the height of
    // one row.
    for (const Height h :
        {Height{0, 254}, Height{5, 254}, Height{6, 273}, Height{10, 273}, Height{11, 292}}) {
        QStringList names;
        for (int i = 0; i < h.sources; ++i)
            names << QStringLiteral("s%1").arg(i);
        EXPECT_DOUBLE_EQ(
            PieChartContentView::heightWithPieChartContentView(sourcesDic(names, {})), h.height)
            << h.sources;
    }
    EXPECT_DOUBLE_EQ(PieChartContentView::heightWithPieChartContentView(sys::Value()), 254);

    testsupport::VirtualClockScope clock;
    PieChartContentView view(ui::Rect(0, 0, 375, 273));
    const QStringList names{"百度", "360搜索", "微信", "QQ", "直接访问", "微博", "其他"};
    view.setDataDic(sourcesDic(names, {5, 4, 3, 2, 1, 1, 1}));
    settlePie(1);
    EXPECT_EQ(view.tipsCount(), 7);
    EXPECT_EQ(view.pieChart()->slices().size(), 7);
    EXPECT_TRUE(view.pieChart()->isUserInteractionEnabled());
    // The legend rows are measured from the chart's lower edge. The first starts 9 above it,
    // inside the chart's frame, and the second 19 further down, the same step by which the height
    // grows.
    const double chartBottom = view.pieChart()->frame().bottom();
    QList<ui::View *> row1, row2;
    for (int i = 0; i < 7; ++i) {
        // Legend entries are found by tag, 100 plus the index of the source. With seven sources
        // the tags run from 100 to 106, five in the first row and two in the second.
        ui::View *tip = view.viewWithTag(100 + i);
        ASSERT_TRUE(tip) << i;
        (i < 5 ? row1 : row2) << tip;
    }
    for (ui::View *t : row1)
        EXPECT_DOUBLE_EQ(t->y(), chartBottom - 9);
    for (ui::View *t : row2)
        EXPECT_DOUBLE_EQ(t->y(), chartBottom + 10);
    // Equal gaps before, between and after the entries of a row.
    for (const QList<ui::View *> &row : {row1, row2}) {
        // The free width is split evenly, so a row of five has six gaps and a row of two has
        // three. The first entry's x gives the gap, and the check after the loop makes the right
        // margin equal to it.
        const double gap = row.first()->x();
        for (int i = 1; i < row.size(); ++i)
            EXPECT_NEAR(row.at(i)->x() - (row.at(i - 1)->x() + row.at(i - 1)->width()), gap, 1e-9);
        EXPECT_NEAR(375 - (row.last()->x() + row.last()->width()), gap, 1e-9);
    }
    ASSERT_TRUE(
        ui::test::grab(&view).savePng(testsupport::screenshotPath("pie-legend-seven@2x.png")));

    // A new data set replaces the legend rather than adding to it.
    view.setDataDic(sourcesDic(names.mid(0, 2), {12.7, 3}));
    settlePie(1);
    // Two sources use tags 100 and 101. Tag 102 belonged to the previous seven, so finding it
    // would mean that old entries had stayed.
    EXPECT_FALSE(view.viewWithTag(102));
    EXPECT_TRUE(view.viewWithTag(101));
    // Whole visitors only: 12.7 counts as 12 (fewer slices move the kept one to the end).
    QList<double> values;
    for (const auto &slice : view.pieChart()->slices())
        values << slice->value;
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (QList<double>{3, 12}));

    // Colours: the table's ten, then grey; slices and dots agree.
    EXPECT_EQ(
        PieChartContentView::colorWithTipString(0), UIColorUtil::colorWithHexString("#ff5850"));
    EXPECT_EQ(
        PieChartContentView::colorWithTipString(9), UIColorUtil::colorWithHexString("#ffaba7"));
    // The table covers 0 to 9. Index 10 is the first beyond it, and a negative index must get the
    // grey too instead of reading before the table.
    for (qint64 i : {10, 11, 500, -1})
        EXPECT_EQ(PieChartContentView::colorWithTipString(i), UIColorQMConstant::zq_gray_300())
            << i;
}

TEST(PieChartContentViewTest, LongNamesAreCutToTheirLimit)
{
    testsupport::VirtualClockScope clock;
    PieChartContentView view(ui::Rect(0, 0, 375, 273));
    const QString longName = QStringLiteral("一个非常非常非常长的来源名称");
    view.setDataDic(sourcesDic({longName, longName, longName}, {1, 2, 3}));
    // Three names: each is cut to a third of the screen width.
    const double limit = 375.0 / 3;
    const double natural = ui::singleLineSize(longName, ui::Font::system(12)).width();
    // Makes sure the name needs cutting at all. Fourteen full-width characters at size 12 come to
    // about 168, over the limit of 125; a shorter name would let the checks below pass without any
    // cut.
    ASSERT_GT(natural, limit);
    for (int i = 0; i < 3; ++i) {
        ui::View *tip = view.viewWithTag(100 + i);
        ASSERT_TRUE(tip);
        // An entry is wider than its text, and 12 allows for that part. The first bound holds the
        // text to its third of the screen, the second shows that it is shorter than the whole name
        // would be.
        EXPECT_LE(tip->width(), limit + 12);
        EXPECT_LT(tip->width(), natural + 12);
    }
}

TEST(PieChartContentViewTest, NoDataShowsAGreyRingThatTakesNoTouches)
{
    testsupport::VirtualClockScope clock;
    ui::Window window;
    window.setBackgroundColor(ui::Color::whiteColor());
    auto *view = new PieChartContentView(ui::Rect(0, 0, 375, 254), &window);
    view->setDataDic(sourcesDic({}, {}));
    settlePie(1);
    // Without sources the chart still gets one slice, drawn in grey as the whole ring. Code that
    // counts slices must not take this one for a source; the legend has no entry for it, as the
    // missing tag 100 shows.
    ASSERT_EQ(view->pieChart()->slices().size(), 1);
    EXPECT_EQ(
        view->pieChart()->slices().first()->fillColor, UIColorUtil::colorWithHexString("#ededed"));
    EXPECT_FALSE(view->pieChart()->isUserInteractionEnabled());
    EXPECT_FALSE(view->viewWithTag(100));
    // The centre view covers the middle of the pie, which is what turns the disc into a ring, so
    // it has to share the chart's centre.
    EXPECT_EQ(view->centerView()->frame().size(), ui::Size(80, 80));
    EXPECT_EQ(view->centerView()->center(), view->pieChart()->center());
    window.makeKeyAndVisible();
    ui::test::layoutAll();
    ui::test::tapAt(ui::test::screenPoint(view->pieChart(), ui::Point(50, 113)));
    settlePie(0.1);
    // The chart as a whole has touches switched off, so the tap reaches no slice and the index
    // stays at its initial -1.
    EXPECT_EQ(view->pieChart()->selectedSliceIndex(), -1);
    ASSERT_TRUE(ui::test::grab(view).savePng(testsupport::screenshotPath("pie-empty-ring@2x.png")));
}

// Makes two pictures to be looked at and checks only that they were saved. The data is set once
// the window is up and settled, so the first picture, 0.25 seconds in, catches the slices growing,
// and the second, at 0.75, comes after the default half second has run out.
TEST(PieChartContentViewTest, ThreeSliceRingMidAnimationAndAtRest)
{
    testsupport::VirtualClockScope clock;
    ui::Window window;
    window.setBackgroundColor(ui::Color::whiteColor());
    auto *view = new PieChartContentView(ui::Rect(0, 0, 375, 254), &window);
    window.makeKeyAndVisible();
    settlePie(1);
    view->setDataDic(sourcesDic({"百度", "微信", "直接访问"}, {1, 1, 2}));
    settlePie(0.25);
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::grab(view).savePng(testsupport::screenshotPath("pie-ring-mid-animation@2x.png")));
    settlePie(0.5);
    ASSERT_TRUE(
        ui::test::grab(view).savePng(testsupport::screenshotPath("pie-ring-at-rest@2x.png")));
}
