// The container that shows one of its child screens, switched by the segment in the bar or by
// the title menu's popover of the other children.
#include "kit/SwitchContainerViewController.h"
#include "kit/XXYPoPoverView.h"
#include "kit/ZQSegmentedControl.h"

#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Gives the application the fixture's window as its delegate. It only borrows the pointer, so the
// fixture clears the delegate before either object goes away.
class SwitchTestDelegate final : public ui::ApplicationDelegate {
public:
    explicit SwitchTestDelegate(ui::Window *w) : _window(w) { }
    ui::Window *window() const override { return _window; }

private:
    ui::Window *_window;
};

// A child page with a big label, so pictures show which one is on view.
class SwitchPage final : public ui::ViewController {
public:
    // The title is set at construction, since the container needs it for its segment or menu
    // before this page's own view is loaded.
    explicit SwitchPage(const QString &title) { setTitle(title); }

protected:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(ui::Color::whiteColor());
        auto *label = new ui::Label(ui::Rect(20, 120, 335, 40), view());
        label->setText(title() + QStringLiteral("的内容"));
        label->setFont(ui::Font::system(20));
    }
};

// Fixes the container's mode at construction, true for the segment and false for the title menu,
// and counts its reports of a finished switch. A test can so tell a real switch from a call that
// did nothing.
class CountingContainer : public SwitchContainerViewController {
public:
    explicit CountingContainer(bool segment) : _segment(segment) { }
    bool isSegment() const override { return _segment; }
    void switchFinish() override { ++finished; }
    int finished = 0;

private:
    bool _segment;
};

class SwitchContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::Application::shared().setDelegate(&delegate);
        window.makeKeyAndVisible();
    }
    // The order matters. The window lets go of its root before the navigation controller is
    // deleted, and the QPointer makes that delete harmless if the controller is already gone.
    // Virtual time then runs on and the deferred deletes are flushed by hand, as no event loop
    // does it here. The delegate goes last.
    void TearDown() override
    {
        window.setRootViewController(nullptr);
        delete nav.data();
        ui::test::advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Application::shared().setDelegate(nullptr);
    }
    // A container of three pages in a navigation stack on the window.
    CountingContainer *make(bool segment)
    {
        auto *container = new CountingContainer(segment);
        pages = {new SwitchPage(QStringLiteral("课程")), new SwitchPage(QStringLiteral("班课")),
            new SwitchPage(QStringLiteral("老师"))};
        // Handing over the pages makes the container their parent at once, before any view exists.
        // The first test checks this ahead of install().
        container->setSwitchViewControllers({pages[0], pages[1], pages[2]});
        return container;
    }
    void install(ui::ViewController *root)
    {
        nav = new ui::NavigationController(root);
        window.setRootViewController(nav, nav->view());
        ui::test::layoutAll();
    }
    // Declared first, so virtual time is in force before the window is built and until after it is
    // destroyed. The delegate follows the window because it takes its address.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    SwitchTestDelegate delegate{&window};
    QList<ui::ViewController *> pages;
    QPointer<ui::NavigationController> nav;
};

}  // namespace

TEST_F(SwitchContainer, SegmentModeSwitchesByCodeAndByTap)
{
    CountingContainer *c = make(true);
    for (ui::ViewController *p : pages)
        EXPECT_EQ(p->parentViewController(), c);
    install(c);
    ZQSegmentedControl *segment = c->segment();
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(c->navigationItem()->titleView(), segment);
    EXPECT_EQ(segment->numberOfSegments(), 3);
    EXPECT_EQ(segment->titleForSegmentAtIndex(2), QStringLiteral("老师"));
    EXPECT_EQ(segment->selectedSegmentIndex(), 0);
    EXPECT_EQ(c->currentViewController(), pages[0]);
    EXPECT_EQ(pages[0]->view()->superview(), c->view());
    // Showing the first child while loading counts as a switch, so the count starts at 1 and not
    // 0.
    EXPECT_EQ(c->finished, 1);

    // A switch by code must also move the segment's selection, and the old page's view must leave
    // the hierarchy rather than stay hidden beneath the new one.
    c->switchToIndex(2);
    EXPECT_EQ(segment->selectedSegmentIndex(), 2);
    EXPECT_EQ(c->currentViewController(), pages[2]);
    EXPECT_EQ(pages[0]->view()->superview(), nullptr);
    ui::test::layoutAll();
    EXPECT_EQ(pages[2]->view()->frame(), c->view()->bounds());

    ASSERT_TRUE(ui::test::tap(segment, segment->segmentRect(1).center()));
    EXPECT_EQ(c->currentViewController(), pages[1]);
    EXPECT_EQ(c->currrentIndex(), 1);
    // Only the difference matters here: child 1 is already shown after the tap, so asking for it
    // again must leave the count as it was.
    const int before = c->finished;
    c->switchToIndex(1);
    EXPECT_EQ(c->finished, before) << "the shown child again: no switch, no report";
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("switch-segment@2x.png")));
}

TEST_F(SwitchContainer, IndexBeforeLoadingIsOnlyRecorded)
{
    CountingContainer *c = make(false);
    c->switchToIndex(2);
    EXPECT_EQ(c->currrentIndex(), 2);
    EXPECT_FALSE(c->isViewLoad());
    EXPECT_EQ(c->currentViewController(), nullptr);
    EXPECT_EQ(c->finished, 0);
    // Installing loads the view, which applies the recorded index. Page 2 comes up directly and
    // one switch is reported, with none for page 0 on the way.
    install(c);
    EXPECT_TRUE(c->isViewLoad());
    EXPECT_EQ(c->currentViewController(), pages[2]);
    EXPECT_EQ(c->title(), QStringLiteral("老师"));
    EXPECT_EQ(c->finished, 1);

    // Beyond the children nothing changes on view, but the switch is reported.
    c->switchToIndex(5);
    EXPECT_EQ(c->currentViewController(), pages[2]);
    EXPECT_EQ(c->finished, 2);
}

TEST_F(SwitchContainer, TitleMenuListsTheOtherChildrenAndPicksPastTheShownOne)
{
    CountingContainer *c = make(false);
    // The middle child is chosen so that menu rows and child indexes differ: with child 1 left
    // out, row 0 is child 0 but row 1 is child 2.
    c->switchToIndex(1);
    install(c);
    EXPECT_EQ(c->currentViewController(), pages[1]);
    ASSERT_NE(c->navigationItem()->titleView(), nullptr);
    ASSERT_NE(
        ui::test::findByText(QStringLiteral("班课"), c->navigationItem()->titleView()), nullptr);

    c->showNavWeeksView();
    ui::test::advance(0.5);
    ui::test::layoutAll();
    // The popover is a subview of the window, not of the container's view, so it is looked up by
    // its tag from the window.
    auto *popover = dynamic_cast<XXYPoPoverView *>(
        window.viewWithTag(SwitchContainerViewController::kPopoverTag));
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->superview(), &window);
    EXPECT_EQ(popover->typeArray(), (QStringList{QStringLiteral("课程"), QStringLiteral("老师")}));
    EXPECT_EQ(popover->bgImageName(), QStringLiteral("bg_assess.png"));
    EXPECT_EQ(popover->popverArrow(), XXYPoPoverView::kArrowBelow);
    EXPECT_EQ(popover->backgroundImageView()->frame().y(), 55);
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("switch-title-menu@2x.png")));

    ui::TableViewCell *second
        = popover->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0));
    ASSERT_NE(second, nullptr);
    // Row 1 is not below the shown index 1, so it is moved on by one and picks child 2. Used
    // unchanged, it would pick the child already on view.
    ASSERT_TRUE(ui::test::tap(second));
    EXPECT_EQ(c->currentViewController(), pages[2]);
    EXPECT_EQ(c->title(), QStringLiteral("老师"));
    ASSERT_NE(
        ui::test::findByText(QStringLiteral("老师"), c->navigationItem()->titleView()), nullptr);

    // The first row, before the shown child, is that child; a touch outside changes nothing.
    c->selectCellTypeid(0, nullptr);
    // Child 2 was on view, so row 0 lies before it and needs no shift. The row -1 below stands for
    // the touch outside.
    EXPECT_EQ(c->currentViewController(), pages[0]);
    c->selectCellTypeid(-1, nullptr);
    EXPECT_EQ(c->currentViewController(), pages[0]);
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("switch-title-mode@2x.png")));
}
