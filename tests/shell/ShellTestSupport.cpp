/*
 * Puts the process-wide state behind the shell tests back to a known start around each test, and
 * signs the main account in as a master or an employee. SetUp wipes that state, installs the
 * device fakes and points the shared interfaces at the fixture's own recorders. TearDown clears
 * those pointers while the recorders still exist, removes the fakes and wipes again. The sign-in
 * helpers change the shared main account, so they belong after SetUp, whose wipe would undo them.
 */
#include "shell/ShellTestSupport.h"

#include "account/PushHelper.h"
#include "api/APISetup.h"
#include "api/Common.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQUserAccount.h"
#include "shell/ZQNavigationController.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"
#include "sys/Keychain.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/SegmentedControl.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QDir>

namespace shelltest {

void resetAppState()
{
    // Queued writes finish first; one that ran after the folders are removed would bring back a
    // file of the former test.
    sys::FileWriteQueue::shared().drain();
    sys::Singletons::resetAll();
    sys::UserDefaults::resetForTesting();
    ObjectGraphStore::cleanUp();
    QDir(sys::AppHome::documents()).removeRecursively();
    QDir(sys::AppHome::library()).removeRecursively();
    QDir(sys::Keychain::defaultKeychain().folder()).removeRecursively();
    QDir().mkpath(sys::AppHome::documents());
}

void ShellFixture::SetUp()
{
    resetAppState();
    _clock = std::make_unique<testsupport::VirtualClockScope>();
    ui::Application::shared().resetForTests();
    APISetup::install();
    vendor::testing::installFakeAccelerationKit();
    vendor::testing::installFakeAnalytics();
    vendor::testing::installFakeCrashReporter();
    vendor::testing::installFakeNotifications();
    vendor::testing::installFakePushClient();
    vendor::testing::installFakePermissions()->setStatus(
        vendor::PermissionKind::Notifications, vendor::PermissionStatus::Authorized);
    PushHelper::resetProcessStateForTesting();
    ZQIMManagerAccountInterface::setProvider([this] { return &_im; });
    ZQIMManagerLifeCycleInterface::setShared(&_im);
    SyncDataManagerInterface::setShared(&_sync);
    HomeAdManagerInterface::setShared(&_ads);
    URLActionRoutingInterface::setShared(&_routing);
}

void ShellFixture::TearDown()
{
    // Events still queued run while the recorders and fakes are in place, since their handlers may
    // call them.
    testsupport::processEvents();
    ZQIMManagerAccountInterface::setProvider(nullptr);
    ZQIMManagerLifeCycleInterface::setShared(nullptr);
    SyncDataManagerInterface::setShared(nullptr);
    HomeAdManagerInterface::setShared(nullptr);
    URLActionRoutingInterface::setShared(nullptr);
    ui::Application::shared().resetForTests();
    ui::SegmentedControl::setAppearanceTintColor(std::nullopt);
    ZQNavigationController::setAppearance({});
    vendor::testing::uninstallFakes();
    APISetup::uninstall();
    resetAppState();
    // The clock goes last, so the final wipe still runs under virtual time.
    _clock.reset();
}

void ShellFixture::signInMaster(const QString &shortName)
{
    NSUserDefaultsnuvo::setLoginUserInfo(sys::Dictionary::create({
        {"im_token", "im-token"},
        {"user_number", 1001},
    }));
    Common::shareInstance()->mainAccount()->loginWithPerson(1001, QStringLiteral("token-1001"),
        ZQUserAccount::kAccountTypeMaster, nullptr, shortName, 4);
}

void ShellFixture::signInEmployee(const QString &shortName, const QList<int> &codes)
{
    // With empty `codes` this is an empty array, not the nullptr that a master signs in with.
    sys::ArrayPtr auth = sys::Array::create();
    for (int code : codes)
        auth->append(qint64(code));
    Common::shareInstance()->mainAccount()->loginWithPerson(2002, QStringLiteral("token-2002"),
        ZQUserAccount::kAccountTypeEmployee, auth, shortName, 4);
}

}  // namespace shelltest
