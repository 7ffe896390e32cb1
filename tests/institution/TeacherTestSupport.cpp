/*
 * Builds the JSON that the local server returns to the teacher screens, and drives those screens
 * in a test. SetUp installs the fakes, the hint window and default answers: empty lists and
 * changes that succeed. A test then serves its own teachers or rows, calls show, acts, and waits
 * with waitForRequests before it reads sentIds or hintText. The handlers for changes read the code
 * and delay from the fixture when a request arrives. TearDown takes the fixture out of the shared
 * objects that were given its address or its window.
 */
#include "institution/TeacherTestSupport.h"

#include "institution/InstitutionSetup.h"

#include "shell/ViewControllerManager.h"

#include "api/APIManager.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace teachertest {

// The figures are derived from the id, so a test can predict them: id 12 gives number 88012, 12 %
// 7 = 5 courses and 12 % 5 * 3 = 6 comments. The name goes in unescaped, so it must hold no quote,
// backslash or marker such as %4, which a later arg() would replace.
QByteArray teacher(qint64 id, const QString &name, bool recommended)
{
    return QStringLiteral(R"({"teacherId": %1, "teacherNumber": %2, "teacherName": "%3",
        "avatar": "", "summary": "%3的简介", "teacherHomepageUrl": "https://m.orbilo.test/t/%1",
        "teacherUrl": "https://m.orbilo.test/t/%1/edit", "deliverCoursesCount": %4,
        "commentCount": %5, "createTime": 1700000000999, "isRecommend": %6})")
        .arg(id)
        .arg(88000 + id)
        .arg(name)
        .arg(id % 7)
        .arg(id % 5 * 3)
        .arg(recommended ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

// The counts and both page addresses come from userId, not from the row's id, by the same formulas
// as teacher(). A row and a teacher with the same user therefore agree: userId 12 gives 5 courses
// and 6 comments in both.
QByteArray recommendRow(qint64 id, qint64 userId, const QString &name)
{
    return QStringLiteral(R"({"id": %1, "user_id": %2, "name": "%3", "photo": "",
        "deliverCoursesCount": %4, "commentCount": %5, "createTime": 1700000000999,
        "teacherUrl": "https://m.orbilo.test/t/%2/edit",
        "teacherHomepageUrl": "https://m.orbilo.test/t/%2"})")
        .arg(id)
        .arg(userId)
        .arg(name)
        .arg(userId % 7)
        .arg(userId % 5 * 3)
        .toUtf8();
}

// The items must already be valid JSON, as they are only joined; an empty list gives "[]".
QByteArray arrayOf(const QList<QByteArray> &items)
{
    return "[" + items.join(",") + "]";
}

void TeacherFixture::SetUp()
{
    // The base set-up goes first because the lines below use the inherited window and server.
    InstitutionFixture::SetUp();
    analytics = vendor::testing::installFakeAnalytics();
    vendor::testing::installFakeShareKit();
    _delegate.shown = window.get();
    ui::Application::shared().setDelegate(&_delegate);
    ViewControllerManager::defaultManager()->setMainWindow(window.get());
    // The reader returns `pages` as it stands at each read, so a test may fill it in after set-up.
    TeacherCourseInfoSource::setReader([this] { return pages; });
    InstitutionSetup::install();
    serveTeachers({});
    serveRecommended({});
    answerChanges(0);
}

void TeacherFixture::TearDown()
{
    InstitutionFixture::TearDown();
    // The reader captures this fixture, and the manager and application were given its window and
    // delegate. All three are reset so that nothing reaches them once the fixture is gone.
    TeacherCourseInfoSource::setReader(nullptr);
    ViewControllerManager::defaultManager()->setMainWindow(nullptr);
    ui::Application::shared().setDelegate(nullptr);
    vendor::testing::uninstallFakes();
}

void TeacherFixture::serveTeachers(const QList<QByteArray> &teachers)
{
    const QByteArray answer = institutiontest::okAnswer("{\"list\": " + arrayOf(teachers) + "}");
    server.routeReply("", kListPath, testsupport::Reply::json(answer));
}

void TeacherFixture::serveRecommended(const QList<QByteArray> &rows)
{
    const QByteArray answer = institutiontest::okAnswer(
        "{\"list\": " + arrayOf(rows) + R"(, "has_more": 0, "next_cursor": 2})");
    server.routeReply("", kRecommendListPath, testsupport::Reply::json(answer));
}

void TeacherFixture::answerChanges(qint64 code, int delayMs)
{
    _changeCode = code;
    _changeDelay = delayMs;
    // The three paths share one code and one delay, so a test cannot make adding fail while
    // deleting succeeds without calling this again between the two.
    for (const QString &path : {kAddPath, kDelPath, kOrderPath}) {
        server.route("", path, [this](const testsupport::RecordedRequest &) {
            testsupport::Reply reply = testsupport::Reply::json(_changeCode == 0
                    ? institutiontest::okAnswer("{}")
                    : QStringLiteral(R"({"code": %1, "msg": "服务器开小差了"})")
                          .arg(_changeCode)
                          .toUtf8());
            reply.delayMs = _changeDelay;
            return reply;
        });
    }
}

// The result has one entry for each recorded request to the path, so its size is also the number
// of changes sent there.
QStringList TeacherFixture::sentIds(const QString &path) const
{
    QStringList ids;
    for (const testsupport::RecordedRequest &request : server.requests()) {
        if (request.path == path)
            ids << request.formField(QStringLiteral("teacherIds"));
    }
    return ids;
}

void TeacherFixture::setLimit(const QString &value)
{
    // Only a null text is skipped; an empty text that is not null is still stored as the value.
    if (!value.isNull())
        analytics->setOnlineConfigValue(QStringLiteral("teacherRecommendMaxCount"), value);
}

ui::NavigationController *TeacherFixture::show(ui::ViewController *screen)
{
    nav = new ui::NavigationController(screen);
    nav->installAsRootOf(window.get());
    nav->loadViewIfNeeded();
    ui::test::layoutAll();
    ui::test::activate();
    settle();
    return nav;
}

bool TeacherFixture::waitForRequests(const QString &path, int count)
{
    // A request is recorded before its reply is sent, so counting alone would end too early when
    // changes are delayed. `count` is a total over all recorded requests to the path: waiting for
    // a second add needs 2, not 1.
    const bool done = testsupport::waitUntil([this, &path, count] {
        int answered = 0;
        for (const testsupport::RecordedRequest &request : server.requests())
            answered += request.path == path ? 1 : 0;
        // The client's running and waiting queues must be empty as well, because a reply that was
        // sent may not have been handled yet.
        const APIManager *queue = APIManager::shareInstance();
        return answered >= count
            && server.repliesSent() + server.abandonedCount() >= server.requestCount()
            && queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    // Settling happens even after a timeout, when the result is false.
    settle();
    return done;
}

QString TeacherFixture::hintText() const
{
    return toastOn(window.get());
}

}  // namespace teachertest
