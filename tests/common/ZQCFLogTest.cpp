/*
 * Checks which severities reach the logger, in what form and when. A capturing sink is attached to
 * the shared logger for each test, the mask is set, messages are logged, and the collected lines
 * and flags are compared. Mask and logger are process-wide, so the fixture restores the default
 * mask and removes its sink afterwards. Lines below error severity must be flushed before they are
 * read.
 */
#include "common/ZQCFLog.h"

#include "sys/Logger.h"

#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects what the foundation logger writes.
class CaptureSink final : public sys::LogSink {
public:
    void write(const sys::LogMessage &message) override
    {
        // The shared logger also serves other modules, whose lines would upset the exact
        // comparisons.
        if (message.logger != QLatin1String(ZQCFLog::kLoggerName))
            return;
        // Text and flag are added under one lock, so both lists keep the same order and length,
        // and the getters can copy them while messages arrive.
        QMutexLocker lock(&_mutex);
        _lines.append(message.text);
        _flags.append(message.flag);
    }
    QStringList lines() const
    {
        QMutexLocker lock(&_mutex);
        return _lines;
    }
    QList<sys::LogFlag> flags() const
    {
        QMutexLocker lock(&_mutex);
        return _flags;
    }

private:
    mutable QMutex _mutex;
    QStringList _lines;
    QList<sys::LogFlag> _flags;
};

class ZQCFLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZQCFLog::setLogLevel(ZQCFLog::kDefaultMask);
        sys::Logger::shared().addSink(_sink);
    }
    void TearDown() override
    {
        sys::Logger::shared().removeSink(_sink);
        ZQCFLog::setLogLevel(ZQCFLog::kDefaultMask);
    }
    QStringList written()
    {
        // Flushing first delivers lines that are still queued; reading the sink directly could
        // miss them.
        sys::Logger::shared().flush();
        return _sink->lines();
    }
    // One call for each severity, numbered so that a line in the result shows which call wrote it.
    static void logAll()
    {
        ZQCFLog::debug("d%ld", 1);
        ZQCFLog::info("i%ld", 2);
        ZQCFLog::warn("w%ld", 3);
        ZQCFLog::error("e%ld", 4);
        ZQCFLog::errorAndAssert("a%ld", 5);
        ZQCFLog::fatal("f%ld", 6);
    }

    std::shared_ptr<CaptureSink> _sink = std::make_shared<CaptureSink>();
};

}  // namespace

TEST_F(ZQCFLogTest, StartingMaskWritesWarningsAndErrorsOnly)
{
    // 28 is 4 + 8 + 16: warnings, errors, and the bit shared by errorAndAssert and fatal. Debug is
    // 1 and info is 2, so both are left out.
    EXPECT_EQ(ZQCFLog::logLevel(), 28u);
    ZQCFLog::debug("hidden %@", "debug");
    ZQCFLog::info("hidden %@", "info");
    ZQCFLog::warn("disk %@ at %ld%%", "full", 93);
    EXPECT_EQ(written(), QStringList({"warn:disk full at 93%"}));
    EXPECT_EQ(_sink->flags(), QList<sys::LogFlag>({sys::LogFlag::Warning}));
}

TEST_F(ZQCFLogTest, ErrorsAreWrittenBeforeTheCallReturns)
{
    ZQCFLog::error("broken %@", "pipe");
    // Read straight from the sink without a flush, which is the point of this test.
    EXPECT_EQ(_sink->lines(), QStringList({"error:broken pipe"}));
    ZQCFLog::fatal("gone");
    EXPECT_EQ(_sink->lines(), QStringList({"error:broken pipe", "fatal:gone"}));
    // A fatal line has its own text prefix but carries the same flag as an error.
    EXPECT_EQ(_sink->flags(), QList<sys::LogFlag>({sys::LogFlag::Error, sys::LogFlag::Error}));
}

TEST_F(ZQCFLogTest, MaskTable)
{
    struct Case {
        quint32 mask;
        QStringList lines;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"debug:d1"}},
        {2, {"info:i2"}},
        {8, {"error:e4"}},
        {16, {"errorAndAssert:a5", "fatal:f6"}},
        {28, {"warn:w3", "error:e4", "errorAndAssert:a5", "fatal:f6"}},
        {12, {"warn:w3", "error:e4"}},
        {31, {"debug:d1", "info:i2", "warn:w3", "error:e4", "errorAndAssert:a5", "fatal:f6"}},
    };
    for (const Case &c : cases) {
        // A new sink for each mask, because the fixture's sink gathers the lines of every round.
        auto sink = std::make_shared<CaptureSink>();
        sys::Logger::shared().addSink(sink);
        ZQCFLog::setLogLevel(c.mask);
        logAll();
        // The flush has to come before the sink is removed, or queued lines would not reach it.
        sys::Logger::shared().flush();
        sys::Logger::shared().removeSink(sink);
        EXPECT_EQ(sink->lines(), c.lines) << "mask " << c.mask;
    }
}

TEST_F(ZQCFLogTest, LoggerLevelAdmitsEveryEnabledSeverity)
{
    // Bit 4 alone asks for Debug, so 28, which contains it, does too, although 8 and 16 need no
    // more than Error.
    const std::pair<quint32, sys::LogLevel> cases[] = {
        {0, sys::LogLevel::Off},
        {1, sys::LogLevel::Debug},
        {2, sys::LogLevel::Info},
        {4, sys::LogLevel::Debug},
        {8, sys::LogLevel::Error},
        {16, sys::LogLevel::Error},
        {28, sys::LogLevel::Debug},
    };
    for (const auto &[mask, level] : cases) {
        EXPECT_EQ(ZQCFLog::loggerLevelForMask(mask), level) << mask;
        ZQCFLog::setLogLevel(mask);
        EXPECT_EQ(sys::Logger::shared().level(ZQCFLog::kLoggerName), level) << mask;
    }
}

TEST_F(ZQCFLogTest, NullFormatWritesNothingAndSecretsStayMasked)
{
    // With every bit set, the mask cannot be why the null formats write nothing.
    ZQCFLog::setLogLevel(31);
    ZQCFLog::warn(QString());
    ZQCFLog::error(QString());
    EXPECT_TRUE(written().isEmpty());

    ZQCFLog::warn("login password=%@", "hunter2");
    const QStringList lines = written();
    // The line itself is still written; just the value is masked.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines.first().contains("hunter2"));
}
