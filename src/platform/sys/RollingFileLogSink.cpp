/*
 * Appends each log message as one line to a dated file and moves to a new file once size or age
 * calls for it. write() closes a file that has reached a limit; openFile() then resumes the newest
 * existing file or makes a new one, and making one prunes the oldest. After a restart a file's age
 * is known only from the time in its name, so nameFor() and parseTime() must stay exact mirrors.
 * Methods that change settings or use the file take _mutex; the private helpers run with it
 * already held, as QMutex is not recursive by default.
 */
#include "sys/RollingFileLogSink.h"

#include "sys/AppHome.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

namespace sys {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd--HH-mm-ss-zzz");
// Ten characters of date, two dashes and twelve of time. parseTime() cuts the stamp at these
// offsets, so this and kDateFormat change together.
constexpr qsizetype kDateLength = 24;  // "yyyy-MM-dd--HH-mm-ss-zzz"

}  // namespace

RollingFileLogSink::RollingFileLogSink(const QString &directory)
    : _directory(directory.isEmpty() ? defaultDirectory() : directory),
      _clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{ }

RollingFileLogSink::~RollingFileLogSink() = default;

QString RollingFileLogSink::defaultDirectory()
{
    return AppHome::caches() + QStringLiteral("/Logs");
}

void RollingFileLogSink::setMaximumFileSize(qint64 bytes)
{
    QMutexLocker lock(&_mutex);
    _maximumFileSize = std::max<qint64>(0, bytes);
}

void RollingFileLogSink::setRollingFrequency(qint64 seconds)
{
    QMutexLocker lock(&_mutex);
    _rollingSeconds = std::max<qint64>(0, seconds);
}

void RollingFileLogSink::setMaximumNumberOfFiles(int count)
{
    QMutexLocker lock(&_mutex);
    // A lower cap deletes nothing by itself; removeOldFiles() applies it when the next new file is
    // made.
    _maximumNumberOfFiles = std::max(0, count);
}

void RollingFileLogSink::setFilePrefix(const QString &prefix)
{
    QMutexLocker lock(&_mutex);
    // The prefix becomes part of a path: nothing in it may leave the folder.
    QString safe = prefix;
    safe.replace(u'/', u'_').replace(u'\\', u'_');
    if (safe.isEmpty() || safe == u"." || safe == u"..")
        safe = QStringLiteral("app");
    // Setting the same prefix again leaves the open file alone. A real change lets the next write
    // resume the newest file of the new prefix.
    if (safe != _prefix) {
        _prefix = safe;
        _file.close();
        _mayReuse = true;
    }
}

void RollingFileLogSink::setClock(std::function<qint64()> clock)
{
    QMutexLocker lock(&_mutex);
    if (clock)
        _clock = std::move(clock);
}

QString RollingFileLogSink::nameFor(qint64 timeMs) const
{
    // With prefix "app", time 0 gives "app_1970-01-01--00-00-00-000.log".
    return _prefix + u'_'
        + QDateTime::fromMSecsSinceEpoch(timeMs, QTimeZone::utc()).toString(kDateFormat)
        + QStringLiteral(".log");
}

bool RollingFileLogSink::parseTime(const QString &fileName, qint64 *timeMs) const
{
    const QString head = _prefix + u'_';
    // The exact length keeps out files of a longer prefix: "app" expects 4 + 24 + 4 = 32
    // characters, while a file of prefix "app_x" also starts with "app_" but has 34.
    if (!fileName.startsWith(head) || !fileName.endsWith(QStringLiteral(".log"))
        || fileName.size() != head.size() + kDateLength + 4)
        return false;
    // Date and time apart: read as local time, a UTC stamp could fall into a daylight-saving gap.
    const QString stamp = fileName.mid(head.size(), kDateLength);
    const QDate date = QDate::fromString(stamp.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(stamp.mid(12), QStringLiteral("HH-mm-ss-zzz"));
    if (!date.isValid() || !time.isValid() || stamp.mid(10, 2) != u"--")
        return false;
    *timeMs = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
    return true;
}

QStringList RollingFileLogSink::logFilesLocked() const
{
    QStringList out;
    // The pattern is only a coarse filter, and parseTime() decides. Stamps of fixed width make
    // name order time order, which openFile() and removeOldFiles() rely on.
    const QStringList names
        = QDir(_directory).entryList({_prefix + QStringLiteral("_*.log")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        qint64 t = 0;
        if (parseTime(name, &t))
            out << QDir(_directory).filePath(name);
    }
    return out;
}

QStringList RollingFileLogSink::logFiles() const
{
    QMutexLocker lock(&_mutex);
    return logFilesLocked();
}

QString RollingFileLogSink::currentFile() const
{
    QMutexLocker lock(&_mutex);
    return _file.isOpen() ? _file.fileName() : QString();
}

void RollingFileLogSink::roll()
{
    QMutexLocker lock(&_mutex);
    _file.close();
    // Without this, a roll before the first write would still resume the last run's file.
    _mayReuse = false;
}

bool RollingFileLogSink::openFile(qint64 now)
{
    QDir().mkpath(_directory);
    if (_mayReuse) {
        // A restarted app keeps writing to its last file while that one is within limits.
        _mayReuse = false;
        const QStringList existing = logFilesLocked();
        qint64 created = 0;
        if (!existing.isEmpty() && parseTime(QFileInfo(existing.last()).fileName(), &created)
            && (_rollingSeconds == 0 || now - created < _rollingSeconds * 1000)
            && (_maximumFileSize == 0 || QFileInfo(existing.last()).size() < _maximumFileSize)) {
            _file.setFileName(existing.last());
            if (_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
                _fileCreatedMs = created;
                // Keeps the next new name later than the resumed file's, even if the clock has
                // gone back since.
                _lastNameMs = std::max(_lastNameMs, created);
                return true;
            }
        }
    }
    // Two rolls within one millisecond must not share a name; later names stay later.
    qint64 stamp = std::max(now, _lastNameMs + 1);
    while (QFileInfo::exists(QDir(_directory).filePath(nameFor(stamp))))
        ++stamp;
    _file.setFileName(QDir(_directory).filePath(nameFor(stamp)));
    if (!_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Logs may carry personal data: only the owner reads them.
    _file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    _fileCreatedMs = stamp;
    _lastNameMs = stamp;
    removeOldFiles();
    return true;
}

void RollingFileLogSink::removeOldFiles()
{
    if (_maximumNumberOfFiles <= 0)
        return;
    QStringList files = logFilesLocked();
    const QString current = QFileInfo(_file.fileName()).absoluteFilePath();
    files.removeIf(
        [&current](const QString &f) { return QFileInfo(f).absoluteFilePath() == current; });
    // The current file counts as one of the kept files.
    const qsizetype excess = files.size() + 1 - _maximumNumberOfFiles;
    for (qsizetype i = 0; i < excess; ++i)
        QFile::remove(files.at(i));
}

void RollingFileLogSink::write(const LogMessage &message)
{
    QMutexLocker lock(&_mutex);
    const QByteArray line = formatLogLine(message).toUtf8() + '\n';
    const qint64 now = _clock();
    if (_file.isOpen()) {
        const bool tooOld = _rollingSeconds > 0 && now - _fileCreatedMs >= _rollingSeconds * 1000;
        // A line that exactly fills the limit still fits. An empty file takes a line of any
        // length, as rolling would not make room for it.
        const bool tooLarge = _maximumFileSize > 0 && _file.size() > 0
            && _file.size() + line.size() > _maximumFileSize;
        if (tooOld || tooLarge)
            _file.close();
    }
    // When no file can be opened the message is dropped, and the next write tries again.
    if (!_file.isOpen() && !openFile(now))
        return;
    _file.write(line);
    // Unwritten lines would be lost in a crash, the moment logs matter most.
    _file.flush();
}

void RollingFileLogSink::flush()
{
    QMutexLocker lock(&_mutex);
    if (_file.isOpen())
        _file.flush();
}

}  // namespace sys
