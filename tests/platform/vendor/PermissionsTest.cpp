/*
 * Checks how permissions are asked for, answered and stored, and the places that use them: the
 * audio session, the system URLs and the settings window. A request on an undecided service shows
 * an alert, while a decided one is answered from its status; in both cases the callback comes on a
 * later turn. The desktop tests run against the shared service and its file, so each starts by
 * removing the fakes and that file. The fake's test scripts the answers instead and needs no
 * window.
 */
#include "vendor/Permissions.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/UrlOpener.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/AudioSession.h"
#include "vendor/PermissionSettingsWindow.h"
#include "vendor/SystemUrls.h"
#include "vendor/VendorFiles.h"
#include "vendor/testing/Fakes.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vendor;

namespace {

class DesktopPermissionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vendor::testing::uninstallFakes();
        // Without the stored answers the services start out undecided, which the tests below count
        // on for those they do not set themselves.
        QFile::remove(VendorFiles::folder() + QLatin1Char('/') + DesktopPermissions::kFileName);
        window.setBackgroundColor(ui::Color::whiteColor());
        // The alerts are answered by simulated taps, which need a visible, active window.
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // A test that failed halfway may leave its alert open. Index -1 stands for no button, and
        // the events processed afterwards let the closing finish.
        for (ui::AlertView *a : ui::AlertView::visibleAlerts())
            a->dismissWithClickedButtonIndex(-1, false);
        testsupport::processEvents();
    }
    ui::Window window;
};

}  // namespace

TEST_F(DesktopPermissionsTest, StatusAndAnswerGiveCompletionAndStoredStatus)
{
    struct Case {
        PermissionStatus start;
        int tapIndex;  // -1: no dialogue expected
        bool granted;
        PermissionStatus stored;
    };
    // Button 1 grants and button 0 refuses. The three decided statuses show no alert and keep
    // their value; of these, just Authorized answers true.
    const Case cases[] = {
        {PermissionStatus::NotDetermined, 1, true, PermissionStatus::Authorized},
        {PermissionStatus::NotDetermined, 0, false, PermissionStatus::Denied},
        {PermissionStatus::Denied, -1, false, PermissionStatus::Denied},
        {PermissionStatus::Restricted, -1, false, PermissionStatus::Restricted},
        {PermissionStatus::Authorized, -1, true, PermissionStatus::Authorized},
    };
    for (const Case &c : cases) {
        // Tells the rows apart in a failure message: the first two share a status, so their
        // numbers differ by the button index, 1 and 0.
        SCOPED_TRACE(int(c.start) * 10 + c.tapIndex);
        Permissions &permissions = Permissions::shared();
        // Overwrites what the row before has stored, so the rows do not depend on one another.
        permissions.setStatus(PermissionKind::Camera, c.start);
        QList<bool> answers;
        QObject context;
        permissions.request(PermissionKind::Camera, &context,
            [&answers](bool granted) { answers.append(granted); });
        if (c.tapIndex >= 0) {
            ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
            ui::AlertView *alert = ui::AlertView::visibleAlerts().constFirst();
            EXPECT_EQ(alert->title(), QStringLiteral("\"Orbilo\"想访问您的相机"));
            EXPECT_TRUE(answers.isEmpty());
            ASSERT_TRUE(ui::test::tap(alert->buttonAtIndex(c.tapIndex)));
        } else {
            EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
            // Never inside the call, always on a later turn.
            EXPECT_TRUE(answers.isEmpty());
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return !answers.isEmpty(); }));
        // One more turn, so that a callback called twice would make the list longer than the one
        // answer expected.
        testsupport::processEvents();
        EXPECT_EQ(answers, QList<bool>{c.granted});
        EXPECT_EQ(permissions.status(PermissionKind::Camera), c.stored);
        // Only the asked service changed.
        EXPECT_EQ(permissions.status(PermissionKind::Contacts), PermissionStatus::NotDetermined);
    }
    // Kept in Library for the next run, readable by the user only.
    const QFileInfo file(VendorFiles::folder() + QLatin1Char('/') + DesktopPermissions::kFileName);
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // A newly made service knows the status of the last row, which it can have from the file
    // alone.
    EXPECT_EQ(DesktopPermissions().status(PermissionKind::Camera), PermissionStatus::Authorized);
}

TEST_F(DesktopPermissionsTest, AnswerIsStoredEvenWhenTheAskerIsGone)
{
    // Allocated on the heap so that it can be deleted while the alert is still open. The user's
    // answer must then be stored without calling back into the asker.
    auto *context = new QObject;
    bool called = false;
    Permissions::shared().request(
        PermissionKind::Microphone, context, [&called](bool) { called = true; });
    delete context;
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    ASSERT_TRUE(ui::test::tap(ui::AlertView::visibleAlerts().constFirst()->buttonAtIndex(1)));
    testsupport::processEvents();
    EXPECT_FALSE(called);
    EXPECT_EQ(
        Permissions::shared().status(PermissionKind::Microphone), PermissionStatus::Authorized);
    // The audio session takes its record permission from the microphone status, so the tap shows
    // here too.
    EXPECT_EQ(AudioSession::shared().recordPermission(), AudioSession::RecordPermission::Granted);
}

TEST(FakePermissions, ScriptedAnswersAreRecorded)
{
    vendor::testing::FakePermissions *fake = vendor::testing::installFakePermissions();
    fake->setAnswer(PermissionKind::Photos, vendor::testing::FakePermissions::Answer::Grant);
    fake->setAnswer(PermissionKind::Location, vendor::testing::FakePermissions::Answer::Deny);
    fake->setAnswer(PermissionKind::Contacts, vendor::testing::FakePermissions::Answer::Never);
    QObject context;
    // Keyed by kind, so the order of the answers does not matter. The contains check is needed for
    // Contacts, because value() gives false both for a refusal and for a missing answer.
    QMap<PermissionKind, bool> answers;
    for (PermissionKind kind :
        {PermissionKind::Photos, PermissionKind::Location, PermissionKind::Contacts}) {
        Permissions::shared().request(
            kind, &context, [&answers, kind](bool granted) { answers.insert(kind, granted); });
    }
    // Two of the three requests are answered. The extra turn after the wait would bring in a wrong
    // third answer.
    ASSERT_TRUE(testsupport::waitUntil([&] { return answers.size() == 2; }));
    testsupport::processEvents();
    EXPECT_TRUE(answers.value(PermissionKind::Photos));
    EXPECT_FALSE(answers.value(PermissionKind::Location));
    EXPECT_FALSE(answers.contains(PermissionKind::Contacts));
    EXPECT_EQ(fake->status(PermissionKind::Location), PermissionStatus::Denied);
    // The request that got no answer is recorded as well.
    EXPECT_EQ(fake->requests().size(), 3);
    vendor::testing::uninstallFakes();
}

TEST(SystemUrls, DiallingAndSettingsAreRecordedNotLaunched)
{
    vendor::testing::uninstallFakes();
    sys::UrlOpener &opener = sys::UrlOpener::shared();
    // The opener is shared and keeps its record, which is compared as a whole below, so it is
    // emptied before and after.
    opener.reset();
    EXPECT_TRUE(SystemUrls::dial(QStringLiteral("+86 10 1234-5678")));
    // A number from outside must not become another URL.
    EXPECT_FALSE(SystemUrls::dial(QStringLiteral("123?body=x")));
    // An empty number is refused too. Neither refused call may add an entry to the list checked
    // below.
    EXPECT_FALSE(SystemUrls::dial(QString()));
    EXPECT_TRUE(SystemUrls::canOpenSettings());
    EXPECT_TRUE(SystemUrls::openSettings());
    // Dialling drops the spaces but keeps the plus sign and the hyphen: "+86 10 1234-5678" becomes
    // "+86101234-5678".
    EXPECT_EQ(opener.openedUrls(sys::UrlOpener::Destination::ExternalApp),
        (QList<QUrl>{QUrl(QStringLiteral("tel:+86101234-5678")), SystemUrls::settingsUrl()}));
    opener.reset();
}

TEST(PermissionSettingsWindowTest, ChoicesChangeTheStatuses)
{
    vendor::testing::uninstallFakes();
    Permissions::shared().setStatus(PermissionKind::Location, PermissionStatus::Denied);
    PermissionSettingsWindow window;
    // The boxes are looked up by the number of the permission kind, and the position within a box
    // is the number of the status. The order of the entries therefore has to follow the enum.
    QComboBox *location = window.choice(int(PermissionKind::Location));
    ASSERT_TRUE(location);
    EXPECT_EQ(location->currentIndex(), int(PermissionStatus::Denied));
    location->setCurrentIndex(int(PermissionStatus::Authorized));
    // QComboBox emits activated for a choice made by the user and not for setCurrentIndex, so the
    // test emits it itself to play the user's part.
    Q_EMIT location->activated(int(PermissionStatus::Authorized));
    EXPECT_EQ(Permissions::shared().status(PermissionKind::Location), PermissionStatus::Authorized);
}
