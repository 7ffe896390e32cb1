// A destination of log messages, and the message record every destination receives.
#pragma once

#include <QString>

namespace sys {

// One bit per severity, as the leveled logger of the platform numbers them.
enum class LogFlag : unsigned {
    Error = 1,
    Warning = 2,
    Info = 4,
    Debug = 8,
    Verbose = 16,
};

// A set of admitted flags; each level admits itself and every more severe flag.
enum class LogLevel : unsigned {
    Off = 0,
    Error = 1,
    Warning = 1 | 2,
    Info = 1 | 2 | 4,
    Debug = 1 | 2 | 4 | 8,
    Verbose = 1 | 2 | 4 | 8 | 16,
    All = 0xFFFFFFFFu,
};

inline bool admits(LogLevel level, LogFlag flag)
{
    return (unsigned(level) & unsigned(flag)) != 0;
}

// Where a message was logged; empty when the caller did not say.
struct LogSource {
    const char *file = nullptr;
    const char *function = nullptr;
    int line = 0;
};

// A message as it reaches the sinks: its text is formatted and its secrets are already masked.
struct LogMessage {
    QString text;
    LogFlag flag = LogFlag::Info;
    QString logger;  // the named logger ("app", "im", "pay")
    qint64 timeMs = 0;  // milliseconds since 1970
    QString file;  // as the compiler names it, often a full path
    QString function;
    int line = 0;
    quint64 threadId = 0;
};

// "ERROR", "WARN", "INFO", "DEBUG", "VERBOSE".
QString logFlagName(LogFlag flag);

// The line the standard sinks write, without a line break:
// "2024-03-05 14:22:07.123 WARN [im] ZQIMService.cpp:120 text" (local time).
QString formatLogLine(const LogMessage &message);

// Sinks are called on the logger's own thread only, one message at a time, so a sink needs no
// locking for its writes; settings changed from other threads must lock.
class LogSink {
public:
    virtual ~LogSink();
    virtual void write(const LogMessage &message) = 0;
    // Pushes buffered output to its destination; the logger calls it when asked to flush.
    virtual void flush() { }
};

}  // namespace sys
