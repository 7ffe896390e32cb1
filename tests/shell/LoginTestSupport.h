// Test helpers of the sign-in screens: the shell's fresh install with every host on a local
// test server, a key window, and captcha pictures the server hands out.
#pragma once

#include "shell/ShellTestSupport.h"
#include "support/HttpTestServer.h"

#include <QByteArray>
#include <QColor>
#include <QStringList>

#include <memory>

namespace ui {
class Window;
}

namespace logintest {

// Every toast and overlay text shown on any window.
QStringList toastTexts();

// A 120 x 48 PNG filled with one colour.
QByteArray captchaPng(const QColor &color);

// The envelope of an institution API answer.
QByteArray okAnswer(const QByteArray &dataJson = "{}");
QByteArray errorAnswer(qint64 code, const QString &message);

class LoginFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Longer than the alerts' and screens' transitions.
    static constexpr double kSettleSeconds = 0.5;
    // Transitions over and queued calls run.
    static void settle();
    // Runs the event loop until the server has seen `count` requests of the path.
    bool waitForRequests(const QString &path, int count);

    testsupport::HttpTestServer server;
    std::unique_ptr<ui::Window> window;
};

}  // namespace logintest
