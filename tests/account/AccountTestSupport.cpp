#include "account/AccountTestSupport.h"

#include "account/PushHelper.h"
#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/DeployConfig.h"
#include "support/DeployHosts.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"
#include "sys/Keychain.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "vendor/Analytics.h"
#include "vendor/CrashReporter.h"
#include "vendor/testing/Fakes.h"

#include <QDir>

namespace accounttest {

void resetAppState()
{
    // Pending writes are finished first; one that ran after the folders are removed could bring a
    // file back.
    sys::FileWriteQueue::shared().drain();
    sys::Singletons::resetAll();
    sys::UserDefaults::resetForTesting();
    DeployConfig::setOverridesForTesting(nullptr);
    QDir(sys::AppHome::documents()).removeRecursively();
    QDir(sys::AppHome::preferences()).removeRecursively();
    QDir(sys::AppHome::caches()).removeRecursively();
    QDir(sys::Keychain::defaultKeychain().folder()).removeRecursively();
    QDir().mkpath(sys::AppHome::documents());
}

void AccountFixture::SetUp()
{
    resetAppState();
    ASSERT_TRUE(_server.start());
    testsupport::pointDeployHostsAt(_server.url());
    APISetup::install();
    vendor::testing::installFakePushClient();
    vendor::testing::installFakePermissions()->setStatus(
        vendor::PermissionKind::Notifications, vendor::PermissionStatus::Authorized);
    vendor::Analytics::shared().reset();
    vendor::CrashReporter::shared().reset();
    ui::Application::shared().setBadgeNumber(0);
    PushHelper::resetProcessStateForTesting();
    ZQIMManagerAccountInterface::setProvider([this] { return &_im; });
    ViewControllerManagerInterface::setDefaultManager(&_screens);
    ZQPayToolInterface::setShared(&_pay);
}

void AccountFixture::TearDown()
{
    waitForRequests();
    ZQIMManagerAccountInterface::setProvider(nullptr);
    ViewControllerManagerInterface::setDefaultManager(nullptr);
    ZQPayToolInterface::setShared(nullptr);
    vendor::testing::uninstallFakes();
    APISetup::uninstall();
    resetAppState();
}

bool AccountFixture::waitForRequests()
{
    const bool idle = testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    // Empty queues don't mean that every callback has run; this pass delivers what is already
    // posted.
    testsupport::processEvents();
    return idle;
}

}  // namespace accounttest
