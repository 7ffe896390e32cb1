// Test helpers of the group member, notice and name screens: a fresh install whose IM session
// and hosts point at a fake IM server holding one group, the signed-in IM user chosen per test
// (owner, administrator or ordinary member), a window with a navigation stack, and readers of
// the group toasts.
#pragma once

#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"

#include <QPointer>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ui {
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace ui

namespace groupscreens {

inline constexpr qint64 kGroup = 900;
inline const QString kGroupText = QStringLiteral("900");
// The group's owner is the institution; two teachers administer it.
inline constexpr qint64 kOwner = 100;
inline constexpr qint64 kOwnerRole = 6;
inline constexpr qint64 kAdmin = 301;
inline constexpr qint64 kAdmin2 = 302;
inline constexpr qint64 kPlain = 401;
inline constexpr qint64 kTeacherRole = 0;

// Runs the loop until `ready` holds, with virtual time following the real time the wait takes.
// A settle moves virtual time on (two frames at least, to finish animations) and a wait's loop
// may turn thousands of times a second: settling on every turn ran virtual time far ahead of
// real time under the sanitizer, and a request still on its way timed out in virtual time (a
// minute for the IM service, half a minute for the platform). A turn settles only while virtual
// time is not ahead of real time; otherwise it only delivers events.
bool waitPaced(const std::function<bool()> &ready, int timeoutMs);

class GroupScreenFixture : public ::testing::Test {
protected:
    // Real time a wait may take: generous, for an instrumented build on a loaded machine.
    static constexpr int kWaitMs = 15000;

    void SetUp() override;
    void TearDown() override;

    // The signed-in IM user; every account of the group can sign in.
    static void signInAs(qint64 number, qint64 role);
    // A person in the group: teachers (role 0) unless said otherwise.
    void addMember(qint64 number, const QString &name, bool admin = false, qint64 role = 0);
    void addNotice(const QString &content, qint64 creator = kOwner, qint64 creatorRole = 6);

    // Pushes `screen` above a root and runs the loop until `ready` holds.
    bool open(ui::ViewController *screen, const std::function<bool()> &ready);
    static void settle();
    [[nodiscard]] int requestsTo(const QString &path) const;
    // Runs `action`, then waits until the server has `count` more requests to `path` and
    // `ready` holds, moving virtual time on with real time while it waits.
    bool afterRequests(const QString &path, const std::function<void()> &action,
        const std::function<bool()> &ready, int count = 1);
    // A parameter of a recorded request, from its query or its form body.
    static QString paramOf(const testsupport::RecordedRequest &request, const QString &name);
    // The text of the toast on `view` (the key window when null); empty when none shows.
    static QString toastOn(ui::View *view);

    // Toasts and delayed calls run on virtual time, moved by ui::test::advance.
    testsupport::VirtualClockScope clock;
    std::unique_ptr<testsupport::FakeIMServer> server;
    std::unique_ptr<ui::Window> window;
    QPointer<ui::NavigationController> nav;
};

}  // namespace groupscreens
