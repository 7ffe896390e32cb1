// A month calendar that folds to one week: a strip of month labels (the shown month centred,
// its neighbours showing at the sides) and a paging grid of days drawn with QPainter, with a
// circle on today and on the selected day and a dot on every day its data source says has
// events. "Today" comes from sys::Clock, so tests move it with virtual time.
#pragma once

#include "sys/DateTime.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class MonthWeekCalendar;

// The owner's answers and the calendar's notices.
class MonthWeekCalendarDataSource {
public:
    virtual ~MonthWeekCalendarDataSource() = default;
    virtual bool calendarHaveEvent(MonthWeekCalendar *calendar, double date)
    {
        Q_UNUSED(calendar);
        Q_UNUSED(date);
        return false;
    }
    virtual void calendarDidDateSelected(MonthWeekCalendar *calendar, double date)
    {
        Q_UNUSED(calendar);
        Q_UNUSED(date);
    }
    // After one page back or forth (a month in month mode, a week in week mode); the labels
    // are drawn anew by then.
    virtual void calendarDidLoadPreviousPage(MonthWeekCalendar *calendar) { Q_UNUSED(calendar); }
    virtual void calendarDidLoadNextPage(MonthWeekCalendar *calendar) { Q_UNUSED(calendar); }
};

struct MonthWeekCalendarAppearance {
    // 1 Sunday .. 7 Saturday.
    int calendarFirstWeekday = 1;
    // Of the smaller side of a day cell.
    double dayCircleRatio = 0.48;
    double dayDotRatio = 0.12;
    // The strip's width over a month label's.
    double ratioContentMenu = 2;
    // Switching modes keeps the selected day's week or month in view.
    bool focusSelectedDayChangeMode = true;
    bool isWeekMode = false;
    ui::Color dayCircleColorToday = ui::Color::rgb(255, 0, 0);
    ui::Color dayCircleColorTodayOtherMonth = ui::Color::rgb(255, 0, 0);
    ui::Color dayCircleColorSelected = ui::Color::rgb(109, 109, 109);
    ui::Color dayCircleColorSelectedOtherMonth = ui::Color::rgb(109, 109, 109);
    ui::Color dayDotColor = ui::Color::rgb(252, 126, 35);
    ui::Color dayDotColorSelected = ui::Color::rgb(252, 126, 35);
    ui::Color dayDotColorToday = ui::Color::rgb(252, 126, 35);
    ui::Color dayDotColorTodayOtherMonth = ui::Color::rgb(252, 126, 35);
    ui::Color dayDotColorSelectedOtherMonth = ui::Color::rgb(252, 126, 35);
    ui::Color dayDotColorOtherMonth = ui::Color::rgb(252, 126, 35);
    ui::Color dayTextColor = ui::Color::rgb(61, 61, 61);
    ui::Color dayTextColorOtherMonth = ui::Color::rgb(190, 190, 190);
    ui::Color weekDayTextColor = ui::Color::rgb(157, 157, 157);
    ui::Color menuMonthTextColor = ui::Color::rgb(61, 61, 61);
    // The text of a month label for a date of that month; called for every label drawn.
    std::function<QString(double date, MonthWeekCalendar *calendar)> monthBlock;
};

// The strip of month labels.
class MonthWeekCalendarMenuView final : public ui::View {
    Q_OBJECT
public:
    explicit MonthWeekCalendarMenuView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    // Previous, shown and next month's texts.
    const QStringList &texts() const { return _texts; }
    void setTexts(const QStringList &texts);
    void setRatio(double ratio);
    void setTextColor(const ui::Color &color);
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    QStringList _texts;
    double _ratio = 2;
    ui::Color _textColor = ui::Color::rgb(61, 61, 61);
};

// The grid of days: a row of weekday names over six weeks (month mode) or one (week mode).
class MonthWeekCalendarContentView final : public ui::View {
    Q_OBJECT
public:
    static constexpr double kWeekdayRowHeight = 25;
    explicit MonthWeekCalendarContentView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    void setCalendar(MonthWeekCalendar *calendar) { _calendar = calendar; }
    // The day at a point of the grid; nothing on the weekday row or outside.
    std::optional<double> dateAt(const ui::Point &point) const;
    // The frame of the day's cell; empty when the day is not on the page.
    ui::Rect frameOfDate(double date) const;
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    QPointer<MonthWeekCalendar> _calendar;
};

class MonthWeekCalendar : public QObject {
    Q_OBJECT
public:
    explicit MonthWeekCalendar(QObject *parent = nullptr);
    ~MonthWeekCalendar() override;

    MonthWeekCalendarAppearance &calendarAppearance() { return _appearance; }
    const sys::Calendar &calendar() const { return _calendar; }

    MonthWeekCalendarMenuView *menuMonthsView() const { return _menu; }
    // Attaching the strip draws its labels.
    void setMenuMonthsView(MonthWeekCalendarMenuView *menu);
    MonthWeekCalendarContentView *contentView() const { return _content; }
    void setContentView(MonthWeekCalendarContentView *content);
    MonthWeekCalendarDataSource *dataSource() const { return _dataSource; }
    // The owner outlives the calendar it owns; nothing holds the source beyond it.
    void setDataSource(MonthWeekCalendarDataSource *source) { _dataSource = source; }

    // The day the shown page is built around (local midnight, seconds since 1970).
    double currentDate() const { return _currentDate; }
    // Moves the page to the date's month (or week) and draws the labels anew.
    void setCurrentDate(double date);
    double currentDateSelected() const { return _selected; }
    void setCurrentDateSelected(double date);
    // Local midnight of sys::Clock's now.
    double today() const;
    // Local midnight of the date's day.
    double startOfDay(double date) const;

    // The days the grid shows, row by row (42 in month mode, 7 in week mode).
    QList<double> pageDays() const;
    bool isInShownMonth(double date) const;
    bool isSameDay(double a, double b) const;

    void loadNextPage();
    void loadPreviousPage();
    // The user's tap on a day: selects it (and pages to its month when it lies in another).
    void selectDate(double date);
    // Redraws the days (the dots are asked for again).
    void reloadData();
    // Rebuilds the grid for the mode around the selected day and draws the labels anew.
    void reloadAppearance();
    // Lays the strip and the grid out again after their owner's layout changed.
    void repositionViews();

    // The dot and circle colours of a day as drawn; a null colour draws nothing.
    std::optional<ui::Color> circleColor(double date) const;
    // Asks the data source.
    std::optional<ui::Color> dotColor(double date);

private:
    void updateMenuTexts();
    double firstDayOfPage() const;

    MonthWeekCalendarAppearance _appearance;
    sys::Calendar _calendar;
    QPointer<MonthWeekCalendarMenuView> _menu;
    QPointer<MonthWeekCalendarContentView> _content;
    MonthWeekCalendarDataSource *_dataSource = nullptr;
    double _currentDate = 0;
    double _selected = 0;
};
