// The call-back through a virtual number against a local server: one own phone goes straight
// to the alert, several open the picker, the dial confirmation, how the picker and the alert
// close each other, and the failures that end in a toast.
#include "framework/CusAlertView.h"
#include "framework/UIColorQMConstant.h"
#include "leads/LeadsTestSupport.h"
#include "leads/ReplyNumberCustomAlertView.h"
#include "leads/ZQReplyCallManager.h"
#include "leads/ZQReplyCallNumberTableViewCell.h"
#include "leads/ZQSelectReplyNumberViewController.h"
#include "sys/UrlOpener.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QPointer>

using leadstest::errorAnswer;
using leadstest::okAnswer;
using Picker = ZQSelectReplyNumberViewController;
using Content = ReplyNumberCustomAlertView;

namespace {

// The phone in this answer is the same whatever the request sent. Tests that use it therefore
// check the chosen phone in the request and not on the alert.
const QByteArray kReplyCallVirtual = R"({"virtualNumber": "17011112222", "mobile": "13800000011"})";

// Runs the call-back from a root controller against canned server answers. The helpers look up the
// picker, the alerts and the cells anew on each call, because these come and go during a test, and
// a null result tells that nothing of the kind is open.
class ReplyCall : public leadstest::LeadsFixture {
protected:
    void SetUp() override
    {
        LeadsFixture::SetUp();
        // This controller is the target of the call-back: it presents the picker and carries the
        // toasts while no picker is open.
        root = new ui::ViewController();
        root->installAsRootOf(window.get());
        settle();
    }
    // Starts the call-back and lets it run until it waits for the user. The first wait is for the
    // list of own phones. With a single phone, handling that answer sends a second request for the
    // virtual number, hence the second round; with several phones there is nothing more to wait
    // for. A failed ASSERT in here leaves this helper but not the test that called it.
    void start(const QString &key = QStringLiteral("L001001"))
    {
        ZQReplyCallManager::initWithTarget(root, key);
        settle();
        ASSERT_TRUE(waitForRequests());
        settle();
        ASSERT_TRUE(waitForRequests());
        settle();
    }
    // The picker is presented inside a navigation controller, so both levels are checked. Null
    // means that no picker is on top, which lets tests use this as the check for an open one.
    Picker *picker() const
    {
        auto *nav = qobject_cast<ui::NavigationController *>(root->presentedViewController());
        return nav ? qobject_cast<Picker *>(nav->topViewController()) : nullptr;
    }
    // Takes the last alert of the shared stack. Null means that the stack is empty, which is how
    // the tests see that an alert was closed.
    static CusAlertView *alert()
    {
        const QList<CusAlertView *> open = CusAlertViewStack::sharedInstance().alertViews();
        return open.isEmpty() ? nullptr : open.last();
    }
    // Null both when no alert is open and when the open one holds some other content.
    static Content *content()
    {
        CusAlertView *a = alert();
        return a ? qobject_cast<Content *>(a->contentView()) : nullptr;
    }
    // System alerts are kept apart from the CusAlertView stack. The dial confirmation and the
    // request to choose a number arrive here while the call-back alert is looked up through
    // alert().
    static ui::AlertView *systemAlert()
    {
        const QList<ui::AlertView *> open = ui::AlertView::visibleAlerts();
        return open.isEmpty() ? nullptr : open.last();
    }
    // Finds the button by its title, so the tests do not depend on button order. False means that
    // there was no alert, no such button or no successful tap.
    static bool tapSystemButton(const QString &title)
    {
        ui::AlertView *a = systemAlert();
        if (!a)
            return false;
        for (int i = 0; i < a->numberOfButtons(); ++i)
            if (a->buttonTitleAtIndex(i) == title)
                return ui::test::tap(a->buttonAtIndex(i));
        return false;
    }
    // Needs an open picker, so the tests assert one first.
    ZQReplyCallNumberTableViewCell *row(int index) const
    {
        return qobject_cast<ZQReplyCallNumberTableViewCell *>(
            picker()->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
    }
    // Collects the texts from the whole view tree and leaves out empty ones. Tests can look for a
    // sentence without knowing which label holds it.
    static QStringList labelTexts(ui::View *in)
    {
        QStringList texts;
        for (ui::View *v : ui::test::allViews(in))
            if (auto *label = qobject_cast<ui::Label *>(v); label && !label->text().isEmpty())
                texts << label->text();
        return texts;
    }
    // Settles once so that the tap can send its request, waits for the answer and settles again so
    // that the answer is handled. The result of the wait is dropped, and the caller gets back
    // whether the tap itself worked.
    bool tapAndSettle(ui::View *view)
    {
        const bool tapped = ui::test::tap(view);
        settle();
        waitForRequests();
        settle();
        return tapped;
    }

    ui::ViewController *root = nullptr;
};

TEST_F(ReplyCall, OneOwnPhoneShowsTheAlertWithTheNoticeAtOnce)
{
    // A single own phone leaves nothing to choose, so the call-back goes on to ask for the virtual
    // number by itself.
    answers.insert(QStringLiteral("getMobileList.do"), okAnswer(R"(["13800000002"])"));
    answers.insert(QStringLiteral("opportunityNewCall.do"),
        okAnswer(R"({"virtualNumber": "17055556666", "mobile": "13800000002"})"));
    start();
    EXPECT_EQ(root->presentedViewController(), nullptr) << "no picker for one phone";
    // The key given at the start and the only own phone must both arrive in the form of this one
    // request.
    const auto sent = requestsTo(QStringLiteral("opportunityNewCall.do"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().formField(QStringLiteral("key")), QStringLiteral("L001001"));
    EXPECT_EQ(sent.first().formField(QStringLiteral("mobile")), QStringLiteral("13800000002"));
    EXPECT_TRUE(toastOn(root->view()).isEmpty()) << "the overlay hides on success";

    Content *view = content();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isShowTips());
    EXPECT_EQ(view->callNumber(), QStringLiteral("13800000002")) << "the reply's own phone";
    EXPECT_EQ(view->receiverNumber(), QStringLiteral("17055556666"));
    const QStringList texts = labelTexts(view);
    EXPECT_TRUE(texts.contains(Content::kTitle));
    EXPECT_TRUE(texts.contains(Content::kPrivacyNotice));
    EXPECT_TRUE(texts.contains(QStringLiteral("请使用号码为13800000002的电话，")));
    EXPECT_TRUE(texts.contains(Content::kDialPrefix));
    EXPECT_TRUE(texts.contains(Content::kExpiryNotice));
    const auto title = view->numberBtn()->attributedTitle();
    // The title is optional, so it is checked before it is dereferenced, and the runs are checked
    // before front() is used.
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(title->text(), QStringLiteral("17055556666"));
    ASSERT_FALSE(title->runs().empty());
    // The underline is optional as well: it has to be set and true, and an unset one fails.
    EXPECT_EQ(title->runs().front().attributes.underline, std::optional<bool>(true));
    EXPECT_EQ(title->runs().front().attributes.color, ui::Color::hex(Content::kNumberColor));

    // The box is the content alone, screen width less 20, ending at the bottom part.
    EXPECT_DOUBLE_EQ(view->width(), window->width() - 20);
    EXPECT_DOUBLE_EQ(view->height(), view->bottomView()->frame().bottom());
    // The notice starts at 53 and the rest follows directly at its lower edge, so the content
    // moves with the height of the notice.
    EXPECT_DOUBLE_EQ(view->tipView()->frame().y(), 53);
    EXPECT_DOUBLE_EQ(view->contentView()->frame().y(), view->tipView()->frame().bottom());
    EXPECT_EQ(alert()->alertView()->frame().size(), view->frame().size());
    screenshot(QStringLiteral("reply_call_alert_notice"));

    // The point near the corner lies on the background beside the box. The tap itself must
    // succeed, so that the alert staying open is a decision of the alert and not a missed tap.
    ASSERT_TRUE(ui::test::tap(alert()->backgroundView(), ui::Point(5, 5)));
    settle();
    EXPECT_TRUE(alert()) << "only its buttons close this alert";
    ASSERT_TRUE(tapAndSettle(view->cancelBtn()));
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(ReplyCall, TheVirtualNumberDialsOnlyAfterTheDiallersConfirmation)
{
    answers.insert(QStringLiteral("getMobileList.do"), okAnswer(R"(["13800000002"])"));
    answers.insert(QStringLiteral("opportunityNewCall.do"), okAnswer(kReplyCallVirtual));
    start();
    ASSERT_TRUE(content());
    // Tapping the number asks first: the system alert carries the virtual number as its title, and
    // nothing is opened yet.
    ASSERT_TRUE(tapAndSettle(content()->numberBtn()));
    ASSERT_TRUE(systemAlert());
    EXPECT_EQ(systemAlert()->title(), QStringLiteral("17011112222"));
    ASSERT_TRUE(tapSystemButton(QStringLiteral("取消")));
    settle();
    // The list of opened addresses must still be empty here. The single entry expected further
    // down can then come from the second attempt alone.
    EXPECT_TRUE(sys::UrlOpener::shared().opened().isEmpty()) << "取消 dials nothing";
    ASSERT_TRUE(alert()) << "and leaves the call-back alert open";

    ASSERT_TRUE(tapAndSettle(content()->numberBtn()));
    ASSERT_TRUE(tapSystemButton(QStringLiteral("呼叫")));
    settle();
    ASSERT_EQ(sys::UrlOpener::shared().opened().size(), 1);
    // The address is the tel scheme followed by the bare virtual number, not by the user's own
    // phone.
    EXPECT_EQ(sys::UrlOpener::shared().opened().first().url.toString(),
        QStringLiteral("tel://17011112222"));
    EXPECT_TRUE(alert()) << "dialling does not close the alert";
    // Without a picker underneath, the done button has just this alert to close.
    ASSERT_TRUE(tapAndSettle(content()->doneBtn()));
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(ReplyCall, SeveralPhonesOpenThePickerThatAsksForAChoice)
{
    answers.insert(QStringLiteral("getMobileList.do"),
        okAnswer(R"(["13800000001", "13800000011", "13800000012"])"));
    answers.insert(QStringLiteral("opportunityNewCall.do"), okAnswer(kReplyCallVirtual));
    start(QStringLiteral("L009"));
    ASSERT_TRUE(picker());
    EXPECT_TRUE(toastOn(root->view()).isEmpty());
    EXPECT_EQ(picker()->key(), QStringLiteral("L009"));
    // -1 stands for no choice yet: the first phone is not chosen in advance.
    EXPECT_EQ(picker()->selectedIndex(), -1);
    EXPECT_EQ(picker()->tableView()->numberOfRowsInSection(0), 3);
    // The names go by position: the first phone is the owner's and those after it are service
    // phones.
    const QStringList names
        = {Picker::kOwnerPhoneName, Picker::kServicePhoneName, Picker::kServicePhoneName};
    const QStringList numbers = {QStringLiteral("13800000001"), QStringLiteral("13800000011"),
        QStringLiteral("13800000012")};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(row(i)) << i;
        EXPECT_EQ(row(i)->name(), names.at(i)) << i;
        EXPECT_EQ(row(i)->phoneNumber(), numbers.at(i)) << i;
        EXPECT_DOUBLE_EQ(row(i)->height(), Picker::kRowHeight) << i;
    }
    EXPECT_TRUE(labelTexts(picker()->headerView()).contains(Picker::kChooseNumberText));
    screenshot(QStringLiteral("reply_call_picker"));

    // Confirming without a choice brings up a message without a title and sends no request, so the
    // server is not asked for a number that nobody chose.
    ASSERT_TRUE(tapAndSettle(picker()->confirmButton()));
    ASSERT_TRUE(systemAlert());
    EXPECT_TRUE(systemAlert()->title().isEmpty());
    EXPECT_EQ(systemAlert()->message(), Picker::kChooseNumberText);
    EXPECT_TRUE(requestsTo(QStringLiteral("opportunityNewCall.do")).isEmpty());
    // The message is dismissed before the rows are tapped.
    ASSERT_TRUE(tapSystemButton(Picker::kGotItTitle));
    settle();

    // One chosen row at a time, orange; the others grey.
    ASSERT_TRUE(tapAndSettle(row(1)));
    EXPECT_EQ(picker()->selectedIndex(), 1);
    ASSERT_TRUE(tapAndSettle(row(2)));
    EXPECT_EQ(picker()->selectedIndex(), 2);
    // The chosen row has the same orange for border, name and number. The others use three
    // different greys, 300, 400 and 600, so each part is compared with its own.
    for (int i = 0; i < 3; ++i) {
        const bool chosen = i == 2;
        EXPECT_EQ(row(i)->borderView()->borderColor(),
            chosen ? UIColorQMConstant::zq_orange_600() : UIColorQMConstant::zq_gray_300())
            << i;
        EXPECT_EQ(row(i)->nameLabel()->textColor(),
            chosen ? UIColorQMConstant::zq_orange_600() : UIColorQMConstant::zq_gray_400())
            << i;
        EXPECT_EQ(row(i)->numberLabel()->textColor(),
            chosen ? UIColorQMConstant::zq_orange_600() : UIColorQMConstant::zq_gray_600())
            << i;
    }
    screenshot(QStringLiteral("reply_call_picker_chosen"));

    ASSERT_TRUE(tapAndSettle(picker()->confirmButton()));
    const auto sent = requestsTo(QStringLiteral("opportunityNewCall.do"));
    // The confirm button was tapped twice, but the first tap had no choice behind it, so there is
    // one request. It carries the phone of row 2, the last one chosen.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().formField(QStringLiteral("key")), QStringLiteral("L009"));
    EXPECT_EQ(sent.first().formField(QStringLiteral("mobile")), QStringLiteral("13800000012"));
    ASSERT_TRUE(content());
    EXPECT_FALSE(content()->isShowTips()) << "the picker shows the notice already";
    EXPECT_FALSE(labelTexts(content()).contains(Content::kPrivacyNotice));
    screenshot(QStringLiteral("reply_call_alert_from_picker"));
}

TEST_F(ReplyCall, FromThePickerCancelClosesOnlyTheAlertAndDoneClosesBoth)
{
    answers.insert(
        QStringLiteral("getMobileList.do"), okAnswer(R"(["13800000001", "13800000011"])"));
    answers.insert(QStringLiteral("opportunityNewCall.do"), okAnswer(kReplyCallVirtual));
    start();
    ASSERT_TRUE(picker());
    // A QPointer turns null when the picker is destroyed. Comparing it with picker() therefore
    // shows that the same picker is still open and not a new one in its place.
    QPointer<Picker> shown(picker());
    ASSERT_TRUE(tapAndSettle(row(0)));

    ASSERT_TRUE(tapAndSettle(shown->confirmButton()));
    ASSERT_TRUE(content());
    // Cancelling must leave the choice in place too: the confirmations below are tapped without
    // choosing a row again.
    ASSERT_TRUE(tapAndSettle(content()->cancelBtn()));
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(picker(), shown.data()) << "取消 leaves the picker for another choice";
    EXPECT_EQ(shown->selectedIndex(), 0);

    ASSERT_TRUE(tapAndSettle(shown->confirmButton()));
    ASSERT_TRUE(alert());
    // This is the opposite of the single-phone case, where the same tap leaves the alert open.
    // Here the picker is still there to go back to.
    ASSERT_TRUE(ui::test::tap(alert()->backgroundView(), ui::Point(5, 5)));
    settle();
    EXPECT_EQ(alert(), nullptr) << "from the picker a tap outside closes the alert";
    EXPECT_EQ(picker(), shown.data());

    ASSERT_TRUE(tapAndSettle(shown->confirmButton()));
    ASSERT_TRUE(content());
    ASSERT_TRUE(tapAndSettle(content()->doneBtn()));
    EXPECT_EQ(alert(), nullptr);
    // Done removes the alert and also dismisses the picker that the root presented, which ends the
    // whole call-back.
    EXPECT_EQ(root->presentedViewController(), nullptr) << "完成拨打 ends the call-back";
    // Three confirmations led to the cancelled alert, the one closed from outside and the finished
    // one. Three requests show that an earlier answer is not reused.
    EXPECT_EQ(requestsTo(QStringLiteral("opportunityNewCall.do")).size(), 3)
        << "each confirmation asks for a new virtual number";
}

TEST_F(ReplyCall, FailuresEndInAToastOnTheScreenThatAsked)
{
    // The count of new calls tells at which step the row fails: 0 for the list of own phones, 1
    // for the virtual number. A null shot means that no picture is taken.
    struct Row {
        const char *what;
        QByteArray numbers;
        QByteArray virtualNumber;
        QString toast;
        int newCalls;
        const char *shot;
    };
    // The first three rows end before the second request, so their virtual number answer is not
    // used. A list with just an empty text and a null counts as having no phone and gives the same
    // toast as "[]". The last row has one valid phone and fails at the second step, with the text
    // the server sent.
    const Row rows[] = {
        {"own phones refused", errorAnswer(500, QStringLiteral("机构电话获取失败")), okAnswer(),
            QStringLiteral("机构电话获取失败"), 0, nullptr},
        {"no own phone", okAnswer("[]"), okAnswer(), ZQReplyCallManager::kNoOwnNumberText, 0,
            "reply_call_no_phone_toast"},
        {"no phone but empty texts", okAnswer(R"(["", null])"), okAnswer(),
            ZQReplyCallManager::kNoOwnNumberText, 0, nullptr},
        {"virtual number refused", okAnswer(R"(["13800000002"])"),
            errorAnswer(2012000030, QStringLiteral("虚拟号码已用完")),
            QStringLiteral("虚拟号码已用完"), 1, nullptr},
    };
    for (const Row &r : rows) {
        // The rows share one server, so its record is emptied to let the count of new calls start
        // from 0.
        server.clearRequests();
        answers.insert(QStringLiteral("getMobileList.do"), r.numbers);
        answers.insert(QStringLiteral("opportunityNewCall.do"), r.virtualNumber);
        start();
        // The toast appears on the root because no picker was opened in these rows.
        EXPECT_EQ(toastOn(root->view()), r.toast) << r.what;
        EXPECT_EQ(root->presentedViewController(), nullptr) << r.what;
        EXPECT_EQ(alert(), nullptr) << r.what;
        EXPECT_EQ(requestsTo(QStringLiteral("opportunityNewCall.do")).size(), r.newCalls) << r.what;
        if (r.shot)
            screenshot(QString::fromLatin1(r.shot));
        // 3.5 seconds outlast the toast. The check after it also makes sure that the next row does
        // not read a text left over from this one.
        ui::test::advance(3.5);
        settle();
        EXPECT_TRUE(toastOn(root->view()).isEmpty()) << r.what;
    }
}

TEST_F(ReplyCall, AFailedVirtualNumberKeepsThePickerAndItsChoice)
{
    answers.insert(
        QStringLiteral("getMobileList.do"), okAnswer(R"(["13800000001", "13800000011"])"));
    // The list of phones succeeds and the virtual number fails, so the error reaches a picker that
    // is already open.
    answers.insert(QStringLiteral("opportunityNewCall.do"),
        errorAnswer(500, QStringLiteral("该号码暂时无法绑定")));
    start();
    ASSERT_TRUE(picker());
    ASSERT_TRUE(tapAndSettle(row(1)));
    ASSERT_TRUE(tapAndSettle(picker()->confirmButton()));
    // The picker sent this request, so the toast belongs on its view and not on the root's.
    EXPECT_EQ(toastOn(picker()->view()), QStringLiteral("该号码暂时无法绑定"));
    EXPECT_EQ(alert(), nullptr);
    ASSERT_TRUE(picker());
    // The choice and its colour stay, so the user can confirm again without choosing anew.
    EXPECT_EQ(picker()->selectedIndex(), 1);
    EXPECT_EQ(row(1)->numberLabel()->textColor(), UIColorQMConstant::zq_orange_600());
}

}  // namespace
