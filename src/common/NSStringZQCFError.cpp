/*
 * Reads an error code through the leading-integer reader of ValueReading.
 */
#include "common/NSStringZQCFError.h"

#include "common/ValueReading.h"

namespace NSStringZQCFError {

qint64 zqcf_errorIntegerValue(const QString &text)
{
    return ValueReading::leadingInt64(text);
}

}  // namespace NSStringZQCFError
