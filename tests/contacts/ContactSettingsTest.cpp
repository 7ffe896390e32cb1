// The contact settings page (its rows by type and card, the home pages, the call, the card's
// refresh and its failure, the blacklist switch against the IM service), the remark screen
// (enabling, the length cut with and without composition, the leave prompt, saving) and the
// report form, with screenshots.
#include "contacts/ContactSettingsFixture.h"

#include "contacts/ContactorReportViewController.h"
#include "contacts/ContactsRemarksViewController.h"
#include "contacts/ContactsSettingsViewController.h"

#include "api/ContactItem.h"
#include "api/ZQDeployEnv.h"
#include "chat/core/ZQChatInfo.h"
#include "contacts/ContactListSearchHelper.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Switch.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QApplication>
#include <QInputMethodEvent>

namespace {

using namespace contactsettings;
using Fault = platformserver::IMFault;

// The in-app web page as the home-page rows open it, without the browser engine: only the title
// and address matter here, and a page loading on past its test disturbs later ones.
class QuietWebPage final : public WebPageViewController {
protected:
    // The three overrides name BaseViewController directly, so WebPageViewController's own version
    // of each step is passed over while the plain screen behaviour still runs. The class declares
    // no Q_OBJECT, so tests must cast to WebPageViewController and not to this type.
    void viewDidLoad() override { BaseViewController::viewDidLoad(); }
    void viewWillDisappear(bool animated) override
    {
        BaseViewController::viewWillDisappear(animated);
    }
    void viewDidLayoutSubviews() override { BaseViewController::viewDidLayoutSubviews(); }
};

// Drives the settings page through its real entry point and through taps, and looks at the result
// in the page, in the IM store and in the request paths the fixture records. Pages pushed by
// openSettings live in the base fixture's `nav`.
class ContactSettingsTest : public ContactSettingsFixture {
protected:
    void SetUp() override
    {
        ContactSettingsFixture::SetUp();
        // Screens are made by name through a static factory table, so the replacement also covers
        // pages the app code opens itself. It is not tied to this fixture object, which is why
        // TearDown has to register the real page again.
        ViewControllerManager::setScreenFactory(QStringLiteral("WebPageViewController"),
            [](const ViewControllerManager::ScreenArguments &) { return new QuietWebPage; });
    }
    void TearDown() override
    {
        // The keyboard language is static state as well: a test that switches to Chinese would
        // otherwise hand it on to the next one.
        ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("en-US"));
        ContactSettingsFixture::TearDown();
        ViewControllerManager::setScreenFactory(QStringLiteral("WebPageViewController"),
            [](const ViewControllerManager::ScreenArguments &) {
                return new WebPageViewController;
            });
    }

    // Opens the page as a chat's settings button does and waits for the card's refresh.
    ContactsSettingsViewController *openSettings(qint64 number, qint64 role)
    {
        // An empty root below the settings page gives the navigation something to return to, as a
        // chat screen would.
        auto *root = new ui::ViewController;
        auto *navigation = new ui::NavigationController(root);
        navigation->installAsRootOf(window.get());
        nav = navigation;
        settle();
        ViewControllerManager::defaultManager()->showContactSettings(chatWith(number, role), nav);
        // The manager returns nothing here, so the page is picked up from the top of the stack;
        // the cast gives null if some other screen, or none, was pushed.
        auto *page = qobject_cast<ContactsSettingsViewController *>(nav->topViewController());
        EXPECT_NE(page, nullptr);
        // ASSERT macros need a void function, so the helper reports the failure with EXPECT and
        // returns null; callers must check the result before using it.
        if (!page)
            return nullptr;
        // The refresh flag alone cannot tell a finished refresh from one that has not begun, so
        // the wait also asks that the page is loaded and has appeared. A failed refresh ends the
        // wait too.
        EXPECT_TRUE(until([page] {
            return page->isViewLoaded() && page->isAppearFirst() && !page->item()->isRefreshing();
        }));
        settle();
        return page;
    }
    // Each title has a section of its own holding a single row, so the section number is the
    // position in titles().
    static ui::TableViewCell *rowCell(ContactsSettingsViewController *page, int section)
    {
        return page->tableView()->cellForRowAtIndexPath(ui::IndexPath{section, 0});
    }
    // What a section means depends on the row set: section 2 is the call for a teacher but the
    // blacklist for a student without an order. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    void tapRow(ContactsSettingsViewController *page, int section)
    {
        ASSERT_NE(rowCell(page, section), nullptr);
        ui::test::tap(rowCell(page, section));
        settle();
    }
    // Flips the blacklist switch as a finger does.
    void flip(ContactsSettingsViewController *page)
    {
        // Switching on brings up a confirmation that the caller must answer with tapAlertButton;
        // switching off sends its request at once.
        ui::test::tap(page->switchBtn());
        settle();
    }
    // The page and its loads end while the servers it talks to still run.
    void closeWebPage()
    {
        // The popped controller is handed back to the caller, so it is deleted here. The steps of
        // virtual time afterwards let its remaining work run out before TearDown stops the
        // servers.
        if (ui::ViewController *web = nav->popViewController(false))
            delete web;
        passTime(1);
    }
    // Reads the IM store, not the switch, so it tells whether a blacklist change was really
    // recorded. The role is fixed at 2, so it answers for students only; an unknown user counts as
    // no relation.
    bool relationStored(qint64 number) const
    {
        const auto user = ContactListHelper::imManager()->getUser(number, 2);
        return user && user->relation != 0;
    }
};

// Checks the row rule first as a pure function, then on a live page. Type 0 has the call row with
// or without an order, type 2 only with one, and the other types tried do not have it.
TEST_F(ContactSettingsTest, RowSetByTypeAndOrder)
{
    struct Case {
        qint64 type;
        bool hasOrder;
        QStringList rows;
    };
    const QString home = QStringLiteral("Ta的主页");
    const QString remark = QStringLiteral("设置备注");
    const QString call = QStringLiteral("打电话");
    const QString black = QStringLiteral("加入黑名单");
    for (const Case &c :
        {Case{0, false, {home, remark, call, black}}, Case{0, true, {home, remark, call, black}},
            Case{2, false, {home, remark, black}}, Case{2, true, {home, remark, call, black}},
            Case{7, true, {home, remark, black}}, Case{1001, false, {home, remark, black}}}) {
        EXPECT_EQ(ContactsSettingsViewController::rowTitles(c.type, c.hasOrder), c.rows)
            << c.type << " " << c.hasOrder;
    }

    // A student's call row comes with the card's order flag, after the refresh.
    auto *page = new ContactsSettingsViewController(chatWith(kStudentOrder, 2));
    // Loaded outside any navigation stack, the page has no refreshed card yet, so a student who
    // does have an order still gets three rows here and four after openSettings below.
    page->loadViewIfNeeded();
    EXPECT_EQ(page->titles(), (QStringList{home, remark, black}));
    // Never shown, no row took the blacklist switch: it goes with the page.
    const QPointer<ui::Switch> unshown(page->switchBtn());
    // The pointer must be set before the page is deleted; otherwise the null check after the
    // delete would also pass for a switch that never existed.
    ASSERT_TRUE(unshown);
    EXPECT_FALSE(unshown->superview());
    delete page;
    EXPECT_TRUE(unshown.isNull());
    page = openSettings(kStudentOrder, 2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titles(), (QStringList{home, remark, call, black}));
    EXPECT_EQ(page->tableView()->numberOfSections(), 4);
}

TEST_F(ContactSettingsTest, TeacherPageOpensHomePageAndCalls)
{
    // The teacher's home page is one of the local server's own, never the internet.
    const QString homePage = platform->baseUrl() + QStringLiteral("/web/notice/rules");
    platformserver::InstitutionData seed
        = platform->store().of(platformserver::Store::kSeedInstitution);
    const sys::DictionaryPtr teacher
        = seed.recordWhere(QStringLiteral("contacts"), QStringLiteral("userNumber"), kTeacher);
    ASSERT_TRUE(teacher);
    // The edit is made on a copy and written back under the record's own id. It has to be stored
    // before openSettings, because the page takes the home page from the card it fetches on
    // opening.
    const sys::DictionaryPtr changed = teacher->mutableCopy();
    changed->set(QStringLiteral("homePage"), homePage);
    ASSERT_TRUE(seed.saveRecord(QStringLiteral("contacts"), changed->value("id").toInt(), changed));

    ContactsSettingsViewController *page = openSettings(kTeacher, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("王雅琴"));
    EXPECT_EQ(page->titles().size(), 4);
    EXPECT_FALSE(page->switchBtn()->isOn());
    EXPECT_EQ(page->item()->mobile(), QStringLiteral("13911110001"));
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("contact-settings-teacher@2x.png")));

    // With four titles the call row is section 2, between the remark and the blacklist.
    tapRow(page, 2);
    bool asked = false;
    for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
        asked = asked || alert->title() == QStringLiteral("13911110001");
    EXPECT_TRUE(asked) << "the call asks with the card's number";
    // Cancelling ends the call and takes the alert off the screen, so the next tap reaches the
    // home page row.
    ASSERT_TRUE(tapAlertButton(QStringLiteral("取消")));

    tapRow(page, 0);
    // The factory set in SetUp supplies a QuietWebPage, which passes this cast as a subclass.
    auto *web = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->title(), QStringLiteral("老师详情"));
    EXPECT_TRUE(web->urlPath().startsWith(homePage)) << qPrintable(web->urlPath());
    closeWebPage();
}

TEST_F(ContactSettingsTest, StudentWithoutOrderHasThreeRowsAndItsHomePage)
{
    ContactsSettingsViewController *page = openSettings(kStudentNoOrder, 2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titles(),
        (QStringList{
            QStringLiteral("Ta的主页"), QStringLiteral("设置备注"), QStringLiteral("加入黑名单")}));
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("contact-settings-student@2x.png")));
    // The address is built from the mobile station host and the user number, unlike the teacher's,
    // which comes from the card.
    tapRow(page, 0);
    auto *web = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->title(), QStringLiteral("学生主页"));
    // The web page adds its own parameters to the address.
    EXPECT_TRUE(web->urlPath().startsWith(
        ZQDeployEnv::sharedInstance()->hostMobileStation() + QStringLiteral("/x/200003")))
        << qPrintable(web->urlPath());
    closeWebPage();
}

TEST_F(ContactSettingsTest, FailedCardRefreshSaysWhy)
{
    // A student the platform does not know: the rows stay as built, the message shows.
    ContactsSettingsViewController *page = openSettings(299999, 2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titles().size(), 3);
    // The toast is looked up on the page's own view, not on the window. openSettings has already
    // waited for the refresh to end, so no further wait is needed.
    EXPECT_EQ(toastOn(page->view()), QStringLiteral("用户不存在"));
}

TEST_F(ContactSettingsTest, BlacklistSwitch)
{
    const QString noNetwork = ContactsSettingsViewController::kNoNetwork;
    // One flip of the switch and what must follow. An empty `toast` means no message is waited
    // for, and a negative `requests` leaves the number of requests unchecked.
    struct Case {
        const char *name;
        bool startBlack;  // the switch's position before the flip
        const char *answer;  // "确定", "取消" or nothing (turning off asks nothing)
        // Runs after the starting position has been set up and just before the tested flip, so a
        // scripted refusal cannot hit the preparation. Null when the case needs nothing.
        std::function<void()> arrange;
        bool switchAfter;
        QString toast;
        int requests;
    };
    const Case cases[] = {
        {"confirm", false, "确定", nullptr, true, QStringLiteral("加入黑名单成功"), 1},
        {"cancel", false, "取消", nullptr, false, QString(), 0},
        {"remove", true, nullptr, nullptr, false, QStringLiteral("移除黑名单成功"), 1},
        {"refused", false, "确定",
            [this] {
                // The refusal's text is the one expected as the toast: the page must pass on the
                // server's message, and the switch must return to where it was.
                bridge->server().scriptFault(QStringLiteral("/tessel/addBlack"),
                    Fault::refuse(40001, QStringLiteral("操作过于频繁")));
            },
            false, QStringLiteral("操作过于频繁"), 1},
        {"remove refused", true, nullptr,
            [this] {
                bridge->server().scriptFault(QStringLiteral("/tessel/removeBlack"),
                    Fault::refuse(40001, QStringLiteral("操作过于频繁")));
            },
            true, QStringLiteral("操作过于频繁"), 1},
        {"signed out", false, "确定", [] { ContactListHelper::imManager()->logout(); }, false,
            QStringLiteral("请先登录 IM SDK"), 0},
        {"no response", false, "确定",
            [this] {
                // The request is lost before the service stores it, so the page has only its own
                // no-network text to show.
                bridge->server().scriptFault(QStringLiteral("/tessel/addBlack"),
                    Fault::of(Fault::Kind::DropBeforeStore, false));
            },
            false, noNetwork, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ContactsSettingsViewController *page = openSettings(kStudentNoOrder, 2);
        ASSERT_NE(page, nullptr);
        if (c.startBlack) {
            // The blacklisted start is reached through the page itself, and the wait on the store
            // makes sure the service has accepted it.
            flip(page);
            ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
            ASSERT_TRUE(until([this] { return relationStored(kStudentNoOrder); }));
            // The preparation shows a message of its own; three virtual seconds separate it from
            // the toast compared below.
            ui::test::advance(3);
            settle();
        }
        ASSERT_EQ(page->switchBtn()->isOn(), c.startBlack);
        const QString path = c.startBlack ? QStringLiteral("/tessel/removeBlack")
                                          : QStringLiteral("/tessel/addBlack");
        // Recorded paths pile up over all the cases, so only the difference counts. For "remove"
        // the path is removeBlack, which keeps the addBlack sent by the preparation out of the
        // sum.
        const int before = imRequestsTo(path);
        if (c.arrange)
            c.arrange();
        flip(page);
        if (c.answer) {
            bool titled = false;
            // The prompt is recognised by its message, so an unrelated alert does not satisfy the
            // check.
            for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
                titled
                    = titled || alert->message() == ContactsSettingsViewController::kBlackMessage;
            EXPECT_TRUE(titled);
            ASSERT_TRUE(tapAlertButton(QString::fromUtf8(c.answer)));
        } else {
            EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty()) << "turning off asks nothing";
        }
        if (!c.toast.isEmpty()) {
            // Answers arrive over a real connection, so the toast is awaited; it also marks the
            // moment when the switch has its final position.
            EXPECT_TRUE(until([&] { return toastOn(page->view()) == c.toast; }))
                << qPrintable(toastOn(page->view()));
        }
        settle();
        // In "refused", for example, the switch starts off, goes on with the tap, is confirmed,
        // and must be off again once the refusal has come back.
        EXPECT_EQ(page->switchBtn()->isOn(), c.switchAfter);
        const int sent = imRequestsTo(path) - before;
        if (c.requests >= 0) {
            EXPECT_EQ(sent, c.requests);
        }
        // Must come before the cleanup: "remove refused" leaves the student blacklisted, and a
        // refusal still scripted for removeBlack could stop the removal below.
        bridge->server().clearAllFaults();
        // The next case starts from a clean relation and a signed-in session.
        if (!IMEnvironment::shareInstance()->isLogin()) {
            // Only "signed out" gets here. Removing a relation needs a session, so signing in
            // comes first, and the wait keeps the new session's contact sync from overwriting
            // later changes.
            signInIM();
            waitForQuietContacts();
        }
        if (relationStored(kStudentNoOrder)) {
            bool done = false;
            // Goes through the facade instead of the switch, so the cleanup does not depend on the
            // page under test. The callback writes to a local variable, hence the wait within the
            // same block.
            ContactListHelper::imManager()->removeBlackContactId(
                kStudentNoOrder, 2, [&done](const auto &) { done = true; }, page);
            ASSERT_TRUE(until([&done] { return done; }));
        }
        // Each case builds its own navigation, so the old one is taken off the window before it is
        // deleted, and the loop runs after each step to finish pending work.
        window->setRootViewController(nullptr);
        settle();
        delete nav.data();
        settle();
    }
}

// Adds the way into the remark screen and three kinds of keyboard input: plain insertion, an open
// composition and a committed one.
class RemarkTest : public ContactSettingsTest {
protected:
    // The settings page of the student without order, then its remark screen.
    ContactsRemarksViewController *openRemarks()
    {
        settings = openSettings(kStudentNoOrder, 2);
        if (!settings)
            return nullptr;
        // The remark is section 1 in every row set, so this index holds whatever the contact's
        // type.
        tapRow(settings, 1);
        auto *remarks = qobject_cast<ContactsRemarksViewController *>(nav->topViewController());
        EXPECT_NE(remarks, nullptr);
        if (remarks) {
            // The text field belongs to a table cell and does not exist until the table has built
            // it; typing earlier would go through a null pointer.
            EXPECT_TRUE(until([remarks] { return remarks->cellTextFiled() != nullptr; }));
        }
        settle();
        return remarks;
    }
    static void type(ContactsRemarksViewController *remarks, const QString &text)
    {
        remarks->cellTextFiled()->insertText(text);
        settle();
    }
    static void compose(ContactsRemarksViewController *remarks, const QString &text)
    {
        // An event with preedit text only puts the text in the field as an unfinished composition.
        // It goes to the inner editor widget, which is where Qt delivers input method events.
        QInputMethodEvent event(text, {});
        QApplication::sendEvent(remarks->cellTextFiled()->editorWidget(), &event);
        settle();
    }
    static void commit(ContactsRemarksViewController *remarks, const QString &text)
    {
        // The default event has an empty preedit, so it ends the running composition and puts the
        // commit string in its place.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(remarks->cellTextFiled()->editorWidget(), &event);
        settle();
    }
    // Remembered so tests can check that the remark screen pops back to this very page; it becomes
    // null if the page is deleted.
    QPointer<ContactsSettingsViewController> settings;
};

TEST_F(RemarkTest, DoneEnablingAndTheLengthCut)
{
    ContactsRemarksViewController *remarks = openRemarks();
    ASSERT_NE(remarks, nullptr);
    ui::TextField *field = remarks->cellTextFiled();
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(remarks->rightButton()->isEnabled()) << "enabled as soon as editing begins";

    // 25 letters go in and the first 20, a to t, remain: without a composition the cut applies at
    // once.
    type(remarks, QStringLiteral("abcdefghijklmnopqrstuvwxy"));
    EXPECT_EQ(field->text(), QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_TRUE(remarks->rightButton()->isEnabled());
    // Setting the text from code is followed by a direct call of the change handler, which works
    // out the button's state as it would after typing.
    field->setText(QString());
    remarks->textFieldChanged();
    EXPECT_FALSE(remarks->rightButton()->isEnabled());
    type(remarks, QStringLiteral("x"));
    EXPECT_TRUE(remarks->rightButton()->isEnabled());
    ASSERT_NE(field->clearButton(), nullptr);
    // The clear button is a separate way to an empty field and must disable the button too.
    ui::test::tap(field->clearButton());
    settle();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(remarks->rightButton()->isEnabled());

    // While the Chinese keyboard composes, the field may hold more than 20 units.
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("zh-Hans"));
    type(remarks, QStringLiteral("钢琴班周末上午十点的学生家长"));  // 14
    compose(remarks, QStringLiteral("xiaomingmama"));
    // 14 committed characters and 12 composing letters make 26. Cutting now would break the
    // composition, so the limit has to wait for the commit.
    EXPECT_GT(field->text().size(), 20);
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("contact-remark-composing@2x.png")));
    // The commit swaps the 12 letters for 8 characters, 14 + 8 = 22, and the cut drops the last
    // two, 人员.
    commit(remarks, QStringLiteral("小明妈妈联系人员"));
    EXPECT_EQ(field->text().size(), 20);
    EXPECT_EQ(field->text(), QStringLiteral("钢琴班周末上午十点的学生家长小明妈妈联系"));
}

TEST_F(RemarkTest, LeavingAsksOnlyWithText)
{
    ContactsRemarksViewController *remarks = openRemarks();
    ASSERT_NE(remarks, nullptr);
    // Empty: pops at once.
    remarks->onBack(nullptr);
    settle();
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(nav->topViewController(), settings.data());

    // With text, changed or not: asks; "不保存" pops without saving.
    tapRow(settings, 1);
    // The row opens a new remark screen; the earlier one has been popped, so the pointer must be
    // fetched again.
    remarks = qobject_cast<ContactsRemarksViewController *>(nav->topViewController());
    ASSERT_NE(remarks, nullptr);
    ASSERT_TRUE(until([remarks] { return remarks->cellTextFiled() != nullptr; }));
    type(remarks, QStringLiteral("康妈妈"));
    remarks->onBack(nullptr);
    settle();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(ui::AlertView::visibleAlerts().first()->message(), QStringLiteral("保存此次编辑？"));
    // Counted while the prompt is still open, so the comparison below covers exactly what the
    // answer "不保存" sets off.
    const int saves = imRequestsTo(QStringLiteral("/tessel/setRemarkName"));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("不保存")));
    EXPECT_EQ(nav->topViewController(), settings.data());
    EXPECT_EQ(imRequestsTo(QStringLiteral("/tessel/setRemarkName")), saves);
}

TEST_F(RemarkTest, SaveFailuresStayAndSuccessShowsOnTheSettingsPage)
{
    ContactsRemarksViewController *remarks = openRemarks();
    ASSERT_NE(remarks, nullptr);
    type(remarks, QStringLiteral("康妈妈"));

    // A refusal from the prompt's "保存": the toast, the screen and the text stay.
    bridge->server().scriptFault(QStringLiteral("/tessel/setRemarkName"),
        Fault::refuse(40002, QStringLiteral("备注名不合法")));
    // With text in the field, going back raises the prompt, whose "保存" sends the same
    // setRemarkName request as the button on the right.
    remarks->onBack(nullptr);
    settle();
    ASSERT_TRUE(tapAlertButton(QStringLiteral("保存")));
    EXPECT_TRUE(until([&] { return toastOn(remarks->view()) == QStringLiteral("备注名不合法"); }));
    EXPECT_EQ(nav->topViewController(), remarks);
    EXPECT_EQ(remarks->cellTextFiled()->text(), QStringLiteral("康妈妈"));

    // Signed out the facade would never answer: the login error shows at once.
    ContactListHelper::imManager()->logout();
    // Puts time between the refusal's toast and the next one, so that the check below reads the
    // login error.
    ui::test::advance(3);
    ui::test::tap(remarks->rightButton());
    settle();
    // No waiting here: the error must be there once the loop has settled, since no answer from the
    // service is involved.
    EXPECT_EQ(toastOn(remarks->view()), QStringLiteral("未登录"));
    EXPECT_EQ(nav->topViewController(), remarks);
    signInIM();
    // The new session syncs the contacts again, page by page on the virtual clock.
    waitForQuietContacts();

    // Success: the screen pops and the settings page reads the stored remark afresh; the title,
    // longer than the name it replaces, shows whole.
    type(remarks, QStringLiteral("和爸爸"));
    // Both failures left 康妈妈 in the field, so the new text is added to it, giving six characters,
    // well under the limit of 20.
    const QString remark = QStringLiteral("康妈妈和爸爸");
    ui::test::tap(remarks->rightButton());
    ASSERT_TRUE(until([&] { return nav->topViewController() == settings.data(); }));
    settle();
    EXPECT_EQ(settings->title(), remark);
    // chatWith built the chat from a copy of the stored user, so a remark saved in the store does
    // not reach the page's chat by itself; the page has to take it over.
    EXPECT_EQ(settings->chatInfo()->chatToUser()->remarkName, remark);
    auto *title = qobject_cast<ui::Label *>(settings->navigationItem()->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), remark);
    // A label still sized for the old, shorter name would be narrower than its text needs.
    EXPECT_GE(title->frame().width(), title->sizeThatFits(ui::Size()).width());
    auto *cell = settings->tableView()->cellForRowAtIndexPath(ui::IndexPath{1, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(ui::test::findByText(remark, cell), nullptr);
}

TEST_F(ContactSettingsTest, ReportTicksAnyReasonsAndNeverSubmits)
{
    ui::ViewController *screen
        = ViewControllerManager::makeScreen(QStringLiteral("ContactorReportViewController"));
    auto *report = qobject_cast<ContactorReportViewController *>(screen);
    ASSERT_NE(report, nullptr);
    bool listed = false;
    for (const auto &row : ViewControllerManager::testPanelScreens())
        listed = listed || row.className == QStringLiteral("ContactorReportViewController");
    EXPECT_TRUE(listed) << "a row of the debug test panel";
    ASSERT_TRUE(open(report, [report] { return report->isViewLoaded(); }));
    EXPECT_EQ(report->title(), QStringLiteral("举报"));
    EXPECT_FALSE(report->rightButton()->isEnabled());
    // The ASSERT ends only the lambda, not the test. The null check comes before the tap because a
    // row without a cell cannot be tapped.
    const auto tapReason = [&](int row) {
        auto *cell = static_cast<ContactsReportTableViewCell *>(
            report->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, row}));
        ASSERT_NE(cell, nullptr);
        ui::test::tap(cell);
        settle();
    };
    tapReason(0);
    tapReason(3);
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("contact-report@2x.png")));
    for (int row = 0; row < 5; ++row) {
        const QString expected = row == 0 || row == 3 ? QStringLiteral("1") : QStringLiteral("0");
        // Each reason carries its tick as the string "1" or "0" under "select", so the state is
        // read from the data and not from the cell's look.
        EXPECT_EQ(sys::Value(report->reportArray().at(row))["select"].toString(), expected) << row;
    }
    for (int row : {1, 2, 4})
        tapReason(row);
    // A second tap takes the tick away: reason 0 goes back to "0" while the other four stay at
    // "1".
    tapReason(0);
    QStringList selects;
    for (const auto &reason : report->reportArray())
        selects.append(sys::Value(reason)["select"].toString());
    EXPECT_EQ(selects, (QStringList{"0", "1", "1", "1", "1"}));
    // Even with four reasons ticked the button stays disabled, so the form offers no way to submit
    // through it.
    EXPECT_FALSE(report->rightButton()->isEnabled());
}

}  // namespace
