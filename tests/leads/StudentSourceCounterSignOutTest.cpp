// The leads feature's sign-out step for the home screen's new-lead counter: every sign-out of
// the main account leaves no count or mark of the account in memory for the next one.
#include "leads/LeadsSetup.h"
#include "leads/LeadsTestSupport.h"

#include "account/UserAccountManager.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQStudentSourceManager.h"
#include "shell/ViewControllerManager.h"

using namespace leadstest;

namespace {

class StudentSourceCounterSignOut : public LeadsFixture { };

TEST_F(StudentSourceCounterSignOut, EverySignOutForgetsTheCountersValues)
{
    LeadsSetup::install();
    UserAccountManager *accounts = UserAccountManager::defaultManager();
    EXPECT_TRUE(accounts->signOutStepNames().contains(ZQStudentSourceManager::kSignOutStepName));

    NSUserDefaultsnuvo::setLoginUserInfo(
        sys::Dictionary::create({{"user_number", 1001}, {"im_token", "im-token"}}));
    NSUserDefaultsnuvo::setStundetSourceNum(4);
    NSUserDefaultsnuvo::setStundetSourceTime(QStringLiteral("a"));
    ZQStudentSourceManager *counter = ZQStudentSourceManager::shareInstance();
    counter->loadCache();
    ASSERT_EQ(counter->stundetSourceNum(), 4);
    counter->request();
    ASSERT_NE(counter->taskId(), 0);

    ViewControllerManager::defaultManager()->setMainWindow(window.get());
    accounts->logOutCallback();
    settle();
    EXPECT_EQ(counter->stundetSourceNum(), 0);
    EXPECT_TRUE(counter->time().isNull());
    EXPECT_EQ(NSUserDefaultsnuvo::getStundetSourceNum(), 4)
        << "the stored count stays the account's";
    waitForRequests();
    EXPECT_EQ(counter->stundetSourceNum(), 0) << "the cancelled poll's answer never lands";
    ViewControllerManager::defaultManager()->resetForTesting();
}

}  // namespace
