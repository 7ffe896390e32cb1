// Test helpers of the settings screens: the shell fixture with every host on a local test
// server that answers in the platform's envelope by the path's last part, a window with a
// navigation stack, and taps on the app's alert and the action sheet.
#pragma once

#include "shell/ShellTestSupport.h"
#include "support/HttpTestServer.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

namespace ui {
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace ui

namespace settingstest {

// An envelope with code 0 and `dataJson` ("{}" when empty).
QByteArray okAnswer(const QByteArray &dataJson = QByteArray());
// An envelope with the code and message.
QByteArray errorAnswer(qint64 code, const QString &message);

class SettingsFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes `screen` above a placeholder root in the window, lets it load and waits for the
    // requests it starts.
    void open(ui::ViewController *screen);
    static void settle();
    static bool waitForRequests();
    // Values of the field in the form posts to paths ending in `name`, in order.
    QStringList posted(const QString &name, const QString &field) const;
    int requestsTo(const QString &name) const;
    // Taps the button with `title` on the app's alert on top; false when there is none.
    static bool tapAlertButton(const QString &title);
    static bool alertShows();
    // Taps the visible action sheet's button with `title`; false when there is none.
    static bool tapSheetButton(const QString &title);
    // The text of the toast on the view, empty when none shows.
    static QString toastOn(ui::View *view);

    testsupport::HttpTestServer server;
    // Answers by the path's last part ("getPermitChat.do"); unlisted paths answer okAnswer().
    QHash<QString, QByteArray> answers;
    std::unique_ptr<ui::Window> window;
    QPointer<ui::NavigationController> nav;
};

}  // namespace settingstest
