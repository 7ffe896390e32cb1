// The picture service's URL of a picture processed to a size and scale; the image views that
// load it are in framework/UIImageViewAliyun.h.
#pragma once

#include "ui/Geometry.h"

#include <QString>

namespace UIImageViewAliyun {

// The service URL for `url` at `size` points: "@<w>w_<h>h_1o" (whole points), "_<n>x" for a
// whole scale above 1, "_1e_1c" when cut, then the path extension again (the query instead
// when there is no extension); a query of the original stays after them.
QString aliyunImageUrl(const QString &url, const ui::Size &size, double screenScale, bool cut);

}  // namespace UIImageViewAliyun
