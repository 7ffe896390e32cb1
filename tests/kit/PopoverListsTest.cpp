// The popover list on its arrow picture below or above a point, and the attention list in its
// bubble: heights by the number of titles, the table kept between showings, what touches
// inside and outside do, and the picked title.
#include "kit/AttentionPopViewTableViewCell.h"
#include "kit/MyAttentionPopView.h"
#include "kit/XXYPoPoverView.h"
#include "kit/popPopView.h"

#include "framework/UIColorQMConstant.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Shows the arrow popover and the attention list in a window, taps them at chosen points and
// compares what they report with their rows. The recorder keeps the popover's answers in order,
// and the fixture's show() connects it to a popover that is fully shown and laid out on return.
// Time is virtual, so animations end only when a test advances the clock. The lists remove
// themselves by deferred deletion, so the tests deliver those events by hand before looking at a
// guarded pointer.
class RecordingPopoverDelegate : public XXYPoPoverViewDelegate {
public:
    void selectCellTypeid(int row, XXYPoPoverView *view) override
    {
        rows << row;
        views << view;
        // A touch outside passes a null view, so it adds to the rows and views but not here; the
        // three lists can differ in length.
        if (view)
            selected << view->selectIndexPath().value_or(ui::IndexPath());
    }
    QList<int> rows;
    QList<XXYPoPoverView *> views;
    QList<ui::IndexPath> selected;  // the popover's selected row as it reported
};

QStringList popoverTitles(int n)
{
    QStringList titles;
    // Titles count from 1 while rows count from 0, so row 2 shows the title numbered 3.
    for (int i = 0; i < n; ++i)
        titles << QStringLiteral("第%1周").arg(i + 1);
    return titles;
}

class PopoverLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::rgb(247, 247, 250));
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Lets running animations end first, so deletions they request are already posted when the
        // next line delivers them.
        ui::test::advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Titles, arrow and delegate are set before the popover is shown, because its height and place
    // follow from them. The popover ends up as a subview of the window, and a test may delete it
    // earlier.
    XXYPoPoverView *show(int arrow, const QStringList &titles, const ui::Point &at)
    {
        auto *popover = new XXYPoPoverView(window.bounds());
        popover->setTypeArray(titles);
        popover->setPopverArrow(arrow);
        popover->setDelegate(&recorder);
        popover->showView(at);
        window.addSubview(popover);
        ui::test::advance(0.5);
        ui::test::layoutAll();
        return popover;
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
    RecordingPopoverDelegate recorder;
};

}  // namespace

TEST_F(PopoverLists, ListHeightFollowsTheTitlesBelowAndAbove)
{
    // Below the point the height is 40 per title plus 1, up to six rows: 3 x 40 + 1 = 121 and 6 x
    // 40 + 1 = 241, also for seven. Above it, three titles take 120, four take 160 and six take
    // 161. An empty list still gets a height, 160 below and 120 above.
    const struct {
        int arrow;
        int titles;
        double height;
    } cases[] = {
        {XXYPoPoverView::kArrowBelow, 0, 160},
        {XXYPoPoverView::kArrowBelow, 3, 121},
        {XXYPoPoverView::kArrowBelow, 6, 241},
        {XXYPoPoverView::kArrowBelow, 7, 241},
        {XXYPoPoverView::kArrowAbove, 0, 120},
        {XXYPoPoverView::kArrowAbove, 3, 120},
        {XXYPoPoverView::kArrowAbove, 4, 160},
        {XXYPoPoverView::kArrowAbove, 6, 161},
    };
    const ui::Point at(200, 300);
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("arrow %1, %2 titles").arg(c.arrow).arg(c.titles).toStdString());
        // Six titles above the point show four rows; seven and more below show six: both scroll.
        QPointer<XXYPoPoverView> p = show(c.arrow, popoverTitles(c.titles), at);
        EXPECT_EQ(p->tableViewHeight(), c.height);
        EXPECT_EQ(p->cellheight(), 40);
        ui::TableView *table = p->tableView();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->numberOfRowsInSection(0), c.titles);
        EXPECT_EQ(p->alpha(), 1);
        EXPECT_EQ(table->separatorStyle(), ui::TableView::SeparatorStyle::None);
        ui::ImageView *image = p->backgroundImageView();
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->image().isNull());
        if (c.arrow == XXYPoPoverView::kArrowBelow) {
            // Below the point the picture is centred in the 375-point window and ignores the
            // point's x: (375 - 190) / 2 = 92.5, though the point is at 200. The table then starts
            // at 97.5 across and 310 down.
            const ui::Rect img((375 - 190) / 2.0, at.y(), 190, c.height + 15);
            EXPECT_EQ(image->frame(), img);
            EXPECT_EQ(table->frame(), ui::Rect(img.x() + 5, img.y() + 10, 180, c.height));
        } else {
            // Above the point the list is centred on it and its bottom edge touches it. With three
            // titles it runs from 180 to 300, and the picture goes on 15 points further, to 315.
            EXPECT_EQ(image->frame(), ui::Rect(at.x() - 60, at.y() - c.height, 120, c.height + 15));
            EXPECT_EQ(table->frame(), ui::Rect(at.x() - 60, at.y() - c.height, 120, c.height));
        }
        // Four titles above fill 160 of 160 and do not scroll, while six need 240 of 161 and do.
        // Below, six need 240 of 241 and still fit.
        EXPECT_EQ(table->contentSize().height() > table->height(), c.titles * 40 > c.height);
        // Removes the popover at once, so the next row starts with none left in the window.
        delete p.data();
    }
}

TEST_F(PopoverLists, SecondShowingReusesTheTableAndPickedRowCloses)
{
    QPointer<XXYPoPoverView> p = show(XXYPoPoverView::kArrowBelow, popoverTitles(3), {160, 55});
    ui::TableView *first = p->tableView();
    p->setTypeArray(popoverTitles(5));
    // Showing the same popover again must fill the existing table with the new titles: five rows,
    // 5 x 40 + 1 = 201 high.
    p->showView(ui::Point(160, 55));
    ui::test::advance(0.5);
    EXPECT_EQ(p->tableView(), first);
    EXPECT_EQ(p->tableView()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(p->tableViewHeight(), 201);
    // The cell for the new row list is looked up next, so the table has to be laid out first.
    ui::test::layoutAll();
    ui::TableViewCell *cell = first->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0));
    ASSERT_NE(cell, nullptr);
    // The guarded pointer becomes null once the popover is deleted; this plain copy keeps the
    // address for comparison and is not followed.
    XXYPoPoverView *shown = p.data();
    ASSERT_TRUE(ui::test::tap(cell));
    EXPECT_EQ(recorder.rows, QList<int>{1});
    EXPECT_EQ(recorder.views, QList<XXYPoPoverView *>{shown});
    EXPECT_EQ(recorder.selected, QList<ui::IndexPath>{ui::IndexPath::forRow(1, 0)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull()) << "the popover removes itself";
}

TEST_F(PopoverLists, TouchOutsideReportsMinusOneAndOneInsideOffTheRowsStays)
{
    // With no titles the table is still 180 x 160, so the tap at (90, 100) lands inside it but on
    // no row.
    QPointer<XXYPoPoverView> p = show(XXYPoPoverView::kArrowBelow, {}, {160, 55});
    ui::TableView *table = p->tableView();
    ASSERT_TRUE(ui::test::tap(table, ui::Point(90, 100)));
    EXPECT_TRUE(recorder.rows.isEmpty());
    // Delivers a deletion if one was posted, so the check below would notice a popover that had
    // closed by mistake.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(p.isNull()) << "a touch inside the list but on no row";

    // The list covers about 92 to 283 across and starts at 55, so this point lies to its left and
    // well below it.
    ui::test::tapAt(ui::Point(30, 600));
    EXPECT_EQ(recorder.rows, QList<int>{-1});
    EXPECT_EQ(recorder.views, QList<XXYPoPoverView *>{nullptr});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

TEST_F(PopoverLists, RowsShowTheSelectedOneWhite)
{
    // Built by hand and not with show(), because the selected row has to be set before the popover
    // is shown.
    QPointer<XXYPoPoverView> p = new XXYPoPoverView(window.bounds());
    p->setTypeArray(popoverTitles(3));
    p->setPopverArrow(XXYPoPoverView::kArrowBelow);
    p->setSelectIndexPath(ui::IndexPath::forRow(2, 0));
    p->showView(ui::Point(160, 55));
    window.addSubview(p);
    ui::test::advance(0.5);
    ui::test::layoutAll();
    for (int row = 0; row < 3; ++row) {
        ui::TableViewCell *cell
            = p->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_NE(cell, nullptr);
        auto *label = ui::test::findByClass<ui::Label>(cell->contentView());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), popoverTitles(3)[row]);
        EXPECT_EQ(
            label->textColor(), row == 2 ? ui::Color::whiteColor() : ui::Color::rgb(97, 135, 220));
        // Each row carries this blue as its selected background, the same colour that unselected
        // text has, so the selected row's text must turn white to be readable.
        EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), ui::Color::rgb(97, 135, 220));
    }
    EXPECT_EQ(p->tableView()->indexPathForSelectedRow(), ui::IndexPath::forRow(2, 0));
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("popover-below@2x.png")));
    // Taken away first so that the second picture shows just the popover above its point.
    delete p.data();

    show(XXYPoPoverView::kArrowAbove, popoverTitles(3), {187, 500});
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("popover-above@2x.png")));
}

TEST_F(PopoverLists, AttentionListHandsOverTheTitleCutBeforeTheBracket)
{
    auto *root = new ui::ViewController();
    // The test owns the navigation controller, which is destroyed at the end of this function
    // while the window lives on in the fixture.
    auto nav = std::make_unique<ui::NavigationController>(root);
    window.setRootViewController(nav.get(), nav->view());
    ui::test::layoutAll();
    QPointer<MyAttentionPopView> pop = new MyAttentionPopView(root, ui::Rect(200, 60, 168, 170));
    // The list is created with the root controller but sits in the navigation controller's view,
    // together with its dimming view.
    EXPECT_EQ(pop->superview(), nav->view());
    EXPECT_EQ(pop->dimmingView()->superview(), nav->view());
    EXPECT_TRUE(pop->dimmingView()->isHidden());
    EXPECT_EQ(pop->bubble()->orient(), 2);
    // Half of the 168-point width, which puts this distance at the middle of the bubble.
    EXPECT_EQ(pop->bubble()->distance(), 84);
    // Leaves half a point free at the left, right and bottom of the 168 x 170 bubble, and 10
    // points at the top.
    EXPECT_EQ(pop->tableView()->frame(), ui::Rect(0.5, 10, 167, 159.5));
    pop->setDataArray(
        {QStringLiteral("全部(12)"), QStringLiteral("已关注(3)"), QStringLiteral("未关注")});
    // Chosen before showing, so the first row must already be orange when its cell appears.
    pop->setSelectRow(0);
    QList<std::pair<ui::IndexPath, QString>> picked;
    pop->setBlock([&picked](const ui::IndexPath &ip, const QString &t) { picked.append({ip, t}); });
    int outside = 0;
    pop->setTouchWindowBlock([&outside] { ++outside; });
    pop->show();
    ui::test::advance(0.5);
    ui::test::layoutAll();
    EXPECT_FALSE(pop->dimmingView()->isHidden());
    EXPECT_EQ(pop->bubble()->alpha(), 1);

    auto *first = dynamic_cast<AttentionPopViewTableViewCell *>(
        pop->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLabel()->textColor(), UIColorQMConstant::zq_orange());
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("attention-pop@2x.png")));

    // The count in brackets is cut off and a title without a bracket comes through whole. Row 0,
    // selected at the start, is picked last, so it must be reported too. The list is not shown
    // again between taps, so a pick does not close it.
    const struct {
        int row;
        const char *title;
    } cases[] = {{1, "已关注"}, {2, "未关注"}, {0, "全部"}};
    for (const auto &c : cases) {
        ui::TableViewCell *cell
            = pop->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(c.row, 0));
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(ui::test::tap(cell));
        ASSERT_FALSE(picked.isEmpty());
        EXPECT_EQ(picked.last().first, ui::IndexPath::forRow(c.row, 0));
        EXPECT_EQ(picked.last().second, QString::fromUtf8(c.title));
    }
    // The bubble covers 200 to 368 across and 60 to 230 down, so this touch falls outside it.
    ui::test::tapAt(ui::Point(40, 500));
    EXPECT_GE(outside, 1);

    pop->dismiss();
    ui::test::advance(0.5);
    // The list goes away after its closing animation by deferred deletion, so both the time step
    // and this call are needed before it can be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pop.isNull());
    // Detaches the controller before it is destroyed, so the window is not left pointing at it.
    window.setRootViewController(nullptr);
}
