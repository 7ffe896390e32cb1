// The shared reply list: row heights from the text, swipe buttons only when swiping is allowed,
// one open row at a time, and the button index reported to the owner.
#include "chat/ZQFastReplyTableViewCell.h"
#include "chat/ZQFastReplyView.h"

#include "api/NSStringutils.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Keeps only the latest report. The starting values, null and -1, cannot be mistaken for a report
// about row 0 or button 0.
class ReplyListOwner final : public ZQFastReplyViewDelegate {
public:
    void fastReplyViewSwipeWithCell(ui::TableViewCell *cell, qint64 index) override
    {
        swipedCell = cell;
        swipedIndex = index;
    }
    void fastReplyViewWithDidSelectRowAtIndexPath(
        ZQFastReplyView *, const ui::IndexPath &indexPath) override
    {
        selectedRow = indexPath.row;
    }
    ui::TableViewCell *swipedCell = nullptr;
    qint64 swipedIndex = -1;
    int selectedRow = -1;
};

// Puts the list alone in a window, without a screen or server, so that its reports to the owner
// can be checked directly.
class ReplyListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile is set before the window is created, so that the window and the list sized
        // from its bounds follow this device.
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }
    // The swipe flag is fixed when the list is built. Rows are plain strings here, and the final
    // layout creates the cells that the tests look up straight afterwards.
    ZQFastReplyView *makeList(bool swipe, const QStringList &texts)
    {
        auto *list = new ZQFastReplyView(window->bounds(), swipe, window.get());
        list->setDelegate(&owner);
        auto items = sys::Array::create();
        for (const QString &text : texts)
            items->append(text);
        list->setInfoArray(items);
        ui::test::layoutAll();
        return list;
    }
    std::unique_ptr<ui::Window> window;
    ReplyListOwner owner;
};

TEST(ReplyRowHeightTest, BlankTextsTakeNoRoomAndRowsAreThirtyTallerThanTheirText)
{
    sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
    // A blank text gives 0, not the 30 of padding that any other text receives.
    for (const QString &blank : {QString(), QStringLiteral(""), QStringLiteral("  \n\t ")})
        EXPECT_EQ(ZQFastReplyTableViewCell::heightForStr(blank), 0);
    const QString shortText = QStringLiteral("您好，请问有什么可以帮您？");
    // Eight copies must more than double the text height. With text heights t and T, the last
    // check reads T + 30 > 2 * (t + 30) - 30, which is T > 2t.
    const QString longText = shortText.repeated(8);
    // The text is measured 30 narrower than the 375 points of the profile; a different width would
    // change where the lines break.
    const double width = 375 - 30;
    for (const QString &text : {shortText, longText}) {
        EXPECT_DOUBLE_EQ(ZQFastReplyTableViewCell::heightForStr(text),
            NSStringutils::stringHeightWithFont(text, ui::Font::system(15), width) + 30);
    }
    // The long reply wraps over several lines.
    EXPECT_GT(ZQFastReplyTableViewCell::heightForStr(longText),
        2 * ZQFastReplyTableViewCell::heightForStr(shortText) - 30);
}

TEST_F(ReplyListViewTest, WithoutSwipingRowsHaveNoButtonsAndTapsSelect)
{
    ZQFastReplyView *list = makeList(false, {"第一条", "第二条"});
    ui::TableViewCell *cell = list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->rightSwipeButtons().isEmpty());
    // With no buttons to reveal, the request to open is ignored and the row stays closed.
    cell->openSwipe(false);
    EXPECT_FALSE(cell->isSwipeOpen());
    EXPECT_TRUE(
        ui::test::tap(list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0))));
    // Lets pending events run so that the selection has reached the owner before it is read.
    testsupport::processEvents();
    EXPECT_EQ(owner.selectedRow, 1);
    // An empty list shows no rows.
    list->setInfoArray(sys::Array::create());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ReplyListViewTest, OpeningOneRowClosesTheOtherAndButtonsReportTheirIndex)
{
    ZQFastReplyView *list = makeList(true, {"第一条", "第二条"});
    ui::TableViewCell *first
        = list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ui::TableViewCell *second
        = list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(first && second);
    // Fatal, because the lines below index both buttons.
    ASSERT_EQ(first->rightSwipeButtons().size(), 2);
    EXPECT_EQ(first->rightSwipeButtons()[0]->title(), QStringLiteral("编辑"));
    EXPECT_EQ(first->rightSwipeButtons()[1]->title(), QStringLiteral("删除"));
    EXPECT_EQ(
        first->rightSwipeButtons()[1]->backgroundColor(), ui::Color::rgba(1.0, 0.231, 0.188, 1.0));

    first->openSwipe(false);
    ui::test::finishAnimations();
    EXPECT_TRUE(first->isSwipeOpen());
    // Only the second row is told to open; the first must close without being asked.
    second->openSwipe(false);
    ui::test::finishAnimations();
    EXPECT_TRUE(second->isSwipeOpen());
    EXPECT_FALSE(first->isSwipeOpen());

    // The revealed buttons need their final positions, or the tap could miss them.
    ui::test::layoutAll();
    EXPECT_TRUE(ui::test::tap(second->rightSwipeButtons()[1]));
    testsupport::processEvents();
    // The owner gets the cell itself, not a row number. The index equals the button's place in the
    // row, so position 1 must be kDeleteIndex.
    EXPECT_EQ(owner.swipedCell, second);
    EXPECT_EQ(owner.swipedIndex, ZQFastReplyView::kDeleteIndex);
}

}  // namespace
