// Tests of the conversation list, the system-message conversation and the stranger list: a
// fresh install with a master account signed in on a local platform server, an IM facade of
// the test's own over real IM storage in the app home (logged in without a socket, so rows are
// written straight into the store), the drafts' store, a window with a navigation stack, and a
// stand-in for the lead list that the conversation list embeds by its registered name.
#pragma once

#include "api/APISetup.h"
#include "api/Common.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQUserAccount.h"
#include "chat/ChatSetup.h"
#include "chat/MessageListViewController.h"
#include "chat/core/StudentSourceListInterface.h"
#include "chat/core/ZQChatDraft.h"
#include "framework/ZQClassRegistry.h"
#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/IMMessageDao.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"
#include "im/service/ZQIMManager.h"
#include "im/service/ZQIMService.h"
#include "shell/ZQNavigationController.h"
#include "sys/AppHome.h"
#include "sys/ConcurrentQueue.h"
#include "sys/Database.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "sys/SystemLogSink.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/DeployHosts.h"
#include "support/HttpTestServer.h"
#include "support/IMServiceQueues.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace conversationlisttest {

inline constexpr qint64 kListOwner = 100001;
inline constexpr qint64 kListOwnerRole = 6;

// The lead list as the conversation list sees it: reloads from page 1 when it appears marked
// for refresh; a lead is unread when its key is not in `readKeys` and it is not history.
class LeadListStandIn final : public ui::ViewController, public StudentSourceListInterface {
public:
    void setIsNeedRefresh(bool needRefresh) override { _needRefresh = needRefresh; }
    bool isNeedRefresh() const override { return _needRefresh; }
    bool hasUnreadLeadInData(const sys::Value &data) const override
    {
        const sys::ArrayPtr list = data["list"].array();
        for (const sys::Value &lead : list ? list->items() : sys::ElementView<sys::Value>()) {
            if (!lead["history"].toBool() && !readKeys.contains(lead["key"].toString()))
                return true;
        }
        return false;
    }
    QSet<QString> readKeys;
    int firstPageLoads = 0;

protected:
    void viewWillAppear(bool) override
    {
        if (_needRefresh) {
            ++firstPageLoads;
            _needRefresh = false;
        }
    }

private:
    bool _needRefresh = true;
};

class ConversationListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::FileWriteQueue::shared().drain();
        sys::Singletons::resetAll();
        sys::UserDefaults::resetForTesting();
        // The defaults file outlives the app home's documents.
        sys::UserDefaults::standard().setValue(
            StudentSourceListInterface::kSourceOfStudentKey, sys::Value());
        ObjectGraphStore::cleanUp();
        QDir(sys::AppHome::documents()).removeRecursively();
        QDir().mkpath(sys::AppHome::documents());
        ui::Application::shared().resetForTests();
        APISetup::install();
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        ASSERT_TRUE(http.start());
        testsupport::pointDeployHostsAt(http.url());
        leadPage = R"({"code": 0, "msg": "", "data": {}})";
        http.route("POST", "/app/recommend/opportunityList.do",
            [this](const testsupport::RecordedRequest &) {
                ++leadRequests;
                return testsupport::Reply::json(leadPage);
            });
        Common::shareInstance()->mainAccount()->loginWithPerson(42, QStringLiteral("tok"),
            ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("星光"), 4);
        ASSERT_TRUE(ObjectGraphStore::setupCoreDataStackWithStoreNamed(
            ObjectGraphStore::kDefaultStoreName));
        // The store outlives the app home's documents: no draft of an earlier test stays.
        ZQChatDraft::conversationDraftForUserId(0, 0);
        ObjectGraphStore::defaultDatabase()->execute(QStringLiteral("DELETE FROM ZQChatDraft"));

        IMEnvironment::shareInstance()->logout();
        facade = std::make_unique<ZQIMManager>(sys::AppHome::documents() + QStringLiteral("/db"));
        facade->initialize();
        MessageListViewController::setIMManager(facade.get());
        login();

        ChatSetup::install();
        ZQClassRegistry::registerScreen(
            QString::fromLatin1(StudentSourceListInterface::kScreenName), [this] {
                auto *list = new LeadListStandIn;
                leadList = list;
                return list;
            });
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        window.reset();
        sys::ConcurrentQueue::global().waitForDone();
        testsupport::processEvents();
        ZQClassRegistry::unregister(QString::fromLatin1(StudentSourceListInterface::kScreenName));
        MessageListViewController::setIMManager(nullptr);
        IMEnvironment::shareInstance()->logout();
        facade.reset();
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        ObjectGraphStore::cleanUp();
        testsupport::processEvents();
        sys::Singletons::resetAll();
    }

    static void login()
    {
        auto owner = std::make_shared<User>();
        owner->userId = kListOwner;
        owner->userRole = kListOwnerRole;
        owner->name = QStringLiteral("星光培训");
        IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("im-token"), owner);
    }

    ZQIMStorage &storage() { return *facade->imService()->imStorage(); }

    void addUser(qint64 id, qint64 role, const QString &name, qint64 online = 1,
        const QString &avatar = QString())
    {
        User user;
        user.userId = id;
        user.userRole = role;
        user.name = name;
        user.avatar = avatar;
        user.onlineStatus = online;
        storage().userDao()->insertOrUpdateUser(user);
    }

    // Students firstId, firstId + 1, ... named 学员0, 学员1, ..., each with one message 消息0,
    // 消息1, ..., the last one the newest.
    void addStudents(qint64 firstId, int count)
    {
        for (int i = 0; i < count; ++i) {
            addUser(firstId + i, 2, QStringLiteral("学员%1").arg(i));
            addMessage(firstId + i, 2, QStringLiteral("消息%1").arg(i));
        }
    }

    // A text message in the conversation with the peer (or group), newer than every earlier
    // one; the conversation is made or brought back (status 0) with it as its last message.
    std::shared_ptr<Conversation> addMessage(
        qint64 peer, qint64 role, const QString &text, qint64 unread = 0, qint64 chatType = 0)
    {
        ++_messages;
        IMMessage message;
        // Stored ids are eleven digits before the point; pages compare them as text.
        message.msgId = QString::number(50000000000LL + _messages);
        message.sender = peer;
        message.senderRole = role;
        message.receiver = chatType ? peer : kListOwner;
        message.receiverRole = chatType ? 0 : kListOwnerRole;
        message.chat_t = chatType;
        message.createAt = 1765000000 + _messages * 60;
        auto body = std::make_shared<IMTxtMessageBody>();
        body->content = text;
        message.messageBody = body;
        storage().messageDao()->insert(message);
        ConversationPtr c = storage().conversationDao()->loadWithOwnerId(
            kListOwner, kListOwnerRole, peer, role, chatType);
        if (!c) {
            c = Conversation::initWithOwnerId(
                kListOwner, kListOwnerRole, peer, role, message.msgId, chatType);
            c->unReadNum = unread;
            storage().conversationDao()->insert(*c);
        } else {
            c->lastMessageId = message.msgId;
            c->status = 0;
            c->unReadNum = unread;
            storage().conversationDao()->update(*c);
        }
        // The chat reads its pages by conversation.
        message.conversationId = c->rowid;
        storage().messageDao()->update(message);
        return c;
    }

    // Pushes nothing: the screen is the navigation stack's root in the window.
    void show(ui::ViewController *screen)
    {
        nav = new ZQNavigationController(screen);
        nav->loadViewIfNeeded();
        nav->installAsRootOf(window.get());
        ui::test::layoutAll();
        testsupport::processEvents();
    }

    // Until the IM service has no operation queued or running: a deletion's unread reset
    // writes its copy of the conversation from an operation, after the test's next steps
    // unless waited for.
    bool imServiceIdle() const { return !testsupport::imServiceBusy(*facade->imService()); }

    // Waits for the background read that the last change or appearance started.
    static bool waitForList(MessageListViewController *screen, quint64 fetches)
    {
        // And none still to come: a read that was running when another was asked for applies
        // first, with what it read before the change the test then looks for.
        return testsupport::waitUntil(
            [&] { return screen->appliedFetch() >= fetches && !screen->readsPending(); });
    }

    testsupport::HttpTestServer http;
    QByteArray leadPage;
    int leadRequests = 0;
    std::unique_ptr<ZQIMManager> facade;
    std::unique_ptr<ui::Window> window;
    QPointer<ui::NavigationController> nav;
    QPointer<LeadListStandIn> leadList;
    int _messages = 0;
};

}  // namespace conversationlisttest
