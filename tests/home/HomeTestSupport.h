// Test helpers of the home tab: a fresh app state with a signed-in master account, every host
// on a scripted local server that answers the home tab's calls, and a window with a navigation
// stack to open the home screen in, read its toasts and take pictures of.
#pragma once

#include "server/core/PlatformServer.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class HomeViewController;
namespace ui {
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace ui

namespace hometest {

// An envelope with code 0 around the data's JSON text.
QByteArray okAnswer(const QByteArray &dataJson);
// An envelope with that code and message.
QByteArray failAnswer(qint64 code, const QString &msg);

inline const QString kBannerPath = QStringLiteral("/service/getAdInfo.do");
inline const QString kSharePath = QStringLiteral("/app/user/share.do");
inline const QString kDataPath = QStringLiteral("/service/getData.do");
inline const QString kVisitorPath = QStringLiteral("/app/index/getVisitor.do");
inline const QString kCourseInfoPath = QStringLiteral("/app/vexil/auth.do");
inline const QString kCommentPath = QStringLiteral("/service/getCommentNum.do");
inline const QString kSwitchPath = QStringLiteral("/app/offLineSwitch.do");
inline const QString kNoticePath = QStringLiteral("/service/getOffLineContent.do");
inline const QString kPasswordPath = QStringLiteral("/app/finance/validatePayPwd.do");
inline const QString kLeadPath = QStringLiteral("/app/recommend/opportunityRemind.do");

class HomeFixture : public ::testing::Test {
protected:
    HomeFixture();
    ~HomeFixture() override;

    void SetUp() override;
    void TearDown() override;

    // Points every host at the test's server, before the request layer and the account are
    // made: the scripted server, with the home tab's answers, here.
    virtual void pointHosts();
    // Signs the account in as an employee holding exactly `codes` instead of the master.
    static void signInAsEmployee(const QList<qint64> &codes);
    // The figures answer: `extra` is added inside the data object.
    void answerFigures(const QByteArray &extra);
    // Opens the home screen as the stack's root and waits for its first figures answer.
    HomeViewController *openHome();
    ui::ViewController *top() const;
    // Back to the home screen, without animation.
    void backHome();
    // The paths the server was asked for, in order (for failure messages).
    QString requestPaths() const;
    // The class of the screen on top: the placeholder's for a screen not built yet.
    QString topScreenClass() const;
    static void settle();
    // No request of the app queued or in flight.
    static bool requestsIdle();
    // Runs the loop until `ready` holds (15 s at most).
    static bool until(const std::function<bool()> &ready);
    // The text of the overlays on the view (every window when null), empty when none shows.
    static QString toastOn(ui::View *view);
    static QString paramOf(const testsupport::RecordedRequest &request, const QString &name);
    // The last request to the path.
    const testsupport::RecordedRequest *lastTo(const QString &path) const;
    // Saves the screen as a PNG named `name` and fails the test when it cannot.
    void screenshot(const QString &name) const;

    testsupport::HttpTestServer server;
    std::unique_ptr<ui::Window> window;
    QPointer<ui::NavigationController> nav;
    QPointer<HomeViewController> home;
    QObject context;
};

// The home tab against the local platform server instead of the scripted one, the demo
// institution's master signed in.
class HomePlatformFixture : public HomeFixture {
protected:
    void pointHosts() override;
    void SetUp() override;

    QTemporaryDir _dir;
    platformserver::PlatformServer _platform;
};

}  // namespace hometest
