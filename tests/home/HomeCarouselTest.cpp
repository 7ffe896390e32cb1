// The carousel's pages, index math and jumps at the copies, its timer paused, resumed and
// restarted after a drag on the virtual clock, the picture URLs, and the grid's cells: the
// ticker's order and restarts, the lead message, the figure and the module.
#include "framework/AsynImageView.h"
#include "home/BannerCellView.h"
#include "home/BannerModel.h"
#include "home/BannerView.h"
#include "home/BroadcastModel.h"
#include "home/CollCell.h"
#include "home/FocusesCollectionViewCell.h"
#include "home/MessageCollectionViewCell.h"
#include "home/TeacherCourseCollCell.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/Timer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

// Every call makes new objects, so two lists of the same count are equal in content but share no
// pointer. The tests rely on this to tell the same list from an equal new one.
BannerItemList homeCarouselBanners(int count)
{
    BannerItemList items;
    for (int i = 0; i < count; ++i) {
        auto banner = std::make_shared<BannerModel>();
        banner->material = QStringLiteral("https://img.test/banner-%1.png").arg(i);
        items.append(banner);
    }
    return items;
}

QString homeCarouselMaterial(const BannerItem &item)
{
    return item ? item->imgUrl().section(QLatin1Char('-'), 1) : QString();
}

class HomeCarouselTest : public ::testing::Test {
protected:
    // Declared before the carousel, so it is set up first and torn down last: the carousel's
    // timers are created and dropped while the virtual clock is in force.
    testsupport::VirtualClockScope clock;
    // One page is 375 wide, so page n lies at the horizontal offset n * 375.
    BannerView carousel{ui::Rect(0, 0, 375, 140)};
};

TEST_F(HomeCarouselTest, OneBannerIsAStillPageThreeAreAnEndlessStrip)
{
    carousel.setData(homeCarouselBanners(1));
    EXPECT_EQ(carousel.dataArray().size(), 1);
    EXPECT_EQ(carousel.currentPageIndex(), 0);
    // A single banner gets no copies at its ends, hence nothing to scroll to and no timer to run.
    EXPECT_FALSE(carousel.scrollView()->isScrollEnabled());
    EXPECT_FALSE(carousel.timer());
    EXPECT_TRUE(carousel.pageControl()->isHidden() || carousel.pageControl()->numberOfPages() == 1);

    const BannerItemList three = homeCarouselBanners(3);
    carousel.setData(three);
    QStringList pages;
    for (const BannerItem &item : carousel.dataArray())
        pages << homeCarouselMaterial(item);
    // Three banners make five pages: a copy of the last, the three real ones, and a copy of the
    // first. The real banners are therefore pages 1 to 3, and the carousel starts at page 1,
    // offset 375.
    EXPECT_EQ(pages, QStringList({"2.png", "0.png", "1.png", "2.png", "0.png"}));
    EXPECT_EQ(carousel.currentPageIndex(), 1);
    EXPECT_EQ(carousel.scrollView()->contentOffset().x(), 375);
    ASSERT_TRUE(carousel.timer());

    // From the third banner the tick scrolls to the copy of the first, which jumps back.
    carousel.scrollView()->setContentOffset(ui::Point(3 * 375, 0), false);
    EXPECT_EQ(carousel.currentPageIndex(), 3);
    // The page control knows nothing of the leading copy, so it counts one less than the page
    // index: page 3 is dot 2.
    EXPECT_EQ(carousel.pageControl()->currentPage(), 2);
    // The tick is called directly instead of waiting for the timer. Advancing the clock lets the
    // animated scroll end on page 4 (offset 1500), and only then comes the jump to page 1 (offset
    // 375).
    carousel.tick();
    ui::test::advance(1);
    EXPECT_EQ(carousel.scrollView()->contentOffset().x(), 375);
    EXPECT_EQ(carousel.currentPageIndex(), 1);

    // Swiping right of the first banner lands on the copy of the third: the real third.
    carousel.scrollView()->setContentOffset(ui::Point(0, 0), false);
    // The offset was set without animation, so the test reports the end of the swipe itself; that
    // call moves page 0 to page 3.
    carousel.scrollViewDidEndDecelerating(carousel.scrollView());
    EXPECT_EQ(carousel.scrollView()->contentOffset().x(), 3 * 375);
    EXPECT_EQ(carousel.pageControl()->currentPage(), 2);

    // The same list changes nothing; an equal new list rebuilds from the first banner.
    const std::shared_ptr<sys::Timer> timer = carousel.timer();
    carousel.setData(three);
    // The held pointer keeps the first timer alive, so a new timer can't reuse its address and the
    // comparison further down is reliable.
    EXPECT_EQ(carousel.timer(), timer);
    EXPECT_EQ(carousel.currentPageIndex(), 3);
    carousel.setData(homeCarouselBanners(3));
    EXPECT_NE(carousel.timer(), timer);
    EXPECT_EQ(carousel.currentPageIndex(), 1);
}

TEST_F(HomeCarouselTest, TimerPausesResumesAndRestartsThreeSecondsAfterADrag)
{
    carousel.setData(homeCarouselBanners(2));
    ASSERT_TRUE(carousel.timer());
    EXPECT_DOUBLE_EQ(carousel.timer()->fireDate(), sys::Clock::now() + BannerView::kTimeInterval);
    // Pausing keeps the timer object and only pushes its fire date far into the future. Waking
    // sets it one full interval from now, whatever was left before the pause.
    carousel.pause();
    EXPECT_GT(carousel.timer()->fireDate(), sys::Clock::now() + 1e6);
    carousel.awake();
    EXPECT_DOUBLE_EQ(carousel.timer()->fireDate(), sys::Clock::now() + BannerView::kTimeInterval);

    // The first advance fires the timer, the second lets the scroll animation finish; page 1
    // becomes page 2, the second real banner.
    ui::test::advance(BannerView::kTimeInterval);
    ui::test::advance(1);
    EXPECT_EQ(carousel.currentPageIndex(), 2);

    carousel.scrollViewWillBeginDragging(carousel.scrollView());
    EXPECT_FALSE(carousel.timer());
    // False says that no deceleration follows, so the end of the drag must itself start the
    // countdown to a new timer.
    carousel.scrollViewDidEndDragging(carousel.scrollView(), false);
    // The two advances stop half a unit before the restart is due and half a unit after it, which
    // pins the delay from both sides.
    ui::test::advance(BannerView::kRestartAfterDrag - 0.5);
    EXPECT_FALSE(carousel.timer());
    ui::test::advance(1);
    EXPECT_TRUE(carousel.timer());
}

TEST(HomeBannerPicture, SizedUrlsAndTheAppsOwnPicture)
{
    // The pixel size is the view's size times the scale: 375 x 140 at 2 gives 750w and 280h, at 3
    // it gives 1125w and 420h.
    EXPECT_EQ(BannerCellView::pictureUrl("https://img.test/a.png", ui::Size(375, 140), 2),
        QUrl("https://img.test/a.png@1e_750w_280h_1c_0i_1o_90Q_2x.png"));
    EXPECT_EQ(BannerCellView::pictureUrl("Http://img.test/a", ui::Size(375, 140), 3),
        QUrl("Http://img.test/a@1e_1125w_420h_1c_0i_1o_90Q_3x.png"));
    // An address that already carries an "@" part is passed on unchanged, so sizes are not
    // appended twice.
    EXPECT_EQ(BannerCellView::pictureUrl("https://img.test/a@90w.png", ui::Size(375, 140), 2),
        QUrl("https://img.test/a@90w.png"));
    EXPECT_TRUE(BannerCellView::pictureUrl(BannerModel::kDefaultMaterial, {375, 140}, 2).isEmpty());
    EXPECT_TRUE(BannerCellView::resourcePath(BannerModel::kDefaultMaterial)
                    .endsWith(QLatin1String("banner_default@2x.jpg")));
    EXPECT_TRUE(BannerCellView::resourcePath(QString()).isEmpty());

    // The app's own picture is decoded off the main thread; the placeholder shows meanwhile.
    BannerCellView page(ui::Rect(0, 0, 375, 140), BannerModel::defaultBanner());
    // This test has no virtual clock: the decoding runs on another thread, so the wait polls until
    // the picture has arrived.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !page.introImage()->image().isNull(); }));
}

HomeFocusItemList homeTickerItems(int count)
{
    HomeFocusItemList items;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<BroadcastModel>();
        item->content = QStringLiteral("广播%1").arg(i);
        items.push_back(item);
    }
    return items;
}

class HomeTickerDelegate final : public QObject, public FocusesCollectionViewCellDelegate {
public:
    void homeFocusesViewCell(FocusesCollectionViewCell *, const HomeFocusItem &model) override
    {
        tapped = model ? model->title() : QString();
    }
    QString tapped;
};

TEST(HomeTicker, ShowsEachItemInTurnAndKeepsItsPlaceForTheSameList)
{
    testsupport::VirtualClockScope clock;
    FocusesCollectionViewCell cell;
    cell.setFrame(ui::Rect(0, 0, 375, 40));
    HomeTickerDelegate delegate;
    cell.setDelegate(&delegate);

    const HomeFocusItemList three = homeTickerItems(3);
    cell.setModels(three);
    // The first item shows as soon as the models are set; three intervals then give 1, 2 and again
    // 0.
    QStringList shown{cell.titleLabel()->text()};
    for (int i = 0; i < 3; ++i) {
        ui::test::advance(FocusesCollectionViewCell::kTimeInterval);
        shown << cell.titleLabel()->text();
    }
    EXPECT_EQ(shown, QStringList({"广播0", "广播1", "广播2", "广播0"}));

    ui::test::advance(FocusesCollectionViewCell::kTimeInterval);
    EXPECT_EQ(cell.displayIndex(), 1);
    cell.setModels(three);
    EXPECT_EQ(cell.displayIndex(), 1);
    // The copied list is a new container with the same item objects, and the ticker keeps its
    // place for it as well.
    cell.setModels(HomeFocusItemList(three));
    EXPECT_EQ(cell.displayIndex(), 1);
    // Index 1 moves on to 2, so the tap must report the third item.
    ui::test::advance(FocusesCollectionViewCell::kTimeInterval);
    cell.clickTabAction();
    EXPECT_EQ(delegate.tapped, "广播2");

    // New objects restart at the first; one item keeps no timer; none hides the strip.
    cell.setModels(homeTickerItems(3));
    EXPECT_EQ(cell.displayIndex(), 0);
    cell.setModels(homeTickerItems(1));
    EXPECT_FALSE(cell.timer());
    EXPECT_EQ(cell.titleLabel()->text(), "广播0");
    cell.setModels({});
    EXPECT_TRUE(cell.contentContain()->isHidden());
    // No list at all collapses the cell to 0.1, while an empty list keeps the full height of 40.
    EXPECT_EQ(FocusesCollectionViewCell::hegihtForObjects(std::nullopt), 0.1);
    EXPECT_EQ(FocusesCollectionViewCell::hegihtForObjects(HomeFocusItemList()), 40);
}

TEST(HomeCells, LeadMessageFigureAndModule)
{
    MessageCollectionViewCell lead;
    lead.setFrame(ui::Rect(0, 0, 375, 50));
    EXPECT_EQ(MessageCollectionViewCell::hegihtForObjects(sys::Value(0)), 0.1);
    EXPECT_EQ(MessageCollectionViewCell::hegihtForObjects(sys::Value(3)), 50);
    lead.setMessage(QStringLiteral("收到3个新生源"));
    // Setting an equal message again must not cause another layout, so the count stays at 1.
    lead.setMessage(QStringLiteral("收到3个新生源"));
    EXPECT_EQ(lead.layoutCount(), 1);
    EXPECT_FALSE(lead.messageBtn()->isHidden());
    EXPECT_EQ(lead.messageBtn()->title(), "收到3个新生源");
    int taps = 0;
    lead.setActionBlock([&taps] { ++taps; });
    lead.messageBtnAction();
    EXPECT_EQ(taps, 1);
    lead.setMessage(QString());
    EXPECT_TRUE(lead.messageBtn()->isHidden());

    TeacherCourseCollCell figure;
    // A negative figure is shown as 0.
    figure.setInfo(sys::Dictionary::create({{"title", "访客"}}), -5, true);
    EXPECT_EQ(figure.numLabel()->text(), "0");
    figure.setInfo(sys::Dictionary::create({{"title", "访客"}}), 128, true);
    EXPECT_EQ(figure.numLabel()->text(), "128");
    EXPECT_EQ(figure.title()->text(), "访客");

    CollCell module;
    const sys::DictionaryPtr row = sys::Dictionary::create({{"text", "资金管理"},
        {"image", "ic_home_wallet"}, {"imageForbid", "ic_home_wallet_forbid"}, {"auth", 28}});
    module.setInfo(row, true);
    EXPECT_EQ(module.imageName(), "ic_home_wallet");
    EXPECT_FALSE(module.imageView()->image().isNull());
    module.setInfo(row, false);
    EXPECT_EQ(module.imageName(), "ic_home_wallet_forbid");
    module.showRed(true);
    EXPECT_TRUE(module.imageViewTip());
    // Filling the cell again removes the dot, so callers must call showRed after setInfo.
    module.setInfo(row, true);
    EXPECT_FALSE(module.imageViewTip());
}

}  // namespace
