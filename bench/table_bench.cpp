// A table of 10,000 rows of varying heights: reloading it and scrolling through it, with only
// the visible rows owning cells; laid out only, and laid out and painted. The yardstick is Qt's
// own QListView over a 10,000-row model with the same row heights and texts, in a window of
// the same size, reset or scrolled and painted the same way. Both windows are shown and exposed
// before anything is measured (a window that is not paints nothing, and its repaint returns at
// once); the painted cases count the paint events each step delivers, which must not be 0.
#include "bench/BenchRatios.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace ui;

namespace {

constexpr int kRows = 10000;
constexpr int kScrollStep = 37;

double rowHeight(int row)
{
    return 44 + (row % 7) * 8;
}

QString rowText(int row)
{
    return QStringLiteral("学员 %1").arg(row);
}

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRowsInSection(TableView *, int) override { return kRows; }
    TableViewCell *cellForRowAtIndexPath(TableView *t, const IndexPath &ip) override
    {
        TableViewCell *c = t->dequeueReusableCellWithIdentifier("row");
        if (!c)
            c = new TableViewCell(TableViewCell::Style::Subtitle, "row");
        c->textLabel()->setText(rowText(ip.row));
        return c;
    }
    double heightForRowAtIndexPath(TableView *, const IndexPath &ip) override
    {
        return rowHeight(ip.row);
    }
};

// Counts the paint events the application delivers.
class PaintCounter final : public QObject {
public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    long long paints = 0;
};

PaintCounter &paintCounter()
{
    static auto *counter = new PaintCounter;
    return *counter;
}

// Runs the event loop until the top-level window holding `widget` is on screen; exits when it
// never is, since nothing painted would then be measured.
void waitUntilExposed(QWidget *widget)
{
    QWidget *top = widget->window();
    QElapsedTimer waited;
    waited.start();
    while (!(top->windowHandle() && top->windowHandle()->isExposed())) {
        if (waited.elapsed() > 10000) {
            std::fprintf(stderr, "the window was never exposed: nothing would be painted\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QCoreApplication::processEvents();
}

// Paint events per iteration, as a benchmark's counter.
class PaintsPerIteration {
public:
    explicit PaintsPerIteration(benchmark::State &state)
        : _state(state), _before(paintCounter().paints)
    { }
    ~PaintsPerIteration()
    {
        _state.counters["paints"] = benchmark::Counter(
            double(paintCounter().paints - _before), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State &_state;
    long long _before;
};

struct Fixture {
    Window window;
    Rows rows;
    TableView *table;
    Fixture()
    {
        window.makeKeyAndVisible();
        table = new TableView(Rect(0, 0, 375, 667), TableView::Style::Plain, &window);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->layoutIfNeeded();
        waitUntilExposed(table);
    }
};

Fixture &fixture()
{
    static Fixture *f = new Fixture;
    return *f;
}

void BM_ReloadData(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        f.table->reloadData();
    state.counters["cells"] = f.table->liveCellCount();
}
BENCHMARK(BM_ReloadData)->Unit(benchmark::kMillisecond);

void BM_ReloadDataPainted(benchmark::State &state)
{
    Fixture &f = fixture();
    PaintsPerIteration paints(state);
    for (auto _ : state) {
        f.table->reloadData();
        f.table->repaint();
    }
}
BENCHMARK(BM_ReloadDataPainted)->Unit(benchmark::kMillisecond);

void scrollThrough(benchmark::State &state, bool painted)
{
    Fixture &f = fixture();
    const double end = f.table->maximumContentOffset().y();
    double y = 0;
    int maxCells = 0;
    std::optional<PaintsPerIteration> paints;
    if (painted)
        paints.emplace(state);
    for (auto _ : state) {
        y += kScrollStep;
        if (y > end)
            y = 0;
        f.table->setContentOffset(Point(0, y));
        if (painted)
            f.table->repaint();
        maxCells = std::max(maxCells, f.table->liveCellCount());
    }
    state.counters["maxCells"] = maxCells;
}

void BM_ScrollThrough(benchmark::State &state)
{
    scrollThrough(state, false);
}
BENCHMARK(BM_ScrollThrough)->Unit(benchmark::kMicrosecond);

void BM_ScrollThroughPainted(benchmark::State &state)
{
    scrollThrough(state, true);
}
BENCHMARK(BM_ScrollThroughPainted)->Unit(benchmark::kMicrosecond);

// The yardstick's rows: the same texts and heights from a model.
class RowsModel final : public QAbstractListModel {
public:
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : kRows; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return rowText(index.row());
        if (role == Qt::SizeHintRole)
            return QSize(375, int(rowHeight(index.row())));
        return {};
    }
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
};

struct ListFixture {
    RowsModel model;
    QListView list;
    ListFixture()
    {
        list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list.setModel(&model);
        list.resize(375, 667);
        list.show();
        list.doItemsLayout();
        waitUntilExposed(&list);
    }
};

ListFixture &listFixture()
{
    static ListFixture *f = new ListFixture;
    return *f;
}

void BM_ListViewReloadPainted(benchmark::State &state)
{
    ListFixture &f = listFixture();
    PaintsPerIteration paints(state);
    for (auto _ : state) {
        f.model.reload();
        f.list.doItemsLayout();
        f.list.viewport()->repaint();
    }
}
BENCHMARK(BM_ListViewReloadPainted)->Unit(benchmark::kMillisecond);

void BM_ListViewScrollPainted(benchmark::State &state)
{
    ListFixture &f = listFixture();
    QScrollBar *bar = f.list.verticalScrollBar();
    int y = 0;
    PaintsPerIteration paints(state);
    for (auto _ : state) {
        y += kScrollStep;
        if (y > bar->maximum())
            y = 0;
        bar->setValue(y);
        f.list.viewport()->repaint();
    }
}
BENCHMARK(BM_ListViewScrollPainted)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    paintCounter();
    return benchratios::run(argc, argv,
        {
            {"reload 10k rows and paint / QListView reset", "BM_ReloadDataPainted",
                "BM_ListViewReloadPainted"},
            {"scroll a step and paint / QListView", "BM_ScrollThroughPainted",
                "BM_ListViewScrollPainted"},
        },
        {
            {"paint events per reload, ours", "BM_ReloadDataPainted", "paints"},
            {"paint events per reload, QListView", "BM_ListViewReloadPainted", "paints"},
            {"paint events per scroll step, ours", "BM_ScrollThroughPainted", "paints"},
            {"paint events per scroll step, QListView", "BM_ListViewScrollPainted", "paints"},
        });
}
