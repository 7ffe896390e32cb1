// The member, notice and name screens against the local platform server with its seed: the
// demo account owns the piano group (about thirty members, eleven notices) and is a plain
// member of the art group (150 members, no notices).
#include "contacts/GroupMembersNoticesFixture.h"

#include "contacts/CustomTableViewController.h"
#include "contacts/GroupAnnouncementViewController.h"
#include "contacts/GroupMemberListViewController.h"
#include "contacts/GroupNameViewController.h"

#include "api/DeployConfig.h"
#include "im/core/GroupDetail.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"

#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <QTemporaryDir>

namespace {

using namespace groupscreens;

// The demo account has two numbers: 100001 as an IM user, and account id 1, which SetUp negates to
// -1 when it asks the store for a token.
constexpr qint64 kSeededDemo = 100001;
constexpr qint64 kSeededDemoAccountId = 1;
constexpr qint64 kPianoGroup = 300001;
constexpr qint64 kArtGroup = 300002;

// Moves the app from the base fixture's fake server to a platform server with an IM bridge. The
// base server keeps running, but the hosts no longer point at it, so base helpers such as
// addMember and requestsTo would act on a server these screens do not use.
class GroupMembersNoticesSeededTest : public GroupScreenFixture {
protected:
    void SetUp() override
    {
        // The base goes first because it resets the singletons and sets its own hosts and user,
        // which the steps below replace.
        GroupScreenFixture::SetUp();
        ASSERT_TRUE(_dir.isValid());
        _platform = std::make_unique<platformserver::PlatformServer>();
        platformserver::PlatformServer::Options options;
        options.dataFolder = _dir.filePath(QStringLiteral("platform"));
        options.appKey = QStringLiteral("a1b2c3d4");
        QString error;
        ASSERT_TRUE(_platform->start(options, &error)) << qPrintable(error);
        // The bridge is built on the platform's store and started with its TLS files, so the
        // platform has to be running by now.
        _bridge = std::make_unique<platformserver::IMBridge>(_platform->store());
        ASSERT_TRUE(_bridge->start(_platform->tlsFiles(), &error)) << qPrintable(error);
        const QString base = _bridge->server().httpsBaseUrl();
        DeployConfig::setOverridesForTesting(
            sys::Dictionary::create({{DeployConfig::kHostIMDevelopmentKey, base},
                {DeployConfig::kHostIMBetaKey, base}, {DeployConfig::kHostIMProductionKey, base}}));
        auto demo = std::make_shared<User>();
        demo->userId = kSeededDemo;
        demo->userRole = 6;
        // The token comes from the platform's store; the fixed tokens of signInAs are registered
        // only with the fake server.
        IMEnvironment::shareInstance()->loginWithOauthToken(
            _platform->store().issueToken(-kSeededDemoAccountId), demo);
    }
    void TearDown() override
    {
        // The window goes while the bridge can still answer, and the bridge goes before the
        // platform whose store it was given.
        GroupScreenFixture::TearDown();
        _bridge.reset();
        _platform.reset();
    }
    // Runs the loop until `ready` holds (the platform's IM service answers on this thread).
    static bool until(const std::function<bool()> &ready) { return waitPaced(ready, 15000); }

    // Declared first and so destroyed last, after the servers that work in this folder.
    QTemporaryDir _dir;
    std::unique_ptr<platformserver::PlatformServer> _platform;
    std::unique_ptr<platformserver::IMBridge> _bridge;
};

TEST_F(GroupMembersNoticesSeededTest, OwnerOfThePianoGroup)
{
    auto *members = new GroupMemberListViewController(QString::number(kPianoGroup));
    // The condition is true at once, so open only pushes the screen; the next line waits for the
    // data.
    ASSERT_TRUE(open(members, [] { return true; }));
    ASSERT_TRUE(until([&] { return !members->groupUserArray().isEmpty(); }));
    EXPECT_TRUE(members->isMajor());
    EXPECT_TRUE(members->ifGroup());
    ASSERT_FALSE(members->sectionTitleArray().isEmpty());
    EXPECT_EQ(members->sectionTitleArray().first(), QStringLiteral("☆"));
    EXPECT_EQ(members->sectionTitleArray().last(), QStringLiteral("#"));
    // Owner and the two administrators under the star; nobody left out.
    const auto buckets = GroupMemberListViewController::groupedBuckets(members->groupUserArray());
    ASSERT_EQ(buckets.first().rows.size(), 3);
    EXPECT_EQ(buckets.first().rows.first()->GroupDetailMember()->user_number, kSeededDemo);
    // Summing the rows of the sections and comparing with the flat list shows a member lost or
    // doubled by the grouping.
    qsizetype shown = 0;
    for (const auto &section : members->customTableViewController()->sectionArray())
        shown += section->getRowsCount();
    EXPECT_EQ(shown, members->groupUserArray().size());
    nav->popViewController(false);
    settle();

    auto *notices = new GroupAnnouncementViewController(QString::number(kPianoGroup));
    ASSERT_TRUE(open(notices, [] { return true; }));
    // The first page holds 10 of the 11 notices; scrolling to the bottom brings the last one.
    ASSERT_TRUE(until([&] { return notices->announcementArray().size() == 10; }));
    EXPECT_TRUE(notices->isAdmin());
    notices->userScrollBottom();
    ASSERT_TRUE(until([&] { return notices->announcementArray().size() == 11; }));
    nav->popViewController(false);
    settle();

    // The name screen is handed its detail instead of loading it. Number and role both match the
    // signed-in user, which makes this user the owner and gives the screen a save button.
    auto detail = std::make_shared<GroupDetail>();
    detail->group_name = QStringLiteral("钢琴启蒙班家长群");
    detail->user_number = kSeededDemo;
    detail->user_role = 6;
    auto *name = new GroupNameViewController(QString::number(kPianoGroup), detail);
    ASSERT_TRUE(open(name, [name] { return name->isViewLoaded(); }));
    ASSERT_NE(name->saveBtn(), nullptr);
    name->nameTextField()->setText(QStringLiteral("钢琴启蒙班"));
    name->textFieldChanged();
    name->saveAction();
    ASSERT_TRUE(until([&] { return nav->topViewController() != name; }));
    // Read from the server's store, so a name changed only on the screen would not pass.
    EXPECT_EQ(_bridge->server().store().group(kPianoGroup)->name, QStringLiteral("钢琴启蒙班"));
}

TEST_F(GroupMembersNoticesSeededTest, PlainMemberOfTheArtGroup)
{
    auto *members = new GroupMemberListViewController(QString::number(kArtGroup));
    ASSERT_TRUE(open(members, [] { return true; }));
    // Members come in pages of 100: the first load gives 100 of the 150, and the scroll below adds
    // the other 50.
    ASSERT_TRUE(until([&] { return members->groupUserArray().size() == 100; }));
    EXPECT_FALSE(members->ifGroup());
    EXPECT_FALSE(members->isMajor());
    EXPECT_FALSE(members->isAdmin());
    members->userScrollBottom();
    ASSERT_TRUE(until([&] { return members->groupUserArray().size() == 150; }));
    // Checked after the second page, so rows from both loads are covered.
    for (const IMGroupUserCellModePtr &row : members->groupUserArray())
        EXPECT_EQ(row->getMenuType(), 1);
    nav->popViewController(false);
    settle();

    auto *notices = new GroupAnnouncementViewController(QString::number(kArtGroup));
    ASSERT_TRUE(open(notices, [] { return true; }));
    // An empty notice list looks the same before and after the answer, so the wait watches the
    // view for "no notices" instead of the array size.
    ASSERT_TRUE(until([&] { return !notices->noHaveNoticeView()->isHidden(); }));
    EXPECT_TRUE(notices->releaseBtn()->isHidden());
    EXPECT_EQ(notices->navigationItem()->rightBarButtonItem(), nullptr);
}

}  // namespace
