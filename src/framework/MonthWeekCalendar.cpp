/*
 * Shows a calendar by month or by week and lets the user page through it and pick a day. The
 * calendar object holds the state: one date that fixes the shown page and another that is
 * selected, both kept at the start of their day. The content view turns taps and swipes into calls
 * on it; these change a date, request a repaint and tell the data source. On repaint the content
 * view asks the calendar for the page's days and their colours, while the menu view paints titles
 * that were pushed to it. Both views must be attached to the calendar before they show its data.
 */
#include "framework/MonthWeekCalendar.h"

#include "sys/Clock.h"
#include "ui/Font.h"
#include "ui/Gesture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCalendarWeekDays = 7;
// Six rows are needed for the longest case: 31 days that start in the last column take 6 + 31 = 37
// cells, more than the 35 of five rows.
constexpr int kCalendarMonthRows = 6;
// Sunday comes first, so a weekday number less one is the index.
const char16_t *const kCalendarWeekdayNames[] = {u"日", u"一", u"二", u"三", u"四", u"五", u"六"};

}  // namespace

MonthWeekCalendarMenuView::MonthWeekCalendarMenuView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setClipsToBounds(true);
}

void MonthWeekCalendarMenuView::setTexts(const QStringList &texts)
{
    _texts = texts;
    setNeedsDisplay();
}

void MonthWeekCalendarMenuView::setRatio(double ratio)
{
    // Drawing divides by the ratio, so zero and negative values fall back to 1.
    _ratio = ratio > 0 ? ratio : 1;
    setNeedsDisplay();
}

void MonthWeekCalendarMenuView::setTextColor(const ui::Color &color)
{
    _textColor = color;
    setNeedsDisplay();
}

void MonthWeekCalendarMenuView::draw(QPainter &painter, const ui::Rect &)
{
    // The ratio tells how many title widths fit in the view. At width 300 and ratio 2 a title is
    // 150 wide and the middle one starts at 75, so the neighbours start at -75 and 225 and are cut
    // in half by the clipping. At ratio 1 they lie wholly outside.
    const double labelW = width() / _ratio;
    const double centreX = (width() - labelW) / 2;
    painter.setFont(ui::Font::system(15).qfont());
    for (int i = 0; i < _texts.size() && i < 3; ++i) {
        QColor colour = _textColor.toQColor();
        // The neighbours only hint at the months beside the shown one.
        if (i != 1)
            colour.setAlphaF(colour.alphaF() * 0.45);
        painter.setPen(colour);
        const QRectF box(centreX + (i - 1) * labelW, 0, labelW, height());
        painter.drawText(box, Qt::AlignCenter, _texts.at(i));
    }
}

MonthWeekCalendarContentView::MonthWeekCalendarContentView(
    const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setClipsToBounds(true);
    auto *tap = new ui::TapGesture(this);
    tap->addTarget(this, [this](ui::GestureRecognizer *g) {
        // The view can exist before a calendar is attached, and the action acts only on the
        // recognised state.
        if (!_calendar || g->state() != ui::GestureRecognizer::kRecognized)
            return;
        // A tap on the weekday row yields no date and selects nothing.
        if (const auto date = dateAt(g->locationIn(this)))
            _calendar->selectDate(*date);
    });
    addGestureRecognizer(tap);
    auto *next = new ui::SwipeGesture(this);
    next->setDirection(ui::SwipeGesture::kLeft);
    next->addTarget(this, [this](ui::GestureRecognizer *g) {
        if (_calendar && g->state() == ui::GestureRecognizer::kRecognized)
            _calendar->loadNextPage();
    });
    addGestureRecognizer(next);
    auto *previous = new ui::SwipeGesture(this);
    previous->setDirection(ui::SwipeGesture::kRight);
    previous->addTarget(this, [this](ui::GestureRecognizer *g) {
        if (_calendar && g->state() == ui::GestureRecognizer::kRecognized)
            _calendar->loadPreviousPage();
    });
    addGestureRecognizer(previous);
}

// Inverts the grid layout used by draw(), so the two must change together. The right and bottom
// edges are exclusive, and the weekday row belongs to no day.
std::optional<double> MonthWeekCalendarContentView::dateAt(const ui::Point &point) const
{
    if (!_calendar || point.x() < 0 || point.x() >= width() || point.y() < kWeekdayRowHeight
        || point.y() >= height())
        return std::nullopt;
    const QList<double> days = _calendar->pageDays();
    const int rows = int(days.size()) / kCalendarWeekDays;
    const double rowH = (height() - kWeekdayRowHeight) / rows;
    // The clamp keeps a rounding error at the far edge inside the grid. With six rows of 40 and
    // seven columns of 50, a point 85 below the weekday row at x 349 gives row 2, column 6, which
    // is index 20.
    const int row = std::min(rows - 1, int((point.y() - kWeekdayRowHeight) / rowH));
    const int column
        = std::min(kCalendarWeekDays - 1, int(point.x() / (width() / kCalendarWeekDays)));
    return days.value(row * kCalendarWeekDays + column);
}

// Searches the shown page by calendar day, so the time of day in the argument does not matter. A
// date that is not on the page gives an empty rectangle.
ui::Rect MonthWeekCalendarContentView::frameOfDate(double date) const
{
    if (!_calendar)
        return ui::Rect();
    const QList<double> days = _calendar->pageDays();
    const int rows = int(days.size()) / kCalendarWeekDays;
    const double cellW = width() / kCalendarWeekDays;
    const double rowH = (height() - kWeekdayRowHeight) / rows;
    for (int i = 0; i < days.size(); ++i) {
        if (_calendar->isSameDay(days.at(i), date))
            return ui::Rect((i % kCalendarWeekDays) * cellW,
                kWeekdayRowHeight + (i / kCalendarWeekDays) * rowH, cellW, rowH);
    }
    return ui::Rect();
}

void MonthWeekCalendarContentView::draw(QPainter &painter, const ui::Rect &)
{
    if (!_calendar)
        return;
    const MonthWeekCalendarAppearance &look = _calendar->calendarAppearance();
    const double cellW = width() / kCalendarWeekDays;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(ui::Font::system(11).qfont());
    painter.setPen(look.weekDayTextColor.toQColor());
    for (int i = 0; i < kCalendarWeekDays; ++i) {
        // Rotates the names to the chosen first weekday. With 2 (Monday), column 0 takes index 1
        // and column 6 takes 7 % 7 = 0, Sunday.
        const int weekday = (look.calendarFirstWeekday - 1 + i) % kCalendarWeekDays;
        painter.drawText(QRectF(i * cellW, 0, cellW, kWeekdayRowHeight), Qt::AlignCenter,
            QString::fromUtf16(kCalendarWeekdayNames[weekday]));
    }
    const QList<double> days = _calendar->pageDays();
    const int rows = int(days.size()) / kCalendarWeekDays;
    const double rowH = (height() - kWeekdayRowHeight) / rows;
    // The shorter cell side sizes circles and dots, so they stay round and in proportion both in
    // the six rows of a month and in the single row of a week.
    const double side = std::min(cellW, rowH);
    const QFont dayFont = ui::Font::system(14).qfont();
    painter.setFont(dayFont);
    const sys::Calendar &cal = _calendar->calendar();
    for (int i = 0; i < days.size(); ++i) {
        const double date = days.at(i);
        const QRectF cell((i % kCalendarWeekDays) * cellW,
            kWeekdayRowHeight + (i / kCalendarWeekDays) * rowH, cellW, rowH);
        const QPointF centre = cell.center();
        const std::optional<ui::Color> circle = _calendar->circleColor(date);
        if (circle) {
            // The ratio is for the diameter: side 40 and ratio 0.8 give a radius of 16.
            const double r = side * look.dayCircleRatio / 2;
            painter.setPen(Qt::NoPen);
            painter.setBrush(circle->toQColor());
            painter.drawEllipse(centre, r, r);
        }
        const bool inMonth = _calendar->isInShownMonth(date);
        // The pen has to be set again for each number, because painting a circle or a dot leaves
        // the painter without one. On a circle the number is white, whichever month the day
        // belongs to.
        painter.setPen(circle
                ? QColor(Qt::white)
                : (inMonth ? look.dayTextColor : look.dayTextColorOtherMonth).toQColor());
        painter.drawText(cell, Qt::AlignCenter, QString::number(cal.components(date).day));
        // With a data source set, each repaint asks it about every day of the page, 42 times in
        // month mode, so its answer should be quick.
        if (const std::optional<ui::Color> dot = _calendar->dotColor(date)) {
            const double r = side * look.dayDotRatio / 2;
            painter.setPen(Qt::NoPen);
            painter.setBrush(dot->toQColor());
            // The dot sits one point below the circle's edge, or where that edge would be. Side
            // 40, circle ratio 0.8 and dot ratio 0.1 put its centre 16 + 2 + 1 = 19 below the
            // cell's centre.
            painter.drawEllipse(
                QPointF(centre.x(), centre.y() + side * look.dayCircleRatio / 2 + r + 1), r, r);
        }
    }
}

MonthWeekCalendar::MonthWeekCalendar(QObject *parent)
    : QObject(parent), _calendar(sys::Calendar::current())
{
    _currentDate = today();
    _selected = _currentDate;
}

MonthWeekCalendar::~MonthWeekCalendar() = default;

// Rebuilding the date from year, month and day alone drops the time, which lets selectDate()
// compare two days directly.
double MonthWeekCalendar::startOfDay(double date) const
{
    const sys::DateComponents c = _calendar.components(date);
    return _calendar.dateFromComponents(c.year, c.month, c.day);
}

// The clock is read at each call, so after midnight the next repaint marks the new day.
double MonthWeekCalendar::today() const
{
    return startOfDay(sys::Clock::now());
}

bool MonthWeekCalendar::isSameDay(double a, double b) const
{
    const sys::DateComponents x = _calendar.components(a);
    const sys::DateComponents y = _calendar.components(b);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

bool MonthWeekCalendar::isInShownMonth(double date) const
{
    // A week may straddle two months; in week mode all its days are the shown ones.
    if (_appearance.isWeekMode)
        return true;
    const sys::DateComponents x = _calendar.components(date);
    const sys::DateComponents y = _calendar.components(_currentDate);
    return x.year == y.year && x.month == y.month;
}

void MonthWeekCalendar::setMenuMonthsView(MonthWeekCalendarMenuView *menu)
{
    _menu = menu;
    if (_menu) {
        _menu->setRatio(_appearance.ratioContentMenu);
        _menu->setTextColor(_appearance.menuMonthTextColor);
    }
    updateMenuTexts();
}

void MonthWeekCalendar::setContentView(MonthWeekCalendarContentView *content)
{
    _content = content;
    if (_content) {
        _content->setCalendar(this);
        _content->setNeedsDisplay();
    }
}

// Turns the page without touching the selection and without telling the data source; the paging
// methods do the telling.
void MonthWeekCalendar::setCurrentDate(double date)
{
    _currentDate = startOfDay(date);
    updateMenuTexts();
    reloadData();
}

// Moves only the selection: the page stays and the data source is not told, unlike in
// selectDate().
void MonthWeekCalendar::setCurrentDateSelected(double date)
{
    _selected = startOfDay(date);
    reloadData();
}

void MonthWeekCalendar::updateMenuTexts()
{
    if (!_menu)
        return;
    QStringList texts;
    // The order must match the menu view, which treats index 1 as the shown month. Without a month
    // block the three titles are empty.
    for (int offset : {-1, 0, 1}) {
        const double month = _calendar.addMonths(_currentDate, offset);
        texts << (_appearance.monthBlock ? _appearance.monthBlock(month, this) : QString());
    }
    _menu->setTexts(texts);
}

double MonthWeekCalendar::firstDayOfPage() const
{
    double anchor = _currentDate;
    // A month page is anchored at the first of the month, a week page at the current date itself.
    if (!_appearance.isWeekMode) {
        const sys::DateComponents c = _calendar.components(_currentDate);
        anchor = _calendar.dateFromComponents(c.year, c.month, 1);
    }
    const int weekday = _calendar.components(anchor).weekday;
    // Counts the days back to the start of the row; adding 7 keeps the result from going negative.
    // With weeks starting on Monday (2) and an anchor on Sunday (1), (1 - 2 + 7) % 7 = 6 days
    // back.
    const int back
        = (weekday - _appearance.calendarFirstWeekday + kCalendarWeekDays) % kCalendarWeekDays;
    return _calendar.addDays(anchor, -back);
}

// Returns whole weeks, 7 or 42 days, and the content view derives its row count from that size.
// Days are stepped through the calendar rather than by a fixed number of seconds, since a day with
// a clock change does not last 24 hours.
QList<double> MonthWeekCalendar::pageDays() const
{
    const int count
        = _appearance.isWeekMode ? kCalendarWeekDays : kCalendarWeekDays * kCalendarMonthRows;
    const double first = firstDayOfPage();
    QList<double> days;
    days.reserve(count);
    days << first;
    for (int i = 1; i < count; ++i)
        days << _calendar.addDays(first, i);
    return days;
}

void MonthWeekCalendar::loadNextPage()
{
    // The page moves before the data source is told, so a callback that reads the calendar finds
    // the new page. The selection stays where it was.
    setCurrentDate(_appearance.isWeekMode ? _calendar.addWeeks(_currentDate, 1)
                                          : _calendar.addMonths(_currentDate, 1));
    if (_dataSource)
        _dataSource->calendarDidLoadNextPage(this);
}

void MonthWeekCalendar::loadPreviousPage()
{
    setCurrentDate(_appearance.isWeekMode ? _calendar.addWeeks(_currentDate, -1)
                                          : _calendar.addMonths(_currentDate, -1));
    if (_dataSource)
        _dataSource->calendarDidLoadPreviousPage(this);
}

void MonthWeekCalendar::selectDate(double date)
{
    const double day = startOfDay(date);
    // Both answers are taken before the data source is called, since its callback may move the
    // page. In week mode no day counts as another month, so a selection never turns the page
    // there.
    const bool otherMonth = !isInShownMonth(day);
    const bool later = day > _currentDate;
    setCurrentDateSelected(day);
    if (_dataSource)
        _dataSource->calendarDidDateSelected(this, day);
    // A day of a neighbouring month brings its month into view.
    if (otherMonth) {
        // With June shown, picking 2 July is later and loads the next page. The data source thus
        // hears of the selection first and of the page turn second.
        if (later)
            loadNextPage();
        else
            loadPreviousPage();
    }
}

void MonthWeekCalendar::reloadData()
{
    if (_content)
        _content->setNeedsDisplay();
}

// Appearance values are read live by the content view but copied into the menu view, so changes to
// the menu's ratio or colour need this call.
void MonthWeekCalendar::reloadAppearance()
{
    // This has to come before the titles are built, as they are worked out from the current date.
    if (_appearance.focusSelectedDayChangeMode)
        _currentDate = _selected;
    if (_menu) {
        _menu->setRatio(_appearance.ratioContentMenu);
        _menu->setTextColor(_appearance.menuMonthTextColor);
    }
    updateMenuTexts();
    reloadData();
}

void MonthWeekCalendar::repositionViews()
{
    if (_menu)
        _menu->setNeedsDisplay();
    reloadData();
}

// Selection is tested before today, so today takes the selected colour once it is picked. No value
// means the day gets no circle and keeps its plain text colour.
std::optional<ui::Color> MonthWeekCalendar::circleColor(double date) const
{
    const bool inMonth = isInShownMonth(date);
    if (isSameDay(date, _selected))
        return inMonth ? _appearance.dayCircleColorSelected
                       : _appearance.dayCircleColorSelectedOtherMonth;
    if (isSameDay(date, today()))
        return inMonth ? _appearance.dayCircleColorToday
                       : _appearance.dayCircleColorTodayOtherMonth;
    return std::nullopt;
}

std::optional<ui::Color> MonthWeekCalendar::dotColor(double date)
{
    // The data source decides first whether there is a dot at all; the colour then follows the
    // same precedence as the circle, with a plain dot colour for the remaining days.
    if (!_dataSource || !_dataSource->calendarHaveEvent(this, date))
        return std::nullopt;
    const bool inMonth = isInShownMonth(date);
    if (isSameDay(date, _selected))
        return inMonth ? _appearance.dayDotColorSelected
                       : _appearance.dayDotColorSelectedOtherMonth;
    if (isSameDay(date, today()))
        return inMonth ? _appearance.dayDotColorToday : _appearance.dayDotColorTodayOtherMonth;
    return inMonth ? _appearance.dayDotColor : _appearance.dayDotColorOtherMonth;
}
