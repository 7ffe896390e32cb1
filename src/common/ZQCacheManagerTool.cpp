/*
 * Resolves save paths for media and statistics logs, and measures or empties the media folders
 * together with the image loader's caches. The media path getters go through savePath, which
 * checks the name before it touches the disk. Clearing and the callback form of measuring read the
 * cache pointers on the calling thread, do the slow work on the global concurrent queue and hand
 * the outcome to cachetool::deliverOnMain. The other methods do their file work directly on the
 * caller's thread.
 */
#include "common/ZQCacheManagerTool.h"

#include "common/CacheToolSupport.h"
#include "common/ZQFileManagerTool.h"

#include "sys/ConcurrentQueue.h"
#include "sys/DiskCache.h"
#include "sys/ImageLoader.h"
#include "sys/Logger.h"
#include "sys/MemoryCache.h"

#include <QDir>
#include <QFileInfo>

namespace {

using cachetool::kBytesPerMegabyte;
using cachetool::kLog;

QString videoDir()
{
    // tmpDir() already ends with a separator, so the folder name is appended without one.
    return ZQFileManagerTool::tmpDir() + QStringLiteral("Videos");
}

QString audioDir()
{
    return ZQFileManagerTool::tmpDir() + QStringLiteral("Audios");
}

void ensureDirectory(const QString &path, const char *failure)
{
    const QFileInfo info(path);
    if (info.isDir())
        return;
    if (!QDir().mkpath(path))
        sys::logError(kLog, failure);
    sys::logInfo(kLog, "%@", path);
}

QString savePath(
    const QString &folder, const QString &fileName, const char *failure, const char *pathFormat)
{
    // The name is checked first, so a refused one returns a null string before any folder is made.
    const QString path = ZQFileManagerTool::getFile(fileName, folder);
    if (path.isNull())
        return path;
    ensureDirectory(folder, failure);
    sys::logInfo(kLog, pathFormat, path);
    return path;
}

double cacheSize(const sys::DiskCache *imageDisk)
{
    // folderSizeAtPath already answers in megabytes, so only the disk cache's byte count is
    // divided before the three are added. Without a loader the image part counts as 0.
    const double images = imageDisk ? double(imageDisk->totalSize()) / kBytesPerMegabyte : 0.0;
    return double(ZQFileManagerTool::folderSizeAtPath(videoDir()))
        + double(ZQFileManagerTool::folderSizeAtPath(audioDir())) + images;
}

}  // namespace

ZQCacheManagerTool::ZQCacheManagerTool(sys::ImageLoader *imageLoader)
    : _imageLoader(imageLoader ? imageLoader : &sys::ImageLoader::shared())
{ }

QString ZQCacheManagerTool::getVideoFileSavePath(const QString &fileName) const
{
    return savePath(videoDir(), fileName, "Create Video Directory Failed.", "Video Path:%@");
}

QString ZQCacheManagerTool::getAudioFileSavePath(const QString &fileName) const
{
    return savePath(audioDir(), fileName, "Create Audios Directory Failed.", "Audios Path:%@");
}

bool ZQCacheManagerTool::clearVideosFiles() const
{
    return cachetool::removeLogged(videoDir());
}

bool ZQCacheManagerTool::clearAudioFiles() const
{
    return cachetool::removeLogged(audioDir());
}

void ZQCacheManagerTool::clearCacheWithSuccess(
    QObject *context, std::function<void()> success) const
{
    // Taken on the calling thread: the loader is a main-thread object, its caches are not.
    sys::MemoryCache *memory = _imageLoader ? &_imageLoader->memoryCache() : nullptr;
    sys::DiskCache *disk = _imageLoader ? &_imageLoader->diskCache() : nullptr;
    const QPointer<QObject> guard(context);
    // A QPointer that reads null cannot tell a destroyed context from one that was never given, so
    // that difference is recorded here, while the context is still known.
    const bool hasContext = context != nullptr;
    // The task captures the two cache pointers and not this tool, so it does not depend on the
    // tool still existing when it runs.
    sys::ConcurrentQueue::global().async([memory, disk, guard, hasContext, success] {
        cachetool::removeLogged(videoDir());
        cachetool::removeLogged(audioDir());
        if (memory)
            memory->removeAll();
        if (disk) {
            disk->removeAll();
            sys::logInfo(kLog, "images清理完成");
        }
        if (success)
            cachetool::deliverOnMain(guard, hasContext, success);
    });
}

double ZQCacheManagerTool::getCacheFileSize() const
{
    return cacheSize(_imageLoader ? &_imageLoader->diskCache() : nullptr);
}

void ZQCacheManagerTool::getCacheFileSize(QObject *context, std::function<void(double)> done) const
{
    const sys::DiskCache *disk = _imageLoader ? &_imageLoader->diskCache() : nullptr;
    const QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    sys::ConcurrentQueue::global().async([disk, guard, hasContext, done] {
        const double size = cacheSize(disk);
        if (done)
            cachetool::deliverOnMain(guard, hasContext, [done, size] { done(size); });
    });
}

QString ZQCacheManagerTool::logStatisticsDirPath() const
{
    // Unlike tmpDir(), cachesDir() adds no separator at its end, so the slash is supplied here.
    const QString path = ZQFileManagerTool::cachesDir() + QStringLiteral("/LogStatisticsDir");
    ensureDirectory(path, "Create log statistics Directory Failed.");
    return path;
}

QString ZQCacheManagerTool::getLogStatisticsWithFileName(const QString &fileName) const
{
    // This test has to come before logStatisticsDirPath(), because that call makes the folder as a
    // side effect.
    if (fileName.isEmpty())
        return QString();
    const QString path = ZQFileManagerTool::getFile(fileName, logStatisticsDirPath());
    if (!path.isNull())
        sys::logInfo(kLog, "log statistics Path:%@", path);
    return path;
}
