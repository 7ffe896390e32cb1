/*
 * Sets up and takes down the environment the course tests run in: a local server, fake analytics
 * and sharing, a signed-in master account and a window to show screens in. SetUp gives the course
 * paths default answers, and a test replaces them before it opens the screen that asks. The show
 * methods put a screen in a new navigation stack, waitForQuiet lets its requests finish, and sent
 * and toastOn then tell what went out and what the user sees. A second fixture adds the local
 * platform on top of the same base.
 */
#include "courses/CoursesTestSupport.h"

#include "courses/CoursesSetup.h"
#include "courses/SortedCourseListViewController.h"

#include "framework/ZQClassRegistry.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"

#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/APITask.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ModelManager.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQListData.h"
#include "api/ZQUserAccount.h"
#include "support/AppStateReset.h"
#include "support/DeployHosts.h"
#include "support/LocalPlatform.h"
#include "sys/AppHome.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/SearchBar.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QDir>
#include <QUrl>

namespace coursetest {

namespace {

// The first page of "/app/course/list.do", as the course lists ask for it.
class TestCourseList final : public ZQListData {
public:
    QString getCacheKey() const override { return QString(); }

protected:
    void doRefreshOperation(TaskQueue *queue) override
    {
        // The host is read at each refresh, so the deploy hosts must point at the test server
        // before a list first loads.
        queue->addTaskItem(APITask::initWithAPI(
            ZQDeployEnv::sharedInstance()->hostOrgApi() + QStringLiteral("/app/course/list.do"),
            sys::Dictionary::create({{"next_cursor", "1"}})));
    }
};

}  // namespace

// Builds one row of a course answer. arg() fills all places of the lowest number left, so the id
// also lands in the three addresses. The name goes in unescaped and before the later values, so it
// must hold no quotes, backslashes or markers such as %3.
QByteArray course(qint64 id, qint64 type, const QString &name, bool recommended, qint64 recommendId)
{
    return QStringLiteral(R"({"id": %1, "name": "%2", "photo": "", "teacherName": "林老师",
        "beginTime": "2026-03-01", "courseType": %3, "purchaseStudent": 3, "maxStudent": 30,
        "price": 99.5, "lessonWay": 2, "recommend": %4, "recommendId": %5,
        "url": "https://m.orbilo.test/c/%1", "editUrl": "https://m.orbilo.test/c/%1/edit",
        "courseStudents": "https://m.orbilo.test/c/%1/students", "groupId": 7,
        "groupName": "少儿"})")
        .arg(id)
        .arg(name)
        .arg(type)
        .arg(recommended ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(recommendId)
        .toUtf8();
}

// Wraps data in the envelope of a successful reply. The data is pasted in as it is, so it has to
// be a complete JSON value.
QByteArray okAnswer(const QByteArray &dataJson)
{
    return "{\"code\": 0, \"msg\": \"\", \"data\": " + dataJson + "}";
}

TestCourseListScreen::TestCourseListScreen(QObject *parent) : CourseBaseViewController(parent) { }

CourseFixture::CourseFixture() = default;

CourseFixture::~CourseFixture() = default;

void CourseFixture::SetUp()
{
    // First of all, so that nothing below builds on state left by an earlier test.
    testsupport::resetAppState();
    sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
    ui::Application::shared().resetForTests();
    APISetup::install();
    ASSERT_TRUE(server.start());
    // Needs the running server, whose address is known only after start().
    testsupport::pointDeployHostsAt(server.url());
    Common::shareInstance()->mainAccount()->loginWithPerson(1001, QStringLiteral("token-1001"),
        ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("晓林艺术"), 4);
    window = std::make_unique<ui::Window>();
    window->setBackgroundColor(ui::Color::whiteColor());
    window->makeKeyAndVisible();
    analytics = vendor::testing::installFakeAnalytics();
    shareKit = vendor::testing::installFakeShareKit();
    _delegate.shown = window.get();
    ui::Application::shared().setDelegate(&_delegate);
    ViewControllerManager::defaultManager()->setMainWindow(window.get());
    ModelManager::defaultManager().setTeacherCourseInfoModel(nullptr);
    // Lets the test list screen find its data class by name, so this has to be done before
    // showList makes that screen.
    ZQClassRegistry::registerListData(
        TestCourseListScreen::kListClassName, [] { return new TestCourseList(); });
    CoursesSetup::install();
    // Defaults that let a screen load without further setup: no courses, nothing recommended, and
    // changes that succeed.
    serveCourses({});
    serveRecommended(0);
    answerChanges(0);
    server.routeReply("", kFilterPath,
        testsupport::Reply::json(okAnswer(R"({"courseStatus": [{"id": 1, "name": "招生中"},
            {"id": 2, "name": "已开课"}], "subjects": [{"id": 11, "name": "钢琴"},
            {"id": 12, "name": "英语"}, {"id": 13, "name": "数学"}, {"id": 14, "name": "美术"}],
            "lessonWays": [{"id": 2, "name": "在线授课"}]})")));
}

void CourseFixture::TearDown()
{
    // Lets requests under way end while the window, the fakes and the API setup still exist,
    // because their replies may touch all of these. Only then are the window and the rest taken
    // down.
    waitForQuiet();
    settle();
    window.reset();
    settle();
    ViewControllerManager::defaultManager()->setMainWindow(nullptr);
    ui::Application::shared().setDelegate(nullptr);
    vendor::testing::uninstallFakes();
    ModelManager::defaultManager().setTeacherCourseInfoModel(nullptr);
    DeployConfig::setOverridesForTesting(nullptr);
    APISetup::uninstall();
    sys::Device::current().reset();
    testsupport::resetAppState();
}

void CourseFixture::settle()
{
    ui::test::settle();
}

void CourseFixture::screenshot(const QString &name) const
{
    // Settles first, so that the picture does not catch a screen halfway through a change. The
    // name is given without its ending.
    settle();
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(name + ".png")))
        << qPrintable(name);
}

QString CourseFixture::toastOn(ui::View *view) const
{
    return ui::test::hudText(view ? view : window.get());
}

// Takes rows made by course() and serves them as a single last page: has_more 0 tells the list
// that nothing follows.
void CourseFixture::serveCourses(const QList<QByteArray> &rows)
{
    server.routeReply("", kListPath,
        testsupport::Reply::json(
            okAnswer("{\"list\": [" + rows.join(",") + R"(], "has_more": 0, "next_cursor": 2})")));
}

// Numbers the rows from 1, so a count of 3 gives courses 101 to 103 with recommendation ids 1 to
// 3, all of type 2. A count of 0 gives an empty list.
void CourseFixture::serveRecommended(qint64 count)
{
    QList<QByteArray> rows;
    for (qint64 i = 1; i <= count; ++i)
        rows << course(100 + i, 2, QStringLiteral("推荐%1").arg(i), true, i);
    server.routeReply("", kRecommendListPath,
        testsupport::Reply::json(okAnswer("{\"list\": [" + rows.join(",") + "]}")));
}

// The code is kept in a member and read when a request arrives, so another call changes the answer
// to later requests only. Any code but 0 makes all four paths refuse with the same message; on
// success the share path alone returns content. The path is captured by value because the loop's
// list is gone by the time a request comes.
void CourseFixture::answerChanges(qint64 code)
{
    _changeCode = code;
    for (const QString &path : {kAddPath, kDelPath, kRelatePath, kSharePath}) {
        server.route("", path, [this, path](const testsupport::RecordedRequest &) {
            if (_changeCode != 0) {
                return testsupport::Reply::json(
                    QStringLiteral(R"({"code": %1, "msg": "服务器开小差了"})")
                        .arg(_changeCode)
                        .toUtf8());
            }
            if (path == kSharePath) {
                return testsupport::Reply::json(okAnswer(R"({"weixin_friend": {"title": "钢琴课",
                    "content": "快来报名", "url": "https://m.orbilo.test/c/1",
                    "pic": "https://img.orbilo.test/c1.png"}})"));
            }
            return testsupport::Reply::json(okAnswer("{}"));
        });
    }
}

// Null means that no online value is set. It does not take back one set earlier in the same test.
void CourseFixture::setLimit(const QString &value)
{
    if (!value.isNull())
        analytics->setOnlineConfigValue(CourseBaseViewController::kMaxCountKey, value);
}

// Puts in a whole new model, so its other fields return to their defaults. Call it before making
// the screen under test.
void CourseFixture::setWhiteListed(bool on)
{
    auto model = std::make_shared<TeacherCourseInfoModel>();
    model->isInWhiteList = on;
    ModelManager::defaultManager().setTeacherCourseInfoModel(model);
}

// Gives one entry for each request to the path, in the order the server recorded them, so the
// length of the list also shows how often the path was called.
QStringList CourseFixture::sent(const QString &path, const QString &field) const
{
    QStringList values;
    for (const testsupport::RecordedRequest &request : server.requests()) {
        if (request.path == path)
            values << request.formField(field);
    }
    return values;
}

// Checks both ends: the server's counts miss a call still queued in the app, and the app's queues
// have to empty as well before the replies count as handled. Abandoned requests are added because
// they never get a reply. Returns false when the time runs out.
bool CourseFixture::waitForQuiet()
{
    const bool done = testsupport::waitUntil([this] {
        const APIManager *queue = APIManager::shareInstance();
        return server.repliesSent() + server.abandonedCount() >= server.requestCount()
            && queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    settle();
    return done;
}

// Replaces nav and the window's root on each call, so nav refers to the stack shown last. View
// loading and layout come before activation, so a tap right after the call meets cells in place.
ui::NavigationController *CourseFixture::show(ui::ViewController *screen)
{
    nav = new ui::NavigationController(screen);
    nav->installAsRootOf(window.get());
    nav->loadViewIfNeeded();
    ui::test::layoutAll();
    ui::test::activate();
    settle();
    return nav;
}

TestCourseListScreen *CourseFixture::showList()
{
    auto *screen = new TestCourseListScreen;
    show(screen);
    EXPECT_TRUE(testsupport::waitUntil([screen] {
        return screen->listData()->status() == ZQListData::kStatusHasItems
            || screen->listData()->status() == ZQListData::kStatusEmpty;
    }));
    waitForQuiet();
    return screen;
}

// Drops the query, so tests compare the page address without its parameters. The marker text
// covers both a missing stack and a top screen that is no web page.
QString CourseFixture::topUrl() const
{
    auto *web = nav ? qobject_cast<WebPageViewController *>(nav->topViewController()) : nullptr;
    return web ? QUrl(web->urlPath()).adjusted(QUrl::RemoveQuery).toString()
               : QStringLiteral("<no web page>");
}

void typeInSearch(SortedCourseListViewController *list, const QString &text)
{
    ui::SearchBar *bar = list->searchController()->searchBar();
    bar->becomeFirstResponder();
    QString now = bar->text();
    // Deletes only as far as needed: to get from "abcd" to "abx" it goes back to "ab" and types
    // "x". It ends at the latest when the bar is empty, but each Backspace has to shorten the
    // text, or the loop would not end.
    while (!text.startsWith(now)) {
        ui::test::pressKey(Qt::Key_Backspace);
        now = bar->text();
    }
    ui::test::typeText(text.mid(now.size()));
    ui::test::settle();
}

void CoursePlatformFixture::SetUp()
{
    CourseFixture::SetUp();
    // Stops here when the platform does not start, so that no sign-in is tried against it. The
    // sign-in comes after the base's own and takes its place.
    ASSERT_NO_FATAL_FAILURE(testsupport::startLocalPlatform(_platform, _dir));
    testsupport::signInDemoMaster(_platform);
}

// Also waits for a running refresh to end, because during a reload the status may still be the one
// from the load before.
bool CoursePlatformFixture::loaded(ZQListDataViewController *screen)
{
    const bool done = testsupport::waitUntil([screen] {
        return !screen->listData()->isOperation(kZQDataOpeRefresh)
            && (screen->listData()->status() == ZQListData::kStatusHasItems
                || screen->listData()->status() == ZQListData::kStatusEmpty);
    });
    settle();
    return done;
}

}  // namespace coursetest
