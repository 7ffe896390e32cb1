// Group notices against the fake IM server: pages of ten after the last id with one request at
// a time, the administrator's delete link and publish button, the empty state, the cell's
// footer, and the publish screen's limit, counter and single send.
#include "contacts/GroupMembersNoticesFixture.h"

#include "contacts/CustomTableViewController.h"
#include "contacts/GroupAnnouncementViewController.h"
#include "contacts/IMAnnouncementCell.h"
#include "contacts/IMAnnouncementCellMode.h"
#include "contacts/IMDialog.h"
#include "contacts/ReleaseAnnouncementViewController.h"
#include "contacts/SectionMode.h"

#include "im/core/GroupDetail.h"
#include "im/service/ZQIMManager.h"
#include "sys/Pasteboard.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using namespace groupscreens;

// Opens the notices list of one group on the fixture's stack and compares three things: what the
// screen shows, what its arrays hold, and which requests the fake server recorded. Without
// signInAs the viewer is the group's administrator; tests about plain members sign in as one
// first.
class GroupAnnouncementTest : public GroupScreenFixture {
protected:
    GroupAnnouncementViewController *openNotices(
        const std::function<bool(GroupAnnouncementViewController *)> &ready)
    {
        auto *screen = new GroupAnnouncementViewController(kGroupText);
        // The list comes by request after the screen appears, so each test says what it waits for,
        // be it a number of sections or the empty state.
        EXPECT_TRUE(open(screen, [&] { return ready(screen); }));
        return screen;
    }
    static int sections(GroupAnnouncementViewController *screen)
    {
        // Each notice is a table section of its own, so the number of sections is the number of
        // notices shown.
        return int(screen->customTableViewController()->sectionArray().size());
    }
    // Another screen comes and goes: the list appears again.
    void reappear()
    {
        // Each appearance empties the list and asks for the first page again. Only the animations
        // are finished here, so that request can still be on its way when this returns, which the
        // test of the dropped answer depends on.
        nav->pushViewController(new ui::ViewController(), false);
        ui::test::finishAnimations();
        nav->popViewController(false);
        ui::test::finishAnimations();
    }
    static QString lastIdOf(const testsupport::RecordedRequest &request)
    {
        return paramOf(request, QStringLiteral("last_id"));
    }
};

TEST_F(GroupAnnouncementTest, PagesOfTenAfterTheLastIdOneRequestAtATime)
{
    // One more than a page, so the first page is full and the second holds a single notice. The
    // newest comes first, which puts notice 1 alone on the second page.
    for (int i = 1; i <= 11; ++i)
        addNotice(QStringLiteral("第%1条公告").arg(i));
    addMember(kPlain, QStringLiteral("Bella"));
    // A plain member gets neither the publish button nor delete links, which the checks below and
    // the loop over the rows confirm.
    signInAs(kPlain, kTeacherRole);
    GroupAnnouncementViewController *screen
        = openNotices([](GroupAnnouncementViewController *s) { return sections(s) == 10; });
    EXPECT_TRUE(screen->ifCanLoadMore());
    EXPECT_FALSE(screen->isAdmin());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
    // Read before the next page is added, because last() then is another notice. This id is what
    // the second request must carry.
    const qint64 tenth = screen->announcementArray().last()->groupNotice()->noticeId;
    // The first page is asked for with 0, as there is no notice yet to go on from.
    EXPECT_EQ(lastIdOf(server->requestsTo(QStringLiteral("/tessel/getGroupNotice")).back()), "0");
    EXPECT_EQ(screen->customTableViewController()->sectionArray()[0]->headerHeight(), 15);
    ASSERT_TRUE(ui::test::savePng(
        window.get(), testsupport::screenshotPath(QStringLiteral("group_notices_member.png"))));

    // Two scrolls while the page is on its way send one request.
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/getGroupNotice"),
        [&] {
            // The first call starts the request; the second comes while it is still unanswered and
            // must be ignored, or the same page would be added twice.
            screen->userScrollBottom();
            screen->userScrollBottom();
        },
        [&] { return sections(screen) == 11; }));
    // One request for opening the screen and one for the two scrolls together.
    EXPECT_EQ(requestsTo(QStringLiteral("/tessel/getGroupNotice")), 2);
    EXPECT_EQ(lastIdOf(server->requestsTo(QStringLiteral("/tessel/getGroupNotice")).back()),
        QString::number(tenth));
    EXPECT_EQ(screen->announcementArray().last()->groupNotice()->content, "第1条公告");
    // Nothing follows the eleventh notice, so loading more is switched off, and the scroll below
    // leaves the count of requests at 2.
    EXPECT_FALSE(screen->ifCanLoadMore());
    for (const IMAnnouncementCellModePtr &row : screen->announcementArray())
        EXPECT_FALSE(row->ifCanDelete());
    screen->userScrollBottom();
    settle();
    EXPECT_EQ(requestsTo(QStringLiteral("/tessel/getGroupNotice")), 2);

    // A failed page adds nothing.
    server->scriptFault(QStringLiteral("/tessel/getGroupNotice"),
        testsupport::FakeIMFault::refuse(50001, "服务器说不行"));
    // Appearing again empties the eleven notices before it asks, so after the refusal the list
    // holds none: the old ones are not put back.
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/getGroupNotice"), [&] { reappear(); },
        [&] { return !toastOn(screen->view()).isEmpty(); }));
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("获取失败"));
    EXPECT_EQ(sections(screen), 0);
}

TEST_F(GroupAnnouncementTest, AnAnswerForAnEmptiedListIsDropped)
{
    // Three notices fit on one page, so a complete answer is always exactly three, and an answer
    // used twice would show as six.
    for (int i = 1; i <= 3; ++i)
        addNotice(QStringLiteral("公告%1").arg(i));
    GroupAnnouncementViewController *screen
        = openNotices([](GroupAnnouncementViewController *s) { return sections(s) == 3; });
    // Two appearances in a row: the first one's answer arrives while the second one's list
    // is showing (emptied); it is dropped, so the notices are not shown twice. A request of
    // the test's own, sent last, tells when both answers are in.
    reappear();
    reappear();
    // Both appearances have emptied the list and no answer has been handled yet; this is the state
    // the first, outdated answer will meet.
    EXPECT_EQ(sections(screen), 0);
    bool probed = false;
    ZQIMManager::shareInstance()->getGroupNotice(
        kGroup, 0, 1,
        [&probed](const sys::Error &, bool, const std::vector<std::shared_ptr<GroupNotice>> &,
            bool) { probed = true; },
        screen);
    // Waiting for three sections alone could end before the other answer came in. The probe was
    // sent after both requests, so its answer tells that theirs have arrived.
    ASSERT_TRUE(waitPaced([&] { return probed && sections(screen) == 3; }, kWaitMs));
    settle();
    // One request for opening, two for the appearances and one for the probe. Both appearances did
    // ask, so it is an answer that was dropped and not a request that was held back.
    EXPECT_EQ(requestsTo(QStringLiteral("/tessel/getGroupNotice")), 4);
    EXPECT_EQ(sections(screen), 3);
    // The array is checked along with the table, as doubled notices could sit in one and not in
    // the other.
    EXPECT_EQ(screen->announcementArray().size(), 3);
}

TEST_F(GroupAnnouncementTest, AdministratorDeletesWithConfirmationAndSeesFailures)
{
    addNotice(QStringLiteral("旧公告"));
    // Added last, so it is the newest and stands first in the list; its blank line is there for
    // the check of the split lines.
    addNotice(QStringLiteral("本周六上午9点钢琴课照常进行。\n\n请家长准时送孩子到校。"));
    GroupAnnouncementViewController *screen
        = openNotices([](GroupAnnouncementViewController *s) { return sections(s) == 2; });
    EXPECT_TRUE(screen->isAdmin());
    ASSERT_NE(screen->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem()->image().isNull());
    IMAnnouncementCellModePtr newest = screen->announcementArray().first();
    // Line breaks keep their lines, the empty one too.
    EXPECT_EQ(newest->contentArray(),
        QStringList({"本周六上午9点钢琴课照常进行。", "", "请家长准时送孩子到校。"}));
    EXPECT_EQ(newest->getCellHeight(), 110);
    auto *cell = qobject_cast<IMAnnouncementCell *>(newest->modeCell());
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->deleteL()->isHidden());
    EXPECT_EQ(cell->contentArray().size(), 3);
    ASSERT_TRUE(ui::test::savePng(
        window.get(), testsupport::screenshotPath(QStringLiteral("group_notices_admin.png"))));

    // Refused once: the toast on the window, the section kept.
    server->scriptFault(QStringLiteral("/tessel/removeGroupNotice"),
        testsupport::FakeIMFault::refuse(50001, "服务器说不行"));
    // The fault answers a single request, so the same deletion goes through when it is tried again
    // below.
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/removeGroupNotice"),
        [&] {
            // Hitting the delete label only opens the dialog; the request is sent when the dialog
            // is confirmed. The dialog is checked first because it is used on the next line.
            cell->userHitLable(cell->deleteL());
            ASSERT_TRUE(newest->dialog());
            newest->dialog()->comfireBtnAction();
        },
        [&] { return !toastOn(nullptr).isEmpty(); }));
    EXPECT_EQ(toastOn(nullptr), QStringLiteral("删除失败"));
    EXPECT_EQ(sections(screen), 2);
    // Lets the toast run out before the second try.
    ui::test::advance(3);

    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/removeGroupNotice"),
        [&] {
            // The section was kept, so the same cell and row still work, and the dialog can be
            // opened a second time.
            cell->userHitLable(cell->deleteL());
            newest->dialog()->comfireBtnAction();
        },
        [&] { return sections(screen) == 1; }));
    // The section left in the table must hold the very row object left in the array: a deletion
    // has to take the notice out of both.
    EXPECT_EQ(screen->customTableViewController()->sectionArray()[0]->getRows().first(),
        screen->announcementArray().last());
    // Deleting the only notice leaves an empty list, without the empty state until the next
    // appearance.
    IMAnnouncementCellModePtr last = screen->announcementArray().last();
    auto *lastCell = qobject_cast<IMAnnouncementCell *>(last->modeCell());
    ASSERT_NE(lastCell, nullptr);
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/removeGroupNotice"),
        [&] {
            lastCell->userHitLable(lastCell->deleteL());
            last->dialog()->comfireBtnAction();
        },
        [&] { return sections(screen) == 0; }));
    EXPECT_TRUE(screen->noHaveNoticeView()->isHidden());
    reappear();
    ASSERT_TRUE(waitPaced([&] { return !screen->noHaveNoticeView()->isHidden(); }, kWaitMs));
}

TEST_F(GroupAnnouncementTest, EmptyStatePublishButtonOnlyForAdministrators)
{
    addMember(kAdmin, QStringLiteral("陈老师"), true);
    addMember(kPlain, QStringLiteral("Bella"));
    struct Case {
        qint64 viewer;
        bool admin;
    };
    // The same empty group is seen by a plain member and then by an administrator, so the
    // differences checked below come from the viewer alone.
    for (const Case c : {Case{kPlain, false}, Case{kAdmin, true}}) {
        signInAs(c.viewer, kTeacherRole);
        GroupAnnouncementViewController *screen
            = openNotices([](GroupAnnouncementViewController *s) {
                  // The condition is asked repeatedly while the screen builds up, so the tip is
                  // tested for null before anything else; its text is read further down.
                  return s->noNoticeTip() && !s->noHaveNoticeView()->isHidden();
              });
        EXPECT_EQ(screen->noNoticeTip()->text(), QStringLiteral("还没发布任何群公告"));
        EXPECT_EQ(screen->releaseBtn()->isHidden(), !c.admin);
        EXPECT_EQ(screen->navigationItem()->rightBarButtonItem() != nullptr, c.admin);
        // The list is hidden while the empty state shows, so the two do not lie over each other.
        EXPECT_TRUE(screen->customTableViewController()->view()->isHidden());
        if (c.admin) {
            ASSERT_TRUE(ui::test::savePng(window.get(),
                testsupport::screenshotPath(QStringLiteral("group_notices_empty_admin.png"))));
            // The button opens the publish screen in a navigation controller of its own.
            screen->hitReleaseBtn();
            settle();
            auto *presented
                = qobject_cast<ui::NavigationController *>(screen->presentedViewController());
            ASSERT_NE(presented, nullptr);
            EXPECT_NE(
                qobject_cast<ReleaseAnnouncementViewController *>(presented->topViewController()),
                nullptr);
            // The publish screen is taken down before the list is popped, so that the list does
            // not leave the stack while it still presents another screen.
            screen->dismissViewController(false);
            settle();
        }
        // Removes this viewer's list, so the next one opens on the same stack as the first did.
        nav->popViewController(false);
        settle();
    }
}

TEST_F(GroupAnnouncementTest, FooterIsLaidOutFromTheRightEdge)
{
    const double w = ui::Screen::size().width();
    struct Case {
        QString date;
        QString author;
        bool canDelete;
    };
    // The cases leave out each part of the footer in turn, and the last has an author name far too
    // long for the line, to test the left margin.
    const Case cases[] = {
        {"2026-09-01 10:00:00", "林晓", true},
        {"", "林晓", true},
        {"", "林晓", false},
        {"2026-09-01 10:00:00", "", false},
        {"2026-09-01 10:00:00", QString(60, QChar(0x6797)), true},
    };
    for (const Case &c : cases) {
        auto notice = std::make_shared<GroupNotice>();
        notice->content = QStringLiteral("公告");
        notice->create_date = c.date;
        notice->creator = c.author;
        auto row = std::make_shared<IMAnnouncementCellMode>();
        row->setGroupNotice(notice);
        row->setIfCanDelete(c.canDelete);
        // The cell is built and filled directly, without a table, so its labels can be measured at
        // once.
        IMAnnouncementCell cell(ui::TableViewCell::Style::Default, row->getCellIdentifier());
        cell.setMyCellMode(row);
        // The footer line starts 30 above the bottom of the cell, whatever number of text lines
        // stands above it.
        const double y = row->getCellHeight() - 30;
        // `right` is the edge the next visible label must end at, and it moves left past each one.
        // On a screen 320 wide the delete label ends at 305; if it is 40 wide, the date ends at
        // 265; if the date is 120 wide it starts at 145, and the author ends at 130.
        double right = w - 15;
        EXPECT_EQ(cell.deleteL()->isHidden(), !c.canDelete);
        if (c.canDelete) {
            EXPECT_DOUBLE_EQ(cell.deleteL()->frame().right(), right);
            EXPECT_EQ(cell.deleteL()->frame().y(), y);
            // No gap is taken off here: the date ends exactly where the delete label begins. A
            // hidden label leaves the edge where it was, so the next one moves into its place.
            right = cell.deleteL()->frame().x();
        }
        EXPECT_EQ(cell.releaseTimeLable()->isHidden(), c.date.isEmpty());
        if (!c.date.isEmpty()) {
            EXPECT_DOUBLE_EQ(cell.releaseTimeLable()->frame().right(), right);
            // Between the date and the author there is a gap of 15.
            right = cell.releaseTimeLable()->frame().x() - 15;
        }
        EXPECT_EQ(cell.authorNameLable()->isHidden(), c.author.isEmpty());
        if (!c.author.isEmpty()) {
            EXPECT_DOUBLE_EQ(cell.authorNameLable()->frame().right(), right);
            // A long name keeps its right edge and is cut to the space left, so it does not run
            // past the left margin of 15.
            EXPECT_GE(cell.authorNameLable()->frame().x(), 15);
        }
    }
    // A row made plainly has no delete link.
    IMAnnouncementCellMode plain;
    // A notice without content gives no lines at all, not one empty line.
    plain.setGroupNotice(std::make_shared<GroupNotice>());
    EXPECT_FALSE(plain.ifCanDelete());
    EXPECT_TRUE(plain.contentArray().isEmpty());
}

TEST_F(GroupAnnouncementTest, PublishLimitCounterAndOneSend)
{
    // The empty state shows that the first load is over, so it cannot mix with the reload that
    // follows publishing.
    GroupAnnouncementViewController *list = openNotices(
        [](GroupAnnouncementViewController *s) { return !s->noHaveNoticeView()->isHidden(); });
    list->creatAnnouncement();
    settle();
    auto *presented = qobject_cast<ui::NavigationController *>(list->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto *publish
        = qobject_cast<ReleaseAnnouncementViewController *>(presented->topViewController());
    ASSERT_NE(publish, nullptr);
    ui::TextView *text = publish->textView();
    EXPECT_EQ(publish->tipLable()->text(), QStringLiteral("剩余250字"));

    // Empty text is refused on the spot.
    publish->releaseAnnouncement();
    EXPECT_EQ(toastOn(text), QStringLiteral("请输入公告内容"));
    EXPECT_EQ(requestsTo(QStringLiteral("/tessel/createGroupNotice")), 0);

    // A paste of 300 keeps 250; at the limit typing is refused, deleting works, and a
    // replacement no longer than its range still goes through.
    text->becomeFirstResponder();
    // 50 more than the limit, so the paste has to be cut: the first 250 stay and the counter
    // stands at 0.
    sys::Pasteboard::setString(QString(300, QLatin1Char('a')));
    text->paste();
    EXPECT_EQ(text->text().size(), 250);
    EXPECT_EQ(publish->tipLable()->text(), QStringLiteral("剩余0字"));
    // insertText gives false when the text view turns the input down; the unchanged length
    // confirms that nothing got in.
    EXPECT_FALSE(text->insertText(QStringLiteral("b")));
    EXPECT_EQ(text->text().size(), 250);
    EXPECT_TRUE(text->deleteBackward());
    EXPECT_EQ(publish->tipLable()->text(), QStringLiteral("剩余1字"));
    // The cut never splits a surrogate pair: one unit left, an emoji does not fit.
    sys::Pasteboard::setString(QStringLiteral("😀😀"));
    // Each emoji takes two UTF-16 units and only one is free. Cutting to one unit would leave half
    // a character, so nothing is pasted and the length stays 249.
    text->paste();
    EXPECT_EQ(text->text().size(), 249);
    // This character is a single unit, so it takes the last place and brings the text back to 250.
    EXPECT_TRUE(text->insertText(QStringLiteral("末")));
    EXPECT_EQ(text->text().size(), 250);
    // 250 - 300 would be -50; the counter stops at 0.
    EXPECT_EQ(ReleaseAnnouncementViewController::remainText(300), QStringLiteral("剩余0字"));
    ASSERT_TRUE(ui::test::savePng(
        window.get(), testsupport::screenshotPath(QStringLiteral("group_notice_publish_250.png"))));

    // A failed publish may be tried again; two quick taps then send one notice.
    server->scriptFault(QStringLiteral("/tessel/createGroupNotice"),
        testsupport::FakeIMFault::refuse(50001, "服务器说不行"));
    // The publish flag coming back on shows that the refusal has been handled and that another try
    // is allowed.
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/createGroupNotice"), [&] { publish->releaseAnnouncement(); },
        [&] { return publish->ifCanRrelease(); }));
    EXPECT_EQ(toastOn(text), QStringLiteral("公告发布失败"));
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/tessel/createGroupNotice"),
        [&] {
            // The first call switches publishing off until its answer comes, so the second one
            // sends nothing.
            publish->releaseAnnouncement();
            publish->releaseAnnouncement();
        },
        [&] { return list->announcementArray().size() == 1; }));
    // The refused request and the one that went through; a second tap that got through would make
    // it 3.
    EXPECT_EQ(requestsTo(QStringLiteral("/tessel/createGroupNotice")), 2);
    // Success closes the publish screen, and the list below shows the new notice without being
    // opened again.
    EXPECT_EQ(list->presentedViewController(), nullptr);
    // The whole text arrives, all 250 units, with the character typed last.
    EXPECT_EQ(list->announcementArray().first()->groupNotice()->content.size(), 250);
}

}  // namespace

TEST_F(GroupAnnouncementTest, TheOpenedPublishScreenTakesTypingAtOnce)
{
    // Editing begun while the screen was still off screen showed as begun but took no typing.
    GroupAnnouncementViewController *list = openNotices(
        [](GroupAnnouncementViewController *s) { return !s->noHaveNoticeView()->isHidden(); });
    list->creatAnnouncement();
    settle();
    auto *presented = qobject_cast<ui::NavigationController *>(list->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto *publish
        = qobject_cast<ReleaseAnnouncementViewController *>(presented->topViewController());
    ASSERT_NE(publish, nullptr);
    // Nothing in the test gives the text view the focus; the screen must have taken it by itself
    // when it opened.
    EXPECT_TRUE(publish->textView()->isFirstResponder());
    // The text goes in through the test driver's typing and not through insertText on the view, so
    // it arrives only if the view really takes keyboard input; being first responder alone would
    // not show that.
    ui::test::activate();
    ui::test::typeText(QStringLiteral("明天停课"));
    settle();
    EXPECT_EQ(publish->textView()->text(), QStringLiteral("明天停课"));
    // Four characters were typed: 250 - 4 = 246.
    EXPECT_EQ(publish->tipLable()->text(), QStringLiteral("剩余246字"));
}
