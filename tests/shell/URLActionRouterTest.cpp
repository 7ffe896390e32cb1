// Push and link routing: query parsing, each action in each application state, the chat rules,
// the open report and the sign-in by link that only an opened notification may perform.
#include "shell/URLActionRouter.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ShellTestSupport.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQTabBarController.h"
#include "support/HttpTestServer.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/PushClient.h"

using shelltest::ShellFixture;

namespace {

// Runs the real router and view controller manager in a window, with a local server in place of
// the backend. Tests send a link or a push, let the screens settle, then look at the selected tab
// and the screen in front.
class Routing : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(server.start());
        // Any path gets the same answer, so requests made by the screens or the open report
        // complete without a route of their own.
        server.setFallback([](const testsupport::RecordedRequest &) {
            return testsupport::Reply::json(R"({"code": 1, "msg": "ok"})");
        });
        QString base = server.url().toString();
        base.chop(1);
        DeployConfig::setOverridesForTesting(sys::Dictionary::create({
            {DeployConfig::kHostOrgApiKey, base},
            {DeployConfig::kHostIApiKey, base + QStringLiteral("/app")},
        }));
        ZQDeployEnv::sharedInstance()->updateURLs();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        manager = ViewControllerManager::defaultManager();
        manager->setMainWindow(window.get());
        router = URLActionRouter::shareInstance();
    }
    void TearDown() override
    {
        manager->resetForTesting();
        window.reset();
        DeployConfig::setOverridesForTesting(nullptr);
        ShellFixture::TearDown();
    }
    // Handling the events can start further animations, for instance when a screen is pushed, so
    // animations are finished once more at the end.
    static void settle()
    {
        ui::test::finishAnimations();
        testsupport::processEvents();
        ui::test::finishAnimations();
    }
    // Signs in and shows the tabs again with the first one selected. It may be called repeatedly
    // within a test to get back to a known start.
    void mainTabs()
    {
        signInMaster(QStringLiteral("橙果教育"));
        manager->showMain();
        manager->tabBarController()->setSelectedIndex(0);
        settle();
    }
    // The class the screen in front of the selected tab stands for.
    QString front() const
    {
        // A placeholder stands for many screens, so it is asked for the name it stands for; other
        // controllers give their own class name. With no navigation or no screen the result is
        // empty, which matches none of the expected names.
        ui::NavigationController *nav = manager->currentNavgation();
        ui::ViewController *top = nav ? nav->topViewController() : nullptr;
        if (auto *placeholder = qobject_cast<PlaceholderViewController *>(top))
            return placeholder->screenClassName();
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }
    // Takes the bare query without scheme or "?", and passes it as coming from a notification, the
    // source that may also sign in.
    void link(const QString &query)
    {
        router->handleCorvaInNotificationWith(query, URLActionRouter::Source::Notification);
        settle();
    }

    testsupport::HttpTestServer server;
    std::unique_ptr<ui::Window> window;
    ViewControllerManager *manager = nullptr;
    URLActionRouter *router = nullptr;
};

}  // namespace

TEST(URLActionRouterQuery, PairsSplitDecodeAndReplaceAsTheLinksRulesSay)
{
    struct Case {
        const char *query;
        const char *key;
        sys::Value expected;  // nil: absent
    };
    // A key without a value, with or without "=", is present as null, while a pair with a second
    // "=" is left out altogether: "k=v=w" gives no k. When a key repeats, the last one wins, so
    // "a=1&a=2" gives 2.
    const Case cases[] = {
        {"a=org_msg_detail&c_id=123", "c_id", sys::Value("123")},
        {"a=x&flag", "flag", sys::Value::null()},
        {"a=x&empty=", "empty", sys::Value::null()},
        {"a=x&k=v=w", "k", sys::Value()},
        {"a=1&a=2", "a", sys::Value("2")},
        {"name=%E4%B8%AD%E6%96%87", "name", sys::Value(QStringLiteral("中文"))},
        // Decoded once: an address encoded twice stays encoded once.
        {"url=https%253A%252F%252Fh%252Fp", "url", sys::Value("https%3A%2F%2Fh%2Fp")},
    };
    for (const Case &c : cases) {
        const sys::DictionaryPtr parsed = URLActionRouter::parseQuery(QString::fromUtf8(c.query));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->value(QString::fromUtf8(c.key)), c.expected) << c.query;
    }
    // The query is the text between the first and the second "?": here "a=url&x=1", so x is 1 and
    // b is not read. A foreign scheme, or the app's own scheme without a query, gives no
    // dictionary at all.
    const sys::DictionaryPtr two
        = URLActionRouter::parseSchema(QStringLiteral("nuvoorg://open?a=url&x=1?b=2"));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->value("x"), sys::Value("1"));
    EXPECT_FALSE(two->contains(QStringLiteral("b")));
    EXPECT_FALSE(URLActionRouter::parseSchema(QStringLiteral("https://h/p?a=url")));
    EXPECT_FALSE(URLActionRouter::parseSchema(QStringLiteral("nuvoorg://open")));
}

// Runs each link in all three application states. In the active state a link must leave the home
// screen in front; in the inactive and background states it must select the tab and show the
// screen of its row.
TEST_F(Routing, EachActionOpensItsScreenOnlyWhileTheAppIsBeingOpened)
{
    using State = ui::Application::State;
    struct Case {
        const char *query;
        int tab;
        const char *screen;
    };
    // Actions with tab 1 switch to the messages tab, and those with a screen of their own open it
    // there. The web page opens on the tab already selected. An unknown action, or a query without
    // "a", changes nothing.
    const Case cases[] = {
        {"a=org_msg_list", 1, "MessageListViewController"},
        {"a=org_contact_list", 1, "MessageListViewController"},
        {"a=org_system_msg", 1, "AdminChatViewController"},
        {"a=org_student_source&source_key=k1", 1, "ZQStudentSourceDetailViewController"},
        {"a=org_certificate&a_type=1", 1, "CertificationInstitutionViewController"},
        {"a=org_certificate", 1, "CertificateOrganizationViewController"},
        {"a=comment_list", 1, "BaseCommentListViewController"},
        {"a=url&url=https%253A%252F%252F127.0.0.1%252Fp", 0, "WebPageViewController"},
        {"a=unknown", 0, "HomeViewController"},
        {"c_id=5", 0, "HomeViewController"},
    };
    mainTabs();
    for (State state : {State::Active, State::Inactive, State::Background}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 in state %2")
                             .arg(QString::fromUtf8(c.query))
                             .arg(int(state))
                             .toStdString());
            // Every case starts from fresh tabs; a screen pushed by the case before would
            // otherwise still be in front.
            mainTabs();
            ui::Application::shared().setState(state);
            link(QString::fromUtf8(c.query));
            const bool runs = state != State::Active;
            EXPECT_EQ(manager->tabBarController()->selectedIndex(), runs ? c.tab : 0);
            EXPECT_EQ(
                front(), runs ? QString::fromUtf8(c.screen) : QStringLiteral("HomeViewController"));
            // Ends each case outside the active state. The links sent after the loops rely on this
            // too, since they would be ignored while active.
            ui::Application::shared().setState(State::Inactive);
        }
    }
    // The web page got the address decoded twice, and the source key reached the lead.
    mainTabs();
    // parseQuery turns %253A into %3A, and opening the page turns that into ":". In the same way
    // %253Fx%253D1 ends as "?x=1", so the page's own query survives the trip inside the link.
    link(QStringLiteral("a=url&url=https%253A%252F%252F127.0.0.1%252Fp%253Fx%253D1"));
    auto *page
        = qobject_cast<WebPageViewController *>(manager->currentNavgation()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->urlPath(), QStringLiteral("https://127.0.0.1/p?x=1"));
    mainTabs();
    link(QStringLiteral("a=org_student_source&source_key=k1"));
    auto *lead = qobject_cast<PlaceholderViewController *>(
        manager->currentNavgation()->topViewController());
    ASSERT_TRUE(lead);
    // The link calls the value source_key, but the screen receives it under "key".
    EXPECT_EQ(lead->arguments()->value("key"), sys::Value("k1"));
}

// Follows one chat through three links, then repeats the actions for an employee who has fewer
// tabs. With c_id and no group id a single chat opens, and its id arrives as contactId.
TEST_F(Routing, ChatDetailKeepsAChatInFrontPrefersTheGroupAndOpensOnTabIndexOne)
{
    mainTabs();
    link(QStringLiteral("a=org_msg_detail&c_id=123&c_role=2"));
    auto *chat = qobject_cast<PlaceholderViewController *>(
        manager->currentNavgation()->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->screenClassName(), QStringLiteral("SingleChatViewController"));
    EXPECT_EQ(chat->arguments()->value("contactId").toInt(), 123);
    // The depth with one chat open. It must stay the same below, both when the link is repeated
    // and when another chat takes the place of this one.
    const qsizetype depth = manager->currentNavgation()->viewControllers().size();
    // The same chat already in front: nothing more.
    link(QStringLiteral("a=org_msg_detail&c_id=123&c_role=2"));
    EXPECT_EQ(manager->currentNavgation()->viewControllers().size(), depth);
    // Compares the object itself, so closing the chat and opening an equal one would fail even
    // though the depth is unchanged.
    EXPECT_EQ(manager->currentNavgation()->topViewController(), chat);
    // Another contact's chat replaces it; a group id wins over c_id.
    link(QStringLiteral("a=org_msg_detail&c_id=7&group_id=55"));
    auto *group = qobject_cast<PlaceholderViewController *>(
        manager->currentNavgation()->topViewController());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->screenClassName(), QStringLiteral("GroupChatViewController"));
    EXPECT_EQ(group->arguments()->value("contactId").toInt(), 55);
    // The group chat took the place of the single chat; had it been pushed on top, the depth would
    // be one more.
    EXPECT_EQ(manager->currentNavgation()->viewControllers().size(), depth);

    // Three tabs (no code 23): index 1 is the discover tab, and the screens the actions open
    // go on it; a chat still needs code 23.
    signInEmployee(QStringLiteral("小星星"), {});
    manager->showMain();
    // Index 1 is selected in every row. The message list and the chat add no screen, so the
    // discover tab's own root stays in front, while the other four actions push their screen onto
    // that tab.
    const struct {
        const char *query;
        const char *screen;
    } threeTabs[] = {
        {"a=org_msg_list", "DiscoverViewController"},
        {"a=org_msg_detail&c_id=1", "DiscoverViewController"},
        {"a=org_system_msg", "AdminChatViewController"},
        {"a=org_student_source&source_key=k1", "ZQStudentSourceDetailViewController"},
        {"a=org_certificate", "CertificateOrganizationViewController"},
        {"a=comment_list", "BaseCommentListViewController"},
    };
    for (const auto &c : threeTabs) {
        manager->tabBarController()->setSelectedIndex(0);
        settle();
        link(QString::fromUtf8(c.query));
        EXPECT_EQ(manager->tabBarController()->selectedIndex(), 1) << c.query;
        EXPECT_EQ(front(), QString::fromUtf8(c.screen)) << c.query;
        // Selecting tab 0 for the next case does not empty the stack of tab 1, so the pushed
        // screen is removed here; otherwise it could be taken for the result of the next link.
        manager->currentNavgation()->popToRootViewController(false);
    }
}

// Reporting and routing are decided separately. The `analysis` argument alone decides whether the
// opening is reported, while routing needs both "f" equal to "b" and a link with the app's own
// scheme.
TEST_F(Routing, PushesReportTheOpeningAndRouteOnlyTheirOwnPayloads)
{
    mainTabs();
    ui::Application::shared().setState(ui::Application::State::Background);
    struct Case {
        sys::Value payload;
        bool analysis;
        bool reported;
        int tab;
    };
    // The first payload is reported and routed, the second only routed as analysis is off. The
    // third lacks "f" and the fourth has a foreign scheme, so both are reported but leave tab 0
    // selected.
    const Case cases[] = {
        {sys::Value(sys::Dictionary::create(
             {{"f", "b"}, {"s", "nuvoorg://x?a=org_msg_list"}, {"cc", "c1"}})),
            true, true, 1},
        {sys::Value(sys::Dictionary::create({{"f", "b"}, {"s", "nuvoorg://x?a=org_msg_list"}})),
            false, false, 1},
        {sys::Value(sys::Dictionary::create({{"s", "nuvoorg://x?a=org_msg_list"}})), true, true, 0},
        {sys::Value(sys::Dictionary::create({{"f", "b"}, {"s", "https://x?a=org_msg_list"}})), true,
            true, 0},
    };
    for (const Case &c : cases) {
        manager->tabBarController()->setSelectedIndex(0);
        // Clears what the sign-in or the case before has sent, so the counts below belong to this
        // push alone.
        server.clearRequests();
        router->didReceiveRemoteNotification(c.payload, sys::Value(), c.analysis);
        settle();
        if (c.reported) {
            ASSERT_TRUE(testsupport::waitUntil([this] { return server.requestCount() > 0; }));
            // Takes the last request as the report, so this holds only while routing the link
            // sends nothing after it.
            const testsupport::RecordedRequest &report = server.lastRequest();
            EXPECT_EQ(report.path, QStringLiteral("/push/open"));
            EXPECT_EQ(report.formField(QStringLiteral("type")), QStringLiteral("open"));
            EXPECT_EQ(report.formField(QStringLiteral("push_channel")), QStringLiteral("1"));
            // Only the first payload has a cc; for the others the field is compared with the text
            // of a missing value.
            EXPECT_EQ(report.formField(QStringLiteral("cc")), c.payload["cc"].toString());
        } else {
            // There is no event to wait for when nothing is sent, so pending work is run before
            // the count is checked.
            testsupport::processEvents();
            EXPECT_EQ(server.requestCount(), 0);
        }
        EXPECT_EQ(manager->tabBarController()->selectedIndex(), c.tab);
    }
    // All four pushes were handed to the push client, including those not reported or not routed.
    // The check stands before the local notification, so it covers remote ones only.
    EXPECT_EQ(vendor::PushClient::shared().handledNotifications().size(), 4);

    // A local notification is routed without the origin test and without a report.
    manager->tabBarController()->setSelectedIndex(0);
    server.clearRequests();
    // The link sits one level deeper here, under userInfo, and no "f" is given.
    router->didReceiveLocalNotification(sys::Value(sys::Dictionary::create(
        {{"userInfo", sys::Dictionary::create({{"s", "nuvoorg://x?a=org_msg_list"}})}})));
    settle();
    EXPECT_EQ(manager->tabBarController()->selectedIndex(), 1);
    EXPECT_EQ(server.requestCount(), 0);
}

// Sends the same sign-in query twice, first as an opened URL and then inside a remote
// notification. Only the source differs, so the source must be what decides.
TEST_F(Routing, OnlyAnOpenedNotificationSignsInByLinkNeverAnOpenedUrl)
{
    mainTabs();
    // Starts signed out on the login screen, so that a later sign-in can come only from the link.
    Common::shareInstance()->mainAccount()->logout();
    manager->showLogin(false);
    settle();
    ui::Application::shared().setState(ui::Application::State::Inactive);
    // Gives both tokens and a short name, to show which values are used: the account ends up with
    // app_token, "t-app", and with a fixed short name in place of "x".
    const QString query = QStringLiteral(
        "a=kfLogin&user_number=3003&auth_token=t-link&app_token=t-app&short_name=x&im_token=imt");
    // The result is true although no sign-in follows, so it says nothing about whether the link's
    // action was carried out.
    EXPECT_TRUE(router->openUrl(QUrl(QStringLiteral("nuvoorg://open?") + query), sys::Value()));
    settle();
    EXPECT_FALSE(Common::shareInstance()->mainAccount()->isLogin());

    router->didReceiveRemoteNotification(sys::Value(sys::Dictionary::create({{"f", "b"},
                                             {"s", QStringLiteral("nuvoorg://x?") + query}})),
        sys::Value(), true);
    settle();
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    ASSERT_TRUE(account->isLogin());
    EXPECT_EQ(account->personId(), 3003);
    EXPECT_EQ(account->authToken(), QStringLiteral("t-app"));
    EXPECT_EQ(account->shortName(), QStringLiteral("客服助手"));
    EXPECT_EQ(account->auditStatus(), 4);
    // The sign-in also replaced the login screen with the tabs.
    EXPECT_EQ(window->rootViewController(), manager->tabBarController());
}

// Each URL is reported as handled, whether or not it changes anything, so the selected tab is what
// tells them apart. The tab is checked right after the call, which means the switch must happen
// before openUrl returns.
TEST_F(Routing, OpenedUrlsGrabStudentsOfAnySchemeAndRouteTheAppsOwn)
{
    mainTabs();
    ui::Application::shared().setState(ui::Application::State::Inactive);
    // The grab action is named by "x" instead of "a" and works with an https address too. For a
    // master the discover tab is at index 2, while the employee with three tabs has it at index 1.
    EXPECT_TRUE(
        router->openUrl(QUrl(QStringLiteral("https://h/p?x=org_grab_student")), sys::Value()));
    EXPECT_EQ(manager->tabBarController()->selectedIndex(), 2) << "the discover tab";
    manager->tabBarController()->setSelectedIndex(0);
    // A foreign scheme with an ordinary action is not routed, so tab 0 stays selected; the same
    // action under the app's scheme below selects tab 1.
    EXPECT_TRUE(router->openUrl(QUrl(QStringLiteral("other://h/p?a=org_msg_list")), sys::Value()));
    EXPECT_EQ(manager->tabBarController()->selectedIndex(), 0);
    EXPECT_TRUE(
        router->openUrl(QUrl(QStringLiteral("nuvoorg://open?a=org_msg_list")), sys::Value()));
    EXPECT_EQ(manager->tabBarController()->selectedIndex(), 1);
}
