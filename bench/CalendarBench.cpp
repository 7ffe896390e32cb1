// Paging the month calendar by one month and switching it from month to week mode, each with
// its paint at @2x, beside rebuilding a plain grid of 42 day labels and painting it.
#include "bench/BenchRatios.h"
#include "framework/MonthWeekCalendar.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Every fourth day has lessons, as a busy month of the schedule.
class EveryFourthDay : public MonthWeekCalendarDataSource {
public:
    bool calendarHaveEvent(MonthWeekCalendar *calendar, double date) override
    {
        // Days 4, 8 and so on to 28, so a month has seven such days whatever its length.
        return calendar->calendar().components(date).day % 4 == 0;
    }
};

// The calendar is handed plain pointers to the source and both views. The source is declared
// before it and so outlives it on destruction.
struct CalendarFixture {
    CalendarFixture() : menu(ui::Rect(0, 0, 375, 40)), grid(ui::Rect(0, 0, 375, 300))
    {
        calendar.calendarAppearance().monthBlock = [](double date, MonthWeekCalendar *c) {
            const sys::DateComponents parts = c->calendar().components(date);
            return QStringLiteral("%1年%2月课表").arg(parts.year).arg(parts.month);
        };
        calendar.setMenuMonthsView(&menu);
        calendar.setContentView(&grid);
        calendar.setDataSource(&source);
    }
    EveryFourthDay source;
    MonthWeekCalendar calendar;
    MonthWeekCalendarMenuView menu;
    MonthWeekCalendarContentView grid;
};

void BM_CalendarPageOneMonth(benchmark::State &state)
{
    CalendarFixture f;
    int round = 0;
    for (auto _ : state) {
        // Going forward and back in turn keeps the run on the same two pages instead of wandering
        // ever further from the starting month.
        if (round++ % 2)
            f.calendar.loadPreviousPage();
        else
            f.calendar.loadNextPage();
        // Taking the snapshots inside the loop is what puts the painting into the measured time.
        benchmark::DoNotOptimize(f.menu.snapshot(2));
        benchmark::DoNotOptimize(f.grid.snapshot(2));
    }
}
BENCHMARK(BM_CalendarPageOneMonth)->Unit(benchmark::kMicrosecond);

void BM_CalendarMonthToWeek(benchmark::State &state)
{
    CalendarFixture f;
    bool week = false;
    for (auto _ : state) {
        // Flipped before use, so the first round goes from month to week and the second back; the
        // figure averages both directions.
        week = !week;
        f.calendar.calendarAppearance().isWeekMode = week;
        // The mode and the frame are both set before reloadAppearance, so that one reload works
        // with the new pair.
        f.grid.setFrame(ui::Rect(0, 0, 375, week ? 75 : 300));
        f.calendar.reloadAppearance();
        benchmark::DoNotOptimize(f.menu.snapshot(2));
        benchmark::DoNotOptimize(f.grid.snapshot(2));
    }
}
BENCHMARK(BM_CalendarMonthToWeek)->Unit(benchmark::kMicrosecond);

// The yardstick: a grid of 42 day labels made anew for every page, then painted.
void BM_PlainLabelGrid42(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        ui::View grid(ui::Rect(0, 0, 375, 300));
        // Shifts the numbers by 0 to 6 cells, so successive pages differ. With a shift of 3 the
        // cells read 29, 30, 31, 1, as the sum below wraps after 31.
        const int first = round++ % 7;
        for (int i = 0; i < 42; ++i) {
            // Seven columns and six rows below a strip 25 high. The integer division picks the
            // row: i = 8 is column 1, row 1, at about (53.6, 70.8).
            auto *label = new ui::Label(
                ui::Rect((i % 7) * 375.0 / 7, 25 + (i / 7) * 275.0 / 6, 375.0 / 7, 275.0 / 6),
                &grid);
            label->setText(QString::number((i + 31 - first) % 31 + 1));
            label->setTextAlignment(ui::TextAlignment::Center);
        }
        benchmark::DoNotOptimize(grid.snapshot(2));
    }
    // No event loop runs in this program, so deferred deletions are delivered by hand, after the
    // timed loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_PlainLabelGrid42)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the QApplication is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Screen::setScale(2);
    // No clock is named, so both ratios use the default, CPU time.
    return benchratios::run(argc, argv,
        {
            {"calendar page one month + paint / 42 plain day labels rebuilt + paint",
                "BM_CalendarPageOneMonth", "BM_PlainLabelGrid42"},
            {"calendar month to week + paint / 42 plain day labels rebuilt + paint",
                "BM_CalendarMonthToWeek", "BM_PlainLabelGrid42"},
        });
}
