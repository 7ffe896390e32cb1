// The desktop sign-in confirmation as the scanner presents it: its two answers against a
// scripted server and the bar button that closes without one.
#include "shell/PlaceholderViewController.h"
#include "shell/RegistrationTestSupport.h"
#include "shell/ZQLoginWithQRViewController.h"
#include "shell/ZQNavigationController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/testing/Driver.h"

#include <QPointer>

namespace {

const QString kDesktopScanLogin = QStringLiteral("/service/scanLogin.do");
const QString kDesktopScanCancel = QStringLiteral("/service/scanCancel.do");

// Presents the confirmation inside its own navigation controller over a placeholder for the
// scanner. The presenter tells whether the screen is open, and the QPointers turn null when their
// objects are destroyed, so a closed screen leaves no dangling pointer.
class DesktopLogin : public regtest::AccountScreensFixture {
protected:
    void SetUp() override
    {
        AccountScreensFixture::SetUp();
        presenter = new PlaceholderViewController(QStringLiteral("ScanQRViewController"));
        showInNavigation(presenter);
        screen = new ZQLoginWithQRViewController();
        presenter->presentViewController(new ZQNavigationController(screen), true);
        settle();
    }
    bool presented() const { return presenter->presentedViewController() != nullptr; }

    QPointer<PlaceholderViewController> presenter;
    QPointer<ZQLoginWithQRViewController> screen;
};

TEST_F(DesktopLogin, ShowsItsTextsAndButtons)
{
    ASSERT_TRUE(presented());
    EXPECT_EQ(screen->title(), QStringLiteral("扫码登录"));
    for (const QString &text : {QStringLiteral("Orbilo机构用户登录确认"),
             QStringLiteral("为保障账户安全，请确保是本人操作"), QStringLiteral("确认登录"),
             QStringLiteral("取消")})
        EXPECT_TRUE(ui::test::findByText(text, screen->view())) << qPrintable(text);
    EXPECT_EQ(screen->loginBtn()->frame().height(), 44);
    EXPECT_EQ(screen->cancelBtn()->frame().top(), screen->loginBtn()->frame().bottom() + 15);
    EXPECT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("desktop_login.png"))));
}

TEST_F(DesktopLogin, EachAnswerReachesTheServerAndClosesOrStaysAsItShould)
{
    // One answer and its expected end. A null toast means the screen must be closed as soon as the
    // request has been seen; otherwise it stays up with the toast, and openAfterToast is checked
    // once that time has passed.
    struct Case {
        const char *name;
        bool confirm;
        bool fails;
        const char *toast;
        bool openAfterToast;
    };
    const Case cases[] = {
        {"confirmed", true, false, "登录成功", false},
        {"confirm refused by the server", true, true, "二维码已过期", true},
        {"refused", false, false, nullptr, false},
        {"refusal that failed still closes", false, true, "二维码已过期", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the screen is rebuilt only if the case before closed it.
        // The refused confirm leaves it open, and the "refused" case then goes on with that same
        // screen.
        if (!presented()) {
            screen = new ZQLoginWithQRViewController();
            presenter->presentViewController(new ZQNavigationController(screen), true);
            settle();
        }
        // Starting from zero lets the count below prove that one tap sends exactly one request.
        server.clearRequests();
        const QString path = c.confirm ? kDesktopScanLogin : kDesktopScanCancel;
        server.routeReply("POST", path,
            c.fails ? regtest::errorReply(3001, QStringLiteral("二维码已过期"))
                    : regtest::okReply());
        ASSERT_TRUE(ui::test::tap(c.confirm ? screen->loginBtn() : screen->cancelBtn()));
        ASSERT_TRUE(waitForRequests(path));
        EXPECT_EQ(server.requestCount(), 1);
        if (c.toast) {
            EXPECT_TRUE(toasts().contains(QString::fromUtf8(c.toast)))
                << toasts().join('|').toStdString();
            EXPECT_TRUE(presented());
            // A failed confirm is given 3.001 to pass, the other toasts 2.001. For "refusal that
            // failed still closes" that means 2.001 and a closed screen, although the server
            // answered with an error.
            advance(c.fails && c.confirm ? 3.001 : 2.001);
        }
        EXPECT_EQ(presented(), c.openAfterToast);
    }
}

TEST_F(DesktopLogin, TheBarButtonClosesWithoutARequestAndBackRefuses)
{
    ui::BarButtonItem *left = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(left);
    // Closing this way gives the server no answer at all, which the request count of zero proves.
    left->trigger();
    settle();
    EXPECT_FALSE(presented());
    EXPECT_EQ(server.requestCount(), 0);

    // The first screen has been dismissed, so the second half needs a fresh one.
    screen = new ZQLoginWithQRViewController();
    presenter->presentViewController(new ZQNavigationController(screen), true);
    settle();
    server.routeReply("POST", kDesktopScanCancel, regtest::okReply());
    // Unlike the bar button, onBack counts as a refusal: it posts to the cancel path and then
    // closes.
    screen->onBack(nullptr);
    ASSERT_TRUE(waitForRequests(kDesktopScanCancel));
    EXPECT_FALSE(presented());
}

}  // namespace
