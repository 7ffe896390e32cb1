// The frosted glass of a whole phone screen and a Gaussian blur, beside the tap-by-tap box
// convolution the running sums replace.
#include "framework/ImagePixelFilters.h"
#include "framework/UIImageZQUIImage.h"
#include "framework/UIImagenuvo.h"
#include "ui/Image.h"
#include "ui/Screen.h"

#include <QApplication>
#include <QImage>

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
