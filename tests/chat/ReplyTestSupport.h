// Test helpers of the reply screens: a fresh install with the main account signed in at a
// chosen membership level, the IM session and hosts on a fake IM server, the automatic-reply
// operations sent by the IM REST client to that server, a window with a navigation stack, and
// taps on the app's alert.
#pragma once

#include "im/core/ZQIMManagerAutoResponseInterface.h"
#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace ui {
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace ui

namespace replytest {

inline const QString kImToken = QStringLiteral("im-token-replies");
inline constexpr qint64 kOwner = 100000120;
inline constexpr qint64 kOwnerRole = 6;
inline constexpr qint64 kPersonId = 3003;

// The facade's automatic-reply operations as the IM service sends them, for the owner.
class RestAutoReplies final : public ZQIMManagerAutoResponseInterface {
public:
    void getAllAutoResponseWithSuccess(ListSuccess s, Failure f, QObject *context) override;
    void addAutoResponseWithContent(
        const QString &content, IdSuccess s, Failure f, QObject *context) override;
    void editAutoResponseWithContent(const QString &content, qint64 contentId, IdSuccess s,
        Failure f, QObject *context) override;
    void setEnableAutoResponseWithEnable(bool enable, Done s, Failure f, QObject *context) override;
    void setSelectedAutoResponseWithContentId(
        qint64 contentId, Done s, Failure f, QObject *context) override;
    void delAutoResponseWithContentId(
        qint64 contentId, Done s, Failure f, QObject *context) override;
};

class ReplyFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main account signed in with that membership level in its cached account data.
    static void signIn(qint64 vipLevel);
    // Pushes `screen` above a root in the window and waits until its requests are answered.
    void open(ui::ViewController *screen);
    static void settle();
    // Waits until the server has had `count` more requests than before `action` and no
    // spinner shows any more (the screens show one while a request runs).
    bool waitForAnswers(const std::function<void()> &action, int count = 1);
    int requestsTo(const QString &path) const;

    void addQuickReply(const QString &content);
    qint64 addAutoReply(const QString &content);

    static bool tapAlertButton(const QString &title);
    // The message of the app's alert on top; empty when none shows.
    static QString alertMessage();
    static QString toastOn(ui::View *view);

    std::unique_ptr<testsupport::FakeIMServer> server;
    RestAutoReplies replies;
    std::unique_ptr<ui::Window> window;
    QPointer<ui::NavigationController> nav;
    // Requests the server has recorded, refused ones included.
    size_t _recorded = 0;
};

}  // namespace replytest
