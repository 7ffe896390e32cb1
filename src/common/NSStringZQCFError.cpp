#include "NSStringZQCFError.h"

#include "ValueReading.h"

namespace NSStringZQCFError {

qint64 zqcf_errorIntegerValue(const QString &text)
{
    return ValueReading::leadingInt64(text);
}

}  // namespace NSStringZQCFError
