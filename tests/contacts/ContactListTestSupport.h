// Tests of the address book, the teacher and group lists, the customer-service page and the
// blacklist: a fresh install with a master account on a local platform server, an IM facade of
// the test's own over real IM storage in the app home (logged in without a socket, so contacts
// are written straight into the store), stand-ins for the chat screens that record how they
// were opened, a virtual clock, and a window with the app's navigation stack.
#pragma once

#include "contacts/ContactListSearchHelper.h"
#include "contacts/ContactsSetup.h"

#include "api/APISetup.h"
#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "im/core/Contacts.h"
#include "im/core/ContactsDao.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNavigationController.h"
#include "sys/AppHome.h"
#include "sys/ConcurrentQueue.h"
#include "sys/FileWriteQueue.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "sys/SystemLogSink.h"
#include "sys/UrlOpener.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include "support/DeployHosts.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

namespace contactlisttest {

inline constexpr qint64 kOwner = 100001;
inline constexpr qint64 kOwnerRole = 6;

// A chat screen as an opener made it.
struct OpenedChat {
    QString screen;
    qint64 id = 0;
    qint64 role = 0;
};

class ContactListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::FileWriteQueue::shared().drain();
        sys::Singletons::resetAll();
        sys::UserDefaults::resetForTesting();
        QDir(sys::AppHome::documents()).removeRecursively();
        QDir().mkpath(sys::AppHome::documents());
        ui::Application::shared().resetForTests();
        // Another suite of the binary may have left a wider screen behind.
        ui::Screen::setSize(ui::Size(375, 667));
        analytics = vendor::testing::installFakeAnalytics();
        APISetup::install();
        ASSERT_TRUE(http.start());
        testsupport::pointDeployHostsAt(http.url());
        http.route("POST", "/app/user/custom.do", [this](const testsupport::RecordedRequest &) {
            ++kefuRequests;
            return testsupport::Reply::json(kefuAnswer);
        });
        Common::shareInstance()->mainAccount()->loginWithPerson(42, QStringLiteral("tok"),
            ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("星光"), 4);

        IMEnvironment::shareInstance()->logout();
        facade = std::make_unique<ZQIMManager>(sys::AppHome::documents() + QStringLiteral("/db"));
        facade->initialize();
        ContactListHelper::setIMManager(facade.get());
        loginIM();

        ContactsSetup::install();
        for (const char *name :
            {"SingleChatViewController", "GroupChatViewController", "AdminChatViewController"}) {
            const QString screen = QString::fromLatin1(name);
            ViewControllerManager::setScreenFactory(
                screen, [this, screen](const ViewControllerManager::ScreenArguments &arguments) {
                    opened.append({screen, arguments.contactId, arguments.contactRole});
                    return new ui::ViewController;
                });
        }
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        ui::test::activate();
    }

    void TearDown() override
    {
        if (window) {
            window->endEditing(true);
            window->setRootViewController(nullptr);
        }
        delete tabs.data();
        delete nav.data();
        ui::test::advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        sys::ConcurrentQueue::global().waitForDone();
        testsupport::processEvents();
        for (const char *name :
            {"SingleChatViewController", "GroupChatViewController", "AdminChatViewController"})
            ViewControllerManager::setScreenFactory(QString::fromLatin1(name), nullptr);
        ContactListHelper::setIMManager(nullptr);
        IMEnvironment::shareInstance()->logout();
        facade.reset();
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        vendor::testing::uninstallFakes();
        testsupport::processEvents();
        sys::Singletons::resetAll();
    }

    static std::shared_ptr<User> owner()
    {
        auto user = std::make_shared<User>();
        user->userId = kOwner;
        user->userRole = kOwnerRole;
        user->name = QStringLiteral("星光培训");
        return user;
    }

    static void loginIM()
    {
        IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("im-token"), owner());
    }

    ZQIMStorage &storage() { return *facade->imService()->imStorage(); }

    // A contact of the owner; `relation` 2 blacklists it.
    void addContact(qint64 id, qint64 role, const QString &name, const QString &header,
        qint64 online = 1, const QString &remark = QString(), qint64 relation = 0)
    {
        User user;
        user.userId = id;
        user.userRole = role;
        user.name = name;
        user.nameHeader = header;
        user.onlineStatus = online;
        storage().userDao()->insertOrUpdateUser(user);
        user.remarkName = remark;
        user.remarkHeader = header;
        user.relation = relation;
        storage().contactsDao()->insertOrUpdateContact(user, *owner());
    }

    void addGroup(qint64 id, const QString &name, const QString &header, double joinTime = 0)
    {
        Group group;
        group.groupId = id;
        group.groupName = name;
        group.nameHeader = header;
        storage().groupDao()->insertOrUpdate(group);
        GroupMember member;
        member.userId = kOwner;
        member.userRole = kOwnerRole;
        member.groupId = id;
        member.joinTime = joinTime;
        storage().groupMemberDao()->insertOrUpdate(member);
    }

    // Shows the screen as the root of the app's navigation stack, its lists read; in a tab bar
    // (whose view the live search covers the bars from) when asked.
    template <class Screen> Screen *show(Screen *screen, bool inTabs = false)
    {
        nav = new ZQNavigationController(screen);
        if (inTabs) {
            tabs = new ui::TabBarController();
            tabs->setViewControllers({nav});
            window->setRootViewController(tabs, tabs->view());
        } else {
            nav->installAsRootOf(window.get());
        }
        ui::test::layoutAll();
        settle();
        return screen;
    }

    // Lets background reads come back and the screens lay out.
    static void settle()
    {
        sys::ConcurrentQueue::global().waitForDone();
        testsupport::processEvents();
        ui::test::advance(0.5);
        ui::test::layoutAll();
    }

    int searches() const
    {
        return int(analytics->eventIds().count(QStringLiteral("contact_search")));
    }

    testsupport::VirtualClockScope clock;
    testsupport::HttpTestServer http;
    QByteArray kefuAnswer = R"({"code": 0, "msg": "", "data": {}})";
    int kefuRequests = 0;
    std::unique_ptr<ZQIMManager> facade;
    std::unique_ptr<ui::Window> window;
    QPointer<ui::NavigationController> nav;
    QPointer<ui::TabBarController> tabs;
    QList<OpenedChat> opened;
    vendor::testing::FakeAnalytics *analytics = nullptr;
};

}  // namespace contactlisttest
