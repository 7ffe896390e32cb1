// Test helpers of the sign-up and charge screens: a fresh app state with a signed-in master
// account, every host on a scripted local server, and a window with a navigation stack to open
// screens in, read their toasts and take pictures of.
#pragma once

#include "api/APIWrapperFrame.h"
#include "server/core/PlatformServer.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "ui/testing/Driver.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class NavigationController;
class TabBarController;
class TableViewCell;
class View;
class ViewController;
class Window;
}  // namespace ui

namespace signuptest {

// An envelope with code 0 around the data's JSON text.
QByteArray okAnswer(const QByteArray &dataJson);
// An envelope with that code and message.
QByteArray failAnswer(qint64 code, const QString &msg);

inline const QString kTeachersPath = QStringLiteral("/app/purchase/allTeacherList.do");
inline const QString kCoursesPath = QStringLiteral("/app/purchase/getTeacherCourse.do");
inline const QString kThresholdPath = QStringLiteral("/app/purchase/moneyThreshold.do");
inline const QString kCreatePath = QStringLiteral("/app/purchase/createPayUrl.do");
inline const QString kStatusPath = QStringLiteral("/app/purchase/checkPayStatus.do");
inline const QString kPasswordPath = QStringLiteral("/app/finance/validatePayPwd.do");
inline const QString kFastPayPath = QStringLiteral("/app/baoming/getH5Pay.do");

class SignUpFixture : public ::testing::Test {
protected:
    SignUpFixture();
    ~SignUpFixture() override;

    void SetUp() override;
    void TearDown() override;

    // Points every host at the test's server, before the request layer and the account are
    // made (the account takes its API host when it is made): the scripted server here.
    virtual void pointHosts();
    // Signs the account in as an employee holding exactly `codes` instead of the master.
    static void signInAsEmployee(const QList<qint64> &codes);
    // Puts the stack in a shown tab bar controller, as in the app: its screens appear (pages
    // refresh as they do), and a search strip lies over the navigation bar. TearDown removes it.
    void hostInTabBar();
    // Pushes `screen` above a root and settles.
    void open(ui::ViewController *screen);
    ui::ViewController *top() const;
    static void settle();
    // Runs the loop until `ready` holds (15 s at most).
    static bool until(const std::function<bool()> &ready);
    // The text of the overlays on the view (every window when null), empty when none shows.
    static QString toastOn(ui::View *view);
    // A form field of a recorded request.
    static QString paramOf(const testsupport::RecordedRequest &request, const QString &name);
    void screenshot(const QString &name) const;
    // A row asked of a table's data source directly, as the table would ask: the table never
    // holds it, so the test frees it when it ends.
    ui::TableViewCell *keep(ui::TableViewCell *cell);

    testsupport::HttpTestServer server;
    std::unique_ptr<ui::Window> window;
    QPointer<ui::NavigationController> nav;
    QPointer<ui::TabBarController> tabs;

private:
    std::vector<QPointer<ui::View>> _keptRows;
};

// The outcome of one call of the app's API wrappers.
struct CallOutcome {
    bool done = false;
    bool succeeded = false;
    sys::Value data;
    sys::Error error;
};

// The sign-up fixture with every host on a real local platform server over a fresh data folder,
// in place of the scripted one.
class PlatformServerFixture : public SignUpFixture {
protected:
    void pointHosts() override;
    using Call = std::function<void(APISuccessBlock, APIFailureBlock)>;
    // Sends through `send` and waits for its one block.
    CallOutcome call(const Call &send);

    QTemporaryDir dir;
    platformserver::PlatformServer platform;
    QObject context;
};

// The same, signed in as the demo institution's master.
class SignUpPlatformFixture : public PlatformServerFixture {
protected:
    void SetUp() override;
};

// Taps the button of an alert or a sheet that shows `title`; false when it has none.
template <class Popup> bool tapButtonTitled(Popup *popup, const QString &title)
{
    for (int i = 0; popup && i < popup->numberOfButtons(); ++i) {
        if (popup->buttonTitleAtIndex(i) == title) {
            const bool tapped = ui::test::tap(popup->buttonAtIndex(i));
            ui::test::advance(0);
            return tapped;
        }
    }
    return false;
}

}  // namespace signuptest
