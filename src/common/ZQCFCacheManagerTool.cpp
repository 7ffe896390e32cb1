/*
 * Measures and clears the temporary folder through jobs on the global concurrent queue, handing
 * completions to deliverOnMain. The jobs capture values and not the tool itself, so the tool may
 * be destroyed before they run.
 */
#include "common/ZQCFCacheManagerTool.h"

#include "common/CacheToolSupport.h"
#include "common/ZQCFFileManagerTool.h"

#include "sys/ConcurrentQueue.h"

#include <QPointer>

namespace {

double tmpSize()
{
    return double(ZQCFFileManagerTool::folderSizeAtPath(ZQCFFileManagerTool::tmpDir()));
}

}  // namespace

void ZQCFCacheManagerTool::clearCacheWithSuccess(
    QObject *context, std::function<void()> success) const
{
    const QString tmp = ZQCFFileManagerTool::tmpDir();
    const QPointer<QObject> guard(context);
    // Recorded separately because a null QPointer looks the same whether no context was given or
    // the context has since been destroyed.
    const bool hasContext = context != nullptr;
    sys::ConcurrentQueue::global().async([tmp, guard, hasContext, success] {
        for (const QString &entry : ZQCFFileManagerTool::filePathsWithDirPath(tmp))
            cachetool::removeLogged(entry);
        if (success)
            cachetool::deliverOnMain(guard, hasContext, success);
    });
}

void ZQCFCacheManagerTool::clearCacheWithDir(
    const QString &dirName, QObject *context, std::function<void()> success) const
{
    // The name is resolved before queueing; a null result skips the removal, yet success is still
    // delivered.
    const QString entry = ZQCFFileManagerTool::getFile(dirName, ZQCFFileManagerTool::tmpDir());
    const QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    sys::ConcurrentQueue::global().async([entry, guard, hasContext, success] {
        if (!entry.isNull())
            cachetool::removeLogged(entry);
        if (success)
            cachetool::deliverOnMain(guard, hasContext, success);
    });
}

// Walks the folder on the calling thread; the overload with a callback does this on the queue.
double ZQCFCacheManagerTool::getCacheFileSize() const
{
    return tmpSize();
}

void ZQCFCacheManagerTool::getCacheFileSize(
    QObject *context, std::function<void(double)> done) const
{
    const QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    sys::ConcurrentQueue::global().async([guard, hasContext, done] {
        const double size = tmpSize();
        // The size is bound into a call without arguments, the same form the clearing jobs
        // deliver.
        if (done)
            cachetool::deliverOnMain(guard, hasContext, [done, size] { done(size); });
    });
}
