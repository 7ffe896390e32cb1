#include "framework/ImagePixelFilters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace ImagePixelFilters {

void grayscale(QImage &argb32)
{
    for (int y = 0; y < argb32.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(argb32.scanLine(y));
        for (int x = 0; x < argb32.width(); ++x) {
            const QRgb p = line[x];
            // The weights are the app's own, not the broadcast ones.
            const int grey = int(0.3 * qRed(p) + 0.59 * qGreen(p) + 0.11 * qBlue(p));
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
}

void smooth3x3(uint8_t *rgba, int width, int height, int stride)
{
    static const int kKernel[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    for (int y = 1; y < height - 1; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            uint8_t *p = rgba + y * stride + x * 4;
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += kKernel[dy + 1][dx + 1] * rgba[(y + dy) * stride + (x + dx) * 4 + c];
                p[c] = uint8_t(std::min(255, sum / 16));
            }
        }
    }
}

int gaussianTapCount(double radius)
{
    const double sigma = std::fabs(radius);
    return 2 * int(std::ceil(3 * sigma)) + 1;
}

void gaussianBlur(uint8_t *rgba, int width, int height, int stride, double radius)
{
    const double sigma = std::fabs(radius);
    const int n = gaussianTapCount(radius);
    const int half = (n - 1) / 2;
    std::vector<double> kernel(n);
    double sum = 0;
    for (int i = -half; i <= half; ++i) {
        kernel[i + half] = std::exp(-double(i) * i / (2 * sigma * sigma));
        sum += kernel[i + half];
    }
    for (double &w : kernel)
        w /= sum;
    std::vector<uint8_t> second(size_t(stride) * height);
    // Taps falling outside the image drop out and the rest are weighed up to one.
    auto pass = [&](const uint8_t *from, uint8_t *to, bool horizontal) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                double acc[3] = {0, 0, 0};
                double weight = 0;
                for (int k = -half; k <= half; ++k) {
                    const int sx = horizontal ? x + k : x;
                    const int sy = horizontal ? y : y + k;
                    if (sx < 0 || sx >= width || sy < 0 || sy >= height)
                        continue;
                    const double w = kernel[k + half];
                    const uint8_t *s = from + sy * stride + sx * 4;
                    acc[0] += w * s[0];
                    acc[1] += w * s[1];
                    acc[2] += w * s[2];
                    weight += w;
                }
                uint8_t *d = to + y * stride + x * 4;
                for (int c = 0; c < 3; ++c)
                    d[c] = uint8_t(std::clamp(int(acc[c] / weight), 0, 255));
                d[3] = from[y * stride + x * 4 + 3];
            }
        }
    };
    pass(rgba, second.data(), true);
    pass(second.data(), rgba, false);
}

int frostedBoxSize(double screenScale)
{
    int r = int(std::floor(screenScale * 30 * 3 * 8.31354547584696 / 4 + 0.5));
    if (r % 2 == 0)
        ++r;
    return r;
}

void boxConvolve(const uint8_t *src, uint8_t *dst, int width, int height, int stride, int r)
{
    if (width <= 0 || height <= 0)
        return;
    const int half = r / 2;
    const int area = r * r;
    std::vector<int> sums(size_t(width) * height * 4);
    auto clampX = [width](int x) { return std::clamp(x, 0, width - 1); };
    auto clampY = [height](int y) { return std::clamp(y, 0, height - 1); };
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = src + y * stride;
        int *out = sums.data() + size_t(y) * width * 4;
        int acc[4] = {0, 0, 0, 0};
        for (int k = -half; k <= half; ++k)
            for (int c = 0; c < 4; ++c)
                acc[c] += row[clampX(k) * 4 + c];
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = acc[c];
            const int in = clampX(x + half + 1) * 4;
            const int outgoing = clampX(x - half) * 4;
            for (int c = 0; c < 4; ++c)
                acc[c] += row[in + c] - row[outgoing + c];
        }
    }
    for (int x = 0; x < width; ++x) {
        int acc[4] = {0, 0, 0, 0};
        for (int k = -half; k <= half; ++k)
            for (int c = 0; c < 4; ++c)
                acc[c] += sums[(size_t(clampY(k)) * width + x) * 4 + c];
        for (int y = 0; y < height; ++y) {
            uint8_t *d = dst + y * stride + x * 4;
            for (int c = 0; c < 4; ++c)
                d[c] = uint8_t((acc[c] + area / 2) / area);
            const size_t in = (size_t(clampY(y + half + 1)) * width + x) * 4;
            const size_t outgoing = (size_t(clampY(y - half)) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
                acc[c] += sums[in + c] - sums[outgoing + c];
        }
    }
}

void boxConvolveByTaps(const uint8_t *src, uint8_t *dst, int width, int height, int stride, int r)
{
    const int half = r / 2;
    const int area = r * r;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int acc[4] = {0, 0, 0, 0};
            for (int dy = -half; dy <= half; ++dy) {
                const uint8_t *row = src + std::clamp(y + dy, 0, height - 1) * stride;
                for (int dx = -half; dx <= half; ++dx) {
                    const uint8_t *s = row + std::clamp(x + dx, 0, width - 1) * 4;
                    for (int c = 0; c < 4; ++c)
                        acc[c] += s[c];
                }
            }
            uint8_t *d = dst + y * stride + x * 4;
            for (int c = 0; c < 4; ++c)
                d[c] = uint8_t((acc[c] + area / 2) / area);
        }
    }
}

bool needsSaturation(double level)
{
    return std::fabs(level - 1) > double(FLT_EPSILON);
}

std::array<int, 16> saturationMatrix(double s)
{
    const double m[16] = {
        0.0722 + 0.9278 * s,
        0.0722 - 0.0722 * s,
        0.0722 - 0.0722 * s,
        0,  //
        0.7152 - 0.7152 * s,
        0.7152 + 0.2848 * s,
        0.7152 - 0.7152 * s,
        0,  //
        0.2126 - 0.2126 * s,
        0.2126 - 0.2126 * s,
        0.2126 + 0.7873 * s,
        0,  //
        0,
        0,
        0,
        1,
    };
    std::array<int, 16> out{};
    for (int i = 0; i < 16; ++i)
        out[i] = int(std::lround(m[i] * 256));
    return out;
}

void multiplyMatrix(const uint8_t *src, uint8_t *dst, int width, int height, int stride,
    const std::array<int, 16> &matrix)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t *s = src + y * stride + x * 4;
            uint8_t *d = dst + y * stride + x * 4;
            for (int j = 0; j < 4; ++j) {
                int acc = 0;
                for (int i = 0; i < 4; ++i)
                    acc += s[i] * matrix[i * 4 + j];
                const int v = acc >= 0 ? (acc + 128) / 256 : -((-acc + 128) / 256);
                d[j] = uint8_t(std::clamp(v, 0, 255));
            }
        }
    }
}

}  // namespace ImagePixelFilters
