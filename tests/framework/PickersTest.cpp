// The two bottom pickers as a screen uses them: sliding in and out, the dimmed area, custom
// bars, the panel's column titles and its buttons that leave hiding to the delegate.
#include "framework/CustomPickerView.h"
#include "framework/ZQPickerViewBlock.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/Toolbar.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A list of institution categories with a record of the picker's calls.
struct CategoryPicking : CustomPickerViewDelegate {
    QStringList rows{QStringLiteral("培训机构"), QStringLiteral("工作室"), QStringLiteral("学校")};
    QStringList calls;
    int numberOfComponentsInPickerView(ui::PickerView *) override { return 1; }
    int numberOfRowsInComponent(ui::PickerView *, int) override { return int(rows.size()); }
    // QStringList::value answers an empty string for a row outside the list, where at() would
    // assert.
    QString titleForRow(ui::PickerView *, int row, int) override { return rows.value(row); }
};

// Adds answers to the two buttons. The done entry includes the row selected at that moment, which
// shows that the wheel can still be read when the delegate is called.
struct CategoryPickingWithButtons : CategoryPicking {
    void custonPickerViewDoneBtnpressed(CustomPickerView *p) override
    {
        calls << QStringLiteral("done %1").arg(p->pickerView()->selectedRowInComponent(0));
    }
    void custonPickerViewCancleBtnpressed(CustomPickerView *) override { calls << "cancel"; }
};

// Columns for the panel; titles and widths only when asked to give them.
struct Columns : ZQPickerViewDelegate {
    int columns = 3;
    QStringList titles;
    QList<double> widths;
    QStringList calls;
    int numberOfComponentsInPickerView(ui::PickerView *) override { return columns; }
    int numberOfRowsInComponent(ui::PickerView *, int) override { return 5; }
    QString titleForRow(ui::PickerView *, int row, int component) override
    {
        return QStringLiteral("%1-%2").arg(component + 1).arg(row + 1);
    }
    double widthForComponent(ui::PickerView *p, int c) override
    {
        // With no widths set, this passes on the base class's own answer, with which three columns
        // come out at 125 each in a panel 375 wide.
        return widths.isEmpty() ? ZQPickerViewDelegate::widthForComponent(p, c) : widths.value(c);
    }
    QString titleForComponent(int c) override { return titles.value(c); }
};

struct ColumnsWithButtons : Columns {
    void onOk(ui::PickerView *) override { calls << "ok"; }
    void onCancel(ui::PickerView *) override { calls << "cancel"; }
};

class Pickers : public ::testing::Test {
protected:
    // Shows the window, attaches the screen and lays everything out before a test begins, because
    // the tests take the screen view's height as the base for every expected position.
    void SetUp() override
    {
        window.makeKeyAndVisible();
        screen.view()->setBackgroundColor(ui::Color::rgb(240, 240, 240));
        window.setRootViewController(&screen, screen.view());
        ui::test::layoutAll();
    }
    void TearDown() override
    {
        // Lets running animations end and then delivers the deferred deletes while the clock,
        // window and screen still exist, since a fixture's members are destroyed only after
        // TearDown.
        ui::test::advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Ends the animations, moves the clock on for whatever was due after them, and delivers
    // deferred deletes by hand because no event loop runs here. The order matters: a QPointer
    // turns null only once its object is really destroyed, and the isNull checks rely on that.
    void settle()
    {
        ui::test::finishAnimations();
        ui::test::advance(0.5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The titles of the title row, left to right.
    static QList<ui::Label *> titleLabels(ZQPickerViewBlock *panel)
    {
        QList<ui::Label *> out;
        for (ui::View *v : panel->titleView()->subviews())
            if (auto *l = qobject_cast<ui::Label *>(v))
                out << l;
        // Reused labels need not sit among the subviews in column order. Sorting by x makes index
        // 0 the leftmost column.
        std::sort(out.begin(), out.end(),
            [](ui::Label *a, ui::Label *b) { return a->frame().x() < b->frame().x(); });
        return out;
    }

    // Declared first, so it is built before the window and the screen and destroyed after them;
    // their timing stays on the virtual clock for their whole life.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    ui::ViewController screen;
};

}  // namespace

TEST_F(Pickers, ScreenPickerSlidesInAndTheDimmedAreaCancelsLike取消)
{
    const double h = screen.view()->height();
    CategoryPickingWithButtons delegate;
    // The picker goes away by itself after sliding out, so the test holds it through a QPointer
    // and never deletes it. A plain pointer would dangle after the settle that follows closing.
    QPointer<CustomPickerView> picker = new CustomPickerView(&screen);
    picker->setDelegate(&delegate);
    picker->setTag(7);
    EXPECT_EQ(picker->pickerView()->tag(), 7);
    EXPECT_EQ(picker->superview(), screen.view());
    EXPECT_DOUBLE_EQ(picker->toolView()->frame().y(), h) << "waits below the bottom edge";
    EXPECT_EQ(picker->backgroundView()->alpha(), 0);
    picker->show();
    picker->pickerView()->selectRow(1, 0);
    settle();
    // The wheel takes the bottom 216 and the bar the 44 above it. On a view 667 high, for example,
    // the bar would start at 407 and the wheel at 451.
    EXPECT_EQ(picker->toolView()->frame(), ui::Rect(0, h - 216 - 44, 375, 44));
    EXPECT_EQ(picker->pickerView()->frame(), ui::Rect(0, h - 216, 375, 216));
    EXPECT_EQ(picker->backgroundView()->alpha(), 1);
    ASSERT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("custom_picker.png"))));

    // A point near the top of the dimmed area, clear of the bar and the wheel, so the touch can
    // reach only the background.
    ASSERT_TRUE(ui::test::tap(picker->backgroundView(), ui::Point(187, 100)));
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("cancel")});
    settle();
    EXPECT_TRUE(picker.isNull()) << "slid out and gone";

    // 确认 reports the chosen row, then closes.
    QPointer<CustomPickerView> again = new CustomPickerView(&screen);
    again->setDelegate(&delegate);
    again->show();
    again->pickerView()->selectRow(2, 0);
    settle();
    auto *bar = qobject_cast<ui::Toolbar *>(again->toolView());
    ASSERT_NE(bar, nullptr);
    // Picks 确认 by its place among the bar's items, counted from 0. Adding or removing an item
    // before it moves the button and breaks this test and the next one.
    ASSERT_TRUE(ui::test::tap(bar->viewForItemAt(3)));
    EXPECT_EQ(delegate.calls.last(), QStringLiteral("done 2"));
    settle();
    EXPECT_TRUE(again.isNull());
}

TEST_F(Pickers, ScreenPickerClosesWithoutDoneAndSeatsACustomBarOnThePicker)
{
    const double h = screen.view()->height();
    CategoryPicking silent;  // answers rows only
    QPointer<CustomPickerView> picker = new CustomPickerView(&screen);
    picker->setDelegate(&silent);
    picker->show();
    settle();
    auto *bar = qobject_cast<ui::Toolbar *>(picker->toolView());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(ui::test::tap(bar->viewForItemAt(3)));
    settle();
    EXPECT_TRUE(picker.isNull());

    // The bar is handed over at the origin with a height of 60. The picker keeps the height and
    // changes the position: 216 + 60 = 276 above the bottom, so the bar's lower edge meets the
    // wheel's top at h - 216.
    auto *custom = new ui::View(ui::Rect(0, 0, 375, 60));
    custom->setBackgroundColor(ui::Color::rgb(97, 135, 220));
    QPointer<CustomPickerView> tall = new CustomPickerView(&screen, custom, 0.4);
    EXPECT_EQ(tall->toolView(), custom);
    tall->setDelegate(&silent);
    tall->show();
    settle();
    EXPECT_DOUBLE_EQ(custom->frame().y(), h - 276);
    EXPECT_DOUBLE_EQ(custom->frame().bottom(), tall->pickerView()->frame().y());
    tall->dismiss();
    settle();
    EXPECT_TRUE(tall.isNull());
}

TEST_F(Pickers, PanelTitlesShareTheWidthAndFollowTheDelegate)
{
    const double h = screen.view()->height();
    // Starts with its top on the bottom edge, just out of sight. Showing it moves it up by its own
    // height, from h to h - 300.
    auto *panel = new ZQPickerViewBlock(ui::Rect(0, h, 375, 300));
    EXPECT_EQ(panel->backgroundColor(), ui::Color::rgb(247, 247, 250));
    EXPECT_EQ(ZQPickerViewBlock::appearance().textFont, ui::Font::system(15));
    Columns columns;
    panel->setDelegate(&columns);
    panel->showInView(screen.view());
    panel->reloadAllComponents();
    settle();
    EXPECT_DOUBLE_EQ(panel->frame().y(), h - 300) << "risen by its height";
    EXPECT_FALSE(panel->pickerViewIsHidden());
    EXPECT_TRUE(panel->isUpdateContrains());
    // The panel's 300 is shared out as 30 for titles, 220 for the wheel and 50 for the buttons,
    // with no gap between them.
    EXPECT_EQ(panel->titleView()->frame(), ui::Rect(0, 0, 375, 30));
    EXPECT_EQ(panel->buttonsView()->frame(), ui::Rect(0, 250, 375, 50));
    EXPECT_EQ(panel->pickerView()->frame(), ui::Rect(0, 30, 375, 220));

    QList<ui::Label *> titles = titleLabels(panel);
    ASSERT_EQ(titles.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(titles[i]->frame().width(), 125) << i;
        EXPECT_DOUBLE_EQ(titles[i]->frame().x(), 125 * i) << i;
        // QString compares null and empty as equal, so this says only that no text is shown, not
        // which of the two the label holds.
        EXPECT_EQ(titles[i]->text(), QString());
    }

    // Reloading remakes the titles with the delegate's widths and texts, reusing the labels.
    columns.columns = 2;
    // The widths add up to 375, so the second title must start at 140 and end at the panel's edge.
    // The third title from the first load has to disappear.
    columns.widths = {140, 235};
    columns.titles = {QStringLiteral("课程"), QStringLiteral("课时")};
    panel->reloadAllComponents();
    settle();
    titles = titleLabels(panel);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0]->frame(), ui::Rect(0, 0, 140, 30));
    EXPECT_EQ(titles[1]->frame(), ui::Rect(140, 0, 235, 30));
    EXPECT_EQ(titles[1]->text(), QStringLiteral("课时"));
    // Compares addresses: the cache, keyed by column, holds the very label that is on screen, not
    // a copy of it.
    EXPECT_EQ(panel->cacheTitleViewDic().value(0), titles[0]);
    ASSERT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("picker_panel.png"))));

    columns.columns = 0;
    panel->reloadAllComponents();
    // Checked without settling, so the labels must leave the title row during the reload itself.
    EXPECT_TRUE(titleLabels(panel).isEmpty()) << "no columns, no titles";

    panel->dismiss();
    settle();
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_TRUE(panel->pickerViewIsHidden());
    // Kept by the screen and shown again.
    panel->showInView(screen.view());
    settle();
    EXPECT_FALSE(panel->pickerViewIsHidden());
    // Dismissing only takes the panel out of its superview, unlike the screen picker, which
    // destroys itself. Whoever made the panel can show it again and has to delete it.
    delete panel;
}

TEST_F(Pickers, PanelButtonsSitInTheirHalvesAndLeaveHidingToTheDelegate)
{
    // The positions below are worked out for a screen 375 wide, so any other width stops the test
    // here instead of failing on each number.
    ASSERT_DOUBLE_EQ(ui::Screen::size().width(), 375);
    const double h = screen.view()->height();
    auto *panel = new ZQPickerViewBlock();
    EXPECT_EQ(panel->frame(), ui::Rect(0, 0, 375, 400));
    panel->setFrame(ui::Rect(0, h, 375, 260));
    Columns plain;
    panel->setDelegate(&plain);
    panel->showInView(screen.view());
    settle();
    // Each half is 187.5 wide and a button 92, which leaves (187.5 - 92) / 2 = 47.75 on either
    // side. The other button mirrors this from the right edge, and 25 is the middle of the 50 high
    // row.
    EXPECT_DOUBLE_EQ(panel->cancelBtn()->frame().x(), 47.75);
    EXPECT_DOUBLE_EQ(panel->okBtn()->frame().right(), 375 - 47.75);
    EXPECT_EQ(panel->cancelBtn()->frame().size(), ui::Size(92, 37));
    EXPECT_DOUBLE_EQ(panel->okBtn()->frame().center().y(), 25);

    ASSERT_TRUE(ui::test::tap(panel->okBtn()));
    ASSERT_TRUE(ui::test::tap(panel->cancelBtn()));
    settle();
    EXPECT_EQ(panel->superview(), screen.view()) << "the panel stays";
    EXPECT_FALSE(panel->pickerViewIsHidden());

    ColumnsWithButtons answering;
    // Swapped while the panel is showing: the next taps must go to the new delegate, with no
    // reload or second showing in between.
    panel->setDelegate(&answering);
    ASSERT_TRUE(ui::test::tap(panel->okBtn()));
    ASSERT_TRUE(ui::test::tap(panel->cancelBtn()));
    EXPECT_EQ(answering.calls, (QStringList{"ok", "cancel"}));
    EXPECT_EQ(panel->superview(), screen.view());
    // Deleted while both delegates, which are locals of this test, are still alive, so the panel
    // never outlives the one it points to.
    delete panel;
}
