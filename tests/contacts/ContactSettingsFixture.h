// Tests of the contact settings, remark, report and coupon recipient screens: the group screens'
// fresh install, then the local platform server with its seed and its IM service (socket and
// REST) as the app's hosts, the demo institution signed in to both, its contacts synchronised
// into the IM store, and the app's main window as the delegate's window for window hints.
#pragma once

#include "contacts/GroupMembersNoticesFixture.h"

#include "im/service/IMServiceDelegates.h"
#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"

#include "ui/View.h"
#include "ui/ViewController.h"

#include <QTemporaryDir>

#include <memory>

class User;
class ZQChatInfo;

// The wallet's coupon list as the pickers find it in the stack: by its class name only.
class CouponTableViewController final : public ui::ViewController {
    Q_OBJECT
public:
    using ui::ViewController::ViewController;
};

namespace contactsettings {

// The demo institution's IM user and a few of its seeded contacts.
inline constexpr qint64 kDemo = 100001;
inline constexpr qint64 kTeacher = 110001;  // 王雅琴, with mobile and home page
inline constexpr qint64 kStudentNoOrder = 200003;  // 康梓轩
inline constexpr qint64 kStudentOrder = 200001;  // 严子墨, with an order and a mobile

class ContactSettingsFixture : public groupscreens::GroupScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs until the students are stored, no contact sync is still writing and none has asked
    // or announced a change for twenty looks and half a second: a sync deletes and rewrites
    // the lists page by page, so a screen that reads them meanwhile would see them half written
    // and a change saved meanwhile would be overwritten.
    void waitForQuietContacts();
    // Moves the virtual clock on in small steps, letting the loop run between them.
    static void passTime(double seconds);
    // One step of a wait's virtual time, unless the virtual clock is already well ahead of the
    // real one (a request still on its way times out on the virtual clock).
    static void nudgeTime(double seconds);
    // The demo institution's IM session, as the account manager starts it.
    void signInIM();
    // A chat peer as the chat screens make it: the facade's user of the pair.
    std::shared_ptr<ZQChatInfo> chatWith(qint64 number, qint64 role);
    // Runs the loop until `ready` holds, moving virtual time on a little per look.
    static bool until(const std::function<bool()> &ready, int timeoutMs = 20000);
    // The text of the hint on the delegate's window; empty when none shows.
    QString windowHint() const;
    // Taps the button of the alert on show that carries `title`; false when there is none.
    static bool tapAlertButton(const QString &title);
    // Messages the IM service stored from the demo institution to `number` (a group id when
    // `role` is -1) whose body carries `text`.
    int messagesTo(qint64 number, qint64 role, const QString &text) const;
    // REST requests the IM service received at `path` since the fixture started.
    int imRequestsTo(const QString &path) const { return int(imRequests.count(path)); }

    QTemporaryDir dir;
    std::unique_ptr<platformserver::PlatformServer> platform;
    std::unique_ptr<platformserver::IMBridge> bridge;
    std::unique_ptr<ui::ApplicationDelegate> appDelegate;
    QStringList imRequests;
    qint64 demoAccountId = 0;
    struct ContactChanges final : IMContactsChangedDelegate {
        void didMyContactsChanged() override { ++count; }
        int count = 0;
    } contactChanges;
};

}  // namespace contactsettings
