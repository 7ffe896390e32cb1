/*
 * Brings the app up for a test, with clean state, a signed-in account and a local server in place
 * of its hosts, and takes it down again. SetUp() runs in a fixed order: reset, hosts, request
 * layer, home tab, account, window. The hosts are the step a derived fixture replaces: the base
 * scripts fixed answers, while the platform fixture starts the local platform and then signs its
 * own master in over the base's account. Tests wait through until(), which runs the event loop,
 * and read the outcome from the recorded requests or from the stack in `nav`.
 */
#include "home/HomeTestSupport.h"

#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQUserAccount.h"
#include "home/HomeSetup.h"
#include "home/HomeViewController.h"
#include "home/ZQOfflineHomeNoticeView.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ZQNavigationController.h"
#include "support/AppStateReset.h"
#include "support/DeployHosts.h"
#include "support/LocalPlatform.h"
#include "sys/AppHome.h"
#include "sys/ConcurrentQueue.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Json.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Popup.h"
#include "ui/ProgressHud.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QDir>

namespace hometest {

// Pastes `dataJson` in as it is, without parsing or escaping, so it must be one complete JSON
// value: {"count": 0} gives {"code": 0, "msg": "", "data": {"count": 0}}. An empty array would
// leave "data" without a value and the envelope unreadable.
QByteArray okAnswer(const QByteArray &dataJson)
{
    return "{\"code\": 0, \"msg\": \"\", \"data\": " + dataJson + "}";
}

QByteArray failAnswer(qint64 code, const QString &msg)
{
    // Built through the serializer and not by pasting, so a message with quotes in it is escaped.
    // The envelope has no "data" member.
    return sys::Json::serialize(
        sys::Value(sys::Dictionary::create({{"code", code}, {"msg", msg}})));
}

// Constructor and destructor are defined here because the header only forward-declares ui::Window,
// and a unique_ptr needs the complete type to delete it.
HomeFixture::HomeFixture() = default;

HomeFixture::~HomeFixture() = default;

void HomeFixture::SetUp()
{
    testsupport::resetAppState();
    // A fixed device keeps the layout the same on each run. Tests rely on it when they tap or drag
    // at fixed points, such as x 187, the middle of a screen 375 points wide.
    sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
    ui::Application::shared().resetForTests();
    // Virtual: HomePlatformFixture starts the platform at this point instead.
    pointHosts();
    APISetup::install();
    HomeSetup::install();
    Common::shareInstance()->mainAccount()->loginWithPerson(1001, QStringLiteral("token-1001"),
        ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("晓林艺术"), 4);
    NSUserDefaultsnuvo::setLoginUserInfo(sys::Dictionary::create(
        {{"short_name", "晓林艺术"}, {"home_page", "https://m.orbilo.test/org/1"}}));
    window = std::make_unique<ui::Window>();
    window->setBackgroundColor(ui::Color::whiteColor());
    window->makeKeyAndVisible();
    settle();
}

void HomeFixture::pointHosts()
{
    ASSERT_TRUE(server.start());
    testsupport::pointDeployHostsAt(server.url());
    // The list is itself JSON text that goes into the string "result". It passes through the
    // serializer below so that its quotes are escaped; pasted in directly they would end the
    // string early.
    const QByteArray banners
        = R"({"data": {"124": [{"click": "", "material": "banner_default@2x.jpg"}]}})";
    server.routeReply("POST", kBannerPath,
        testsupport::Reply::json(okAnswer(sys::Json::serialize(
            sys::Value(sys::Dictionary::create({{"result", QString::fromUtf8(banners)}}))))));
    server.routeReply("POST", kSharePath,
        testsupport::Reply::json(okAnswer(R"({"weixin_friend": {"content": "课程与评价",
            "title": "晓林艺术的机构主页", "url": "https://m.orbilo.test/org/1",
            "pic": "https://m.orbilo.test/logo.png"}})")));
    // The figures without extras. A test can call answerFigures() again later to put another
    // answer in place.
    answerFigures(QByteArray());
    server.routeReply("POST", kVisitorPath,
        testsupport::Reply::json(okAnswer(R"({"days": 7, "total_number": 12})")));
    server.routeReply("GET", kCourseInfoPath,
        testsupport::Reply::json(okAnswer(R"({"auth": 1, "courseEditUrl": "https://c"})")));
    server.routeReply("POST", kCommentPath,
        testsupport::Reply::json(okAnswer(R"({"count": 0, "pre_time": ""})")));
    // With the flag false the platform-change notice stays away, so it does not cover the home
    // screen in tests that are not about it.
    server.routeReply(
        "POST", kSwitchPath, testsupport::Reply::json(okAnswer(R"({"flag": false})")));
    server.routeReply("POST", kLeadPath, testsupport::Reply::json(okAnswer(R"({"count": 0})")));
}

// `extra` is one or more members without braces or a leading comma: "auditStatus": 3 becomes the
// last member after "havePwd". "ytNewOrder" is sent as text while its neighbours are numbers, so
// the model has to read both.
void HomeFixture::answerFigures(const QByteArray &extra)
{
    QByteArray data = R"({"tuv": 128, "ytNewOrder": "6", "weekOrder": 23, "havePwd": true)";
    if (!extra.isEmpty())
        data += ", " + extra;
    data += "}";
    server.routeReply("POST", kDataPath, testsupport::Reply::json(okAnswer(data)));
}

void HomeFixture::TearDown()
{
    for (ui::PopupWindow *popup : ui::PopupWindow::showing())
        popup->close();
    for (ZQOfflineHomeNoticeView *notice : ZQOfflineHomeNoticeView::showing())
        notice->close();
    // Requests still running hold on to their hosts and screens, so they are let out before either
    // goes. The result is not checked: a request that hangs does not fail the test here.
    testsupport::waitUntil(&HomeFixture::requestsIdle);
    settle();
    window.reset();
    // `nav` is a QPointer: if the stack is already gone it gives null, and deleting null does
    // nothing.
    delete nav.data();
    settle();
    DeployConfig::setOverridesForTesting(nullptr);
    APISetup::uninstall();
    sys::Device::current().reset();
    testsupport::resetAppState();
}

void HomeFixture::signInAsEmployee(const QList<qint64> &codes)
{
    // An employee without codes gets an empty array, which is not the same as the null passed for
    // a master.
    sys::ArrayPtr auth = sys::Array::create();
    for (qint64 code : codes)
        auth->append(code);
    Common::shareInstance()->mainAccount()->loginWithPerson(1002, QStringLiteral("token-1002"),
        ZQUserAccount::kAccountTypeEmployee, auth, QStringLiteral("晓林艺术"), 4);
}

HomeViewController *HomeFixture::openHome()
{
    // Taken before the screen exists, so a second openHome() in one test waits for a new figures
    // request and is not satisfied by the first one's. The comment and banner counts need only be
    // above 0, which a second opening meets from the start.
    const int before = server.requestCount(kDataPath);
    home = new HomeViewController;
    auto *stack = new ZQNavigationController(home);
    nav = stack;
    stack->installAsRootOf(window.get());
    EXPECT_TRUE(until([&] {
        return server.requestCount(kDataPath) > before && server.requestCount(kCommentPath) > 0
            && server.requestCount(kBannerPath) > 0 && requestsIdle();
    })) << qPrintable(requestPaths() + " top: " + topScreenClass());
    // The banner's own picture is decoded on a worker: the home is shown once it is in place,
    // not with the placeholder of its first frames.
    sys::ConcurrentQueue::global().waitForDone();
    settle();
    return home;
}

QString HomeFixture::requestPaths() const
{
    QStringList paths;
    for (const testsupport::RecordedRequest &request : server.requests())
        paths << request.path;
    return paths.join(QLatin1Char(' '));
}

void HomeFixture::backHome()
{
    // Both are QPointers and turn null when their object is deleted; then this only settles.
    if (nav && home)
        nav->popToViewController(home, false);
    settle();
}

ui::ViewController *HomeFixture::top() const
{
    return nav ? nav->topViewController() : nullptr;
}

QString HomeFixture::topScreenClass() const
{
    ui::ViewController *screen = top();
    // A placeholder reports the name of the screen it stands for, so tests can name the target
    // either way. With no stack the cast of null gives null and the result is an empty string.
    if (auto *placeholder = qobject_cast<PlaceholderViewController *>(screen))
        return placeholder->screenClassName();
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

bool HomeFixture::requestsIdle()
{
    const APIManager *queue = APIManager::shareInstance();
    // Both queues count: a request still waiting for its turn would start after the running one
    // ends.
    return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
}

void HomeFixture::settle()
{
    ui::test::settle();
}

bool HomeFixture::until(const std::function<bool()> &ready)
{
    return testsupport::waitUntil(
        [&] {
            // Settles before each check, so `ready` sees finished layout and delivered events. It
            // is called again and again and should only look, not act.
            settle();
            return ready();
        },
        15000);
}

QString HomeFixture::toastOn(ui::View *view)
{
    return ui::test::hudText(view);
}

QString HomeFixture::paramOf(const testsupport::RecordedRequest &request, const QString &name)
{
    const QString field = request.formField(name);
    // Null, not empty, decides: a form field sent with an empty value is returned as empty and
    // does not fall through to the query.
    return field.isNull() ? request.queryItem(name) : field;
}

const testsupport::RecordedRequest *HomeFixture::lastTo(const QString &path) const
{
    const auto &all = server.requests();
    // Searched from the end, so the newest request to the path is found. Null when the path was
    // not asked for.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->path == path)
            return &*it;
    }
    return nullptr;
}

void HomeFixture::screenshot(const QString &name) const
{
    settle();
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(name + ".png")))
        << qPrintable(name);
}

void HomePlatformFixture::pointHosts()
{
    // The scripted server is not started here, so openHome() and lastTo(), which read its records,
    // have nothing to go by in this fixture.
    testsupport::startLocalPlatform(_platform, _dir);
}

void HomePlatformFixture::SetUp()
{
    HomeFixture::SetUp();
    // After the base set-up, whose login would otherwise replace this one. The platform is already
    // running by then, as the base calls pointHosts().
    testsupport::signInDemoMaster(_platform);
}

}  // namespace hometest
