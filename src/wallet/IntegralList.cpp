/*
 * Queues one API request for each page of point changes. Refreshing and getting more share one
 * helper and differ only in the cursor: a refresh starts at "1", a further page passes on the
 * cursor it receives.
 */
#include "wallet/IntegralList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"
#include "sys/Format.h"

IntegralList::IntegralList(QObject *parent) : ZQListData(parent) { }

void IntegralList::doRefreshOperation(TaskQueue *queue)
{
    addPageTask(queue, QStringLiteral("1"));
}

void IntegralList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, nextCursor);
}

void IntegralList::addPageTask(TaskQueue *queue, const QString &cursor)
{
    queue->addTaskItem(APITask::initWithAPI(
        sys::format("%@%@", ZQDeployEnv::sharedInstance()->hostOrgApi(), kDetailPath),
        sys::Dictionary::create({{"next_cursor", cursor}})));
}
