// Test helpers of the course screens: a fresh app state with a signed-in account, every host on
// a local test server that answers the course endpoints, the online limit and the white-list
// flag set per test, a delegate window for the hints, and a list screen over the course base.
#pragma once

#include "courses/CourseBaseViewController.h"

#include "server/core/PlatformServer.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include "ui/Application.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class SortedCourseListViewController;
namespace vendor::testing {
class FakeAnalytics;
class FakeShareKit;
}  // namespace vendor::testing
namespace ui {
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace ui

namespace coursetest {

// One course row as "app/course/list.do" answers it.
QByteArray course(
    qint64 id, qint64 type, const QString &name, bool recommended = false, qint64 recommendId = 0);
// An envelope with code 0 around the data's JSON text.
QByteArray okAnswer(const QByteArray &dataJson);

// The course base over a list of "/app/course/list.do", with the course lists' settings.
class TestCourseListScreen final : public CourseBaseViewController {
public:
    static inline const QString kListClassName = QStringLiteral("TestCourseList");
    explicit TestCourseListScreen(QObject *parent = nullptr);
    QString listDataClassName() const override { return kListClassName; }
    QString viewSettingsPlistName() const override { return QStringLiteral("全部课程"); }
};

class CourseFixture : public ::testing::Test {
protected:
    static inline const QString kListPath = QStringLiteral("/app/course/list.do");
    static inline const QString kRecommendListPath
        = QStringLiteral("/app/course/recommend/list.do");
    static inline const QString kAddPath = QStringLiteral("/app/course/recommend/add.do");
    static inline const QString kDelPath = QStringLiteral("/app/course/recommend/del.do");
    static inline const QString kSharePath = QStringLiteral("/app/course/share.do");
    static inline const QString kRelatePath = QStringLiteral("/app/course/group/relate.do");
    static inline const QString kFilterPath = QStringLiteral("/app/course/searchParam.do");

    CourseFixture();
    ~CourseFixture() override;
    void SetUp() override;
    void TearDown() override;

    static void settle();
    // Saves the window as a PNG named `name`.
    void screenshot(const QString &name) const;
    // The text of the overlays on the view (the delegate window when null), "" when none.
    QString toastOn(ui::View *view = nullptr) const;

    void serveCourses(const QList<QByteArray> &rows);
    // A recommended list of `count` courses.
    void serveRecommended(qint64 count);
    // The changes (add, del, relate, share) answer with this code (0 succeeds).
    void answerChanges(qint64 code);
    // A null text leaves the value out.
    void setLimit(const QString &value);
    void setWhiteListed(bool on);
    // The form field of every request to the path, in order.
    QStringList sent(const QString &path, const QString &field) const;
    // Waits until every request sent so far is answered and the app's queue is empty.
    bool waitForQuiet();

    ui::NavigationController *show(ui::ViewController *screen);
    // A list screen showing the served courses.
    TestCourseListScreen *showList();
    QString topUrl() const;

    testsupport::HttpTestServer server;
    std::unique_ptr<ui::Window> window;
    vendor::testing::FakeAnalytics *analytics = nullptr;
    vendor::testing::FakeShareKit *shareKit = nullptr;
    QPointer<ui::NavigationController> nav;

private:
    struct HintDelegate : ui::ApplicationDelegate {
        ui::Window *shown = nullptr;
        ui::Window *window() const override { return shown; }
    } _delegate;
    qint64 _changeCode = 0;
};

// The course screens against the local platform server, the demo institution's master signed in.
class CoursePlatformFixture : public CourseFixture {
protected:
    void SetUp() override;
    // Waits until the list has stopped refreshing and shows its courses or its empty state.
    bool loaded(ZQListDataViewController *screen);

    QTemporaryDir _dir;
    platformserver::PlatformServer _platform;
};

// Types into the list's search bar as a user does, deleting back first where the text does not
// continue what the bar holds.
void typeInSearch(SortedCourseListViewController *list, const QString &text);

}  // namespace coursetest
