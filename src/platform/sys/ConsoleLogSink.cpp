/*
 * Formats each log message as one line and writes it to a C stream, coloured if both the switch
 * and the terminal allow it.
 */
#include "sys/ConsoleLogSink.h"

#include <unistd.h>

namespace sys {

namespace {

const char *colorOf(LogFlag flag)
{
    switch (flag) {
    case LogFlag::Error:
        return "\033[31m";
    case LogFlag::Warning:
        return "\033[33m";
    case LogFlag::Info:
        return "\033[32m";
    case LogFlag::Debug:
        return "\033[36m";
    case LogFlag::Verbose:
        return "\033[90m";
    }
    return "";
}

}  // namespace

ConsoleLogSink::ConsoleLogSink(std::FILE *stream) : _stream(stream)
{
    // Asked once, here, so write() makes no system call for it.
    _isTerminal = _stream && isatty(fileno(_stream));
}

std::shared_ptr<ConsoleLogSink> ConsoleLogSink::shared()
{
    static const auto sink = std::make_shared<ConsoleLogSink>();
    return sink;
}

void ConsoleLogSink::write(const LogMessage &message)
{
    if (!_stream)
        return;
    QByteArray line = formatLogLine(message).toUtf8();
    if (_colors && _isTerminal)
        line = colorOf(message.flag) + line + "\033[0m";
    // Added after the colour reset, so that no colour runs on into the next line.
    line += '\n';
    // One call for the whole line keeps lines from different threads whole.
    std::fwrite(line.constData(), 1, size_t(line.size()), _stream);
}

void ConsoleLogSink::flush()
{
    if (_stream)
        std::fflush(_stream);
}

}  // namespace sys
