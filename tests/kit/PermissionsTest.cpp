// The permission requesters: statuses, pre-prompts, system answers, re-enable alerts, the
// notification token and the location and microphone special paths.
#include "kit/VQCalendarPermission.h"
#include "kit/VQCameraPermission.h"
#include "kit/VQContactsPermission.h"
#include "kit/VQLocationPermission.h"
#include "kit/VQMicrophonePermission.h"
#include "kit/VQNotificationPermission.h"
#include "kit/VQPhotosPermission.h"
#include "kit/VQRemindersPermission.h"

#include "sys/Bundle.h"
#include "sys/Device.h"
#include "sys/UrlOpener.h"
#include "sys/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using vendor::PermissionKind;
using vendor::PermissionStatus;
using vendor::testing::FakePermissions;

namespace {

// Walks the permission requesters through their flows against fake system services. A test sets
// the fakes' status and answer, calls authorize(), taps the pre-prompt by its button title and
// waits until the completion has filled an Outcome. Seven requesters share one completion form and
// run from a common table; the notification requester hands back a device id and has its own
// tests. The requesters are singletons and some keep flags in the user defaults, so SetUp clears
// the stored keys and TearDown closes alerts before it resets the requesters.
struct Outcome {
    int calls = 0;
    bool granted = false;
    sys::Error error;
};

// The completion writes through a reference, so the outcome has to live until the request has
// ended. Calls are counted and not just flagged, which lets a test notice a completion that runs
// twice.
VQBoolPermission::Completion recorder(Outcome &outcome)
{
    return [&outcome](bool granted, const sys::Error &error) {
        ++outcome.calls;
        outcome.granted = granted;
        outcome.error = error;
    };
}

// Lets work that is due at once run first, so an alert raised a moment ago is already listed. The
// last alert is the one in front; null means none is showing.
ui::AlertView *frontAlert()
{
    ui::test::advance(0);
    const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

// Gives false when no alert shows, when no button has that title, or when the tap does not land.
// Callers assert on it, so a wrong title fails at the tap and not later in a wait.
bool tapAlertButton(const QString &title)
{
    ui::AlertView *alert = frontAlert();
    if (!alert)
        return false;
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        if (alert->buttonTitleAtIndex(i) == title) {
            const bool tapped = ui::test::tap(alert->buttonAtIndex(i));
            // Runs what the tap has queued, such as a completion or the system request. The alert
            // may be gone after this, so it is not touched again.
            ui::test::advance(0);
            return tapped;
        }
    }
    return false;
}

// Runs the event loop until the outcome has its answer.
bool answered(const Outcome &outcome)
{
    return testsupport::waitUntil([&outcome] {
        ui::test::advance(0);
        return outcome.calls > 0;
    });
}

// Keeps the order of the button indexes, so the comparisons check which button comes first as well
// as the titles.
QStringList buttonTitles(const ui::AlertView *alert)
{
    QStringList titles;
    for (int i = 0; i < alert->numberOfButtons(); ++i)
        titles << alert->buttonTitleAtIndex(i);
    return titles;
}

// Closes what a test has left open through the cancel button and without animation, then runs the
// deferred deletes, so no alert is still waiting when the requesters are reset.
void settle()
{
    for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    ui::test::advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Permission : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::white(1));
        window.makeKeyAndVisible();
        ui::test::activate();
        // The installed fakes are reached through borrowed pointers, which hold only until
        // TearDown uninstalls them.
        permissions = vendor::testing::installFakePermissions();
        audio = vendor::testing::installFakeAudioSession();
        notifications = vendor::testing::installFakeNotifications();
        vendor::testing::installFakePhotoLibrary();
        location = vendor::testing::installFakeLocationService();
        sys::UrlOpener::shared().reset();
        sys::UserDefaults &defaults = sys::UserDefaults::standard();
        // These entries outlast a requester. A leftover asked flag would turn a fresh status of 0
        // into 1, and a stored device token would turn it into 2.
        for (const QString &key : {VQMicrophonePermission::kAskedKey,
                 VQNotificationPermission::kAskedKey, VQNotificationPermission::kDeviceTokenKey})
            defaults.removeObjectForKey(key);
    }
    // Alerts are closed while the fakes are still installed, because a button's handler can call
    // into a requester and from there into a service. The device version, resource path and opened
    // links are global too and go back to their defaults here.
    void TearDown() override
    {
        settle();
        vendor::testing::uninstallFakes();
        sys::Device::current().reset();
        sys::Bundle::setResourcePath(QString());
        sys::UrlOpener::shared().reset();
        // Fresh requesters for the next test (their alerts are closed by now).
        sys::Singleton<VQCalendarPermission>::reset();
        sys::Singleton<VQRemindersPermission>::reset();
        sys::Singleton<VQContactsPermission>::reset();
        sys::Singleton<VQCameraPermission>::reset();
        sys::Singleton<VQPhotosPermission>::reset();
        sys::Singleton<VQLocationPermission>::reset();
        sys::Singleton<VQMicrophonePermission>::reset();
        sys::Singleton<VQNotificationPermission>::reset();
    }

    // An info dictionary with these location usage entries.
    void useInfo(const QStringList &keys)
    {
        // An empty key list still writes a valid dictionary with no entries, which is how the
        // location test takes the usage texts away.
        QString body;
        for (const QString &key : keys)
            body += QStringLiteral("<key>%1</key><string>用于定位</string>").arg(key);
        QFile file(resources.filePath(QStringLiteral("Info.plist")));
        // An assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "<plist version=\"1.0\"><dict>%1</dict></plist>")
                       .arg(body)
                       .toUtf8());
        // Closing writes out the buffered text, so the bundle finds a complete file when it is
        // pointed at the directory.
        file.close();
        sys::Bundle::setResourcePath(resources.path());
    }

    testsupport::VirtualClockScope clock;
    ui::Window window;
    QTemporaryDir resources;
    FakePermissions *permissions = nullptr;
    vendor::testing::FakeAudioSession *audio = nullptr;
    vendor::testing::FakeNotifications *notifications = nullptr;
    vendor::testing::FakeLocationService *location = nullptr;
};

// One row per requester of the (granted, error) form.
struct Requester {
    const char *label;
    // A function and not a stored pointer: the singletons are reset after a test, so each use has
    // to fetch the current one.
    std::function<VQBoolPermission *()> instance;
    PermissionKind kind;
    QString name;
    // Whether the system's refusal carries "SystemDenied" 43 (else a null error).
    bool refusalIsError;
};

// The names have to match the requesters' own, since they are compared directly and also appear in
// the expected pre-prompt titles. Camera and microphone are the two whose system refusal comes
// without an error.
QList<Requester> requesters()
{
    return {
        {"calendar", [] { return VQCalendarPermission::sharedInstance(); },
            PermissionKind::Calendar, QStringLiteral("日历"), true},
        {"reminders", [] { return VQRemindersPermission::sharedInstance(); },
            PermissionKind::Reminders, QStringLiteral("提醒"), true},
        {"contacts", [] { return VQContactsPermission::sharedInstance(); },
            PermissionKind::Contacts, QStringLiteral("通讯录"), true},
        {"camera", [] { return VQCameraPermission::sharedInstance(); }, PermissionKind::Camera,
            QStringLiteral("相机"), false},
        {"photos", [] { return VQPhotosPermission::sharedInstance(); }, PermissionKind::Photos,
            QStringLiteral("照片"), true},
        {"location", [] { return VQLocationPermission::sharedInstance(); },
            PermissionKind::Location, QStringLiteral("位置"), true},
        {"microphone", [] { return VQMicrophonePermission::sharedInstance(); },
            PermissionKind::Microphone, QStringLiteral("麦克风"), false},
    };
}

}  // namespace

// The three values are 0 for not asked yet, 1 for denied and 2 for granted. Restricted counts as
// denied.
TEST_F(Permission, SystemStatusesMapToThreeValues)
{
    const QList<std::pair<PermissionStatus, qint64>> table = {
        {PermissionStatus::NotDetermined, 0},
        {PermissionStatus::Restricted, 1},
        {PermissionStatus::Denied, 1},
        {PermissionStatus::Authorized, 2},
    };
    for (const Requester &row : requesters()) {
        for (const auto &[status, expected] : table) {
            permissions->setStatus(row.kind, status);
            // The microphone takes its status from the audio session, so the same case has to be
            // set there too.
            if (row.kind == PermissionKind::Microphone) {
                using RP = vendor::AudioSession::RecordPermission;
                // Whatever is neither undetermined nor authorised becomes Denied, so Restricted
                // and Denied both end up there, as the table expects.
                audio->setRecordPermission(status == PermissionStatus::NotDetermined
                        ? RP::Undetermined
                        : status == PermissionStatus::Authorized ? RP::Granted
                                                                 : RP::Denied);
            }
            EXPECT_EQ(row.instance()->authorizationStatus(), expected)
                << row.label << " status " << int(status);
        }
        EXPECT_EQ(row.instance()->permissionName(), row.name) << row.label;
    }
    // Kept out of the table because it is a location status; access while in use counts as fully
    // granted.
    permissions->setStatus(PermissionKind::Location, PermissionStatus::AuthorizedWhenInUse);
    EXPECT_EQ(VQLocationPermission::sharedInstance()->authorizationStatus(), 2);

    // Before the capture-device query existed the camera counts as open.
    permissions->setStatus(PermissionKind::Camera, PermissionStatus::Denied);
    // The camera's status was set to Denied just above, yet on 6.1 the answer is 2: the stored
    // status is not consulted there.
    sys::Device::current().setSystemVersion(QStringLiteral("6.1"));
    EXPECT_EQ(VQCameraPermission::sharedInstance()->authorizationStatus(), 2);
    // A type without a name gives a null string, not merely an empty one.
    EXPECT_TRUE(VQPermissionsCore::permissionNameForType(11).isNull());
    EXPECT_EQ(VQPermissionsCore::permissionNameForType(3), QStringLiteral("Facebook"));
}

// Takes each requester through a refusal in the app's own alert, then a grant and a refusal by the
// system, and last through the two statuses that are settled beforehand and need no alert.
TEST_F(Permission, RequestOutcomesPerRequester)
{
    // From system 8 on, the location requester needs a usage entry. Without it the agreeing steps
    // would end in a refusal before the system is asked.
    useInfo({VQLocationPermission::kAlwaysUsageKey});
    const QString app = VQPermissionsCore::appName();
    ASSERT_FALSE(app.isEmpty());
    enum class Step { Refuse, AgreeGranted, AgreeRefused };
    for (const Requester &row : requesters()) {
        for (Step step : {Step::Refuse, Step::AgreeGranted, Step::AgreeRefused}) {
            SCOPED_TRACE(std::string(row.label) + " step " + std::to_string(int(step)));
            // Set again for each step, because an answer from the system changes the status and
            // the next authorize() would then show no pre-prompt.
            permissions->setStatus(row.kind, PermissionStatus::NotDetermined);
            audio->setRecordPermission(vendor::AudioSession::RecordPermission::Undetermined);
            const bool grant = step == Step::AgreeGranted;
            permissions->setAnswer(
                row.kind, grant ? FakePermissions::Answer::Grant : FakePermissions::Answer::Deny);
            // The microphone is answered by the audio session and the others by the permission
            // fake, so both get the same answer.
            audio->setRequestAnswer(grant);
            // Adds up the requests of both fakes, so one difference tells for any requester how
            // often the system was asked during this step.
            const int systemRequestsBefore
                = int(permissions->requests().size()) + audio->permissionRequests();

            Outcome outcome;
            row.instance()->authorize(recorder(outcome));
            // With the status undetermined nothing may be answered yet; the completion waits for
            // the alert.
            EXPECT_EQ(outcome.calls, 0);
            ui::AlertView *prompt = frontAlert();
            ASSERT_NE(prompt, nullptr);
            const QString title = row.kind == PermissionKind::Location
                ? QStringLiteral("\"%1\" 想要访问您的位置").arg(app)
                : QStringLiteral("\"%1\" 想要访问您的 %2").arg(app, row.name);
            EXPECT_EQ(prompt->title(), title);
            EXPECT_TRUE(prompt->message().isEmpty());
            EXPECT_EQ(buttonTitles(prompt),
                (QStringList{QStringLiteral("不允许"), QStringLiteral("确定")}));

            ASSERT_TRUE(tapAlertButton(
                step == Step::Refuse ? QStringLiteral("不允许") : QStringLiteral("确定")));
            ASSERT_TRUE(answered(outcome));
            // The wait ends at the first call. This extra turn gives a second one the chance to
            // show up before the count is checked.
            ui::test::advance(0);
            EXPECT_EQ(outcome.calls, 1);
            const int systemRequests = int(permissions->requests().size())
                + audio->permissionRequests() - systemRequestsBefore;
            switch (step) {
            case Step::Refuse:
                EXPECT_FALSE(outcome.granted);
                // The codes tell who refused: 42 is the user in the app's own alert, 43 the
                // system's dialogue in this request, and 44 a denial that was there before it.
                EXPECT_TRUE(outcome.error.is(QStringLiteral("UserDenied"), 42));
                // Since the system was not asked, its status stays undetermined and the app can
                // ask again another time.
                EXPECT_EQ(systemRequests, 0) << "no system dialogue after a refusal";
                break;
            case Step::AgreeGranted:
                EXPECT_TRUE(outcome.granted);
                EXPECT_TRUE(outcome.error.isNull());
                EXPECT_GE(systemRequests, 1);
                break;
            case Step::AgreeRefused:
                EXPECT_FALSE(outcome.granted);
                if (row.refusalIsError)
                    EXPECT_TRUE(outcome.error.is(QStringLiteral("SystemDenied"), 43));
                else
                    EXPECT_TRUE(outcome.error.isNull());
                break;
            }
        }

        // Already denied: 44 at once, no alert.
        permissions->setStatus(row.kind, PermissionStatus::Denied);
        // Again both sources are set, as the microphone would otherwise still see the result of
        // its last step.
        audio->setRecordPermission(vendor::AudioSession::RecordPermission::Denied);
        Outcome denied;
        row.instance()->authorize(recorder(denied));
        // Checked straight after authorize() with no wait, so a settled status has to be answered
        // inside the call.
        EXPECT_EQ(denied.calls, 1) << row.label;
        EXPECT_TRUE(denied.error.is(QStringLiteral("SystemDenied"), 44)) << row.label;
        EXPECT_EQ(frontAlert(), nullptr) << row.label;

        permissions->setStatus(row.kind, PermissionStatus::Authorized);
        audio->setRecordPermission(vendor::AudioSession::RecordPermission::Granted);
        Outcome granted;
        row.instance()->authorize(recorder(granted));
        EXPECT_EQ(granted.calls, 1) << row.label;
        EXPECT_TRUE(granted.granted && granted.error.isNull()) << row.label;
    }
    // The microphone is the last row of the table, and its requests must have left the session in
    // the category that allows recording.
    EXPECT_EQ(audio->categories().last(), vendor::AudioSession::kCategoryPlayAndRecord);
}

TEST_F(Permission, ReenableAlertOffersTheSettingsOnlyFromSystemEight)
{
    VQMicrophonePermission *microphone = VQMicrophonePermission::sharedInstance();
    const QString message = QStringLiteral("请到 设置 -> 隐私 -> 麦克风 重新启用 %1 访问.")
                                .arg(VQPermissionsCore::appName());

    // Before system 8 there is no settings page to jump to, so the alert has a single button that
    // only closes it.
    sys::Device::current().setSystemVersion(QStringLiteral("7.1"));
    EXPECT_FALSE(VQPermissionsCore::canDisplaySystemSettings());
    microphone->displayReenableAlert();
    ui::AlertView *old = frontAlert();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->message(), message);
    EXPECT_TRUE(old->title().isEmpty());
    EXPECT_EQ(buttonTitles(old), QStringList{QStringLiteral("确定")});
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    EXPECT_TRUE(sys::UrlOpener::shared().opened().isEmpty());

    sys::Device::current().setSystemVersion(QStringLiteral("8.0"));
    ASSERT_TRUE(VQPermissionsCore::canDisplaySystemSettings());
    microphone->displayReenableAlert();
    ui::AlertView *modern = frontAlert();
    ASSERT_NE(modern, nullptr);
    EXPECT_EQ(modern->tag(), VQPermissionsCore::kReenableAlertTag);
    EXPECT_EQ(modern->message(), message);
    EXPECT_EQ(buttonTitles(modern), (QStringList{QStringLiteral("取消"), QStringLiteral("跳转")}));
    // The picture is taken once the alert has come to rest, so it does not depend on a point in
    // the animation.
    ui::test::finishAnimations();
    ASSERT_TRUE(ui::test::grab().savePng(testsupport::screenshotPath("reenable-alert@2x.png")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("取消")));
    EXPECT_TRUE(sys::UrlOpener::shared().opened().isEmpty());

    // The cancelled alert is gone, so a new one is raised for the other button. Nothing had been
    // opened up to here, which makes the count of one below this tap's alone.
    microphone->displayReenableAlert();
    ASSERT_TRUE(tapAlertButton(QStringLiteral("跳转")));
    ui::test::advance(0);
    ASSERT_EQ(sys::UrlOpener::shared().opened().size(), 1);
    EXPECT_EQ(
        sys::UrlOpener::shared().opened().first().url.toString(), QStringLiteral("app-settings:"));

    // The notification requester's own form: no settings jump.
    VQNotificationPermission::sharedInstance()->displayReenableAlert();
    // The device still reports 8.0, where the microphone's alert offers the jump; the single
    // button is therefore this requester's own choice and not due to the version.
    ui::AlertView *notice = frontAlert();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(),
        QStringLiteral("请到 设置 -> 通知 -> %1 重新启用推送.").arg(VQPermissionsCore::appName()));
    EXPECT_EQ(buttonTitles(notice), QStringList{QStringLiteral("确定")});
}

TEST_F(Permission, MicrophonePrePromptScreenshot)
{
    Outcome outcome;
    // Any settled status would be answered at once and leave no alert to photograph.
    audio->setRecordPermission(vendor::AudioSession::RecordPermission::Undetermined);
    VQMicrophonePermission::sharedInstance()->authorize(recorder(outcome));
    ASSERT_NE(frontAlert(), nullptr);
    ui::test::finishAnimations();
    ASSERT_TRUE(
        ui::test::grab().savePng(testsupport::screenshotPath("microphone-pre-prompt@2x.png")));
}

namespace {

// Hands the system's registration answers to the notification requester, as the app does.
class TokenForwarder : public ui::ApplicationDelegate {
public:
    void didRegisterForRemoteNotifications(ui::Application *, const QByteArray &token) override
    {
        // A null error marks success, and the token alone carries the result.
        VQNotificationPermission::sharedInstance()->notificationResult(token, sys::Error());
    }
    void didFailToRegisterForRemoteNotifications(ui::Application *, const QString &error) override
    {
        // A failure passes an empty token with the error. Its domain and code do not reach the
        // caller: the test below receives SystemDenied 43 and not 3010.
        VQNotificationPermission::sharedInstance()->notificationResult(
            QByteArray(), sys::Error(QStringLiteral("registration"), 3010, error));
    }
};

}  // namespace

// Follows one requester through its whole life: first request, stored id, removal, an earlier
// denial and a refusal by the system. Each part builds on the state the one before it leaves, so
// the order matters.
TEST_F(Permission, NotificationTokenFlowCompletesOnceAndUnauthorizes)
{
    QByteArray token;
    // The bytes run 1a, 21, 28 and so on up to f3. The last is 26 + 31 * 7 = 243, so all fit in a
    // byte, none repeats, and a lost or swapped byte would change the id.
    for (int i = 0; i < 32; ++i)
        token.append(char(0x1a + i * 7));
    const QString description = VQNotificationPermission::describeToken(token);
    EXPECT_TRUE(description.startsWith(QLatin1Char('<')) && description.contains(QLatin1Char(' ')));
    const QString id = VQNotificationPermission::parseDeviceID(token);
    // The id is the token's plain lower-case hex, 64 digits for 32 bytes, without the brackets and
    // spaces of the description.
    EXPECT_EQ(id, QString::fromLatin1(token.toHex()));

    TokenForwarder forwarder;
    // The forwarder lives only as long as this test, so the former delegate is kept and put back
    // at the end.
    ui::ApplicationDelegate *previous = ui::Application::shared().delegate();
    ui::Application::shared().setDelegate(&forwarder);
    // Nothing allowed, no asked flag and no stored id together give the status 0 checked below,
    // which is what brings up the pre-prompt.
    notifications->setAllowedTypes(vendor::Notifications::None);
    notifications->setRemoteToken(token);
    permissions->setAnswer(PermissionKind::Notifications, FakePermissions::Answer::Grant);
    VQNotificationPermission *requester = VQNotificationPermission::sharedInstance();
    EXPECT_EQ(requester->authorizationStatus(), 0);

    int calls = 0;
    QString got;
    requester->authorize([&calls, &got](const QString &deviceID, const sys::Error &error) {
        ++calls;
        got = deviceID;
        EXPECT_TRUE(error.isNull());
    });
    ui::AlertView *prompt = frontAlert();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->title(),
        QStringLiteral("\"%1\" 想要给你发送通知").arg(VQPermissionsCore::appName()));
    EXPECT_EQ(
        prompt->message(), QStringLiteral("通知可能包含提醒，声音，标记. 这些可以在设置进行配置."));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    // The token takes a detour: the tap registers with the system, whose answer reaches the
    // delegate, and the forwarder passes it to the requester, which then runs the completion.
    ASSERT_TRUE(testsupport::waitUntil([&calls] {
        ui::test::advance(0);
        return calls > 0;
    }));
    EXPECT_EQ(got, id);
    EXPECT_EQ(notifications->registeredSettingsTypes(), 7);
    EXPECT_EQ(requester->deviceID(), id);
    EXPECT_EQ(requester->authorizationStatus(), 2);

    // A token delivered again reaches no earlier request.
    requester->notificationResult(token, sys::Error());
    ui::test::advance(0);
    // The completion is dropped after its first run, so a repeated delivery finds nothing to call.
    EXPECT_EQ(calls, 1);

    // A stored id is 2 whatever the system allows, and answers at once.
    notifications->setAllowedTypes(vendor::Notifications::None);
    int stored = 0;
    requester->authorize([&stored, &id](const QString &deviceID, const sys::Error &) {
        ++stored;
        EXPECT_EQ(deviceID, id);
    });
    EXPECT_EQ(stored, 1);

    requester->unauthorize();
    // The status is 0 and not 1, so after unauthorize() no asked flag counts either; the requester
    // is back to never having asked.
    EXPECT_EQ(requester->authorizationStatus(), 0);
    EXPECT_TRUE(requester->deviceID().isNull());
    EXPECT_FALSE(notifications->isRegisteredForRemoteNotifications());

    // Asked before, nothing allowed, no token: previously denied.
    sys::UserDefaults::standard().setBool(true, VQNotificationPermission::kAskedKey);
    EXPECT_EQ(requester->authorizationStatus(), 1);
    sys::Error denied;
    requester->authorize([&denied](const QString &, const sys::Error &error) { denied = error; });
    // No alert is tapped and nothing is waited for: an earlier denial is reported inside the call.
    EXPECT_TRUE(denied.is(QStringLiteral("SystemDenied"), 44));

    // The system's refusal of the registration arrives as a failure: 43.
    sys::UserDefaults::standard().setBool(false, VQNotificationPermission::kAskedKey);
    // With the asked flag cleared above, the requester counts as not asked again and shows its
    // pre-prompt, which the refusal by the system needs to follow.
    permissions->setStatus(PermissionKind::Notifications, PermissionStatus::NotDetermined);
    permissions->setAnswer(PermissionKind::Notifications, FakePermissions::Answer::Deny);
    sys::Error refused;
    requester->authorize([&refused](const QString &, const sys::Error &error) { refused = error; });
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    ASSERT_TRUE(testsupport::waitUntil([&refused] {
        ui::test::advance(0);
        // The error itself is the signal to stop waiting, which works because this path has to end
        // with one.
        return !refused.isNull();
    }));
    EXPECT_TRUE(refused.is(QStringLiteral("SystemDenied"), 43));
    ui::Application::shared().setDelegate(previous);
}

// The completion is not moved to the main thread. A caller that touches views in it has to switch
// threads itself if the token can come from elsewhere.
TEST_F(Permission, NotificationCompletionRunsOnTheThreadThatDeliversTheToken)
{
    // The system already allows alerts but no id is stored, so the request goes on without a
    // pre-prompt and waits for a token.
    notifications->setAllowedTypes(vendor::Notifications::Alert);
    VQNotificationPermission *requester = VQNotificationPermission::sharedInstance();
    std::optional<std::thread::id> ranOn;
    requester->authorize(
        [&ranOn](const QString &, const sys::Error &) { ranOn = std::this_thread::get_id(); });
    std::thread::id worker;
    std::thread delivering([requester, &worker] {
        worker = std::this_thread::get_id();
        // The completion runs inside this call, on the worker, so it has finished before the
        // thread ends.
        requester->notificationResult(QByteArray(8, '\x01'), sys::Error());
    });
    // Joining puts the worker's writes before the reads below, so `ranOn` and `worker` need no
    // lock.
    delivering.join();
    ASSERT_TRUE(ranOn.has_value());
    EXPECT_EQ(*ranOn, worker);
}

// Covers how the location question is put to the system: by starting updates on 7.1, and on 9.3 by
// a direct request that depends on the entries in the info dictionary.
TEST_F(Permission, LocationStopsTheUpdatesItStartedAndFailsWithoutUsageEntries)
{
    VQLocationPermission *requester = VQLocationPermission::sharedInstance();

    // Older systems ask by starting updates; they stop once the answer is in.
    sys::Device::current().setSystemVersion(QStringLiteral("7.1"));
    permissions->setAnswer(PermissionKind::Location, FakePermissions::Answer::Grant);
    Outcome outcome;
    requester->authorize(recorder(outcome));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    ASSERT_TRUE(answered(outcome));
    EXPECT_EQ(location->startCount(), 1);
    EXPECT_TRUE(outcome.granted);
    // The updates were only a means to bring up the question, so the requester that started them
    // has to end them.
    EXPECT_FALSE(location->isUpdating());

    // Updates another client runs are left running.
    permissions->setStatus(PermissionKind::Location, PermissionStatus::NotDetermined);
    // Started by the test in the role of another client. The requester finds updates running and
    // starts none of its own, so the total is now two.
    location->startUpdates();
    Outcome second;
    requester->authorize(recorder(second));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    ASSERT_TRUE(answered(second));
    EXPECT_TRUE(location->isUpdating());
    // The test ends its own updates, since the requester rightly left them alone.
    location->stopUpdates();

    // From system 8 a usage entry is needed; without one the request ends refused at once.
    sys::Device::current().setSystemVersion(QStringLiteral("9.3"));
    useInfo({});
    permissions->setStatus(PermissionKind::Location, PermissionStatus::NotDetermined);
    // Taken before the request and compared after it: an unchanged count shows that the system was
    // never asked, although the error is the same 43 as for its refusal.
    const int asked = int(permissions->requests().size());
    Outcome missing;
    requester->authorize(recorder(missing));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    ASSERT_TRUE(answered(missing));
    EXPECT_FALSE(missing.granted);
    EXPECT_TRUE(missing.error.is(QStringLiteral("SystemDenied"), 43));
    EXPECT_EQ(permissions->requests().size(), asked);

    // The when-in-use entry asks for when-in-use access.
    useInfo({VQLocationPermission::kWhenInUseUsageKey});
    // The status needs no reset here, because the request without an entry never reached the
    // system and left it undetermined.
    Outcome inUse;
    requester->authorize(recorder(inUse));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    ASSERT_TRUE(answered(inUse));
    EXPECT_TRUE(inUse.granted);
    EXPECT_EQ(permissions->status(PermissionKind::Location), PermissionStatus::AuthorizedWhenInUse);
    // One start came from the requester on 7.1 and one from the test itself; the two requests on
    // 9.3 added none.
    EXPECT_EQ(location->startCount(), 2) << "no updates started from system 8 on";
}

// Here the system cannot be asked for the record permission without raising the question. The
// requester therefore stores that it has asked, and uses that flag to decide whether reading the
// status may ask.
TEST_F(Permission, MicrophoneWithoutRecordPermissionQueryRemembersItAsked)
{
    audio->setCanQueryRecordPermission(false);
    audio->setRecordPermission(vendor::AudioSession::RecordPermission::Undetermined);
    audio->setRequestAnswer(true);
    VQMicrophonePermission *microphone = VQMicrophonePermission::sharedInstance();
    EXPECT_EQ(microphone->authorizationStatus(), 0);
    // Reading the status before any request must not bring up the system's question, so no request
    // may be counted yet.
    EXPECT_EQ(audio->permissionRequests(), 0);

    Outcome outcome;
    microphone->authorize(recorder(outcome));
    ui::test::advance(0);
    // Because the status cannot be known without asking, the request goes straight to the system.
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty()) << "no pre-prompt";
    ASSERT_TRUE(answered(outcome));
    EXPECT_TRUE(outcome.granted);
    EXPECT_TRUE(sys::UserDefaults::standard().boolForKey(VQMicrophonePermission::kAskedKey));

    // The status asks again and waits for the answer, which needs the main thread: read there
    // and from a worker.
    EXPECT_EQ(microphone->authorizationStatus(), 2);
    // The refusal is set after a grant, so the 1 read below can only come from a new question and
    // not from a remembered answer.
    audio->setRecordPermission(vendor::AudioSession::RecordPermission::Denied);
    // Statuses run from 0 to 2, so -1 can stand for no answer yet.
    std::atomic<qint64> fromWorker{-1};
    std::thread reader(
        [&fromWorker, microphone] { fromWorker = microphone->authorizationStatus(); });
    // The main thread keeps its event loop running while the worker waits. Joining at once would
    // block both: the worker needs an answer that only the main thread can deliver.
    EXPECT_TRUE(testsupport::waitUntil([&fromWorker] { return fromWorker.load() >= 0; }));
    reader.join();
    EXPECT_EQ(fromWorker.load(), 1);
}
