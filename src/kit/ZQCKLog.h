// The UI kit's few log lines: written straight to the console on every build, whatever level
// the app's leveled logger admits.
#pragma once

#include "sys/Format.h"

#include <QString>

#include <memory>

namespace sys {
class LogSink;
}

namespace ZQCKLog {

void write(const QString &line);

template <class... Args> void log(const char *fmtUtf8, const Args &...args)
{
    write(sys::format(fmtUtf8, args...));
}

// Test hook: lines go to `sink` instead of the console; null gives the console back.
void setSinkForTesting(std::shared_ptr<sys::LogSink> sink);

}  // namespace ZQCKLog
