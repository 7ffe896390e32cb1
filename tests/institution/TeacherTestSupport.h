// Test helpers of the teacher screens: the teacher list, the recommended list and its changes
// served by the local test server, the online limit set per test, the institution's web-page
// data, a delegate window for the hints and a navigation stack to show the screens in.
#pragma once

#include "institution/InstitutionTestSupport.h"
#include "institution/TeacherCourseInfoSource.h"

#include "ui/Application.h"

#include <QPointer>
#include <QStringList>

namespace vendor::testing {
class FakeAnalytics;
}
namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

namespace teachertest {

// One teacher of "service/getTeacherList.do" (the id as a JSON number).
QByteArray teacher(qint64 id, const QString &name, bool recommended);
// One row of "/app/teacher/recommend/list.do".
QByteArray recommendRow(qint64 id, qint64 userId, const QString &name);
// A JSON array of the items.
QByteArray arrayOf(const QList<QByteArray> &items);

class TeacherFixture : public institutiontest::InstitutionFixture {
protected:
    static inline const QString kListPath = QStringLiteral("/service/getTeacherList.do");
    static inline const QString kRecommendListPath
        = QStringLiteral("/app/teacher/recommend/list.do");
    static inline const QString kAddPath = QStringLiteral("/app/teacher/recommend/add.do");
    static inline const QString kDelPath = QStringLiteral("/app/teacher/recommend/del.do");
    static inline const QString kOrderPath = QStringLiteral("/app/teacher/recommend/order.do");

    void SetUp() override;
    void TearDown() override;

    // The answers: the full list, and the recommended rows (one page).
    void serveTeachers(const QList<QByteArray> &teachers);
    void serveRecommended(const QList<QByteArray> &rows);
    // Changes answer after `delayMs`, with this code (0 succeeds).
    void answerChanges(qint64 code, int delayMs = 0);
    // The "teacherIds" of every request to the path, in order.
    QStringList sentIds(const QString &path) const;
    // Sets the limit; a null text leaves the value out.
    void setLimit(const QString &value);

    // Shows the screen as the root of a new navigation stack.
    ui::NavigationController *show(ui::ViewController *screen);
    // Waits until the server has answered `count` requests to the path.
    bool waitForRequests(const QString &path, int count);
    // The text of the overlays on the delegate window (the hints), empty when none shows.
    QString hintText() const;

    vendor::testing::FakeAnalytics *analytics = nullptr;
    TeacherCourseInfoSource::Info pages;
    QPointer<ui::NavigationController> nav;

private:
    struct HintDelegate : ui::ApplicationDelegate {
        ui::Window *shown = nullptr;
        ui::Window *window() const override { return shown; }
    } _delegate;
    qint64 _changeCode = 0;
    int _changeDelay = 0;
};

}  // namespace teachertest
