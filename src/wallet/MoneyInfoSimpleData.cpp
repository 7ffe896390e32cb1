/*
 * Reads an account's balance and draw count from data that is loaded from the cache on
 * construction and requested anew on refresh. The balance must pass a strict parse, while a
 * missing count reads as 0.
 */
#include "wallet/MoneyInfoSimpleData.h"

#include "api/APITask.h"
#include "api/Amount.h"
#include "api/ZQDeployEnv.h"

MoneyInfoSimpleData::MoneyInfoSimpleData(QObject *parent) : ZQSimpleData(parent)
{
    loadCache();
}

std::optional<sys::Decimal> MoneyInfoSimpleData::balance()
{
    return Amount::strict(data()->value("balance"));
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
