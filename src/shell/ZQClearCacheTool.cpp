/*
 * Measures and empties the app's caches: the temporary folder, the log files no longer written to,
 * the image loader's store and the URL cache. appCaches() collects these into one AppCaches value,
 * which the size and clearing methods take as an argument. Both get their logs from
 * closedLogFiles, so the size shown covers the same log files that clearing tries to delete. An
 * empty temporary path or a null cache is skipped.
 */
#include "shell/ZQClearCacheTool.h"

#include "api/CustomURLCache.h"
#include "common/ZQFileManagerTool.h"
#include "sys/Format.h"
#include "sys/ImageLoader.h"
#include "sys/Logger.h"
#include "sys/RollingFileLogSink.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace {

constexpr double kClearCacheToolBytesPerMegabyte = 1048576.0;

QString clearCacheToolCanonical(const QString &path)
{
    // canonicalFilePath resolves links but is empty for a file that doesn't exist; the absolute
    // path then stands in, so different missing files don't all compare equal.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

}  // namespace

float ZQClearCacheTool::getCacheSizeWithFilePath(const QString &path)
{
    return ZQFileManagerTool::folderSizeAtPath(path);
}

qint64 ZQClearCacheTool::fileSizeAtPath(const QString &path)
{
    return ZQFileManagerTool::fileSizeAtPath(path);
}

bool ZQClearCacheTool::clearCacheWithFilePath(const QString &path)
{
    for (const QString &entry : ZQFileManagerTool::filePathsWithDirPath(path)) {
        // Stops at the first entry that can't be deleted and leaves the rest; a folder without
        // entries counts as success.
        if (!ZQFileManagerTool::deleteFile(QFileInfo(entry).fileName(), entry))
            return false;
    }
    return true;
}

ZQClearCacheTool::AppCaches ZQClearCacheTool::appCaches()
{
    AppCaches caches;
    caches.tmpFolder = ZQFileManagerTool::tmpDir();
    caches.logsFolder = ZQFileManagerTool::cachesDir() + QStringLiteral("/Logs");
    caches.imageLoader = &sys::ImageLoader::shared();
    caches.urlCache = CustomURLCache::sharedURLCache();
    for (const std::shared_ptr<sys::LogSink> &sink : sys::Logger::shared().sinks()) {
        // Only rolling file sinks have a current file to spare; other sinks are passed over.
        if (auto file = std::dynamic_pointer_cast<sys::RollingFileLogSink>(sink)) {
            const QString current = file->currentFile();
            if (!current.isEmpty())
                caches.openLogFiles << current;
        }
    }
    return caches;
}

QStringList ZQClearCacheTool::closedLogFiles(const AppCaches &caches)
{
    // Both sides are compared in canonical form, so an open log is recognized even when the sink
    // and the folder listing spell its path differently.
    QSet<QString> open;
    for (const QString &file : caches.openLogFiles)
        open.insert(clearCacheToolCanonical(file));
    QStringList closed;
    for (const QString &entry : ZQFileManagerTool::filePathsWithDirPath(caches.logsFolder)) {
        const QFileInfo info(entry);
        // Only the sinks' plain files: a folder or link there is nobody's log.
        if (info.isFile() && !info.isSymLink() && !open.contains(clearCacheToolCanonical(entry)))
            closed << entry;
    }
    return closed;
}

qint64 ZQClearCacheTool::appCacheBytes(const AppCaches &caches)
{
    qint64 bytes = 0;
    // The folder size comes in megabytes as a float and is turned back into whole bytes to be
    // added to the others: 2.5 becomes 2621440.
    if (!caches.tmpFolder.isEmpty())
        bytes += std::llround(
            double(getCacheSizeWithFilePath(caches.tmpFolder)) * kClearCacheToolBytesPerMegabyte);
    for (const QString &file : closedLogFiles(caches))
        bytes += fileSizeAtPath(file);
    if (caches.imageLoader)
        bytes += caches.imageLoader->diskSize();
    if (caches.urlCache)
        bytes += caches.urlCache->currentDiskUsage();
    return bytes;
}

QString ZQClearCacheTool::appCacheSizeText(const AppCaches &caches)
{
    // 1572864 bytes give "1.50M".
    const double megabytes = double(appCacheBytes(caches)) / kClearCacheToolBytesPerMegabyte;
    return sys::format(QStringLiteral("%.2fM"), megabytes);
}

void ZQClearCacheTool::clearAppCaches(
    const AppCaches &caches, QObject *context, std::function<void()> done)
{
    // The result is dropped on purpose: a temporary file that can't be deleted must not keep the
    // other caches from being cleared.
    if (!caches.tmpFolder.isEmpty())
        (void)clearCacheWithFilePath(caches.tmpFolder);
    for (const QString &file : closedLogFiles(caches)) {
        // A failed deletion ends only the log loop; the URL and image caches are still cleared.
        if (!ZQFileManagerTool::deleteFile(QFileInfo(file).fileName(), file))
            break;
    }
    if (caches.urlCache)
        caches.urlCache->removeAllCachedResponses();
    // Without an image loader, done runs right here, before the method returns; otherwise it is
    // handed to clearDisk along with the context.
    if (!caches.imageLoader) {
        if (done)
            done();
        return;
    }
    caches.imageLoader->clearMemory();
    caches.imageLoader->clearDisk(context, std::move(done));
}
