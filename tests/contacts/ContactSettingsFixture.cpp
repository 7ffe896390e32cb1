#include "contacts/ContactSettingsFixture.h"

#include "contacts/ContactListSearchHelper.h"
#include "contacts/ContactsSetup.h"

#include "api/APIManager.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQUserAccount.h"
#include "chat/core/ZQChatInfo.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "im/service/ZQIMService.h"
#include "sys/Clock.h"
#include "sys/ConcurrentQueue.h"
#include "sys/HttpClient.h"
#include "sys/OperationQueue.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/Fakes.h"

#include "support/DeployHosts.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>

namespace contactsettings {

namespace {

// The app's main window, as the app delegate answers it.
class ContactSettingsAppDelegate final : public ui::ApplicationDelegate {
public:
    explicit ContactSettingsAppDelegate(ui::Window *window) : _window(window) { }
    ui::Window *window() const override { return _window; }

private:
    QPointer<ui::Window> _window;
};

}  // namespace

void ContactSettingsFixture::SetUp()
{
    GroupScreenFixture::SetUp();
    vendor::testing::installFakeAnalytics();
    ASSERT_TRUE(dir.isValid());
    platform = std::make_unique<platformserver::PlatformServer>();
    platformserver::PlatformServer::Options options;
    options.dataFolder = dir.filePath(QStringLiteral("platform"));
    options.appKey = DeployConfig::appKey();
    QString error;
    ASSERT_TRUE(platform->start(options, &error)) << qPrintable(error);
    bridge = std::make_unique<platformserver::IMBridge>(platform->store());
    ASSERT_TRUE(bridge->start(platform->tlsFiles(), &error)) << qPrintable(error);
    QObject::connect(&bridge->server(), &platformserver::IMServer::requestReceived,
        &bridge->server(),
        [this](const platformserver::HttpRequest &request) { imRequests.append(request.path); });

    const sys::DictionaryPtr extra = bridge->deployEntries();
    extra->set(
        QString::fromLatin1(DeployConfig::kTrustedCAFileKey), platform->tlsFiles().caCertificate);
    extra->set(
        QStringLiteral("webBridgeHosts"), sys::Array::create({QUrl(platform->baseUrl()).host()}));
    testsupport::pointDeployHostsAt(QUrl(platform->baseUrl()), extra);
    DeployConfig::installTrustedCertificates();
    ContactsSetup::install();

    platformserver::Account demo;
    for (const platformserver::Account &account : platform->store().accounts()) {
        if (account.userNumber == kDemo)
            demo = account;
    }
    ASSERT_EQ(demo.userNumber, kDemo);
    Common::shareInstance()->mainAccount()->loginWithPerson(demo.userNumber,
        platform->store().issueToken(demo.id), demo.type, nullptr, QStringLiteral("星光培训"), 4);
    demoAccountId = demo.id;
    signInIM();
    ZQIMManager *facade = ContactListHelper::imManager();
    facade->addContactChangedDelegate(&contactChanges);
    facade->refreshAllContacts();
    waitForQuietContacts();
    const auto students = facade->getMyStudentContacts();
    ASSERT_TRUE(students && students->size() > 3);

    appDelegate = std::make_unique<ContactSettingsAppDelegate>(window.get());
    ui::Application::shared().setDelegate(appDelegate.get());
}

void ContactSettingsFixture::TearDown()
{
    for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    ui::Application::shared().setDelegate(nullptr);
    if (IMEnvironment::shareInstance()->isLogin())
        waitForQuietContacts();
    ContactListHelper::imManager()->logout();
    // A contact sync still pausing between its pages waits on the virtual clock.
    passTime(3);
    sys::ConcurrentQueue::global().waitForDone();
    // The servers go first and the shared connection pool forgets them, so no reply or kept
    // connection of theirs reaches a later test's server on a reused port.
    bridge.reset();
    platform.reset();
    settle();
    sys::HttpClient::forgetConnectionsForTesting();
    GroupScreenFixture::TearDown();
    appDelegate.reset();
    vendor::testing::uninstallFakes();
}

void ContactSettingsFixture::waitForQuietContacts()
{
    ZQIMManager *facade = ContactListHelper::imManager();
    int changes = -1;
    int asked = -1;
    int quietSteps = 0;
    QElapsedTimer sinceChange;
    sinceChange.start();
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    // Answers travel in real time, the sync's pauses in virtual time: quiet means both.
    testsupport::waitUntil(
        [&] {
            // No settle here: each one moves virtual time on by frames of its own, beyond the
            // lead nudgeTime keeps, and a wait turns thousands of times.
            nudgeTime(0.1);
            testsupport::processEvents();
            auto students = facade->getMyStudentContacts();
            // A sync asked for while the session was still starting may have been dropped.
            if ((!students || students->size() <= 3) && sinceAsked.elapsed() > 3000) {
                facade->refreshAllContacts();
                sinceAsked.restart();
            }
            const int nowAsked = imRequestsTo(QStringLiteral("/tessel/getMyContacts"));
            // A sync answered earlier may still be writing its pages, pausing between them: a
            // change made meanwhile (a remark saved) would be overwritten by its older lists.
            const std::shared_ptr<ZQIMService> &service = facade->imService();
            const bool writing
                = service && service->syncContactsOperationQueue()->operationCount() > 0;
            if (contactChanges.count != changes || nowAsked != asked || writing || !students
                || students->size() <= 3) {
                quietSteps = 0;
                sinceChange.restart();
            } else {
                ++quietSteps;
            }
            changes = contactChanges.count;
            asked = nowAsked;
            return quietSteps >= 20 && sinceChange.elapsed() >= 500;
        },
        60000);
}

void ContactSettingsFixture::nudgeTime(double seconds)
{
    // Waits look many times: on a loaded machine the small steps added up to many minutes of
    // virtual time while an answer was still on its way in real time, and the request timed
    // out on the clock. Once virtual time is a minute ahead of the real clock it only follows
    // the real clock, so the app's timers still fire while the lead stays put.
    constexpr double kLeadAllowed = 60;
    static QElapsedTimer sinceLast;
    const double real = sinceLast.isValid() ? double(sinceLast.restart()) / 1000 : 0;
    if (!sinceLast.isValid())
        sinceLast.start();
    const double lead = sys::Clock::now() - double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    ui::test::advance(lead < kLeadAllowed ? seconds : std::min(real, seconds));
}

void ContactSettingsFixture::passTime(double seconds)
{
    for (double passed = 0; passed < seconds; passed += 0.1) {
        ui::test::advance(0.1);
        settle();
    }
}

void ContactSettingsFixture::signInIM()
{
    ContactListHelper::imManager()->loginWithOauthToken(
        platform->store().issueToken(-demoAccountId), kDemo, QStringLiteral("星光培训"), QString(),
        6);
}

std::shared_ptr<ZQChatInfo> ContactSettingsFixture::chatWith(qint64 number, qint64 role)
{
    std::shared_ptr<User> user = ContactListHelper::imManager()->getUser(number, role);
    return ZQChatInfo::initWithUser(user ? std::make_shared<User>(*user) : nullptr);
}

bool ContactSettingsFixture::until(const std::function<bool()> &ready, int timeoutMs)
{
    return groupscreens::waitPaced(ready, timeoutMs);
}

QString ContactSettingsFixture::windowHint() const
{
    return toastOn(window.get());
}

bool ContactSettingsFixture::tapAlertButton(const QString &title)
{
    for (ui::AlertView *alert : ui::AlertView::visibleAlerts()) {
        for (int i = 0; i < alert->numberOfButtons(); ++i) {
            if (alert->buttonTitleAtIndex(i) == title) {
                ui::test::tap(alert->buttonAtIndex(i));
                settle();
                return true;
            }
        }
    }
    return false;
}

int ContactSettingsFixture::messagesTo(qint64 number, qint64 role, const QString &text) const
{
    int count = 0;
    for (const auto &m : bridge->server().store().messages()) {
        const bool to = role < 0
            ? (m.chatType == 1 && m.receiver == number)
            : (m.chatType == 0 && m.receiver == number && m.receiverRole == role);
        if (m.sender == kDemo && to && m.body.contains(text))
            ++count;
    }
    return count;
}

}  // namespace contactsettings
