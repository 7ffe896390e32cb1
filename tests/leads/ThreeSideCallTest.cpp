// The free three-way call page against a local server: calling with running dots until the
// phone rings, the three refusals with their buttons, calling again, dialling directly, leaving
// a message, the key form, and how each state looks.
#include "leads/LeadsTestSupport.h"
#include "leads/ThreeSideCallViewController.h"
#include "sys/UrlOpener.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeCallCenter.h"

#include <QPointer>

using leadstest::errorAnswer;
using leadstest::okAnswer;
using TS = ThreeSideCallViewController;

namespace {

// Drives the real page from a bare root controller, with replies keyed by request name and phone
// events emitted through a fake call center. Presenting the page sends its request at once, so a
// test fills `answers` before calling `open`, which waits until the request is done. The test then
// reads the page's state, taps its buttons or emits a phone event. Two things tell the ways of
// closing apart: whether the page is still presented, and how often `dismissed` was raised. The
// title search finds the confirmation button, which has to be looked up after the page has closed.
ui::Button *threeSideTitled(const QString &title)
{
    for (ui::View *v : ui::test::allViews())
        if (auto *b = dynamic_cast<ui::Button *>(v);
            b && b->currentTitle() == title && !b->isHidden())
            return b;
    // Null is a usable result: the dialling test expects it while there is nothing to confirm.
    return nullptr;
}

class ThreeSideCall : public leadstest::LeadsFixture {
protected:
    void SetUp() override
    {
        LeadsFixture::SetUp();
        root = new ui::ViewController();
        root->installAsRootOf(window.get());
        settle();
    }
    // Presents the dispatch form as the recommended-students screen does and waits for its
    // request.
    void open(const QString &number = QStringLiteral("13912345678"), qint64 dispatchId = 41)
    {
        // The number and the dispatch id given here come back as the form fields `useMobile` and
        // `dispatch_id` of `call.do`, which the tests compare.
        open(TS::initWithName(
            QStringLiteral("贺雨桐"), QString(), number, 0, QString(), dispatchId));
    }
    // The answer must already be in place. A failed assertion in here leaves only this helper, not
    // the test that called it.
    void open(TS *screen)
    {
        page = screen;
        // Set before the page is presented, so that no way of closing can be missed by the count.
        page->setDismissBlock([this] { ++dismissed; });
        root->presentViewController(page, false);
        settle();
        ASSERT_TRUE(waitForRequests());
        // The second settle lets the page act on the reply, so callers can check the resulting
        // state straight away.
        settle();
    }
    // Also works once the page has been deleted: the weak pointer is then null and the answer is
    // false.
    bool shown() const { return page && root->presentedViewController() == page.data(); }
    QString stateText() const { return page->callStateLabel()->text(); }
    QString overlay() const { return toastOn(page->view()); }
    // A button that was not made and one that is hidden read alike, so the checks need not know
    // which of the two the page chose.
    static bool visible(ui::View *view) { return view && !view->isHidden(); }

    ui::ViewController *root = nullptr;
    QPointer<TS> page;
    // Runs on through a whole test and is not reset by `open`; three pages closed by their button
    // give 3.
    int dismissed = 0;
};

TEST_F(ThreeSideCall, SuccessKeepsCallingWithDotsUntilThePhoneRings)
{
    answers.insert(QStringLiteral("call.do"), okAnswer());
    open();
    const auto sent = requestsTo(QStringLiteral("call.do"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().formField(QStringLiteral("useMobile")), QStringLiteral("13912345678"));
    EXPECT_EQ(sent.first().formField(QStringLiteral("dispatch_id")), QStringLiteral("41"));
    EXPECT_EQ(callCenter->platformCallRequests(), 1);

    EXPECT_EQ(page->callSate(), TS::kCallStateCalling);
    EXPECT_EQ(stateText(), TS::kCallingText);
    EXPECT_TRUE(visible(page->freeLabel()));
    EXPECT_EQ(page->freeLabel()->text(), TS::kFreeCallText);
    // The tip label holds the short tip, a line break and then a longer text, while the overlay
    // checked below shows the short tip alone.
    EXPECT_TRUE(
        page->tipLabel()->text().startsWith(TS::kAnswerTipText + "\n我们将为你接通老师电话"));
    EXPECT_EQ(overlay(), TS::kAnswerTipText);
    EXPECT_TRUE(visible(page->cancelCallBtn()));
    EXPECT_DOUBLE_EQ(page->cancelCallBtn()->frame().center().x(), page->view()->width() / 2);
    // Asking `hasCloseButton` first keeps `closeButton()` from being called when the page has
    // none.
    EXPECT_FALSE(page->hasCloseButton() && visible(page->closeButton()));

    QStringList dots;
    // The dots repeat every four ticks: one, two, three, then none. Six ticks therefore end on two
    // dots and show that the cycle starts over after the empty text.
    for (int i = 0; i < 6; ++i) {
        ui::test::advance(TS::kWaitingDotInterval);
        dots << page->waitingDotLabel()->text();
    }
    EXPECT_EQ(dots, (QStringList{".", "..", "...", "", ".", ".."}));
    EXPECT_TRUE(shown()) << "a success reply changes nothing";

    // These two events come first so that the closing below can be put down to the incoming call
    // and to nothing earlier.
    callCenter->emitEvent(vendor::CallState::Dialing);
    callCenter->emitEvent(vendor::CallState::Connected);
    settle();
    EXPECT_TRUE(shown()) << "only an incoming call closes the page";
    callCenter->emitEvent(vendor::CallState::Incoming);
    settle();
    EXPECT_FALSE(shown());
    EXPECT_EQ(dismissed, 0) << "the ringing closes the page without the dismiss block";
}

TEST_F(ThreeSideCall, RefusalsShowTheirStateButtonsAndReason)
{
    // `keep` says whether the call-again button is offered, and `failedOverlay` whether the
    // overlay contains the general failure text. The two vary independently: only the network
    // failure has both.
    struct Row {
        qint64 code;
        qint64 state;
        QString text;
        bool keep;
        bool failedOverlay;
        QString shot;
    };
    // The third code is neither of the named ones and ends in the general failed state, as 500
    // does in the message test.
    const Row rows[] = {
        {TS::kNetworkFailedCode, TS::kCallStateNetworkFailed, TS::kNetworkFailedText, true, true,
            QStringLiteral("call_state5_network")},
        {TS::kAbroadCode, TS::kCallStateAbroad, TS::kAbroadText, true, false,
            QStringLiteral("call_state4_abroad")},
        {2012000001, TS::kCallStateFailed, TS::kCallFailedText, false, true,
            QStringLiteral("call_state6_failed")},
    };
    // The rows share one fixture, so each pass has to close its page and clear the recorded
    // requests before the next `open`.
    for (const Row &row : rows) {
        answers.insert(
            QStringLiteral("call.do"), errorAnswer(row.code, QStringLiteral("线路说明")));
        open();
        ASSERT_TRUE(page) << row.code;
        EXPECT_EQ(page->callSate(), row.state) << row.code;
        EXPECT_EQ(stateText(), row.text) << row.code;
        EXPECT_EQ(page->callStateLabel()->textColor(), ui::Color::rgb(244, 0, 0));
        EXPECT_EQ(page->tipLabel()->text(), QStringLiteral("线路说明")) << "the server's reason";
        EXPECT_FALSE(visible(page->freeLabel()));
        EXPECT_FALSE(visible(page->waitingDotLabel()));
        EXPECT_FALSE(page->waitingDotTimer());
        EXPECT_FALSE(visible(page->cancelCallBtn()));
        EXPECT_TRUE(visible(page->closeButton()));
        EXPECT_TRUE(visible(page->chatBtn()));
        EXPECT_EQ(visible(page->keepCallBtn()), row.keep) << row.code;
        EXPECT_EQ(overlay().contains(TS::kCallFailedText), row.failedOverlay) << row.code;
        EXPECT_EQ(callCenter->platformCallRequests(), 0);
        const double w = page->view()->width();
        if (row.keep) {
            // Two buttons counted as 100 wide leave w - 200, split into one gap at each side and
            // two between them. With w = 400 the gap is 50, so the buttons start at 50 and 3 * 50
            // + 100 = 250.
            const double gap = (w - 200) / 4;
            EXPECT_DOUBLE_EQ(page->keepCallBtn()->frame().x(), gap) << row.code;
            EXPECT_DOUBLE_EQ(page->chatBtn()->frame().x(), 3 * gap + 100) << row.code;
        } else {
            // With no call-again button beside it, the message button moves to the middle.
            EXPECT_DOUBLE_EQ(page->chatBtn()->frame().center().x(), w / 2) << row.code;
        }
        // Lets the first overlay run out. Otherwise the emptiness check after setting the same
        // state again could not tell an old overlay from a new one.
        ui::test::advance(3.5);
        screenshot(row.shot);

        // Showing the same state again changes nothing: no second overlay.
        page->setCallSate(row.state);
        EXPECT_TRUE(overlay().isEmpty()) << row.code;

        callCenter->emitEvent(vendor::CallState::Incoming);
        settle();
        EXPECT_TRUE(shown()) << "a call after a refusal leaves the page: " << row.code;
        ASSERT_TRUE(ui::test::tap(page->closeButton()));
        settle();
        EXPECT_FALSE(shown());
        server.clearRequests();
    }
    EXPECT_EQ(dismissed, 3) << "the close button runs the dismiss block";
}

TEST_F(ThreeSideCall, CallingAgainAfterANetworkFailureResendsTheSameRequest)
{
    answers.insert(QStringLiteral("call.do"),
        errorAnswer(TS::kNetworkFailedCode, QStringLiteral("网络不稳定")));
    // A null number is passed on purpose, to see how the form field is filled without one.
    open(QString(), 77);
    EXPECT_EQ(page->callSate(), TS::kCallStateNetworkFailed);
    // Replaced before the tap, because the tap sends the second request.
    answers.insert(QStringLiteral("call.do"), okAnswer());
    ASSERT_TRUE(ui::test::tap(page->keepCallBtn()));
    // Checked before waiting for the reply: the tap itself puts the page back into the calling
    // state, clears the reason and swaps the buttons.
    EXPECT_EQ(page->callSate(), TS::kCallStateCalling);
    EXPECT_TRUE(page->message().isEmpty());
    EXPECT_FALSE(visible(page->keepCallBtn()));
    EXPECT_FALSE(visible(page->chatBtn()));
    EXPECT_FALSE(visible(page->closeButton()));
    EXPECT_TRUE(visible(page->cancelCallBtn()));
    ASSERT_TRUE(waitForRequests());
    settle();
    const auto sent = requestsTo(QStringLiteral("call.do"));
    // The first request is still recorded, so the retry makes two, and the loop holds both to the
    // same fields.
    ASSERT_EQ(sent.size(), 2);
    for (const testsupport::RecordedRequest &request : sent) {
        EXPECT_EQ(request.formField(QStringLiteral("useMobile")), QStringLiteral(""))
            << "a missing number is sent as the empty text";
        // Qt's comparison treats a null string and an empty one as equal, so the check above would
        // pass for either; this one insists on a field that is not null.
        EXPECT_FALSE(request.formField(QStringLiteral("useMobile")).isNull());
        EXPECT_EQ(request.formField(QStringLiteral("dispatch_id")), QStringLiteral("77"));
    }
    EXPECT_EQ(page->callSate(), TS::kCallStateCalling);
    screenshot(QStringLiteral("call_state1_calling"));
    ASSERT_TRUE(ui::test::tap(page->cancelCallBtn()));
    settle();
    EXPECT_FALSE(shown());
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ThreeSideCall, AbroadDialsOnlyTheDigitsOfItsNumberAfterConfirmation)
{
    answers.insert(QStringLiteral("call.do"), errorAnswer(TS::kAbroadCode, QStringLiteral("国际")));
    open();
    ASSERT_EQ(page->callSate(), TS::kCallStateAbroad);
    // `open` did pass a number, yet the tap finds none to dial: direct dialling uses the one given
    // through `setMobile`, not the one sent as `useMobile`.
    ASSERT_TRUE(ui::test::tap(page->keepCallBtn()));
    settle();
    EXPECT_TRUE(shown()) << "without a number the page stays";
    EXPECT_TRUE(overlay().contains(TS::kBadNumberText));
    EXPECT_EQ(threeSideTitled(QStringLiteral("呼叫")), nullptr) << "nothing to dial";

    // The plus sign, the space and the hyphen are dropped, so "+852 6123-4567" is opened as
    // 85261234567.
    page->setMobile(QStringLiteral("+852 6123-4567"));
    ASSERT_TRUE(ui::test::tap(page->keepCallBtn()));
    settle();
    EXPECT_FALSE(shown());
    EXPECT_EQ(dismissed, 0) << "dialling closes without the dismiss block";
    ui::Button *call = threeSideTitled(QStringLiteral("呼叫"));
    ASSERT_TRUE(call) << "the confirmation asks first";
    // The page is already gone here, but no address may be opened until the confirmation is
    // tapped.
    EXPECT_TRUE(sys::UrlOpener::shared().opened().isEmpty());
    ASSERT_TRUE(ui::test::tap(call));
    settle();
    ASSERT_EQ(sys::UrlOpener::shared().opened().size(), 1);
    EXPECT_EQ(sys::UrlOpener::shared().opened().first().url.toString(),
        QStringLiteral("tel://85261234567"));
}

TEST_F(ThreeSideCall, LeavingAMessageRunsTheChatBlockWithTheNumber)
{
    answers.insert(QStringLiteral("call.do"), errorAnswer(500, QStringLiteral("呼叫失败了")));
    QStringList chats;
    // Built by hand instead of through the short `open`, so that the chat block is in place before
    // the page is presented.
    TS *screen = TS::initWithName(
        QStringLiteral("贺雨桐"), QString(), QStringLiteral("13912345678"), 0, QString(), 41);
    screen->setChatBlock([&chats](const QString &number) { chats << number; });
    open(screen);
    ASSERT_EQ(page->callSate(), TS::kCallStateFailed);
    ASSERT_TRUE(ui::test::tap(page->chatBtn()));
    // Checked before settling, so the block has to run during the tap itself. Unlike dialling,
    // this way out also runs the dismiss block.
    EXPECT_EQ(chats, QStringList{QStringLiteral("13912345678")});
    settle();
    EXPECT_FALSE(shown());
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ThreeSideCall, TheKeyFormCallsByTheLeadKey)
{
    answers.insert(QStringLiteral("opportunityCall.do"), okAnswer());
    open(TS::initWithNameAvatarUrlKey(
        QStringLiteral("冯明哲"), QString(), QStringLiteral("L001001")));
    // The key form has its own type and its own request: nothing goes to `call.do`, the lead is
    // named by `key`, and the tip speaks of the student's phone where the dispatch form speaks of
    // the teacher's.
    EXPECT_EQ(page->type(), 2);
    EXPECT_TRUE(requestsTo(QStringLiteral("call.do")).isEmpty());
    const auto sent = requestsTo(QStringLiteral("opportunityCall.do"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().formField(QStringLiteral("key")), QStringLiteral("L001001"));
    EXPECT_TRUE(page->tipLabel()->text().contains(QStringLiteral("我们将为你接通学生电话")));
    EXPECT_EQ(callCenter->platformCallRequests(), 1);
}

TEST_F(ThreeSideCall, AClosedPageIgnoresLateRepliesAndCalls)
{
    server.setFallback([](const testsupport::RecordedRequest &) {
        testsupport::Reply reply = testsupport::Reply::json(okAnswer());
        // The delay keeps the request under way while the page is dismissed and deleted.
        reply.delayMs = 300;
        return reply;
    });
    // Presented without `open`, which would wait for the request to finish and leave no late reply
    // to test.
    page = TS::initWithName(QStringLiteral("贺雨桐"), QString(), QStringLiteral("13912345678"));
    root->presentViewController(page, false);
    settle();
    ASSERT_TRUE(page);
    // A request id other than 0 proves that a request had started before the page was dismissed.
    EXPECT_NE(page->requestId(), 0);
    root->dismissViewController(false);
    settle();
    testsupport::waitUntil([this] { return !page; });
    ASSERT_FALSE(page);
    EXPECT_EQ(callCenter->handlerCount(), 0) << "the page stops listening when it goes";
    callCenter->emitEvent(vendor::CallState::Incoming);
    settle();
    // Waiting here gives a late reply its chance to do harm before the count is checked.
    waitForRequests();
    EXPECT_EQ(callCenter->platformCallRequests(), 0) << "the cancelled request told nobody";
}

}  // namespace
