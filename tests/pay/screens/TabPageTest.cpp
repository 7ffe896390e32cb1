// The tab page view: its default look, unset look parameters, a tab tap, drags either side of
// half a page and overscroll past the ends.
#include "pay/screens/PayScreensTesting.h"

#include "pay/screens/ZQPTabPageScrollView.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace {

// Checks the tab page view with two tabs in a fixed 375 x 603 frame, so that each expected
// rectangle can be worked out by hand. The fixture's make() builds the items, puts the view in the
// window and lays it out, while the listener passed as delegate records decorated titles and
// reported selections in order. Tests then tap a tab or set the content offset directly, as a drag
// would, and compare the index, the buttons, the indicator and the listener's record.
class PayTabListener final : public ZQPTabPageScrollViewDelegate {
public:
    void ZQPTabPageScrollViewDecorateTabButton(ZQPTabPageScrollView *, ui::Button *b) override
    {
        decorated << b->title();
    }
    void ZQPTabPageScrollViewDidPageItemSelected(
        ZQPTabPageScrollView *, const ZQPTabPageScrollViewPageItem &item, int index) override
    {
        selected << qMakePair(item.tabName(), index);
    }
    QStringList decorated;
    QList<QPair<QString, int>> selected;
};

class PayTabPageTest : public PayScreensTest {
protected:
    ZQPTabPageScrollView *make(const std::optional<ZQPTabPageScrollViewParameter> &parameter,
        ZQPTabPageScrollViewDelegate *delegate = nullptr)
    {
        QList<ZQPTabPageScrollViewPageItem> items;
        for (const char *name : {"信用卡", "储蓄卡"}) {
            ZQPTabPageScrollViewPageItem item;
            item.setTabName(QString::fromUtf8(name));
            item.setTabView(new ui::View());
            items << item;
        }
        auto *tabs = new ZQPTabPageScrollView(items, parameter, delegate, &window);
        tabs->setFrame(ui::Rect(0, 64, 375, 603));
        // Frames are only meaningful after a layout pass, so it runs here and tests can read them
        // straight away.
        ui::test::layoutAll();
        return tabs;
    }
};

}  // namespace

TEST_F(PayTabPageTest, DefaultLook)
{
    ZQPTabPageScrollView *tabs = make(std::nullopt);
    ASSERT_EQ(tabs->tabButtons().size(), 2);
    ui::Button *first = tabs->tabButtons().at(0);
    ui::Button *second = tabs->tabButtons().at(1);
    // Two tabs share the width: 375 / 2 = 187.5. Their height of 37, the indicator's 2 and the
    // separator's 1 add up to the 40 points above the pages.
    EXPECT_EQ(first->frame(), ui::Rect(0, 0, 187.5, 37));
    EXPECT_EQ(second->frame(), ui::Rect(187.5, 0, 187.5, 37));
    EXPECT_EQ(tabs->separatorView()->frame(), ui::Rect(0, 39, 375, 1));
    EXPECT_EQ(tabs->separatorView()->backgroundColor(), ui::Color::rgb(199, 199, 199));
    EXPECT_EQ(tabs->indicatorView()->backgroundColor(), ui::Color::rgb(9, 187, 7));
    // The default indicator is two thirds of a tab wide, 187.5 * 2 / 3 = 125, and centred under
    // it: (187.5 - 125) / 2 = 31.25.
    EXPECT_EQ(tabs->indicatorView()->frame(), ui::Rect(31.25, 37, 125, 2));
    EXPECT_TRUE(first->isSelected());
    EXPECT_FALSE(second->isSelected());
    // The pages take what the 40-point header leaves: 603 - 40 = 563. Two pages side by side make
    // the content 750 wide.
    EXPECT_EQ(tabs->contentView()->frame(), ui::Rect(0, 40, 375, 563));
    EXPECT_EQ(tabs->contentView()->contentSize(), ui::Size(750, 563)) << "one page high";
    EXPECT_EQ(tabs->pageItems().at(1).tabView()->frame(), ui::Rect(0, 0, 375, 563));
    EXPECT_TRUE(tabs->contentView()->isPagingEnabled());
}

TEST_F(PayTabPageTest, UnsetParametersTakeTheDefaultsAndSetOnesWin)
{
    // The selected title colour is left unset on purpose, so the second row shows one default
    // surviving among four values that were set.
    ZQPTabPageScrollViewParameter custom;
    custom.setTitleColor(ui::Color::blue());
    custom.setTitleFont(ui::Font::system(16));
    custom.setIndicatorWidthFactor(0.5);
    custom.setIndicatorHeight(3);
    const struct {
        const char *name;
        std::optional<ZQPTabPageScrollViewParameter> parameter;
        ui::Color normal;
        ui::Color selected;
        double fontSize;
        ui::Rect indicator;
    } cases[] = {
        {"none given", std::nullopt, ui::Color::rgb(85, 85, 85), ui::Color::rgb(16, 187, 16), 14,
            ui::Rect(31.25, 37, 125, 2)},
        {"some set", custom, ui::Color::blue(), ui::Color::rgb(16, 187, 16), 16,
            ui::Rect(46.875, 36, 93.75, 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PayTabListener listener;
        ZQPTabPageScrollView *tabs = make(c.parameter, &listener);
        // Decoration happens while the view is built, once for each tab and in tab order, before
        // the test touches anything.
        EXPECT_EQ(listener.decorated, (QStringList{"信用卡", "储蓄卡"}));
        ui::Button *button = tabs->tabButtons().at(0);
        EXPECT_EQ(button->titleColor(ui::Control::kNormal), c.normal);
        EXPECT_EQ(button->titleColor(ui::Control::kSelected), c.selected);
        EXPECT_EQ(button->titleLabel()->font().pointSize(), c.fontSize);
        EXPECT_EQ(tabs->indicatorView()->frame(), c.indicator);
        // The factor and height hold after a scroll too.
        tabs->contentView()->setContentOffset(ui::Point(375, 0));
        ui::test::finishAnimations();
        // Scrolling by one page moves the indicator by one tab width, 187.5, and leaves its size
        // and height unchanged.
        EXPECT_EQ(tabs->indicatorView()->frame(), c.indicator.translated(187.5, 0));
        // The view refers to this row's listener, so it is deleted before the listener goes out of
        // scope.
        delete tabs;
    }
}

TEST_F(PayTabPageTest, TapAndDragsMoveTheSelectionWithinTheTabs)
{
    PayTabListener listener;
    ZQPTabPageScrollView *tabs = make(std::nullopt, &listener);
    ASSERT_TRUE(ui::test::tap(tabs->tabButtons().at(1)));
    ui::test::advance(1);
    ui::test::finishAnimations();
    EXPECT_EQ(tabs->contentView()->contentOffset(), ui::Point(375, 0));
    EXPECT_EQ(tabs->tabIndex(), 1);
    EXPECT_TRUE(tabs->tabButtons().at(1)->isSelected());
    EXPECT_FALSE(tabs->tabButtons().at(0)->isSelected());
    EXPECT_EQ(tabs->indicatorView()->frame(), ui::Rect(218.75, 37, 125, 2));
    ASSERT_FALSE(listener.selected.isEmpty());
    // After a tap only the last report is compared, which allows for others during the animated
    // scroll; the direct offsets below must each give exactly one.
    EXPECT_EQ(listener.selected.last(), qMakePair(QStringLiteral("储蓄卡"), 1));

    // The rows share one view and run in order. The index is the nearest page, kept within the
    // tabs: 200 / 375 = 0.53 gives 1, 180 / 375 = 0.48 gives 0, -250 would round to -1 and is held
    // at 0, and 625 would round to 2 and is held at 1.
    const struct {
        const char *name;
        double x;
        int index;
    } offsets[] = {
        {"back under half a page", 200, 1},
        {"back over half a page", 180, 0},
        {"overscroll before the first", -250, 0},
        {"over half into the second", 190, 1},
        {"overscroll past the last", 375 + 250, 1},
    };
    for (const auto &o : offsets) {
        SCOPED_TRACE(o.name);
        listener.selected.clear();
        tabs->contentView()->setContentOffset(ui::Point(o.x, 0));
        EXPECT_EQ(tabs->tabIndex(), o.index);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(tabs->tabButtons().at(i)->isSelected(), i == o.index);
        // A report is expected even where the index does not change, as in the first row, which
        // starts and ends on the second tab. Delegates must therefore accept the same index twice
        // in a row.
        ASSERT_EQ(listener.selected.size(), 1);
        EXPECT_EQ(listener.selected.first().second, o.index);
    }
}
