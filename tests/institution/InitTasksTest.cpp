// The initial tasks: sections and rows from the server's data, the introduction's limit, what
// one save sends (and a logo that fails to upload), the invite row's two layouts and the
// invitation form's checks.
#include "api/ModelManager.h"
#include "framework/CusAlertView.h"
#include "framework/ZQObjectButton.h"
#include "framework/ZQObjectTextView.h"
#include "institution/InitTaskEditTextCell.h"
#include "institution/InitTaskInviteCell.h"
#include "institution/InitTaskInviteView.h"
#include "institution/InitTaskSectionView.h"
#include "institution/InitTaskTableViewHelper.h"
#include "institution/InitTaskViewController.h"
#include "institution/InstitutionSetup.h"
#include "institution/InstitutionTestSupport.h"
#include "kit/ZQBGButton.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNavigationController.h"
#include "sys/Json.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QFile>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;

const QString kGetPath = QStringLiteral("/app/index/initTask/get.do");
const QString kSavePath = QStringLiteral("/app/index/initTask/save.do");
const QString kInvitePath = QStringLiteral("/app/index/teacher/invite.do");
const QString kUploadPath = QStringLiteral("/fupload.do");

// Texts but no logo, and two teachers with the invitation still open. The invitation section
// therefore has three rows, with the invite row last at index 2.
const QByteArray kOpenTasks = R"({"jianJie": "小班教学", "biaoQian": "钢琴",
    "teachers": [{"name": "王老师", "mobile": "13900000001", "status": true, "imgUrl": ""},
                 {"name": "李老师", "mobile": "13900000002", "status": false, "imgUrl": ""}],
    "inviteTeacher": false})";

class InitTasksTest : public InstitutionFixture {
protected:
    // The default answers all accept. A test that needs a refusal routes the same path again, and
    // the later answer holds.
    void SetUp() override
    {
        InstitutionFixture::SetUp();
        server.routeReply("POST", kGetPath, testsupport::Reply::json(okAnswer(kOpenTasks)));
        server.routeReply("POST", kSavePath, testsupport::Reply::json(okAnswer("{}")));
        server.routeReply("POST", kInvitePath, testsupport::Reply::json(okAnswer("{}")));
    }
    void TearDown() override
    {
        // Alerts sit on a shared stack that outlives the test. They are dismissed without
        // animation so that none is still fading when the window goes.
        for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
            alert->dismissWithAnimation(false);
        // The model manager is shared as well, and the white-list setting of one test would
        // otherwise shape the invite row of the next.
        ModelManager::defaultManager().setTeacherCourseInfoModel(nullptr);
        InstitutionFixture::TearDown();
    }
    InitTaskViewController *open()
    {
        // `screen` is a weak pointer. It turns null once the screen is gone, for example after a
        // save that leaves it.
        screen = new InitTaskViewController;
        nav = new ZQNavigationController(
            new PlaceholderViewController(QStringLiteral("TestPanelViewController")));
        nav->installAsRootOf(window.get());
        // Counted first because a test may open the screen more than once, and an earlier request
        // would end the wait at once.
        const int before = server.requestCount(kGetPath);
        nav->pushViewController(screen, false);
        EXPECT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kGetPath) > before; }));
        // The request's arrival isn't enough: the tests read the helper's data, which is null
        // until the answer has been taken in.
        EXPECT_TRUE(testsupport::waitUntil([&] { return helper()->serverData() != nullptr; }));
        settle();
        return screen;
    }
    // The last request of that path (others, such as a reload, may have come after it).
    testsupport::RecordedRequest lastRequestTo(const QString &path) const
    {
        // Goes backwards from the newest request, so the first match is the latest one of that
        // path.
        for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it) {
            if (it->path == path)
                return *it;
        }
        // Reports the path and hands back an empty request. The caller goes on, and its field
        // checks fail in turn instead of reading past the list.
        ADD_FAILURE() << qPrintable(path);
        return {};
    }
    InitTaskTableViewHelper *helper() const { return screen->tableViewHelper(); }
    ui::TableView *table() const { return screen->tableView(); }
    QString headerState(int section) const
    {
        // An unchecked cast, which holds as long as the helper makes its section headers of this
        // type.
        auto *header = static_cast<InitTaskSectionView *>(
            helper()->viewForHeaderInSection(table(), section));
        // Copied before the header may be deleted below.
        const QString text = header->statusLbl()->text();
        // Asked directly, not by the table: a freshly made header has no owner but this test.
        if (!header->superview())
            delete header;
        return text;
    }
    // The toast on the last window, where the alert stands while it is open.
    static QString windowToast() { return toastOn(ui::Application::shared().windows().last()); }
    InitTaskInviteView *openInviteForm()
    {
        // Opens the form through the screen's own method, so the invite row needn't be scrolled
        // into view first.
        screen->popInviteTeacherByType(InitTaskInviteCell::InviteTag);
        settle();
        CusAlertView *alert = screen->inviteAlertView();
        EXPECT_TRUE(alert);
        // The alert fades in on the real clock.
        EXPECT_TRUE(testsupport::waitUntil(
            [alert] { return !alert || alert->backgroundView()->presentationAlpha() >= 1; }));
        // Null when there is no alert or when its content is another view, so callers assert the
        // result before they use it.
        return alert ? qobject_cast<InitTaskInviteView *>(alert->contentView()) : nullptr;
    }

    QPointer<InitTaskViewController> screen;
    ui::NavigationController *nav = nullptr;
};

TEST_F(InitTasksTest, SectionsFollowTheServersData)
{
    // The states stand for the sections in order: logo, introduction, tags, teachers. In the
    // second case the introduction is empty and the tags are a number, and both count as done
    // because the keys are there; two teachers and the invite row make 3 rows. In the third,
    // inviteTeacher is true, so the section is done and has no rows even though a teacher is
    // listed. With no data at all the invite row still stands alone.
    const struct {
        const char *data;
        int teacherRows;
        const char *states;  // per section: 1 done, 0 open
    } cases[] = {
        {"{}", 1, "0000"},
        {R"({"teachers": [{"name": "王老师"}, {"name": "李老师"}], "inviteTeacher": false,
            "jianJie": "", "biaoQian": 3})",
            3, "0110"},
        {R"({"logo": {"url": "x"}, "teachers": [{"name": "王老师"}], "inviteTeacher": true})", 0,
            "1001"},
    };
    open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), QStringLiteral("初始任务"));
    for (const auto &c : cases) {
        // The data goes straight to the helper, so a case needs neither a request nor a wait.
        helper()->setInfo(sys::Json::parse(QByteArray(c.data)));
        EXPECT_EQ(table()->numberOfSections(), 4);
        EXPECT_EQ(table()->numberOfRowsInSection(3), c.teacherRows) << c.data;
        for (int section = 0; section < 4; ++section) {
            const bool done = c.states[section] == '1';
            EXPECT_EQ(
                headerState(section), done ? QStringLiteral("已完成") : QStringLiteral("待完成"))
                << c.data << " section " << section;
        }
    }
    // From here on the data is set for the two pictures, one with open tasks and one with done
    // ones; no state is compared any more.
    helper()->setInfo(sys::Json::parse(kOpenTasks));
    settle();
    screenshot(QStringLiteral("institution_init_tasks_open"));
    helper()->setInfo(sys::Json::parse(R"({"logo": {"url": ""}, "jianJie": "小班教学",
        "biaoQian": "钢琴", "teachers": [], "inviteTeacher": true})"));
    settle();
    screenshot(QStringLiteral("institution_init_tasks_done"));
}

TEST_F(InitTasksTest, TheIntroductionIsCutAtFiftyWithTheTipAndTagsAreNot)
{
    open();
    ASSERT_TRUE(screen);
    // Sections 1 and 2 use the same cell class, so the same steps run on both and the limit is
    // what tells them apart.
    for (int section : {1, 2}) {
        auto *cell = qobject_cast<InitTaskEditTextCell *>(
            table()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, section)));
        ASSERT_TRUE(cell);
        ZQObjectTextView *text = cell->textView();
        // The server's text is taken out first, so the count starts at zero and the sixty
        // characters typed are all there is.
        text->setText(QString());
        ASSERT_TRUE(text->becomeFirstResponder());
        ui::test::typeText(QString(60, QChar(u'好')));
        settle();
        const QString key = section == 1 ? QStringLiteral("jianJie") : QStringLiteral("biaoQian");
        if (section == 1) {
            // Of the 60 characters typed the first 50 stay and the other 10 are dropped, with the
            // tip on the window.
            EXPECT_EQ(text->text().size(), 50);
            EXPECT_EQ(windowToast(), QStringLiteral("最多输入50个字符"));
            EXPECT_EQ(helper()->introCell(), cell);
        } else {
            EXPECT_EQ(text->text().size(), 60) << "tags have no limit";
            EXPECT_EQ(helper()->tagsCell(), cell);
        }
        // An edit is kept under the same key the server uses, and already cut: 50 characters for
        // the introduction, 60 for the tags. The save later reads it from there.
        EXPECT_EQ(helper()->localData()->value(key).toString(), text->text());
        EXPECT_GT(helper()->heightForRowAtIndexPath(table(), ui::IndexPath::forRow(0, section)), 50)
            << "the row grows with its text";
        // The keyboard is put away before the next round gives the focus to the other section's
        // cell.
        screen->hiddenKeyboard();
    }
}

TEST_F(InitTasksTest, ASaveWithoutEditsSendsTheServersTextsAndLeaves)
{
    open();
    ASSERT_TRUE(screen);
    screen->saveEditInfo();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kSavePath) == 1; }));
    const testsupport::RecordedRequest saved = lastRequestTo(kSavePath);
    // No picture was picked, so 0 goes out in place of a storage id.
    EXPECT_EQ(saved.formField(QStringLiteral("logoStorageId")), QStringLiteral("0"));
    // Nothing was edited, so the texts are those of kOpenTasks. Were they left empty, a save
    // without edits would wipe what the server has.
    EXPECT_EQ(saved.formField(QStringLiteral("jianJie")), QStringLiteral("小班教学"));
    EXPECT_EQ(saved.formField(QStringLiteral("biaoQian")), QStringLiteral("钢琴"));
    EXPECT_EQ(server.requestCount(kUploadPath), 0);
    // One controller left means the screen has been popped and the placeholder is on top again.
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(InitTasksTest, AFailedLogoUploadSavesTheTextsKeepsTheLogoAndStays)
{
    // The upload service answers with "status" and "message", unlike the "code" and "msg" of the
    // other paths.
    server.routeReply("POST", kUploadPath,
        testsupport::Reply::json(R"({"status": 500, "message": "存储服务不可用"})"));
    open();
    ASSERT_TRUE(screen);
    QImage picked(300, 300, QImage::Format_RGB32);
    picked.fill(QColor(255, 145, 0));
    // Stands for the user's pick. The picture is stored as a local file at half its size, 300 by
    // 300 down to 150 by 150, and the upload takes that file.
    screen->imagePickerControllerDidFinishPickingImage(ui::Image(picked, 1));
    // Copied now, because the checks after the successful upload still need the path once the file
    // is gone.
    const QString path = helper()->localImgPath();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QImage(path).size(), QSize(150, 150));

    screen->saveEditInfo();
    // The save goes out although the upload failed, with 0 for the logo, so the texts aren't lost
    // along with it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kSavePath) == 1; }));
    EXPECT_EQ(
        lastRequestTo(kSavePath).formField(QStringLiteral("logoStorageId")), QStringLiteral("0"));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(screen->view()) == InitTaskViewController::kLogoFailedText; }));
    EXPECT_EQ(nav->topViewController(), screen.data()) << "no success after a lost logo";
    // The helper still points to the same file, which is what lets the second save upload it
    // without a new pick.
    EXPECT_EQ(helper()->localImgPath(), path);
    EXPECT_TRUE(QFile::exists(path)) << "kept for another try";

    // Another try stores it: the bare file name goes up, the file goes away.
    server.routeReply("POST", kUploadPath,
        testsupport::Reply::json(
            R"({"status": 200, "data": {"storageId": "0123456789abcdef01234567"}})"));
    // Nothing but the upload's answer has changed, so this save repeats the upload first and then
    // sends the storage id it was given.
    screen->saveEditInfo();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kSavePath) == 2; }));
    EXPECT_EQ(lastRequestTo(kSavePath).formField(QStringLiteral("logoStorageId")),
        QStringLiteral("0123456789abcdef01234567"));
    const testsupport::RecordedRequest upload = lastRequestTo(kUploadPath);
    const testsupport::MultipartPart *part = upload.part(QStringLiteral("attachment"));
    // Fatal, since the part is dereferenced right after.
    ASSERT_TRUE(part);
    EXPECT_EQ(part->fileName, QFileInfo(path).fileName());
    EXPECT_FALSE(part->fileName.contains(QLatin1Char('/')));
    // Once stored, the local copy has served its purpose and is removed; a failed upload leaves it
    // in place, as seen above.
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(InitTasksTest, TheInviteRowHasOneOrTwoButtonsByTheWhiteList)
{
    for (bool listed : {false, true}) {
        // The setting is in place before the screen opens, so the row is laid out by it from the
        // start.
        auto settings = std::make_shared<TeacherCourseInfoModel>();
        settings->isInWhiteList = listed;
        ModelManager::defaultManager().setTeacherCourseInfoModel(settings);
        open();
        ASSERT_TRUE(screen);
        // Row 2 of section 3 comes after the two teachers of kOpenTasks. It is scrolled into view
        // so that the table has a cell to hand out for it.
        table()->scrollToRowAtIndexPath(
            ui::IndexPath::forRow(2, 3), ui::TableView::ScrollPosition::Bottom, false);
        settle();
        auto *cell = qobject_cast<InitTaskInviteCell *>(
            table()->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 3)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->quickInviteButton() != nullptr, listed);
        EXPECT_EQ(cell->inviteButton()->titleLabel()->text(), QStringLiteral("邀请老师"));
        // The tags tell the two buttons apart: 1 for the plain invitation and 0 for the quick one.
        EXPECT_EQ(cell->inviteButton()->tag(), 1);
        // Both layouts are derived from the cell's width. At 375, two buttons are 167.5 wide and
        // start at 10 and 197.5, which leaves 10 at each outer edge and 20 between them. A single
        // button is 187.5 wide and starts at 93.75, so it stands in the middle.
        const double width = cell->contentView()->bounds().width();
        if (listed) {
            EXPECT_EQ(cell->quickInviteButton()->frame(), ui::Rect(10, 10, width / 2 - 20, 30));
            EXPECT_EQ(
                cell->inviteButton()->frame(), ui::Rect(width / 2 + 10, 10, width / 2 - 20, 30));
            EXPECT_EQ(cell->quickInviteButton()->tag(), 0);
        } else {
            EXPECT_EQ(cell->inviteButton()->frame(), ui::Rect(width / 4, 10, width / 2, 36));
        }
        screenshot(listed ? QStringLiteral("institution_init_tasks_invite_white_list")
                          : QStringLiteral("institution_init_tasks_invite"));
        // The first round's screen is taken off the window before open() installs a new stack for
        // the second.
        window->setRootViewController(nullptr);
        settle();
    }
}

TEST_F(InitTasksTest, AnInvitationNeedsANameAndAPhoneThenGoesOutWithCode86)
{
    open();
    ASSERT_TRUE(screen);
    InitTaskInviteView *form = openInviteForm();
    ASSERT_TRUE(form);
    // The name has the focus from the start, so typing can begin without a tap.
    EXPECT_TRUE(form->teacherNameField()->isFirstResponder());
    EXPECT_EQ(form->teacherTelphone()->keyboardType(), ui::KeyboardType::PhonePad);
    screenshot(QStringLiteral("institution_init_tasks_invite_alert"));
    // Each case leaves out one of the two entries and expects the tip for that one. The tips
    // differ, so the second wait can't end on the toast of the first.
    const struct {
        const char *name;
        const char *phone;
        const char *toast;
    } refused[] = {{"", "13900000003", "请输入老师真实姓名"}, {"赵老师", "", "请输入老师的手机号"}};
    for (const auto &c : refused) {
        form->teacherNameField()->setText(QString::fromUtf8(c.name));
        form->teacherTelphone()->setText(QString::fromUtf8(c.phone));
        ASSERT_TRUE(ui::test::tap(form->inviteButton()));
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return windowToast() == QString::fromUtf8(c.toast); }));
        // The check happens before sending: a form with a gap costs no request.
        EXPECT_EQ(server.requestCount(kInvitePath), 0);
    }
    form->teacherNameField()->setText(QStringLiteral("赵老师"));
    form->teacherTelphone()->setText(QStringLiteral("13900000003"));
    // Taken before the tap, so the rise below can come only from the reload that follows the
    // invitation.
    const int gets = server.requestCount(kGetPath);
    ASSERT_TRUE(ui::test::tap(form->inviteButton()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kInvitePath) == 1; }));
    const testsupport::RecordedRequest invite = lastRequestTo(kInvitePath);
    EXPECT_EQ(invite.formField(QStringLiteral("name")), QStringLiteral("赵老师"));
    EXPECT_EQ(invite.formField(QStringLiteral("mobile")), QStringLiteral("13900000003"));
    // The test enters no country code; the screen adds 86 on its own.
    EXPECT_EQ(invite.formField(QStringLiteral("countryCode")), QStringLiteral("86"));
    // Looked for on the screen's view, whereas the form's own tips appear on the window of the
    // open alert.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(screen->view()) == QStringLiteral("邀请老师成功"); }));
    // The tasks are fetched again so that the list can show what the invitation changed.
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kGetPath) > gets; }));
    settle();
    EXPECT_FALSE(screen->inviteAlertView()) << "the alert is gone";
}

TEST_F(InitTasksTest, ARefusedInvitationKeepsTheFormOpen)
{
    // Replaces the accepting answer of SetUp for this test.
    server.routeReply(
        "POST", kInvitePath, testsupport::Reply::json(R"({"code": 400, "msg": "该老师已邀请"})"));
    open();
    ASSERT_TRUE(screen);
    InitTaskInviteView *form = openInviteForm();
    ASSERT_TRUE(form);
    // The first teacher of kOpenTasks. The refusal still comes from the routed answer, as the
    // request would be refused for another name too.
    form->teacherNameField()->setText(QStringLiteral("王老师"));
    form->teacherTelphone()->setText(QStringLiteral("13900000001"));
    ASSERT_TRUE(ui::test::tap(form->inviteButton()));
    // The server's message is shown on the alert's window, since the alert is still the topmost
    // thing to look at.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return windowToast() == QStringLiteral("该老师已邀请"); }));
    // The form stays with its entries, so the user can correct them and send again.
    EXPECT_TRUE(screen->inviteAlertView());
}

}  // namespace

namespace {

TEST_F(InitTasksTest, TheTestPanelIsItsOnlyEntry)
{
    InstitutionSetup::install();
    const QList<ViewControllerManager::TestPanelScreen> rows
        = ViewControllerManager::testPanelScreens();
    // Found by class name, the same string makeScreen gets below, so the row in the panel and the
    // screen made from it are checked together.
    const auto row = std::find_if(rows.begin(), rows.end(),
        [](const auto &r) { return r.className == QLatin1String("InitTaskViewController"); });
    // Fatal, because the end iterator must not be dereferenced in the next check.
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->title, QStringLiteral("初始任务"));
    // Nothing pushes this screen, so no controller takes it over and the test deletes it through
    // the smart pointer.
    std::unique_ptr<ui::ViewController> made(
        ViewControllerManager::makeScreen(QStringLiteral("InitTaskViewController")));
    EXPECT_TRUE(qobject_cast<InitTaskViewController *>(made.get()));
}

}  // namespace
