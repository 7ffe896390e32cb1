// The paged screen with its segment bar: which pages are attached when, what "selected" says,
// how the bar lays out and answers taps, and the mend for a bar given the wrong number of titles.
#include "framework/ScrollPageViewController.h"
#include "framework/SegmentView.h"

#include "sys/Logger.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A page that records its appearance calls and the attach notice.
class PagedScreenPage final : public ui::ViewController, public ScrollPageChangeProtocol {
public:
    // The log is borrowed, not owned, and must outlive the page. All pages of a test write to the
    // same list, so the order of entries across pages can be checked too.
    explicit PagedScreenPage(QString name, QStringList *log) : _name(std::move(name)), _log(log) { }
    void viewPageChanged() override { *_log << _name + " changed"; }

protected:
    void viewWillAppear(bool) override { *_log << _name + " will"; }
    void viewDidAppear(bool) override { *_log << _name + " did"; }
    // There is no entry for the "will disappear" step, so a page that goes away adds a single
    // line.
    void viewDidDisappear(bool) override { *_log << _name + " gone"; }

private:
    QString _name;
    QStringList *_log;
};

// The screen with a container and a bar of its own, as a layout would supply them.
class PagedScreenHost final : public ScrollPageViewController {
public:
    PagedScreenHost()
    {
        // Bar and container are made and handed to the base class before the view loads, and they
        // join the view in viewDidLoad. The container is 300 wide, so page i starts at x = 300 ×
        // i.
        _segmentHolder = new SegmentView(ui::Rect(0, 0, 300, 40));
        _containerHolder = new ui::ScrollView(ui::Rect(0, 40, 300, 400));
        setSegment(_segmentHolder);
        setContainer(_containerHolder);
    }

protected:
    void viewDidLoad() override
    {
        view()->setFrame(ui::Rect(0, 0, 300, 440));
        view()->addSubview(_segmentHolder);
        view()->addSubview(_containerHolder);
        // The base class goes last, so its own setup finds the bar and the container already in
        // the view with their sizes.
        ScrollPageViewController::viewDidLoad();
    }

private:
    SegmentView *_segmentHolder;
    ui::ScrollView *_containerHolder;
};

class PagedScreen : public ::testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }
    void TearDown() override
    {
        ui::test::finishAnimations();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Builds a screen from numbered pages and titles without loading its view, so a test can still
    // act before the load. The caller installs the screen and deletes it.
    PagedScreenHost *makeScreen(int pages, qint64 selected)
    {
        auto controllers = sys::Array::create();
        auto titles = sys::Array::create();
        for (int i = 0; i < pages; ++i) {
            auto *page = new PagedScreenPage(QString::number(i), &log);
            // The parameter has the same name as the member list, so this-> is needed to reach the
            // list.
            this->pages << page;
            controllers->append(ScrollPageViewController::pageValue(page));
            titles->append(sys::Value(QStringLiteral("第%1页").arg(i)));
        }
        auto data = sys::Dictionary::create();
        data->set(ScrollPageViewController::kControllersKey, sys::Value(controllers));
        data->set(ScrollPageViewController::kTitlesKey, sys::Value(titles));
        data->set(ScrollPageViewController::kSelectedKey, sys::Value(selected));
        auto *screen = new PagedScreenHost;
        screen->setData(sys::Value(data));
        return screen;
    }
    bool attached(int i) const
    {
        // The loaded check comes first, so view() is asked for only on a page that already has
        // one; a page not yet shown may have none.
        return pages.at(i)->isViewLoaded() && pages.at(i)->view()->superview();
    }
    ui::Window window;
    // Members are destroyed in reverse order, so this list is gone before the window. The tests
    // that make a screen delete it themselves, while the pages can still write here.
    QStringList log;
    // Plain pointers to pages the screen owns. They dangle once the screen is deleted, so a test
    // that makes a second screen clears the list first.
    QList<PagedScreenPage *> pages;
};

}  // namespace

TEST_F(PagedScreen, FirstAppearanceShowsOnlyTheSelectedPage)
{
    PagedScreenHost *screen = makeScreen(2, 1);
    screen->installAsRootOf(&window);
    ui::ScrollView *container = screen->container();
    EXPECT_EQ(container->contentOffset(), ui::Point(300, 0));
    // Two pages of 300 make 600. The height of 1 is far below the container's 400, which leaves
    // nothing to scroll vertically.
    EXPECT_EQ(container->contentSize(), ui::Size(600, 1));
    EXPECT_TRUE(container->isPagingEnabled());
    EXPECT_FALSE(attached(0));
    ASSERT_TRUE(attached(1));
    EXPECT_EQ(pages.at(1)->view()->frame(), ui::Rect(300, 0, 300, 400));
    // A page attached by the first appearance gets the appearance calls and no "changed" notice;
    // page 0 gets nothing at all.
    EXPECT_EQ(log, (QStringList{"1 will", "1 did"}));
    EXPECT_EQ(screen->segment()->selectedIndex(), 1u);
    EXPECT_EQ(pages.at(0)->parent(), screen) << "the screen owns its pages";
    EXPECT_EQ(screen->getControllers().size(), 2);
    delete screen;
}

TEST_F(PagedScreen, SwipeAttachesBothThenKeepsTheNewPage)
{
    PagedScreenHost *screen = makeScreen(2, 0);
    screen->installAsRootOf(&window);
    ui::ScrollView *container = screen->container();
    log.clear();
    // Mid-swipe both pages are partly in view.
    container->setContentOffset(ui::Point(120, 0));
    EXPECT_TRUE(attached(0));
    EXPECT_TRUE(attached(1));
    // The visible span is now 120..420: the last 180 points of page 0 and the first 120 of page 1.
    // Attaching during a scroll reports "changed" instead of the appearance calls, and page 0,
    // attached already, is not told again.
    EXPECT_EQ(log, QStringList{"1 changed"});
    container->setContentOffset(ui::Point(300, 0));
    // Setting the offset in code is not a swipe, so the test itself makes the call that ends one.
    // After it the stored data, the index and the bar must agree on page 1.
    screen->scrollViewDidEndDecelerating(container);
    EXPECT_FALSE(attached(0));
    EXPECT_TRUE(attached(1));
    EXPECT_EQ(screen->data()[ScrollPageViewController::kSelectedKey].toInt(), 1);
    EXPECT_EQ(screen->currentSelectedIndex(), 1u);
    EXPECT_EQ(screen->segment()->selectedIndex(), 1u);

    // A real drag pages back to the first page and stops there.
    // Points of the container's bounds, which start at the content offset.
    ASSERT_TRUE(ui::test::drag(container, ui::Point(350, 200), ui::Point(590, 200), 10, 0.2));
    ui::test::finishAnimations();
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->currentSelectedIndex() == 0; }))
        << container->contentOffset().x() << " " << container->isDragging();
    EXPECT_TRUE(attached(0));
    EXPECT_FALSE(attached(1));

    // Disappearing tells the attached pages.
    log.clear();
    // The first false means the screen is going away. Page 1 was detached by the drag, so page 0
    // alone may log.
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    EXPECT_EQ(log, QStringList{"0 gone"});
    delete screen;
}

TEST_F(PagedScreen, JumpsBySegmentIndexAndBySwitchBeforeLoad)
{
    PagedScreenHost *screen = makeScreen(3, 0);
    screen->installAsRootOf(&window);
    // An offset of 150 shows half of page 0 and half of page 1, so the jump has two pages to
    // detach, not one.
    screen->container()->setContentOffset(ui::Point(150, 0));
    ASSERT_TRUE(attached(0) && attached(1));
    screen->SegmentChangedWithIndex(2);
    // Index 2 × 300 = 600.
    EXPECT_EQ(screen->container()->contentOffset(), ui::Point(600, 0));
    EXPECT_FALSE(attached(0));
    EXPECT_FALSE(attached(1));
    EXPECT_TRUE(attached(2));
    EXPECT_EQ(screen->currentSelectedIndex(), 2u);
    delete screen;

    // The old pages died with their screen. With the list emptied, attached(i) counts from the new
    // screen's first page again.
    pages.clear();
    log.clear();
    PagedScreenHost *later = makeScreen(3, 0);
    // Before the load there is nothing to scroll, so the index goes into the data under
    // kSelectedKey and is read from there when the view loads.
    later->switchToIndex(2);
    EXPECT_FALSE(later->isViewLoaded()) << "only recorded";
    EXPECT_EQ(later->data()[ScrollPageViewController::kSelectedKey].toInt(), 2);
    later->installAsRootOf(&window);
    EXPECT_TRUE(attached(2));
    EXPECT_FALSE(attached(0));
    EXPECT_EQ(later->container()->contentOffset(), ui::Point(600, 0));
    // Page 0 was the selection at first but leaves no trace: the load goes straight to page 2.
    EXPECT_EQ(log, (QStringList{"2 will", "2 did"}));

    // Switching after load selects on the bar and pages at once.
    later->switchToIndex(0);
    EXPECT_EQ(later->segment()->selectedIndex(), 0u);
    EXPECT_TRUE(attached(0));
    EXPECT_FALSE(attached(2));
    delete later;
}

TEST_F(PagedScreen, NoPageOrSelectedBeyondTheLastLeavesPagesAlone)
{
    // Valid indexes are 0 and 1. A selection of 5 is not pulled back to the last page; no page is
    // attached or told anything.
    PagedScreenHost *screen = makeScreen(2, 5);
    screen->installAsRootOf(&window);
    EXPECT_FALSE(attached(0));
    EXPECT_FALSE(attached(1));
    EXPECT_TRUE(log.isEmpty());
    delete screen;
}

namespace {

class PagedScreenBarWatcher final : public SegmentViewDelegate {
public:
    // The index is read during the call, so the bar must have updated it before it tells the
    // delegate.
    void SegmentChanged(SegmentView *segment) override { told << segment->selectedIndex(); }
    QList<quint64> told;
};

}  // namespace

TEST_F(PagedScreen, SegmentBarLaysOutTitlesAndAnswersTaps)
{
    auto *bar = new SegmentView(ui::Rect(0, 100, 300, 40), &window);
    PagedScreenBarWatcher watcher;
    bar->setDelegate(&watcher);
    bar->setSelectedIndex(1, false);
    EXPECT_EQ(bar->selectedIndex(), 0u) << "nothing before titles";
    bar->setTitles({"全部", "待跟进", "已成交"});
    EXPECT_EQ(bar->count(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Titles are found by tag, base plus index. Three of them share the 300 points, 100 each.
        auto *label = qobject_cast<ui::Label *>(bar->viewWithTag(SegmentView::kTitleTagBase + i));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->frame(), ui::Rect(100.0 * i, 0, 100, 40));
        EXPECT_EQ(label->textColor(), ui::Color::rgb(85, 85, 85));
    }
    // The cursor is 4 high and sits on the bottom edge, 40 - 4 = 36, as wide as one title.
    EXPECT_EQ(bar->cursor()->frame(), ui::Rect(0, 36, 100, 4));
    bar->setSelectedIndex(2);
    ui::test::finishAnimations();
    // The third title starts at 200, so its middle is 250; vertically the cursor's middle is 36 +
    // 2 = 38.
    EXPECT_DOUBLE_EQ(bar->cursor()->center().x(), 250);
    EXPECT_DOUBLE_EQ(bar->cursor()->center().y(), 38);

    // A tap on the selected segment changes nothing; on another one it moves and tells.
    ASSERT_TRUE(ui::test::tap(bar, ui::Point(260, 20)));
    // The list also covers the setSelectedIndex(2) above: selecting in code does not tell the
    // delegate, a tap that moves the selection does.
    EXPECT_TRUE(watcher.told.isEmpty());
    ASSERT_TRUE(ui::test::tap(bar, ui::Point(30, 20)));
    ui::test::finishAnimations();
    EXPECT_EQ(watcher.told, QList<quint64>{0});
    EXPECT_DOUBLE_EQ(bar->cursor()->center().x(), 50);

    // Another number of titles is refused with a warning and leaves the bar as it was.
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);
    bar->setTitles({"一", "二"});
    // Flushed before the sink is taken off, so the warning has arrived by the time the lines are
    // counted.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(sink);
    EXPECT_EQ(bar->count(), 3u);
    // The third label is still there and the first keeps its text, so the short list was refused
    // as a whole, not applied in part.
    ASSERT_NE(bar->viewWithTag(SegmentView::kTitleTagBase + 2), nullptr);
    EXPECT_EQ(qobject_cast<ui::Label *>(bar->viewWithTag(SegmentView::kTitleTagBase))->text(),
        QStringLiteral("全部"));
    EXPECT_EQ(sink->lines().filter(QStringLiteral("SegmentView keeps its 3 segments")).size(), 1);
    // Replacing a single title keeps the number of segments, so it is accepted where the shorter
    // list was not.
    bar->setTitle(QStringLiteral("新客户"), 1);
    EXPECT_EQ(qobject_cast<ui::Label *>(bar->viewWithTag(SegmentView::kTitleTagBase + 1))->text(),
        QStringLiteral("新客户"));
    delete bar;
}
