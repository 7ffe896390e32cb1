// Layout of a 200-node screen: rows of labels stacked vertically, built from scratch and
// re-solved after one constant changes.
#include "ui/layout/LayoutEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace ui::layout;

namespace {

class BenchNode : public LayoutNode {
public:
    BenchNode(LayoutNode *parent, QRectF frame = {}, QSizeF intrinsic = {-1, -1})
        : _parent(parent), _frame(frame), _intrinsic(intrinsic)
    { }
    LayoutNode *layoutParent() const override { return _parent; }
    QRectF layoutFrame() const override { return _frame; }
    void setLayoutFrame(const QRectF &frame) override { _frame = frame; }
    QSizeF intrinsicContentSize() const override { return _intrinsic; }
    void setIntrinsic(QSizeF size) { _intrinsic = size; }

private:
    LayoutNode *_parent;
    QRectF _frame;
    QSizeF _intrinsic;
};

constexpr int kRows = 40;  // a row container and four labels each: 200 nodes

struct Screen {
    BenchNode root{nullptr, QRectF(0, 0, 375, 667)};
    std::vector<std::unique_ptr<BenchNode>> rows, titles, subtitles, values, icons;
    ConstraintPtr firstTop;

    Screen()
    {
        for (int i = 0; i < kRows; ++i) {
            rows.push_back(std::make_unique<BenchNode>(&root));
            BenchNode *row = rows.back().get();
            titles.push_back(
                std::make_unique<BenchNode>(row, QRectF(), QSizeF(60 + (i % 5) * 10, 20)));
            subtitles.push_back(
                std::make_unique<BenchNode>(row, QRectF(), QSizeF(90 + (i % 3) * 15, 16)));
            values.push_back(std::make_unique<BenchNode>(row, QRectF(), QSizeF(40, 18)));
            icons.push_back(std::make_unique<BenchNode>(row, QRectF(), QSizeF(16, 16)));
        }
    }

    void build(LayoutEngine &engine)
    {
        for (int i = 0; i < kRows; ++i) {
            BenchNode *row = rows[i].get(), *title = titles[i].get(), *sub = subtitles[i].get(),
                      *value = values[i].get(), *icon = icons[i].get();
            LayoutNode *above = i == 0 ? nullptr : rows[i - 1].get();
            engine.makeConstraints(row, [this, above, title](ConstraintMaker &m) {
                m.left().right().equalTo(&root).insets(QMarginsF(16, 0, 16, 0));
                if (above) {
                    m.top().equalTo(above, Attr::Bottom).offset(8);
                } else {
                    firstTop = m.top().equalTo(&root).offset(20).shared();
                }
                m.bottom().equalTo(title, Attr::Bottom).offset(10);
                m.height().greaterThanOrEqualTo(44);
            });
            engine.makeConstraints(title, [row](ConstraintMaker &m) {
                m.left().top().equalTo(row).insets(QMarginsF(12, 10, 0, 0));
            });
            engine.makeConstraints(sub, [title, value](ConstraintMaker &m) {
                m.left().equalTo(title, Attr::Right).offset(8);
                m.centerY().equalTo(title);
                m.right().lessThanOrEqualTo(value, Attr::Left).offset(-8);
            });
            engine.makeConstraints(value, [row, icon](ConstraintMaker &m) {
                m.right().equalTo(icon, Attr::Left).offset(-8);
                m.centerY().equalTo(row);
            });
            engine.makeConstraints(icon, [row](ConstraintMaker &m) {
                m.right().equalTo(row).offset(-12);
                m.centerY().equalTo(row);
            });
        }
    }
};

void BM_LayoutFromScratch(benchmark::State &state)
{
    Screen screen;
    for (auto _ : state) {
        LayoutEngine engine;
        screen.build(engine);
        engine.layout(&screen.root);
        benchmark::DoNotOptimize(screen.icons.back()->layoutFrame());
    }
}
BENCHMARK(BM_LayoutFromScratch)->Unit(benchmark::kMicrosecond);

// The first row's offset moves every row below it: all 200 frames change each pass.
void BM_RelayoutAfterConstantChange(benchmark::State &state)
{
    Screen screen;
    LayoutEngine engine;
    screen.build(engine);
    engine.layout(&screen.root);
    double offset = 20;
    for (auto _ : state) {
        offset = offset == 20 ? 30 : 20;
        screen.firstTop->setOffset(offset);
        engine.layout(&screen.root);
        benchmark::DoNotOptimize(screen.icons.back()->layoutFrame());
    }
}
BENCHMARK(BM_RelayoutAfterConstantChange)->Unit(benchmark::kMicrosecond);

// A label deep in the list gets a taller text: its row and the rows below move.
void BM_RelayoutAfterIntrinsicChange(benchmark::State &state)
{
    Screen screen;
    LayoutEngine engine;
    screen.build(engine);
    engine.layout(&screen.root);
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        BenchNode *title = screen.titles[kRows / 2].get();
        title->setIntrinsic(QSizeF(80, tall ? 40 : 20));
        engine.invalidateIntrinsicContentSize(title);
        engine.layout(&screen.root);
        benchmark::DoNotOptimize(screen.icons.back()->layoutFrame());
    }
}
BENCHMARK(BM_RelayoutAfterIntrinsicChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
