/*
 * Gives the reply tests a signed-in environment around a fake IM server reached over HTTPS. SetUp
 * clears saved state, starts the server and points the IM hosts at it before logging in; TearDown
 * removes those overrides again. Tests seed the server's store, show a screen with open(), then
 * wrap actions that send requests in waitForAnswers() and follow the others with settle().
 * RestAutoReplies forwards auto-reply calls to NetWorkTool for the same fixed owner, so the
 * account, the login and the seeded replies must keep using the same constants.
 */
#include "chat/ReplyTestSupport.h"

#include "api/APISetup.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "common/ZQCNNetworkUtil.h"
#include "framework/CusAlertView.h"
#include "im/core/IMEnvironment.h"
#include "im/core/NetWorkTool.h"
#include "im/core/User.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ZQNavigationController.h"
#include "sys/AppHome.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QDir>

namespace replytest {

void RestAutoReplies::getAllAutoResponseWithSuccess(ListSuccess s, Failure f, QObject *context)
{
    NetWorkTool::tesselGetAllAutoResponseWithUserId(
        kOwner, kOwnerRole, std::move(s), std::move(f), context);
}

void RestAutoReplies::addAutoResponseWithContent(
    const QString &content, IdSuccess s, Failure f, QObject *context)
{
    NetWorkTool::tesselAddAutoResponseWithUserId(
        kOwner, kOwnerRole, content, std::move(s), std::move(f), context);
}

// The two interfaces order their arguments differently: content comes before the id here, but
// after it in the NetWorkTool call.
void RestAutoReplies::editAutoResponseWithContent(
    const QString &content, qint64 contentId, IdSuccess s, Failure f, QObject *context)
{
    NetWorkTool::tesselEditAutoResponseWithUserId(
        kOwner, kOwnerRole, contentId, content, std::move(s), std::move(f), context);
}

void RestAutoReplies::setEnableAutoResponseWithEnable(
    bool enable, Done s, Failure f, QObject *context)
{
    NetWorkTool::tesselSetAutoResponseWithUserId(
        kOwner, kOwnerRole, enable, std::move(s), std::move(f), context);
}

// Picks one reply by its id; switching automatic replies on or off goes through
// setEnableAutoResponseWithEnable() and a separate NetWorkTool call.
void RestAutoReplies::setSelectedAutoResponseWithContentId(
    qint64 contentId, Done s, Failure f, QObject *context)
{
    NetWorkTool::tesselSetAutoResponseWithUserIdContentId(
        kOwner, kOwnerRole, contentId, std::move(s), std::move(f), context);
}

void RestAutoReplies::delAutoResponseWithContentId(
    qint64 contentId, Done s, Failure f, QObject *context)
{
    NetWorkTool::tesselDelAutoResponseWithUserId(
        kOwner, kOwnerRole, contentId, std::move(s), std::move(f), context);
}

void ReplyFixture::SetUp()
{
    // Pending writes are finished first, as a late one could put a file back into the documents
    // directory that is emptied below.
    sys::FileWriteQueue::shared().drain();
    sys::Singletons::resetAll();
    sys::UserDefaults::resetForTesting();
    ObjectGraphStore::cleanUp();
    QDir(sys::AppHome::documents()).removeRecursively();
    QDir().mkpath(sys::AppHome::documents());
    ui::Application::shared().resetForTests();
    APISetup::install();
    sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));

    server = std::make_unique<testsupport::FakeIMServer>();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its server.
    ASSERT_TRUE(server->start());
    server->store().addAccount({kOwner, kOwnerRole, kImToken, QStringLiteral("星光培训"), {}});
    // The fake server's certificate is made at run time; accepted in tests only.
    ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
    const QString base = server->httpsBaseUrl();
    // All three environments lead to the fake server, so the result does not depend on which one
    // is selected.
    DeployConfig::setOverridesForTesting(
        sys::Dictionary::create({{DeployConfig::kHostIMDevelopmentKey, base},
            {DeployConfig::kHostIMBetaKey, base}, {DeployConfig::kHostIMProductionKey, base}}));
    auto owner = std::make_shared<User>();
    owner->userId = kOwner;
    owner->userRole = kOwnerRole;
    // Comes after the host overrides, and uses the token and role registered with the server
    // above.
    IMEnvironment::shareInstance()->loginWithOauthToken(kImToken, owner);
    IMEnvironment::shareInstance()->setDebugMode(2);
    // The provider hands out a member of this fixture, so it must be cleared before the fixture
    // goes away.
    ZQIMManagerAutoResponseInterface::setProvider([this] { return &replies; });

    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
}

void ReplyFixture::TearDown()
{
    settle();
    // Open alerts are dismissed while the window still exists, without animation so that none is
    // left running.
    for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
        alert->dismissWithAnimation(false);
    settle();
    window.reset();
    server.reset();
    ZQIMManagerAutoResponseInterface::setProvider(nullptr);
    DeployConfig::setOverridesForTesting(nullptr);
    ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(false);
    // Work still queued gets its turn before the singletons are reset.
    testsupport::processEvents();
    sys::Singletons::resetAll();
}

void ReplyFixture::signIn(qint64 vipLevel)
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    account->loginWithPerson(kPersonId, QStringLiteral("token-3003"),
        ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("星光"), 4);
    // The screens read the level from the person's cached account data.
    account->person()->setData(sys::Dictionary::create(
        {{"name", "王校长"}, {"mobile", "13800000001"}, {"vipLevel", vipLevel}}));
    // The data is saved and the write queue drained, so a screen opened next finds the level
    // already in the cache.
    account->person()->saveCache();
    sys::FileWriteQueue::shared().drain();
}

void ReplyFixture::open(ui::ViewController *screen)
{
    auto *navigation
        = new ZQNavigationController(new PlaceholderViewController(QStringLiteral("Root")));
    navigation->installAsRootOf(window.get());
    // The push is what starts the screen's first load. A screen that sends no request on opening
    // would therefore fail here after the wait.
    ASSERT_TRUE(waitForAnswers([&] { navigation->pushViewController(screen, false); }));
    nav = navigation;
    settle();
}

void ReplyFixture::settle()
{
    ui::test::settle();
}

// Waits until count more requests have arrived and no spinner is showing; false means that this
// did not happen in time. Requests are counted whatever their path, so an unrelated one also
// counts.
bool ReplyFixture::waitForAnswers(const std::function<void()> &action, int count)
{
    // Taken before the action, which may send at once. With 3 requests already logged and a count
    // of 1, the wait ends at 4.
    const size_t target = server->requests().size() + size_t(count);
    action();
    // Animations run on the test clock only when finished by hand (a switch reports its new
    // value once its slide ends).
    const bool answered = testsupport::waitUntil([&] {
        ui::test::finishAnimations();
        if (server->requests().size() < target)
            return false;
        for (ui::View *v : ui::test::allViews(window.get())) {
            // A logged request may still be unanswered, so a visible spinner keeps the wait going.
            // Huds in other modes, such as text toasts, do not, since tests read them afterwards.
            auto *hud = qobject_cast<ui::ProgressHud *>(v);
            if (hud && hud->isShowing() && !hud->isHidden()
                && hud->mode() == ui::ProgressHud::Mode::Indeterminate)
                return false;
        }
        return true;
    });
    // The reply reaches the screen on a later turn of the event loop.
    for (int i = 0; i < 3; ++i)
        settle();
    return answered;
}

int ReplyFixture::requestsTo(const QString &path) const
{
    return int(server->requestsTo(path).size());
}

void ReplyFixture::addQuickReply(const QString &content)
{
    testsupport::FakeIMQuickReply r;
    r.ownerNumber = kOwner;
    r.ownerRole = kOwnerRole;
    r.content = content;
    server->store().addQuickReply(r);
}

// Returns the id given by the store, which the edit, select and delete calls need.
qint64 ReplyFixture::addAutoReply(const QString &content)
{
    testsupport::FakeIMAutoReply r;
    r.ownerNumber = kOwner;
    r.ownerRole = kOwnerRole;
    r.content = content;
    return server->store().addAutoReply(r).id;
}

bool ReplyFixture::tapAlertButton(const QString &title)
{
    // The last alert in the list is the one acted on. The result is false when there is no alert
    // or none of its buttons has this title.
    const QList<CusAlertView *> alerts = CusAlertViewStack::sharedInstance().alertViews();
    if (alerts.isEmpty())
        return false;
    for (ui::Button *button : alerts.last()->buttons()) {
        if (button->title() == title) {
            const bool tapped = ui::test::tap(button);
            settle();
            return tapped;
        }
    }
    return false;
}

// An empty result can mean no alert or an alert without a message, so tests use it to check that
// nothing was raised.
QString ReplyFixture::alertMessage()
{
    const QList<CusAlertView *> alerts = CusAlertViewStack::sharedInstance().alertViews();
    if (alerts.isEmpty() || !alerts.last()->messageLabel())
        return QString();
    return alerts.last()->messageLabel()->text();
}

QString ReplyFixture::toastOn(ui::View *view)
{
    ui::ProgressHud *hud = ui::ProgressHud::hudForView(view);
    // A hud that is finished or hidden counts as no toast, so an old message is not reported.
    if (!hud || !hud->isShowing() || hud->isHidden())
        return QString();
    ui::View *content = hud->customView();
    // The text is in a label inside the custom view if there is one, otherwise in the hud's own
    // details text.
    auto *label = content ? ui::test::findByClass<ui::Label>(content) : nullptr;
    return label ? label->text() : hud->detailsLabelText();
}

}  // namespace replytest
