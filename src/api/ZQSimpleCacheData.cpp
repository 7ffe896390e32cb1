/*
 * Puts a time check ahead of the refresh steps: saveCache stamps the data, and CheckCacheTimeTask
 * later weighs that stamp against the clock.
 */
#include "api/ZQSimpleCacheData.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/TaskQueue.h"
#include "api/ZQClock.h"

ZQSimpleCacheData::ZQSimpleCacheData(QObject *parent) : ZQSimpleData(parent) { }

void ZQSimpleCacheData::saveCache()
{
    // Stamped before the base class encodes the data, or the file would miss the new time.
    NSDictionaryJsonObject::setLongLongValue(sys::Value(mutableData()),
        ZQClock::currentTimeSeconds(), QString::fromLatin1(kLastModifyKey));
    ZQSimpleData::saveCache();
}

void ZQSimpleCacheData::prepareRefreshQueue(TaskQueue *queue)
{
    queue->addTaskItem(std::make_shared<CheckCacheTimeTask>(this));
    doRefreshOperation(queue);
}

qint64 CheckCacheTimeTask::DoTask()
{
    qint64 error = 0;
    if (ZQSimpleCacheData *data = _simpleCacheData.data()) {
        const qint64 lastModify = NSDictionaryJsonObject::longLongValueForKey(
            sys::Value(data->data()), QString::fromLatin1(ZQSimpleCacheData::kLastModifyKey), 0);
        // The limit is inclusive: stamp 100 with 30 seconds allowed is fresh through 130. A
        // missing stamp reads as 0 and lets the refresh run.
        if (lastModify != 0 && lastModify + data->dataCacheTime() >= ZQClock::currentTimeSeconds())
            error = kZQDataErrorNotRun;
    }
    TaskCompleted(error, sys::Value());
    return 0;
}
