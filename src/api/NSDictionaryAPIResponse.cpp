/*
 * Reads the fields of a reply envelope, treating only code 0 as success. The default of 1 matters:
 * a default of 0 would make a reply without a code succeed.
 */
#include "api/NSDictionaryAPIResponse.h"

#include "api/NSDictionaryJsonObject.h"

namespace NSDictionaryAPIResponse {

qint64 code(const sys::Value &envelope)
{
    return NSDictionaryJsonObject::integerValueForKey(envelope, QStringLiteral("code"), 1);
}

bool success(const sys::Value &envelope)
{
    return code(envelope) == 0;
}

sys::Value message(const sys::Value &envelope)
{
    return envelope[QStringLiteral("message")];
}

sys::Value result(const sys::Value &envelope)
{
    return envelope[QStringLiteral("result")];
}

}  // namespace NSDictionaryAPIResponse
