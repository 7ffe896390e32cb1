/*
 * Drives the whole app through its screens as a person would, against a local platform, IM service
 * and payment API started for each test. SetUp starts the servers, points the app at them,
 * launches it and walks past the first-start screens to the login screen; TearDown ends the app
 * before it stops the servers. The helpers find views by text or class, tap or type, and poll
 * through waitFor until the expected state shows. They look the current screen up again through
 * ViewControllerManager. Codes the servers send out are collected in one mutex-guarded map that
 * lastCode reads.
 */
#include "flows/FlowFixture.h"

#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/DeployConfig.h"
#include "app/AppSetup.h"
#include "framework/CusAlertView.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayHuabaiDesk.h"
#include "server/pay/PayWalletDesk.h"
#include "shell/LoginPhoneInputView.h"
#include "shell/LoginViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNewIntroductionView.h"
#include "shell/ZQTabBarController.h"
#include "support/AppStateReset.h"
#include "support/DeployHosts.h"
#include "support/LocalPlatform.h"
#include "support/PaySignatureVectors.h"
#include "support/TestSupport.h"
#include "sys/Device.h"
#include "sys/HttpClient.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Popup.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUrl>

namespace flows {

namespace {

// A view a person sees: it and its ancestors shown and not transparent.
bool flowShown(const ui::View *view)
{
    // A view's own flags do not tell whether it can be seen, so its superviews are checked too.
    // Each alpha is compared alone, not multiplied along the chain.
    for (const ui::View *v = view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0.01)
            return false;
    }
    // Size is checked but not position, so a view scrolled out of sight still counts as shown. A
    // null view would reach this line, so callers test for null first.
    return view->bounds().width() > 0.5 && view->bounds().height() > 0.5;
}

bool flowRequestsIdle()
{
    // A request may be running or still waiting for its turn; both queues must be empty to count
    // as idle.
    const APIManager *queue = APIManager::shareInstance();
    return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
}

}  // namespace

FlowAccount demoOwner()
{
    // The last value is the employee flag, which decides the login form that signIn fills in.
    return {QStringLiteral("13800000001"), QStringLiteral("orbilo2026"), false};
}

FlowAccount demoEmployee()
{
    return {QStringLiteral("100000002#01"), QStringLiteral("orbilo2026"), true};
}

void FlowApp::SetUp()
{
    testsupport::resetAppState();
    sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
    ui::Application::shared().resetForTests();
    // The lock is needed because a server may report a code while the test reads the map. A newer
    // code for the same number replaces the older one.
    const auto heard = [codes = _sentCodes](const QString &mobile, const QString &code) {
        const std::lock_guard<std::mutex> lock(codes->mutex);
        codes->last[mobile] = code;
    };
    platform.setCodeListener(heard);
    // A fatal assertion inside a helper returns from that helper only; this wrapper makes SetUp
    // stop as well. GoogleTest still runs TearDown after that, so TearDown has to cope with
    // servers that were never created.
    ASSERT_NO_FATAL_FAILURE(testsupport::startLocalPlatform(platform, dir));
    QString error;
    // The IM service and the payment API beside the platform, as its program starts them.
    im = std::make_unique<platformserver::IMBridge>(platform.store());
    im->setPlatformBaseUrl(platform.baseUrl());
    ASSERT_TRUE(im->start(platform.tlsFiles(), &error)) << qPrintable(error);
    pay = std::make_unique<platformserver::PayHost>(platform.store());
    platformserver::installPayDesk(*pay, platform.store());
    platformserver::installPayHuabaiDesk(*pay, platform.store());
    platformserver::installPayWalletDesk(*pay, platform.store());
    platformserver::PayHost::Options payOptions;
    payOptions.appKey = testsupport::kPayVectorAppKey;
    payOptions.picturesBaseUrl = platform.baseUrl();
    // The same listener as the platform's, so lastCode finds a code whichever server sent it.
    pay->setCodeListener(heard);
    ASSERT_TRUE(pay->start(platform.tlsFiles(), payOptions, &error)) << qPrintable(error);
    // One dictionary gathers the IM entries, the payment entries and the certificate path, because
    // pointDeployHostsAt takes them together.
    const sys::DictionaryPtr entries = im->deployEntries();
    entries->addEntries(*pay->deployEntries());
    entries->set(
        QString::fromLatin1(DeployConfig::kTrustedCAFileKey), platform.tlsFiles().caCertificate);
    testsupport::pointDeployHostsAt(QUrl(platform.baseUrl()), entries);
    // Comes after pointDeployHostsAt, since the certificate path is among the entries handed over
    // there.
    DeployConfig::installTrustedCertificates();

    // What main() does before the launch, then the launch itself.
    AppSetup::install();
    ui::Application &application = ui::Application::shared();
    application.setDelegate(&delegate);
    ASSERT_TRUE(application.launch());
    ASSERT_TRUE(waitForScreen(QStringLiteral("LoginViewController")))
        << "the app did not open on the login screen: " << qPrintable(topScreenName());
    // A first start asks to send notifications and shows the introduction: a person allows them
    // and skips it.
    ASSERT_TRUE(waitForText(QStringLiteral("好"))) << "no notification prompt";
    ASSERT_TRUE(tapText(QStringLiteral("好")));
    // Swipes to the last picture, whose button starts the app.
    ZQNewIntroductionView *intro = nullptr;
    // The predicate also stores the view it finds, so intro is set once the wait succeeds.
    ASSERT_TRUE(waitFor([&] { return (intro = ui::test::findByClass<ZQNewIntroductionView>()); }))
        << "no introduction";
    // Offset of the last page: with 4 pages of 375 points it is 3 * 375 = 1125, and the loop stops
    // once the offset reaches 1124. The limit of 8 swipes ends the loop if the pages do not move.
    const double lastPage = (intro->pages() - 1) * intro->bounds().width();
    for (int swipe = 0; swipe < 8 && intro->scrollView()->contentOffset().x() < lastPage - 1;
         ++swipe) {
        // Local points of a scroll view move with its content.
        const double x = intro->scrollView()->contentOffset().x();
        // Adding the offset keeps the finger at the same place on the glass: at offset 375 the
        // drag runs from 695 to 415, which is 280 points to the left.
        ui::test::drag(
            intro->scrollView(), ui::Point(x + 320, 300), ui::Point(x + 40, 300), 10, 0.2);
        // The next swipe reads the offset again, so the scrolling must have stopped first.
        waitFor([&] { return !intro->scrollView()->isDecelerating(); }, 3000);
        ui::test::advance(0.3);
    }
    ASSERT_TRUE(ui::test::tap(intro->closeBtn()))
        << "the introduction's last picture cannot be tapped";
    ASSERT_TRUE(waitFor([] { return !ui::test::findByClass<ZQNewIntroductionView>(); }));
}

void FlowApp::TearDown()
{
    // An alert a failed step left open (the sign-out confirmation, say) would cover the next
    // test's first screens.
    closeAlerts();
    // The servers are still up here, so open requests can finish before the app ends. The result
    // is ignored: a request that never ends costs 15 seconds, and the teardown goes on.
    waitForRequestsIdle(15000);
    ui::Application::shared().terminate();
    ui::Application::shared().setDelegate(nullptr);
    ui::test::settle();
    ui::Application::shared().resetForTests();
    DeployConfig::setOverridesForTesting(nullptr);
    APISetup::uninstall();
    // Both servers were built on platform.store(), so they go before the platform stops.
    pay.reset();
    im.reset();
    platform.stop();
    // The shared pool forgets its connections to the stopped servers: a kept connection trusts
    // only the authority of the server it was made to, and the next test's server may get the
    // same port with a certificate of its own (a sign-in there failed its TLS handshake).
    ui::test::settle();
    sys::HttpClient::forgetConnectionsForTesting();
    sys::Device::current().reset();
    testsupport::resetAppState();
}

void FlowApp::closeAlerts()
{
    // Dismissing without animation lets the single settle at the end suffice. The alerts and
    // sheets below are answered with their cancel button, so a pending question is not confirmed.
    for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
        alert->dismissWithAnimation(false);
    for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    for (ui::ActionSheet *sheet : ui::ActionSheet::visibleSheets())
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    for (ui::PopupWindow *popup : ui::PopupWindow::showing())
        popup->close();
    ui::test::settle();
}

bool FlowApp::signIn(const FlowAccount &account)
{
    if (!waitForScreen(QStringLiteral("LoginViewController")))
        return false;
    auto *login = topScreenAs<LoginViewController>();
    const bool employeeMode = login->accountType() == LoginViewController::kAccountTypeEmployee;
    // The button switches between the two forms, so it is tapped only when the wrong one is
    // showing.
    if (account.employee != employeeMode)
        ui::test::tap(login->accountTypeSwitchBtn());
    ui::test::settle();
    ui::TextField *number = account.employee ? login->employeePhoneTextField()
                                             : login->phoneTextField()->accountTxt();
    ui::TextField *password
        = account.employee ? login->employeePasswordTextField() : login->passwordTextField();
    // The login screen keeps the last phone number signed in with: a person clears a field
    // before typing into it.
    const auto replaceText = [](ui::TextField *field, const QString &text) {
        // Typing an empty text just taps the field to give it the focus.
        if (!typeInto(field, QString()))
            return false;
        // Backspace deletes to the left, so the cursor goes to the end first. The count is taken
        // once: 11 characters mean 11 presses, even if the field refuses to delete.
        ui::test::pressKey(Qt::Key_End);
        for (qsizetype left = field->text().size(); left > 0; --left)
            ui::test::pressKey(Qt::Key_Backspace);
        ui::test::typeText(text);
        ui::test::settle();
        // Comparing the result catches a field that dropped or reformatted some of the input.
        return field->text() == text;
    };
    if (!replaceText(number, account.login) || !replaceText(password, account.password)) {
        ADD_FAILURE() << "the login screen's fields take no input";
        return false;
    }
    if (!ui::test::tap(login->loginButton())) {
        ADD_FAILURE() << "the login button cannot be tapped";
        return false;
    }
    // Signing in finishes later, after the tap. A refused login shows up here only as a timeout,
    // so the result is false without a recorded failure.
    return waitFor([this] {
        const ZQTabBarController *tabs
            = ViewControllerManager::defaultManager()->tabBarController();
        return tabs && window() && window()->rootViewController()
            && topScreenName() != QLatin1String("LoginViewController") && navigation()
            && navigation()->tabBarController();
    });
}

bool FlowApp::signOut()
{
    // The chain stops at the first step that fails, so no later tap lands on an unexpected screen.
    if (!selectTab(QStringLiteral("我")) || !waitForText(QStringLiteral("设置"))
        || !tapText(QStringLiteral("设置"))
        || !waitForScreen(QStringLiteral("SettingViewController"))
        || !waitForText(QStringLiteral("退出登录")) || !tapText(QStringLiteral("退出登录"))
        || !waitForText(QStringLiteral("是否退出当前账户？")) || !tapText(QStringLiteral("退出")))
        return false;
    return waitForScreen(QStringLiteral("LoginViewController"));
}

ui::Window *FlowApp::window() const
{
    return ViewControllerManager::defaultManager()->mainWindow();
}

ui::NavigationController *FlowApp::navigation() const
{
    if (ui::NavigationController *nav = ViewControllerManager::defaultManager()->currentNavgation())
        return nav;
    ui::Window *w = window();
    return w ? qobject_cast<ui::NavigationController *>(w->rootViewController()) : nullptr;
}

ui::ViewController *FlowApp::topScreen() const
{
    ui::NavigationController *nav = navigation();
    if (!nav)
        return nullptr;
    ui::ViewController *top = nav->topViewController();
    // A screen presented over the stack is what the person sees.
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    // A presented navigation controller is only a container, so the screen on top of its stack is
    // reported instead.
    if (auto *presentedNav = qobject_cast<ui::NavigationController *>(top))
        return presentedNav->topViewController();
    return top;
}

QString FlowApp::topScreenName() const
{
    const ui::ViewController *top = topScreen();
    // This is the object's own class name, so a subclass does not match the name of its base.
    // Without a screen the name is empty.
    return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
}

bool FlowApp::selectTab(const QString &title)
{
    ZQTabBarController *tabs = ViewControllerManager::defaultManager()->tabBarController();
    if (!tabs)
        return false;
    // The search stays within the tab bar, so the same word elsewhere on the screen is not tapped.
    ui::View *item = ui::test::findByText(title, tabs->tabBar());
    if (!item || !ui::test::tap(item))
        return false;
    return waitFor([tabs, title] {
        ui::ViewController *selected = tabs->selectedViewController();
        return selected && selected->tabBarItem() && selected->tabBarItem()->title() == title;
    });
}

bool FlowApp::tapText(const QString &text, ui::View *root)
{
    ui::test::settle();
    ui::View *view = ui::test::findByText(text, root);
    // Only the one view that findByText returned is considered; if it is hidden, the tap is
    // refused and no other match is tried.
    if (!view || !flowShown(view))
        return false;
    const bool tapped = ui::test::tap(view);
    ui::test::settle();
    return tapped;
}

bool FlowApp::waitForText(const QString &text, ui::View *root, int timeoutMs)
{
    return waitFor(
        [&] {
            // Looked up again on every poll, because the screen may replace its views while
            // loading.
            const ui::View *view = ui::test::findByText(text, root);
            return view && flowShown(view);
        },
        timeoutMs);
}

bool FlowApp::waitForScreen(const QString &className, int timeoutMs)
{
    return waitFor([&] { return topScreenName() == className; }, timeoutMs);
}

bool FlowApp::waitFor(const std::function<bool()> &ready, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (true) {
        ui::test::settle();
        // The condition is tested before the clock, so it gets at least one try even with a
        // timeout of 0. Time spent inside the condition counts towards the timeout.
        if (ready())
            return true;
        if (timer.elapsed() > timeoutMs)
            return false;
        ui::test::advance(0.02);
    }
}

bool FlowApp::waitForRequestsIdle(int timeoutMs)
{
    // Starts out invalid and runs only while the queues stay empty. A reply may trigger a
    // follow-up request, so 300 ms of unbroken quiet are required: idle at 100 ms, a new request
    // at 250 and idle again at 400 give true at 700 at the earliest.
    QElapsedTimer quiet;
    return waitFor(
        [&] {
            if (!flowRequestsIdle()) {
                quiet.invalidate();
                return false;
            }
            if (!quiet.isValid())
                quiet.start();
            return quiet.elapsed() >= 300;
        },
        timeoutMs);
}

QString FlowApp::hudText()
{
    return ui::test::hudText();
}

bool FlowApp::typeInto(ui::View *field, const QString &text)
{
    // typeText takes no target, so the tap has to focus the field first. Text already in the field
    // is not cleared here.
    if (!field || !ui::test::tap(field))
        return false;
    ui::test::activate();
    ui::test::settle();
    ui::test::typeText(text);
    ui::test::settle();
    return true;
}

void FlowApp::typeKeys(const QString &keys)
{
    // Sends one character at a time, so the field handles each as a separate input, unlike a
    // single typeText call.
    for (const QChar key : keys)
        ui::test::typeText(QString(key));
}

bool FlowApp::tapBack()
{
    ui::ViewController *screen = topScreen();
    ui::NavigationController *nav = screen ? screen->navigationController() : nullptr;
    if (!nav)
        return false;
    ui::NavigationBar *bar = nav->navigationBar();
    // A screen's own left items take precedence over the standard back button.
    ui::View *arrow = bar->leftViews().isEmpty() ? bar->backButton() : bar->leftViews().front();
    if (!arrow || !ui::test::tap(arrow))
        return false;
    // The old screen is only compared by address, never read, since it may be destroyed once it is
    // popped.
    return waitFor([this, screen] { return topScreen() != screen; });
}

bool FlowApp::readPlatformReminder()
{
    if (!waitForText(QStringLiteral("平台规则更新")))
        return false;
    // Noted before the details open, so the return to the same kind of screen can be checked
    // afterwards.
    const QString under = topScreenName();
    return tapText(QStringLiteral("查看详情"))
        && waitForScreen(QStringLiteral("WebPageViewController")) && tapBack()
        && waitForScreen(under);
}

QString FlowApp::lastCode(const QString &mobile) const
{
    const std::lock_guard<std::mutex> lock(_sentCodes->mutex);
    const auto found = _sentCodes->last.find(mobile);
    // An empty string means that no code has been sent to this number.
    return found == _sentCodes->last.end() ? QString() : found->second;
}

bool FlowApp::screenshot(const QString &name)
{
    // Lets pending layout finish before the picture is taken; the name "login" is saved as
    // flow_login.png.
    ui::test::settle();
    return ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("flow_%1.png").arg(name)));
}

}  // namespace flows
