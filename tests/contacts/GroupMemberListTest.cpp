// The member list against the fake IM server: who may act on whom, the grouped and the flat
// layout with paging, the row actions with their failures and the server's refusals, and the
// sliding rows with screenshots.
#include "contacts/GroupMembersNoticesFixture.h"

#include "contacts/GroupMemberListViewController.h"
#include "contacts/IMDialog.h"
#include "contacts/IMGroupUserCell.h"
#include "contacts/IMGroupUserCellMode.h"
#include "contacts/IMSingleSelectDialog.h"

#include "im/core/GroupDetail.h"

#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QFileInfo>

namespace {

using namespace groupscreens;

// Checks the member list at three depths: menu and grouping rules on rows built by hand, the whole
// screen loading pages from the fake server, and cells sliding under swipes. The screen tests fill
// the server's group, open the list as the wanted viewer, then judge an action by its toast, the
// requests counted and the list that comes back. A successful change makes the screen fetch its
// list again, so rows are looked up anew by number. This helper makes the hand-built records, one
// number serving as both user_number and user_id.
std::shared_ptr<GroupDetailMember> memberListRecord(
    qint64 number, const QString &name, bool major = false, bool admin = false)
{
    auto m = std::make_shared<GroupDetailMember>();
    m->user_number = number;
    m->user_id = number;
    m->user_role = kTeacherRole;
    m->user_name = name;
    m->is_major = major;
    m->is_admin = admin;
    return m;
}

QStringList memberListNames(const QList<IMGroupUserCellModePtr> &rows)
{
    QStringList names;
    for (const IMGroupUserCellModePtr &row : rows)
        names << row->GroupDetailMember()->user_name;
    return names;
}

class GroupMemberListTest : public GroupScreenFixture {
protected:
    // Opens the list and waits for its first page.
    GroupMemberListViewController *openList()
    {
        auto *screen = new GroupMemberListViewController(kGroupText);
        // EXPECT rather than ASSERT, because a function that returns a value cannot leave through
        // ASSERT. After a failure here the test goes on with a screen that has no rows.
        EXPECT_TRUE(open(screen, [screen] { return !screen->groupUserArray().isEmpty(); }));
        return screen;
    }
    // Compares the number alone, not the role. Null means the member is not among the loaded rows,
    // which the removal test checks for; callers that use the result directly need the member to
    // be loaded.
    static IMGroupUserCellModePtr rowOf(GroupMemberListViewController *screen, qint64 number)
    {
        for (const IMGroupUserCellModePtr &row : screen->groupUserArray())
            if (row->GroupDetailMember()->user_number == number)
                return row;
        return nullptr;
    }
    // Waits for the list to come back from page 1 after a change.
    bool reloaded(GroupMemberListViewController *screen, const QString &path,
        const std::function<void()> &action)
    {
        // Counted before the action, so the wait ends only after a further page request. The rows
        // loaded earlier would otherwise meet the condition at once.
        const int pages = requestsTo(QStringLiteral("/tessel/getGroupMembers"));
        return afterRequests(path, action, [&] {
            return requestsTo(QStringLiteral("/tessel/getGroupMembers")) > pages
                && !screen->groupUserArray().isEmpty();
        });
    }
};

// Builds rows without a screen and checks the menu for each pairing: type 1 has width 0, type 2 is
// 75 wide and type 3 is 150. An owner gets 3 on the others, an administrator gets 2 on ordinary
// members only, and the viewer's own row stays at 1.
TEST_F(GroupMemberListTest, MenuTypeByViewerAndMember)
{
    enum Viewer { Owner, Admin, Member };
    enum Kind { OwnerRow, AdminRow, Ordinary };
    struct Case {
        Viewer viewer;
        Kind member;
        bool self;
        int type;
        double width;
    };
    const Case cases[] = {
        {Owner, OwnerRow, true, 1, 0},
        {Owner, AdminRow, false, 3, 150},
        {Owner, Ordinary, false, 3, 150},
        {Admin, OwnerRow, false, 1, 0},
        {Admin, AdminRow, false, 1, 0},
        {Admin, AdminRow, true, 1, 0},
        {Admin, Ordinary, false, 2, 75},
        {Member, OwnerRow, false, 1, 0},
        {Member, AdminRow, false, 1, 0},
        {Member, Ordinary, false, 1, 0},
        {Member, Ordinary, true, 1, 0},
    };
    for (const Case &c : cases) {
        const qint64 viewer = 50;
        signInAs(viewer, kTeacherRole);
        // An own row carries the viewer's number 50, another one 60. The owner's record has both
        // flags set, is_major and is_admin.
        IMGroupUserCellMode row(memberListRecord(c.self ? viewer : 60, QStringLiteral("某人"),
            c.member == OwnerRow, c.member != Ordinary));
        // The viewer's standing is nested in the same way: an owner sets both flags, an
        // administrator only the second.
        row.setOperaterIsMajor(c.viewer == Owner);
        row.setOperaterIsAdmin(c.viewer != Member);
        EXPECT_EQ(row.getMenuType(), c.type) << c.viewer << " " << c.member << " " << c.self;
        EXPECT_EQ(row.menuWidth(), c.width);
    }
    // The same number in another role is somebody else.
    signInAs(60, 2);
    IMGroupUserCellMode other(memberListRecord(60, QStringLiteral("某人")));
    // Identity is number and role together: the record has kTeacherRole, the viewer role 2.
    // Matched by number alone, this would be the viewer's own row, with type 1.
    EXPECT_EQ(other.getMenuType(), 3);
}

// Feeds the grouping directly, without a screen. The number beside a name is its standing: 0
// ordinary, 1 owner, 2 administrator.
TEST_F(GroupMemberListTest, GroupedBucketsStarLettersAndCatchAll)
{
    QList<IMGroupUserCellModePtr> rows;
    const std::pair<QString, int> members[] = {
        {"王芳", 0},
        {"Zed", 2},
        {"Alice", 0},
        {"🌸", 0},
        {"林晓", 1},
        {"b", 0},
        {"123", 0},
        {"安然", 0},
        {"", 0},
        {"陈静", 2},
        {"bob", 0},
        {"Ann", 0},
    };
    qint64 n = 1;
    for (const auto &[name, standing] : members)
        rows << std::make_shared<IMGroupUserCellMode>(
            memberListRecord(n++, name, standing == 1, standing == 2));
    // 安然 comes between Alice and Ann under A, as it does in the table. Zed and 陈静 leave their
    // letters for the star and stand behind 林晓, although Zed arrived before the owner. The three
    // names under "#" come out in the reverse of their arrival.
    const auto buckets = GroupMemberListViewController::groupedBuckets(rows);
    QStringList layout;
    // A bucket is written as its title, a colon and its names joined by commas. The empty name
    // therefore shows as nothing before the first comma in "#:,123,🌸".
    for (const auto &bucket : buckets)
        layout << bucket.title + QLatin1Char(':') + memberListNames(bucket.rows).join(',');
    // Owner first among the starred; a single letter under itself; empty letters dropped;
    // names without a Latin initial (emoji only, empty, digits) kept under "#", last; arrival
    // order among equal initials.
    EXPECT_EQ(layout,
        QStringList({"☆:林晓,Zed,陈静", "A:Alice,安然,Ann", "B:b,bob", "W:王芳", "#:,123,🌸"}));
}

// With the owner there are five members, fewer than the 100 that a page holds, so the first answer
// completes the group and it can be split by letter.
TEST_F(GroupMemberListTest, WholeGroupOnOnePageIsGroupedWithIndex)
{
    addMember(kAdmin, QStringLiteral("陈老师"), true);
    addMember(kPlain, QStringLiteral("Bella"));
    addMember(402, QStringLiteral("😀"));
    addMember(403, QStringLiteral("王芳"));
    GroupMemberListViewController *screen = openList();
    EXPECT_TRUE(screen->ifGroup());
    EXPECT_FALSE(screen->hasMore());
    // pageIndex is the page to ask for next: 2 once page 1 has been taken.
    EXPECT_EQ(screen->pageIndex(), 2);
    // The owner and 陈老师 share the star, so no letter section is made for either.
    EXPECT_EQ(screen->sectionTitleArray(), QStringList({"☆", "B", "W", "#"}));
    CustomTableViewController *table = screen->customTableViewController();
    ASSERT_EQ(table->sectionArray().size(), 4);
    // The star section has no header strip; the letter sections have one 33 high.
    EXPECT_EQ(table->sectionArray()[0]->headerHeight(), 0);
    EXPECT_EQ(table->sectionArray()[1]->headerHeight(), 33);
    EXPECT_EQ(table->sectionTitles(), screen->sectionTitleArray());
    // The owner's and an administrator's tag; the owner viewing sees every other row's menu.
    auto *ownerCell = qobject_cast<IMGroupUserCell *>(rowOf(screen, kOwner)->modeCell());
    ASSERT_NE(ownerCell, nullptr);
    EXPECT_EQ(ownerCell->userRoleL()->text(), QStringLiteral("群主"));
    EXPECT_EQ(ownerCell->userRoleL()->isHidden(), false);
    auto *adminCell = qobject_cast<IMGroupUserCell *>(rowOf(screen, kAdmin)->modeCell());
    ASSERT_NE(adminCell, nullptr);
    EXPECT_EQ(adminCell->userRoleL()->text(), QStringLiteral("管理员"));
    EXPECT_EQ(rowOf(screen, kAdmin)->getMenuType(), 3);
    EXPECT_EQ(rowOf(screen, kOwner)->getMenuType(), 1);

    const QString path = testsupport::screenshotPath(QStringLiteral("group_members_grouped.png"));
    ASSERT_TRUE(ui::test::savePng(window.get(), path));
    EXPECT_GT(QFileInfo(path).size(), 0);
}

// Grouping depends on the first load: a list that did not fit on one page then stays flat, even
// when a later reload would fit.
TEST_F(GroupMemberListTest, MoreThanOnePageIsFlatForGood)
{
    // The 149 numbers from 1000 to 1148 and the owner make 150 members: a full page of 100 and a
    // second one of 50.
    for (qint64 n = 1000; n < 1149; ++n)
        addMember(n, QStringLiteral("学员%1").arg(n));
    auto *screen = new GroupMemberListViewController(kGroupText);
    auto *root = new ui::ViewController();
    auto *navigation = new ui::NavigationController(root);
    navigation->installAsRootOf(window.get());
    // Pushed by hand rather than through openList, which waits for the rows and would miss the
    // loading overlay.
    navigation->pushViewController(screen, false);
    settle();
    // The overlay covers the screen while the page loads.
    if (screen->groupUserArray().isEmpty()) {
        // Looked at only while there are no rows, since a quick answer may already have ended the
        // loading.
        EXPECT_EQ(toastOn(screen->view()), QStringLiteral("正在获取群组详情..."));
    }
    ASSERT_TRUE(waitPaced([&] { return screen->groupUserArray().size() == 100; }, kWaitMs));
    EXPECT_FALSE(screen->ifGroup());
    EXPECT_TRUE(screen->hasMore());
    EXPECT_TRUE(screen->sectionTitleArray().isEmpty());
    EXPECT_EQ(screen->customTableViewController()->sectionArray().size(), 1);
    const QString path = testsupport::screenshotPath(QStringLiteral("group_members_flat.png"));
    ASSERT_TRUE(ui::test::savePng(window.get(), path));

    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/getGroupMembers"), [&] { screen->userScrollBottom(); },
        [&] { return screen->groupUserArray().size() == 150; }));
    EXPECT_FALSE(screen->hasMore());
    EXPECT_EQ(screen->pageIndex(), 3);
    EXPECT_EQ(screen->customTableViewController()->sectionArray().front()->getRowsCount(), 150);
    // With hasMore false, reaching the bottom again must send nothing, so this count has to stay
    // as it is.
    const int pages = requestsTo(QStringLiteral("/tessel/getGroupMembers"));
    screen->userScrollBottom();
    settle();
    EXPECT_EQ(requestsTo(QStringLiteral("/tessel/getGroupMembers")), pages);

    // Down to one page: the reload after a removal stays flat.
    std::erase_if(server->store().editGroup(kGroup)->members,
        [](const testsupport::FakeIMMember &m) { return m.number >= 1000 && m.number < 1080; });
    // Members 1000 to 1079 were taken out of the store behind the screen's back. Its own list
    // still has 150 rows, so 1100 can be found, and removing that one through the screen starts
    // the reload that notices the rest.
    ASSERT_TRUE(reloaded(screen, QStringLiteral("/group/removeMember"), [&] {
        screen->removeGroupUser(rowOf(screen, 1100));
        ASSERT_TRUE(screen->dialog());
        screen->dialog()->comfireBtnAction();
    }));
    // 150 - 80 - 1 = 69, which would fit on one page.
    EXPECT_EQ(screen->groupUserArray().size(), 69);
    EXPECT_FALSE(screen->ifGroup());
    EXPECT_TRUE(screen->sectionTitleArray().isEmpty());
}

// The steps run in a fixed order and lean on each other: the cancel check counts the refused
// removal, and the hand-over at the end expects 402 to be gone.
TEST_F(GroupMemberListTest, OwnerActionsReloadAndFailuresToast)
{
    addMember(kAdmin, QStringLiteral("陈老师"), true);
    addMember(kPlain, QStringLiteral("Bella"));
    addMember(402, QStringLiteral("王芳"));
    GroupMemberListViewController *screen = openList();
    ASSERT_TRUE(screen->isMajor());

    // Each change refused once by the server: its toast, the list kept, no reload.
    struct Failure {
        QString path;
        std::function<void()> act;
        QString toast;
    };
    // The actions look up their rows when they run, not when this list is built.
    const QList<Failure> failures = {
        {"/group/removeMember",
            [&] {
                screen->removeGroupUser(rowOf(screen, kPlain));
                screen->dialog()->comfireBtnAction();
            },
            "移除失败"},
        {"/group/setAdmin",
            [&] {
                rowOf(screen, kPlain)->moreAction();
                rowOf(screen, kPlain)->dialog()->comfireBtnAction();
            },
            "设置失败"},
        {"/tessel/transferGroup", [&] { screen->tranferGroupUser(rowOf(screen, kPlain)); },
            "移交失败"},
    };
    for (const Failure &f : failures) {
        server->scriptFault(f.path, testsupport::FakeIMFault::refuse(50001, "服务器说不行"));
        const int pages = requestsTo(QStringLiteral("/tessel/getGroupMembers"));
        ASSERT_TRUE(afterRequests(f.path, f.act, [&] {
            return !toastOn(screen->view()).isEmpty();
        })) << f.path.toStdString();
        EXPECT_EQ(toastOn(screen->view()), f.toast);
        EXPECT_EQ(screen->groupUserArray().size(), 4);
        EXPECT_EQ(requestsTo(QStringLiteral("/tessel/getGroupMembers")), pages);
        // Virtual time moves on until the toast is gone. Left up, it would satisfy the next
        // round's wait before that round's own answer came.
        ui::test::advance(3);
    }

    // Cancel asks nothing; a confirmed removal reloads from page 1 without the member.
    screen->removeGroupUser(rowOf(screen, 402));
    screen->dialog()->cancelBtnAction();
    settle();
    // The single request is the refused one from the loop above; the cancelled dialog added none.
    EXPECT_EQ(requestsTo(QStringLiteral("/group/removeMember")), 1);
    ASSERT_TRUE(reloaded(screen, QStringLiteral("/group/removeMember"), [&] {
        screen->removeGroupUser(rowOf(screen, 402));
        screen->dialog()->comfireBtnAction();
    }));
    EXPECT_EQ(rowOf(screen, 402), nullptr);

    // "更多": the first entry is chosen at once; it makes, then unmakes, an administrator.
    ASSERT_TRUE(reloaded(screen, QStringLiteral("/group/setAdmin"), [&] {
        rowOf(screen, kPlain)->moreAction();
        IMSingleSelectDialog *box = rowOf(screen, kPlain)->dialog();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->selectItemArray().at(0)->contenrtLabel()->text(), "设置该成员为管理员");
        box->comfireBtnAction();
    }));
    EXPECT_TRUE(server->store().group(kGroup)->member(kPlain, 0)->isAdmin);
    EXPECT_TRUE(rowOf(screen, kPlain)->GroupDetailMember()->is_admin);
    ASSERT_TRUE(reloaded(screen, QStringLiteral("/group/setAdmin"), [&] {
        rowOf(screen, kPlain)->moreAction();
        IMSingleSelectDialog *box = rowOf(screen, kPlain)->dialog();
        // The entry's text follows the reloaded row, whose is_admin is now true.
        EXPECT_EQ(box->selectItemArray().at(0)->contenrtLabel()->text(), "取消该成员为管理员");
        box->comfireBtnAction();
    }));
    EXPECT_FALSE(server->store().group(kGroup)->member(kPlain, 0)->isAdmin);

    // Hand-over through the second entry: afterwards no row opens for the former owner.
    ASSERT_TRUE(reloaded(screen, QStringLiteral("/tessel/transferGroup"), [&] {
        rowOf(screen, kPlain)->moreAction();
        IMSingleSelectDialog *box = rowOf(screen, kPlain)->dialog();
        // The first entry is preselected, so the second has to be hit before confirming; otherwise
        // the box would change the administrator flag instead.
        box->userHitItem(box->selectItemArray().at(1));
        box->comfireBtnAction();
    }));
    EXPECT_EQ(server->store().group(kGroup)->ownerNumber, kPlain);
    EXPECT_FALSE(screen->isMajor());
    // The rows left are the new owner, an administrator and the viewer, who is now an ordinary
    // member. The menu table above gives type 1 for each of them.
    for (const IMGroupUserCellModePtr &row : screen->groupUserArray())
        EXPECT_EQ(row->getMenuType(), 1) << row->GroupDetailMember()->user_name.toStdString();
}

// Nothing is scripted to fail here: the refusals come from the fake server's own rules for the
// signed-in administrator, and the screen has to show them like other failures.
TEST_F(GroupMemberListTest, ServerRefusesWhatTheViewerMayNotDo)
{
    addMember(kAdmin, QStringLiteral("陈老师"), true);
    addMember(kAdmin2, QStringLiteral("周老师"), true);
    addMember(kPlain, QStringLiteral("Bella"));
    // Signed in before the list opens, so that the pages are asked for as the administrator.
    signInAs(kAdmin, kTeacherRole);
    GroupMemberListViewController *screen = openList();
    EXPECT_TRUE(screen->isAdmin());
    EXPECT_FALSE(screen->isMajor());
    EXPECT_EQ(rowOf(screen, kPlain)->getMenuType(), 2);
    EXPECT_EQ(rowOf(screen, kAdmin2)->getMenuType(), 1);

    // Calls the menus never offer an administrator, sent anyway: the server says no.
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/transferGroup"),
        [&] { screen->tranferGroupUser(rowOf(screen, kPlain)); },
        [&] { return !toastOn(screen->view()).isEmpty(); }));
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("移交失败"));
    // The first toast has to go before the second is waited for, since the wait accepts any text.
    ui::test::advance(3);
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/group/removeMember"),
        [&] {
            screen->removeGroupUser(rowOf(screen, kAdmin2));
            screen->dialog()->comfireBtnAction();
        },
        [&] { return !toastOn(screen->view()).isEmpty(); }));
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("移除失败"));
    // The toasts show only what the screen made of the answers; the store shows that owner and
    // member are unchanged.
    EXPECT_EQ(server->store().group(kGroup)->ownerNumber, kOwner);
    EXPECT_TRUE(server->store().group(kGroup)->member(kAdmin2, 0));
}

// Swipes the same ordinary member's row as two different viewers. Whether it is open is kept in
// the row model, which outlasts a redraw; the cell shows it by the x of its cellView.
TEST_F(GroupMemberListTest, RowsSlideOpenByTheirMenuAndStayOpen)
{
    addMember(kAdmin, QStringLiteral("陈老师"), true);
    addMember(kPlain, QStringLiteral("Bella"));
    struct Case {
        qint64 viewer;
        qint64 viewerRole;
        double open;
        const char *shot;
    };
    // The offset is the menu's width to the left: an administrator has type 2 on Bella, giving
    // -75, and the owner type 3, giving -150.
    const Case cases[] = {
        {kAdmin, kTeacherRole, -75, "group_members_row_open_75.png"},
        {kOwner, kOwnerRole, -150, "group_members_row_open_150.png"},
    };
    for (const Case &c : cases) {
        signInAs(c.viewer, c.viewerRole);
        // A new screen for each viewer, so its rows start closed and have the menus of that
        // viewer.
        GroupMemberListViewController *screen = openList();
        IMGroupUserCellModePtr row = rowOf(screen, kPlain);
        auto *cell = qobject_cast<IMGroupUserCell *>(row->modeCell());
        ASSERT_NE(cell, nullptr);
        cell->handleSwipeDirection(ui::SwipeGesture::kLeft);
        // Lets the slide finish before the frame is read.
        settle();
        EXPECT_TRUE(row->ifShowMenu());
        EXPECT_EQ(cell->cellView()->frame().x(), c.open);
        ASSERT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath(c.shot)));
        // Drawn again (as after scrolling out and back), it is still open.
        screen->customTableViewController()->tableView()->reloadData();
        settle();
        // Asked for again because the redraw may have given the row another cell; the earlier
        // pointer is not used after it.
        auto *again = qobject_cast<IMGroupUserCell *>(row->modeCell());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->cellView()->frame().x(), c.open);
        again->handleSwipeDirection(ui::SwipeGesture::kRight);
        settle();
        EXPECT_FALSE(row->ifShowMenu());
        EXPECT_EQ(again->cellView()->frame().x(), 0);
        // The viewer's own row never opens.
        IMGroupUserCellModePtr own = rowOf(screen, c.viewer);
        // The check is passed over when the row has no cell of this type.
        if (auto *ownCell = qobject_cast<IMGroupUserCell *>(own->modeCell())) {
            ownCell->handleSwipeDirection(ui::SwipeGesture::kLeft);
            settle();
            EXPECT_FALSE(own->ifShowMenu());
            EXPECT_EQ(ownCell->cellView()->frame().x(), 0);
        }
        // Takes this viewer's list off the stack, so the next round does not open its own on top
        // of it.
        nav->popViewController(false);
        settle();
    }
}

}  // namespace
