// The reply screen: the 15 to 500 character gate on "发送", leaving with or without a question,
// and a sent reply that updates the review and its row in place.
#include "framework/CusAlertView.h"
#include "framework/UIPlaceHolderTextView.h"
#include "institution/BaseCommentListCellContentView.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/ZQReplyCommentViewController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;

// The tests use this path both to queue the server's answers and to count the requests that reach
// it.
const QString kReplyPath = QStringLiteral("/service/repStuComment.do");

class ReviewReplyTest : public InstitutionFixture {
protected:
    // The review is parsed from JSON with if_can_reply set to 1, so each test starts from a review
    // that has not been answered yet.
    void SetUp() override
    {
        InstitutionFixture::SetUp();
        _clock = std::make_unique<testsupport::VirtualClockScope>();
        const auto list = CommentModel::initWithNSArrayDic(sys::Json::parse(
            R"([{"comment_id": "31", "info": "老师很耐心。", "create_time": "2026-11-02",
                 "if_can_reply": 1, "user": {"display_name": "林妈妈"}}])"));
        model = list->first();
    }

    void TearDown() override
    {
        // Open alerts sit in a shared stack that outlives a test, so leftovers are dismissed here
        // before the window goes. The virtual clock is released last, after the base class has
        // finished its own clean-up.
        for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
            alert->dismissWithAnimation(false);
        InstitutionFixture::TearDown();
        _clock.reset();
    }

    // Builds a fresh navigation stack of a plain root and the reply screen, so a size of 2 means
    // the reply screen is open and 1 means it has left. A second call points nav at the new stack.
    ZQReplyCommentViewController *openReply()
    {
        auto *root = new ui::ViewController();
        nav = new ui::NavigationController(root);
        nav->installAsRootOf(window.get());
        auto *screen = new ZQReplyCommentViewController();
        screen->setModel(model);
        screen->setReloadDataBlock([this] { ++reloads; });
        nav->pushViewController(screen, false);
        settle();
        // Typed text goes to the focused view, so the text view must hold focus before typeReply
        // is called.
        screen->nameTextView()->becomeFirstResponder();
        settle();
        return screen;
    }

    // Adds to the text already there: typeReply(14) followed by typeReply(1) leaves 15 characters.
    static void typeReply(int characters)
    {
        ui::test::typeText(QString(characters, QChar(u'好')));
        settle();
    }

    // Searches the topmost alert alone, by button title. It returns false when no alert is open,
    // no title matches or the tap does not land, so callers assert on the result.
    static bool tapAlertButton(const QString &title)
    {
        const QList<CusAlertView *> alerts = CusAlertViewStack::sharedInstance().alertViews();
        if (alerts.isEmpty())
            return false;
        for (ui::Button *button : alerts.last()->buttons()) {
            if (button->title() == title) {
                const bool tapped = ui::test::tap(button);
                settle();
                return tapped;
            }
        }
        return false;
    }

    CommentModelPtr model;
    QPointer<ui::NavigationController> nav;
    int reloads = 0;
    std::unique_ptr<testsupport::VirtualClockScope> _clock;
};

TEST_F(ReviewReplyTest, SendIsEnabledFrom15CharactersAndInputStopsAt500)
{
    ZQReplyCommentViewController *screen = openReply();
    EXPECT_EQ(screen->title(), QStringLiteral("回复评价"));
    EXPECT_FALSE(screen->senderBtn()->isEnabled());
    typeReply(14);
    EXPECT_FALSE(screen->senderBtn()->isEnabled());
    screenshot(QStringLiteral("review_reply_14"));
    // A too short reply is refused before anything is sent.
    screen->sureAction();
    settle();
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("请输入15-500字的评价回复"));
    // The toast alone would not prove a local refusal; the zero count shows that no request went
    // out.
    EXPECT_EQ(server.requestCount(kReplyPath), 0);
    screen->nameTextView()->becomeFirstResponder();
    settle();
    typeReply(1);
    EXPECT_TRUE(screen->senderBtn()->isEnabled());
    ui::test::advance(3.5);
    screenshot(QStringLiteral("review_reply_15"));

    screen->nameTextView()->setText(QString());
    settle();
    // The text was emptied first, so 600 typed characters meet the limit from zero: 500 stay, and
    // 500 itself still counts as sendable.
    typeReply(600);
    EXPECT_EQ(screen->nameTextView()->text().length(), 500);
    EXPECT_TRUE(screen->senderBtn()->isEnabled());
}

TEST_F(ReviewReplyTest, ASentReplyUpdatesTheReviewAndItsRowThenLeaves)
{
    ZQReplyCommentViewController *screen = openReply();
    // The row is never added to a window, so the test owns it and deletes it at the end.
    auto *row = new BaseCommentListCellContentView(ui::Rect(0, 0, 375, 200));
    row->setData(model);
    // This replaces the block set in openReply, so it has to count as well. Passing the same model
    // object again makes the row show what the screen changed in it.
    screen->setReloadDataBlock([this, row] {
        ++reloads;
        row->setData(model);
    });
    testsupport::Reply busy = testsupport::Reply::json(R"({"code": 500, "msg": "网络繁忙"})");
    // The answer must still be pending when kSpinnerDelay has passed, or there would be no spinner
    // to find.
    busy.delayMs = 300;
    server.routeReply("POST", kReplyPath, busy);
    const QString reply = QStringLiteral("感谢您的认可，我们会继续努力为孩子们上好每一节课！");
    ui::test::typeText(reply);
    settle();
    ASSERT_TRUE(ui::test::tap(screen->senderBtn()));
    EXPECT_FALSE(screen->senderBtn()->isEnabled()) << "no second send while one is on its way";
    // A slow answer shows the spinner meanwhile.
    ui::test::advance(ZQReplyCommentViewController::kSpinnerDelay);
    ui::ProgressHud *spinner = ui::ProgressHud::hudForView(screen->view());
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->mode(), ui::ProgressHud::Mode::Indeterminate);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(screen->view()) == QStringLiteral("网络繁忙"); }));
    EXPECT_TRUE(screen->senderBtn()->isEnabled());
    EXPECT_TRUE(model->if_can_reply) << "a failure changes nothing";
    EXPECT_EQ(screen->nameTextView()->text(), reply);

    // An answer that comes at once brings its toast with no spinner blinking up before it.
    server.routeReply("POST", kReplyPath, testsupport::Reply::json(okAnswer("null")));
    // The failure toast has to be gone before the next tap. The text was kept, so the same reply
    // is sent again without typing.
    ui::test::advance(3.5);
    ASSERT_TRUE(ui::test::tap(screen->senderBtn()));
    // Checked straight after the tap, before the virtual clock is moved on.
    EXPECT_EQ(ui::ProgressHud::hudForView(screen->view()), nullptr);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(screen->view()) == QStringLiteral("回复成功"); }));
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("comment_id")), QStringLiteral("31"));
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("info")), reply);
    EXPECT_FALSE(model->if_can_reply);
    ASSERT_FALSE(model->additional.isEmpty());
    EXPECT_EQ(model->additional.last()->type, QStringLiteral("3"));
    // One reload after two sends: the failed one did not run the block.
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(row->replyButton()->isHidden());
    EXPECT_FALSE(row->replyBubble()->isHidden());
    EXPECT_EQ(row->replyLabel()->text(), QStringLiteral("机构回应：") + reply);
    ui::test::advance(1.5);
    EXPECT_EQ(nav->viewControllers().size(), 1) << "the screen leaves once the toast is gone";
    delete row;
}

// One character is dropped without a question, while two bring up the alert. Both of its buttons
// are then tried on the same screen: the first leaves the stack at 2, the second brings it back to
// 1.
TEST_F(ReviewReplyTest, CancellingAsksOnlyWhenTwoOrMoreCharactersWouldBeLost)
{
    ZQReplyCommentViewController *screen = openReply();
    typeReply(1);
    screen->cancleAction();
    // Half a second of virtual time lets the screen finish leaving before the stack is counted.
    ui::test::advance(0.5);
    EXPECT_TRUE(CusAlertViewStack::sharedInstance().alertViews().isEmpty());
    EXPECT_EQ(nav->viewControllers().size(), 1);

    screen = openReply();
    typeReply(2);
    screen->cancleAction();
    settle();
    ASSERT_FALSE(CusAlertViewStack::sharedInstance().alertViews().isEmpty());
    EXPECT_EQ(CusAlertViewStack::sharedInstance().alertViews().last()->messageLabel()->text(),
        QStringLiteral("是否放弃编辑？"));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("取消")));
    EXPECT_EQ(nav->viewControllers().size(), 2) << "取消 keeps the screen";
    screen->cancleAction();
    settle();
    ASSERT_TRUE(tapAlertButton(QStringLiteral("放弃编辑")));
    ui::test::advance(0.5);
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

}  // namespace
