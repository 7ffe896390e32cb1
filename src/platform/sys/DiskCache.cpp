/*
 * Stores each value in its own file and keeps no index in memory: sizes, counts and eviction order
 * are read from the folder whenever they are needed. A file's modification time serves as its last
 * use, set by a write and renewed by a read. Methods that touch the files or the limit hold one
 * mutex throughout, while the trimming step expects its caller to hold it already, since the mutex
 * is not recursive.
 */
#include "sys/DiskCache.h"

#include "sys/Crypto.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace sys {

namespace {

// Only the files this cache names (64 hex digits) are counted or removed, so a stray file
// in the folder is never touched.
bool isCacheFileName(const QString &name)
{
    if (name.size() != 64)
        return false;
    // Upper-case digits fail, so sha256Hex must give lower-case ones, or totals and trimming would
    // pass over the files.
    return std::all_of(name.begin(), name.end(),
        [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

QFileInfoList cacheFiles(const QString &folder)
{
    QFileInfoList out;
    const QFileInfoList all = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : all)
        if (isCacheFileName(info.fileName()))
            out << info;
    return out;
}

}  // namespace

DiskCache::DiskCache(QString folder) : _folder(std::move(folder))
{
    QDir().mkpath(_folder);
}

QString DiskCache::filePathForKey(const QString &key) const
{
    return _folder + u'/' + Crypto::sha256Hex(key);
}

std::optional<QByteArray> DiskCache::data(const QString &key) const
{
    std::lock_guard lock(_mutex);
    QFile file(filePathForKey(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // Owners may stamp a file opened for reading; the stamp orders eviction.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return bytes;
}

bool DiskCache::contains(const QString &key) const
{
    std::lock_guard lock(_mutex);
    return QFileInfo::exists(filePathForKey(key));
}

bool DiskCache::setData(const QString &key, const QByteArray &bytes)
{
    std::lock_guard lock(_mutex);
    QDir().mkpath(_folder);
    QSaveFile file(filePathForKey(key));
    // A short write counts as a failure; cancelling leaves any older file for the key in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // Trimming comes after the commit, so that the new file's size is part of the total.
    trimLocked(key);
    return true;
}

void DiskCache::remove(const QString &key)
{
    std::lock_guard lock(_mutex);
    QFile::remove(filePathForKey(key));
}

void DiskCache::removeAll()
{
    std::lock_guard lock(_mutex);
    for (const QFileInfo &info : cacheFiles(_folder))
        QFile::remove(info.absoluteFilePath());
}

void DiskCache::setByteLimit(qint64 limit)
{
    std::lock_guard lock(_mutex);
    _byteLimit = qMax<qint64>(0, limit);
    trimLocked(QString());
}

qint64 DiskCache::byteLimit() const
{
    std::lock_guard lock(_mutex);
    return _byteLimit;
}

qint64 DiskCache::totalSize() const
{
    std::lock_guard lock(_mutex);
    qint64 total = 0;
    for (const QFileInfo &info : cacheFiles(_folder))
        total += info.size();
    return total;
}

qint64 DiskCache::totalCount() const
{
    std::lock_guard lock(_mutex);
    return cacheFiles(_folder).size();
}

// With a limit of 100 and files of 40, 50 and 30 bytes, oldest first, the 40 goes and 80 remain.
// If the 40 is the kept file, the 50 goes instead. A kept file larger than the limit stays.
void DiskCache::trimLocked(const QString &keep)
{
    if (_byteLimit <= 0)
        return;
    QFileInfoList files = cacheFiles(_folder);
    qint64 total = 0;
    for (const QFileInfo &info : files)
        total += info.size();
    if (total <= _byteLimit)
        return;
    std::sort(files.begin(), files.end(),
        [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() < b.lastModified(); });
    // A null key gives an empty name, which matches no cache file, so none is spared.
    const QString kept = keep.isNull() ? QString() : Crypto::sha256Hex(keep);
    for (const QFileInfo &info : files) {
        if (total <= _byteLimit)
            break;
        if (info.fileName() == kept)
            continue;
        if (QFile::remove(info.absoluteFilePath()))
            total -= info.size();
    }
}

}  // namespace sys
