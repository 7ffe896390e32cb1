// The institution-management screen: its menu, the audit text, where each row and bar button
// leads for each certification state, the teachers row's permission and the account row's
// refresh from the cache.
#include "api/Common.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "institution/CertificateOrganizationViewController.h"
#include "institution/CertificationInstitutionViewController.h"
#include "institution/HomePageManagerCell.h"
#include "institution/HomePageManagerViewController.h"
#include "institution/InstitutionSetup.h"
#include "institution/InstitutionTestSupport.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ShareHelper.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQNavigationController.h"
#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Popup.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QPointer>

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;

const QString kIdInfoPath = QStringLiteral("/app/orgInfo/getIdInfo.do");
const QString kAccountDataPath = QStringLiteral("/service/getAccountData.do");

// Adds to the base fixture a hub on the window, fake vendor services and default answers for the
// account and the certification. A test changes an answer first and then makes the hub ask, by
// opening it, returning to it or posting a notification.
class ManagementHubTest : public InstitutionFixture {
protected:
    void SetUp() override
    {
        InstitutionFixture::SetUp();
        analytics = vendor::testing::installFakeAnalytics();
        vendor::testing::installFakeShareKit();
        InstitutionSetup::install();
        server.routeReply("POST", kAccountDataPath,
            testsupport::Reply::json(okAnswer(R"({"short_name": "晓林艺术",
                "avatar": ")"
                + server.url("/logo.png").toString().toUtf8()
                + R"(", "home_page": "https://m.orbilo.test/org/1"})")));
        // Status 3 is the default and shows as 未认证, which
        // TheAccountRowComesFromTheCacheAfterAFailedRefresh relies on.
        answerAuditStatus("3");
    }
    void TearDown() override
    {
        for (ui::PopupWindow *popup : ui::PopupWindow::showing())
            popup->close();
        vendor::testing::uninstallFakes();
        InstitutionFixture::TearDown();
    }
    void answerAuditStatus(const QByteArray &status)
    {
        // An empty status leaves the field out altogether instead of sending an empty value,
        // because a missing field is a case of its own. For "3" the data is {"orgType": 2,
        // "auditStatus": 3}, with the status as a number and not a string.
        const QByteArray data = status.isEmpty()
            ? QByteArray(R"({"orgType": 2})")
            : R"({"orgType": 2, "auditStatus": )" + status + "}";
        server.routeReply("POST", kIdInfoPath, testsupport::Reply::json(okAnswer(data)));
    }
    // Opens the hub as the home grid does and waits until the certification answer is in and
    // its spinner gone (the server counting the request is not yet the hub having the answer).
    HomePageManagerViewController *openHub(const sys::DictionaryPtr &share = nullptr)
    {
        ViewControllerManager::ScreenArguments arguments;
        arguments.options = share;
        hub = qobject_cast<HomePageManagerViewController *>(ViewControllerManager::makeScreen(
            QStringLiteral("HomePageManagerViewController"), arguments));
        EXPECT_TRUE(hub);
        if (!hub)
            return nullptr;
        nav = new ZQNavigationController(hub);
        nav->installAsRootOf(window.get());
        // The server goes on counting through a whole test, so a loop that opens several hubs must
        // wait for one request more than now and not for the first.
        const int before = server.requestCount(kIdInfoPath);
        // The count only shows that the request arrived. `answered` adds that no request is queued
        // or running, and the refresh flag that the hub's meData has finished its update too.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return server.requestCount(kIdInfoPath) > before && answered()
                && !hub->meData()->isRefreshing();
        }));
        settle();
        return hub;
    }
    // The class of the screen on top: the placeholder's for a screen not built yet.
    QString topScreenClass() const
    {
        ui::ViewController *top = nav->topViewController();
        if (auto *placeholder = qobject_cast<PlaceholderViewController *>(top))
            return placeholder->screenClassName();
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }
    // Back on the hub, once its certification request (under a spinner) is answered.
    void backToHub()
    {
        // Taken before the pop, since the hub asks again as soon as it reappears.
        const int before = server.requestCount(kIdInfoPath);
        nav->popToRootViewController(false);
        // An empty overlay text is part of the wait: the hub's spinner, or a message left from a
        // tap, must be gone before the next step reads the screen.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return server.requestCount(kIdInfoPath) > before && answered()
                && toastOn(hub->view()).isEmpty() && !hub->meData()->isRefreshing();
        }));
        settle();
    }
    QString certificationInfo() const
    {
        // Section 1, row 0 is the certification row, the same one the state test selects. Its text
        // is empty until an answer has reached it, so a first read may need a wait.
        return hub->dataArr()[1][0]->value(HomePageManagerCell::kInfoKey).toString();
    }

    QPointer<HomePageManagerViewController> hub;
    ui::NavigationController *nav = nullptr;
    vendor::testing::FakeAnalytics *analytics = nullptr;
};

// Runs one hub per status through to the screen its certification row opens. Statuses 0 and 1 lead
// to the institution page, 2 and 4 to the form; an answer without a status is expected to behave
// like 0. The form's type is 2 for both of its rows while its status differs, so the two values
// are checked apart.
TEST_F(ManagementHubTest, EachCertificationStateGivesItsTextAndScreen)
{
    const struct {
        QByteArray answer;  // empty: the answer has none
        const char *text;
        const char *screen;
        qint64 type;
        qint64 status;
    } cases[] = {
        {"0", "认证中", "CertificationInstitutionViewController", 0, 0},
        {"1", "已认证", "CertificationInstitutionViewController", 1, 1},
        {"2", "认证失败", "CertificateOrganizationViewController", 2, 2},
        {"4", "未认证", "CertificateOrganizationViewController", 2, 4},
        {"", "认证中", "CertificationInstitutionViewController", 0, 0},
    };
    for (const auto &c : cases) {
        answerAuditStatus(c.answer);
        openHub();
        ASSERT_TRUE(hub);
        // The row takes its text when the answer reaches the screen, after the spinner stops.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !certificationInfo().isEmpty(); }));
        EXPECT_EQ(certificationInfo(), QString::fromUtf8(c.text)) << c.answer.constData();
        hub->didSelectRowAtIndexPath(hub->tableView(), ui::IndexPath::forRow(0, 1));
        settle();
        EXPECT_EQ(topScreenClass(), QString::fromLatin1(c.screen)) << c.answer.constData();
        if (auto *page
            = qobject_cast<CertificationInstitutionViewController *>(nav->topViewController())) {
            // This page has only a type to check: 0 while in review, 1 once certified. The case
            // ends here, because the wait below belongs to the form.
            EXPECT_EQ(page->type(), c.type) << c.answer.constData();
            window->setRootViewController(nullptr);
            settle();
            continue;
        }
        auto *form
            = qobject_cast<CertificateOrganizationViewController *>(nav->topViewController());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->type(), quint64(c.type)) << c.answer.constData();
        EXPECT_EQ(form->status(), quint64(c.status)) << c.answer.constData();
        // Its own load of the same answer ends before the next hub counts its requests.
        EXPECT_TRUE(testsupport::waitUntil([form] { return !form->resultDic().isNil(); }));
        window->setRootViewController(nullptr);
        settle();
    }
}

// The platform decides the certification while the hub may stay on screen: back in the app,
// the hub shows the new state without being left first.
TEST_F(ManagementHubTest, ComingBackToTheAppShowsTheCertificationAsDecidedMeanwhile)
{
    answerAuditStatus("0");
    openHub();
    ASSERT_TRUE(hub);
    ASSERT_TRUE(testsupport::waitUntil([&] { return certificationInfo() == "认证中"; }));
    answerAuditStatus("2");
    const int before = server.requestCount(kIdInfoPath);
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(ui::Application::kDidBecomeActiveNotification), nullptr);
    EXPECT_TRUE(testsupport::waitUntil([&] { return certificationInfo() == "认证失败"; }))
        << qPrintable(certificationInfo());
    EXPECT_EQ(server.requestCount(kIdInfoPath), before + 1);
    // Under another screen it waits for its own appearance.
    nav->pushViewController(new ui::ViewController(), false);
    settle();
    // The baseline is read after the push has settled; equality below then shows that a covered
    // hub ignores the notification.
    const int covered = server.requestCount(kIdInfoPath);
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(ui::Application::kDidBecomeActiveNotification), nullptr);
    settle();
    EXPECT_EQ(server.requestCount(kIdInfoPath), covered);
    backToHub();
}

// The platform's word over IM (the command handler's notifications): a decided certification
// is asked for again while the hub is on top, and a new review marks the review row with the
// dot that 首页's mark of 机构管理 leads to, until the review list has moved the mark on.
TEST_F(ManagementHubTest, ThePlatformsWordChangesTheCertificationAndMarksTheReviewRow)
{
    const QString commentPath = QStringLiteral("/service/getCommentNum.do");
    // Each call replaces the route's answer, so the next request for the review count sees the new
    // number: 0 leaves the row plain, 2 marks it.
    const auto answerReviews = [this, &commentPath](int count) {
        server.routeReply("POST", commentPath,
            testsupport::Reply::json(
                okAnswer(QStringLiteral(R"({"count": %1, "pre_time": ""})").arg(count).toUtf8())));
    };
    // Row 2 of section 1 is the review row. A null cell counts as not marked, so a wait for the
    // mark also needs the table to have a cell for that row.
    const auto reviewRowMarked = [this] {
        auto *cell = qobject_cast<HomePageManagerCell *>(
            hub->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 1)));
        return cell && cell->showsRedPoint();
    };
    // Walks the rows of all three sections, so a total of 1 together with reviewRowMarked shows
    // that no other row with a cell has the dot. Rows for which the table gives no cell add
    // nothing.
    const auto markedRows = [this] {
        int marked = 0;
        for (int section = 0; section < 3; ++section) {
            for (int row = 0; row < hub->dataArr()[section].size(); ++row) {
                auto *cell = qobject_cast<HomePageManagerCell *>(
                    hub->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section)));
                marked += cell && cell->showsRedPoint() ? 1 : 0;
            }
        }
        return marked;
    };
    answerReviews(0);
    answerAuditStatus("0");
    openHub();
    ASSERT_TRUE(hub);
    // openHub watches the certification path only; the review count is a request of its own and
    // needs its own wait before the unmarked state means anything.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(commentPath) > 0; }));
    settle();
    EXPECT_FALSE(reviewRowMarked());

    answerReviews(2);
    sys::NotificationCenter::defaultCenter().post(QStringLiteral("ZQStudentCommentChangedNoti"));
    EXPECT_TRUE(testsupport::waitUntil(reviewRowMarked));
    EXPECT_EQ(markedRows(), 1) << "only the review row";
    EXPECT_TRUE(ui::test::savePng(
        window.get(), testsupport::screenshotPath("management_hub_review_mark.png")));

    answerAuditStatus("1");
    const int before = server.requestCount(kIdInfoPath);
    sys::NotificationCenter::defaultCenter().post(QStringLiteral("ZQCertificateChangedNoti"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return certificationInfo() == "已认证"; }))
        << qPrintable(certificationInfo());
    EXPECT_EQ(server.requestCount(kIdInfoPath), before + 1);

    // Under another screen the word waits for the hub's own appearance, which asks anyway.
    nav->pushViewController(new ui::ViewController(), false);
    settle();
    const int covered = server.requestCount(kIdInfoPath);
    sys::NotificationCenter::defaultCenter().post(QStringLiteral("ZQCertificateChangedNoti"));
    settle();
    EXPECT_EQ(server.requestCount(kIdInfoPath), covered);
    // Back from the review list, which moved the mark on: the row is plain again.
    answerReviews(0);
    backToHub();
    // backToHub waits for the certification answer and does not look at the review row, so the dot
    // gets a wait of its own.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !reviewRowMarked(); }));
}

// Takes the rows whose target does not depend on an answer; section 1, row 0 is left out because
// its screen follows the certification status and has a test of its own. Each round ends back on
// the hub, so every row starts from the same stack.
TEST_F(ManagementHubTest, RowsAndBarButtonsOpenTheirScreens)
{
    openHub();
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->title(), QStringLiteral("机构管理"));
    const struct {
        int section;
        int row;
        const char *screen;
    } rows[] = {
        {0, 0, "ZQBaseInfoViewController"},
        {1, 1, "AllTeacherViewController"},
        {1, 2, "BaseCommentListViewController"},
        {2, 0, "ZQsetServicPheoneViewController"},
        {2, 1, "ZQupdateMessageSetViewController"},
        {2, 2, "ZQSMSServiceViewController"},
    };
    for (const auto &r : rows) {
        hub->didSelectRowAtIndexPath(hub->tableView(), ui::IndexPath::forRow(r.row, r.section));
        settle();
        EXPECT_EQ(topScreenClass(), QString::fromLatin1(r.screen));
        if (r.section == 2 && r.row == 2) {
            EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
        }
        backToHub();
    }
    hub->didSelectRowAtIndexPath(hub->tableView(), ui::IndexPath::forRow(3, 2));
    EXPECT_EQ(nav->topViewController(), hub.data()) << "outside the table nothing opens";

    // The bar: the home page, then the QR card, through real taps.
    ASSERT_TRUE(ui::test::tap(hub->bottomView()->viewWithTag(100)));
    settle();
    auto *page = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), QStringLiteral("机构主页"));
    EXPECT_EQ(analytics->eventIds().last(), QStringLiteral("click_wo_jg"));
    backToHub();
    ASSERT_TRUE(ui::test::tap(hub->bottomView()->viewWithTag(101)));
    settle();
    EXPECT_EQ(topScreenClass(), QStringLiteral("ZQSaveQRCodeViewController"));
    backToHub();
    // openHub was given no share data, so the share button, tag 102, has nothing to offer. Its tap
    // is judged by two absences, which is why the event count is kept first.
    const qsizetype events = analytics->eventIds().size();
    ASSERT_TRUE(ui::test::tap(hub->bottomView()->viewWithTag(102)));
    settle();
    EXPECT_EQ(analytics->eventIds().size(), events) << "no share data from the home grid";
    EXPECT_TRUE(ui::PopupWindow::showing().isEmpty());
}

// The counterpart of the share tap above: the data goes in as the screen's options, a dictionary
// filed under its share target, and the same button action then logs the share event and opens the
// panel.
TEST_F(ManagementHubTest, SharesTheHomePageWithTheGridsData)
{
    openHub(sys::Dictionary::create({{ShareHelper::kWeixinFriendKey,
        sys::Dictionary::create({{"content", "十年专注少儿艺术"}, {"title", "晓林艺术"},
            {"url", "https://m.orbilo.test/org/1"}, {"pic", "https://img.orbilo.test/1.png"}})}}));
    ASSERT_TRUE(hub);
    hub->bottomButtonAction(HomePageManagerViewController::ShareHomeTag);
    settle();
    ASSERT_FALSE(analytics->eventIds().isEmpty());
    EXPECT_EQ(analytics->eventIds().last(), ShareHelper::kShareActionEvent);
    EXPECT_FALSE(ui::PopupWindow::showing().isEmpty()) << "the share panel";
    // Tags run from 100 to 102 for the three buttons, so 103 is the first that belongs to none.
    const qsizetype events = analytics->eventIds().size();
    hub->bottomButtonAction(103);
    EXPECT_EQ(analytics->eventIds().size(), events) << "an unknown tag does nothing";
}

// Signs in a second time, over the master account from SetUp and before the hub is made. The
// rights 1, 2 and 23 do not include the one the teachers row asks for, so selecting it must leave
// the hub on top and show the refusal text.
TEST_F(ManagementHubTest, AnEmployeeWithoutTheTeachersRightIsRefused)
{
    Common::shareInstance()->mainAccount()->loginWithPerson(1002, QStringLiteral("token-1002"),
        ZQUserAccount::kAccountTypeEmployee, sys::Array::create({1, 2, 23}), QString(), 4);
    openHub();
    ASSERT_TRUE(hub);
    hub->didSelectRowAtIndexPath(hub->tableView(), ui::IndexPath::forRow(1, 1));
    settle();
    EXPECT_EQ(nav->topViewController(), hub.data());
    EXPECT_EQ(toastOn(hub->view()), HomePageManagerViewController::kNoPermissionText);
    hub->didSelectRowAtIndexPath(hub->tableView(), ui::IndexPath::forRow(0, 2));
    settle();
    EXPECT_EQ(topScreenClass(), QStringLiteral("ZQsetServicPheoneViewController"))
        << "every other row opens for an employee";
}

// Loads the account once with success, then lets both of the hub's requests fail in different
// ways: the account with HTTP status 500, the certification with an error code inside the answer's
// envelope. The rows must keep what they had.
TEST_F(ManagementHubTest, TheAccountRowComesFromTheCacheAfterAFailedRefresh)
{
    openHub();
    ASSERT_TRUE(hub);
    // Read anew on each call, so the check after the refresh looks at the row as it is then and
    // not at one kept from before.
    const auto accountRow = [this] { return hub->dataArr()[0][0]; };
    EXPECT_EQ(
        accountRow()->value(HomePageManagerCell::kNameKey).toString(), QStringLiteral("晓林艺术"));
    EXPECT_EQ(accountRow()->value(HomePageManagerCell::kInfoKey).toString(),
        QStringLiteral("基础信息设置"));
    screenshot(QStringLiteral("institution_hub_not_certified"));

    // The next refresh and the certification request fail: the cached account stays, and the
    // certification row keeps its state.
    server.routeReply("POST", kAccountDataPath, testsupport::Reply::withStatus(500));
    server.routeReply(
        "POST", kIdInfoPath, testsupport::Reply::json(R"({"code": 1, "msg": "服务器开小差了"})"));
    auto *other = new PlaceholderViewController(QStringLiteral("ZQBaseInfoViewController"));
    nav->pushViewController(other, false);
    settle();
    const int before = server.requestCount(kAccountDataPath);
    nav->popViewController(false);
    // backToHub would not do here: it waits until no overlay text is left, while this test has to
    // catch the error message.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(hub->view()) == QStringLiteral("服务器开小差了"); }));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return server.requestCount(kAccountDataPath) > before && !hub->meData()->isRefreshing();
    }));
    settle();
    EXPECT_EQ(
        accountRow()->value(HomePageManagerCell::kNameKey).toString(), QStringLiteral("晓林艺术"));
    // 未认证 still stands from status 3 in SetUp; the failed answer carried no status and must not
    // blank the row or change it.
    EXPECT_EQ(certificationInfo(), QStringLiteral("未认证"));
}

// Produces pictures for the eye: the test fails when a hub does not open or a file cannot be
// saved, but it compares no pixels and no text.
TEST_F(ManagementHubTest, ScreenshotsOfEachAuditText)
{
    const struct {
        QByteArray status;
        const char *name;
    } cases[] = {{"0", "in_review"}, {"1", "certified"}, {"2", "failed"}};
    for (const auto &c : cases) {
        answerAuditStatus(c.status);
        openHub();
        ASSERT_TRUE(hub);
        screenshot(QStringLiteral("institution_hub_") + QLatin1String(c.name));
        window->setRootViewController(nullptr);
        settle();
    }
}

}  // namespace
