// Filters over 8-bit, four-byte pixel buffers, shared by the image operations: grey scale, the
// 3 x 3 smoothing, the separable Gaussian blur, box convolution and the saturation matrix.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>

namespace ImagePixelFilters {

// Grey = 0.3 red + 0.59 green + 0.11 blue, truncated, into all three; alpha kept.
void grayscale(QImage &argb32);
// The 1-2-1 kernel over 16 on the inner pixels, row by row in place: neighbours above and to
// the left are already smoothed when a pixel is computed.
void smooth3x3(uint8_t *rgba, int width, int height, int stride);
// Taps of the Gaussian kernel for a radius: 2 ceil(3 |r|) + 1.
int gaussianTapCount(double radius);
// Horizontal then vertical pass with edge renormalisation; alpha kept. `n` from above, > 1.
// Where all taps fall inside, the weights are fixed-point and whole rows are summed at a time.
void gaussianBlur(uint8_t *rgba, int width, int height, int stride, double radius);
// The same, tap by tap in double precision: the reference the fast passes stay within one
// level of.
void gaussianBlurByTaps(uint8_t *rgba, int width, int height, int stride, double radius);

// Width of the frosted glass's box at a screen scale (made odd).
int frostedBoxSize(double screenScale);
// An r x r box average (r odd) of all four channels with the edge pixels extended, `src` into
// `dst` (both width x height, same stride). Running sums: the cost does not grow with r.
void boxConvolve(const uint8_t *src, uint8_t *dst, int width, int height, int stride, int r);
// The same box by visiting every tap: the reference the running sums are held to.
void boxConvolveByTaps(const uint8_t *src, uint8_t *dst, int width, int height, int stride, int r);

// Whether the frosted glass changes the saturation at `level` (1 within float epsilon: no).
bool needsSaturation(double level);
// The saturation matrix in memory channel order (blue, green, red, alpha rows), times 256.
std::array<int, 16> saturationMatrix(double level);
// out[j] = sum over i of in[i] m[i][j], over 256, rounded and limited to 0..255.
void multiplyMatrix(const uint8_t *src, uint8_t *dst, int width, int height, int stride,
    const std::array<int, 16> &matrix);

}  // namespace ImagePixelFilters
