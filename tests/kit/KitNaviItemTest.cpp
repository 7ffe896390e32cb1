// The UI kit's bar buttons and title label: the 35-point minimum with content at the outer
// edge, attributes from the item or the appearance, callbacks that keep their item and reach
// their screen weakly, and the helpers outside a stack.
#include "kit/UIViewControllerZQCKNaviItem.h"
#include "kit/UIViewZQCKKey.h"
#include "kit/ZQCKNaviButtonItem.h"
#include "kit/ZQCKUIApperance.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace UIViewControllerZQCKNaviItem;

namespace {

// These tests build bar buttons and titles straight through the kit's helpers, with a bare view
// controller that is in no navigation stack. An item carries the image, title, attributes and
// callback; the helper turns it into a button, and the side flag picks which of the appearance's
// attributes fill the gaps. Tests then read the button's layout and titles or send it a touch
// event by hand, so no window is needed. The appearance is shared by the process and some tests
// change it, so it is reset before and after each one.
class KitNaviItems : public ::testing::Test {
protected:
    void SetUp() override { ZQCKUIApperance::resetSharedInstanceForTesting(); }
    void TearDown() override { ZQCKUIApperance::resetSharedInstanceForTesting(); }
    ui::ViewController screen;
};

// Builds attributes with both fields set, so a test that passes them leaves neither colour nor
// font to a default.
ui::TextAttributes kitAttributes(const ui::Color &color, double size)
{
    ui::TextAttributes a;
    a.color = color;
    a.font = ui::Font::system(size);
    return a;
}

// Reads the colour of the first character only. A button without an attributed title, or a title
// without a colour, gives the clear colour, so a wrong state shows up as a failed comparison
// instead of a bad access.
ui::Color titleColor(ui::Button *button, int state)
{
    const auto title = button->attributedTitle(state);
    return title ? title->attributesAt(0).color.value_or(ui::Color::clear()) : ui::Color::clear();
}

}  // namespace

TEST_F(KitNaviItems, NarrowButtonsWidenTo35WithTheirContentAtTheOuterEdge)
{
    const struct {
        const char *name;
        double imageWidth;  // 0: no image
        bool right;
        double width;
        double shift;  // how far the image moves from where it would sit centred
    } cases[] = {
        {"20 left", 20, false, 35, -7.5},
        {"20 right", 20, true, 35, 7.5},
        {"60 left", 60, false, 60, 0},
        {"60 right", 60, true, 60, 0},
        {"empty", 0, false, 35, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto item = std::make_shared<ZQCKNaviButtonItem>();
        if (c.imageWidth > 0)
            item->setImage(ui::Image::solid(ui::Color::red(), ui::Size(c.imageWidth, 20)));
        // The helper returns a raw pointer that the caller has to delete while the button is in no
        // view, hence the unique_ptr.
        std::unique_ptr<ui::Button> button(ZQCK_naviButtonWithNaviItem(&screen, item, c.right));
        EXPECT_EQ(button->width(), c.width);
        // With no image there is no image rectangle to measure, so the empty case stops after the
        // width check: even an empty button gets the 35 points.
        if (c.imageWidth == 0) {
            EXPECT_TRUE(button->image().isNull());
            EXPECT_TRUE(button->title().isEmpty());
            continue;
        }
        button->layoutIfNeeded();
        // For the 20-point image in a 35-point button the centred x is (35 - 20) / 2 = 7.5. On the
        // left a shift of -7.5 puts it at x 0; on the right +7.5 puts it at 15, so its right edge
        // is at 35. A 60-point image fills its button and does not move.
        const double centred = (c.width - c.imageWidth) / 2;
        EXPECT_DOUBLE_EQ(button->imageRect().x() - centred, c.shift);
        if (c.shift != 0) {
            const double edge = c.right ? button->imageRect().right() : button->imageRect().x();
            EXPECT_DOUBLE_EQ(edge, c.right ? 35 : 0) << "flush with the bar's outer edge";
        }
        // Image and title carry the same insets, so a button with a title is pushed to the outer
        // edge just like one with a picture.
        EXPECT_EQ(button->imageEdgeInsets(), button->titleEdgeInsets());
    }
}

TEST_F(KitNaviItems, TitlesTakeTheItemsAttributesOrTheAppearancesForTheirSide)
{
    ZQCKUIApperance *look = ZQCKUIApperance::sharedInstance();
    const ui::Color white = ui::Color::whiteColor();
    const ui::Color red = ui::Color::red();
    const ui::Color blue = ui::Color::rgb(0, 0, 255);
    // The left defaults equal the right ones until one side is set.
    look->setNaviLeftTitleAttributes(kitAttributes(blue, 15));
    // In the normal-only case the pressed colour is the item's own red, not the appearance's
    // pressed colour. In the last case the left normal colour is the blue set above while the left
    // pressed colour is still half-transparent white: setting one state leaves the other alone.
    const struct {
        const char *name;
        std::optional<ui::TextAttributes> normal;
        std::optional<ui::TextAttributes> pressed;
        bool right;
        ui::Color normalColor;
        ui::Color pressedColor;
    } cases[] = {
        {"both given", kitAttributes(red, 14), kitAttributes(blue, 14), true, red, blue},
        {"normal only", kitAttributes(red, 14), std::nullopt, true, red, red},
        {"none, right", std::nullopt, std::nullopt, true, white, white.withAlpha(0.5)},
        {"none, left", std::nullopt, std::nullopt, false, blue, white.withAlpha(0.5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto item = ZQCKNaviButtonItem::naviItemWithTitle(QStringLiteral("保存"), nullptr);
        // The pressed attributes go in before the normal ones on purpose of coverage: in the first
        // case the later red must not overwrite the blue already given for the pressed state.
        if (c.pressed)
            item->setTitlePressAttributes(c.pressed);
        if (c.normal)
            item->setTitleAttributes(c.normal);
        std::unique_ptr<ui::Button> button(ZQCK_naviButtonWithNaviItem(&screen, item, c.right));
        EXPECT_EQ(titleColor(button.get(), ui::Control::kNormal), c.normalColor);
        EXPECT_EQ(titleColor(button.get(), ui::Control::kHighlighted), c.pressedColor);
    }
    // Without attributes of its own the title has the appearance's 18-point font.
    std::unique_ptr<ui::Button> plain(ZQCK_naviButtonWithNaviItem(
        &screen, ZQCKNaviButtonItem::naviItemWithTitle(QStringLiteral("完成"), nullptr), true));
    EXPECT_EQ(plain->attributedTitle(ui::Control::kNormal)->attributesAt(0).font->pointSize(), 18);
}

TEST_F(KitNaviItems, TapsRunTheItemWhileTheScreenLivesAndTheButtonKeepsItsItem)
{
    auto owner = std::make_unique<ui::ViewController>();
    int taps = 0;
    ZQCKNaviButtonItemPtr seen;
    auto item = ZQCKNaviButtonItem::naviItemWithTitle(
        QStringLiteral("分享"), [&taps, &seen](const ZQCKNaviButtonItemPtr &it) {
            ++taps;
            seen = it;
        });
    std::weak_ptr<ZQCKNaviButtonItem> weak = item;
    std::unique_ptr<ui::Button> button(ZQCK_naviButtonWithNaviItem(owner.get(), item, true));
    // From here on the button holds the last strong reference, so the weak pointer tells whether
    // the button really keeps its item alive.
    item.reset();
    ASSERT_FALSE(weak.expired()) << "the button keeps its item";
    button->sendActions(ui::Control::kTouchUpInside);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(seen, weak.lock());
    // The callback stored a strong reference in this variable. Left in place, it would keep the
    // item alive and the expiry check at the end would fail.
    seen.reset();

    // The button outlives its screen here. The second event must neither reach the item's callback
    // nor touch the destroyed controller, so the count stays at 1.
    owner.reset();
    button->sendActions(ui::Control::kTouchUpInside);
    EXPECT_EQ(taps, 1) << "the screen is gone";
    button.reset();
    EXPECT_TRUE(weak.expired());

    // Without a callback the button has no action and no item.
    std::unique_ptr<ui::Button> idle(ZQCK_naviButtonWithNaviItem(
        &screen, ZQCKNaviButtonItem::naviItemWithTitle(QStringLiteral("无"), nullptr), false));
    EXPECT_EQ(idle->allControlEvents(), 0);
    EXPECT_FALSE(UIViewZQCKKey::zqck_key(idle.get()).isValid());
    idle->sendActions(ui::Control::kTouchUpInside);
}

TEST_F(KitNaviItems, TitleLabelIsReusedAndReplacesOtherTitleViews)
{
    screen.navigationItem()->setTitleView(new ui::View(ui::Rect(0, 0, 80, 30)));
    ZQCK_setNaviTitle(&screen, QStringLiteral("课程"));
    auto *label = qobject_cast<ui::Label *>(screen.navigationItem()->titleView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("课程"));
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(label->attributedText()->attributesAt(0).color, ui::Color::whiteColor());
    EXPECT_GT(label->width(), 0) << "sized to fit";

    ZQCK_setNaviAttributedTitle(&screen, ui::AttributedString(QStringLiteral("课程详情")));
    // Compares pointers: the second title goes into the label made by the first call, whereas the
    // plain view set at the start was replaced.
    EXPECT_EQ(screen.navigationItem()->titleView(), label);
    EXPECT_EQ(label->text(), QStringLiteral("课程详情"));
}

TEST_F(KitNaviItems, SidesAreReplacedAndHelpersOutsideAStackDoNothing)
{
    auto noop = [](const ZQCKNaviButtonItemPtr &) {};
    ZQCK_setNaviRightWithNaviItems(&screen,
        {ZQCKNaviButtonItem::naviItemWithTitle(QStringLiteral("一"), noop),
            ZQCKNaviButtonItem::naviItemWithTitle(QStringLiteral("二"), noop)});
    ASSERT_EQ(screen.navigationItem()->rightBarButtonItems().size(), 2);
    auto *first = qobject_cast<ui::Button *>(
        screen.navigationItem()->rightBarButtonItems().first()->customView());
    ASSERT_NE(first, nullptr);
    // The first item given ends up first in the bar's list, so the order of the items is kept.
    EXPECT_EQ(first->attributedTitle(ui::Control::kNormal)->text(), QStringLiteral("一"));
    ZQCK_setNaviRightWithNaviItems(&screen, {});
    EXPECT_TRUE(screen.navigationItem()->rightBarButtonItems().isEmpty());

    // A missing back image gives an arrow button without a picture.
    ZQCKUIApperance::sharedInstance()->setNaviBackImage(ui::Image());
    ZQCK_setNaviBackArrow(&screen);
    auto *arrow
        = qobject_cast<ui::Button *>(screen.navigationItem()->leftBarButtonItem()->customView());
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->image().isNull());
    EXPECT_EQ(arrow->width(), kZQCKNaviButtonMinWidth);
    arrow->sendActions(ui::Control::kTouchUpInside);  // no stack: nothing to pop

    ZQCK_setNaviDismissWithTitle(&screen, QStringLiteral("取消"));
    // One item, not two: the dismiss button takes the place of the back arrow set above.
    EXPECT_EQ(screen.navigationItem()->leftBarButtonItems().size(), 1);
    auto *cancel
        = qobject_cast<ui::Button *>(screen.navigationItem()->leftBarButtonItem()->customView());
    cancel->sendActions(ui::Control::kTouchUpInside);
    // The helpers are called directly as well, with a screen that has no stack and then with no
    // screen at all. Each call has to return quietly.
    ZQCK_onBack(&screen);
    ZQCK_onDismiss(&screen);
    ZQCK_onBack(nullptr);
    EXPECT_EQ(screen.navigationController(), nullptr);
}
