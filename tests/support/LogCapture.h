// A log sink that keeps the text of every message it is given, for tests of what gets logged.
#pragma once

#include "sys/LogSink.h"

#include <QStringList>

#include <mutex>

namespace testsupport {

class LogCapture : public sys::LogSink {
public:
    void write(const sys::LogMessage &message) override
    {
        std::lock_guard lock(_mutex);
        _lines << message.text;
    }
    QStringList lines() const
    {
        std::lock_guard lock(_mutex);
        return _lines;
    }

private:
    mutable std::mutex _mutex;
    QStringList _lines;
};

}  // namespace testsupport
