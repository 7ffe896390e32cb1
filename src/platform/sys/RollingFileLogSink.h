// Log sink that writes to dated files in a folder, starting a new file when the current one
// grows too large or too old, and deleting the oldest beyond a cap.
#pragma once

#include "sys/LogSink.h"

#include <QFile>
#include <QMutex>
#include <QStringList>

#include <functional>

namespace sys {

class RollingFileLogSink final : public LogSink {
public:
    static constexpr qint64 kDefaultMaximumFileSize = 1024 * 1024;
    static constexpr qint64 kDefaultRollingSeconds = 24 * 60 * 60;
    static constexpr int kDefaultMaximumNumberOfFiles = 5;

    // Files go into `directory` (made when missing), AppHome::caches() + "/Logs" by default.
    explicit RollingFileLogSink(const QString &directory = QString());
    ~RollingFileLogSink() override;

    static QString defaultDirectory();
    QString directory() const { return _directory; }

    // 0 turns the size or age limit off.
    void setMaximumFileSize(qint64 bytes);
    void setRollingFrequency(qint64 seconds);
    // Files kept, the current one included; 0 keeps all.
    void setMaximumNumberOfFiles(int count);
    // File names are "<prefix>_yyyy-MM-dd--HH-mm-ss-zzz.log" in UTC, so that names sort in
    // time order across time-zone and daylight-saving changes; the prefix is "app" by default.
    void setFilePrefix(const QString &prefix);
    // Milliseconds since 1970; tests move time without waiting.
    void setClock(std::function<qint64()> clock);

    // The log files of this sink's prefix, oldest first.
    QStringList logFiles() const;
    // The file being written; empty before the first message.
    QString currentFile() const;
    // Closes the current file; the next message starts a new one.
    void roll();

    void write(const LogMessage &message) override;
    void flush() override;

private:
    bool openFile(qint64 now);
    void removeOldFiles();
    QString nameFor(qint64 timeMs) const;
    bool parseTime(const QString &fileName, qint64 *timeMs) const;
    QStringList logFilesLocked() const;

    mutable QMutex _mutex;
    QString _directory;
    QString _prefix = QStringLiteral("app");
    qint64 _maximumFileSize = kDefaultMaximumFileSize;
    qint64 _rollingSeconds = kDefaultRollingSeconds;
    int _maximumNumberOfFiles = kDefaultMaximumNumberOfFiles;
    std::function<qint64()> _clock;
    QFile _file;
    qint64 _fileCreatedMs = 0;
    qint64 _lastNameMs = 0;
    bool _mayReuse = true;
};

}  // namespace sys
