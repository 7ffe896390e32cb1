/*
 * Gives the institution tests their start and end state. SetUp goes from an empty app state to a
 * signed-in master account in an order that matters: the server must run before the hosts can be
 * pointed at its address, and the window comes last. TearDown first waits through `answered` for
 * open requests, then drops the window and undoes the host overrides, the API setup and the device
 * profile. In between, small helpers settle the UI and read back what it shows.
 */
#include "institution/InstitutionTestSupport.h"

#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQUserAccount.h"
#include "support/AppStateReset.h"
#include "support/DeployHosts.h"
#include "sys/AppHome.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QDir>

namespace institutiontest {

QByteArray okAnswer(const QByteArray &dataJson)
{
    return "{\"code\": 0, \"msg\": \"\", \"data\": " + dataJson + "}";
}

InstitutionFixture::InstitutionFixture() = default;

InstitutionFixture::~InstitutionFixture() = default;

void InstitutionFixture::SetUp()
{
    testsupport::resetAppState();
    sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
    ui::Application::shared().resetForTests();
    APISetup::install();
    ASSERT_TRUE(server.start());
    testsupport::pointDeployHostsAt(server.url());
    Common::shareInstance()->mainAccount()->loginWithPerson(1001, QStringLiteral("token-1001"),
        ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("晓林艺术"), 4);
    window = std::make_unique<ui::Window>();
    window->setBackgroundColor(ui::Color::whiteColor());
    window->makeKeyAndVisible();
}

bool InstitutionFixture::answered()
{
    const APIManager *queue = APIManager::shareInstance();
    return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
}

void InstitutionFixture::TearDown()
{
    // An answer still on its way would reach views that the window's reset is about to destroy, so
    // both request queues must run empty first.
    testsupport::waitUntil(answered);
    settle();
    window.reset();
    settle();
    DeployConfig::setOverridesForTesting(nullptr);
    APISetup::uninstall();
    sys::Device::current().reset();
    testsupport::resetAppState();
}

void InstitutionFixture::settle()
{
    ui::test::settle();
}

QString InstitutionFixture::toastOn(ui::View *view)
{
    return ui::test::hudText(view);
}

void InstitutionFixture::screenshot(const QString &name) const
{
    settle();
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(name + ".png")))
        << qPrintable(name);
}

QImage InstitutionFixture::pixelsOf(ui::View *view)
{
    settle();
    // One fixed pixel format lets tests compare colours without regard to the snapshot's own.
    return view->snapshot(2).pixels().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace institutiontest
