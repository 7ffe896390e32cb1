// Path texts read the way the platform's path operations read them.
#pragma once

#include <QString>

namespace PathText {

// The text after the last "." of the last path component (trailing "/" ignored); empty when
// the component has no "." or only a leading one. A query is part of the last component.
QString pathExtension(const QString &path);

}  // namespace PathText
