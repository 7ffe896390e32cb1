// The certification status page: its two modes as drawn, and "完成" clearing the certification
// road off the stack and landing on the home tab, building the tab bar when it is not there yet.
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQPerson.h"
#include "institution/CertificateOrganizationViewController.h"
#include "institution/CertificationInstitutionViewController.h"
#include "institution/InstitutionSetup.h"
#include "institution/InstitutionTestSupport.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQTabBarController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/CrashReporter.h"
#include "vendor/testing/Fakes.h"

#include <QPointer>

namespace {

using institutiontest::InstitutionFixture;
using Page = CertificationInstitutionViewController;

// Each test puts the status page on a navigation stack, presses its buttons through their handlers
// and checks which controllers remain. open() builds that stack and fills in `nav`, while the last
// test can also use the tab bar's own navigation controller. The window is handed to the shared
// screen manager in SetUp(), because the done button changes the window's root through that
// manager.
class CertificationStatusTest : public InstitutionFixture {
protected:
    void SetUp() override
    {
        InstitutionFixture::SetUp();
        InstitutionSetup::install();
        ViewControllerManager::defaultManager()->setMainWindow(window.get());
    }
    void TearDown() override
    {
        vendor::testing::uninstallFakes();
        InstitutionFixture::TearDown();
    }

    // The page as a push or the hub makes it, on top of `below`.
    Page *open(qint64 type, const QList<ui::ViewController *> &below)
    {
        ViewControllerManager::ScreenArguments arguments;
        arguments.type = type;
        auto *page
            = qobject_cast<Page *>(ViewControllerManager::makeScreen(Page::kClassName, arguments));
        EXPECT_TRUE(page);
        nav = new ui::NavigationController(below.first());
        nav->installAsRootOf(window.get());
        for (qsizetype i = 1; i < below.size(); ++i)
            nav->pushViewController(below.at(i), false);
        nav->pushViewController(page, false);
        settle();
        return page;
    }
    // Gives back the wanted text or an empty one, so that a failed comparison prints the text that
    // was not found.
    static QString text(ui::View *root, const QString &wanted)
    {
        ui::View *found = ui::test::findByText(wanted, root);
        return found ? wanted : QString();
    }

    QPointer<ui::NavigationController> nav;
};

// Type 0 is the submitted mode, and 1 and 2 share the certified status text. The detail line
// starts with the account's short name, so with an empty one, as in the last row, it begins
// directly with the rest of the sentence.
TEST_F(CertificationStatusTest, EachModeShowsItsTextsAndWays)
{
    const struct {
        qint64 type;
        QString shortName;
        QStringList texts;
        const char *shot;
    } cases[] = {
        {0, "晓林艺术", {Page::kSubmittedStatus, Page::kSubmittedDetail, Page::kSubmittedButton},
            "certification_status_submitted"},
        {1, "晓林艺术",
            {Page::kCertifiedStatus, QStringLiteral("晓林艺术可以在Orbilo平台被学生搜索到"),
                Page::kLookContentTitle, Page::kCertifiedButton},
            "certification_status_certified"},
        {2, "", {Page::kCertifiedStatus, QStringLiteral("可以在Orbilo平台被学生搜索到")},
            "certification_status_no_short_name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Stored before the page is opened, since the page draws its detail line from it.
        ZQPerson(1001).setData(sys::Dictionary::create({{"short_name", c.shortName}}));
        Page *page = open(c.type, {new PlaceholderViewController(QStringLiteral("Root"))});
        EXPECT_EQ(page->title(), Page::kTitle);
        for (const QString &t : c.texts)
            EXPECT_EQ(text(page->view(), t), t);
        for (const QStringList tips = Page::tipsForType(c.type); const QString &tip : tips)
            EXPECT_EQ(text(page->view(), tip), tip);
        ASSERT_TRUE(nav->interactivePopGestureRecognizer());
        // The swipe is off in every mode, so leaving goes through the page's own handlers, where
        // onBack() can refuse.
        EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled());
        screenshot(QString::fromLatin1(c.shot));
        // Back leaves only the certified page.
        page->onBack(nullptr);
        settle();
        // Type 0 has to stay on top and the two certified types have to be gone. A page that was
        // popped may be destroyed by now, so its pointer is only compared and never followed.
        EXPECT_EQ(nav->topViewController() == page, c.type == 0);
    }
}

TEST_F(CertificationStatusTest, CertifiedPageOpensTheDataAndTheCourse)
{
    Page *page = open(1, {new PlaceholderViewController(QStringLiteral("Root"))});
    page->lookContentBtnClick();
    settle();
    auto *form = qobject_cast<CertificateOrganizationViewController *>(nav->topViewController());
    ASSERT_TRUE(form);
    // The page hands over no kind or state of its own, so both are still 0 on the form it opens.
    EXPECT_EQ(form->type(), 0u);
    EXPECT_EQ(form->status(), 0u);
    // The second button is tried from the status page again, so the form has to leave the stack
    // first.
    nav->popViewController(false);
    settle();
    page->buttonClick1();
    settle();
    EXPECT_TRUE(qobject_cast<WebPageViewController *>(nav->topViewController()));
}

// Run once with the tab bar already showing and once with the certification stack as the window's
// root. In the first case the stack is trimmed in place, in the second the tab bar has to be
// brought up. Both must end on tab 0 with the old screens released.
TEST_F(CertificationStatusTest, DoneClearsTheCertificationRoadAndSelectsHome)
{
    // A complete sign-in: push binds only for an account with its IM token.
    NSUserDefaultsnuvo::setLoginUserInfo(sys::Dictionary::create(
        {{"short_name", "晓林艺术"}, {"user_number", "1001"}, {"im_token", "im-1001"}}));
    vendor::testing::FakePushClient *push = vendor::testing::installFakePushClient();
    for (const bool tabBarFirst : {true, false}) {
        SCOPED_TRACE(tabBarFirst);
        ViewControllerManager *manager = ViewControllerManager::defaultManager();
        // Taken before showMain(), so the 0 expected in the first run covers that call as well as
        // the done button.
        const int bindsBefore = push->bindCount();
        ui::NavigationController *home = nullptr;
        if (tabBarFirst) {
            manager->showMain();
            settle();
            // Starts away from tab 0, so that landing there is a real change. The controller kept
            // in `home` is therefore the one of tab 1.
            manager->tabBarController()->setSelectedIndex(1);
            home = qobject_cast<ui::NavigationController *>(
                manager->tabBarController()->selectedViewController());
        }
        // The stack becomes hub, form, older status page, form, page. With the road on it twice,
        // removing only the screen right under the page would not be enough. Weak pointers let the
        // end of the loop see whether the screens were destroyed.
        QPointer<ui::ViewController> hub = new PlaceholderViewController(QStringLiteral("Hub"));
        QPointer<ui::ViewController> form1
            = ViewControllerManager::makeScreen(Page::kFormClassName);
        QPointer<ui::ViewController> older
            = ViewControllerManager::makeScreen(Page::kClassName, {});
        QPointer<ui::ViewController> form2
            = ViewControllerManager::makeScreen(Page::kFormClassName);
        QPointer<Page> page;
        if (home) {
            for (ui::ViewController *screen :
                {hub.data(), form1.data(), older.data(), form2.data()})
                home->pushViewController(screen, false);
            page = new Page;
            home->pushViewController(page, false);
            nav = home;
        } else {
            page = open(0, {hub, form1, older, form2});
        }
        settle();
        ASSERT_TRUE(page);
        page->doneClick(nullptr);
        settle();
        EXPECT_EQ(window->rootViewController(), manager->tabBarController());
        EXPECT_EQ(manager->tabBarController()->selectedIndex(), 0);
        // Only the run that has to bring up the tab bar binds push, and exactly once. Where it was
        // already showing, a second bind would be a repeat.
        EXPECT_EQ(push->bindCount() - bindsBefore, tabBarFirst ? 0 : 1);
        if (tabBarFirst) {
            const QList<ui::ViewController *> left = home->viewControllers();
            EXPECT_TRUE(left.contains(hub.data()));
            EXPECT_EQ(home->topViewController(), hub.data());
            // A screen that is already destroyed gives a null pointer here, which the list does
            // not contain either, so the check holds both ways.
            for (const ui::ViewController *gone : {form1.data(), older.data(), form2.data()})
                EXPECT_FALSE(left.contains(gone));
        } else {
            // Bringing up the tab bar also gives the crash reporter the signed-in account's
            // number.
            EXPECT_EQ(vendor::CrashReporter::shared().userIdentifier(), QStringLiteral("1001"));
        }
        settle();
        EXPECT_FALSE(form1) << "the removed screens are released";
        EXPECT_FALSE(older);
        EXPECT_FALSE(form2);
    }
}

}  // namespace
