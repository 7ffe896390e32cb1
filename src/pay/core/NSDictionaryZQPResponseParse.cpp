/*
 * Takes the payment API's answer envelope apart, one function for each field. The code has its own
 * strict parser because it decides between success and failure; the other fields go through the
 * module's lenient JSON readers with a default.
 */
#include "pay/core/NSDictionaryZQPResponseParse.h"

#include "pay/core/NSDictionaryZQPJsonUtils.h"
#include "pay/core/ZQPError.h"

#include <cmath>

using namespace NSDictionaryZQPJsonUtils;

namespace NSDictionaryZQPResponseParse {

qint64 zqp_errorCode(const sys::Value &d)
{
    const sys::Value code = d[kCodeKey];
    // Large unsigned values are kept out because they do not fit the signed result.
    if (code.isInt() && !code.isLargeUnsigned())
        return code.toInt();
    if (code.isDouble()) {
        const double value = code.toDouble();
        // A whole number within the 64-bit range; a fraction is no code.
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e18)
            return qint64(value);
    }
    if (code.isString()) {
        bool ok = false;
        // ok is false for text such as "12abc" or a number beyond 64 bits.
        const qint64 value = code.toString().toLongLong(&ok);
        if (ok)
            return value;
    }
    return ZQPError::kCodeDefault;
}

QString zqp_message(const sys::Value &d)
{
    return zqp_stringValueForKey(d, QString::fromLatin1(kMessageKey), ZQPError::kUnknownReason);
}

sys::Value zqp_data(const sys::Value &d)
{
    return zqp_objectValueForKey(d, QString::fromLatin1(kDataKey));
}

double zqp_timestamp(const sys::Value &d)
{
    return zqp_doubleValueForKey(d, QString::fromLatin1(kTimestampKey), 0);
}

QString zqp_rid(const sys::Value &d)
{
    return zqp_stringValueForKey(d, QString::fromLatin1(kRidKey), QString(""));
}

}  // namespace NSDictionaryZQPResponseParse
