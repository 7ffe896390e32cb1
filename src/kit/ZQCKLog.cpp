/*
 * Stamps each line with level, logger name, time and thread, then hands it to the test sink if one
 * is set, else to the console.
 */
#include "kit/ZQCKLog.h"

#include "sys/ConsoleLogSink.h"

#include <QDateTime>
#include <QMutex>
#include <QThread>

namespace ZQCKLog {

namespace {

QMutex g_zqckLogMutex;
std::shared_ptr<sys::LogSink> g_zqckLogSink;

}  // namespace

void write(const QString &line)
{
    sys::LogMessage message;
    message.text = line;
    message.flag = sys::LogFlag::Info;
    message.logger = QStringLiteral("kit");
    message.timeMs = QDateTime::currentMSecsSinceEpoch();
    message.threadId = quint64(quintptr(QThread::currentThreadId()));
    // Held through the sink's write, so lines go out one at a time and a sink swap waits. A sink
    // must not log through here: the mutex is not recursive.
    QMutexLocker lock(&g_zqckLogMutex);
    std::shared_ptr<sys::LogSink> sink = g_zqckLogSink;
    if (!sink)
        sink = sys::ConsoleLogSink::shared();
    sink->write(message);
}

void setSinkForTesting(std::shared_ptr<sys::LogSink> sink)
{
    QMutexLocker lock(&g_zqckLogMutex);
    g_zqckLogSink = std::move(sink);
}

}  // namespace ZQCKLog
