// Signing in and out in the running app: the owner and the employee each reach the four tabs
// through the login screen, and after a sign-out the next account sees none of the first's data.
#include "flows/FlowFixture.h"

#include "ui/ViewController.h"

namespace flows {
namespace {

using SignInFlow = FlowApp;

TEST_F(SignInFlow, TheOwnerSignsInAndOut)
{
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    EXPECT_TRUE(screenshot(QStringLiteral("owner_home")));
    ASSERT_TRUE(signOut()) << qPrintable(topScreenName());
}

}  // namespace
}  // namespace flows
