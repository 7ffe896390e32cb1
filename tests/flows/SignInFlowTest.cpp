// Signing in and out in the running app: the owner and the employee each reach the four tabs
// through the login screen, and after a sign-out the next account sees none of the first's data.
#include "flows/FlowFixture.h"

#include "api/Common.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQUserAccount.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "server/im/IMServer.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"
#include "ui/testing/Driver.h"

namespace flows {
namespace {

// The IM accounts of the owner and the employee (user number, the accounts' role 6).
const platformserver::IMUserKey kOwnerIM(100001, 6);
const platformserver::IMUserKey kEmployeeIM(100002, 6);
// A conversation only the owner has: the student writes to the owner's IM account.
const QString kOwnersStudent = QStringLiteral("严子墨");
// A group both accounts belong to: its history is the employee's too, also on a device where
// the owner signed in first and stored the group's messages.
const QString kSharedGroup = QStringLiteral("钢琴启蒙班家长群");
// The owner's unread count on the 客户管理 tab.
const QString kOwnersUnread = QStringLiteral("99+");
// Discover entries of permission 9, which the employee lacks.
const QStringList kOwnerOnlyEntries{QStringLiteral("优惠券"), QStringLiteral("短信中心")};
// The points each account has collected, as the me page shows them.
const QString kOwnersPoints = QStringLiteral("已获得120积分");
const QString kEmployeesPoints = QStringLiteral("已获得35积分");

class AccountSwitchFlow : public FlowApp {
protected:
    // Whether a view inside `root` (the top screen when null) shows `text` now.
    bool shows(const QString &text, ui::View *root = nullptr)
    {
        ui::test::settle();
        ui::View *view = ui::test::findByText(text, root ? root : topScreen()->view());
        return view && !view->isHidden();
    }

    // The owner's own data on 发现, 客户管理 and 我.
    void seeTheOwnersData(const QString &shotPrefix)
    {
        ASSERT_TRUE(selectTab(QStringLiteral("发现")));
        for (const QString &entry : kOwnerOnlyEntries)
            EXPECT_TRUE(waitForText(entry, topScreen()->view())) << qPrintable(entry);
        ASSERT_TRUE(screenshot(shotPrefix + QStringLiteral("_discover")));
        ASSERT_TRUE(selectTab(QStringLiteral("客户管理")));
        EXPECT_TRUE(waitForText(kOwnersStudent, topScreen()->view()));
        ASSERT_TRUE(screenshot(shotPrefix + QStringLiteral("_conversations")));
        ASSERT_TRUE(selectTab(QStringLiteral("我")));
        EXPECT_TRUE(waitForText(kOwnersPoints, topScreen()->view()));
        ASSERT_TRUE(screenshot(shotPrefix + QStringLiteral("_me")));
    }
};

TEST_F(AccountSwitchFlow, TheNextAccountSeesNoneOfTheFirstAccountsData)
{
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());
    ASSERT_TRUE(screenshot(QStringLiteral("owner_home")));
    ASSERT_NO_FATAL_FAILURE(seeTheOwnersData(QStringLiteral("owner")));
    EXPECT_TRUE(waitFor([this] { return im->server().openSessionCount(kOwnerIM) > 0; }));
    ui::TabBarController *tabs = topScreen()->tabBarController();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(waitForText(kOwnersUnread, tabs->tabBar()));

    // The sign-out ends the owner's session on the device, on the platform and at the IM
    // service; nothing the app still had on its way with the old session brings a second
    // sign-out or its alert.
    const QString ownersSession = Common::shareInstance()->mainAccount()->authToken();
    ASSERT_FALSE(ownersSession.isEmpty());
    ASSERT_TRUE(signOut()) << qPrintable(topScreenName());
    EXPECT_TRUE(waitFor([this, &ownersSession] {
        return platform.store().tokenState(ownersSession, nullptr)
            == platformserver::Store::TokenState::Unknown;
    })) << "the platform still takes the signed-out session";
    ASSERT_TRUE(waitForRequestsIdle());
    EXPECT_EQ(ui::test::findByText(QStringLiteral("登录已失效，请重新登录")), nullptr);
    EXPECT_EQ(topScreenName(), QStringLiteral("LoginViewController"));
    EXPECT_FALSE(Common::shareInstance()->mainAccount()->isLogin());
    EXPECT_EQ(NSUserDefaultsnuvo::loginUserInfo(), nullptr) << "the login answer stays stored";
    EXPECT_EQ(IMEnvironment::shareInstance()->owner(), nullptr);
    EXPECT_TRUE(waitFor([this] { return im->server().openSessionCount(kOwnerIM) == 0; }))
        << "the owner's IM session stays open after the sign-out";
    ASSERT_TRUE(screenshot(QStringLiteral("signed_out")));

    // The employee 张伟 sees the discover entries of the own permissions, the own
    // conversations (the group it belongs to, not the owner's students) without the owner's
    // unread count, and the own points.
    ASSERT_TRUE(signIn(demoEmployee())) << qPrintable(topScreenName());
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());
    EXPECT_FALSE(Common::shareInstance()->mainAccount()->isMasterLogin());
    ASSERT_TRUE(selectTab(QStringLiteral("发现")));
    ASSERT_TRUE(waitForText(QStringLiteral("消课时"), topScreen()->view()));
    for (const QString &entry : kOwnerOnlyEntries)
        EXPECT_FALSE(shows(entry)) << qPrintable(entry);
    ASSERT_TRUE(screenshot(QStringLiteral("employee_discover")));
    ASSERT_TRUE(selectTab(QStringLiteral("客户管理")));
    ASSERT_TRUE(waitFor([this] { return im->server().openSessionCount(kEmployeeIM) > 0; }))
        << "the employee's IM session never opened";
    EXPECT_EQ(im->server().openSessionCount(kOwnerIM), 0);
    // The IM module keeps one database for every account on the device: what it shows is
    // chosen by its owner, which is now the employee.
    const std::shared_ptr<const User> imOwner = IMEnvironment::shareInstance()->owner();
    ASSERT_NE(imOwner, nullptr);
    EXPECT_EQ(imOwner->userId, kEmployeeIM.first);
    ASSERT_TRUE(waitForRequestsIdle());
    EXPECT_TRUE(waitForText(kSharedGroup, topScreen()->view()))
        << "the employee misses the group's history the owner's session stored";
    EXPECT_FALSE(shows(kOwnersStudent));
    tabs = topScreen()->tabBarController();
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(shows(kOwnersUnread, tabs->tabBar()))
        << "the owner's unread count stays on the tab";
    ASSERT_TRUE(screenshot(QStringLiteral("employee_conversations")));
    ASSERT_TRUE(selectTab(QStringLiteral("我")));
    EXPECT_TRUE(waitForText(kEmployeesPoints, topScreen()->view()));
    EXPECT_FALSE(shows(kOwnersPoints));
    ASSERT_TRUE(screenshot(QStringLiteral("employee_me")));
    ASSERT_TRUE(signOut()) << qPrintable(topScreenName());
    EXPECT_TRUE(waitFor([this] { return im->server().openSessionCount(kEmployeeIM) == 0; }));

    // The owner again: the reminder was read once, and the owner's data is back.
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    ASSERT_NO_FATAL_FAILURE(seeTheOwnersData(QStringLiteral("owner_again")));
    EXPECT_EQ(ui::test::findByText(QStringLiteral("查看详情")), nullptr)
        << "the reminder came again";
}

}  // namespace
}  // namespace flows
