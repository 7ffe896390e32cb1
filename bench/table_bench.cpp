// A table of 10,000 rows of varying heights: reloading it and scrolling through it, with only
// the visible rows owning cells.
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace ui;

namespace {

constexpr int kRows = 10000;

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRowsInSection(TableView *, int) override { return kRows; }
    TableViewCell *cellForRowAtIndexPath(TableView *t, const IndexPath &ip) override
    {
        TableViewCell *c = t->dequeueReusableCellWithIdentifier("row");
        if (!c)
            c = new TableViewCell(TableViewCell::Style::Subtitle, "row");
        c->textLabel()->setText(QStringLiteral("学员 %1").arg(ip.row));
        return c;
    }
    double heightForRowAtIndexPath(TableView *, const IndexPath &ip) override
    {
        return 44 + (ip.row % 7) * 8;
    }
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

void BM_ScrollThrough(benchmark::State &state)
{
    Fixture &f = fixture();
    const double end = f.table->maximumContentOffset().y();
    double y = 0;
    int maxCells = 0;
    for (auto _ : state) {
        y += 37;
        if (y > end)
            y = 0;
        f.table->setContentOffset(Point(0, y));
        maxCells = std::max(maxCells, f.table->liveCellCount());
    }
    state.counters["maxCells"] = maxCells;
}
BENCHMARK(BM_ScrollThrough)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
