/*
 * Turns a date or a count-down length into wheel rows and back. wheels() fixes which wheels a mode
 * has and in what order; the row and title methods, showDate() and didSelectRow() look components
 * up there, so they agree on what a row means. Changes from code store the value, reload the
 * wheels where their rows may differ and then call showDate(). A turned wheel goes the other way
 * through didSelectRow(), which stores the new value, shows it and sends value-changed. The
 * calendar modes share _date, while the count-down keeps its own _countDown.
 */
#include "ui/DatePicker.h"

#include "sys/Clock.h"

namespace ui {

namespace {
// Monday comes first to match QDate::dayOfWeek(), which counts Monday as 1 and Sunday as 7;
// titleForRow() subtracts one to index the list.
const QStringList kWeekdays = {QStringLiteral("周一"), QStringLiteral("周二"),
    QStringLiteral("周三"), QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
    QStringLiteral("周日")};
// Without bounds the year wheel spans this far either side of the date.
constexpr int kOpenYears = 100;
// Without bounds the date-and-time day wheel spans this many days either side.
constexpr int kOpenDays = 365;
}  // namespace

DatePicker::DatePicker(const Rect &frame, View *superview)
    : Control(
        frame.isEmpty() ? Rect(frame.topLeft(), Size(320, PickerView::kDefaultHeight)) : frame,
        superview),
      _picker(new PickerView(Rect(0, 0, 320, PickerView::kDefaultHeight), this)),
      _date(QDateTime::fromMSecsSinceEpoch(qint64(sys::Clock::now() * 1000)))
{
    // Drops seconds and milliseconds, which no wheel can show.
    _date.setTime(QTime(_date.time().hour(), _date.time().minute()));
    _anchor = _date.date();
    _picker->setFont(Font::system(20));
    _picker->setDelegate(this);
    _picker->setDataSource(this);
    // Rows can be selected only once the delegate and data source are set and _date and _anchor
    // hold values, so this comes last.
    showDate(false);
}

void DatePicker::setDatePickerMode(Mode mode)
{
    _mode = mode;
    // The new mode may have other wheels and row counts, so they are reloaded before showDate()
    // selects rows in them.
    _picker->reloadAllComponents();
    showDate(false);
}

void DatePicker::setDate(const QDateTime &date, bool animated)
{
    // An invalid date is ignored and the current one stays, so _date can be relied on to be valid
    // in the row arithmetic.
    if (!date.isValid())
        return;
    _date = clamp(date);
    // The anchor follows the clamped date before the reload, because the open ends of the year and
    // day wheels are counted from it.
    _anchor = _date.date();
    _picker->reloadAllComponents();
    showDate(animated);
}

void DatePicker::setMinimumDate(const std::optional<QDateTime> &date)
{
    _min = date;
    // Setting the current date again pulls it inside the new bound and rebuilds the wheels, whose
    // first row depends on the minimum. An empty bound opens that end again.
    setDate(_date);
}

void DatePicker::setMaximumDate(const std::optional<QDateTime> &date)
{
    _max = date;
    setDate(_date);
}

void DatePicker::setMinuteInterval(int minutes)
{
    // A divisor of 60 makes the rows fill the hour evenly: 15 gives four rows, 0, 15, 30 and 45.
    // Other values are ignored and the old interval stays.
    if (minutes >= 1 && minutes <= 30 && 60 % minutes == 0) {
        _minuteInterval = minutes;
        _picker->reloadAllComponents();
        showDate(false);
    }
}

void DatePicker::setCountDownDuration(double seconds)
{
    // Cuts to whole minutes and holds them between 0 and 1439 (23:59): 3725 seconds become 62
    // minutes, stored as 3720 seconds.
    const int minutes = qBound(0, int(seconds / 60), 23 * 60 + 59);
    _countDown = minutes * 60.0;
    showDate(false);
}

QDateTime DatePicker::clamp(const QDateTime &d) const
{
    if (_min && d < *_min)
        return *_min;
    if (_max && d > *_max)
        return *_max;
    return d;
}

QList<DatePicker::Wheel> DatePicker::wheels() const
{
    switch (_mode) {
    case Mode::Date:
        return {Wheel::Year, Wheel::Month, Wheel::Day};
    case Mode::Time:
        return {Wheel::Hour, Wheel::Minute};
    case Mode::DateAndTime:
        return {Wheel::MonthDay, Wheel::Hour, Wheel::Minute};
    case Mode::CountDownTimer:
        return {Wheel::CountHour, Wheel::CountMinute};
    }
    return {};
}

int DatePicker::firstYear() const
{
    // Row 0 of the year wheel. With no minimum and an anchor in 2024 it is 1924, which puts 2024
    // itself at row 100.
    return _min ? _min->date().year() : _anchor.year() - kOpenYears;
}

int DatePicker::lastYear() const
{
    return _max ? _max->date().year() : _anchor.year() + kOpenYears;
}

QDate DatePicker::firstDay() const
{
    return _min ? _min->date() : _anchor.addDays(-kOpenDays);
}

int DatePicker::dayCount() const
{
    const QDate last = _max ? _max->date() : _anchor.addDays(kOpenDays);
    // Both end days count, hence the one added: with no bounds the wheel has 365 + 365 + 1 = 731
    // rows.
    return int(firstDay().daysTo(last)) + 1;
}

int DatePicker::numberOfComponentsInPickerView(PickerView *)
{
    return int(wheels().size());
}

int DatePicker::numberOfRowsInComponent(PickerView *, int component)
{
    switch (wheels().value(component)) {
    case Wheel::Year:
        return lastYear() - firstYear() + 1;
    case Wheel::Month:
        return 12;
    case Wheel::Day:
        // Depends on the month being shown, so didSelectRow() has to reload this wheel when the
        // month's length changes.
        return _date.date().daysInMonth();
    case Wheel::MonthDay:
        return dayCount();
    case Wheel::Hour:
    case Wheel::CountHour:
        return 24;
    case Wheel::Minute:
    case Wheel::CountMinute:
        return 60 / _minuteInterval;
    }
    return 0;
}

QString DatePicker::titleForRow(PickerView *, int row, int component)
{
    switch (wheels().value(component)) {
    case Wheel::Year:
        return QStringLiteral("%1年").arg(firstYear() + row);
    case Wheel::Month:
        return QStringLiteral("%1月").arg(row + 1);
    case Wheel::Day:
        return QStringLiteral("%1日").arg(row + 1);
    case Wheel::MonthDay: {
        const QDate d = firstDay().addDays(row);
        // Compares calendar days with the clock read at each call, so the label is right for the
        // moment the title is asked for.
        if (d == QDateTime::fromMSecsSinceEpoch(qint64(sys::Clock::now() * 1000)).date())
            return QStringLiteral("今天");
        return QStringLiteral("%1月%2日 %3")
            .arg(d.month())
            .arg(d.day())
            .arg(kWeekdays[d.dayOfWeek() - 1]);
    }
    case Wheel::Hour:
        return QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
    case Wheel::Minute:
        return QStringLiteral("%1").arg(row * _minuteInterval, 2, 10, QLatin1Char('0'));
    case Wheel::CountHour:
        return QStringLiteral("%1 小时").arg(row);
    case Wheel::CountMinute:
        return QStringLiteral("%1 分钟").arg(row * _minuteInterval);
    }
    return QString();
}

double DatePicker::widthForComponent(PickerView *, int component)
{
    return wheels().value(component) == Wheel::MonthDay ? 150 : -1;
}

int DatePicker::rowFor(Wheel wheel) const
{
    const QDate d = _date.date();
    const QTime t = _date.time();
    const int count = int(_countDown / 60);
    switch (wheel) {
    case Wheel::Year:
        return d.year() - firstYear();
    case Wheel::Month:
        return d.month() - 1;
    case Wheel::Day:
        return d.day() - 1;
    case Wheel::MonthDay:
        return int(firstDay().daysTo(d));
    case Wheel::Hour:
        return t.hour();
    case Wheel::Minute:
        // Rounds down to the grid: minute 44 with an interval of 15 selects row 2, titled 30.
        // _date itself keeps its minute until an hour or minute wheel is turned.
        return t.minute() / _minuteInterval;
    case Wheel::CountHour:
        return count / 60;
    case Wheel::CountMinute:
        return (count % 60) / _minuteInterval;
    }
    return 0;
}

void DatePicker::showDate(bool animated)
{
    const QList<Wheel> list = wheels();
    for (int i = 0; i < list.size(); ++i)
        _picker->selectRow(rowFor(list[i]), i, animated);
}

// Works out the new value from the one turned wheel and keeps the other parts of _date. _anchor is
// left alone here; moving it would renumber the open wheels under the user's finger.
void DatePicker::didSelectRow(PickerView *, int row, int component)
{
    const Wheel wheel = wheels().value(component);
    if (_mode == Mode::CountDownTimer) {
        // The duration needs both wheels, so both rows are read from the picker rather than only
        // the one passed in.
        int hours = _picker->selectedRowInComponent(0);
        int minutes = _picker->selectedRowInComponent(1) * _minuteInterval;
        // The platform's count-down never rests at zero: it moves to one interval.
        if (hours == 0 && minutes == 0)
            minutes = _minuteInterval;
        _countDown = (hours * 60 + minutes) * 60.0;
        showDate(true);
        sendActions(kValueChanged);
        return;
    }
    QDate d = _date.date();
    QTime t = _date.time();
    switch (wheel) {
    case Wheel::Year:
        // The day is cut to the length of the month in the new year, since QDate would be invalid
        // otherwise: 29 February 2024 turned to 2023 becomes 28 February.
        d = QDate(firstYear() + row, d.month(),
            qMin(d.day(), QDate(firstYear() + row, d.month(), 1).daysInMonth()));
        break;
    case Wheel::Month:
        // The same cut for a new month: from 31 January, row 1 gives 28 or 29 February.
        d = QDate(d.year(), row + 1, qMin(d.day(), QDate(d.year(), row + 1, 1).daysInMonth()));
        break;
    case Wheel::Day:
        d = QDate(d.year(), d.month(), row + 1);
        break;
    case Wheel::MonthDay:
        d = firstDay().addDays(row);
        break;
    case Wheel::Hour:
        // A turned wheel puts the minutes on the interval's grid.
        t = QTime(row, t.minute() / _minuteInterval * _minuteInterval);
        break;
    case Wheel::Minute:
        t = QTime(t.hour(), row * _minuteInterval);
        break;
    default:
        break;
    }
    const QDateTime before = _date;
    _date = clamp(QDateTime(d, t));
    // Only the date mode has a wheel whose row count follows the month. It is component 2 in
    // wheels(), and the reload must precede showDate() so that the selected row exists.
    const bool daysChanged
        = _mode == Mode::Date && before.date().daysInMonth() != _date.date().daysInMonth();
    if (daysChanged)
        _picker->reloadComponent(2);
    // A wheel turned past a bound springs back to it.
    showDate(true);
    // Compared after clamping, so a wheel that springs back to the bound the date already sat on
    // sends nothing.
    if (_date != before)
        sendActions(kValueChanged);
}

void DatePicker::layoutSubviews()
{
    Control::layoutSubviews();
    _picker->setFrame(bounds());
}

Size DatePicker::sizeThatFits(const Size &size) const
{
    return Size(size.width() > 0 ? size.width() : 320, PickerView::kDefaultHeight);
}

}  // namespace ui
