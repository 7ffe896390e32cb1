// The small reusable rows and the share tile: what each keeps, adds or draws; and screenshots
// of the table building blocks as a user sees them.
#include "framework/CenterLabelTableViewCell.h"
#include "framework/CustomBaseCell.h"
#include "framework/NoCouponCell.h"
#include "framework/NoDataViewController.h"
#include "framework/NonResultView.h"
#include "framework/QMErrorView.h"
#include "framework/SegmentView.h"
#include "framework/SettingDoubleLineTableViewCell.h"
#include "framework/UIImageZQUIImage.h"
#include "framework/ZQBaseTableViewCell.h"
#include "framework/ZQHighlightedCell.h"
#include "framework/ZQLineTableViewCell.h"
#include "framework/ZQListDataCell.h"
#include "framework/ZQShareItemCell.h"

#include "sys/Reachability.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class ReusableCells : public ::testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }
    void TearDown() override
    {
        // The reachability object is shared by the process, so a status forced by one test would
        // otherwise carry over to the next.
        sys::Reachability::shared()->setForcedStatus(std::nullopt);
        // Animations are finished first, so that deletions they ask for at their end are among
        // those delivered below.
        ui::test::finishAnimations();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::Window window;
};

}  // namespace

TEST_F(ReusableCells, LineCellKeepsAHiddenLineHiddenAcrossMoves)
{
    ui::View host(ui::Rect(0, 0, 375, 200));
    auto *cell = new ZQLineTableViewCell(ui::TableViewCell::Style::Value1, "line");
    cell->setFrame(ui::Rect(0, 0, 375, 50));
    EXPECT_EQ(cell->detailTextLabel()->font().pointSize(), 15);
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCell::SelectionStyle::Gray);
    host.addSubview(cell);
    ui::ImageView *line = cell->lineImageView();
    EXPECT_EQ(line->superview(), cell->contentView());
    // Inset by 15 points on both sides, 375 - 30 = 345, and lying on the bottom edge, 50 - 0.5 =
    // 49.5.
    EXPECT_EQ(line->frame(), ui::Rect(15, 49.5, 345, 0.5));
    // Hiding takes the line out of its superview instead of setting a hidden flag, so whatever
    // adds the line on a move has to respect the setting.
    cell->setHiddenLine(true);
    EXPECT_EQ(line->superview(), nullptr);
    // Leaving and entering a superview is what happens to a row as a table reuses it, and is the
    // point at which the line could come back.
    cell->removeFromSuperview();
    host.addSubview(cell);
    EXPECT_EQ(line->superview(), nullptr) << "moved into a table again, still no line";
    cell->setHiddenLine(false);
    EXPECT_EQ(line->superview(), cell->contentView());

    ui::ImageView *warning = cell->unFinishImageView();
    ASSERT_FALSE(warning->image().isNull()) << "ic_warning.png is shipped";
    EXPECT_DOUBLE_EQ(warning->frame().left(), 375 - 58);
    EXPECT_DOUBLE_EQ(warning->frame().center().y(), 25);
    // The picture is loaded and placed, 58 points from the right edge and centred in the height,
    // but it is not in the cell until something adds it.
    EXPECT_EQ(warning->superview(), nullptr);

    auto *edge = new ZQLineTableViewCell;
    edge->setFrame(ui::Rect(0, 0, 320, 44));
    edge->setLineOffset(true);
    // With the offset set the line runs from edge to edge: it starts at 0, takes the full 320 and
    // lies at 44 - 0.5 = 43.5.
    EXPECT_EQ(edge->lineImageView()->frame(), ui::Rect(0, 43.5, 320, 0.5));
    // This cell was not put into a superview. Its line is deleted on its own, ahead of the cell.
    delete edge->lineImageView();
    delete edge;

    // An empty dictionary is not taken.
    cell->setCellInfoWithDic(sys::Value(sys::Dictionary::create()));
    EXPECT_TRUE(cell->dic().isNil());
    auto dic = sys::Dictionary::create();
    dic->set("name", sys::Value("张伟"));
    cell->setCellInfoWithDic(sys::Value(dic));
    EXPECT_EQ(cell->dic()["name"].toString(), QStringLiteral("张伟"));
}

TEST_F(ReusableCells, OutletRowsColourTheirLabelsOnLoad)
{
    SettingSingleLineTableViewCell single;
    SettingDoubleLineTableViewCell twoLines;
    CenterLabelTableViewCell centre;
    EXPECT_EQ(single.reuseIdentifier(), QStringLiteral("SingleLine"));
    EXPECT_EQ(twoLines.reuseIdentifier(), QStringLiteral("DoubleLine"));
    EXPECT_EQ(centre.reuseIdentifier(), QStringLiteral("SingleLineCenter"));
    // The two-line row is used through the single-line type, so both go through the same title
    // call and label colours. The cast gives the braced list one element type.
    for (SettingSingleLineTableViewCell *cell :
        {&single, static_cast<SettingSingleLineTableViewCell *>(&twoLines)}) {
        EXPECT_EQ(cell->titleLabel()->textColor(), ui::Color::rgb(61, 61, 61));
        EXPECT_EQ(cell->subTitleLabel()->textColor(), ui::Color::rgb(109, 109, 109));
        cell->setTitle(QStringLiteral("清除缓存"), QStringLiteral("12.5M"));
        EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("清除缓存"));
        EXPECT_EQ(cell->subTitleLabel()->text(), QStringLiteral("12.5M"));
    }
    EXPECT_EQ(centre.titleLabel()->textColor(), ui::Color::rgb(61, 61, 61));

    // The arrow takes no room until a screen widens its constraint.
    auto *custom = new CustomBaseCell;
    // The frame is set before layout because the positions checked below are counted from its
    // width of 375.
    custom->setFrame(ui::Rect(0, 0, 375, 60));
    window.addSubview(custom);
    custom->leftLabel()->setText(QStringLiteral("王老师"));
    custom->rightLabel()->setText(QStringLiteral("钢琴"));
    ui::test::layoutAll();
    EXPECT_FALSE(custom->rightArrowImageView()->image().isNull());
    EXPECT_DOUBLE_EQ(custom->rightArrowImageView()->frame().width(), 0);
    // With an arrow of no width the label still keeps the 15 point margin and the 5 point gap: its
    // right edge is at 355.
    EXPECT_DOUBLE_EQ(custom->rightLabel()->frame().right(), 375 - 15 - 5);
    // A radius of half the width makes the picture round, and it has to clip for that to show.
    EXPECT_DOUBLE_EQ(
        custom->leftImageView()->cornerRadius(), custom->leftImageView()->frame().width() / 2);
    EXPECT_TRUE(custom->leftImageView()->clipsToBounds());
    // The arrow is shown by changing the constraint, not by setting a frame, which the next layout
    // would replace. The content view is then marked, so that layoutAll works out the new width.
    custom->rightArrowWidth()->setOffset(CustomBaseCell::kArrowWidth);
    custom->contentView()->setNeedsLayout();
    ui::test::layoutAll();
    EXPECT_DOUBLE_EQ(custom->rightArrowImageView()->frame().width(), CustomBaseCell::kArrowWidth);
    delete custom;

    // The list row base reports no height of its own and keeps its item.
    EXPECT_DOUBLE_EQ(ZQListDataCell::cellHeightWithInfo(sys::Value(), ui::IndexPath{0, 0}), 0);
    ZQListDataCell row;
    row.setCellInfo(sys::Value(QStringLiteral("item")));
    EXPECT_EQ(row.infoDic().toString(), QStringLiteral("item"));
    EXPECT_FALSE(row.takesDelegate());
    SearchNodataCell search;
    NoCouponCell coupons;
    EXPECT_EQ(search.reuseIdentifier(), QStringLiteral("SearchNodataCell"));
    EXPECT_EQ(coupons.reuseIdentifier(), QStringLiteral("NoCouponCell"));
}

TEST_F(ReusableCells, HighlightedRowGreysWhileTouchedAndAddsItsLineOnce)
{
    // Two hosts in the window, one above the other, so the row can change its superview without
    // leaving the window.
    ui::View first(ui::Rect(0, 0, 375, 300), &window);
    ui::View second(ui::Rect(0, 300, 375, 300), &window);
    auto *row = new ZQHighlightedCell(ui::Rect(0, 0, 375, 50), &first);
    ui::ImageView *line = row->bottomLineImageView();
    ASSERT_EQ(line->superview(), row);
    // Three kinds of move in turn: out of a superview, into one from nowhere, and straight from
    // one to another. A line added again on each would leave more than one among the subviews.
    row->removeFromSuperview();
    second.addSubview(row);
    first.addSubview(row);
    int lines = 0;
    for (ui::View *v : row->subviews())
        lines += v == line ? 1 : 0;
    EXPECT_EQ(lines, 1);
    ui::test::layoutAll();
    // This line spans the whole row, without the 15 point inset of the line cell.
    EXPECT_EQ(line->frame(), ui::Rect(0, 49.5, 375, 0.5));

    EXPECT_EQ(row->backgroundColor(), ui::Color::whiteColor());
    // Press and release are sent apart, so the colour can be read while the finger is still down.
    ui::test::press(ui::test::screenPoint(row));
    EXPECT_EQ(row->backgroundColor(), ui::Color::rgb(221, 221, 221));
    ui::test::release(ui::test::screenPoint(row));
    EXPECT_EQ(row->backgroundColor(), ui::Color::whiteColor());
}

TEST_F(ReusableCells, ShareTileShowsItsItemOnce)
{
    ZQShareItemCell tile;
    // A tile made without a frame already has its parts in place: the picture is 44 high, then
    // come 6 points of space and a title line of 15, 65 in all.
    EXPECT_EQ(tile.imageView()->frame(), ui::Rect(0, 0, 64, 44));
    EXPECT_EQ(tile.titleLabel()->frame(), ui::Rect(0, 50, 64, 15));
    EXPECT_EQ(tile.titleLabel()->numberOfLines(), 2);
    EXPECT_EQ(tile.titleLabel()->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(tile.titleLabel()->textColor(), ui::Color::hex(QStringLiteral("#6D6D6E")));

    auto item = std::make_shared<ZQShareItem>();
    item->setTitle(QStringLiteral("微信朋友圈分享给好友"));
    int clicks = 0;
    item->setClickHandler([&clicks] { ++clicks; });
    tile.setItem(item);
    EXPECT_EQ(tile.titleLabel()->text(), QStringLiteral("微信朋友圈分享给好友"));
    EXPECT_TRUE(tile.imageView()->image().isNull()) << "no icon: an empty square";
    // The same object with a new title. The tile skips an item it already holds without looking at
    // what changed in it, so editing an item in place does not refresh its tile.
    item->setTitle(QStringLiteral("QQ"));
    tile.setItem(item);
    EXPECT_EQ(tile.titleLabel()->text(), QStringLiteral("微信朋友圈分享给好友"))
        << "the same item is not shown again";
    // Called by hand. The count of 1 also shows that setting the item twice ran no handler.
    item->clickHandler()();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ReusableCells, ScreenshotsOfTheTableBuildingBlocks)
{
    // Two pixels to the point, so half-point lines come out as whole pixels in the pictures.
    ui::Image::setDeviceScale(2);
    // Fixes the network state, so the pictures do not depend on the connection of the machine that
    // runs them; TearDown lifts it.
    sys::Reachability::shared()->setForcedStatus(sys::Reachability::Status::ReachableViaWiFi);
    auto *page = new ui::View(ui::Rect(0, 0, 375, 667), &window);
    page->setBackgroundColor(ui::Color::rgb(247, 247, 250));

    auto *base = new ZQBaseTableViewCell(ui::TableViewCell::Style::Default, "base");
    // The rows are stacked by hand without a table: they begin at 0, 50, 100, 144 and 204, and the
    // last ends at 248, 10 points above the segment bar.
    base->setFrame(ui::Rect(0, 0, 375, 50));
    base->setLeftImage(UIImageZQUIImage::scaleTo(
        ui::Image::named(QStringLiteral("ic_emotion_faint_n.png")), ui::Size(24, 24)));
    base->setTitle(QStringLiteral("消息提醒"));
    base->setSubTitle(QStringLiteral("已开启"));
    page->addSubview(base);
    // The same cell without picture and subtitle, to show how the title sits when both are absent.
    auto *plain = new ZQBaseTableViewCell(ui::TableViewCell::Style::Default, "base");
    plain->setFrame(ui::Rect(0, 50, 375, 50));
    plain->setTitle(QStringLiteral("关于我们"));
    page->addSubview(plain);
    auto *single = new SettingSingleLineTableViewCell;
    single->setFrame(ui::Rect(0, 100, 375, 44));
    single->setTitle(QStringLiteral("清除缓存"), QStringLiteral("12.5M"));
    page->addSubview(single);
    auto *twoLines = new SettingDoubleLineTableViewCell;
    twoLines->setFrame(ui::Rect(0, 144, 375, 60));
    twoLines->setTitle(QStringLiteral("新消息通知"), QStringLiteral("关闭后将不再收到提醒"));
    page->addSubview(twoLines);
    auto *centre = new CenterLabelTableViewCell;
    centre->setFrame(ui::Rect(0, 204, 375, 44));
    centre->titleLabel()->setText(QStringLiteral("退出登录"));
    page->addSubview(centre);
    auto *bar = new SegmentView(ui::Rect(0, 258, 375, 40), page);
    bar->setBackgroundColor(ui::Color::whiteColor());
    bar->setTitles({"全部", "待跟进", "已成交"});
    // Selected without animation, so the picture does not catch the marker on its way.
    bar->setSelectedIndex(1, false);
    auto *tile = new ZQShareItemCell(ui::Rect(20, 310, 64, 65));
    auto item = std::make_shared<ZQShareItem>();
    item->setTitle(QStringLiteral("微信好友和朋友圈"));
    item->setIcon(ui::Image::named(QStringLiteral("ic_emotion_faint_n.png")));
    tile->setItem(item);
    page->addSubview(tile);
    // A tile whose item has no icon, beside one that has.
    auto *bare = new ZQShareItemCell(ui::Rect(100, 310, 64, 65));
    auto noIcon = std::make_shared<ZQShareItem>();
    noIcon->setTitle(QStringLiteral("短信"));
    bare->setItem(noIcon);
    page->addSubview(bare);
    auto *results = new ui::View(ui::Rect(0, 390, 375, 130), page);
    results->setBackgroundColor(ui::Color::whiteColor());
    // Adds the result view to the given host, so both hosts are sized and coloured beforehand.
    NonResultView::showWithImage(ui::Image::named(QStringLiteral("ic_emotion_faint_n.png")),
        QStringLiteral("暂无记录"), results);
    auto *textOnly = new ui::View(ui::Rect(0, 530, 375, 120), page);
    textOnly->setBackgroundColor(ui::Color::whiteColor());
    NonResultView::showWithContent(QStringLiteral("没有找到相关结果"), textOnly);
    // Frames are settled before the picture is taken; nothing else here runs a layout.
    ui::test::layoutAll();
    EXPECT_TRUE(ui::test::savePng(page, testsupport::screenshotPath("table_blocks.png")));

    // The error view in both types, and the empty-state screen.
    auto *errors = new ui::View(ui::Rect(0, 0, 375, 667), &window);
    // Two halves of the 667 points, 0 to 333 and 334 to 667, with one point between them.
    auto *top = new ui::View(ui::Rect(0, 0, 375, 333), errors);
    auto *bottom = new ui::View(ui::Rect(0, 334, 375, 333), errors);
    // The handler is required by the call but does nothing, as no one taps the view here.
    QMErrorView::showErrorViewInView(top, ui::EdgeInsets{}, 0, [](QMErrorView *) {});
    QMErrorView::showErrorViewInView(bottom, ui::EdgeInsets{}, 1, [](QMErrorView *) {});
    ui::test::layoutAll();
    EXPECT_TRUE(ui::test::savePng(errors, testsupport::screenshotPath("error_views.png")));

    auto *screen = new NoDataViewController;
    screen->setText(QStringLiteral("暂无教师，请先添加教师"));
    screen->installAsRootOf(&window);
    ui::test::layoutAll();
    EXPECT_TRUE(
        ui::test::savePng(screen->view(), testsupport::screenshotPath("no_data_screen.png")));
    // Deleted by hand while the window, a member of the fixture, is still there.
    delete screen;
    delete errors;
    delete page;
}
