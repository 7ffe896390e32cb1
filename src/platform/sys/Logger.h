// The leveled logger: named loggers with their own levels, masking of secrets, and sinks fed
// from a background thread of the logger's own.
#pragma once

#include "sys/Format.h"
#include "sys/LogSink.h"
#include "sys/SourceLocation.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace sys {

class Logger {
public:
    // Default: errors wait until written, everything else is queued.
    enum class Mode { Default, Async, Sync };

    Logger();
    // Writes everything still queued, then stops the thread.
    ~Logger();
    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    // The app's logger. It lives until the process ends and is flushed at exit.
    static Logger &shared();

    // A sink receives the messages its level admits, besides the named logger's level.
    void addSink(const std::shared_ptr<LogSink> &sink, LogLevel level = LogLevel::All);
    // When this returns the sink receives no further call.
    void removeSink(const std::shared_ptr<LogSink> &sink);
    void removeAllSinks();
    std::vector<std::shared_ptr<LogSink>> sinks() const;

    // Levels of named loggers ("app", "im", "pay"); a name never set has the default level,
    // which admits errors and warnings.
    void setLevel(const QString &name, LogLevel level);
    LogLevel level(const QString &name) const;
    void setDefaultLevel(LogLevel level);
    LogLevel defaultLevel() const;
    // Forgets every named level.
    void resetLevels();
    bool isEnabled(LogFlag flag, const QString &name) const;

    // Flags written synchronously in Mode::Default (errors unless changed).
    void setSynchronousFlags(unsigned flags);

    // Logs a finished text; it is masked here, on the caller's thread. Does nothing when the
    // named logger's level does not admit the flag. A synchronous write returns once every
    // sink has written it (and everything queued before it).
    void log(LogFlag flag, const QString &name, const QString &text, const LogSource &source = {},
        Mode mode = Mode::Default);
    // Formats only when the level admits the flag.
    void logFormat(LogFlag flag, const QString &name, const LogSource &source, Mode mode,
        const QString &fmt, const std::vector<FormatArg> &args);

    // Returns once everything queued so far is written and every sink flushed.
    void flush();

    // Secrets and masked keys are shared by every logger of the process (see LogMasker).
    static void addSecret(const QString &value);
    static void removeSecret(const QString &value);
    static void setMaskedKeys(const QStringList &keys);
    static QStringList maskedKeys();

private:
    struct Private;
    std::unique_ptr<Private> _d;
};

// A format text with the place it was written, taken implicitly at the call.
struct LogFormat {
    LogFormat(const char *utf8, SourceLocation where = SourceLocation::current())
        : text(QString::fromUtf8(utf8)),
          source{where.file_name(), where.function_name(), int(where.line())}
    { }
    LogFormat(const QString &fmt, SourceLocation where = SourceLocation::current())
        : text(fmt), source{where.file_name(), where.function_name(), int(where.line())}
    { }
    QString text;
    LogSource source;
};

// Logging through the shared logger: sys::logError("app", "%@ failed: %ld", name, code).
template <class... Args>
void logMessage(
    LogFlag flag, Logger::Mode mode, const char *name, const LogFormat &fmt, const Args &...args)
{
    Logger &logger = Logger::shared();
    const QString logName = QString::fromUtf8(name);
    if (logger.isEnabled(flag, logName))
        logger.logFormat(
            flag, logName, fmt.source, mode, fmt.text, std::vector<FormatArg>{FormatArg(args)...});
}

template <class... Args> void logError(const char *name, const LogFormat &fmt, const Args &...args)
{
    logMessage(LogFlag::Error, Logger::Mode::Default, name, fmt, args...);
}
template <class... Args>
void logWarning(const char *name, const LogFormat &fmt, const Args &...args)
{
    logMessage(LogFlag::Warning, Logger::Mode::Default, name, fmt, args...);
}
template <class... Args> void logInfo(const char *name, const LogFormat &fmt, const Args &...args)
{
    logMessage(LogFlag::Info, Logger::Mode::Default, name, fmt, args...);
}
template <class... Args> void logDebug(const char *name, const LogFormat &fmt, const Args &...args)
{
    logMessage(LogFlag::Debug, Logger::Mode::Default, name, fmt, args...);
}
template <class... Args>
void logVerbose(const char *name, const LogFormat &fmt, const Args &...args)
{
    logMessage(LogFlag::Verbose, Logger::Mode::Default, name, fmt, args...);
}

}  // namespace sys
