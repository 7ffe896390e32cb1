// The recommended-students screen against a local server: pending cards with accepting,
// abandoning, 8801 and running out, late answers, the received list with its paging, tip bar
// and empty states, the free call and the chat, the one-time guide and the explanation page.
#include "account/QMIMCmdMessageDelegate.h"
#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "framework/CusAlertView.h"
#include "leads/LeadsTestSupport.h"
#include "leads/QMBusinessDetailViewController.h"
#include "leads/QMBusinessOrderDescribeView.h"
#include "leads/QMBusinessOrderViewController.h"
#include "leads/QMBusinessTableViewCell.h"
#include "leads/QMCreateCourseCertificationView.h"
#include "leads/QMReceivedOrderView.h"
#include "leads/ThreeSideCallViewController.h"
#include "shell/ViewControllerManager.h"
#include "sys/Json.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QPointer>

using leadstest::errorAnswer;
using leadstest::okAnswer;
using BO = QMBusinessOrderViewController;

namespace {

// Plays the server's side of the order screen: the builders below produce the JSON answers, and
// the fixture returns them by the last part of the request path. A test fills the answers, opens
// the screen, acts on a card or row, then checks the requests sent and the views left. Two kinds
// of time are in play: server delays pass in real time, while countdowns, slides and toasts follow
// the virtual clock. Answers are looked up when a request arrives, so one that a later step will
// trigger has to be replaced before that step. Pending cards come first, and the received list is
// asked for once there are none.
QByteArray businessOrderJson(qint64 id, const QString &name, qint64 remain = 3600,
    qint64 status = 0, const QString &imPage = QStringLiteral("钢琴课程页"))
{
    // The id runs through several fields, so a wrong field shows in the checks: 111 gives number
    // 200111, mobile 1390000111 and useMobile 1380000111.
    return QStringLiteral("{\"dispatch_id\": %1, \"name\": \"%2\", \"number\": %3, "
                          "\"mobile\": \"1390000%1\", \"useMobile\": \"1380000%1\", "
                          "\"price\": \"200元/小时\", \"subject\": \"钢琴\", "
                          "\"lesson_time\": \"周六上午\", \"lesson_address\": \"海淀区\", "
                          "\"lesson_way\": \"学生上门\", \"description\": \"孩子八岁，想考级。\", "
                          "\"remain_time\": %4, \"dispatch_status\": %5, "
                          "\"remind_desc\": \"请尽快联系学生\", \"im_page\": \"%6\"}")
        .arg(id)
        .arg(name)
        .arg(200000 + id)
        .arg(remain)
        .arg(status)
        .arg(imPage)
        .toUtf8();
}

QByteArray businessOrderPendingAnswer(
    const QList<QByteArray> &orders, const QString &dialog = QString())
{
    QByteArray data = "{\"items\": [";
    // Puts a comma before every order but the first; an empty list gives a valid empty array.
    for (int i = 0; i < orders.size(); ++i)
        data += (i ? "," : "") + orders.at(i);
    // The dialog text is serialised as JSON, not pasted in, because the HTML notice contains
    // quotes that would break the answer.
    data += "], \"dialog_text\": " + sys::Json::serialize(sys::Value(dialog)) + "}";
    return okAnswer(data);
}

// The has_more flag decides whether the screen offers a further page, and vip_status selects the
// membership texts and the tip bar.
QByteArray businessOrderListAnswer(const QList<QByteArray> &orders, bool hasMore, qint64 vip)
{
    QByteArray data = "{\"items\": [";
    for (int i = 0; i < orders.size(); ++i)
        data += (i ? "," : "") + orders.at(i);
    // The QByteArray is needed for the concatenation, as two plain character pointers cannot be
    // added.
    data += "], \"pager\": {\"has_more\": " + QByteArray(hasMore ? "true" : "false")
        + "}, \"vip_status\": " + QByteArray::number(vip) + "}";
    return okAnswer(data);
}

// Adds to the shared leads fixture a delay per endpoint, a navigation stack with a plain root, and
// helpers that open the screen and reach its card, alerts and rows.
class BusinessOrderScreen : public leadstest::LeadsFixture {
protected:
    void SetUp() override
    {
        LeadsFixture::SetUp();
        // Answers held back (real milliseconds) to let the screen move on meanwhile.
        server.setFallback([this](const testsupport::RecordedRequest &request) {
            // Keeps the last path segment, such as "pending2.do", which is the key of both maps. A
            // request without an entry gets a plain success at once.
            const QString name = request.path.section(QLatin1Char('/'), -1);
            testsupport::Reply reply = testsupport::Reply::json(answers.value(name, okAnswer()));
            reply.delayMs = delays.value(name, 0);
            return reply;
        });
        // The guide overlay would take the taps on the cards; its own test clears this.
        sys::UserDefaults::standard().setBool(true, QMBusinessOrderDescribeView::kShownKey);
        // An empty root stays below the screen, so a test can pop the screen and open a new one.
        home = new ui::ViewController();
        nav = new ui::NavigationController(home);
        nav->installAsRootOf(window.get());
        settle();
    }

    // Pushes the screen, lets the push finish, waits for the requests of its first load and
    // settles again to have the answers displayed. Tests replace `screen` with each call.
    void open()
    {
        auto *opened = new BO();
        opened->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(opened, true);
        settle();
        ASSERT_TRUE(waitForRequests());
        settle();
        // Taken from the navigation stack, so the check fails if the screen did not stay on top
        // after loading.
        screen = qobject_cast<BO *>(nav->topViewController());
        ASSERT_TRUE(screen);
    }
    // Settles after moving the clock, so finished slides are cleaned up before the checks; midway
    // leaves out that step.
    void answerAfter(double seconds)
    {
        ui::test::advance(seconds);
        settle();
    }
    // The clock moves on with animations left running, to see a card halfway.
    static void midway(double seconds)
    {
        ui::test::advance(seconds);
        testsupport::processEvents();
    }
    QList<CusAlertView *> alerts() const
    {
        return CusAlertViewStack::sharedInstance().alertViews();
    }
    // Taps the button of that title on the alert in front.
    bool tapAlertButton(const QString &title)
    {
        // A copy of the list, as the tap may close the alert and change the stack.
        const QList<CusAlertView *> shown = alerts();
        if (shown.isEmpty())
            return false;
        for (ui::Button *b : shown.last()->buttons()) {
            if (b->currentTitle() == title) {
                ui::test::tap(b);
                settle();
                // Returns straight after the tap, because the alert and its buttons may be gone by
                // then. False means no alert or no button of that exact title.
                return true;
            }
        }
        return false;
    }
    // A null string when no card is shown, so a comparison fails plainly where a null pointer
    // would crash.
    QString cardName() const
    {
        return screen->orderView() ? screen->orderView()->userName()->text() : QString();
    }
    // The table's own row, scrolled into view (a row asked of the data source directly would
    // belong to no table).
    ui::Button *phoneButtonOfRow(int row)
    {
        const ui::IndexPath path = ui::IndexPath::forRow(row, 0);
        // Scrolls without animation and lays out at once, as a table has cells just for its
        // visible rows and the lookup below would otherwise find none.
        screen->tableView()->scrollToRowAtIndexPath(
            path, ui::TableView::ScrollPosition::None, false);
        screen->tableView()->layoutIfNeeded();
        auto *cell = qobject_cast<QMBusinessTableViewCell *>(
            screen->tableView()->cellForRowAtIndexPath(path));
        // Null for a row without a cell, which callers catch with ASSERT_TRUE.
        return cell ? cell->orderView()->phoneButtonView() : nullptr;
    }
    // Looks at the view's own flag, not at its parents, and takes a missing view as not visible.
    static bool visible(ui::View *view) { return view && !view->isHidden(); }

    QHash<QString, int> delays;
    ui::ViewController *home = nullptr;
    ui::NavigationController *nav = nullptr;
    QPointer<BO> screen;
};

TEST_F(BusinessOrderScreen, AcceptedCardsSlideRightOneByOneThenPendingIsAskedAgain)
{
    // Raised beforehand, so that the check after opening can see the screen lower it.
    QMIMCmdMessageDelegate::shareInstance()->setShouldShowStudentRecommending(true);
    answers.insert("pending2.do",
        businessOrderPendingAnswer(
            {businessOrderJson(11, "夏雨桐"), businessOrderJson(12, "康梓轩")}));
    open();
    EXPECT_FALSE(QMIMCmdMessageDelegate::shareInstance()->shouldShowStudentRecommending())
        << "the next dispatched order is announced again";
    EXPECT_EQ(screen->title(), BO::kTitle);
    EXPECT_EQ(cardName(), QStringLiteral("夏雨桐"));
    EXPECT_TRUE(screen->tableView()->isHidden());

    // Follows the card with a QPointer, as its deletion marks the end of the slide.
    QPointer<QMOrderView> first = screen->orderView();
    ui::test::tap(first->receiveButton());
    ASSERT_TRUE(waitForRequests());
    ASSERT_EQ(requestsTo("accept2.do").size(), 1);
    EXPECT_EQ(requestsTo("accept2.do").first().formField("dispatch_id"), "11");
    // Half a second into the slide the card still exists and has moved. The 0.501 s after it make
    // 1.001 s in all, by which time the slide has to be over and the next card up.
    midway(0.5);
    ASSERT_TRUE(first);
    EXPECT_GT(first->frame().x(), 0) << "an accepted card leaves to the right";
    answerAfter(0.501);
    EXPECT_FALSE(first);
    EXPECT_EQ(cardName(), QStringLiteral("康梓轩"));
    EXPECT_EQ(screen->wattingAcceptArray().size(), 1);

    // Exchanged before the second accept, since handling the last card at once leads to a new
    // pending request and, that being empty, to the list.
    answers.insert("pending2.do", businessOrderPendingAnswer({}));
    answers.insert(
        "list2.do", businessOrderListAnswer({businessOrderJson(11, "夏雨桐")}, false, 1));
    ui::test::tap(screen->orderView()->receiveButton());
    ASSERT_TRUE(waitForRequests());
    answerAfter(1.001);
    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_EQ(requestsTo("pending2.do").size(), 2) << "after the last card pending is asked again";
    // A single list request: none was sent while cards were still waiting.
    EXPECT_EQ(requestsTo("list2.do").size(), 1);
    EXPECT_FALSE(screen->orderView());
    EXPECT_TRUE(visible(screen->tableView()));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
}

TEST_F(BusinessOrderScreen, NoticeWithServerHtmlAbandonsDirectly)
{
    // Mixes in what the notice must leave out: an image, a link target and a script. Only the text
    // remains, with the two paragraphs joined by one line break.
    const QString html
        = QStringLiteral(
            "<p>接单后请在<b>10分钟内</b>联系学生<img src=\"%1\"></p>"
            "<p><a href=\"%2\">规则</a><font color=\"#6D6D6E\">平台会回访学生</font></p>"
            "<script>document.write('x')</script>")
              .arg(server.url("/pic.png").toString(), server.url("/rules").toString());
    answers.insert(
        "pending2.do", businessOrderPendingAnswer({businessOrderJson(21, "夏雨桐")}, html));
    open();
    ui::test::tap(screen->orderView()->receiveButton());
    settle();
    // With a dialog text in the pending answer, receiving opens the notice and sends nothing until
    // a button there is chosen.
    EXPECT_TRUE(requestsTo("accept2.do").isEmpty()) << "the notice comes first";
    ASSERT_EQ(alerts().size(), 1);
    CusAlertView *notice = alerts().last();
    ASSERT_TRUE(ui::test::findByText(BO::kNoticeTitle, notice->view()));
    auto *text = qobject_cast<ui::Label *>(
        ui::test::findById(QStringLiteral("businessOrderNoticeText"), notice->view()));
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->attributedText().has_value());
    const ui::AttributedString shown = *text->attributedText();
    EXPECT_EQ(shown.text(), QStringLiteral("接单后请在10分钟内联系学生\n规则平台会回访学生"));
    EXPECT_EQ(shown.attributesAt(0).font->pointSize(), 14);
    ASSERT_TRUE(shown.attributesAt(0).paragraph.has_value());
    EXPECT_EQ(shown.attributesAt(0).paragraph->lineSpacing, 5);
    // Looks up the attributes inside the grey font run, whose colour in the HTML brings the
    // smaller size.
    EXPECT_EQ(shown.attributesAt(int(shown.text().indexOf("平台"))).font->pointSize(), 13)
        << "secondary grey runs are set smaller";
    // Building the notice must fetch neither the image nor the linked page.
    EXPECT_EQ(server.requestCount("/pic.png") + server.requestCount("/rules"), 0);
    screenshot(QStringLiteral("business_order_notice_html"));

    // The notice counts as the question, so abandoning here sends the request at once. The card's
    // own abandon button asks first, as the next test shows.
    ASSERT_TRUE(tapAlertButton(BO::kNoticeAbandonTitle));
    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_TRUE(alerts().isEmpty()) << "no second question";
    ASSERT_EQ(requestsTo("reject2.do").size(), 1);
    EXPECT_EQ(requestsTo("reject2.do").first().formField("dispatch_id"), "21");
    EXPECT_TRUE(requestsTo("accept2.do").isEmpty());
}

TEST_F(BusinessOrderScreen, AbandonAnsweredGoneSlidesRightAfterTheToast)
{
    answers.insert("pending2.do",
        businessOrderPendingAnswer(
            {businessOrderJson(31, "夏雨桐"), businessOrderJson(32, "康梓轩")}));
    // The gone code turns a failed answer into the end of the order; an ordinary error keeps the
    // card, as in the countdown test.
    answers.insert("reject2.do", errorAnswer(BO::kOrderGoneCode, QStringLiteral("该生源已失效")));
    open();
    QPointer<QMOrderView> card = screen->orderView();
    ui::test::tap(card->bottomAbandonButton());
    settle();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().last()->messageLabel()->text(), BO::kAbandonQuestion);
    ASSERT_TRUE(tapAlertButton(BO::kAbandonTitle));
    ASSERT_TRUE(waitForRequests());
    settle();
    ASSERT_EQ(requestsTo("reject2.do").size(), 1);
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("该生源已失效"));
    // Just short of the 2 s the toast lasts, so the card must not have moved. At 2.5 s it is on
    // its way, and at 3.5 s it is gone.
    midway(1.9);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->frame().x(), 0) << "the card waits for the toast";
    midway(0.6);
    ASSERT_TRUE(card);
    EXPECT_GT(card->frame().x(), 0) << "a gone order leaves to the right";
    answerAfter(1.0);
    EXPECT_FALSE(card);
    EXPECT_EQ(cardName(), QStringLiteral("康梓轩"));
}

TEST_F(BusinessOrderScreen, ExpiredCardSlidesLeftWithoutARequest)
{
    answers.insert("pending2.do",
        businessOrderPendingAnswer(
            {businessOrderJson(41, "夏雨桐", 1), businessOrderJson(42, "康梓轩")}));
    open();
    QPointer<QMOrderView> card = screen->orderView();
    // The countdown ends at 1 s, so the card is about half a second into its slide; another second
    // completes it.
    midway(1.5);
    ASSERT_TRUE(card);
    EXPECT_LT(card->frame().x(), 0) << "a card that ran out leaves to the left";
    answerAfter(1.0);
    EXPECT_FALSE(card);
    EXPECT_EQ(cardName(), QStringLiteral("康梓轩"));
    EXPECT_TRUE(requestsTo("accept2.do").isEmpty());
    EXPECT_TRUE(requestsTo("reject2.do").isEmpty());
    // Running out is settled on the phone alone: it sends no accept, no reject and no timeout
    // request.
    EXPECT_TRUE(requestsTo("timeOut.do").isEmpty());
}

TEST_F(BusinessOrderScreen, CountdownPausesWhileTheAnswerIsOnItsWay)
{
    answers.insert(
        "pending2.do", businessOrderPendingAnswer({businessOrderJson(51, "夏雨桐", 600)}));
    answers.insert("accept2.do", errorAnswer(1, QStringLiteral("系统繁忙")));
    // Real milliseconds: the answer is still out while the virtual clock jumps 5 s ahead below.
    delays.insert("accept2.do", 800);
    open();
    QMOrderView *card = screen->orderView();
    // Read before the tap as the reference; 5 virtual seconds must not change it while the request
    // is out.
    const qint64 before = card->remainTime();
    ui::test::tap(card->receiveButton());
    settle();
    EXPECT_FALSE(card->isCounting());
    // Both buttons are off until the answer comes, so the order cannot be accepted twice or
    // abandoned meanwhile.
    EXPECT_FALSE(card->receiveButton()->isEnabled());
    EXPECT_FALSE(card->bottomAbandonButton()->isEnabled());
    answerAfter(5);
    EXPECT_EQ(card->remainTime(), before);

    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("系统繁忙"));
    EXPECT_EQ(screen->orderView(), card) << "a refused answer keeps the card";
    EXPECT_TRUE(card->isCounting());
    EXPECT_TRUE(card->receiveButton()->isEnabled());
    // The countdown goes on from where it paused: one second later it is one less, with the 5 s of
    // waiting not deducted.
    answerAfter(1.001);
    EXPECT_EQ(card->remainTime(), before - 1);
}

TEST_F(BusinessOrderScreen, LateAnswerLeavesTheNextCardAlone)
{
    answers.insert("pending2.do",
        businessOrderPendingAnswer(
            {businessOrderJson(61, "夏雨桐"), businessOrderJson(62, "康梓轩")}));
    // Long enough in real time for the first card to be removed before its answer is back.
    delays.insert("accept2.do", 400);
    open();
    // Holds the model beyond its removal from the waiting list, as the removal call below needs
    // it.
    const QMOrderInfoModelPtr first = screen->wattingAcceptArray().first();
    screen->networkReviceOrderWithOrderModel(first);
    // The order is taken away elsewhere before its answer comes back.
    screen->removeProcessedOrederViewWith(first, BO::kSlideLeft);
    // Lets the removed card finish its slide, so the second one is in place and counting when the
    // late answer arrives.
    answerAfter(1.001);
    QPointer<QMOrderView> next = screen->orderView();
    ASSERT_TRUE(next);
    EXPECT_EQ(cardName(), QStringLiteral("康梓轩"));

    ASSERT_TRUE(waitForRequests());
    // Allows time for a wrongly started slide to finish; the checks below would then find the
    // second card moved or gone.
    answerAfter(1.001);
    EXPECT_EQ(screen->orderView(), next.data()) << "the late answer removed another card";
    EXPECT_EQ(next->frame().x(), 0);
    EXPECT_TRUE(next->isCounting());
    ASSERT_EQ(screen->wattingAcceptArray().size(), 1);
    EXPECT_EQ(screen->wattingAcceptArray().first()->disPatchID, 62);
}

TEST_F(BusinessOrderScreen, GuideShowsOnceOnThisPhone)
{
    // Undoes the key set in SetUp, so the screen behaves as on its first opening.
    sys::UserDefaults::standard().removeObjectForKey(QMBusinessOrderDescribeView::kShownKey);
    answers.insert("pending2.do", businessOrderPendingAnswer({businessOrderJson(71, "夏雨桐")}));
    open();
    // A QPointer, as the guide may be deleted once it is dismissed.
    QPointer<QMBusinessOrderDescribeView> guide = screen->orderDescribeView();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->superview(), home->navigationController()->view())
        << "over the window's root screen";
    // The key is written as soon as the guide appears, not when it has been read to the end.
    EXPECT_TRUE(sys::UserDefaults::standard().boolForKey(QMBusinessOrderDescribeView::kShownKey));
    screenshot(QStringLiteral("business_order_pending_guide"));

    // Handling the order takes the guide away.
    answers.insert("pending2.do", businessOrderPendingAnswer({businessOrderJson(72, "康梓轩")}));
    // Called directly, since the guide lies over the card and would take a real tap.
    screen->orderView()->receiveOeder();
    ASSERT_TRUE(waitForRequests());
    settle();
    // Accepts both outcomes, a deleted guide and one merely taken out of its parent.
    EXPECT_FALSE(guide && guide->superview());
    answerAfter(1.001);
    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_EQ(cardName(), QStringLiteral("康梓轩"));
    EXPECT_FALSE(screen->orderDescribeView() && screen->orderDescribeView()->superview())
        << "the next card shows no guide";
}

TEST_F(BusinessOrderScreen, GuideStepsThroughItsThreeTexts)
{
    ui::View host(ui::Rect(0, 0, 375, 667));
    auto *guide = new QMBusinessOrderDescribeView();
    // A null parent is ignored: the guide is not attached and can still be shown afterwards.
    guide->showInView(nullptr);
    EXPECT_FALSE(guide->superview());
    guide->showInView(&host);
    // Showing it twice in the same parent must not add it twice.
    guide->showInView(&host);
    EXPECT_EQ(host.subviews().size(), 1u);
    ui::test::layoutAll();
    QPointer<QMBusinessOrderDescribeView> alive(guide);
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        texts << guide->detailLabel()->text();
        // First the pointer above the box points up at the card, then it hangs below it.
        const double dot = guide->arrowViewPoint()->frame().y();
        // Positions are compared to each other rather than to fixed numbers, so only the side on
        // which the pointer sits is tested.
        const double box = guide->detailView()->frame().y();
        if (i == 0)
            EXPECT_LT(dot, box);
        else
            EXPECT_GT(dot, box);
        // The first two steps sit at 135 from the top; the third moves down to 667 - 250 = 417.
        EXPECT_EQ(guide->contentView()->frame().y(), i == 2 ? 667 - 250 : 135) << i;
        // A tap anywhere moves one step on, and the third one ends the guide. The layout after it
        // is needed because the next round reads frames.
        guide->didTapBackgroundView();
        host.layoutIfNeeded();
    }
    EXPECT_EQ(texts, guide->dataArray());
    EXPECT_EQ(guide->tapType(), QMBusinessOrderDescribeView::kFinishedTapType);
    EXPECT_FALSE(guide->superview());
    // Finishing takes the guide out of its parent without deleting it, so the test has to free it.
    delete guide;
}

TEST_F(BusinessOrderScreen, ReceivedListWithTipBarCountsItsClosings)
{
    answers.insert("pending2.do", businessOrderPendingAnswer({}));
    // Membership status 0 together with rows brings up the tip bar; the further page keeps the
    // pull-up footer visible.
    answers.insert("list2.do",
        businessOrderListAnswer(
            {businessOrderJson(81, "严子墨", 0, 3), businessOrderJson(82, "胡安然", 0, 5, "")},
            true, 0));
    // Opens the screen twice: closing the bar once does not keep it away the next time, and the
    // stored count, kept as a string, goes from "1" to "2".
    for (const QString &expected : {QStringLiteral("1"), QStringLiteral("2")}) {
        open();
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
        EXPECT_TRUE(visible(screen->refreshFooter())) << "a further page exists";
        QMCreateCourseCertificationView *bar = screen->upsidePromptView();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->label()->text(), BO::kPromptText);
        EXPECT_EQ(bar->frame(), ui::Rect(0, 0, screen->view()->width(), 40));
        EXPECT_FALSE(visible(bar->certificateButton()));
        if (expected == "1")
            screenshot(QStringLiteral("business_order_received_tip"));
        ui::test::tap(bar->closeButton());
        settle();
        EXPECT_EQ(sys::UserDefaults::standard().value(BO::kTimesOfClosePromptViewKey),
            sys::Value(expected));
        EXPECT_FALSE(screen->upsidePromptView());
        // Popped without animation, so the next round starts from the plain root with a new
        // screen.
        nav->popViewController(false);
        settle();
    }
}

TEST_F(BusinessOrderScreen, EmptyListsShowTheEmptyViewByMembership)
{
    struct Row {
        qint64 vip;
        QString prompt;
        QString shot;
    };
    const Row rows[] = {
        {0, QMOrderEmptyView::kNoMemberPrompt, QStringLiteral("business_order_empty_vip0")},
        {1, QMOrderEmptyView::kMemberPrompt, QStringLiteral("business_order_empty_vip1")},
    };
    for (const Row &row : rows) {
        answers.insert("pending2.do", businessOrderPendingAnswer({}));
        answers.insert("list2.do", businessOrderListAnswer({}, false, row.vip));
        open();
        ASSERT_TRUE(screen->emptyView()) << row.vip;
        EXPECT_TRUE(visible(screen->emptyView()));
        EXPECT_EQ(screen->emptyView()->promptLabel()->text(), row.prompt);
        EXPECT_FALSE(visible(screen->emptyView()->actionButton()));
        EXPECT_FALSE(visible(screen->refreshFooter())) << "no further page, no pull-up";
        // No tip bar over an empty list, not even with membership status 0, which does show it
        // when there are rows.
        EXPECT_FALSE(screen->upsidePromptView());
        screenshot(row.shot);

        screen->refreshHeader()->beginRefreshing();
        ASSERT_TRUE(waitForRequests());
        settle();
        // Pulling down starts again from page 1.
        EXPECT_EQ(requestsTo("list2.do").last().formField("page"), "1");
        EXPECT_TRUE(visible(screen->emptyView())) << "a second empty pull shows it again";
        nav->popViewController(false);
        settle();
    }
}

TEST_F(BusinessOrderScreen, FailedLoadsKeepTheRowsAndPagesGoOn)
{
    answers.insert("pending2.do", businessOrderPendingAnswer({}));
    answers.insert("list2.do",
        businessOrderListAnswer(
            {businessOrderJson(91, "严子墨"), businessOrderJson(92, "胡安然")}, true, 1));
    open();
    ASSERT_EQ(screen->orderArray().size(), 2);
    // Holds the page to be asked for next, not the one last loaded: after page 1 it is 2.
    EXPECT_EQ(screen->currentPage(), 2);

    // Replaced before the pull, so the reload fails while two rows are on screen.
    answers.insert("list2.do", errorAnswer(1, QStringLiteral("网络不给力")));
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("网络不给力"));
    EXPECT_EQ(screen->orderArray().size(), 2) << "a failed reload keeps the rows";
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    // Just past the toast's 2 s.
    answerAfter(2.001);
    EXPECT_TRUE(toastOn(screen->view()).isEmpty()) << "the toast lasts 2 s";

    answers.insert(
        "list2.do", businessOrderListAnswer({businessOrderJson(93, "康梓轩")}, false, 1));
    // Loads the next page. It asks for page 2, so the failed reload has not moved the counter, and
    // the new row joins the two kept ones to make three.
    screen->loadData();
    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_EQ(requestsTo("list2.do").last().formField("page"), "2");
    EXPECT_EQ(screen->orderArray().size(), 3);
    EXPECT_FALSE(visible(screen->refreshFooter()));
}

TEST_F(BusinessOrderScreen, LastCardFailureLeavesARetryableList)
{
    answers.insert("pending2.do", businessOrderPendingAnswer({businessOrderJson(101, "夏雨桐")}));
    open();
    // Set after opening, so the first pending request succeeds and the one that follows the last
    // card fails.
    answers.insert("pending2.do", errorAnswer(1, QStringLiteral("服务器开小差了")));
    ui::test::tap(screen->orderView()->receiveButton());
    ASSERT_TRUE(waitForRequests());
    answerAfter(1.001);
    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_EQ(requestsTo("pending2.do").size(), 2);
    // The table is shown together with the empty view, so there is something to pull for another
    // try.
    EXPECT_TRUE(visible(screen->tableView()));
    EXPECT_TRUE(visible(screen->emptyView()));

    answers.insert(
        "list2.do", businessOrderListAnswer({businessOrderJson(101, "夏雨桐")}, false, 1));
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitForRequests());
    settle();
    // The pull goes to the list and its row replaces the empty view; no new pending card is
    // involved.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_FALSE(visible(screen->emptyView()));
}

TEST_F(BusinessOrderScreen, PhoneButtonOpensTheFreeCallWithTheOrdersData)
{
    answers.insert("pending2.do", businessOrderPendingAnswer({}));
    answers.insert("list2.do",
        businessOrderListAnswer(
            {businessOrderJson(111, "严子墨"), businessOrderJson(112, "胡安然"),
                businessOrderJson(113, "夏雨桐"), businessOrderJson(114, "康梓轩")},
            false, 1));
    answers.insert("call.do", errorAnswer(1, QStringLiteral("线路忙")));
    open();
    // Row 3 is the last of four and may need scrolling, which the helper does.
    ui::Button *row3 = phoneButtonOfRow(3);
    ASSERT_TRUE(row3);
    EXPECT_EQ(row3->tag(), 15001);
    // The tag is no row number, so the screen has to work out the row from the button itself.
    EXPECT_EQ(screen->rowForPhoneButton(row3), 3);

    ui::Button *first = phoneButtonOfRow(0);
    ASSERT_TRUE(first);
    ui::test::tap(first);
    settle();
    // The tap first asks for confirmation; the call screen appears after the confirm button.
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(ui::test::findByText(BO::kCallText, alerts().last()->view()));
    screenshot(QStringLiteral("business_order_free_call_alert"));
    ASSERT_TRUE(tapAlertButton(BO::kCallConfirmTitle));
    auto *call = qobject_cast<ThreeSideCallViewController *>(screen->presentedViewController());
    ASSERT_TRUE(call);
    EXPECT_EQ(call->name(), QStringLiteral("严子墨"));
    // The screen's number is filled from the order's useMobile and its mobile from the order's
    // mobile. The prefixes 138 and 139 in the test data would reveal a swap.
    EXPECT_EQ(call->number(), QStringLiteral("1380000111"));
    EXPECT_EQ(call->mobile(), QStringLiteral("1390000111")) << "dialled when abroad";
    EXPECT_EQ(call->dispatchId(), 111);
    EXPECT_TRUE(call->chatBlock());
    ASSERT_TRUE(waitForRequests());
    // Shows that the number handed to the call screen is also the one sent to the server, whatever
    // the answer.
    EXPECT_EQ(requestsTo("call.do").last().formField("useMobile"), "1380000111");
}

TEST_F(BusinessOrderScreen, ChatWithTheStudentNeedsTheChatRight)
{
    answers.insert("pending2.do", businessOrderPendingAnswer({}));
    answers.insert(
        "list2.do", businessOrderListAnswer({businessOrderJson(121, "严子墨")}, false, 1));
    qint64 openedWith = 0;
    // Puts a plain controller in place of the chat screen and notes the contact it is asked for.
    ViewControllerManager::setScreenFactory(QStringLiteral("SingleChatViewController"),
        [&openedWith](const ViewControllerManager::ScreenArguments &arguments) {
            openedWith = arguments.contactId;
            auto *chat = new ui::ViewController();
            chat->setTitle(QStringLiteral("chat"));
            return chat;
        });
    struct Row {
        qint64 permission;
        bool opens;
    };
    for (const Row row : {Row{1, false}, Row{23, true}}) {
        // Logs in anew for each row before opening, with a single permission: 1 does not open the
        // chat, 23 does.
        Common::shareInstance()->mainAccount()->loginWithPerson(1002, QStringLiteral("token-1002"),
            ZQUserAccount::kAccountTypeEmployee, sys::Array::create({row.permission}),
            QStringLiteral("晓林艺术"), 4);
        openedWith = 0;
        open();
        // The handler is given the button of row 0 and finds the order from it.
        screen->imButtonClicked(phoneButtonOfRow(0));
        settle();
        EXPECT_EQ(nav->topViewController() != screen.data(), row.opens) << row.permission;
        // The contact is the order's number, 200000 + 121, and not its dispatch id.
        EXPECT_EQ(openedWith, row.opens ? 200121 : 0) << row.permission;
        // Goes back to the root, as there are one or two screens above it depending on the row.
        nav->popToRootViewController(false);
        settle();
    }
    // The factory refers to a variable on this test's stack and is registered beyond this screen,
    // so it has to be removed before the test returns.
    ViewControllerManager::setScreenFactory(QStringLiteral("SingleChatViewController"), nullptr);
}

TEST_F(BusinessOrderScreen, HelpButtonPushesTheExplanationPage)
{
    answers.insert("pending2.do", businessOrderPendingAnswer({}));
    answers.insert("list2.do", businessOrderListAnswer({}, false, 1));
    open();
    // Calls the navigation bar button's handler directly.
    screen->detailNavBarItem();
    settle();
    auto *page = qobject_cast<QMBusinessDetailViewController *>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), QMBusinessDetailViewController::kTitle);
    for (ui::Label *label : {page->detailLabelA(), page->detailLabelB(), page->detailLabelC()})
        EXPECT_TRUE(visible(label));
    EXPECT_EQ(page->detailLabelA()->text(), QMBusinessDetailViewController::kTextA);
    // The three texts are stacked with a gap of 20, each measured from the bottom of the one
    // above, so a text growing longer pushes the others down.
    EXPECT_EQ(page->detailLabelB()->frame().y(), page->detailLabelA()->frame().bottom() + 20);
    EXPECT_EQ(page->detailLabelC()->frame().y(), page->detailLabelB()->frame().bottom() + 20);
    screenshot(QStringLiteral("business_order_explanation"));
}

}  // namespace

namespace {

TEST_F(BusinessOrderScreen, AReusedRowShowsNothingOfItsLastOrder)
{
    // Used on its own without a table, so only the cell's loading and clearing are tested.
    QMBusinessTableViewCell cell;
    EXPECT_EQ(cell.reuseIdentifier(), QMBusinessTableViewCell::kReuseIdentifier);
    const QMOrderInfoModelPtr missed
        = leadstest::orderFromJson(businessOrderJson(131, "胡安然", 0, 5));
    cell.loadViewWithOrderInfoModel(missed);
    EXPECT_EQ(cell.orderView()->userName()->text(), QStringLiteral("胡安然"));
    // The cell leaves the height to the view it contains; both have to agree, or the content would
    // not fit the row.
    EXPECT_EQ(cell.cellHieghtWith(missed, ui::IndexPath::forRow(0, 0)),
        QMReceivedOrderView::viewHieghtWith(missed, ui::IndexPath::forRow(0, 0)));
    cell.prepareForReuse();
    // A table reuses its cells, so whatever is not cleared here could show up in another order's
    // row.
    EXPECT_TRUE(cell.orderView()->userName()->text().isEmpty());
    EXPECT_TRUE(cell.orderView()->phoneNumberLabel()->text().isEmpty());
    EXPECT_TRUE(cell.orderView()->orderID().isEmpty());
}

}  // namespace
