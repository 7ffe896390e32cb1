// The institution-created prompt: it cannot be left backwards, and its two ways on.
#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "shell/CreatInstitutionSuccessViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/RegistrationTestSupport.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQTabBarController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/CrashReporter.h"
#include "vendor/testing/Fakes.h"

#include <QPointer>

namespace {

// Builds a stack of two, the login placeholder with the prompt on top, so a test can tell a
// refused back (still two) from a pop.
class InstitutionCreated : public regtest::AccountScreensFixture {
protected:
    void SetUp() override
    {
        AccountScreensFixture::SetUp();
        // The manager needs the window before the "later" button is tapped, since that path
        // replaces this window's root controller.
        ViewControllerManager::defaultManager()->setMainWindow(window.get());
        nav = showInNavigation(
            new PlaceholderViewController(QStringLiteral("LoginViewController")));
        screen = new CreatInstitutionSuccessViewController();
        nav->pushViewController(screen, true);
        settle();
    }

    ui::NavigationController *nav = nullptr;
    QPointer<CreatInstitutionSuccessViewController> screen;
};

TEST_F(InstitutionCreated, ShowsTheAdvantagesInOrderAndIsDrawn)
{
    EXPECT_EQ(screen->title(), QStringLiteral("创建机构"));
    const QStringList &texts = CreatInstitutionSuccessViewController::advantages();
    double lastTop = 0;
    // The labels are found by tags that start at 100, so text i must carry tag 100 + i. Each top
    // must lie strictly below the one before, which proves the order on screen and not just in the
    // list.
    for (int i = 0; i < texts.size(); ++i) {
        auto *label = dynamic_cast<ui::Label *>(ui::test::findByTag(100 + i, screen->view()));
        ASSERT_TRUE(label) << i;
        EXPECT_EQ(label->text(), texts.at(i));
        EXPECT_GT(label->frame().top(), lastTop);
        lastTop = label->frame().top();
    }
    EXPECT_EQ(screen->certifyButton()->frame().top() - lastTop > 24, true);
    EXPECT_EQ(screen->laterButton()->frame().top(), screen->certifyButton()->frame().bottom() + 15);
    // The scrollable height ends 20 below the last button, so that button can always be scrolled
    // fully into view.
    EXPECT_EQ(
        screen->scrollView()->contentSize().height(), screen->laterButton()->frame().bottom() + 20);
    EXPECT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("institution_created.png"))));
}

TEST_F(InstitutionCreated, NeitherBackNorSwipeLeavesIt)
{
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_TRUE(screen->navigationItem()->hidesBackButton());
    // Tries both ways out in turn: the back handler, then a drag from x = 4 at the left edge
    // across to x = 300. Neither may shorten the stack.
    screen->onBack(nullptr);
    ui::test::drag(nav->view(), ui::Point(4, 300), ui::Point(300, 300), 10, 0.2);
    settle();
    EXPECT_EQ(nav->topViewController(), screen.data());
    EXPECT_EQ(nav->viewControllers().size(), 2);
}

TEST_F(InstitutionCreated, CertifyNowOpensTheFormNotYetCertified)
{
    ASSERT_TRUE(ui::test::tap(screen->certifyButton()));
    settle();
    // The form is a placeholder here, so the screen it stands for is told by its class name and
    // the values passed to it by dynamic properties.
    auto *form = qobject_cast<PlaceholderViewController *>(nav->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->screenClassName(), QStringLiteral("CertificateOrganizationViewController"));
    EXPECT_EQ(form->property("type").toLongLong(), 0);
    EXPECT_EQ(form->property("status").toLongLong(), 4);
    // Popping must uncover the prompt again: the form is pushed on top of it and does not replace
    // it.
    nav->popViewController(false);
    settle();
    EXPECT_EQ(nav->topViewController(), screen.data());
}

TEST_F(InstitutionCreated, LaterEntersTheAppAsASignInDoes)
{
    signInMaster(QStringLiteral("晓林艺术"));
    // The counts below exist only on the fake client, so the test stops here if another one is
    // installed.
    auto *push = dynamic_cast<vendor::testing::FakePushClient *>(&vendor::PushClient::shared());
    ASSERT_TRUE(push);
    ASSERT_TRUE(ui::test::tap(screen->laterButton()));
    settle();
    EXPECT_EQ(
        window->rootViewController(), ViewControllerManager::defaultManager()->tabBarController());
    // Entering the app must bind push once, register one token and give the crash reporter the
    // user's id, besides swapping the root.
    EXPECT_EQ(push->bindCount(), 1);
    EXPECT_EQ(push->registeredTokens().size(), 1);
    EXPECT_EQ(vendor::CrashReporter::shared().userIdentifier(), QStringLiteral("1001"));
}

}  // namespace
