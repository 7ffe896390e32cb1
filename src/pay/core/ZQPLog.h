// The payment module's logging: errors only, on the "pay" logger, as "错误" and the text;
// and the masking of the secrets it holds.
#pragma once

#include "sys/Logger.h"

#include <QString>

namespace ZQPLog {

inline constexpr const char *kLoggerName = "pay";

template <class... Args> void error(const QString &format, const Args &...args)
{
    sys::logError(kLoggerName, sys::LogFormat(QStringLiteral("错误") + format), args...);
}

template <class... Args> void error(const char *format, const Args &...args)
{
    error(QString::fromUtf8(format), args...);
}

// Masks a secret the module holds (the application key, tokens) in every later log line;
// each distinct value is registered once for the life of the process. Empty values are not.
void maskSecret(const QString &secret);

}  // namespace ZQPLog
