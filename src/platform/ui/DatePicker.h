// A date picker over a picker view: date, time, date-and-time and count-down modes, with a
// minimum and maximum; turning a wheel sends value-changed.
#pragma once

#include "ui/Control.h"
#include "ui/PickerView.h"

#include <QDateTime>

#include <optional>

namespace ui {

class DatePicker : public Control, private PickerViewDataSource, private PickerViewDelegate {
    Q_OBJECT
public:
    enum class Mode { Time, Date, DateAndTime, CountDownTimer };

    explicit DatePicker(const Rect &frame = Rect(), View *superview = nullptr);

    Mode datePickerMode() const { return _mode; }
    void setDatePickerMode(Mode mode);
    QDateTime date() const { return _date; }
    // Clamped to the minimum and maximum; sends no event.
    void setDate(const QDateTime &date, bool animated = false);
    std::optional<QDateTime> minimumDate() const { return _min; }
    void setMinimumDate(const std::optional<QDateTime> &date);
    std::optional<QDateTime> maximumDate() const { return _max; }
    void setMaximumDate(const std::optional<QDateTime> &date);
    // Minutes wheels step by this (a divisor of 60).
    int minuteInterval() const { return _minuteInterval; }
    void setMinuteInterval(int minutes);
    // Seconds of the count-down mode (whole minutes, below a day).
    double countDownDuration() const { return _countDown; }
    void setCountDownDuration(double seconds);

    PickerView *pickerView() const { return _picker; }
    void layoutSubviews() override;
    Size sizeThatFits(const Size &size) const override;

private:
    enum class Wheel { Year, Month, Day, MonthDay, Hour, Minute, CountHour, CountMinute };
    int numberOfComponentsInPickerView(PickerView *picker) override;
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QString titleForRow(PickerView *picker, int row, int component) override;
    double widthForComponent(PickerView *picker, int component) override;
    void didSelectRow(PickerView *picker, int row, int component) override;

    QList<Wheel> wheels() const;
    int firstYear() const;
    int lastYear() const;
    QDate firstDay() const;
    int dayCount() const;
    int rowFor(Wheel wheel) const;
    QDateTime clamp(const QDateTime &d) const;
    void showDate(bool animated);

    PickerView *_picker = nullptr;
    Mode _mode = Mode::DateAndTime;
    QDateTime _date;
    // The open wheels span a fixed stretch around this day, so turning them does not shift
    // what their rows mean; set with the date from code.
    QDate _anchor;
    std::optional<QDateTime> _min;
    std::optional<QDateTime> _max;
    int _minuteInterval = 1;
    double _countDown = 0;
};

}  // namespace ui
