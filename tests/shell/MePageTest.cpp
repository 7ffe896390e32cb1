// The 我 tab against a local server: the me page's rows by membership level and app version,
// the taps and what they open, the daily sign-in with its popup on a virtual clock, and the
// customer manager card and feedback screens.
#include "api/APIManager.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQDeployEnv.h"
#include "framework/UIPlaceHolderTextView.h"
#include "framework/ZQAnalyticsHelper.h"
#include "framework/ZQBaseTableViewCell.h"
#include "shell/MeDetailTableViewCell.h"
#include "shell/MeProfileViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ShellTestSupport.h"
#include "shell/SignInSuccessView.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQFeedBackViewController.h"
#include "shell/ZQMyAccountManagerViewController.h"
#include "shell/ZQNavigationController.h"
#include "support/DeployHosts.h"
#include "support/HttpTestServer.h"
#include "sys/Bundle.h"
#include "sys/Json.h"
#include "sys/Singleton.h"
#include "sys/UrlOpener.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Popup.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

using shelltest::ShellFixture;

namespace {

// The number and the site host reach the app as deploy overrides in MePage::SetUp(). Tests can
// therefore tell that a dialled number or an opened address comes from the configuration.
const QString kMePageService = QStringLiteral("4008263677");
const QString kMePageSiteHost = QStringLiteral("sites.orbilo.test");
const QString kMePageAccountPath = QStringLiteral("/service/getAccountData.do");
const QString kMePageSignInPath = QStringLiteral("/app/integral/sign_in.do");
const QString kMePageManagerPath = QStringLiteral("/service/getManaTeacherInfo.do");
const QString kMePageAdvisePath = QStringLiteral("/service/advise.do");

// Wraps a value in the success envelope by serialising it, so nested data and quotes in names need
// no care from the caller.
QByteArray mePageOk(const sys::Value &data)
{
    return sys::Json::serialize(
        sys::Dictionary::create({{"code", 0}, {"msg", "ok"}, {"data", data}}));
}

// The class a screen stands for: its own, or the one a placeholder stands in for.
QString mePageScreenName(ui::ViewController *screen)
{
    if (auto *placeholder = qobject_cast<PlaceholderViewController *>(screen))
        return placeholder->screenClassName();
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

// The address a web page screen was given.
QString mePageWebUrl(ui::ViewController *screen)
{
    auto *page = qobject_cast<WebPageViewController *>(screen);
    if (!page)
        return QString();
    // Without the screen parameters the page adds once it loads.
    QUrl url(page->urlPath());
    QUrlQuery query(url);
    for (const char *own : {"sw", "pw", "net"})
        query.removeAllQueryItems(QString::fromLatin1(own));
    if (query.isEmpty())
        url.setQuery(QString());
    else
        url.setQuery(query);
    return url.toString();
}

// Finds the first button on any window that has this title and isn't hidden itself; null means
// there is none. Tests also use it to ask whether a call prompt is up.
ui::Button *mePageButtonTitled(const QString &title)
{
    for (ui::View *v : ui::test::allViews())
        if (auto *b = dynamic_cast<ui::Button *>(v);
            b && !b->isHidden() && b->currentTitle() == title)
            return b;
    return nullptr;
}

// Runs the me page and the screens it opens against a local server. A test signs in, adjusts
// `accountData` or the routes, calls openPage(), and then uses drain() after anything that sends a
// request. Screen factories, the hot-line source and the host overrides are shared by the whole
// process, so TearDown() puts each of them back.
class MePage : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(server.start());
        // Needs the running server, because only then is its address known.
        testsupport::pointDeployHostsAt(server.url(),
            sys::Dictionary::create({
                {MeProfileViewController::kCustomerServiceNumberKey, kMePageService},
                {MeProfileViewController::kFeedbackQQGroupKey, "512630778"},
                {ZQMyAccountManagerViewController::kSiteHostKey, kMePageSiteHost},
            }),
            QString());
        // With the factories in place a tap pushes the real screen; without one for a class, a
        // placeholder takes its place.
        MeProfileViewController::installScreenFactories();
        analytics = vendor::testing::installFakeAnalytics();
        sys::UrlOpener::shared().reset();
        // The answer is built anew for every request from the shared dictionary. A test can
        // therefore change `accountData` at any time, and the next refresh brings the change.
        server.route("POST", kMePageAccountPath, [this](const testsupport::RecordedRequest &) {
            return testsupport::Reply::json(mePageOk(accountData));
        });
    }
    void TearDown() override
    {
        // Popups are closed while their window still exists.
        for (ui::PopupWindow *popup : ui::PopupWindow::showing())
            popup->close();
        window.reset();
        // A null factory takes back what installScreenFactories() set up, so the next test doesn't
        // get these screens unasked.
        for (const char *name : {"MeProfileViewController", "ZQMyAccountManagerViewController",
                 "ZQFeedBackViewController"})
            ViewControllerManager::setScreenFactory(QString::fromLatin1(name), nullptr);
        // A source left behind would make a later test dial its hot line instead of the fixed
        // number.
        MeProfileViewController::setKefuMobileSource(nullptr);
        DeployConfig::setOverridesForTesting(nullptr);
        ShellFixture::TearDown();
    }

    // Counts since the start of the test or the last clearRequests(). The comparison adds 1 for a
    // match and 0 otherwise.
    int requestsTo(const QString &path) const
    {
        int n = 0;
        for (const testsupport::RecordedRequest &r : server.requests())
            n += r.path == path;
        return n;
    }
    // Waits until nothing is under way on either side: the app's connection queue is empty, and
    // the server has answered or given up on every request it saw. Abandoned requests count as
    // finished, because a request dropped by the app never gets its reply and would hold up the
    // wait. settle() then lets the screens take in the answers.
    void drain()
    {
        testsupport::waitUntil([this] {
            return APIManager::shareInstance()->connectionQueue().empty()
                && server.repliesSent() + server.abandonedCount() >= server.requestCount();
        });
        settle();
    }
    // Runs the animations to their end but doesn't wait out timers, so the sign-in popup is still
    // up afterwards. Tests that need its delay to pass move the clock themselves.
    static void settle()
    {
        testsupport::processEvents();
        ui::test::finishAnimations();
        testsupport::processEvents();
    }
    // The page as the 我 tab shows it, once its first account-data refresh has ended.
    MeProfileViewController *openPage(ui::ViewController *root = nullptr)
    {
        // A test may call this several times; each call replaces the former window, so pages and
        // cells from before must not be used after it.
        window = std::make_unique<ui::Window>();
        // With a root of its own the caller gets null back, since no me page is made then. The
        // manager and feedback tests use that to push their screen on a plain root.
        auto *page = root ? nullptr : new MeProfileViewController;
        nav = new ZQNavigationController(root ? root : page);
        nav->installAsRootOf(window.get());
        window->makeKeyAndVisible();
        ui::test::activate();
        settle();
        // The settle() above may already have let the refresh reach the server, and then the count
        // won't rise any more. The wait therefore also ends when the page is no longer refreshing.
        const int before = requestsTo(kMePageAccountPath);
        if (page) {
            EXPECT_TRUE(testsupport::waitUntil([&] {
                return requestsTo(kMePageAccountPath) > before || !page->meData()->isRefreshing();
            }));
        }
        drain();
        return page;
    }
    // Null when the table has no cell for the row or the cell is of another class.
    ZQBaseTableViewCell *cellAt(MeProfileViewController *page, int section, int row)
    {
        return qobject_cast<ZQBaseTableViewCell *>(
            page->tableView()->cellForRowAtIndexPath(ui::IndexPath{section, row}));
    }
    // The layout comes first, because after a reload the cells have to be back in place before one
    // can be found and tapped. A failed ASSERT leaves only this helper: the test is marked as
    // failed but goes on.
    void tapRow(MeProfileViewController *page, int section, int row)
    {
        page->tableView()->layoutIfNeeded();
        ZQBaseTableViewCell *cell = cellAt(page, section, row);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(ui::test::tap(cell));
        settle();
    }
    // Reports every label in the order of the taps and skips events with other ids. The optional
    // keeps an event without a label apart from one whose label is empty.
    QList<std::optional<QString>> clickLabels() const
    {
        QList<std::optional<QString>> labels;
        for (const auto &event : analytics->events())
            if (event.id == ZQAnalyticsHelper::kClickWoJg)
                labels << event.label;
        return labels;
    }
    // A later call replaces the answer for the taps that follow. With a delay the answer is held
    // back, so a second tap can be made while the first request is still open.
    void routeSignIn(const QByteArray &body, int delayMs = 0)
    {
        testsupport::Reply reply = testsupport::Reply::json(body);
        reply.delayMs = delayMs;
        server.routeReply("POST", kMePageSignInPath, reply);
    }

    testsupport::HttpTestServer server;
    std::unique_ptr<ui::Window> window;
    QPointer<ZQNavigationController> nav;
    vendor::testing::FakeAnalytics *analytics = nullptr;
    // Level 2 makes the customer manager row visible by default. The points are text here, and
    // they are the starting figure for the sign-in tests: 120 now, 121 after a sign-in.
    sys::DictionaryPtr accountData = sys::Dictionary::create({
        {"avatar", ""},
        {"short_name", "晓林艺术培训中心"},
        {"mobile", "13800000001"},
        {"integral", "120"},
        {"home_page", "https://org.example.test/home"},
        {"vipLevel", 2},
    });
};

}  // namespace

TEST_F(MePage, TheCustomerManagerRowFollowsTheMembershipLevel)
{
    // The level is a sys::Value so that it can be nil, which stands for an answer without the
    // field.
    struct Case {
        sys::Value level;
        double height;
    };
    const QList<Case> cases{{qint64(2), 44}, {qint64(3), 44}, {qint64(1), 0}, {sys::Value(), 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(sys::Json::serialize(c.level).toStdString());
        signInMaster(QStringLiteral("晓林"));
        // Changed before openPage(), so that the first answer the page gets already carries the
        // level of this case.
        if (c.level.isNil())
            accountData->remove(QStringLiteral("vipLevel"));
        else
            accountData->set(QStringLiteral("vipLevel"), c.level);
        MeProfileViewController *page = openPage();
        // Makes the table ask for its row heights again now that the level is known.
        page->tableView()->reloadData();
        page->tableView()->layoutIfNeeded();
        EXPECT_EQ(page->tableView()->rectForRowAtIndexPath(ui::IndexPath{2, 1}).height(), c.height);
        // The rows below close up when it is hidden.
        EXPECT_EQ(page->tableView()->rectForRowAtIndexPath(ui::IndexPath{2, 2}).top(),
            page->tableView()->rectForRowAtIndexPath(ui::IndexPath{2, 1}).top() + c.height);
        // A hidden row isn't removed; it only gets height 0. Section 2 keeps its five rows, so the
        // row numbers below it stay the same at every level, and code that goes by the row number
        // can rely on that.
        EXPECT_EQ(page->profiles().size(), 3);
        EXPECT_EQ(page->profiles()[2].size(), 5);
    }
}

TEST_F(MePage, TheRefreshShowsTheCustomerManagerRowOfAMember)
{
    // The rows are laid out before the first answer, when the level is not known yet.
    signInMaster(QStringLiteral("晓林"));
    MeProfileViewController *page = openPage();
    // There is no reloadData() in this test: the page itself has to lay out its rows again when
    // the refresh ends.
    ASSERT_TRUE(testsupport::waitUntil([page] { return !page->meData()->isRefreshing(); }));
    drain();
    page->tableView()->layoutIfNeeded();
    EXPECT_EQ(page->tableView()->rectForRowAtIndexPath(ui::IndexPath{2, 1}).height(), 44);
    ZQBaseTableViewCell *manager = cellAt(page, 2, 1);
    ASSERT_NE(manager, nullptr);
    // The cell is measured as well as the row, since the table could report 44 while the cell
    // still had the zero height of its first layout.
    EXPECT_GT(manager->bounds().height(), 40);
}

TEST_F(MePage, TheNewBadgeShowsOnlyInVersion206AndHidesAgainOnAReusedRow)
{
    // Common reads the version from the bundle's Info list: a resource folder of its own.
    QTemporaryDir resources;
    // The file is closed before the bundle is pointed at its folder, so that the text is on disk
    // when it is read.
    QFile info(resources.filePath(QStringLiteral("Info.plist")));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
               "<key>CFBundleShortVersionString</key><string>2.0.6</string></dict></plist>");
    info.close();
    sys::Bundle::setResourcePath(resources.path());
    // The path is changed first and the instance dropped second; the next shareInstance() then
    // reads the new list. The account belongs to Common as well, so signing in has to wait until
    // after the reset.
    sys::Singleton<Common>::reset();
    ASSERT_EQ(Common::shareInstance()->app_version(), QStringLiteral("2.0.6"));
    signInMaster(QStringLiteral("晓林"));
    MeProfileViewController *page = openPage();
    ZQBaseTableViewCell *manager = cellAt(page, 2, 1);
    ASSERT_NE(manager, nullptr);
    ui::View *badge = manager->contentView()->viewWithTag(MeProfileViewController::kNewBadgeTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(qobject_cast<ui::Label *>(badge)->text(), QStringLiteral("New"));
    // The badge has to start where the title ends or further right, so it never covers the text.
    EXPECT_GE(badge->frame().left(), manager->titleLabel()->frame().right());
    // Other rows of the section never show one, though they share the reuse pool.
    for (int row : {0, 2, 3, 4}) {
        ui::View *other = cellAt(page, 2, row)
                              ->contentView()
                              ->viewWithTag(MeProfileViewController::kNewBadgeTag);
        // A row may lack the badge or carry a hidden one. Both are right, since a reused cell
        // keeps the views it was given.
        EXPECT_TRUE(!other || other->isHidden()) << row;
    }

    // Another version: the same reused row hides the badge it made before.
    sys::Bundle::setResourcePath(QString());
    sys::Singleton<Common>::reset();
    signInMaster(QStringLiteral("晓林"));
    page->tableView()->reloadData();
    page->tableView()->layoutIfNeeded();
    // Row 1 is included this time. It had the badge a moment ago, on the same page and from the
    // same pool, so this is where a badge that is only ever switched on would show.
    for (int row = 0; row < 5; ++row) {
        ui::View *any = cellAt(page, 2, row)
                            ->contentView()
                            ->viewWithTag(MeProfileViewController::kNewBadgeTag);
        EXPECT_TRUE(!any || any->isHidden()) << row;
    }
}

TEST_F(MePage, TheQRPictureStaysOnTheQRRowThroughReloads)
{
    signInMaster(QStringLiteral("晓林"));
    MeProfileViewController *page = openPage();
    // Each account-data answer reloads the table, which hands its rows out again from one pool.
    for (int reload = 0; reload < 3; ++reload) {
        page->tableView()->reloadData();
        page->tableView()->layoutIfNeeded();
        for (int row = 0; row < 5; ++row) {
            ZQBaseTableViewCell *cell = cellAt(page, 2, row);
            ASSERT_NE(cell, nullptr) << row;
            // The picture must be there on row 0 and missing on the other four. Setting it on one
            // row isn't enough: each row has to clear it, or a cell reused from row 0 would take
            // it along.
            EXPECT_EQ(cell->rightImage().isNull(), row != 0)
                << "reload " << reload << " row " << row;
        }
    }
}

TEST_F(MePage, EveryTapReportsItsRowLabelAndOpensItsScreen)
{
    signInMaster(QStringLiteral("晓林"));
    // A day long past leaves the sign-in row open, so tapping it sends a request.
    NSUserDefaultsnuvo::setSignInDay(sys::Value(QStringLiteral("2000-01-01")));
    // The sign-in fails on purpose. A success would put the popup over the page and catch the taps
    // of the following cases.
    routeSignIn(R"({"code": 500, "msg": "稍后再试"})");
    MeProfileViewController *page = openPage();
    // Row heights are those of the last load: the member's row shows after a reload.
    page->tableView()->reloadData();
    struct Case {
        int section;
        int row;
        QString label;
        QString screen;  // empty: nothing is pushed
        QString url;
    };
    const QString base = ZQDeployEnv::sharedInstance()->hostMobileStation();
    // The labels are the row titles as analytics should receive them. Sign-in and customer service
    // have no screen, because they act on the page itself; the schedule opens because the test is
    // signed in as master.
    const QList<Case> cases{
        {0, 0, QStringLiteral("签到"), QString(), QString()},
        {1, 0, QStringLiteral("我的课表"), QStringLiteral("ScheduleViewController"), QString()},
        {1, 1, QStringLiteral("运营大讲堂"), QStringLiteral("WebPageViewController"),
            base + MeProfileViewController::kCollegePath},
        {2, 0, QStringLiteral("二维码"), QStringLiteral("ZQSaveQRCodeViewController"), QString()},
        {2, 1, QStringLiteral("我的客户经理"), QStringLiteral("ZQMyAccountManagerViewController"),
            QString()},
        {2, 2, QStringLiteral("咨询客服"), QString(), QString()},
        {2, 3, QStringLiteral("问题与建议"), QStringLiteral("ZQFeedBackViewController"), QString()},
        {2, 4, QStringLiteral("设置"), QStringLiteral("SettingViewController"), QString()},
    };
    // Grows by one label per tap and is compared as a whole, so a report that is missing, doubled
    // or out of order fails at the row that caused it.
    QList<std::optional<QString>> expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        tapRow(page, c.section, c.row);
        expected << c.label;
        EXPECT_EQ(clickLabels(), expected);
        ui::ViewController *top = nav->topViewController();
        if (c.label == MeProfileViewController::kConsultTitle) {
            // It asks before dialling the fixed number while no hot line is cached.
            EXPECT_NE(ui::test::findByText(kMePageService), nullptr);
            ASSERT_NE(mePageButtonTitled(QStringLiteral("呼叫")), nullptr);
            // Agreeing to the prompt is what opens the address. It is the only one in the whole
            // loop, so the list of opened addresses must hold exactly one entry.
            ASSERT_TRUE(ui::test::tap(mePageButtonTitled(QStringLiteral("呼叫"))));
            settle();
            ASSERT_EQ(sys::UrlOpener::shared().opened().size(), 1);
            EXPECT_EQ(sys::UrlOpener::shared().opened().first().url.toString(),
                QStringLiteral("tel:") + kMePageService);
        }
        if (c.screen.isEmpty()) {
            EXPECT_EQ(top, page);
        } else {
            EXPECT_EQ(mePageScreenName(top), c.screen);
            if (!c.url.isEmpty()) {
                EXPECT_EQ(mePageWebUrl(top), c.url);
            }
            // Back to the page, so that the next row can be tapped.
            nav->popToRootViewController(false);
            settle();
        }
    }
    // The banner opens the home page with the share button and reports "机构主页".
    ASSERT_TRUE(ui::test::tap(page->headView()));
    settle();
    EXPECT_EQ(clickLabels().last(), QStringLiteral("机构主页"));
    EXPECT_EQ(mePageScreenName(nav->topViewController()), QStringLiteral("WebPageViewController"));
    // The address comes from "home_page" in the account data, without the parameters the web page
    // adds.
    EXPECT_EQ(
        mePageWebUrl(nav->topViewController()), QStringLiteral("https://org.example.test/home"));
    auto *home = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->showButtomShareBtn());
    EXPECT_EQ(home->title(), QStringLiteral("机构主页"));
}

TEST_F(MePage, TheHotLineOfTheServiceCardWinsOverTheFixedNumber)
{
    signInMaster(QStringLiteral("晓林"));
    // Stands for a cached hot line. It is set before the page opens, and TearDown() takes it back.
    MeProfileViewController::setKefuMobileSource([] { return QStringLiteral("4001112222"); });
    MeProfileViewController *page = openPage();
    page->toConsult();
    settle();
    EXPECT_NE(ui::test::findByText(QStringLiteral("4001112222")), nullptr);
    // The fixed number must not appear next to the hot line, so this is a choice between the two
    // and not a list.
    EXPECT_EQ(ui::test::findByText(kMePageService), nullptr);
}

TEST_F(MePage, TheScheduleNeedsPermission13ForAnEmployee)
{
    struct Case {
        bool master;
        QList<int> codes;
        bool opens;
    };
    // The master has no codes at all and still gets in, so the code counts only for employees.
    // Among those, 13 opens the schedule and 1, 2 and 23 together don't.
    const QList<Case> cases{{true, {}, true}, {false, {13}, true}, {false, {1, 2, 23}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codes.size());
        if (c.master)
            signInMaster(QStringLiteral("晓林"));
        else
            signInEmployee(QStringLiteral("晓林"), c.codes);
        MeProfileViewController *page = openPage();
        page->toManagerSchedule();
        settle();
        // The two checks belong together: either a screen is pushed and no message shown, or the
        // page stays in front and the message tells why.
        EXPECT_EQ(nav->topViewController() != page, c.opens);
        EXPECT_EQ(
            ui::test::findByText(MeProfileViewController::kNoPermissionText) != nullptr, !c.opens);
    }
}

TEST_F(MePage, TheHeadShowsTheCachedDataAndTheRefreshUpdatesItInPlace)
{
    signInMaster(QStringLiteral("晓林"));
    // No data yet: the default avatar, an empty name and nothing between 获得 and 积分.
    server.routeReply(
        "POST", kMePageAccountPath, testsupport::Reply::json(R"({"code": 500, "msg": "x"})"));
    MeProfileViewController *page = openPage();
    EXPECT_EQ(page->headView()->name(), QString(""));
    EXPECT_FALSE(page->headView()->avatarView()->image().isNull());
    // The text is built around the points, "已获得" + points + "积分", so without data its two halves
    // meet. With 120 points it reads "已获得120积分" further down.
    EXPECT_EQ(cellAt(page, 0, 0)->subTitle(), QStringLiteral("已获得积分"));
    // Without an answer the level is unknown, and the manager row stays closed as it does for an
    // ordinary account.
    EXPECT_EQ(page->tableView()->rectForRowAtIndexPath(ui::IndexPath{2, 1}).height(), 0);

    // The next appearance refreshes: the head and the sign-in row change, the mobile does not.
    server.route("POST", kMePageAccountPath, [this](const testsupport::RecordedRequest &) {
        return testsupport::Reply::json(mePageOk(accountData));
    });
    // Pushing a screen and popping it makes the page appear again, which starts a refresh. This is
    // how the tests in this file cause a second one.
    nav->pushViewController(new PlaceholderViewController(QStringLiteral("X")), false);
    settle();
    nav->popViewController(false);
    settle();
    ASSERT_TRUE(testsupport::waitUntil([page] { return !page->meData()->isRefreshing(); }));
    drain();
    EXPECT_EQ(page->headView()->name(), QStringLiteral("晓林艺术培训中心"));
    // The answer did contain a mobile number. The head's own number stays empty all the same,
    // while name and points change.
    EXPECT_EQ(page->headView()->mobileNumber(), QString(""));
    EXPECT_EQ(cellAt(page, 0, 0)->subTitle(), QStringLiteral("已获得120积分"));
    EXPECT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath("me_page.png")));
}

// Puts the sign-in tests on a fixed evening, so that "today" is 2026-03-09 in each of them and a
// step of two minutes leads into the next day.
class MeSignIn : public MePage {
protected:
    void SetUp() override
    {
        MePage::SetUp();
        // A minute before midnight.
        _clock.reset();
        // The old scope has to be gone already. Assigning alone would build the new scope first
        // and destroy the old one after it, so for a moment two would be alive.
        _clock = std::make_unique<testsupport::VirtualClockScope>(
            testsupport::localTime(2026, 3, 9, 23, 59, 0));
    }
};

TEST_F(MeSignIn, ASignInStoresTheDayCelebratesAndOffersItAgainAfterMidnight)
{
    signInMaster(QStringLiteral("晓林"));
    // The answer gives the new total, not the gain. The page had 120 points, so the popup has to
    // work out 121 - 120 and show "+1积分", while the row shows the total.
    routeSignIn(R"({"code": 0, "msg": "ok", "data": {"integral": "121"}})");
    MeProfileViewController *page = openPage();
    EXPECT_EQ(cellAt(page, 0, 0)->title(), MeProfileViewController::kSignInTitle);

    tapRow(page, 0, 0);
    drain();
    EXPECT_EQ(requestsTo(kMePageSignInPath), 1);
    EXPECT_EQ(NSUserDefaultsnuvo::getSignInDay().toString(""), QStringLiteral("2026-03-09"));
    // Held weakly to see later that the popup has really been deleted and not just hidden.
    QPointer<SignInSuccessView> popup = page->signInPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->numLabel()->attributedText()->text(), QStringLiteral("+1积分"));
    EXPECT_EQ(popup->contentLabel()->text(), QStringLiteral("签到成功获得1积分!"));
    // The overlay lies on the window and not on the page, so it also covers the bars around it.
    EXPECT_EQ(popup->overlay()->superview(), window.get());
    ZQBaseTableViewCell *row = cellAt(page, 0, 0);
    EXPECT_EQ(row->title(), MeProfileViewController::kSignedInTitle);
    EXPECT_EQ(row->subTitle(), QStringLiteral("已获得121积分"));
    // A row that has been signed for today must no longer light up when pressed, although its tap
    // is still reported.
    EXPECT_EQ(row->selectionStyle(), ui::TableViewCell::SelectionStyle::None);
    EXPECT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("me_sign_in_popup.png")));
    // Goes just past the delay after which the popup hides by itself; settle() then ends the fade
    // and lets the deletion run.
    ui::test::advance(SignInSuccessView::kHideDelay + 0.001);
    settle();
    EXPECT_FALSE(popup);

    // Signed today: the tap is still reported, sends nothing and opens nothing.
    tapRow(page, 0, 0);
    drain();
    settle();
    EXPECT_EQ(requestsTo(kMePageSignInPath), 1);
    EXPECT_EQ(clickLabels(),
        (QList<std::optional<QString>>{QStringLiteral("签到"), QStringLiteral("签到")}));
    EXPECT_EQ(nav->viewControllers().size(), 1);

    // After midnight the row offers the sign-in again at the next refresh, not before.
    ui::test::advance(120);
    // The clock stands past midnight now, but time alone doesn't redraw the row; it keeps the
    // state of the last refresh.
    EXPECT_EQ(cellAt(page, 0, 0)->title(), MeProfileViewController::kSignedInTitle);
    nav->pushViewController(new PlaceholderViewController(QStringLiteral("X")), false);
    settle();
    nav->popViewController(false);
    settle();
    // After the page has appeared again, the stored 2026-03-09 no longer matches the current day,
    // and the row goes back to its first title.
    drain();
    EXPECT_EQ(cellAt(page, 0, 0)->title(), MeProfileViewController::kSignInTitle);
}

TEST_F(MeSignIn, ATapOnTheDimHidesThePopupAtOnceAndNoTimerBringsItBack)
{
    signInMaster(QStringLiteral("晓林"));
    // Two quick taps: two requests, each answer celebrated on its own.
    routeSignIn(R"({"code": 0, "data": {"integral": "121"}})", 50);
    MeProfileViewController *page = openPage();
    // The 50 ms delay keeps the first answer away until the second tap is made. Otherwise the
    // first would mark the day as signed and the second tap would send nothing.
    tapRow(page, 0, 0);
    tapRow(page, 0, 0);
    ASSERT_TRUE(testsupport::waitUntil([this] { return requestsTo(kMePageSignInPath) == 2; }));
    drain();
    const QList<SignInSuccessView *> popups = window->findChildren<SignInSuccessView *>();
    ASSERT_EQ(popups.size(), 2);

    int hides = 0;
    // The child added last lies on top and gets the tap. The one below stays up until its own
    // delay has passed.
    QPointer<SignInSuccessView> top = popups.last();
    top->setHideCallback([&hides] { ++hides; });
    // A point on the dimmed area and not on the popup's card.
    ASSERT_TRUE(ui::test::tap(top->overlay(), ui::Point(20, 600)));
    settle();
    EXPECT_FALSE(top);
    EXPECT_EQ(hides, 1);
    // Long enough for the timers of both popups. The lower one goes by itself. The callback was
    // set on the upper one alone, so a count still at 1 shows that its timer didn't hide it a
    // second time.
    ui::test::advance(SignInSuccessView::kHideDelay + 0.5);
    settle();
    EXPECT_TRUE(window->findChildren<SignInSuccessView *>().isEmpty());
    EXPECT_EQ(hides, 1);
}

TEST_F(MeSignIn, AFailureKeepsTheRowAndAnAnswerWithoutPointsLeavesThemEmpty)
{
    signInMaster(QStringLiteral("晓林"));
    routeSignIn(R"({"code": 500, "msg": "签到服务繁忙"})");
    MeProfileViewController *page = openPage();
    tapRow(page, 0, 0);
    drain();
    // The search is limited to the page's view, so the server's message has to appear there and
    // not on some other window.
    EXPECT_NE(ui::test::findByText(QStringLiteral("签到服务繁忙"), page->view()), nullptr);
    // A day stored in spite of the failure would close the row until tomorrow, although nothing
    // was credited.
    EXPECT_TRUE(NSUserDefaultsnuvo::getSignInDay().isNil());
    EXPECT_EQ(cellAt(page, 0, 0)->title(), MeProfileViewController::kSignInTitle);

    // Success without a total: the day still counts as signed, and the points are left empty
    // instead of keeping the old 120.
    routeSignIn(R"({"code": 0, "data": {}})");
    tapRow(page, 0, 0);
    drain();
    EXPECT_EQ(cellAt(page, 0, 0)->title(), MeProfileViewController::kSignedInTitle);
    EXPECT_EQ(cellAt(page, 0, 0)->subTitle(), QStringLiteral("已获得积分"));
}

TEST_F(MeSignIn, EachAccountKeepsItsOwnDay)
{
    // The day lives in the suite of the signed-in type's login name.
    NSUserDefaultsnuvo::setLoginUserName(QStringLiteral("13800000001"));
    NSUserDefaultsnuvo::setEmployeeLoginUserName(QStringLiteral("zhangwei"));
    signInMaster(QStringLiteral("晓林"));
    // The same day as the virtual clock's, so isSignIn() holds for the account that stored it.
    NSUserDefaultsnuvo::setSignInDay(sys::Value(QStringLiteral("2026-03-09")));
    EXPECT_TRUE(MeProfileViewController::isSignIn());
    signInEmployee(QStringLiteral("晓林"), {13});
    EXPECT_FALSE(MeProfileViewController::isSignIn());
    // The day is now stored for a second employee. Going back to the first name has to show him as
    // not signed in, which proves that the name separates the accounts and not just the type.
    NSUserDefaultsnuvo::setEmployeeLoginUserName(QStringLiteral("lisi"));
    NSUserDefaultsnuvo::setSignInDay(sys::Value(QStringLiteral("2026-03-09")));
    NSUserDefaultsnuvo::setEmployeeLoginUserName(QStringLiteral("zhangwei"));
    EXPECT_FALSE(MeProfileViewController::isSignIn());
    signInMaster(QStringLiteral("晓林"));
    // The master's own day has survived the changes of account in between.
    EXPECT_TRUE(MeProfileViewController::isSignIn());
}

TEST_F(MeSignIn, ThePopupShowsOnlyForAtLeastOnePoint)
{
    // The popup needs a key window to show on, and this test opens no page that would bring one.
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    // Zero, a negative number, an empty text and a text that isn't a number all give null and show
    // nothing, so callers have to expect a null popup.
    for (const QString &number :
        {QStringLiteral("0"), QStringLiteral("-2"), QString(""), QStringLiteral("abc")})
        EXPECT_EQ(SignInSuccessView::showViewWith(number, QStringLiteral("签到成功")), nullptr)
            << number.toStdString();
    // The message is the given text with the gain added: "签到成功" and 3 become "签到成功获得3积分!".
    SignInSuccessView *shown
        = SignInSuccessView::showViewWith(QStringLiteral("3"), QStringLiteral("签到成功"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->contentLabel()->text(), QStringLiteral("签到成功获得3积分!"));
    shown->hide();
}

TEST_F(MeSignIn, TheDetailCellsButtonFollowsTheDayAndCallsBackOnlyWhenOpen)
{
    signInMaster(QStringLiteral("晓林"));
    // The cell stands alone, without a table, so its button action is called directly and not
    // through a tap.
    MeDetailTableViewCell cell;
    QList<ui::Button *> calls;
    cell.setSignInCallback([&calls](ui::Button *button) { calls << button; });
    EXPECT_EQ(cell.signInButton()->currentTitle(), MeDetailTableViewCell::kSignInTitle);
    // While loading, the cell drops the press itself, so whoever set the callback doesn't have to
    // guard against a double press.
    cell.setLoadingEnable(true);
    cell.signInButtonAction(cell.signInButton());
    EXPECT_TRUE(calls.isEmpty()) << "not while the spinner runs";
    cell.setLoadingEnable(false);
    cell.signInButtonAction(cell.signInButton());
    EXPECT_EQ(calls, QList<ui::Button *>{cell.signInButton()});

    NSUserDefaultsnuvo::setSignInDay(sys::Value(QStringLiteral("2026-03-09")));
    // Storing the day doesn't touch the button. It takes the new state only when it is refreshed,
    // so a caller has to do that after a sign-in.
    cell.refreshSignInButton();
    EXPECT_EQ(cell.signInButton()->currentTitle(), MeDetailTableViewCell::kSignedInTitle);
    cell.signInButtonAction(cell.signInButton());
    // Still the one call from before: once signed in, the button doesn't call back any more.
    EXPECT_EQ(calls.size(), 1);
}

class MeManager : public MePage {
protected:
    // Opens the manager card on a plain root, so that there is a screen to go back to. Style 0
    // gives the member's card; style 1 adds the mask with the notice for ordinary accounts. The
    // route is set first because the card asks for its data as soon as it is shown.
    ZQMyAccountManagerViewController *openCard(quint64 style, const sys::DictionaryPtr &answer)
    {
        server.routeReply("POST", kMePageManagerPath, testsupport::Reply::json(mePageOk(answer)));
        auto *card = new ZQMyAccountManagerViewController;
        card->setStyle(style);
        openPage(new PlaceholderViewController(QStringLiteral("Root")));
        nav->pushViewController(card, false);
        settle();
        // Waits for exactly one request. A test that opens several cards therefore has to clear
        // the server's list after each, or the count would go past one.
        EXPECT_TRUE(testsupport::waitUntil([this] { return requestsTo(kMePageManagerPath) == 1; }));
        drain();
        return card;
    }
    // Taps the button where it shows; true when something reacted (an alert or a push).
    bool reacts(ui::Button *button)
    {
        const int depth = int(nav->viewControllers().size());
        // The result of the tap is ignored on purpose: a button under the mask can't be reached,
        // and that is a valid outcome here.
        ui::test::tap(button);
        settle();
        const bool alert = mePageButtonTitled(QStringLiteral("呼叫")) != nullptr;
        const bool pushed = int(nav->viewControllers().size()) > depth;
        // Cancelled and not called, so no address is opened. Together with the pop below this
        // restores the screen, and the next button is tried under the same conditions.
        if (alert)
            ui::test::tap(mePageButtonTitled(QStringLiteral("取消")));
        if (pushed)
            nav->popViewController(false);
        settle();
        return alert || pushed;
    }
    // A complete answer. Tests that need a gap build a smaller dictionary of their own.
    sys::DictionaryPtr full = sys::Dictionary::create({
        {"adviser", "周婉清"},
        {"adviserMobile", "13900001234"},
        {"adviserAvatar", ""},
        {"introduction", "您好，我是您的客户经理。"},
    });
};

TEST_F(MeManager, AMemberCardWorksItsThreeButtons)
{
    ZQMyAccountManagerViewController *card = openCard(0, full);
    EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("周婉清"));
    EXPECT_EQ(card->infoLabel()->text(), QStringLiteral("您好，我是您的客户经理。"));
    // No mask on a member's card, so all three buttons can be tapped.
    EXPECT_EQ(card->maskBgView(), nullptr);
    EXPECT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("me_manager_member.png")));

    ASSERT_TRUE(ui::test::tap(card->contactBtn()));
    settle();
    ASSERT_TRUE(ui::test::tap(mePageButtonTitled(QStringLiteral("呼叫"))));
    settle();
    ASSERT_EQ(sys::UrlOpener::shared().opened().size(), 1);
    EXPECT_EQ(sys::UrlOpener::shared().opened().first().url.toString(),
        QStringLiteral("tel://13900001234"));

    struct Case {
        ui::Button *button;
        QString title;
        QString url;
    };
    const QString site = QStringLiteral("https://") + kMePageSiteHost;
    // Both buttons lead to a page on the configured site and differ in path and title. Popping
    // after each brings back the card for the next.
    for (const Case &c : {Case{card->commentBtn(), QStringLiteral("评价客户经理"),
                              site + ZQMyAccountManagerViewController::kEvaluatePath},
             Case{card->shareBtn(), QStringLiteral("推荐客户"),
                 site + ZQMyAccountManagerViewController::kRecommendPath}}) {
        ASSERT_TRUE(ui::test::tap(c.button));
        settle();
        ui::ViewController *top = nav->topViewController();
        EXPECT_EQ(mePageScreenName(top), QStringLiteral("WebPageViewController"));
        EXPECT_EQ(top->title(), c.title);
        EXPECT_EQ(mePageWebUrl(top), c.url);
        nav->popViewController(false);
        settle();
    }
}

TEST_F(MeManager, AnOrdinaryAccountReachesOnlyTheNoticeButtons)
{
    ZQMyAccountManagerViewController *card = openCard(1, full);
    ASSERT_NE(card->maskBgView(), nullptr);
    EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("周婉清"));
    // The notice writes the number with full-width hyphens, so it doesn't match the plain digits
    // of kMePageService. Finding those below therefore means that the call prompt has come up.
    EXPECT_TRUE(card->tipLabel()->text().contains(QStringLiteral("4008－263－677")));
    EXPECT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("me_manager_ordinary.png")));
    // The buttons are still there under the mask, and the adviser's name is filled in as for a
    // member; they just can't be reached.
    for (ui::Button *covered : {card->contactBtn(), card->commentBtn(), card->shareBtn()})
        EXPECT_FALSE(reacts(covered)) << covered->currentTitle().toStdString();

    ASSERT_TRUE(ui::test::tap(card->serviceBtn()));
    settle();
    EXPECT_NE(ui::test::findByText(kMePageService), nullptr);
    ASSERT_TRUE(ui::test::tap(mePageButtonTitled(QStringLiteral("呼叫"))));
    settle();
    ASSERT_EQ(sys::UrlOpener::shared().opened().size(), 1);
    EXPECT_EQ(sys::UrlOpener::shared().opened().first().url.toString(),
        QStringLiteral("tel:") + kMePageService);

    // The second way out of the notice leads to the membership page on the same site.
    ASSERT_TRUE(ui::test::tap(card->vipBtn()));
    settle();
    EXPECT_EQ(mePageWebUrl(nav->topViewController()),
        QStringLiteral("https://") + kMePageSiteHost
            + ZQMyAccountManagerViewController::kVipCenterPath);
    nav->popToRootViewController(false);
    settle();
}

TEST_F(MeManager, MissingAndEmptyFieldsOfTheAnswer)
{
    struct Case {
        sys::DictionaryPtr answer;
        QString name;
        QString introduction;
    };
    // Missing and empty are different things. In the first case the introduction is sent as "" and
    // stays empty, while the missing adviser gets the default name. In the second the name is sent
    // and the missing introduction gets the default text.
    const QList<Case> cases{
        {sys::Dictionary::create({{"introduction", ""}}),
            ZQMyAccountManagerViewController::kDefaultAdviser, QString("")},
        {sys::Dictionary::create({{"adviser", "李明"}}), QStringLiteral("李明"),
            ZQMyAccountManagerViewController::kDefaultIntroduction},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ZQMyAccountManagerViewController *card = openCard(0, c.answer);
        EXPECT_EQ(card->nameLabel()->text(), c.name);
        EXPECT_EQ(card->infoLabel()->text(), c.introduction);
        // No "adviserMobile": "立即联系" does nothing and says nothing.
        EXPECT_FALSE(reacts(card->contactBtn()));
        // openCard() waits for a count of exactly one, so the request of this round has to be
        // forgotten first.
        server.clearRequests();
    }
}

class MeFeedBack : public MePage {
protected:
    // Opens the feedback screen on a plain root and puts the cursor into the text view inside its
    // placeholder box, because typeText() goes to whatever has the focus.
    ZQFeedBackViewController *openFeedBack()
    {
        auto *screen = new ZQFeedBackViewController;
        openPage(new PlaceholderViewController(QStringLiteral("Root")));
        nav->pushViewController(screen, false);
        settle();
        screen->textView()->textView()->becomeFirstResponder();
        settle();
        return screen;
    }
};

TEST_F(MeFeedBack, TheSendButtonFollowsTheTextAndTheBoxKeeps255Characters)
{
    signInMaster(QStringLiteral("晓林"));
    ZQFeedBackViewController *screen = openFeedBack();
    EXPECT_FALSE(screen->sendButton()->isEnabled());
    ui::test::typeText(QStringLiteral("a"));
    settle();
    EXPECT_TRUE(screen->sendButton()->isEnabled());
    // Deleting the only character has to switch the button off again, so it follows each change
    // and not just the first.
    ui::test::pressKey(Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(screen->sendButton()->isEnabled());
    EXPECT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath("me_feedback.png")));

    // The box is empty again at this point, so 300 typed characters leave 255 in it and the last
    // 45 are dropped. The button stays usable at the limit.
    ui::test::typeText(QString(300, QLatin1Char('x')));
    settle();
    EXPECT_EQ(screen->textView()->text().size(), 255);
    EXPECT_TRUE(screen->sendButton()->isEnabled());
}

TEST_F(MeFeedBack, ASuccessEmptiesTheBoxAndAFailureKeepsTheText)
{
    signInMaster(QStringLiteral("晓林"));
    ZQFeedBackViewController *screen = openFeedBack();
    server.routeReply("POST", kMePageAdvisePath,
        testsupport::Reply::json(R"({"code": 500, "msg": "反馈太频繁"})"));
    // Three spaces count as text: they switch the button on and are sent as they are, without
    // trimming.
    ui::test::typeText(QStringLiteral("   "));
    settle();
    ASSERT_TRUE(ui::test::tap(screen->sendButton()));
    drain();
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("content")), QStringLiteral("   "));
    EXPECT_NE(ui::test::findByText(QStringLiteral("反馈太频繁")), nullptr);
    // After a failure the user can send the same text again without retyping it, which the next
    // step does.
    EXPECT_EQ(screen->textView()->text(), QStringLiteral("   "));

    // The bare code is enough for a success; the screen needs neither a message nor data in the
    // answer.
    server.routeReply("POST", kMePageAdvisePath, testsupport::Reply::json(R"({"code": 0})"));
    ASSERT_TRUE(ui::test::tap(screen->sendButton()));
    drain();
    EXPECT_EQ(screen->textView()->text(), QString(""));
    // Emptying the box from code has to switch the button off just as deleting by hand does.
    EXPECT_FALSE(screen->sendButton()->isEnabled());
    EXPECT_NE(ui::test::findByText(ZQFeedBackViewController::kSentText), nullptr);
}
