/*
 * Drives the asynchronous logger from the caller's side and checks which messages pass the levels,
 * when a call waits for its writes, and what text each sink finally gets. Two test sinks stand at
 * the far end of the queue: one records what arrives, the other blocks the writing thread so that
 * a queued call can be told from a waiting one. Messages below Error are normally only queued, so
 * the tests flush before they look at a sink. The masker and the shared logger outlive a single
 * test, so changes made to them are undone.
 */
#include "sys/Logger.h"
#include "sys/ConsoleLogSink.h"
#include "sys/LogMasker.h"
#include "sys/RollingFileLogSink.h"
#include "sys/SystemLogSink.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <syslog.h>

namespace {

// Keeps every message it receives.
class RecordingSink : public sys::LogSink {
public:
    void write(const sys::LogMessage &message) override
    {
        // The logger's thread writes here while the test's thread may be reading, so both sides
        // take the lock.
        std::lock_guard lock(_mutex);
        _messages.push_back(message);
    }
    void flush() override { ++_flushes; }

    std::vector<sys::LogMessage> messages() const
    {
        // Returns a copy made under the lock, so the caller can walk it while more messages
        // arrive.
        std::lock_guard lock(_mutex);
        return _messages;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : messages())
            out << m.text;
        return out;
    }
    int flushes() const { return _flushes; }

private:
    mutable std::mutex _mutex;
    std::vector<sys::LogMessage> _messages;
    // Atomic because flushes() reads it without taking the mutex.
    std::atomic<int> _flushes{0};
};

// Holds the logger thread inside write() until opened, or gives up after a few seconds, and
// remembers which of the two let it go.
class GateSink : public sys::LogSink {
public:
    void write(const sys::LogMessage &) override
    {
        std::unique_lock lock(_mutex);
        // Set before the wait, so that waitEntered() can report a write that is still held here.
        // Both conditions share one condition variable, hence notify_all().
        _entered = true;
        _changed.notify_all();
        // Waiting releases the mutex, which is what lets open() and waitEntered() get in
        // meanwhile. The result is the predicate's last value: false means five seconds passed
        // with the gate still shut.
        const bool opened
            = _changed.wait_for(lock, std::chrono::seconds(5), [this] { return _open; });
        // Sticky: one write that timed out marks the sink for good, even if later ones find the
        // gate open.
        _timedOut = _timedOut || !opened;
        ++_writes;
    }
    void open()
    {
        std::lock_guard lock(_mutex);
        // Nothing shuts the gate again, so writes after this one pass without waiting.
        _open = true;
        _changed.notify_all();
    }
    bool waitEntered()
    {
        std::unique_lock lock(_mutex);
        // False after five seconds without a write, so a logger that never reaches the sink fails
        // the test and does not hang it.
        return _changed.wait_for(lock, std::chrono::seconds(5), [this] { return _entered; });
    }
    bool timedOut() const
    {
        std::lock_guard lock(_mutex);
        return _timedOut;
    }
    int writes() const
    {
        std::lock_guard lock(_mutex);
        return _writes;
    }

private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _open = false;
    bool _entered = false;
    bool _timedOut = false;
    int _writes = 0;
};

// Object whose description counts how often it was asked for, to see when formatting ran.
class Counted final : public sys::Object {
public:
    QString className() const override { return QStringLiteral("Counted"); }
    QString description() const override
    {
        ++calls;
        return QStringLiteral("counted");
    }
    // Mutable because description() is const.
    mutable int calls = 0;
};

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { _logger.addSink(_sink); }
    void TearDown() override
    {
        // The masker's secrets and keys are static state shared by all loggers; left in place they
        // would change the text seen by later tests.
        sys::LogMasker::removeAllSecrets();
        sys::LogMasker::setKeys(sys::LogMasker::defaultKeys());
    }

    sys::Logger _logger;
    std::shared_ptr<RecordingSink> _sink = std::make_shared<RecordingSink>();
};

}  // namespace

TEST_F(LoggerTest, LevelsAdmitTheirFlagsAndTheMoreSevere)
{
    using sys::LogFlag;
    using sys::LogLevel;
    // Ordered from the most severe. Each case expects a prefix of this list: Info admits 3, so
    // Error, Warning and Info arrive, and Debug and Verbose do not.
    const LogFlag flags[]
        = {LogFlag::Error, LogFlag::Warning, LogFlag::Info, LogFlag::Debug, LogFlag::Verbose};
    const struct {
        LogLevel level;
        int admitted;  // how many of `flags`, from the most severe
    } cases[] = {{LogLevel::Off, 0}, {LogLevel::Error, 1}, {LogLevel::Warning, 2},
        {LogLevel::Info, 3}, {LogLevel::Debug, 4}, {LogLevel::Verbose, 5}, {LogLevel::All, 5}};
    for (const auto &c : cases) {
        // A new logger and sink for each case, so no text from the level before is counted.
        auto sink = std::make_shared<RecordingSink>();
        sys::Logger logger;
        logger.addSink(sink);
        logger.setLevel(QStringLiteral("im"), c.level);
        for (LogFlag f : flags)
            logger.log(f, QStringLiteral("im"), sys::logFlagName(f));
        logger.flush();
        QStringList expected;
        for (int i = 0; i < c.admitted; ++i)
            expected << sys::logFlagName(flags[i]);
        EXPECT_EQ(sink->texts(), expected) << "level " << unsigned(c.level);
    }
}

TEST_F(LoggerTest, NamedLoggersKeepTheirOwnLevelsAndSinksFilterToo)
{
    _logger.setLevel(QStringLiteral("im"), sys::LogLevel::Verbose);
    _logger.setLevel(QStringLiteral("pay"), sys::LogLevel::Error);
    EXPECT_EQ(_logger.level(QStringLiteral("app")), sys::LogLevel::Warning);  // the default

    auto errorsOnly = std::make_shared<RecordingSink>();
    // A message has to pass its logger's level first and then the sink's. "app warning" passes the
    // default Warning level and reaches the recording sink, but stops at this one.
    _logger.addSink(errorsOnly, sys::LogLevel::Error);
    _logger.log(sys::LogFlag::Verbose, QStringLiteral("im"), QStringLiteral("im verbose"));
    _logger.log(sys::LogFlag::Warning, QStringLiteral("pay"), QStringLiteral("pay warning"));
    _logger.log(sys::LogFlag::Warning, QStringLiteral("app"), QStringLiteral("app warning"));
    _logger.log(sys::LogFlag::Info, QStringLiteral("app"), QStringLiteral("app info"));
    _logger.log(sys::LogFlag::Error, QStringLiteral("pay"), QStringLiteral("pay error"));
    _logger.flush();
    // "pay warning" falls to the Error level of "pay", and "app info" to the default level of
    // "app".
    EXPECT_EQ(_sink->texts(),
        QStringList({QStringLiteral("im verbose"), QStringLiteral("app warning"),
            QStringLiteral("pay error")}));
    EXPECT_EQ(errorsOnly->texts(), QStringList({QStringLiteral("pay error")}));

    _logger.removeSink(errorsOnly);
    _logger.log(sys::LogFlag::Error, QStringLiteral("pay"), QStringLiteral("after removal"));
    _logger.flush();
    // Still the one message from before the removal.
    EXPECT_EQ(errorsOnly->texts().size(), 1);
}

TEST_F(LoggerTest, FormatsOnlyWhatTheLevelAdmits)
{
    const Counted counted;
    // Holds a pointer to the counting object, whose description is asked for only when %@ is
    // really formatted.
    const std::vector<sys::FormatArg> args{&counted, 7};
    _logger.logFormat(sys::LogFlag::Debug, QStringLiteral("app"), {}, sys::Logger::Mode::Default,
        QStringLiteral("%@ #%d"), args);
    // Debug is below the default level of "app", so the arguments were never turned into text.
    EXPECT_EQ(counted.calls, 0);
    _logger.setLevel(QStringLiteral("app"), sys::LogLevel::Debug);
    _logger.logFormat(sys::LogFlag::Debug, QStringLiteral("app"), {}, sys::Logger::Mode::Default,
        QStringLiteral("%@ #%d"), args);
    _logger.flush();
    EXPECT_EQ(counted.calls, 1);
    EXPECT_EQ(_sink->texts(), QStringList({QStringLiteral("counted #7")}));
}

TEST_F(LoggerTest, ErrorsAreWrittenBeforeTheCallReturnsAndAfterEverythingQueued)
{
    // These fifty warnings are only queued; the error behind them must wait until they and itself
    // are written, which makes 51.
    for (int i = 0; i < 50; ++i)
        _logger.log(sys::LogFlag::Warning, QStringLiteral("app"), QString::number(i));
    _logger.log(sys::LogFlag::Error, QStringLiteral("app"), QStringLiteral("boom"));
    // No flush: the error's call itself waited for the writes.
    const QStringList texts = _sink->texts();
    // An assertion that ends the test, since first() and last() need a list that is not empty.
    ASSERT_EQ(texts.size(), 51);
    EXPECT_EQ(texts.first(), QStringLiteral("0"));
    EXPECT_EQ(texts.last(), QStringLiteral("boom"));
}

TEST_F(LoggerTest, AsynchronousWritesNeverWaitForTheSinks)
{
    auto gate = std::make_shared<GateSink>();
    _logger.addSink(gate);
    _logger.log(sys::LogFlag::Warning, QStringLiteral("app"), QStringLiteral("first"));
    // Without this wait the calls below might run before the logger's thread is blocked, and their
    // quick return would prove nothing.
    ASSERT_TRUE(gate->waitEntered());
    // The logger thread is stuck in the sink; more queued writes and even an error the caller
    // asked to queue must return at once.
    _logger.log(sys::LogFlag::Warning, QStringLiteral("app"), QStringLiteral("second"));
    // Async overrides the waiting that an error does by default. A waiting call would never reach
    // open() below and would be let go only by the gate's time limit.
    _logger.log(sys::LogFlag::Error, QStringLiteral("app"), QStringLiteral("third"), {},
        sys::Logger::Mode::Async);
    gate->open();
    _logger.flush();
    // Had one of the calls above waited, the gate would have run into its five seconds.
    EXPECT_FALSE(gate->timedOut());
    EXPECT_EQ(gate->writes(), 3);
    EXPECT_EQ(_sink->texts().size(), 3);
    // At least one, because the test fixes only that flush() is passed on to the sinks, not how
    // often.
    EXPECT_GE(_sink->flushes(), 1);
}

TEST_F(LoggerTest, SynchronousWarningsWhenAsked)
{
    auto gate = std::make_shared<GateSink>();
    _logger.addSink(gate);
    // The flags are bits, joined here into one mask of the levels whose calls wait.
    _logger.setSynchronousFlags(unsigned(sys::LogFlag::Error) | unsigned(sys::LogFlag::Warning));
    // The log call below blocks this thread until the gate opens, so a second thread has to open
    // it. It first waits for the write to begin, which proves that the write was really held.
    std::thread opener([&gate] {
        if (gate->waitEntered())
            gate->open();
    });
    _logger.log(sys::LogFlag::Warning, QStringLiteral("app"), QStringLiteral("w"));
    EXPECT_EQ(gate->writes(), 1);  // written before the call returned
    // A std::thread still joinable when destroyed ends the program. The join also keeps the
    // captured gate alive for as long as the thread uses it.
    opener.join();
    EXPECT_FALSE(gate->timedOut());
}

TEST_F(LoggerTest, MessagesCarryNameLevelTimeAndPlace)
{
    _logger.log(sys::LogFlag::Warning, QStringLiteral("im"), QStringLiteral("x"),
        sys::LogSource{"/src/im/ZQIMService.cpp", "start", 120});
    _logger.flush();
    ASSERT_EQ(_sink->messages().size(), 1u);
    const sys::LogMessage m = _sink->messages().front();
    EXPECT_EQ(m.logger, QStringLiteral("im"));
    EXPECT_EQ(m.flag, sys::LogFlag::Warning);
    EXPECT_EQ(m.function, QStringLiteral("start"));
    EXPECT_LE(qAbs(m.timeMs - QDateTime::currentMSecsSinceEpoch()), 5000);
    // The line keeps only the last part of the source path: /src/im/ZQIMService.cpp at 120 becomes
    // ZQIMService.cpp:120.
    const QString line = sys::formatLogLine(m);
    EXPECT_TRUE(line.endsWith(QStringLiteral(" WARN [im] ZQIMService.cpp:120 x")))
        << line.toStdString();
    // The time stamp fills the first 23 characters: ten for the date, a space, and twelve for the
    // time with milliseconds.
    EXPECT_TRUE(
        QDateTime::fromString(line.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).isValid());
}

TEST_F(LoggerTest, ConvenienceFunctionsFormatAndKnowTheirCallSite)
{
    // The convenience functions write to the process-wide logger, so the test adds a sink of its
    // own and takes it off again below.
    sys::Logger &shared = sys::Logger::shared();
    auto sink = std::make_shared<RecordingSink>();
    shared.addSink(sink);
    const QString name = QStringLiteral("上传");
    // The call to logError must stay on the very next line, or the number compared below no longer
    // matches.
    const int line = __LINE__ + 1;
    sys::logError("app", "%@ failed: %ld", name, 42L);
    sys::logDebug("app", "not admitted %@", name);
    shared.flush();
    shared.removeSink(sink);
    // One message only: the debug call is below the level and leaves nothing.
    ASSERT_EQ(sink->messages().size(), 1u);
    const sys::LogMessage m = sink->messages().front();
    EXPECT_EQ(m.text, QStringLiteral("上传 failed: 42"));
    EXPECT_EQ(m.flag, sys::LogFlag::Error);
    EXPECT_TRUE(m.file.endsWith(QStringLiteral("LoggerTest.cpp"))) << m.file.toStdString();
    EXPECT_EQ(m.line, line);
    // gcc names the whole signature, clang the bare function: both name the test's body.
    EXPECT_TRUE(m.function.contains(QStringLiteral("TestBody"))) << m.function.toStdString();
}

TEST_F(LoggerTest, SecretsAndKeysAreMaskedInEverySink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto file = std::make_shared<sys::RollingFileLogSink>(dir.path());
    // An unnamed temporary file takes the console's place, so that what the sink prints can be
    // read back.
    std::FILE *consoleFile = std::tmpfile();
    ASSERT_NE(consoleFile, nullptr);
    auto console = std::make_shared<sys::ConsoleLogSink>(consoleFile);
    console->setColorsEnabled(true);  // not a terminal: stays plain
    QByteArrayList syslogLines;
    QList<int> priorities;
    // The function given here receives each priority and line in place of the system log.
    auto system = std::make_shared<sys::SystemLogSink>(
        [&syslogLines, &priorities](int priority, const QByteArray &line) {
            priorities << priority;
            syslogLines << line;
        });
    _logger.addSink(file);
    _logger.addSink(console);
    _logger.addSink(system);

    sys::Logger::addSecret(QStringLiteral("tkn-9f8e7d"));
    // Shows both ways of masking in one text: "pa55" goes because it follows a known key, while
    // the header's value has no key and goes only because it was added as a secret.
    _logger.log(sys::LogFlag::Error, QStringLiteral("app"),
        sys::format(
            "login %@ with {\"password\":\"%@\"} and header %@", "张三", "pa55", "tkn-9f8e7d"));
    _logger.log(sys::LogFlag::Warning, QStringLiteral("app"),
        QStringLiteral("retry?auth_token=tkn-9f8e7d&pwd=pa55"));
    // The error waited for its own writes, but the warning after it was only queued.
    _logger.flush();

    QFile log(file->currentFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray fileText = log.readAll();
    std::rewind(consoleFile);
    QByteArray consoleText(4096, '\0');
    // Cuts the buffer to the number of bytes read, so no padding zeros remain in the compared
    // text.
    consoleText.resize(qsizetype(std::fread(consoleText.data(), 1, 4096, consoleFile)));
    std::fclose(consoleFile);
    const QByteArray syslogText = syslogLines.join('\n');
    const QByteArray sinkText = _sink->texts().join(u'\n').toUtf8();

    // The same checks run on all four outputs, so no sink may receive the text before it is
    // masked.
    for (const QByteArray &text : {fileText, consoleText, syslogText, sinkText}) {
        EXPECT_FALSE(text.contains("tkn-9f8e7d")) << text.toStdString();
        EXPECT_FALSE(text.contains("pa55")) << text.toStdString();
        EXPECT_TRUE(text.contains("login 张三 with {\"password\":\"******\"} and header ******"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("retry?auth_token=******&pwd=******")) << text.toStdString();
        // No escape character, hence no colour codes, though colours were switched on for the
        // console sink.
        EXPECT_FALSE(text.contains('\033'));
    }
    EXPECT_EQ(priorities, QList<int>({LOG_ERR, LOG_WARNING}));
    // The system log's line starts with the level, without the time stamp that formatLogLine()
    // puts first.
    EXPECT_TRUE(syslogText.startsWith("ERROR [app] login"));
}

TEST_F(LoggerTest, ConcurrentWritersLoseAndReorderNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto file = std::make_shared<sys::RollingFileLogSink>(dir.path());
    // All 2000 lines are counted in the current file below, so it must not roll over on the way.
    file->setMaximumFileSize(0);
    _logger.addSink(file);
    _logger.setDefaultLevel(sys::LogLevel::Verbose);
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                // True for i = 99, 199 and so on up to 499: five errors from each thread, mixing
                // calls that wait with calls that only queue.
                const auto flag = i % 100 == 99 ? sys::LogFlag::Error : sys::LogFlag::Info;
                _logger.logFormat(flag, QStringLiteral("app"), {}, sys::Logger::Mode::Default,
                    QStringLiteral("t%d #%d"), {t, i});
            }
        });
    }
    for (auto &th : threads)
        th.join();
    _logger.flush();

    // The number expected next from each thread. Threads may interleave freely; only the order
    // within one thread is checked.
    int next[kThreads] = {};
    for (const QString &text : _sink->texts()) {
        const QStringList parts = text.split(QStringLiteral(" #"));
        // "t2 #17" splits into "t2" and "17"; dropping the first letter leaves thread 2.
        const int t = parts.at(0).mid(1).toInt();
        ASSERT_EQ(parts.at(1).toInt(), next[t]) << "thread " << t;
        ++next[t];
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[t], kEach);
    QFile log(file->currentFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count('\n'), kThreads * kEach);
}

TEST_F(LoggerTest, SinksMayLogWithoutDeadlock)
{
    // A sink that reports its own trouble through the logger it serves.
    class Chatty : public sys::LogSink {
    public:
        explicit Chatty(sys::Logger &logger) : _logger(logger) { }
        void write(const sys::LogMessage &m) override
        {
            // Without this check the echo would cause another echo without end. The call is made
            // on the logger's own thread, where an error that waited for that thread would never
            // return.
            if (m.logger != u"sink")
                _logger.log(sys::LogFlag::Error, QStringLiteral("sink"), QStringLiteral("echo"));
        }

    private:
        sys::Logger &_logger;
    };
    _logger.addSink(std::make_shared<Chatty>(_logger));
    _logger.log(sys::LogFlag::Error, QStringLiteral("app"), QStringLiteral("first"));
    // The echo is queued while "first" is being written, so the flush makes sure that it has
    // arrived too.
    _logger.flush();
    EXPECT_EQ(_sink->texts(), QStringList({QStringLiteral("first"), QStringLiteral("echo")}));
}

TEST_F(LoggerTest, DestroyingTheLoggerWritesWhatIsQueued)
{
    auto sink = std::make_shared<RecordingSink>();
    {
        // The inner block destroys the logger with no flush before it; the sink is held outside
        // and can be read afterwards.
        sys::Logger logger;
        logger.addSink(sink);
        for (int i = 0; i < 100; ++i)
            logger.log(sys::LogFlag::Warning, QStringLiteral("app"), QString::number(i));
    }
    EXPECT_EQ(sink->texts().size(), 100);
}

TEST_F(LoggerTest, TheSharedSinkAddedTwiceIsOneSinkWithTheLatestLevel)
{
    sys::Logger logger;
    logger.addSink(sys::SystemLogSink::shared(), sys::LogLevel::Verbose);
    logger.addSink(sys::SystemLogSink::shared(), sys::LogLevel::Error);
    logger.addSink(sys::ConsoleLogSink::shared());
    // Three calls but two sinks: adding one that is already there only changes its level, and it
    // keeps its place at the front.
    ASSERT_EQ(logger.sinks().size(), 2u);
    EXPECT_EQ(logger.sinks().front(), sys::SystemLogSink::shared());
    auto probe = std::make_shared<RecordingSink>();
    logger.addSink(probe, sys::LogLevel::Verbose);
    // Had this added a second entry, the Warning below would still arrive through the Verbose one.
    logger.addSink(probe, sys::LogLevel::Error);
    logger.removeSink(sys::ConsoleLogSink::shared());  // keeps the test's output quiet
    logger.log(
        sys::LogFlag::Warning, QStringLiteral("app"), QStringLiteral("filtered by the sink"));
    logger.flush();
    EXPECT_TRUE(probe->texts().isEmpty());
    logger.removeAllSinks();
    EXPECT_TRUE(logger.sinks().empty());
}
