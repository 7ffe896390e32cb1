// The lesson-length screen of lesson consumption: rows, preset and picker by lessons, allowance
// and guarantee; a kept length across reloads; the mend of an order without hours; and the
// confirmation requests with exact money.
#include "signup/ConsumeTestSupport.h"

#include "kit/ZQBGButton.h"
#include "signup/ConsumeLessonViewController.h"
#include "signup/ConsumeQRCodeViewController.h"
#include "sys/Decimal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/ProgressView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <tuple>
#include <utility>

namespace {

using namespace consumetest;

// A length in hours, read from its text as the screen reads the answer's numbers.
sys::Decimal hours(const char *text)
{
    // The result is unwrapped without a check, so the text must be a valid decimal number.
    return sys::Decimal::fromString(QString::fromLatin1(text)).value();
}

// The money comes once as a JSON number and once as text, so both forms are read. L2 is the lesson
// the tests check by fee: its 333.33 must reach the row and the request with both decimals.
const QByteArray kTwoLessons = R"([
    {"serial_number": "L1", "start_time": "2026-12-20 10:00:00", "end_time": "2026-12-20 12:00:00",
     "money": 400},
    {"serial_number": "L2", "start_time": "2026-12-27 10:00:00", "end_time": "2026-12-27 11:30:00",
     "money": "333.33"}])";

// The arguments are pasted into the JSON as they stand, so they must be valid JSON themselves. The
// defaults give a unit price of 900 / 3 = 300. The remaining 2.5 hours and 750 are fixed and do
// not follow a changed total or money.
QByteArray detailJson(const char *allowance, const QByteArray &lessons = "[]",
    const char *money = "900", const char *total = "3")
{
    return QByteArray(R"({"detail": {"teacher_user_name": "周雅琴", "subject_name": "钢琴一对一",
        "lesson_way": "老师上门", "total_length": )")
        + total + R"(, "pay_money": )" + money + R"(, "last_length": 2.5,
        "allow_lesson_length": )"
        + allowance + R"(, "last_pay_money": 750, "purchase_id": "S1", "teacher_user_id": 3001},
        "order": )"
        + lessons + "}";
}

// Each helper works on a detail answer that the test has set beforehand with answer(); calling
// openLesson or reappear first would load whatever was set earlier.
class ConsumeLessonTest : public ConsumeFixture {
protected:
    // The order and the guarantee are set before the screen opens, because opening it starts the
    // request for the detail. The function returns a value, so it uses EXPECT_TRUE: the fatal
    // ASSERT macros compile only in functions returning void.
    ConsumeLessonViewController *openLesson(qint64 ensure = 1)
    {
        auto *screen = new ConsumeLessonViewController;
        screen->setPurchaseId(QStringLiteral("S1"));
        screen->setUsePlatEnsure(ensure);
        // Counting before opening lets a test open several screens in turn and still wait for the
        // answer to the newest one.
        const int before = server.requestCount(kDetailPath);
        open(screen);
        EXPECT_TRUE(answered(kDetailPath, before + 1));
        return screen;
    }
    static ui::TableViewCell *row(ConsumeLessonViewController *screen, int index)
    {
        return screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0));
    }
    // Pixels are compared instead of image objects, so the check does not depend on the cell and
    // the test sharing one loaded image.
    static bool checked(ConsumeLessonViewController *screen, int index)
    {
        return row(screen, index)->imageView()->image().pixels()
            == ui::Image::named(QStringLiteral("ic_selected")).pixels();
    }
    // Picks `pickerRow` from the free-length row's panel and confirms it.
    void pickLength(ConsumeLessonViewController *screen, int pickerRow)
    {
        // The free-length row comes after the scheduled lessons. It exists only with an allowance
        // above zero; with none, this index would point at a lesson, or be -1 in an empty table. A
        // failed ASSERT below leaves this helper but not the calling test.
        const int freeRow = screen->tableView()->numberOfRowsInSection(0) - 1;
        ASSERT_TRUE(ui::test::tap(row(screen, freeRow)));
        settle();
        ASSERT_FALSE(screen->pickerViewIsHidden());
        // Picker rows count from 0 in steps of half an hour, so row 4 stands for (4 + 1) × 0.5 =
        // 2.5 hours.
        screen->pickerView()->pickerView()->selectRow(pickerRow, 0);
        ASSERT_TRUE(ui::test::tap(screen->pickerView()->okBtn()));
        settle();
        EXPECT_TRUE(screen->pickerViewIsHidden());
    }
    // Reloads the screen as a return to it does.
    void reappear(ConsumeLessonViewController *screen)
    {
        // Covering the screen with an empty controller and popping that makes it appear again,
        // which sends one more detail request. Waiting for that answer keeps the caller from
        // reading labels of the previous load.
        const int before = server.requestCount(kDetailPath);
        nav->pushViewController(new ui::ViewController, false);
        settle();
        nav->popViewController(false);
        settle();
        ASSERT_TRUE(answered(kDetailPath, before + 1));
        ASSERT_EQ(top(), screen);
    }
};

TEST_F(ConsumeLessonTest, RowsPresetAndPickerByLessonsAllowanceAndGuarantee)
{
    // rows counts the lessons plus the free-length row, if there is one. pickerRows is 0 exactly
    // in the case without that row, and the loop uses it as the sign for whether to check it.
    struct Case {
        const char *name;
        QByteArray lessons;
        const char *allowance;
        qint64 ensure;
        int rows;
        const char *preset;
        int pickerRows;
        int presetRow;
        const char *freeText;
        const char *leftText;
    };
    // With an allowance of 1.2 the picker needs three half-hour rows, the preset is 1.2 and the
    // fee 1.2 × 300 = 360. With 10 the preset stops at 2 hours and the picker at 12 rows. Without
    // the guarantee the free row and the remaining line lose their money.
    const Case cases[] = {
        {"allowance_1.2", "[]", "1.2", 1, 1, "1.2", 3, 1, "1.2小时(￥360.00)",
            "剩余2.5小时，余额￥750.00"},
        {"allowance_10", "[]", "10", 1, 1, "2", 12, 3, "2小时(￥600.00)",
            "剩余2.5小时，余额￥750.00"},
        {"two_lessons", kTwoLessons, "0", 1, 2, "0", 0, 0, "", "剩余2.5小时，余额￥750.00"},
        {"guarantee_off", kTwoLessons, "1.2", 0, 3, "1.2", 3, 1, "1.2小时", "剩余2.5小时"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answer(kDetailPath, detailJson(c.allowance, c.lessons));
        ConsumeLessonViewController *screen = openLesson(c.ensure);
        EXPECT_EQ(screen->title(), QStringLiteral("消课时"));
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), c.rows);
        // Rows are 55 high and the table is one less than their sum: 54 for one row, 164 for
        // three.
        EXPECT_EQ(screen->tableView()->frame().height(), c.rows * 55 - 1);
        EXPECT_EQ(screen->selectedRow(), 0);
        EXPECT_TRUE(checked(screen, 0));
        // The preset is filled in even when a lesson is selected: in guarantee_off row 0 is L1,
        // yet the length is already the free row's 1.2.
        EXPECT_EQ(screen->currentUseLength(), hours(c.preset));
        // The row count must come from the allowance alone, since no picker is passed in.
        EXPECT_EQ(screen->numberOfRowsInComponent(nullptr, 0), c.pickerRows);
        EXPECT_EQ(screen->leftLabel()->text(), QString::fromUtf8(c.leftText));
        EXPECT_EQ(screen->lessonLabel()->text(), QStringLiteral("钢琴一对一 老师上门 3小时"));
        EXPECT_EQ(screen->priceLabel()->text(), QStringLiteral("￥900.00"));
        // Done is the total less the remainder: 3 - 2.5 = 0.5.
        EXPECT_EQ(screen->doneLabel()->text(), QStringLiteral("已完成0.5小时"));
        if (c.pickerRows) {
            ui::TableViewCell *free = row(screen, c.rows - 1);
            EXPECT_EQ(free->textLabel()->text(), QStringLiteral("本次上课"));
            EXPECT_EQ(free->detailTextLabel()->text(), QString::fromUtf8(c.freeText));
        }
        if (c.lessons != "[]") {
            // Lessons keep their fee whatever the guarantee.
            EXPECT_TRUE(row(screen, 1)->textLabel()->text().endsWith(u"(￥333.33)"));
        }
        // With a single row, row 0 is the free-length row, so tapping it opens the panel rather
        // than choosing a lesson.
        if (c.pickerRows && c.rows == 1) {
            // The preset's picker row is preselected when the panel opens.
            ASSERT_TRUE(ui::test::tap(row(screen, 0)));
            settle();
            EXPECT_EQ(screen->pickerView()->pickerView()->selectedRowInComponent(0), c.presetRow);
        }
        screenshot(QStringLiteral("consume_length_") + QString::fromLatin1(c.name));
        // Popping here, with the panel possibly still open, gives the next case a fresh screen and
        // its own preset.
        nav->popViewController(false);
        settle();
    }
}

// Lengths are decimals: the rules give the same rows and fees as the figures written by hand,
// where binary floating point would give 0.06999… for 0.7 × 0.1.
TEST(ConsumeLessonRules, LengthsPickerRowsAndFeesAreExact)
{
    using Screen = ConsumeLessonViewController;
    // A part of a half hour gets a row of its own: 2.3 / 0.5 = 4.6 gives 5. Zero and negative
    // allowances give none, and 12 rows, or 6 hours, is the ceiling.
    const std::pair<const char *, int> rows[] = {{"-1", 0}, {"0", 0}, {"0.000001", 1}, {"0.5", 1},
        {"1.2", 3}, {"2.3", 5}, {"6", 12}, {"6.3", 12}, {"10", 12}};
    for (const auto &[allowance, count] : rows)
        EXPECT_EQ(Screen::pickerRowsFor(hours(allowance)), count) << allowance;
    // The first length is the allowance itself, but at most 2 hours.
    const std::pair<const char *, const char *> first[]
        = {{"0.3", "0.3"}, {"1.2", "1.2"}, {"2", "2"}, {"10", "2"}};
    for (const auto &[allowance, length] : first)
        EXPECT_EQ(Screen::firstLengthFor(hours(allowance)), hours(length)) << allowance;
    struct RowCase {
        const char *length;
        int rows;
        int row;
    };
    // The index stays inside the picker: 0.2 lies below the first row and gives 0, 2.5 would be
    // row 4 but stops at row 1 of two, and an empty picker gives 0. A length between rows, such as
    // 1.2, lands on row 1, which is 1 hour.
    const RowCase rowOf[] = {{"0.2", 3, 0}, {"1.2", 3, 1}, {"1.5", 12, 2}, {"2", 12, 3},
        {"2.5", 2, 1}, {"6", 12, 11}, {"1", 0, 0}};
    for (const RowCase &c : rowOf)
        EXPECT_EQ(Screen::pickerRowFor(hours(c.length), c.rows), c.row) << c.length;
    EXPECT_EQ(Screen::lengthOfPickerRow(0), hours("0.5"));
    EXPECT_EQ(Screen::lengthOfPickerRow(2), hours("1.5"));
    EXPECT_EQ(Screen::lengthOfPickerRow(11), hours("6"));
    // The last fee needs rounding: 1.5 × 333.333333 is 499.9999995 and must come out as 500.
    const std::tuple<const char *, const char *, const char *> fees[] = {{"1.2", "300", "360"},
        {"0.7", "0.1", "0.07"}, {"1.1", "3", "3.3"}, {"1.5", "333.333333", "500"}};
    for (const auto &[length, price, fee] : fees)
        EXPECT_EQ(Screen::feeOf(hours(length), hours(price)), hours(fee)) << length;
}

TEST_F(ConsumeLessonTest, AKeptLengthAnOrderWithoutHoursAndNothingScheduled)
{
    // A reload keeps the chosen length, also beyond a smaller allowance.
    answer(kDetailPath, detailJson("3"));
    ConsumeLessonViewController *screen = openLesson();
    // An allowance of 3 gives six rows, so row 4, 2.5 hours, can be picked.
    pickLength(screen, 4);
    EXPECT_EQ(screen->currentUseLength(), hours("2.5"));
    answer(kDetailPath, detailJson("1"));
    reappear(screen);
    EXPECT_EQ(screen->currentUseLength(), hours("2.5"));
    // The fee follows the kept length, 2.5 × 300, and not the new allowance of 1.
    EXPECT_EQ(row(screen, 0)->detailTextLabel()->text(), QStringLiteral("2.5小时(￥750.00)"));
    ASSERT_TRUE(ui::test::tap(row(screen, 0)));
    settle();
    // The picker now has two rows, so the last one, 1 hour, is preselected while the length itself
    // is still 2.5.
    EXPECT_EQ(screen->pickerView()->pickerView()->selectedRowInComponent(0), 1);
    EXPECT_EQ(ConsumeLessonViewController::pickerRowFor(hours("2.5"), 2), 1)
        << "clamped to the last row";
    nav->popViewController(false);
    settle();

    // An order without hours: no price, no progress, nothing undefined on a label.
    answer(kDetailPath, detailJson("2", "[]", "900", "0"));
    screen = openLesson();
    // A total of 0 must give a price of zero instead of a division by it; the fee below is then 2
    // × 0.
    EXPECT_EQ(screen->unitPrice(), sys::Decimal());
    EXPECT_EQ(screen->progressView()->progress(), 0);
    EXPECT_EQ(row(screen, 0)->detailTextLabel()->text(), QStringLiteral("2小时(￥0.00)"));
    for (const QString &text : {screen->doneLabel()->text(), screen->leftLabel()->text()})
        EXPECT_FALSE(text.contains(u"inf") || text.contains(u"nan")) << qPrintable(text);
    nav->popViewController(false);
    settle();

    // No lesson and no free length: the button still asks, for no hours, and the server's
    // answer decides.
    answer(kDetailPath, detailJson("0"));
    screen = openLesson();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(ui::test::tap(screen->createButton()));
    ASSERT_TRUE(until([this] { return server.requestCount(kSubmitPath) == 1; }));
    // The length is sent as "0" and not left out.
    EXPECT_EQ(paramOf(server.lastRequest(), "length"), QStringLiteral("0"));
}

TEST_F(ConsumeLessonTest, RequestsCarryExactMoney)
{
    // 1000 / 3 does not end, so the unit price is kept to six decimals.
    EXPECT_EQ(ConsumeLessonViewController::unitPriceOf(
                  sys::Value(sys::Dictionary::create({{"pay_money", 1000}, {"total_length", 3}}))),
        sys::Decimal::fromString("333.333333"));

    answer(kSubmitPath, R"({"url": "https://pay.test/pay/submit?no=1&token=ab"})");
    answer(kDetailPath, detailJson("3"));
    ConsumeLessonViewController *screen = openLesson();
    pickLength(screen, 2);
    ASSERT_TRUE(ui::test::tap(screen->createButton()));
    // The code screen sends its first check 3 seconds after loading, so right after it opens the
    // last request is still the submission.
    ASSERT_TRUE(until([this] { return qobject_cast<ConsumeQRCodeViewController *>(top()); }));
    EXPECT_EQ(paramOf(server.lastRequest(), "purchase_id"), QStringLiteral("S1"));
    EXPECT_EQ(paramOf(server.lastRequest(), "length"), QStringLiteral("1.5"));
    EXPECT_EQ(paramOf(server.lastRequest(), "pay_money"), QStringLiteral("450"));
    auto *qr = qobject_cast<ConsumeQRCodeViewController *>(top());
    EXPECT_EQ(qr->url(), QStringLiteral("https://pay.test/pay/submit?no=1&token=ab"));
    EXPECT_EQ(qr->payInfo(), QStringLiteral("本次上课 1.5小时(￥450.00)"));
    EXPECT_EQ(qr->tipText(), QStringLiteral("上完课后扫一扫，向我确认课酬"));
    // The guarantee given to openLesson is handed on for a free length.
    EXPECT_EQ(qr->usePlatEnsure(), 1);
    ASSERT_TRUE(qr->orderDetail());
    nav->popViewController(false);
    settle();
    // The pop has started another detail load. Waiting until all requests sent so far are answered
    // keeps that load from picking up the answer set next.
    ASSERT_TRUE(answered(kDetailPath, server.requestCount(kDetailPath)));

    // 1000 over 3 hours: 1.5 × 333.333333 rounds half away from zero to 500.
    answer(kDetailPath, detailJson("3", "[]", "1000"));
    reappear(screen);
    EXPECT_EQ(screen->currentUseLength(), hours("1.5")) << "the length is kept across reloads";
    ASSERT_TRUE(ui::test::tap(screen->createButton()));
    ASSERT_TRUE(until([this] { return qobject_cast<ConsumeQRCodeViewController *>(top()); }));
    EXPECT_EQ(paramOf(server.lastRequest(), "pay_money"), QStringLiteral("500"));
    nav->popViewController(false);
    settle();

    // A scheduled lesson: its serial number and its money, no tip and no guarantee.
    answer(kDetailPath, detailJson("0", kTwoLessons));
    reappear(screen);
    // With no allowance the table holds just the two lessons, and row 1 is L2.
    ASSERT_TRUE(ui::test::tap(row(screen, 1)));
    settle();
    ASSERT_TRUE(ui::test::tap(screen->createButton()));
    ASSERT_TRUE(until([this] { return qobject_cast<ConsumeQRCodeViewController *>(top()); }));
    EXPECT_EQ(paramOf(server.lastRequest(), "serial_number"), QStringLiteral("L2"));
    EXPECT_EQ(paramOf(server.lastRequest(), "pay_money"), QStringLiteral("333.33"));
    // A null value means the parameter is absent: a lesson is named by its serial number, not by a
    // length.
    EXPECT_TRUE(paramOf(server.lastRequest(), "length").isNull());
    qr = qobject_cast<ConsumeQRCodeViewController *>(top());
    EXPECT_TRUE(qr->tipText().isNull());
    // The lesson screen itself was opened with the guarantee on, so this 0 comes from the choice
    // of a scheduled lesson.
    EXPECT_EQ(qr->usePlatEnsure(), 0);
    EXPECT_TRUE(qr->payInfo().endsWith(u"(￥333.33)"));
    nav->popViewController(false);
    settle();
    ASSERT_TRUE(answered(kDetailPath, server.requestCount(kDetailPath)));

    // An answer without an address opens nothing.
    answer(kSubmitPath, "{}");
    // Earlier submissions in this test are already counted, so the check below compares against
    // this number and proves that one tap sends one request.
    const int sent = server.requestCount(kSubmitPath);
    ASSERT_TRUE(ui::test::tap(screen->createButton()));
    ASSERT_TRUE(until([screen] { return toastOn(screen->view()) == u"生成二维码失败"; }));
    EXPECT_EQ(server.requestCount(kSubmitPath), sent + 1);
    EXPECT_EQ(top(), screen);
}

}  // namespace
