// The sign-up form against a scripted server: the line and total arithmetic, the editing rules,
// choosing and deleting lines, the finishing checks in their order, the sign-up request with its
// answer and failure, and the way on to the voucher and the charging screen.
#include "signup/SignUpTestSupport.h"

#include "api/JsonUtils.h"
#include "framework/CusAlertView.h"
#include "framework/UIViewzqpObject.h"
#include "shell/ViewControllerManager.h"
#include "signup/ChargeViewController.h"
#include "signup/CourseInfoCell.h"
#include "signup/EditTableViewCell.h"
#include "signup/SelectCourseViewController.h"
#include "signup/SignUpViewController.h"
#include "sys/Json.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/testing/Driver.h"

namespace {

using namespace signuptest;
using testsupport::RecordedRequest;
using testsupport::Reply;

// The route scripted on the server and the key its requests are counted under, so both sides of a
// test must use this one constant.
const QString kSignUpPath = QStringLiteral("/app/baoming/signup.do");

// The number serves as both id and course number, so two calls with the same number stand for the
// same course when lines are merged. The price is a sys::Value so that a test can give a double,
// an integer or text such as "299.995", which reaches the form without passing through binary
// floating point.
sys::Value course(const char *number, const sys::Value &price, const char *name = "钢琴")
{
    return sys::Value(sys::Dictionary::create({{"orgCourseId", QString::fromLatin1(number)},
        {"orgCourseNumber", QString::fromLatin1(number)}, {"courseName", QString::fromUtf8(name)},
        {"originPrice", price}}));
}

// The rule under test is price × count × discount / 100 − reduction. For the first row 99.9 × 3 ×
// 85 / 100 − 0 = 254.745 exactly, shown as 254.75. The half goes away from zero, and the rounding
// belongs to the display only.
TEST(SignUpLineTest, LineAmountsAreExactAndShownRoundedHalfAwayFromZero)
{
    // The inputs are sys::Value so that one row can hold a number, a text or nothing at all. The
    // last row reads "2x" as 2 and "8a" as 8, so 100 × 2 × 8 / 100 − 1.5 = 14.5.
    const struct {
        sys::Value price;
        sys::Value count;
        sys::Value discount;
        sys::Value reduction;
        const char *shown;
        const char *exact;
    } cases[] = {
        {99.9, "3", "85", "0", "￥254.75", "254.745"},
        {99.9, 3, 85, 0, "￥254.75", "254.745"},
        // A cleared count counts 0: the line is minus its reduction.
        {99.9, "", "100", "5", "￥-5.00", "-5"},
        // The form stops a discount above 100 while typing; the rule itself does not.
        {99.9, "1", "150", "", "￥149.85", "149.85"},
        {10, "1", "100", "12.5", "￥-2.50", "-2.5"},
        {0.1, "3", "100", "0", "￥0.30", "0.3"},
        {"0.1", 3, 100, 0, "￥0.30", "0.3"},
        {2400, {}, {}, {}, "￥2400.00", "2400"},
        // Counts are read by their leading integer; amounts only as they stand.
        {100, "2x", "8a", "1.5", "￥14.50", "14.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const sys::DictionaryPtr line = sys::Dictionary::create({{"originPrice", c.price},
            {"count", c.count}, {"discount", c.discount}, {"preferential", c.reduction}});
        const std::optional<sys::Decimal> amount
            = SignUpViewController::calcPayPrice(sys::Value(line));
        ASSERT_TRUE(amount);
        EXPECT_EQ(CourseInfoCell::moneyText(*amount), QString::fromUtf8(c.shown));
        // The unrounded amount is checked beside the shown text because two decimals can hide a
        // difference: 254.745 and 254.75 are displayed alike.
        EXPECT_EQ(amount->toString(), QString::fromLatin1(c.exact));
        // With nothing but a price, calcPayPrice takes count 1, discount 100 and reduction 0,
        // which gives 2400. That row tests only the static rule and skips the cell.
        if (c.count.isNothing())
            continue;
        // The row computes the same from its field texts.
        CourseInfoCell cell;
        cell.setCellInfo(sys::Value(line));
        EXPECT_EQ(cell.accountReceivableTextField()->text(), QString::fromUtf8(c.shown));
    }
    // A price that cannot be multiplied out, or an amount that cannot be read (a missing price,
    // a reduction that is no plain amount), gives no amount rather than a wrong one or 0; the
    // row shows it as unread.
    const sys::DictionaryPtr unread[] = {
        sys::Dictionary::create({{"originPrice", "9000000000000"}, {"count", 999}}),
        sys::Dictionary::create({{"count", 2}, {"discount", 100}}),
        sys::Dictionary::create({{"originPrice", "99.9元"}, {"count", "1"}}),
        sys::Dictionary::create({{"originPrice", 100}, {"count", "1"}, {"preferential", "1.5.5"}}),
        sys::Dictionary::create({{"originPrice", 100}, {"count", "1"}, {"preferential", "1e1"}}),
    };
    for (const sys::DictionaryPtr &line : unread) {
        SCOPED_TRACE(sys::Json::serialize(sys::Value(line)).constData());
        // An empty optional, not a Decimal of 0, marks an unreadable line, so callers must test
        // the result before using it.
        EXPECT_FALSE(SignUpViewController::calcPayPrice(sys::Value(line)));
        CourseInfoCell cell;
        cell.setCellInfo(sys::Value(line));
        // The two dashes keep an unread amount distinct from a real ￥0.00.
        EXPECT_EQ(cell.accountReceivableTextField()->text(), QStringLiteral("￥--"));
    }
}

// Puts a form on the navigation stack above a plain screen that acts as the place to return to,
// and replaces the voucher with a stub that only records what it was opened with. The helpers
// reach the form through its table cells and fields, as a user would.
class SignUpFormTest : public SignUpFixture {
protected:
    void SetUp() override
    {
        SignUpFixture::SetUp();
        // The factory captures this fixture, so it must not outlive it; TearDown removes it again.
        // It keeps the arguments because the tests read the answer from them and call their
        // finishAction in place of a tap on the real voucher.
        ViewControllerManager::setScreenFactory(SignUpViewController::kVoucherScreen,
            [this](const ViewControllerManager::ScreenArguments &arguments) {
                voucherArguments = arguments;
                auto *voucher = new ui::ViewController;
                voucher->setTitle(QStringLiteral("报名凭证"));
                return voucher;
            });
    }
    void TearDown() override
    {
        // Alerts are listed globally and not per form, so one left open by a failed test would be
        // found by frontAlert() in the next. Button 0 is the cancelling one, so closing them
        // confirms nothing.
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ViewControllerManager::setScreenFactory(SignUpViewController::kVoucherScreen, nullptr);
        SignUpFixture::TearDown();
    }

    // Opens the return screen first and the form above it, with every property set before the form
    // is shown. The text in received has to parse as a decimal, because the result is dereferenced
    // without a check.
    SignUpViewController *openForm(bool collected, const QString &received = QString("0"))
    {
        back = new ui::ViewController;
        back->setTitle(QStringLiteral("报名记录"));
        open(back);
        auto *form = new SignUpViewController;
        form->setController(back);
        form->setChargingCompleted(collected);
        form->setSignupPurchaseId(QStringLiteral("SP9"));
        form->setReceivedMoney(*sys::Decimal::fromString(received));
        form->setFastPayUrl(QStringLiteral("https://m.test/quick?a=1"));
        open(form);
        return form;
    }
    // Section 0 holds the student: row 0 is the name and row 1 the mobile number. The result is
    // null when the row has no EditTableViewCell, which edit() turns into a test failure.
    static ui::TextField *field(SignUpViewController *form, int row)
    {
        auto *cell = qobject_cast<EditTableViewCell *>(
            form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        return cell ? cell->rightTextField() : nullptr;
    }
    // Section 1 holds the course lines, with the row equal to the index in courseArray(). The
    // tests ask for the cell again after a change instead of keeping the pointer, so they don't
    // depend on the table reusing it.
    static CourseInfoCell *line(SignUpViewController *form, int row)
    {
        return qobject_cast<CourseInfoCell *>(
            form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 1)));
    }
    // Text put into a field as the user's edit: the field's own editing event follows.
    static void edit(ui::TextField *textField, const QString &text)
    {
        // A fatal assertion leaves only this helper, not the calling test, so later steps still
        // run after a missing field has been reported.
        ASSERT_TRUE(textField);
        // The text has to be in place before the event is sent, because the form's handler
        // receives the field and reads the new value from it.
        textField->setText(text);
        textField->sendActions(ui::Control::kEditingChanged);
        settle();
    }
    static void fillStudent(SignUpViewController *form, const QString &name, const QString &mobile)
    {
        edit(field(form, 0), name);
        edit(field(form, 1), mobile);
    }
    // Builds the lines with the selection screen's own courseLine(), so they have the same shape
    // as lines chosen there, and hands them over in one call without opening that screen.
    static void choose(SignUpViewController *form, const QList<sys::Value> &courses)
    {
        QList<sys::Value> lines;
        for (const sys::Value &c : courses)
            lines << SelectCourseViewController::courseLine(c);
        form->addCourseLines(lines);
        settle();
    }
    // The last alert in the list is the newest, so with two open the later one is answered first.
    static ui::AlertView *frontAlert()
    {
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    static QString totalText(SignUpViewController *form) { return form->totalMoneyLabel()->text(); }

    QPointer<ui::ViewController> back;
    ViewControllerManager::ScreenArguments voucherArguments;
};

TEST_F(SignUpFormTest, ChoosingEditingAndDeletingLinesKeepTheTotal)
{
    // One form is carried through the whole test, so each expected amount builds on the edits
    // before it; inserting a step changes the totals further down.
    SignUpViewController *form = openForm(true, QStringLiteral("300"));
    EXPECT_EQ(form->title(), QStringLiteral("办理报名"));
    EXPECT_EQ(totalText(form), QStringLiteral("课程总金额：￥0.00"));
    EXPECT_EQ(form->receivedMoneyLabel()->text(), QStringLiteral("已收费用：￥300.00"));
    EXPECT_FALSE(form->receivedMoneyLabel()->isHidden());
    screenshot(QStringLiteral("signup_form_empty"));

    // A new course: count 1, discount 100, no reduction, its list price as amount.
    choose(form, {course("A1", 99.9, "少儿钢琴启蒙"), course("B2", "0.1", "SAT写作")});
    ASSERT_EQ(form->courseArray()->count(), 2);
    CourseInfoCell *first = line(form, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->courseCountTextField()->text(), QStringLiteral("1"));
    EXPECT_EQ(first->discountTextField()->text(), QStringLiteral("100"));
    EXPECT_EQ(first->preferentialTextField()->text(), QStringLiteral("0"));
    EXPECT_EQ(first->accountReceivableTextField()->text(), QStringLiteral("￥99.90"));
    // 99.9 + 0.1 = 100, the sum over both lines.
    EXPECT_EQ(totalText(form), QStringLiteral("课程总金额：￥100.00"));

    // The same course again raises its count: one line, twice the amount.
    choose(form, {course("A1", 99.9)});
    ASSERT_EQ(form->courseArray()->count(), 2);
    // Lines are merged by course, so the second choice adds 1 to the count already there and the
    // array stays at two entries.
    EXPECT_EQ(form->courseArray()->at(0)["count"].toInt(), 2);
    EXPECT_EQ(line(form, 0)->accountReceivableTextField()->text(), QStringLiteral("￥199.80"));
    EXPECT_EQ(totalText(form), QStringLiteral("课程总金额：￥199.90"));

    // Editing: count 3 at 85 percent, then a discount above 100 is put back to 100.
    edit(line(form, 0)->courseCountTextField(), QStringLiteral("3"));
    edit(line(form, 0)->discountTextField(), QStringLiteral("85"));
    EXPECT_EQ(line(form, 0)->accountReceivableTextField()->text(), QStringLiteral("￥254.75"));
    // The line stores the unrounded amount although the cell shows 254.75. The total adds these
    // stored values: 254.745 + 0.1 = 254.845, shown as 254.85.
    EXPECT_EQ(form->courseArray()->at(0)["payPrice"].toString(), QStringLiteral("254.745"));
    EXPECT_EQ(totalText(form), QStringLiteral("课程总金额：￥254.85"));
    edit(line(form, 1)->courseCountTextField(), QStringLiteral("3"));
    // 0.1 × 3 is exactly 0.3 in decimal arithmetic; binary doubles would give 0.30000000000000004.
    EXPECT_EQ(form->courseArray()->at(1)["payPrice"].toString(), QStringLiteral("0.3"));
    edit(line(form, 1)->discountTextField(), QStringLiteral("150"));
    EXPECT_EQ(toastOn(form->view()), QStringLiteral("折扣不能大于100"));
    EXPECT_EQ(line(form, 1)->discountTextField()->text(), QStringLiteral("100"));
    // The correction must reach the stored line as well as the field, otherwise the amount and the
    // request would still use 150.
    EXPECT_EQ(form->courseArray()->at(1)["discount"].toString(), QStringLiteral("100"));
    // A reduction above the line's ￥0.30 stays as typed: the line is receivable below zero
    // (finishing refuses it).
    ASSERT_TRUE(until([] { return toastOn(nullptr).isEmpty(); }));
    edit(line(form, 1)->preferentialTextField(), QStringLiteral("2.5"));
    EXPECT_EQ(line(form, 1)->preferentialTextField()->text(), QStringLiteral("2.5"));
    EXPECT_EQ(form->courseArray()->at(1)["preferential"].toString(), QStringLiteral("2.5"));
    // 0.1 × 3 − 2.5 = −2.2, and the total follows: 254.745 − 2.2 = 252.545, shown as 252.55.
    EXPECT_EQ(line(form, 1)->accountReceivableTextField()->text(), QStringLiteral("￥-2.20"));
    EXPECT_EQ(totalText(form), QStringLiteral("课程总金额：￥252.55"));
    // A cleared count counts 0, less the reduction.
    edit(line(form, 1)->courseCountTextField(), QString(""));
    EXPECT_EQ(line(form, 1)->accountReceivableTextField()->text(), QStringLiteral("￥-2.50"));
    EXPECT_EQ(totalText(form), QStringLiteral("课程总金额：￥252.25"));
    edit(line(form, 1)->courseCountTextField(), QStringLiteral("1234"));
    // A count keeps at most three digits; the fourth is dropped while typing, so 1234 becomes 123
    // and is not refused as a whole.
    EXPECT_EQ(line(form, 1)->courseCountTextField()->text(), QStringLiteral("123"));
    fillStudent(form, QStringLiteral("严子墨"), QStringLiteral("13812340001"));
    // Waits for any toast to fade so that none covers the form in the screenshot.
    ASSERT_TRUE(until([] { return toastOn(nullptr).isEmpty(); }));
    screenshot(QStringLiteral("signup_form_two_lines"));

    // Deleting asks first: "取消" keeps the line, "确定" removes it.
    ui::test::tap(line(form, 1)->deleteButton());
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->message(), QStringLiteral("是否确认删除课程？"));
    // Button 0 is "取消" and button 1 is "确定", here and in the finishing confirmation.
    ui::test::tap(frontAlert()->buttonAtIndex(0));
    settle();
    EXPECT_EQ(form->courseArray()->count(), 2);
    // Two alerts for the last row: the second finds its row gone and changes nothing.
    form->deleteAction(line(form, 1)->deleteButton());
    form->deleteAction(line(form, 1)->deleteButton());
    ui::test::tap(frontAlert()->buttonAtIndex(1));
    settle();
    EXPECT_EQ(form->courseArray()->count(), 1);
    // The remaining alert still refers to row 1, while only row 0 is left. Confirming it must not
    // delete the line that is there now.
    ui::test::tap(frontAlert()->buttonAtIndex(1));
    settle();
    ASSERT_EQ(form->courseArray()->count(), 1);
    EXPECT_EQ(form->tableView()->numberOfRowsInSection(1), 1);
    EXPECT_EQ(totalText(form), QStringLiteral("课程总金额：￥254.75"));
    // An edit for a row that has gone is ignored.
    ui::TextField stray;
    stray.setTag(SignUpViewController::kCountTag);
    stray.setText(QStringLiteral("9"));
    // An edit is placed by two marks on the field: the tag says which value changed and the
    // attached object says which row. Row 1 is just past the end of the one-line array, so the
    // handler has to check the range before it reads the line.
    UIViewzqpObject::setZqp_object(&stray, 1);
    form->editChangeAction(&stray);
    EXPECT_EQ(form->courseArray()->at(0)["count"].toString(), QStringLiteral("3"));
}

// The checks run in this order: name, mobile number present, mobile number valid, at least one
// course, total against the collected fee, then no line below 0. Only the first failure is
// reported, and the confirmation comes after all of them.
TEST_F(SignUpFormTest, FinishingChecksRunInOrderAndSendNothingWhenOneFails)
{
    server.routeReply("POST", kSignUpPath, Reply::json(okAnswer(R"({"signupPurchaseId": "SP9"})")));
    const struct {
        const char *name;
        const char *mobile;
        QList<sys::Value> courses;
        bool collected;
        const char *received;
        const char *toast;  // empty: the checks pass and the confirmation asks
    } cases[] = {
        {"", "13812340001", {course("A", 300)}, true, "300", "请输入学生姓名"},
        {"严子墨", "", {course("A", 300)}, true, "300", "请输入学生手机号"},
        {"严子墨", "1381234000", {course("A", 300)}, true, "300", "手机号输入错误"},
        {"严子墨", "13812340001", {}, true, "300", "请选择报名课程"},
        {"严子墨", "13812340001", {course("A", "299.99")}, true, "300.00",
            "课程总金额必须和已收费用一致"},
        {"严子墨", "13812340001", {course("A", "299.995")}, true, "300.00", ""},
        {"严子墨", "13812340001", {course("A", "300.005")}, true, "300.00", ""},
        {"严子墨", "13812340001", {course("A", 310), course("B", -10)}, true, "300",
            "单个课程应收费用不能小于0"},
        {"严子墨", "13812340001", {course("A", 310), course("B", -10)}, true, "0",
            "课程总金额必须和已收费用一致"},
        // Without a collected fee the received money is not compared.
        {"严子墨", "13812340001", {course("A", 1280)}, false, "0", ""},
    };
    // The two half-cent rows show that the total is compared with a tolerance and not as displayed
    // text: 300.005 passes against 300.00 although it would be shown as 300.01, while 299.99, a
    // whole cent off, is refused. The rows with 310 and −10 fix the order of the last two checks:
    // against 300 the total agrees and the negative line is refused, against 0 the total is
    // reported first.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.toast);
        SignUpViewController *form = openForm(c.collected, QString::fromLatin1(c.received));
        fillStudent(form, QString::fromUtf8(c.name), QString::fromLatin1(c.mobile));
        choose(form, c.courses);
        form->finishAction(nullptr);
        settle();
        if (*c.toast) {
            EXPECT_EQ(toastOn(form->view()), QString::fromUtf8(c.toast));
            EXPECT_FALSE(frontAlert());
        } else {
            ASSERT_TRUE(frontAlert());
            EXPECT_EQ(frontAlert()->message(), SignUpViewController::kConfirmMessage);
            // Cancelling the confirmation must leave the request unsent too, so the count below is
            // 0 for passing and failing rows alike.
            ui::test::tap(frontAlert()->buttonAtIndex(0));
        }
        settle();
        EXPECT_EQ(server.requestCount(kSignUpPath), 0);
        // Drops this form and its return screen, so the next row starts from the same stack and
        // sees no leftover toast or text.
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(SignUpFormTest, TheSignUpSendsTheFormAndOpensTheVoucher)
{
    // One handler serves both halves of the test: the student name alone decides whether the
    // server accepts or refuses.
    server.route("POST", kSignUpPath, [](const RecordedRequest &r) {
        if (paramOf(r, QStringLiteral("studentName")) == u"失败")
            return Reply::json(failAnswer(400, QStringLiteral("第1门课程不存在")));
        return Reply::json(okAnswer(
            R"({"signupPurchaseId": "SP77", "tradeNo": "T77", "totalPrice": 1280, "status": 2})"));
    });
    // The same sign-up is sent with and without a collected fee. Only the id in the request, the
    // paid flag and the screen after the voucher may differ.
    for (const bool collected : {true, false}) {
        SCOPED_TRACE(collected);
        server.clearRequests();
        // The received money equals the exact total, 254.745 + 0.1, so the comparison passes when
        // a fee has been collected.
        SignUpViewController *form = openForm(collected, QStringLiteral("254.845"));
        fillStudent(form, QStringLiteral("严子墨"), QStringLiteral("13812340001"));
        choose(form, {course("A1", 99.9, "少儿钢琴启蒙"), course("B2", "0.1", "SAT写作")});
        edit(line(form, 0)->courseCountTextField(), QStringLiteral("3"));
        edit(line(form, 0)->discountTextField(), QStringLiteral("85"));
        // Finishing starts from the visible button here, which also tests that the button is wired
        // to the action; the other tests call finishAction directly.
        ui::test::tap(ui::test::findByText(SignUpViewController::kFinishTitle));
        settle();
        ASSERT_TRUE(frontAlert());
        ui::test::tap(frontAlert()->buttonAtIndex(1));
        // The root and the return screen lie below the form, which puts it at index 2. The wait
        // ends when another screen is on top.
        ASSERT_TRUE(until([this] { return top() != nav->viewControllers().value(2); }));
        ASSERT_EQ(server.requestCount(kSignUpPath), 1);
        const RecordedRequest &sent = server.requests().back();
        EXPECT_EQ(paramOf(sent, QStringLiteral("studentName")), QStringLiteral("严子墨"));
        EXPECT_EQ(paramOf(sent, QStringLiteral("studentMobile")), QStringLiteral("13812340001"));
        // The total goes out unrounded: 254.845 and not the 254.85 on the label.
        EXPECT_EQ(paramOf(sent, QStringLiteral("totalPrice")), QStringLiteral("254.845"));
        const sys::Value lines
            = sys::Json::parse(paramOf(sent, QStringLiteral("courseInfos")).toUtf8());
        // The lines travel as JSON text in a single parameter and must read back equal to the
        // form's own array, fields the user never sees included.
        EXPECT_TRUE(lines == sys::Value(form->courseArray()));
        EXPECT_EQ(lines.array()->at(0)["payPrice"].toString(), QStringLiteral("254.745"));
        EXPECT_EQ(lines.array()->at(1)["courseName"].toString(), QStringLiteral("SAT写作"));
        // The collected fee's id goes as a one-element list.
        EXPECT_EQ(sent.formField(QStringLiteral("signupPurchaseId[]")),
            collected ? QStringLiteral("SP9") : QString());
        // isNull() tells a field that was not sent from one sent empty; comparing with == would
        // treat the two alike.
        EXPECT_TRUE(sent.formField(QStringLiteral("signupPurchaseId")).isNull());

        // The voucher, with the answer and the paid state; its action leads on.
        EXPECT_EQ(top()->title(), QStringLiteral("报名凭证"));
        EXPECT_EQ(voucherArguments.options->value("signUpInfo")["tradeNo"].toString(),
            QStringLiteral("T77"));
        EXPECT_EQ(voucherArguments.options->value("hasPay").toBool(), collected);
        // The id from the answer replaces the SP9 the form was opened with, and the charging
        // screen below is given this new one.
        EXPECT_EQ(form->signupPurchaseId(), QStringLiteral("SP77"));
        ASSERT_TRUE(voucherArguments.finishAction);
        // The stub voucher has no button of its own, so the test runs the action the form handed
        // over.
        voucherArguments.finishAction();
        settle();
        if (collected) {
            // The fee is already collected, so nothing is left to charge and the flow returns to
            // the screen set as controller.
            EXPECT_EQ(top(), back.data());
        } else {
            auto *charge = qobject_cast<ChargeViewController *>(top());
            ASSERT_TRUE(charge);
            EXPECT_EQ(charge->signupPurchaseId(), QStringLiteral("SP77"));
            EXPECT_EQ(charge->tradeNo(), QStringLiteral("T77"));
            // The amount to charge comes from the server's answer, 1280, and not from the form's
            // own total of 254.845. The quick-pay address and the return screen are passed on from
            // the form.
            EXPECT_EQ(charge->totalPrice(), sys::Decimal::fromString(QStringLiteral("1280")));
            EXPECT_EQ(charge->fastPayUrl(), QStringLiteral("https://m.test/quick?a=1"));
            EXPECT_EQ(charge->controller(), back.data());
        }
        nav->popToRootViewController(false);
        settle();
    }

    // A refusal: the reason, and everything typed stays for another try.
    SignUpViewController *form = openForm(false);
    fillStudent(form, QStringLiteral("失败"), QStringLiteral("13812340001"));
    choose(form, {course("A1", 99.9)});
    form->finishAction(nullptr);
    settle();
    ui::test::tap(frontAlert()->buttonAtIndex(1));
    ASSERT_TRUE(until([form] { return !toastOn(form->view()).isEmpty(); }));
    // The toast puts a fixed prefix before the server's own message, so the user sees the reason
    // for the refusal.
    EXPECT_EQ(toastOn(form->view()), QStringLiteral("报名失败：第1门课程不存在"));
    EXPECT_EQ(top(), form);
    EXPECT_EQ(field(form, 0)->text(), QStringLiteral("失败"));
    EXPECT_EQ(form->courseArray()->count(), 1);
}

// The student is typed on the form, which opens with both fields empty; the back arrow leaves
// at once, whatever was typed or chosen.
TEST_F(SignUpFormTest, TheStudentIsTypedAndBackLeavesAtOnce)
{
    // A collected fee and a chosen course are the state in which a question before leaving would
    // be most likely, so the test uses both.
    SignUpViewController *form = openForm(true);
    EXPECT_EQ(field(form, 0)->text(), QString(""));
    EXPECT_EQ(field(form, 1)->text(), QString(""));
    edit(field(form, 0), QStringLiteral("学生二"));
    choose(form, {course("A1", 99.9)});
    form->onBack(nullptr);
    settle();
    // Two kinds of alert exist, the custom stack and ui::AlertView; both must be empty to show
    // that nothing was asked.
    EXPECT_TRUE(CusAlertViewStack::sharedInstance().alertViews().isEmpty());
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
    ASSERT_TRUE(until([this] { return top() == back.data(); }));
}

TEST_F(SignUpFormTest, AnAnswerAfterTheFormHasGoneChangesNothing)
{
    Reply slow = Reply::json(okAnswer(R"({"signupPurchaseId": "SP77"})"));
    // The delay keeps the answer back long enough for the form to be popped while its request is
    // still under way.
    slow.delayMs = 300;
    server.routeReply("POST", kSignUpPath, slow);
    SignUpViewController *form = openForm(false);
    fillStudent(form, QStringLiteral("严子墨"), QStringLiteral("13812340001"));
    choose(form, {course("A1", 99.9)});
    form->finishAction(nullptr);
    settle();
    ui::test::tap(frontAlert()->buttonAtIndex(1));
    // The request must have arrived before the form goes, otherwise the test would only show that
    // a closed form sends nothing.
    ASSERT_TRUE(until([this] { return server.requestCount(kSignUpPath) == 1; }));
    // The QPointer becomes null when the form is destroyed. From the pop on, the raw form pointer
    // must not be used.
    QPointer<SignUpViewController> gone(form);
    nav->popViewController(false);
    ASSERT_TRUE(until([gone] { return !gone; }));
    // Either outcome is accepted: the server sent its reply, or the request was abandoned with the
    // form. Waiting for one of them ensures that the checks below run after the moment when a late
    // answer could do harm.
    ASSERT_TRUE(until([this] { return server.repliesSent() + server.abandonedCount() >= 1; }));
    settle();
    EXPECT_EQ(top(), back.data());
    // The stub voucher stores its arguments whenever it is created, so an empty finishAction shows
    // that no voucher was opened.
    EXPECT_FALSE(voucherArguments.finishAction);
}

}  // namespace
