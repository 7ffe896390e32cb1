/*
 * Scales images, and encodes them as JPEG at most twice: the second quality is computed from the
 * first length, not searched for.
 */
#include "framework/UIImagecompressionSize.h"

#include "framework/UIImageZQUIImage.h"

namespace UIImagecompressionSize {

ui::Image imageToSize(const ui::Image &image, const ui::Size &size)
{
    return UIImageZQUIImage::scaleTo(image, size);
}

// With limit 2, 3145728 bytes are 3.0 MB and give 2 / 3, about 0.67; 2097152 + 1023 bytes still
// count as 2.0 and keep the first encoding.
std::optional<double> recompressionQuality(qint64 length, qint64 limitMB)
{
    // The kilobytes drop their remainder before the division into megabytes.
    const double megabytes = double(length / 1024) / 1024.0;
    if (megabytes > double(limitMB))
        return double(limitMB) * 1048576.0 / double(length);
    return std::nullopt;
}

QByteArray zq_jpgDataWithCompressionSize(const ui::Image &image, qint64 limitMB)
{
    const ui::Image upright = UIImageZQUIImage::fixOrientation(image);
    const QByteArray first = upright.jpegData(1.0);
    if (const auto quality = recompressionQuality(first.size(), limitMB))
        return upright.jpegData(*quality);
    return first;
}

}  // namespace UIImagecompressionSize
