// The record filters and rows without a server: the period table on the virtual clock, the
// period picker's marking and confirmation, the custom range's checks, the amount rules of the
// records rows, the money centre's rows and the points rows.
// ZQTextFieldView.h keeps a QPointer to a button it only declares, so the button comes first.
#include "ui/Button.h"

#include "framework/TextFieldCell.h"
#include "framework/ZQTextFieldView.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "wallet/CustomDateViewController.h"
#include "wallet/IntegralCell.h"
#include "wallet/MoneyListInfoView.h"
#include "wallet/SelectDateViewController.h"
#include "wallet/WalletQueryTableViewCell.h"

#include "api/TimeUtils.h"
#include "api/UIColorQuillet.h"
#include "framework/UIColorQMConstant.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

namespace {

using Range = SelectDateViewController::DayRange;

// Checks the filter pickers and the record rows as plain objects, without a platform behind them.
// The period picker is driven by calling its row selection, OK and cancel methods, and its
// callbacks write into local variables that the tests then compare. The custom range needs a real
// window, because its OK button is tapped and its refusal appears as an overlay. The row tests
// feed tables of records into one reused cell, so a value left over from the case before would
// show up as a wrong text or colour.
TEST(RecordPeriods, TheTableOnTheFifteenthOfMarch2016)
{
    // Holds the clock on one day for the whole test, since the picker below reads the clock by
    // itself and must agree with the table.
    testsupport::VirtualClockScope clock(testsupport::localTime(2016, 3, 15, 10, 30));
    const double now = sys::Clock::now();
    // The custom days differ from the bounds of the other periods, so a row that wrongly returned
    // them would be noticed.
    const QString b = QStringLiteral("2016-02-20");
    const QString e = QStringLiteral("2016-02-22");
    // Both ends of a range are included: the last seven days run from the 9th to the 15th, today
    // counted. This month stops at today, and last month ends on the 29th because 2016 is a leap
    // year. Rows -1 and 6 lie outside the six periods and give empty bounds.
    const std::vector<std::pair<qint64, Range>> table{
        {SelectDateViewController::kAllTime, {"", ""}},
        {SelectDateViewController::kYesterday, {"2016-03-14", "2016-03-14"}},
        {SelectDateViewController::kLastSevenDays, {"2016-03-09", "2016-03-15"}},
        {SelectDateViewController::kThisMonth, {"2016-03-01", "2016-03-15"}},
        {SelectDateViewController::kLastMonth, {"2016-02-01", "2016-02-29"}},
        {SelectDateViewController::kCustom, {b, e}},
        {-1, {"", ""}},
        {6, {"", ""}},
    };
    for (const auto &[row, expected] : table)
        EXPECT_EQ(SelectDateViewController::rangeOfRow(row, now, b, e), expected) << row;

    // The picker reads the clock for the row marked in it; nothing marked gives no bounds.
    SelectDateViewController picker;
    picker.loadViewIfNeeded();
    EXPECT_EQ(picker.periodTitles().size(), 6);
    EXPECT_EQ(picker.periodTitles().first(), SelectDateViewController::kAllTimeTitle);
    EXPECT_EQ(picker.indexSel(), -1);
    EXPECT_EQ(picker.getBeginDate(), QString(""));
    EXPECT_EQ(picker.getEndDate(), QString(""));
    // Row 4 is last month. Marking it is enough for the two getters, without an OK.
    picker.didSelectRowAtIndexPath(picker.tableView(), ui::IndexPath{0, 4});
    EXPECT_EQ(picker.getBeginDate(), QStringLiteral("2016-02-01"));
    EXPECT_EQ(picker.getEndDate(), QStringLiteral("2016-02-29"));
}

TEST(RecordPeriods, CancelKeepsTheConfirmedPeriodAndTheMarkedCustomRowReopens)
{
    SelectDateViewController picker;
    picker.loadViewIfNeeded();
    // Starts without entries, so an OK that confirms two empty days can be told from a callback
    // that was not called.
    QStringList confirmed;
    int customOpened = 0;
    picker.setClickOkBtnAction([&confirmed](const QString &begin, const QString &end) {
        confirmed = {begin, end};
    });
    picker.setClickCancelBtnAction([] {});
    picker.setClickCustomDateAction([&customOpened] { ++customOpened; });

    picker.setHidden(false);
    // Marks last month and leaves by cancel, so the mark must not become the title or the stored
    // dates.
    picker.didSelectRowAtIndexPath(picker.tableView(), ui::IndexPath{0, 4});
    picker.cacelAction();
    EXPECT_EQ(picker.dateTitle(), SelectDateViewController::kAllTimeTitle);
    EXPECT_TRUE(picker.beginDate().isEmpty());
    // Shown again, the confirmed period is marked; OK confirms it under its own title.
    picker.setHidden(false);
    // The mark was on row 4 before the cancel. Showing the picker again puts it back on row 0, all
    // time, which is the period in force while nothing else has been confirmed.
    EXPECT_EQ(picker.indexSel(), 0);
    picker.okAction();
    EXPECT_EQ(confirmed, (QStringList{QString(""), QString("")}));
    EXPECT_EQ(picker.dateTitle(), SelectDateViewController::kAllTimeTitle);
    EXPECT_FALSE(picker.isCustomDate());

    // Selecting row 5 calls the custom action at once, without waiting for OK.
    picker.didSelectRowAtIndexPath(picker.tableView(), ui::IndexPath{0, 5});
    EXPECT_EQ(customOpened, 1);
    picker.didSelectRowAtIndexPath(picker.tableView(), ui::IndexPath{0, 5});
    EXPECT_EQ(customOpened, 2) << "the marked custom row opens the custom range again";
    // Stands in for the range screen, which would hand over its two days here; OK then confirms
    // these instead of computing a range.
    picker.setCustomBeginDate(QStringLiteral("2016-03-02"));
    picker.setCustomEndDate(QStringLiteral("2016-03-03"));
    picker.okAction();
    EXPECT_EQ(confirmed, (QStringList{"2016-03-02", "2016-03-03"}));
    EXPECT_TRUE(picker.isCustomDate());
}

TEST(RecordCustomRange, SameDayPassesAStartAfterTheEndIsRefused)
{
    auto window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    // The test owns the screen and the window only shows it, so the two have to be separated in
    // order at the end.
    auto owner = std::make_unique<CustomDateViewController>();
    CustomDateViewController *screen = owner.get();
    screen->installAsRootOf(window.get());
    ui::test::settle();
    int confirmed = 0;
    screen->setClickCustomOkBtnAction([&confirmed] { ++confirmed; });
    // Both rows start on today, which is also the latest day the wheels offer.
    const QString today = TimeUtils::formatOnlyDay(sys::Clock::now());
    EXPECT_EQ(screen->beginDateString(), today);
    EXPECT_EQ(screen->endDateString(), today);
    ui::DatePicker *endWheel = screen->dateCell(1)->textField()->datePicker();
    ASSERT_TRUE(endWheel->maximumDate());
    // Three days past the maximum must be held back by the wheel. The check allows the maximum
    // itself or any earlier day.
    endWheel->setDate(endWheel->maximumDate()->addDays(3));
    EXPECT_LE(endWheel->date(), *endWheel->maximumDate());
    ui::test::tap(screen->okBtn());
    EXPECT_EQ(confirmed, 1) << "the same day as start and end passes";

    // One day back puts the end before the start, which is still today. The handler is called by
    // hand to pass the wheel's new day to the screen.
    endWheel->setDate(endWheel->date().addDays(-1));
    screen->endDateChange(endWheel);
    ui::test::tap(screen->okBtn());
    // The count stays at 1, so the refused range did not reach the callback.
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(testsupport::waitUntil([screen] {
        return ui::test::hudText(screen->view(), true) == CustomDateViewController::kStartAfterEnd;
    }));
    // The window lets go of the screen first and pending events run while it still exists; only
    // then is it destroyed.
    window->setRootViewController(nullptr);
    ui::test::settle();
    owner.reset();
}

// One record and what its row must show. The texts are plain pointers so that null can stand for a
// field the record lacks, which becomes a null QString, while the colour is expected even when no
// amount is shown.
struct AmountCase {
    quint64 model;
    const char *desc;  // null: none
    const char *money;  // null: none
    const char *shown;
    ui::Color color;
};

TEST(RecordRows, AmountSignAndColourFollowTheListAndTheDirection)
{
    const ui::Color green = UIColorQuillet::zq_colorWithARGB(0x1BC61B);
    const ui::Color orange = ui::Color::rgb(252, 126, 35);
    const ui::Color gray = UIColorQMConstant::zq_gray_500();
    const quint64 balance = WalletRecord::kBalanceRecord;
    const quint64 trade = WalletRecord::kTradeRecord;
    // A balance row puts the direction before an amount without a sign of its own, so "+" and
    // "100.00" give "+100.00", while "-5.00" stays as it is. The colour follows the direction even
    // against the amount's sign: "+" with "-5.00" is green. An unknown or absent direction is
    // gray, and a missing amount leaves no lone sign. Trade rows show the amount untouched and in
    // gray.
    const std::vector<AmountCase> cases{
        {balance, "+", "100.00", "+100.00", green},
        {balance, "-", "30.00", "-30.00", orange},
        {balance, "+", "-5.00", "-5.00", green},  // signed amounts as received
        {balance, "-", "+5.00", "+5.00", orange},
        {balance, "x", "7", "x7", gray},
        {balance, nullptr, "7", "7", gray},
        {balance, "+", nullptr, "", green},
        {trade, "+", "100.00", "100.00", gray},
        {trade, "-", "+450.00", "+450.00", gray},
        {trade, "+", nullptr, "", gray},
    };
    WalletQueryTableViewCell cell;
    for (const AmountCase &c : cases) {
        auto record = std::make_shared<WalletRecord>();
        record->model = c.model;
        record->op_desc = c.desc ? QString::fromUtf8(c.desc) : QString();
        record->op_money = c.money ? QString::fromUtf8(c.money) : QString();
        // The same cell serves all cases, as in a scrolling table, so it is reset before the next
        // record.
        cell.prepareForReuse();
        cell.setData(record);
        // The test library prints a null text pointer as "(null)", so the cases without a sign or
        // an amount can be streamed as they are.
        EXPECT_EQ(cell.moneyLabel()->text(), QString::fromUtf8(c.shown)) << c.desc << c.money;
        EXPECT_EQ(cell.moneyLabel()->textColor(), c.color) << c.desc << c.money;
    }
}

TEST(RecordRows, StatusColoursAreSixHexDigitsOrClear)
{
    // A prefix of "#" or "0X" is accepted and the digits may be in either case. Three digits,
    // seven digits or a word give a clear colour, whereas an empty text means no colour was sent
    // and falls back to gray.
    const std::vector<std::pair<QString, ui::Color>> cases{
        {QStringLiteral("#FF0000"), ui::Color::rgb(255, 0, 0)},
        {QStringLiteral("0X00ff00"), ui::Color::rgb(0, 255, 0)},
        {QStringLiteral("F00"), ui::Color::clear()},
        {QStringLiteral("#1234567"), ui::Color::clear()},
        {QStringLiteral("red"), ui::Color::clear()},
        {QString(""), UIColorQMConstant::zq_gray_500()},
    };
    WalletQueryTableViewCell cell;
    for (const auto &[text, color] : cases) {
        auto record = std::make_shared<WalletRecord>();
        record->settlement = QStringLiteral("已结算");
        record->op_status_color = text;
        cell.prepareForReuse();
        cell.setData(record);
        EXPECT_EQ(cell.moneyStatusLabel()->textColor(), color) << qPrintable(text);
    }
    // The height is asked for without a record and must not depend on one.
    EXPECT_EQ(WalletQueryTableViewCell::cellHeightWithData(nullptr), 70);
    // A null record is ignored, so the status of the last case in the loop above is still on the
    // label.
    cell.setData(nullptr);
    EXPECT_EQ(cell.moneyStatusLabel()->text(), QStringLiteral("已结算")) << "none changes nothing";
}

TEST(MoneyRows, OperationTypesAmountsAndTimes)
{
    // Types 1 and 61 share one text. The numbers 0, 6 and 105 are not known types and give no
    // text; QString compares null and empty as equal, so either would pass.
    const std::vector<std::pair<qint64, QString>> types{{1, "确认支付"}, {61, "确认支付"},
        {2, "邀请奖励"}, {3, "提现"}, {4, "提现成功"}, {5, "提现失败"}, {7, "老师入驻平台奖励"},
        {8, "红包支付"}, {12, "首单奖励"}, {24, "排行榜活动奖励"}, {25, "首单返现活动奖励"},
        {26, "双十二活动补贴"}, {27, "一元班课补贴"}, {101, "支付成功"}, {102, "交易完成"},
        {103, "部分退款"}, {104, "全额退款"}, {0, QString()}, {6, QString()}, {105, QString()}};
    for (const auto &[type, text] : types)
        EXPECT_EQ(MoneyListInfoView::getOpTypeStrBy(type), text) << type;

    MoneyListInfoView row;
    // The times are milliseconds cut down to whole seconds: 1000, 1500 and 1999 all show second 1,
    // so 1999 is not rounded up to 2. The amounts "1,000.5" and "0.1000" must keep their separator
    // and zeros, and a missing direction takes the colour of "-".
    const std::vector<std::pair<const char *, ui::Color>> rows{
        {R"({"opDesc": "+", "opMoney": "1,000.5", "createTime": 1500})",
            ui::Color::rgb(27, 198, 27)},
        {R"({"opDesc": "-", "opMoney": "-0.10", "createTime": 1999})",
            ui::Color::rgb(252, 126, 35)},
        {R"({"opMoney": "0.1000", "createTime": 1000})", ui::Color::rgb(252, 126, 35)},
    };
    for (const auto &[json, color] : rows) {
        const sys::Value info = sys::Json::parse(QByteArray(json));
        row.setCellInfo(info);
        EXPECT_EQ(row.moneyLabel()->text(), info["opMoney"].toString()) << "shown as sent";
        EXPECT_EQ(row.moneyLabel()->textColor(), color) << json;
        EXPECT_EQ(row.timeLabel()->text(), TimeUtils::getTimeString(1)) << json;
    }
    EXPECT_EQ(MoneyListInfoView::cellHeightWithInfo({}, {}), 63);

    // The same cut from milliseconds for the points rows: the last 123 are dropped.
    EXPECT_EQ(IntegralCell::timeText(1500000000123), TimeUtils::getTimeString(1500000000));
    IntegralCell points;
    points.setCellInfo(sys::Json::parse(R"({"opType": "每日签到", "opIntegral": "+1"})"));
    EXPECT_EQ(points.titleLabel()->text(), QStringLiteral("每日签到"));
    EXPECT_EQ(points.integralLabel()->text(), QStringLiteral("+1"));
    EXPECT_EQ(points.integralLabel()->textColor(), ui::Color::rgb(252, 126, 35));
    // An entry without fields must clear the "+1" of the entry before it.
    points.setCellInfo(sys::Json::parse(R"({})"));
    EXPECT_EQ(points.integralLabel()->text(), QString(""));
}

}  // namespace
