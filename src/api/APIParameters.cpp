#include "APIParameters.h"

namespace APIParameters {

sys::Value text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

sys::Value integer(qint64 value)
{
    return value;
}

sys::Value flag(bool value)
{
    return qint64(value ? 1 : 0);
}

sys::Value real(float value)
{
    // A float widened to double would be sent as 0.10000000149011612 instead of 0.1.
    return QString::number(double(value), 'g', 7).toDouble();
}

}  // namespace APIParameters
