// The group settings grid (members from a local institution API, the switch and leaving through
// the fake IM server), the group student list paging students from the fake IM server, and the
// follow-list cell.
#include "contacts/GroupIMSession.h"
#include "contacts/GroupMembersNoticesFixture.h"

#include "contacts/AttentionCommonTableViewCell.h"
#include "contacts/ContactsSetup.h"
#include "contacts/GroupMemberData.h"
#include "contacts/GroupMemberViewController.h"
#include "contacts/GroupSettingsCells.h"
#include "contacts/GroupSettingsViewController.h"

#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "chat/core/ZQChatInfo.h"
#include "im/core/Group.h"
#include "im/core/User.h"
#include "im/core/ZQIMListData.h"
#include "shell/ViewControllerManager.h"
#include "sys/Json.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include "support/DeployHosts.h"
#include "support/HttpTestServer.h"

namespace {

using namespace groupscreens;

// Runs the group screens against two local servers: an HTTP server that answers the group detail
// request with whatever detailAnswer holds at that moment, and the base fixture's IM server for
// members, the switch and leaving. A test therefore prepares its data with answerMembers or
// addStudents before it opens a screen, then waits on the screen's state or its toast. Requests
// and opened contact screens are recorded in fixture lists that the tests compare as a whole. The
// follow-list cells at the end use a plain fixture with no server or login.
sys::ArrayPtr groupSettingsPeople(int count, const QString &prefix)
{
    auto list = sys::Array::create();
    for (int i = 1; i <= count; ++i)
        list->append(sys::Dictionary::create(
            {{"user_name", QStringLiteral("%1%2").arg(prefix).arg(i)}, {"avatar_url", ""}}));
    return list;
}

class GroupSettingsTest : public GroupScreenFixture {
protected:
    // The steps depend on each other: the HTTP server has to be running before its address is
    // handed out as the deploy host, and the hosts are set before the login and the start of the
    // IM service. A failed ASSERT returns at once and leaves the later steps undone.
    void SetUp() override
    {
        // Another suite of the binary may have left another screen behind.
        ui::Screen::setSize(ui::Size(375, 667));
        GroupScreenFixture::SetUp();
        analytics = vendor::testing::installFakeAnalytics();
        ASSERT_TRUE(http.start());
        testsupport::pointDeployHostsAt(http.url(), groupIMHosts(*server));
        Common::shareInstance()->mainAccount()->loginWithPerson(42, QStringLiteral("tok"),
            ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("星光"), 4);
        ASSERT_TRUE(startGroupIMService(*server, groupscreens::kOwner, groupscreens::kOwnerRole));
        // The handler reads detailAnswer when a request arrives, so a test can change the answer
        // between two screens without registering the route again.
        http.route("POST", "/im/getGroupDetail.do", [this](const testsupport::RecordedRequest &r) {
            detailGroupIds << r.formField(QStringLiteral("im_group_id"));
            return testsupport::Reply::json(detailAnswer);
        });
        ViewControllerManager::setScreenFactory(QStringLiteral("ContactsSettingsViewController"),
            [this](const ViewControllerManager::ScreenArguments &arguments) {
                settingsOpened << arguments.contact->getContactId();
                settingsRoles << arguments.contactRole;
                return new ui::ViewController;
            });
    }
    // The factory captured this fixture, so it is cleared while the fixture still exists. The IM
    // session logs out before the base fixture is torn down.
    void TearDown() override
    {
        ViewControllerManager::setScreenFactory(
            QStringLiteral("ContactsSettingsViewController"), nullptr);
        ZQIMManager::shareInstance()->logout();
        GroupScreenFixture::TearDown();
        vendor::testing::uninstallFakes();
    }
    // count goes out as member_count, apart from the three lists, and covers everybody. For the
    // numbers to agree it must be students plus teachers plus institutions, as in 7 + 3 + 1 = 11.
    void answerMembers(int students, int teachers, int organization, qint64 count)
    {
        const sys::Value data(sys::Dictionary::create({
            {"im_group_members", groupSettingsPeople(students, QStringLiteral("学生"))},
            {"im_group_teacher", groupSettingsPeople(teachers, QStringLiteral("老师"))},
            {"im_group_org", groupSettingsPeople(organization, QStringLiteral("机构"))},
            {"im_group_detail", sys::Dictionary::create({{"member_count", count}})},
        }));
        detailAnswer = sys::Json::serialize(sys::Dictionary::create({{"code", 0}, {"data", data}}));
    }
    // Returns the screen even when the wait fails. The check is an EXPECT because an ASSERT can't
    // be used in a function that returns a value, so a time-out shows up as a failure here and the
    // test goes on.
    GroupSettingsViewController *openGrid(bool canLeave, qint64 msgStatus = 0)
    {
        auto group = std::make_shared<Group>();
        group->groupId = kGroup;
        group->canLeave = canLeave;
        group->msgStatus = msgStatus;
        auto *screen = new GroupSettingsViewController(ZQChatInfo::initWithGroup(group));
        // A cache of an earlier run shows at once; the refresh is what the grid waits for.
        EXPECT_TRUE(open(screen, [screen] {
            // Sections alone are not enough, since they can come from the cache. The refresh must
            // have ended too, or a test would read old numbers.
            return screen->collectionView() && screen->collectionView()->numberOfSections() > 0
                && !screen->memberData()->isRefreshing();
        }));
        return screen;
    }
    // Null when the section has no cell at hand or the cell is of another class. Tests call it
    // again after an answer from the server instead of relying on a pointer into a cell the grid
    // may have replaced.
    static ui::Switch *switchOf(GroupSettingsViewController *screen)
    {
        auto *cell = dynamic_cast<GroupSettingCollectionViewCell *>(
            screen->collectionView()->cellForItemAtIndexPath(
                ui::IndexPath{GroupSettingsViewController::kDoNotDisturb, 0}));
        return cell ? cell->switchValue() : nullptr;
    }
    // The user moves the switch: it changes and reports the change.
    static void flip(ui::Switch *toggle)
    {
        // Setting the value in code is followed by an explicit action, because the screen is meant
        // to react to the reported change, as it would to a finger.
        toggle->setOn(!toggle->isOn());
        toggle->sendActions(ui::Control::kValueChanged);
    }
    // The grid's students header.
    static GroupSettingCollectionReusableView *studentsHeader(GroupSettingsViewController *screen)
    {
        // The loop has no upper bound of its own: it ends at the matching title, or when the index
        // passes the last header and the search gives null. Null is tested first, so the title is
        // read only from a real header.
        for (int i = 0;; ++i) {
            auto *header
                = ui::test::findByClass<GroupSettingCollectionReusableView>(screen->view(), i);
            if (!header
                || header->nameLabel()->text() == GroupSettingsViewController::kStudentsTitle)
                return header;
        }
    }
    // Students of the group on the fake IM server.
    void addStudents(int count)
    {
        // Ids start at 10001 and names are padded to four digits, so student 5 is 学生0005 and
        // student 500 is 学生0500. The searches below count on that fixed width.
        for (int i = 1; i <= count; ++i)
            addMember(
                10000 + i, QStringLiteral("学生%1").arg(i, 4, 10, QLatin1Char('0')), false, 2);
    }
    // firstPage is the number of rows expected after the first answer, not a page number; count is
    // the total the screen is told.
    GroupMemberViewController *openStudents(qint64 count, int firstPage)
    {
        auto *screen = new GroupMemberViewController(kGroup, count);
        EXPECT_TRUE(
            open(screen, [screen, firstPage] { return screen->memberList().size() == firstPage; }));
        return screen;
    }
    // Calls the footer's handler directly instead of dragging. The size must match exactly, so a
    // page added twice ends in a time-out and false.
    bool pageAfterPull(GroupMemberViewController *screen, int expected)
    {
        screen->footerRefreshing();
        return waitLong([&] { return screen->memberList().size() == expected; });
    }

    testsupport::HttpTestServer http;
    vendor::testing::FakeAnalytics *analytics = nullptr;
    // Until a test sets its own, the answer is a success with no members in it.
    QByteArray detailAnswer = R"({"code":0,"data":{}})";
    // One entry per detail request, so its size also tells how many were made.
    QStringList detailGroupIds;
    // Filled together with settingsRoles by the screen factory: the same index in both lists
    // belongs to the same opening.
    QList<qint64> settingsOpened;
    QList<qint64> settingsRoles;
};

TEST_F(GroupSettingsTest, GridShowsTeachersStudentsAndTheStudentCount)
{
    // Eleven members of which three teachers and one institution account: seven students.
    answerMembers(7, 3, 1, 11);
    GroupSettingsViewController *screen = openGrid(true);
    // Comparing the whole list also proves that opening the grid asked only once.
    EXPECT_EQ(detailGroupIds, QStringList({kGroupText}));
    EXPECT_EQ(screen->memberData()->getCacheKey(), QStringLiteral("900_GroupMemberData"));
    ui::CollectionView *grid = screen->collectionView();
    // Teachers, students, the switch and the leave button. The next test opens the grid without
    // the right to leave and gets three.
    EXPECT_EQ(grid->numberOfSections(), 4);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 3);
    EXPECT_EQ(grid->numberOfItemsInSection(1), 7);
    EXPECT_TRUE(ui::test::findByText(QStringLiteral("老师(3)"), screen->view()));
    GroupSettingCollectionReusableView *header = studentsHeader(screen);
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->nameBtn()->isHidden());
    EXPECT_EQ(header->nameBtn()->title(), QStringLiteral("7人>"));
    ASSERT_TRUE(ui::test::savePng(
        window.get(), testsupport::screenshotPath(QStringLiteral("group_settings_grid.png"))));

    ASSERT_TRUE(ui::test::tap(header->nameBtn()));
    // The push may still be on its way on a loaded machine.
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return qobject_cast<GroupMemberViewController *>(nav->topViewController()); }));
    auto *students = qobject_cast<GroupMemberViewController *>(nav->topViewController());
    ASSERT_TRUE(students);
    EXPECT_EQ(students->studentCount(), 7);
    EXPECT_EQ(students->groupId(), kGroup);
}

TEST_F(GroupSettingsTest, GridWithoutStudentsOrLeaveAndAFailedRefresh)
{
    // Four members less three teachers and one institution leave no students, and the header has
    // to say 0 instead of disappearing.
    answerMembers(0, 3, 1, 4);
    GroupSettingsViewController *screen = openGrid(false);
    EXPECT_EQ(screen->collectionView()->numberOfSections(), 3);
    EXPECT_FALSE(ui::test::findByClass<GroupLeaveCollectionViewCell>(screen->view()));
    GroupSettingCollectionReusableView *header = studentsHeader(screen);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->nameBtn()->title(), QStringLiteral("0人>"));
    ASSERT_TRUE(ui::test::savePng(window.get(),
        testsupport::screenshotPath(QStringLiteral("group_settings_grid_no_leave.png"))));
    // Called directly, the action must refuse with a toast and leave the grid on top, since there
    // is no list to show.
    screen->entryGourpMemberController();
    settle();
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("当前群组还没有学生"));
    EXPECT_EQ(nav->topViewController(), screen);
    nav->popViewController(false);
    settle();

    // A refused refresh says so and shows what the cache kept.
    detailAnswer = R"({"code":500,"msg":"down"})";
    auto group = std::make_shared<Group>();
    group->groupId = kGroup;
    auto *again = new GroupSettingsViewController(ZQChatInfo::initWithGroup(group));
    // The first grid made request one, so a size of two means that the second grid's request has
    // arrived. Its answer may still be on the way, which is why the toast is waited for
    // separately.
    ASSERT_TRUE(open(again, [this] { return detailGroupIds.size() == 2; }));
    ASSERT_TRUE(waitLong(
        [&] { return toastOn(again->view()) == GroupSettingsViewController::kOfflineText; }));
    // The refused answer carries no lists. These three teachers can only be the ones kept from the
    // first grid's successful refresh.
    EXPECT_EQ(again->collectionView()->numberOfItemsInSection(0), 3);
}

TEST_F(GroupSettingsTest, SwitchFollowsOnlyModesItStandsForAndGoesBackOnFailure)
{
    answerMembers(2, 1, 1, 4);
    // Values 1 and 3 both have to show the switch off; only 2, used further down, shows it on.
    for (const qint64 status : {1LL, 3LL}) {
        GroupSettingsViewController *screen = openGrid(true, status);
        ASSERT_TRUE(switchOf(screen));
        EXPECT_FALSE(switchOf(screen)->isOn()) << status;
        nav->popViewController(false);
        settle();
    }
    GroupSettingsViewController *screen = openGrid(true, 2);
    ui::Switch *toggle = switchOf(screen);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isOn());

    // The fault is scripted before the switch moves and is used up by that one request, so the
    // second flip below gets a normal answer.
    server->scriptFault(
        QStringLiteral("/tessel/setMsgStatus"), testsupport::FakeIMFault::refuse(500, "不行"));
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/setMsgStatus"), [&] { flip(toggle); },
        [&] { return toastOn(screen->view()) == QStringLiteral("不行"); }))
        << qPrintable(toastOn(screen->view()));
    // The flip turned the switch off and the refusal has to turn it back on. The request still
    // carried the value for off, 0, and the event was logged once although the change failed.
    EXPECT_TRUE(switchOf(screen)->isOn());
    EXPECT_EQ(int(analytics->eventIds().count(QStringLiteral("group_dnd"))), 1);
    EXPECT_EQ(paramOf(server->requestsTo(QStringLiteral("/tessel/setMsgStatus")).back(),
                  QStringLiteral("msg_status")),
        QStringLiteral("0"));

    // The same move again, from on to off, now accepted: the switch stays off and the server's
    // record for this member changes from its old value to 0.
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/setMsgStatus"), [&] { flip(switchOf(screen)); },
        [&] { return toastOn(screen->view()) == QStringLiteral("设置成功"); }));
    EXPECT_FALSE(switchOf(screen)->isOn());
    EXPECT_EQ(server->store()
                  .group(kGroup)
                  ->member(groupscreens::kOwner, groupscreens::kOwnerRole)
                  ->msgStatus,
        0);
}

TEST_F(GroupSettingsTest, LeavingAsksThenPopsToTheRootOnSuccess)
{
    answerMembers(2, 1, 1, 4);
    // Another member owns the group, so the signed-in institution may leave it.
    addMember(kAdmin, QStringLiteral("Amy"), true);
    // The owner is a number and a role together, so both are changed before the store is told
    // about the edit. Changing one alone would name a different account.
    platformserver::IMGroup *group = server->store().editGroup(kGroup);
    group->ownerNumber = kAdmin;
    group->ownerRole = kTeacherRole;
    server->store().touch();
    GroupSettingsViewController *screen = openGrid(true);
    // The root and the grid. After leaving, the stack has to be back at one, which the last wait
    // checks.
    ASSERT_EQ(nav->viewControllers().size(), 2);
    // Only opens the question. Leaving the group waits for the button at index 1.
    screen->leaveAction();
    settle();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
    EXPECT_EQ(alert->title(), GroupSettingsViewController::kLeaveTitle);
    EXPECT_EQ(alert->message(), GroupSettingsViewController::kLeaveQuestion);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("退出"));
    ASSERT_TRUE(ui::test::tap(alert->buttonAtIndex(1)));
    // Real time for the answer (the request's time-out runs on virtual time), then virtual
    // time for the toast to go.
    ASSERT_TRUE(waitLong([&] { return toastOn(screen->view()) == QStringLiteral("退出成功"); }))
        << requestsTo(QStringLiteral("/tessel/quitGroup"));
    ASSERT_TRUE(waitLong([&] { return nav->viewControllers().size() == 1; }));
    // No member record for this number and role means that the server really dropped the account,
    // beyond what the toast claims.
    EXPECT_FALSE(
        server->store().group(kGroup)->member(groupscreens::kOwner, groupscreens::kOwnerRole));
}

TEST_F(GroupSettingsTest, StudentListPagesUntilTheCountAndRetriesAFailedPage)
{
    addStudents(1200);
    // Pages hold 500, so 1200 students arrive as 500, 500 and 200, and the list grows to 500, 1000
    // and 1200.
    GroupMemberViewController *screen = openStudents(1200, 500);
    // Search finds only students already loaded.
    EXPECT_EQ(screen->searchListWithStr(QStringLiteral("学生05")).size(), 1);
    EXPECT_TRUE(screen->searchListWithStr(QStringLiteral("学生0501")).isEmpty());
    // Reads the server's log afresh on each call and keeps the order of the requests.
    const auto pages = [this] {
        QStringList asked;
        for (const auto &r : server->requestsTo(QStringLiteral("/tessel/getGroupMembers")))
            asked << paramOf(r, QStringLiteral("page"));
        return asked;
    };
    EXPECT_EQ(paramOf(server->requestsTo(QStringLiteral("/tessel/getGroupMembers")).back(),
                  QStringLiteral("user_role")),
        QStringLiteral("2"));
    EXPECT_FALSE(screen->refreshHeader());
    ASSERT_TRUE(pageAfterPull(screen, 1000));
    // At 1000 of 1200 the footer has to stay, or the last page could not be pulled. It goes once
    // the count is reached.
    EXPECT_TRUE(screen->refreshFooter());
    ASSERT_TRUE(pageAfterPull(screen, 1200));
    settle();
    EXPECT_FALSE(screen->refreshFooter());
    // Three requests in order: reaching the count ends the paging without a fourth, empty page.
    EXPECT_EQ(pages(), QStringList({"1", "2", "3"}));
    ASSERT_TRUE(ui::test::savePng(
        window.get(), testsupport::screenshotPath(QStringLiteral("group_student_list.png"))));

    EXPECT_EQ(screen->searchListWithStr(QStringLiteral("学生0501")).size(), 1);
    // An empty search text gives no rows, not the whole list.
    EXPECT_TRUE(screen->searchListWithStr(QString()).isEmpty());
    // A tap opens the student's contact settings.
    screen->didSelectRowAtIndexPath(screen->indexTableView(), ui::IndexPath{0, 0});
    settle();
    EXPECT_EQ(settingsOpened, QList<qint64>({10001}));
    EXPECT_EQ(settingsRoles, QList<qint64>({2}));
}

TEST_F(GroupSettingsTest, StudentListWithoutACountStopsAtAShortPage)
{
    addStudents(700);
    // Scripted before the screen exists, because it asks for its first page as soon as it opens.
    server->scriptFault(
        QStringLiteral("/tessel/getGroupMembers"), testsupport::FakeIMFault::refuse(500, "no"));
    auto *screen = new GroupMemberViewController(kGroup);
    // The list stays empty after the refusal, so the wait is for the request to arrive instead of
    // for rows.
    ASSERT_TRUE(open(
        screen, [this] { return requestsTo(QStringLiteral("/tessel/getGroupMembers")) == 1; }));
    ASSERT_TRUE(waitLong([&] { return !screen->refreshHeader(); }));
    EXPECT_TRUE(screen->memberList().isEmpty());
    // The footer has to outlive the failure, as pulling it is how the page is asked for again.
    EXPECT_TRUE(screen->refreshFooter());
    // The failed first page is asked for again, then the next ones.
    ASSERT_TRUE(pageAfterPull(screen, 500));
    EXPECT_TRUE(screen->refreshFooter());
    // With no count to compare against, the size of the page decides: 500 rows mean there may be
    // more, while the following 200 end the list at 700.
    ASSERT_TRUE(pageAfterPull(screen, 700));
    settle();
    EXPECT_FALSE(screen->refreshFooter());
    QStringList asked;
    for (const auto &r : server->requestsTo(QStringLiteral("/tessel/getGroupMembers")))
        asked << paramOf(r, QStringLiteral("page"));
    // Page 1 appears twice because a failed request doesn't move the page number on; only a page
    // that arrived does.
    EXPECT_EQ(asked, QStringList({"1", "1", "2"}));

    // Another screen's page of another group, or of every role, is not this list's.
    auto other = std::make_shared<GroupMemberListData>();
    // Each call differs from this list in one thing. First the group is wrong and the role right,
    // then the group is right and the role wrong, so both checks are needed to keep the size at
    // 700.
    other->groupId = kGroup + 1;
    other->userRole = 2;
    other->list = sys::Array::create({sys::Value(sys::ObjectPtr(std::make_shared<User>()))});
    screen->onGetGroupMemberResultMembers(sys::Error(), other);
    other->groupId = kGroup;
    other->userRole = -1;
    screen->onGetGroupMemberResultMembers(sys::Error(), other);
    EXPECT_EQ(screen->memberList().size(), 700);
}

TEST_F(GroupSettingsTest, TestPanelOpensTheGridAndTheListByName)
{
    // Registers the screens, so it has to run before the panel's rows are read or a screen is made
    // by name.
    ContactsSetup::install();
    bool grid = false;
    bool list = false;
    for (const auto &row : ViewControllerManager::testPanelScreens()) {
        grid = grid || row.className == QStringLiteral("GroupSettingsViewController");
        list = list || row.className == QStringLiteral("GroupMemberViewController");
    }
    EXPECT_TRUE(grid);
    EXPECT_TRUE(list);
    // The caller owns a screen made by name. This one is never shown, so the pointer frees it at
    // the end of the test.
    std::unique_ptr<ui::ViewController> made(
        ViewControllerManager::makeScreen(QStringLiteral("GroupSettingsViewController")));
    EXPECT_TRUE(qobject_cast<GroupSettingsViewController *>(made.get()));
}

class AttentionCellTest : public ::testing::Test {
protected:
    // The name is the same for every user, so a test that passes a remark can tell from the label
    // which of the two was shown.
    static std::shared_ptr<User> user(qint64 role, const QString &remark)
    {
        auto u = std::make_shared<User>();
        u->userRole = role;
        u->name = QStringLiteral("周雅琴");
        u->remarkName = remark;
        return u;
    }
    // Forces the layout at once, since these cells sit in no window that would do it for them.
    static AttentionCommonTableViewCell *laidOut(AttentionCommonTableViewCell *cell)
    {
        cell->setFrame(ui::Rect(0, 0, 375, 63));
        cell->layoutIfNeeded();
        return cell;
    }
};

TEST_F(AttentionCellTest, RoleTextNameAndButton)
{
    struct Case {
        qint64 role;
        QString text;
    };
    // Roles 7 and 100 have to give an empty text, not a fallback to one of the known roles. Each
    // role is checked through the static method and through a laid-out cell.
    for (const Case &c : {Case{0, QStringLiteral("老师")}, Case{2, QStringLiteral("学生")},
             Case{6, QStringLiteral("机构")}, Case{7, QString()}, Case{100, QString()}}) {
        EXPECT_EQ(AttentionCommonTableViewCell::getRoleStr(c.role), c.text) << c.role;
        AttentionCommonTableViewCell cell;
        cell.setUser(user(c.role, QString()));
        laidOut(&cell);
        EXPECT_EQ(cell.detail()->text(), c.text) << c.role;
        EXPECT_EQ(cell.name()->text(), QStringLiteral("周雅琴"));
    }
    AttentionCommonTableViewCell cell;
    cell.setUser(user(2, QStringLiteral("雅琴妈妈")));
    laidOut(&cell);
    // A remark takes the place of the name; with an empty remark, as in the loop above, the name
    // is shown.
    EXPECT_EQ(cell.name()->text(), QStringLiteral("雅琴妈妈"));

    // No block: the tap does nothing. With one: it gets the record shown last.
    cell.buttonClick();
    auto record = std::make_shared<MyAttentionAndFansModel>();
    record->user_name = QStringLiteral("林子航");
    record->user_role = 0;
    record->focus_type = 1;
    // The cell showed a user until now. Setting a record has to replace both labels and also what
    // the button hands over.
    cell.setModel(record);
    laidOut(&cell);
    EXPECT_EQ(cell.name()->text(), QStringLiteral("林子航"));
    EXPECT_EQ(cell.detail()->text(), QStringLiteral("老师"));
    AttentionCommonTableViewCell::Data tapped;
    cell.setAttentionBtnBlock(
        [&tapped](const AttentionCommonTableViewCell::Data &d) { tapped = d; });
    cell.buttonClick();
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<MyAttentionAndFansModel>>(tapped));
    // Compares pointers: the block must get the very record that was set, not a copy with equal
    // fields.
    EXPECT_EQ(std::get<std::shared_ptr<MyAttentionAndFansModel>>(tapped), record);
}

TEST_F(AttentionCellTest, Screenshots)
{
    ui::Window window;
    window.makeKeyAndVisible();
    // Room for two cells of 63 with a gap of 2 between them, 128 of the 130 points.
    auto *root = new ui::View(ui::Rect(0, 0, 375, 130));
    root->setBackgroundColor(ui::Color::whiteColor());
    auto *forUser = new AttentionCommonTableViewCell;
    forUser->setUser(user(0, QStringLiteral("周老师")));
    root->addSubview(forUser);
    forUser->setFrame(ui::Rect(0, 0, 375, 63));
    auto *forRecord = new AttentionCommonTableViewCell;
    auto record = std::make_shared<MyAttentionAndFansModel>();
    record->user_name = QStringLiteral("林子航");
    record->user_role = 2;
    forRecord->setModel(record);
    root->addSubview(forRecord);
    forRecord->setFrame(ui::Rect(0, 65, 375, 63));
    ui::test::layoutAll();
    forUser->layoutIfNeeded();
    forRecord->layoutIfNeeded();
    ASSERT_TRUE(ui::test::savePng(
        root, testsupport::screenshotPath(QStringLiteral("attention_cells.png"))));
    // The view was never added to the window, so the test has to delete it itself.
    delete root;
}

}  // namespace
