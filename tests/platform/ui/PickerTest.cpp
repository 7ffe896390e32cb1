// Pickers: rows from a data source, selection from code and by turning a wheel, and the date
// picker's modes, bounds, minute interval and value-changed events.
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Turns wheels by simulated drags of whole rows and compares the selected row or date with the
// title in the middle of the wheel and with what was reported. This table plays both data source
// and delegate and answers from its current columns, so a test that edits them must reload the
// picker. The helpers find a wheel by its place from left to right and need a laid-out picker.
// Language, time zone and clock are pinned by the fixture, because titles such as the one for
// today depend on them.
struct Grades : PickerViewDataSource, PickerViewDelegate {
    // The outer index is the component, the inner one the row.
    QList<QStringList> columns = {
        {QStringLiteral("一年级"), QStringLiteral("二年级"), QStringLiteral("三年级"),
            QStringLiteral("四年级"), QStringLiteral("五年级")},
        {QStringLiteral("1班"), QStringLiteral("2班"), QStringLiteral("3班")},
    };
    // Each report as "component:row", in order, so "0:2" is the third row of the first wheel.
    QStringList selected;
    // A negative width leaves the choice to the picker, as a row height of 0 does; a test sets
    // real values to override them.
    double firstWidth = -1;
    double rowHeight = 0;
    int numberOfComponentsInPickerView(PickerView *) override { return int(columns.size()); }
    int numberOfRowsInComponent(PickerView *, int c) override
    {
        // An unknown component yields an empty list and so 0 rows.
        return int(columns.value(c).size());
    }
    // A row out of range gives an empty title, but the component must exist.
    QString titleForRow(PickerView *, int row, int c) override { return columns[c].value(row); }
    double widthForComponent(PickerView *, int c) override { return c == 0 ? firstWidth : -1; }
    double rowHeightForComponent(PickerView *, int) override { return rowHeight; }
    void didSelectRow(PickerView *, int row, int c) override
    {
        selected << QStringLiteral("%1:%2").arg(c).arg(row);
    }
};

// The wheels of a picker, left to right.
QList<View *> wheels(PickerView *picker)
{
    QList<View *> out;
    // Hidden subviews are passed over, so that the position in the result equals the component
    // number.
    for (View *v : picker->subviews())
        if (!v->isHidden())
            out << v;
    // Sorted by position, so the result does not depend on the order in which the picker added its
    // subviews.
    std::sort(
        out.begin(), out.end(), [](View *a, View *b) { return a->frame().x() < b->frame().x(); });
    return out;
}

// The title showing in the middle of a wheel.
QString middleTitle(PickerView *picker, int component)
{
    // A component without a wheel gives null here and an empty title below.
    View *wheel = wheels(picker).value(component);
    if (!wheel)
        return QString();
    const Point mid(wheel->width() / 2, wheel->height() / 2);
    // Rows are label subviews in the wheel's coordinates; the one whose frame holds the wheel's
    // midpoint is the selected title.
    for (View *row : wheel->subviews())
        if (auto *label = qobject_cast<Label *>(row); label && label->frame().contains(mid))
            return label->text();
    return QString();
}

// Turns a wheel by whole rows the way a finger does (positive: towards later rows).
void turn(PickerView *picker, int component, int rows)
{
    View *wheel = wheels(picker).value(component);
    // A failed assertion in a helper leaves the helper, not the test that called it, so the
    // caller's own checks still run.
    ASSERT_NE(wheel, nullptr);
    const double h = picker->rowSizeForComponent(component).height();
    const Point from(wheel->width() / 2, wheel->height() / 2);
    // Later rows lie below, so the finger moves up for them: 2 rows of 44 points are a drag of 88
    // points upwards.
    ASSERT_TRUE(test::drag(wheel, from, from - Point(0, rows * h)));
    // Lets the wheel come to rest on a row, so callers can read the selection straight away.
    test::finishAnimations();
}

class Pickers : public ::testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }
    // Must stay before the clock: members are built in order, and the clock's start is a local
    // time that needs this time zone.
    testsupport::RegionScope region{QStringLiteral("zh_CN"), QStringLiteral("Asia/Shanghai")};
    testsupport::VirtualClockScope clock{testsupport::localTime(2016, 3, 8, 10, 7)};
    Window window;
};

}  // namespace

// Covers selection from code, including rows and components that do not exist, and reloads after
// the data shrinks.
TEST_F(Pickers, RowsComeFromTheDataSourceAndCodeSelectsWithoutTellingTheDelegate)
{
    Grades grades;
    auto *picker = new PickerView(Rect(0, 400, 375, 216), &window);
    picker->setDataSource(&grades);
    picker->setDelegate(&grades);
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 5);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 3);
    // There is no third component: asking for its rows gives 0, and asking for a missing
    // component's selection gives -1.
    EXPECT_EQ(picker->numberOfRowsInComponent(2), 0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->selectedRowInComponent(5), -1);
    picker->selectRow(3, 0);
    // Row 9 of three is limited to the last one, index 2.
    picker->selectRow(9, 1);
    // The middle title is read from label frames, so a layout pass has to come first.
    test::layoutAll();
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    EXPECT_EQ(middleTitle(picker, 0), QStringLiteral("四年级"));
    EXPECT_EQ(middleTitle(picker, 1), QStringLiteral("3班"));
    EXPECT_TRUE(grades.selected.isEmpty());

    // A reload with fewer rows keeps the selection inside them.
    grades.columns[0] = {QStringLiteral("初一"), QStringLiteral("初二")};
    picker->reloadComponent(0);
    // Row 3 was selected and two rows remain, so the selection drops to index 1.
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    EXPECT_EQ(middleTitle(picker, 0), QStringLiteral("初二"));
    grades.columns[1].clear();
    picker->reloadAllComponents();
    // With no rows left there is nothing to select.
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
}

// Every turn and tap by the user that changes a row is reported once, with the row the wheel comes
// to rest on.
TEST_F(Pickers, TurningOrTappingAWheelSelectsAndTellsTheDelegate)
{
    Grades grades;
    auto *picker = new PickerView(Rect(0, 400, 375, 216), &window);
    picker->setDataSource(&grades);
    picker->setDelegate(&grades);
    test::layoutAll();
    turn(picker, 0, 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_EQ(middleTitle(picker, 0), QStringLiteral("三年级"));
    // Past the end the wheel stops at the last row.
    turn(picker, 0, 9);
    // Nine more rows from index 2 would be 11; the wheel stops at 4 and reports that.
    EXPECT_EQ(picker->selectedRowInComponent(0), 4);
    turn(picker, 1, 1);
    // A tap on the row under the middle one turns the wheel to it.
    View *second = wheels(picker)[1];
    const double h = picker->rowSizeForComponent(1).height();
    // One row height below the middle is the next row, index 2, as the wheel rests on 1.
    ASSERT_TRUE(test::tap(second, Point(second->width() / 2, second->height() / 2 + h)));
    test::finishAnimations();
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    EXPECT_EQ(grades.selected,
        (QStringList{QStringLiteral("0:2"), QStringLiteral("0:4"), QStringLiteral("1:1"),
            QStringLiteral("1:2")}));
    // A tap on the selected row is no new selection.
    ASSERT_TRUE(test::tap(second, Point(second->width() / 2, second->height() / 2)));
    EXPECT_EQ(grades.selected.size(), 4);
}

// The second wheel has no width of its own, so its size shows how the rest is shared out.
TEST_F(Pickers, DelegateWidthsAndRowHeightsShapeTheWheels)
{
    Grades grades;
    grades.firstWidth = 100;
    grades.rowHeight = 44;
    auto *picker = new PickerView(Rect(0, 400, 375, 216), &window);
    picker->setDataSource(&grades);
    picker->setDelegate(&grades);
    test::layoutAll();
    EXPECT_EQ(picker->rowSizeForComponent(0), Size(100, 44));
    // The other wheel shares what is left of the width (margins and the gap aside).
    EXPECT_NEAR(picker->rowSizeForComponent(1).width(), 375 - 2 * 9 - 5 - 100, 1e-9);
    turn(picker, 1, 1);
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
}

// Dates set from code are pulled into the bounds in silence, while a turn past them springs back
// and is reported.
TEST_F(Pickers, DatePickerKeepsItsDateWithinTheBoundsAndSpringsBackFromThem)
{
    auto *dp = new DatePicker(Rect(0, 400, 375, 216), &window);
    dp->setDatePickerMode(DatePicker::Mode::Date);
    int changes = 0;
    dp->addTarget(
        &window, [&changes](Control *) { ++changes; }, Control::kValueChanged);
    const QDateTime min(QDate(2015, 9, 1), QTime(0, 0));
    const QDateTime max(QDate(2016, 6, 30), QTime(0, 0));
    dp->setMinimumDate(min);
    dp->setMaximumDate(max);
    dp->setDate(QDateTime(QDate(2014, 1, 1), QTime(0, 0)));
    // January 2014 is before the lower bound, so the picker holds the bound itself.
    EXPECT_EQ(dp->date(), min);
    dp->setDate(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    EXPECT_EQ(dp->date(), max);
    EXPECT_EQ(changes, 0) << "dates set from code send no event";
    PickerView *picker = dp->pickerView();
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 2) << "years 2015 and 2016 only";
    test::layoutAll();
    EXPECT_EQ(middleTitle(picker, 0), QStringLiteral("2016年"));
    EXPECT_EQ(middleTitle(picker, 1), QStringLiteral("6月"));
    EXPECT_EQ(middleTitle(picker, 2), QStringLiteral("30日"));

    // June 30th 2015 is before the minimum: the wheel springs back to the first allowed day.
    turn(picker, 0, -1);
    // Only the year wheel was turned, yet month and day move too; all of it counts as one change.
    EXPECT_EQ(dp->date(), min);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(middleTitle(picker, 0), QStringLiteral("2015年"));
    EXPECT_EQ(middleTitle(picker, 1), QStringLiteral("9月"));
    EXPECT_EQ(middleTitle(picker, 2), QStringLiteral("1日"));
    // Within bounds a turn moves the date; the day wheel follows the month's length.
    turn(picker, 1, 1);
    EXPECT_EQ(dp->date().date(), QDate(2015, 10, 1));
    // 30 rows on from the 1st is the 31st, which October has.
    turn(picker, 2, 30);
    EXPECT_EQ(dp->date().date(), QDate(2015, 10, 31));
    turn(picker, 1, 1);
    // November has no 31st, so the day drops to the 30th and the day wheel loses a row.
    EXPECT_EQ(dp->date().date(), QDate(2015, 11, 30));
    EXPECT_EQ(picker->numberOfRowsInComponent(2), 30);
    // The spring back and the three turns after it.
    EXPECT_EQ(changes, 4);
}

// Shows that the interval sets the minute rows and the times a turn can reach.
TEST_F(Pickers, DatePickerMinuteIntervalStepsTheMinutesWheel)
{
    auto *dp = new DatePicker(Rect(0, 400, 375, 216), &window);
    dp->setDatePickerMode(DatePicker::Mode::Time);
    // 60 is not a multiple of 7, so the call leaves the interval at 1.
    dp->setMinuteInterval(7);
    EXPECT_EQ(dp->minuteInterval(), 1) << "an interval must divide the hour";
    dp->setMinuteInterval(15);
    EXPECT_EQ(dp->minuteInterval(), 15);
    PickerView *picker = dp->pickerView();
    // 60 / 15 rows: 00, 15, 30 and 45.
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 4);
    dp->setDate(QDateTime(QDate(2016, 3, 8), QTime(10, 7)));
    test::layoutAll();
    EXPECT_EQ(middleTitle(picker, 0), QStringLiteral("10"));
    // 10:07 lies between two rows and shows at 00.
    EXPECT_EQ(middleTitle(picker, 1), QStringLiteral("00"));
    turn(picker, 1, 2);
    EXPECT_EQ(dp->date().time(), QTime(10, 30));
    dp->setDate(QDateTime(QDate(2016, 3, 8), QTime(10, 7)));
    // Turning the hour alone gives 11:00 and not 11:07.
    turn(picker, 0, 1);
    EXPECT_EQ(dp->date().time(), QTime(11, 0)) << "a turned wheel puts the minutes on the grid";
}

// Turns the day wheel forwards and then back past its start, to check that the rows keep their
// dates.
TEST_F(Pickers, DateAndTimeWheelKeepsItsDaysWhenTurned)
{
    auto *dp = new DatePicker(Rect(0, 400, 375, 216), &window);
    dp->setDatePickerMode(DatePicker::Mode::DateAndTime);
    // The same day as the fixture's clock, hence the title for today.
    dp->setDate(QDateTime(QDate(2016, 3, 8), QTime(10, 0)));
    PickerView *picker = dp->pickerView();
    test::layoutAll();
    EXPECT_EQ(middleTitle(picker, 0), QStringLiteral("今天"));
    turn(picker, 0, 2);
    // Two days on, with the time of day unchanged.
    EXPECT_EQ(dp->date(), QDateTime(QDate(2016, 3, 10), QTime(10, 0)));
    EXPECT_EQ(middleTitle(picker, 0), QStringLiteral("3月10日 周四"));
    turn(picker, 0, -3);
    // Counted from the 10th, where the last turn ended: three days back is the 7th.
    EXPECT_EQ(dp->date().date(), QDate(2016, 3, 7));
    EXPECT_EQ(middleTitle(picker, 0), QStringLiteral("3月7日 周一"));
}

// Turns the hours and then the minutes down to zero, which a countdown must not rest on.
TEST_F(Pickers, CountDownNeverRestsAtZero)
{
    auto *dp = new DatePicker(Rect(0, 400, 375, 216), &window);
    dp->setDatePickerMode(DatePicker::Mode::CountDownTimer);
    dp->setMinuteInterval(5);
    // 65 minutes in seconds, which the wheels split into 1 hour and 5 minutes.
    dp->setCountDownDuration(65 * 60);
    EXPECT_EQ(dp->countDownDuration(), 65 * 60.0);
    int changes = 0;
    dp->addTarget(
        &window, [&changes](Control *) { ++changes; }, Control::kValueChanged);
    PickerView *picker = dp->pickerView();
    test::layoutAll();
    EXPECT_EQ(middleTitle(picker, 0), QStringLiteral("1 小时"));
    EXPECT_EQ(middleTitle(picker, 1), QStringLiteral("5 分钟"));
    turn(picker, 0, -1);
    // With the hours already at 0 this would leave nothing, so the minutes spring back to one
    // interval, 5.
    turn(picker, 1, -1);
    EXPECT_EQ(dp->countDownDuration(), 5 * 60.0);
    EXPECT_EQ(middleTitle(picker, 1), QStringLiteral("5 分钟"));
    // The second turn is reported too, although it ends on the duration it started from.
    EXPECT_EQ(changes, 2);
}
