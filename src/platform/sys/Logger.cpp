/*
 * Filters and masks messages on the caller's thread, then hands them to the sinks from one worker
 * thread per logger. An entry that passes the named level enters the queue with a rising ticket;
 * the worker swaps out the whole queue, writes it and publishes the last ticket, which is what
 * synchronous callers and flushes wait for. Levels have a lock of their own, apart from the mutex
 * of the queue and the sinks. Code that needs both `mutex` and `writeMutex` must not wait for
 * `writeMutex` while it holds `mutex`.
 */
#include "sys/Logger.h"

#include "sys/LogMasker.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QReadWriteLock>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace sys {

LogSink::~LogSink() = default;

QString logFlagName(LogFlag flag)
{
    switch (flag) {
    case LogFlag::Error:
        return QStringLiteral("ERROR");
    case LogFlag::Warning:
        return QStringLiteral("WARN");
    case LogFlag::Info:
        return QStringLiteral("INFO");
    case LogFlag::Debug:
        return QStringLiteral("DEBUG");
    case LogFlag::Verbose:
        return QStringLiteral("VERBOSE");
    }
    return QStringLiteral("LOG");
}

// The line number appears only together with a file: "/a/b/Foo.cpp" and 12 give "Foo.cpp:12".
// Function and thread id are left out.
QString formatLogLine(const LogMessage &m)
{
    QString line = QDateTime::fromMSecsSinceEpoch(m.timeMs).toString(
                       QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        + u' ' + logFlagName(m.flag);
    if (!m.logger.isEmpty())
        line += QStringLiteral(" [") + m.logger + u']';
    if (!m.file.isEmpty())
        line += u' ' + QFileInfo(m.file).fileName() + u':' + QString::number(m.line);
    return line + u' ' + m.text;
}

namespace {

// A backlog this long means the sinks cannot keep up; further messages are counted and
// dropped rather than blocking the callers or growing without bound.
constexpr size_t kMaxPending = 100000;

struct SinkEntry {
    std::shared_ptr<LogSink> sink;
    LogLevel level;
};

// A flush travels through the queue as an entry of its own, so it reaches the sinks after the
// messages queued before it.
struct Entry {
    enum class Kind { Message, Flush } kind = Kind::Message;
    LogMessage message;
    quint64 ticket = 0;
};

quint64 currentThreadId()
{
    return quint64(std::hash<std::thread::id>()(std::this_thread::get_id()));
}

}  // namespace

struct Logger::Private {
    // Levels
    mutable QReadWriteLock levelLock;
    QHash<QString, LogLevel> levels;
    LogLevel defaultLevel = LogLevel::Warning;
    std::atomic<unsigned> synchronousFlags{unsigned(LogFlag::Error)};

    // Queue, sinks and the worker; `mutex` guards all but `writeMutex`, which the worker holds
    // while it calls sinks, so removing a sink can wait until no call to it is running.
    std::mutex mutex;
    std::mutex writeMutex;
    std::condition_variable wake;
    std::condition_variable written;
    std::deque<Entry> queue;
    std::vector<SinkEntry> sinks;
    // Tickets start at 1 because `enqueue` answers 0 for a dropped message.
    quint64 nextTicket = 1;
    quint64 doneTicket = 0;
    quint64 dropped = 0;
    bool stopping = false;
    std::thread worker;
    std::atomic<std::thread::id> workerId;

    bool onWorker() const { return std::this_thread::get_id() == workerId.load(); }

    // Under `mutex`.
    void startWorker()
    {
        if (worker.joinable())
            return;
        worker = std::thread([this] { run(); });
        // Stored while the caller still holds `mutex`, which run() takes first, so onWorker() is
        // already right when the first sink is called.
        workerId.store(worker.get_id());
    }

    quint64 enqueue(Entry entry)
    {
        std::lock_guard lock(mutex);
        // A flush gets in even when the queue is full, so its caller has a ticket to wait for. The
        // limit counts waiting entries, not the batch the worker has already taken out.
        if (entry.kind == Entry::Kind::Message && queue.size() >= kMaxPending) {
            ++dropped;
            return 0;
        }
        entry.ticket = nextTicket++;
        const quint64 ticket = entry.ticket;
        queue.push_back(std::move(entry));
        startWorker();
        wake.notify_one();
        return ticket;
    }

    void waitFor(quint64 ticket)
    {
        // The worker must not wait here: it alone advances `doneTicket`, so a sink that logs an
        // error would block itself forever.
        if (ticket == 0 || onWorker())
            return;
        std::unique_lock lock(mutex);
        written.wait(lock, [&] { return doneTicket >= ticket; });
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // Stopping ends the loop only once the queue is empty, so what was queued before the
            // destructor is still written.
            if (queue.empty() && stopping)
                return;
            std::deque<Entry> batch;
            batch.swap(queue);
            const quint64 droppedNow = dropped;
            dropped = 0;
            lock.unlock();
            {
                std::lock_guard writing(writeMutex);
                std::vector<SinkEntry> current;
                {
                    // Copied with `writeMutex` already held: a sink erased before this point is
                    // not in the copy, and a thread that erases one later waits on `writeMutex`
                    // until the batch is done.
                    std::lock_guard again(mutex);
                    current = sinks;
                }
                if (droppedNow)
                    writeAll(current, droppedMessage(droppedNow));
                for (const Entry &e : batch) {
                    if (e.kind == Entry::Kind::Flush) {
                        for (const SinkEntry &s : current)
                            s.sink->flush();
                    } else {
                        writeAll(current, e.message);
                    }
                }
            }
            lock.lock();
            // Tickets are given in queue order, so the last is the highest: a batch of 5, 6 and 7
            // publishes 7, and a caller waiting for 5 wakes only after 7 is written too. The batch
            // cannot be empty here, as the wait above ends only with entries or a stop.
            doneTicket = batch.back().ticket;
            written.notify_all();
        }
    }

    static void writeAll(const std::vector<SinkEntry> &current, const LogMessage &m)
    {
        for (const SinkEntry &s : current)
            if (admits(s.level, m.flag))
                s.sink->write(m);
    }

    // Goes straight to writeAll(), past the named levels; a sink that does not admit warnings will
    // not show it.
    static LogMessage droppedMessage(quint64 count)
    {
        LogMessage m;
        m.flag = LogFlag::Warning;
        m.logger = QStringLiteral("log");
        m.timeMs = QDateTime::currentMSecsSinceEpoch();
        m.text = QStringLiteral("%1 messages dropped: the sinks could not keep up").arg(count);
        return m;
    }
};

Logger::Logger() : _d(std::make_unique<Private>()) { }

Logger::~Logger()
{
    {
        // Set under `mutex` so the worker cannot miss the wake between testing its condition and
        // going to sleep.
        std::lock_guard lock(_d->mutex);
        _d->stopping = true;
        _d->wake.notify_one();
    }
    // Without a single queued entry the thread was never started, and there is nothing to join.
    if (_d->worker.joinable())
        _d->worker.join();
}

Logger &Logger::shared()
{
    // Never destroyed: code that runs during static destruction may still log. Queued messages
    // are written at exit.
    static Logger *instance = [] {
        auto *logger = new Logger;
        std::atexit([] { Logger::shared().flush(); });
        return logger;
    }();
    return *instance;
}

void Logger::addSink(const std::shared_ptr<LogSink> &sink, LogLevel level)
{
    if (!sink)
        return;
    std::lock_guard lock(_d->mutex);
    for (SinkEntry &s : _d->sinks) {
        // A sink is listed once; adding it again only changes its level, so no message is written
        // twice.
        if (s.sink == sink) {
            s.level = level;
            return;
        }
    }
    _d->sinks.push_back({sink, level});
}

void Logger::removeSink(const std::shared_ptr<LogSink> &sink)
{
    {
        std::lock_guard lock(_d->mutex);
        std::erase_if(_d->sinks, [&sink](const SinkEntry &s) { return s.sink == sink; });
    }
    // `mutex` is released by now, since the worker takes it while holding `writeMutex` and the
    // opposite order could deadlock. A sink calling from the worker skips the wait, because its
    // own thread holds `writeMutex`.
    if (!_d->onWorker()) {
        std::lock_guard writing(_d->writeMutex);
    }
}

void Logger::removeAllSinks()
{
    {
        std::lock_guard lock(_d->mutex);
        _d->sinks.clear();
    }
    if (!_d->onWorker()) {
        std::lock_guard writing(_d->writeMutex);
    }
}

std::vector<std::shared_ptr<LogSink>> Logger::sinks() const
{
    std::lock_guard lock(_d->mutex);
    std::vector<std::shared_ptr<LogSink>> out;
    for (const SinkEntry &s : _d->sinks)
        out.push_back(s.sink);
    return out;
}

void Logger::setLevel(const QString &name, LogLevel level)
{
    QWriteLocker lock(&_d->levelLock);
    _d->levels.insert(name, level);
}

LogLevel Logger::level(const QString &name) const
{
    QReadLocker lock(&_d->levelLock);
    return _d->levels.value(name, _d->defaultLevel);
}

void Logger::setDefaultLevel(LogLevel level)
{
    QWriteLocker lock(&_d->levelLock);
    _d->defaultLevel = level;
}

LogLevel Logger::defaultLevel() const
{
    QReadLocker lock(&_d->levelLock);
    return _d->defaultLevel;
}

void Logger::resetLevels()
{
    QWriteLocker lock(&_d->levelLock);
    _d->levels.clear();
    _d->defaultLevel = LogLevel::Warning;
}

// Level Warning is 1 | 2 = 3, so a Warning (2) passes, while Info (4) shares no bit with it and is
// refused.
bool Logger::isEnabled(LogFlag flag, const QString &name) const
{
    return admits(level(name), flag);
}

void Logger::setSynchronousFlags(unsigned flags)
{
    _d->synchronousFlags = flags;
}

void Logger::log(
    LogFlag flag, const QString &name, const QString &text, const LogSource &source, Mode mode)
{
    if (!isEnabled(flag, name))
        return;
    Entry entry;
    LogMessage &m = entry.message;
    m.text = LogMasker::mask(text);
    m.flag = flag;
    m.logger = name;
    m.timeMs = QDateTime::currentMSecsSinceEpoch();
    if (source.file)
        m.file = QString::fromUtf8(source.file);
    if (source.function)
        m.function = QString::fromUtf8(source.function);
    m.line = source.line;
    m.threadId = currentThreadId();
    // With the initial flags of 1, Mode::Default waits for an Error (1 & 1) but only queues a
    // Warning (1 & 2 = 0). Mode::Async never waits, not even for errors.
    const bool sync = mode == Mode::Sync
        || (mode == Mode::Default && (_d->synchronousFlags.load() & unsigned(flag)) != 0);
    const quint64 ticket = _d->enqueue(std::move(entry));
    if (sync)
        _d->waitFor(ticket);
}

void Logger::logFormat(LogFlag flag, const QString &name, const LogSource &source, Mode mode,
    const QString &fmt, const std::vector<FormatArg> &args)
{
    if (!isEnabled(flag, name))
        return;
    log(flag, name, formatArgs(fmt, args), source, mode);
}

// Called from a sink on the worker, this only queues the flush and returns at once.
void Logger::flush()
{
    Entry entry;
    entry.kind = Entry::Kind::Flush;
    _d->waitFor(_d->enqueue(std::move(entry)));
}

void Logger::addSecret(const QString &value)
{
    LogMasker::addSecret(value);
}

void Logger::removeSecret(const QString &value)
{
    LogMasker::removeSecret(value);
}

void Logger::setMaskedKeys(const QStringList &keys)
{
    LogMasker::setKeys(keys);
}

QStringList Logger::maskedKeys()
{
    return LogMasker::keys();
}

}  // namespace sys
