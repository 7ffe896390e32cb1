/*
 * Runs a log sink against a temporary folder and checks when it starts a new file, which files it
 * keeps and what they are called. The fixture supplies a clock that moves only when a test changes
 * _now, so age limits are reached without waiting. The sink reads that clock through the fixture,
 * which lets a test shift time under a sink already in use, but also means the sink must not
 * outlive the fixture. Tests write messages, then compare the sink's own file list with what is on
 * disk.
 */
#include "sys/RollingFileLogSink.h"
#include "sys/AppHome.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kHourMs = 60 * 60 * 1000;

class RollingFileLogSinkTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no sink is made on an unusable
    // folder.
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }

    std::unique_ptr<sys::RollingFileLogSink> makeSink()
    {
        auto sink = std::make_unique<sys::RollingFileLogSink>(_dir.path());
        sink->setClock([this] { return _now; });
        return sink;
    }

    static sys::LogMessage message(const QString &text)
    {
        sys::LogMessage m;
        m.text = text;
        m.flag = sys::LogFlag::Warning;
        m.logger = QStringLiteral("app");
        return m;
    }

    // A file that cannot be opened reads as empty, so a check that some text is absent needs a
    // check beside it that other text is present.
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Removes the folder and its files when the fixture goes, so each test starts with an empty
    // one.
    QTemporaryDir _dir;
    // 2024-03-10 01:59:59.999 UTC: a minute before a daylight-saving change in many zones.
    qint64 _now = QDateTime(QDate(2024, 3, 10), QTime(1, 59, 59, 999), QTimeZone::utc())
                      .toMSecsSinceEpoch();
};

}  // namespace

TEST_F(RollingFileLogSinkTest, RollsBySizeAndKeepsOnlyTheNewestFiles)
{
    auto sink = makeSink();
    sink->setMaximumFileSize(300);
    sink->setMaximumNumberOfFiles(3);
    // The clock stands still: names made in the same millisecond must still differ.
    const int kLines = 40;
    for (int i = 0; i < kLines; ++i)
        sink->write(
            message(QStringLiteral("line %1 ").arg(i, 3, 10, QChar(u'0')) + QString(40, u'x')));
    // The sizes and contents below are read from disk, past the sink, so everything written must
    // have reached it.
    sink->flush();

    const QStringList files = sink->logFiles();
    ASSERT_EQ(files.size(), 3);
    // The list runs from oldest to newest, and the file being written is part of it.
    EXPECT_EQ(files.last(), sink->currentFile());
    QByteArray kept;
    for (const QString &f : files) {
        EXPECT_LE(QFileInfo(f).size(), 300) << f.toStdString();
        EXPECT_GT(QFileInfo(f).size(), 0) << f.toStdString();
        kept += contents(f);
    }
    // What is kept is the end of the log, in order and without gaps.
    const QList<QByteArray> lines = kept.trimmed().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains(QByteArray("line 039 ")));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // If 12 lines were kept, the first must be 40 - 12 = 28, padded to "028", and the last 39.
        // A gap or a swapped file would break the run.
        const QByteArray expected
            = "line " + QByteArray::number(kLines - lines.size() + int(i)).rightJustified(3, '0');
        EXPECT_TRUE(lines.at(i).contains(expected)) << lines.at(i).toStdString();
    }
    EXPECT_LT(lines.size(), kLines);
}

TEST_F(RollingFileLogSinkTest, RollsByAgeOnTheInjectedClock)
{
    auto sink = makeSink();
    // Given in seconds, while _now counts milliseconds: 86400 here equals 24 * kHourMs.
    sink->setRollingFrequency(24 * 60 * 60);
    // Zero does not mean that no file is kept: both files are still listed at the end.
    sink->setMaximumNumberOfFiles(0);
    sink->write(message(QStringLiteral("day one")));
    const QString first = sink->currentFile();
    // The name is the injected time in UTC. Only its start is compared, as names made in the same
    // millisecond must differ further on.
    EXPECT_TRUE(
        QFileInfo(first).fileName().startsWith(QStringLiteral("app_2024-03-10--01-59-59-999")))
        << first.toStdString();
    // 23 hours is still under the limit, so the file stays. The next hour brings its age to
    // exactly 24 hours, and reaching the limit is enough to roll.
    _now += 23 * kHourMs;
    sink->write(message(QStringLiteral("still day one")));
    EXPECT_EQ(sink->currentFile(), first);
    _now += kHourMs;
    sink->write(message(QStringLiteral("day two")));
    EXPECT_NE(sink->currentFile(), first);
    EXPECT_TRUE(QFileInfo(sink->currentFile())
                    .fileName()
                    .startsWith(QStringLiteral("app_2024-03-11--01-59-59-999")));
    EXPECT_EQ(sink->logFiles(), QStringList({first, sink->currentFile()}));
    EXPECT_TRUE(contents(first).contains("still day one"));
    EXPECT_FALSE(contents(first).contains("day two"));
}

TEST_F(RollingFileLogSinkTest, ARestartContinuesAYoungFileAndLeavesAnOldOne)
{
    // The end of each inner block destroys its sink, which stands in for the program ending; the
    // next sink finds only what is on disk.
    QString first;
    {
        auto sink = makeSink();
        sink->write(message(QStringLiteral("before restart")));
        first = sink->currentFile();
    }
    _now += kHourMs;
    {
        auto sink = makeSink();
        sink->write(message(QStringLiteral("after restart")));
        EXPECT_EQ(sink->currentFile(), first);
    }
    // One newline per message: both sinks wrote to the same file.
    EXPECT_EQ(contents(first).count('\n'), 2);
    // The first file is now 25 hours old. No frequency was set in this test, so it is the sink's
    // default that lets a one-hour-old file continue and this one not.
    _now += 24 * kHourMs;
    auto sink = makeSink();
    sink->write(message(QStringLiteral("next day")));
    EXPECT_NE(sink->currentFile(), first);
    EXPECT_EQ(sink->logFiles().size(), 2);
}

TEST_F(RollingFileLogSinkTest, ExplicitRollAndForeignFilesStayUntouched)
{
    QFile foreign(_dir.filePath(QStringLiteral("notes.log")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    // Shaped like a rolled file but with another prefix, and dated older than all the sink's own,
    // so it would be the first to go if pruning looked at the date alone.
    QFile otherPrefix(_dir.filePath(QStringLiteral("im_2020-01-01--00-00-00-000.log")));
    ASSERT_TRUE(otherPrefix.open(QIODevice::WriteOnly));
    otherPrefix.close();

    auto sink = makeSink();
    sink->setMaximumNumberOfFiles(2);
    for (int i = 0; i < 4; ++i) {
        sink->write(message(QString::number(i)));
        // Four messages, each followed by a roll, need more files than the limit of two, so
        // pruning really takes place.
        sink->roll();
    }
    EXPECT_EQ(sink->logFiles().size(), 2);
    EXPECT_TRUE(foreign.exists());
    EXPECT_TRUE(otherPrefix.exists());
    // A prefix cannot lead out of the folder.
    sink->setFilePrefix(QStringLiteral("../escape"));
    sink->write(message(QStringLiteral("x")));
    EXPECT_EQ(
        QFileInfo(sink->currentFile()).absolutePath(), QFileInfo(_dir.path()).absoluteFilePath());
}

TEST_F(RollingFileLogSinkTest, FilesAreTheOwnersAloneAndLiveUnderCachesByDefault)
{
    auto sink = makeSink();
    sink->write(message(QStringLiteral("private")));
    const QFileDevice::Permissions p = QFileInfo(sink->currentFile()).permissions();
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(sys::RollingFileLogSink::defaultDirectory(),
        sys::AppHome::caches() + QStringLiteral("/Logs"));
    // A sink built without a folder must land in the same place as the static default.
    EXPECT_EQ(
        sys::RollingFileLogSink().directory(), sys::AppHome::caches() + QStringLiteral("/Logs"));
}
