/*
 * Builds and takes down the surroundings of a sign-up test: fresh app state, a signed-in account,
 * a local server behind every host, and a window with a navigation stack. `SetUp` does this in a
 * fixed order, with `pointHosts` as the step that derived fixtures replace to bring another
 * server. Tests push screens with `open` and wait with `until`, which keeps the loop running so
 * that answers get handled. `TearDown` lets requests finish before it frees the rows and screens.
 */
#include "signup/SignUpTestSupport.h"

#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQUserAccount.h"
#include "signup/SignUpSetup.h"
#include "support/AppStateReset.h"
#include "support/DeployHosts.h"
#include "support/LocalPlatform.h"
#include "sys/AppHome.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Json.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QDir>

namespace signuptest {

namespace { }  // namespace

// The text is inserted as it stands, so it must be valid JSON itself, such as an object or an
// array.
QByteArray okAnswer(const QByteArray &dataJson)
{
    return "{\"code\": 0, \"msg\": \"\", \"data\": " + dataJson + "}";
}

// Goes through the serializer, so quotes in the message are escaped. The envelope has no `data`
// field.
QByteArray failAnswer(qint64 code, const QString &msg)
{
    return sys::Json::serialize(
        sys::Value(sys::Dictionary::create({{"code", code}, {"msg", msg}})));
}

SignUpFixture::SignUpFixture() = default;

SignUpFixture::~SignUpFixture() = default;

void SignUpFixture::SetUp()
{
    testsupport::resetAppState();
    sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
    ui::Application::shared().resetForTests();
    // A virtual call, made here and not in the constructor so that a derived fixture's version
    // runs.
    pointHosts();
    APISetup::install();
    SignUpSetup::install();
    Common::shareInstance()->mainAccount()->loginWithPerson(1001, QStringLiteral("token-1001"),
        ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("晓林艺术"), 4);
    window = std::make_unique<ui::Window>();
    window->setBackgroundColor(ui::Color::whiteColor());
    auto *root = new ui::ViewController;
    nav = new ui::NavigationController(root);
    window->setRootViewController(nav, nav->view());
    window->makeKeyAndVisible();
    settle();
}

// Needs the stack that `SetUp` made. The tab bar controller takes its place as the window's root,
// and the begin and end calls, made as a pair, tell it that it has appeared.
void SignUpFixture::hostInTabBar()
{
    tabs = new ui::TabBarController();
    tabs->setViewControllers({nav.data()});
    window->setRootViewController(tabs, tabs->view());
    tabs->beginAppearanceTransition(true, false);
    tabs->endAppearanceTransition();
    settle();
}

void SignUpFixture::pointHosts()
{
    ASSERT_TRUE(server.start());
    testsupport::pointDeployHostsAt(server.url());
}

void SignUpFixture::TearDown()
{
    // Waits for the running and the waiting requests, so that no answer arrives for a screen
    // deleted below.
    testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    settle();
    // Rows the test asked for itself go before the screens whose models they show.
    for (const QPointer<ui::View> &row : _keptRows)
        delete row.data();
    _keptRows.clear();
    window.reset();
    // The stack and its screens are not the window's: a screen left alive would keep polling.
    delete nav.data();
    delete tabs.data();
    settle();
    DeployConfig::setOverridesForTesting(nullptr);
    APISetup::uninstall();
    sys::Device::current().reset();
    testsupport::resetAppState();
}

ui::TableViewCell *SignUpFixture::keep(ui::TableViewCell *cell)
{
    _keptRows.emplace_back(cell);
    return cell;
}

void SignUpFixture::signInAsEmployee(const QList<qint64> &codes)
{
    sys::ArrayPtr auth = sys::Array::create();
    for (qint64 code : codes)
        auth->append(code);
    Common::shareInstance()->mainAccount()->loginWithPerson(1002, QStringLiteral("token-1002"),
        ZQUserAccount::kAccountTypeEmployee, auth, QStringLiteral("晓林艺术"), 4);
}

void SignUpFixture::open(ui::ViewController *screen)
{
    nav->pushViewController(screen, false);
    settle();
}

ui::ViewController *SignUpFixture::top() const
{
    return nav ? nav->topViewController() : nullptr;
}

void SignUpFixture::settle()
{
    ui::test::settle();
}

// Settles before each check, so the condition sees the latest state. It may run many times and
// should therefore change nothing. The result is false when time runs out.
bool SignUpFixture::until(const std::function<bool()> &ready)
{
    return testsupport::waitUntil(
        [&] {
            settle();
            return ready();
        },
        15000);
}

QString SignUpFixture::toastOn(ui::View *view)
{
    return ui::test::hudText(view);
}

QString SignUpFixture::paramOf(const testsupport::RecordedRequest &request, const QString &name)
{
    // A form field that is present but empty is not null, so it wins over a query item of the same
    // name.
    const QString field = request.formField(name);
    return field.isNull() ? request.queryItem(name) : field;
}

void SignUpFixture::screenshot(const QString &name) const
{
    settle();
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(name + ".png")))
        << qPrintable(name);
}

void PlatformServerFixture::pointHosts()
{
    testsupport::startLocalPlatform(platform, dir);
}

// Success sets both flags and failure sets `done` alone, so `done` without `succeeded` means that
// the failure block ran.
CallOutcome PlatformServerFixture::call(const Call &send)
{
    CallOutcome o;
    send([&o](const HTTPRequestPtr &,
             const sys::Value &data) { o.done = o.succeeded = true, o.data = data; },
        [&o](const HTTPRequestPtr &, const sys::Error &error) { o.done = true, o.error = error; });
    EXPECT_TRUE(until([&o] { return o.done; }));
    return o;
}

void SignUpPlatformFixture::SetUp()
{
    PlatformServerFixture::SetUp();
    // Comes after the base `SetUp`, which starts the platform server and signs in the account that
    // this one replaces.
    testsupport::signInDemoMaster(platform);
}

}  // namespace signuptest
