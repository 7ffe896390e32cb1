// The frame the group screens share: background, back arrow, title, and the navigation bar
// shown again on each appearance.
#include "contacts/GroupScreenLook.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

// Loads a small controller that passes its view to GroupScreenLook once, in viewDidLoad, and again
// in viewWillAppear, each time after the base class has run. setUp returns the title label, kept
// in titleLabel so that the test can compare it with the navigation item's title view. The test
// runs the whole frame at two screen widths, then covers the screen with a second one and taps
// back to check the bar.
class GroupScreen : public ui::ViewController {
public:
    explicit GroupScreen(const QString &title) : _title(title) { }
    ui::Label *titleLabel = nullptr;

protected:
    void viewDidLoad() override
    {
        ui::ViewController::viewDidLoad();
        titleLabel = GroupScreenLook::setUp(this, _title);
    }
    void viewWillAppear(bool animated) override
    {
        ui::ViewController::viewWillAppear(animated);
        GroupScreenLook::willAppear(this, animated);
    }

private:
    QString _title;
};

TEST(GroupScreenLookTest, FrameBackArrowTitleAndBar)
{
    for (double width : {320.0, 414.0}) {
        ui::Screen::setSize(ui::Size(width, 667));
        ui::Window window;
        auto *detail = new GroupScreen(QStringLiteral("群详情"));
        auto *nav = new ui::NavigationController(detail);
        nav->installAsRootOf(&window);
        window.makeKeyAndVisible();
        detail->loadViewIfNeeded();
        ui::test::layoutAll();

        EXPECT_EQ(detail->view()->backgroundColor(), ui::Color::hex(QStringLiteral("#ebeced")));
        EXPECT_EQ(detail->edgesForExtendedLayout(), int(ui::ViewController::kEdgeNone));
        ASSERT_NE(detail->titleLabel, nullptr);
        EXPECT_EQ(detail->navigationItem()->titleView(), detail->titleLabel);
        // The title's width follows the screen with 160 points left over: 160 at a width of 320
        // and 254 at 414.
        EXPECT_EQ(detail->titleLabel->frame().size(), ui::Size(width - 160, 30));
        EXPECT_EQ(detail->titleLabel->font().pointSize(), 18);
        EXPECT_EQ(detail->titleLabel->textAlignment(), ui::TextAlignment::Center);
        EXPECT_EQ(detail->titleLabel->text(), QStringLiteral("群详情"));
        auto *back = qobject_cast<ui::Button *>(
            detail->navigationItem()->leftBarButtonItem()->customView());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->frame().size(), ui::Size(14, 22));
        EXPECT_FALSE(back->image().isNull());

        // A screen above hides the bar; coming back shows it again.
        auto *members = new GroupScreen(QStringLiteral("群成员"));
        nav->pushViewController(members, false);
        ui::test::finishAnimations();
        // Hidden by hand only after the push has finished, because the pushed screen's own
        // viewWillAppear would show the bar again.
        nav->setNavigationBarHidden(true, false);
        auto *membersBack = qobject_cast<ui::Button *>(
            members->navigationItem()->leftBarButtonItem()->customView());
        ASSERT_NE(membersBack, nullptr);
        membersBack->sendActions(ui::Control::kTouchUpInside);
        ui::test::finishAnimations();
        EXPECT_EQ(nav->topViewController(), detail);
        EXPECT_FALSE(nav->isNavigationBarHidden());

        // The window lets go of the controller before it is deleted, so it never holds a dangling
        // root while the next width is set up.
        window.setRootViewController(nullptr);
        delete nav;
        ui::test::advance(0);
    }
}

}  // namespace
