// Thread-safe on-disk key-value store of bytes in one folder: one file a key, named by the
// key's SHA-256 (a key never becomes a path), with an optional size limit.
#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>
#include <optional>

namespace sys {

class DiskCache {
public:
    // `folder` is made when missing.
    explicit DiskCache(QString folder);
    DiskCache(const DiskCache &) = delete;
    DiskCache &operator=(const DiskCache &) = delete;

    const QString &path() const { return _folder; }
    // Where the bytes of `key` live (whether or not they are stored).
    QString filePathForKey(const QString &key) const;

    // Nothing when absent or unreadable; a hit counts as a use for eviction.
    std::optional<QByteArray> data(const QString &key) const;
    bool contains(const QString &key) const;
    // Written atomically: a reader sees the old bytes or the new, never a part.
    bool setData(const QString &key, const QByteArray &bytes);
    void remove(const QString &key);
    void removeAll();

    // Zero means no limit. Past the limit the least recently used files go first; the file
    // just written is kept.
    void setByteLimit(qint64 limit);
    qint64 byteLimit() const;
    qint64 totalSize() const;
    qint64 totalCount() const;

private:
    void trimLocked(const QString &keep);

    QString _folder;
    mutable std::mutex _mutex;
    qint64 _byteLimit = 0;
};

}  // namespace sys
