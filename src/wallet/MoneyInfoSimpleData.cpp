#include "wallet/MoneyInfoSimpleData.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"

MoneyInfoSimpleData::MoneyInfoSimpleData(QObject *parent) : ZQSimpleData(parent)
{
    loadCache();
}

sys::Decimal MoneyInfoSimpleData::balance()
{
    return sys::Decimal::fromValue(data()->value("balance")).value_or(sys::Decimal());
}

qint64 MoneyInfoSimpleData::drawLeft()
{
    return data()->value("drawLeft").toInt(0);
}

void MoneyInfoSimpleData::doRefreshOperation(TaskQueue *queue)
{
    queue->addTaskItem(APITask::initWithAPI(
        ZQDeployEnv::sharedInstance()->hostOrgApi() + kInfoPath, sys::Dictionary::create()));
}
