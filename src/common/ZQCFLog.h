// The foundation module's logging front: one operation a severity, filtered by a module-wide
// mask, writing through the shared leveled logger.
#pragma once

#include "sys/Format.h"
#include "sys/LogSink.h"

#include <QString>

#include <vector>

class ZQCFLog {
public:
    // Bits of the module mask.
    static constexpr quint32 kDebugBit = 1u << 0;
    static constexpr quint32 kInfoBit = 1u << 1;
    static constexpr quint32 kWarnBit = 1u << 2;
    static constexpr quint32 kErrorBit = 1u << 3;
    // errorAndAssert and fatal share one bit.
    static constexpr quint32 kFatalBit = 1u << 4;
    // warn, error, errorAndAssert and fatal.
    static constexpr quint32 kDefaultMask = kWarnBit | kErrorBit | kFatalBit;
    // The named logger of the shared logger that the module writes to.
    static constexpr const char *kLoggerName = "foundation";

    // Each formats the message (a null format writes nothing) only when its bit is on; debug,
    // info and warn are queued, the three error forms are written before returning.
    template <class... Args> static void debug(const QString &format, const Args &...args)
    {
        log(kDebugBit, format, std::vector<sys::FormatArg>{sys::FormatArg(args)...});
    }
    template <class... Args> static void info(const QString &format, const Args &...args)
    {
        log(kInfoBit, format, std::vector<sys::FormatArg>{sys::FormatArg(args)...});
    }
    template <class... Args> static void warn(const QString &format, const Args &...args)
    {
        log(kWarnBit, format, std::vector<sys::FormatArg>{sys::FormatArg(args)...});
    }
    template <class... Args> static void error(const QString &format, const Args &...args)
    {
        log(kErrorBit, format, std::vector<sys::FormatArg>{sys::FormatArg(args)...});
    }
    // Only logs; it stops nothing.
    template <class... Args> static void errorAndAssert(const QString &format, const Args &...args)
    {
        logFatal("errorAndAssert", format, std::vector<sys::FormatArg>{sys::FormatArg(args)...});
    }
    template <class... Args> static void fatal(const QString &format, const Args &...args)
    {
        logFatal("fatal", format, std::vector<sys::FormatArg>{sys::FormatArg(args)...});
    }

    // Replaces the module mask and derives the logger level again.
    static void setLogLevel(quint32 mask);
    static quint32 logLevel();
    // Attaches the system-log sink to the shared logger exactly once and derives the level;
    // runs by itself on first use.
    static void initLogger();
    // The shared logger's level for kLoggerName: every severity the mask enables passes it, so
    // the mask alone decides what is written.
    static void updateLoggerLevel();
    static sys::LogLevel loggerLevelForMask(quint32 mask);

private:
    static void log(quint32 bit, const QString &format, const std::vector<sys::FormatArg> &args);
    static void logFatal(
        const char *prefix, const QString &format, const std::vector<sys::FormatArg> &args);
};
