#include "kit/NUVO_Kit_iOS.h"

#include "kit/ZQCKLog.h"

#include "sys/ConcurrentQueue.h"
#include "sys/DiskCache.h"
#include "sys/Dispatch.h"
#include "sys/ImageLoader.h"

void NUVO_Kit_iOS::clearCacheWithSuccess(std::function<void()> success)
{
    // Made here, on the caller's (main) thread, so the loader never belongs to a worker.
    sys::ImageLoader *loader = &sys::ImageLoader::shared();
    sys::ConcurrentQueue::global().async([loader, success = std::move(success)] {
        loader->clearMemory();
        loader->diskCache().removeAll();
        // Told only now: a caller that reads the disk after the callback finds it empty.
        sys::dispatchMain(nullptr, [success] {
            ZQCKLog::log("images清理完成");
            if (success)
                success();
        });
    });
}
