// The popover menu: where it goes under its control (kept 5 points inside the screen, arrow on
// the control's centre), its rows, the row reported only after the fade and never by a menu
// gone by then, and the touch catcher that closes it without reaching the screen below.
#include "framework/BaseViewController.h"
#include "framework/ZQPopoverView.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/Text.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Moves the virtual clock forward, then delivers pending deleteLater() calls. Qt holds those back
// until control returns to an event loop, which a test body does not run, so they have to be asked
// for by event type.
void popoverSettle(double seconds)
{
    ui::test::advance(seconds);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fixture for an open or closed menu over a plain window. A full-size control lies at the bottom
// and counts every touch that gets through to it, and a small one near the top right is what the
// menu points at. SetUp leaves the menu closed and without a superview, so each test opens it
// itself.
class PopoverMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        below = new ui::Control(window.bounds(), &window);
        // Listens to all touch events rather than completed taps, so even a stray touch-down or
        // touch-up that slips past the catcher raises the count.
        below->addTarget(
            &window, [this](ui::Control *) { ++belowTouches; }, ui::Control::kAllTouchEvents);
        button = new ui::Control(ui::Rect(320, 20, 44, 44), &window);
        // The window has to be key before a menu is opened without a named container, as the
        // screenshot test does.
        window.makeKeyAndVisible();
        menu = new ZQPopoverView();
        menu->setMenuTitles({QStringLiteral("推广主页"), QStringLiteral("扫一扫")});
    }
    void TearDown() override
    {
        // A closed menu has no superview to delete it, so the fixture does. If the test already
        // deleted it, the QPointer is null and this does nothing.
        delete menu.data();
        // The screen size is shared by the whole process, so it is put back for the tests that
        // follow.
        ui::Screen::setSize(ui::Size(375, 667));
        // One second outlasts both fades, so whatever is still pending runs while the window and
        // the counter exist.
        popoverSettle(1);
    }
    // The menu as a screen would hold it: deleted with the test when still there.
    testsupport::VirtualClockScope clock;
    // Declared after the clock, so it is destroyed before the clock is.
    ui::Window window;
    ui::Control *below = nullptr;
    ui::Control *button = nullptr;
    int belowTouches = 0;
    QPointer<ZQPopoverView> menu;
};

}  // namespace

// Checks the placement arithmetic alone, with no menu on screen. The menu is centred on the
// control, then pushed inside the 5 point margins, and the arrow takes up the shift. Near the
// right edge: 300 - 65 = 235 would overrun, so x becomes 320 - 5 - 130 = 185, and the arrow starts
// at 300 - 185 - 7 = 108. Titles that are too wide are capped at the screen less 30, hence 290.
TEST(PopoverGeometry, WidthEdgesAndArrowAsOneTable)
{
    struct GeometryCase {
        const char *what;
        double widest;
        double centre;
        double screen;
        double x;
        double width;
        double arrowX;
    };
    // Widest title 60 (titles 40 and 60) gives 130; the control is 44 wide at y 20.
    const QList<GeometryCase> cases{
        {"near the right edge", 60, 300, 320, 185, 130, 108},
        {"near the left edge", 60, 20, 320, 5, 130, 8},
        {"in the middle", 60, 160, 320, 95, 130, 58},
        {"titles wider than the screen", 400, 160, 320, 15, 290, 138},
        {"too wide and at the right edge", 400, 300, 320, 25, 290, 268},
        {"on a wider screen", 60, 340, 375, 240, 130, 93},
    };
    for (const GeometryCase &c : cases) {
        SCOPED_TRACE(c.what);
        const ui::Rect control(c.centre - 22, 20, 44, 44);
        // The 10 is the gap below the control and the 88 is the table's height, so y is 20 + 44 +
        // 10 = 74 and the height is 88 + 7 for the arrow.
        const ZQPopoverView::Geometry g
            = ZQPopoverView::geometryFor(c.widest, control, 10, 88, c.screen);
        EXPECT_DOUBLE_EQ(g.menu.x(), c.x);
        EXPECT_DOUBLE_EQ(g.menu.width(), c.width);
        EXPECT_DOUBLE_EQ(g.menu.y(), 74) << "10 below the control's bottom";
        EXPECT_DOUBLE_EQ(g.menu.height(), 95) << "the rows and the arrow";
        EXPECT_EQ(g.arrow, ui::Rect(c.arrowX, 0, 14, 7));
        EXPECT_DOUBLE_EQ(g.menu.x() + g.arrow.center().x(), c.centre) << "arrow on the control";
        EXPECT_EQ(g.table, ui::Rect(0, 7, c.width, 88));
    }
}

TEST_F(PopoverMenu, OpensUnderTheControlWithItsRowsAndFadesIn)
{
    ui::Screen::setSize(ui::Size(375, 667));
    menu->setIcons({ui::Image::named(QStringLiteral("ic_sharehomepage"))});
    menu->setOffsetY(12);
    // Called without arguments, show() only tells whether the menu is open; showFromView() opens
    // it.
    EXPECT_FALSE(menu->show());
    EXPECT_EQ(menu->backgroundView(), nullptr);
    menu->showFromView(button, &window, [](int) {});
    EXPECT_TRUE(menu->show());

    const ui::Font font = ui::Font::system(14);
    // Measured in the 14 point system font the rows are checked for below; another font would give
    // another width and a different expected frame.
    const double widest = std::max(ui::singleLineSize(QStringLiteral("推广主页"), font).width(),
        ui::singleLineSize(QStringLiteral("扫一扫"), font).width());
    // Two rows of 44 make the 88. The control's centre is at 342, so a menu 130 wide would reach
    // 407 and is moved back to end at 370.
    const ZQPopoverView::Geometry g
        = ZQPopoverView::geometryFor(widest, button->frame(), 12, 88, 375);
    EXPECT_EQ(menu->frame(), g.menu);
    EXPECT_EQ(menu->arrowView()->frame(), g.arrow);
    EXPECT_EQ(menu->tableView()->frame(), g.table);
    EXPECT_LE(menu->frame().right(), 370) << "5 points from the screen's right edge";

    ui::Control *catcher = menu->backgroundView();
    ASSERT_NE(catcher, nullptr);
    EXPECT_EQ(catcher->superview(), &window);
    EXPECT_EQ(catcher->frame(), window.bounds());
    EXPECT_TRUE(catcher->backgroundColor().isClear());
    // Later subviews lie on top, so the catcher sits directly under the menu: rows get their taps
    // first and the catcher takes the rest.
    EXPECT_EQ(window.subviews().indexOf(catcher) + 1, window.subviews().indexOf(menu.data()));
    EXPECT_EQ(menu->subviews().indexOf(menu->tableView()) + 1,
        menu->subviews().indexOf(menu->arrowView()))
        << "the table lies below the arrow";

    // Reads the opacity as drawn at this moment of the animation, which is still 0 because the
    // clock has not moved since opening.
    EXPECT_DOUBLE_EQ(menu->presentationAlpha(), 0);
    popoverSettle(0.15);
    // Half way through, only a wide range is checked, so the test does not depend on the exact
    // easing curve.
    EXPECT_GT(menu->presentationAlpha(), 0.1);
    EXPECT_LT(menu->presentationAlpha(), 0.9);
    // Brings the total to 0.301 seconds, just past the end of the fade-in.
    popoverSettle(0.151);
    EXPECT_DOUBLE_EQ(menu->presentationAlpha(), 1);

    ui::TableView *table = menu->tableView();
    EXPECT_EQ(table->backgroundColor(), ui::Color::rgb(45, 45, 45, 0.9));
    EXPECT_EQ(table->separatorColor(), ui::Color::rgb(109, 109, 110));
    EXPECT_FALSE(table->isScrollEnabled());
    EXPECT_FALSE(table->showsVerticalScrollIndicator());
    EXPECT_EQ(table->cornerRadius(), 3);
    EXPECT_EQ(menu->arrowView()->fillColor(), ui::Color::rgb(45, 45, 45, 0.9));
    EXPECT_FALSE(menu->arrowView()->borderColor().has_value());
    ui::test::layoutAll();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        auto *cell = dynamic_cast<PopoverItem *>(
            table->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("kPopoverCellIdentifier"));
        EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0)).height(), 44);
        EXPECT_EQ(cell->textLabel()->text(), menu->menuTitles().at(row));
        EXPECT_EQ(cell->textLabel()->font().pointSize(), 14);
        EXPECT_EQ(cell->textLabel()->textColor(), ui::Color::whiteColor());
        EXPECT_TRUE(cell->backgroundColor().isClear());
        EXPECT_EQ(cell->separatorInset(), (ui::EdgeInsets{0, 0, 0, 0}));
        // One icon was given for two titles: row 0 has an image and row 1 has an empty one, with
        // no out-of-range access to the shorter list.
        EXPECT_EQ(cell->imageView()->image().isNull(), row >= 1) << "fewer icons than titles";
        // The band behind the row: 2 points short at top and bottom, dark only while pressed.
        EXPECT_EQ(cell->hightView()->frame(), ui::Rect(0, 2, cell->width(), 40));
        EXPECT_TRUE(cell->hightView()->backgroundColor().isClear());
        cell->setHighlighted(true);
        EXPECT_EQ(cell->hightView()->backgroundColor(), ui::Color::rgb(45, 45, 45));
        cell->setHighlighted(false);
        EXPECT_TRUE(cell->hightView()->backgroundColor().isClear());
    }
}

// Follows one row tap through the fade-out, then repeats it with the menu deleted half way. The
// callback belongs to the end of the fade, so the caller acts only once the menu has left the
// window.
TEST_F(PopoverMenu, TheRowIsReportedOnlyAfterTheFadeAndNeverByAGoneMenu)
{
    QList<int> chosen;
    menu->showFromView(button, &window, [&chosen](int index) { chosen << index; });
    popoverSettle(0.31);
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::tap(menu->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0))));
    // Already counts as closed while it is still fading and still in the window.
    EXPECT_FALSE(menu->show());
    popoverSettle(0.2);
    EXPECT_TRUE(chosen.isEmpty()) << "not during the fade";
    EXPECT_EQ(menu->superview(), &window);
    // 0.251 seconds after the tap the fade is over, and the report, the removal of the menu and
    // the removal of its catcher have all happened.
    popoverSettle(0.051);
    EXPECT_EQ(chosen, QList<int>{1});
    EXPECT_EQ(menu->superview(), nullptr);
    EXPECT_EQ(menu->backgroundView(), nullptr);
    EXPECT_EQ(window.subviews(), (QList<ui::View *>{below, button}));

    // Opened again (a null callback keeps the previous one), then gone during the fade.
    menu->showFromView(button, &window, nullptr);
    popoverSettle(0.31);
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::tap(menu->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0))));
    popoverSettle(0.1);
    // Deleted about 0.1 seconds into the fade, with the row's report still outstanding. The next
    // step runs well past the time it would have arrived.
    delete menu.data();
    popoverSettle(0.3);
    EXPECT_EQ(chosen, QList<int>{1}) << "a gone menu reports nothing";
    EXPECT_EQ(window.subviews(), (QList<ui::View *>{below, button})) << "no touch catcher left";
    EXPECT_EQ(belowTouches, 0);
}

// Covers the ways to close without choosing a row: a touch outside, a second opening call, and
// hide() from code. The callback from an earlier opening stays in place through these closings.
TEST_F(PopoverMenu, ATouchOutsideClosesOnTouchDownWithoutReachingBelow)
{
    int reported = 0;
    menu->showFromView(button, &window, [&reported](int) { ++reported; });
    popoverSettle(0.31);
    // Without the catcher this point would hit the full-size control underneath.
    ui::test::press(ui::Point(60, 400));
    EXPECT_FALSE(menu->show()) << "closing starts on touch-down";
    // The finger lifts while the menu is fading, and this touch-up must not reach the control
    // below either.
    ui::test::release(ui::Point(60, 400));
    popoverSettle(0.26);
    EXPECT_EQ(menu->superview(), nullptr);
    EXPECT_EQ(menu->backgroundView(), nullptr);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(belowTouches, 0);

    // A second opening call while open closes it instead and keeps the callback.
    menu->showFromView(button, &window, [&reported](int) { ++reported; });
    popoverSettle(0.31);
    int other = 0;
    // Passes a different control and a different callback, to show that neither is taken over when
    // the call serves to close.
    menu->showFromView(window.subviews().first(), &window, [&other](int) { ++other; });
    EXPECT_FALSE(menu->show());
    popoverSettle(0.26);
    EXPECT_EQ(menu->superview(), nullptr);
    // Opening with a null callback reveals which one was kept: the row tap below raises reported,
    // not other.
    menu->showFromView(button, &window, nullptr);
    popoverSettle(0.31);
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::tap(menu->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0))));
    popoverSettle(0.26);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(other, 0) << "the ignored call's callback was never taken";

    // Closed from code without animation: everything at once.
    menu->showFromView(button, &window, nullptr);
    bool done = false;
    menu->hide(false, [&done] { done = true; });
    // The completion has run before hide() returns, so no clock step is needed here.
    EXPECT_TRUE(done);
    EXPECT_EQ(menu->superview(), nullptr);
    EXPECT_EQ(menu->backgroundView(), nullptr);
}

TEST_F(PopoverMenu, HomeScreenMenuScreenshot)
{
    auto *home = new BaseViewController();
    home->setTitle(QStringLiteral("首页"));
    home->setRightString([](QObject *) {}, QStringLiteral("＋"));
    // The cast gives null if the bar item's view is not a button; that is checked before the menu
    // is pointed at it.
    auto *add
        = qobject_cast<ui::Button *>(home->navigationItem()->rightBarButtonItem()->customView());
    auto *nav = new ui::NavigationController(home);
    nav->installAsRootOf(&window);
    popoverSettle(0.5);
    for (int i = 0; i < 5; ++i) {
        // Two columns at x 15 and 195, with rows 90 apart; the fifth tile (i = 4) lands at x 15, y
        // 264.
        auto *tile
            = new ui::Label(ui::Rect(15 + (i % 2) * 180, 84 + (i / 2) * 90, 165, 80), home->view());
        tile->setText(QStringLiteral("今日访客 %1").arg(12 * (i + 1)));
        tile->setTextAlignment(ui::TextAlignment::Center);
        tile->setBackgroundColor(ui::Color::rgb(242, 244, 245));
    }
    menu->setIcons({ui::Image::named(QStringLiteral("ic_sharehomepage")),
        ui::Image::named(QStringLiteral("ic_ scanning"))});
    EXPECT_FALSE(menu->icons().at(1).isNull()) << "the scan icon's name has its space";
    menu->setOffsetY(12);
    ASSERT_NE(add, nullptr);
    menu->showFromView(add, [](int) {});
    EXPECT_EQ(menu->superview(), &window) << "the key window hosts it";
    popoverSettle(0.31);
    // The button sits inside the navigation bar, so its bounds are converted to window coordinates
    // before being compared with the menu, which is a direct child of the window.
    const ui::Rect control = add->convertRectTo(add->bounds(), &window);
    EXPECT_DOUBLE_EQ(menu->y(), control.bottom() + 12);
    ASSERT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("popover_menu@2x.png"))));
}
