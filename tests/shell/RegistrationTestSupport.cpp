/*
 * Runs the account screens against a scripted local server and a virtual clock. Set-up starts the
 * server, points the app's hosts at it and then opens a key window; tear-down lets the request
 * queues drain before it takes these away in turn. Between the two, a test scripts replies, acts
 * on a screen and calls waitForRequests(), which waits in real time for the answers and then
 * settles. Settling moves the virtual clock as well, so a test that counts time has to allow for
 * it.
 */
#include "shell/RegistrationTestSupport.h"

#include "api/APIManager.h"
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "framework/CusAlertView.h"
#include "shell/ImageCodePopView.h"
#include "shell/LoginTestSupport.h"
#include "shell/ZQNavigationController.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace regtest {

// Joins dataJson in as it stands, so it must be valid JSON by itself; the default "{}" gives
// {"code":0,"msg":"","data":{}}.
testsupport::Reply okReply(const QByteArray &dataJson)
{
    return testsupport::Reply::json("{\"code\":0,\"msg\":\"\",\"data\":" + dataJson + "}");
}

// Fills in the code and then the message, so 400 and "x" give {"code":400,"msg":"x"}. The message
// is not escaped: pass text without quotes or backslashes.
testsupport::Reply errorReply(qint64 code, const QString &msg)
{
    return testsupport::Reply::json(
        QStringLiteral("{\"code\":%1,\"msg\":\"%2\"}").arg(code).arg(msg).toUtf8());
}

void AccountScreensFixture::SetUp()
{
    ShellFixture::SetUp();
    // The server has to be listening before its URL is read below.
    ASSERT_TRUE(server.start());
    QString base = server.url().toString();
    // Drops the URL's closing slash; otherwise adding "/app" would give "//app" and the scripted
    // paths would not match.
    base.chop(1);
    DeployConfig::setOverridesForTesting(sys::Dictionary::create({
        {DeployConfig::kHostIApiKey, base + QStringLiteral("/app")},
        {DeployConfig::kHostTApiKey, base},
        {DeployConfig::kHostOrgApiKey, base},
        {DeployConfig::kHostMainStationKey, base},
        {DeployConfig::kHostMobileStationKey, base},
        {DeployConfig::kHostCouponApiKey, base},
    }));
    // Has to follow the overrides, so that the URLs it updates are taken from the test server.
    ZQDeployEnv::sharedInstance()->updateURLs();
    // Answers every captcha download with a real image, so a screen that shows one needs no route
    // of its own.
    server.route(
        "GET", QStringLiteral("/app/captcha.do"), [](const testsupport::RecordedRequest &) {
            testsupport::Reply reply;
            reply.body = logintest::captchaPng(Qt::red);
            reply.header("Content-Type", "image/png");
            return reply;
        });
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    ui::test::activate();
}

// Runs pending events but leaves the virtual clock alone, so a timed alert does not move on while
// its field is being filled.
void AccountScreensFixture::typeInto(ui::TextField *field, const QString &text)
{
    // An alert's window may have taken the activation while it showed.
    if (ui::Window *own = field->window())
        own->makeKeyAndVisible();
    ui::test::activate();
    field->becomeFirstResponder();
    ui::test::typeText(text);
    testsupport::processEvents();
}

// An empty text leaves the field untouched, which lets a test confirm without a code. The tap's
// result is kept before events run, and neither pointer is used afterwards, as the alert may be
// gone by then. The caller settles.
bool AccountScreensFixture::confirmCaptcha(
    CusAlertView *alert, ImageCodePopView *captcha, const QString &text)
{
    if (!alert || !captcha)
        return false;
    if (!text.isEmpty())
        typeInto(captcha->popCodeTextField(), text);
    const bool tapped = ui::test::tap(alert->otherButton());
    testsupport::processEvents();
    return tapped;
}

void AccountScreensFixture::TearDown()
{
    // Requests end first, so no late callback reaches a screen that is already destroyed. Alerts
    // then close without a fade, and the window goes before the base class tears down the state
    // its screens use.
    testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
        alert->dismissWithAnimation(false);
    testsupport::processEvents();
    window.reset();
    DeployConfig::setOverridesForTesting(nullptr);
    ShellFixture::TearDown();
}

void AccountScreensFixture::settle()
{
    // Past the alerts' fades (timed on the clock) and the transitions (animations).
    // A captcha spinner turns as long as its download runs: let the downloads end first.
    testsupport::waitUntil([] {
        // operation() is set while a captcha image is loading, and a single such view anywhere
        // holds the wait.
        for (ui::View *v : ui::test::allViews())
            if (auto *captcha = dynamic_cast<ImageCodePopView *>(v);
                captcha && captcha->operation())
                return false;
        return true;
    });
    testsupport::processEvents();
    // Each step can queue work for the next, hence the event runs in between. Every call moves the
    // virtual clock on by kSettleSeconds.
    ui::test::advance(kSettleSeconds);
    testsupport::processEvents();
    ui::test::finishAnimations();
    testsupport::processEvents();
}

void AccountScreensFixture::advance(double seconds)
{
    ui::test::advance(seconds);
    settle();
}

// The second half of the condition counts replies to all paths, so an open request elsewhere holds
// the wait too. `count` is compared with the path's total and not with new arrivals: to wait for a
// second request, pass 2. It settles even when the wait fails, and the result tells which it was.
bool AccountScreensFixture::waitForRequests(const QString &path, int count)
{
    const bool arrived = testsupport::waitUntil([this, &path, count] {
        return server.requestCount(path) >= count && server.repliesSent() >= server.requestCount();
    });
    // The reply's callbacks run on the event loop after the bytes arrived.
    testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    settle();
    return arrived;
}

// One toast can be listed twice, by its own label text and by an inner label, so look for a text
// with contains() rather than compare the whole list.
QStringList AccountScreensFixture::toasts()
{
    QStringList texts;
    for (ui::Window *w : ui::Application::shared().windows()) {
        if (w->isHidden())
            continue;
        for (ui::View *v : ui::test::allViews(w))
            if (auto *hud = dynamic_cast<ui::ProgressHud *>(v)) {
                texts << hud->labelText() << hud->detailsLabelText();
                // Icon toasts carry their text in a label of their own content.
                for (ui::View *inner : ui::test::allViews(hud))
                    if (auto *label = dynamic_cast<ui::Label *>(inner))
                        texts << label->text();
            }
    }
    // A null QString equals an empty one, so this drops both unset and empty labels.
    texts.removeAll(QString());
    return texts;
}

// Uses the app's own navigation class, and settles so that the root is in place before anything is
// pushed on it. The window must already exist.
ui::NavigationController *AccountScreensFixture::showInNavigation(ui::ViewController *root)
{
    auto *nav = new ZQNavigationController(root);
    nav->installAsRootOf(window.get());
    settle();
    return nav;
}

}  // namespace regtest
