// Chat screen tests: the screen against a facade of its own over the fake IM server, in a
// phone-sized window inside a navigation stack, with message makers of fixed times.
#pragma once

#include "im/service/IMFacadeTestSupport.h"

#include "chat/MyChatViewController.h"
#include "chat/core/ZQChatInfo.h"
#include "chat/core/ZQSendMessageHelper.h"
#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/User.h"
#include "sys/Clock.h"
#include "sys/Device.h"
#include "sys/UrlOpener.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QPointer>

namespace chatscreentest {

inline constexpr qint64 kScreenOwner = imtest::kOwnerNumber;
inline constexpr qint64 kScreenOwnerRole = imtest::kOwnerRole;
inline constexpr qint64 kScreenPeer = imtest::kPeerNumber;
inline constexpr qint64 kScreenPeerRole = imtest::kPeerRole;

inline ZQChatInfoPtr peerInfo(qint64 id = kScreenPeer, qint64 role = kScreenPeerRole)
{
    auto user = std::make_shared<User>();
    user->userId = id;
    user->userRole = role;
    user->name = QStringLiteral("陈小雨");
    return ZQChatInfo::initWithUser(user);
}

// A text of the chat with the peer at `createAt`, the owner's own when `own`.
inline IMMessagePtr textAt(qint64 createAt, const QString &content = QStringLiteral("你好"),
    bool own = false, const QString &msgId = QString())
{
    auto message = std::make_shared<IMMessage>();
    message->sender = own ? kScreenOwner : kScreenPeer;
    message->senderRole = own ? kScreenOwnerRole : kScreenPeerRole;
    message->receiver = own ? kScreenPeer : kScreenOwner;
    message->receiverRole = own ? kScreenPeerRole : kScreenOwnerRole;
    message->createAt = createAt;
    message->msgId = msgId.isNull() ? QString::number(createAt) : msgId;
    message->status = own ? 2 : 0;
    auto body = std::make_shared<IMTxtMessageBody>();
    body->content = content;
    message->messageBody = body;
    return message;
}

// Rows as letters: "T" a time row, "M" a message.
inline QString rowPattern(const ZQChatViewController &screen)
{
    QString pattern;
    for (const ZQChatRow &row : screen.messageList())
        pattern += row.isTime() ? QLatin1Char('T') : QLatin1Char('M');
    return pattern;
}

class ChatScreenTest : public imfacadetest::FacadeTest {
protected:
    void SetUp() override
    {
        FacadeTest::SetUp();
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        ZQChatViewController::setIMManager(facade.get());
        ZQSendMessageHelper::setIMManager(facade.get());
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        close();
        ZQChatViewController::setNoticePresenter(nullptr);
        ZQSendMessageHelper::setIMManager(nullptr);
        sys::UrlOpener::shared().reset();
        sys::Device::current().reset();
        FacadeTest::TearDown();
        ZQChatViewController::setIMManager(nullptr);
    }

    MyChatViewController *open(const ZQChatInfoPtr &peer)
    {
        close();
        screen = new MyChatViewController(peer);
        nav = new ui::NavigationController(screen);
        nav->installAsRootOf(&window);
        screen->loadViewIfNeeded();
        ui::test::layoutAll();
        window.makeKeyAndVisible();
        ui::test::activate();
        ui::test::finishAnimations();
        return screen;
    }
    void close()
    {
        if (nav) {
            window.setRootViewController(nullptr);
            delete nav.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs the event loop, and moves virtual time on when a test runs on it, until the
    // condition holds (the IM layer's pauses run on the clock). Each tenth of a virtual second
    // waits up to realMsPerStep of real time first: a wait for the server's answer, rather
    // than for a time-out, gives it more, so that a loaded machine does not turn a slow answer
    // into a time-out.
    bool settleUntil(
        const std::function<bool()> &condition, double seconds = 10, int realMsPerStep = 20)
    {
        for (double t = 0; t < seconds; t += 0.1) {
            if (testsupport::waitUntil(condition, realMsPerStep))
                return true;
            if (sys::Clock::isVirtual())
                sys::Clock::advance(0.1);
        }
        return condition();
    }
    // A new facade over the same store, signed in again, as after the app's restart.
    void restart()
    {
        close();
        facade->logout();
        facade.reset();
        facade = std::make_unique<ZQIMManager>(storageDir.path());
        facade->initialize();
        log.registerWith(*facade->imService());
        ZQChatViewController::setIMManager(facade.get());
        ZQSendMessageHelper::setIMManager(facade.get());
        loginSynced();
    }
    // The owner's conversation with the peer, made by a stored message of the peer.
    std::shared_ptr<Conversation> storedConversation()
    {
        return facade->getConversationUserId(peerId, kScreenPeerRole);
    }

    // The fake server keeps every message of the suite, and each login pulls them again: a
    // test that must not see earlier tests' messages takes a peer of its own.
    void usePeerOfItsOwn()
    {
        static qint64 next = 3000;
        peerId = ++next;
    }

    qint64 peerId = kScreenPeer;
    ui::Window window;
    QPointer<ui::NavigationController> nav;
    QPointer<MyChatViewController> screen;
};

}  // namespace chatscreentest
