/*
 * Loads the coupon batches by cursor; a refresh and a further page queue the same request and
 * differ only in the cursor.
 */
#include "wallet/CouponList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"

CouponList::CouponList(QObject *parent) : ZQListData(parent) { }

void CouponList::doRefreshOperation(TaskQueue *queue)
{
    // A refresh starts over from the fixed first cursor.
    addPageTask(queue, QStringLiteral("1"));
}

void CouponList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, nextCursor);
}

void CouponList::addPageTask(TaskQueue *queue, const QString &cursor) const
{
    // The filter is read when the task is queued, so setType affects later requests only.
    const sys::DictionaryPtr body
        = sys::Dictionary::create({{kCursorKey, cursor}, {kStatusKey, QString::number(_type)}});
    queue->addTaskItem(
        APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath, body));
}
