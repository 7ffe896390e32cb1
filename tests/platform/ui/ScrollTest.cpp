// Scroll views, pull to refresh, collections and page controls.
#include "ui/Animator.h"
#include "ui/CollectionView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QWheelEvent>

#include "sys/RunLoop.h"
#include "sys/Timer.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Simulated touches, wheel events and a virtual clock drive a scroll view, a table, a collection
// view and a page control, and the tests check where the content ends up and who was told. The
// fixture puts a 375 by 600 scroll view with 3000 points of content in a visible window, and its
// delegate writes calls down as strings, so that a test can compare their order as well as their
// number. Motion goes on only when a test advances the clock, which lets it look at the middle of
// a drag, bounce or animation. The table and collection tests add their own view over the same
// window, with small data sources whose counts they change before reloading.
struct ScrollLog : ScrollViewDelegate {
    QStringList events;
    // Counted apart from the events: a moving list reports many scrolls, which would swamp the
    // exact comparisons of the event list.
    int scrolls = 0;
    // Handed out by viewForZoomingInScrollView, so it must be set before a test zooms; it stays
    // null in the tests that don't.
    View *zoomView = nullptr;
    void scrollViewDidScroll(ScrollView *) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView *) override { events << "willBeginDragging"; }
    void scrollViewDidEndDragging(ScrollView *, bool decelerate) override
    {
        // The flag is formatted as a number, so the log reads "didEndDragging 1" when inertia
        // follows and "didEndDragging 0" when it does not.
        events << QString("didEndDragging %1").arg(decelerate);
    }
    void scrollViewWillBeginDecelerating(ScrollView *) override
    {
        events << "willBeginDecelerating";
    }
    void scrollViewDidEndDecelerating(ScrollView *) override { events << "didEndDecelerating"; }
    void scrollViewDidEndScrollingAnimation(ScrollView *) override { events << "didEndAnimation"; }
    View *viewForZoomingInScrollView(ScrollView *) override { return zoomView; }
    void scrollViewDidEndZooming(ScrollView *, View *, double scale) override
    {
        events << QString("zoomed %1").arg(scale);
    }
};

class Scrolling : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        scroll = new ScrollView(Rect(0, 0, 375, 600), &window);
        // With 600 points in view this leaves offsets from 0 to 2400; the width equals the view's,
        // so there is no sideways range.
        scroll->setContentSize(Size(375, 3000));
        scroll->setDelegate(&log);
    }
    // Members are destroyed in reverse order, so the clock is in place before the window exists
    // and outlasts it. The same order keeps the log alive longer than the window.
    testsupport::VirtualClockScope clock;
    ScrollLog log;
    Window window;
    ScrollView *scroll = nullptr;
};

}  // namespace

TEST_F(Scrolling, AFlickDeceleratesAndTellsTheDelegateInOrder)
{
    ASSERT_TRUE(test::drag(scroll, Point(100, 500), Point(100, 300), 5, 0.1));
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_EQ(log.events,
        QStringList({"willBeginDragging", "didEndDragging 1", "willBeginDecelerating"}));
    // Read before the clock moves again, so it holds only what the finger did: 500 to 300 is about
    // 200 points.
    const double released = scroll->contentOffset().y();
    EXPECT_NEAR(released, 200, 12);
    test::advance(3);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(log.events.last(), "didEndDecelerating");
    EXPECT_GT(scroll->contentOffset().y(), released + 100);  // inertia carried it on
    EXPECT_GT(log.scrolls, 10);

    // A slow drag that stops does not decelerate.
    log.events.clear();
    // Screen points, fixed before the content starts moving under them.
    const Point start = test::screenPoint(scroll, scroll->contentOffset() + Point(100, 300));
    test::press(start);
    // The finger moves down, back towards the top of the content, at 10 points per 0.05. It stays
    // down after the loop so that the timers can be watched during tracking.
    for (int d = 10; d <= 100; d += 10) {
        test::advance(0.05);
        test::moveTo(start + Point(0, d));
    }
    // A default-mode timer waits while the finger drags, a common-mode one keeps running.
    EXPECT_TRUE(sys::RunLoop::isTracking());
    int defaultTicks = 0;
    int commonTicks = 0;
    auto waiting = sys::Timer::scheduled(0.1, false, scroll, [&] { ++defaultTicks; });
    auto running = sys::Timer::scheduled(
        0.1, false, scroll, [&] { ++commonTicks; }, sys::Timer::Mode::Common);
    // Both timers fall due at 0.1, well inside this wait. The common one ticks once and not three
    // times because it does not repeat. Holding still also takes the speed out of the drag: the
    // last move below adds a single point after 0.3, so the release does not decelerate.
    test::advance(0.3);
    EXPECT_EQ(defaultTicks, 0);
    EXPECT_EQ(commonTicks, 1);
    test::moveTo(start + Point(0, 101));
    test::release(start + Point(0, 101));
    EXPECT_EQ(log.events, QStringList({"willBeginDragging", "didEndDragging 0"}));
    EXPECT_FALSE(sys::RunLoop::isTracking());
    // The held-back timer is already overdue, so 0.01 is enough to fire it; it does not start a
    // new 0.1 wait when tracking ends.
    test::advance(0.01);
    EXPECT_EQ(defaultTicks, 1);
}

TEST_F(Scrolling, EdgesBounceBackAndClampWithoutBouncing)
{
    // Pulling down from offset 0 drags the content past its top edge; the wait then lets it spring
    // back.
    ASSERT_TRUE(test::drag(scroll, Point(100, 100), Point(100, 300), 5, 0.5));
    test::advance(3);
    EXPECT_EQ(scroll->contentOffset().y(), 0);

    scroll->setBounces(false);
    test::press(test::screenPoint(scroll, Point(100, 100)));
    test::moveTo(test::screenPoint(scroll, Point(100, 200)));
    test::moveTo(test::screenPoint(scroll, Point(100, 300)));
    // Checked while the finger is still down. After the release, a bounce could have brought the
    // offset back to 0 and hidden an overshoot.
    EXPECT_EQ(scroll->contentOffset().y(), 0);
    test::release(test::screenPoint(scroll, Point(100, 300)));

    // Insets widen the resting range.
    scroll->setContentInset(EdgeInsets{64, 0, 49, 0});
    // The top inset moves the lowest offset to -64, and the bottom inset moves the highest from
    // 2400 to 2449.
    EXPECT_EQ(scroll->minimumContentOffset(), Point(0, -64));
    EXPECT_EQ(scroll->maximumContentOffset(), Point(0, 3000 + 49 - 600));
}

TEST_F(Scrolling, PagingStopsOnPageBoundaries)
{
    // Four pages of 375 side by side; the height equals the view's, so only sideways movement is
    // possible.
    scroll->setContentSize(Size(375 * 4, 600));
    scroll->setPagingEnabled(true);
    // A short slow drag falls back to the page it started on.
    ASSERT_TRUE(test::drag(scroll, Point(300, 300), Point(250, 300), 5, 1.0));
    test::advance(1);
    EXPECT_EQ(scroll->contentOffset().x(), 0);
    // A quick flick turns one page, however fast.
    ASSERT_TRUE(test::drag(scroll, Point(300, 300), Point(100, 300), 4, 0.05));
    test::advance(1);
    // The flick covers 200 points in 0.05, fast enough for plain inertia to run past a page, yet
    // it must rest at exactly one page width.
    EXPECT_EQ(scroll->contentOffset().x(), 375);
    EXPECT_EQ(log.events.last(), "didEndDecelerating");
}

TEST_F(Scrolling, AnimatedOffsetsWheelAndZoom)
{
    scroll->setContentOffset(Point(0, 500), true);
    // An animated change leaves the offset alone until the clock advances.
    EXPECT_EQ(scroll->contentOffset().y(), 0);
    test::advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y(), 500);
    // The whole list is compared, so a move made from code must not report dragging or
    // decelerating.
    EXPECT_EQ(log.events, QStringList({"didEndAnimation"}));

    // Mouse wheel: three notches down, stopping at the end.
    const QPointF at = test::screenPoint(scroll);
    // Qt gives wheel angles in eighths of a degree, 120 for a usual notch, so -360 is three
    // notches, and the negative sign turns towards the user. The event goes to the screen, which
    // has to pass it on to the view at that point.
    QWheelEvent down(
        at, at, QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Screen::shared(), &down);
    EXPECT_EQ(scroll->contentOffset().y(), 500 + 3 * ScrollView::kWheelStep);
    EXPECT_FALSE(scroll->scrollByWheel(Point(0, 10000)) && scroll->contentOffset().y() > 2400);
    // The end of the range is 3000 - 600 = 2400, however large the wheel step.
    EXPECT_EQ(scroll->contentOffset().y(), 2400);

    auto *image = new View(Rect(0, 0, 375, 600), scroll);
    log.zoomView = image;
    // The content is made the size of the view, so that scale 1 is the starting point for the
    // figures below; the offset left at 2400 is then reset.
    scroll->setContentSize(Size(375, 600));
    scroll->setContentOffset(Point(0, 0));
    scroll->setMaximumZoomScale(3);
    // The rectangle fits at 375 / 125 = 3 across and 600 / 200 = 3 down, which is just the maximum
    // scale.
    scroll->zoomToRect(Rect(100, 100, 125, 200), false);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3);
    EXPECT_EQ(scroll->contentSize(), Size(1125, 1800));
    EXPECT_EQ(image->frame(), Rect(0, 0, 1125, 1800));
    // The centre of the rectangle, (162.5, 200), becomes (487.5, 600) at scale 3. Taking off half
    // the view puts it in the middle, at offset (300, 300).
    EXPECT_EQ(scroll->contentOffset(), Point(162.5 * 3 - 187.5, 200 * 3 - 300));
    scroll->setZoomScale(0.2);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);  // clamped to the minimum
    EXPECT_EQ(log.events.last(), "zoomed 1");
}

TEST_F(Scrolling, HorizontalMovesInAVerticalListGoToGesturesFurtherOut)
{
    bool swiped = false;
    auto *outer = new PanGesture(&window);
    outer->addTarget(&window, [&swiped](GestureRecognizer *g) {
        if (g->state() == GestureRecognizer::State::Began)
            swiped = true;
    });
    window.addGestureRecognizer(outer);
    // The drag goes 200 points across and only 5 down, while the scroll view has nothing to scroll
    // sideways.
    ASSERT_TRUE(test::drag(scroll, Point(50, 300), Point(250, 305), 6, 0.2));
    EXPECT_TRUE(swiped);
    // The 5 points of downward drift must not reach the list either, and the empty log shows that
    // it did not begin a drag at all.
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
    EXPECT_TRUE(log.events.isEmpty());
}

namespace {
struct Numbers : TableViewDataSource {
    int count = 30;
    int numberOfRowsInSection(TableView *, int) override { return count; }
    TableViewCell *cellForRowAtIndexPath(TableView *t, const IndexPath &ip) override
    {
        // Null means that no cell is waiting for reuse. The new one carries the same identifier,
        // so that it can be found here later.
        TableViewCell *c = t->dequeueReusableCellWithIdentifier("n");
        if (!c)
            c = new TableViewCell(TableViewCell::Style::Default, "n");
        // Set on reused cells too, as they may still show the number of another row.
        c->textLabel()->setText(QString::number(ip.row));
        return c;
    }
};
}  // namespace

TEST_F(Scrolling, PullDownRefreshesAndCodeStartsAndStopsIt)
{
    auto *table = new TableView(Rect(0, 0, 375, 600), TableView::Style::Plain, &window);
    Numbers data;
    table->setDataSource(&data);
    table->layoutIfNeeded();
    int refreshes = 0;
    RefreshHeader *header = RefreshHeader::attach(table, &window, [&refreshes] { ++refreshes; });
    QList<RefreshView::State> states;
    // Connected before the first pull, so the three states compared further down also prove that
    // the short pull changed no state.
    QObject::connect(header, &RefreshView::stateChanged, &window,
        [&states](RefreshView::State s) { states << s; });
    EXPECT_EQ(header->stateLabel()->text(), "下拉可以刷新");

    // Pulled a little: nothing.
    ASSERT_TRUE(test::drag(table, Point(100, 100), Point(100, 180), 5, 0.5));
    test::advance(1);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(table->contentOffset().y(), 0);

    test::press(test::screenPoint(table, Point(100, 100)));
    for (int y = 120; y <= 300; y += 20) {
        test::advance(0.05);
        // The point is in content coordinates and is converted again for each move. Once the pull
        // makes the offset negative, the finger lands lower on the screen than y alone would put
        // it.
        test::moveTo(test::screenPoint(table, Point(100, y)));
    }
    // Far enough down, the header only announces the refresh; the callback runs on the release,
    // where the count goes to 1 at once.
    EXPECT_EQ(header->state(), RefreshView::State::Pulling);
    EXPECT_EQ(header->stateLabel()->text(), "松开立即刷新");
    test::advance(0.3);
    test::release(test::screenPoint(table, Point(100, 300)));
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(header->isRefreshing());
    test::advance(2);
    EXPECT_EQ(table->contentOffset().y(), -RefreshHeader::kHeight);  // rests showing the header
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新数据中...");

    header->endRefreshing();
    test::advance(1);
    // The inset has to go back as well as the offset, since a top inset left behind would let the
    // list rest below its top.
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y(), 0);
    EXPECT_EQ(states,
        QList<RefreshView::State>({RefreshView::State::Pulling, RefreshView::State::Refreshing,
            RefreshView::State::Idle}));

    header->beginRefreshing();
    header->beginRefreshing();  // ignored while refreshing
    // Two calls raise the count by one, and the callback has run by the time beginRefreshing
    // returns.
    EXPECT_EQ(refreshes, 2);
    // An answer that comes while the header is still sliding in: the list settles at its top.
    test::advance(0.05);
    header->endRefreshing();
    test::advance(1);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y(), 0);
    header->setHidden(true);
    // A hidden header ignores the call, so the count stays at 2.
    header->beginRefreshing();
    EXPECT_EQ(refreshes, 2);
}

TEST_F(Scrolling, FooterLoadsMoreAtTheEndUntilThereIsNoMore)
{
    auto *table = new TableView(Rect(0, 0, 375, 600), TableView::Style::Plain, &window);
    Numbers data;
    table->setDataSource(&data);
    table->layoutIfNeeded();
    int loads = 0;
    RefreshFooter *footer = RefreshFooter::attach(table, &window, [&loads] { ++loads; });
    // Attaching makes room for the footer in the bottom inset. The footer itself sits right after
    // the rows, at 30 * 44 = 1320.
    EXPECT_EQ(table->contentInset().bottom, RefreshFooter::kHeight);
    EXPECT_EQ(footer->frame().top(), 30 * 44);

    // Setting the offset from code loads nothing; scrolling there by hand does.
    table->setContentOffset(table->maximumContentOffset());
    EXPECT_EQ(loads, 0);
    table->setContentOffset(Point(0, 0));
    ASSERT_TRUE(test::drag(table, Point(100, 550), Point(100, 50), 5, 0.05));
    test::advance(3);
    // One load for the whole gesture, although the drag and its inertia both move the list; the
    // footer then stays refreshing until code ends it.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->state(), RefreshView::State::Refreshing);

    // The data grows first, then the table reloads, so the footer can move from 1320 to 40 * 44 =
    // 1760.
    data.count = 40;
    table->reloadData();
    footer->endRefreshing();
    EXPECT_EQ(footer->frame().top(), 40 * 44);
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->stateLabel()->text(), "已经全部加载完毕");
    // The drag takes content coordinates, so the current offset is added to keep both points
    // inside the visible part.
    const Point top = table->contentOffset();
    ASSERT_TRUE(test::drag(table, top + Point(100, 550), top + Point(100, 50), 5, 0.05));
    test::advance(3);
    EXPECT_EQ(loads, 1);
    footer->resetNoMoreData();
    footer->setHidden(true);
    // Hiding the footer gives back the room that attaching it took.
    EXPECT_EQ(table->contentInset().bottom, 0);
}

namespace {
struct Grid : CollectionViewDataSource, CollectionViewDelegate {
    QList<int> counts{7, 3};
    int made = 0;
    QStringList selected;
    int numberOfSectionsInCollectionView(CollectionView *) override { return int(counts.size()); }
    // QList::value gives 0 for a section outside the list, so a stale section number reads as
    // empty.
    int numberOfItemsInSection(CollectionView *, int s) override { return counts.value(s); }
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *cv, const IndexPath &ip) override
    {
        // There is no null check because the test registers a factory under this name before the
        // first layout.
        CollectionViewCell *c = cv->dequeueReusableCell("cell", ip);
        c->setObjectName(QString("%1-%2").arg(ip.section).arg(ip.item()));
        return c;
    }
    CollectionReusableView *viewForSupplementaryElementOfKind(
        CollectionView *cv, const QString &kind, const IndexPath &ip) override
    {
        return cv->dequeueReusableSupplementaryView(kind, "head", ip);
    }
    void didSelectItemAtIndexPath(CollectionView *, const IndexPath &ip) override
    {
        selected << QString("%1-%2").arg(ip.section).arg(ip.item());
    }
};
}  // namespace

TEST_F(Scrolling, FlowLayoutFillsLinesAndReusesCells)
{
    CollectionViewFlowLayout layout;
    layout.itemSize = Size(100, 80);
    layout.minimumInteritemSpacing = 10;
    layout.minimumLineSpacing = 20;
    layout.sectionInset = EdgeInsets{5, 15, 5, 15};
    // Only the height counts when scrolling down: the header frame checked below is the full 375
    // wide.
    layout.headerReferenceSize = Size(0, 30);
    auto *cv = new CollectionView(Rect(0, 0, 375, 300), layout, &window);
    Grid grid;
    int made = 0;
    cv->registerCell("cell", [&made] {
        ++made;
        return new CollectionViewCell;
    });
    cv->registerSupplementaryView(CollectionViewDataSource::kElementKindSectionHeader, "head",
        [] { return new CollectionReusableView; });
    cv->setDataSource(&grid);
    cv->setDelegate(&grid);
    cv->layoutIfNeeded();

    // 345 points across fit three items; full lines spread the spare 15 points.
    EXPECT_EQ(cv->frameForItemAtIndexPath({0, 0}), Rect(15, 35, 100, 80));
    // Three items take 300 of the 345 points, and the other 45 make two gaps of 22.5, so the
    // second item starts at 15 + 100 + 22.5 = 137.5.
    EXPECT_EQ(cv->frameForItemAtIndexPath({0, 1}), Rect(137.5, 35, 100, 80));
    EXPECT_EQ(cv->frameForItemAtIndexPath({0, 2}), Rect(260, 35, 100, 80));
    // The second line starts at 35 + 80 + 20 = 135, and the third, holding only item 6, at 235.
    EXPECT_EQ(cv->frameForItemAtIndexPath({0, 3}).top(), 135);
    // The last line keeps the minimum spacing.
    EXPECT_EQ(cv->frameForItemAtIndexPath({0, 6}), Rect(15, 235, 100, 80));
    // The first section ends at 235 + 80 + 5 = 320, where the next header begins.
    EXPECT_EQ(cv->frameForSupplementaryView(CollectionViewDataSource::kElementKindSectionHeader, 1),
        Rect(0, 320, 375, 30));
    // The second section adds 30 for its header, 5 + 80 + 5 for its one line, and so ends at 440.
    EXPECT_EQ(cv->contentSize(), Size(375, 440));
    EXPECT_EQ(cv->indexPathsForVisibleItems().size(), 7);  // the second section lies below
    ASSERT_TRUE(cv->supplementaryViewForElementKind(
        CollectionViewDataSource::kElementKindSectionHeader, 0));

    // This is the end of the range, 440 - 300, which brings the second section's cells to life for
    // the checks and the tap below.
    cv->setContentOffset(Point(0, 140));
    EXPECT_LE(cv->liveCellCount(), made);
    EXPECT_EQ(cv->cellForItemAtIndexPath({1, 2})->frame(), cv->frameForItemAtIndexPath({1, 2}));
    const int before = made;
    grid.counts = {7, 3};
    cv->reloadData();
    EXPECT_EQ(made, before);  // reloading reuses what exists

    ASSERT_TRUE(test::tap(cv->cellForItemAtIndexPath({1, 0})));
    EXPECT_EQ(grid.selected, QStringList({"1-0"}));
    EXPECT_EQ(cv->indexPathsForSelectedItems(), QList<IndexPath>({{1, 0}}));

    // A finger down while the data reloads (an answer coming in under the tap): the lift
    // still selects the item, unless the reload took it away.
    grid.selected.clear();
    // Taken before the press, because the reload may give the cell to another item while the
    // finger stays where it is.
    const Point onItem = test::screenPoint(cv->cellForItemAtIndexPath({1, 1}));
    test::press(onItem);
    cv->reloadData();
    test::release(onItem);
    EXPECT_EQ(grid.selected, QStringList({"1-1"}));
    grid.selected.clear();
    const Point onLast = test::screenPoint(cv->cellForItemAtIndexPath({1, 2}));
    test::press(onLast);
    // Leaves items 0 and 1 in the section, so the item under the finger is gone by the time it
    // lifts.
    grid.counts = {7, 2};
    cv->reloadData();
    test::release(onLast);
    EXPECT_TRUE(grid.selected.isEmpty()) << qPrintable(grid.selected.join(", "));
    grid.counts = {7, 3};
    cv->reloadData();

    layout.scrollDirection = CollectionViewFlowLayout::ScrollDirection::Horizontal;
    layout.headerReferenceSize = Size(0, 0);
    layout.sectionInset = EdgeInsets();
    cv->setLayout(layout);
    // Three 80-point items fit down 300 points; columns run sideways.
    EXPECT_EQ(cv->frameForItemAtIndexPath({0, 3}).left(), 120);
    EXPECT_EQ(cv->contentSize().height(), 300);
}

TEST_F(Scrolling, PageControlTurnsOnePageTowardsTheTap)
{
    auto *pc = new PageControl(Rect(100, 500, 175, 37), &window);
    pc->setNumberOfPages(3);
    int changes = 0;
    pc->addTarget(
        &window, [&changes](Control *) { ++changes; }, Control::kValueChanged);
    // The control is 175 wide, so 150 lies right of its middle and asks for the next page; 10,
    // used further down, lies left and asks for the previous one.
    ASSERT_TRUE(test::tap(pc, Point(150, 18)));
    EXPECT_EQ(pc->currentPage(), 1);
    ASSERT_TRUE(test::tap(pc, Point(150, 18)));
    ASSERT_TRUE(test::tap(pc, Point(150, 18)));  // already last
    EXPECT_EQ(pc->currentPage(), 2);
    // Three taps but two changes: the tap on the last page reports nothing.
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(test::tap(pc, Point(10, 18)));
    EXPECT_EQ(pc->currentPage(), 1);
    // Three dots of 7 and the two gaps of 9 between them make 39.
    EXPECT_EQ(PageControl::sizeForNumberOfPages(3).width(), 3 * 7 + 2 * 9);
    pc->setHidesForSinglePage(true);
    // The hiding was switched on while there were three pages; it takes effect when the count
    // drops to one.
    pc->setNumberOfPages(1);
    EXPECT_TRUE(pc->isHidden());
}
