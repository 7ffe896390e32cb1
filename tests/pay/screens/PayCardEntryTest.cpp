// The new-card screens against the local payment host: the card number grouped as it is typed,
// the card form of a debit and a credit card and of a rebinding, and the openers' checks.
#include "pay/screens/PayCheckoutTesting.h"

#include "pay/core/ZQPLog.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/screens/ZQPAddBankInfoViewController.h"
#include "pay/screens/ZQPBankInfoFooterView.h"
#include "pay/screens/ZQPBankListViewController.h"
#include "pay/screens/ZQPBankNumViewController.h"
#include "pay/screens/ZQPEnableLabel.h"
#include "pay/screens/ZQPKeyboardTableView.h"
#include "pay/screens/ZQPPaySucViewController.h"
#include "pay/screens/ZQPTableViewCell.h"
#include "pay/screens/ZQPTextFieldTableViewCell.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "server/pay/PayDesk.h"
#include "sys/LogSink.h"
#include "sys/Logger.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <mutex>

namespace {

using paytest::PayCheckoutTest;

const QString kEntryOrder = QStringLiteral("P2026120001");  // 12.50
// The last four digits come back in the expected bank lines: 尾号1234 for this number and 尾号3344 for
// the credit one. Changing a number means changing those lines too.
const QString kEntryDebitNumber = QStringLiteral("6222021234561234");  // ICBC, debit
const QString kEntryCreditNumber = QStringLiteral("6225750011223344");  // CMB, credit

// Shared steps for driving the card screens. The tests go through ZQPViewControllerManager's
// openers and read the result from the top of the navigation stack, so a refused opener shows up
// as a missing screen.
class PayCardEntryTest : public PayCheckoutTest {
protected:
    // Builds a fresh model on every call. The amount is text, and the number entry shows it as
    // "付款金额 ￥12.50".
    std::shared_ptr<ZQPOrderInfoModel> order() const
    {
        return std::make_shared<ZQPOrderInfoModel>(
            kEntryOrder, QString(), QStringLiteral("钢琴启蒙班"), QStringLiteral("12.50"));
    }
    // The card form pushed through its opener, once its first request answered.
    ZQPAddBankInfoViewController *openForm(const QString &number)
    {
        // The checkout's order answer fills the pay account, whose name and ID number the
        // form starts with.
        bool loaded = false;
        ZQPPayWrapper::getOrderWithOrderId(
            kEntryOrder, [&loaded](const auto &, const auto &) { loaded = true; });
        EXPECT_TRUE(waitFor([&loaded] { return loaded; }));
        ui::NavigationController *nav = stack();
        // The number decides whether the form opens as debit or credit. The order must already
        // have been answered here, or the form would start without the holder's name and ID
        // number.
        EXPECT_TRUE(ZQPViewControllerManager::toAddBankInfoViewWithNavi(nav, order(), number));
        settle();
        // A different top screen gives null. ASSERT_* cannot be used in a function that returns a
        // value, so the failure is only recorded here, and callers must assert the result before
        // using it.
        auto *form = qobject_cast<ZQPAddBankInfoViewController *>(nav->topViewController());
        EXPECT_NE(form, nullptr);
        if (form) {
            // The form's message text is empty again once its first request is over. Reading rows
            // before that could see them half filled.
            EXPECT_TRUE(waitFor([form] { return hudText(form->view()).isEmpty(); }));
        }
        settle();
        return form;
    }
    // Text of the bank row, section 0, row 0. A missing cell or one of another class gives an
    // empty string, so the caller's comparison fails instead of a null pointer being followed.
    static QString bankLine(ZQPAddBankInfoViewController *form)
    {
        auto *cell
            = dynamic_cast<ZQPTableViewCell *>(form->tableView()->cellForRowAtIndexPath({0, 0}));
        return cell ? cell->zqpNameLabel()->text() : QString();
    }
    // Focus comes first because it can change the field: the masked ID number is emptied on focus,
    // so the inserted text replaces it rather than joining the mask. Text already in other fields
    // is not cleared here.
    static void type(ui::TextField *field, const QString &text)
    {
        field->becomeFirstResponder();
        field->insertText(text);
    }
};

}  // namespace

TEST_F(PayCardEntryTest, NumberGroupsByFourAndKeepsTheCaret)
{
    ui::NavigationController *nav = stack();
    ASSERT_TRUE(ZQPViewControllerManager::toAddBankNumWithNavi(nav, order()));
    settle();
    auto *entry = qobject_cast<ZQPBankNumViewController *>(nav->topViewController());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->title(), "添加银行卡");
    EXPECT_EQ(entry->moneyLabel()->text(), "付款金额 ￥12.50");
    ui::TextField *field = entry->numTextField();

    // Each case starts from `before` with the caret at `caret`, then types or deletes.
    const struct {
        const char *name;
        QString before;
        // Carets count characters, spaces included. Twelve digits show as "1234 5678 9012", 14
        // characters, so 14 is the end; twenty digits take four spaces and end at 24.
        int caret;
        QString typed;  // empty: delete backward
        QString after;
        int caretAfter;
        // The button follows the digit count alone: off at 12 and 13 digits, on at 14 and at 20.
        bool nextEnabled;
    } cases[] = {
        {"13 digits", "123456789012", 14, "3", "1234 5678 9012 3", 16, false},
        {"14 digits", "1234567890123", 16, "4", "1234 5678 9012 34", 17, true},
        {"a 21st digit is refused", "12345678901234567890", 24, "1", "1234 5678 9012 3456 7890", 24,
            true},
        {"a 21st digit in the middle", "12345678901234567890", 2, "9", "1234 5678 9012 3456 7890",
            2, true},
        {"pasting with hyphens", "", 0, "1234-5678-9012", "1234 5678 9012", 14, false},
        {"deleting in the middle", "123456789012", 7, "", "1234 5789 012", 6, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(QString());
        // The starting digits go through insertText too, so they are already grouped when the
        // caret is placed. An empty start leaves the field cleared.
        if (!c.before.isEmpty())
            type(field, c.before);
        field->setSelectedRange({c.caret, 0});
        // Deleting at caret 7 of "1234 5678 9012" removes the 6. The remaining digits regroup as
        // "1234 5789 012", and the caret lands at 6, still right after the 5.
        if (c.typed.isEmpty())
            field->deleteBackward();
        else
            field->insertText(c.typed);
        EXPECT_EQ(field->text(), c.after);
        // A refused digit must leave the caret alone as well as the text: the 9 typed at caret 2
        // into a full number keeps it at 2.
        EXPECT_EQ(field->selectedRange(), (ui::TextRange{c.caretAfter, 0}));
        EXPECT_EQ(entry->nextButton()->isEnabled(), c.nextEnabled);
    }

    // Fourteen equal digits are no card number.
    field->setText(QString());
    type(field, QStringLiteral("11111111111111"));
    // Fourteen digits enable the button whatever they are, so the tap reaches the number check.
    // That check shows its message and leaves the entry screen on top.
    ASSERT_TRUE(entry->nextButton()->isEnabled());
    ui::test::tap(entry->nextButton());
    EXPECT_EQ(hudText(entry->view()), "请输入正确卡号");
    EXPECT_EQ(nav->topViewController(), entry);
}

TEST_F(PayCardEntryTest, FormShowsTheRowsOfTheSuggestedBanksKind)
{
    const struct {
        QString number;
        QString bankLine;
        // Also tells the two kinds apart further down: 33 is below the limit of 40 and selects the
        // debit list, 65 is above it and selects the credit list.
        double headerHeight;
        QStringList keys;
    } cases[] = {
        {kEntryDebitNumber, "工商银行 储蓄卡 尾号1234", 33, {"phone", "verificationCode"}},
        {kEntryCreditNumber, "招商银行 信用卡 尾号3344", 65,
            {"period", "cardCode", "phone", "verificationCode"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.number));
        ZQPAddBankInfoViewController *form = openForm(c.number);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->title(), "完善卡信息");
        ui::TableView *table = form->tableView();
        ASSERT_EQ(table->numberOfSections(), 2);
        EXPECT_EQ(bankLine(form), c.bankLine);
        EXPECT_EQ(form->heightForHeaderInSection(table, 1), c.headerHeight);
        QStringList keys;
        const sys::ArrayPtr rows
            = c.headerHeight > 40 ? form->creditEditList() : form->cashEditList();
        // The keys are gathered in list order, so the comparison checks the order of the rows as
        // well as their presence.
        for (const sys::Value &row : rows->items())
            keys << row.dictionary()->value("key").toString();
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(table->numberOfRowsInSection(1), int(c.keys.size()));
        // The list only describes the rows; this makes sure a cell can be found for each key. The
        // temporary byte array lives until the end of the full expression, so the pointer stays
        // valid during the call.
        for (const QString &key : c.keys)
            EXPECT_NE(cardFormRow(form, key.toLatin1().constData()), nullptr) << qPrintable(key);
        // Ends this pass's navigation stack before openForm() calls stack() again. The form and
        // table pointers must not be used past this point.
        delete _nav.data();
        settle();
    }
}

TEST_F(PayCardEntryTest, IdNumberStaysMaskedUntilEdited)
{
    ZQPAddBankInfoViewController *form = openForm(kEntryDebitNumber);
    ASSERT_NE(form, nullptr);
    // A copy, not a reference: the model's value is replaced later in the test, while the mask is
    // still built from the loaded number.
    const QString idNum = form->cardInfo()->idNum;
    // The mask shows the first three and last four characters. With eight or more, those parts
    // cannot overlap and at least one character stays hidden.
    ASSERT_GE(idNum.size(), 8);
    ZQPTextFieldTableViewCell *row = cardFormRow(form, "IDNum");
    ASSERT_NE(row, nullptr);
    ui::TextField *field = row->textField();
    const QString masked = idNum.left(3) + QStringLiteral("****") + idNum.right(4);
    EXPECT_EQ(field->text(), masked);
    // Focus empties the field, and leaving it without typing brings the mask back. That round trip
    // must not count as an edit, or an untouched number would be marked as changed.
    field->becomeFirstResponder();
    EXPECT_EQ(field->text(), "");
    field->resignFirstResponder();
    EXPECT_EQ(field->text(), masked);
    EXPECT_FALSE(form->idNumChanged());

    type(field, QStringLiteral("110101199001011234"));
    field->resignFirstResponder();
    EXPECT_TRUE(form->idNumChanged());
    // A number typed by the user stays readable after focus leaves, unlike the loaded one, and the
    // model takes it whole.
    EXPECT_EQ(field->text(), "110101199001011234");
    EXPECT_EQ(form->cardInfo()->idNum, "110101199001011234");
}

TEST_F(PayCardEntryTest, PayNeedsTheAgreementThenTheRulesKeepTheForm)
{
    ZQPAddBankInfoViewController *form = openForm(kEntryDebitNumber);
    ASSERT_NE(form, nullptr);
    ZQPBankInfoFooterView *footer = form->footerView();
    form->payAction();
    EXPECT_EQ(hudText(form->view()), "请先同意用户协议");
    // Lets the first message go away, so the text read after the second payAction() belongs to
    // that call.
    ui::test::advance(3);
    ASSERT_TRUE(waitFor([form] { return hudText(form->view()).isEmpty(); }));

    form->agressAction();
    EXPECT_TRUE(footer->agressButton()->isSelected());
    type(cardFormRow(form, "phone")->textField(), QStringLiteral("13800000001"));
    // The model has the number while the field still has focus; no resignFirstResponder() is
    // needed.
    EXPECT_EQ(form->cardInfo()->phone, "13800000001");
    // No code asked for yet: the rule's reason, nothing sent, the form as it was.
    form->payAction();
    EXPECT_EQ(hudText(form->view()), "请输入手机验证码");
    EXPECT_EQ(received("pay/bankPay"), 0);
    EXPECT_EQ(_nav->topViewController(), form);
    EXPECT_EQ(cardFormRow(form, "phone")->textField()->text(), "13800000001");
}

TEST_F(PayCardEntryTest, ANewCardPaysWithTheCodeAndForgetsTheSecrets)
{
    ZQPAddBankInfoViewController *form = openForm(kEntryCreditNumber);
    ASSERT_NE(form, nullptr);
    type(cardFormRow(form, "phone")->textField(), QStringLiteral("13800000001"));
    type(cardFormRow(form, "period")->textField(), QStringLiteral("1228"));
    type(cardFormRow(form, "cardCode")->textField(), QStringLiteral("123"));
    form->getSmsCodeAction();
    // The token arrives with the host's answer, and the code stored below is filed under a purpose
    // built from it, so the wait must come first.
    ASSERT_TRUE(waitFor([form] { return !form->bankToken().isEmpty(); }));
    EXPECT_EQ(hudText(form->view()), "验证码已发送至13800000001， 5分钟内有效");
    EXPECT_TRUE(form->timeButton()->isCounting());
    // Puts a known code in the host's store for this phone and token, so the test can type the
    // same 246810 into the form.
    _store->keepCode(mobileA(), platformserver::payCardCodePurpose(form->bankToken()),
        QStringLiteral("246810"), 600);
    type(cardFormRow(form, "verificationCode")->textField(), QStringLiteral("246810"));
    form->agressAction();
    form->payAction();
    // Sent: the two secrets, the code and the security code, are gone from the form and its
    // fields; what else was typed stays.
    EXPECT_TRUE(form->smsCode().isEmpty());
    // Checked straight after payAction() with no wait between, so the clearing has to happen in
    // that call and not when the answer arrives.
    EXPECT_TRUE(form->cardInfo()->cardCode.isEmpty());
    EXPECT_EQ(cardFormRow(form, "cardCode")->textField()->text(), "");
    EXPECT_EQ(cardFormRow(form, "verificationCode")->textField()->text(), "");
    EXPECT_EQ(form->cardInfo()->periodDate, "1228");
    EXPECT_EQ(cardFormRow(form, "period")->textField()->text(), "1228");
    EXPECT_EQ(cardFormRow(form, "phone")->textField()->text(), "13800000001");
    ASSERT_TRUE(waitFor([this] {
        return qobject_cast<ZQPPaySucViewController *>(_nav->topViewController()) != nullptr;
    })) << qPrintable(_nav->topViewController()->title());
    // Reads the order from the host's store, so the payment is confirmed there and not just by the
    // success screen. A missing order becomes an empty string and fails the comparison.
    EXPECT_EQ(platformserver::payOrderStateLine(*_store, kEntryOrder).value_or(QString()),
        "P2026120001 paid 12.50 bankpay");
}

TEST_F(PayCardEntryTest, RebindLoadsTheCardAndLocksBankNameAndId)
{
    auto card = std::make_shared<ZQPPayCardModel>();
    // Only the id is set, and no order is loaded beforehand. The bank line and phone number
    // checked below therefore have to come from the form's own request.
    card->cardId = 501;
    ui::NavigationController *nav = stack();
    ASSERT_TRUE(ZQPViewControllerManager::toRebindBankViewWithNavi(nav, order(), card));
    settle();
    auto *form = qobject_cast<ZQPAddBankInfoViewController *>(nav->topViewController());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitFor([form] { return hudText(form->view()).isEmpty(); }));
    settle();
    EXPECT_TRUE(form->isRetryBindBank());
    EXPECT_EQ(bankLine(form), "工商银行 储蓄卡 尾号1234");
    EXPECT_FALSE(cardFormRow(form, "name")->textField()->isEnabled());
    EXPECT_FALSE(cardFormRow(form, "IDNum")->textField()->isEnabled());
    EXPECT_EQ(cardFormRow(form, "phone")->textField()->text(), "13800000001");
    // Calls the row's selection handler directly, as a tap would. settle() gives a pushed list
    // time to appear before the top screen is checked.
    form->didSelectRowAtIndexPath(form->tableView(), {0, 0});
    settle();
    EXPECT_EQ(nav->topViewController(), form) << "the bank row opens no list";
}

TEST_F(PayCardEntryTest, OpenersCheckNavigationThenCardThenOrder)
{
    auto log = std::make_shared<PayLogLines>();
    sys::Logger::shared().addSink(log);
    ui::NavigationController *nav = stack();
    const auto card = std::make_shared<ZQPPayCardModel>();
    const struct {
        const char *name;
        // Run only inside the loop, after the log position is noted, so a line logged by the
        // opener falls within its own case.
        std::function<bool()> open;
        QString logged;
    } cases[] = {
        {"rebind, no navigation",
            [] {
                // With everything null, only the navigation message may appear. The next cases
                // supply the navigation and then the card, which moves the refusal on to the next
                // check.
                return ZQPViewControllerManager::toRebindBankViewWithNavi(
                    nullptr, nullptr, nullptr);
            },
            "错误navi 不能为空 "
            "ZQPViewControllerManager::toRebindBankViewWithNavi:orderInfo:payCard:"},
        {"rebind, no card",
            [nav] {
                return ZQPViewControllerManager::toRebindBankViewWithNavi(nav, nullptr, nullptr);
            },
            "错误银行信息不能为空"},
        {"rebind, no order",
            [nav, card] {
                return ZQPViewControllerManager::toRebindBankViewWithNavi(nav, nullptr, card);
            },
            "错误订单信息不能为空"},
        {"form, no number",
            [this, nav] {
                return ZQPViewControllerManager::toAddBankInfoViewWithNavi(nav, order(), QString());
            },
            "错误银行卡号不能为空"},
        {"number entry, no order",
            [nav] { return ZQPViewControllerManager::toAddBankNumWithNavi(nav, nullptr); },
            "错误订单信息不能为空"},
        {"bank list, no navigation",
            [this] { return ZQPViewControllerManager::toBankListViewWithNavi(nullptr, order()); },
            "错误navi不能为空 ZQPViewControllerManager::toBankListViewWithNavi:orderInfo:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The sink keeps lines from earlier cases, so only those added after this position are
        // compared. Exactly one is expected: a second check reporting as well would fail.
        const qsizetype before = log->lines().size();
        EXPECT_FALSE(c.open());
        const QStringList lines = log->lines().mid(before);
        EXPECT_EQ(lines, QStringList({c.logged}));
    }
    settle();
    // Still only the root screen: a refused opener pushes nothing.
    EXPECT_EQ(nav->viewControllers().size(), 1);
    // The logger is shared beyond this test, so the sink has to be taken out again. The checks
    // above are EXPECTs, which do not return early, so a failed one still reaches this line.
    sys::Logger::shared().removeSink(log);
}
