// The order detail: the status table on the bar and the action button, the screen before the
// answer, the refund's checks, confirmation, pay password and reload, copying the order number,
// the bubbles with their links, and the chat and call-back of the student.
#include "api/Amount.h"
#include "signup/SignUpTestSupport.h"

#include "framework/CallAction.h"
#include "framework/CusAlertView.h"
#include "framework/TextPopTipView.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQReplyCallManagerInterface.h"
#include "kit/ZQPayPasswordView.h"
#include "pay/adapter/ZQPayTool.h"
#include "shell/ViewControllerManager.h"
#include "signup/ZQOrderDetailViewController.h"
#include "signup/ZQOrderInfoView.h"
#include "signup/ZQorderStudentInfoView.h"
#include "sys/Json.h"
#include "sys/Pasteboard.h"
#include "sys/UrlOpener.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "ui/testing/Driver.h"

namespace {

using namespace signuptest;
using testsupport::Reply;

// Runs the order detail screen against scripted server answers and checks what it shows, sends and
// opens. A test routes a reply for the detail, pre-check or refund path, opens the screen with
// openDetail, acts on its views and waits with until for the result. A reply must be routed before
// the step that sends its request; routing the same path again later is how a test lets a reload
// find a changed order. Request counts run on through a whole test, so a second screen starts from
// the first one's total. Chats and call-backs end in recorders that the fixture installs, not in
// real screens.
const QString kDetailPath = QStringLiteral("/app/orderinfo/detail.do");
const QString kPreCheckPath = QStringLiteral("/app/orderinfo/getRefundMoney.do");
const QString kRefundPath = QStringLiteral("/app/orderinfo/refund.do");

// Starts from a paid order (status 1, refund rule 0) and lays the changes over it: a null value
// takes the field out, another value replaces or adds it. So {"orderStatus": 5} gives a refunded
// order, and {"orderStatus": null} an answer with no status at all.
QByteArray detailAnswer(const sys::DictionaryPtr &changes = nullptr)
{
    // The amounts agree with each other: 200 x 3 = 600, and 600 less the 3.60 poundage is 596.40.
    // The remark holds both a web address and a phone number, which the bubble test needs.
    const sys::DictionaryPtr d = sys::Dictionary::create({{"orderStatus", 1}, {"courseRule", 0},
        {"remark", "详见 https://www.orbilo.com/notice 或致电 13800001111"},
        {"stuMessage", "希望能调到晚上上课"}, {"studentName", "常书瑶"}, {"mobile", "13900001000"},
        {"studentNumber", "300101"}, {"key", "lead-8801"}, {"courseType", 12}, {"courseWay", 1},
        {"coursePictureUrl", ""}, {"className", "钢琴启蒙班"}, {"coursePrice", "200"},
        {"courseName", "钢琴基础课"}, {"buyCount", "3"}, {"courseTotalPrice", "600"},
        {"coupon", "0"}, {"appleChannelCost", "0"}, {"poundage", "3.60"}, {"realIncome", "596.40"},
        {"coursePlan", "每周六 10:00-11:30，共3课时"}, {"hasConfirmed", "0"},
        {"pendingConfirm", "0"}, {"purchaseId", "8801"}, {"orderTimeStr", "2026-12-01 09:30"}});
    if (changes) {
        for (const auto &[key, value] : changes->items()) {
            // Removing the key tests a field that is missing from the answer, which is not the
            // same as one sent as JSON null.
            if (value.isNothing())
                d->remove(key);
            else
                d->set(key, value);
        }
    }
    return okAnswer(sys::Json::serialize(sys::Value(d)));
}

// Adds to the sign-up fixture the two app-wide hooks this screen leaves through, chat and
// call-back, and the helpers that route answers, open the screen and tap on it. The hooks outlive
// a single test, so what SetUp installs TearDown must take out again.
class OrderDetailTest : public SignUpFixture {
protected:
    void SetUp() override
    {
        SignUpFixture::SetUp();
        // An empty controller takes the place of the chat screen, so a test can see both the
        // contact asked for and that a new screen was pushed.
        ViewControllerManager::setScreenFactory(QStringLiteral("SingleChatViewController"),
            [this](const ViewControllerManager::ScreenArguments &arguments) {
                chats << arguments.contactId;
                return new ui::ViewController;
            });
        ZQReplyCallManagerInterface::install(
            [this](ui::ViewController *, const QString &key) { callKeys << key; });
        // The opener is shared by the whole process; addresses left by an earlier test would upset
        // the checks on opened()[0] and on its size.
        sys::UrlOpener::shared().clearOpened();
    }
    void TearDown() override
    {
        // Alerts are found through a static list, so one left open by a failed assertion would be
        // taken for the next test's frontAlert().
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // The factory and the call handler capture this fixture, so they must be gone before it is
        // destroyed.
        ViewControllerManager::setScreenFactory(
            QStringLiteral("SingleChatViewController"), nullptr);
        ZQReplyCallManagerInterface::install(nullptr);
        // RefundChecksBeforeAsking installs a maker that refers to a local counter. Clearing it
        // here also covers an assertion that ends that test early.
        ZQPayTool::setSetPwdScreenMaker(nullptr);
        SignUpFixture::TearDown();
    }
    // Sets the answer for the detail requests that follow, until the next call replaces it.
    // delayMs holds the answer back, for looking at the screen while it still waits.
    void answerDetail(const sys::DictionaryPtr &changes = nullptr, int delayMs = 0)
    {
        Reply reply = Reply::json(detailAnswer(changes));
        reply.delayMs = delayMs;
        server.routeReply("POST", kDetailPath, reply);
    }
    // Wraps the given JSON text as the payload of a successful answer. It goes in as raw text, so
    // a test can also send a field in an unusual form, such as an amount written as a string.
    void answerPreCheck(const QByteArray &json)
    {
        server.routeReply("POST", kPreCheckPath, Reply::json(okAnswer(json)));
    }
    // The model carries only the order number, so the rest of what the screen shows has to come
    // from the detail answer. It is set before the screen opens because opening sends the request
    // with that number.
    ZQOrderDetailViewController *openDetail(const QString &purchaseId = QStringLiteral("8801"))
    {
        auto *screen = new ZQOrderDetailViewController;
        auto model = std::make_shared<ZQOrderModel>();
        model->purchaseId = purchaseId;
        screen->setModel(model);
        open(screen);
        return screen;
    }
    // Waits until the order has arrived and no toast is left, so that a later toast check sees
    // only what the next step causes. count is the exact total of detail requests since the test
    // began, not those of this screen: a second screen opened after one load passes 2.
    bool loaded(ZQOrderDetailViewController *screen, int count = 1)
    {
        return until([&] {
            return server.requestCount(kDetailPath) == count && screen->result()
                && toastOn(screen->view()).isEmpty();
        });
    }
    // Taps a view of the page after scrolling the page so that the view shows.
    static bool tapOnPage(ZQOrderDetailViewController *screen, ui::View *view)
    {
        // The view may sit several levels deep in the page, so its bounds are converted to the
        // page's coordinates before scrolling.
        ui::ScrollView *page = screen->scrollView();
        const ui::Rect rect = page->convertRectFrom(view->bounds(), view);
        page->scrollRectToVisible(rect, false);
        settle();
        return ui::test::tap(view);
    }
    // typeText names no target and types into whatever has the focus, so this must run first. A
    // failed ASSERT leaves only this helper, not the calling test.
    static void focusPassword()
    {
        ui::test::activate();
        auto *password = ui::test::findByClass<ZQPayPasswordView>();
        ASSERT_TRUE(password);
        EXPECT_EQ(password->frame().size(), ui::Size(200, 40));
        password->becomeFirstResponder();
    }
    // Takes the last visible alert as the front one and gives nullptr when there is none, so it
    // can serve directly as a wait condition.
    static ui::AlertView *frontAlert()
    {
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    // Contact ids the chat screen was requested with, in order.
    QList<qint64> chats;
    // Keys handed to the call-back manager, in order.
    QStringList callKeys;
};

// Opens a fresh screen for each row and compares the bar's text and colour and the button's state.
// Bar texts are compared exactly, with their two leading spaces; the row for status 4 has none.
TEST_F(OrderDetailTest, StatusTable)
{
    struct Case {
        sys::Value status;  // null: absent
        const char *bar;
        ui::Color barColor;
        const char *action;  // null: hidden
        bool enabled;
    };
    // The first row sends no status and reads as unpaid. The last sends 7, which the screen has no
    // text for: the bar is blank and clear, and the button stays visible but untitled and
    // disabled, hence "" and not nullptr as its action.
    const Case cases[] = {
        {sys::Value::null(), "  待付款", UIColorQMConstant::zq_blue(), nullptr, false},
        {1, "  已付款", UIColorQMConstant::zq_green(), "退款", true},
        {2, "  交易失败", UIColorQMConstant::zq_red(), nullptr, false},
        {3, "  交易关闭", UIColorQMConstant::zq_gray_200(), nullptr, false},
        {4, "过期未支付", UIColorQMConstant::zq_gray_200(), nullptr, false},
        {5, "  已退款", UIColorQMConstant::zq_gray_200(), nullptr, false},
        {6, "  学生申请退款", UIColorQMConstant::zq_orange(), "同意退款", true},
        {20, "  已完成", UIColorQMConstant::zq_green(), nullptr, false},
        {7, "", ui::Color::clear(), "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bar);
        answerDetail(sys::Dictionary::create({{"orderStatus", c.status}}));
        ZQOrderDetailViewController *screen = openDetail();
        // loaded() does not fit here, as it compares with a fixed request total and that grows by
        // one with each row.
        ASSERT_TRUE(until([&] { return screen->result() != nullptr; }));
        settle();
        EXPECT_EQ(screen->statusBtn()->title(ui::Control::kNormal), QString::fromUtf8(c.bar));
        EXPECT_EQ(screen->statusBtn()->backgroundColor(), c.barColor);
        EXPECT_EQ(screen->playBtn()->isHidden(), c.action == nullptr);
        if (c.action) {
            EXPECT_EQ(screen->playBtn()->title(ui::Control::kNormal), QString::fromUtf8(c.action));
            EXPECT_EQ(screen->playBtn()->isEnabled(), c.enabled);
        }
        const int status = int(c.status.toInt());
        // For status 5 the button is hidden, but its frame still marks the place to scroll to.
        if (status == 1 || status == 6 || status == 5) {
            // The page's end, where the action button is.
            screen->scrollView()->scrollRectToVisible(screen->playBtn()->frame(), false);
            screenshot(QStringLiteral("order_detail_status_%1").arg(status));
        }
        nav->popToRootViewController(false);
        settle();
    }
}

// Holds the answer back for 60000 ms so that the checks run on a screen that has only its order
// number.
TEST_F(OrderDetailTest, BeforeTheAnswer)
{
    answerDetail(nullptr, 60000);
    ZQOrderDetailViewController *screen = openDetail();
    // Waits for the request alone; loaded() would wait for a result that does not come.
    ASSERT_TRUE(until([&] { return server.requestCount(kDetailPath) == 1; }));
    EXPECT_EQ(paramOf(server.lastRequest(), QStringLiteral("purchaseId")), QStringLiteral("8801"));
    EXPECT_TRUE(screen->statusBtn()->title(ui::Control::kNormal).isEmpty());
    EXPECT_FALSE(screen->playBtn()->isHidden());
    EXPECT_FALSE(screen->playBtn()->isEnabled());
    EXPECT_TRUE(screen->playBtn()->title(ui::Control::kNormal).isEmpty());
    const QStringList lines = [&] {
        QStringList texts;
        for (ui::Label *label : screen->studentInfoView()->lines())
            texts << label->text();
        return texts;
    }();
    // Without data the first three lines stop after their label, or after the ID prefix, while the
    // last three already show a value.
    EXPECT_EQ(lines,
        (QStringList{"学生姓名：", "联系电话：", "学生账号：ID", "订单类型：班课订单",
            "课程属性：线下上课", "退班规则：随时可退"}));
    screenshot(QStringLiteral("order_detail_loading"));
    // Closing the screen drops its request still waiting for the answer.
    nav->popToRootViewController(false);
    settle();
}

// Walks through the reasons that stop a refund before it is sent. The first screen is closed after
// the rule check; the second stays open while the routed pre-check answer changes under it.
TEST_F(OrderDetailTest, RefundChecksBeforeAsking)
{
    // Rule 100 only toasts.
    answerDetail(sys::Dictionary::create({{"courseRule", 100}}));
    ZQOrderDetailViewController *screen = openDetail();
    ASSERT_TRUE(loaded(screen));
    // Index 5 is the refund rule, the last of the six lines listed in BeforeTheAnswer.
    EXPECT_EQ(
        screen->studentInfoView()->lines()[5]->text(), QStringLiteral("退班规则：报名后不可退"));
    ASSERT_TRUE(tapOnPage(screen, screen->playBtn()));
    ASSERT_TRUE(until(
        [&] { return toastOn(screen->view()) == ZQOrderDetailViewController::kNoRefundText; }));
    // The rule comes with the loaded order, so the refusal needs no question to the server.
    EXPECT_EQ(server.requestCount(kPreCheckPath), 0);
    ui::test::advance(2);
    nav->popToRootViewController(false);

    // Lesson hours awaiting confirmation: the notice only.
    answerDetail();
    answerPreCheck(R"({"havePwd": true, "refundMoney": 10, "havePendingConfirm": true})");
    screen = openDetail();
    ASSERT_TRUE(loaded(screen, 2));
    screen->playBtnAction();
    ASSERT_TRUE(until([] { return frontAlert(); }));
    EXPECT_EQ(frontAlert()->title(), ZQOrderDetailViewController::kRefundNoticeTitle);
    EXPECT_EQ(frontAlert()->message(), ZQOrderDetailViewController::kPendingConfirmText);
    frontAlert()->dismissWithClickedButtonIndex(0, false);

    // No pay password: the owner goes to the pay module's setting screen; the refund's next
    // pre-check tells whether that password is there.
    answerPreCheck(R"({"havePwd": false, "refundMoney": 10})");
    int setPwdScreens = 0;
    // Puts an empty screen in place of the password setting and counts how often it is asked for.
    ZQPayTool::setSetPwdScreenMaker([&setPwdScreens](auto) {
        ++setPwdScreens;
        return new ui::ViewController;
    });
    screen->playBtnAction();
    // The missing password comes up only after the refund notice is confirmed, so two alerts
    // follow each other. Waiting for the title keeps the first from being taken for the second.
    ASSERT_TRUE(until([] { return frontAlert() && frontAlert()->title() == u"退款说明"; }));
    ASSERT_TRUE(ui::test::tap(frontAlert()->buttonAtIndex(1)));
    ASSERT_TRUE(until([] { return frontAlert() && frontAlert()->title() == u"请先设置支付密码"; }));
    ASSERT_TRUE(ui::test::tap(frontAlert()->buttonAtIndex(1)));
    ASSERT_TRUE(until([&] { return setPwdScreens == 1 && top() != screen; }));
    EXPECT_EQ(server.requestCount(kRefundPath), 0);
    nav->popViewController(false);
    settle();

    // An employee is asked alike; "取消" only closes the alert.
    signInAsEmployee({1, 2, 3, 4, 5, 23});
    // The last routed pre-check still says that there is no pay password, so the same two alerts
    // are expected.
    screen->playBtnAction();
    ASSERT_TRUE(until([] { return frontAlert() && frontAlert()->title() == u"退款说明"; }));
    ASSERT_TRUE(ui::test::tap(frontAlert()->buttonAtIndex(1)));
    ASSERT_TRUE(until([] { return frontAlert() && frontAlert()->title() == u"请先设置支付密码"; }));
    EXPECT_EQ(frontAlert()->message(), QString());
    ASSERT_TRUE(ui::test::tap(frontAlert()->buttonAtIndex(0)));
    settle();
    // Still 1 from the owner's visit: cancelling opened no second setting screen.
    EXPECT_EQ(setPwdScreens, 1);
    EXPECT_EQ(top(), screen);
}

// Follows the whole refund: pre-check, notice, password box, password check, refund request and
// reload of the order. A refused password must end the path before the refund request.
TEST_F(OrderDetailTest, RefundWithThePayPassword)
{
    answerDetail();
    answerPreCheck(R"({"havePwd": true, "refundMoney": 1234.5, "havePendingConfirm": false})");
    ZQOrderDetailViewController *screen = openDetail();
    ASSERT_TRUE(loaded(screen));
    ASSERT_TRUE(tapOnPage(screen, screen->playBtn()));
    ASSERT_TRUE(until([] { return frontAlert(); }));
    // The pre-check's 1234.5 is shown with two decimals, as 1234.50.
    EXPECT_EQ(frontAlert()->message(),
        QStringLiteral("您选择将学生常书瑶的1234.50元课程费退还，并同时将其移出课程"));
    screenshot(QStringLiteral("order_detail_refund_notice"));
    ASSERT_TRUE(ui::test::tap(frontAlert()->buttonAtIndex(1)));
    ASSERT_TRUE(
        until([&] { return screen->passwordAlert() && screen->passwordAlert()->isVisible(); }));
    EXPECT_EQ(
        screen->passwordAlert()->titleLabel()->text(), ZQOrderDetailViewController::kPasswordTitle);

    // A wrong password closes the box first, then toasts.
    server.routeReply(
        "POST", kPasswordPath, Reply::json(failAnswer(1, QStringLiteral("支付密码错误"))));
    focusPassword();
    ui::test::typeText(QStringLiteral("13579"));
    settle();
    screenshot(QStringLiteral("order_detail_password"));
    ui::test::advance(1);
    EXPECT_EQ(server.requestCount(kPasswordPath), 0) << "five digits send nothing";
    // The sixth digit sends the password by itself; no button is tapped.
    ui::test::typeText(QStringLiteral("1"));
    ASSERT_TRUE(until([&] { return toastOn(screen->view()) == u"支付密码错误"; }));
    // Either no box or a hidden one counts as closed.
    EXPECT_FALSE(screen->passwordAlert() && screen->passwordAlert()->isVisible());
    EXPECT_EQ(server.requestCount(kRefundPath), 0);
    ui::test::advance(4);

    // The right one refunds and reloads: the refunded order has no action button.
    server.routeReply("POST", kPasswordPath, Reply::json(okAnswer("{}")));
    server.routeReply("POST", kRefundPath, Reply::json(okAnswer("{}")));
    // Opens the password box directly, without a second pre-check and notice.
    screen->gtoTuiKuan();
    ASSERT_TRUE(
        until([&] { return screen->passwordAlert() && screen->passwordAlert()->isVisible(); }));
    // Routed after the first load and before the password is typed, so only the reload that
    // follows the refund can find status 5.
    answerDetail(sys::Dictionary::create({{"orderStatus", 5}}));
    focusPassword();
    ui::test::typeText(QStringLiteral("135790"));
    // Status 5 comes only from the new detail answer, so reaching it proves that the reload was
    // sent and read.
    ASSERT_TRUE(until([&] { return screen->orderStutas() == 5; }));
    EXPECT_EQ(paramOf(server.lastRequest(), QStringLiteral("purchaseId")), QStringLiteral("8801"));
    EXPECT_EQ(server.requestCount(kRefundPath), 1);
    EXPECT_TRUE(screen->playBtn()->isHidden());
    EXPECT_EQ(screen->statusBtn()->title(ui::Control::kNormal), QStringLiteral("  已退款"));
}

// Covers an amount that cannot be read and a refund request that gets no answer. In the second
// case the screen cannot know whether the money went back, so it loads the order again and lets
// its status decide between success and failure.
TEST_F(OrderDetailTest, AnUnreadRefundIsNeverOfferedAndALostAnswerIsCheckedOnTheOrder)
{
    // A refund amount the app cannot read: said so, and nothing to confirm.
    answerDetail();
    // The amount is a string with a grouping comma; the plain number 1234.5 in the test above is
    // read without trouble.
    answerPreCheck(R"({"havePwd": true, "refundMoney": "1,234.50"})");
    ZQOrderDetailViewController *screen = openDetail();
    ASSERT_TRUE(loaded(screen));
    screen->playBtnAction();
    ASSERT_TRUE(until([&] { return toastOn(screen->view()) == Amount::kUnreadableMessage; }));
    EXPECT_EQ(frontAlert(), nullptr);
    EXPECT_FALSE(screen->balance());
    // Lets the toast about the amount run out, because the next stage ends by expecting none.
    ui::test::advance(4);

    // The refund's answer is lost: the order says it was refunded, and no error shows.
    server.routeReply("POST", kRefundPath, Reply::drop());
    answerDetail(sys::Dictionary::create({{"orderStatus", 5}}));
    // Sends the refund request directly, skipping pre-check, notice and password.
    screen->requestTui();
    ASSERT_TRUE(until([&] { return screen->orderStutas() == 5; }));
    EXPECT_EQ(server.requestCount(kRefundPath), 1);
    settle();
    // Checked only after settling, so that an error toast arriving late would still be caught.
    EXPECT_TRUE(toastOn(screen->view()).isEmpty()) << qPrintable(toastOn(screen->view()));
    EXPECT_TRUE(screen->playBtn()->isHidden());
    nav->popToRootViewController(false);

    // Lost, and the order still paid: the failure shows.
    answerDetail();
    screen = openDetail();
    // The third request: the first screen's load, its check after the lost answer, and now this
    // screen's load. The fourth, below, is this screen's own check.
    ASSERT_TRUE(loaded(screen, 3));
    screen->requestTui();
    ASSERT_TRUE(until([&] { return server.requestCount(kDetailPath) == 4; }));
    ASSERT_TRUE(until([&] { return !toastOn(screen->view()).isEmpty(); }));
    EXPECT_EQ(screen->orderStutas(), 1);
    // One refund request for each screen: a lost answer does not make the app send the refund
    // again.
    EXPECT_EQ(server.requestCount(kRefundPath), 2);
}

// Calls static functions only, so it needs neither the fixture nor a screen.
TEST(OrderDetailTextTest, RefundNoticeAndBubbleSide)
{
    // The half cent rounds up, 0.005 to 0.01. The amount is made from text because a binary double
    // cannot hold 0.005 exactly. A missing student name simply leaves its place in the sentence
    // empty.
    EXPECT_EQ(ZQOrderDetailViewController::refundNoticeText(
                  QString(), *sys::Decimal::fromString(QStringLiteral("0.005"))),
        QStringLiteral("您选择将学生的0.01元课程费退还，并同时将其移出课程"));
    // The change lies just above 500: that height still gives 2, while 501 gives 1.
    for (const auto &[height, direction] :
        {std::pair{480.0, 2}, std::pair{500.0, 2}, std::pair{501.0, 1}, std::pair{568.0, 1}})
        EXPECT_EQ(ZQOrderDetailViewController::bubbleDirection(height), direction) << height;
}

// Uses one screen for the copy button, the remark's bubble and the two contact buttons, in an
// order that matters: the bubble must be closed again before the contact buttons are tapped.
TEST_F(OrderDetailTest, CopyBubblesChatAndCall)
{
    // The order number is missing from the answer although the model still has 8801, so the copy
    // check shows that the answer's value is used. The message is only spaces and a line break,
    // which counts as blank.
    answerDetail(
        sys::Dictionary::create({{"purchaseId", sys::Value::null()}, {"stuMessage", "  \n"}}));
    ZQOrderDetailViewController *screen = openDetail();
    ASSERT_TRUE(loaded(screen));

    // The missing order number is copied as empty text.
    sys::Pasteboard::setString(QStringLiteral("before"));
    // The pasteboard was filled with "before", so a copy that did nothing would not pass for an
    // empty one.
    ASSERT_TRUE(tapOnPage(screen, screen->orderInfoView()->copyButton()));
    ASSERT_TRUE(until([&] { return toastOn(screen->orderInfoView()) == u"复制成功"; }));
    EXPECT_EQ(sys::Pasteboard::string(), QString(""));
    ui::test::advance(2);

    // A blank message disables its button; the remark opens below its button on a tall screen.
    EXPECT_FALSE(screen->studentInfoView()->seeReMarks()->isEnabled());
    ASSERT_TRUE(screen->orderInfoView()->seeReMarks()->isEnabled());
    ASSERT_TRUE(tapOnPage(screen, screen->orderInfoView()->seeReMarks()));
    ASSERT_TRUE(
        until([&] { return screen->remakePopView() && screen->remakePopView()->isPresented(); }));
    TextPopTipView *bubble = screen->remakePopView();
    EXPECT_EQ(bubble->textView()->text(), screen->remark());
    EXPECT_EQ(bubble->pointDirection(), PopTipView::PointDirection::Up);
    EXPECT_EQ(bubble->width(), ZQOrderDetailViewController::kBubbleBoxWidth);
    screenshot(QStringLiteral("order_detail_bubble"));

    // A tap on its web address goes to the browser through the bubble's link handler.
    ui::TextView *text = bubble->textView();
    std::optional<ui::Point> onLink;
    // Where the link lies depends on how the text wraps, so the view is probed every 2 points
    // until an https item is hit. The scheme check passes over the phone number, which may be an
    // item too.
    for (double y = 1; y < text->height() && !onLink; y += 2) {
        for (double x = 1; x < text->width() && !onLink; x += 2) {
            const auto item = text->itemAt(ui::Point(x, y));
            if (item && item->url.scheme() == u"https")
                onLink = ui::Point(x, y);
        }
    }
    ASSERT_TRUE(onLink);
    ASSERT_TRUE(ui::test::tap(text, *onLink));
    ASSERT_TRUE(until([] { return !sys::UrlOpener::shared().opened().isEmpty(); }));
    EXPECT_EQ(sys::UrlOpener::shared().opened()[0].url,
        QUrl(QStringLiteral("https://www.orbilo.com/notice")));
    sys::UrlOpener::shared().clearOpened();
    // The tap may or may not have closed the bubble, and both are accepted. The pointer is fetched
    // again afterwards because reopening may have made a new one.
    if (!bubble->isPresented()) {
        ASSERT_TRUE(tapOnPage(screen, screen->orderInfoView()->seeReMarks()));
    }
    bubble = screen->remakePopView();

    // Its links: web pages to the browser, numbers after the confirmation, nothing else.
    TextPopTipView::openLink(QUrl(QStringLiteral("https://www.orbilo.com/notice")));
    // The script and file addresses must be dropped silently: the list was cleared before, so the
    // size of 1 below is the web page alone.
    TextPopTipView::openLink(QUrl(QStringLiteral("javascript:alert(1)")));
    TextPopTipView::openLink(QUrl(QStringLiteral("file:///etc/passwd")));
    ASSERT_EQ(sys::UrlOpener::shared().opened().size(), 1);
    EXPECT_EQ(
        sys::UrlOpener::shared().opened()[0].destination, sys::UrlOpener::Destination::Browser);
    EXPECT_FALSE(frontAlert());
    TextPopTipView::openLink(QUrl(QStringLiteral("tel:13800001111")));
    ASSERT_TRUE(until([] { return frontAlert(); }));
    EXPECT_TRUE(frontAlert()->title().contains(QStringLiteral("13800001111")));
    EXPECT_EQ(sys::UrlOpener::shared().opened().size(), 1) << "nothing dialled before 呼叫";
    frontAlert()->dismissWithClickedButtonIndex(0, false);

    // A tap anywhere closes it.
    ASSERT_TRUE(tapOnPage(screen, screen->studentInfoView()->lines()[0]));
    ASSERT_TRUE(until([&] { return !bubble->isPresented(); }));

    // Chat and call-back of the student.
    ASSERT_TRUE(tapOnPage(screen, screen->studentInfoView()->callBtn()));
    // The call-back uses the answer's key field, not the student's mobile or account number.
    EXPECT_EQ(callKeys, QStringList{QStringLiteral("lead-8801")});
    ASSERT_TRUE(tapOnPage(screen, screen->studentInfoView()->sendMessage()));
    ASSERT_TRUE(until([&] { return chats.size() == 1 && top() != screen; }));
    // The contact id is the answer's studentNumber, sent as the text "300101" and passed on as a
    // number.
    EXPECT_EQ(chats[0], 300101);
}

// Counterpart of the chat step above: with only rights 1 and 2, the tap opens nothing and the
// order stays on top.
TEST_F(OrderDetailTest, ChatNeedsTheChatRight)
{
    signInAsEmployee({1, 2});
    answerDetail();
    ZQOrderDetailViewController *screen = openDetail();
    ASSERT_TRUE(loaded(screen));
    ASSERT_TRUE(tapOnPage(screen, screen->studentInfoView()->sendMessage()));
    // Nothing is expected to happen, so there is no condition to wait for; settling gives an
    // unwanted chat screen time to appear.
    settle();
    EXPECT_TRUE(chats.isEmpty());
    EXPECT_EQ(top(), screen);
}

}  // namespace
