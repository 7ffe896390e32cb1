// The send timing of one message: when sending started, when the socket engine took it and
// when the answer (or failure) came; printed as one block to the system log.
#pragma once

#include "sys/LogSink.h"

#include <memory>

class IMMessage;

class IMMessageStatusSts {
public:
    // Made by its message, which owns it; `message` is that owner.
    explicit IMMessageStatusSts(const IMMessage *message) : _message(message) { }
    IMMessageStatusSts(const IMMessageStatusSts &) = delete;
    IMMessageStatusSts &operator=(const IMMessageStatusSts &) = delete;

    const IMMessage *message() const { return _message; }

    void markStartSend();
    void markStartSendServer();
    void markFinishSendWithResult(bool result);

    // Writes the timing block to the system log. The body's type stands where the content
    // would be: chat text never reaches the system log.
    void printMessageStatictis() const;
    // The block as printMessageStatictis writes it.
    QString statictisText() const;

    // Where printMessageStatictis writes: the shared system-log sink unless a test swaps it.
    static std::shared_ptr<sys::LogSink> systemLogSink();
    static void setSystemLogSinkForTesting(std::shared_ptr<sys::LogSink> sink);

    double msgStartSendTime = 0;
    double msgStartSendServerTime = 0;
    double msgFinishSendTime = 0;
    bool result = false;

private:
    const IMMessage *_message;
};
