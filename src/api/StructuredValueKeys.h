// Entry names of the platform's dictionary forms of rectangles, points and sizes.
#pragma once

#include <QString>

namespace StructuredValueKeys {
inline const QString kX = QStringLiteral("X");
inline const QString kY = QStringLiteral("Y");
inline const QString kWidth = QStringLiteral("Width");
inline const QString kHeight = QStringLiteral("Height");
}  // namespace StructuredValueKeys
