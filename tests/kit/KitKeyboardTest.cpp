// The UI kit's keyboard-aware containers: the bottom inset from the keyboard and the room under
// the container, the edited input scrolled to the bottom of what stays visible, insets zeroed
// on hide, observation only while in a hierarchy, and a background touch ending editing.
#include "kit/ZQCKKeyBoardCollectionView.h"
#include "kit/ZQCKKeyBoardHelper.h"
#include "kit/ZQCKKeyboardScrollView.h"
#include "kit/ZQCKKeyboardTableView.h"

#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class KitKeyboardDelegate final : public ui::ApplicationDelegate {
public:
    explicit KitKeyboardDelegate(ui::Window *w) : _window(w) { }
    ui::Window *window() const override { return _window; }

private:
    ui::Window *_window;
};

class KitKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::Application::shared().setDelegate(&delegate);
        window.makeKeyAndVisible();
    }
    void TearDown() override { ui::Application::shared().setDelegate(nullptr); }
    // The platform's notifications as the keyboard sends them, with a `height` tall end frame.
    static void postShow(double height = 216)
    {
        ui::KeyboardInfo info;
        info.beginFrame = ui::Rect(0, 667, 375, height);
        info.endFrame = ui::Rect(0, 667 - height, 375, height);
        sys::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(ui::Keyboard::kWillShowNotification), nullptr, info.userInfo());
    }
    static void postHide()
    {
        ui::KeyboardInfo info;
        info.beginFrame = ui::Rect(0, 451, 375, 216);
        info.endFrame = ui::Rect(0, 667, 375, 216);
        sys::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(ui::Keyboard::kWillHideNotification), nullptr, info.userInfo());
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
    KitKeyboardDelegate delegate{&window};
};

}  // namespace

TEST_F(KitKeyboard, BottomInsetIsTheKeyboardPartThatCoversTheContainer)
{
    const struct {
        const char *name;
        double containerY;  // the container's superview, in the window
        ui::Rect frame;  // the scroll view in its superview
        double keyboard;
        double bottom;
    } cases[] = {
        {"down to the window's bottom", 0, ui::Rect(0, 0, 375, 667), 216, 216},
        {"100 above the bottom", 0, ui::Rect(0, 0, 375, 567), 216, 116},
        {"higher than the keyboard reaches", 0, ui::Rect(0, 0, 375, 300), 216, 0},
        {"lower in its superview, to the bottom", 0, ui::Rect(0, 64, 375, 603), 216, 216},
        {"in a superview placed lower", 64, ui::Rect(0, 0, 375, 503), 216, 116},
        {"a taller keyboard", 0, ui::Rect(0, 0, 375, 567), 258, 158},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *holder = new ui::View(ui::Rect(0, c.containerY, 375, 667 - c.containerY), &window);
        auto *table = new ZQCKKeyboardTableView(c.frame);
        holder->addSubview(table);
        table->setContentInset(ui::EdgeInsets{64, 0, 0, 0});
        postShow(c.keyboard);
        EXPECT_EQ(table->contentInset(), (ui::EdgeInsets{64, 0, c.bottom, 0}));
        EXPECT_EQ(table->scrollIndicatorInsets(), table->contentInset());
        postHide();
        EXPECT_EQ(table->contentInset(), ui::EdgeInsets{}) << "the top inset goes too";
        EXPECT_EQ(table->scrollIndicatorInsets(), ui::EdgeInsets{});
        delete holder;
    }
}

TEST_F(KitKeyboard, TheEditedInputScrollsToTheBottomOfTheVisibleArea)
{
    ui::test::activate();
    auto *scroll = new ZQCKKeyboardScrollView(ui::Rect(0, 0, 375, 667), &window);
    scroll->setContentSize(ui::Size(375, 1200));
    // Inside a row-like container: found through its superview's coordinates.
    auto *row = new ui::View(ui::Rect(0, 500, 375, 100), scroll);
    auto *deep = new ui::TextField(ui::Rect(10, 50, 300, 30), row);
    auto *top = new ui::TextField(ui::Rect(10, 10, 300, 30), scroll);

    ASSERT_TRUE(deep->becomeFirstResponder());
    EXPECT_EQ(ZQCKKeyBoardHelper::findFirstResponderBeneathView(scroll), deep);
    postShow();
    ui::test::advance(1);
    // Its bottom, 580, meets the bottom of the 667 - 216 points left visible.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 580 - 451);
    EXPECT_EQ(scroll->contentOffset().x(), 0);

    scroll->setContentOffset(ui::Point(0, 300));
    ASSERT_TRUE(top->becomeFirstResponder());
    postShow();
    ui::test::advance(1);
    EXPECT_EQ(scroll->contentOffset(), ui::Point(0, 0)) << "back to the top";

    // A touch on the container's own background ends editing.
    ASSERT_TRUE(ui::test::tap(scroll, ui::Point(187, 300)));
    EXPECT_EQ(ui::TextInputResponder::current(), nullptr);
    EXPECT_EQ(ZQCKKeyBoardHelper::findFirstResponderBeneathView(scroll), nullptr);

    // The same on a table's background outside any row.
    auto *table
        = new ZQCKKeyboardTableView(ui::Rect(0, 0, 375, 667), ui::TableView::Style::Plain, &window);
    auto *inTable = new ui::TextField(ui::Rect(10, 10, 300, 30), table);
    ASSERT_TRUE(inTable->becomeFirstResponder());
    ASSERT_TRUE(ui::test::tap(table, ui::Point(187, 400)));
    EXPECT_EQ(ui::TextInputResponder::current(), nullptr);
}

TEST_F(KitKeyboard, ContainersObserveOnlyWhileInAHierarchy)
{
    auto *table = new ZQCKKeyboardTableView(ui::Rect(0, 0, 375, 667), ui::TableView::Style::Plain);
    EXPECT_FALSE(table->keyBoard()->isObserving());
    window.addSubview(table);
    EXPECT_TRUE(table->keyBoard()->isObserving());
    table->removeFromSuperview();
    postShow();
    EXPECT_EQ(table->contentInset().bottom, 0) << "removed: deaf to the keyboard";
    window.addSubview(table);
    postShow();
    EXPECT_EQ(table->contentInset().bottom, 216);
    // Registering again never doubles the observer.
    const qsizetype observers = sys::NotificationCenter::defaultCenter().observerCount();
    table->awakeFromNib();
    table->awakeFromNib();
    EXPECT_EQ(sys::NotificationCenter::defaultCenter().observerCount(), observers);
    postHide();
    EXPECT_EQ(table->contentInset(), ui::EdgeInsets{});

    auto *grid = new ZQCKKeyBoardCollectionView(ui::Rect(0, 0, 375, 567), {}, &window);
    postShow();
    EXPECT_EQ(grid->contentInset().bottom, 116) << "made inside its superview";
    delete grid;
    postShow();  // a destroyed container is no longer called
    delete table;
}
