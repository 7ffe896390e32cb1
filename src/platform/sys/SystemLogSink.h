// Log sink that hands lines to the system log (syslog(3)) under the app's name.
#pragma once

#include "sys/LogSink.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace sys {

class SystemLogSink final : public LogSink {
public:
    // Receives what would go to syslog(3): its priority and the line.
    using Writer = std::function<void(int priority, const QByteArray &line)>;

    // Opens the system log once per process, named after the application (or `ident`).
    explicit SystemLogSink(const QString &ident = QString());
    // Sends lines to `writer` instead of the system log.
    explicit SystemLogSink(Writer writer);

    // The one sink the app's parts add; adding it twice to a logger keeps one.
    static std::shared_ptr<SystemLogSink> shared();

    // The syslog priority of a flag (LOG_ERR, LOG_WARNING, LOG_INFO, LOG_DEBUG).
    static int priorityOf(LogFlag flag);

    void write(const LogMessage &message) override;

private:
    Writer _writer;
};

}  // namespace sys
