// Layout of a 200-view screen: 40 rows of four labels each, stacked vertically, built from
// scratch and re-solved after one constant or one label's size changes. The constraint engine
// runs over bare layout nodes (the solver alone) and over real views shown in a window; the
// yardstick is the same 200 widgets shown in QVBoxLayout/QHBoxLayout.
#include "bench/BenchRatios.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/layout/LayoutEngine.h"

#include <QApplication>
#include <QBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

using namespace ui::layout;

namespace {

constexpr int kRows = 40;  // a row container and four labels each: 200 views

QSizeF titleSize(int row)
{
    return QSizeF(60 + (row % 5) * 10, 20);
}

QSizeF subtitleSize(int row)
{
    return QSizeF(90 + (row % 3) * 15, 16);
}

const QSizeF kValueSize(40, 18);
const QSizeF kIconSize(16, 16);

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

// A view of a fixed intrinsic size, as a one-line label has.
class BenchView final : public ui::View {
public:
    BenchView(ui::View *superview, QSizeF intrinsic)
        : ui::View(ui::Rect(), superview), _intrinsic(intrinsic)
    { }
    ui::Size intrinsicContentSize() const override
    {
        return ui::Size(_intrinsic.width(), _intrinsic.height());
    }
    void setIntrinsic(QSizeF size) { _intrinsic = size; }

private:
    QSizeF _intrinsic;
};

// The screen's nodes and its constraints, whatever the nodes are.
struct Screen {
    LayoutNode *root = nullptr;
    std::vector<LayoutNode *> rows, titles, subtitles, values, icons;
    ConstraintPtr firstTop;
    // Gives the middle row's title another intrinsic size.
    std::function<void(QSizeF)> resizeMiddleTitle;

    void build(LayoutEngine &engine)
    {
        for (int i = 0; i < kRows; ++i) {
            LayoutNode *row = rows[i], *title = titles[i], *sub = subtitles[i], *value = values[i],
                       *icon = icons[i];
            LayoutNode *above = i == 0 ? nullptr : rows[i - 1];
            engine.makeConstraints(row, [this, above, title](ConstraintMaker &m) {
                m.left().right().equalTo(root).insets(QMarginsF(16, 0, 16, 0));
                if (above) {
                    m.top().equalTo(above, Attr::Bottom).offset(8);
                } else {
                    firstTop = m.top().equalTo(root).offset(20).shared();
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

// The solver alone: nodes that only keep their frames.
struct NodeScreen : Screen {
    BenchNode rootNode{nullptr, QRectF(0, 0, 375, 667)};
    std::vector<std::unique_ptr<BenchNode>> nodes;

    NodeScreen()
    {
        root = &rootNode;
        for (int i = 0; i < kRows; ++i) {
            BenchNode *row = add(&rootNode, {-1, -1}, rows);
            BenchNode *title = add(row, titleSize(i), titles);
            add(row, subtitleSize(i), subtitles);
            add(row, kValueSize, values);
            add(row, kIconSize, icons);
            if (i == kRows / 2)
                resizeMiddleTitle = [title](QSizeF size) { title->setIntrinsic(size); };
        }
    }
    BenchNode *add(LayoutNode *parent, QSizeF intrinsic, std::vector<LayoutNode *> &list)
    {
        nodes.push_back(std::make_unique<BenchNode>(parent, QRectF(), intrinsic));
        list.push_back(nodes.back().get());
        return nodes.back().get();
    }
};

// Real views in a shown window: every frame the solver finds is set on a widget.
struct ViewScreen : Screen {
    ui::Window window;
    ui::View *rootView;

    ViewScreen()
    {
        rootView = new ui::View(ui::Rect(0, 0, 375, 667), &window);
        root = rootView;
        for (int i = 0; i < kRows; ++i) {
            auto *row = new ui::View(ui::Rect(), rootView);
            rows.push_back(row);
            auto *title = new BenchView(row, titleSize(i));
            titles.push_back(title);
            subtitles.push_back(new BenchView(row, subtitleSize(i)));
            values.push_back(new BenchView(row, kValueSize));
            icons.push_back(new BenchView(row, kIconSize));
            if (i == kRows / 2)
                resizeMiddleTitle = [title](QSizeF size) { title->setIntrinsic(size); };
        }
        window.makeKeyAndVisible();
    }
};

template <class S> void layoutFromScratch(benchmark::State &state)
{
    S screen;
    for (auto _ : state) {
        LayoutEngine engine;
        screen.build(engine);
        engine.layout(screen.root);
        benchmark::DoNotOptimize(screen.icons.back()->layoutFrame());
    }
}

// The first row's offset moves every row below it: all 200 frames change each pass.
template <class S> void relayoutAfterConstantChange(benchmark::State &state)
{
    S screen;
    LayoutEngine engine;
    screen.build(engine);
    engine.layout(screen.root);
    double offset = 20;
    for (auto _ : state) {
        offset = offset == 20 ? 30 : 20;
        screen.firstTop->setOffset(offset);
        engine.layout(screen.root);
        benchmark::DoNotOptimize(screen.icons.back()->layoutFrame());
    }
}

// A label deep in the list gets a taller text: its row and the rows below move.
template <class S> void relayoutAfterIntrinsicChange(benchmark::State &state)
{
    S screen;
    LayoutEngine engine;
    screen.build(engine);
    engine.layout(screen.root);
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        screen.resizeMiddleTitle(QSizeF(80, tall ? 40 : 20));
        engine.invalidateIntrinsicContentSize(screen.titles[kRows / 2]);
        engine.layout(screen.root);
        benchmark::DoNotOptimize(screen.icons.back()->layoutFrame());
    }
}

void BM_LayoutFromScratch(benchmark::State &state)
{
    layoutFromScratch<NodeScreen>(state);
}
BENCHMARK(BM_LayoutFromScratch)->Unit(benchmark::kMicrosecond);

void BM_RelayoutAfterConstantChange(benchmark::State &state)
{
    relayoutAfterConstantChange<NodeScreen>(state);
}
BENCHMARK(BM_RelayoutAfterConstantChange)->Unit(benchmark::kMicrosecond);

void BM_RelayoutAfterIntrinsicChange(benchmark::State &state)
{
    relayoutAfterIntrinsicChange<NodeScreen>(state);
}
BENCHMARK(BM_RelayoutAfterIntrinsicChange)->Unit(benchmark::kMicrosecond);

void BM_ViewsLayoutFromScratch(benchmark::State &state)
{
    layoutFromScratch<ViewScreen>(state);
}
BENCHMARK(BM_ViewsLayoutFromScratch)->Unit(benchmark::kMicrosecond);

void BM_ViewsRelayoutAfterConstantChange(benchmark::State &state)
{
    relayoutAfterConstantChange<ViewScreen>(state);
}
BENCHMARK(BM_ViewsRelayoutAfterConstantChange)->Unit(benchmark::kMicrosecond);

void BM_ViewsRelayoutAfterIntrinsicChange(benchmark::State &state)
{
    relayoutAfterIntrinsicChange<ViewScreen>(state);
}
BENCHMARK(BM_ViewsRelayoutAfterIntrinsicChange)->Unit(benchmark::kMicrosecond);

// The yardstick's label: a widget of a fixed size hint.
class SizedWidget final : public QWidget {
public:
    SizedWidget(QWidget *parent, QSizeF size) : QWidget(parent), _size(size.toSize())
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return _size; }
    void setSize(QSizeF size)
    {
        _size = size.toSize();
        updateGeometry();
    }

private:
    QSize _size;
};

// The same screen as Qt's box layouts arrange it: rows 16 points in from the sides, 8 apart
// from 20 down, at least 44 high; in each row the title and subtitle on the left, the value
// and the icon on the right, 12 in from the row's sides and 10 from its top.
struct BoxScreen {
    QWidget root;
    std::vector<QWidget *> rows;
    std::vector<SizedWidget *> titles, subtitles, values, icons;
    QVBoxLayout *column = nullptr;

    BoxScreen()
    {
        root.resize(375, 667);
        for (int i = 0; i < kRows; ++i) {
            auto *row = new QWidget(&root);
            row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            row->setMinimumHeight(44);
            rows.push_back(row);
            titles.push_back(new SizedWidget(row, titleSize(i)));
            subtitles.push_back(new SizedWidget(row, subtitleSize(i)));
            values.push_back(new SizedWidget(row, kValueSize));
            icons.push_back(new SizedWidget(row, kIconSize));
        }
        root.show();
    }
    void build()
    {
        column = new QVBoxLayout(&root);
        column->setContentsMargins(16, 20, 16, 0);
        column->setSpacing(8);
        for (int i = 0; i < kRows; ++i) {
            auto *line = new QHBoxLayout(rows[i]);
            line->setContentsMargins(12, 10, 12, 10);
            line->setSpacing(8);
            line->addWidget(titles[i], 0, Qt::AlignTop);
            line->addWidget(subtitles[i]);
            line->addStretch();
            line->addWidget(values[i]);
            line->addWidget(icons[i]);
            column->addWidget(rows[i]);
        }
        column->addStretch();
        column->activate();
    }
    void tearDown()
    {
        for (QWidget *row : rows)
            delete row->layout();
        delete column;
        column = nullptr;
    }
};

void BM_BoxLayoutFromScratch(benchmark::State &state)
{
    BoxScreen screen;
    for (auto _ : state) {
        screen.build();
        benchmark::DoNotOptimize(screen.icons.back()->geometry());
        screen.tearDown();
    }
}
BENCHMARK(BM_BoxLayoutFromScratch)->Unit(benchmark::kMicrosecond);

void BM_BoxRelayoutAfterConstantChange(benchmark::State &state)
{
    BoxScreen screen;
    screen.build();
    int offset = 20;
    for (auto _ : state) {
        offset = offset == 20 ? 30 : 20;
        screen.column->setContentsMargins(16, offset, 16, 0);
        screen.column->activate();
        benchmark::DoNotOptimize(screen.icons.back()->geometry());
    }
    screen.tearDown();
}
BENCHMARK(BM_BoxRelayoutAfterConstantChange)->Unit(benchmark::kMicrosecond);

void BM_BoxRelayoutAfterIntrinsicChange(benchmark::State &state)
{
    BoxScreen screen;
    screen.build();
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        screen.titles[kRows / 2]->setSize(QSizeF(80, tall ? 40 : 20));
        // The row's layout hears of the new hint at once; the column's activation then sizes
        // the row, whose layout places the labels.
        screen.rows[kRows / 2]->layout()->activate();
        screen.column->activate();
        benchmark::DoNotOptimize(screen.icons.back()->geometry());
    }
    screen.tearDown();
}
BENCHMARK(BM_BoxRelayoutAfterIntrinsicChange)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchratios::run(argc, argv,
        {
            {"200 views from scratch / QBoxLayouts", "BM_ViewsLayoutFromScratch",
                "BM_BoxLayoutFromScratch"},
            {"200 views after a constant change / QBoxLayouts",
                "BM_ViewsRelayoutAfterConstantChange", "BM_BoxRelayoutAfterConstantChange"},
            {"200 views after a label's size change / QBoxLayouts",
                "BM_ViewsRelayoutAfterIntrinsicChange", "BM_BoxRelayoutAfterIntrinsicChange"},
            {"solver alone from scratch / QBoxLayouts", "BM_LayoutFromScratch",
                "BM_BoxLayoutFromScratch"},
        });
}
