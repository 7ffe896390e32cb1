/*
 * Sets up and takes down a small running app for the coupon tests: a local server, a signed-in
 * account, a window, and fakes for analytics and sharing. Screens placed with show() talk to the
 * server through the real request queue; a test chooses the answers beforehand and reads the
 * recorded requests afterwards. Cards meant for a chat are caught by a sender callback and
 * collected in a list. State is reset both before and after each test, because much of it lives in
 * singletons and on disk.
 */
#include "wallet/CouponTestSupport.h"

#include "wallet/CouponTableViewController.h"
#include "wallet/WalletSetup.h"

#include "chat/core/CardSimpleItem.h"
#include "chat/core/UserContactInfo.h"
#include "chat/core/ZQChatInfo.h"
#include "im/core/User.h"
#include "shell/ViewControllerManager.h"

#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQUserAccount.h"
#include "support/DeployHosts.h"
#include "sys/AppHome.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QDir>

namespace coupontest {

namespace {

// Pending writes are drained first, since a late one could put a file back after the folders are
// removed. The documents folder is then created again, empty.
void couponTestResetAppState()
{
    sys::FileWriteQueue::shared().drain();
    sys::Singletons::resetAll();
    sys::UserDefaults::resetForTesting();
    ObjectGraphStore::cleanUp();
    QDir(sys::AppHome::documents()).removeRecursively();
    QDir(sys::AppHome::library()).removeRecursively();
    QDir().mkpath(sys::AppHome::documents());
}

// Code 0 carries the given data. Any other code drops it and carries a fixed message, so 500 gives
// an answer with code 500 and that message only.
QByteArray couponTestEnvelope(qint64 code, const QByteArray &dataJson)
{
    return code == 0
        ? "{\"code\": 0, \"msg\": \"\", \"data\": " + dataJson + "}"
        : QStringLiteral(R"({"code": %1, "msg": "服务器开小差了"})").arg(code).toUtf8();
}

}  // namespace

CouponFixture::CouponFixture() = default;

CouponFixture::~CouponFixture() = default;

void CouponFixture::SetUp()
{
    couponTestResetAppState();
    sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
    ui::Application::shared().resetForTests();
    APISetup::install();
    // The server has to be running before its address is known, and the hosts must point at it
    // before a screen sends its first request.
    ASSERT_TRUE(server.start());
    testsupport::pointDeployHostsAt(server.url());
    signIn(true);
    window = std::make_unique<ui::Window>();
    window->setBackgroundColor(ui::Color::whiteColor());
    window->makeKeyAndVisible();
    analytics = vendor::testing::installFakeAnalytics();
    vendor::testing::installFakeShareKit();
    _delegate.shown = window.get();
    ui::Application::shared().setDelegate(&_delegate);
    ViewControllerManager::defaultManager()->setMainWindow(window.get());
    WalletSetup::install();
    // Takes the place of real sending and reports success. A card without a chat is recorded with
    // recipient 0. The callback captures this fixture, so TearDown() has to clear it.
    CouponTableViewController::setCardSender(
        [this](const CardSimpleItem &card, const std::shared_ptr<ZQChatInfo> &chat, QString *) {
            sent.push_back(SentCard{card.url, card.money, chat ? chat->getToId() : 0});
            return true;
        });
    // Default answers, an empty list and an add without data, for tests that don't choose their
    // own.
    serveCoupons({});
    answerAdd("{}");
}

void CouponFixture::TearDown()
{
    // Waits until no request is running or queued, so that no answer comes in for a screen that is
    // already gone.
    testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    // The screens go before the window that shows them, with a settle after each so that deferred
    // work runs while the app is still set up.
    delete nav.data();
    settle();
    window.reset();
    settle();
    CouponTableViewController::setCardSender(nullptr);
    ViewControllerManager::defaultManager()->setMainWindow(nullptr);
    ui::Application::shared().setDelegate(nullptr);
    vendor::testing::uninstallFakes();
    DeployConfig::setOverridesForTesting(nullptr);
    APISetup::uninstall();
    sys::Device::current().reset();
    couponTestResetAppState();
}

// May be called again in the middle of a test to switch the account type and its permission codes.
void CouponFixture::signIn(bool master, const QList<qint64> &auth)
{
    const sys::ArrayPtr codes = sys::Array::create();
    for (const qint64 code : auth)
        codes->append(code);
    Common::shareInstance()->mainAccount()->loginWithPerson(1001, QStringLiteral("token-1001"),
        master ? ZQUserAccount::kAccountTypeMaster : ZQUserAccount::kAccountTypeEmployee, codes,
        QStringLiteral("晓林艺术"), 4);
}

// The rows are joined into a single page; has_more 0 tells the list that nothing follows.
void CouponFixture::serveCoupons(const QList<QByteArray> &rows)
{
    server.routeReply("", kListPath,
        testsupport::Reply::json(couponTestEnvelope(
            0, "{\"list\": [" + rows.join(",") + R"(], "has_more": 0, "next_cursor": 2})")));
}

void CouponFixture::answerAdd(const QByteArray &dataJson, qint64 code)
{
    server.routeReply("", kAddPath, testsupport::Reply::json(couponTestEnvelope(code, dataJson)));
}

// Keeps the server's order, so front() is the first request to the path and back() the latest.
std::vector<testsupport::RecordedRequest> CouponFixture::requestsTo(const QString &path) const
{
    std::vector<testsupport::RecordedRequest> found;
    for (const testsupport::RecordedRequest &request : server.requests()) {
        if (request.path == path)
            found.push_back(request);
    }
    return found;
}

void CouponFixture::setLimit(const QString &key, const QString &value)
{
    if (!value.isNull())
        analytics->setOnlineConfigValue(key, value);
}

std::shared_ptr<ZQContactInfoProtocol> CouponFixture::studentContact(qint64 id, const QString &name)
{
    auto user = std::make_shared<User>();
    user->userId = id;
    user->userRole = 2;
    user->name = name;
    return UserContactInfo::contact(user);
}

ui::NavigationController *CouponFixture::show(ui::ViewController *screen)
{
    nav = new ui::NavigationController(screen);
    nav->installAsRootOf(window.get());
    nav->loadViewIfNeeded();
    ui::test::layoutAll();
    ui::test::activate();
    settle();
    return nav;
}

// The count is the total for the path since the server started, not the number of new requests.
// Replies must also have caught up and both queues be empty; abandoned requests count as answered,
// or one of them would block the wait until it times out.
bool CouponFixture::waitForRequests(const QString &path, int count)
{
    const bool done = testsupport::waitUntil([this, &path, count] {
        const APIManager *queue = APIManager::shareInstance();
        return int(requestsTo(path).size()) >= count
            && server.repliesSent() + server.abandonedCount() >= server.requestCount()
            && queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    settle();
    return done;
}

void CouponFixture::settle()
{
    ui::test::settle();
}

QString CouponFixture::toastOn(ui::View *view)
{
    return ui::test::hudText(view);
}

// Texts from several windows are joined with a bar, so comparing the result with one tip also
// proves that no other window shows a toast.
QString CouponFixture::allToasts()
{
    QStringList texts;
    for (ui::Window *w : ui::Application::shared().windows()) {
        const QString text = toastOn(w);
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QLatin1Char('|'));
}

void CouponFixture::screenshot(const QString &name) const
{
    settle();
    // A picture that can't be saved fails the test but doesn't stop it.
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(name + "@2x.png")))
        << qPrintable(name);
}

}  // namespace coupontest
