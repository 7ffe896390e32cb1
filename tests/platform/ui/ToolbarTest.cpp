// Toolbars: items left to right, flexible spaces sharing the rest, fixed spaces, backgrounds by
// bar position and the bar style's tint.
#include "ui/Toolbar.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class Toolbars : public ::testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }
    testsupport::VirtualClockScope clock;
    Window window;
};

}  // namespace

TEST_F(Toolbars, ToolbarSharesTheRestAmongFlexibleSpacesAndKeepsFixedWidths)
{
    auto *bar = new Toolbar(Rect(0, 300, 375, 44), &window);
    auto *a = new BarButtonItem(QStringLiteral("甲"));
    auto *flex = new BarButtonItem(BarButtonItem::SystemItem::FlexibleSpace);
    auto *fixed = new BarButtonItem(BarButtonItem::SystemItem::FixedSpace);
    fixed->setWidth(40);
    auto *b = new BarButtonItem(QStringLiteral("乙"));
    int tapped = 0;
    b->setAction(&window, [&tapped](BarButtonItem *) { ++tapped; });
    // The same flexible space twice shares like two.
    bar->setItems({a, flex, flex, b, fixed});
    bar->layoutIfNeeded();
    View *va = bar->viewForItemAt(0);
    View *vb = bar->viewForItemAt(3);
    ASSERT_NE(va, nullptr);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(bar->viewForItemAt(1), nullptr);
    EXPECT_DOUBLE_EQ(va->frame().x(), Toolbar::kEdgeMargin);
    EXPECT_DOUBLE_EQ(vb->frame().right(), 375 - Toolbar::kEdgeMargin - 40);
    EXPECT_EQ(a->parent(), bar);
    ASSERT_TRUE(test::tap(vb));
    EXPECT_EQ(tapped, 1);

    // The background follows the bar's position, falling back to the one for any.
    const Image white = Image::solid(Color::whiteColor(), Size(10, 10));
    bar->setBackgroundImage(white, Toolbar::BarPosition::Any);
    EXPECT_FALSE(bar->backgroundImage(Toolbar::BarPosition::Top).isNull());
    bar->setBackgroundImage(Image(), Toolbar::BarPosition::Any);
    EXPECT_TRUE(bar->backgroundImage(Toolbar::BarPosition::Bottom).isNull());
    bar->setBarStyle(Toolbar::BarStyle::Black);
    EXPECT_EQ(bar->tintColor(), Color::whiteColor());
}
