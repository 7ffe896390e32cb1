// The home screen: its loading in order, the module grid's permission test by row, the red
// dots, the lead message, the failed-audit bar, the review count with the account's own mark,
// where each control leads, the wallet's pay-password check and the pictures of its states.
#include "home/HomeTestSupport.h"

#include "account/QMIMCmdMessageDelegate.h"
#include "api/Common.h"
#include "api/ModelManager.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/RequestLogMasking.h"
#include "api/ZQStudentSourceManager.h"
#include "api/ZQUserAccount.h"
#include "framework/CusAlertView.h"
#include "framework/ZQPopoverView.h"
#include "home/CollCell.h"
#include "home/FocusesCollectionViewCell.h"
#include "home/HomeViewController.h"
#include "home/HomeViewModel.h"
#include "home/MessageCollectionViewCell.h"
#include "home/TeacherCourseCollCell.h"
#include "kit/ZQPayPasswordView.h"
#include "shell/ScanQRViewController.h"
#include "shell/WebPageViewController.h"
#include "support/LogCapture.h"
#include "sys/Bundle.h"
#include "sys/Logger.h"
#include "sys/NotificationCenter.h"
#include "sys/PropertyList.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

namespace {

using namespace hometest;

constexpr int kModules = HomeViewController::kModuleSection;

class HomeScreenTest : public HomeFixture {
protected:
    // The fakes go in after the base fixture is ready and come out before it is torn down.
    void SetUp() override
    {
        HomeFixture::SetUp();
        analytics = vendor::testing::installFakeAnalytics();
        vendor::testing::installFakeShareKit();
    }
    void TearDown() override
    {
        vendor::testing::uninstallFakes();
        HomeFixture::TearDown();
    }
    // The item is scrolled into view and the layout settled before the cell is asked for, so items
    // beyond the visible part can be reached too.
    ui::CollectionViewCell *cellAt(int section, int item)
    {
        ui::CollectionView *grid = home->collectionView();
        const ui::IndexPath ip = ui::IndexPath::forItem(item, section);
        grid->scrollToItemAtIndexPath(ip, ui::CollectionView::ScrollPosition::None, false);
        settle();
        return grid->cellForItemAtIndexPath(ip);
    }
    // The cast gives null when the cell is missing or of another class.
    CollCell *module(int item) { return qobject_cast<CollCell *>(cellAt(kModules, item)); }
    // Calls the controller's selection handler directly instead of simulating a touch. The cell is
    // fetched only for its side effect, scrolling the item into view.
    void select(int section, int item)
    {
        cellAt(section, item);
        home->didSelectItemAtIndexPath(
            home->collectionView(), ui::IndexPath::forItem(item, section));
        settle();
    }

    vendor::testing::FakeAnalytics *analytics = nullptr;
};

TEST_F(HomeScreenTest, LoadsInOrderAndFillsTheCourseSettings)
{
    openHome();
    EXPECT_EQ(home->title(), "晓林艺术");
    EXPECT_EQ(server.requestCount(kBannerPath), 1);
    EXPECT_EQ(server.requestCount(kSharePath), 1);
    EXPECT_EQ(paramOf(*lastTo(kSharePath), "share_type"), "6");
    EXPECT_EQ(paramOf(*lastTo(kBannerPath), "ad_pos"), "124");
    // The course settings arrive in a reply of their own, so they are waited for; on a timeout the
    // paths requested so far are printed.
    EXPECT_TRUE(until([] {
        return ModelManager::defaultManager().teacherCourseInfoModel()->isInWhiteList;
    })) << qPrintable(requestPaths());
    EXPECT_EQ(ModelManager::defaultManager().teacherCourseInfoModel()->courseEditUrl, "https://c");
    // Section 1 holds the figures; item 1 shows the new orders.
    auto *figure = qobject_cast<TeacherCourseCollCell *>(cellAt(1, 1));
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->numLabel()->text(), "6");
    EXPECT_EQ(figure->title()->text(), "新增订单");

    // Each appearance asks for the figures again; the banners and share data only once.
    const int figures = server.requestCount(kDataPath);
    // Pushing a plain screen and coming back makes the home screen appear a second time. That must
    // add exactly one figures request and leave the other two counts at 1.
    nav->pushViewController(new ui::ViewController, false);
    settle();
    backHome();
    EXPECT_TRUE(until([&] { return server.requestCount(kDataPath) == figures + 1; }));
    EXPECT_EQ(server.requestCount(kBannerPath), 1);
    EXPECT_EQ(server.requestCount(kSharePath), 1);
}

TEST_F(HomeScreenTest, ModulesFollowThePermissionCodesOfTheirRows)
{
    // The test needs a changed module table, so it edits the app's own Home.plist, writes the
    // result to a temporary folder and lets the bundle read from there.
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    const sys::ArrayPtr profile
        = sys::PropertyList::readFile(sys::Bundle::pathForResource("Home", "plist")).array();
    ASSERT_TRUE(profile);
    // The last module's row loses its code: open to everyone.
    sys::ArrayPtr modules = profile->at(4).array();
    // The rows are shared with the profile, not copied, so removing the key here also changes what
    // is written to the file below.
    modules->at(5).dictionary()->remove(QStringLiteral("auth"));
    ASSERT_TRUE(
        sys::PropertyList::writeFile(resources.filePath("Home.plist"), sys::Value(profile)));
    // The path has to be switched before the screen opens, because the screen takes its rows from
    // this file. It is set back right after opening, so later lookups no longer go to the
    // temporary folder.
    sys::Bundle::setResourcePath(resources.path());
    signInAsEmployee({2, 3});
    openHome();
    sys::Bundle::setResourcePath(QString());

    // With the codes 2 and 3 only modules 1 and 2 open; module 5 opens because its row has no code
    // left. The rest are greyed and use the picture whose name ends in "_forbid".
    const struct {
        int item;
        bool enabled;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, false}, {5, true}};
    for (const auto &c : cases) {
        CollCell *cell = module(c.item);
        ASSERT_TRUE(cell) << c.item;
        EXPECT_EQ(cell->isEnable(), c.enabled) << c.item;
        EXPECT_EQ(cell->imageName().endsWith(QLatin1String("_forbid")), !c.enabled) << c.item;
    }
    // A refused module shows the message, pushes no screen and records no analytics event. The
    // events are checked before the permitted tap, which does record one.
    select(kModules, 0);
    EXPECT_EQ(toastOn(home->view()), HomeViewController::kNoPermission);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_TRUE(analytics->events().isEmpty());
    select(kModules, 1);
    EXPECT_EQ(topScreenClass(), "CourseTableViewController");
    ASSERT_FALSE(analytics->events().isEmpty());
    EXPECT_EQ(analytics->events().last().label.value_or(QString()), "课程管理");
    backHome();
    select(kModules, 5);
    // Without "auth" the wallet row is open: it asks for the pay password.
    ASSERT_TRUE(until([&] { return home->passwordAlert(); }));
    // The alert is closed without animation so that it does not remain on screen when the test
    // ends.
    home->passwordAlert()->dismissWithAnimation(false);
    settle();
}

// The review count and the order notice light their modules' dots whether the account may
// open them or not: a greyed 机构管理 carries its dot too.
TEST_F(HomeScreenTest, TheDotsFollowTheirModulesCaptionsGreyedOrNot)
{
    server.routeReply("POST", kCommentPath,
        testsupport::Reply::json(okAnswer(R"({"count": 2, "pre_time": ""})")));
    signInAsEmployee({2, 3});
    openHome();
    // The review count comes from the server and needs waiting for, whereas the order notice is
    // posted locally and only has to settle.
    ASSERT_TRUE(until([&] { return home->hasComment(); }));
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(QMIMCmdMessageDelegate::kShowHomeOrderBadgeNoti));
    settle();
    ASSERT_TRUE(module(0) && module(2));
    EXPECT_FALSE(module(0)->isEnable());
    EXPECT_TRUE(module(0)->imageViewTip()) << "机构管理, greyed";
    EXPECT_TRUE(module(2)->isEnable());
    EXPECT_TRUE(module(2)->imageViewTip()) << "订单管理, open to the employee";
    screenshot(QStringLiteral("home_employee_review_dot"));
}

TEST_F(HomeScreenTest, AMasterOpensEveryModuleByRow)
{
    openHome();
    // Listed in the order of the module rows. The sixth module, the wallet, is left out because it
    // asks for the pay password before it opens anything; the wallet tests cover it.
    const char *screens[] = {"HomePageManagerViewController", "CourseTableViewController",
        "OrderViewController", "SignUpAndChargeVC", "ZQDataSummaryViewController"};
    for (int item = 0; item < 5; ++item) {
        select(kModules, item);
        EXPECT_EQ(topScreenClass(), screens[item]) << item;
        backHome();
    }
    select(1, 0);
    EXPECT_EQ(topScreenClass(), "VisitorListViewController");
    backHome();
    select(1, 2);
    EXPECT_EQ(topScreenClass(), "OrderViewController");
    backHome();
    // The audit bar's handler is called directly, so this step does not depend on the bar being
    // visible.
    home->statusViewPressed();
    settle();
    EXPECT_EQ(topScreenClass(), "CertificateOrganizationViewController");
    backHome();
    home->navHomepageAction(nullptr);
    settle();
    auto *page = qobject_cast<WebPageViewController *>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "机构主页");
    backHome();
}

TEST_F(HomeScreenTest, RedDotsLeadMessageBarAndReviewCount)
{
    // The stored mark must be in place before the screen opens, since the first review request
    // already sends it as "pre_time".
    NSUserDefaultsnuvo::setPreTime(QStringLiteral("2026-11-05 10:02"));
    server.routeReply("POST", kCommentPath,
        testsupport::Reply::json(okAnswer(R"({"count": 2, "pre_time": "2026-11-05 10:02"})")));
    answerFigures(R"("auditStatus": 2, "broadcast": [{"content": "平台公告", "url": "ftp://x"}])");
    openHome();
    EXPECT_EQ(paramOf(*lastTo(kCommentPath), "pre_time"), "2026-11-05 10:02");
    ASSERT_TRUE(until([&] { return home->hasComment(); }));
    EXPECT_EQ(home->commentCount(), 2);
    EXPECT_TRUE(module(0)->imageViewTip());

    // The bar shows for a failed audit and moves the grid down by its height.
    ASSERT_TRUE(home->statusView());
    EXPECT_FALSE(home->statusView()->isHidden());
    // The grid's top inset equals the bar's height, so the bar covers none of the cells.
    EXPECT_EQ(home->collectionView()->contentInset().top, HomeViewController::kStatusHeight);

    // One order notification shows the dot; a second reloads nothing.
    auto &center = sys::NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(QMIMCmdMessageDelegate::kShowHomeOrderBadgeNoti));
    settle();
    // A QPointer turns null when its view is destroyed. Comparing it with the dot after the second
    // notification shows that the cell was not filled again, which would have replaced the dot.
    QPointer<ui::View> dot = module(2)->imageViewTip();
    ASSERT_TRUE(dot);
    center.post(QString::fromLatin1(QMIMCmdMessageDelegate::kShowHomeOrderBadgeNoti));
    settle();
    EXPECT_EQ(module(2)->imageViewTip(), dot.data());

    // Three new leads show the message; none collapses it.
    ZQStudentSourceManager::shareInstance()->setStundetSourceNum(3);
    // The notification is posted without a count; the count was stored in the manager first, and
    // the screen reads it from there.
    center.post(ZQStudentSourceManager::kStundetSourceNumChangedNotification);
    settle();
    auto *lead = qobject_cast<MessageCollectionViewCell *>(cellAt(2, 0));
    ASSERT_TRUE(lead);
    EXPECT_EQ(lead->message(), "收到3个新生源");
    // A count of 3 gives the message row its full height of 50.
    EXPECT_EQ(
        home->collectionView()->frameForItemAtIndexPath(ui::IndexPath::forItem(0, 2)).height(), 50);
    ASSERT_TRUE(qobject_cast<FocusesCollectionViewCell *>(cellAt(3, 0)));
    screenshot(QStringLiteral("home_master_bar_leads_ticker"));

    // A broadcast without http:// or https:// opens nothing.
    auto *ticker = qobject_cast<FocusesCollectionViewCell *>(cellAt(3, 0));
    ticker->clickTabAction();
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);

    // Tapping the lead message zeroes the stored count.
    lead->messageBtnAction();
    settle();
    // The count is kept in the manager and in the user defaults, and both must be zeroed, or the
    // message could come back from the stored value.
    EXPECT_EQ(ZQStudentSourceManager::shareInstance()->stundetSourceNum(), 0);
    EXPECT_EQ(NSUserDefaultsnuvo::getStundetSourceNum(), 0);
    // The row does not vanish entirely: for a count of 0 its height is 0.1, hence the comparison
    // with 1.
    EXPECT_LT(
        home->collectionView()->frameForItemAtIndexPath(ui::IndexPath::forItem(0, 2)).height(), 1);

    // Opening the order module takes its dot away at once; the hub clears the review dot.
    select(kModules, 2);
    // Selecting a module clears its own flag without waiting for an answer from the server.
    EXPECT_FALSE(home->hasOrder());
    backHome();
    select(kModules, 0);
    EXPECT_FALSE(home->hasComment());
    backHome();

    // A count of 0 removes the dot; another audit state hides the bar.
    server.routeReply("POST", kCommentPath,
        testsupport::Reply::json(okAnswer(R"({"count": 0, "pre_time": "2026-11-06 08:00"})")));
    // Opening the hub has just cleared the flag, so it is set again by hand. Otherwise the wait
    // below would succeed at once, before the answer with count 0 had been handled.
    home->setHasComment(true);
    center.post(QString::fromLatin1(QMIMCmdMessageDelegate::kStudentCommentChangedNoti));
    ASSERT_TRUE(until([&] { return !home->hasComment(); }));
    EXPECT_FALSE(module(0)->imageViewTip());
    // The time in the answer replaces the stored mark and goes out with the next review request.
    EXPECT_EQ(NSUserDefaultsnuvo::getPreTime(), "2026-11-06 08:00");
    // Only the failed state, 2, shows the bar in this test; with 1 it is hidden and the grid's
    // inset returns to 0.
    answerFigures(R"("auditStatus": 1)");
    home->updateFrequencyData();
    ASSERT_TRUE(until([&] { return home->statusView()->isHidden(); }));
    EXPECT_EQ(home->collectionView()->contentInset().top, 0);
}

TEST_F(HomeScreenTest, TheReviewMarkIsTheSignedInAccountsOwn)
{
    NSUserDefaultsnuvo::setLoginUserName(QStringLiteral("13800000001"));
    // The mark is saved before the employee signs in, so it belongs to the first account.
    NSUserDefaultsnuvo::setPreTime(QStringLiteral("2026-11-05 10:02"));
    NSUserDefaultsnuvo::setEmployeeLoginUserName(QStringLiteral("100000002#01"));
    signInAsEmployee({1, 2, 3});
    openHome();
    const testsupport::RecordedRequest *request = lastTo(kCommentPath);
    ASSERT_TRUE(request);
    // The employee has no mark yet, so the parameter must be absent; the other account's time must
    // not be sent in its place.
    EXPECT_TRUE(paramOf(*request, "pre_time").isNull());
}

TEST_F(HomeScreenTest, WalletAsksForThePayPasswordFirst)
{
    openHome();
    // Refused: the alert closes, the reason shows and the wallet stays closed.
    server.routeReply("POST", kPasswordPath,
        testsupport::Reply::json(failAnswer(400, QStringLiteral("支付密码错误"))));
    select(kModules, 5);
    ASSERT_TRUE(home->passwordAlert());
    screenshot(QStringLiteral("home_pay_password_alert"));
    // The password view goes away with its alert, so it is held by a QPointer, which then reads as
    // null instead of dangling.
    QPointer<ZQPayPasswordView> password
        = ui::test::findByClass<ZQPayPasswordView>(home->passwordAlert()->view());
    ASSERT_TRUE(password);
    // The digits are put in the field and the completion is called by hand, which spares the test
    // simulated key presses.
    password->textField()->setText(QStringLiteral("123456"));
    password->completeHandle()(QStringLiteral("123456"));
    ASSERT_TRUE(until([&] { return toastOn(home->view()) == "支付密码错误"; }));
    EXPECT_EQ(paramOf(*lastTo(kPasswordPath), "password"), "123456");
    EXPECT_EQ(nav->viewControllers().size(), 1);
    // The alert counts as closed whether the controller has already dropped it or still holds it
    // hidden.
    EXPECT_TRUE(
        until([&] { return !home->passwordAlert() || !home->passwordAlert()->isVisible(); }));
    // Waiting for the message to fade keeps the refused attempt from running into the accepted
    // one.
    EXPECT_TRUE(until([&] { return toastOn(home->view()).isEmpty(); }));

    // Accepted: the wallet opens once the alert is gone; the typed digits are cleared and never
    // reach the log.
    auto capture = std::make_shared<testsupport::LogCapture>();
    // The log is captured from before the alert opens until the wallet is on screen, so the
    // password request falls within it. These digits differ from the refused ones, which keeps the
    // search unambiguous.
    sys::Logger::shared().addSink(capture);
    server.routeReply("POST", kPasswordPath, testsupport::Reply::json(okAnswer("{}")));
    select(kModules, 5);
    ASSERT_TRUE(until([&] { return home->passwordAlert() && home->passwordAlert()->isVisible(); }));
    password = ui::test::findByClass<ZQPayPasswordView>(home->passwordAlert()->view());
    ASSERT_TRUE(password);
    password->textField()->setText(QStringLiteral("135790"));
    password->completeHandle()(QStringLiteral("135790"));
    ASSERT_TRUE(until([&] { return topScreenClass() == "WalletManageViewController"; }));
    // The view may be gone already; if it still exists, its field must be empty.
    EXPECT_TRUE(!password || password->textField()->text().isEmpty());
    // Lines still waiting must reach the capture before it is removed, or the search below could
    // miss them.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(capture);
    for (const QString &line : capture->lines())
        EXPECT_FALSE(line.contains(QLatin1String("135790"))) << qPrintable(line);
    // The masking is also checked directly, so the test does not pass merely because the request
    // was never logged.
    EXPECT_FALSE(RequestLogMasking::maskedParameters(
        sys::Value(sys::Dictionary::create({{"password", "135790"}})))
                     .contains(QLatin1String("135790")));
}

TEST_F(HomeScreenTest, WithoutAPayPasswordItAsksToSetOne)
{
    // The answer is set before the screen opens, because the first load of the figures decides
    // which alert the wallet row shows.
    answerFigures(R"("havePwd": false)");
    openHome();
    select(kModules, 5);
    ASSERT_TRUE(until([] { return !ui::AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(
        ui::AlertView::visibleAlerts().last()->title(), HomeViewController::kSetPasswordTitle);
    EXPECT_FALSE(home->passwordAlert());
    // Button 0 closes the question and leads nowhere: the home screen remains the only one on the
    // stack.
    ui::AlertView::visibleAlerts().last()->dismissWithClickedButtonIndex(0, false);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST_F(HomeScreenTest, PlusMenuSharesAndScans)
{
    openHome();
    screenshot(QStringLiteral("home_master"));
    home->navAddAction(nullptr);
    settle();
    ASSERT_TRUE(home->popView());
    EXPECT_EQ(home->popView()->menuTitles(), QStringList({"推广主页", "扫一扫"}));
    screenshot(QStringLiteral("home_plus_menu"));
    ui::View *scan = ui::test::findByText(QStringLiteral("扫一扫"));
    ASSERT_TRUE(scan);
    ASSERT_TRUE(ui::test::tap(scan));
    // The scanner is not expected at once after the tap, so the test waits until it is the top
    // screen.
    ASSERT_TRUE(until([&] { return qobject_cast<ScanQRViewController *>(top()); }));
    ASSERT_FALSE(analytics->events().isEmpty());
    // The identifier names the plus menu and the label tells which of its entries was chosen.
    EXPECT_EQ(analytics->events().last().id, "sy_jiahao_click");
    EXPECT_EQ(analytics->events().last().label.value_or(QString()), "扫一扫");
    backHome();
}

TEST_F(HomeScreenTest, AnEmployeeSeesTheForbiddenModules)
{
    signInAsEmployee({1, 2, 3, 4, 5, 23});
    openHome();
    // None of the codes given opens the first module or the wallet, so both are greyed although
    // the employee holds six codes.
    EXPECT_FALSE(module(0)->isEnable());
    EXPECT_FALSE(module(5)->isEnable());
    // Banners need code 7.
    home->bannerView(home->bannerView(), home->bannerView()->data().value(0));
    EXPECT_EQ(toastOn(home->view()), HomeViewController::kNoPermission);
    screenshot(QStringLiteral("home_employee"));
}

}  // namespace
