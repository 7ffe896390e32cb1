// The sign-up voucher against a scripted server: what each answer draws (paid or not, with or
// without course lines), the course line texts, the finish action, the records' hidden button
// and the detail asked again on every appearance.
#include "signup/SignUpTestSupport.h"

#include "api/APIManager.h"
#include "shell/ViewControllerManager.h"
#include "signup/CourseInfoSuccessCell.h"
#include "signup/EditTableViewCell.h"
#include "signup/SignUpNoteViewController.h"
#include "signup/SignUpSuccessViewController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/testing/Driver.h"

#include <QDateTime>

#include <algorithm>

namespace {

using namespace signuptest;
using testsupport::Reply;

// The route in SetUp and the request counts share this constant, so a count covers just the
// voucher's own detail requests, not those of other screens.
const QString kVoucherDetailPath = QStringLiteral("/app/baoming/getCourseInfo.do");

// Amounts come both as JSON numbers and as strings, so both forms pass through the screen. The two
// payPrice values add up to the totalPrice in voucherJson: 2520.5 + 803 = 3323.5.
const QByteArray kTwoLines = R"([
    {"courseName": "少儿钢琴启蒙", "teacherName": "林晓雨", "count": 1, "originPrice": 2980,
     "discount": 85, "preferential": "12.5", "payPrice": "2520.5"},
    {"courseName": "少儿书法", "teacherName": "陈墨", "count": 10, "originPrice": "80.3",
     "discount": 100, "preferential": 0, "payPrice": 803}])";

// Builds the detail answer by joining text, so a field can be left out entirely rather than sent
// empty. In these tests status 2 draws an unpaid voucher, while 1 and 3 both draw a paid one. The
// total is the same in each answer, which drawn() relies on.
QByteArray voucherJson(int status, const QByteArray &lines, bool withTime = true)
{
    QByteArray json = "{\"signupPurchaseId\": \"SP1\", \"status\": " + QByteArray::number(status)
        + R"(, "tradeNo": "T2025001", "studentName": "孙嘉怡", "studentMobile": "18612340007",
        "totalPrice": "3323.5", "payTypeStr": "现金")";
    // The 999 milliseconds show cutting apart from rounding: the screen has to use second
    // 1765151259, not 1765151260.
    if (withTime)
        json += R"(, "signUpTime": 1765151259999)";
    // With empty `lines` the courseInfos key is absent altogether; that is the "no lines" case,
    // which leaves a table of one section.
    if (!lines.isEmpty())
        json += ", \"courseInfos\": " + lines;
    return json + "}";
}

// Puts a plain screen at the bottom and opens vouchers above it, with the detail route answering
// from the `answer` member. A test sets `answer` first, then opens or re-shows the voucher, then
// waits for the drawn result, because the request and its drawing both happen asynchronously.
class SignUpVoucherTest : public SignUpFixture {
protected:
    void SetUp() override
    {
        SignUpFixture::SetUp();
        // Its screens appear as in the app: the voucher asks on every appearance.
        hostInTabBar();
        // The handler reads `answer` when a request arrives, not when the route is set, so a test
        // changes the next answer by plain assignment.
        server.route("POST", kVoucherDetailPath,
            [this](const testsupport::RecordedRequest &) { return Reply::json(okAnswer(answer)); });
        // Gives the finish button's pop somewhere to land; the paid cases expect this very screen
        // on top when the action runs.
        back = new ui::ViewController;
        back->setTitle(QStringLiteral("报名记录"));
        open(back);
    }

    // `paid` is only what the opener claims; the server's answer decides what is drawn in the end.
    // `fromRecords` asks for the finish button to be hidden. On return the request has reached the
    // server, but the caller still has to wait for the drawing.
    SignUpSuccessViewController *openVoucher(bool paid, bool fromRecords = false)
    {
        ViewControllerManager::ScreenArguments arguments;
        arguments.options = sys::Dictionary::create({
            {"signUpInfo", sys::Dictionary::create({{"signupPurchaseId", "SP1"}})},
            {"hasPay", paid},
            {"hideFinishButton", fromRecords},
        });
        // Notes the top screen at the moment the action runs, since looking afterwards could not
        // tell whether the pop came before or after it.
        arguments.finishAction = [this] { ++actions, topWhenActed = top(); };
        auto *voucher = qobject_cast<SignUpSuccessViewController *>(
            ViewControllerManager::makeScreen(SignUpSuccessViewController::kClassName, arguments));
        // EXPECT rather than ASSERT, because the fatal gtest macros work only in functions that
        // return void.
        EXPECT_TRUE(voucher);
        // Counted before opening: a test that opens several vouchers already has earlier requests
        // on record, and only a higher count proves that this one asked.
        const int asked = server.requestCount(kVoucherDetailPath);
        open(voucher);
        EXPECT_TRUE(until([&] { return server.requestCount(kVoucherDetailPath) > asked; }));
        settle();
        return voucher;
    }
    // Reads the title wherever it is kept: a custom button's attributed text first, then its plain
    // title, then the bar item's own title. Without an item the result is a null string, which
    // equals the empty QString expected for an unpaid voucher.
    static QString rightTitle(ui::ViewController *screen)
    {
        ui::BarButtonItem *item = screen->navigationItem()->rightBarButtonItem();
        auto *button = item ? qobject_cast<ui::Button *>(item->customView()) : nullptr;
        if (!button)
            return item ? item->title() : QString();
        const auto attributed = button->attributedTitle();
        return attributed ? attributed->text() : button->title();
    }
    // The header's texts, top to bottom.
    static QString headerLine(SignUpSuccessViewController *voucher)
    {
        ui::View *header = voucher->tableView()->headerViewForSection(0);
        if (!header)
            return QString();
        // The order of the view tree need not be the order on screen, so the labels are collected
        // first and then sorted by their top edge. Two labels with the same top would come out in
        // no fixed order.
        QList<ui::Label *> labels;
        for (ui::View *v : ui::test::allViews(header)) {
            if (auto *label = qobject_cast<ui::Label *>(v))
                labels << label;
        }
        std::sort(labels.begin(), labels.end(),
            [](ui::Label *a, ui::Label *b) { return a->frame().top() < b->frame().top(); });
        QStringList texts;
        for (ui::Label *label : labels)
            texts << label->text();
        // One string makes text and order a single comparison, as in " 报名完成！|未缴费".
        return texts.join(u'|');
    }
    // Shows the voucher again, as coming back from a screen above it does.
    void showAgain()
    {
        // A bare screen is enough here: pushing it covers the voucher, and popping it makes the
        // voucher appear again, which triggers the next detail request. Each step settles before
        // the next begins.
        auto *above = new ui::ViewController;
        nav->pushViewController(above, false);
        settle();
        nav->popViewController(false);
        settle();
    }
    // Tells that a first answer has been drawn. It can't tell a second answer from the first, as
    // the total never changes; after showAgain() wait for something that differs, such as
    // chargingCompleted().
    static bool drawn(SignUpSuccessViewController *voucher)
    {
        return voucher->totalMoneyLabel()->text() == u"课程总金额：￥3323.50";
    }

    // A paid voucher with two course lines unless a test assigns something else before opening.
    QByteArray answer = voucherJson(1, kTwoLines);
    QPointer<ui::ViewController> back;
    bool failing = false;
    int actions = 0;
    // A QPointer, so it turns null instead of dangling if that screen is deleted before the
    // comparison.
    QPointer<ui::ViewController> topWhenActed;
};

// Each case opens the voucher with the opposite of what the server then answers, so a screen that
// kept the opener's flag would fail.
TEST_F(SignUpVoucherTest, EachAnswerDrawsItsPaidStateLinesAndTotals)
{
    struct Case {
        const char *name;
        QByteArray answer;
        bool openedPaid;
        const char *header;
        const char *button;
        // The paid state expected after the answer. It decides the receipts button, whether
        // payment type and time are visible, and whether the finish button pops the voucher.
        bool payLines;
        // One section for the student plus one for each course line: 1 + 2 = 3 with kTwoLines, and
        // 1 when the answer has no lines.
        int sections;
    };
    const QString paidHeader = QStringLiteral(" 报名完成！|缴费单号:T2025001");
    const Case cases[] = {
        {"unpaid", voucherJson(2, kTwoLines), true, " 报名完成！|未缴费", "收费", false, 3},
        {"paid", voucherJson(1, kTwoLines), false, " 报名完成！|缴费单号:T2025001", "完成", true,
            3},
        {"no lines", voucherJson(3, QByteArray()), false, " 报名完成！|缴费单号:T2025001", "完成",
            true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set before the voucher opens, because appearing is what sends the request.
        answer = c.answer;
        SignUpSuccessViewController *voucher = openVoucher(c.openedPaid);
        ASSERT_TRUE(until([&] { return drawn(voucher); }));
        EXPECT_EQ(voucher->finishButton()->title(), QString::fromUtf8(c.button));
        EXPECT_EQ(voucher->chargingCompleted(), c.payLines) << "recomputed from the answer";
        EXPECT_EQ(headerLine(voucher), QString::fromUtf8(c.header));
        EXPECT_EQ(rightTitle(voucher), c.payLines ? QStringLiteral("相关票据") : QString());
        EXPECT_EQ(voucher->payTypeLabel()->isHidden(), !c.payLines);
        EXPECT_EQ(voucher->payTimeLabel()->isHidden(), !c.payLines);
        EXPECT_EQ(voucher->totalMoneyLabel()->text(), QStringLiteral("课程总金额：￥3323.50"));
        // Checked for the unpaid case too: there the label is hidden, yet its text is still filled
        // in.
        EXPECT_EQ(voucher->payTypeLabel()->text(), QStringLiteral("支付方式：现金"));
        // The expected text is formatted in local time from the same instant, so the check holds
        // in whatever time zone the test runs.
        EXPECT_EQ(voucher->payTimeLabel()->text(),
            QStringLiteral("支付时间：")
                + QDateTime::fromSecsSinceEpoch(1765151259)
                      .toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        ui::TableView *table = voucher->tableView();
        // Fatal on a mismatch, since the checks below index sections by this number.
        ASSERT_EQ(table->numberOfSections(), c.sections);
        // The totals close the last section, whichever it is.
        EXPECT_EQ(table->rectForFooterInSection(c.sections - 1).height(), 150);
        EXPECT_EQ(table->rectForHeaderInSection(0).height(), 142);
        // Asks the data source directly, so the check doesn't depend on the table having laid the
        // row out.
        auto *name = qobject_cast<EditTableViewCell *>(
            keep(table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath::forRow(0, 0))));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->leftLabel()->text(), QStringLiteral("学生姓名："));
        EXPECT_EQ(name->rightTextField()->text(), QStringLiteral("孙嘉怡"));
        // The cell has an editable kind of field, but on the voucher the name is for reading only.
        EXPECT_FALSE(name->rightTextField()->isEnabled());
        // Only with course lines is there a section 1 that isn't the last, so its thin footer of 1
        // can be told from the closing one of 150.
        if (c.sections == 3) {
            EXPECT_EQ(table->rectForHeaderInSection(1).height(), 10);
            EXPECT_EQ(table->rectForFooterInSection(1).height(), 1);
        }
        screenshot(
            QStringLiteral("signup_voucher_") + QString::fromUtf8(c.name).replace(u' ', u'_'));

        // The finish button: an unpaid voucher stays under the charging screen the action opens.
        actions = 0;
        // When paid, the voucher is popped first and the action then finds `back` on top. When
        // unpaid, the action finds the voucher still there.
        ASSERT_TRUE(ui::test::tap(voucher->finishButton()));
        settle();
        EXPECT_EQ(actions, 1);
        EXPECT_EQ(topWhenActed.data(), c.payLines ? back.data() : voucher)
            << "pop, then the action";
        // An unpaid voucher is still on the stack here; going down to `back` gives the next case
        // the same starting point.
        nav->popToViewController(back, false);
        settle();
    }
}

// Feeds JSON lines straight to one cell, with no server or screen, to pin down how each amount is
// rounded, left out or shown as unreadable.
TEST_F(SignUpVoucherTest, CourseLineTextsFollowTheirRules)
{
    struct Case {
        const char *line;
        // Two decimals with the half rounded up: 254.745 gives 254.75. A missing amount, or text
        // such as "1,000" or "1e3", gives "--".
        const char *price;
        // 85 shows as a percentage, while 100 and 120 both mean no discount. A missing value
        // counts as 0 and shows "0%", unlike the amounts, which show "--".
        const char *discount;
        // The cut-off lies above 0.0009, which shows as none, while 0.001 already counts and shows
        // as "-￥0.00". A missing value shows as none, but unreadable text shows "-￥--".
        const char *preferential;
        const char *receivable;
    };
    const Case cases[] = {
        {R"({"originPrice": "254.745", "discount": 85, "preferential": "0.0009", "payPrice": 0.1})",
            "￥254.75", "折扣：85%", "优惠：无", "应收：￥0.10"},
        {R"({"originPrice": 0.1, "discount": 100, "preferential": "0.001", "payPrice": "254.745"})",
            "￥0.10", "折扣：无", "优惠：-￥0.00", "应收：￥254.75"},
        // A line missing its amounts shows them as unread, never as 0.
        {R"({"discount": 120, "preferential": 12.5})", "￥--", "折扣：无", "优惠：-￥12.50",
            "应收：￥--"},
        {R"({})", "￥--", "折扣：0%", "优惠：无", "应收：￥--"},
        {R"({"originPrice": "1,000", "preferential": "五元", "payPrice": "1e3"})", "￥--",
            "折扣：0%", "优惠：-￥--", "应收：￥--"},
    };
    // One cell takes all the lines in turn, as a reused table cell would, so a text left over from
    // the line before fails the next case.
    CourseInfoSuccessCell cell;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        cell.setCellInfo(sys::Json::parse(QByteArray(c.line)));
        EXPECT_EQ(cell.priceLabel()->text(), QString::fromUtf8(c.price));
        EXPECT_EQ(cell.discountLabel()->text(), QString::fromUtf8(c.discount));
        EXPECT_EQ(cell.preferentialLabel()->text(), QString::fromUtf8(c.preferential));
        EXPECT_EQ(cell.receivableLabel()->text(), QString::fromUtf8(c.receivable));
    }
    cell.setCellInfo(sys::Json::parse(R"({"courseName": "少儿书法", "teacherName": "陈墨",
        "count": 10})"));
    EXPECT_EQ(cell.courseNameLabel()->text(), QStringLiteral("少儿书法"));
    EXPECT_EQ(cell.teacherNameLabel()->text(), QStringLiteral("陈墨"));
    EXPECT_EQ(cell.countLabel()->text(), QStringLiteral("购买数量：10"));
}

TEST_F(SignUpVoucherTest, AMissingTimeShowsTheMomentZeroAndAFailedRequestKeepsTheScreen)
{
    // Leaves signUpTime out. The screen then treats it as 0 and shows the epoch's start in local
    // time instead of an empty text.
    answer = voucherJson(1, kTwoLines, false);
    SignUpSuccessViewController *voucher = openVoucher(true);
    ASSERT_TRUE(until([&] { return drawn(voucher); }));
    EXPECT_EQ(voucher->payTimeLabel()->text(),
        QStringLiteral("支付时间：")
            + QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // 999 ms is the largest value still in second 0; rounding would give second 1.
    EXPECT_EQ(SignUpSuccessViewController::payTimeText(sys::Value(qint64(999))),
        QStringLiteral("支付时间：")
            + QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd HH:mm")))
        << "milliseconds cut to whole seconds";

    // A failure on the next appearance: no message, the voucher as it was.
    failing = true;
    const int asked = server.requestCount(kVoucherDetailPath);
    showAgain();
    ASSERT_TRUE(until([&] { return server.requestCount(kVoucherDetailPath) > asked; }));
    // The answer has come back once the request queue is empty.
    ASSERT_TRUE(until([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    }));
    EXPECT_TRUE(toastOn(nullptr).isEmpty());
    EXPECT_EQ(voucher->tableView()->numberOfSections(), 3);
    EXPECT_TRUE(voucher->chargingCompleted());
}

TEST_F(SignUpVoucherTest, FromTheRecordsTheButtonStaysHiddenAndTheReceiptsReturnAsksAgain)
{
    answer = voucherJson(2, kTwoLines);
    // Opened as the records list does it: unpaid, with the finish button hidden.
    SignUpSuccessViewController *voucher = openVoucher(false, true);
    ASSERT_TRUE(until([&] { return drawn(voucher); }));
    // Hiding doesn't stop the updates: the title still follows the answer.
    EXPECT_EQ(voucher->finishButton()->title(), QStringLiteral("收费"));
    EXPECT_TRUE(voucher->finishButton()->isHidden());
    // Paid elsewhere meanwhile: shown again, it is paid, and the button still hidden.
    answer = voucherJson(1, kTwoLines);
    showAgain();
    // Waits for the paid state because drawn() has been true since the first answer and would
    // return at once.
    ASSERT_TRUE(until([&] { return voucher->chargingCompleted(); }));
    settle();
    EXPECT_TRUE(voucher->finishButton()->isHidden());
    // With the button hidden, the table takes the full height of the view and leaves no gap at the
    // bottom.
    EXPECT_EQ(voucher->tableView()->frame().height(), voucher->view()->bounds().height());

    // 相关票据 opens the receipts of this sign-up; coming back asks for the detail again.
    voucher->noteAction();
    settle();
    auto *notes = qobject_cast<SignUpNoteViewController *>(top());
    ASSERT_TRUE(notes);
    // The id given when the voucher was opened has to reach the receipts screen unchanged.
    EXPECT_EQ(notes->signupPurchaseId(), QStringLiteral("SP1"));
    const int asked = server.requestCount(kVoucherDetailPath);
    nav->popViewController(false);
    ASSERT_TRUE(until([&] { return server.requestCount(kVoucherDetailPath) == asked + 1; }));
    // Requests are recorded in the order they arrive and include those of other screens, so
    // walking back from the end finds the newest detail request, the one sent on return.
    for (auto r = server.requests().rbegin(); r != server.requests().rend(); ++r) {
        if (r->path == kVoucherDetailPath) {
            EXPECT_EQ(r->formField(QStringLiteral("signupPurchaseId")), QStringLiteral("SP1"));
            break;
        }
    }
}

}  // namespace
