// Whether a text is Chinese ideographs only.
#pragma once

#include <QString>

namespace NSStringValid {

// One or more CJK ideographs U+4E00..U+9FA5 and nothing else.
bool isChinese(const QString &text);

}  // namespace NSStringValid
