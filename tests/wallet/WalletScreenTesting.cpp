/*
 * Gives the wallet screen tests a running app in front of local servers. SetUp() clears what
 * earlier tests left, starts the platform server and then the payment host on the same store,
 * points the app at both, signs in the first account and shows a navigation stack in a window.
 * TearDown() lets requests finish, then removes the screens, then stops the servers. In between,
 * tests push screens with open() and wait with settle() and until(), while codes sent by the
 * server reach codeFor() through a map guarded by a mutex.
 */
#include "wallet/WalletScreenTesting.h"

#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQCache.h"
#include "api/ZQUserAccount.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayWalletDesk.h"
#include "support/DeployHosts.h"
#include "support/PaySignatureVectors.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Keychain.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"
#include "wallet/WalletSetup.h"

#include <QDir>

#include <atomic>
#include <memory>

namespace wallettest {

using namespace platformserver;

namespace {

void resetWalletScreenApp()
{
    // Pending writes are finished first; one that ran after the folders were removed could put a
    // file back for the next test to find.
    sys::FileWriteQueue::shared().drain();
    sys::Singletons::resetAll();
    sys::UserDefaults::resetForTesting();
    ObjectGraphStore::cleanUp();
    DeployConfig::setOverridesForTesting(nullptr);
    QDir(sys::AppHome::documents()).removeRecursively();
    QDir(sys::AppHome::library()).removeRecursively();
    QDir(sys::AppHome::tmp()).removeRecursively();
    QDir(sys::Keychain::defaultKeychain().folder()).removeRecursively();
    QDir().mkpath(sys::AppHome::documents());
}

}  // namespace

void WalletScreenTest::SetUp()
{
    resetWalletScreenApp();
    vendor::testing::installFakePermissions();
    vendor::testing::installFakeAnalytics();
    sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
    ui::Application::shared().resetForTests();
    ASSERT_TRUE(_folder.isValid());

    _server = std::make_unique<PlatformServer>();
    _server->setCodeListener([this](const QString &mobile, const QString &code) {
        // The listener may run on another thread than codeFor(), hence the lock on both sides.
        std::lock_guard lock(_codesMutex);
        _codes[mobile] = code;
    });
    // Each code request comes after the app's countdown would have let it, whatever the
    // test's clock.
    _server->codeGuard().setClockForTesting([seconds = std::make_shared<std::atomic<qint64>>(0)] {
        // Every reading moves the clock on: 0, then kResendSeconds + 1, then twice that, so two
        // readings are further apart than the resend limit. The shared pointer keeps the counter
        // alive with the lambda.
        return seconds->fetch_add(CodeGuard::kResendSeconds + 1);
    });
    PlatformServer::Options options;
    options.dataFolder = _folder.filePath(QStringLiteral("platform"));
    options.appKey = DeployConfig::appKey();
    QString error;
    ASSERT_TRUE(_server->start(options, &error)) << qPrintable(error);
    _payHost = std::make_unique<PayHost>(_server->store());
    installPayDesk(*_payHost, _server->store());
    installPayWalletDesk(*_payHost, _server->store());
    PayHost::Options payOptions;
    payOptions.appKey = testsupport::kPayVectorAppKey;
    ASSERT_TRUE(_payHost->start(_server->tlsFiles(), payOptions, &error)) << qPrintable(error);

    // The payment host's entries and the certificate path go to the app in one dictionary. This
    // comes before installTrustedCertificates(), which needs the path to be set.
    const sys::DictionaryPtr extra = _payHost->deployEntries();
    extra->set(
        QString::fromLatin1(DeployConfig::kTrustedCAFileKey), _server->tlsFiles().caCertificate);
    testsupport::pointDeployHostsAt(QUrl(_server->baseUrl()), extra);
    DeployConfig::installTrustedCertificates();
    APISetup::install();
    WalletSetup::install();

    _master = _server->store().accounts().front();
    NSUserDefaultsnuvo::setLoginUserName(_master.mobile);
    Common::shareInstance()->mainAccount()->loginWithPerson(_master.userNumber,
        _server->store().issueToken(_master.id), _master.type, nullptr, QStringLiteral("晓林艺术"),
        4);

    window = std::make_unique<ui::Window>();
    window->setBackgroundColor(ui::Color::whiteColor());
    window->makeKeyAndVisible();
    // Installed as the window's root, the stack is on show: screens get their appearance calls.
    nav = new ui::NavigationController(new ui::ViewController);
    nav->installAsRootOf(window.get());
    settle();
}

void WalletScreenTest::TearDown()
{
    // Running and waiting requests are both given time to finish before the screens go, so that
    // their answers do not arrive halfway through the teardown.
    testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    settle();
    window->setRootViewController(nullptr);
    settle();
    delete nav.data();
    window.reset();
    settle();
    ZQCache::cacheOfCurrentProfile()->removeAll();
    APISetup::uninstall();
    if (_payHost)
        _payHost->stop();
    // Released before the server, on whose store it was built.
    _payHost.reset();
    _server.reset();
    sys::Device::current().reset();
    vendor::testing::uninstallFakes();
    resetWalletScreenApp();
}

void WalletScreenTest::open(ui::ViewController *screen)
{
    nav->pushViewController(screen, false);
    settle();
}

ui::ViewController *WalletScreenTest::top() const
{
    return nav ? nav->topViewController() : nullptr;
}

void WalletScreenTest::settle()
{
    ui::test::settle();
}

// Pending events and layout are worked off before each check, so `ready` sees their outcome.
bool WalletScreenTest::until(const std::function<bool()> &ready)
{
    return testsupport::waitUntil(
        [&] {
            settle();
            return ready();
        },
        15000);
}

QString WalletScreenTest::toastOn(ui::View *view)
{
    return ui::test::hudText(view, true);
}

bool WalletScreenTest::noToastOn(ui::View *view)
{
    // A toast on its way out gets time to go; the result is false only if one is still showing
    // when the wait runs out.
    return until([view] {
        for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(view)) {
            if (!hud->isHidden() && hud->isShowing())
                return false;
        }
        return true;
    });
}

void WalletScreenTest::screenshot(const QString &name) const
{
    settle();
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(name + ".png")))
        << qPrintable(name);
}

QString WalletScreenTest::codeFor(const QString &mobile)
{
    std::lock_guard lock(_codesMutex);
    // A mobile that was sent no code gives an empty string.
    return _codes[mobile];
}

InstitutionData WalletScreenTest::seedInstitution()
{
    // Taken from the running server's own store, so records saved through it are what the screens
    // load afterwards; save them before opening the screen.
    return _server->store().of(Store::kSeedInstitution);
}

}  // namespace wallettest
