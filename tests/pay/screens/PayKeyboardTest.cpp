// The module's keyboard-aware containers: insets from the keyboard, the edited field lined up
// with the bottom of what stays visible, and listening only while in a hierarchy.
#include "pay/screens/PayScreensTesting.h"

#include "pay/screens/ZQPKeyBoardCollectionView.h"
#include "pay/screens/ZQPKeyboardScrollView.h"
#include "pay/screens/ZQPKeyboardTableView.h"

#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"

namespace {

// Gives the application a window to report through its delegate. The pointer is not owned, so the
// window has to outlive this object.
class PayKeyboardDelegate final : public ui::ApplicationDelegate {
public:
    explicit PayKeyboardDelegate(ui::Window *w) : _window(w) { }
    ui::Window *window() const override { return _window; }

private:
    ui::Window *_window;
};

class PayKeyboardTest : public PayScreensTest {
protected:
    void SetUp() override
    {
        PayScreensTest::SetUp();
        ui::Application::shared().setDelegate(&delegate);
        ui::test::activate();
    }
    void TearDown() override
    {
        // The shared application outlives the fixture, and the delegate is a member of it, so
        // leaving it set would keep a pointer to a destroyed object.
        ui::Application::shared().setDelegate(nullptr);
        PayScreensTest::TearDown();
    }
    // Stands in for a real keyboard by posting the notification directly with a hand-made end
    // frame.
    static void post(const char *name, double height)
    {
        ui::KeyboardInfo info;
        // The keyboard sits at the bottom of a 667 point screen: a height of 216 puts its top edge
        // at 451.
        info.endFrame = ui::Rect(0, 667 - height, 375, height);
        sys::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(name), nullptr, info.userInfo());
    }
    static void show(double height = 216) { post(ui::Keyboard::kWillShowNotification, height); }
    // The end frame is the same as for the default show, so only the notification's name tells the
    // containers that the keyboard is leaving.
    static void hide() { post(ui::Keyboard::kWillHideNotification, 216); }
    PayKeyboardDelegate delegate{&window};
};

}  // namespace

TEST_F(PayKeyboardTest, EditedFieldMeetsTheBottomOfTheVisibleArea)
{
    // The expected y is the field's bottom in content coordinates minus 451, and not below 0. For
    // the field at 500 that is 530 - 451 = 79; for the one at 10 it is 40 - 451, so 0. The offset
    // held before does not enter into it, and x returns to 0.
    const struct {
        const char *name;
        ui::Rect field;  // in the row placed at y 400, or in the scroll view when `inRow` is off
        bool inRow;
        ui::Point before;
        ui::Point after;
    } cases[] = {
        // Its bottom, 400 + 50 + 30, meets the 667 - 216 = 451 points left visible.
        {"in a row", ui::Rect(10, 50, 300, 30), true, ui::Point(0, 0), ui::Point(0, 29)},
        {"near the top: clamped", ui::Rect(10, 10, 300, 30), false, ui::Point(0, 300),
            ui::Point(0, 0)},
        // Already visible at 200..230 of the shown area, but still lined up with the edge.
        {"visible above the edge", ui::Rect(10, 500, 300, 30), false, ui::Point(0, 300),
            ui::Point(0, 79)},
        {"scrolled sideways", ui::Rect(10, 500, 300, 30), false, ui::Point(40, 300),
            ui::Point(0, 79)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *scroll = new ZQPKeyboardScrollView(ui::Rect(0, 0, 375, 667), &window);
        // Larger than the frame both ways, so the starting offsets of 300 down and 40 across lie
        // within the scrollable range.
        scroll->setContentSize(ui::Size(800, 1200));
        // A field in a row has its frame relative to that row. Without the conversion its bottom
        // would count as 80 instead of 480, and the offset would stay at 0.
        ui::View *holder = c.inRow ? new ui::View(ui::Rect(0, 400, 375, 100), scroll) : scroll;
        auto *field = new ui::TextField(c.field, holder);
        scroll->setContentOffset(c.before);
        // The field must be first responder before the notification arrives, as the container
        // lines up the field being edited.
        ASSERT_TRUE(field->becomeFirstResponder());
        show();
        // The offset is compared only after a second, when an animated scroll has had time to end.
        ui::test::advance(1);
        EXPECT_EQ(scroll->contentInset(), (ui::EdgeInsets{0, 0, 216, 0}));
        EXPECT_EQ(scroll->contentOffset(), c.after);
        delete scroll;
    }
}

TEST_F(PayKeyboardTest, InsetsWithoutAFieldTwoShowsAndAHide)
{
    auto *table
        = new ZQPKeyboardTableView(ui::Rect(0, 0, 375, 667), ui::TableView::Style::Plain, &window);
    table->setContentSize(ui::Size(375, 1200));
    table->setContentOffset(ui::Point(0, 120));
    table->setContentInset(ui::EdgeInsets{64, 3, 0, 4});
    // Set again after the insets, so the test starts from 120 even if changing them moved the
    // content.
    table->setContentOffset(ui::Point(0, 120));

    show();
    EXPECT_EQ(table->contentInset(), (ui::EdgeInsets{64, 3, 216, 4}));
    EXPECT_EQ(table->scrollIndicatorInsets(), table->contentInset());
    EXPECT_EQ(table->contentOffset(), ui::Point(0, 120)) << "no field: only the insets";
    // A second show without a hide between, as when the keyboard changes height. Adding to the
    // current inset would give 216 + 258 = 474.
    show(258);
    EXPECT_EQ(table->contentInset(), (ui::EdgeInsets{64, 3, 258, 4})) << "bottom replaced";
    hide();
    EXPECT_EQ(table->contentInset(), ui::EdgeInsets{}) << "the top inset goes too";
    EXPECT_EQ(table->scrollIndicatorInsets(), ui::EdgeInsets{});
}

TEST_F(PayKeyboardTest, ContainersListenOnlyWhileInAHierarchy)
{
    auto *holder = new ui::View(ui::Rect(0, 0, 375, 667), &window);
    auto *table = new ZQPKeyboardTableView(ui::Rect(0, 0, 375, 667));
    auto *scroll = new ZQPKeyboardScrollView(ui::Rect(0, 0, 375, 667));
    auto *collection = new ZQPKeyBoardCollectionView(ui::Rect(0, 0, 375, 667));
    // The three containers are paired with their helpers through the common scroll view base, so
    // the same steps run on each.
    const std::vector<std::pair<ui::ScrollView *, ZQPKeyBoardHelper *>> views{
        {table, table->keyBoard()},
        {scroll, scroll->keyBoard()},
        {collection, collection->keyBoard()},
    };
    for (const auto &[view, helper] : views) {
        SCOPED_TRACE(view->metaObject()->className());
        EXPECT_EQ(helper->scrollView(), view);
        show();
        EXPECT_EQ(view->contentInset().bottom, 0) << "not listening before it is placed";
        holder->addSubview(view);
        EXPECT_TRUE(helper->isObserving());
        // Removal stops the listening but does not destroy the container, so the same object can
        // be placed again below.
        view->removeFromSuperview();
        EXPECT_FALSE(helper->isObserving());
        show();
        EXPECT_EQ(view->contentInset().bottom, 0) << "removed: not listening";
        // Placed again (and again): listening, each notification handled from the current
        // insets.
        holder->addSubview(view);
        // Adding the container to the holder it is already in must not leave it deaf to the
        // keyboard.
        holder->addSubview(view);
        EXPECT_TRUE(helper->isObserving());
        // A top inset of 10 shows that a show changes only the bottom, while the hide clears both.
        view->setContentInset(ui::EdgeInsets{10, 0, 0, 0});
        show();
        EXPECT_EQ(view->contentInset(), (ui::EdgeInsets{10, 0, 216, 0}));
        hide();
        EXPECT_EQ(view->contentInset(), ui::EdgeInsets{});

        // A touch that reaches the container ends editing.
        auto *field = new ui::TextField(ui::Rect(10, 10, 300, 30), view);
        ASSERT_TRUE(field->becomeFirstResponder());
        // The field covers y 10 to 40, so a tap at y 500 misses it and lands on the container
        // itself.
        ASSERT_TRUE(ui::test::tap(view, ui::Point(187, 500)));
        EXPECT_FALSE(field->isFirstResponder());
        delete view;
    }
}
