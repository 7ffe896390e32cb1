// Scaling and size-limited JPEG data of an image.
#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QByteArray>

#include <optional>

namespace UIImagecompressionSize {

// The same as UIImageZQUIImage::scaleTo.
ui::Image imageToSize(const ui::Image &image, const ui::Size &size);
// JPEG at quality 1; above `limitMB` megabytes (kilobytes whole, megabytes real) once more at
// limit x 1 MiB / first length.
QByteArray zq_jpgDataWithCompressionSize(const ui::Image &image, qint64 limitMB);
// The quality of the second encoding for a first one of `length` bytes; none: keep the first.
std::optional<double> recompressionQuality(qint64 length, qint64 limitMB);

}  // namespace UIImagecompressionSize
