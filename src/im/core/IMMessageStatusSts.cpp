/*
 * Takes clock times at three points of one message's send and turns the gaps between them into a
 * text block of local, remote and total milliseconds. The mark methods only store the time, or the
 * result with it; the arithmetic waits until statictisText, where a point never marked counts as
 * time 0. printMessageStatictis wraps that text in a log line and hands it to the sink
 * systemLogSink picks. A sink override is shared by the whole process and guarded by one mutex,
 * while the times themselves have no lock.
 */
#include "im/core/IMMessageStatusSts.h"

#include "im/core/IMMessage.h"

#include "sys/Clock.h"
#include "sys/Format.h"
#include "sys/SystemLogSink.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

std::mutex g_sinkMutex;
std::shared_ptr<sys::LogSink> g_sink;

// Milliseconds between two times, cut towards zero. A time never marked is 0, and its distance
// to now does not fit an int: such a span is held at the int's limit, never converted out of
// range (undefined behaviour).
int millisBetween(double from, double to)
{
    // The clock counts in seconds, hence the 1000: from 10.0 to 10.25 gives 250.
    const double millis = std::trunc((to - from) * 1000);
    // std::clamp lets a NaN through, and converting that to int would be undefined.
    if (std::isnan(millis))
        return 0;
    return int(std::clamp(
        millis, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

}  // namespace

void IMMessageStatusSts::markStartSend()
{
    msgStartSendTime = sys::Clock::now();
}

void IMMessageStatusSts::markStartSendServer()
{
    msgStartSendServerTime = sys::Clock::now();
}

void IMMessageStatusSts::markFinishSendWithResult(bool r)
{
    msgFinishSendTime = sys::Clock::now();
    result = r;
}

QString IMMessageStatusSts::statictisText() const
{
    // Without a message the ids print as 0 and the body type stays "(null)".
    const qint64 sender = _message ? _message->sender : 0;
    const qint64 senderRole = _message ? _message->senderRole : 0;
    const qint64 receiver = _message ? _message->receiver : 0;
    const qint64 receiverRole = _message ? _message->receiverRole : 0;
    QString bodyType = QStringLiteral("(null)");
    if (_message && _message->messageBody)
        bodyType = _message->messageBody->className();
    QString text = QStringLiteral("\n---------------------消息发送统计-------------------------\n");
    text += sys::format("发送者 userNumber:%lld, role:%ld\n", sender, senderRole);
    text += sys::format("接受者 userNumber:%lld, role:%ld\n", receiver, receiverRole);
    text += sys::format("内容:\n %@\n", bodyType);
    text += QStringLiteral("~~~~~~~~~~~~~~~~~ 耗时如下: ~~~~~~~~~~~~~~~~~~~~~~~~\n");
    // Marks at 100.0, 100.25 and 100.75 print 250, 500 and 750. Each span is cut on its own, so
    // the total can be 1 ms more than the two parts together.
    text += sys::format(
        "消息发送本地消耗:%d ms\n", millisBetween(msgStartSendTime, msgStartSendServerTime));
    text += sys::format(
        "消息发送远程消耗:%d ms\n", millisBetween(msgStartSendServerTime, msgFinishSendTime));
    text += sys::format(
        "消息发送总消耗:%d ms\n", millisBetween(msgStartSendTime, msgFinishSendTime));
    text += sys::format("发送结果 :%@\n", result ? QStringLiteral("成功") : QStringLiteral("失败"));
    text += QStringLiteral("---------------------消息发送统计  end-------------------------\n");
    return text;
}

void IMMessageStatusSts::printMessageStatictis() const
{
    sys::LogMessage line;
    line.text = statictisText();
    line.flag = sys::LogFlag::Info;
    line.logger = QStringLiteral("im");
    line.timeMs = qint64(sys::Clock::now() * 1000);
    // The mutex is already released when write runs, and the returned pointer keeps the sink alive
    // until it ends, even if another is set meanwhile.
    systemLogSink()->write(line);
}

std::shared_ptr<sys::LogSink> IMMessageStatusSts::systemLogSink()
{
    std::lock_guard lock(g_sinkMutex);
    if (g_sink)
        return g_sink;
    // Setting a null override brings the shared sink back.
    return sys::SystemLogSink::shared();
}

void IMMessageStatusSts::setSystemLogSinkForTesting(std::shared_ptr<sys::LogSink> sink)
{
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}
