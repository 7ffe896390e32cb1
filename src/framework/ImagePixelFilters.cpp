/*
 * Filters pixels in memory: grey conversion, light smoothing, Gaussian and box blurs, and a
 * saturation matrix. Apart from grayscale, the filters take raw buffers of four bytes a pixel
 * whose rows start `stride` bytes apart, so the stride must be at least four times the width.
 * gaussianBlur and boxConvolve split the work into a horizontal and a vertical pass with a buffer
 * between them. The ByTaps functions compute the same filters directly, which is slower but easier
 * to follow. For saturation, needsSaturation tells whether the step matters, saturationMatrix
 * builds the weights and multiplyMatrix applies them.
 */
#include "framework/ImagePixelFilters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace ImagePixelFilters {

void grayscale(QImage &argb32)
{
    for (int y = 0; y < argb32.height(); ++y) {
        // Each pixel is read as one QRgb, so the image must have a 32-bit format.
        auto *line = reinterpret_cast<QRgb *>(argb32.scanLine(y));
        for (int x = 0; x < argb32.width(); ++x) {
            const QRgb p = line[x];
            // The weights are the app's own, not the broadcast ones.
            const int grey = int(0.3 * qRed(p) + 0.59 * qGreen(p) + 0.11 * qBlue(p));
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
}

// Works in place from the top left, so the pixels above and to the left are already smoothed when
// they are read; another loop order or a separate output would give another picture. The outermost
// rows and columns and the alpha bytes stay as they are, and an image under three pixels in either
// direction is unchanged.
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
                // The kernel's weights add up to 16, so a flat area keeps its value.
                p[c] = uint8_t(std::min(255, sum / 16));
            }
        }
    }
}

// Reaches three sigmas to each side, rounded up, plus the centre, so the count is odd. A radius of
// 2 gives 2 * 6 + 1 = 13 taps; the sign of the radius does not matter.
int gaussianTapCount(double radius)
{
    const double sigma = std::fabs(radius);
    return 2 * int(std::ceil(3 * sigma)) + 1;
}

namespace {

// The normalised kernel of a radius: n taps, summing to one.
std::vector<double> gaussianKernel(double radius)
{
    const double sigma = std::fabs(radius);
    const int n = gaussianTapCount(radius);
    const int half = (n - 1) / 2;
    std::vector<double> kernel(static_cast<size_t>(n));
    double sum = 0;
    for (int i = -half; i <= half; ++i) {
        kernel[size_t(i + half)] = std::exp(-double(i) * i / (2 * sigma * sigma));
        sum += kernel[size_t(i + half)];
    }
    // Cutting the curve off at three sigmas leaves a sum that is not one; dividing by it keeps the
    // brightness.
    for (double &w : kernel)
        w /= sum;
    return kernel;
}

// One output of a pass whose taps may fall outside the line: those drop out and the rest are
// weighed up to one. `at(k)` is the source pixel of tap k, `inside(k)` whether it exists.
template <class At, class Inside>
void gaussianEdgeTap(const std::vector<double> &kernel, At at, Inside inside, uint8_t *d)
{
    // Taps run from -half to half, while the kernel is stored from 0, hence the shift by half when
    // reading a weight.
    const int half = int(kernel.size() - 1) / 2;
    double acc[3] = {0, 0, 0};
    double weight = 0;
    for (int k = -half; k <= half; ++k) {
        if (!inside(k))
            continue;
        const double w = kernel[size_t(k + half)];
        const uint8_t *s = at(k);
        acc[0] += w * s[0];
        acc[1] += w * s[1];
        acc[2] += w * s[2];
        weight += w;
    }
    // Dividing by the weight actually used keeps borders from darkening: if taps worth 0.6 exist
    // and all read 200, the sum of 120 over 0.6 gives back 200. Only three bytes are written, so
    // alpha is the caller's matter.
    for (int c = 0; c < 3; ++c)
        d[c] = uint8_t(std::clamp(int(acc[c] / weight), 0, 255));
}

// Fixed-point weights (15 fractional bits, summing to exactly 1 << 15: the centre tap takes
// what rounding left over) of the kernel, for the positions whose taps all fall inside. There
// a pass adds the two taps of each weight (the kernel is symmetric) times the weight over
// whole rows of bytes, 16-bit products the compiler does many bytes at a time, and the
// average is a shift.
constexpr int kFixedBits = 15;

std::vector<uint16_t> fixedWeights(const std::vector<double> &kernel)
{
    std::vector<uint16_t> weights;
    int sum = 0;
    for (const double w : kernel) {
        weights.push_back(uint16_t(std::lround(w * (1 << kFixedBits))));
        sum += weights.back();
    }
    // Without this a flat area could drift in brightness, as each rounded weight may be off by up
    // to half a unit.
    weights[weights.size() / 2] = uint16_t(weights[weights.size() / 2] + (1 << kFixedBits) - sum);
    return weights;
}

// acc[i] = sum over the taps of weight times byte, for `count` bytes; tap k's bytes start at
// first + k * step.
void weighTaps(
    uint32_t *acc, const uint8_t *first, ptrdiff_t step, const std::vector<uint16_t> &w, int count)
{
    // The count of weights must be odd: the middle one is taken alone and the others in pairs from
    // the two ends inward. The sum cannot overflow, since the weights add up to 1 << 15 and a byte
    // is at most 255, which makes 8355840 at most.
    const int n = int(w.size());
    const int half = (n - 1) / 2;
    const uint8_t *centre = first + half * step;
    for (int i = 0; i < count; ++i)
        acc[i] = uint32_t(w[size_t(half)]) * centre[i];
    for (int k = 0; k < half; ++k) {
        const uint8_t *a = first + k * step;
        const uint8_t *b = first + (n - 1 - k) * step;
        const uint32_t weight = w[size_t(k)];
        for (int i = 0; i < count; ++i)
            acc[i] += weight * uint16_t(a[i] + b[i]);
    }
}

void storeShifted(const uint32_t *acc, uint8_t *out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = uint8_t(acc[i] >> kFixedBits);
}

}  // namespace

void gaussianBlur(uint8_t *rgba, int width, int height, int stride, double radius)
{
    const std::vector<double> kernel = gaussianKernel(radius);
    const std::vector<uint16_t> fixed = fixedWeights(kernel);
    const int n = int(kernel.size());
    const int half = (n - 1) / 2;
    // The horizontal pass writes here and the vertical pass reads from here, so the vertical one
    // can overwrite the picture without reading its own output.
    std::vector<uint8_t> second(size_t(stride) * height);
    std::vector<uint32_t> acc(size_t(std::max(width, 1)) * 4);

    // Horizontal: the inner span [half, width - half) tap by tap over the row's bytes, the
    // ends with their taps renormalised.
    const int innerFrom = std::min(half, width);
    // A row of 10 pixels with half = 3 has the inner span [3, 7). A row of 5 gives [3, 3), which
    // is empty, and the whole row goes through gaussianEdgeTap.
    const int innerTo = std::max(innerFrom, width - half);
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = rgba + size_t(y) * stride;
        uint8_t *out = second.data() + size_t(y) * stride;
        if (innerTo > innerFrom) {
            const int bytes = (innerTo - innerFrom) * 4;
            // A step of 4 bytes moves one pixel sideways, so each byte is weighed with the same
            // channel of its neighbours.
            weighTaps(acc.data(), row + (innerFrom - half) * 4, 4, fixed, bytes);
            storeShifted(acc.data(), out + innerFrom * 4, bytes);
        }
        for (int x = 0; x < width; ++x) {
            // Jumps over the span already done; the check that follows is needed because the jump
            // may land on the end of the row.
            if (x == innerFrom && innerTo > innerFrom)
                x = innerTo;
            if (x >= width)
                break;
            gaussianEdgeTap(
                kernel, [&](int k) { return row + (x + k) * 4; },
                [&](int k) { return x + k >= 0 && x + k < width; }, out + x * 4);
        }
        // weighTaps blurred alpha along with the colours and the edge taps did not write it, so it
        // is copied from the source for the whole row.
        for (int x = 0; x < width; ++x)
            out[x * 4 + 3] = row[x * 4 + 3];
    }

    // Vertical: each inner row from the n rows around it, whole rows at a time; the top and
    // bottom rows pixel by pixel with their taps renormalised.
    const int rowBytes = width * 4;
    for (int y = 0; y < height; ++y) {
        uint8_t *out = rgba + size_t(y) * stride;
        if (y >= half && y + half < height) {
            // Here the step is a whole row, so the taps are the same byte in the n rows from y -
            // half to y + half.
            weighTaps(
                acc.data(), second.data() + size_t(y - half) * stride, stride, fixed, rowBytes);
            storeShifted(acc.data(), out, rowBytes);
            // Alpha is the source's, as the horizontal pass kept it.
            const uint8_t *kept = second.data() + size_t(y) * stride;
            for (int x = 0; x < width; ++x)
                out[x * 4 + 3] = kept[x * 4 + 3];
            continue;
        }
        // Alpha needs no copy in these rows: the edge taps leave it alone and the picture still
        // holds its own.
        for (int x = 0; x < width; ++x) {
            gaussianEdgeTap(
                kernel, [&](int k) { return second.data() + size_t(y + k) * stride + x * 4; },
                [&](int k) { return y + k >= 0 && y + k < height; }, out + x * 4);
        }
    }
}

// Weighs each pixel in floating point, without the inner span. Inner pixels can differ slightly
// from those of gaussianBlur, whose weights are rounded to 15 bits.
void gaussianBlurByTaps(uint8_t *rgba, int width, int height, int stride, double radius)
{
    const std::vector<double> kernel = gaussianKernel(radius);
    std::vector<uint8_t> second(size_t(stride) * height);
    auto pass = [&](const uint8_t *from, uint8_t *to, bool horizontal) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                auto at = [&](int k) {
                    return horizontal ? from + y * stride + (x + k) * 4
                                      : from + (y + k) * stride + x * 4;
                };
                auto inside = [&](int k) {
                    return horizontal ? x + k >= 0 && x + k < width : y + k >= 0 && y + k < height;
                };
                uint8_t *d = to + y * stride + x * 4;
                gaussianEdgeTap(kernel, at, inside, d);
                d[3] = from[y * stride + x * 4 + 3];
            }
        }
    };
    pass(rgba, second.data(), true);
    pass(second.data(), rgba, false);
}

int frostedBoxSize(double screenScale)
{
    // A scale of 1 gives 187, already odd. A scale of 2 gives 374, which is raised to 375, because
    // boxConvolve needs a box with a middle pixel.
    int r = int(std::floor(screenScale * 30 * 3 * 8.31354547584696 / 4 + 0.5));
    if (r % 2 == 0)
        ++r;
    return r;
}

// Keeps a running sum, so the work per pixel hardly grows with r. r must be odd and positive: the
// window spans 2 * (r / 2) + 1 pixels, which equals r only for odd r, while the divisor is r * r.
// All of src is read before dst is written, so the two may be the same buffer.
void boxConvolve(const uint8_t *src, uint8_t *dst, int width, int height, int stride, int r)
{
    if (width <= 0 || height <= 0)
        return;
    const int half = r / 2;
    const int area = r * r;
    // Holds undivided row sums, so rounding happens once, at the very end, and the result equals
    // that of boxConvolveByTaps.
    std::vector<int> sums(size_t(width) * height * 4);
    // Positions beyond the border repeat the border pixel, so each window has its full r * r taps
    // and the divisor stays fixed.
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
            // Going from x to x + 1, the window gains x + half + 1 and loses x - half. The output
            // is stored before this step, while the sum still belongs to x.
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
            // Adding half the area rounds to the nearest: with r = 3 a sum of 40 gives 44 / 9 = 4
            // and a sum of 41 gives 45 / 9 = 5.
            for (int c = 0; c < 4; ++c)
                d[c] = uint8_t((acc[c] + area / 2) / area);
            const size_t in = (size_t(clampY(y + half + 1)) * width + x) * 4;
            const size_t outgoing = (size_t(clampY(y - half)) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
                acc[c] += sums[in + c] - sums[outgoing + c];
        }
    }
}

// Reads src while writing dst, so unlike boxConvolve it needs two separate buffers. Its work per
// pixel grows with r * r.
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

// At a level of 1 the matrix maps each pixel to itself, so the step can be left out.
bool needsSaturation(double level)
{
    return std::fabs(level - 1) > double(FLT_EPSILON);
}

// Row i holds what source byte i adds to each output byte, in units of 1/256. The weights 0.0722,
// 0.7152 and 0.2126 are the Rec. 709 ones for blue, green and red, so blue is expected first. At s
// = 1 the diagonal is 256 and the rest 0; at s = 1.8 the first row is 446, -15, -15, 0. The last
// row and column keep alpha apart from the colours.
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

// src and dst must be separate buffers, since each output byte needs all four source bytes of its
// pixel.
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
                // Undoes the factor of 256, rounding halves away from zero on both sides. Negative
                // weights and weights over 256 can leave the byte range, hence the clamp on the
                // next step.
                const int v = acc >= 0 ? (acc + 128) / 256 : -((-acc + 128) / 256);
                d[j] = uint8_t(std::clamp(v, 0, 255));
            }
        }
    }
}

}  // namespace ImagePixelFilters
