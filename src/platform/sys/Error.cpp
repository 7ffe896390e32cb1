/*
 * Renders an error as text, such as "net 5: timed out".
 */
#include "sys/Error.h"

namespace sys {

QString Error::description() const
{
    if (isNull())
        return QStringLiteral("no error");
    return QStringLiteral("%1 %2: %3").arg(domain).arg(code).arg(message);
}

}  // namespace sys
