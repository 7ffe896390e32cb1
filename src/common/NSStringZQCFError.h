// The foundation module's reading of error-code texts.
#pragma once

#include <QString>

namespace NSStringZQCFError {

// The text read as a signed 64-bit integer: white space, an optional sign, then decimal digits
// up to the first other character ("100012abc" gives 100012); no digits gives 0; beyond the
// range gives the range's end.
qint64 zqcf_errorIntegerValue(const QString &text);

}  // namespace NSStringZQCFError
