/*
 * Loads the cached album on construction; on a refresh it sets the answer's "data" aside until
 * refreshSucFinish stores it as the limits and saves the cache.
 */
#include "institution/MyPhotoList.h"

#include "api/APITask.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/ZQDeployEnv.h"

MyPhotoList::MyPhotoList(QObject *parent) : ZQListData(parent)
{
    loadCache();
}

void MyPhotoList::doRefreshOperation(TaskQueue *queue)
{
    queue->addTaskItem(APITask::initWithAPI(
        ZQDeployEnv::sharedInstance()->hostOrgApi() + kPhotoListPath, sys::DictionaryPtr()));
}

void MyPhotoList::refreshCallback(TaskQueue *queue, const sys::Value &param, qint64 error)
{
    _answerData = error == 0
        ? NSDictionaryJsonObject::dictionaryValueForKey(queue->result(), kDataKey)
        : sys::DictionaryPtr();
    ZQListData::refreshCallback(queue, param, error);
}

void MyPhotoList::refreshSucFinish()
{
    // Taking the data empties the member, so one answer's limits are not taken twice. Data with
    // its own "additional" object is skipped.
    const sys::DictionaryPtr data = std::exchange(_answerData, nullptr);
    if (!data || NSDictionaryJsonObject::dictionaryValueForKey(sys::Value(data), kAdditionalKey))
        return;
    setMAdditional(sys::Value(data));
    saveCache();
}
