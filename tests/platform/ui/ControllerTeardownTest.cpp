// Containers deleted while a transition is still animating: the animations end without calling
// back into the half-destroyed controllers (run under ASan or valgrind to see a fault).
#include "ui/Animator.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ui;

namespace {

// Counts the appearance callbacks it hears, so a late one after the teardown shows.
class CountingScreen : public ViewController {
public:
    explicit CountingScreen(int *calls) : _calls(calls) { }

protected:
    void viewWillAppear(bool) override { ++*_calls; }
    void viewDidAppear(bool) override { ++*_calls; }
    void viewWillDisappear(bool) override { ++*_calls; }
    void viewDidDisappear(bool) override { ++*_calls; }

private:
    int *_calls;
};

struct Teardown {
    const char *name;
    // Builds the screens in the window, starts an animated transition and answers the
    // controller to delete while it runs.
    std::function<ViewController *(Window &, int *)> start;
};

class ControllerTeardown : public ::testing::TestWithParam<Teardown> {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }
    testsupport::VirtualClockScope clock;
    int calls = 0;  // outlives the window and its screens
    Window window;
};

NavigationController *navigationWithTwo(Window &window, int *calls)
{
    auto *nav = new NavigationController(new CountingScreen(calls));
    nav->installAsRootOf(&window);
    nav->pushViewController(new CountingScreen(calls), false);
    return nav;
}

const Teardown kCases[] = {
    {"InterruptedSwipeBack",
        [](Window &window, int *calls) -> ViewController * {
            NavigationController *nav = navigationWithTwo(window, calls);
            // A short drag that comes back: the pushed screen settles back into place.
            test::drag(nav->view(), Point(4, 300), Point(60, 300), 6, 0.5);
            return nav;
        }},
    {"AnimatedPop",
        [](Window &window, int *calls) -> ViewController * {
            NavigationController *nav = navigationWithTwo(window, calls);
            nav->popViewController(true);
            return nav;
        }},
    {"AnimatedPushInsideATabBar",
        [](Window &window, int *calls) -> ViewController * {
            auto *tabs = new TabBarController();
            auto *nav = new NavigationController(new CountingScreen(calls));
            tabs->setViewControllers({nav, new CountingScreen(calls)});
            tabs->installAsRootOf(&window);
            nav->pushViewController(new CountingScreen(calls), true);
            return tabs;
        }},
    {"AnimatedPresentation",
        [](Window &window, int *calls) -> ViewController * {
            auto *presenter = new CountingScreen(calls);
            presenter->installAsRootOf(&window);
            presenter->presentViewController(new CountingScreen(calls), true);
            return presenter;
        }},
    {"AnimatedDismissal",
        [](Window &window, int *calls) -> ViewController * {
            auto *presenter = new CountingScreen(calls);
            presenter->installAsRootOf(&window);
            presenter->presentViewController(new CountingScreen(calls), false);
            presenter->dismissViewController(true);
            return presenter;
        }},
};

}  // namespace

TEST_P(ControllerTeardown, DeletingTheControllerMidAnimationEndsItQuietly)
{
    ViewController *doomed = GetParam().start(window, &calls);
    test::advance(0.02);
    ASSERT_GT(Animator::shared().runningCount(), 0) << "the transition should still be running";
    const int heard = calls;
    delete doomed;
    // The completions of the cut animations are dropped with their contexts; nothing runs
    // into the deleted controllers, now or once the clock moves on.
    testsupport::processEvents();
    test::advance(1);
    EXPECT_EQ(Animator::shared().runningCount(), 0);
    EXPECT_EQ(calls, heard);
    EXPECT_EQ(window.rootViewController(), nullptr);

    // The window takes a new root as the forced sign-out does.
    auto *next = new NavigationController(new CountingScreen(&calls));
    next->installAsRootOf(&window);
    next->pushViewController(new CountingScreen(&calls), true);
    test::finishAnimations();
    EXPECT_EQ(next->viewControllers().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Containers, ControllerTeardown, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<Teardown> &info) { return std::string(info.param.name); });
