/*
 * Gives each lead test a fresh app that talks to a local server on a virtual clock. Set-up clears
 * stored state, installs the fakes, points the API hosts at the server, logs an account in and
 * shows a window. Requests then get the reply stored under the last part of their path, and tests
 * wait for them before reading views or the recorded requests. Tear-down undoes this, with the
 * clock going last because the earlier steps still settle the interface.
 */
#include "leads/LeadsTestSupport.h"

#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQUserAccount.h"
#include "framework/CusAlertView.h"
#include "support/DeployHosts.h"
#include "sys/AppHome.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Json.h"
#include "sys/Singleton.h"
#include "sys/UrlOpener.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeCallCenter.h"
#include "vendor/testing/Fakes.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace leadstest {

namespace {

void leadsResetAppState()
{
    // Pending writes are finished first; otherwise one of them could put a file back after the
    // folders are removed.
    sys::FileWriteQueue::shared().drain();
    sys::Singletons::resetAll();
    sys::UserDefaults::resetForTesting();
    ObjectGraphStore::cleanUp();
    QDir(sys::AppHome::documents()).removeRecursively();
    QDir(sys::AppHome::library()).removeRecursively();
    QDir().mkpath(sys::AppHome::documents());
}

}  // namespace

QByteArray okAnswer(const QByteArray &dataJson)
{
    // The data is pasted in as text and not checked, so the caller must pass valid JSON.
    return "{\"code\": 0, \"msg\": \"\", \"data\": " + (dataJson.isEmpty() ? "{}" : dataJson) + "}";
}

QByteArray errorAnswer(qint64 code, const QString &message)
{
    // The reply has no "data" member at all, unlike a successful one.
    return QJsonDocument(QJsonObject{{"code", code}, {"msg", message}}).toJson();
}

QMOrderInfoModelPtr orderFromJson(const QByteArray &json)
{
    return QMOrderInfoModel::modelWithJson(sys::Json::parse(json));
}

LeadsFixture::LeadsFixture() = default;

LeadsFixture::~LeadsFixture() = default;

void LeadsFixture::SetUp()
{
    leadsResetAppState();
    sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
    clock = std::make_unique<testsupport::VirtualClockScope>();
    ui::Application::shared().resetForTests();
    sys::UrlOpener::shared().reset();
    APISetup::install();
    callCenter = vendor::testing::installFakeCallCenter();
    ASSERT_TRUE(server.start());
    // Has to follow the start of the server, whose address it passes on, and come before the first
    // request.
    testsupport::pointDeployHostsAt(server.url());
    // The lookup runs for each request, so a test can change a reply between two calls. A path
    // such as "/app/rtb/list.do" is looked up as "list.do".
    server.setFallback([this](const testsupport::RecordedRequest &request) {
        const QString name = request.path.section(QLatin1Char('/'), -1);
        return testsupport::Reply::json(answers.value(name, okAnswer()));
    });
    Common::shareInstance()->mainAccount()->loginWithPerson(1001, QStringLiteral("token-1001"),
        ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("晓林艺术"), 4);
    window = std::make_unique<ui::Window>();
    window->setBackgroundColor(ui::Color::whiteColor());
    window->makeKeyAndVisible();
}

void LeadsFixture::TearDown()
{
    // Lets running requests end while the window still exists, so that late replies do not arrive
    // at destroyed views.
    waitForRequests();
    settle();
    for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
        alert->dismissWithAnimation(false);
    settle();
    window.reset();
    settle();
    DeployConfig::setOverridesForTesting(nullptr);
    vendor::testing::uninstallFakes();
    APISetup::uninstall();
    sys::UrlOpener::shared().reset();
    sys::Device::current().reset();
    leadsResetAppState();
    clock.reset();
}

void LeadsFixture::settle()
{
    ui::test::settle();
}

// Idle means that both the active and the waiting queue are empty. The result is false when the
// wait gives up first, and events are processed in either case so that finished replies are
// delivered.
bool LeadsFixture::waitForRequests()
{
    const bool idle = testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    testsupport::processEvents();
    return idle;
}

QList<testsupport::RecordedRequest> LeadsFixture::requestsTo(const QString &name) const
{
    QList<testsupport::RecordedRequest> found;
    for (const testsupport::RecordedRequest &request : server.requests()) {
        // The slash makes the whole last part count: "list.do" does not match a path ending in
        // "/blacklist.do".
        if (request.path.endsWith(QLatin1Char('/') + name))
            found.append(request);
    }
    return found;
}

QString LeadsFixture::toastOn(ui::View *view)
{
    return ui::test::hudText(view);
}

void LeadsFixture::screenshot(const QString &name) const
{
    settle();
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(name + ".png")))
        << qPrintable(name);
}

}  // namespace leadstest
