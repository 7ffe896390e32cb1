// Every screen of the registry opened in one app against one local platform server: signed in
// as the demo institution's master, each screen is made by its class name with the arguments
// its openers hand it, pushed on a navigation stack in a 375 x 667 window, answers its first
// server calls, lays out inside the window, is photographed at @2x and closes again.
#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQUserAccount.h"
#include "app/AppSetup.h"
#include "chat/core/ZQChatInfo.h"
#include "courses/ClassDetailViewController.h"
#include "framework/ZQClassRegistry.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/core/ZQIMManagerAccountInterface.h"
#include "im/service/ZQIMManager.h"
#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayHost.h"
#include "server/pay/PayHuabaiDesk.h"
#include "server/pay/PayWalletDesk.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "support/AppStateReset.h"
#include "support/DeployHosts.h"
#include "support/LocalPlatform.h"
#include "support/PaySignatureVectors.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Popup.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr qint64 kAppWalkQuietMs = 400;

bool appWalkRequestsIdle()
{
    const APIManager *queue = APIManager::shareInstance();
    return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
}

// A view drawn on screen: shown, not transparent, with an area, and so are its ancestors.
bool appWalkShown(const ui::View *view)
{
    for (const ui::View *v = view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0.01)
            return false;
    }
    return view->bounds().width() > 0.5 && view->bounds().height() > 0.5;
}

// The part of `view` its clipping ancestors leave visible, in window points; empty when none.
ui::Rect appWalkVisibleRect(const ui::View *view, const ui::View *root)
{
    ui::Rect rect = view->convertRectTo(view->bounds(), root);
    for (const ui::View *v = view->superview(); v && v != root; v = v->superview()) {
        if (v->clipsToBounds())
            rect = rect.intersected(v->convertRectTo(v->bounds(), root));
    }
    return rect;
}

// The demo institution's seeded IM peers: its first student and the platform's customer service.
constexpr qint64 kAppWalkStudent = 200001;
constexpr qint64 kAppWalkStudentRole = 2;
constexpr qint64 kAppWalkService = 100000110;
constexpr qint64 kAppWalkServiceRole = 7;

// A chat peer as the chat screens hand it to the settings: the IM service's user, copied.
std::shared_ptr<ZQChatInfo> appWalkPeer(qint64 number, qint64 role)
{
    const std::shared_ptr<User> user = ZQIMManager::shareInstance()->getUser(number, role);
    return user ? ZQChatInfo::initWithUser(std::make_shared<User>(*user)) : nullptr;
}

// What the screen's openers hand it, with ids of the demo institution's seeds: the first
// student of the contacts, the piano class's parents' group.
ViewControllerManager::ScreenArguments appWalkArguments(
    const QString &name, platformserver::Store &store)
{
    ViewControllerManager::ScreenArguments arguments;
    // A chat's settings button hands the chat's peer.
    if (name == QLatin1String("ContactsSettingsViewController"))
        arguments.contact = appWalkPeer(kAppWalkStudent, kAppWalkStudentRole);
    else if (name == QLatin1String("KefuSettingsViewController"))
        arguments.contact = appWalkPeer(kAppWalkService, kAppWalkServiceRole);
    if (arguments.contact)
        arguments.contactRole = arguments.contact->getContactType();
    if (name == ClassDetailViewController::kClassName) {
        // The class list's row of the first seeded class, on its first lesson's day.
        const auto classes = store.of(platformserver::Store::kSeedInstitution)
                                 .recordsAfter(QStringLiteral("classes"));
        if (!classes.empty())
            arguments.options = sys::Dictionary::create(
                {{ClassDetailViewController::kCourseInfoOption, sys::Value(classes.front())},
                    {ClassDetailViewController::kDateOption, QStringLiteral("2026-12-19")}});
    }
    if (name == QLatin1String("SingleChatViewController")) {
        arguments.contactId = 200001;
        arguments.contactRole = 2;
    } else if (name == QLatin1String("GroupChatViewController")) {
        arguments.contactId = 300001;
        arguments.contactRole = ViewControllerManager::kGroupContactRole;
    }
    return arguments;
}

class AppWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetAppState();
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        ui::Application::shared().resetForTests();
        ASSERT_NO_FATAL_FAILURE(testsupport::startLocalPlatform(platform, dir));
        // The payment API on its port of its own, as the platform's program serves it.
        payHost = std::make_unique<platformserver::PayHost>(platform.store());
        platformserver::installPayDesk(*payHost, platform.store());
        platformserver::installPayHuabaiDesk(*payHost, platform.store());
        platformserver::installPayWalletDesk(*payHost, platform.store());
        platformserver::PayHost::Options payOptions;
        payOptions.appKey = testsupport::kPayVectorAppKey;
        payOptions.picturesBaseUrl = platform.baseUrl();
        QString error;
        ASSERT_TRUE(payHost->start(platform.tlsFiles(), payOptions, &error)) << qPrintable(error);
        // The IM service, so the chat screens and a chat's settings show the seeded talk.
        im = std::make_unique<platformserver::IMBridge>(platform.store());
        im->setPlatformBaseUrl(platform.baseUrl());
        ASSERT_TRUE(im->start(platform.tlsFiles(), &error)) << qPrintable(error);
        const sys::DictionaryPtr entries = im->deployEntries();
        entries->addEntries(*payHost->deployEntries());
        entries->set(QString::fromLatin1(DeployConfig::kTrustedCAFileKey),
            platform.tlsFiles().caCertificate);
        testsupport::pointDeployHostsAt(QUrl(platform.baseUrl()), entries);
        DeployConfig::installTrustedCertificates();
        APISetup::install();
        AppSetup::install();
        testsupport::signInDemoMaster(platform);
        signInIM();
        window = std::make_unique<ui::Window>();
        window->setBackgroundColor(ui::Color::whiteColor());
        auto *root = new ui::ViewController;
        nav = new ui::NavigationController(root);
        window->makeKeyAndVisible();
        // Installed as the window's root, the stack is on show: screens get their appearance
        // calls, from which most send their first requests.
        nav->installAsRootOf(window.get());
        ViewControllerManager::defaultManager()->setMainWindow(window.get());
        ui::test::settle();
    }

    void TearDown() override
    {
        for (ui::PopupWindow *popup : ui::PopupWindow::showing())
            popup->close();
        testsupport::waitUntil(&appWalkRequestsIdle, 15000);
        ui::test::settle();
        window.reset();
        delete nav.data();
        ui::test::settle();
        ZQIMManager::shareInstance()->logout();
        testsupport::waitUntil([] { return !IMEnvironment::shareInstance()->isLogin(); }, 15000);
        ui::test::settle();
        DeployConfig::setOverridesForTesting(nullptr);
        APISetup::uninstall();
        im.reset();
        payHost.reset();
        sys::Device::current().reset();
        testsupport::resetAppState();
    }

    // The demo institution's IM session, as the account manager starts it at sign-in, until
    // the service holds its contacts (the settings screens' peers come from them).
    void signInIM()
    {
        ZQIMManager *facade = ZQIMManager::shareInstance();
        facade->loginWithOauthToken(platform.store().issueToken(-1), 100001,
            QStringLiteral("晓林艺术"), QString(), ZQIMManagerAccountInterface::kInstitutionRole);
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        const bool synced = testsupport::waitUntil(
            [&] {
                ui::test::settle();
                if (appWalkPeer(kAppWalkStudent, kAppWalkStudentRole)
                    && appWalkPeer(kAppWalkService, kAppWalkServiceRole))
                    return true;
                // A sync asked for while the session was still starting may have been dropped.
                if (sinceAsked.elapsed() > 3000) {
                    facade->refreshAllContacts();
                    sinceAsked.restart();
                }
                return false;
            },
            30000);
        ASSERT_TRUE(synced) << "the IM service never held the seeded contacts";
    }

    // Views drawn outside the window and one-line labels whose text does not fit, as text.
    // `cutAllowed`: the screen shows chat text of any length (a conversation's last message,
    // a group notice), which it cuts with an ellipsis on purpose.
    QStringList layoutFaults(bool cutAllowed = false) const
    {
        QStringList faults;
        ui::View *root = window.get();
        const ui::Rect screen = root->bounds();
        for (ui::View *view : ui::test::allViews(root)) {
            if (view == root || !appWalkShown(view))
                continue;
            const ui::Rect visible = appWalkVisibleRect(view, root);
            if (visible.isEmpty())
                continue;
            if (visible.left() < screen.left() - 1 || visible.top() < screen.top() - 1
                || visible.right() > screen.right() + 1 || visible.bottom() > screen.bottom() + 1)
                faults << QStringLiteral("outside: %1 %2 at (%3,%4 %5x%6)")
                              .arg(QString::fromLatin1(view->metaObject()->className()),
                                  view->objectName())
                              .arg(visible.x())
                              .arg(visible.y())
                              .arg(visible.width())
                              .arg(visible.height());
            auto *label = qobject_cast<ui::Label *>(view);
            if (label && !cutAllowed && label->numberOfLines() == 1
                && !label->adjustsFontSizeToFitWidth() && !label->text().isEmpty()) {
                const double needed = label->sizeThatFits(ui::Size(1e6, 1e6)).width();
                if (needed > label->bounds().width() + 1)
                    faults << QStringLiteral("clipped: \"%1\" needs %2 has %3")
                                  .arg(label->text())
                                  .arg(needed)
                                  .arg(label->bounds().width());
            }
        }
        return faults;
    }

    // Opens, checks, photographs and closes every registered screen for the signed-in account;
    // `who` names its pictures.
    void walkEveryScreen(const QString &who)
    {
        const QStringList names = ZQClassRegistry::screenNames();
        ASSERT_GT(names.size(), 20);
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            QPointer<ui::ViewController> screen
                = ViewControllerManager::makeScreen(name, appWalkArguments(name, platform.store()));
            ASSERT_TRUE(screen) << qPrintable(name);
            // The page's openers give it an address; without one it leaves at once.
            if (auto *page = qobject_cast<WebPageViewController *>(screen.data()))
                page->setUrlPath(platform.baseUrl() + QStringLiteral("/"));
            nav->pushViewController(screen, false);
            // A screen sends its first calls from its appearance callbacks and from queued work
            // after them, so one idle moment is not the end: the queue must stay empty a while.
            QElapsedTimer quiet;
            const bool loaded = testsupport::waitUntil(
                [&] {
                    ui::test::settle();
                    if (!screen || !screen->isViewLoaded() || !appWalkRequestsIdle()) {
                        quiet.invalidate();
                        return false;
                    }
                    if (!quiet.isValid())
                        quiet.start();
                    return quiet.elapsed() >= kAppWalkQuietMs;
                },
                30000);
            EXPECT_TRUE(loaded) << qPrintable(name) << ": never settled";
            ui::test::settle();
            const bool chatText = name == QLatin1String("MessageListViewController")
                || name == QLatin1String("GroupChatViewController");
            const QStringList faults = layoutFaults(chatText);
            EXPECT_TRUE(faults.isEmpty())
                << qPrintable(name) << "\n  " << qPrintable(faults.join(QStringLiteral("\n  ")));
            EXPECT_TRUE(ui::test::savePng(nullptr,
                testsupport::screenshotPath(QStringLiteral("walk_%1_%2.png").arg(who, name))));
            for (ui::PopupWindow *popup : ui::PopupWindow::showing())
                popup->close();
            // Overlays a screen puts on the window (the grab page's beginner help) wait for a tap
            // on their close button: the walk takes them away so the next picture is its screen's.
            const QList<ui::View *> overlays = window->subviews();
            for (ui::View *overlay : overlays) {
                if (overlay != nav->view())
                    delete overlay;
            }
            if (screen && nav->topViewController() == screen)
                nav->popViewController(false);
            else
                nav->popToRootViewController(false);
            ui::test::settle();
            EXPECT_EQ(nav->viewControllers().size(), 1) << qPrintable(name);
        }
    }

    QTemporaryDir dir;
    platformserver::PlatformServer platform;
    std::unique_ptr<platformserver::PayHost> payHost;
    std::unique_ptr<platformserver::IMBridge> im;
    std::unique_ptr<ui::Window> window;
    QPointer<ui::NavigationController> nav;
};

TEST_F(AppWalk, TheLayoutCheckFindsAViewOutsideTheWindowAndACutLabel)
{
    auto *label = new ui::Label(ui::Rect(10, 100, 40, 20), nav->topViewController()->view());
    label->setText(QStringLiteral("一段放不下的很长的文字"));
    auto *stray = new ui::View(ui::Rect(300, 600, 120, 120), nav->topViewController()->view());
    stray->setBackgroundColor(ui::Color::black());
    ui::test::settle();
    const QString faults = layoutFaults().join(QLatin1Char('\n'));
    EXPECT_TRUE(faults.contains(QStringLiteral("clipped: \"一段放不下的很长的文字\"")))
        << qPrintable(faults);
    EXPECT_TRUE(faults.contains(QStringLiteral("outside: ui::View"))) << qPrintable(faults);
    delete label;
    delete stray;
    ui::test::settle();
    EXPECT_TRUE(layoutFaults().isEmpty());
}

TEST_F(AppWalk, EveryRegisteredScreenOpensForTheDemoOwner)
{
    walkEveryScreen(QStringLiteral("owner"));
}

TEST_F(AppWalk, EveryRegisteredScreenOpensForTheEmployee)
{
    // 张伟 (100000002#01), an employee of the demo institution with the seeded rights.
    std::optional<platformserver::Account> employee;
    for (const platformserver::Account &account : platform.store().accounts()) {
        if (account.userName == QLatin1String("100000002#01"))
            employee = account;
    }
    ASSERT_TRUE(employee);
    Common::shareInstance()->mainAccount()->loginWithPerson(employee->userNumber,
        platform.store().issueToken(employee->id), employee->type, employee->auth,
        QStringLiteral("晓林艺术"), 4);
    walkEveryScreen(QStringLiteral("employee"));
}

}  // namespace
