// The institution's teachers against a local server: the recommendation switched within the
// online limit, rows that follow an add or a removal without a new list, the web pages a row,
// the rules and the invite button open, the two segments, the empty page, the QR card and
// sharing.
#include "institution/AllTeacherTableViewCell.h"
#include "institution/AllTeacherViewController.h"
#include "institution/RecommendTeacherViewController.h"
#include "institution/TeacherRecommendList.h"
#include "institution/TeacherTestSupport.h"

#include "kit/ZQSegmentedControl.h"

#include "framework/NoDataViewController.h"
#include "framework/QRCodeView.h"
#include "framework/ZQObjectButton.h"
#include "shell/ShareHelper.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQShareController.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include "api/ZQDeployEnv.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QDateTime>
#include <QUrl>

namespace {

using teachertest::recommendRow;
using teachertest::teacher;

// Helpers that drive the teacher screen and count requests at the test server, so that a test can
// tell a row changed in place from a list that was fetched again. The rows have to be served
// before open(), because showing the screen already asks for the list.
class AllTeacher : public teachertest::TeacherFixture {
protected:
    // Opens the screen and waits for its first list.
    AllTeacherViewController *open()
    {
        // Waiting relative to the earlier count lets a test open the screen more than once: after
        // one list request it waits for a total of two, where a fixed 1 would already be met by
        // the old request.
        const int before = server.requestCount(kListPath);
        auto *screen = new AllTeacherViewController();
        show(screen);
        // ASSERT_ needs a function that returns void, so a timeout is recorded here as a failure
        // and the screen is still returned.
        EXPECT_TRUE(waitForRequests(kListPath, before + 1));
        return screen;
    }
    static AllTeacherTableViewCell *row(AllTeacherViewController *screen, int index)
    {
        // Scrolling first gives a row outside the visible part its cell. The cell is looked up
        // again on each call, so no test holds one across a reload; the result is null if the cell
        // is of another class.
        const ui::IndexPath ip = ui::IndexPath::forRow(index, 0);
        screen->tableView()->scrollToRowAtIndexPath(ip, ui::TableView::ScrollPosition::None, false);
        settle();
        return qobject_cast<AllTeacherTableViewCell *>(
            screen->tableView()->cellForRowAtIndexPath(ip));
    }
    void tapStar(AllTeacherViewController *screen, int index)
    {
        // A failed ASSERT_ leaves only this helper; the calling test goes on.
        AllTeacherTableViewCell *cell = row(screen, index);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::test::tap(cell->recommandBtn()));
    }
    void select(AllTeacherViewController *screen, int segment)
    {
        // The index is set before the handler runs, because the handler is passed the control and
        // can then read the new choice from it.
        screen->segmentCtrl()->setSelectedSegmentIndex(segment);
        screen->segmentSelectedChanged(screen->segmentCtrl());
        settle();
    }
    QString topUrl() const
    {
        // If the top screen is not a web page the cast gives null, and the placeholder text makes
        // the failed comparison readable instead of crashing.
        auto *web = qobject_cast<WebPageViewController *>(nav->topViewController());
        // The page adds the screen's figures ("sw", ...) to the address once it loads.
        return web ? QUrl(web->urlPath()).adjusted(QUrl::RemoveQuery).toString()
                   : QStringLiteral("<no web page>");
    }
};

// Each round fills the list exactly to the limit with recommended teachers and adds one who is
// not, then checks that another star is refused while taking one away still works.
TEST_F(AllTeacher, TheLimitComesFromTheOnlineValueAndAFullListRefusesAnotherStar)
{
    struct Case {
        QString value;  // null: missing
        qint64 limit;
    };
    // Missing, zero and negative values all fall back to 5; a positive value such as 7 is taken as
    // it is.
    for (const Case &c : {Case{QString(), 5}, Case{"0", 5}, Case{"-1", 5}, Case{"7", 7}}) {
        SCOPED_TRACE(qPrintable(c.value.isNull() ? QStringLiteral("missing") : c.value));
        // Each round starts from a new fake, so nothing set in the round before carries over.
        analytics = vendor::testing::installFakeAnalytics();
        setLimit(c.value);
        EXPECT_EQ(TeacherRecommendList::recommendMaxCount(), c.limit);
        QList<QByteArray> teachers;
        // Ids 1 to the limit are recommended. With a limit of 5 they fill rows 0 to 4, and teacher
        // 100 lands in row 5, which is why the limit itself serves as the index below.
        for (qint64 id = 1; id <= c.limit; ++id)
            teachers << teacher(id, QStringLiteral("老师%1").arg(id), true);
        teachers << teacher(100, QStringLiteral("新老师"), false);
        serveTeachers(teachers);
        // The counts are totals: without this, the removal of an earlier round would satisfy the
        // wait for one removal and its id would show up among those sent.
        server.clearRequests();
        AllTeacherViewController *screen = open();

        tapStar(screen, int(c.limit));
        settle();
        EXPECT_EQ(
            toastOn(screen->view()), QStringLiteral("最多只能添加%1个推荐老师哦~").arg(c.limit));
        // The screen refuses by itself, before any add request goes out.
        EXPECT_TRUE(sentIds(kAddPath).isEmpty());

        // Only adding is bounded; a full list still accepts a removal.
        tapStar(screen, 0);
        ASSERT_TRUE(waitForRequests(kDelPath, 1));
        EXPECT_EQ(sentIds(kDelPath), QStringList{"1"});
    }
}

TEST_F(AllTeacher, RowsFollowAnAddOrARemovalWithoutANewList)
{
    // The last second of a local day, with 999 milliseconds: the day is that of the whole
    // second, not of a rounded one.
    const QDateTime midnight(QDate(2025, 3, 9), QTime(0, 0));
    // Midnight on 9 March less one second, plus 999 ms, is 2025-03-08 23:59:59.999 in local time.
    // Rounding to the nearest second would reach 9 March and change the label.
    const qint64 createMs = (midnight.toSecsSinceEpoch() - 1) * 1000 + 999;
    QByteArray plain = teacher(2, QStringLiteral("林老师"), false);
    // Swaps the creation time that teacher() writes. If that text were not in the row nothing
    // would be replaced, and the date check below would fail.
    plain.replace("1700000000999", QByteArray::number(createMs));
    serveTeachers({teacher(1, QStringLiteral("周老师"), true), plain});
    AllTeacherViewController *screen = open();
    EXPECT_EQ(row(screen, 1)->addDateLabel()->text(), QStringLiteral("添加日期：2025-03-08"));
    EXPECT_EQ(row(screen, 1)->courseNumLabel()->text(), QStringLiteral("授课：2"));
    EXPECT_EQ(row(screen, 1)->evaluateLabel()->text(), QStringLiteral("评价：6"));
    screenshot(QStringLiteral("teachers_list"));

    // A recommended row differs in three places that must change together: the star's picture, its
    // title colour and the corner image, which is null when the row is not recommended.
    const auto expectRow = [&](int index, bool recommended) {
        AllTeacherTableViewCell *cell = row(screen, index);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->recommandBtn()->currentImage()
            == ui::Image::named(recommended ? AllTeacherTableViewCell::kRecommendedStar
                                            : AllTeacherTableViewCell::kRecommendStar));
        EXPECT_EQ(cell->recommandBtn()->currentTitleColor(),
            recommended ? ui::Color::rgb(252, 126, 35) : ui::Color::rgb(109, 109, 109));
        EXPECT_EQ(cell->leftTopImgView() != nullptr, recommended);
    };
    expectRow(0, true);
    expectRow(1, false);

    // A failed add leaves the mark as it was.
    answerChanges(2001);
    tapStar(screen, 1);
    ASSERT_TRUE(waitForRequests(kAddPath, 1));
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("服务器开小差了"));
    expectRow(1, false);

    answerChanges(0);
    // The same tap as before, now accepted. The failed add was counted too, so the second request
    // is the one to wait for.
    tapStar(screen, 1);
    ASSERT_TRUE(waitForRequests(kAddPath, 2));
    expectRow(1, true);
    tapStar(screen, 0);
    ASSERT_TRUE(waitForRequests(kDelPath, 1));
    expectRow(0, false);
    expectRow(1, true);
    // The failed and the accepted add both carry id 2.
    EXPECT_EQ(sentIds(kAddPath), (QStringList{"2", "2"}));
    EXPECT_EQ(sentIds(kDelPath), QStringList{"1"});
    // Still the single request made by open(): the rows changed from the answers to the add and
    // the removal alone.
    EXPECT_EQ(server.requestCount(kListPath), 1);
}

TEST_F(AllTeacher, PagesOpenByTheWhiteListAndTheInstitutionHosts)
{
    serveTeachers({teacher(4, QStringLiteral("周老师"), false)});
    serveRecommended({recommendRow(31, 4, QStringLiteral("周老师"))});
    pages.teacherEditUrl = QStringLiteral("https://m.orbilo.test/invite");
    // The same teacher is opened from both segments in each round, and both must lead to the same
    // page: the edit page when the flag is set, the plain one otherwise.
    for (const bool whiteListed : {false, true}) {
        SCOPED_TRACE(whiteListed);
        pages.isInWhiteList = whiteListed;
        const QString expected = whiteListed ? QStringLiteral("https://m.orbilo.test/t/4/edit")
                                             : QStringLiteral("https://m.orbilo.test/t/4");
        AllTeacherViewController *screen = open();
        screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath::forRow(0, 0));
        settle();
        EXPECT_EQ(topUrl(), expected);
        nav->popViewController(false);
        settle();

        select(screen, 1);
        RecommendTeacherViewController *embedded = screen->recommandTeacherVC();
        // Requests are not cleared between rounds, so the second round waits for a total of two.
        ASSERT_TRUE(waitForRequests(kRecommendListPath, whiteListed ? 2 : 1));
        // The recommended row carries both 31 and 4; the page that must open is the one of 4.
        embedded->didSelectRowAtIndexPath(embedded->tableView(), ui::IndexPath::forRow(0, 0));
        settle();
        EXPECT_EQ(topUrl(), expected);
        nav->popViewController(false);
        settle();
    }
    auto *screen = qobject_cast<AllTeacherViewController *>(nav->viewControllers().first());
    // The loop ends on the second segment, so the first is chosen again before the invite button
    // is tapped.
    select(screen, 0);
    ASSERT_TRUE(ui::test::tap(screen->inviteButton()));
    settle();
    EXPECT_EQ(topUrl(), QStringLiteral("https://m.orbilo.test/invite"));
    nav->popViewController(false);
    screen->gotoRecommendVC();
    settle();
    // This address is built from the deployment's host rather than served with the list, so the
    // expected value is built from the same source.
    EXPECT_EQ(topUrl(), ZQDeployEnv::sharedInstance()->hostOrgApi() + "/mobileapp/recommend.html");
}

TEST_F(AllTeacher, EachSegmentLoadsItsListAgainWhenChosen)
{
    serveTeachers({teacher(4, QStringLiteral("周老师"), true)});
    serveRecommended({recommendRow(31, 4, QStringLiteral("周老师"))});
    AllTeacherViewController *screen = open();
    EXPECT_EQ(qobject_cast<ZQSegmentedControl *>(screen->navigationItem()->titleView()),
        screen->segmentCtrl());
    // Opening has already loaded the teacher list once, so round 1 expects one recommended request
    // and two list requests, and round 2 expects two and three.
    for (int round = 1; round <= 2; ++round) {
        select(screen, 1);
        ASSERT_TRUE(waitForRequests(kRecommendListPath, round));
        RecommendTeacherViewController *embedded = screen->recommandTeacherVC();
        EXPECT_EQ(embedded->view()->superview(), screen->view());
        EXPECT_EQ(embedded->view()->frame(),
            ui::Rect(0, 0, ui::Screen::size().width(), ui::Screen::size().height() - 64));
        select(screen, 0);
        ASSERT_TRUE(waitForRequests(kListPath, round + 1));
        // The pointer is still used after switching back: the embedded controller has to outlive
        // the switch, with only its view taken off the screen.
        EXPECT_EQ(embedded->view()->superview(), nullptr);
    }
}

TEST_F(AllTeacher, AnEmptyListLaysTheEmptyPageOverTheScreenForGood)
{
    // No teachers are served here, so the first list comes back without rows.
    AllTeacherViewController *screen = open();
    NoDataViewController *empty = screen->emptyDataVC();
    ASSERT_EQ(empty->view()->superview(), screen->view());
    EXPECT_EQ(empty->view()->frame(),
        ui::Rect(0, 0, ui::Screen::size().width(), ui::Screen::size().height() - 64));
    const QString host = QUrl(ZQDeployEnv::sharedInstance()->hostMainStation()).host();
    // An empty host would drop out of both sides of the text comparison below and go unnoticed.
    EXPECT_FALSE(host.isEmpty());
    EXPECT_EQ(empty->text(), QStringLiteral("暂无老师\n马上登录%1\n邀请老师吧").arg(host));
    screenshot(QStringLiteral("teachers_empty"));

    serveTeachers({teacher(4, QStringLiteral("周老师"), false)});
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitForRequests(kListPath, 2));
    EXPECT_EQ(empty->view()->superview(), screen->view());
    // The row count shows that the new list was taken in, so the page above did not stay merely
    // because the answer was still on its way.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
}

TEST_F(AllTeacher, TheQRCardFadesInOnTheWindowAndTheShareCarriesTheHomePage)
{
    serveTeachers({teacher(4, QStringLiteral("周老师"), true)});
    AllTeacherViewController *screen = open();
    ASSERT_TRUE(ui::test::tap(row(screen, 0)->qrcodeBtn()));
    QRCodeView *card = screen->qrcodeView();
    ASSERT_TRUE(card);
    // The card lies on the window rather than in the screen's view, so it covers the navigation
    // bar as well.
    EXPECT_EQ(card->superview(), window.get());
    EXPECT_EQ(card->frame(), ui::Screen::bounds());
    EXPECT_EQ(card->title(), QStringLiteral("周老师"));
    EXPECT_EQ(card->url(), QStringLiteral("https://m.orbilo.test/t/4"));
    EXPECT_EQ(card->bottomTip(), QStringLiteral("扫一扫上面的二维码，查看主页"));
    settle();
    EXPECT_DOUBLE_EQ(card->alpha(), 1);
    screenshot(QStringLiteral("teachers_qrcode"));
    ASSERT_TRUE(ui::test::tap(card));
    settle();
    // Either outcome counts as closed: no card at all, or a card that is no longer in any view.
    EXPECT_FALSE(screen->qrcodeView() && screen->qrcodeView()->superview());

    // The cast succeeds only while the fake is installed as the shared kit; otherwise the test
    // stops before anything is shared.
    auto *kit = dynamic_cast<vendor::testing::FakeShareKit *>(&vendor::ShareKit::shared());
    ASSERT_TRUE(kit);
    ASSERT_TRUE(ui::test::tap(row(screen, 0)->shareBtn()));
    settle();
    ui::View *target = ui::test::findByText(
        ZQShareController::getClientNameWithType(vendor::SharePlatform::WeChatSession));
    ASSERT_TRUE(target);
    ASSERT_TRUE(ui::test::tap(target));
    // The share may reach the kit after the tap has returned, so it is waited for before the last
    // one is read.
    ASSERT_TRUE(testsupport::waitUntil([kit] { return !kit->shares().isEmpty(); }));
    const sys::DictionaryPtr shared
        = kit->shares().last().parameters.contentFor(vendor::SharePlatform::WeChatSession);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->value(vendor::ShareParameters::kTitle).toString(), "Orbilo 周老师");
    EXPECT_EQ(shared->value(vendor::ShareParameters::kText).toString(), "周老师的简介");
    EXPECT_EQ(shared->value(vendor::ShareParameters::kUrl).toString(), "https://m.orbilo.test/t/4");
}

}  // namespace
