/*
 * Filters log calls by the module mask, formats those that pass and hands them to the shared
 * logger under this module's name. The first log call, or the first change of the mask, sets the
 * logger up. The mask is the state that the calls share, and the logger's own level is derived
 * from it whenever it is replaced.
 */
#include "common/ZQCFLog.h"

#include "sys/Logger.h"
#include "sys/SystemLogSink.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<quint32> g_mask{ZQCFLog::kDefaultMask};

// Threads that arrive during the first call wait until the sink is attached. initLogger() must not
// log through this class, since entering call_once again on the same flag would deadlock.
void ensureInitialized()
{
    static std::once_flag once;
    std::call_once(once, [] { ZQCFLog::initLogger(); });
}

void write(sys::LogFlag flag, sys::Logger::Mode mode, const char *prefix, const char *function,
    const QString &format, const std::vector<sys::FormatArg> &args)
{
    const QString text = QString::fromLatin1(prefix) + u':' + sys::formatArgs(format, args);
    sys::Logger::shared().log(flag, QString::fromLatin1(ZQCFLog::kLoggerName), text,
        sys::LogSource{__FILE__, function, __LINE__}, mode);
}

}  // namespace

void ZQCFLog::log(quint32 bit, const QString &format, const std::vector<sys::FormatArg> &args)
{
    ensureInitialized();
    // The mask is tested before write() formats, so a muted message costs no formatting.
    if (format.isNull() || !(g_mask.load() & bit))
        return;
    switch (bit) {
    case kDebugBit:
        write(
            sys::LogFlag::Debug, sys::Logger::Mode::Async, "debug", "ZQCFLog::debug", format, args);
        break;
    case kInfoBit:
        write(sys::LogFlag::Info, sys::Logger::Mode::Async, "info", "ZQCFLog::info", format, args);
        break;
    case kWarnBit:
        write(
            sys::LogFlag::Warning, sys::Logger::Mode::Async, "warn", "ZQCFLog::warn", format, args);
        break;
    default:
        write(
            sys::LogFlag::Error, sys::Logger::Mode::Sync, "error", "ZQCFLog::error", format, args);
        break;
    }
}

void ZQCFLog::logFatal(
    const char *prefix, const QString &format, const std::vector<sys::FormatArg> &args)
{
    ensureInitialized();
    if (format.isNull() || !(g_mask.load() & kFatalBit))
        return;
    // Both callers share kFatalBit, so the prefix is what tells them apart when the function name
    // is chosen.
    const bool isFatal = qstrcmp(prefix, "fatal") == 0;
    write(sys::LogFlag::Error, sys::Logger::Mode::Sync, prefix,
        isFatal ? "ZQCFLog::fatal" : "ZQCFLog::errorAndAssert", format, args);
}

void ZQCFLog::setLogLevel(quint32 mask)
{
    ensureInitialized();
    // Stored first, because updateLoggerLevel() reads the mask back.
    g_mask.store(mask);
    updateLoggerLevel();
}

quint32 ZQCFLog::logLevel()
{
    return g_mask.load();
}

void ZQCFLog::initLogger()
{
    sys::Logger &logger = sys::Logger::shared();
    const auto sink = sys::SystemLogSink::shared();
    // Removing before adding keeps a single attachment when initLogger() is also called directly.
    logger.removeSink(sink);
    logger.addSink(sink);
    updateLoggerLevel();
}

sys::LogLevel ZQCFLog::loggerLevelForMask(quint32 mask)
{
    unsigned level = 0;
    if (mask & kDebugBit)
        level |= unsigned(sys::LogLevel::Debug);
    if (mask & kInfoBit)
        level |= unsigned(sys::LogLevel::Info);
    if (mask & kWarnBit)
        level |= unsigned(sys::LogLevel::Debug);
    if (mask & (kErrorBit | kFatalBit))
        level |= unsigned(sys::LogLevel::Error);
    return sys::LogLevel(level);
}

void ZQCFLog::updateLoggerLevel()
{
    sys::Logger::shared().setLevel(
        QString::fromLatin1(kLoggerName), loggerLevelForMask(g_mask.load()));
}
