// The sign-up and charge hub: its one row, the white-list notice, the quick-charge address
// request and the labelled tap event before the form opens.
#include "signup/SignUpTestSupport.h"

#include "api/ModelManager.h"
#include "shell/ViewControllerManager.h"
#include "signup/FacePayViewController.h"
#include "signup/SignUpAndChargeVC.h"
#include "signup/SignUpRecordViewController.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

namespace {

using namespace signuptest;
using testsupport::Reply;

// Routes the answers that stay the same in both tests. Each test routes kFastPayPath itself before
// it calls openHub, because that helper waits for the request.
class ChargeHubTest : public SignUpFixture {
protected:
    void SetUp() override
    {
        SignUpFixture::SetUp();
        analytics = vendor::testing::installFakeAnalytics();
        server.routeReply("POST", kTeachersPath, Reply::json(okAnswer(R"({"list": []})")));
        server.routeReply("POST", kThresholdPath, Reply::json(okAnswer(R"({"money": 1000})")));
    }
    void TearDown() override
    {
        vendor::testing::uninstallFakes();
        // The model sits in the shared default manager, so a white-list flag left there would
        // carry over into the next test.
        ModelManager::defaultManager().setTeacherCourseInfoModel(nullptr);
        SignUpFixture::TearDown();
    }
    // Returns once the server has counted this hub's request, which can be before the hub has
    // taken in the answer. Callers therefore wait again for the address or the toast.
    SignUpAndChargeVC *openHub()
    {
        // This hub's own request: an earlier hub of the same test has asked already.
        const int asked = server.requestCount(kFastPayPath);
        auto *hub = qobject_cast<SignUpAndChargeVC *>(
            ViewControllerManager::makeScreen(SignUpAndChargeVC::kClassName));
        open(hub);
        EXPECT_TRUE(
            until([this, asked] { return server.requestCount(kFastPayPath) == asked + 1; }));
        settle();
        return hub;
    }
    // Null when no view under the hub carries the notice text, or when the view that does is not a
    // label.
    static ui::Label *notice(SignUpAndChargeVC *hub)
    {
        return qobject_cast<ui::Label *>(
            ui::test::findByText(SignUpAndChargeVC::kWhiteListNotice, hub->view()));
    }

    vendor::testing::FakeAnalytics *analytics = nullptr;
};

TEST_F(ChargeHubTest, WhiteListShowsTheNoticeUnderTheOneRow)
{
    for (const bool whiteList : {false, true}) {
        SCOPED_TRACE(whiteList);
        auto model = std::make_shared<TeacherCourseInfoModel>();
        model->isInWhiteList = whiteList;
        // Set before the hub is opened, so that the flag is already there when the screen is
        // built.
        ModelManager::defaultManager().setTeacherCourseInfoModel(model);
        server.routeReply("POST", kFastPayPath,
            Reply::json(okAnswer(R"({"url": "https://m.test/quick?", "isShow": false})")));
        SignUpAndChargeVC *hub = openHub();
        ASSERT_TRUE(until([hub] { return hub->fastPayUrl() == u"https://m.test/quick?"; }));
        EXPECT_EQ(hub->title(), QStringLiteral("报名收款"));
        // The flag is true when the request fails, as the next test shows, so false here comes
        // from the isShow in the answer.
        EXPECT_FALSE(hub->isShowFirstLine());
        EXPECT_EQ(hub->tableView()->numberOfRowsInSection(0), 1);
        ui::TableViewCell *row
            = hub->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->textLabel()->text(), QStringLiteral("一对一课程报名"));
        // The footer makes room for the notice: 60 high with it, 1 without.
        EXPECT_EQ(hub->heightForFooterInSection(hub->tableView(), 0), whiteList ? 60 : 1);
        EXPECT_EQ(notice(hub) != nullptr, whiteList);
        screenshot(
            whiteList ? QStringLiteral("charge_hub_white_list") : QStringLiteral("charge_hub"));
        // The hub goes off the stack so that the next round opens its own and counts one more
        // request.
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ChargeHubTest, AFailedAddressStillLeavesTheRowWorking)
{
    server.routeReply(
        "POST", kFastPayPath, Reply::json(failAnswer(500, QStringLiteral("服务繁忙"))));
    SignUpAndChargeVC *hub = openHub();
    ASSERT_TRUE(until([hub] { return toastOn(hub->view()) == u"获取快速收费地址失败：服务繁忙"; }));
    EXPECT_TRUE(hub->fastPayUrl().isEmpty());
    EXPECT_TRUE(hub->isShowFirstLine());
    // This test sets no teacher model, and without one the hub does not count as white-listed.
    EXPECT_FALSE(hub->isWhiteList());

    // The event total must equal the tap number, so each tap adds exactly one event and opening
    // the hub adds none. The second round shows that the row still works after coming back from
    // the form.
    for (int tap = 1; tap <= 2; ++tap) {
        ui::TableViewCell *row
            = hub->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
        ASSERT_TRUE(ui::test::tap(row));
        settle();
        // Stops the test here if nothing was recorded, since last() must not be called on an empty
        // list.
        ASSERT_EQ(analytics->events().size(), tap);
        EXPECT_EQ(analytics->events().last().id, QStringLiteral("sy_baomingshoukuan_click"));
        EXPECT_EQ(analytics->events().last().label, QStringLiteral("一对一课程报名"));
        ASSERT_TRUE(qobject_cast<FacePayViewController *>(top()));
        nav->popViewController(false);
        settle();
    }
    // The records control opens the records screen by its name.
    ASSERT_TRUE(ui::test::tap(hub->recordsButton()));
    settle();
    EXPECT_TRUE(qobject_cast<SignUpRecordViewController *>(top()));
}

}  // namespace
