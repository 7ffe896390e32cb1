// The dark pop-up: where its box and arrow go, how it grows out of the arrow's tip and closes,
// which touches close it (none reach the screen below), and the list of "name" rows in it.
#include "framework/AwardImageView.h"
#include "framework/BlackCornerPopView.h"
#include "framework/ShowDataListStyleView.h"

#include "ui/Animation.h"
#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Moves the virtual clock first and then delivers the pending deleteLater() calls. Qt frees such
// objects when their DeferredDelete events are sent, and no event loop runs here to do it, so
// without the second step a closed pop-up's QPointer would still be set.
void popupSettle(double seconds)
{
    ui::test::advance(seconds);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

sys::ArrayPtr popupRows(const QStringList &names)
{
    sys::ArrayPtr rows = sys::Array::create();
    for (const QString &name : names)
        rows->append(sys::Dictionary::create({{QStringLiteral("name"), name}}));
    return rows;
}

// By the time a test looks at `view` the list has already closed and been deleted, so the pointer
// may be compared with null but not dereferenced.
struct PopupChoice {
    ShowDataListStyleView *view;
    int row;
};

// Keeps the calls in order, so a test can check how many choices were reported as well as which
// row.
class RecordingListDelegate final : public ShowDataListStyleViewDelegate {
public:
    void selected(ShowDataListStyleView *view, const ui::IndexPath &indexPath) override
    {
        choices << PopupChoice{view, indexPath.row};
    }
    QList<PopupChoice> choices;
};

// A delegate that answers none of the optional operations.
class SilentListDelegate final : public ShowDataListStyleViewDelegate { };

class DarkPopup : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        // The screen below: it must never hear a touch while a pop-up covers it.
        below = new ui::Control(window.bounds(), &window);
        // Listens for all touch events rather than a completed tap, so even a lone touch-down that
        // slipped through would raise the count.
        below->addTarget(
            &window, [this](ui::Control *) { ++belowTouches; }, ui::Control::kAllTouchEvents);
        // A pop-up shown without a host goes into the key window, so the window has to be key
        // before a test calls show().
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The geometry test changes the screen size and SetUp does not set it, so it is put back
        // here for the tests that follow.
        ui::Screen::setSize(ui::Size(375, 667));
        // One second outlasts the 0.24 s close, and the window member still exists at this point,
        // so pop-ups left closing are finished off before it is destroyed.
        popupSettle(1);
    }
    // Declared before the window so that it is built first and, as members are destroyed in
    // reverse order, outlives the window and its animations.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    ui::Control *below = nullptr;
    int belowTouches = 0;
};

}  // namespace

TEST_F(DarkPopup, GeometryOfTheBoxAndTheArrow)
{
    BlackCornerPopView pop(ui::Rect(40, 60, 120, 144), 0.25);
    EXPECT_EQ(pop.distance(), 30) << "the arrow's tip sits a quarter along the 120-point box";
    // The distance follows the current size and percentage instead of being fixed at construction:
    // 200 * 0.25 = 50 here, then 200 * 0.5 = 100 below.
    pop.setViewSize(ui::Size(200, 100));
    EXPECT_EQ(pop.distance(), 50);
    pop.setPercentage(0.5);
    EXPECT_EQ(pop.distance(), 100);
    // The new size leaves the origin alone, and the origin given to the constructor is used as it
    // is, without the status bar offset that setCornerPoint() adds.
    EXPECT_EQ(pop.blackViewFrame(), ui::Rect(40, 60, 200, 100));

    // The status bar's 20 points are added except on the 480-point-high screen.
    struct CornerCase {
        double screenHeight;
        ui::Point origin;
    };
    // With y 50 the heights 667 and 568 give 50 + 20 = 70, and 480 gives 50. Having 480 in the
    // middle also shows that the offset is worked out afresh on each call and does not add up.
    for (const CornerCase &c :
        {CornerCase{667, {10, 70}}, CornerCase{480, {10, 50}}, CornerCase{568, {10, 70}}}) {
        SCOPED_TRACE(c.screenHeight);
        ui::Screen::setSize(ui::Size(320, c.screenHeight));
        pop.setCornerPoint(ui::Point(10, 50));
        EXPECT_EQ(pop.blackViewFrame().topLeft(), c.origin);
        EXPECT_EQ(pop.blackViewFrame().size(), ui::Size(200, 100));
    }

    // The drawn box: the arrow stands on its top edge at `distance`, 10 wide, tip at y 2.
    AwardImageView back(ui::Rect(0, 0, 120, 144), 0.25);
    // At y 4 the points x 22 and x 38 lie 8 from the tip at x 30, beyond the arrow's half width of
    // 5, so that strip beside the arrow is not part of the shape. (30, 1) lies just above the tip.
    const QPainterPath outline = back.outline(back.bounds());
    EXPECT_TRUE(outline.contains(QPointF(30, 4)));
    EXPECT_FALSE(outline.contains(QPointF(22, 4)));
    EXPECT_FALSE(outline.contains(QPointF(38, 4)));
    EXPECT_FALSE(outline.contains(QPointF(30, 1)));
    EXPECT_TRUE(outline.contains(QPointF(60, 80)));
}

TEST_F(DarkPopup, OpensOverTheHostGrowingOutOfTheArrowTip)
{
    QPointer<BlackCornerPopView> pop = new BlackCornerPopView(ui::Rect(40, 100, 120, 144), 0.25);
    pop->show();
    ASSERT_EQ(pop->superview(), &window) << "no view given: the key window hosts it";
    EXPECT_EQ(pop->frame(), window.bounds());
    EXPECT_EQ(window.subviews().last(), pop.data());
    EXPECT_TRUE(pop->backgroundColor().isClear()) << "the screen around the box stays undimmed";

    AwardImageView *back = pop->backView();
    ui::View *content = pop->contentView();
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->alpha(), 0.8);
    EXPECT_EQ(back->distance(), 30);
    // The content is a sibling directly above the dark box, not its child. A child would take on
    // the box's 0.8 alpha and the rows would turn translucent too.
    EXPECT_EQ(pop->subviews().indexOf(back) + 1, pop->subviews().indexOf(content));
    // Anchored under the arrow with the frames kept where they were.
    EXPECT_EQ(back->frame(), ui::Rect(40, 100, 120, 144));
    // The content leaves the 10-point arrow strip free: y 100 + 10 = 110, height 144 - 10 = 134.
    EXPECT_EQ(content->frame(), ui::Rect(40, 110, 120, 134));
    for (ui::View *layer : {static_cast<ui::View *>(back), content}) {
        // Scaling happens about the anchor point, so (0.25, 0) makes the layer grow from under the
        // arrow. Changing the anchor alone would shift the frame, so the position has to move with
        // it: x 40 + 0.25 * 120 = 70 at the layer's top edge.
        EXPECT_EQ(layer->anchorPoint(), ui::Point(0.25, 0));
        EXPECT_EQ(layer->position(), ui::Point(layer->x() + 30, layer->y()));
        const ui::LayerAnimation *grow
            = layer->animationForKey(QString::fromLatin1(BlackCornerPopView::kAnimateTransformKey));
        ASSERT_NE(grow, nullptr);
        EXPECT_EQ(grow->keyPath, QStringLiteral("transform.scale"));
        EXPECT_FLOAT_EQ(grow->from.toFloat(), 0.01f);
        EXPECT_FLOAT_EQ(grow->to.toFloat(), 1.0f);
        EXPECT_DOUBLE_EQ(grow->duration, 0.2);
        EXPECT_EQ(grow->curve, ui::Curve::EaseInOut);
    }

    // Early in the growth the box is a small patch at the arrow's tip, not at its centre.
    ui::test::advance(0.05);
    const QImage early = ui::test::grab().pixels();
    const double s = ui::Screen::scale();
    auto darkAt = [&early, s](double x, double y) {
        // Points are multiplied by the screen scale to reach pixels. The white window reads 255,
        // so a grey below 200 means the dark box is drawn there.
        return qGray(early.pixel(int(x * s), int(y * s))) < 200;
    };
    EXPECT_TRUE(darkAt(40 + 30, 100 + 12)) << "just under the tip";
    EXPECT_FALSE(darkAt(40 + 60, 100 + 72)) << "the box's centre is not drawn yet";
    popupSettle(0.2);
    const QImage open = ui::test::grab().pixels();
    EXPECT_LT(qGray(open.pixel(int(100 * s), int(172 * s))), 200) << "fully open";
    EXPECT_TRUE(back->animationKeys().isEmpty()) << "the growth is removed once done";
}

TEST_F(DarkPopup, ClosingShrinksFadesAndRemovesAfterAQuarterSecond)
{
    QPointer<BlackCornerPopView> pop = new BlackCornerPopView(ui::Rect(40, 100, 120, 144), 0.25);
    pop->showInView(&window);
    popupSettle(0.3);
    pop->dissmiss();
    popupSettle(0.001);
    ASSERT_TRUE(pop);
    for (ui::View *layer : {static_cast<ui::View *>(pop->backView()), pop->contentView()}) {
        const ui::LayerAnimation *shrink
            = layer->animationForKey(QString::fromLatin1(BlackCornerPopView::kAnimateTransformKey));
        ASSERT_NE(shrink, nullptr);
        EXPECT_FLOAT_EQ(shrink->from.toFloat(), 1.0f);
        EXPECT_FLOAT_EQ(shrink->to.toFloat(), 0.03f);
        EXPECT_DOUBLE_EQ(shrink->duration, 0.25);
        // The fade's key has no public name, so it is found by its place after the transform key.
        // Exactly two keys also means that nothing of the opening animation is left beside them.
        const QStringList keys = layer->animationKeys();
        ASSERT_EQ(keys.size(), 2);
        const ui::LayerAnimation *fade = layer->animationForKey(keys.at(1));
        EXPECT_EQ(fade->keyPath, QStringLiteral("opacity"));
        EXPECT_FLOAT_EQ(fade->to.toFloat(), 0.01f);
        // A finished animation normally gives way to the layer's own opacity. Filling forwards
        // without removal holds the box at 0.01, so it cannot flash back before the view is taken
        // away.
        EXPECT_EQ(fade->fillMode, ui::LayerAnimation::FillMode::Forwards);
        EXPECT_FALSE(fade->removedOnCompletion);
    }
    pop->dissmiss();
    // The clock now stands at 0.001 + 0.237 = 0.238 s after the first close, and the next 0.003
    // brings it to 0.241, so the two checks enclose the removal at 0.24 s. That is 10 ms before
    // the 0.25 s shrink would end.
    popupSettle(0.237);
    ASSERT_TRUE(pop) << "still there just before 0.24 s";
    EXPECT_EQ(pop->superview(), &window);
    popupSettle(0.003);
    EXPECT_FALSE(pop) << "removed and deleted 0.24 s after the close, a second close ignored";
    EXPECT_EQ(window.subviews(), QList<ui::View *>{below});
}

TEST_F(DarkPopup, OnlyTouchesOutsideTheBoxCloseItAndNoneReachBelow)
{
    // The box at (40, 100, 120, 144); touches in whole window points, as the screen gives them.
    struct TouchCase {
        const char *what;
        ui::Point at;
        bool closes;
    };
    // The test for a touch uses the whole rectangle, x 40 to 160 and y 100 to 244, not the drawn
    // outline, so the empty strip beside the arrow counts as inside. The left and top edges
    // themselves count as outside: x 40 closes, x 41 does not.
    const QList<TouchCase> cases{
        {"in the arrow strip beside the arrow", {150, 104}, false},
        {"on the arrow", {70, 105}, false},
        {"just inside the left border", {41, 180}, false},
        {"just inside the bottom border", {100, 243}, false},
        {"in the middle", {100, 170}, false},
        {"exactly on the left edge", {40, 180}, true},
        {"exactly on the top edge", {100, 100}, true},
        {"outside, left of the box", {20, 180}, true},
        {"far below", {200, 600}, true},
    };
    for (const TouchCase &c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<BlackCornerPopView> pop
            = new BlackCornerPopView(ui::Rect(40, 100, 120, 144), 0.25);
        pop->showInView(&window);
        popupSettle(0.3);
        ui::test::tapAt(c.at);
        popupSettle(0.3);
        EXPECT_EQ(!pop, c.closes);
        // The count is not reset between cases, so one leaked touch would fail the later ones as
        // well.
        EXPECT_EQ(belowTouches, 0);
        // Removes a pop-up that stayed open so it cannot cover the next case. After a close the
        // pointer is null and the delete does nothing.
        delete pop.data();
    }
}

TEST_F(DarkPopup, ListRowsLookAndSeparators)
{
    QPointer<ShowDataListStyleView> list
        = new ShowDataListStyleView(ui::Rect(40, 100, 120, 144), 0.25);
    // The table is 15 shorter than the 144-point view. Three rows of 44 need 132, so the third
    // runs from 88 to 132 and loses its last 3 points, with scrolling off.
    EXPECT_EQ(list->tableView()->frame(), ui::Rect(0, 0, 120, 129));
    EXPECT_FALSE(list->tableView()->isScrollEnabled());
    EXPECT_EQ(list->tableView()->separatorStyle(), ui::TableView::SeparatorStyle::None);
    // The middle name carries markup on purpose: the label has to show the tags as characters
    // instead of rendering them bold.
    list->setDataArray(popupRows(
        {QStringLiteral("综合排序"), QStringLiteral("<b>人气</b>"), QStringLiteral("价格")}));
    list->showInView(&window);
    popupSettle(0.3);
    ui::test::layoutAll();

    ui::TableView *table = list->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    const QStringList names{
        QStringLiteral("综合排序"), QStringLiteral("<b>人气</b>"), QStringLiteral("价格")};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto *cell = dynamic_cast<ShowDataListCell *>(
            table->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        ASSERT_NE(cell, nullptr) << "a row still partly inside the table has a cell";
        EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("ShowDataListCell"));
        EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0)).height(), 44);
        EXPECT_EQ(cell->label()->text(), names.at(row)) << "names are plain text";
        EXPECT_EQ(cell->label()->font().pointSize(), 17);
        EXPECT_EQ(cell->label()->textColor(), ui::Color::whiteColor());
        EXPECT_EQ(cell->label()->textAlignment(), ui::TextAlignment::Center);
        // The label keeps 15 points free on both sides: 120 - 2 * 15 = 90.
        EXPECT_EQ(cell->label()->frame(), ui::Rect(15, 10, 90, 25));
        EXPECT_TRUE(cell->backgroundColor().isClear());
        const bool last = row == 2;
        ui::View *line = cell->separatorLine();
        // A missing line and a line detached from its cell both count as no separator, so the cell
        // may keep the object for later use.
        EXPECT_EQ(line != nullptr && line->superview() == cell, !last);
        if (!last) {
            // The line ends flush with the row: 43.5 + 0.5 = 44.
            EXPECT_EQ(line->frame(), ui::Rect(0, 43.5, 120, 0.5));
            EXPECT_EQ(line->backgroundColor(), ui::Color::rgb(138, 138, 138));
        }
    }
    delete list.data();
}

TEST_F(DarkPopup, AChosenRowGoesToTheDelegateThenTheListCloses)
{
    RecordingListDelegate recording;
    SilentListDelegate silent;
    // One delegate that records, one that leaves the operation unanswered and none at all: the
    // list has to close in the same way for the three of them.
    const QList<ShowDataListStyleViewDelegate *> delegates{&recording, &silent, nullptr};
    for (ShowDataListStyleViewDelegate *delegate : delegates) {
        QPointer<ShowDataListStyleView> list
            = new ShowDataListStyleView(ui::Rect(40, 100, 120, 144), 0.25);
        list->setDataArray(popupRows({QStringLiteral("全部"), QStringLiteral("一对一")}));
        list->setDelegate(delegate);
        list->showInView(&window);
        popupSettle(0.3);
        ui::test::layoutAll();
        ui::TableViewCell *cell
            = list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0));
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(ui::test::tap(cell));
        popupSettle(0.3);
        EXPECT_FALSE(list) << "a choice closes the list whatever the delegate answers";
        EXPECT_EQ(belowTouches, 0);
    }
    // Checked after the loop: three lists were tapped, but the recorder was attached to the first
    // one alone, so a single choice is expected.
    ASSERT_EQ(recording.choices.size(), 1);
    EXPECT_EQ(recording.choices[0].row, 1);
    EXPECT_NE(recording.choices[0].view, nullptr);
}

TEST_F(DarkPopup, AnEmptyListOpensAnEmptyBoxThatOnlyAnOutsideTouchCloses)
{
    QPointer<ShowDataListStyleView> list
        = new ShowDataListStyleView(ui::Rect(40, 100, 120, 144), 0.25);
    list->setDataArray(sys::Array::create());
    RecordingListDelegate recording;
    list->setDelegate(&recording);
    list->showInView(&window);
    popupSettle(0.3);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    // The inside touch has to come first, because the outside one ends the list. (100, 150) falls
    // on the table area, where there is no row to choose.
    ui::test::tapAt(ui::Point(100, 150));
    popupSettle(0.3);
    ASSERT_TRUE(list) << "a touch on the empty box keeps it";
    ui::test::tapAt(ui::Point(300, 500));
    popupSettle(0.3);
    EXPECT_FALSE(list);
    EXPECT_TRUE(recording.choices.isEmpty());
    EXPECT_EQ(belowTouches, 0);
}

TEST_F(DarkPopup, SearchBarPopupScreenshot)
{
    // A search bar with its category button; the pop-up opens under the button.
    auto *bar = new ui::View(ui::Rect(0, 20, 375, 44), &window);
    bar->setBackgroundColor(ui::Color::rgb(242, 244, 245));
    auto *category = new ui::Label(ui::Rect(10, 7, 70, 30), bar);
    category->setText(QStringLiteral("综合排序"));
    category->setFont(ui::Font::system(14));
    auto *field = new ui::Label(ui::Rect(90, 7, 270, 30), bar);
    field->setText(QStringLiteral("  搜索课程"));
    field->setBackgroundColor(ui::Color::whiteColor());
    field->setTextColor(ui::Color::rgb(157, 157, 157));
    field->setCornerRadius(4);
    // The rows start at y 80 and the open box spans y 64 to 208, so the picture shows some of them
    // behind the translucent box and the rest clear below it.
    for (int i = 0; i < 6; ++i) {
        auto *row = new ui::Label(ui::Rect(15, 80 + i * 60, 345, 50), &window);
        row->setText(QStringLiteral("少儿英语启蒙班 第%1期").arg(i + 1));
        row->setTextColor(ui::Color::rgb(60, 61, 61));
    }

    ShowDataListStyleView *list = new ShowDataListStyleView(ui::Rect(0, 0, 120, 144), 0.25);
    // The corner is given without the status bar: 44 + 20 = 64, which is the bar's lower edge (20
    // + 44). The constructor's origin of (0, 0) is replaced.
    list->setCornerPoint(ui::Point(15, 44));
    list->setDataArray(popupRows(
        {QStringLiteral("综合排序"), QStringLiteral("人气最高"), QStringLiteral("价格最低")}));
    list->showInView(&window);
    popupSettle(0.3);
    EXPECT_EQ(list->backView()->frame(), ui::Rect(15, 64, 120, 144));
    ASSERT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("dark_popup_list@2x.png"))));
}
