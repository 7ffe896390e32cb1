// The UI kit's images by name, from its own bundle folder among the app's images.
#pragma once

#include "ui/Image.h"

#include <QString>

namespace UIImagezqck {

// The named image of "NUVO-Kit-iOS.bundle/<name>" (cached by the image lookup); null when
// the bundle holds no such image.
ui::Image zqck_imageNamed(const QString &name);

}  // namespace UIImagezqck
