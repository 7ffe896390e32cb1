// The frosted glass of a whole phone screen and a Gaussian blur, beside Qt's own blur
// (QGraphicsBlurEffect, as a scene renders it) of the same image, and the tap-by-tap box
// convolution the running sums replace.
#include "bench/BenchRatios.h"
#include "framework/ImagePixelFilters.h"
#include "framework/UIImageZQUIImage.h"
#include "framework/UIImagenuvo.h"
#include "ui/Image.h"
#include "ui/Screen.h"

#include <QApplication>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {
QImage noise(int w, int h)
{
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x ^ y) % 256, (x * y) % 256));
    return pixels;
}

// A 375 x 667-point screen at @2x.
void BM_FrostedGlassScreen(benchmark::State &state)
{
    ui::Screen::setScale(2);
    const ui::Image screen(noise(750, 1334), 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(UIImagenuvo::blurryImage(screen, nullptr, 1.8));
}
BENCHMARK(BM_FrostedGlassScreen)->Unit(benchmark::kMillisecond);

void BM_GaussianRadius10(benchmark::State &state)
{
    const ui::Image image(noise(750, 1334), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(UIImageZQUIImage::blur(image, 10));
}
BENCHMARK(BM_GaussianRadius10)->Unit(benchmark::kMillisecond);

// Qt's own blur of the same 750 x 1334 image at `radius`: the effect on a pixmap item, the
// scene rendered into a new image of that size.
void qtBlur(benchmark::State &state, double radius)
{
    QGraphicsScene scene;
    auto *item = scene.addPixmap(QPixmap::fromImage(noise(750, 1334)));
    auto *effect = new QGraphicsBlurEffect;
    effect->setBlurRadius(radius);
    item->setGraphicsEffect(effect);
    scene.setSceneRect(0, 0, 750, 1334);
    for (auto _ : state) {
        QImage out(750, 1334, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        scene.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(out);
    }
}

void BM_QtBlurRadius10(benchmark::State &state)
{
    qtBlur(state, 10);
}
BENCHMARK(BM_QtBlurRadius10)->Unit(benchmark::kMillisecond);

// At the frosted glass's strength: half its box width at @2x.
void BM_QtBlurFrostedRadius(benchmark::State &state)
{
    qtBlur(state, ImagePixelFilters::frostedBoxSize(2) / 2.0);
}
BENCHMARK(BM_QtBlurFrostedRadius)->Unit(benchmark::kMillisecond);

// One running-sum box pass of the frosted glass (r = 375 at @2x) over the screen.
void BM_BoxRunningSums(benchmark::State &state)
{
    const QImage src = noise(750, 1334);
    QImage dst(src.size(), src.format());
    const int r = ImagePixelFilters::frostedBoxSize(2);
    for (auto _ : state)
        ImagePixelFilters::boxConvolve(
            src.constBits(), dst.bits(), 750, 1334, int(src.bytesPerLine()), r);
}
BENCHMARK(BM_BoxRunningSums)->Unit(benchmark::kMillisecond);

// The same pass tap by tap over `rows` rows of the screen; the cost per row is the same on
// every row, so a whole pass is this time x 1334 / rows.
void BM_BoxByTapsRows(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QImage src = noise(750, 1334);
    QImage dst(src.size(), src.format());
    const int r = ImagePixelFilters::frostedBoxSize(2);
    for (auto _ : state)
        ImagePixelFilters::boxConvolveByTaps(
            src.constBits(), dst.bits(), 750, rows, int(src.bytesPerLine()), r);
    state.counters["whole_pass_factor"] = 1334.0 / rows;
}
BENCHMARK(BM_BoxByTapsRows)->Arg(4)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchratios::run(argc, argv,
        {
            {"Gaussian blur radius 10 / Qt's blur radius 10", "BM_GaussianRadius10",
                "BM_QtBlurRadius10"},
            {"frosted glass of the screen / Qt's blur of it", "BM_FrostedGlassScreen",
                "BM_QtBlurFrostedRadius"},
        });
}
