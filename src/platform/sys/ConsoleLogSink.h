// Log sink that writes lines to the console (standard error unless given another stream).
#pragma once

#include "sys/LogSink.h"

#include <atomic>
#include <cstdio>
#include <memory>

namespace sys {

class ConsoleLogSink final : public LogSink {
public:
    explicit ConsoleLogSink(std::FILE *stream = stderr);

    // The standard-error sink the app's parts share (one of them switches its colours on).
    static std::shared_ptr<ConsoleLogSink> shared();

    // Colours by severity; written only when the stream is a terminal, so captured output and
    // files stay plain.
    void setColorsEnabled(bool enabled) { _colors = enabled; }
    bool colorsEnabled() const { return _colors; }

    void write(const LogMessage &message) override;
    void flush() override;

private:
    std::FILE *_stream;
    std::atomic<bool> _colors{false};
    bool _isTerminal = false;
};

}  // namespace sys
