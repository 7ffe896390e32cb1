#include "sys/SystemLogSink.h"

#include <QCoreApplication>

#include <mutex>

#include <syslog.h>

namespace sys {

namespace {

// openlog(3) keeps the pointer it is given, so the name must outlive every later call.
void openOnce(const QString &ident)
{
    static std::once_flag once;
    static auto *name = new QByteArray;
    std::call_once(once, [&ident] {
        QString chosen = ident;
        if (chosen.isEmpty())
            chosen = QCoreApplication::applicationName();
        if (chosen.isEmpty())
            chosen = QStringLiteral("Orbilo");
        *name = chosen.toUtf8();
        openlog(name->constData(), LOG_PID, LOG_USER);
    });
}

}  // namespace

SystemLogSink::SystemLogSink(const QString &ident)
{
    openOnce(ident);
    _writer = [](int priority, const QByteArray &line) {
        // The line is data, never a format.
        syslog(priority, "%s", line.constData());
    };
}

SystemLogSink::SystemLogSink(Writer writer) : _writer(std::move(writer)) { }

std::shared_ptr<SystemLogSink> SystemLogSink::shared()
{
    static const auto sink = std::make_shared<SystemLogSink>();
    return sink;
}

int SystemLogSink::priorityOf(LogFlag flag)
{
    switch (flag) {
    case LogFlag::Error:
        return LOG_ERR;
    case LogFlag::Warning:
        return LOG_WARNING;
    case LogFlag::Info:
        return LOG_INFO;
    case LogFlag::Debug:
    case LogFlag::Verbose:
        return LOG_DEBUG;
    }
    return LOG_INFO;
}

void SystemLogSink::write(const LogMessage &message)
{
    if (!_writer)
        return;
    // The system log stamps its own time; the line keeps level, logger, place and text.
    QString line = logFlagName(message.flag);
    if (!message.logger.isEmpty())
        line += QStringLiteral(" [") + message.logger + u']';
    line += u' ' + message.text;
    _writer(priorityOf(message.flag), line.toUtf8());
}

}  // namespace sys
