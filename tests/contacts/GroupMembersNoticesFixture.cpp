/*
 * Prepares and clears the surroundings in which the group screens are tested, and supplies waits
 * that join real and virtual time. Setup clears shared state before the fake server is started and
 * seeded, then redirects the IM hosts and signs the owner in, so the login already sees the
 * redirected hosts. Opening a screen and waiting for requests both pass through the paced wait and
 * then settle. Teardown drops the window before the server and clears the host override last of
 * all but the singletons.
 */
#include "contacts/GroupMembersNoticesFixture.h"

#include "api/APISetup.h"
#include "api/DeployConfig.h"
#include "api/ObjectGraphStore.h"
#include "common/ZQCNNetworkUtil.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QDir>
#include <QElapsedTimer>

namespace groupscreens {

namespace {

// The token depends on the number alone, so the account on the server and the later sign-in agree
// without sharing state: 100 gives "im-token-100" in both.
QString groupScreensToken(qint64 number)
{
    return QStringLiteral("im-token-%1").arg(number);
}

}  // namespace

bool waitPaced(const std::function<bool()> &ready, int timeoutMs)
{
    QElapsedTimer real;
    real.start();
    const double start = sys::Clock::monotonic();
    return testsupport::waitUntil(
        [&] {
            // The virtual clock counts seconds and the timer milliseconds, hence the division.
            // With 0.25 virtual seconds gone after 200 real ms, 0.25 > 0.2 and the turn only
            // delivers events; from 250 ms on it settles again.
            if (sys::Clock::monotonic() - start <= double(real.elapsed()) / 1000)
                ui::test::settle();
            else
                testsupport::processEvents();
            return ready();
        },
        timeoutMs);
}

void GroupScreenFixture::SetUp()
{
    // Queued writes must finish before the documents folder is removed below, or an earlier test's
    // file could turn up in the new folder.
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
    // A fatal failure leaves SetUp here with no window made; googletest then skips the test body
    // but still runs TearDown.
    ASSERT_TRUE(server->start());
    testsupport::FakeIMGroup group;
    group.id = kGroup;
    group.name = QStringLiteral("钢琴启蒙班家长群");
    group.ownerNumber = kOwner;
    group.ownerRole = kOwnerRole;
    server->store().addGroup(group);
    server->store().addAccount(
        {kOwner, kOwnerRole, groupScreensToken(kOwner), QStringLiteral("林晓"), {}});
    testsupport::FakeIMMember owner;
    owner.number = kOwner;
    owner.role = kOwnerRole;
    server->store().addMember(kGroup, owner);
    // The fake server's certificate is made at run time; accepted in tests only.
    ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
    // The three host keys share one address, so the debug mode chosen below cannot lead to another
    // host.
    const QString base = server->httpsBaseUrl();
    DeployConfig::setOverridesForTesting(
        sys::Dictionary::create({{DeployConfig::kHostIMDevelopmentKey, base},
            {DeployConfig::kHostIMBetaKey, base}, {DeployConfig::kHostIMProductionKey, base}}));
    IMEnvironment::shareInstance()->setDebugMode(2);
    signInAs(kOwner, kOwnerRole);

    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
}

void GroupScreenFixture::TearDown()
{
    settle();
    window.reset();
    server.reset();
    DeployConfig::setOverridesForTesting(nullptr);
    ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(false);
    testsupport::processEvents();
    sys::Singletons::resetAll();
}

void GroupScreenFixture::signInAs(qint64 number, qint64 role)
{
    auto user = std::make_shared<User>();
    user->userId = number;
    user->userRole = role;
    // The role is not part of the token: kOwner signed in with role 0 still presents
    // "im-token-100", and only the User object differs.
    IMEnvironment::shareInstance()->loginWithOauthToken(groupScreensToken(number), user);
}

void GroupScreenFixture::addMember(qint64 number, const QString &name, bool admin, qint64 role)
{
    server->store().addAccount({number, role, groupScreensToken(number), name, {}});
    testsupport::FakeIMMember member;
    member.number = number;
    member.role = role;
    member.isAdmin = admin;
    server->store().addMember(kGroup, member);
}

void GroupScreenFixture::addNotice(const QString &content, qint64 creator, qint64 creatorRole)
{
    testsupport::FakeIMNotice notice;
    notice.groupId = kGroup;
    notice.content = content;
    notice.creatorNumber = creator;
    notice.creatorRole = creatorRole;
    server->store().addNotice(notice);
}

bool GroupScreenFixture::open(ui::ViewController *screen, const std::function<bool()> &ready)
{
    // The empty root gives a screen something to pop back to; tests recognise a finished save by
    // the top controller changing.
    auto *root = new ui::ViewController();
    auto *navigation = new ui::NavigationController(root);
    navigation->installAsRootOf(window.get());
    navigation->pushViewController(screen, false);
    nav = navigation;
    const bool done = waitPaced(ready, kWaitMs);
    settle();
    return done;
}

void GroupScreenFixture::settle()
{
    ui::test::settle();
}

int GroupScreenFixture::requestsTo(const QString &path) const
{
    return int(server->requestsTo(path).size());
}

bool GroupScreenFixture::afterRequests(const QString &path, const std::function<void()> &action,
    const std::function<bool()> &ready, int count)
{
    // Counted before the action, which may send at once. With two earlier requests and a count of
    // 1 the target is 3.
    const int target = requestsTo(path) + count;
    action();
    // Virtual time follows real time, so that the app's own timers (a toast going, a delayed
    // call) fire while it waits, and a request still on its way never outruns its virtual
    // time-out however slowly a loaded machine answers it.
    const bool done = waitPaced([&] { return requestsTo(path) >= target && ready(); }, kWaitMs);
    settle();
    return done;
}

QString GroupScreenFixture::paramOf(
    const testsupport::RecordedRequest &request, const QString &name)
{
    const QString query = request.queryItem(name);
    // Only a null query value falls back to the form; an empty one that is not null is returned as
    // it is.
    return query.isNull() ? request.formField(name) : query;
}

QString GroupScreenFixture::toastOn(ui::View *view)
{
    ui::View *on = view ? view : ui::Application::shared().keyWindow();
    ui::ProgressHud *hud = on ? ui::ProgressHud::hudForView(on) : nullptr;
    if (!hud || !hud->isShowing() || hud->isHidden())
        return QString();
    ui::View *content = hud->customView();
    // A non-empty label inside the custom view wins, then the toast's own label, then its details
    // text.
    auto *label = content ? ui::test::findByClass<ui::Label>(content) : nullptr;
    if (label && !label->text().isEmpty())
        return label->text();
    return hud->labelText().isEmpty() ? hud->detailsLabelText() : hud->labelText();
}

}  // namespace groupscreens
