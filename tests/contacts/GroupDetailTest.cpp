// The group detail against the fake IM server: which sections a detail gives, the owner's and
// a member's wording, the receive-mode sheet, the expandable main teachers, renames, leaving and
// disbanding with their answers, and screenshots at three widths.
#include "contacts/GroupIMSession.h"
#include "contacts/GroupMembersNoticesFixture.h"

#include "contacts/ContactsSetup.h"
#include "contacts/CustomTableViewController.h"
#include "contacts/GroupAnnouncementViewController.h"
#include "contacts/GroupDetailViewController.h"
#include "contacts/IMActionSheet.h"
#include "contacts/IMActionSheetItem.h"
#include "contacts/IMAnnouncementCellMode.h"
#include "contacts/IMDefaultCell.h"
#include "contacts/IMDialog.h"
#include "contacts/IMGroupMembersCell.h"
#include "contacts/IMGroupTeachersCellMode.h"

#include "im/core/Group.h"
#include "im/core/GroupDetail.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using namespace groupscreens;

// Runs the group detail screen against the fixture's fake IM server and checks what it shows and
// what it sends. SetUp logs in as the owner; a screen test then edits the server's store, logs in
// again if it needs another user, pushes the screen and waits for its detail, and only then reads
// rows and sections. Actions go in through the screen's row handler, the exit button, the dialog
// or the sheet. Their effect is read from the rows, the toast, the navigation stack or the
// requests the server recorded.
class GroupDetailTest : public GroupScreenFixture {
protected:
    void SetUp() override
    {
        // Another suite of the binary may have left another screen behind.
        ui::Screen::setSize(ui::Size(375, 667));
        GroupScreenFixture::SetUp();
        // The hosts are taken from the running fake server, so the base SetUp has to go first, and
        // they must be in place before the service starts.
        DeployConfig::setOverridesForTesting(groupIMHosts(*server));
        ASSERT_TRUE(startGroupIMService(*server, groupscreens::kOwner, groupscreens::kOwnerRole));
    }
    void TearDown() override
    {
        // Logs out before the base fixture is torn down, so the service does not outlive the
        // server it talks to.
        ZQIMManager::shareInstance()->logout();
        GroupScreenFixture::TearDown();
        ui::Screen::setSize(ui::Size(375, 667));
    }
    // The group's course and its main teachers (members too), or no course at all.
    void setSource(const QString &course, int teachers)
    {
        for (int i = 0; i < teachers; ++i) {
            const qint64 number = 500 + i;
            addMember(number, QStringLiteral("老师%1").arg(i + 1));
            server->store().editGroup(kGroup)->member(number, kTeacherRole)->isMajor = true;
        }
        platformserver::IMGroup *group = server->store().editGroup(kGroup);
        group->course = course;
        group->courseArrange = course.isEmpty() ? QString() : QStringLiteral("每周六上午");
        server->store().touch();
    }
    GroupDetailViewController *openDetail()
    {
        auto *screen = new GroupDetailViewController;
        screen->initWithGroudId(kGroupText);
        // A function that returns a value cannot use ASSERT, so a failed load is only recorded
        // here and the screen is returned all the same.
        EXPECT_TRUE(show(screen));
        return screen;
    }
    // Pushes the screen and waits for its detail; a session that has just restarted may take
    // a while on a loaded machine.
    bool show(GroupDetailViewController *screen)
    {
        // open() gets a condition that is already met; the real wait is for groupDetail(), because
        // tests read the sections straight afterwards.
        return open(screen, [] { return true; })
            && waitLong([screen] { return screen->groupDetail() != nullptr; });
    }
    static QList<SectionModePtr> sections(GroupDetailViewController *screen)
    {
        return screen->customTableViewController()->sectionArray();
    }
    // A header without a label gives an empty string, so a missing caption shows up as a failed
    // comparison.
    static QString headerText(const SectionModePtr &section)
    {
        auto *label = ui::test::findByClass<ui::Label>(section->headerView());
        return label ? label->text() : QString();
    }
    // Null while no cell shows the row, or when its cell is of another type.
    static IMDefaultCell *cellOf(const IMDefaultCellModePtr &row)
    {
        return qobject_cast<IMDefaultCell *>(row->modeCell());
    }
    // Waits for the next appearance's detail (it replaces the object).
    bool refetched(GroupDetailViewController *screen)
    {
        // Compares objects, not contents, so an answer with the same data counts too. Call this
        // right after the step that triggers the fetch: a detail that has already arrived would be
        // taken for the old one and the wait would fail.
        const auto before = screen->groupDetail();
        return waitLong([&] { return screen->groupDetail() != before; });
    }
};

TEST_F(GroupDetailTest, SectionsFollowTheNoticeAndTheCourseSource)
{
    struct Case {
        const char *name;
        bool notice;
        QString course;
        int teachers;
        int sections;
        int sourceRows;
    };
    // There are five sections without a course and six with one. The source section has a row for
    // the course and one for its schedule, and a third only when there are main teachers, hence 2
    // or 3.
    const Case cases[] = {
        {"plain group", false, QString(), 0, 5, 0},
        {"notice and source", true, QStringLiteral("钢琴启蒙"), 3, 6, 3},
        {"source without teachers", false, QStringLiteral("美术提高"), 0, 6, 2},
    };
    for (const Case &c : cases) {
        // Each case starts from a group without notices, course or main teachers.
        while (!server->store().notices().empty())
            server->store().removeNotice(server->store().notices().front().id, kGroup);
        // The teachers added for the second case remain members of the group, so their flag has to
        // be cleared, or the third case would still have main teachers.
        for (platformserver::IMMember &m : server->store().editGroup(kGroup)->members)
            m.isMajor = false;
        if (c.notice)
            addNotice(QStringLiteral("周六照常上课"));
        setSource(c.course, c.teachers);
        GroupDetailViewController *screen = openDetail();
        const QList<SectionModePtr> all = sections(screen);
        ASSERT_EQ(all.size(), c.sections) << c.name;
        EXPECT_EQ(all[0]->getRowsCount(), c.notice ? 2 : 1) << c.name;
        // The value is empty when there is a notice, which then gets a second row of its own;
        // without one the row says 未设置.
        EXPECT_EQ(screen->groupAnnouncementMode()->value(),
            c.notice ? QString() : QStringLiteral("未设置"))
            << c.name;
        EXPECT_EQ(bool(screen->announcementMode()), c.notice) << c.name;
        EXPECT_EQ(headerText(all[3]), QStringLiteral("群名称")) << c.name;
        if (c.sourceRows) {
            EXPECT_EQ(headerText(all[4]), QStringLiteral("群来源")) << c.name;
            EXPECT_EQ(all[4]->getRowsCount(), c.sourceRows) << c.name;
            EXPECT_EQ(screen->groupSourceCourse()->value(), c.course) << c.name;
        }
        EXPECT_EQ(bool(screen->groupSourceMajor_teacher()), c.teachers > 0) << c.name;
        // The source section comes before the settings, so the settings are found with last() and
        // not by a fixed index.
        EXPECT_EQ(all.last()->getRows().first(), screen->groupSettingMode()) << c.name;
        // "课程" and "课程安排" open nothing.
        if (screen->groupSourceCourse()) {
            screen->userHitCellMode(screen->groupSourceCourse());
            screen->userHitCellMode(screen->groupSourceCourse_arrange());
            settle();
            EXPECT_EQ(nav->topViewController(), screen) << c.name;
        }
        nav->popViewController(false);
        settle();
    }
}

TEST_F(GroupDetailTest, MemberHeaderCountsEveryMemberAndTheStripShowsWhatFits)
{
    // Adds 119 members to the one the group starts with. The header counts all 120, while the
    // strip has places for six avatars at width 375.
    for (int i = 1; i < 120; ++i)
        addMember(1000 + i, QStringLiteral("成员%1").arg(i), false, 2);
    GroupDetailViewController *screen = openDetail();
    EXPECT_EQ(headerText(sections(screen)[2]), QStringLiteral("群成员 120人"));
    ASSERT_EQ(screen->groupMembersMode()->memberArray().size(), 120u);
    auto *strip = qobject_cast<IMGroupMembersCell *>(screen->groupMembersMode()->modeCell());
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->imageViewArray().size(), 6);
}

TEST_F(GroupDetailTest, OwnerDisbandsAndAnAdministratorLeaves)
{
    addMember(kAdmin, QStringLiteral("Amy"), true);
    struct Case {
        qint64 number;
        qint64 role;
        QString button;
        QString question;
    };
    // Being an administrator does not change the wording: that user is offered leaving, and
    // disbanding goes with the owner.
    const Case cases[] = {
        {groupscreens::kOwner, groupscreens::kOwnerRole, QStringLiteral("退出并解散群组"),
            QStringLiteral("是否要解散该群组？")},
        {kAdmin, kTeacherRole, QStringLiteral("退出群组"), QStringLiteral("是否要离开该群组？")},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(startGroupIMService(*server, c.number, c.role));
        GroupDetailViewController *screen = openDetail();
        ASSERT_TRUE(screen->exitBtn());
        EXPECT_EQ(screen->exitBtn()->title(), c.button);
        ASSERT_TRUE(ui::test::tap(screen->exitBtn()));
        settle();
        ASSERT_TRUE(screen->dialog());
        // The dialog splits its text into line labels, so the question is put together again
        // before it is compared.
        QString shown;
        for (ui::Label *line : screen->dialog()->lineLabels())
            shown += line->text();
        EXPECT_EQ(shown, c.question);
        screen->dialog()->cancelBtnAction();
        settle();
        EXPECT_EQ(nav->topViewController(), screen);
        nav->popViewController(false);
        settle();
    }
}

TEST_F(GroupDetailTest, LeavingAndDisbandingWaitForTheAnswer)
{
    addMember(kPlain, QStringLiteral("Bella"));
    struct Case {
        qint64 number;
        qint64 role;
        QString path;
        bool refused;
        QString toast;
    };
    // The order matters. For each user the refusal comes before the success, as one who has left
    // cannot leave again, and the member leaves before the owner disbands the group.
    const Case cases[] = {
        {kPlain, kTeacherRole, QStringLiteral("/tessel/quitGroup"), true,
            QStringLiteral("退出失败")},
        {kPlain, kTeacherRole, QStringLiteral("/tessel/quitGroup"), false, QString()},
        {groupscreens::kOwner, groupscreens::kOwnerRole, QStringLiteral("/tessel/dissolveGroup"),
            true, QStringLiteral("解散失败")},
        {groupscreens::kOwner, groupscreens::kOwnerRole, QStringLiteral("/tessel/dissolveGroup"),
            false, QString()},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(startGroupIMService(*server, c.number, c.role));
        GroupDetailViewController *screen = openDetail();
        // The screen may be deleted once it is popped. The QPointer then gives null, which differs
        // from the controller now on top, so the final wait does not depend on a dead pointer.
        QPointer<GroupDetailViewController> alive(screen);
        ASSERT_TRUE(screen->exitBtn());
        // A fault is used up by one request: the next case sends to the same path and expects
        // success.
        if (c.refused)
            server->scriptFault(
                c.path, testsupport::FakeIMFault::refuse(500, QStringLiteral("no")));
        ASSERT_TRUE(ui::test::tap(screen->exitBtn()));
        settle();
        ASSERT_TRUE(screen->dialog());
        screen->dialog()->comfireBtnAction();
        // Nothing moves before the answer.
        EXPECT_EQ(nav->topViewController(), screen);
        if (c.refused) {
            ASSERT_TRUE(waitLong([&] { return toastOn(screen->view()) == c.toast; }))
                << qPrintable(c.toast);
            EXPECT_EQ(nav->topViewController(), screen);
            nav->popViewController(false);
            settle();
        } else {
            ASSERT_TRUE(waitLong([&] { return nav->topViewController() != alive.data(); }));
        }
    }
    // The member left; the owner then disbanded the group.
    EXPECT_EQ(server->store().group(kGroup), nullptr);
}

TEST_F(GroupDetailTest, ReceiveModeChoicesByRole)
{
    using V = GroupDetailViewController;
    struct Case {
        qint64 role;
        qint64 status;
        qint64 marked;
        int choices;
    };
    // For role 2 the marked position equals the status. Role 6 has only three choices, so statuses
    // 1 and 2 both mark position 1, and status 3 marks position 2.
    const Case cases[] = {
        {2, 0, 0, 4},
        {2, 1, 1, 4},
        {2, 2, 2, 4},
        {2, 3, 3, 4},
        {6, 0, 0, 3},
        {6, 1, 1, 3},
        {6, 2, 1, 3},
        {6, 3, 2, 3},
    };
    for (const Case &c : cases) {
        const V::MsgStatusChoices choices = V::msgStatusChoices(c.role, c.status);
        EXPECT_EQ(choices.marked, c.marked) << c.role << " " << c.status;
        EXPECT_EQ(choices.titles.size(), c.choices);
        for (qint64 position = 0; position < c.choices; ++position) {
            // The marked position gives no mode, since nothing would change. Other positions give
            // the mode listed there, and its title must match the text offered. For role 6 and
            // status 2, position 1 gives nothing while 0 and 2 each give a mode.
            const std::optional<qint64> sent = V::modeForChoice(c.role, c.status, position);
            if (position == c.marked) {
                EXPECT_FALSE(sent) << c.role << " " << c.status << " " << position;
                continue;
            }
            ASSERT_TRUE(sent);
            EXPECT_EQ(*sent, choices.modes[size_t(position)]);
            EXPECT_EQ(V::msgStatusTitle(*sent), choices.titles[position]);
        }
    }
    EXPECT_EQ(V::msgStatusChoices(6, 0).titles,
        QStringList({QStringLiteral("接收所有消息并提醒"), QStringLiteral("接收所有消息并不提醒"),
            QStringLiteral("不接收此群消息")}));
    EXPECT_EQ(V::modeForChoice(2, 0, 1), 1);
    // Position 4 is one past the four choices, so it gives no mode either.
    EXPECT_FALSE(V::modeForChoice(2, 0, 4));
}

TEST_F(GroupDetailTest, ReceiveModeSheetSendsAChangeAndKeepsTheModeOnFailure)
{
    // Set in the store before the screen opens, so that the first detail already carries 3.
    server->store()
        .editGroup(kGroup)
        ->member(groupscreens::kOwner, groupscreens::kOwnerRole)
        ->msgStatus
        = 3;
    GroupDetailViewController *screen = openDetail();
    // Opens the sheet anew from the settings row for each choice. items.value() gives null for a
    // position past the end instead of asserting.
    auto choose = [&](int position) {
        screen->userHitCellMode(screen->groupSettingMode());
        settle();
        EXPECT_TRUE(screen->actionSheet());
        const QList<IMActionSheetItem *> items = screen->actionSheet()->selectItemArray();
        EXPECT_EQ(items.size(), 3);
        screen->actionSheet()->actionSheetHitItem(items.value(position));
        settle();
    };
    // The marked choice ("不接收此群消息", third) sends nothing.
    const int before = requestsTo(QStringLiteral("/tessel/setMsgStatus"));
    choose(2);
    // Lets time pass before counting, so that a request sent late would be noticed.
    ui::test::advance(1);
    settle();
    EXPECT_EQ(requestsTo(QStringLiteral("/tessel/setMsgStatus")), before);

    // The refusal leaves the mode at 3, so position 1 is still unmarked and the same choice can be
    // repeated below, this time sending 2.
    server->scriptFault(
        QStringLiteral("/tessel/setMsgStatus"), testsupport::FakeIMFault::refuse(500, "no"));
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/setMsgStatus"), [&] { choose(1); },
        [&] { return toastOn(screen->view()) == QStringLiteral("设置失败"); }));
    EXPECT_EQ(screen->groupDetail()->msg_status, 3);

    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/setMsgStatus"), [&] { choose(1); },
        [&] { return screen->groupDetail()->msg_status == 2; }));
    EXPECT_EQ(paramOf(server->requestsTo(QStringLiteral("/tessel/setMsgStatus")).back(),
                  QStringLiteral("msg_status")),
        QStringLiteral("2"));
}

TEST_F(GroupDetailTest, MainTeachersExpandInPlaceAndARebuildStartsCollapsed)
{
    setSource(QStringLiteral("钢琴启蒙"), 3);
    addNotice(QStringLiteral("本周六上午9点钢琴课照常进行，请家长准时送孩子到校。"));
    GroupDetailViewController *screen = openDetail();
    // Held for the whole test: while this pointer keeps the old row alive, a rebuilt row cannot
    // have the same address, which makes the ASSERT_NE further down reliable.
    const IMDefaultCellModePtr row = screen->groupSourceMajor_teacher();
    ASSERT_TRUE(row);
    const QString names = QStringLiteral("老师1 老师2 老师3 ");
    EXPECT_EQ(row->value(), names);
    EXPECT_EQ(row->arrowType(), IMDefaultCellMode::kArrowDown);
    const SectionModePtr source = sections(screen)[4];
    IMDefaultCell *cell = cellOf(row);
    ASSERT_TRUE(cell);
    // Expanding and collapsing work on data already loaded. The count is compared after both, to
    // show that the profile was not fetched again.
    const int fetches = requestsTo(QStringLiteral("/tessel/getGroupProfile2"));

    screen->userHitCellMode(row);
    settle();
    EXPECT_EQ(row->arrowType(), IMDefaultCellMode::kArrowUp);
    // The cards come as one extra row at the end of the section, taking it from 3 rows to 4. The
    // teacher row keeps its cell, and only its names are hidden while the cards are open.
    EXPECT_EQ(source->getRowsCount(), 4);
    ASSERT_TRUE(screen->groupSourceTeachers());
    EXPECT_EQ(source->getRows().last(), screen->groupSourceTeachers());
    EXPECT_EQ(screen->groupSourceTeachers()->teacherArray().size(), 3u);
    EXPECT_EQ(cellOf(row), cell);
    EXPECT_TRUE(cell->valueLable()->isHidden());
    // Scrolled down to the cards, as a user would.
    screen->customTableViewController()->setCurOffSetPoint(ui::Point(0, 330));
    settle();
    ASSERT_TRUE(ui::test::savePng(window.get(),
        testsupport::screenshotPath(QStringLiteral("group_detail_owner_expanded.png"))));
    // Scrolled until the strip's caption starts under the bar: it scrolls away with the strip.
    // Pinned under the bar it covered the strip's avatars, which showed as a squashed sliver.
    ui::TableView *table = screen->customTableViewController()->tableView();
    const int members = 2;
    const ui::Rect strip = table->rectForRowAtIndexPath(ui::IndexPath{members, 0});
    // Leaves the strip 20 points below the top of the visible part. A pinned caption taller than
    // that would reach past strip.top(), while one that scrolls along ends at or above it.
    screen->customTableViewController()->setCurOffSetPoint(ui::Point(0, strip.top() - 20));
    settle();
    ASSERT_TRUE(table->headerViewForSection(members));
    EXPECT_LE(table->headerViewForSection(members)->frame().bottom(), strip.top());
    screen->customTableViewController()->setCurOffSetPoint(ui::Point(0, 0));

    screen->userHitCellMode(row);
    settle();
    EXPECT_EQ(row->arrowType(), IMDefaultCellMode::kArrowDown);
    EXPECT_EQ(source->getRowsCount(), 3);
    EXPECT_EQ(cellOf(row), cell);
    EXPECT_FALSE(cell->valueLable()->isHidden());
    EXPECT_EQ(cell->valueLable()->text(), names);
    EXPECT_EQ(requestsTo(QStringLiteral("/tessel/getGroupProfile2")), fetches);
    ASSERT_TRUE(ui::test::savePng(window.get(),
        testsupport::screenshotPath(QStringLiteral("group_detail_owner_collapsed.png"))));

    // Expanded, then back from the notices: everything is built anew, collapsed, and the kept
    // teacher row comes back at the next expansion.
    screen->userHitCellMode(row);
    settle();
    const IMGroupTeachersCellModePtr kept = screen->groupSourceTeachers();
    screen->userHitCellMode(screen->groupAnnouncementMode());
    settle();
    ASSERT_NE(nav->topViewController(), screen);
    EXPECT_TRUE(qobject_cast<GroupAnnouncementViewController *>(nav->topViewController()));
    nav->popViewController(false);
    ASSERT_TRUE(refetched(screen));
    ASSERT_NE(screen->groupSourceMajor_teacher(), row);
    EXPECT_EQ(screen->groupSourceMajor_teacher()->arrowType(), IMDefaultCellMode::kArrowDown);
    EXPECT_EQ(sections(screen)[4]->getRowsCount(), 3);
    screen->userHitCellMode(screen->groupSourceMajor_teacher());
    settle();
    EXPECT_EQ(sections(screen)[4]->getRows().last(), kept);
}

TEST_F(GroupDetailTest, ARenameElsewhereRetitlesTheScreen)
{
    GroupDetailViewController *screen = openDetail();
    // Waits for the old title first, so that the second wait proves a change and not a first load
    // that already had the new name.
    ASSERT_TRUE(waitLong(
        [&] { return screen->titleLabel()->text() == QStringLiteral("钢琴启蒙班家长群"); }));
    // The rename goes through the manager and not the screen, which has to pick it up by itself
    // and update both its title and its group object.
    ZQIMManager::shareInstance()->changeGroupName(QStringLiteral("钢琴提高班"), kGroup);
    ASSERT_TRUE(
        waitLong([&] { return screen->titleLabel()->text() == QStringLiteral("钢琴提高班"); }));
    EXPECT_EQ(screen->group()->groupName, QStringLiteral("钢琴提高班"));
}

TEST_F(GroupDetailTest, TheGroupChatsSettingsButtonOpensTheDetailByName)
{
    ContactsSetup::install();
    // The screen is made from its class name alone. The group id travels in the options dictionary
    // and must have arrived in im_group_id before the screen is shown.
    ViewControllerManager::ScreenArguments arguments;
    arguments.options = sys::Dictionary::create({{ContactsSetup::kGroupIdOption, kGroupText}});
    auto *screen = qobject_cast<GroupDetailViewController *>(
        ViewControllerManager::makeScreen(QStringLiteral("GroupDetailViewController"), arguments));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->im_group_id(), kGroupText);
    ASSERT_TRUE(show(screen));
}

TEST_F(GroupDetailTest, ScreenshotsOfAMemberWithoutSourceAtThreeWidths)
{
    addMember(kPlain, QStringLiteral("Bella"));
    // With Bella and the member the group starts with, this makes eleven, more than the seven
    // places of the widest screen, so the strip is full at each width.
    for (int i = 0; i < 9; ++i)
        addMember(2000 + i, QStringLiteral("学生%1").arg(i), false, 2);
    ASSERT_TRUE(startGroupIMService(*server, kPlain, kTeacherRole));
    for (const double width : {320.0, 375.0, 414.0}) {
        ui::Screen::setSize(ui::Size(width, width == 414 ? 736 : width == 320 ? 568 : 667));
        // A new window for each width, made after the screen size is set, so that the layout
        // starts from that size.
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        GroupDetailViewController *screen = openDetail();
        EXPECT_EQ(screen->exitBtn()->title(), QStringLiteral("退出群组"));
        auto *strip = qobject_cast<IMGroupMembersCell *>(screen->groupMembersMode()->modeCell());
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->imageViewArray().size(), IMGroupMembersCell::calculationMemberCount());
        ASSERT_TRUE(ui::test::savePng(window.get(),
            testsupport::screenshotPath(
                QStringLiteral("group_detail_member_%1.png").arg(int(width)))));
    }
}

}  // namespace
