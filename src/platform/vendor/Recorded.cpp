#include "vendor/Recorded.h"

#include "sys/LogMasker.h"

namespace vendor {

QString maskedValue(const QString &key, const QString &value)
{
    // The masker's own key rule sees "key=value"; what follows the "=" is the value as kept.
    const QString line = key + QLatin1Char('=') + value;
    const QString masked = sys::LogMasker::mask(line);
    if (masked.startsWith(key + QLatin1Char('=')))
        return masked.mid(key.size() + 1);
    return sys::LogMasker::mask(value);
}

}  // namespace vendor
