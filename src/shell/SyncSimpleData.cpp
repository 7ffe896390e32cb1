/*
 * Supplies the reminder request to the refresh machinery of ZQSimpleData and parses its data on
 * demand.
 */
#include "shell/SyncSimpleData.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"
#include "sys/JsonAdapter.h"

SyncSimpleData::SyncSimpleData(QObject *parent) : ZQSimpleData(parent)
{
    // Called here and not in the base constructor, where getCacheKey() would not yet reach this
    // class's override.
    loadCache();
}

void SyncSimpleData::doRefreshOperation(TaskQueue *queue)
{
    const QString url = ZQDeployEnv::sharedInstance()->hostOrgApi() + kRemindPath;
    queue->addTaskItem(APITask::initWithAPI(url, sys::Dictionary::create()));
}

std::shared_ptr<SyncModel> SyncSimpleData::sync_data()
{
    sys::Error error;
    // Replaced only after a successful parse.
    if (auto model
        = sys::JsonAdapter::standard()->modelOfClass<SyncModel>(sys::Value(data()), &error))
        _model = model;
    return _model;
}
