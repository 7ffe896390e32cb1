// The coupon creation forms against a local server: the limits and their hints, the checks in
// their order, the 6-character rule, the condition, the running total, the request bodies, the
// created pop-up's actions and a failed request.
#include "wallet/CouponTestSupport.h"

#include "wallet/CouponTableViewController.h"
#include "wallet/CreateMultiCouponViewController.h"
#include "wallet/CreateSingleCouponViewController.h"

// ZQTextFieldView.h keeps a QPointer to a button it only declares, so the button comes first.
#include "ui/Button.h"

#include "framework/CouponOkView.h"
#include "framework/SendCouponView.h"
#include "framework/TextFieldCell.h"
#include "framework/ZQTextFieldView.h"
#include "kit/ZQBGButton.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ZQShareController.h"

#include "sys/Pasteboard.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Switch.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/ShareKit.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QApplication>
#include <QInputMethodEvent>

namespace {

using coupontest::CouponFixture;

// The data part of a successful add answer; answerAdd() wraps it in the code and msg envelope. The
// tests look for this url again in the share content, the picker's arguments and the sent card, so
// a change here has to be made there too.
const QByteArray kShareAnswer = R"({"id": 9, "share_info": {"title": "送你一张100元优惠券",
    "content": "100元无门槛券", "url": "https://m.orbilo.test/c/9", "img": ""}})";

// Builds on the fixture's window, server and navigation controller. Several tests open one form
// after another in the same window, so the helpers here mostly keep the traces of one form from
// reaching the checks on the next.
class CouponForms : public CouponFixture {
protected:
    // Replaces the whole navigation controller, so each form starts as the root of a new one with
    // no screen below it. On the first call there is none yet, and deleting a null pointer does
    // nothing.
    template <typename Form> Form *openForm()
    {
        delete nav.data();
        // A hint left by the previous form would otherwise be read as this form's own. The HUDs
        // are cleared before the new form is shown, so whatever it raises itself is kept.
        clearToasts();
        auto *form = new Form();
        show(form);
        return form;
    }
    // Goes through every window, since a HUD may hang on a window other than the fixture's. Hiding
    // without animation and then settling leaves nothing half faded for the next text check.
    void clearToasts()
    {
        for (ui::Window *w : ui::Application::shared().windows()) {
            for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(w))
                hud->hide(false);
        }
        settle();
    }
    // Text as the form takes it from code: into the field, then its editing handler.
    static void enter(CreateMultiCouponViewController *form, TextFieldCell *cell,
        void (CreateMultiCouponViewController::*handler)(ui::TextField *), const QString &text)
    {
        // The text has to be in the field first, because the handler is handed nothing but the
        // field. A single form can be passed as well: it converts to the batch form's type, whose
        // handlers are used for both.
        cell->textField()->setText(text);
        (form->*handler)(cell->textField());
    }
    // Sets both dates as whole days from today and calls the change handlers by hand, the start
    // before the end. Offsets 0 and 7 give a valid week, while 3 and 2 put the start one day after
    // the end.
    static void pickDays(CreateMultiCouponViewController *form, int startDays, int endDays)
    {
        ui::DatePicker *start = form->enableDateCell()->textField()->datePicker();
        ui::DatePicker *end = form->disableDateCell()->textField()->datePicker();
        // Read once for both pickers, so the distance between the dates stays exact even if
        // midnight passes between the two calls.
        const QDateTime today = QDateTime::currentDateTime();
        start->setDate(today.addDays(startDays));
        form->enableDateChange(start);
        end->setDate(today.addDays(endDays));
        form->disableDateChange(end);
    }
    // Null while no pop-up is in the window, which lets waitUntil() poll it directly. Tests that
    // create several coupons delete the pop-up between rounds.
    CouponOkView *createdPopup() const { return ui::test::findByClass<CouponOkView>(window.get()); }
};

// The limits are online config values, so each round stores them before the form is built and then
// reads them back both as numbers and as the hints on screen.
TEST_F(CouponForms, LimitsBelowOneFallBackToTheDefaultsAndFillTheHints)
{
    struct Case {
        QString value;
        qint64 minValue, maxValue, maxCount;
    };
    // A missing, zero, negative or non-numeric value gives 5, 2000 and 1000. The last row stores
    // 300 under all three keys, so the smallest and largest value coincide and the hint reads
    // 300-300.
    const Case cases[] = {
        {QString(), 5, 2000, 1000},
        {QStringLiteral("0"), 5, 2000, 1000},
        {QStringLiteral("-3"), 5, 2000, 1000},
        {QStringLiteral("abc"), 5, 2000, 1000},
        {QStringLiteral("300"), 300, 300, 300},
    };
    for (const Case &c : cases) {
        // setLimit() drops a null string without storing anything, so the null case is replaced
        // before the call.
        for (const QString &key : {CreateMultiCouponViewController::kMinValueKey,
                 CreateMultiCouponViewController::kMaxValueKey,
                 CreateMultiCouponViewController::kMaxCountKey})
            setLimit(key, c.value.isNull() ? QStringLiteral("") : c.value);
        auto *form = openForm<CreateMultiCouponViewController>();
        EXPECT_EQ(form->couponMinValue(), c.minValue) << qPrintable(c.value);
        EXPECT_EQ(form->couponMaxValue(), c.maxValue) << qPrintable(c.value);
        EXPECT_EQ(form->couponMaxCount(), c.maxCount) << qPrintable(c.value);
        // The expected hint is built from the case's numbers: with the defaults it asks for a
        // value of 5-2000, and the count hint below names 1000.
        EXPECT_TRUE(ui::test::findByText(
            QStringLiteral("填写%1-%2整数金额的面额哦~").arg(c.minValue).arg(c.maxValue)));
        EXPECT_TRUE(ui::test::findByText(QStringLiteral("最多%1张").arg(c.maxCount)));
    }
}

// Each row fills in a new form, calls the create action directly and expects either one hint or
// one request. Dates are set in every row, so a refusal over value or count can't be due to them.
TEST_F(CouponForms, TheBatchFormRunsItsChecksInOrderAsHintsAboveTheMiddle)
{
    using F = CreateMultiCouponViewController;
    struct Case {
        const char *value;
        const char *count;
        int startDays, endDays;
        QString hint;  // empty: the request goes out
    };
    // The value -5 is also below the range, yet it gets the no-value hint, which shows that this
    // check comes before the range check. 4 and 2001 lie just outside 5 to 2000, and 1001 is one
    // over the count limit. The accepted rows sit on the limits: value 5 with 1000 pieces, then
    // value 2000 with 1 piece and the same day for start and end.
    const Case cases[] = {
        {"", "10", 0, 7, F::kNoValueText},
        {"-5", "10", 0, 7, F::kNoValueText},
        {"4", "10", 0, 7, QStringLiteral("请输入面值范围在5~2000")},
        {"2001", "10", 0, 7, QStringLiteral("请输入面值范围在5~2000")},
        {"100", "", 0, 7, F::kNoCountText},
        {"100", "1001", 0, 7, QStringLiteral("请输入小于1000的张数")},
        {"100", "10", 3, 2, F::kDateOrderText},
        {"5", "1000", 0, 7, QString()},
        {"2000", "1", 2, 2, QString()},
    };
    // The server keeps its requests for the whole test, so the number to wait for grows with each
    // accepted row: 1, then 2.
    int sentCount = 0;
    for (const Case &c : cases) {
        auto *form = openForm<F>();
        enter(form, form->valueCell(), &F::valueFieldDidChange, QString::fromUtf8(c.value));
        enter(form, form->countCell(), &F::countFieldDidChange, QString::fromUtf8(c.count));
        pickDays(form, c.startDays, c.endDays);
        form->createCouponAction();
        settle();
        if (c.hint.isEmpty()) {
            ASSERT_TRUE(waitForRequests(kAddPath, ++sentCount)) << c.value;
            ASSERT_TRUE(testsupport::waitUntil([this] { return createdPopup(); }));
            // Left in place, this pop-up would satisfy the wait of the next accepted row before
            // its own had appeared.
            delete createdPopup();
        } else {
            EXPECT_EQ(hintText(), c.hint) << c.value << " " << c.count;
            const QList<ui::ProgressHud *> huds = ui::ProgressHud::allHudsForView(window.get());
            // Taking last() of an empty list is undefined, so the test has to stop here if no HUD
            // is showing.
            ASSERT_FALSE(huds.isEmpty());
            EXPECT_DOUBLE_EQ(huds.last()->yOffset(), 150 + F::kHintYOffset);
        }
    }
    // Two rows are accepted, so exactly two requests also proves that none of the refused rows
    // sent one.
    EXPECT_EQ(int(requestsTo(kAddPath).size()), 2);
}

// The single form shares the batch form's value field and handlers but has its own first check, so
// the same input can lead to another hint: -5 counts as no value in the batch form and as out of
// range here.
TEST_F(CouponForms, TheSingleFormChecksValueRangeAndDatesOnly)
{
    using F = CreateMultiCouponViewController;
    struct Case {
        const char *value;
        QString hint;
    };
    // Its first check fires for 0 only: a negative value fails the range.
    const Case cases[] = {
        {"0", F::kNoValueText},
        {"-5", QStringLiteral("请输入面值范围在5~2000")},
        {"2001", QStringLiteral("请输入面值范围在5~2000")},
    };
    for (const Case &c : cases) {
        auto *form = openForm<CreateSingleCouponViewController>();
        // There is no count row in this form, so the cell is null and must not be passed to
        // enter().
        EXPECT_FALSE(form->countCell());
        enter(form, form->valueCell(), &F::valueFieldDidChange, QString::fromUtf8(c.value));
        form->createCouponAction();
        settle();
        EXPECT_EQ(hintText(), c.hint) << c.value;
    }
    // No row was valid, so the server must not have seen a single add request.
    EXPECT_TRUE(requestsTo(kAddPath).empty());
}

// One field is taken through typing, deleting, pasting and composing in turn. Each stage starts
// from the text the one before it left, so the stages can't be reordered or removed alone.
TEST_F(CouponForms, TypedFieldsHoldSixCharactersButLeaveCompositionAlone)
{
    auto *form = openForm<CreateMultiCouponViewController>();
    ZQTextFieldView *field = form->valueCell()->textField();
    // Unlike enter(), this test goes through the field's own input path, so the field has to be in
    // editing before characters are inserted.
    ASSERT_TRUE(ui::test::tap(field));
    ASSERT_TRUE(field->isEditing());
    // The digits go in one by one, as from a keyboard: 1 to 6 are taken, and the 7 is refused with
    // the tip.
    for (const QChar digit : QStringLiteral("1234567"))
        field->insertText(QString(digit));
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("123456"));
    // The form keeps its own copy of the value, which has to stop at the same six characters as
    // the field.
    EXPECT_EQ(form->valueString(), QStringLiteral("123456"));
    EXPECT_EQ(allToasts(), CreateMultiCouponViewController::kLengthTip);
    // The tip is compared again after the paste, so the old one must be gone or that check would
    // pass without a new tip.
    clearToasts();

    // Deleting is always allowed; a paste that would pass 6 is refused whole.
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_TRUE(field->deleteBackward());
    // Two deletions left 1234. Adding 789 would make seven characters, so nothing of it goes in,
    // not even the two that would fit.
    sys::Pasteboard::setString(QStringLiteral("789"));
    EXPECT_FALSE(field->paste());
    EXPECT_EQ(field->text(), QStringLiteral("1234"));
    EXPECT_EQ(allToasts(), CreateMultiCouponViewController::kLengthTip);
    clearToasts();
    // 1234 and 78 make exactly six characters, which is still allowed.
    sys::Pasteboard::setString(QStringLiteral("78"));
    EXPECT_TRUE(field->paste());
    EXPECT_EQ(form->valueString(), QStringLiteral("123478"));

    // A composition past 6 is left to the input method, and the batch total waits for its
    // commit; the commit itself is held to the rule.
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_TRUE(field->deleteBackward());
    // The two deletions brought the text back to 1234. Four composed characters on top make eight
    // in the field, while the form's value stays at 1234 because nothing has been committed.
    QInputMethodEvent preedit(QStringLiteral("5678"), {});
    QApplication::sendEvent(field->editorWidget(), &preedit);
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("12345678"));
    EXPECT_EQ(form->valueString(), QStringLiteral("1234"));
    EXPECT_TRUE(allToasts().isEmpty());
    // This event carries no composition text, so it ends the composition and commits 5678 in one
    // step. 4 + 4 is over six, so the whole commit is refused and the field returns to 1234.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("5678"));
    QApplication::sendEvent(field->editorWidget(), &commit);
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("1234"));
    EXPECT_EQ(allToasts(), CreateMultiCouponViewController::kLengthTip);
}

// All steps run on the same form, so a total must also fall back to 0 after an earlier step had
// raised it.
TEST_F(CouponForms, TheBatchTotalFollowsValueAndCount)
{
    using F = CreateMultiCouponViewController;
    auto *form = openForm<F>();
    EXPECT_EQ(form->totalValueLbl()->text(), QStringLiteral("合计总额0元"));
    struct Step {
        const char *value;
        const char *count;
        const char *total;
    };
    // An empty or zero field gives 0. The last row uses the largest number that fits six
    // characters: 999999 times 999999 is 999998000001, which no longer fits 32 bits. It also shows
    // that the total is worked out for input far above the value and count limits.
    const Step steps[] = {
        {"100", "5", "合计总额500元"},
        {"", "5", "合计总额0元"},
        {"100", "", "合计总额0元"},
        {"100", "0", "合计总额0元"},
        {"999999", "999999", "合计总额999998000001元"},
    };
    for (const Step &s : steps) {
        enter(form, form->valueCell(), &F::valueFieldDidChange, QString::fromUtf8(s.value));
        enter(form, form->countCell(), &F::countFieldDidChange, QString::fromUtf8(s.count));
        EXPECT_EQ(form->totalValueLbl()->text(), QString::fromUtf8(s.total)) << s.value;
    }
    // Puts ordinary numbers back for the picture, since the last step left the largest ones in the
    // fields.
    enter(form, form->valueCell(), &F::valueFieldDidChange, QStringLiteral("100"));
    enter(form, form->countCell(), &F::countFieldDidChange, QStringLiteral("5"));
    screenshot(QStringLiteral("coupon-batch-form"));
}

// Compares the recorded form fields with what was entered. The forms are sent by tapping the
// button, so the button's wiring is covered along with the body.
TEST_F(CouponForms, RequestBodiesCarryTheConditionOrMinusOneAndOneRecipientEach)
{
    using F = CreateMultiCouponViewController;
    answerAdd(kShareAnswer);
    struct Case {
        bool batch;
        bool switchOn;
        const char *condition;
        QString sentCondition;
        QString sentCount;
    };
    // With the switch off the typed 300 is ignored and -1 is sent; with the switch on an empty
    // condition gives -1 too. A typed 0 is a real condition and goes out as 0. The single form,
    // which has no count field, sends a count of 1.
    const Case cases[] = {
        {true, false, "300", QStringLiteral("-1"), QStringLiteral("8")},
        {true, true, "", QStringLiteral("-1"), QStringLiteral("8")},
        {true, true, "300", QStringLiteral("300"), QStringLiteral("8")},
        {false, true, "0", QStringLiteral("0"), QStringLiteral("1")},
    };
    int sentCount = 0;
    for (const Case &c : cases) {
        F *form = c.batch ? openForm<F>() : openForm<CreateSingleCouponViewController>();
        enter(form, form->valueCell(), &F::valueFieldDidChange, QStringLiteral("100"));
        if (c.batch)
            enter(form, form->countCell(), &F::countFieldDidChange, QStringLiteral("8"));
        enter(form, form->conditionValueCell(), &F::conditionValueFieldDidChange,
            QString::fromUtf8(c.condition));
        if (!c.switchOn) {
            // Setting the switch from code is followed by a call of its handler, the same pattern
            // enter() uses for the fields. Section 2 then shrinks to one row and the no-condition
            // label appears.
            form->conditionSwitch()->setOn(false);
            form->switchAction(form->conditionSwitch());
            settle();
            EXPECT_FALSE(form->noConditionLbl()->isHidden());
            EXPECT_EQ(form->tableView()->numberOfRowsInSection(2), 1);
            screenshot(QStringLiteral("coupon-batch-form-no-condition"));
        }
        // Start and end lie one and eight days ahead, so a form that sent today's date instead of
        // the picked one would fail below.
        pickDays(form, 1, 8);
        ASSERT_TRUE(ui::test::tap(form->createCouponButton()));
        ASSERT_TRUE(waitForRequests(kAddPath, ++sentCount));
        ASSERT_TRUE(testsupport::waitUntil([this] { return createdPopup(); }));
        // Earlier rounds are still in the server's list, so the newest request is the last one.
        const testsupport::RecordedRequest request = requestsTo(kAddPath).back();
        EXPECT_EQ(request.formField("value"), QStringLiteral("100"));
        EXPECT_EQ(request.formField("totalCount"), c.sentCount);
        EXPECT_EQ(request.formField("requireVal"), c.sentCondition) << c.condition;
        EXPECT_EQ(request.formField("maxRecvCount"), QStringLiteral("1"));
        EXPECT_EQ(request.formField("effectTime"), form->enableDateString());
        EXPECT_EQ(request.formField("expireTime"), form->disableDateString());
        // The checks above compare the request with the form's own strings; this one compares it
        // with the clock, so a wrong date shared by both would still be noticed.
        EXPECT_EQ(request.formField("effectTime"),
            QDateTime::currentDateTime().addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
        // The overlay is gone with the answer.
        EXPECT_FALSE(allToasts().contains(F::kLoadingText));
        if (c.batch) {
            EXPECT_EQ(form->dicCouponInfo()->value(F::kCountKey).toInt(), 8);
        }
        // Otherwise the next round's wait would find this pop-up and go on too early.
        delete createdPopup();
    }
}

// Creates two coupons from one form, because the share and the send action are each tried on a
// pop-up of their own.
TEST_F(CouponForms, TheCreatedPopupSharesTheAnswerAndTheBatchOpensTheRecipientPicker)
{
    using F = CreateMultiCouponViewController;
    answerAdd(kShareAnswer);
    auto *form = openForm<F>();
    enter(form, form->valueCell(), &F::valueFieldDidChange, QStringLiteral("100"));
    enter(form, form->countCell(), &F::countFieldDidChange, QStringLiteral("3"));
    ASSERT_TRUE(ui::test::tap(form->createCouponButton()));
    ASSERT_TRUE(testsupport::waitUntil([this] { return createdPopup(); }));
    screenshot(QStringLiteral("coupon-created"));

    // SetUp() installed the fake kit, but shared() gives it out as its base type. The cast reaches
    // the recorded shares and fails cleanly if another kit is in place.
    auto *kit = dynamic_cast<vendor::testing::FakeShareKit *>(&vendor::ShareKit::shared());
    ASSERT_TRUE(kit);
    ASSERT_TRUE(ui::test::tap(createdPopup()->shareButton()));
    settle();
    // The share target is found by the name shown for the platform, taken from the same function
    // as the share code, so the test doesn't repeat the text.
    ui::View *target = ui::test::findByText(
        ZQShareController::getClientNameWithType(vendor::SharePlatform::WeChatSession));
    ASSERT_TRUE(target);
    ASSERT_TRUE(ui::test::tap(target));
    ASSERT_TRUE(testsupport::waitUntil([kit] { return !kit->shares().isEmpty(); }));
    const sys::DictionaryPtr shared
        = kit->shares().last().parameters.contentFor(vendor::SharePlatform::WeChatSession);
    // The content is null if nothing was set for this platform, so it is checked before it is
    // read.
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->value(vendor::ShareParameters::kUrl).toString(),
        QStringLiteral("https://m.orbilo.test/c/9"));
    // The share's outcome toast holds touches while it shows.
    ASSERT_TRUE(testsupport::waitUntil([] { return allToasts().isEmpty(); }, 10000));
    settle();

    // Send without a contact: the recipient picker by name, with the coupon and its link.
    ASSERT_TRUE(ui::test::tap(form->createCouponButton()));
    ASSERT_TRUE(testsupport::waitUntil([this] { return createdPopup(); }));
    ASSERT_TRUE(ui::test::tap(createdPopup()->sendButton()));
    settle();
    // The picker is opened by its class name, and the placeholder screen keeps that name and the
    // arguments, which is what the checks below read.
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return qobject_cast<PlaceholderViewController *>(nav->topViewController()); }));
    auto *picker = qobject_cast<PlaceholderViewController *>(nav->topViewController());
    EXPECT_EQ(picker->screenClassName(), F::kPickerClassName);
    EXPECT_EQ(picker->arguments()->value("couponUrl").toString(),
        QStringLiteral("https://m.orbilo.test/c/9"));
    // The server's answer has neither count nor value, so 3 and 100 can only come from what was
    // entered in the form.
    EXPECT_EQ(picker->arguments()->value("dicCouponInfo")["count"].toInt(), 3);
    EXPECT_EQ(picker->arguments()->value("dicCouponInfo")["value"].toInt(), 100);
}

TEST_F(CouponForms, WithoutThePermissionTheBatchSendOnlySaysSo)
{
    using F = CreateMultiCouponViewController;
    // Replaces the master account that SetUp() signed in with an employee holding a single
    // permission code, before the form is opened.
    signIn(false, {13});
    answerAdd(kShareAnswer);
    auto *form = openForm<F>();
    enter(form, form->valueCell(), &F::valueFieldDidChange, QStringLiteral("100"));
    enter(form, form->countCell(), &F::countFieldDidChange, QStringLiteral("3"));
    ASSERT_TRUE(ui::test::tap(form->createCouponButton()));
    ASSERT_TRUE(testsupport::waitUntil([this] { return createdPopup(); }));
    ASSERT_TRUE(ui::test::tap(createdPopup()->sendButton()));
    settle();
    // Creating the coupon is still allowed; the refusal comes only at the send button, and the
    // form stays on top because no picker is pushed.
    EXPECT_TRUE(allToasts().contains(CouponOkView::kNoPermissionText));
    EXPECT_EQ(nav->topViewController(), form);
}

TEST_F(CouponForms, AnAnswerWithoutShareInfoStillShowsThePopupButHandsNoEmptyLinkOn)
{
    using F = CreateMultiCouponViewController;
    // The answer is a success but holds no share_info, so there is no link to pass on. Sending
    // must end in the no-link toast instead of opening the picker with an empty url.
    answerAdd(R"({"id": 9})");
    auto *form = openForm<F>();
    enter(form, form->valueCell(), &F::valueFieldDidChange, QStringLiteral("100"));
    enter(form, form->countCell(), &F::countFieldDidChange, QStringLiteral("3"));
    ASSERT_TRUE(ui::test::tap(form->createCouponButton()));
    ASSERT_TRUE(testsupport::waitUntil([this] { return createdPopup(); }));
    ASSERT_TRUE(ui::test::tap(createdPopup()->sendButton()));
    settle();
    EXPECT_TRUE(allToasts().contains(CouponTableViewController::kNoLinkText));
    EXPECT_EQ(nav->topViewController(), form);
}

TEST_F(CouponForms, AFailedRequestLeavesNoOverlayAndShowsTheReasonOnTheForm)
{
    using F = CreateMultiCouponViewController;
    // The 500 goes into the code field of the JSON envelope, and for any code but 0 the envelope
    // carries a fixed message instead of the data. That message is the text awaited below.
    answerAdd("{}", 500);
    auto *form = openForm<F>();
    enter(form, form->valueCell(), &F::valueFieldDidChange, QStringLiteral("100"));
    enter(form, form->countCell(), &F::countFieldDidChange, QStringLiteral("3"));
    ASSERT_TRUE(ui::test::tap(form->createCouponButton()));
    // Looks on the form's own view and not on the window, so a toast shown elsewhere wouldn't
    // count.
    ASSERT_TRUE(testsupport::waitUntil(
        [form] { return toastOn(form->view()).contains(QStringLiteral("服务器开小差了")); }));
    settle();
    EXPECT_FALSE(allToasts().contains(F::kLoadingText));
    EXPECT_FALSE(createdPopup());
    // The entered value survives the failure, so the user can try again without typing it anew.
    EXPECT_EQ(form->valueString(), QStringLiteral("100"));
}

// Follows the whole chain: list, single form, pop-up, confirmation sheet, card. The contact is set
// on the list alone, and the form reaches it through its link back to that list.
TEST_F(CouponForms, ASingleFormOpenedForAChatSendsTheNewCouponThroughTheList)
{
    using F = CreateMultiCouponViewController;
    answerAdd(kShareAnswer);
    auto *list = new CouponTableViewController();
    list->setDicContactInfo(studentContact(7001, QStringLiteral("王小明")));
    list->setIsSingleChat(true);
    // One row keeps the list from being empty, as an empty list opens a creation form by itself
    // and the button would no longer be what opened it. Its value and url differ from the new
    // coupon's.
    serveCoupons({R"({"value": 50, "url": "https://m.orbilo.test/c/1"})"});
    show(list);
    ASSERT_TRUE(waitForRequests(kListPath, 1));
    ASSERT_TRUE(ui::test::tap(list->createCouponBtn()));
    settle();
    auto *form = qobject_cast<CreateSingleCouponViewController *>(nav->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->parentCouponTableViewController(), list);
    screenshot(QStringLiteral("coupon-single-form"));
    enter(form, form->valueCell(), &F::valueFieldDidChange, QStringLiteral("100"));
    ASSERT_TRUE(ui::test::tap(form->createCouponButton()));
    ASSERT_TRUE(testsupport::waitUntil([this] { return createdPopup(); }));
    ASSERT_TRUE(ui::test::tap(createdPopup()->sendButton()));
    settle();
    auto *sheet = ui::test::findByClass<SendCouponView>(window.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLbl()->text(), QStringLiteral("发给王小明"));
    EXPECT_EQ(sheet->moneyLbl()->text(), QStringLiteral("￥100"));
    ASSERT_TRUE(ui::test::tap(sheet->sendButton()));
    settle();
    ASSERT_EQ(sent.size(), 1u);
    // The link ends in 9, from the add answer, and the amount is 100, from the form. Had the
    // list's existing row been sent, they would be 1 and 50.
    EXPECT_EQ(sent[0].url, QStringLiteral("https://m.orbilo.test/c/9"));
    EXPECT_EQ(sent[0].money, 100);
    EXPECT_EQ(sent[0].toId, 7001);
}

}  // namespace
